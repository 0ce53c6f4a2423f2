// Windows of different modules open one another through this table: the
// module that builds the target window registers its action at start-up
// (from the program's load_child_windows, or from a test), the window that
// opens it runs the action. An action nobody registered leaves its button
// disabled, so each window can be built and tested before its targets exist.
#pragma once

#include <cstddef>
#include <functional>

class QWidget;

namespace soral {

enum class WindowAction : std::size_t {
    belt_standard,      // fan detail window: belt drives with the standard motor
    belt_custom,        // fan detail window: the custom motor dialog
    fan_curves,         // fan detail window: curve table window
    fan_drawing,        // fan detail window: dimension drawing window
    explorer_drawing,   // product explorer: dimension drawing window
    explorer_graph,     // product explorer: performance graph window
    explorer_to_basket, // product explorer: "TO SELECT", the selection basket
    print_chart,        // report kind 1, from the fan detail or graph window
    print_drawing,      // report kind 2
    print_datasheet,    // report kind 3
    print_curves,       // report kind 4
    print_belt,         // report kind 5
    clear_custom_motor, // fan detail window, Exit: the custom motor data of the belt request back to 0
    fan_to_basket,      // fan detail or belt window: the fan with its duty (and drive) into the basket
    count
};

// `from` is the window whose button or menu item asked for the action; a
// handler reads what it needs from that window's public interface.
using WindowActionHandler = std::function<void(QWidget* from)>;

void set_window_action(WindowAction action, WindowActionHandler handler);
bool has_window_action(WindowAction action);
// Runs the registered handler; does nothing when there is none.
void run_window_action(WindowAction action, QWidget* from);

}  // namespace soral
