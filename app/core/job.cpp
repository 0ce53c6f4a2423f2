/*
 * Builds FanJob records from a fan result and the selection state and turns them into one-line
 * texts for baskets, offers and printouts. working_point maps the library's result array onto
 * named figures, and make_job adds the typed duty, options and motor efficiency. The *_text
 * functions combine trimmed labels from the language tables with numbers, using the separators and
 * unit system in g(). file_stem and report_file_name turn free text into usable file names.
 */
#include "core/job.hpp"

#include <cmath>

#include "core/belt_logic.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "core/work_texts.hpp"
#include "units/units.hpp"

namespace soral {

namespace {

// number writes the shortest text with the user's decimal separator, rounded fixes the decimals,
// and label trims the padding of table texts.
QString number(double v) { return shortest_text(v, g().separators.decimal); }
QString rounded(double v, int decimals) { return display_number(v, decimals); }
QString label(Txt table, int index) { return txt(table, index).trimmed(); }

QString power_text(double kw)
{
    // Under U.S. customary units, kW is multiplied by imperial factor 3 and labelled hp; otherwise
    // it stays kW. Both are shown with three decimals.
    if (g().imperial) return rounded(kw * talvero::units::imperial_factors()[3], 3) + QStringLiteral(" hp");
    return rounded(kw, 3) + QStringLiteral(" kW");
}

}  // namespace

WorkingPoint working_point(const FanResultRec& fan)
{
    const auto& v = fan.v;
    WorkingPoint p;
    p.flow = v[2];
    p.total_pressure = v[3];
    p.static_pressure = v[4];
    p.speed = v[6];
    p.shaft_power = v[7];
    p.motor_power = v[8];
    p.total_efficiency = v[1];
    // Takes v[11] when it is positive, else v[12]. When neither is positive the value stays at or
    // below zero, and point_text then leaves the sound power out.
    p.sound_power = v[11] > 0 ? v[11] : v[12];
    p.density = v[13];
    p.limit = fan.limit;
    return p;
}

FanJob make_job(const FanResultRec& fan, const SelectionState& duty)
{
    FanJob job;
    job.fan = fan.name.trimmed();
    job.input = duty.input;
    job.options = duty.options;
    job.motor_efficiency = duty.motor_efficiency;
    job.point = working_point(fan);
    return job;
}

bool same_duty(const FanJob& a, const FanJob& b)
{
    // Compares only what was typed: the values, the unit indices and these four option flags. The
    // fan, working point, motor efficiency and drive are ignored, so two different fans at one
    // duty compare equal.
    return a.input.value == b.input.value && a.input.unit == b.input.unit &&
           a.options.total_pressure == b.options.total_pressure &&
           a.options.fixed_density == b.options.fixed_density && a.options.free_outlet == b.options.free_outlet &&
           a.options.custom_correction == b.options.custom_correction;
}

QString duty_text(const FanJob& job)
{
    const selection::DutyInput& in = job.input;
    const auto typed = [&](int field) {
        return number(in.value[static_cast<std::size_t>(field)]) + QLatin1Char(' ') +
               input_unit_symbol(field, in.unit_of(field));
    };
    QStringList parts;
    parts << typed(kFlow);
    // The pressure is tagged with the total or static word from the option, so 500 Pa with
    // total_pressure off reads "500 Pa static".
    parts << typed(kPressure) + QLatin1Char(' ') +
                 work_text(job.options.total_pressure ? WorkText::total_word : WorkText::static_word);
    // With a fixed density only the density is listed; otherwise temperature and altitude take its
    // place.
    if (job.options.fixed_density) {
        parts << typed(kDensity);
    } else {
        parts << typed(kTemperature);
        parts << typed(kAltitude);
    }
    // Selection label 16 is used for a free outlet, label 15 otherwise.
    parts << label(Txt::selection, job.options.free_outlet ? 16 : 15);
    return work_text(WorkText::duty) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString point_text(const FanJob& job)
{
    const WorkingPoint& p = job.point;
    const selection::DutyInput& in = job.input;
    const int uq = in.unit_of(kFlow);
    const int up = in.unit_of(kPressure);
    const bool total = job.options.total_pressure;
    QStringList parts;
    // Flow and pressure are passed to the belt helpers with the unit index the duty was typed in,
    // not in the base units held by WorkingPoint.
    parts << belt::flow_text(p.flow, uq) + QLatin1Char(' ') + input_unit_symbol(kFlow, uq);
    parts << belt::pressure_text(total ? p.total_pressure : p.static_pressure, up) + QLatin1Char(' ') +
                 input_unit_symbol(kPressure, up) + QLatin1Char(' ') +
                 work_text(total ? WorkText::total_word : WorkText::static_word);
    parts << label(Txt::fan_detail, 9) + QLatin1Char(' ') + rounded(p.speed, 0) + QStringLiteral(" rpm");
    parts << label(Txt::fan_detail, 5) + QLatin1Char(' ') + power_text(p.shaft_power);
    parts << label(Txt::fan_detail, 6) + QLatin1Char(' ') + power_text(p.motor_power);
    // Efficiency is held as a fraction, so 0.785 prints as "78.5 %".
    parts << QStringLiteral("η ") + rounded(p.total_efficiency * 100, 1) + QStringLiteral(" %");
    if (p.sound_power > 0) parts << QStringLiteral("LwA ") + rounded(p.sound_power, 1) + QStringLiteral(" dB(A)");
    QString text = work_text(WorkText::working_point) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    // Only the status "OUT OF LIMIT", after trimming, adds the out-of-limits note; a blank status
    // adds nothing.
    if (p.limit.trimmed() == QLatin1String("OUT OF LIMIT")) text += QStringLiteral(" (") + txt(Txt::out_of_limits) + QLatin1Char(')');
    return text;
}

QString drive_text(const FanJob& job)
{
    if (!job.drive) return {};
    const DriveChoice& c = *job.drive;
    const BeltResult& d = c.drive;
    const bool us = g().imperial;
    QStringList parts;
    // Pulley sizes are whole millimetres. U.S. customary output multiplies them by the Length7
    // factor and shows two decimals with "in".
    const auto length = [us](qint32 mm) {
        return us ? rounded(mm * talvero::units::imperial_factors()[talvero::units::Length7], 2) : QString::number(mm);
    };
    parts << c.section + QLatin1Char(' ') + length(d.motor_pulley) + QLatin1Char('/') + length(d.fan_pulley) +
                 (us ? QStringLiteral(" in") : QStringLiteral(" mm")) + QStringLiteral(" x ") +
                 QString::number(d.belts);
    QString motor = label(Txt::belt_grid, -3) + QLatin1Char(' ') + power_text(d.motor_power) + QLatin1Char(' ') +
                    QString::number(d.motor_speed) + QStringLiteral(" rpm");
    // The pole count is shown only when it is positive.
    if (d.poles > 0) motor += QStringLiteral(", ") + label(Txt::belt, 18) + QLatin1Char(' ') + QString::number(d.poles);
    motor += QStringLiteral(", ") + number(c.frequency) + QStringLiteral(" Hz");
    if (c.custom_motor) motor += QStringLiteral(" (") + work_text(WorkText::custom_motor) + QLatin1Char(')');
    parts << motor;
    parts << label(Txt::belt, 25) + QLatin1Char(' ') + QString::number(d.fan_speed) + QStringLiteral(" rpm");
    return work_text(WorkText::drive) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QStringList job_lines(const FanJob& job)
{
    QStringList lines{duty_text(job), point_text(job)};
    if (job.drive) lines << drive_text(job);
    return lines;
}

QString file_stem(const QString& text)
{
    QString name = text.simplified();
    // Characters that Windows or a shell would refuse or misread in a name.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        // Control characters below code 32 are replaced as well, so "CBK 710/R" becomes "CBK
        // 710_R".
        if (refused.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("report") : name;
}

QString report_file_name(const QString& subject, const QString& report)
{
    QString name = subject.simplified();
    // The " - " separator appears only when both parts are present. An empty subject with report
    // "data sheet" gives "data sheet.pdf".
    if (!report.isEmpty()) name += (name.isEmpty() ? QString() : QStringLiteral(" - ")) + report;
    return file_stem(name) + QStringLiteral(".pdf");
}

}  // namespace soral
