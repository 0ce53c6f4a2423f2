#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "fixture.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

using test::designation_field;

constexpr float kUntouched = -7.0f;

// The sample fan's curve at its reference speed: p(x) = 100 (10 - 0.5 x^2) Pa, x = Q/1000.
double curve(double q)
{
    const double x = q / 1000.0;
    return 100.0 * (10.0 - 0.5 * x * x);
}

// Simple model: level 70 dB at every flow, so a 70 dB line runs along the
// reference-speed curve; the chart's lowest speed curve is at 300 rpm.
FanRecord line_fan(std::string_view designation = "FAM 400 R")
{
    FanRecord fan = test::sample_fan(designation);
    fan.sound = {70.0, 0.0, 0.0};
    fan.curves[2].groups[0][0] = 300;
    return fan;
}

struct LineCall {
    int error = -1;
    float cutoff = 0;
    std::array<float, TALVERO_LINE_LEN> pressure{};
    std::array<float, TALVERO_LINE_LEN> flow{};
    int count() const { return static_cast<int>(pressure[0]); }
};

LineCall points(std::string_view designation, float target, float cutoff, int count, float density = 1.2f,
                int selector = 2, int side = 1)
{
    LineCall c;
    c.pressure.fill(kUntouched);
    c.flow.fill(kUntouched);
    c.cutoff = cutoff;
    const auto name = designation_field(designation);
    const float highest = 99999;
    const auto n = static_cast<int16_t>(count);
    const auto sel = static_cast<int16_t>(selector), sd = static_cast<int16_t>(side);
    int16_t error = -1;
    POINTS_DB_CONST(name.data(), &target, &c.cutoff, &highest, c.pressure.data(), c.flow.data(), &n, &sel, &sd,
                    &density, &error);
    c.error = error;
    return c;
}

void expect_ascending(const LineCall& c)
{
    for (int i = 2; i <= c.count(); ++i) EXPECT_LT(c.flow[static_cast<std::size_t>(i - 1)], c.flow[static_cast<std::size_t>(i)]) << "point " << i;
}

struct CutoffCase {
    const char* what;
    float cutoff;
    int count;                    // hand count of grid flows 500, 550, ... 3000 kept
    float flow1, pressure1;       // by hand from the curve
    float flow2, pressure2;
};
void PrintTo(const CutoffCase& c, std::ostream* os) { *os << c.what; }

class SimpleModelCutoff : public ::testing::TestWithParam<CutoffCase> {};

TEST_P(SimpleModelCutoff, FirstPointSitsAtTheCutoff)
{
    const CutoffCase& c = GetParam();
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
    const LineCall line = points("FAM 400 R", 70, c.cutoff, 51);
    ASSERT_EQ(line.error, 0);
    EXPECT_EQ(line.count(), c.count);
    EXPECT_EQ(line.flow[0], 70.0f);
    EXPECT_FLOAT_EQ(line.flow[1], c.flow1);
    EXPECT_FLOAT_EQ(line.pressure[1], c.pressure1);
    EXPECT_FLOAT_EQ(line.flow[2], c.flow2);
    EXPECT_FLOAT_EQ(line.pressure[2], c.pressure2);
    EXPECT_FLOAT_EQ(line.flow[static_cast<std::size_t>(line.count())], 3000.0f);
    EXPECT_FLOAT_EQ(line.pressure[static_cast<std::size_t>(line.count())], 550.0f);
    EXPECT_EQ(line.flow[static_cast<std::size_t>(line.count()) + 1], kUntouched);
    EXPECT_EQ(line.cutoff, c.cutoff) << "no noise data: the cut-off stays";
    expect_ascending(line);
}

