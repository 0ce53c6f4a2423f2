// The selection result grid's rules: what each column of a fan row holds,
// rounded as the grid shows it, the mark of a fan outside its limits and the
// ranking by efficiency. One implementation for the selection window and the
// command-line tool; each writes the numbers in its own way.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "talvero/talvero.h"

namespace talvero::grid {

// The values of a fan row, numbered as the library's result record numbers
// them: v[1] total efficiency, v[2] flow, v[3] total pressure, v[4] static
// pressure, v[6] speed, v[7] absorbed power, v[10] outlet velocity, v[11]
// and v[12] outlet and inlet sound power (v[0], the record number, unused).
using FanValues = std::array<float, 49>;
FanValues values_of(const FanResult& fan);

enum Column {
    name = 0,
    total_efficiency = 1,  // %
    static_efficiency = 2, // %
    shaft_power = 3,       // kW, or hp in U.S. customary units
    speed = 4,             // rpm
    outlet_velocity = 5,   // m/s, or ft/min in U.S. customary units
    sound_power = 6,       // dB(A): outlet, else inlet
    specific_fan_power = 7,  // kW/(m³/s)
    limit = 8,             // the mark of limit_mark
    column_count = 9
};

// The decimals column 1..7 is rounded to (half up).
int decimals(int column, bool imperial);

// The rounded number of column 1..7; nothing where it cannot be formed: a
// zero divisor (no total pressure, no flow, a motor efficiency of 0) or a
// result that is not a finite number. `motor_efficiency` is a fraction.
std::optional<double> cell_value(const FanValues& v, int column, bool imperial, double motor_efficiency);

// The mark of column 8: "+" too far left on the curve, "-" too far right,
// "*" any other limit text (out of limits), empty inside the limits (a
// blank status).
std::string_view limit_mark(std::string_view status);

// The list ranked by total efficiency, highest first, by the exchange the
// grid has always used: each position takes every later entry that is
// strictly greater than what it holds. Returns the order of the indices.
std::vector<int> efficiency_order(const std::vector<float>& efficiency);

}  // namespace talvero::grid
