#include "energy/figures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace talvero::energy {

namespace {

constexpr double kPowerUnit = 3600000.0;  // Pa m3/h per kW

bool usable(double v) { return std::isfinite(v); }

// The fan's efficiency from its work (pressure x flow) and its input
// (shaft power x kPowerUnit).
double efficiency_of_parts(double work, double input) { return work / input; }

double efficiency_of(const FanPoint& p, EfficiencyCategory category)
{
    const double pressure = category == EfficiencyCategory::total ? p.total_pressure : p.static_pressure;
    return efficiency_of_parts(pressure * p.flow, p.shaft_power * kPowerUnit);
}

// Overall efficiency and its parts at one point; empty where the motor has no
// curve or the point has no meaning.
struct Chain {
    double fan = 0, drive = 0, motor = 0, overall = 0;
};
std::optional<Chain> chain(const FanPoint& p, EfficiencyCategory category, Drive drive, const Motor& motor)
{
    Chain c;
    c.fan = efficiency_of(p, category);
    c.drive = drive_efficiency(drive, p.shaft_power);
    if (!(c.drive > 0)) return std::nullopt;
    const auto m = motor_efficiency(motor, p.shaft_power / c.drive);
    if (!m || !(*m > 0) || *m > 1) return std::nullopt;
    c.motor = *m;
    c.overall = c.fan * c.drive * c.motor;
    if (!usable(c.overall)) return std::nullopt;
    return c;
}

}  // namespace

Grade grade_at(FanType type, EfficiencyCategory category, double overall_percent, double input_kw)
{
    Grade g;
    const auto base = target_base(type, input_kw);
    if (!base) {
        g.status = TALVERO_ENERGY_OUT_OF_SCOPE;
        return g;
    }
    const auto required = required_grade(type, category, input_kw);
    if (!required) {
        g.status = TALVERO_ENERGY_NO_TIER;
        return g;
    }
    // The achieved grade is the N that puts the target on the fan's own
    // overall efficiency; the fan passes when it reaches the tier's N.
    g.required = *required;
    g.target = *base + *required;
    g.grade = overall_percent - *base;
    g.passed = overall_percent >= g.target;
    return g;
}

namespace {

// The characteristic of one fan at its running speed and density: what does
// not depend on the flow is worked out once for the many points of a search.
class RunningCurve {
public:
    RunningCurve(const FanRecord& fan, const Running& run) : fan_(fan), run_(run)
    {
        valid_ = fan.n_ref > 0 && run.density > 0 && run.speed > 0;
        if (!valid_) return;
        r_ = run.speed / fan.n_ref;
        k_ = run.density / kStandardDensity;
        units_ = std::max(1.0, std::floor(static_cast<double>(fan.param[5])));
        area_ = fan.outlet_area;
        if (run.free_outlet && fan.param[9] > 0) area_ /= std::sqrt(static_cast<double>(fan.param[9]));
        loss_ = (fan.param[72] / 1000.0) * fan.param[7] * run.speed / fan.n_ref;
        power_factor_ = fan.param[6];
        velocity_divisor_ = area_ * 3600.0;
    }

