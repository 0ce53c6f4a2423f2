/*
 * Turns the belt frame and the fan's result record into the library's 24-value request, converts
 * it for U.S. customary units, runs one multi-belt call through the bridge, and formats the
 * returned drives as grid cells, detail rows and a rescaled working point. One static BeltState
 * carries the request, the drive list, the fan and the section between calls. calculate_drives
 * writes that state only on success, while finish_custom and save_motor edit its input in place
 * for the next custom-motor run. Lengths arrive as whole millimetres and are converted to inches
 * only for display.
 */
#include "core/belt_logic.hpp"

#include <cmath>

#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "units/units.hpp"

namespace soral::belt {
namespace {

using talvero::units::imperial_factors;

// Callers pass only the unit constants below; the selected factor multiplies a metric value into
// its customary one, and library_request divides by it to go back.
double factor(int index) { return imperial_factors()[static_cast<std::size_t>(index)]; }
constexpr int kLength = talvero::units::Length7;
constexpr int kPower = talvero::units::PowerResult;
constexpr int kForce = talvero::units::ForceResult;
constexpr int kVelocity = talvero::units::VelocityResult;

// floor(x · 10ⁿ + 0.5) / 10ⁿ in its shortest text; a value that is not a
// number (an unbounded bearing life) shows nothing rather than a made-up 0.
QString r5(double x, int n)
{
    // The 0.5 offset makes halves round up, e.g. x = 2.345 with n = 1 gives floor(23.45 + 0.5) /
    // 10 = 2.3.
    const double rounded = round_half_up(x, n, 0.5);
    return std::isfinite(rounded) ? shortest_text(rounded, g().separators.decimal) : QString();
}

QString whole(qint32 x) { return QString::number(x); }

// A length in whole millimetres, or in inches with `decimals` decimals.
QString length(qint32 mm, bool imperial, int decimals)
{
    // Metric lengths print as integers; only inches are rounded, to `decimals` places.
    return imperial ? r5(mm * factor(kLength), decimals) : whole(mm);
}

// Power keeps three decimals in both systems, e.g. 1.2345 kW gives floor(1234.5 + 0.5) / 1000 =
// 1.235. Force keeps none.
QString power(double kw, bool imperial) { return imperial ? r5(kw * factor(kPower), 3) : r5(kw, 3); }
QString force(double n, bool imperial) { return imperial ? r5(n * factor(kForce), 0) : r5(n, 0); }

QString length_unit(bool imperial) { return imperial ? QStringLiteral("in") : unit_text::mm; }
QString power_unit(bool imperial) { return imperial ? QStringLiteral("hp") : unit_text::kW; }
QString force_unit(bool imperial) { return imperial ? QStringLiteral("lb") : unit_text::N; }

}  // namespace

BeltState& state()
{
    // A function-local static, so the request, list and fan persist from one calculation to the
    // next.
    static BeltState s;
    return s;
}

void fill_common(BeltRequest& in, const BeltFrame& frame, const FanResultRec& fan)
{
    // Element 3 takes v[6], the same value new_point scales by. Element 5 is forced to 0 on every
    // fill.
    in[1] = frame.centre_distance;
    in[2] = frame.bearing_life;
    in[3] = fan.v[6];
    in[4] = fan.v[8];
    in[5] = 0;
    in[6] = frame.frequency;
    in[7] = frame.poles;
}

void fill_standard(BeltRequest& in, const BeltFrame& frame, const FanResultRec& fan)
{
    // Zeroing first clears the custom motor data 8..16 and every unused element, so a standard
    // calculation never uses motor values left from a custom run.
    in.fill(0);
    in[0] = 2;
    fill_common(in, frame, fan);
    in[20] = frame.speed_change;
}

void finish_custom(BeltRequest& in, const BeltFrame& frame)
{
    // Only these elements are zeroed. Elements 1..7 keep what an earlier fill put there, and the
    // motor data 8, 9 and 12..16 keep what the dialog left.
    for (int k : {10, 11, 17, 18, 19, 21, 22, 23}) in[static_cast<std::size_t>(k)] = 0;
    in[0] = 2;
    in[20] = frame.speed_change;
}

void clear_custom_motor(BeltRequest& in)
{
    // Nine values, 8 to 16 inclusive; the frame and fan elements are untouched.
    for (std::size_t k = 8; k <= 16; ++k) in[k] = 0;
}

BeltRequest library_request(const BeltRequest& in, bool imperial)
{
    // Works on a copy, so state().input keeps its values in the user's units.
    BeltRequest out = in;
    if (imperial) {
        // Two added constants, both just below one half, as the program has
        // always rounded these conversions.
        out[1] = std::floor(in[1] / factor(kLength) + 0.499999999);
        out[12] = std::floor(in[12] / factor(kLength) + 0.49999999);
        out[14] = std::floor(in[14] / factor(kForce) + 0.49999999);
    }
    return out;
}

BeltMessage error_message(double code)
{
    BeltMessage m;
    m.title = txt(Txt::belt_errors, 200);
    // The code is matched as the nearest integer, so 203.4 selects text 203. NaN, infinities,
    // negatives and values above a million become -1 and fall to the generic text.
    const double nearest = std::isfinite(code) ? std::round(code) : -1;
    const int n = nearest >= 0 && nearest <= 1e6 ? static_cast<int>(nearest) : -1;
    if ((n >= 201 && n <= 206) || (n >= 210 && n <= 223)) {
        m.text = txt(Txt::belt_errors, n);
    } else if (n >= 207 && n <= 209) {
        m.text.clear();  // these codes never had a text
    } else {
        // The generic text shows the raw code, not the rounded one. For example, 250.5 rounds to
        // 251, which has no text, so the message prints 250.5 with the user's separator.
        const QString shown = std::isfinite(code) ? shortest_text(code, g().separators.decimal) : QStringLiteral("?");
        m.text = QStringLiteral("Belt calculation failed with code %1").arg(shown);
    }
    return m;
}

int drive_count(const BeltList& list)
{
    int n = 0;
    while (n < TALVERO_BELT_RESULTS && list[static_cast<std::size_t>(n)].belts != 0) ++n;
    return n;
}

QString grid_heading(int column) { return txt(Txt::belt_grid, column); }

QString grid_unit(int column, bool imperial)
{
    switch (column) {
    case 0: return QStringLiteral("       - ");
    case 3: return QStringLiteral("      rpm");
    case 4: return QStringLiteral("      h");
    case 1:
    case 2:
    case 5:
    case 6: return imperial ? QStringLiteral("        in") : QStringLiteral("      mm");
    case 7: return imperial ? QStringLiteral("       fpm") : QStringLiteral("      m/s");
    // Columns outside 0..7 get an empty unit.
    default: return {};
    }
}

std::array<QString, kGridColumns> grid_cells(const BeltResult& d, bool imperial)
{
    // Cells follow grid_unit's column order. Lengths take one decimal in inches, and belt speed is
    // whole fpm or m/s to one decimal.
    return {whole(d.belts),
            length(d.motor_pulley, imperial, 1),
            length(d.fan_pulley, imperial, 1),
            whole(d.fan_speed),
            r5(d.fan_bearing_life, 0),
            length(d.centre_distance, imperial, 1),
            length(d.belt_length, imperial, 1),
            imperial ? r5(d.belt_speed * factor(kVelocity), 0) : r5(d.belt_speed, 1)};
}

QString details_caption(const BeltResult& d, const QString& belt_type, bool imperial)
{
    // Pulley diameters get two decimals here, one more than the grid. In metric this reads as the
    // heading text, then e.g. 250/500 x 3 SPA.
    return txt(Txt::belt_grid, -4) + QLatin1Char(' ') + length(d.motor_pulley, imperial, 2) + QLatin1Char('/') +
           length(d.fan_pulley, imperial, 2) + QStringLiteral(" x ") + whole(d.belts) + QLatin1Char(' ') + belt_type;
}

DetailRows detail_rows(const BeltResult& d, const QString& belt_type, double frequency, bool imperial)
{
    DetailRows r;
    auto& v = r.value;
    auto& u = r.unit;
    const QString mm = length_unit(imperial);
    v[0] = belt_type;
    v[1] = whole(d.belts);
    // The comma operator sets a row's value and unit in one statement. Rows 0, 1, 14, 18 and 22
    // keep an empty unit.
    v[2] = length(d.belt_length, imperial, 1), u[2] = mm;
    v[3] = length(d.centre_distance, imperial, 1), u[3] = mm;
    v[4] = imperial ? r5(d.belt_speed * factor(kVelocity), 0) : r5(d.belt_speed, 1);
    u[4] = imperial ? QStringLiteral("fpm") : unit_text::m_s;
    v[5] = power(d.design_power, imperial), u[5] = power_unit(imperial);
    v[6] = power(d.transmissible_power, imperial), u[6] = power_unit(imperial);
    // The loads come in kN.
    v[7] = force(double(d.dynamic_shaft_load) * 1000, imperial), u[7] = force_unit(imperial);
    // Row 11 passes test_force to force unscaled, so it is taken as newtons.
    v[8] = force(double(d.static_shaft_load) * 1000, imperial), u[8] = force_unit(imperial);
    v[9] = force(double(d.static_tension) * 1000, imperial), u[9] = force_unit(imperial);
    // Unlike the other lengths, the test deflection is rounded to one decimal in mm or two in
    // inches rather than printed whole.
    v[10] = imperial ? r5(d.test_deflection * factor(kLength), 2) : r5(d.test_deflection, 1), u[10] = mm;
    v[11] = force(d.test_force, imperial), u[11] = force_unit(imperial);
    v[12] = length(d.motor_pulley, imperial, 2), u[12] = mm;
    v[13] = length(d.motor_shaft, imperial, 2), u[13] = mm;
    v[14] = whole(d.motor_bush);
    v[15] = r5(d.motor_bearing_life, 0), u[15] = unit_text::h;
    v[16] = power(d.motor_power, imperial), u[16] = power_unit(imperial);
    v[17] = whole(d.motor_speed), u[17] = unit_text::rpm;
    v[18] = whole(d.poles);
    // The frequency is shown as typed, without rounding.
    v[19] = shortest_text(frequency, g().separators.decimal), u[19] = unit_text::Hz;
    v[20] = length(d.fan_pulley, imperial, 2), u[20] = mm;
    v[21] = length(d.fan_shaft, imperial, 2), u[21] = mm;
    v[22] = whole(d.fan_bush);
    v[23] = r5(d.fan_bearing_life, 0), u[23] = unit_text::h;
    v[24] = power(d.fan_power, imperial), u[24] = power_unit(imperial);
    v[25] = whole(d.fan_speed), u[25] = unit_text::rpm;
    // Row 26 is the speed surplus, e.g. a drive at 1460 rpm for a duty asking 1475 rpm shows -15.
    v[26] = r5(double(d.fan_speed) - double(d.fan_speed_asked), 0), u[26] = unit_text::rpm;
    return r;
}

bool cube_root_sound(const QString& fan_name)
{
    const QString name = fan_name.trimmed().toUpper();
    // Only the first two letters count after trimming and upper-casing, so " kj400" qualifies.
    return name.startsWith(QLatin1String("KJ")) || name.startsWith(QLatin1String("KL"));
}

std::optional<NewPoint> new_point(const FanResultRec& fan, double drive_speed)
{
    // The drive speed is rounded half up to whole rpm, and every scaled value uses this rounded
    // speed.
    const double n = std::floor(drive_speed + 0.5);
    const double speed = fan.v[6];
    // The negated comparisons also reject NaN, so a record without a speed yields no point instead
    // of NaN rows.
    if (!(n > 0) || !(speed > 0) || !std::isfinite(n) || !std::isfinite(speed)) return std::nullopt;
    // With r = n / speed, flow scales by r, pressures by r² and power by r³. For example, r = 1.1
    // turns 1000 Pa into 1210 Pa and 5 kW into 6.655 kW.
    const double r = n / speed;
    NewPoint p;
    p.flow = static_cast<float>(fan.v[2] * r);
    p.total_pressure = static_cast<float>(fan.v[3] * r * r);
    p.static_pressure = static_cast<float>(fan.v[4] * r * r);
    p.velocity_pressure = static_cast<float>(fan.v[5] * r * r);
    p.power = static_cast<float>(fan.v[7] * r * r * r);
    p.efficiency = fan.v[1];
    p.speed = static_cast<float>(n);
    // A positive v[11] is preferred over v[12]. The log law adds 49.9·log10(r), about 15 dB for r
    // = 2, while the cube-root law multiplies the level by about 1.26 for r = 2.
    const double level = fan.v[11] > 0 ? fan.v[11] : fan.v[12];
    p.sound = static_cast<float>(cube_root_sound(fan.name) ? level * std::cbrt(r) : level + 49.9 * std::log10(r));
    return p;
}

QString pressure_text(double pa, int unit)
{
    if (unit == 0) return r5(pa, 0);
    // Unit 0 is the base unit and needs no conversion. Unit 3 gets two decimals and every other
    // unit whole numbers.
    return r5(pa * talvero::units::conv(talvero::units::Pressure, 0, unit), unit == 3 ? 2 : 0);
}

QString flow_text(double m3h, int unit)
{
    if (unit == 0) return r5(m3h, 0);
    // Flow unit 1 gets three decimals; the other converted units get none.
    return r5(m3h * talvero::units::conv(talvero::units::Flow, 0, unit), unit == 1 ? 3 : 0);
}

PointRows point_rows(const std::optional<NewPoint>& point, const FanResultRec& fan, bool total_pressure_duty,
                     int flow_unit, int pressure_unit, bool imperial)
{
    PointRows r;
    r.pressure_unit = input_unit_symbol(talvero::units::Pressure, pressure_unit);
    r.flow_unit = input_unit_symbol(talvero::units::Flow, flow_unit);
    r.unit = {r.pressure_unit, r.pressure_unit, r.pressure_unit, power_unit(imperial), r.flow_unit, unit_text::dBA};
    // Without a point the six values stay empty, but the units and the required point are still
    // filled.
    if (point) {
        r.value[0] = pressure_text(point->static_pressure, pressure_unit);
        r.value[1] = pressure_text(point->velocity_pressure, pressure_unit);
        r.value[2] = pressure_text(point->total_pressure, pressure_unit);
        r.value[3] = power(point->power, imperial);
        r.value[4] = flow_text(point->flow, flow_unit);
        r.value[5] = r5(point->sound, 1);
    }
    r.required_caption = total_pressure_duty ? QStringLiteral("Pt") : QStringLiteral("Pst");
    // The required pressure is the record's total pressure v[3] for a total-pressure duty, and its
    // static pressure v[4] otherwise.
    r.required_pressure = pressure_text(total_pressure_duty ? fan.v[3] : fan.v[4], pressure_unit);
    r.required_flow = flow_text(fan.v[2], flow_unit);
    return r;
}

void save_motor(BeltRequest& in, const BeltResult& drive, const DetailRows& shown, bool imperial)
{
    // Speed and shaft are read back from the shown texts, so they carry the display rounding. In
    // U.S. customary units, row 13 is in inches, which library_request converts back to
    // millimetres.
    in[8] = parse_number(shown.value[17]);
    in[12] = parse_number(shown.value[13]);
    // The service factor is always reset to the saved constant, whatever the drive used.
    in[13] = kSavedServiceFactor;
    in[15] = drive.motor_nominal_life;
    in[16] = drive.motor_exponent;
    if (imperial) {
        // The custom motor's power is always typed in kW and its radial load
        // in pounds: taking the horsepower shown, or the load in newtons,
        // would size the next drive for another motor.
        in[9] = round_half_up(drive.motor_power, 3);
        // library_request later divides this pound value back into whole newtons.
        in[14] = double(drive.motor_radial_load) * factor(kForce);
    } else {
        // In metric units the power is read back from row 16, three-decimal kW, so it matches what
        // was shown.
        in[9] = parse_number(shown.value[16]);
        in[14] = drive.motor_radial_load;
    }
}

std::optional<BeltMessage> calculate_drives(BeltState& s, const FanResultRec& fan, const QString& belt_type)
{
    // The conversion runs on every call, so state.input itself stays in display units.
    const BeltRequest request = library_request(s.input, g().imperial);
    BeltList drives{};
    const double code = bridge().multi_belt(request, fan.name, belt_type, drives);
    if (!(code <= 0)) return error_message(code);  // a code above 0, or one that is not a number
    const int count = drive_count(drives);
    // A code of 0 or below with no drives gives texts 200 and 206 and leaves the state untouched.
    if (count == 0) return BeltMessage{txt(Txt::belt_errors, 200), txt(Txt::belt_errors, 206)};
    // The state changes only after both checks pass; custom_run and custom_confirmed are not
    // touched here.
    s.list = drives;
    s.count = count;
    s.fan = fan;
    s.belt_type = belt_type.trimmed();
    return std::nullopt;
}

}  // namespace soral::belt
