// File names between the library's 8-bit texts and the platform's paths.
//
// Names travel across the interface as Windows-1252 bytes. On POSIX systems
// those bytes are the file name as it is stored; on Windows file names are
// UTF-16, so the bytes are decoded as Windows-1252 on the way in and encoded
// back on the way out. The C++ runtime's own narrow conversions there assume
// other encodings (UTF-8 one way, the C locale the other) and would turn an
// accented name into a different file or an exception.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvero {

// The path of one name given in the library's 8-bit text.
std::filesystem::path native_path(std::string_view name);

// The 8-bit text of a path, or nothing when a character of it has no
// Windows-1252 byte (only possible on Windows).
std::optional<std::string> ansi_text(const std::filesystem::path& path);

}  // namespace talvero
