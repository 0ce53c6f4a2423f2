// The belt catalogue as the drive computation uses it: the section list, one
// section's record with its counts made safe, the rating functions and the
// standard-diameter and standard-length lookups.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "belt/belt_catalogue.hpp"

namespace talvero::belt {

inline constexpr std::string_view kBeltFileName = "cinghie.arc";

// TIPOCINGHIE: the section code of every record (4 characters blank-padded
// to 10), in record order. count is the number of records, or -99 when the
// catalogue cannot be opened.
struct SectionList {
    int count = -99;
    std::vector<std::string> codes;
};
SectionList tipocinghie();

// The record number of `section` in the list (1-based): its trimmed name
// compared blank-padded with each code, the last match winning; 0 if none.
int find_section(const SectionList& list, std::string_view section);

// Every count brought inside the room the record has for its list (negative
// counts become 0), so nothing ever reads past a record.
BeltSectionRecord clamp_counts(BeltSectionRecord record);

// LEGGI_ARC_CINGHIE: record `index` (1-based) with its counts clamped; empty
// when the catalogue is missing or has no such record.
std::optional<BeltSectionRecord> leggi_arc_cinghie(int index);

// Rating functions of one section (kW and plain factors).
float wb(const BeltSectionRecord& r, double n, double d);  // base rating per belt
float wd(const BeltSectionRecord& r, double n, double i);  // speed-ratio supplement
float cl(const BeltSectionRecord& r, double length);       // length factor
float cg(const BeltSectionRecord& r, double theta);        // arc-of-contact factor

// SELEZIONA_DIAMETRO. list 0 = small-pulley diameters, 1 = all standard
// diameters. mode 0 rounds down, 1 rounds up, 2 takes the nearer neighbour
// (a tie goes to the smaller), 3 requires an exact match. -1 = no result.
int seleziona_diametro(const BeltSectionRecord& r, double target, int list, int mode);

// VERIFICA_NGOLE: true when `grooves` is one of the groove counts listed in
// row `row` (1-based) of the diameter table.
bool verifica_ngole(const BeltSectionRecord& r, int grooves, int row);

// The row of the diameter table that lists the groove counts of small-pulley
// diameter j (1-based): the row of the same diameter, so that a small-pulley
// list which is not the head of the full list still finds its own counts;
// row j when the full list lacks that diameter.
int groove_row(const BeltSectionRecord& r, int j);

std::span<const std::int16_t> diameters(const BeltSectionRecord& r);
std::span<const std::int16_t> small_diameters(const BeltSectionRecord& r);
std::span<const std::int16_t> lengths(const BeltSectionRecord& r);

}  // namespace talvero::belt
