/*
 * Runs the fan detail window's belt actions: each start reads a BeltStart from the asking window,
 * fills the shared request in state(), makes one calculate_drives call, then either posts a
 * warning or opens frmTrasmiss. Standard and Custom differ in how the request is filled and in the
 * custom_run flag they leave for the drive window. Every modal dialog goes through a replaceable
 * runner, so a test can drive the dialogs instead of exec().
 */
#include "belt/belt_windows.hpp"

#include <QDialog>
#include <cmath>

#include "belt/frm_custom.hpp"
#include "belt/frm_trasmiss.hpp"
#include "detail/frm_soral.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"
#include "shell/window_actions.hpp"

namespace soral::belt {
namespace {

ModalRunner& runner()
{
    // A function-local static, built on first use; it stays empty, so exec() is used, until
    // set_modal_runner stores a callable.
    static ModalRunner r;
    return r;
}

void run_modal(QDialog& dialog)
{
    // An empty std::function tests false, which is how passing nullptr to set_modal_runner brings
    // back exec().
    if (runner())
        runner()(dialog);
    else
        dialog.exec();
}

}  // namespace

void set_modal_runner(ModalRunner r) { runner() = std::move(r); }

namespace {

void show_drives(const BeltStart& start, QWidget* parent)
{
    frmTrasmiss window(start.detail_caption, parent);
    // custom_run is set by the caller just before this, so the window learns which kind of motor
    // the drives were sized for.
    window.custom_motor = state().custom_run;
    run_modal(window);
}

}  // namespace

bool calculate(const BeltStart& start, QWidget* parent)
{
    // Calculates with the request exactly as state() holds it now, and leaves custom_run as it
    // was.
    if (const auto failed = calculate_drives(state(), start.fan, start.frame.belt_type)) {
        messages().message(MessageKind::warning, failed->title, failed->text);
        return false;
    }
    show_drives(start, parent);
    return true;
}

void start_standard(const BeltStart& start, QWidget* parent)
{
    BeltState& s = state();
    // The standard motors ask the library with no motor of the user's; the
    // custom motor saved before (Save, or the Custom dialog) stays for the
    // next Custom start.
    const BeltRequest kept = s.input;
    // fill_standard overwrites the request, the motor elements included, so the copy above is the
    // only place the custom motor survives the call.
    fill_standard(s.input, start.frame, start.fan);
    const auto failed = calculate_drives(s, start.fan, start.frame.belt_type);
    // Elements 8 to 16 come back from the copy before the failure check, so they are restored
    // whether the library call failed or not.
    for (std::size_t k = 8; k <= 16; ++k) s.input[k] = kept[k];
    if (failed) {
        messages().message(MessageKind::warning, failed->title, failed->text);
        return;
    }
    s.custom_run = false;
    show_drives(start, parent);
}

void start_custom(const BeltStart& start, QWidget* parent)
{
    BeltState& s = state();
    // Set before the dialog opens; only frmCustom's Cancel clears it, so the calculation below
    // runs unless Cancel was pressed.
    s.custom_confirmed = true;
    fill_common(s.input, start.frame, start.fan);
    {
        frmCustom dialog(s.input, s.custom_confirmed, parent);
        run_modal(dialog);
    }
    // Runs whether or not the dialog was confirmed.
    finish_custom(s.input, start.frame);
    if (s.custom_confirmed) {
        if (const auto failed = calculate_drives(s, start.fan, start.frame.belt_type)) {
            messages().message(MessageKind::warning, failed->title, failed->text);
        } else {
            s.custom_run = true;
            show_drives(start, parent);
        }
    }
    // Reset after every Custom start, so the flag never carries over to the next one.
    s.custom_confirmed = false;
}

std::optional<BeltStart> from_fan_detail(QWidget* from)
{
    // dynamic_cast gives null for any widget that is not a frmSoral, which turns into an empty
    // result and no start.
    const auto* detail = dynamic_cast<const frmSoral*>(from);
    if (!detail) return std::nullopt;
    const BeltChoices c = detail->belt_choices();
    // Poles and frequency are converted to double to fit the frame's fields.
    return BeltStart{{c.section, double(c.poles), double(c.frequency), c.bearing_life, c.speed_change,
                      c.centre_distance},
                     detail->fan(),
                     detail->windowTitle()};
}

void register_belt_windows(BeltSource source)
{
    // An empty source falls back to the fan detail window reader.
    if (!source) source = from_fan_detail;
    // Each lambda keeps its own copy of source, so the actions stay valid after this call returns.
    set_window_action(WindowAction::belt_standard, [source](QWidget* from) {
        if (const auto start = source(from)) start_standard(*start, from);
    });
    set_window_action(WindowAction::belt_custom, [source](QWidget* from) {
        if (const auto start = source(from)) start_custom(*start, from);
    });
    // Clearing does not read the asking window; it works only on the shared request.
    set_window_action(WindowAction::clear_custom_motor, [](QWidget*) { clear_custom_motor(state().input); });
}

}  // namespace soral::belt
