#include "energy/rules.hpp"

#include <cmath>

namespace talvero::energy {

EfficiencyCategory efficiency_category(Measurement m)
{
    // Regulation (EU) 2024/1834, Annex II, point 1.4, Table 1: categories A
    // and C are rated on static, B and D on total efficiency.
    return m == Measurement::A || m == Measurement::C ? EfficiencyCategory::static_ : EfficiencyCategory::total;
}

std::optional<double> target_base(FanType type, double p)
{
    if (!(p >= kScopeMin && p <= kScopeMax)) return std::nullopt;
    // Cross-flow fans: a minimum total efficiency of 21 % over the whole
    // power range and no grade (Regulation (EU) 2024/1834, Annex II, point 1.3).
    if (type == FanType::cross_flow) return 0.0;
    // eta_min = 4.56 ln(Pe) - 10.5 + N below 10 kW, 1.1 ln(Pe) - 2.6 + N from
    // 10 kW on, Pe the electric input power (kW) at the best efficiency point,
    // one pair for every fan type: Regulation (EU) 2024/1834, Annex II,
    // point 1.1.
    const double ln = std::log(p);
    return p < kFormulaBreak ? 4.56 * ln - 10.5 : 1.1 * ln - 2.6;
}

std::optional<int> required_grade(FanType type, EfficiencyCategory category, double p)
{
    // Minimum efficiency grades N from 24 July 2026: Regulation (EU)
    // 2024/1834, Annex II, point 1.4, Table 1 (the dual-use, reversible and
    // low-noise factors of point 1.6 are not applied: the series facts do not
    // name such fans).
    const bool st = category == EfficiencyCategory::static_;
    switch (type) {
    case FanType::axial: return st ? 50 : 64;
    case FanType::forward_curved:
        // Forward curved below 5 kW shares the backward-inclined row; from
        // 5 kW on it is one of the "other centrifugal fans".
        if (p < kForwardCurvedBreak) return st ? 52 : 57;
        return st ? 64 : 67;
    case FanType::backward_inclined: return st ? 52 : 57;
    case FanType::backward_curved_unhoused:
    case FanType::backward_curved_housed: return st ? 64 : 67;
    // Static: 57 + 7 (alpha - 45) / 25 with the fan flow angle alpha, which
    // the series facts do not hold.
    case FanType::mixed_flow: return st ? std::nullopt : std::optional<int>(67);
    // Point 1.3: 21 % total efficiency; nothing on static efficiency.
    case FanType::cross_flow: return st ? std::nullopt : std::optional<int>(21);
    }
    return std::nullopt;
}

double part_load_compensation(bool vsd, double p)
{
    // Regulation (EU) 2024/1834, Annex III, point 6.1: Cc = 1 without a
    // variable speed drive; with one, 1.04 for Pe >= 5 kW and
    // 1 + 0.0812 Pe^-0.5 below (Pe in kW).
    if (!vsd || !(p > 0)) return 1.0;
    return p >= 5.0 ? 1.04 : 1.0 + 0.0812 / std::sqrt(p);
}

double vbelt_efficiency(double shaft_kw)
{
    // ANSI/AMCA 207-17, V-belt drive (as ANSI/AMCA 208-18, 5.2, takes it for
    // the reference fan): 0.96 (H / (H + 1.64))^0.05, H in kW.
    if (!(shaft_kw > 0)) return 0;
    return kBeltEfficiencyMax * std::pow(shaft_kw / (shaft_kw + 1.64), 0.05);
}

double ie3_motor_efficiency(double output_kw)
{
    // ANSI/AMCA 208-18, 5.2, Table 1: a curve through the IE3 four-pole motor
    // efficiencies, in powers of log10 of the motor output (kW); constant from
    // 185 kW on.
    if (!(output_kw > 0)) return 0;
    if (output_kw >= kIe3ConstantFrom) return 0.962;
    const double l = std::log10(output_kw);
    return (((-0.003812 * l + 0.025834) * l - 0.072577) * l + 0.125559) * l + 0.850274;
}

double fei_reference_power(double q, double p, double density)
{
    // ANSI/AMCA 208-18, 5.2: reference fan shaft power on the total-pressure
    // basis H = (Q + Q0)(P + P0 rho / rho_std) / (1000 eta0), Q0 = 0.118 m3/s,
    // P0 = 100 Pa, eta0 = 0.66; then a V-belt drive, an IE3 motor and no speed
    // control (controller efficiency 1).
    const double shaft = (q + 0.118) * (p + 100.0 * density / kFeiStandardDensity) / (1000.0 * 0.66);
    const double drive = vbelt_efficiency(shaft);
    const double motor_output = shaft / drive;
    return motor_output / ie3_motor_efficiency(motor_output);
}

}  // namespace talvero::energy
