/*
 * Tests the exported entry points GET_CALCULATION_FANALONE, GET_CALCULATION_MULTIFANS and
 * GET_STANDARDS_FANALONE against archives written by test::DataDir. Every fan is built from one
 * sample record whose pressure curve puts the reference duty exactly at 1450 rpm, so expected
 * values can be worked by hand. Each test creates its DataDir, writes FAM-R.DAT, then passes a
 * designation field from test::designation_field to an export. The result code is read from the
 * first output slot, or from the separate code argument for multi-fan selection. Output buffers
 * are prefilled with sentinels (-7 or 0x5a bytes) to show which slots an export leaves unwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fixture.hpp"
#include "talvero/talvero.h"

using namespace talvero;

namespace {

// On the curve 8 + 4x - 1.5x^2 hPa the duty 2000 m3/h, 1000 Pa total at the
// standard density runs at 1450 rpm with 0.88 kW and efficiency 0.631313.
FanRecord fan(std::string_view designation)
{
    // Only the pressure curve and param[2] are replaced, so the other data of the sample fan stay
    // as test::sample_fan sets them.
    FanRecord f = test::sample_fan(designation);
    f.pressure = {8, 4, -1.5, 0, 0, 0, 0};
    f.param[2] = -300;  // no lower temperature limit
    return f;
}

// With pressure option 2 the duty is read as total pressure. The static_pressure field stays zero
// from the value-initialisation, and the option 1 and option 3 rows rely on that zero.
EngineDuty duty()
{
    EngineDuty d{};
    d.pressure_option = 2;
    d.outlet = 2;
    d.density = 1.22309485549;
    d.temperature = 20;
    d.altitude = 0;
    d.flow = 2000;
    d.total_pressure = 1000;
    return d;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Pointer arguments the tests do not use are passed as nullptr. Every slot starts at -7, so a slot
// the export skips can be told apart from a computed zero.
std::array<double, 32> fan_alone(const EngineDuty& d, std::string_view designation)
{
    std::array<double, 32> out;
    out.fill(-7);
    const auto field = test::designation_field(designation);
    GET_CALCULATION_FANALONE(nullptr, nullptr, &d, field.data(), nullptr, nullptr, out.data());
    return out;
}

}  // namespace

// Each row changes the default duty and names the code it expects. In the flow-0 row, option 7 and
// outlet 9 are also bad, yet 102 is reported rather than 101.
TEST(FanAlone, DutyChecksInOrder)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {fan("FAM 400 R")});
    struct Row {
        const char* what;
        void (*change)(EngineDuty&);
        double code;
    } rows[] = {
        {"valid duty", [](EngineDuty&) {}, 0},
        {"option 3 with zero static pressure", [](EngineDuty& d) { d.pressure_option = 3; d.static_pressure = 0; }, 101},
        {"outlet 0", [](EngineDuty& d) { d.outlet = 0; }, 101},
        {"option 2.9 truncates to 2", [](EngineDuty& d) { d.pressure_option = 2.9; }, 0},
        {"option not a number", [](EngineDuty& d) { d.pressure_option = kNaN; }, 101},
        {"flow 0 before bad options", [](EngineDuty& d) { d.flow = 0; d.pressure_option = 7; d.outlet = 9; }, 102},
        {"negative density", [](EngineDuty& d) { d.density = -1; }, 102},
        {"temperature -273 accepted", [](EngineDuty& d) { d.temperature = -273; }, 0},
        {"temperature -273.5", [](EngineDuty& d) { d.temperature = -273.5; }, 102},
        {"option 2 with zero total pressure", [](EngineDuty& d) { d.total_pressure = 0; }, 102},
        {"option 1 with zero static pressure", [](EngineDuty& d) { d.pressure_option = 1; }, 102},
        {"flow not a number", [](EngineDuty& d) { d.flow = kNaN; }, 102},
        {"flow beyond single precision", [](EngineDuty& d) { d.flow = 1e300; }, 102},
        {"infinite altitude", [](EngineDuty& d) { d.altitude = kInf; }, 102},
        {"power correction not a number", [](EngineDuty& d) { d.power_correction = kNaN; }, 102},
    };
    // A fresh duty for every row keeps one row's change from leaking into the next.
    for (const auto& r : rows) {
        EngineDuty d = duty();
        r.change(d);
        const auto out = fan_alone(d, "FAM 400 R");
        EXPECT_EQ(out[0], r.code) << r.what;
        if (r.code != 0) {
            // On any nonzero code only slot 0 is written, so slot 1 must keep its -7 fill.
            EXPECT_EQ(out[1], -7) << r.what << ": only the code is written";
        }
    }
}

// Code 103 means the archive named by the designation is missing, and 104 means no single fan in
// it matches. Code 105 means the fan has no usable operating point. For example, FAM 450 R would
// need 1450 rpm but its n_max is 1000.
TEST(FanAlone, ArchiveAndFanCodes)
{
    test::DataDir dir;
    FanRecord slow = fan("FAM 450 R");
    slow.n_max = 1000;
    FanRecord limited = fan("FAM 500 R");
    limited.param[0] = 1.0f;  // motor power 1.144 kW above its limit
    dir.write_archive("FAM-R.DAT", "V1", {fan("FAM 400 R"), slow, limited});
    struct Row {
        const char* designation;
        double code;
    } rows[] = {
        {"  fam 400 r", 0},    // leading blanks and lower case
        {"FOO 400 R", 103},
        {"FAM 420 R", 104},
        {"FAM-R", 104},        // a product code names no single fan
        {"FAM 450 R", 105},
        {"FAM 500 R", 105},    // out of limits: no operating point to report
    };
    for (const auto& r : rows) EXPECT_EQ(fan_alone(duty(), r.designation)[0], r.code) << r.designation;
}

// Apart from the computed operating point, the duty inputs are echoed back as given.
TEST(FanAlone, OutputRepeatsTheDutyAndCarriesTheOperatingPoint)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {fan("FAM 400 R")});
    EngineDuty d = duty();
    d.temperature = 21.7;  // as given, not rounded to single precision
    d.altitude = 123.4;
    d.power_correction = 1.15;
    const auto out = fan_alone(d, "FAM 400 R");
    ASSERT_EQ(out[TALVERO_FA_CODE], 0);
    EXPECT_EQ(out[TALVERO_FA_OUTLET], 2);
    EXPECT_EQ(out[TALVERO_FA_TEMPERATURE], 21.7);
    EXPECT_EQ(out[TALVERO_FA_ALTITUDE], 123.4);
    EXPECT_EQ(out[TALVERO_FA_FLOW], 2000);
    EXPECT_NEAR(out[TALVERO_FA_DENSITY], 1.2230948, 1e-6);
    EXPECT_NEAR(out[TALVERO_FA_TOTAL_PRESSURE], 1000, 1e-3);
    EXPECT_NEAR(out[TALVERO_FA_STATIC_PRESSURE], 1000 - 75.4997, 1e-3);  // 1.2231 * 11.111^2 / 2
    EXPECT_NEAR(out[TALVERO_FA_SPEED], 1450, 1e-3);
    EXPECT_NEAR(out[TALVERO_FA_ABSORBED_POWER], 0.88, 1e-5);
    EXPECT_NEAR(out[TALVERO_FA_EFFICIENCY], 0.631313, 1e-5);
    EXPECT_NEAR(out[TALVERO_FA_MOTOR_POWER], 1.012, 1e-5);  // 1.15 * 0.88
    EXPECT_NEAR(out[TALVERO_FA_OUTLET_LWA], 74.4, 1e-3);
    EXPECT_NEAR(out[TALVERO_FA_INLET_LWA], 74.4, 1e-3);
    // 9.0309 is 10 log10 8, the energy sum of eight equal bands of 74.4 dB.
    EXPECT_NEAR(out[TALVERO_FA_OUTLET_LW], 74.4 + 9.0309, 1e-3);
    EXPECT_NEAR(out[TALVERO_FA_INLET_BANDS + 7], 74.4, 1e-3);
}

// The higher param[6] of the first fan gives it the lower efficiency, so it must rank second even
// though it is stored first.
TEST(MultiFans, WritesRankedRecordsOnlyOnSuccess)
{
    test::DataDir dir;
    FanRecord worse = fan("FAM 400 R");
    worse.param[6] = 1.25f;
    dir.write_archive("FAM-R.DAT", "V1", {worse, fan("FAM 450 R")});
    std::array<FanResult, 31> results;
    // The 0x5a fill marks every byte the export does not write, including record padding.
    std::memset(results.data(), 0x5a, sizeof results);
    double code = -1;
    const auto name = test::designation_field("fam-r");  // lower case selects FAM-R.DAT
    EngineDuty d = duty();
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &d, name.data(), nullptr, nullptr, &code, results.data());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::string(results[0].designation, 18), "FAM 450 R         ");
    EXPECT_EQ(std::string(results[1].designation, 18), "FAM 400 R         ");
    EXPECT_GT(results[0].efficiency, results[1].efficiency);
    EXPECT_EQ(results[0].padding[0], 0x5a);  // alignment bytes are not written
    EXPECT_EQ(results[2].designation[0], 0x5a);  // nor any record past the list

    // No fan reaches 100 000 Pa: 105 and the array untouched.
    std::memset(results.data(), 0x5a, sizeof results);
    d.total_pressure = 100000;
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &d, name.data(), nullptr, nullptr, &code, results.data());
    EXPECT_EQ(code, 105);
    EXPECT_EQ(results[0].designation[0], 0x5a);
}

// The 40 fans pass the ranking, but only 31 records may be written. A 32nd guard record checks
// that nothing lands beyond them.
TEST(MultiFans, NeverWritesPastThirtyOneRecords)
{
    test::DataDir dir;
    std::vector<FanRecord> fans;
    for (int i = 0; i < 40; ++i) {
        FanRecord f = fan("FAM " + std::to_string(500 + i) + " R");
        // param[6] rises with i, so efficiency falls with i and the ranking follows the loop
        // order. The 31 kept records are FAM 500 R through FAM 530 R.
        f.param[6] = 1.0f + 0.01f * static_cast<float>(i);
        fans.push_back(f);
    }
    dir.write_archive("FAM-R.DAT", "V1", fans);
    // The caller's 31 records and a guard record behind them.
    std::vector<FanResult> results(32);
    std::memset(results.data(), 0x5a, results.size() * sizeof(FanResult));
    double code = -1;
    const auto name = test::designation_field("FAM-R");
    const EngineDuty d = duty();
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &d, name.data(), nullptr, nullptr, &code, results.data());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::string(results[0].designation, 9), "FAM 500 R");
    EXPECT_EQ(std::string(results[30].designation, 9), "FAM 530 R");
    EXPECT_EQ(results[31].designation[0], 0x5a);
}

// Values are cut at five decimals, not rounded. For example, 0.1234567f gives 0.12345 and
// -1.0000099f gives -1.0. Slot k holds standard[k - 2], so slot 13 is the 1500 at index 11, and
// the trailing 99s are not returned.
TEST(Standards, FiveDecimalsCutTowardZero)
{
    test::DataDir dir;
    FanRecord f = fan("FAM 400 R");
    f.standard = {0.1234567f, -1.0000099f, 1450, 2.2f, 0.5f, 12, 80, 600, 650, 400, 24, 1500, 99, 99, 99, 99};
    dir.write_archive("FAM-R.DAT", "V1", {f});
    std::array<double, 14> out;
    out.fill(-7);
    const auto field = test::designation_field(" fam 400 r");
    GET_STANDARDS_FANALONE(field.data(), nullptr, nullptr, out.data());
    ASSERT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0.12345);
    EXPECT_EQ(out[3], -1.0);
    EXPECT_EQ(out[4], 1450);
    EXPECT_EQ(out[5], 2.2);  // 2.2f = 2.2000000477: its sixth decimal is cut away
    EXPECT_EQ(out[13], 1500);
}

// Code 1 is a missing archive, which also covers a bare product code. Code 2 is a fan missing from
// an existing archive. In both cases slot 1 keeps its -7.
TEST(Standards, MissingArchiveAndFan)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {fan("FAM 400 R")});
    struct Row {
        const char* designation;
        double code;
    } rows[] = {{"FOO 400 R", 1}, {"FAM-R", 1}, {"FAM 450 R", 2}};
    for (const auto& r : rows) {
        std::array<double, 14> out;
        out.fill(-7);
        const auto field = test::designation_field(r.designation);
        GET_STANDARDS_FANALONE(field.data(), nullptr, nullptr, out.data());
        EXPECT_EQ(out[0], r.code) << r.designation;
        EXPECT_EQ(out[1], -7) << r.designation;
    }
}
