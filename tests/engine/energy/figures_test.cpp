// The best-efficiency point and the figures of one fan, on small fixture fans
// whose optimum was found by hand (a fine scan of the efficiency formula).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "energy/figures.hpp"
#include "fixture.hpp"
#include "selection/engine.hpp"

using namespace talvero;
using namespace talvero::energy;

namespace {

// p = 10 - 0.5 x^2 hPa and P = 0.3 + 0.25 x + 0.02 x^2 kW (x = Q/1000) at
// 1450 rpm: total efficiency peaks at 1657.58 m3/h with 0.5162622, 862.62 Pa
// and 0.769346 kW.
FanRecord fan() { return test::sample_fan("FAM 400 R"); }

const Motor kMotor90{Motor::Kind::fixed, 0.90, "90"};

Running at(double speed, double density = kStandardDensity, bool free_outlet = false)
{
    return Running{speed, density, free_outlet};
}

// The duty of the hand-worked figures: 10,000 m3/h at 600 Pa total and
// standard air, 2.5 kW on the shaft at 1450 rpm.
Duty duty_of_the_figures()
{
    Duty duty;
    duty.flow = 10000;
    duty.total_pressure = 600;
    duty.density = 1.2;
    duty.shaft_power = 2.5;
    duty.running = at(1450);
    return duty;
}

SeriesFacts facts(Drive drive = Drive::direct, Motor motor = kMotor90)
{
    SeriesFacts f;
    f.type = FanType::backward_curved_housed;
    f.measurement = Measurement::D;
    f.drive = drive;
    f.motor = motor;
    return f;
}

}  // namespace

TEST(BestEfficiencyPoint, FollowsTheFanLawsAndTheFansOwnFactors)
{
    struct Row {
        const char* what;
        Running run;
        float units, power_factor, speed_loss_w;
        EfficiencyCategory category;
        double flow, efficiency, pressure, shaft_kw;
    } rows[] = {
        {"reference speed, total", at(1450), 1, 1, 0, EfficiencyCategory::total, 1657.58, 0.5162622, 862.6214, 0.769346},
        // Twice the speed at 1.2 kg/m3: the same efficiency, twice the flow,
        // 4 x 1.2/1.2231 the pressure, 8 x 1.2/1.2231 the power.
        {"2900 rpm, 1.2 kg/m3", at(2900, 1.2), 1, 1, 0, EfficiencyCategory::total, 3315.16, 0.5162622, 3385.3326,
         6.038555},
        // Two units on one shaft: whole-fan flow and power double.
        {"twin fan", at(1450), 2, 2, 0, EfficiencyCategory::total, 3315.16, 0.5162622, 862.6214, 1.538693},
        // 100 W of speed-proportional loss moves the optimum to the right.
        {"speed loss", at(1450), 1, 1, 100, EfficiencyCategory::total, 1771.705, 0.4580966, 843.0531, 0.905705},
        // Static: the outlet's dynamic pressure (0.05 m2) comes off.
        {"static", at(1450), 1, 1, 0, EfficiencyCategory::static_, 1484.44, 0.4890549, 848.2298, 0.715181},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FanRecord f = fan();
        f.param[5] = r.units;
        f.param[6] = r.power_factor;
        f.param[72] = r.speed_loss_w;
        const auto bep = best_efficiency_point(f, r.run, r.category, Drive::direct, kMotor90);
        ASSERT_TRUE(bep);
        EXPECT_NEAR(bep->point.flow, r.flow, 0.05 * r.flow / 1657.58);
        EXPECT_NEAR(bep->fan_efficiency, r.efficiency, 1e-7);
        const double pressure =
            r.category == EfficiencyCategory::total ? bep->point.total_pressure : bep->point.static_pressure;
        EXPECT_NEAR(pressure, r.pressure, 1e-3 * r.pressure / 862.6);
        EXPECT_NEAR(bep->point.shaft_power, r.shaft_kw, 1e-5 * r.shaft_kw);
        EXPECT_NEAR(bep->input_power, r.shaft_kw / 0.9, 1e-5 * r.shaft_kw);
    }
}