INSTANTIATE_TEST_SUITE_P(
    Cutoffs, SimpleModelCutoff,
    ::testing::Values(
        // 51 points, 50 m3/h apart: p(0.5) = 987.5, p(0.55) = 984.875.
        CutoffCase{"no cut-off", 0, 51, 500, 987.5f, 550, 984.875f},
        // Flows below 1025 dropped, 1050 moved to 1025: between p(1.0) = 950 and p(1.05) = 944.875 -> 947.4375.
        CutoffCase{"cut-off between two flows", 1025, 40, 1025, 947.4375f, 1100, 939.5f},
        // Below the first flow: between the origin and (500, 987.5) -> 493.75 at 250.
        CutoffCase{"cut-off below the first flow", 250, 51, 250, 493.75f, 550, 984.875f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SimpleModelLines, SoundCorrectionAppliesPerUnitOfAMultipleFan)
{
    struct Case {
        const char* what;
        float multiplier, correction, target;
        double speed_ratio;  // n / n_ref by hand
        double flow_factor;
    } cases[] = {
        // Two units, 3 dB: each unit makes 70 dB, at the reference speed; flows doubled.
        {"two units, 3 dB", 2, 3, 73, 1.0, 2.0},
        {"two units, no correction", 2, 0, 70, 1.0, 2.0},
        // One unit: the correction is not taken off: 10^(3/49.9) = 1.1484715.
        {"one unit, 3 dB", 1, 3, 73, 1.1484715, 1.0},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        FanRecord fan = line_fan();
        fan.param[5] = c.multiplier;
        fan.param[8] = c.correction;
        dir.write_archive("FAM-R.DAT", "V1", {fan});
        const LineCall line = points("FAM 400 R", c.target, 0, 51);
        ASSERT_EQ(line.error, 0) << c.what;
        ASSERT_EQ(line.count(), 51) << c.what;
        for (int i : {1, 26, 51}) {
            const double q = 500 + 50.0 * (i - 1);
            EXPECT_NEAR(line.flow[static_cast<std::size_t>(i)], q * c.speed_ratio * c.flow_factor, 0.05) << c.what << " point " << i;
            EXPECT_NEAR(line.pressure[static_cast<std::size_t>(i)], curve(q) * c.speed_ratio * c.speed_ratio, 0.05) << c.what;
        }
    }
}

TEST(SimpleModelLines, UnreachableLevelEndsBelowTheLowestChartSpeed)
{
    // Level 60 + 10x: an 80 dB line needs 1450 * 10^((20 - 10x)/49.9) rpm,
    // exactly 1450 at 2000 m3/h and less beyond it.
    struct Case {
        double lowest_speed;
        int count;  // flows 500..2000 are 31 points; 2050 needs 1416.9 rpm
    } cases[] = {{1450, 31}, {1450.9, 31}, {1451, 30}, {0, 51}};
    for (const Case& c : cases) {
        test::DataDir dir;
        FanRecord fan = line_fan();
        fan.sound = {60, 10, 0};
        fan.curves[2].groups[0][0] = c.lowest_speed;
        dir.write_archive("FAM-R.DAT", "V1", {fan});
        const LineCall line = points("FAM 400 R", 80, 0, 51);
        ASSERT_EQ(line.error, 0);
        EXPECT_EQ(line.count(), c.count) << "lowest speed " << c.lowest_speed;
        if (c.count == 31) {
            EXPECT_FLOAT_EQ(line.flow[31], 2000.0f);
            EXPECT_FLOAT_EQ(line.pressure[31], 800.0f);
            EXPECT_EQ(line.flow[32], kUntouched);
        }
    }
}

TEST(SimpleModelLines, ShortLineIsRecomputedOnAFinerGrid)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
    // 59 intervals leave only 5 flows above 2800; finer passes add points.
    const LineCall line = points("FAM 400 R", 70, 2800, 60);
    ASSERT_EQ(line.error, 0);
    EXPECT_GE(line.count(), 15);
    EXPECT_LE(line.count(), 60);
    EXPECT_FLOAT_EQ(line.flow[1], 2800.0f);
    EXPECT_FLOAT_EQ(line.flow[static_cast<std::size_t>(line.count())], 3000.0f);
    for (int i = 2; i <= line.count(); ++i)
        EXPECT_NEAR(line.pressure[static_cast<std::size_t>(i)], curve(line.flow[static_cast<std::size_t>(i)]), 0.01);
    expect_ascending(line);
}

TEST(SimpleModelLines, RefiningStopsOnceThePointsAreFilled)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
    // By hand, cut-off 2050 and 10 points: passes of 9, 14, 22 intervals keep
    // 4, 6 and 9 points; the pass of 35 intervals (71.43 m3/h) fills all 10:
    // the cut-off, flows 23..30 of the grid, and the end of the range. A
    // finer pass could add nothing; before the fix it recomputed for ever.
    const LineCall line = points("FAM 400 R", 70, 2050, 10);
    ASSERT_EQ(line.error, 0);
    ASSERT_EQ(line.count(), 10);
    EXPECT_FLOAT_EQ(line.flow[1], 2050.0f);
    EXPECT_NEAR(line.flow[2], 500 + 23 * 2500.0 / 35, 0.01);
    EXPECT_NEAR(line.flow[9], 500 + 30 * 2500.0 / 35, 0.01);
    EXPECT_FLOAT_EQ(line.flow[10], 3000.0f);
    EXPECT_EQ(line.flow[11], kUntouched);
}

