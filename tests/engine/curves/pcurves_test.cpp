#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "fixture.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

constexpr float kUntouched = -5.0f;
constexpr double kRho0 = 1.22309485549;

// The sample fan (record 2 of its archive): 500..3000 m3/h, so the grid steps
// 2500/18 = 138.89 m3/h; outlet area 0.05 m2.
FanResult working_point(std::string_view designation, float flow, float multiplier = 1)
{
    FanResult r;
    std::memset(&r, 0, sizeof r);
    write_field(r.designation, sizeof r.designation, designation);
    r.record = 2;
    r.efficiency = 0.61f;
    r.flow = flow;
    r.total_pressure = 800;
    r.static_pressure = 760;
    r.dynamic_pressure = 40;
    r.speed = 1450;
    r.absorbed_power = 0.9f;
    // Velocity 10 m/s at 1800 m3/h per unit: the record's own 0.05 m2.
    r.outlet_velocity = flow / multiplier / 3600.0f / 0.05f;
    r.outlet_lwa = 81;
    r.inlet_lwa = 77;
    r.density = static_cast<float>(kRho0);
    r.archive_speed = 1450;
    r.reference_speed = 1450;
    r.parameters[5] = multiplier;
    return r;
}

struct Table {
    std::array<CurveRow, 22> rows;  // 20 for the call, 2 to catch overruns
    int16_t status = -1;
    const CurveRow& row(int n) const { return rows[static_cast<std::size_t>(n - 1)]; }
};

Table curves(const FanResult& fan)
{
    Table t;
    CurveRow fill;
    fill.flow = fill.static_pressure = fill.dynamic_pressure = fill.total_pressure = fill.power = fill.efficiency =
        fill.lwa = kUntouched;
    t.rows.fill(fill);
    GET_PCURVES(&fan, t.rows.data(), &t.status);
    EXPECT_EQ(t.rows[20].flow, kUntouched) << "wrote past the 20 rows";
    EXPECT_EQ(t.rows[21].flow, kUntouched) << "wrote past the 20 rows";
    return t;
}

bool is_working_row(const CurveRow& row) { return row.total_pressure == 800.0f && row.power == 0.9f; }

struct PlaceCase {
    const char* what;
    float flow, multiplier;
    int status;         // working point row, by hand from the grid flows
    float first_flow;   // flow of row 1
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class WorkingPointRow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WorkingPointRow, IsInsertedInFlowOrder)
{
    const PlaceCase& c = GetParam();
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R")});
    const Table t = curves(working_point("FAM 400 R", c.flow, c.multiplier));
    ASSERT_EQ(t.status, c.status);
    EXPECT_FLOAT_EQ(t.row(1).flow, c.first_flow);
    int grid = 0;
    for (int n = 1; n <= 20; ++n) {
        if (n == c.status) {
            EXPECT_TRUE(is_working_row(t.row(n)));
            EXPECT_EQ(t.row(n).flow, c.flow);
            EXPECT_FLOAT_EQ(t.row(n).efficiency, 61.0f);
            EXPECT_EQ(t.row(n).lwa, 81.0f);
            continue;
        }
        if (grid == 19) {
            EXPECT_EQ(t.row(n).flow, 0.0f) << "a row after the table is cleared";
            continue;
        }
        // Grid flow k, whole fan.
        EXPECT_NEAR(t.row(n).flow, c.multiplier * (500 + grid * 2500.0 / 18), 0.05) << "row " << n;
        ++grid;
    }
    EXPECT_EQ(grid, 19);
}

