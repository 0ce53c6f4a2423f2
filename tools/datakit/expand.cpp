// Expansion rules of the sample catalogue (the README's "Data kit" section
// explains them for the data team):
//
// A family gives its dimensionless characteristic over the flow coefficient
// phi = Q / (pi/4 D^2 u), u = pi D n / 60 the tip speed: the pressure
// coefficient psi = 2 pt / (rho u^2), the total efficiency eta and the
// specific A-weighted sound power level Kwa, so that
// LwA = Kwa + 10 lg(Q / 1 m3/s) + 20 lg(pt / 1 Pa).
// Every fan of a family is geometrically similar: the fan laws turn the
// fitted psi(phi) and lambda(phi) = phi psi / eta polynomials into the
// record's hPa and kW polynomials of x = Q/1000 at the fan's reference speed
// and the standard density, exactly (a polynomial in phi is a polynomial in
// x with scaled coefficients).
#include "expand.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "energy/facts.hpp"
#include "fit.hpp"
#include "frame/text.hpp"
#include "text_codec.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace talvero::datakit {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRho = kStandardDensity;

[[noreturn]] void fail(const std::string& where, const std::string& why)
{
    throw std::runtime_error(where + ": " + why);
}

json read_json(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path.string(), "cannot be read");
    try {
        return json::parse(in, nullptr, true, true);  // comments allowed
    } catch (const json::exception& e) {
        fail(path.string(), e.what());
    }
}

template <class T>
T get(const json& j, const char* key, const std::string& where)
{
    if (!j.contains(key)) fail(where, std::string("missing \"") + key + "\"");
    try {
        return j.at(key).get<T>();
    } catch (const json::exception& e) {
        fail(where, std::string("\"") + key + "\": " + e.what());
    }
}

template <class T>
T get_or(const json& j, const char* key, T fallback, const std::string& where)
{
    return j.contains(key) ? get<T>(j, key, where) : fallback;
}

// The energy facts of a series ("energy": fan_type, measurement_category,
// drive, motor) as the text of its .NRG file, checked by the library's own
// reader so that a wrong word stops the build instead of a figure.
std::string energy_facts(const json& e, const std::string& where)
{
    if (!e.is_object()) fail(where, "\"energy\" is an object");
    std::string text;
    for (const char* key : {"fan_type", "measurement_category", "drive", "motor"})
        if (e.contains(key)) text += std::string(key) + " = " + get<std::string>(e, key, where + " energy") + "\r\n";
    for (const auto& item : e.items())
        if (item.key() != "fan_type" && item.key() != "measurement_category" && item.key() != "drive" &&
            item.key() != "motor")
            fail(where, "energy: unknown key \"" + item.key() + "\"");
    std::string error;
    if (!energy::parse_facts(text, &error)) fail(where, "energy: " + error.substr(error.find(": ") + 2));
    return "# Energy facts of the series: the fan type of the ecodesign table, the\r\n"
           "# measurement category (A..D), the drive and the motor.\r\n" + text;
}

// A text in the five languages; a line list is joined with CR LF.
std::map<std::string, std::string> languages(const json& j, const char* key, const std::string& where)
{
    std::map<std::string, std::string> out;
    if (!j.contains(key)) fail(where, std::string("missing \"") + key + "\"");
    for (const char* lang : kLanguages) {
        const json& t = j.at(key);
        if (!t.contains(lang)) fail(where, std::string("\"") + key + "\" has no " + lang + " text");
        const json& v = t.at(lang);
        if (v.is_array()) {
            std::string joined;
            for (const auto& line : v) joined += line.get<std::string>() + "\r\n";
            out[lang] = joined;
        } else {
            out[lang] = v.get<std::string>();
        }
    }
    return out;
}

std::map<std::string, std::string> cp1252_all(const std::map<std::string, std::string>& texts,
                                              const std::string& where)
{
    std::map<std::string, std::string> out;
    for (const auto& [lang, t] : texts) {
        try {
            out[lang] = to_cp1252(t);
        } catch (const std::exception& e) {
            fail(where, lang + " text: " + e.what());
        }
    }
    return out;
}

double round_to(double v, double step) { return std::round(v / step) * step; }
double floor_to(double v, double step) { return std::floor(v / step + 1e-9) * step; }
double ceil_to(double v, double step) { return std::ceil(v / step - 1e-9) * step; }

constexpr std::array<double, 27> kMotors = {0.37, 0.55, 0.75, 1.1, 1.5, 2.2, 3,   4,   5.5, 7.5, 11,  15,  18.5, 22,
                                            30,   37,   45,   55,  75,  90,  110, 132, 160, 200, 250, 315, 355};
double standard_motor(double kw)
{
    for (double m : kMotors)
        if (m >= kw) return m;
    return kMotors.back();
}

constexpr std::array<int, 16> kShafts = {20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 90, 100, 110};
int standard_shaft(double d)
{
    for (int s : kShafts)
        if (s >= d) return s;
    return kShafts.back();
}

// Parallel key of a shaft: width, height, depth in the shaft.
struct Key {
    int b, h;
    double t1;
};
Key key_for(int d)
{
    if (d <= 22) return {6, 6, 3.5};
    if (d <= 30) return {8, 7, 4};
    if (d <= 38) return {10, 8, 5};
    if (d <= 44) return {12, 8, 5};
    if (d <= 50) return {14, 9, 5.5};
    if (d <= 58) return {16, 10, 6};
    if (d <= 65) return {18, 11, 7};
    if (d <= 75) return {20, 12, 7.5};
    if (d <= 85) return {22, 14, 9};
    if (d <= 95) return {25, 14, 9};
    return {28, 16, 10};
}

