#include "shell/window_actions.hpp"

#include <array>
#include <utility>

namespace soral {

namespace {
std::array<WindowActionHandler, static_cast<std::size_t>(WindowAction::count)>& handlers()
{
    static std::array<WindowActionHandler, static_cast<std::size_t>(WindowAction::count)> table;
    return table;
}
}  // namespace

void set_window_action(WindowAction action, WindowActionHandler handler)
{
    if (action < WindowAction::count) handlers()[static_cast<std::size_t>(action)] = std::move(handler);
}

bool has_window_action(WindowAction action)
{
    return action < WindowAction::count && static_cast<bool>(handlers()[static_cast<std::size_t>(action)]);
}

void run_window_action(WindowAction action, QWidget* from)
{
    if (!has_window_action(action)) return;
    // A copy: the handler may register or clear actions while it runs.
    const WindowActionHandler handler = handlers()[static_cast<std::size_t>(action)];
    handler(from);
}

}  // namespace soral
