// The ecodesign target and grade, and the Fan Energy Index, against cases
// worked by hand from the published formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "energy/facts.hpp"
#include "energy/figures.hpp"
#include "energy/rules.hpp"

using namespace talvero::energy;

namespace {

constexpr auto kStatic = EfficiencyCategory::static_;
constexpr auto kTotal = EfficiencyCategory::total;

}  // namespace

// Target = a ln(P) - b + N with the pair of a, b for P up to 10 kW or above,
// worked by hand (ln 10 = 2.302585, ln 500 = 6.214608, ln 0.125 = -2.079442).
TEST(EcodesignTarget, EveryFanTypeAndCategoryAtTheEdgesOfItsFormula)
{
    struct Row {
        FanType type;
        EfficiencyCategory category;
        double power_kw;
        int n;
        double target;
    } rows[] = {
        // axial: 2.74 ln P - 6.33 up to 10 kW, 0.78 ln P - 1.88 above
        {FanType::axial, kTotal, 0.125, 58, 45.972330},
        {FanType::axial, kStatic, 10, 40, 39.979083},
        {FanType::axial, kTotal, 10.0001, 58, 57.916024},  // the formula above 10 kW
        {FanType::axial, kStatic, 500, 40, 42.967394},
        // forward curved / radial bladed: the axial formulas, its own N
        {FanType::forward_curved, kStatic, 0.125, 44, 31.972330},
        {FanType::forward_curved, kTotal, 10, 49, 48.979083},
        {FanType::forward_curved, kTotal, 500, 49, 51.967394},
        // backward curved and mixed flow: 4.56 ln P - 10.5, then 1.1 ln P - 2.6
        {FanType::backward_curved_unhoused, kStatic, 10, 62, 61.999788},
        {FanType::backward_curved_housed, kStatic, 0.125, 61, 41.017747},
        {FanType::backward_curved_housed, kTotal, 10, 64, 63.999788},
        {FanType::backward_curved_housed, kTotal, 10.5, 64, 63.986513},
        {FanType::backward_curved_housed, kTotal, 500, 64, 68.236069},
        {FanType::mixed_flow, kStatic, 10, 50, 49.999788},
        {FanType::mixed_flow, kTotal, 500, 62, 66.236069},
        // cross flow: 1.14 ln P - 2.6, then N alone
        {FanType::cross_flow, kTotal, 0.125, 21, 16.029437},
        {FanType::cross_flow, kTotal, 10, 21, 21.024947},
        {FanType::cross_flow, kTotal, 500, 21, 21.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(fan_type_name(r.type)) + " at " + std::to_string(r.power_kw) + " kW");
        ASSERT_EQ(required_grade(r.type, r.category), r.n);
        // A fan exactly on the target passes with exactly the required grade;
        // a hundredth of a point less fails.
        const Grade probe = grade_at(r.type, r.category, 0, r.power_kw);
        ASSERT_EQ(probe.status, TALVERO_ENERGY_OK);
        EXPECT_NEAR(probe.target, r.target, 1e-6);
        const Grade on = grade_at(r.type, r.category, probe.target, r.power_kw);
        EXPECT_TRUE(on.passed);
        EXPECT_NEAR(on.grade, r.n, 1e-9);
        const Grade below = grade_at(r.type, r.category, probe.target - 0.01, r.power_kw);
        EXPECT_FALSE(below.passed);
        EXPECT_NEAR(below.grade, r.n - 0.01, 1e-6);
    }
}

TEST(EcodesignTarget, OutsideTheScopeOrWithoutARequirementGivesNoGrade)
{
    EXPECT_EQ(grade_at(FanType::axial, kTotal, 60, 0.1249).status, TALVERO_ENERGY_OUT_OF_SCOPE);
    EXPECT_EQ(grade_at(FanType::axial, kTotal, 60, 500.01).status, TALVERO_ENERGY_OUT_OF_SCOPE);
    EXPECT_EQ(grade_at(FanType::axial, kTotal, 60, std::nan("")).status, TALVERO_ENERGY_OUT_OF_SCOPE);
    EXPECT_EQ(grade_at(FanType::axial, kTotal, 60, 0.125).status, TALVERO_ENERGY_OK);
    EXPECT_EQ(grade_at(FanType::axial, kTotal, 60, 500).status, TALVERO_ENERGY_OK);
    // The table has no row for these pairs.
    EXPECT_EQ(grade_at(FanType::cross_flow, kStatic, 60, 1).status, TALVERO_ENERGY_NO_TIER);
    EXPECT_EQ(grade_at(FanType::backward_curved_unhoused, kTotal, 60, 1).status, TALVERO_ENERGY_NO_TIER);
    EXPECT_EQ(efficiency_category(Measurement::A), kStatic);
    EXPECT_EQ(efficiency_category(Measurement::B), kTotal);
    EXPECT_EQ(efficiency_category(Measurement::C), kStatic);
    EXPECT_EQ(efficiency_category(Measurement::D), kTotal);
}

