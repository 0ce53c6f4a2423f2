// Finding one fan by its designation field: the series archive named by the
// designation's words, then the first record carrying that designation.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "frame/archive.hpp"

namespace talvero {

struct FanLookup {
    enum class Outcome { Found, NoArchive, NoFan };
    Outcome outcome = Outcome::NoArchive;
    std::filesystem::path archive;   // set unless NoArchive
    std::string archive_name;        // "SERIES.DAT" as the naming rule forms it
    std::string designation;         // the search text: left-justified, upper case, at most 15 characters
    std::size_t number = 0;          // record number of the fan (Found)
    FanRecord fan;                   // the fan's record (Found)
};

// `field` is a 16-byte designation field. The archive is read from record 1
// on and closed before returning.
FanLookup lookup_fan(const char* field);

}  // namespace talvero
