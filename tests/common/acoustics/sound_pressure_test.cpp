#include <gtest/gtest.h>

#include <cmath>

#include "acoustics/sound_pressure.hpp"

using namespace talvero::acoustics;

struct PressureCase {
    const char* what;
    Listener listener;
    double lw;        // dB
    double expected;  // dB, worked by hand from Lp = Lw + 10 lg(Q/(4 pi r^2) + 4/R)
};

class SoundPressure : public testing::TestWithParam<PressureCase> {};

TEST_P(SoundPressure, MatchesTheHandWorkedCase)
{
    const auto& c = GetParam();
    const Levels lp = pressure_levels(Levels{c.lw, c.lw, c.lw}, c.listener);
    EXPECT_NEAR(lp[0], c.expected, 0.005) << c.what;
    EXPECT_NEAR(distance_term(c.listener), c.expected - c.lw, 0.005) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPressure,
    testing::Values(
        // 2 / (4 pi) = 0.159155: -7.98 dB.
        PressureCase{"hemispherical at 1 m", {1, 2, 0}, 90, 82.02},
        // 2 / (4 pi 9) = 0.017684: -17.52 dB.
        PressureCase{"hemispherical at 3 m", {3, 2, 0}, 90, 72.48},
        // 1 / (4 pi) = 0.079577: -10.99 dB.
        PressureCase{"spherical at 1 m", {1, 1, 0}, 90, 79.01},
        // Twenty times as far: 26.02 dB less.
        PressureCase{"spherical at 10 m", {10, 1, 0}, 90, 59.01},
        // 0.017684 + 4/200 = 0.037684: -14.24 dB; the room adds 3.3 dB at 3 m.
        PressureCase{"room R = 200 m2 at 3 m", {3, 2, 200}, 90, 75.76},
        // Far out the diffuse field alone: 10 lg(0.02 + 0.0000159) = -16.99 dB.
        PressureCase{"room R = 200 m2 at 100 m", {100, 2, 200}, 90, 73.01}));

// The same term on every band and on the weighted level: LwA - LpA is the
// distance term exactly, and the A-weighted sum of the pressure bands (the
// system's own weighting table) gives LpA.
TEST(SoundPressure, ShiftsEveryBandByTheSameTerm)
{
    // Bands 80 85 88 86 84 80 75 70 dB, A-weighted with -25.5 -15.5 -8.5 -3
    // 0 +1 +1 -1: LwA = 88.589 dB; overall 91.65 dB.
    const Levels power{91.65, 88.589, 80, 85, 88, 86, 84, 80, 75, 70};
    const Listener at{3, 2, 200};
    const Levels lp = pressure_levels(power, at);
    const double term = distance_term(at);
    for (std::size_t k = 0; k < lp.size(); ++k) EXPECT_DOUBLE_EQ(lp[k], power[k] + term);
    constexpr double weights[8] = {-25.5, -15.5, -8.5, -3.0, 0.0, 1.0, 1.0, -1.0};
    double sum = 0;
    for (std::size_t k = 0; k < 8; ++k) sum += std::pow(10.0, (lp[2 + k] + weights[k]) / 10);
    EXPECT_NEAR(10 * std::log10(sum), lp[1], 0.001);
}

TEST(SoundPressure, SideWithoutDataStaysEmpty)
{
    const Levels lp = pressure_levels(Levels{}, Listener{});
    for (double v : lp) EXPECT_EQ(v, 0);
}

TEST(SoundPressure, RefusesUnusableListeners)
{
    const double nan = std::nan("");
    struct Bad {
        Listener listener;
        const char* names;
    };
    for (const Bad& b : {Bad{{0, 2, 0}, "distance"}, Bad{{-1, 2, 0}, "distance"}, Bad{{nan, 2, 0}, "distance"},
                         Bad{{20000, 2, 0}, "distance"}, Bad{{1, 0.99, 0}, "directivity"},
                         Bad{{1, nan, 0}, "directivity"}, Bad{{1, 2, -5}, "room-constant"},
                         Bad{{1, 2, INFINITY}, "room-constant"}}) {
        EXPECT_NE(listener_problem(b.listener).find(b.names), std::string::npos) << b.names;
        EXPECT_TRUE(std::isnan(distance_term(b.listener)));
        EXPECT_EQ(pressure_levels(Levels{90, 90}, b.listener)[0], 0);
    }
    EXPECT_EQ(listener_problem({1, 1, 0}), "");
}

// Sabine: A = 0.161 V / T; 500 m3 at 1 s: 80.5 m2.
TEST(SoundPressure, RoomConstantFromVolumeAndReverberation)
{
    EXPECT_NEAR(room_constant_from_reverberation(500, 1), 80.5, 1e-9);
    EXPECT_NEAR(room_constant_from_reverberation(2000, 2.5), 128.8, 1e-9);
    EXPECT_TRUE(std::isnan(room_constant_from_reverberation(0, 1)));
    EXPECT_TRUE(std::isnan(room_constant_from_reverberation(500, 0)));
}