// Noise tables that give every band A + B log10(f_rot) with A = 20, B = 40 at
// any K and frequency ratio. LwA = 20 + 40 log10(n/60) + 6.977 dB (the energy
// sum of the eight A-weighting corrections), so 80 dB needs 1269.76 rpm,
// 280 rpm gives 53.74 dB and 2900 rpm 94.35 dB.
NoiseRecord flat_noise(std::string_view designation, float k_low = 1e-4f, float k_high = 1e4f)
{
    NoiseRecord record;
    record.designation = std::string(designation);
    for (auto& t : record.tables) {
        t.columns = 5;
        t.rows = 3;
        auto set = [&](int row, int col, float v) { t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = v; };
        set(1, 2, k_low), set(1, 3, k_high), set(1, 4, k_low), set(1, 5, k_high);
        set(2, 1, -2), set(3, 1, 5);
        for (int row = 2; row <= 3; ++row) {
            set(row, 2, 20), set(row, 3, 20), set(row, 4, 40), set(row, 5, 40);
        }
    }
    return record;
}

TEST(NoiseDataLines, LinesFollowTheMeasuredLevelAndIgnoreTheCutoff)
{
    struct Case {
        const char* what;
        float target;
        double speed;      // by hand, see flat_noise
        double tolerance;  // rpm: the bisection stops within 1 rpm; bracket ends are exact
        int count;
    } cases[] = {
        {"reachable", 80, 1269.76, 1.0, 51},
        {"above the highest speed: the bracket's top", 100, 2900, 1e-9, 51},
        // The bracket's bottom, 280 rpm, lies 20 rpm under the lowest speed curve.
        {"below the lowest speed", 50, 280, 0, 0},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
        dir.write_noise("FAM-R.nse", {flat_noise("FAM 400 R")});
        const LineCall line = points("FAM 400 R", c.target, 1000, 51, 1.1f);
        ASSERT_EQ(line.error, 0) << c.what;
        EXPECT_EQ(line.cutoff, 0.0f) << c.what;
        ASSERT_EQ(line.count(), c.count) << c.what;
        EXPECT_EQ(line.flow[0], c.target);
        for (int i = 1; i <= c.count; i += 25) {
            const double q = 500 + 50.0 * (i - 1);
            const double ratio_lo = (c.speed - c.tolerance) / 1450, ratio_hi = (c.speed + c.tolerance) / 1450;
            const double f = line.flow[static_cast<std::size_t>(i)], p = line.pressure[static_cast<std::size_t>(i)];
            EXPECT_GE(f, q * ratio_lo - 1e-3) << c.what << " point " << i;
            EXPECT_LE(f, q * ratio_hi + 1e-3) << c.what << " point " << i;
            // Pressure at the caller's density against the archive's 1.223.
            EXPECT_GE(p, curve(q) * 1.1 / 1.223 * ratio_lo * ratio_lo - 1e-2) << c.what;
            EXPECT_LE(p, curve(q) * 1.1 / 1.223 * ratio_hi * ratio_hi + 1e-2) << c.what;
        }
    }
}

TEST(NoiseDataLines, ModelFailureKeepsStoredPointsWithoutACount)
{
    struct Case {
        const char* what;
        NoiseRecord record;
        int error;
        bool some_points;
    };
    NoiseRecord empty_inlet = flat_noise("FAM 400 R");
    empty_inlet.tables[2].columns = 0;  // ducted inlet table
    // K falls from about 1070 at 500 m3/h to 17 at 3000 m3/h: a table from
    // 100 up covers only the first part of the line.
    const Case cases[] = {
        {"another fan's record", flat_noise("FAM 500 R"), 111, false},
        {"no data for the side", empty_inlet, 106, false},
        {"K leaves the table", flat_noise("FAM 400 R", 100, 1e4f), 107, true},
        {"K above the table", flat_noise("FAM 400 R", 1e-4f, 1e-3f), 108, false},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
        dir.write_noise("FAM-R.nse", {c.record});
        const LineCall line = points("FAM 400 R", 80, 500, 51);
        EXPECT_EQ(line.error, c.error) << c.what;
        // The cut-off becomes 0 only once the model has given a point.
        EXPECT_EQ(line.cutoff, c.some_points ? 0.0f : 500.0f) << c.what;
        EXPECT_EQ(line.pressure[0], kUntouched) << c.what;
        EXPECT_EQ(line.flow[0], kUntouched) << c.what;
        EXPECT_EQ(line.flow[1] != kUntouched, c.some_points) << c.what;
        EXPECT_EQ(line.flow[51], kUntouched) << c.what;
    }
}

