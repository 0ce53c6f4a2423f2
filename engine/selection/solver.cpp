#include "selection/solver.hpp"

#include <algorithm>
#include <cmath>

#include "sound/sound_power.hpp"

namespace talvero::selection {

namespace {

constexpr double kSeaLevelPressure = 101325.0;      // Pa
constexpr double kSeaLevelTemperature = 288.15;     // K
constexpr double kLapseRate = 0.0065;               // K/m
constexpr double kBarometricExponent = 5.256028394451345;
constexpr double kGasConstant = 287.5;              // J/(kg K)
constexpr double kCelsiusOffset = 273.15;
constexpr double kHour = 3600.0;
constexpr double kPowerUnit = 3600000.0;            // Pa m3/h per kW

// Sign with 0 counted as positive.
bool positive(double v) { return !(v < 0); }

// Real cube root with the sign of its argument.
double cube_root(double w) { return w < 0 ? -std::pow(-w, 1.0 / 3.0) : std::pow(w, 1.0 / 3.0); }

struct Values {
    double f = 0, d1 = 0, d2 = 0;
};

// VALUES: the polynomial and its first two derivatives by Horner's scheme.
Values evaluate(std::span<const double> a, double x)
{
    const std::size_t d = a.size() - 1;
    double p = a[d], dp = 0, ddp = 0;
    for (std::size_t i = d; i-- > 0;) {
        ddp = ddp * x + dp;
        dp = dp * x + p;
        p = p * x + a[i];
    }
    return {p, dp, 2.0 * ddp};
}

double quartic_residual(const std::array<double, 7>& a, double u)
{
    return a[0] + a[1] * u + a[2] * u * u + a[3] * u * u * u + u * u * u * u;
}

// Ferrari's method on the monic quartic a0 + a1 x + a2 x^2 + a3 x^3 + x^4:
// every candidate of the four trial quadratics is checked against the
// polynomial and the flow range, and the smallest survivor wins.
double quartic_flow(const std::array<double, 7>& a, double qmin, double qmax)
{
    const CubicRoots resolvent = solve_cubic(-a[2], a[1] * a[3] - 4.0 * a[0], 4.0 * a[0] * a[2] - a[1] * a[1] - a[3] * a[3] * a[0]);
    if (resolvent.count == 0) return 0;
    const double y = resolvent.y[0];
    const double e = 4.0 * y + a[3] * a[3] - 4.0 * a[2];
    if (e < 0) return 0;
    const double s = std::sqrt(e);
    const double f = y * y - 4.0 * a[0];
    if (f < 0) return 0;
    const double u = std::sqrt(f);
    const std::array<std::array<double, 2>, 4> quadratics = {{
        {(s + a[3]) / 2.0, (u + y) / 2.0},
        {(a[3] - s) / 2.0, (y - u) / 2.0},
        {(s + a[3]) / 2.0, (y - u) / 2.0},
        {(a[3] - s) / 2.0, (u + y) / 2.0},
    }};
    std::array<double, 8> candidates{};
    for (std::size_t i = 0; i < 4; ++i) {
        const double b = quadratics[i][0], c = quadratics[i][1];
        const double d = b * b - 4.0 * c;
        if (d >= 0) {
            candidates[2 * i] = -b / 2.0 + std::sqrt(d) / 2.0;
            candidates[2 * i + 1] = -b / 2.0 - std::sqrt(d) / 2.0;
        }
    }
    // The tolerance follows the size of the flows: 10^(e - 6), e the whole
    // part of log10(Qmax).
    const double tol = std::pow(10.0, std::trunc(std::log10(qmax)) - 6.0);
    double best = 0;
    bool kept = false;
    for (double root : candidates) {
        const double r = root * 1000.0;
        const double residual = quartic_residual(a, r / 1000.0);
        if (std::abs(residual) < tol && qmin - 1e-10 <= r && r <= qmax + 1e-10) {
            if (!kept || r < best) best = r;
            kept = true;
        }
    }
    return kept ? best : 0.0;
}

double cubic_flow(const std::array<double, 7>& a, double qmin, double qmax)
{
    const CubicRoots roots = solve_cubic(a[2], a[1], a[0]);
    // The smallest root in range, whatever order the closed form gave.
    bool kept = false;
    double best = 0;
    for (int i = 0; i < roots.count; ++i) {
        const double r = roots.y[static_cast<std::size_t>(i)] * 1000.0;
        if (qmin <= r && r <= qmax && (!kept || r < best)) {
            best = r;
            kept = true;
        }
    }
    return best;
}

double quadratic_flow(const std::array<double, 7>& a, double qmin, double qmax)
{
    const double q = a[1] * a[1] / 4.0 - a[0];
    if (q < 0) return 0;  // no real intersection
    const double x1 = -a[1] / 2.0 - std::sqrt(q);
    const double x2 = -a[1] / 2.0 + std::sqrt(q);
    if (a[1] > 0) return x2 * 1000.0;
    // A curve with no linear term (a1 = 0) meets the parabola at +-sqrt(-a0):
    // the range check picks the positive root like any other.
    double result = 0;
    if (qmin / 1000.0 <= x1 && x1 <= qmax / 1000.0) result = x1;
    if (qmin / 1000.0 <= x2 && x2 <= qmax / 1000.0) result = x2;
    return result * 1000.0;
}

}  // namespace

double air_density(double temperature, double altitude)
{
    const double t = temperature + kCelsiusOffset;
    const double pb = kSeaLevelPressure *
                      std::pow((kSeaLevelTemperature - kLapseRate * altitude) / kSeaLevelTemperature, kBarometricExponent);
    return pb / (kGasConstant * t);
}

double efficiency(double flow, double pressure, double power) { return flow * pressure / power / kPowerUnit; }

CubicRoots solve_cubic(double k2, double k1, double k0)
{
    // Scaling by |k2| keeps the numbers near 1; a cubic without a square term
    // is solved unscaled.
    double s = std::abs(k2);
    if (!(s > 0) || !std::isfinite(s)) s = 1.0;
    k0 = k0 / (s * s * s);
    k1 = k1 / (s * s);
    k2 = k2 / s;
    const double q = (3.0 * k1 - k2 * k2) / 9.0;
    const double r = (9.0 * k2 * k1 - 27.0 * k0 - 2.0 * k2 * k2 * k2) / 54.0;
    const double d = r * r + q * q * q;
    CubicRoots out;
    if (d < 0) {
        const double theta = std::acos(std::clamp(r / std::sqrt(-q * q * q), -1.0, 1.0));
        const double m = 2.0 * std::sqrt(-q);
        out.count = 3;
        out.y[0] = (m * std::cos(theta / 3.0) - k2 / 3.0) * s;
        out.y[1] = (m * std::cos(theta / 3.0 + 2.09439510239) - k2 / 3.0) * s;
        out.y[2] = (m * std::cos(theta / 3.0 + 4.18879020478) - k2 / 3.0) * s;
    } else if (d >= 0) {
        const double sd = std::sqrt(d);
        const double big_s = cube_root(r + sd);
        const double big_t = cube_root(r - sd);
        out.count = 1;
        out.y[0] = (big_s + big_t - k2 / 3.0) * s;
        if (d == 0) {
            out.count = 2;
            out.y[1] = (-(big_s + big_t) / 2.0 - k2 / 3.0) * s;
        }
    }
    return out;  // count 0 when the coefficients are not numbers
}

std::vector<double> polynomial_roots(std::span<const double> a, double alpha, double beta)
{
    constexpr double kEpsilon = 1e-7;
    std::vector<double> roots;
    const double h = (beta - alpha) / 100.0;
    if (!(h > 0) || !std::isfinite(h) || a.size() < 2) return roots;

    // Scan for start values: a sign change of f, or of f' near a zero of f.
    std::vector<double> starts;
    int since_zero = 0;
    double prev_x = alpha;
    Values prev;
    double x = alpha;
    // 100 steps reach beta; a few more cover the rounding of the sum.
    for (int k = 0; k <= 110; ++k) {
        const Values v = evaluate(a, x);
        if (v.f == 0) {
            starts.push_back(x);
            since_zero = 0;
        } else {
            ++since_zero;
            if (since_zero >= 2) {
                const bool f_changes = positive(prev.f) != positive(v.f);
                const bool extremum = positive(prev.d1) != positive(v.d1) && positive(v.f) == positive(v.d1);
                if (f_changes || extremum) starts.push_back(k == 1 ? alpha : (prev_x + x) / 2.0);
            }
        }
        prev = v;
        prev_x = x;
        if (x > beta) break;
        x += h;
    }

    for (double start : starts) {
        double r = start;
        bool converged = false;
        for (int step = 0; step < 30 && std::isfinite(r); ++step) {
            const Values v = evaluate(a, r);
            if (std::abs(v.f) < kEpsilon) {
                converged = true;
                break;
            }
            const double q = v.d1 * v.d1 - 2.0 * v.f * v.d2;
            if (q <= 0)
                r = r - 2.0 * v.f / v.d1;
            else
                r = r - 2.0 * v.f / (v.d1 + (v.d1 >= 0 ? std::sqrt(q) : -std::sqrt(q)));
        }
        if (!converged) continue;
        if (!roots.empty() && std::abs(r - roots.back()) < kEpsilon)
            roots.back() = r;
        else
            roots.push_back(r);
    }
    return roots;
}

double standard_flow(double q, double pstd, double qmin, double qmax, const std::array<double, 7>& c)
{
    for (double v : c)
        if (!std::isfinite(v)) return 0;
    if (!std::isfinite(q) || !std::isfinite(pstd) || !std::isfinite(qmin) || !std::isfinite(qmax) || !(q > 0)) return 0;

    int d = 0;
    for (int i = 0; i <= 6; ++i)
        if (c[static_cast<std::size_t>(i)] != 0.0) d = i;
    std::array<double, 7> a{};
    for (int i = 0; i <= d; ++i) a[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i)];
    // A negligible leading coefficient above a positive shut-off pressure is
    // dropped (the single-precision constant 1.0E-15).
    if (a[0] > 1.0 && std::abs(a[static_cast<std::size_t>(d)]) < static_cast<double>(1.0e-15f)) {
        a[static_cast<std::size_t>(d)] = 0;
        d = d - 1;
    }
    // The parabola brings in a square term, so the equation is at least quadratic.
    d = std::max(d, 2);
    const double qk = q / 1000.0;
    a[2] = a[2] - (pstd / 100.0) / (qk * qk);
    const double lead = a[static_cast<std::size_t>(d)];
    if (lead == 0.0 || !std::isfinite(lead)) return 0;
    for (int i = 0; i <= d; ++i) a[static_cast<std::size_t>(i)] /= lead;