// The point of the characteristic is the one the selection reports: its
// efficiency at the duty's reference flow is the selection's efficiency.
TEST(BestEfficiencyPoint, PointOfTheCurveMatchesTheSelection)
{
    test::DataDir dir;
    FanRecord f = fan();
    f.param[5] = 2;
    f.param[6] = 2.1f;
    f.param[72] = 60;
    dir.write_archive("FAM-R.DAT", "V1", {f});
    selection::EngineInput in;
    in.name = "FAM 400 R";
    in.density = 1.2f;
    in.flow = 4000;
    in.pressure = 900;
    in.pressure_type = 1;
    in.temperature = 20;
    const auto out = selection::select_fans(in, 1);
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.results.size(), 1u);
    const FanResult& r = out.results.front();
    // Reference flow of the duty: the unit flow brought back to 1450 rpm.
    const double qs = 2000.0 * f.n_ref / r.archive_speed;
    const auto p = fan_point(f, at(r.archive_speed, r.density), qs);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->flow, 4000, 1e-6);
    EXPECT_NEAR(p->total_pressure, r.total_pressure, 1e-3);
    EXPECT_NEAR(p->shaft_power, r.absorbed_power, 1e-5);
    EXPECT_NEAR(p->total_pressure * p->flow / (p->shaft_power * 3.6e6), r.efficiency, 1e-6);
}

// The search passes over points whose fan efficiency cannot beat the best
// known; it must keep the very point a scan through every point keeps. The
// reference below is that plain scan and the same golden-section search.
TEST(BestEfficiencyPoint, ShortCutKeepsThePointOfTheFullScan)
{
    auto plain = [](const FanRecord& f, const Running& run, EfficiencyCategory category, Drive drive,
                    const Motor& motor) -> std::optional<double> {
        auto overall = [&](double qs) -> double {
            const auto p = fan_point(f, run, qs);
            if (!p) return -1;
            const double pressure = category == EfficiencyCategory::total ? p->total_pressure : p->static_pressure;
            const double fan_eff = pressure * p->flow / (p->shaft_power * 3600000.0);
            const double d = drive_efficiency(drive, p->shaft_power);
            if (!(d > 0)) return -1;
            const auto m = motor_efficiency(motor, p->shaft_power / d);
            if (!m || !(*m > 0) || *m > 1) return -1;
            const double o = fan_eff * d * *m;
            return std::isfinite(o) ? o : -1;
        };
        const double lo = f.qmin, hi = f.qmax, h = (hi - lo) / 400;
        int best = -1;
        double best_value = 0;
        for (int i = 0; i <= 400; ++i) {
            const double v = overall(lo + i * h);
            if (v > best_value) best_value = v, best = i;
        }
        if (best < 0) return std::nullopt;
        double a = lo + std::max(0, best - 1) * h, b = lo + std::min(400, best + 1) * h;
        const double g = (std::sqrt(5.0) - 1) / 2;
        double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = overall(x1), f2 = overall(x2);
        for (int i = 0; i < 60 && b - a > 1e-9 * std::max(1.0, hi); ++i) {
            if (f1 >= f2) b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = overall(x1);
            else a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = overall(x2);
        }
        double qs = (a + b) / 2;
        if (overall(qs) < best_value) qs = lo + best * h;
        return fan_point(f, run, qs)->flow;
    };
    const Motor ie3{Motor::Kind::ie3, 0, "IE3"};
    int compared = 0;
    // Shaft powers from a few watts to past the 185 kW where the IE3 curve
    // turns constant; direct and belt drives; total and static; a power
    // curve that flattens (a wide plateau of near-equal points); a record
    // without an outlet area (no velocity pressure comes off).
    for (double speed : {400.0, 1450.0, 2900.0})
        for (float power_factor : {0.05f, 1.0f, 60.0f, 300.0f})
            for (Drive drive : {Drive::direct, Drive::belt})
                for (const Motor& motor : {kMotor90, ie3})
                    for (auto category : {EfficiencyCategory::total, EfficiencyCategory::static_})
                        for (int shape : {0, 1, 2}) {
                            const bool flat = shape == 1;
                            FanRecord f = fan();
                            f.param[6] = power_factor;
                            f.param[72] = 30;
                            if (flat) f.power = {0.5, 0.1, 0, 0, 0};
                            if (shape == 2) f.outlet_area = 0;
                            const Running run = at(speed, 1.2, category == EfficiencyCategory::static_);
                            const auto expected = plain(f, run, category, drive, motor);
                            const auto bep = best_efficiency_point(f, run, category, drive, motor);
                            ASSERT_EQ(bep.has_value(), expected.has_value());
                            if (!bep) continue;
                            EXPECT_EQ(bep->point.flow, *expected)
                                << speed << " rpm, power x" << power_factor << ", drive " << int(drive) << ", "
                                << motor.name << (flat ? ", flat" : "") << (shape == 2 ? ", no outlet area" : "");
                            ++compared;
                        }
    EXPECT_GT(compared, 150);
}

