// Catalogue text lists: the accessories of one fan and the models of every
// product series, one comma-separated line per item.
#pragma once

#include <string>

namespace talvero {

inline constexpr int kAccessoryEntries = 10;
inline constexpr std::size_t kAccessoryEntryLength = 105;

// The GET_ACCESSORY text for a designation field and a language index 1..6,
// at most TALVERO_ACCESSORY_TEXT_LEN characters.
std::string accessory_text(const char* designation_field, int language);

// The GET_PRODUCTS text, at most TALVERO_PRODUCTS_TEXT_LEN characters.
std::string products_text();

}  // namespace talvero
