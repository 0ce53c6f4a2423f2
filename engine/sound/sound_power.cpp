#include "sound/sound_power.hpp"

#include <cmath>

#include "frame/finite.hpp"

namespace talvero::sound {

namespace {

// Fans of these families follow a cube-root speed law for their level.
bool cube_root_law(std::string_view designation)
{
    const std::string_view head = designation.substr(0, 2);
    return head == "KJ" || head == "KL";
}

double energy_sum(const std::array<double, 8>& levels)
{
    double sum = 0;
    for (double level : levels) sum += std::pow(10.0, level / 10.0);
    return 10.0 * std::log10(sum);
}

double pressure_at(const std::array<double, 7>& c, double x)
{
    return 100.0 * (c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x + c[4] * x * x * x * x);
}

// A table of the record and its shape, or an error when it cannot be used.
struct TableShape {
    int columns = 0;  // C
    int rows = 0;     // R
    int half = 0;     // h = (C - 1) / 2
};

// A table needs at least two K columns for each coefficient (C >= 5) and two
// frequency rows (R >= 3), all inside the stored 25 x 30 grid.
bool usable(const SpectrumTable& table, TableShape& shape)
{
    shape.columns = table.columns;
    shape.rows = table.rows;
    if (shape.columns < 5 || shape.columns > 25 || shape.rows < 3 || shape.rows > 30) return false;
    shape.half = (shape.columns - 1) / 2;
    return true;
}

// One side of the generalised spectrum.
int side_spectrum(const SpectrumTable& table, float k, float f_rot, const std::array<float, 8>& x, bool end_reflection,
                  double outlet_area, Spectrum& out)
{
    out.fill(0.0f);
    if (table.columns == 0) return 0;
    TableShape shape;
    if (!usable(table, shape)) return kNoTable;
    const int h = shape.half;
    const int rows = shape.rows;

    if (k < table.at(1, 2)) return kKBelow;
    if (k > table.at(1, h + 1)) return kKAbove;
    int j = 0;
    for (int c = 2; c <= h; ++c) {
        if (table.at(1, c) <= k && k <= table.at(1, c + 1)) {
            j = c;
            break;
        }
    }
    if (j == 0) return kKAbove;  // K columns out of order, or K not a number
    // Headings that are not numbers (in either half: the B half carries its
    // own) are K columns out of order.
    for (int col : {j, j + 1, j + h, j + 1 + h})
        if (!std::isfinite(table.at(1, col))) return kKAbove;

    if (x[0] < table.at(2, 1)) return kRatioBelow;
    if (x[7] > table.at(rows, 1)) return kRatioAbove;

    std::array<float, 8> level{};
    int row = 2;
    for (std::size_t m = 0; m < 8; ++m) {
        int i = 0;
        for (int r = row; r <= rows - 1; ++r) {
            if (table.at(r, 1) <= x[m] && x[m] <= table.at(r + 1, 1)) {
                i = r;
                break;
            }
        }
        if (i == 0) return kRatioAbove;  // ratios out of order
        if (!std::isfinite(table.at(i, 1)) || !std::isfinite(table.at(i + 1, 1))) return kRatioAbove;
        row = i;

        // Bilinear: along K on rows i and i+1, then along x between them.
        auto coefficient = [&](int col, float& value) {
            float lower = 0, upper = 0;
            if (int e = interp_lin(table.at(1, col), table.at(i, col), table.at(1, col + 1), table.at(i, col + 1), k, lower))
                return e;
            if (int e = interp_lin(table.at(1, col), table.at(i + 1, col), table.at(1, col + 1), table.at(i + 1, col + 1),
                                   k, upper))
                return e;
            return interp_lin(table.at(i, 1), lower, table.at(i + 1, 1), upper, x[m], value);
        };
        float a = 0, b = 0;
        if (int e = coefficient(j, a)) return e;
        if (int e = coefficient(j + h, b)) return e;
        level[m] = a + b * static_cast<float>(std::log10(f_rot));
        // A damaged coefficient (or one so large that the level overflows)
        // gives no number: the interpolation has failed.
        if (!std::isfinite(level[m])) return kEqualAbscissae;
    }

    if (end_reflection) {
        const double d = std::sqrt(4.0 * outlet_area / static_cast<double>(3.1415927f));
        // Without a usable outlet size there is no correction to make.
        if (d > 0 && std::isfinite(d)) {
            for (std::size_t m = 0; m < 8; ++m) {
                const double correction =
                    10.0 * std::log10(1.0 + std::pow(108.971725 / (d * kBandFrequency[m]), 1.88));
                level[m] = static_cast<float>(level[m] - correction);
            }
        }
    }

    std::array<double, 8> plain{}, weighted{};
    for (std::size_t m = 0; m < 8; ++m) {
        plain[m] = level[m];
        weighted[m] = static_cast<double>(level[m]) + kAWeighting[m];
        out[kBand0 + m] = level[m];
    }
    out[kLw] = static_cast<float>(energy_sum(plain));
    out[kLwA] = static_cast<float>(energy_sum(weighted));
    if (!all_finite(out)) {
        out.fill(0.0f);
        return kEqualAbscissae;
    }
    return 0;
}

}  // namespace

int interp_lin(float x1, float y1, float x2, float y2, float x, float& y)
{
    if (x2 == x1) return kEqualAbscissae;
    y = (x - x1) * (y2 - y1) / (x2 - x1) + y1;
    return 0;
}

double simple_level(const std::array<double, 3>& sound, double qs, double n, double n_ref,
                    std::string_view designation)
{
    const double x = qs / 1000.0;
    const double l_ref = sound[0] + sound[1] * x + sound[2] * x * x;
    if (cube_root_law(designation)) return l_ref * std::cbrt(n / n_ref);
    return l_ref + 49.9 * std::log10(n / n_ref);
}

double side_level(double level, float offset)
{
    if (offset == kUnchangedLevel) return level;
    if (offset != 0.0f) return level + static_cast<double>(offset);
    return 0.0;
}

Spectrum simple_spectrum(double side_lwa, std::span<const float, 8> band_offsets)
{
    Spectrum out{};
    if (side_lwa == 0.0) return out;
    std::array<double, 8> bands{};
    for (std::size_t m = 0; m < 8; ++m) {
        bands[m] = side_lwa + static_cast<double>(band_offsets[m]);
        out[kBand0 + m] = static_cast<float>(bands[m]);
    }
    out[kLw] = static_cast<float>(energy_sum(bands));
    out[kLwA] = static_cast<float>(side_lwa);
    return out;
}

SidePair simple_sides(double level, const std::array<float, 91>& param)
{
    SidePair out;
    out.outlet = simple_spectrum(side_level(level, param[11]), std::span<const float, 8>(param.data() + 12, 8));
    out.inlet = simple_spectrum(side_level(level, param[20]), std::span<const float, 8>(param.data() + 21, 8));
    return out;
}

int generalised_spectrum(double k, int selector, double speed, const NoiseRecord& record, double outlet_area,
                         SidePair& out)
{
    // Selector 0 uses tables 1 and 2, selector 2 tables 3 and 4.
    if (selector < 0 || selector > 2) return kNoTable;
    const float f_rot = static_cast<float>(speed / 60.0);
    std::array<float, 8> x{};
    for (std::size_t m = 0; m < 8; ++m) x[m] = static_cast<float>(std::log10(kBandFrequency[m] / f_rot));
    const float kk = static_cast<float>(k);

    SidePair result;
    const auto& inlet = record.tables[static_cast<std::size_t>(selector)];
    const auto& outlet = record.tables[static_cast<std::size_t>(selector) + 1];
    if (int e = side_spectrum(inlet, kk, f_rot, x, false, outlet_area, result.inlet)) return e;
    if (int e = side_spectrum(outlet, kk, f_rot, x, selector == 2, outlet_area, result.outlet)) return e;
    out = result;
    return 0;
}

double point_parameter(double diameter_m, double pressure, double density, double flow_m3s)
{
    const double d2 = diameter_m * diameter_m;
    return d2 * d2 * pressure / (density * flow_m3s * flow_m3s);
}

SpeedForLevel speed_for_level(const LevelQuery& q, const NoiseRecord& record)
{
    SpeedForLevel result;
    // Side 1 is the inlet; any other side is the outlet.
    const int side = q.side == 1 ? 1 : 2;
    const int table = q.selector + side;  // 1-based table number
    if (q.selector < 0 || q.selector > 2 || record.tables[static_cast<std::size_t>(table - 1)].columns == 0) {
        result.error = kNoTable;
        return result;
    }

    // The archive curves hold at 1.223 kg/m3.
    constexpr double kArchiveDensity = 1.223;
    const double p = pressure_at(q.pressure, q.reference_flow / 1000.0);
    const double flow = q.reference_flow / 3600.0 * q.flow_multiplier;
    const double k = point_parameter(q.diameter_m, p, kArchiveDensity, flow);

    auto level = [&](double n, double& lwa) {
        SidePair pair;
        const int e = generalised_spectrum(k, q.selector, n, record, q.outlet_area, pair);
        if (e == 0) lwa = (side == 1 ? pair.inlet : pair.outlet)[kLwA];
        return e;
    };

    double n_lo = (q.n_min - 20.0) / q.speed_factor;
    double n_hi = q.n_max / q.speed_factor;
    double l_lo = 0, l_hi = 0, l_mid = 0;
    auto finish = [&](double n) {
        result.speed = n;
        result.pressure = p * (q.density / kArchiveDensity) * (n / q.n_ref) * (n / q.n_ref);
        return result;
    };
    // After each evaluation: a target outside the bracket's levels gives the
    // bracket end.
    auto outside = [&](double& n) {
        if (q.target <= l_lo) {
            n = n_lo;
            return true;
        }
        if (q.target >= l_hi) {
            n = n_hi;
            return true;
        }
        return false;
    };

    if ((result.error = level(n_lo, l_lo))) return result;
    if ((result.error = level(n_hi, l_hi))) return result;
    double n_end = 0;
    if (outside(n_end)) return finish(n_end);

    double n_mid = (n_lo + n_hi) / 2.0;
    if ((result.error = level(n_mid, l_mid))) return result;
    if (outside(n_end)) return finish(n_end);
    // The loop ends after at most a few dozen halvings even for huge brackets;
    // the count guards against a bracket that is not a number.
    for (int step = 0; step < 200; ++step) {
        if ((l_hi - q.target) * (l_mid - q.target) <= 0) {
            n_lo = n_mid;
            l_lo = l_mid;
        } else {
            n_hi = n_mid;
            l_hi = l_mid;
        }
        n_mid = (n_lo + n_hi) / 2.0;
        if (!(n_hi - n_lo > 1.0)) break;
        if ((result.error = level(n_mid, l_mid))) return result;
        if (outside(n_end)) return finish(n_end);
    }
    return finish(n_mid);
}

SpeedForLevel speed_for_level(const LevelQuery& query, const std::filesystem::path& path, std::size_t record_number,
                              std::string_view designation)
{
    const NoiseRead read = read_noise_record(path, record_number, designation);
    if (read.error != 0) {
        SpeedForLevel result;
        result.error = kOtherFan;
        return result;
    }
    return speed_for_level(query, read.record);
}

SpeedForLevel simple_speed_for_level(double target, double reference_flow, double n_ref,
                                     const std::array<double, 7>& pressure, const std::array<double, 3>& sound,
                                     std::string_view designation)
{
    const double x = static_cast<float>(reference_flow / 1000.0);
    const double l_ref = sound[0] + sound[1] * x + sound[2] * x * x;
    const double p_ref = pressure_at(pressure, x);
    SpeedForLevel result;
    if (cube_root_law(designation)) {
        const double ratio = target / l_ref;
        result.speed = n_ref * ratio * ratio * ratio;
    } else {
        result.speed = n_ref * std::pow(10.0, (target - l_ref) / 49.9);
    }
    result.pressure = p_ref * (result.speed / n_ref) * (result.speed / n_ref);
    return result;
}

}  // namespace talvero::sound
