// The rules of the belt drive windows that need no widget: the request built
// from the fan detail window's belt frame, its U.S. customary conversions,
// the texts of the transmission grid and of the detail rows, the fan's new
// working point at a transmission's speed, and the motor data kept between
// calculations.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/fan_result.hpp"
#include "talvero/talvero.h"

namespace soral::belt {

// `BeltInput` as the program keeps it: the 24 request values, indexed as
// the library numbers them.
using BeltRequest = std::array<double, TALVERO_BELT_INPUT_LEN>;
using BeltList = std::array<BeltResult, TALVERO_BELT_RESULTS>;

inline constexpr double kBallExponent = 3.0;
// The roller-bearing exponent as the dialog has always stored it: this
// decimal literal, not the double nearest to 10/3.
inline constexpr double kRollerExponent = 3.33333333333333;
inline constexpr double kSavedServiceFactor = 1.3;

// The choices and boxes of the fan detail window's belt frame, the typed
// values read as numbers (text that is not a number reads as 0).
struct BeltFrame {
    QString belt_type;           // "SPZ", "SPA", "SPB" or "SPC"
    double poles = 4;            // 8, 6, 4 or 2
    double frequency = 50;       // 50 or 60 Hz
    double bearing_life = 0;     // h
    double speed_change = 0;     // largest fan speed change, rpm
    double centre_distance = 0;  // mm, or inches in U.S. customary units
};

// What lives from one calculation to the next.
struct BeltState {
    BeltRequest input{};          // `BeltInput`
    BeltList list{};              // `belt_list`, entries 1..30 at 0..29
    int count = 0;                // `belt_count`
    FanResultRec fan;             // `belt_fan`
    QString belt_type;            // the section of the last calculation
    bool custom_confirmed = false;
    bool custom_run = false;      // the list was sized for the user's own motor
};
BeltState& state();

// Elements 1..7 from the frame and the fan (element 5 is 0).
void fill_common(BeltRequest& in, const BeltFrame& frame, const FanResultRec& fan);
// The whole request of a calculation with the standard motors.
void fill_standard(BeltRequest& in, const BeltFrame& frame, const FanResultRec& fan);
// After the custom dialog: the unused elements cleared, mode 2 and the
// typed speed change; the motor data (8, 9, 12..16) stay as the dialog left
// them.
void finish_custom(BeltRequest& in, const BeltFrame& frame);
// Elements 8..16, the custom motor data, back to 0 (the fan detail window's
// Exit).
void clear_custom_motor(BeltRequest& in);

// The array sent to the library: in U.S. customary units the centre
// distance (1) and the motor shaft (12) become whole millimetres and the
// radial load (14) whole newtons.
BeltRequest library_request(const BeltRequest& in, bool imperial);

// The message of a library code above 0 (taken as the nearest integer); a
// code the program has no text for gets a generic text naming it.
struct BeltMessage {
    QString title;
    QString text;
};
BeltMessage error_message(double code);

// The number of drives in a returned list: records up to the first with 0
// belts, at most 30.
int drive_count(const BeltList& list);

// One library call with the request in `state.input` (converted for the
// unit system in force) for fan `fan` and section `belt_type`. On success
// the drives found replace the list, the count, the fan and the section of
// `state` and nothing is returned; otherwise the message to show, and
// `state` is as it was. Success without a single drive is "no suitable belt
// set": there is nothing to show or to scale the fan to.
std::optional<BeltMessage> calculate_drives(BeltState& state, const FanResultRec& fan, const QString& belt_type);

// ---- transmission grid ------------------------------------------------------

inline constexpr int kGridColumns = 8;
// Column headings (row 0) and units (row 1).
QString grid_heading(int column);
QString grid_unit(int column, bool imperial);
// The eight cells of one drive.
std::array<QString, kGridColumns> grid_cells(const BeltResult& drive, bool imperial);

// ---- details ----------------------------------------------------------------

inline constexpr int kValueRows = 27;  // rows 0..26 of the three detail frames

// Caption of the "Belt Details" frame for a drive.
QString details_caption(const BeltResult& drive, const QString& belt_type, bool imperial);

// Texts and unit labels of rows 0..26. `frequency` is element 6 of the
// request.
struct DetailRows {
    std::array<QString, kValueRows> value;
    std::array<QString, kValueRows> unit;
};
DetailRows detail_rows(const BeltResult& drive, const QString& belt_type, double frequency, bool imperial);

// Whether the bush-code label is flagged (a code of 0: no bush fits).
inline bool bush_missing(int code) { return code == 0; }
// Whether a drive turns the fan slower than the duty needs (whole rpm): the
// fan then falls short of the duty by the fan laws.
inline bool below_required_speed(const BeltResult& drive)
{
    return drive.fan_speed_asked > 0 && drive.fan_speed + 0.5 < drive.fan_speed_asked;
}

// The fan's working point at speed n by the fan laws (single precision).
struct NewPoint {
    float flow = 0;              // m³/h
    float total_pressure = 0;    // Pa
    float static_pressure = 0;   // Pa
    float velocity_pressure = 0; // Pa
    float power = 0;             // kW
    float sound = 0;             // dB(A)
    float speed = 0;             // rpm
    float efficiency = 0;        // fraction, unchanged
};
// Whether the fan's sound level follows the cube-root speed law (its
// designation begins with the family codes "KJ" or "KL"), as the library's
// sound model does.
bool cube_root_sound(const QString& fan_name);
// Empty when the fan or the drive has no speed to scale by.
std::optional<NewPoint> new_point(const FanResultRec& fan, double drive_speed);

// Pressure and flow in the duty units of the selection window (index into
// the unit lists), formatted as the detail windows show them.
QString pressure_text(double pa, int unit);
QString flow_text(double m3h, int unit);

// Rows 27..32 of the "New Working Point" frame (static, velocity, total
// pressure, power, flow, sound) and the required point (caption "Pt" or
// "Pst", its pressure and its flow).
struct PointRows {
    std::array<QString, 6> value;
    std::array<QString, 6> unit;
    QString required_caption;  // "Pt" or "Pst"
    QString required_pressure;
    QString required_flow;
    QString pressure_unit;
    QString flow_unit;
};
PointRows point_rows(const std::optional<NewPoint>& point, const FanResultRec& fan, bool total_pressure_duty,
                     int flow_unit, int pressure_unit, bool imperial);

// Save: the motor of a shown drive into the custom motor data. Speed, power
// and shaft are the numbers shown in rows 17, 16 and 13.
void save_motor(BeltRequest& in, const BeltResult& drive, const DetailRows& shown, bool imperial);

}  // namespace soral::belt