    std::optional<FanPoint> at(double qs) const
    {
        if (!valid_) return std::nullopt;
        const double x = qs / 1000.0;
        // Efficiency in the selection comes from c0..c4; the point here follows it.
        const auto& c = fan_.pressure;
        const double p_ref = 100.0 * ((((c[4] * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0]);
        const auto& w = fan_.power;
        const double power_ref = ((w[3] * x + w[2]) * x + w[1]) * x + w[0];

        FanPoint p;
        const double unit_flow = qs * r_;
        p.flow = unit_flow * units_;
        p.total_pressure = p_ref * r_ * r_ * k_;
        const double v = area_ > 0 ? unit_flow / velocity_divisor_ : 0.0;
        p.static_pressure = p.total_pressure - run_.density * v * v / 2.0;
        const double unit_power = power_ref * r_ * r_ * r_ * k_;
        p.shaft_power = power_factor_ * unit_power + loss_;
        if (!usable(p.flow) || !usable(p.total_pressure) || !usable(p.static_pressure) || !usable(p.shaft_power) ||
            !(p.shaft_power > 0) || !(p.flow > 0))
            return std::nullopt;
        return p;
    }

    // The points at qs = first + i step for every i of the arrays, as at()
    // gives them, in one pass of plain arithmetic (no branch, no call, the
    // points independent of each other): the two halves of the fan's
    // efficiency of `category`, work / input, and the shaft power, which is
    // 0 where at() gives no point.
    template <std::size_t N>
    void scan(double first, double step, EfficiencyCategory category, std::array<double, N>& work,
              std::array<double, N>& input, std::array<double, N>& shaft) const
    {
        if (!valid_) {
            work.fill(0);
            input.fill(0);
            shaft.fill(0);
            return;
        }
        // The point numbers as doubles, read rather than converted: the
        // compiler then works out two points at once.
        static constexpr std::array<double, N> kNumber = [] {
            std::array<double, N> n{};
            for (std::size_t i = 0; i < N; ++i) n[i] = static_cast<double>(i);
            return n;
        }();
        const double c0 = fan_.pressure[0], c1 = fan_.pressure[1], c2 = fan_.pressure[2], c3 = fan_.pressure[3],
                     c4 = fan_.pressure[4];
        const double w0 = fan_.power[0], w1 = fan_.power[1], w2 = fan_.power[2], w3 = fan_.power[3];
        const double r = r_, k = k_, units = units_, loss = loss_, factor = power_factor_, density = run_.density;
        // With no outlet area at() takes no velocity: a finite flow over an
        // infinite divisor gives the same zero, a flow that is no number
        // leaves no point either way.
        const double divisor = area_ > 0 ? velocity_divisor_ : std::numeric_limits<double>::infinity();
        auto pass = [&](auto total) {
            for (std::size_t i = 0; i < N; ++i) {
                const double qs = first + kNumber[i] * step;
                const double x = qs / 1000.0;
                const double p_ref = 100.0 * ((((c4 * x + c3) * x + c2) * x + c1) * x + c0);
                const double power_ref = ((w3 * x + w2) * x + w1) * x + w0;
                const double unit_flow = qs * r;
                const double flow = unit_flow * units;
                const double total_pressure = p_ref * r * r * k;
                const double v = unit_flow / divisor;
                const double static_pressure = total_pressure - density * v * v / 2.0;
                const double unit_power = power_ref * r * r * r * k;
                const double shaft_power = factor * unit_power + loss;
                // x - x is 0 for a number, not a number for an infinity or NaN.
                const bool point = (flow - flow == 0) & (total_pressure - total_pressure == 0) &
                                   (static_pressure - static_pressure == 0) & (shaft_power - shaft_power == 0) &
                                   (shaft_power > 0) & (flow > 0);
                work[i] = (decltype(total)::value ? total_pressure : static_pressure) * flow;
                input[i] = shaft_power * kPowerUnit;
                shaft[i] = point ? shaft_power : 0.0;
            }
        };
        if (category == EfficiencyCategory::total) pass(std::true_type{});
        else pass(std::false_type{});
    }

private:
    const FanRecord& fan_;
    Running run_;
    bool valid_ = false;
    double r_ = 0, k_ = 0, units_ = 1, area_ = 0, loss_ = 0;
    double power_factor_ = 0, velocity_divisor_ = 0;
};

// Ceilings of drive x motor efficiency by shaft power. Both efficiencies
// grow with the power they carry (the belt formula with H, the IE3 curve with
// the motor output up to 185 kW), so their values at a power bound those of
// every point of less power. The ceilings are taken at a few powers spread
// from the least to the largest of a search; the margin covers rounding.
class DriveMotorCeilings {
public:
    DriveMotorCeilings(double least, double largest, Drive drive, const Motor& motor)
    {
        if (!(least > 0) || !(largest >= least) || !usable(largest)) {
            power_[0] = std::numeric_limits<double>::infinity();
            cap_[0] = ceiling_at(-1, drive, motor);
            n_ = 1;
            return;
        }
        n_ = kLevels;
        // Levels in a geometric row, never past the largest: the search
        // below needs them in order.
        const double step = std::pow(largest / least, 1.0 / (n_ - 1));
        double power = least;
        for (int j = 0; j < n_; ++j, power *= step) {
            power_[j] = j + 1 == n_ ? largest : std::min(power, largest);
            cap_[j] = ceiling_at(power_[j], drive, motor);
        }
    }

    // The ceiling for a point of this shaft power (at most the largest):
    // that of the first level at or above it.
    double at(double shaft) const
    {
        int lo = 0, hi = n_ - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (shaft <= power_[mid]) hi = mid;
            else lo = mid + 1;
        }
        return cap_[lo];
    }

    // The ceiling at one shaft power, for every point of that power or less.
    static double ceiling_at(double shaft, Drive drive, const Motor& motor)
    {
        double d = drive == Drive::belt ? kBeltEfficiencyMax : 1.0;
        double m = motor.kind == Motor::Kind::fixed && motor.efficiency > 0 ? std::min(1.0, motor.efficiency) : 1.0;
        if (shaft > 0) {
            const double top = drive_efficiency(drive, shaft);
            if (top > 0 && top <= d) {
                d = top;
                const double output = shaft / top;
                // Past 185 kW the curve steps down to a constant: no ceiling there.
                if (motor.kind == Motor::Kind::ie3 && output < kIe3ConstantFrom)
                    m = std::min(1.0, ie3_motor_efficiency(output));
            }
        }
        return d * m * (1 + 1e-6);
    }

private:
    static constexpr int kLevels = 8;

    std::array<double, kLevels> power_{};
    std::array<double, kLevels> cap_{};
    int n_ = 0;
};

}  // namespace

std::optional<FanPoint> fan_point(const FanRecord& fan, const Running& run, double qs)
{
    return RunningCurve(fan, run).at(qs);
}

std::optional<BestPoint> best_efficiency_point(const FanRecord& fan, const Running& run, EfficiencyCategory category,
                                               Drive drive, const Motor& motor)
{
    const double lo = fan.qmin, hi = fan.qmax;
    if (!usable(lo) || !usable(hi) || !(hi > lo) || !(lo >= 0)) return std::nullopt;
    const RunningCurve curve(fan, run);
    auto overall = [&](double qs) -> double {
        const auto p = curve.at(qs);
        if (!p) return -1;
        const auto c = chain(*p, category, drive, motor);
        return c ? c->overall : -1;
    };
    // A scan finds the hump, a golden-section search places its top.
    constexpr int kSteps = 400;
    const double h = (hi - lo) / kSteps;
    // The scan keeps the first point of the highest overall efficiency. The
    // drive and the motor only scale the fan's own efficiency down, by at
    // most their ceiling at the point's power, so only a point whose fan
    // efficiency times that ceiling reaches the best efficiency known can be
    // the one kept; the others are passed over without working out the
    // motor and belt curves (a logarithm and a power each). The point kept
    // is the one a scan through every point keeps, in whatever order the
    // points are tried:
    //  - the best known starts from the point of the highest fan efficiency
    //    among every fourth;
    //  - the ceiling at the largest power of all leaves the points near the
    //    top of the fan's own efficiency (a product each, no division);
    //  - ceilings at powers spread over those points' powers bound each of
    //    them closely, and they are tried highest ceiling first, until the
    //    ceiling falls below the best known.
    // One point more than the scan's, so that the pass over them comes out
    // even in pairs; the last is not used.
    std::array<double, kSteps + 2> work;   // fan efficiency = work / input
    std::array<double, kSteps + 2> input;
    std::array<double, kSteps + 2> shaft;  // 0 where the point has no meaning (a point's power is above 0)
    curve.scan(lo, h, category, work, input, shaft);
    shaft[kSteps + 1] = 0;
    // Four maxima side by side, each waiting on its own previous one only
    // (the largest is the same in any order).
    std::array<double, 4> most{};
    for (std::size_t i = 0; i < shaft.size(); i += 2) {
        most[i % 4] = std::max(most[i % 4], shaft[i]);
        most[i % 4 + 1] = std::max(most[i % 4 + 1], shaft[i + 1]);
    }
    const double largest = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
    int top = -1;
    double top_efficiency = 0;
    for (int i = 0; i <= kSteps; i += 4) {
        if (!(shaft[i] > 0)) continue;
        const double e = efficiency_of_parts(work[i], input[i]);
        if (e > top_efficiency) top = i, top_efficiency = e;
    }
    // The point again (the same arithmetic gives the same point) with its
    // drive and motor.
    auto overall_at = [&](int i) -> double {
        const auto p = curve.at(lo + i * h);
        const auto c = p ? chain(*p, category, drive, motor) : std::nullopt;
        return c ? c->overall : -1;
    };
    const double top_value = top >= 0 ? overall_at(top) : -1;
    double known = std::max(0.0, top_value);  // the best efficiency known to be reached
    // The first test compares work x ceiling with best known x input, with
    // no division: the two products round by a few units in the last place,
    // far less than the ceiling's own margin.
    const double highest = DriveMotorCeilings::ceiling_at(largest, drive, motor);
    struct Candidate {
        int i;
        double ceiling;
    };
    std::array<Candidate, kSteps + 1> candidates;
    int count = 0;
    double least_near = std::numeric_limits<double>::infinity(), largest_near = 0;
    for (int i = 0; i <= kSteps; ++i) {
        if (!(shaft[i] > 0) || work[i] * highest < known * input[i]) continue;
        candidates[count++].i = i;
        least_near = std::min(least_near, shaft[i]);
        largest_near = std::max(largest_near, shaft[i]);
    }
    const DriveMotorCeilings caps(least_near, largest_near, drive, motor);
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        const int i = candidates[k].i;
        const double ceiling = efficiency_of_parts(work[i], input[i]) * caps.at(shaft[i]);
        if (ceiling > 0 && ceiling >= known) candidates[kept++] = {i, ceiling};
    }
    std::sort(candidates.begin(), candidates.begin() + kept, [](const Candidate& a, const Candidate& b) {
        return a.ceiling > b.ceiling || (a.ceiling == b.ceiling && a.i < b.i);
    });
    int best = -1;
    double best_value = 0;
    for (int k = 0; k < kept && candidates[k].ceiling >= known; ++k) {
        const int i = candidates[k].i;
        const double v = i == top ? top_value : overall_at(i);
        if (v > best_value || (v == best_value && best >= 0 && i < best)) {
            best_value = v;
            best = i;
        }
        known = std::max(known, v);
    }
    if (best < 0) return std::nullopt;
    double a = lo + std::max(0, best - 1) * h, b = lo + std::min(kSteps, best + 1) * h;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = overall(x1), f2 = overall(x2);
    for (int i = 0; i < 60 && b - a > 1e-9 * std::max(1.0, hi); ++i) {
        if (f1 >= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = overall(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = overall(x2);
        }
    }
    double qs = (a + b) / 2;
    if (overall(qs) < best_value) qs = lo + best * h;

    const auto p = curve.at(qs);
    if (!p) return std::nullopt;
    const auto c = chain(*p, category, drive, motor);
    if (!c || !(c->overall > 0)) return std::nullopt;
    BestPoint bp;
    bp.point = *p;
    bp.fan_efficiency = c->fan;
    bp.drive_efficiency = c->drive;
    bp.motor_efficiency = c->motor;
    bp.input_power = p->shaft_power / (c->drive * c->motor);
    return bp;
}

EnergyFigures compute_figures(const FanRecord& fan, const Duty& duty, const SeriesFacts& facts, int facts_status)
{
    EnergyFigures f{};
    // Plug and plenum fans have no outlet whose velocity pressure a system
    // could use: ANSI/AMCA 208 rates them on the static-pressure basis.
    const bool static_basis = facts.type && *facts.type == FanType::backward_curved_unhoused;
    f.fei_basis = static_basis ? TALVERO_FEI_STATIC : TALVERO_FEI_TOTAL;
    if (facts_status != TALVERO_ENERGY_OK) {
        f.ecodesign_status = facts_status;
        f.fei_status = facts_status;
        return f;
    }
    if (facts.type) f.fan_type = static_cast<int32_t>(*facts.type);
    if (facts.measurement) {
        f.measurement_category = static_cast<int32_t>(*facts.measurement);
        f.efficiency_category = static_cast<int32_t>(efficiency_category(*facts.measurement));
    }
    if (facts.drive) f.drive = static_cast<int32_t>(*facts.drive);

    // What the drive and motor need; both figures depend on them.
    int chain_status = TALVERO_ENERGY_OK;
    if (!facts.drive) chain_status = TALVERO_ENERGY_NO_DRIVE;
    else if (!facts.motor) chain_status = TALVERO_ENERGY_NO_MOTOR;
    else if (facts.motor->kind == Motor::Kind::other_class) chain_status = TALVERO_ENERGY_MOTOR_CLASS;

    // Fan Energy Index at the duty, on the total-pressure basis. The
    // static-pressure basis has its own reference fan, which is not at hand:
    // a fan rated on it gets its own input power and no index, never the
    // total-basis figure under the other name.
    f.fei_status = chain_status;
    if (chain_status == TALVERO_ENERGY_OK) {
        const double h = duty.shaft_power;
        const double drive = drive_efficiency(*facts.drive, h);
        const auto motor = drive > 0 ? motor_efficiency(*facts.motor, h / drive) : std::nullopt;
        const double reference = fei_reference_power(duty.flow / 3600.0, duty.total_pressure, duty.density);
        if (!(h > 0) || !motor || !(*motor > 0) || !(duty.flow > 0) || !(duty.total_pressure > 0) ||
            !usable(reference) || !(reference > 0)) {
            f.fei_status = TALVERO_ENERGY_NO_POINT;
        } else {
            f.duty_drive_efficiency = drive;
            f.duty_motor_efficiency = *motor;
            f.fei_input_power = h / (drive * *motor);
            if (static_basis) {
                f.fei_status = TALVERO_ENERGY_NO_STATIC_REFERENCE;
            } else {
                f.fei_reference_power = reference;
                f.fei = reference / f.fei_input_power;
            }
        }
    }

    // Ecodesign at the best-efficiency point.
    if (!facts.type) f.ecodesign_status = TALVERO_ENERGY_NO_TYPE;
    else if (!facts.measurement) f.ecodesign_status = TALVERO_ENERGY_NO_CATEGORY;
    else f.ecodesign_status = chain_status;
    if (f.ecodesign_status != TALVERO_ENERGY_OK) return f;

    const EfficiencyCategory category = efficiency_category(*facts.measurement);
    const auto bep = best_efficiency_point(fan, duty.running, category, *facts.drive, *facts.motor);
    if (!bep) {
        f.ecodesign_status = TALVERO_ENERGY_NO_BEP;
        return f;
    }
    f.bep_flow = bep->point.flow;
    f.bep_pressure = category == EfficiencyCategory::total ? bep->point.total_pressure : bep->point.static_pressure;
    f.bep_fan_efficiency = bep->fan_efficiency;
    f.bep_shaft_power = bep->point.shaft_power;
    f.bep_drive_efficiency = bep->drive_efficiency;
    f.bep_motor_efficiency = bep->motor_efficiency;
    f.bep_input_power = bep->input_power;
    f.overall_efficiency = 100.0 * bep->fan_efficiency * bep->drive_efficiency * bep->motor_efficiency;
    const Grade g = grade_at(*facts.type, category, f.overall_efficiency, bep->input_power);
    f.ecodesign_status = g.status;
    f.required_grade = g.required;
    if (g.status == TALVERO_ENERGY_OK) {
        f.target_efficiency = g.target;
        f.grade = g.grade;
        f.passed = g.passed ? 1 : 0;
    }
    return f;
}

}  // namespace talvero::energy
