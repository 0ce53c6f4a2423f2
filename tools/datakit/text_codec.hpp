// Text on disk is Windows-1252; the JSON sources and dumps are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace talvero::datakit {

// UTF-8 to Windows-1252. Throws std::runtime_error for a character the code
// page cannot hold, so a typo in a source never turns into a silent '?'.
std::string to_cp1252(std::string_view utf8);

// Windows-1252 to UTF-8; the five unassigned bytes become U+FFFD.
std::string from_cp1252(std::string_view bytes);

}  // namespace talvero::datakit