// Family characteristic and its fitted polynomials in phi.
struct Family {
    std::string code;
    std::string where;
    PictureKind picture = PictureKind::centrifugal;
    Rgb colour;
    std::vector<double> psi, lambda, kwa;  // polynomials in phi
    double phi_min = 0, phi_max = 0;
    double phi_left = 0, phi_right = 0;
    double eta_peak = 0;
    double outlet_area = 0;  // outlet area / D^2
    int blades = 0;
    double spec_peak = 0, spec_below = 0, spec_above = 0, spec_tone = 0;
    double inertia = 0, weight = 0, shaft = 1;
    std::array<double, 3> box{};
    std::vector<double> dims;  // 19 ratios to D: A B C E F G H L M P Q R S V K X1 X2 X3 X4
};

// Relative band level over the Strouhal-type ratio x = lg(f / f_rot):
// broadband hump below the blade-passing frequency, a tone at it.
double spectrum_shape(const Family& f, double x)
{
    const double xz = std::log10(static_cast<double>(f.blades));
    const double xb = xz + f.spec_peak;
    const double slope = x < xb ? f.spec_below : f.spec_above;  // dB per octave
    const double broadband = -slope * std::abs(x - xb) / std::log10(2.0);
    return broadband + f.spec_tone * std::exp(-std::pow((x - xz) / 0.1, 2));
}

// One fan being generated, with everything its tables are derived from.
struct Fan {
    const Family* family = nullptr;
    FanRecord rec;
    double d = 0;  // impeller diameter, m
    double mult = 1, power_factor = 1, speed_factor = 1, sound_corr = 0, loss_w = 0;
    double n_top = 0;  // highest chart speed (the speed limit)
    bool kj = false;

    double p_ref(double qs) const  // Pa at the reference speed, from c0..c4 as the engine uses it
    {
        const double x = qs / 1000;
        return 100 * (rec.pressure[0] + x * (rec.pressure[1] + x * (rec.pressure[2] + x * (rec.pressure[3] + x * rec.pressure[4]))));
    }
    double power_ref(double qs) const  // kW of one unit at the reference speed
    {
        const double x = qs / 1000;
        return rec.power[0] + x * (rec.power[1] + x * (rec.power[2] + x * rec.power[3]));
    }
    double level_ref(double qs) const
    {
        const double x = qs / 1000;
        return rec.sound[0] + x * (rec.sound[1] + x * rec.sound[2]);
    }
    double eta(double qs) const { return p_ref(qs) * qs / (power_ref(qs) * 3.6e6); }
    // Absorbed power of the whole fan as the selection reports it.
    double fan_power(double qs, double n) const
    {
        const double r = n / rec.n_ref;
        return power_factor * power_ref(qs) * r * r * r + loss_w / 1000 * speed_factor * r;
    }
    // Level of the whole fan by the simple model's speed law.
    double fan_level(double qs, double n) const
    {
        const double r = n / rec.n_ref;
        const double l = kj ? level_ref(qs) * std::cbrt(r) : level_ref(qs) + 49.9 * std::log10(r);
        return l + sound_corr;
    }
};

std::vector<double> linspace(double a, double b, int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = a + (b - a) * i / (n - 1);
    return v;
}

// A chart curve from sample points: the fitted pressure polynomial of the
// whole-fan flow, its parameter and its flow range. Empty when the samples
// do not make a single-valued curve.
bool curve_group(std::array<double, 9>& g, double parameter, const std::vector<double>& q,
                 const std::vector<double>& p)
{
    if (q.size() < 6) return false;
    for (std::size_t i = 1; i < q.size(); ++i)
        if (!(q[i] > q[i - 1])) return false;
    std::vector<double> c;
    for (int degree = 4; degree <= 5; ++degree) {
        c = fit_polynomial(q, p, degree);
        double worst = 0, top = 0;
        for (std::size_t i = 0; i < q.size(); ++i) {
            worst = std::max(worst, std::abs(evaluate(c, q[i]) - p[i]));
            top = std::max(top, std::abs(p[i]));
        }
        if (worst <= 0.005 * top) break;
    }
    g = {};
    g[0] = parameter;
    for (std::size_t i = 0; i < c.size() && i < 6; ++i) g[1 + i] = c[i];
    g[7] = q.front();
    g[8] = q.back();
    return true;
}

// Round values of a 1-2-3-5 series strictly inside (lo, hi), at most `most`.
std::vector<double> round_values(double lo, double hi, std::size_t most)
{
    std::vector<double> all;
    for (int e = -2; e <= 4; ++e)
        for (double m : {1.0, 1.5, 2.0, 3.0, 5.0, 7.5}) {
            const double v = m * std::pow(10.0, e);
            if (v > lo && v < hi) all.push_back(v);
        }
    if (all.size() <= most) return all;
    std::vector<double> picked;
    for (std::size_t k = 0; k < most; ++k) picked.push_back(all[k * (all.size() - 1) / (most - 1)]);
    return picked;
}

void speed_curves(Fan& f)
{
    FanRecord& r = f.rec;
    const double lo = r.n_min, hi = f.n_top;
    double step = 25;
    for (double s : {25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0}) {
        step = s;
        if ((floor_to(hi, s) - ceil_to(lo, s)) / s + 1 <= 8) break;
    }
    std::vector<double> speeds;
    for (double n = ceil_to(lo, step); n <= hi + 1e-9; n += step) speeds.push_back(n);
    if (speeds.empty() || speeds.back() < hi - 1e-9) speeds.push_back(hi);
    if (speeds.size() > 15) fail(f.family->where, "too many speed curves for " + r.designation);
    std::size_t g = 0;
    for (double n : speeds) {
        const double k = n / r.n_ref;
        auto& grp = r.curves[2].groups[g++];
        grp = {};
        grp[0] = n * f.speed_factor;
        // p(Q) = k^2 p_ref(Q / (k m)) with Q the whole-fan flow.
        for (int i = 0; i <= 4; ++i)
            grp[static_cast<std::size_t>(1 + i)] =
                100 * r.pressure[static_cast<std::size_t>(i)] * std::pow(k, 2 - i) / std::pow(1000 * f.mult, i);
        grp[7] = r.qmin * k * f.mult;
        grp[8] = r.qmax * k * f.mult;
    }
}

