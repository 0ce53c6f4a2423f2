// The start-up procedure up to the point where the main window is built:
// directories, the custom language flag, the archive installer, the user
// settings (or the first-run questions), the labels, the product tables and
// the default duty. The user-facing parts go through `StartupUi`, so the
// sequence runs the same with real dialogs and in tests.
#pragma once

#include <QString>

#include "core/global.hpp"
#include "core/messages.hpp"

namespace soral {

class StartupUi : public MessageSink {
public:
    // The language dialog: returns 1..6, or 0 when it was closed without a
    // choice. `current` is preselected (none for 0).
    virtual int ask_language(int current, bool custom_available) = 0;
    // The user data dialog; edits settings.user_data.
    virtual void ask_user_data(UserSettings& settings) = 0;
    // The default units dialog: 0 metric, 1 U.S. customary.
    virtual int ask_default_units() = 0;
    // Shown while the archive installer runs, hidden again by `end_busy`.
    virtual void begin_busy() {}
    virtual void end_busy() {}
};

enum class StartupResult { ok, quit };

// Steps that come before the main window. `start_dir` is the folder the
// program started in.
StartupResult run_startup(const QString& start_dir, StartupUi& ui);

// Labels for `language` at start-up: the built-in set, then tal_lang.ini
// over it for Custom. False when the application has to end (the custom
// file is short or unreadable; the user has been told where there is
// something to tell).
enum class LabelLoad { ok, bad_language, quit };
LabelLoad load_startup_labels(int language, const QString& start_dir, MessageSink& sink);

// The first-run questions: language, labels, user data, default units, then
// tal_def.ini is written.
StartupResult first_run(StartupUi& ui);

}  // namespace soral
