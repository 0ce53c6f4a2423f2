// The energy rules a fan buyer is held to: the EU ecodesign target efficiency
// and efficiency grade, and the Fan Energy Index with the motor and drive
// models it is built on. Plain formulas, no files.
#pragma once

#include <optional>

namespace talvero::energy {

// Fan types of the regulation's table of target efficiencies.
enum class FanType {
    axial = 1,
    forward_curved = 2,            // centrifugal forward curved, and radial bladed
    backward_curved_unhoused = 3,  // centrifugal backward curved without housing (plug fans)
    backward_curved_housed = 4,    // centrifugal backward curved with housing
    mixed_flow = 5,
    cross_flow = 6,
    backward_inclined = 7,  // centrifugal with blade angle 50..90 degrees
};

// Measurement categories A..D: which side of the fan is ducted when it is
// measured. A free outlet (A, C) is rated on static efficiency, a ducted one
// (B, D) on total efficiency.
enum class Measurement { A = 1, B = 2, C = 3, D = 4 };
enum class EfficiencyCategory { static_ = 1, total = 2 };
EfficiencyCategory efficiency_category(Measurement m);

// The bounds of the regulation's scope and of its two formula ranges, kW of
// electric input power at the best-efficiency point: the upper formula holds
// from kFormulaBreak on.
inline constexpr double kScopeMin = 0.125;
inline constexpr double kScopeMax = 500.0;
inline constexpr double kFormulaBreak = 10.0;
// Below this input power a forward-curved fan has its own, lower grade.
inline constexpr double kForwardCurvedBreak = 5.0;

// The part of the minimum efficiency that depends on the electric input power
// (percent): the minimum is this plus the efficiency grade N. Empty outside
// 0.125 kW .. 500 kW. A cross-flow fan has a fixed minimum and no grade: its
// base is 0 and its "grade" the fixed minimum.
std::optional<double> target_base(FanType type, double input_power_kw);

// Minimum N for this fan type and category at this input power (kW); empty
// when there is no requirement for the pair (a cross-flow fan on static
// efficiency) or when it needs a fact the series does not give (the flow angle
// of a mixed-flow fan on static efficiency).
std::optional<int> required_grade(FanType type, EfficiencyCategory category, double input_power_kw);

// Part-load compensation factor C_c that multiplies the fan efficiency:
// 1 without a variable speed drive; with one, 1.04 from 5 kW of electric input
// power and 1 + 0.0812 / sqrt(P) below.
double part_load_compensation(bool variable_speed_drive, double input_power_kw);

// Efficiency of a standard V-belt drive transmitting `shaft_kw` (fraction),
// never above kBeltEfficiencyMax.
inline constexpr double kBeltEfficiencyMax = 0.96;
double vbelt_efficiency(double shaft_kw);

// Efficiency of an IE3 four-pole motor delivering `output_kw`, the curve the
// Fan Energy Index takes for its reference motor (fraction). It rises with
// the output up to kIe3ConstantFrom and is constant from there. Below about
// 0.05 kW the curve no longer describes a motor; callers keep to the range.
inline constexpr double kIe3ConstantFrom = 185.0;
double ie3_motor_efficiency(double output_kw);

// Standard air density of the Fan Energy Index, kg/m3.
inline constexpr double kFeiStandardDensity = 1.2;

// Electrical input power (kW) of the reference fan of the Fan Energy Index at
// flow `flow_m3s` (m3/s) and fan total pressure `pressure_pa` (Pa) for air of
// `density` (kg/m3).
double fei_reference_power(double flow_m3s, double pressure_pa, double density);

}  // namespace talvero::energy