// FEI = reference fan electrical power / this fan's, both at the duty; worked
// by hand from the reference fan (Q0 = 0.118 m3/s, P0 = 100 Pa, eta0 = 0.66,
// V-belt 0.96 (H/(H+1.64))^0.05, IE3 curve in log10 of the motor output).
TEST(FanEnergyIndex, ReferenceFanAndIndexWorkedByHand)
{
    // 10000 m3/h at 600 Pa, 1.2 kg/m3: shaft 3.071279 kW, belt 0.939681,
    // motor output 3.268429 kW at 0.898902, electrical 3.636022 kW.
    EXPECT_NEAR(fei_reference_power(10000.0 / 3600, 600, 1.2), 3.636022, 1e-6);
    // 50 m3/s at 2000 Pa, 1.15 kg/m3: shaft 159.149962 kW, belt 0.959508,
    // motor output 165.866212 kW at 0.961383, electrical 172.528771 kW.
    EXPECT_NEAR(fei_reference_power(50, 2000, 1.15), 172.528771, 1e-5);

    EXPECT_NEAR(vbelt_efficiency(2.5), 0.936091, 1e-6);
    EXPECT_NEAR(ie3_motor_efficiency(1.0), 0.850274, 1e-9);
    EXPECT_NEAR(ie3_motor_efficiency(7.5), 0.919647, 1e-6);
    // The curve meets its constant at 185 kW.
    EXPECT_NEAR(ie3_motor_efficiency(184.999), 0.962, 5e-4);
    EXPECT_DOUBLE_EQ(ie3_motor_efficiency(185), 0.962);
    EXPECT_DOUBLE_EQ(vbelt_efficiency(0), 0);
    EXPECT_DOUBLE_EQ(ie3_motor_efficiency(0), 0);
}

TEST(SeriesFactsFile, ReadsEveryKeyAndRefusesWhatItCannotRead)
{
    const auto facts = parse_facts(
        "# CBK-R\r\nfan_type = Backward_Curved_Housed\r\n\r\nmeasurement_category = d  # ducted both sides\r\n"
        "drive=belt\r\nmotor = IE3\r\n");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->type, FanType::backward_curved_housed);
    EXPECT_EQ(facts->measurement, Measurement::D);
    EXPECT_EQ(facts->drive, Drive::belt);
    ASSERT_TRUE(facts->motor);
    EXPECT_EQ(facts->motor->kind, Motor::Kind::ie3);

    const auto fixed = parse_facts("motor = 91.5\n");
    ASSERT_TRUE(fixed && fixed->motor);
    EXPECT_DOUBLE_EQ(*motor_efficiency(*fixed->motor, 3), 0.915);
    EXPECT_FALSE(fixed->type);
    const auto ie2 = parse_facts("motor = IE2\n");
    ASSERT_TRUE(ie2 && ie2->motor);
    EXPECT_FALSE(motor_efficiency(*ie2->motor, 3));

    struct Row {
        const char* text;
        const char* error;
    } bad[] = {
        {"fan_type = propeller\n", "line 1: unknown fan_type \"propeller\""},
        {"\nmeasurement_category = E\n", "line 2: measurement_category is not one of A, B, C, D"},
        {"drive = chain\n", "line 1: drive is not direct or belt"},
        {"motor = 0\n", "line 1: motor is neither a class IEn nor an efficiency in percent"},
        {"motor = 101\n", "line 1: motor is neither a class IEn nor an efficiency in percent"},
        {"motor = 90%\n", "line 1: motor is neither a class IEn nor an efficiency in percent"},
        {"drive = belt\ndrive = direct\n", "line 2: drive given twice"},
        {"colour = blue\n", "line 1: unknown key \"colour\""},
        {"fan_type\n", "line 1: no \"=\""},
    };
    for (const Row& r : bad) {
        std::string error;
        EXPECT_FALSE(parse_facts(r.text, &error)) << r.text;
        EXPECT_EQ(error, r.error);
    }
}
