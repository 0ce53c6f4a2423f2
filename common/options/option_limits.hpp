// The range of every numeric input the command line accepts, in one table
// (plain C++, so that other faces taking the same inputs can share it).
// Values outside it are bad input: the library would refuse them with a
// code that reads like a failure of the data ("Wrong input data"), or
// quietly take them another way (a centre distance of 1e300 mm saturates
// to a meaningless integer, a temperature below absolute zero gives no
// density). The limits are wide enough for any real fan and drive.
//
// Values are in the library's base units (m3/h, Pa, °C, m, kg/m3, rpm, kW,
// h, mm, N): a caller converts a value given with a unit first.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace talvero::options {

struct Limit {
    std::string_view name;  // option name without "--", as in "centre-distance"
    double lowest = 0;
    double highest = 0;
    bool above_lowest = false;  // the lowest value itself is refused (a flow of 0)
    bool whole = false;         // whole numbers only
    std::span<const double> only;  // when not empty: the only values allowed
    std::string_view unit;      // of the values, for the message
    std::string_view note;      // what the lowest value means, for the message
};

// The limit of input `name`; nullptr for one without a range.
const Limit* find_limit(std::string_view name);

// Empty when `value` lies within the limit of input `name` (or it has
// none); else what the value must be, as in "must be positive and not above
// 100000000 m3/h". Not-a-number and infinities never pass.
std::string range_problem(std::string_view name, double value);

}  // namespace talvero::options
