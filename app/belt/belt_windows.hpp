// The belt drive windows as the fan detail window starts them: the request
// filled from its belt frame and its fan, one library call, the message of a
// failure or the window of the drives found.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/belt_logic.hpp"

class QDialog;
class QWidget;

namespace soral::belt {

// What a start reads from the window that asks for it.
struct BeltStart {
    BeltFrame frame;
    FanResultRec fan;        // the fan as that window shows it
    QString detail_caption;  // that window's caption
};

// Standard motors: fills the request and calculates.
void start_standard(const BeltStart& start, QWidget* parent);
// The user's motor: fills the request, opens frmCustom and calculates when
// the dialog was confirmed.
void start_custom(const BeltStart& start, QWidget* parent);

// One library call with the request in `state()`; on success the drives
// replace the list and the drive window is shown. Returns whether it was.
bool calculate(const BeltStart& start, QWidget* parent);

// How the two modal windows are shown: exec() unless a test runs them
// itself. nullptr restores exec().
using ModalRunner = std::function<void(QDialog& dialog)>;
void set_modal_runner(ModalRunner runner);

// Reads the belt frame and the fan of the window that asked; empty when
// that window is not one that has them.
using BeltSource = std::function<std::optional<BeltStart>(QWidget* from)>;

// Registers the Standard and Custom actions of the fan detail window and its
// clearing of the custom motor data; `source` reads that window (the
// program's fan detail window when none is given).
void register_belt_windows(BeltSource source = {});

// The belt frame, the fan and the caption of a fan detail window.
std::optional<BeltStart> from_fan_detail(QWidget* from);

}  // namespace soral::belt
