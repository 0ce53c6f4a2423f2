/*
 * Checks the belt engine's motor choice, bearing load and life formulas, belt forces and test
 * deflection, section constants and taper-bush lookup against fixed expected values. Each test
 * feeds one function a small table of inputs and compares every result, with a `why` or section
 * label attached to each failure message. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "belt/loads.hpp"
#include "belt/motors.hpp"

using namespace talvero::belt;

// Rows of the motor table, taken from the published table.
TEST(MotorChoice, TableMotorForTheFanPower)
{
    // Each row gives the pole count, supply frequency and fan power, then the expected table row,
    // motor power and rated speed.
    struct Row {
        const char* why;
        int poles;
        float frequency, fan_power;
        int row;
        float power;
        int speed;
    } rows[] = {
        {"exact match, 4 poles 50 Hz", 4, 50, 5.5f, 13, 5.5f, 1430},
        {"just above a rating", 4, 50, 5.51f, 14, 7.5f, 1430},
        {"largest 4-pole motor", 4, 50, 355, 31, 355, 1486},
        {"above the largest: last row", 4, 50, 400, 31, 355, 1486},
        {"60 Hz column", 4, 60, 5.5f, 14, 6.4f, 1735},
        {"frequency 0 uses 50 Hz", 4, 0, 5.5f, 13, 5.5f, 1430},
        {"59.9 Hz uses 50 Hz", 4, 59.9f, 5.5f, 13, 5.5f, 1430},
        {"smallest 8-pole motor", 8, 50, 0.01f, 1, 0.055f, 650},
        {"8 poles 60 Hz, 28 rows", 8, 60, 1000, 28, 185, 890},
        {"6 poles 60 Hz row 17", 6, 60, 25, 17, 25, 1775},
        {"2 poles 50 Hz, 32 rows", 2, 50, 1000, 32, 355, 2974},
        {"2 poles 60 Hz", 2, 60, 0.2f, 3, 0.25f, 3340},
    };
    for (const auto& r : rows) {
        // A motor speed and power of 0 ask for a table motor, so the result comes only from the
        // pole column, the frequency and the fan power.
        const MotorChoice m = selez_motore(1000, r.fan_power, pole_index(r.poles), r.frequency, 0, 0);
        EXPECT_EQ(m.row, r.row) << r.why;
        // Exact equality holds because the chosen power and speed are read straight from the
        // table, not computed.
        EXPECT_EQ(m.motor_power, r.power) << r.why;
        EXPECT_EQ(m.motor_speed, static_cast<float>(r.speed)) << r.why;
    }
}

TEST(MotorChoice, TableColumnsAreComplete)
{
    const auto& t = motor_table();
    // Counts and synchronous speeds are in column order. Columns 0 to 3 are 8, 6, 4 and 2 poles at
    // 50 Hz (750 to 3000 rpm), and columns 4 to 7 are the same at 60 Hz (for example 120 × 60 / 4
    // = 1800).
    const int counts[] = {28, 28, 31, 32, 28, 28, 32, 32};
    const int synchronous[] = {750, 1000, 1500, 3000, 900, 1200, 1800, 3600};
    for (std::size_t c = 0; c < 8; ++c) {
        EXPECT_EQ(t[c].count, counts[c]);
        EXPECT_EQ(t[c].synchronous_speed, synchronous[c]);
        // The strict less-than check starts from row 1, so a zero or repeated row inside a
        // column's count fails.
        for (int r = 1; r < t[c].count; ++r)  // ascending power, every row filled
            EXPECT_LT(t[c].motors[static_cast<std::size_t>(r - 1)].power, t[c].motors[static_cast<std::size_t>(r)].power);
    }
    // Column 6 has a synchronous speed of 1800 rpm, so it holds the 4-pole 60 Hz motors. Index 31
    // is its 32nd and last row.
    const Motor& m = t[6].motors[31];  // 4 poles 60 Hz, row 32
    EXPECT_EQ(m.power, 410.0f);
    EXPECT_EQ(m.speed, 1783);
    EXPECT_EQ(m.shaft, 100);
    EXPECT_EQ(m.life, 40000);
    EXPECT_EQ(m.radial_load, 8865);
}

TEST(MotorChoice, DirectionAndRatio)
{
    struct Row {
        const char* why;
        float fan_speed, motor_speed, motor_power;
        int direction;
        float fast, ratio;
    } rows[] = {
        // 4-pole table motor at 5.5 kW turns at 1430 rpm, synchronous 1500
        {"fan slower: motor drives the small pulley", 1000, 0, 0, 0, 1430, 1.43f},
        {"fan at synchronous speed, ratio raised to 1", 1500, 0, 0, 0, 1430, 1.0f},
        {"fan faster than synchronous", 2000, 0, 0, 1, 2000, 2000.0f / 1430.0f},
        // a motor of the caller's: comparison speed trunc(50 * 120 / 4) = 1500
        {"caller's motor, fan slower", 725, 1450, 7.5f, 0, 1450, 2.0f},
        {"caller's motor, fan faster", 1501, 1450, 7.5f, 1, 1501, 1501.0f / 1450.0f},
    };
    for (const auto& r : rows) {
        // Only the fan speed and the caller's motor change here. A ratio below 1 is raised to 1,
        // so at 1500 rpm the ratio is 1430 / 1500, which is lifted to 1.0.
        const MotorChoice m = selez_motore(r.fan_speed, 5.5f, 3, 50, r.motor_speed, r.motor_power);
        EXPECT_EQ(m.direction, r.direction) << r.why;
        EXPECT_EQ(m.fast_speed, r.fast) << r.why;
        EXPECT_FLOAT_EQ(m.ratio, r.ratio) << r.why;
    }
    // a fan speed of 0 or less keeps the caller's direction
    EXPECT_EQ(selez_motore(0, 5.5f, 3, 50, 0, 0, 1).direction, 1);
    // The seventh argument is the caller's direction. With a fan speed of 0 or −10, the test
    // expects it back unchanged.
    EXPECT_EQ(selez_motore(-10, 5.5f, 3, 50, 0, 0, 0).direction, 0);
}

TEST(BearingLoads, WorkedExamples)
{
    // 40000 h at 1450 rpm, C = 20000 N, p = 3: 20000 (1e6 / (60*1450*40000))^(1/3) / 1000
    EXPECT_NEAR(bearing_load({20000, 3}, 1450, 40000), 1.3197862, 1e-6);
    // and back: that load gives the 40000 h
    EXPECT_NEAR(bearing_life({20000, 3}, 1450, 1.3197862), 40000, 0.1);
    // 4-pole 50 Hz row 1: 390 N, 20000 h at 1300 rpm: trunc(390 * 1560^(1/3)) = trunc(4523.13)
    EXPECT_EQ(motor_bearing_rating(390, 20000, 3, 1300), 4523);
}

TEST(BeltForces, ArcOfHalfATurn)
{
    const auto spa = section_constants("SPA");
    ASSERT_TRUE(spa);
    // v 10 m/s, 8 kW, theta = pi, c_gamma 1, 4 belts: F = 0.8 kN
    // T = 1.02*0.5*0.8/4 + 0.12*100/1000 = 0.114; S = 2*4*T; T1 = 0.816, T2 = 0.016
    const Forces f = spinta_trasm(10, 8, 3.1415927, 1.0, 4, *spa);
    EXPECT_NEAR(f.static_tension, 0.114, 1e-6);
    EXPECT_NEAR(f.static_load, 2 * 4 * 0.114, 1e-6);
    EXPECT_NEAR(f.dynamic_load, 1.4 * (0.816 + 0.016), 1e-5);
    // T_N = 114 N: k = 5.15613 - 0.00855437*114 + 6.9042e-6*114^2 - 2.49107e-9*114^3 = 4.266968
    const TestValues t = impronta(f.static_tension, 500, 3.1415927, *spa);
    EXPECT_NEAR(t.deflection, 4.266968 * 500 / 100, 1e-3);
    // The expected force equals the SPA test_force of 50 that the next test reads.
    EXPECT_EQ(t.force, 50.0f);
}

TEST(BeltForces, OnlyTheFourKnownSections)
{
    const char* known[] = {"SPZ", "SPA", "SPB", "SPC"};
    const float mass[] = {0.07f, 0.12f, 0.19f, 0.36f};
    const float force[] = {25, 50, 75, 125};
    for (int k = 0; k < 4; ++k) {
        const auto s = section_constants(known[k]);
        ASSERT_TRUE(s) << known[k];
        EXPECT_EQ(s->mass, mass[k]);
        EXPECT_EQ(s->test_force, force[k]);
    }
    // Trailing blanks are accepted, but "spa" and "XPA" are not, so the match is case-sensitive on
    // the first characters.
    EXPECT_TRUE(section_constants("SPB       "));
    EXPECT_FALSE(section_constants("XPA"));
    EXPECT_FALSE(section_constants("spa"));
}

TEST(TaperBush, PublishedExamples)
{
    struct Row {
        const char* why;
        const char* section;
        // The last column is the expected bush code, where 0 means no bush fits.
        int diameter, belts, shaft, bush;
    } rows[] = {
        {"SPB 160 z8 on a 19 mm shaft", "SPB", 160, 8, 19, 2525},
        {"SPB 160 z8: 2525 has no 18 mm bore", "SPB", 160, 8, 18, 0},
        {"SPB has no 7-belt column", "SPB", 160, 7, 19, 0},
        {"SPC 200 z3", "SPC", 200, 3, 30, 2517},
        {"SPC has no 2-belt column", "SPC", 200, 2, 30, 0},
        {"SPC 315 z10", "SPC", 315, 10, 60, 4545},
        {"SPZ 56 z1: no bush", "SPZ", 56, 1, 12, 0},
        {"SPZ 56 z2", "SPZ", 56, 2, 12, 1108},
        {"SPZ 57: not a standard diameter", "SPZ", 57, 2, 12, 0},
        {"SPA 1000 z6", "SPA", 1000, 6, 110, 4545},
        {"SPA 95 z4", "SPA", 95, 4, 42, 1615},
        {"unknown section", "XPZ", 56, 2, 12, 0},
        {"no belts", "SPZ", 56, 0, 12, 0},
        {"no diameter", "SPZ", 0, 2, 12, 0},
    };
    // The call takes its arguments as diameter, belts, shaft, section, which is not the order of
    // the row fields.
    for (const auto& r : rows) EXPECT_EQ(codice_bussola(r.diameter, r.belts, r.shaft, r.section), r.bush) << r.why;
}
