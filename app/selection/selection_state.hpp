// What the selection window shares with the windows it opens: the inputs as
// typed, the duty of the last run and the way to open the fan detail window.
#pragma once

#include <QString>
#include <functional>

#include "selection/selection_logic.hpp"
#include "talvero/talvero.h"

class QWidget;

namespace soral {

struct SelectionState {
    selection::DutyInput input;     // `DutyInput`: values as typed and their units
    selection::DutyOptions options; // the four option groups as last set
    double motor_efficiency = 0.85; // fraction, set at each run
    EngineDuty duty{};              // `EngineDuty` of the last run, metric base units
};

SelectionState& selection_state();

// The fan detail window registers how it opens (modal, for `current_fan` of
// the bridge); until then the selection window cannot open a fan and keeps
// its Details button disabled.
using FanDetailOpener = std::function<void(QWidget* parent)>;
void set_fan_detail_opener(FanDetailOpener opener);
const FanDetailOpener& fan_detail_opener();

}  // namespace soral
