// The belt description and the request checks of the belt exports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "belt/request.hpp"
#include "belt_fixture.hpp"

using namespace talvero;
using namespace talvero::belt;
using namespace std::string_literals;

namespace {

std::array<char, TALVERO_BELT_DESCRIPTION_LEN> raw_field(std::string_view bytes, char fill)
{
    std::array<char, TALVERO_BELT_DESCRIPTION_LEN> field;
    field.fill(fill);
    std::memcpy(field.data(), bytes.data(), std::min(bytes.size(), field.size()));
    return field;
}

}  // namespace

TEST(BeltDescription, Forms)
{
    using namespace std::string_literals;
    struct Row {
        std::string bytes;  // the field's first bytes; the rest is `fill`
        char fill;
        bool ok;
        std::string section;
        float low, high;
    } rows[] = {
        {"SPA\0"s, ' ', true, "SPA", 0, 0},            // every belt count
        {"SPA\0"s, '\0', true, "SPA", 0, 0},           // NUL-filled rather than blank-filled
        {"SPB 3\0"s, ' ', true, "SPB", 3, 3},          // one count: both ends
        {"SPB 2,\0"s, ' ', true, "SPB", 2, 2},         // comma then NUL: high = low
        {"SPB 2,4\0"s, ' ', true, "SPB", 2, 4},
        {"SPB 2,0\0"s, ' ', true, "SPB", 2, 2},        // a high end of 0 becomes the low end
        {"SPB 4,2\0"s, ' ', true, "SPB", 4, 2},        // ordered later by the sizing
        {"  spb 2,4\0"s, ' ', true, "SPB", 2, 4},      // left-aligned and upper-cased
        {"SPC \0"s, ' ', true, "SPC", 0, 0},           // a trailing blank is no count
        {"SPA"s, ' ', false, "", 0, 0},                // no NUL at all
        {"SP\0"s, ' ', false, "", 0, 0},               // NUL in the first three positions
        {"\0SPA"s, ' ', false, "", 0, 0},
        {"SPB X\0"s, ' ', false, "", 0, 0},            // not a number
        {"SPB 2,Y\0"s, ' ', false, "", 0, 0},
        {"SPB ,4\0"s, ' ', false, "", 0, 0},           // no low end
    };
    for (const auto& row : rows) {
        const auto field = raw_field(row.bytes, row.fill);
        const auto d = parse_belt_description(field.data());
        ASSERT_EQ(d.has_value(), row.ok) << row.bytes;
        if (!d) continue;
        EXPECT_EQ(d->section, row.section) << row.bytes;
        EXPECT_EQ(d->low, row.low) << row.bytes;
        EXPECT_EQ(d->high, row.high) << row.bytes;
    }
    // 30 characters without a NUL
    EXPECT_FALSE(parse_belt_description(raw_field("SPA 2,4", 'x').data()));
}