    double result = 0;
    switch (d) {
    case 2: result = quadratic_flow(a, qmin, qmax); break;
    case 3: result = cubic_flow(a, qmin, qmax); break;
    case 4: result = quartic_flow(a, qmin, qmax); break;
    default: {
        const auto roots = polynomial_roots(std::span<const double>(a.data(), static_cast<std::size_t>(d) + 1),
                                            qmin / 1000.0, qmax / 1000.0);
        // Several intersections leave the point undefined: this fan is simply
        // not a candidate.
        if (roots.size() == 1) result = roots.front() * 1000.0;
        break;
    }
    }
    return std::isfinite(result) ? result : 0.0;
}

bool operating_point(const SolverInput& in, const FanRecord& fan, OperatingPoint& out)
{
    OperatingPoint p;
    p.density = in.density;
    if (p.density == 0) p.density = air_density(in.temperature, in.altitude);
    if (!(p.density > 0) || !std::isfinite(p.density)) return false;

    p.velocity = in.flow / (in.outlet_area * kHour);
    p.dynamic_pressure = p.density * p.velocity * p.velocity / 2.0;
    if (in.pressure_type == 0) {
        p.static_pressure = in.pressure;
        p.total_pressure = in.pressure + p.dynamic_pressure;
    } else {
        p.total_pressure = in.pressure;
        p.static_pressure = p.total_pressure - p.dynamic_pressure;
        if (p.static_pressure < 0) return false;
    }
    if (!std::isfinite(p.total_pressure) || !std::isfinite(p.static_pressure)) return false;

    const double pstd = (kStandardDensity / p.density) * p.total_pressure;
    p.standard_flow = standard_flow(in.flow, pstd, fan.qmin, fan.qmax, fan.pressure);
    if (!(p.standard_flow > 0)) return false;

    p.speed = fan.n_ref * in.flow / p.standard_flow;
    if (!std::isfinite(p.speed) || p.speed < fan.n_min || p.speed > fan.n_max) return false;

    const double x = p.standard_flow / 1000.0;
    const auto& c = fan.pressure;
    const auto& e = fan.power;
    const double p_ref = 100.0 * (c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x + c[4] * x * x * x * x);
    const double power_ref = e[0] + e[1] * x + e[2] * x * x + e[3] * x * x * x;
    p.efficiency = p_ref * p.standard_flow / (power_ref * kPowerUnit);
    // A curve whose power or pressure makes the efficiency zero or negative
    // has no meaningful point.
    if (!(p.efficiency > 0) || !std::isfinite(p.efficiency)) return false;
    p.power = (pstd * in.flow / kPowerUnit) / p.efficiency * (p.density / kStandardDensity);
    if (!std::isfinite(p.power)) return false;

    p.level = in.has_noise_data ? -9999.0 : sound::simple_level(fan.sound, p.standard_flow, p.speed, fan.n_ref, fan.designation);
    out = p;
    return true;
}

}  // namespace talvero::selection
