#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "selection/solver.hpp"

using namespace talvero;
using namespace talvero::selection;

namespace {

constexpr double kRho0 = 1.22309485549;

// p(x) = 8 + 4x - 1.5x^2 hPa: 1000 Pa at 2000 m3/h. With the parabola through
// (2000 m3/h, 1000 Pa) the equation is -4 (x^2 - x - 2) = 0, whose root x = 2
// comes out exactly in binary arithmetic.
FanRecord curve_fan()
{
    FanRecord fan = test::sample_fan("FAM 400 R");
    fan.pressure = {8, 4, -1.5, 0, 0, 0, 0};
    return fan;
}

SolverInput total_duty(double flow, double pt)
{
    SolverInput in;
    in.flow = flow;
    in.pressure = pt;
    in.pressure_type = 1;
    in.density = kRho0;
    in.outlet_area = 0.05;
    return in;
}

}  // namespace

TEST(AirDensity, BarometricFormula)
{
    struct Row {
        double t, z, expected;  // by hand: 101325 ((288.15 - 0.0065 z) / 288.15)^5.256 / (287.5 (t + 273.15))
    } rows[] = {{20, 0, 1.2022336094}, {0, 1000, 1.1444485287}};
    for (const auto& r : rows) EXPECT_NEAR(air_density(r.t, r.z), r.expected, 1e-9) << r.t << " " << r.z;
}

TEST(OperatingPoint, DutyOnTheReferenceCurveRunsAtReferenceSpeed)
{
    OperatingPoint p;
    ASSERT_TRUE(operating_point(total_duty(2000, 1000), curve_fan(), p));
    EXPECT_EQ(p.standard_flow, 2000.0);
    EXPECT_EQ(p.speed, 1450.0);
    // eta = 1000 Pa * 2000 m3/h / (P(2) = 0.88 kW * 3.6e6); P = the reference power.
    EXPECT_NEAR(p.efficiency, 0.6313131313, 1e-9);
    EXPECT_NEAR(p.power, 0.88, 1e-12);
    EXPECT_NEAR(p.level, 74.4, 1e-12);  // sound polynomial at x = 2, reference speed
    // v = 2000 / (0.05 * 3600); ps = pt - rho v^2 / 2
    EXPECT_NEAR(p.velocity, 11.1111111111, 1e-9);
    EXPECT_NEAR(p.static_pressure, 1000 - kRho0 * 11.1111111111 * 11.1111111111 / 2, 1e-6);
}

TEST(OperatingPoint, FanLawsCarryTheDutyToAnotherSpeed)
{
    // Half the flow at a quarter of the pressure is the same point at half speed;
    // power falls with the cube.
    OperatingPoint p;
    ASSERT_TRUE(operating_point(total_duty(1000, 250), curve_fan(), p));
    EXPECT_EQ(p.standard_flow, 2000.0);
    EXPECT_EQ(p.speed, 725.0);
    EXPECT_NEAR(p.power, 0.11, 1e-12);
}

TEST(OperatingPoint, StaticPressureAndComputedDensity)
{
    SolverInput in = total_duty(2000, 500);
    in.pressure_type = 0;
    in.density = 0;
    in.temperature = 20;
    OperatingPoint p;
    ASSERT_TRUE(operating_point(in, curve_fan(), p));
    EXPECT_NEAR(p.density, 1.2022336094, 1e-9);
    EXPECT_NEAR(p.dynamic_pressure, 74.2119512, 1e-6);  // 1.2022336 * 11.111^2 / 2
    EXPECT_EQ(p.static_pressure, 500.0);
    EXPECT_NEAR(p.total_pressure, 574.2119512, 1e-6);
}

TEST(OperatingPoint, SpeedLimitsAreInclusive)
{
    FanRecord fan = curve_fan();
    OperatingPoint p;
    struct Row {
        double n_min, n_max;
        bool ok;
    } rows[] = {{300, 1450, true}, {1450, 2900, true}, {300, 1449.99, false}, {1450.01, 2900, false}};
    for (const auto& r : rows) {
        fan.n_min = r.n_min;
        fan.n_max = r.n_max;
        EXPECT_EQ(operating_point(total_duty(2000, 1000), fan, p), r.ok) << r.n_min << ".." << r.n_max;
    }
}

