// Small belt catalogues and fans for the belt tests. The plain section has
// factors of 1 and a flat rating of 2 kW per belt, so that which drives are
// feasible, and their geometry, can be worked out by hand.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "belt/belt_catalogue.hpp"
#include "fixture.hpp"
#include "frame/archive.hpp"
#include "talvero/talvero.h"

namespace talvero::test {

inline BeltSectionRecord plain_section(std::string_view name = "SPA")
{
    BeltSectionRecord r;
    r.section = std::string(name);
    const std::int16_t full[] = {100, 112, 125, 140, 160, 180, 200, 224, 250, 280, 315};
    r.diameter_count = static_cast<std::int16_t>(std::size(full));
    for (std::size_t k = 0; k < std::size(full); ++k) {
        r.diameters[k] = full[k];
        for (std::int16_t g = 1; g <= 6; ++g) r.grooves[k][static_cast<std::size_t>(g - 1)] = g;
    }
    const std::int16_t small[] = {100, 112, 125, 140};
    r.small_count = 4;
    for (std::size_t j = 0; j < 4; ++j) {
        r.small_diameters[j] = small[j];
        r.max_small_speed[j] = 6000;
    }
    r.max_belt_speed = 40;
    r.min_small_speed = 100;
    r.arc_intercept = 1.0f;  // CG = 1
    r.length_intercept = 1.0f;  // CL = 1
    r.coefficient_count = 1;
    r.coefficients[0] = 2.0f;  // WB = 2 kW
    r.segment_count = 1;
    r.segments[0] = {1.0f, 0.0f, 0.0f};  // WD = 0
    r.length_count = 100;
    for (std::size_t l = 0; l < 100; ++l) r.lengths[l] = static_cast<std::int16_t>(600 + 100 * l);
    return r;
}

inline void set_lengths(BeltSectionRecord& r, std::vector<std::int16_t> values)
{
    r.length_count = static_cast<std::int16_t>(values.size());
    r.lengths = {};
    for (std::size_t l = 0; l < values.size(); ++l) r.lengths[l] = values[l];
}

inline void write_catalogue(const DataDir& dir, const std::vector<BeltSectionRecord>& records)
{
    std::string bytes;
    for (const auto& r : records) {
        const auto b = encode_belt_record(r);
        bytes.append(b.data(), b.size());
    }
    dir.write("cinghie.arc", bytes);
}

// A fan with a bearing too strong to limit any drive and a 30 mm shaft.
inline FanRecord belt_fan(std::string_view designation, float rating = 1e6f, float exponent = 3.0f)
{
    FanRecord fan = sample_fan(designation);
    fan.param[29] = exponent;
    fan.param[30] = rating;
    fan.standard[10] = 30.7f;
    return fan;
}

// A data folder with the plain SPA section and the fan "FAM 400 R".
struct BeltData {
    DataDir dir;
    explicit BeltData(const std::vector<BeltSectionRecord>& sections = {plain_section()})
    {
        write_catalogue(dir, sections);
        dir.write_archive("FAM-R.DAT", "V1", {belt_fan("FAM 400 R")});
    }
};

// A request for the 4-pole 50 Hz table motor: 5 kW picks 5.5 kW, 1430 rpm,
// 38 mm shaft; design power 1.3 x 5.5 = 7.15 kW, so four 2 kW belts are needed.
inline BeltInput table_motor_request(double fan_speed = 1000, double mode = 2)
{
    BeltInput in;
    std::memset(&in, 0, sizeof in);
    in.mode = mode;
    in.fan_speed = fan_speed;
    in.fan_power = 5.0;
    in.frequency = 50;
    in.poles = 4;
    return in;
}

// A belt description field: the text, a NUL, then blanks.
inline std::array<char, TALVERO_BELT_DESCRIPTION_LEN> belt_field(std::string_view text)
{
    std::array<char, TALVERO_BELT_DESCRIPTION_LEN> field;
    field.fill(' ');
    std::memcpy(field.data(), text.data(), std::min(text.size(), field.size()));
    if (text.size() < field.size()) field[text.size()] = '\0';
    return field;
}

}  // namespace talvero::test
