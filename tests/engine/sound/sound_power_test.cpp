#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "sound/sound_power.hpp"

using namespace talvero;
using namespace talvero::sound;

namespace {

constexpr std::array<double, 8> kF = {63, 125, 250, 500, 1000, 2000, 4000, 8000};

void set(SpectrumTable& t, int row, int col, double v)
{
    t.values[static_cast<std::size_t>((row - 1) * 25 + (col - 1))] = static_cast<float>(v);
}

// A table with K columns 1, 2, 3 (A) and 1, 2, 3 (B) and ratio rows at -1,
// at the exact ratios of the eight bands for 3780 rpm (f_rot = 63 Hz), and 3.
// A = 100 - 3 (c - 2)^2 - 6 x: linear in x, curved over the K columns;
// B = b everywhere.
SpectrumTable grid_table(double b)
{
    SpectrumTable t;
    t.columns = 7;
    t.rows = 11;
    for (int c = 2; c <= 4; ++c) {
        set(t, 1, c, c - 1);
        set(t, 1, c + 3, c - 1);
    }
    std::vector<double> xs = {-1};
    for (double f : kF) xs.push_back(static_cast<float>(std::log10(f / 63.0)));
    xs.push_back(3);
    for (int r = 2; r <= 11; ++r) {
        const double x = xs[static_cast<std::size_t>(r - 2)];
        set(t, r, 1, x);
        for (int c = 2; c <= 4; ++c) {
            set(t, r, c, 100 - 3 * (c - 2) * (c - 2) - 6 * x);
            set(t, r, c + 3, b);
        }
    }
    return t;
}

NoiseRecord record_with(const SpectrumTable& table)
{
    NoiseRecord record;
    record.designation = "FAM 400 R";
    for (auto& t : record.tables) t = table;
    return record;
}

}  // namespace

TEST(InterpLin, InterpolatesExtrapolatesAndRejectsEqualAbscissae)
{
    struct Row {
        float x1, y1, x2, y2, x;
        int error;
        float y;  // by hand
    } rows[] = {
        {0, 0, 2, 4, 1, 0, 2},      // midpoint
        {0, 0, 1, 1, 3, 0, 3},      // beyond x2
        {1, 10, 2, 20, 0, 0, 0},    // before x1
        {2, 5, 2, 7, 2, 112, -1},   // equal abscissae: y untouched
    };
    for (const auto& r : rows) {
        float y = -1;
        EXPECT_EQ(interp_lin(r.x1, r.y1, r.x2, r.y2, r.x, y), r.error);
        EXPECT_FLOAT_EQ(y, r.y);
    }
}

TEST(SimpleModel, LevelFollowsTheSpeedLawOfTheFamily)
{
    // Sound polynomial 70 + 2x + 0.1x^2 at Qs = 2000 m3/h: L_ref = 74.4; speed doubled.
    const std::array<double, 3> sound = {70, 2, 0.1};
    struct Row {
        const char* designation;
        double expected;  // by hand
    } rows[] = {
        {"FAM 400 R", 89.4213968},  // 74.4 + 49.9 log10 2
        {"KJ 400 R", 93.7381261},   // 74.4 * 2^(1/3)
        {"KLX 10", 93.7381261},     // only the first two characters count
        {"XKJ 400", 89.4213968},    // "KJ" later in the name does not
    };
    for (const auto& r : rows)
        EXPECT_NEAR(simple_level(sound, 2000, 2900, 1450, r.designation), r.expected, 1e-6) << r.designation;
    EXPECT_DOUBLE_EQ(simple_level(sound, 2000, 1450, 1450, "FAM 400 R"), 74.4);
}

TEST(SimpleModel, SidesFromOffsetsAndMarkers)
{
    std::array<float, 91> param{};
    param[11] = kUnchangedLevel;
    for (int i = 12; i <= 19; ++i) param[static_cast<std::size_t>(i)] = -3;
    param[20] = 0;  // no inlet data
    for (int i = 21; i <= 28; ++i) param[static_cast<std::size_t>(i)] = 5;
    const SidePair sides = simple_sides(80, param);
    EXPECT_FLOAT_EQ(sides.outlet[kLwA], 80);
    EXPECT_FLOAT_EQ(sides.outlet[kBand0], 77);
    EXPECT_FLOAT_EQ(sides.outlet[kBand0 + 7], 77);
    EXPECT_NEAR(sides.outlet[kLw], 86.0308999, 1e-4);  // 77 + 10 log10 8
    for (float v : sides.inlet) EXPECT_EQ(v, 0.0f);

    param[11] = 4.5f;  // an offset moves the side level
    EXPECT_FLOAT_EQ(simple_sides(80, param).outlet[kLwA], 84.5f);
}

