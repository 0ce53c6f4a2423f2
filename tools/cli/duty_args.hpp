// The duty options shared by `talvero select` and `talvero fan`: values with
// optional units, converted to the library's base units through the unit
// table, and the library's selection codes as messages.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/sound_pressure.hpp"
#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {

// Option names the duty takes (all with values except the flags below).
const std::vector<std::string>& duty_options();
const std::vector<std::string>& duty_flags();

// Help text of the duty options.
extern const char* const kDutyHelp;

struct DutyArgs {
    EngineDuty duty{};
    double motor_efficiency = 0.85;  // fraction, for the specific fan power
};

// Reads the duty the way the selection window builds it: static or total
// pressure, ducted or free outlet, density fixed or from temperature and
// altitude, power correction automatic or 1 + PCT/100. Throws UsageError.
DutyArgs read_duty(const Args& args);

// Where a listener stands, for the sound pressure levels: --distance (m
// default, or ft), --directivity Q (default 2), and in a room --room-constant
// R (m2, ft2) or --room-volume V (m3, ft3) with --reverberation-time T (s).
const std::vector<std::string>& listener_options();
extern const char* const kListenerHelp;

// Nothing without --distance. Throws UsageError naming the option for a
// value out of its range or a room option without --distance.
std::optional<acoustics::Listener> read_listener(const Args& args);

// "V" or "V UNIT" (blank optional) for quantity q of the unit table: the value
// in the base unit.
double value_in_base_unit(const std::string& text, int quantity, const std::string& option);

// The index in the unit table of the unit written after the number of a
// valid "V UNIT" text; -1 when none is written.
int unit_written(const std::string& text, int quantity);

// The 16-byte name field: the trimmed text, a NUL, blanks.
std::array<char, TALVERO_DESIGNATION_LEN> name_field(const std::string& text);

// `value` with at most `decimals` decimals, trailing zeros dropped, never in
// exponent form: "1450", "0.88", "63.1".
std::string decimal_text(double value, int decimals);

// The message for a selection code of the library (101..105) about `name`.
std::string selection_message(int code, const std::string& name);

}  // namespace talvero::cli