double lowest_chart_speed(const Fan& f) { return f.rec.curves[2].groups[0][0] / f.speed_factor; }

void power_lines(Fan& f)
{
    FanRecord& r = f.rec;
    const double n_lo = lowest_chart_speed(f), n_hi = f.n_top;
    const auto qs = linspace(r.qmin, r.qmax, 41);
    double p_lo = 1e300, p_hi = 0;
    for (double q : qs) {
        p_lo = std::min(p_lo, f.fan_power(q, n_lo));
        p_hi = std::max(p_hi, f.fan_power(q, n_hi));
    }
    std::size_t g = 0;
    for (double target : round_values(p_lo, p_hi, 8)) {
        std::vector<double> qq, pp;
        for (double q : qs) {
            const double n = bisect([&](double s) { return f.fan_power(q, s) - target; }, 0, 20 * r.n_ref);
            if (n < n_lo - 1e-9 || n > n_hi + 1e-9) continue;
            const double k = n / r.n_ref;
            qq.push_back(q * k * f.mult);
            pp.push_back(f.p_ref(q) * k * k);
        }
        if (curve_group(r.curves[0].groups[g], target, qq, pp)) ++g;
    }
}

void sound_lines(Fan& f)
{
    FanRecord& r = f.rec;
    const double n_lo = lowest_chart_speed(f), n_hi = f.n_top;
    const auto qs = linspace(r.qmin, r.qmax, 41);
    double l_lo = 1e300, l_hi = -1e300;
    for (double q : qs) {
        l_lo = std::min(l_lo, f.fan_level(q, n_lo));
        l_hi = std::max(l_hi, f.fan_level(q, n_hi));
    }
    double step = 5;
    if ((l_hi - l_lo) / step > 8) step = 10;
    std::size_t g = 0;
    for (double target = ceil_to(l_lo + 1, step); target < l_hi - 1 && g < 15; target += step) {
        // The constant-level line routine lowers the target by the sound
        // correction only for multi-unit fans; the speed is solved the same way.
        const double own = (f.mult > 1 && f.sound_corr > 0) ? target - f.sound_corr : target;
        auto speed = [&](double q) {
            const double lref = f.level_ref(q);
            return f.kj ? r.n_ref * std::pow(own / lref, 3) : r.n_ref * std::pow(10.0, (own - lref) / 49.9);
        };
        std::vector<double> qq, pp;
        double cutoff = 0;
        for (std::size_t i = 0; i < qs.size(); ++i) {
            const double n = speed(qs[i]);
            if (n > n_hi + 1e-9) {
                // Left of the chart's top speed curve: cut the line where it
                // comes down to that speed.
                if (i + 1 < qs.size() && speed(qs[i + 1]) <= n_hi) {
                    const double qc = bisect([&](double q) { return speed(q) - n_hi; }, qs[i], qs[i + 1]);
                    cutoff = qc * n_hi / r.n_ref * f.mult;
                }
                continue;
            }
            if (n < n_lo - 1e-9) break;
            const double k = n / r.n_ref;
            qq.push_back(qs[i] * k * f.mult);
            pp.push_back(f.p_ref(qs[i]) * k * k);
        }
        std::array<double, 9> grp{};
        if (!curve_group(grp, target, qq, pp)) continue;
        grp[7] = cutoff;  // flow cut-off of the line, 0 = none
        r.curves[1].groups[g++] = grp;
    }
}

void efficiency_lines(Fan& f)
{
    FanRecord& r = f.rec;
    const double n_lo = lowest_chart_speed(f), n_hi = f.n_top;
    const auto qs = linspace(r.qmin, r.qmax, 401);
    std::size_t best = 0;
    for (std::size_t i = 0; i < qs.size(); ++i)
        if (f.eta(qs[i]) > f.eta(qs[best])) best = i;
    const double top = 100 * f.eta(qs[best]);
    std::vector<double> values;
    for (double v = floor_to(top - 1, 5); v >= 40 && values.size() < 4; v -= 5) values.push_back(v);
    std::reverse(values.begin(), values.end());
    std::size_t g = 0;
    for (double v : values) {
        auto diff = [&](double q) { return 100 * f.eta(q) - v; };
        std::vector<double> crossings;
        if (diff(qs.front()) < 0) crossings.push_back(bisect(diff, qs.front(), qs[best]));
        if (diff(qs.back()) < 0) crossings.push_back(bisect(diff, qs[best], qs.back()));
        for (double q : crossings) {
            // Similar points lie on a parabola through the origin.
            auto& grp = r.curves[3].groups[g++];
            grp = {};
            grp[0] = v;
            grp[3] = f.p_ref(q) / std::pow(q * f.mult, 2);
            grp[7] = q * f.mult * n_lo / r.n_ref;
            grp[8] = q * f.mult * n_hi / r.n_ref;
        }
    }
}

// Band offsets of the simple model: the family's spectrum at the reference
// speed, normalised so that the A-weighted bands add up to the level itself.
// `low_boost` raises the two lowest bands before the normalisation.
std::array<float, 8> band_offsets(const Family& fam, double n_ref, double low_boost)
{
    std::array<double, 8> s{};
    double sum = 0;
    for (std::size_t m = 0; m < 8; ++m) {
        s[m] = spectrum_shape(fam, std::log10(kBandFrequency[m] / (n_ref / 60))) + (m < 2 ? low_boost : 0.0);
        sum += std::pow(10.0, (s[m] + kAWeighting[m]) / 10);
    }
    const double c = -10 * std::log10(sum);
    std::array<float, 8> out{};
    for (std::size_t m = 0; m < 8; ++m) out[m] = static_cast<float>(std::round((s[m] + c) * 10) / 10);
    return out;
}