TEST(GeneralisedSpectrum, ReproducesTabulatedValuesOnRowsAndColumns)
{
    // K exactly on column K = 2 and every band ratio exactly on a row: the
    // bands are the tabulated A values 97 - 6 log10(f/63).
    const NoiseRecord record = record_with(grid_table(0));
    SidePair out;
    ASSERT_EQ(generalised_spectrum(2.0, 0, 3780, record, 0.05, out), 0);
    for (std::size_t m = 0; m < 8; ++m)
        EXPECT_NEAR(out.outlet[kBand0 + m], 97 - 6 * std::log10(kF[m] / 63), 1e-4) << m;
    EXPECT_NEAR(out.outlet[kLw], 101.536751, 1e-4);   // energy sum, by hand
    EXPECT_NEAR(out.outlet[kLwA], 95.598210, 1e-4);   // with -25.5 .. -1 dB
    EXPECT_EQ(out.inlet, out.outlet);  // selector 0: no end reflection on either side
}

TEST(GeneralisedSpectrum, InterpolatesBetweenColumnsAndRowsAndAddsTheSpeedTerm)
{
    // K = 1.5 between columns 1 and 2: A = 98.5 - 6x; B = 10 adds 10 log10(f_rot);
    // 2000 rpm puts every ratio between rows.
    const NoiseRecord record = record_with(grid_table(10));
    SidePair out;
    ASSERT_EQ(generalised_spectrum(1.5, 0, 2000, record, 0.05, out), 0);
    const double f_rot = 2000.0 / 60;
    for (std::size_t m = 0; m < 8; ++m)
        EXPECT_NEAR(out.outlet[kBand0 + m], 98.5 - 6 * std::log10(kF[m] / f_rot) + 10 * std::log10(f_rot), 1e-3) << m;
    EXPECT_NEAR(out.outlet[kLw], 116.606768, 1e-3);
    EXPECT_NEAR(out.outlet[kLwA], 110.668226, 1e-3);
}

TEST(GeneralisedSpectrum, EmptyInletTableGivesZerosAndOutletIsComputed)
{
    NoiseRecord record = record_with(grid_table(0));
    record.tables[0].columns = 0;
    SidePair out;
    ASSERT_EQ(generalised_spectrum(2.0, 0, 3780, record, 0.05, out), 0);
    for (float v : out.inlet) EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(out.outlet[kBand0], 97, 1e-4);
}

TEST(GeneralisedSpectrum, EndReflectionOnlyOnDuctedOutlet)
{
    // Outlet area 0.01 m2: d = 0.11284 m; 10 log10(1 + (108.971725 / (d f))^1.88)
    // is 22.3133 dB at 63 Hz and 0.0808 dB at 8 kHz (by hand).
    const NoiseRecord record = record_with(grid_table(0));
    SidePair ducted, free;
    ASSERT_EQ(generalised_spectrum(2.0, 2, 3780, record, 0.01, ducted), 0);
    ASSERT_EQ(generalised_spectrum(2.0, 0, 3780, record, 0.01, free), 0);
    EXPECT_NEAR(free.outlet[kBand0], 97, 1e-4);
    EXPECT_NEAR(ducted.outlet[kBand0], 97 - 22.3133126, 1e-3);
    EXPECT_NEAR(ducted.outlet[kBand0 + 7], 84.3775034 - 0.0808096, 1e-3);
    EXPECT_EQ(ducted.inlet, free.inlet);  // the inlet is never corrected
}

TEST(GeneralisedSpectrum, RangeAndInterpolationErrorsLeaveBothSpectraUnwritten)
{
    NoiseRecord doubled = record_with(grid_table(0));
    set(doubled.tables[1], 1, 3, 1);  // outlet table: K columns 1, 1, 3
    struct Row {
        const char* what;
        double k, speed;
        const NoiseRecord* record;
        int error;
    };
    const NoiseRecord record = record_with(grid_table(0));
    const Row rows[] = {
        {"K below the first column", 0.5, 3780, &record, 107},
        {"K above the last column", 3.5, 3780, &record, 108},
        {"speed too high: 63 Hz ratio below -1", 2, 40000, &record, 109},
        {"speed too low: 8 kHz ratio above 3", 2, 400, &record, 110},
        {"two equal K abscissae", 1, 3780, &doubled, 112},
    };
    for (const auto& r : rows) {
        SidePair out;
        out.inlet.fill(7);
        out.outlet.fill(7);
        EXPECT_EQ(generalised_spectrum(r.k, 0, r.speed, *r.record, 0.05, out), r.error) << r.what;
        EXPECT_EQ(out.inlet[0], 7) << r.what;
        EXPECT_EQ(out.outlet[0], 7) << r.what;
    }
}