TEST(EnergyFigures, GradeAndIndexWithTheInputsTheyUsed)
{
    const Duty duty = duty_of_the_figures();
    // Direct drive, 90 % motor: at the optimum 46.46359 % overall with
    // 0.854829 kW electric; target 4.56 ln(0.854829) - 10.5 + 67 = 55.784748,
    // grade 57.678846: fails. FEI = 3.636022 / (2.5 / 0.9) = 1.308968.
    const EnergyFigures f = compute_figures(fan(), duty, facts(), TALVERO_ENERGY_OK);
    EXPECT_EQ(f.ecodesign_status, TALVERO_ENERGY_OK);
    EXPECT_EQ(f.fei_status, TALVERO_ENERGY_OK);
    EXPECT_EQ(f.fan_type, TALVERO_FAN_TYPE_BACKWARD_HOUSED);
    EXPECT_EQ(f.measurement_category, 4);
    EXPECT_EQ(f.efficiency_category, 2);
    EXPECT_EQ(f.drive, 1);
    EXPECT_EQ(f.required_grade, 67);
    EXPECT_EQ(f.passed, 0);
    EXPECT_NEAR(f.overall_efficiency, 46.46359, 1e-4);
    EXPECT_NEAR(f.bep_input_power, 0.854829, 1e-5);
    EXPECT_NEAR(f.target_efficiency, 55.784748, 1e-4);
    EXPECT_NEAR(f.grade, 57.678846, 1e-4);
    EXPECT_NEAR(f.fei, 1.308968, 1e-5);
    EXPECT_NEAR(f.fei_reference_power, 3.636022, 1e-6);
    EXPECT_NEAR(f.fei_input_power, 2.5 / 0.9, 1e-9);
    EXPECT_EQ(f.fei_basis, TALVERO_FEI_TOTAL);

    // A V-belt and an IE3 motor at the duty: 0.936091 x 0.892510 (motor
    // output 2.670680 kW), FEI 3.636022 / 2.992323 = 1.215117.
    const EnergyFigures belt = compute_figures(fan(), duty, facts(Drive::belt, Motor{}), TALVERO_ENERGY_OK);
    EXPECT_NEAR(belt.duty_drive_efficiency, 0.936091, 1e-6);
    EXPECT_NEAR(belt.duty_motor_efficiency, 0.892510, 1e-6);
    EXPECT_NEAR(belt.fei, 1.215117, 1e-5);
}