// The noise record of one fan: for each side a table of A(K, x) and B = 50,
// so that band level = A + 50 lg(f_rot) reproduces the fan's own level
// polynomial at the reference speed and moves with the fan laws.
NoiseRecord noise_record(const Fan& f)
{
    const FanRecord& r = f.rec;
    const Family& fam = *f.family;
    constexpr int h = 6, rows = 29;
    auto point_k = [&](double qs) {
        const double q = qs * f.mult / 3600;
        return std::pow(f.d, 4) * f.p_ref(qs) / (kRho * q * q);
    };
    const double k_lo = point_k(r.qmax) / 1.1, k_hi = point_k(r.qmin) * 1.1;
    std::vector<double> ks(h);
    for (int j = 0; j < h; ++j) ks[static_cast<std::size_t>(j)] = k_lo * std::pow(k_hi / k_lo, j / double(h - 1));
    const double n_lo = (r.n_min - 20) / f.speed_factor, n_hi = r.n_max / f.speed_factor;
    const double x_first = std::log10(63 / (n_hi / 60)) - 0.05;
    const double x_last = std::log10(8000 / (n_lo / 60)) + 0.05;
    const auto xs = linspace(x_first, x_last, rows);
    std::vector<double> shape(rows);
    for (int i = 0; i < rows; ++i) shape[static_cast<std::size_t>(i)] = spectrum_shape(fam, xs[static_cast<std::size_t>(i)]);
    auto shape_at = [&](double x) {  // linear between rows, as the library interpolates
        std::size_t i = 0;
        while (i + 2 < xs.size() && xs[i + 1] < x) ++i;
        return shape[i] + (x - xs[i]) * (shape[i + 1] - shape[i]) / (xs[i + 1] - xs[i]);
    };
    const double frot = r.n_ref / 60;
    double weighted = 0;
    for (std::size_t m = 0; m < 8; ++m)
        weighted += std::pow(10.0, (shape_at(std::log10(kBandFrequency[m] / frot)) + kAWeighting[m]) / 10);
    const double norm = -10 * std::log10(weighted);

    NoiseRecord rec;
    rec.designation = r.designation;
    for (int t = 0; t < 4; ++t) {
        const bool inlet = t % 2 == 0;
        const float marker = r.param[inlet ? 20 : 11];
        SpectrumTable& tab = rec.tables[static_cast<std::size_t>(t)];
        if (marker == 0) continue;  // this side has no sound data
        const double offset = marker == -9999 ? 0 : marker;
        tab.columns = 2 * h + 1;
        tab.rows = rows + 1;
        auto cell = [&](int row, int col) -> float& {
            return tab.values[static_cast<std::size_t>((row - 1) * 25 + (col - 1))];
        };
        for (int j = 0; j < h; ++j) {
            const double k = ks[static_cast<std::size_t>(j)];
            cell(1, 2 + j) = static_cast<float>(k);
            cell(1, 2 + h + j) = static_cast<float>(k);
            double qs = r.qmin;
            if (k <= point_k(r.qmax)) qs = r.qmax;
            else if (k < point_k(r.qmin)) qs = bisect([&](double q) { return point_k(q) - k; }, r.qmin, r.qmax);
            const double level = f.level_ref(qs) + offset;
            for (int i = 0; i < rows; ++i) {
                const double a = level + norm + shape[static_cast<std::size_t>(i)] - 50 * std::log10(frot);
                cell(2 + i, 2 + j) = static_cast<float>(a);
                cell(2 + i, 2 + h + j) = 50.0f;
            }
        }
        for (int i = 0; i < rows; ++i) cell(2 + i, 1) = static_cast<float>(xs[static_cast<std::size_t>(i)]);
    }
    return rec;
}

