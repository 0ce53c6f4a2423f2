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

// Minimum efficiency = 4.56 ln(Pe) - 10.5 + N below 10 kW and 1.1 ln(Pe) - 2.6 + N
// from 10 kW on, N from the table by fan type and category, worked by hand
// (ln 0.125 = -2.079442, ln 5 = 1.609438, ln 10 = 2.302585, ln 10.5 = 2.351375,
// ln 500 = 6.214608).
TEST(EcodesignTarget, EveryFanTypeAndCategoryAtTheEdgesOfItsFormula)
{
    struct Row {
        FanType type;
        EfficiencyCategory category;
        double power_kw;
        int n;
        double target;
    } rows[] = {
        {FanType::axial, kTotal, 0.125, 64, 44.017747},
        {FanType::axial, kStatic, 9.9999, 50, 49.999742},
        {FanType::axial, kTotal, 10, 64, 63.932844},  // the formula from 10 kW on
        {FanType::axial, kStatic, 500, 50, 54.236069},
        // forward curved: the backward-inclined grades below 5 kW, the other
        // centrifugal fans' from 5 kW on
        {FanType::forward_curved, kStatic, 0.125, 52, 32.017747},
        {FanType::forward_curved, kTotal, 4.9999, 57, 53.838946},
        {FanType::forward_curved, kTotal, 5, 67, 63.839037},
        {FanType::forward_curved, kStatic, 500, 64, 68.236069},
        {FanType::backward_inclined, kStatic, 10, 52, 51.932844},
        {FanType::backward_inclined, kTotal, 0.125, 57, 37.017747},
        {FanType::backward_curved_unhoused, kStatic, 10, 64, 63.932844},
        {FanType::backward_curved_unhoused, kTotal, 1, 67, 56.5},
        {FanType::backward_curved_housed, kTotal, 9.9999, 67, 66.999742},
        {FanType::backward_curved_housed, kTotal, 10.5, 67, 66.986513},
        {FanType::backward_curved_housed, kTotal, 500, 67, 71.236069},
        {FanType::mixed_flow, kTotal, 500, 67, 71.236069},
        // cross flow: 21 % total over the whole range, no grade
        {FanType::cross_flow, kTotal, 0.125, 21, 21.0},
        {FanType::cross_flow, kTotal, 10, 21, 21.0},
        {FanType::cross_flow, kTotal, 500, 21, 21.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(fan_type_name(r.type)) + " at " + std::to_string(r.power_kw) + " kW");
        ASSERT_EQ(required_grade(r.type, r.category, r.power_kw), r.n);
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
    // No requirement on static efficiency for cross-flow fans; a mixed-flow
    // fan's static grade needs its flow angle.
    EXPECT_EQ(grade_at(FanType::cross_flow, kStatic, 60, 1).status, TALVERO_ENERGY_NO_TIER);
    EXPECT_EQ(grade_at(FanType::mixed_flow, kStatic, 60, 1).status, TALVERO_ENERGY_NO_TIER);
    EXPECT_EQ(efficiency_category(Measurement::A), kStatic);
    EXPECT_EQ(efficiency_category(Measurement::B), kTotal);
    EXPECT_EQ(efficiency_category(Measurement::C), kStatic);
    EXPECT_EQ(efficiency_category(Measurement::D), kTotal);
}

// C_c = 1 without a variable speed drive; with one 1 + 0.0812 / sqrt(Pe) below
// 5 kW and 1.04 from 5 kW on (the two do not meet: 1.036314 just below).
TEST(EcodesignTarget, PartLoadCompensation)
{
    EXPECT_DOUBLE_EQ(part_load_compensation(false, 1), 1.0);
    EXPECT_DOUBLE_EQ(part_load_compensation(false, 50), 1.0);
    EXPECT_NEAR(part_load_compensation(true, 0.125), 1.229668, 1e-6);
    EXPECT_NEAR(part_load_compensation(true, 1), 1.0812, 1e-12);
    EXPECT_NEAR(part_load_compensation(true, 4.9999), 1.036314, 1e-6);
    EXPECT_DOUBLE_EQ(part_load_compensation(true, 5), 1.04);
    EXPECT_DOUBLE_EQ(part_load_compensation(true, 500), 1.04);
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
        {"motor = 0\n", "line 1: motor \"0\" is neither a class IEn nor an efficiency of 10 to 100 percent"},
        {"motor = 101\n", "line 1: motor \"101\" is neither a class IEn nor an efficiency of 10 to 100 percent"},
        {"motor = 90%\n", "line 1: motor \"90%\" is neither a class IEn nor an efficiency of 10 to 100 percent"},
        {"motor = 9.99\n", "line 1: motor \"9.99\" is neither a class IEn nor an efficiency of 10 to 100 percent"},
        {"motor = nan\n", "line 1: motor \"nan\" is neither a class IEn nor an efficiency of 10 to 100 percent"},
        {"drive = belt\rdrive = direct\r", "line 2: drive given twice"},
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
