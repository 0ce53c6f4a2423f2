#include "curves/pcurves.hpp"

#include <cmath>
#include <cstring>
#include <optional>

#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/finite.hpp"
#include "frame/text.hpp"
#include "sound/sound_power.hpp"

namespace talvero {
namespace {

// Two families follow the cube-root speed law of sound level.
bool cube_root_law(std::string_view designation)
{
    return designation.substr(0, 2) == "KJ" || designation.substr(0, 2) == "KL";
}

}  // namespace

CurveTableResult curve_table(const FanResult& fan)
{
    CurveTableResult out;
    out.status = kCurvesUnusable;

    // The designation ends at a NUL as well as at its blank padding.
    const std::string designation(
        trim(std::string_view(fan.designation, strnlen(fan.designation, sizeof fan.designation))));
    const std::string archive_name = data_file_name_of(designation, "DAT");
    if (archive_name.empty()) return out;
    const auto archive_path = find_data_file(archive_name);
    if (!archive_path) return out;

    // The working point as the selection left it.
    const double multiplier = fan.parameters[5];
    const double units = std::max(1.0, std::trunc(multiplier));
    const double qw = fan.flow;
    const double rho = fan.density;
    const double delta = rho / kStandardDensity;
    const double r = static_cast<double>(fan.archive_speed) / fan.reference_speed;
    const double n_w = fan.speed;
    // The outlet area the record's velocity implies; none when there is no velocity.
    double area = (qw / units) / fan.outlet_velocity / 3600.0;
    if (!(std::isfinite(area) && area > 0)) area = 0;
    if (!(std::isfinite(r) && std::isfinite(delta) && rho > 0)) return out;

    auto archive = FanArchive::open(*archive_path);
    if (!archive || archive->count() == 0) return out;
    if (fan.record < 1) return out;
    const auto record = archive->read(static_cast<std::size_t>(fan.record));
    if (!record) return out;
    const FanRecord& a = *record;
    if (!fan_head_finite(a)) return out;

    std::optional<NoiseRecord> noise;
    if (auto noise_path = find_data_file(replace_extension(archive_name, "nse"))) {
        NoiseRead read = read_noise_record(*noise_path, static_cast<std::size_t>(fan.record), a.designation);
        if (read.error != 0) return out;
        noise = std::move(read.record);
    }
    const int selector = area > 0 && std::fabs(a.outlet_area / area - 1.0) < 0.01 ? 2 : 0;
    const double diameter = a.param[31] / 1000.0;
    const double power_loss = a.param[72] / 1000.0;
    const bool cube_root = cube_root_law(a.designation);
    const double lwa_w = fan.outlet_lwa > 0 ? fan.outlet_lwa : fan.inlet_lwa;

    out.status = 0;
    const double dq = (a.qmax - a.qmin) / (kCurveRows - 2);
    double q = a.qmin;
    bool working_row = false;
    int grid = 0;
    // A row that is not all numbers (damaged values in the caller's record or
    // the fan's, or an overflow) makes the whole table unusable.
    bool damaged = false;
    auto put = [&](double flow, double ps, double pd, double pt, double power, double eff, double lwa) {
        const std::array<float, 7> row = {static_cast<float>(flow), static_cast<float>(ps), static_cast<float>(pd),
                                          static_cast<float>(pt),   static_cast<float>(power), static_cast<float>(eff),
                                          static_cast<float>(lwa)};
        if (!all_finite(row)) damaged = true;
        out.table[static_cast<std::size_t>(out.rows++)] = CurveRow{row[0], row[1], row[2], row[3], row[4], row[5], row[6]};
    };
    // A flow range of 18 m3/h or less never steps past the end by more than
    // 1 m3/h, so the end test alone would fill one row more than the table
    // holds: the grid stops at its 19th point whatever the range.
    while (grid < kGridRows) {
        const double x = q / 1000.0;
        const auto& c = a.pressure;
        const double p_ref = 100.0 * (c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x + c[4] * x * x * x * x);
        const auto& e = a.power;
        const double power_ref = e[0] + e[1] * x + e[2] * x * x + e[3] * x * x * x;
        double l_ref = a.sound[0] + a.sound[1] * x + a.sound[2] * x * x;
        // The outlet offset joins the level when the inlet keeps the model
        // level; -9999 in the outlet offset is its own "unchanged" marker, not dB.
        if (a.param[20] == -9999.0f && a.param[11] != -9999.0f) l_ref += a.param[11];
        const double qs = r * q;

        if (!working_row && qw / units < qs) {
            working_row = true;
            put(qw, fan.static_pressure, fan.dynamic_pressure, fan.total_pressure, fan.absorbed_power,
                fan.efficiency * 100.0, lwa_w);
            out.status = out.rows;
        }

        const double pt = delta * p_ref * r * r;
        double power = delta * power_ref * r * r * r;
        const double v = area > 0 ? qs / (area * 3600.0) : 0.0;
        const double pd = kStandardDensity * v * v / 2.0 * delta;
        const double ps = pt - pd;

        double level = 0;
        if (noise) {
            const double flow_m3s = multiplier * qs / 3600.0;
            const double k = sound::point_parameter(diameter, pt, rho, flow_m3s);
            sound::SidePair sides;
            if (sound::generalised_spectrum(k, selector, n_w, *noise, a.outlet_area, sides) != 0) break;
            level = fan.outlet_lwa > 0 ? sides.outlet[sound::kLwA] : sides.inlet[sound::kLwA];
        } else {
            level = cube_root ? l_ref * std::cbrt(r) : l_ref + 49.9 * std::log10(r);
            level += a.param[8];
        }

        const double flow = multiplier * qs;
        power = a.param[6] * power + power_loss * n_w / a.n_ref;
        const double efficiency = pt * flow / (power * 3.6e6);
        put(flow, ps, pd, pt, power, efficiency * 100.0, level);
        ++grid;

        q += dq;
        if (q > a.qmax) {
            if (q - a.qmax > 1.0) break;
            q = a.qmax - 0.00001;  // the last grid point falls just inside the range
        }
    }
    if (damaged) {
        out.status = kCurvesUnusable;
        out.rows = 0;
    }
    return out;
}

}  // namespace talvero

extern "C" {

TALVERO_API void TALVERO_CALL GET_PCURVES(const FanResult* result, CurveRow table[TALVERO_CURVE_ROWS], int16_t* status)
{
    if (!result || !table || !status) return;
    talvero::guarded(
        [&] {
            const talvero::CurveTableResult t = talvero::curve_table(*result);
            if (t.status != talvero::kCurvesUnusable) {
                // Rows past the end are cleared, so a caller finds a short table's end at a zero flow.
                for (int i = 0; i < talvero::kCurveRows; ++i)
                    table[i] = i < t.rows ? t.table[static_cast<std::size_t>(i)] : CurveRow{};
            }
            *status = static_cast<int16_t>(t.status);
        },
        [&] { *status = talvero::kCurvesUnusable; });
}

}  // extern "C"