TEST(GeneralisedSpectrum, DamagedTablesAreRejectedNotRead)
{
    struct Row {
        int columns, rows;
    } rows[] = {{3, 11}, {26, 11}, {7, 2}, {7, 31}, {-4, 11}};
    for (const auto& r : rows) {
        SpectrumTable t = grid_table(0);
        t.columns = static_cast<std::int16_t>(r.columns);
        t.rows = static_cast<std::int16_t>(r.rows);
        SidePair out;
        EXPECT_EQ(generalised_spectrum(2, 0, 3780, record_with(t), 0.05, out), kNoTable) << r.columns << "x" << r.rows;
    }
    SidePair out;
    EXPECT_EQ(generalised_spectrum(std::nan(""), 0, 3780, record_with(grid_table(0)), 0.05, out), kKAbove);
}

namespace {

// A query whose point parameter is 62.5 / 1.223 = 51.1: 1000 Pa at 3600 m3/h,
// D = 0.5 m. The table spans K 10..100, A independent of K.
LevelQuery query(double target)
{
    LevelQuery q;
    q.reference_flow = 3600;
    q.pressure = {10, 0, 0, 0, 0, 0, 0};
    q.diameter_m = 0.5;
    q.density = 1.223;
    q.n_min = 1000;
    q.n_max = 3000;
    q.n_ref = 1000;
    q.target = target;
    q.selector = 2;
    q.side = 1;
    return q;
}

NoiseRecord level_record()
{
    SpectrumTable t = grid_table(10);
    for (int r = 1; r <= 11; ++r) {
        for (int c = 3; c <= 4; ++c) set(t, r, c, t.at(r, 2));
        for (int c = 6; c <= 7; ++c) set(t, r, c, t.at(r, 5));
    }
    for (int c : {2, 5}) set(t, 1, c, 10);
    for (int c : {3, 6}) set(t, 1, c, 50);
    for (int c : {4, 7}) set(t, 1, c, 100);
    return record_with(t);
}

double inlet_lwa(double speed)
{
    SidePair out;
    EXPECT_EQ(generalised_spectrum(62.5 / 1.223, 2, speed, level_record(), 0.05, out), 0);
    return out.inlet[kLwA];
}

}  // namespace

TEST(SpeedForLevel, BisectsToTheSpeedOfTheTargetLevel)
{
    // The inlet LwA rises 16 log10 of the speed ratio (A slope 6 plus B = 10).
    const double target = inlet_lwa(2000);
    const SpeedForLevel r = speed_for_level(query(target), level_record());
    ASSERT_EQ(r.error, 0);
    EXPECT_NEAR(r.speed, 2000, 1.0);
    EXPECT_NEAR(r.pressure, 1000 * (r.speed / 1000) * (r.speed / 1000), 1e-6);  // p (rho/1.223) (n/n_ref)^2
}

TEST(SpeedForLevel, TargetsOutsideTheBracketGiveItsEnds)
{
    LevelQuery low = query(inlet_lwa(490) - 1);
    low.speed_factor = 2;  // bracket (1000 - 20) / 2 .. 3000 / 2
    EXPECT_EQ(speed_for_level(low, level_record()).speed, 490.0);
    LevelQuery high = query(200);
    high.speed_factor = 2;
    EXPECT_EQ(speed_for_level(high, level_record()).speed, 1500.0);
}

TEST(SpeedForLevel, EmptySideTableAndForeignRecord)
{
    NoiseRecord record = level_record();
    record.tables[2].columns = 0;  // selector 2, side 1: table 3
    EXPECT_EQ(speed_for_level(query(90), record).error, 106);

    test::DataDir dir;
    NoiseRecord other = level_record();
    other.designation = "FAM 450 R";
    NoiseRecord own = level_record();
    own.designation = "  fam 400 r";  // lower case and leading blanks still match
    dir.write_noise("FAM-R.nse", {other, own});
    EXPECT_EQ(speed_for_level(query(90), dir.path() / "FAM-R.nse", 2, "FAM 400 R").error, 111);
    EXPECT_EQ(speed_for_level(query(90), dir.path() / "FAM-R.nse", 3, "FAM 400 R").error, 0);
}

TEST(SimpleSpeedForLevel, SpeedLawInverted)
{
    // At 2000 m3/h: L_ref = 74.4 dB, p_ref = 100 (10 - 0.5 * 4) = 800 Pa.
    const std::array<double, 7> pressure = {10, 0, -0.5, 0, 0, 0, 0};
    const std::array<double, 3> sound = {70, 2, 0.1};
    const auto plain = simple_speed_for_level(74.4 + 49.9, 2000, 1450, pressure, sound, "FAM 400 R");
    EXPECT_NEAR(plain.speed, 14500, 1e-6);       // ten times n_ref
    EXPECT_NEAR(plain.pressure, 80000, 1e-6);    // 800 * 10^2
    const auto cube = simple_speed_for_level(148.8, 2000, 1450, pressure, sound, "KJ 400 R");
    EXPECT_NEAR(cube.speed, 11600, 1e-6);        // (148.8 / 74.4)^3 = 8
    EXPECT_NEAR(cube.pressure, 51200, 1e-6);     // 800 * 64
}