TEST(BeltRequest, ErrorCodes)
{
    BeltSectionRecord fast_only = test::plain_section();
    fast_only.min_small_speed = 2000;  // above the 1430 rpm motor
    struct Row {
        const char* why;
        int code;
        std::function<void(BeltInput&)> change;
        std::string belt = "SPA";
        std::string fan = "FAM 400 R";
        std::vector<BeltSectionRecord> sections = {test::plain_section()};
    } rows[] = {
        {"bad description", 201, [](BeltInput&) {}, "SPA"s.substr(0, 2)},
        {"no archive for the series", 202, [](BeltInput&) {}, "SPA", "OTHER 400 R"},
        {"designation without a blank names no archive", 202, [](BeltInput&) {}, "SPA", "FAM-R"},
        {"fan not in the archive", 203, [](BeltInput&) {}, "SPA", "FAM 500 R"},
        {"table motor, fan power 0", 204, [](BeltInput& in) { in.fan_power = 0; }},
        {"table motor, no poles", 204, [](BeltInput& in) { in.poles = 0.9; }},
        {"table motor, NaN power", 204, [](BeltInput& in) { in.fan_power = std::nan(""); }},
        {"own motor without bearing exponent", 205,
         [](BeltInput& in) {
             in.motor_power = 7.5;
             in.motor_speed = 1450;
             in.motor_radial_load = 1660;
             in.motor_life = 20000;
         }},
        {"own motor with a life below 1 h", 205,
         [](BeltInput& in) {
             in.motor_power = 7.5;
             in.motor_speed = 1450;
             in.motor_radial_load = 1660;
             in.motor_life = 0.5;
             in.motor_exponent = 3;
         }},
        {"no catalogue", 210, [](BeltInput&) {}, "SPA", "FAM 400 R", {}},
        {"section not in the catalogue", 211, [](BeltInput&) {}, "SPB"},
        // a section the load formulas do not know counts as not in the file
        {"section without load data", 211, [](BeltInput&) {}, "XPA", "FAM 400 R", {test::plain_section("XPA")}},
        {"5 poles", 212, [](BeltInput& in) { in.poles = 5; }},
        // a motor power with speed 0 is taken as a table motor, which then fails
        {"motor power without speed", 213, [](BeltInput& in) { in.motor_power = 7.5; }},
        {"motor power, speed, no frequency", 213,
         [](BeltInput& in) {
             in.motor_power = 7.5;
             in.motor_speed = 1450;
             in.motor_radial_load = 1660;
             in.motor_life = 20000;
             in.motor_exponent = 3;
             in.frequency = 0;
         }},
        {"checking without belts", 214, [](BeltInput& in) { in.mode = 3; in.motor_pulley = 100; in.fan_pulley = 140; }},
        {"fan speed 0", 216, [](BeltInput& in) { in.fan_speed = 0; }},
        {"fan speed NaN", 216, [](BeltInput& in) { in.fan_speed = std::nan(""); }},
        {"motor slower than the catalogue allows", 217, [](BeltInput&) {}, "SPA", "FAM 400 R", {fast_only}},
        {"nothing within the speed change", 206, [](BeltInput& in) { in.fan_speed = 300; }},
    };
    for (const auto& row : rows) {
        test::DataDir dir;
        if (!row.sections.empty()) test::write_catalogue(dir, row.sections);
        dir.write_archive("FAM-R.DAT", "V1", {test::belt_fan("FAM 400 R")});
        BeltInput in = test::table_motor_request(1000);
        row.change(in);
        const auto designation = test::designation_field(row.fan);
        const auto belt = test::belt_field(row.belt);
        EXPECT_EQ(calculate_belt(in, designation.data(), belt.data()).code, row.code) << row.why;
    }
}

// A motor of the caller's own is always sized in mode 2 with a 100 rpm band,
// whatever the request says.
TEST(BeltRequest, OwnMotorIsSizedEvenWhenCheckingIsAsked)
{
    test::BeltData data;
    BeltInput in = test::table_motor_request(1000, 3);
    in.motor_power = 7.5;
    in.motor_speed = 1450;
    in.motor_shaft = 42;
    in.motor_radial_load = 1660;
    in.motor_life = 20000;
    in.motor_exponent = 10.0 / 3.0;
    in.speed_change = 10;
    in.motor_pulley = 100;
    in.fan_pulley = 140;
    in.belts = 4;
    const auto designation = test::designation_field("fam 400 r");
    const auto belt = test::belt_field("SPA");
    const BeltAnswer a = calculate_belt(in, designation.data(), belt.data());
    ASSERT_EQ(a.code, 0);
    // design 1.3 * 7.5 = 9.75 kW: five belts; fan speeds trunc(1450 / i + 0.499999)
    // the first, 1450 / 1.4 + 0.499999 = 1036, is 36 rpm off: inside 100 but not 10
    ASSERT_EQ(a.drives.size(), 4u);
    EXPECT_EQ(a.drives[0].belts, 5);
    EXPECT_EQ(a.drives[0].fan_speed, 1036);
    EXPECT_EQ(a.drives[0].motor_speed, 1450);
    EXPECT_EQ(a.drives[0].motor_shaft, 42);
    EXPECT_FLOAT_EQ(a.drives[0].motor_power, 7.5f);
    EXPECT_FLOAT_EQ(a.drives[0].motor_radial_load, 1660.0f);
    EXPECT_FLOAT_EQ(a.drives[0].motor_nominal_life, 20000.0f);
    EXPECT_FLOAT_EQ(a.drives[0].motor_exponent, static_cast<float>(10.0 / 3.0));
    // equivalent rating trunc(1660 (60 * 1450 * 20000 / 1e6)^(3/10)) = trunc(15569.4) N
    const double s = a.drives[0].dynamic_shaft_load;
    EXPECT_NEAR(a.drives[0].motor_bearing_life, std::pow(15569 / (1000 * s), 10.0 / 3.0) * 1e6 / 60 / 1450,
                a.drives[0].motor_bearing_life * 1e-5);
}
