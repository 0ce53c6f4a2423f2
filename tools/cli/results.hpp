// What `talvero select`, `fan`, `chart` and `report` compute, apart from how
// the command prints or writes it, so that the web service answers with the
// same figures by construction.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli.hpp"
#include "duty_args.hpp"

namespace talvero::cli {

// The options and flags of `talvero select`.
const std::vector<std::string>& select_options();
const std::vector<std::string>& select_flags();

struct SelectResult {
    Table table;  // empty rows: no fan of the chosen series meets the duty
    // What the command says on its error stream, in order (a series without
    // a fan, the list being full).
    std::vector<std::string> notes;
    // The series the library does not know (code 103), as given.
    std::vector<std::string> unknown_series;
    // For each row, the figures whose unit follows --us-units, in SI whatever
    // the units, as the metric list shows them: what the web service adds
    // beside the texts.
    struct SiFigures {
        std::optional<double> shaft_power_kw;
        std::optional<double> outlet_velocity_m_s;
    };
    std::vector<SiFigures> si;
};

// Ranks the fans of the series `args` names (as `talvero select` reads its
// options) for the duty. Throws UsageError or Failure.
SelectResult select_fans(const Args& args, Format format);

// The sections of `talvero fan`.
struct FanPoint {
    std::string designation;
    Table point, spectrum, energy;
    Table pressure;  // the sound pressure bands at the listener; no rows without one
};

// One fan at a duty. Throws Failure with the library's code: 103 or 104
// when the fan is unknown, 105 when it has no operating point there.
// With a listener, the sound pressure levels where it stands as well.
FanPoint fan_point(const std::string& designation, const DutyArgs& duty,
                   const std::optional<acoustics::Listener>& listener = std::nullopt);

// The JSON document `talvero fan --format json` prints.
std::string fan_json(const FanPoint& fan);

}  // namespace talvero::cli
