// The duty as the selection window was given it: the inputs as typed with
// their units, the option groups and the duty of the last run in the
// library's base units. The fan detail values, the belt request and the
// printed reports read it; the selection window keeps the program's one.
#pragma once

#include "core/selection_logic.hpp"
#include "talvero/talvero.h"

namespace soral {

struct SelectionState {
    selection::DutyInput input;     // `DutyInput`: values as typed and their units
    selection::DutyOptions options; // the four option groups as last set
    double motor_efficiency = 0.85; // fraction, set at each run
    EngineDuty duty{};              // `EngineDuty` of the last run, metric base units
};

// The program's: what its selection window last ran.
SelectionState& selection_state();

}  // namespace soral
