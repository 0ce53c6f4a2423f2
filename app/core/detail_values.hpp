// Everything the fan detail window shows of one fan at a duty, as plain
// data: every caption, value text (rounded as the window rounds it), unit,
// red flag, the sound table and its note, the energy figures and the range
// warning. The window only puts them into its labels; the fan data sheet
// prints them; a caller without windows computes them for any language and
// unit system.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/presentation.hpp"
#include "core/energy_values.hpp"
#include "core/fan_result.hpp"
#include "core/selection_state.hpp"

namespace soral {

// One row: its caption (after a blank, as the window writes it), the value
// and its unit; `red` marks a limit the working point exceeds.
struct ValueRow {
    QString caption;
    QString value;
    QString unit;
    bool red = false;
};

// The working point rows in the order the window and the data sheet list them.
enum WorkingRow {
    total_efficiency,
    static_efficiency,
    static_pressure,
    velocity_pressure,
    total_pressure,
    fan_power,
    motor_power,
    volume_flow,
    air_velocity,
    fan_speed,
    working_rows
};
// The operational limits.
enum LimitRow { max_power, max_fan_speed, min_temperature, max_temperature, limit_rows };

struct SoundValues {
    QString caption;       // the frame's "Sound Power Level"
    QString outlet_label;  // "Outlet"
    QString inlet_label;   // "Inlet"
    QString band_label;    // "Freq."
    QString outlet_db, outlet_dba, inlet_db, inlet_dba;  // empty without that side's data
    std::array<QString, 8> bands;  // "63" .. "8000"
    std::array<QString, 8> outlet_bands;
    std::array<QString, 8> inlet_bands;
    // A noise data file beside the fan's archive: the levels follow BS 848
    // (`note` says so); else the octave bands are significant only near the
    // best efficiency (`note` warns).
    bool noise_file = false;
    QString note;
    // The sound pressure levels where the listener stands (the program's
    // listener, kept in soral.ini): each side's overall, A-weighted and band
    // levels, empty without that side's data.
    QString pressure_caption;  // "Sound pressure level"
    QString listener_line;     // "Sound pressure level at 3 m (Q = 2, free field)"
    QString pressure_tip;      // how the levels are found
    QString distance_unit;     // "m", or "ft" with U.S. units
    QString distance;          // in that unit
    QString directivity;
    QString room_constant;     // m², "0" for the free field
    QString outlet_lp, outlet_lpa, inlet_lp, inlet_lpa;
    std::array<QString, 8> outlet_lp_bands;
    std::array<QString, 8> inlet_lp_bands;
};

// Fills the sound pressure part of `s` from the fan's sound power and the
// program's listener (g().listener), in the language and units in force.
void fill_sound_pressure(SoundValues& s, const FanResultRec& fan);

// The listener's distance in metres from a distance in the display's unit
// (ft with U.S. units), and back.
double listener_metres(double shown);
double listener_shown(double metres);

struct DetailValues {
    QString title;         // the window's caption: "FAN  TYPE - " and the name as an 18-character field
    QString type_caption;  // " FAN  TYPE"
    QString name;
    QString working_caption;  // "Working Point Data"
    std::array<ValueRow, working_rows> working;
    ValueRow specific_fan_power;  // empty value when it cannot be formed
    // What each figure rests on, for tooltips and the printout: the SFP
    // above (typed motor efficiency, no drive loss), the SFP from the
    // energy data's electric input at the working point (motor and drive
    // losses; empty value without energy data) and the maximum power.
    QString sfp_basis;
    ValueRow electric_sfp;
    QString electric_sfp_basis;
    QString max_power_basis;
    QString limits_caption;       // "Operational Limits"
    QString out_of_limits;        // "OUT OF LIMITS" when the fan is out of its limits, else empty
    std::array<ValueRow, limit_rows> limits;
    SoundValues sound;
    EnergyValues energy;
    // The message shown once when the window opens on a working point left
    // or right of the recommended range; empty inside it.
    QString range_warning;
};

// The duty of a working point typed in the fan detail window: `flow` and
// `pressure` in the units the selection's duty was typed in, the pressure
// total or static; the rest of the duty (air, outlet, correction) as the
// last run had it. Nothing when the flow or the pressure is not above 0.
std::optional<EngineDuty> typed_point_duty(const SelectionState& duty, double flow, double pressure, bool total);

// The warning for a status text "TOO LEFT..." or "TOO RIGHT..."; empty for any other.
QString range_warning(const QString& limit);

// The values of `fan` at `duty` (its typed units choose the flow, pressure
// and temperature units) in the display in force. Asks the library for the
// energy figures and looks for the fan's noise data file in the data folder.
DetailValues detail_values(const FanResultRec& fan, const SelectionState& duty);
// The same in `display`, whatever is in force.
DetailValues detail_values(const FanResultRec& fan, const SelectionState& duty, const Presentation& display);

}  // namespace soral