Family load_family(const json& j, const std::string& where)
{
    Family f;
    f.where = where;
    f.code = get<std::string>(j, "code", where);
    const std::string kind = get<std::string>(j, "kind", where);
    if (kind == "centrifugal") f.picture = PictureKind::centrifugal;
    else if (kind == "forward") f.picture = PictureKind::forward;
    else if (kind == "axial") f.picture = PictureKind::axial;
    else if (kind == "radial") f.picture = PictureKind::radial;
    else fail(where, "unknown \"kind\" " + kind);
    const auto rgb = get<std::array<int, 3>>(j, "colour", where);
    f.colour = {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]), static_cast<unsigned char>(rgb[2])};

    const json& ch = j.at("characteristic");
    const auto phi = get<std::vector<double>>(ch, "phi", where);
    const auto psi = get<std::vector<double>>(ch, "psi", where);
    const auto eta = get<std::vector<double>>(ch, "eta", where);
    const auto kwa = get<std::vector<double>>(ch, "kwa", where);
    if (psi.size() != phi.size() || eta.size() != phi.size() || kwa.size() != phi.size() || phi.size() < 5)
        fail(where, "the characteristic needs at least 5 points and equal lists phi, psi, eta, kwa");
    std::vector<double> lambda(phi.size());
    for (std::size_t i = 0; i < phi.size(); ++i) {
        if (!(eta[i] > 0 && eta[i] < 1)) fail(where, "efficiencies are fractions between 0 and 1");
        lambda[i] = phi[i] * psi[i] / eta[i];
    }
    const int degree = get_or<int>(j, "pressure_degree", 3, where);
    if (degree < 3 || degree > 4) fail(where, "pressure_degree must be 3 or 4");
    f.psi = fit_polynomial(phi, psi, degree);
    // The selection solves cubics and quartics in closed form but treats a
    // curve whose top coefficient vanishes as one of lower degree, where a
    // missing linear term leaves it without an operating point: the points
    // must bend the curve enough to keep the fitted degree.
    {
        double top = 0;
        for (double v : psi) top = std::max(top, std::abs(v));
        const double phi_top = *std::max_element(phi.begin(), phi.end());
        if (std::abs(f.psi.back()) * std::pow(phi_top, degree) < 1e-3 * top)
            fail(where, "the pressure characteristic is practically of lower degree than " + std::to_string(degree) +
                            "; give the points the curvature of a real fan");
    }
    f.lambda = fit_polynomial(phi, lambda, 3);
    f.kwa = fit_polynomial(phi, kwa, 2);
    const auto range = get<std::array<double, 2>>(j, "flow_range", where);
    f.phi_min = range[0];
    f.phi_max = range[1];
    if (!(f.phi_min > 0 && f.phi_min < f.phi_max)) fail(where, "flow_range must rise from above 0");
    const auto rec = get<std::array<double, 2>>(j, "recommended_range", where);
    f.phi_left = rec[0];
    f.phi_right = rec[1];
    f.outlet_area = get<double>(j, "outlet_area", where);
    f.blades = get<int>(j, "blades", where);
    if (f.blades < 2) fail(where, "blades must be 2 or more");
    const json& sp = j.at("spectrum");
    f.spec_peak = get<double>(sp, "peak", where);
    f.spec_below = get<double>(sp, "below", where);
    f.spec_above = get<double>(sp, "above", where);
    f.spec_tone = get<double>(sp, "tone", where);
    f.inertia = get<double>(j, "inertia", where);
    f.weight = get<double>(j, "weight", where);
    f.shaft = get_or<double>(j, "shaft", 1.0, where);
    f.box = get<std::array<double, 3>>(j, "box", where);
    f.dims = get<std::vector<double>>(j, "dimensions", where);
    if (f.dims.size() != 19) fail(where, "dimensions needs the 19 ratios A B C E F G H L M P Q R S V K X1 X2 X3 X4");
    for (double p : linspace(f.phi_min, f.phi_max, 200)) {
        if (evaluate(f.psi, p) <= 0 || evaluate(f.lambda, p) <= 0)
            fail(where, "the fitted characteristic is not positive over the flow range");
    }
    return f;
}

std::string size_word(int size) { return std::to_string(size); }