TEST(LineExports, BadRequestsWriteNothingButTheError)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
    struct Case {
        const char* designation;
        int count;
        int error;
    } cases[] = {{"KIT 400 R", 60, 1}, {"FAM 500 R", 60, 2}, {"", 60, 1},   {"FAM 400 R", 1, 113},
                 {"FAM 400 R", 0, 113}, {"FAM 400 R", -4, 113}, {"FAM 400 R", 101, 113}, {"FAM 400 R", 32767, 113}};
    for (const Case& c : cases) {
        const LineCall line = points(c.designation, 70, 250, c.count);
        EXPECT_EQ(line.error, c.error) << c.designation << " " << c.count;
        EXPECT_EQ(line.cutoff, 250.0f);
        for (std::size_t i = 0; i < TALVERO_LINE_LEN; ++i) {
            ASSERT_EQ(line.pressure[i], kUntouched) << c.designation << " " << c.count;
            ASSERT_EQ(line.flow[i], kUntouched);
        }
    }
    // The 100-point limit is the arrays' last element.
    const LineCall full = points("FAM 400 R", 70, 0, 100);
    EXPECT_EQ(full.error, 0);
    EXPECT_EQ(full.count(), 100);
    EXPECT_FLOAT_EQ(full.flow[100], 3000.0f);
}

TEST(LineExports, DamagedRecordsAndOddNumbersStayInsideTheArrays)
{
    struct Case {
        const char* what;
        double qmin, qmax;
        float target, density;
        bool noise;
        int error;  // a value that is not a number ends the line with 114, nothing written
    } cases[] = {
        {"range runs backwards", 3000, 500, 70, 1.2f, false, 0},
        {"range runs backwards, noise data", 3000, 500, 80, 1.2f, true, 0},
        {"empty range", 1000, 1000, 70, 1.2f, false, 0},
        {"range not a number", std::nan(""), 3000, 70, 1.2f, false, 114},
        {"target not a number", 500, 3000, std::nanf(""), 1.2f, false, 114},
        {"target not a number, noise data", 500, 3000, std::nanf(""), 1.2f, true, 114},
        {"density not a number, noise data", 500, 3000, 80, std::nanf(""), true, 114},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        FanRecord fan = line_fan();
        fan.qmin = c.qmin;
        fan.qmax = c.qmax;
        dir.write_archive("FAM-R.DAT", "V1", {fan});
        if (c.noise) dir.write_noise("FAM-R.nse", {flat_noise("FAM 400 R")});
        const LineCall line = points("FAM 400 R", c.target, 0, 20, c.density);
        EXPECT_EQ(line.error, c.error) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(line.pressure[0], kUntouched) << c.what;
            EXPECT_EQ(line.flow[1], kUntouched) << c.what;
        } else {
            EXPECT_GE(line.count(), 0) << c.what;
            EXPECT_LE(line.count(), 20) << c.what;
        }
        EXPECT_EQ(line.flow[21], kUntouched) << c.what;
    }
}

TEST(LineExports, PressDbConstIsTheDuctedInletLineAt1_2)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {line_fan()});
    dir.write_noise("FAM-R.nse", {flat_noise("FAM 400 R")});
    const LineCall expected = points("fam 400 r", 85, 0, 60, 1.2f, 2, 1);
    ASSERT_EQ(expected.error, 0);
    LineCall got;
    got.pressure.fill(kUntouched);
    got.flow.fill(kUntouched);
    const auto name = designation_field("fam 400 r");
    const float target = 85, highest = 0;
    const int16_t n = 60;
    int16_t error = -1;
    PRESS_DB_CONST(name.data(), &target, &got.cutoff, &highest, got.pressure.data(), got.flow.data(), &n, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(got.pressure, expected.pressure);
    EXPECT_EQ(got.flow, expected.flow);
}

}  // namespace
}  // namespace talvero