INSTANTIATE_TEST_SUITE_P(
    Places, WorkingPointRow,
    ::testing::Values(PlaceCase{"before the first grid flow", 400, 1, 1, 400},
                      // Not below 500: it follows the 500 row (the comparison is strict).
                      PlaceCase{"on a grid flow", 500, 1, 2, 500},
                      PlaceCase{"between grid flows 9 and 10", 1800, 1, 11, 500},
                      PlaceCase{"beyond the last grid flow", 3500, 1, 0, 500},
                      // 1800 per unit again: grid flows 1750 and 1888.9 per unit, 3500 and 3777.8 shown.
                      PlaceCase{"two units", 3600, 2, 11, 1000}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CurveTable, GridRowsScaleWithSpeedDensityAndPowerTerms)
{
    struct Case {
        const char* what;
        float density, power_factor, power_loss;
        CurveRow expected;  // row 1 (500 m3/h) by hand: pt = 100 (10 - 0.5 x^2), P = 0.3 + 0.25 x + 0.02 x^2
    } cases[] = {
        {"standard density", static_cast<float>(kRho0), 1, 0, {500, 982.78127f, 4.71873f, 987.5f, 0.43f, 31.895995f, 71.025f}},
        // P = 1.1 * 0.43 + 150 W at the reference speed.
        {"power factor and speed loss", static_cast<float>(kRho0), 1.1f, 150, {500, 982.78127f, 4.71873f, 987.5f, 0.623f, 22.014892f, 71.025f}},
        // Density 1.1: pressures and power times 1.1 / 1.22309.
        {"lighter air", 1.1f, 1, 0, {500, 883.87208f, 4.243827f, 888.11591f, 0.38672389f, 31.895995f, 71.025f}},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        FanRecord fan = test::sample_fan("FAM 400 R");
        fan.param[6] = c.power_factor;
        fan.param[72] = c.power_loss;
        fan.param[11] = 0;  // the level is the bare polynomial: 70 + 2 (0.5) + 0.1 (0.25)
        dir.write_archive("FAM-R.DAT", "V1", {fan});
        FanResult r = working_point("FAM 400 R", 1800);
        r.density = c.density;
        const Table t = curves(r);
        ASSERT_EQ(t.status, 11) << c.what;
        const CurveRow& row = t.row(1);
        const CurveRow& e = c.expected;
        EXPECT_FLOAT_EQ(row.flow, e.flow) << c.what;
        EXPECT_NEAR(row.static_pressure, e.static_pressure, 1e-3) << c.what;
        EXPECT_NEAR(row.dynamic_pressure, e.dynamic_pressure, 1e-4) << c.what;
        EXPECT_NEAR(row.total_pressure, e.total_pressure, 1e-3) << c.what;
        EXPECT_NEAR(row.power, e.power, 1e-6) << c.what;
        EXPECT_NEAR(row.efficiency, e.efficiency, 1e-4) << c.what;
        EXPECT_NEAR(row.lwa, e.lwa, 1e-4) << c.what;
    }
}

TEST(CurveTable, SimpleModelLevelOfTheGridRows)
{
    // Row 1 at 500 m3/h: polynomial 70 + 2 (0.5) + 0.1 (0.25) = 71.025 dB.
    struct Case {
        const char* what;
        const char* designation;
        float outlet_offset, inlet_offset, correction, speed_ratio;
        double level;  // by hand
    } cases[] = {
        {"inlet unchanged, outlet offset 0: bare law", "FAM 400 R", 0, -9999, 0, 1, 71.025},
        {"inlet unchanged, outlet offset 3", "FAM 400 R", 3, -9999, 0, 1, 74.025},
        {"inlet offset set: no outlet offset", "FAM 400 R", 3, 0, 0, 1, 71.025},
        // Both offsets carry the -9999 marker: it is no level offset.
        {"both unchanged, 2 dB correction", "FAM 400 R", -9999, -9999, 2, 1, 73.025},
        // Twice the speed: + 49.9 log10 2 = 15.0214 dB; cube-root law: x 2^(1/3) = 1.259921.
        {"double speed", "FAM 400 R", 0, -9999, 0, 2, 86.046397},
        {"double speed, cube-root family", "KJ 400 R", 0, -9999, 0, 2, 89.485893},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        FanRecord fan = test::sample_fan(c.designation);
        fan.param[11] = c.outlet_offset;
        fan.param[20] = c.inlet_offset;
        fan.param[8] = c.correction;
        const std::string series = std::string(c.designation).substr(0, 2) == "KJ" ? "KJ-R.DAT" : "FAM-R.DAT";
        dir.write_archive(series, "V1", {fan});
        FanResult r = working_point(c.designation, 1800);
        r.archive_speed = 1450 * c.speed_ratio;
        r.speed = r.archive_speed;
        const Table t = curves(r);
        ASSERT_NE(t.status, 301) << c.what;
        EXPECT_NEAR(t.row(1).lwa, c.level, 1e-4) << c.what;
    }
}

// Noise tables: every band A + 40 log10(f_rot), A = 20 for inlet tables and
// 30 for outlet tables, at any K and frequency ratio. At 1450 rpm the inlet
// LwA is 20 + 40 log10(1450/60) + 6.977 = 82.3059 dB, the outlet 92.3059 dB
// before any end-reflection correction.
NoiseRecord side_noise(std::string_view designation, float k_low = 1e-4f)
{
    NoiseRecord record;
    record.designation = std::string(designation);
    for (std::size_t n = 0; n < 4; ++n) {
        SpectrumTable& t = record.tables[n];
        const float a = n % 2 == 0 ? 20.0f : 30.0f;
        t.columns = 5;
        t.rows = 3;
        auto set = [&](int row, int col, float v) { t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = v; };
        set(1, 2, k_low), set(1, 3, 1e4f), set(1, 4, k_low), set(1, 5, 1e4f);
        set(2, 1, -2), set(3, 1, 5);
        for (int row = 2; row <= 3; ++row) set(row, 2, a), set(row, 3, a), set(row, 4, 40), set(row, 5, 40);
    }
    return record;
}

TEST(CurveTable, NoiseDataGivesTheSideOfTheWorkingPoint)
{
    struct Case {
        const char* what;
        float outlet_lwa;
        float velocity;  // 5 m/s implies 0.1 m2, not the record's 0.05: free-outlet tables
        double low, high;
    } cases[] = {
        {"outlet level, free outlet", 81, 5, 92.3059 - 1e-3, 92.3059 + 1e-3},
        {"no outlet level: inlet", 0, 5, 82.3059 - 1e-3, 82.3059 + 1e-3},
        {"no outlet level, ducted: inlet is never corrected", 0, 10, 82.3059 - 1e-3, 82.3059 + 1e-3},
        // Ducted outlet: the end reflection takes some dB off the low bands.
        {"outlet level, ducted", 81, 10, 80, 92.3},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R")});
        dir.write_noise("FAM-R.nse", {side_noise("FAM 400 R")});
        FanResult r = working_point("FAM 400 R", 1800);
        r.outlet_lwa = c.outlet_lwa;
        r.outlet_velocity = c.velocity;
        const Table t = curves(r);
        ASSERT_EQ(t.status, 11) << c.what;
        for (int n : {1, 20}) {
            EXPECT_GE(t.row(n).lwa, c.low) << c.what << " row " << n;
            EXPECT_LE(t.row(n).lwa, c.high) << c.what << " row " << n;
        }
        EXPECT_EQ(t.row(11).lwa, c.outlet_lwa > 0 ? 81.0f : 77.0f) << c.what;
    }
}

TEST(CurveTable, SpectrumFailureEndsTheTableAtThatRow)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R")});
    // K falls along the curve from about 1070 to 17; a table from 100 up ends the rows early.
    dir.write_noise("FAM-R.nse", {side_noise("FAM 400 R", 100)});
    const Table t = curves(working_point("FAM 400 R", 600));
    EXPECT_EQ(t.status, 2);
    EXPECT_TRUE(is_working_row(t.row(2)));
    EXPECT_GT(t.row(3).flow, 0.0f);
    EXPECT_EQ(t.row(20).flow, 0.0f);
}