std::string substitute(std::string text, const std::string& key, const std::string& value)
{
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

struct AccessoryDef {
    std::string code, quantity;
    std::map<std::string, std::string> text;
};

SeriesData make_series(const Family& fam, const json& j, const std::map<std::string, AccessoryDef>& acc_defs,
                       const json& top, const std::string& file)
{
    SeriesData s;
    s.family = fam.code;
    s.series = get<std::string>(j, "code", file);
    s.code = fam.code + "-" + s.series;
    const std::string where = file + " series " + s.series;
    if (s.code.size() > 10) fail(where, "a product code has at most 10 characters");
    if (ucase(s.code) != s.code || s.code.find(' ') != std::string::npos)
        fail(where, "family and series codes are upper case words");
    s.archive_version = get<std::string>(top, "archive_version", "catalogue.json");
    s.product_version = get<std::string>(top, "product_version", "catalogue.json");
    s.product_extra = get_or<std::string>(top, "product_date", "", "catalogue.json");
    s.accessory_version = get<std::string>(top, "accessory_version", "catalogue.json");
    s.product_description = to_cp1252(get<std::string>(j, "catalogue_line", where));
    // Every text must fit its field: a cut version or description would
    // pass unnoticed in the programs.
    auto fits = [&](const std::string& text, std::size_t room, const char* what) {
        if (text.size() > room) fail(where, std::string(what) + " \"" + text + "\" is longer than " + std::to_string(room) + " characters");
    };
    fits(s.archive_version, 18, "archive_version");
    fits(s.product_version, 20, "product_version");
    fits(s.product_extra, 10, "product_date");
    fits(s.accessory_version, 15, "accessory_version");
    fits(s.product_description, 30, "catalogue_line");
    // The product and accessory lists are comma-separated lines.
    if (s.product_description.find(',') != std::string::npos) fail(where, "catalogue_line holds a comma");
    s.text = cp1252_all(languages(j, "text", where), where);
    s.name = languages(j, "name", where);
    s.picture = fam.picture;
    s.colour = fam.colour;

    const auto sizes = get<std::vector<int>>(j, "sizes", where);
    if (sizes.empty() || !std::is_sorted(sizes.begin(), sizes.end()) || sizes.front() < 100 || sizes.back() > 3150)
        fail(where, "sizes are impeller diameters from 100 to 3150 mm in ascending order");
    const auto tip = get<std::array<double, 3>>(j, "tip_speed", where);  // min, reference, max m/s
    if (!(tip[0] > 0 && tip[0] < tip[1] && tip[1] <= tip[2])) fail(where, "tip_speed must be min < reference <= max");
    const double mult = get_or<double>(j, "multiplier", 1, where);
    const double power_factor = get_or<double>(j, "power_factor", mult, where);
    const double speed_factor = get_or<double>(j, "speed_factor", 1, where);
    const double sound_corr = get_or<double>(j, "sound_correction", 0, where);
    const double outlet_level = get_or<double>(j, "outlet_level", -9999, where);
    const double inlet_level = get_or<double>(j, "inlet_level", -9999, where);
    const bool noise = get_or<bool>(j, "noise_data", false, where);
    const std::string bearing = get_or<std::string>(j, "bearing", std::string("ball"), where);
    if (bearing != "ball" && bearing != "roller") fail(where, "bearing is ball or roller");
    const bool roller = bearing == "roller";
    const auto temp = get<std::array<double, 2>>(j, "temperature", where);
    const auto motor = get<std::array<double, 5>>(j, "motor_factors", where);
    const double loss500 = get_or<double>(j, "speed_loss", 0, where);
    const bool recommended = get_or<bool>(j, "recommended", true, where);
    const double article = get<double>(j, "article", where);
    const auto accessories = get<std::vector<std::string>>(j, "accessories", where);
    if (accessories.size() < 2 || accessories.size() > 6) fail(where, "a fan has 2 to 6 accessories");
    if (mult < 1 || speed_factor <= 0 || power_factor <= 0) fail(where, "multiplier, power and speed factor must be positive");
    if (noise && speed_factor != 1) fail(where, "noise data is generated for a speed factor of 1 only");
    s.units = static_cast<int>(mult);
    if (j.contains("energy")) s.energy = energy_facts(j.at("energy"), where);

    int index = 0;
    for (int size : sizes) {
        Fan f;
        f.family = &fam;
        f.d = size / 1000.0;
        f.mult = mult;
        f.power_factor = power_factor;
        f.speed_factor = speed_factor;
        f.sound_corr = sound_corr;
        f.loss_w = std::round(loss500 * std::pow(f.d / 0.5, 2));
        f.kj = fam.code.rfind("KJ", 0) == 0 || fam.code.rfind("KL", 0) == 0;
        FanRecord& r = f.rec;
        r.designation = fam.code + " " + size_word(size) + " " + s.series;
        if (r.designation.size() > 15) fail(where, "designation " + r.designation + " is longer than 15 characters");

        auto speed_of = [&](double u) { return u * 60 / (kPi * f.d); };
        r.n_ref = round_to(speed_of(tip[1]), 10);
        const double limit_max = floor_to(speed_of(tip[2]), 10);
        const double limit_min = ceil_to(speed_of(tip[0]), 10);
        r.n_max = round_to(1.1 * limit_max, 10);
        r.n_min = std::max(100.0, round_to(0.8 * limit_min, 10));
        f.n_top = limit_max;

        const double area = kPi / 4 * f.d * f.d;
        const double u = kPi * f.d * r.n_ref / 60;
        const double k = 1 / (3.6 * area * u);  // phi per unit of x = Q/1000
        for (std::size_t i = 0; i < fam.psi.size(); ++i)
            r.pressure[i] = kRho * u * u / 200 * fam.psi[i] * std::pow(k, static_cast<double>(i));
        for (std::size_t i = 0; i < fam.lambda.size(); ++i)
            r.power[i] = kRho * u * u * u * area / 2000 * fam.lambda[i] * std::pow(k, static_cast<double>(i));
        r.qmin = std::round(fam.phi_min / k * 1000);
        r.qmax = std::round(fam.phi_max / k * 1000);
        r.outlet_area = std::round(fam.outlet_area * f.d * f.d * 10000) / 10000;

        // Level polynomial at the reference speed from the specific level.
        {
            std::vector<double> xs, ls;
            for (double q : linspace(r.qmin, r.qmax, 21)) {
                const double phi = k * q / 1000;
                const double p = kRho * u * u / 2 * evaluate(fam.psi, phi);
                xs.push_back(q / 1000);
                ls.push_back(evaluate(fam.kwa, phi) + 10 * std::log10(q / 3600) + 20 * std::log10(p));
            }
            const auto c = fit_polynomial(xs, ls, 2);
            for (std::size_t i = 0; i < 3; ++i) r.sound[i] = c[i];
        }
        // The curve must fall over the flow range or the selection cannot
        // find a single operating point.
        {
            double prev = 1e300;
            for (double q : linspace(r.qmin, r.qmax, 200)) {
                const double p = f.p_ref(q);
                if (!(p < prev) || p <= 0)
                    fail(where, r.designation + ": the pressure curve does not fall over the flow range");
                prev = p;
            }
        }

        auto& P = r.param;
        P[5] = static_cast<float>(mult);
        P[6] = static_cast<float>(power_factor);
        P[7] = static_cast<float>(speed_factor);
        P[8] = static_cast<float>(sound_corr);
        P[9] = 1.0f;
        P[11] = static_cast<float>(outlet_level);
        P[20] = static_cast<float>(inlet_level);
        // The inlet radiates a little more of the low end than the outlet.
        const auto outlet_offsets = band_offsets(fam, r.n_ref, 0.0);
        const auto inlet_offsets = band_offsets(fam, r.n_ref, 1.0);
        for (std::size_t m = 0; m < 8; ++m) {
            P[12 + m] = outlet_level == 0 ? 0.0f : outlet_offsets[m];
            P[21 + m] = inlet_level == 0 ? 0.0f : inlet_offsets[m];
        }
        const int shaft = standard_shaft((12 + 0.055 * size) * fam.shaft);
        P[29] = roller ? 10.0f / 3.0f : 3.0f;
        P[31] = static_cast<float>(size);
        P[65] = static_cast<float>(motor[0]);
        P[66] = static_cast<float>(motor[1]);
        P[67] = static_cast<float>(motor[2]);
        P[68] = static_cast<float>(motor[3]);
        P[69] = static_cast<float>(motor[4]);
        if (recommended) {
            // System constants pt / (Q/3600)^2 at the standard density, Q the whole-fan flow.
            auto system = [&](double phi) {
                const double qs = phi / k * 1000;
                return f.p_ref(qs) / std::pow(qs * mult / 3600, 2);
            };
            P[70] = static_cast<float>(std::round(system(fam.phi_left)));
            P[71] = static_cast<float>(std::round(system(fam.phi_right)));
        }
        P[72] = static_cast<float>(f.loss_w);

        // Limits and standard data at the speed limit.
        double p_max = 0, pw_max = 0;
        for (double q : linspace(r.qmin, r.qmax, 41)) {
            p_max = std::max(p_max, f.p_ref(q) * std::pow(limit_max / r.n_ref, 2));
            pw_max = std::max(pw_max, f.fan_power(q, limit_max));
        }
        // Bearings rated for the belt pull they see: the dynamic shaft load of
        // a drive at 20 m/s carrying 1.3 times the largest power (about 1.6
        // times the peripheral force) for 60000 h at the speed limit. The
        // belt-drive check divides this rating by the whole shaft load, so a
        // catalogue rating of the bearing alone would promise lives of
        // millions of hours.
        const double exponent = P[29];
        const double shaft_load = 1.6 * 1.3 * pw_max / 20;  // kN
        auto life_factor = [&](double hours) { return std::pow(60 * limit_max * hours / 1e6, 1 / exponent); };
        const double rating = std::max(1000.0, round_to(1000 * shaft_load * life_factor(60000), 100));
        P[30] = static_cast<float>(rating);
        P[0] = static_cast<float>(standard_motor(pw_max * motor[2]));
        P[1] = static_cast<float>(limit_max * speed_factor);
        P[2] = static_cast<float>(temp[0]);
        P[3] = static_cast<float>(temp[1]);
        P[4] = static_cast<float>(limit_min * speed_factor);

        auto& S = r.standard;
        S[0] = static_cast<float>(std::round(r.qmax * limit_max / r.n_ref * mult));
        S[1] = static_cast<float>(std::round(p_max));
        S[2] = static_cast<float>(limit_max * speed_factor);
        S[3] = static_cast<float>(std::round(pw_max * 100) / 100);
        S[4] = static_cast<float>(std::round(fam.inertia * mult * std::pow(f.d, 5) * 10000) / 10000);
        S[5] = static_cast<float>(fam.blades);
        S[6] = static_cast<float>(std::round(fam.weight * std::pow(f.d, 2.3) * (mult > 1 ? 1.7 : 1.0)));
        S[7] = static_cast<float>(std::round(fam.box[0] * size * (mult > 1 ? 1.9 : 1.0)));
        S[8] = static_cast<float>(std::round(fam.box[1] * size));
        S[9] = static_cast<float>(std::round(fam.box[2] * size));
        S[10] = static_cast<float>(shaft);
        S[11] = static_cast<float>(round_to(rating / life_factor(20000), 10));  // load for 20000 h at the limit

        for (std::size_t i = 0; i < 19; ++i) P[33 + i] = static_cast<float>(std::round(fam.dims[i] * size));
        const Key key = key_for(shaft);
        P[52] = static_cast<float>(key.t1);                       // t: key seat depth
        P[53] = static_cast<float>(shaft + key.h - key.t1);       // t1: height over the key
        P[54] = static_cast<float>(round_to(2.2 * shaft, 10));    // w: shaft end length
        P[55] = static_cast<float>(std::max(4.0, 4 * std::round(size / 250.0)));  // z: fixing holes
        P[56] = static_cast<float>(shaft);
        P[57] = static_cast<float>(key.b);
        P[58] = static_cast<float>(key.h);

        speed_curves(f);
        power_lines(f);
        sound_lines(f);
        efficiency_lines(f);

        s.fans.push_back(r);
        if (noise) s.noise.push_back(noise_record(f));
        s.models.push_back({r.designation, std::to_string(static_cast<long long>(article) + index)});
        ++index;
    }

    for (const char* lang : kLanguages) {
        auto& list = s.accessories[lang];
        for (const auto& fan : s.fans) {
            AccessoryRecord a;
            a.designation = fan.designation;
            a.count = static_cast<std::int16_t>(accessories.size());
            const std::string size = std::to_string(static_cast<int>(fan.param[31]));
            char size4[8];
            std::snprintf(size4, sizeof size4, "%04d", static_cast<int>(fan.param[31]));
            for (std::size_t e = 0; e < accessories.size(); ++e) {
                auto it = acc_defs.find(accessories[e]);
                if (it == acc_defs.end()) fail(where, "unknown accessory " + accessories[e]);
                const AccessoryDef& d = it->second;
                a.entries[e].code = substitute(d.code, "{size}", size4);
                a.entries[e].description =
                    to_cp1252(substitute(substitute(d.text.at(lang), "{size}", size), "{units}", std::to_string(s.units)));
                a.entries[e].quantity = substitute(d.quantity, "{units}", std::to_string(s.units));
                if (a.entries[e].code.size() > 20 || a.entries[e].description.size() > 80 ||
                    a.entries[e].quantity.size() > 5)
                    fail(where, "accessory " + accessories[e] + " does not fit its fields (20/80/5)");
                if ((a.entries[e].code + a.entries[e].description + a.entries[e].quantity).find(',') != std::string::npos)
                    fail(where, "accessory " + accessories[e] + " holds a comma in its " + lang + " fields");
            }
            list.push_back(a);
        }
    }
    return s;
}

// Narrow V-belt section from its physical description:
// per-belt rating P = v (F (1 - d0/d) - m v^2), v = pi d n / 60000, which is
// exactly a polynomial in n/1000 and d/100 of the catalogue's form.
BeltSectionRecord make_belt(const json& j, const std::string& where)
{
    BeltSectionRecord b;
    b.section = padded(get<std::string>(j, "section", where), 4);
    const auto diameters = get<std::vector<int>>(j, "diameters", where);
    // Groove counts made per diameter, as rules "up to this diameter: these counts".
    std::vector<std::vector<int>> grooves;
    const json& rules = j.at("grooves");
    for (int d : diameters) {
        bool found = false;
        for (const auto& rule : rules) {
            if (d <= get<int>(rule, "up_to", where)) {
                grooves.push_back(get<std::vector<int>>(rule, "counts", where));
                found = true;
                break;
            }
        }
        if (!found) fail(where, "no groove rule covers the diameter " + std::to_string(d));
    }
    const auto small = get<std::vector<int>>(j, "small_diameters", where);
    const auto lengths = get<std::vector<int>>(j, "lengths", where);
    if (diameters.size() > 30 || small.size() > 30 || lengths.size() > 100)
        fail(where, "at most 30 diameters, 30 small diameters and 100 lengths");
    if (grooves.size() != diameters.size()) fail(where, "one groove list per diameter");
    if (!std::is_sorted(diameters.begin(), diameters.end()) || !std::is_sorted(small.begin(), small.end()) ||
        !std::is_sorted(lengths.begin(), lengths.end()))
        fail(where, "diameters and lengths ascend");
    b.diameter_count = static_cast<std::int16_t>(diameters.size());
    for (std::size_t i = 0; i < diameters.size(); ++i) {
        b.diameters[i] = static_cast<std::int16_t>(diameters[i]);
        if (grooves[i].size() > 10) fail(where, "at most 10 groove counts per diameter");
        for (std::size_t g = 0; g < grooves[i].size(); ++g) b.grooves[i][g] = static_cast<std::int16_t>(grooves[i][g]);
    }
    b.group_count = 4;
    const int vmax = get<int>(j, "max_belt_speed", where);
    b.max_belt_speed = static_cast<std::int16_t>(vmax);
    b.small_count = static_cast<std::int16_t>(small.size());
    const int top_speed = get<int>(j, "max_small_speed", where);
    for (std::size_t i = 0; i < small.size(); ++i) {
        b.small_diameters[i] = static_cast<std::int16_t>(small[i]);
        // The belt speed limit, capped by what the pulley is balanced for.
        const double n = floor_to(vmax * 60000.0 / (kPi * small[i]), 50);
        b.max_small_speed[i] = static_cast<std::int16_t>(std::min<double>(n, top_speed));
    }
    b.min_small_speed = static_cast<std::int16_t>(get<int>(j, "min_small_speed", where));
    // Arc factor 1 at 180 degrees, `arc_120` at 120 degrees, logarithmic between.
    const double c120 = get<double>(j, "arc_120", where);
    const double slope = (1 - c120) / (std::log(0.18) - std::log(0.12));
    b.arc_slope = static_cast<float>(slope);
    b.arc_intercept = static_cast<float>(1 - slope * std::log(0.18));
    // Length factor 1 at the section's reference length.
    const double lref = get<double>(j, "reference_length", where);
    const double lslope = get<double>(j, "length_slope", where);
    b.length_slope = static_cast<float>(lslope);
    b.length_intercept = static_cast<float>(1 - lslope * std::log(lref / 1000));
    const double force = get<double>(j, "effective_pull", where);  // N
    const double d0 = get<double>(j, "bending_diameter", where);   // mm
    const double mass = get<double>(j, "mass", where);             // kg/m
    const double c = kPi * 100 * 1000 / 60000;                     // v per (n/1000)(d/100)
    b.coefficient_count = 16;
    b.coefficients[1 * 4 + 1] = static_cast<float>(c * force / 1000);
    b.coefficients[1 * 4 + 0] = static_cast<float>(-c * force * d0 / 100 / 1000);
    b.coefficients[3 * 4 + 3] = static_cast<float>(-mass * c * c * c / 1000);
    // Speed-ratio supplement: a share of the full supplement per ratio class.
    const auto bounds = get<std::vector<double>>(j, "ratio_bounds", where);
    const auto shares = get<std::vector<double>>(j, "ratio_shares", where);
    const double full = get<double>(j, "supplement_per_1000rpm", where);
    if (bounds.size() != shares.size() || bounds.size() > 10) fail(where, "up to 10 ratio classes with a share each");
    b.segment_count = static_cast<std::int16_t>(bounds.size());
    for (std::size_t i = 0; i < bounds.size(); ++i)
        b.segments[i] = {static_cast<float>(bounds[i]), 0.0f, static_cast<float>(shares[i] * full / 1000)};
    b.length_count = static_cast<std::int16_t>(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) b.lengths[i] = static_cast<std::int16_t>(lengths[i]);
    return b;
}

}  // namespace

