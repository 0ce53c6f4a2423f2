/*
 * Turns one fan result record and its duty into the texts of the fan detail window. These are the
 * working values and limits in the duty's units, sound power and the sound pressure at the
 * configured listener, the library bridge's energy figures and two specific fan power figures.
 * Every value is rounded and formatted here, so the window only lays out strings. The overload
 * taking a Presentation runs the other one under a PresentationScope made from it.
 * typed_point_duty and range_warning are small helpers on the same duty and limit fields.
 */
#include "core/detail_values.hpp"

#include <cmath>

#include "core/bridge.hpp"
#include "core/fan_archive.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "core/work_texts.hpp"
#include "units/units.hpp"

namespace soral {

namespace {

QString td(int i) { return txt(Txt::fan_detail, i); }
// Captions get one leading space.
QString caption(int i) { return QLatin1Char(' ') + td(i); }

// r(x, n): half up with 0.4999999; r5(x, n): with 0.5.
QString r(double x, int n) { return display_number(x, n, 0.4999999); }
// Working values and outlet sound use r; inlet sound and listener levels use r5.
QString r5(double x, int n) { return display_number(x, n, 0.5); }

// The default text of a single-precision value: its shortest form.
QString as_stored(float v)
{
    QString text;
    bool found = false;
    // Tries 1 to 9 significant digits and keeps the first text that has no exponent and reads back
    // as the same float, so 0.1f shows as 0.1. A value such as 1e10 never qualifies and falls back
    // to fixed notation with no decimals.
    for (int precision = 1; precision <= 9 && !found; ++precision) {
        text = QString::number(v, 'g', precision);
        found = !text.contains(QLatin1Char('e')) && text.toFloat() == v;
    }
    if (!found) text = QString::number(double(v), 'f', 0);
    // The '.' from QString::number becomes the configured decimal separator.
    text.replace(QLatin1Char('.'), g().separators.decimal);
    return text;
}

double conv(int q, int from, int to) { return talvero::units::conv(q, from, to); }

QString name_field(const QString& name)
{
    QString n = name;
    // Shorter names are padded to 18 characters; longer ones are kept whole.
    if (n.size() < 18) n += QString(18 - n.size(), QLatin1Char(' '));
    return n;
}

constexpr double kFoot = 0.3048;

}  // namespace

// Stored distances are in metres and are shown in feet when imperial is on.
double listener_metres(double shown) { return g().imperial ? shown * kFoot : shown; }
double listener_shown(double metres) { return g().imperial ? metres / kFoot : metres; }

// The levels at the listener: one distance term added to every level of a
// side, so LwA - LpA is that term whatever the band weights.
void fill_sound_pressure(SoundValues& s, const FanResultRec& fan)
{
    namespace ac = talvero::acoustics;
    const auto& v = fan.v;
    const ac::Listener& at = g().listener;
    s.pressure_caption = work_text(WorkText::sound_pressure);
    s.pressure_tip = work_text(WorkText::sound_pressure_tip);
    s.distance_unit = g().imperial ? QStringLiteral("ft") : QStringLiteral("m");
    s.distance = display_number(listener_shown(at.distance), 2);
    s.directivity = display_number(at.directivity, 2);
    s.room_constant = display_number(at.room_constant, 1);
    // A positive room constant selects the room field text; otherwise the free field text is used.
    const QString field = at.room_constant > 0 ? work_text(WorkText::room_field).arg(s.room_constant)
                                               : work_text(WorkText::free_field);
    s.listener_line = work_text(WorkText::sound_pressure_at).arg(s.distance, s.distance_unit, s.directivity, field);
    const auto side = [&](int lwa, int lw, int band0, QString& lpa_text, QString& lp_text,
                          std::array<QString, 8>& bands) {
        // A side without a positive LwA keeps its texts empty.
        if (!(v[static_cast<std::size_t>(lwa)] > 0)) return;
        // Level slots are 0 for overall Lw, 1 for LwA and 2 to 9 for the eight bands.
        ac::Levels power{v[static_cast<std::size_t>(lw)], v[static_cast<std::size_t>(lwa)]};
        for (std::size_t k = 0; k < 8; ++k) power[2 + k] = v[static_cast<std::size_t>(band0) + k];
        const ac::Levels lp = ac::pressure_levels(power, at);
        if (!(lp[1] > 0)) return;
        lpa_text = r5(lp[1], 1);
        lp_text = lp[0] > 0 ? r5(lp[0], 1) : QString();
        for (std::size_t k = 0; k < 8; ++k) bands[k] = lp[2 + k] > 0 ? r5(lp[2 + k], 1) : QString();
    };
    // The outlet uses v[11], v[29] and v[30..37], and the inlet v[12], v[38] and v[39..46], the
    // same fields as the sound power rows.
    side(11, 29, 30, s.outlet_lpa, s.outlet_lp, s.outlet_lp_bands);
    side(12, 38, 39, s.inlet_lpa, s.inlet_lp, s.inlet_lp_bands);
}


DetailValues detail_values(const FanResultRec& fan, const SelectionState& duty, const Presentation& display)
{
    PresentationScope scope(display);
    return detail_values(fan, duty);
}

DetailValues detail_values(const FanResultRec& fan, const SelectionState& duty)
{
    DetailValues d;
    const auto& v = fan.v;
    const selection::DutyInput& in = duty.input;
    const bool us = g().imperial;
    const double hp = talvero::units::imperial_factors()[3];

    d.title = td(-1) + QStringLiteral(" - ") + name_field(fan.name);
    d.type_caption = caption(0);
    d.name = fan.name;
    d.working_caption = td(21);
    d.limits_caption = td(20);

    // Pressure in base unit 0 is shown whole with no conversion; other units are converted, with
    // two decimals for unit 3.
    const int up = in.unit_of(kPressure);
    const auto pressure = [&](double p) {
        if (up == 0) return r(p, 0);
        return r(p * conv(1, 0, up), up == 3 ? 2 : 0);
    };
    const int uq = in.unit_of(kFlow);
    const auto flow = [&](double q) {
        // Flow unit 1 gets three decimals; every other unit gets whole numbers.
        if (uq == 0) return r(q, 0);
        if (uq == 1) return r(q * conv(0, 0, 1), 3);
        return r(q * conv(0, 0, uq), 0);
    };
    const bool fahrenheit = in.unit_of(kTemperature) != 0;
    const auto temperature = [&](float t) {
        if (!fahrenheit) return as_stored(t);
        // Fahrenheit uses conv(2, 0, 1) as the factor and conv(2, 0, 2) as the offset, then
        // floors, so 68.9 shows as 68.
        return shortest_text(std::floor(t * conv(2, 0, 1) + conv(2, 0, 2)), g().separators.decimal);
    };
    const QString pressure_unit = input_unit_symbol(1, up);
    const QString power_unit = us ? QStringLiteral("hp") : unit_text::kW;

    auto& w = d.working;
    w[total_efficiency] = {caption(10), r(v[1] * 100.0, 1), QStringLiteral(" %")};
    // Static efficiency scales total efficiency by static over total pressure: 0.72 with 300 and
    // 360 gives 60.0 %.
    w[static_efficiency] = {caption(1), r(double(v[1]) * v[4] / v[3] * 100, 1), QStringLiteral(" %")};
    w[static_pressure] = {caption(2), pressure(v[4]), pressure_unit};
    w[velocity_pressure] = {caption(3), pressure(v[5]), pressure_unit};
    w[total_pressure] = {caption(4), pressure(v[3]), pressure_unit};
    w[fan_power] = {caption(5), us ? r(v[7] * hp, 3) : r(v[7], 3), power_unit};
    w[motor_power] = {caption(6), us ? r(v[8] * hp, 3) : r(v[8], 3), power_unit};
    w[volume_flow] = {caption(7), flow(v[2]), input_unit_symbol(0, uq)};
    w[air_velocity] = {caption(8), us ? r(v[10] * talvero::units::imperial_factors()[12], 0) : r(v[10], 1),
                       us ? QStringLiteral("fpm") : unit_text::m_s};
    w[fan_speed] = {caption(9), r(v[6], 0), unit_text::rpm};
    const double eta = in.value[kMotorEfficiency] / 100;
    // Fan power over flow, divided by motor efficiency, times 3600: 2.0 over 7200 at 90 % gives
    // 1.111. Zero flow or zero efficiency makes it non-finite, which leaves the text empty.
    const double sfp = double(v[7]) / v[2] / eta * 3600;
    d.specific_fan_power = {td(22), std::isfinite(sfp) ? r(sfp, 3) : QString(), unit_text::sfp};
    d.sfp_basis = work_text(WorkText::sfp_tip).arg(display_number(in.value[kMotorEfficiency], 1));

    const QString degrees = fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
    auto& l = d.limits;
    // Imperial maximum power is converted and shown with one decimal; metric shows the stored
    // value.
    l[max_power] = {caption(11), us ? r(v[20] * hp, 1) : as_stored(v[20]), power_unit};
    l[max_fan_speed] = {caption(12), as_stored(v[21]), unit_text::rpm};
    l[min_temperature] = {caption(13), temperature(v[22]), degrees};
    l[max_temperature] = {caption(14), temperature(v[23]), degrees};
    // Red marks are set only when the limit text is exactly OUT OF LIMIT. They flag motor power
    // above maximum power, speed above maximum speed, and a duty temperature outside the range.
    if (fan.limit == QLatin1String("OUT OF LIMIT")) {
        d.out_of_limits = txt(Txt::out_of_limits);
        // The duty temperature in °C, compared in single precision as the window has always done.
        const float t = static_cast<float>(selection::to_base(in, kTemperature));
        l[max_power].red = v[8] > v[20];
        l[max_fan_speed].red = v[6] > v[21];
        l[min_temperature].red = t < v[22];
        l[max_temperature].red = t > v[23];
    }

    SoundValues& s = d.sound;
    s.caption = td(15);
    s.outlet_label = td(16);
    s.inlet_label = td(17);
    s.band_label = td(19);
    static const std::array<const char*, 8> bands = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
    for (std::size_t k = 0; k < 8; ++k) s.bands[k] = QString::fromLatin1(bands[k]);
    // Each side's sound rows stay empty unless its LwA is positive.
    if (v[11] > 0) {
        s.outlet_dba = r(v[11], 1);
        s.outlet_db = r(v[29], 1);
        for (std::size_t k = 0; k < 8; ++k) s.outlet_bands[k] = r(v[30 + k], 1);
    }
    if (v[12] > 0) {
        s.inlet_dba = r5(v[12], 1);
        s.inlet_db = r5(v[38], 1);
        for (std::size_t k = 0; k < 8; ++k) s.inlet_bands[k] = r5(v[39 + k], 1);
    }
    // The note changes when the archive holds a .NSE file for this fan.
    s.noise_file = !archive_file(archive_name(fan.name), QStringLiteral(".NSE")).isEmpty();
    s.note = s.noise_file ? td(38) : td(18);
    fill_sound_pressure(s, fan);

    // An outlet setting of 1 is passed as 1; any other setting is passed as 2.
    const int outlet = static_cast<int>(duty.duty.outlet) == 1 ? 1 : 2;
    const EnergyFigures figures = bridge().energy_figures(fan, outlet);
    d.energy = energy_values(figures);
    d.max_power_basis = work_text(WorkText::max_power_tip);
    // The same figure from the electric input the energy data give at the
    // working point: motor and drive losses included.
    d.electric_sfp = {QLatin1Char(' ') + work_text(WorkText::electric_sfp), QString(), unit_text::sfp};
    // The value is filled only with a clean energy result, a usable FEI status, positive input
    // power and positive flow; otherwise it stays empty.
    if (figures.code == 0 &&
        (figures.fei_status == TALVERO_ENERGY_OK || figures.fei_status == TALVERO_ENERGY_NO_STATIC_REFERENCE) &&
        figures.fei_input_power > 0 && v[2] > 0) {
        // Input power over flow per second: 2.4 at 7200 per hour gives 1.2.
        d.electric_sfp.value = r(figures.fei_input_power / (double(v[2]) / 3600), 3);
        d.electric_sfp_basis = work_text(WorkText::electric_sfp_tip)
                                   .arg(display_number(figures.duty_motor_efficiency * 100, 1),
                                        display_number(figures.duty_drive_efficiency * 100, 1));
    }

    d.range_warning = range_warning(fan.limit);
    return d;
}

std::optional<EngineDuty> typed_point_duty(const SelectionState& st, double flow, double pressure, bool total)
{
    // Zero, negative, NaN or infinite inputs give no duty.
    if (!(flow > 0) || !(pressure > 0) || !std::isfinite(flow) || !std::isfinite(pressure)) return std::nullopt;
    EngineDuty duty = st.duty;
    // Option 2 carries total pressure and option 1 static; the other pressure is zeroed, and both
    // values are converted from the input units to base unit 0.
    duty.pressure_option = total ? 2 : 1;
    duty.flow = selection::convert_input(kFlow, flow, st.input.unit_of(kFlow), 0);
    const double pa = selection::convert_input(kPressure, pressure, st.input.unit_of(kPressure), 0);
    duty.static_pressure = total ? 0 : pa;
    duty.total_pressure = total ? pa : 0;
    return duty;
}

QString range_warning(const QString& limit)
{
    // These are prefix tests; a shorter text is compared whole and so does not match.
    if (limit.left(8) == QLatin1String("TOO LEFT")) return txt(Txt::messages, 7);
    if (limit.left(9) == QLatin1String("TOO RIGHT")) return txt(Txt::messages, 8);
    return {};
}

}  // namespace soral