TEST(CurveTable, DesignationEndsAtANulOrItsBlanks)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R")});
    FanResult r = working_point("FAM 400 R", 1800);
    std::memset(r.designation, 0, sizeof r.designation);
    std::memcpy(r.designation, " FAM 400 R", 10);
    EXPECT_EQ(curves(r).status, 11);
}

TEST(CurveTable, UnusableDataGives301AndLeavesTheTable)
{
    struct Case {
        const char* what;
        std::function<void(const test::DataDir&)> setup;
        int record;
    };
    const FanRecord fan = test::sample_fan("FAM 400 R");
    const std::vector<Case> cases{
        {"no archive", [](const test::DataDir&) {}, 2},
        {"empty archive", [](const test::DataDir& d) { d.write("FAM-R.DAT", ""); }, 2},
        {"record past the end", [&](const test::DataDir& d) { d.write_archive("FAM-R.DAT", "V1", {fan}); }, 3},
        {"record number 0", [&](const test::DataDir& d) { d.write_archive("FAM-R.DAT", "V1", {fan}); }, 0},
        {"noise record of another fan",
         [&](const test::DataDir& d) {
             d.write_archive("FAM-R.DAT", "V1", {fan});
             d.write_noise("FAM-R.nse", {side_noise("FAM 500 R")});
         },
         2},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        c.setup(dir);
        FanResult r = working_point("FAM 400 R", 1800);
        r.record = c.record;
        const Table t = curves(r);
        EXPECT_EQ(t.status, 301) << c.what;
        for (const CurveRow& row : t.rows) ASSERT_EQ(row.flow, kUntouched) << c.what;
    }
}

TEST(CurveTable, ShortFlowRangeStillFitsTwentyRows)
{
    // With a range of 18 m3/h or less every step past the end is within 1 m3/h,
    // so the grid would keep repeating its last point: it stops at 19 points.
    struct Case {
        double range;  // Qmax - Qmin, m3/h
        float flow;
        int status;    // by hand from the grid 1000, 1000 + range/18, ...
        int rows;
    } cases[] = {{10, 1000, 2, 20}, {10, 900, 1, 20}, {18, 1005, 7, 20}, {18, 2000, 0, 19},
                 // A range that runs backwards steps past its end at once.
                 {0, 1000, 0, 19}, {-50, 1000, 0, 1}};
    for (const Case& c : cases) {
        test::DataDir dir;
        FanRecord fan = test::sample_fan("FAM 400 R");
        fan.qmin = 1000;
        fan.qmax = 1000 + c.range;
        dir.write_archive("FAM-R.DAT", "V1", {fan});
        const Table t = curves(working_point("FAM 400 R", c.flow));  // overruns are checked inside
        EXPECT_EQ(t.status, c.status) << "range " << c.range;
        EXPECT_NE(t.row(c.rows).flow, 0.0f) << "range " << c.range;
        if (c.rows < 20) {
            EXPECT_EQ(t.row(c.rows + 1).flow, 0.0f) << "range " << c.range;
        }
    }
}

}  // namespace
}  // namespace talvero
