// The job a fan is chosen for: the duty as the engineer stated it (values
// and units as typed, the option groups), the fan's working point there and
// the belt drive chosen for it. A basket line carries one, the offer request
// lists it, every printout of the fan shows it, and a project file can keep
// it: plain data, in the library's base units except the typed duty.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/fan_result.hpp"
#include "core/selection_state.hpp"
#include "talvero/talvero.h"

namespace soral {

// The fan's figures at its working point, base units.
struct WorkingPoint {
    double flow = 0;             // m³/h
    double total_pressure = 0;   // Pa
    double static_pressure = 0;  // Pa
    double speed = 0;            // rpm
    double shaft_power = 0;      // kW
    double motor_power = 0;      // kW
    double total_efficiency = 0; // fraction
    double sound_power = 0;      // dB(A), outlet, else inlet
    double density = 0;          // kg/m³
    QString limit;               // the status text: blank inside the limits
    bool operator==(const WorkingPoint&) const = default;
};

// The drive chosen in the belt window: the library's record as shown, with
// the section and whether it was sized for the user's own motor.
struct DriveChoice {
    QString section;  // "SPZ", "SPA", "SPB" or "SPC"
    bool custom_motor = false;
    double frequency = 50;  // Hz
    BeltResult drive{};
};

struct FanJob {
    QString fan;  // the designation
    selection::DutyInput input;       // the duty as typed: values and unit indices
    selection::DutyOptions options;   // static/total, auto/fixed density, ducted/free, correction
    double motor_efficiency = 0.85;   // fraction
    WorkingPoint point;
    std::optional<DriveChoice> drive;
};

// The job of `fan` at the duty of `duty` (its working point as the fan
// holds it now: a click in the chart may have moved it).
FanJob make_job(const FanResultRec& fan, const SelectionState& duty);
WorkingPoint working_point(const FanResultRec& fan);

// Whether two jobs state the same duty (values, units and options as typed).
bool same_duty(const FanJob& a, const FanJob& b);

// One line each, in the language and unit system in force; the duty and the
// working point in the units the duty was typed in:
// "Duty: 10000 m³/h, 500 Pa static, 20 °C, 0 m, Ducted Outlet"
QString duty_text(const FanJob& job);
// "Working point: 1136 rpm, Fan Power 2.148 kW, Motor Power 2.5 kW, η 78.5 %, 85.2 dB(A)"
QString point_text(const FanJob& job);
// "Drive: SPA 125/200 x 3, motor 7.5 kW 1450 rpm, 4 poles, 50 Hz, fan 860 rpm"; empty without a drive.
QString drive_text(const FanJob& job);
// The lines above that apply, in that order.
QStringList job_lines(const FanJob& job);

// `text` as a file name without its suffix: without characters that file
// systems refuse; "report" when nothing is left.
QString file_stem(const QString& text);

// A file name for a report of `subject` (a fan, or any text): "CBK 710 R - data sheet.pdf",
// without characters that file systems refuse.
QString report_file_name(const QString& subject, const QString& report);

}  // namespace soral
