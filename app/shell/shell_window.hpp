// What the main window asks of the child windows it holds: new captions
// after a language change, new units after a change of the unit system.
#pragma once

namespace soral {

class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // Sets every caption from the label tables (at load and after a
    // language change).
    virtual void inizializza_testi() = 0;
    // Column headings and unit captions of the unit system in force.
    virtual void ini_units() {}
    // Values already shown, recomputed in the unit system in force.
    virtual void change_units() {}
    // Back to the state of a fresh opening (the catalogue before it is shown).
    virtual void clear_all() {}
};

}  // namespace soral
