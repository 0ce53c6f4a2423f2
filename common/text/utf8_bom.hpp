// The one rule for a byte-order mark at the start of the program's own text
// files (the energy facts, the custom language file): a file saved as UTF-8
// by a modern editor may begin with EF BB BF. The mark is skipped and says
// that the text after it is UTF-8; without it the text is read as before.
// Plain C++ without Qt, for the library and the program alike.
#pragma once

#include <string_view>

namespace talvero::text {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline bool starts_with_utf8_bom(std::string_view bytes) { return bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom; }

// The text after a leading UTF-8 byte-order mark (all of it when there is none).
inline std::string_view without_utf8_bom(std::string_view bytes)
{
    return starts_with_utf8_bom(bytes) ? bytes.substr(kUtf8Bom.size()) : bytes;
}

}  // namespace talvero::text
