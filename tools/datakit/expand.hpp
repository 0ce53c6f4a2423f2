// The sample-catalogue generator: reads the readable sources (JSON) and
// expands them into the records of every data file.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "belt/belt_catalogue.hpp"
#include "frame/archive.hpp"
#include "records.hpp"

namespace talvero::datakit {

// Language codes of the data files, in the library's order.
inline constexpr std::array<const char*, 5> kLanguages = {"DEU", "ENU", "ESP", "FRA", "ITA"};

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};

// What a series picture shows.
enum class PictureKind { centrifugal, forward, axial, radial };

struct SeriesData {
    std::string family;  // family word, e.g. "CBK"
    std::string series;  // series word, e.g. "R"
    std::string code;    // product code and file base, "CBK-R"
    std::string archive_version;
    std::vector<FanRecord> fans;           // archive records 2, 3, ...
    std::vector<NoiseRecord> noise;        // empty: the series has no noise data file
    std::string product_version;           // .PRD record 1, 20 characters
    std::string product_extra;             // .PRD record 1, last 10 characters
    std::string product_description;       // .PRD record 2
    std::vector<ProductRecord> models;     // .PRD records 3, ...
    std::string accessory_version;         // .ACS record 1
    std::map<std::string, std::vector<AccessoryRecord>> accessories;  // per language, records 2, ...
    std::map<std::string, std::string> text;  // description per language, Windows-1252, CR LF lines
    std::map<std::string, std::string> name;  // series name per language, UTF-8
    std::string energy;  // the energy facts file (.NRG), empty when the series gives none
    PictureKind picture = PictureKind::centrifugal;
    int units = 1;  // impellers per fan, shown in the picture
    Rgb colour;
};

struct FamilyData {
    std::string code;
    std::map<std::string, std::string> text;  // Windows-1252, CR LF lines
    std::map<std::string, std::string> name;  // UTF-8
};

struct Catalogue {
    std::string title;  // UTF-8, for the information pages
    std::vector<FamilyData> families;
    std::vector<SeriesData> series;  // TAL_INI.INI order
    std::vector<BeltSectionRecord> belts;
};

// Reads SRC/catalogue.json and the files it names. Throws std::runtime_error
// with the file and the reason for a source that is missing, malformed or
// physically inconsistent (a pressure curve that does not fall, a speed
// range that is empty, more than 15 curves of one kind ...).
Catalogue load_catalogue(const std::filesystem::path& source_dir);

// The A-weighting corrections of the eight octave bands 63 Hz .. 8 kHz and
// their centre frequencies, as the library's sound model uses them.
inline constexpr std::array<double, 8> kBandFrequency = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
inline constexpr std::array<double, 8> kAWeighting = {-25.5, -15.5, -8.5, -3.0, 0.0, 1.0, 1.0, -1.0};

}  // namespace talvero::datakit
