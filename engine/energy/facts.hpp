// The energy facts of a product series that its fan archive does not hold:
// the fan type of the regulation's table, the measurement category, the drive
// and the motor. They live beside the archive in FAMILY-SERIES.NRG, a text
// file of "key = value" lines ('#' starts a comment):
//
//   fan_type = backward_curved_housed
//   measurement_category = D
//   drive = belt
//   motor = IE3            (or the motor efficiency in percent, e.g. 91.4)
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "energy/rules.hpp"

namespace talvero::energy {

enum class Drive { direct = 1, belt = 2 };

struct Motor {
    enum class Kind { ie3, fixed, other_class } kind = Kind::ie3;
    double efficiency = 0;  // fraction, for Kind::fixed
    std::string name;       // the class as written, for Kind::other_class
};

struct SeriesFacts {
    std::optional<FanType> type;
    std::optional<Measurement> measurement;
    std::optional<Drive> drive;
    std::optional<Motor> motor;
};

// A motor efficiency in percent is taken from 10 to 100: no motor of a fan
// of 125 W or more runs below 10 %, and a smaller figure is rather a fraction
// written where the percent belongs (0.914 for 91.4 %).
inline constexpr double kMinMotorPercent = 10;
inline constexpr double kMaxMotorPercent = 100;

// A facts file is a few lines; anything longer is not one.
inline constexpr std::size_t kMaxFactsBytes = 64 * 1024;

// Reads the text of a facts file. Lines end in LF, CRLF or CR alone (files
// written on an old Mac); a leading UTF-8 byte-order mark is skipped. Empty,
// with `error` set to the line and its fault, when a line cannot be read: an
// unknown key, a value not among those listed, a key given twice, or a motor
// efficiency outside the range above.
std::optional<SeriesFacts> parse_facts(std::string_view text, std::string* error = nullptr);

// A facts file as the library reads it: `status` is TALVERO_ENERGY_OK with
// the facts, TALVERO_ENERGY_NO_FILE when `path` names nothing, or
// TALVERO_ENERGY_DAMAGED with `error` saying why (a folder or another thing
// that is no file, unreadable, longer than kMaxFactsBytes, a bad line). The
// data kit's check reports exactly these faults.
struct FactsFile {
    int status = 0;
    SeriesFacts facts;
    std::string error;
};
FactsFile read_facts_file(const std::filesystem::path& path);

// Efficiency (fraction) of the motor delivering `output_kw`; empty for a
// motor class without an efficiency curve here.
std::optional<double> motor_efficiency(const Motor& motor, double output_kw);

// Efficiency (fraction) of the drive transmitting `shaft_kw`.
double drive_efficiency(Drive drive, double shaft_kw);

std::string_view fan_type_name(FanType type);

}  // namespace talvero::energy
