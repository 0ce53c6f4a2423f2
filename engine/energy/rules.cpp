#include "energy/rules.hpp"

#include <cmath>

namespace talvero::energy {

EfficiencyCategory efficiency_category(Measurement m)
{
    // Regulation (EU) No 327/2011, Annex I, point 1 (9)-(10): categories A and
    // C are rated on static, B and D on total efficiency.
    return m == Measurement::A || m == Measurement::C ? EfficiencyCategory::static_ : EfficiencyCategory::total;
}

std::optional<double> target_base(FanType type, double p)
{
    if (!(p >= kScopeMin && p <= kScopeMax)) return std::nullopt;
    const bool low = p <= kFormulaBreak;
    const double ln = std::log(p);
    // eta_target = a ln(P) - b + N, P the electric input power (kW) at the
    // optimum energy efficiency point; one pair of a, b up to 10 kW and one
    // above. Regulation (EU) No 327/2011, Annex I, point 2, Tables 1 and 2.
    // Regulation (EU) 2024/1834 (Annex II) keeps this form.
    switch (type) {
    case FanType::axial:
    case FanType::forward_curved:
        return low ? 2.74 * ln - 6.33 : 0.78 * ln - 1.88;
    case FanType::backward_curved_unhoused:
    case FanType::backward_curved_housed:
    case FanType::mixed_flow:
        return low ? 4.56 * ln - 10.5 : 1.1 * ln - 2.6;
    case FanType::cross_flow:
        return low ? 1.14 * ln - 2.6 : 0.0;
    }
    return std::nullopt;
}

std::optional<int> required_grade(FanType type, EfficiencyCategory category)
{
    // N of the second tier (from 1 January 2015): Regulation (EU) No 327/2011,
    // Annex I, point 2, Table 2. The grades of the tiers of Regulation (EU)
    // 2024/1834 (Annex II) replace these values in this one place.
    const bool st = category == EfficiencyCategory::static_;
    switch (type) {
    case FanType::axial: return st ? 40 : 58;
    case FanType::forward_curved: return st ? 44 : 49;
    case FanType::backward_curved_unhoused: return st ? std::optional<int>(62) : std::nullopt;
    case FanType::backward_curved_housed: return st ? 61 : 64;
    case FanType::mixed_flow: return st ? 50 : 62;
    case FanType::cross_flow: return st ? std::nullopt : std::optional<int>(21);
    }
    return std::nullopt;
}

double vbelt_efficiency(double shaft_kw)
{
    // ANSI/AMCA 207-17, V-belt drive (as ANSI/AMCA 208-18, 5.2, takes it for
    // the reference fan): 0.96 (H / (H + 1.64))^0.05, H in kW.
    if (!(shaft_kw > 0)) return 0;
    return 0.96 * std::pow(shaft_kw / (shaft_kw + 1.64), 0.05);
}

double ie3_motor_efficiency(double output_kw)
{
    // ANSI/AMCA 208-18, 5.2, Table 1: a curve through the IE3 four-pole motor
    // efficiencies, in powers of log10 of the motor output (kW); constant from
    // 185 kW on.
    if (!(output_kw > 0)) return 0;
    if (output_kw >= 185.0) return 0.962;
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