TEST(OperatingPoint, FansThatCannotDeliverFail)
{
    struct Row {
        const char* what;
        double flow, pt;
        FanRecord fan;
        double area = 0.05;
    };
    FanRecord nan_curve = curve_fan();
    nan_curve.pressure[1] = std::nan("");
    FanRecord no_power = curve_fan();
    no_power.power = {-1, 0, 0, 0, 0};
    const Row rows[] = {
        {"total pressure below the dynamic pressure (74 Pa)", 2000, 50, curve_fan()},
        {"pressure above the curve: no similar point in range", 2000, 100000, curve_fan()},
        {"curve coefficient not a number", 2000, 1000, nan_curve},
        {"negative power: no efficiency", 2000, 1000, no_power},
        {"no outlet area", 2000, 1000, curve_fan(), 0.0},
    };
    for (const auto& r : rows) {
        OperatingPoint p;
        SolverInput in = total_duty(r.flow, r.pt);
        in.outlet_area = r.area;
        EXPECT_FALSE(operating_point(in, r.fan, p)) << r.what;
    }
}

TEST(StandardFlow, SolvesEachDegree)
{
    // Every row puts the duty parabola through 1000 m3/h / 100 Pa or 2000 / 1000,
    // with hand-factored equations.
    struct Row {
        const char* what;
        double q, pstd, qmin, qmax;
        std::array<double, 7> c;
        double expected;
    } rows[] = {
        // -4 (x - 2)(x + 1)
        {"quadratic", 2000, 1000, 500, 3000, {8, 4, -1.5, 0, 0, 0, 0}, 2000},
        // quadratic with no linear term: 9 - 2.25 x^2 meets at x = 2
        {"quadratic without linear term", 2000, 1000, 500, 3000, {9, 0, 0.25, 0, 0, 0, 0}, 2000},
        // x^3 - 7x + 6 = (x - 1)(x - 2)(x + 3): smallest root in range
        {"cubic, two roots in range", 1000, 100, 500, 3000, {6, -7, 1, 1, 0, 0, 0}, 1000},
        {"cubic, range excludes the first", 1000, 100, 1500, 3000, {6, -7, 1, 1, 0, 0, 0}, 2000},
        // -0.05 (x^4 - 2x^3 + 60x^2 - 240): c1 = 0, one positive root x = 2
        {"quartic with c1 = 0", 2000, 1000, 500, 3000, {12, 0, -0.5, 0.1, -0.05, 0, 0}, 2000},
        // (x - 1)(x - 3)(x^2 + 1): two intersections, the smaller wins
        {"quartic, two intersections", 1000, 100, 500, 4000, {3, -4, 5, -4, 1, 0, 0}, 1000},
        {"quartic, range excludes the first", 1000, 100, 1500, 4000, {3, -4, 5, -4, 1, 0, 0}, 3000},
        // (x - 2)(x^2 + 1)(x^2 + 4)
        {"quintic, one root", 1000, 100, 500, 4000, {-8, 4, -9, 5, -2, 1, 0}, 2000},
        // (x - 1)(x - 3)(x^2 + 1)(x - 10): two roots in range, no point
        {"quintic, two roots", 1000, 100, 500, 4000, {-30, 43, -43, 44, -14, 1, 0}, 0},
        {"quintic, range keeps one", 1000, 100, 1500, 4000, {-30, 43, -43, 44, -14, 1, 0}, 3000},
        // (x - 2)(x^2 + 1)(x^2 + 4)(x + 5): degree 6, one root in range
        {"sextic, one root", 1000, 100, 500, 4000, {-40, 12, -45, 15, -5, 3, 1}, 2000},
    };
    for (const auto& r : rows) EXPECT_NEAR(standard_flow(r.q, r.pstd, r.qmin, r.qmax, r.c), r.expected, 1e-6) << r.what;
}

TEST(StandardFlow, NegligibleLeadingTermIsDropped)
{
    // A cubic coefficient of 1e-16 under a positive shut-off pressure would
    // otherwise put the leading root far away; the curve is the quadratic.
    const std::array<double, 7> c = {8, 4, -1.5, 1e-16, 0, 0, 0};
    EXPECT_NEAR(standard_flow(2000, 1000, 500, 3000, c), 2000, 1e-9);
}

TEST(CubicProcedure, RootsInClosedFormOrder)
{
    // (y - 1)(y - 2)(y + 3) = y^3 - 7y + 6: no square term, solved unscaled.
    CubicRoots r = solve_cubic(0, -7, 6);
    ASSERT_EQ(r.count, 3);
    // The phase shifts 2.09439510239 and 4.18879020478 carry eleven decimals.
    EXPECT_NEAR(r.y[0], 2, 1e-10);  // the cosine term without phase shift is the largest
    EXPECT_NEAR(r.y[1], -3, 1e-10);
    EXPECT_NEAR(r.y[2], 1, 1e-10);
    // (y - 56)(y^2 + 960): one real root.
    r = solve_cubic(-56, 960, -53760);
    ASSERT_EQ(r.count, 1);
    EXPECT_NEAR(r.y[0], 56, 1e-9);
}