TEST(EnergyFigures, SaysWhyAFigureIsMissing)
{
    const Duty duty = duty_of_the_figures();
    struct Row {
        const char* what;
        SeriesFacts facts;
        int facts_status;
        Running running;
        int ecodesign, fei;
    } rows[] = {
        {"no file", {}, TALVERO_ENERGY_NO_FILE, at(1450), TALVERO_ENERGY_NO_FILE, TALVERO_ENERGY_NO_FILE},
        {"damaged file", {}, TALVERO_ENERGY_DAMAGED, at(1450), TALVERO_ENERGY_DAMAGED, TALVERO_ENERGY_DAMAGED},
        {"no fan type", [] { auto f = facts(); f.type.reset(); return f; }(), TALVERO_ENERGY_OK, at(1450),
         TALVERO_ENERGY_NO_TYPE, TALVERO_ENERGY_OK},
        {"no category", [] { auto f = facts(); f.measurement.reset(); return f; }(), TALVERO_ENERGY_OK, at(1450),
         TALVERO_ENERGY_NO_CATEGORY, TALVERO_ENERGY_OK},
        {"no drive", [] { auto f = facts(); f.drive.reset(); return f; }(), TALVERO_ENERGY_OK, at(1450),
         TALVERO_ENERGY_NO_DRIVE, TALVERO_ENERGY_NO_DRIVE},
        {"no motor", [] { auto f = facts(); f.motor.reset(); return f; }(), TALVERO_ENERGY_OK, at(1450),
         TALVERO_ENERGY_NO_MOTOR, TALVERO_ENERGY_NO_MOTOR},
        {"IE2 motor", facts(Drive::direct, Motor{Motor::Kind::other_class, 0, "IE2"}), TALVERO_ENERGY_OK, at(1450),
         TALVERO_ENERGY_MOTOR_CLASS, TALVERO_ENERGY_MOTOR_CLASS},
        // At 300 rpm the optimum takes 0.769 kW x (300/1450)^3 / 0.9 = 7.6 W.
        {"below 125 W", facts(), TALVERO_ENERGY_OK, at(300), TALVERO_ENERGY_OUT_OF_SCOPE, TALVERO_ENERGY_OK},
        {"no speed", facts(), TALVERO_ENERGY_OK, at(0), TALVERO_ENERGY_NO_BEP, TALVERO_ENERGY_OK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Duty d = duty;
        d.running = r.running;
        const EnergyFigures f = compute_figures(fan(), d, r.facts, r.facts_status);
        EXPECT_EQ(f.ecodesign_status, r.ecodesign);
        EXPECT_EQ(f.fei_status, r.fei);
        if (r.ecodesign != TALVERO_ENERGY_OK) {
            EXPECT_EQ(f.passed, 0);
            EXPECT_EQ(f.grade, 0);
        }
        if (r.fei != TALVERO_ENERGY_OK) {
            EXPECT_EQ(f.fei, 0);
        }
        ASSERT_NE(talvero_energy_status_description(r.ecodesign), nullptr);
    }
    // Out of scope still shows the point it was judged on.
    Duty slow = duty;
    slow.running = at(300);
    const EnergyFigures f = compute_figures(fan(), slow, facts(), TALVERO_ENERGY_OK);
    EXPECT_GT(f.bep_input_power, 0);
    EXPECT_LT(f.bep_input_power, 0.125);
    // A duty without power gives no index.
    Duty idle = duty;
    idle.shaft_power = 0;
    EXPECT_EQ(compute_figures(fan(), idle, facts(), TALVERO_ENERGY_OK).fei_status, TALVERO_ENERGY_NO_POINT);
}

// The basis follows the fan type: unhoused (plug and plenum) fans are rated
// on the static-pressure basis, whose reference fan is not at hand, so they
// get their own input power and no index; every other type keeps its
// total-pressure figure (the one above: 1.308968).
TEST(EnergyFigures, FeiBasisFollowsTheFanType)
{
    const Duty duty = duty_of_the_figures();
    struct Row {
        FanType type;
        int basis;
        int status;
        double fei;
    } rows[] = {
        {FanType::axial, TALVERO_FEI_TOTAL, TALVERO_ENERGY_OK, 1.308968},
        {FanType::forward_curved, TALVERO_FEI_TOTAL, TALVERO_ENERGY_OK, 1.308968},
        {FanType::backward_curved_unhoused, TALVERO_FEI_STATIC, TALVERO_ENERGY_NO_STATIC_REFERENCE, 0},
        {FanType::backward_curved_housed, TALVERO_FEI_TOTAL, TALVERO_ENERGY_OK, 1.308968},
        {FanType::mixed_flow, TALVERO_FEI_TOTAL, TALVERO_ENERGY_OK, 1.308968},
        {FanType::cross_flow, TALVERO_FEI_TOTAL, TALVERO_ENERGY_OK, 1.308968},
        {FanType::backward_inclined, TALVERO_FEI_TOTAL, TALVERO_ENERGY_OK, 1.308968},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        SeriesFacts f = facts();
        f.type = r.type;
        const EnergyFigures e = compute_figures(fan(), duty, f, TALVERO_ENERGY_OK);
        EXPECT_EQ(e.fei_basis, r.basis);
        EXPECT_EQ(e.fei_status, r.status);
        EXPECT_NEAR(e.fei, r.fei, 1e-5);
        // The fan's own electric input at the duty either way.
        EXPECT_NEAR(e.fei_input_power, 2.5 / 0.9, 1e-9);
        EXPECT_EQ(e.fei_reference_power > 0, r.status == TALVERO_ENERGY_OK);
    }
    ASSERT_NE(talvero_energy_status_description(TALVERO_ENERGY_NO_STATIC_REFERENCE), nullptr);
}