Catalogue load_catalogue(const fs::path& source_dir)
{
    const fs::path top_path = source_dir / "catalogue.json";
    const json top = read_json(top_path);
    Catalogue cat;
    cat.title = get<std::string>(top, "title", "catalogue.json");
    for (const char* key : {"archive_version", "product_version", "accessory_version"})
        get<std::string>(top, key, "catalogue.json");

    std::map<std::string, AccessoryDef> acc_defs;
    {
        const auto file = get<std::string>(top, "accessories", "catalogue.json");
        const json acc = read_json(source_dir / file);
        for (const auto& [key, value] : acc.items()) {
            AccessoryDef d;
            d.code = get<std::string>(value, "code", file + " " + key);
            d.quantity = get<std::string>(value, "quantity", file + " " + key);
            d.text = languages(value, "text", file + " " + key);
            acc_defs[key] = d;
        }
    }

    for (const auto& file : get<std::vector<std::string>>(top, "families", "catalogue.json")) {
        const json j = read_json(source_dir / file);
        const Family fam = load_family(j, file);
        FamilyData fd;
        fd.code = fam.code;
        fd.text = cp1252_all(languages(j, "text", file), file);
        fd.name = languages(j, "name", file);
        cat.families.push_back(fd);
        for (const auto& sj : j.at("series")) cat.series.push_back(make_series(fam, sj, acc_defs, top, file));
    }
    if (cat.series.size() > 100) fail("catalogue.json", "at most 100 product codes");

    const auto belt_file = get<std::string>(top, "belts", "catalogue.json");
    const json belts = read_json(source_dir / belt_file);
    for (const auto& b : belts.at("sections")) cat.belts.push_back(make_belt(b, belt_file));
    return cat;
}

}  // namespace talvero::datakit
