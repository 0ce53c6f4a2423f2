// The belt catalogue file cinghie.arc: one fixed-length record per belt
// section, little-endian, 16-bit integers and single-precision reals.
// This header only describes the record and converts it to and from bytes;
// it needs nothing else of the library, so data tools can write catalogues
// with the same code that reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace talvero {

inline constexpr std::size_t kBeltRecordLength = 1260;

// Room the record has for each list; the stored counts may claim more in a
// damaged file, which the readers of the catalogue clamp to these sizes.
inline constexpr int kBeltMaxDiameters = 30;
inline constexpr int kBeltGrooveColumns = 10;
inline constexpr int kBeltMaxSmallDiameters = 30;
inline constexpr int kBeltMaxCoefficients = 25;
inline constexpr int kBeltMaxSegments = 10;
inline constexpr int kBeltMaxLengths = 100;

// One speed-ratio segment of the supplement WD = n * slope + intercept.
struct BeltRatioSegment {
    float lower = 0;      // lowest speed ratio of the segment
    float intercept = 0;  // kW
    float slope = 0;      // kW per rpm
};

// One record, field by field, including the fields the computation does not
// use, so that decoding then encoding gives back the same bytes.
struct BeltSectionRecord {
    std::string section = "    ";  // 4 characters as stored, blank-padded

    std::int16_t diameter_count = 0;                       // nD
    std::array<std::int16_t, 30> diameters{};              // mm, ascending
    std::array<std::array<std::int16_t, 10>, 30> grooves{};  // groove counts made per diameter, 0 = none

    std::int16_t group_count = 4;             // count of the following group, always 4
    std::int16_t max_belt_speed = 0;          // m/s
    std::array<std::int16_t, 3> spare_670{};  // not used

    std::int16_t small_count = 0;                   // nS
    std::array<std::int16_t, 30> small_diameters{};  // mm, ascending
    std::int16_t min_small_speed = 0;               // rpm
    std::array<std::int16_t, 30> max_small_speed{};  // rpm, per small diameter

    std::int16_t spare_800 = 0;
    std::array<float, 2> spare_802{};
    float arc_intercept = 0;  // a_gamma
    float arc_slope = 0;      // b_gamma
    std::array<float, 2> spare_818{};
    float length_intercept = 0;  // a_L
    float length_slope = 0;      // b_L

    std::int16_t coefficient_count = 0;  // N, a square
    std::array<float, 25> coefficients{};

    std::int16_t segment_count = 0;  // m
    std::array<BeltRatioSegment, 10> segments{};

    std::int16_t length_count = 0;              // nL
    std::array<std::int16_t, 100> lengths{};     // datum lengths, mm, ascending
};

// Any 1260 bytes make a record; the counts are kept as stored.
BeltSectionRecord decode_belt_record(std::span<const char, kBeltRecordLength> bytes);
// The section code is blank-padded or cut to 4 characters.
std::array<char, kBeltRecordLength> encode_belt_record(const BeltSectionRecord& record);

}  // namespace talvero
