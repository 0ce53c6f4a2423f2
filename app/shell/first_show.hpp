// The moment a main window is first on the screen: mapped by the window
// manager, painted and sent to the display.
//
// after_first_shown() runs work that the first sight of the window does not
// need right after that moment. How start-up is timed: with
// SORAL_EXIT_WHEN_SHOWN=1 in the environment a program ends at that moment,
// without tearing anything down, so the time of the whole run is the time to
// a visible window; with SORAL_EXIT_WHEN_SHOWN=ready it ends once the work
// after the first sight is done too (exit_if_ready_asked()).
// scripts/bench-startup times the program and a bare main window this way.
// Header only: the bare window uses it without the program's modules.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace soral {

// Calls `then` once, on the turn of the event loop after the window's first
// exposure (the exposure paints the window and the next turn sends the
// picture to the display), or after `latest` milliseconds if the window is
// never exposed (started minimised, say).
class FirstShown : public QObject {
public:
    FirstShown(QWidget* window, std::function<void()> then, int latest) : QObject(window), then_(std::move(then))
    {
        window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { fire(); });
        if (window->windowHandle()->isExposed()) QTimer::singleShot(0, this, [this] { fire(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, [this] { fire(); });
        return false;
    }

private:
    void fire()
    {
        if (!then_) return;
        auto then = std::move(then_);
        then_ = nullptr;
        then();
    }
    std::function<void()> then_;
};

// Call right after the window's show().
inline void after_first_shown(QWidget* window, std::function<void()> then, int latest = 1000)
{
    if (!window->windowHandle()) {
        QTimer::singleShot(0, std::move(then));
        return;
    }
    new FirstShown(window, std::move(then), latest);
}

inline void exit_for_timing()
{
    QCoreApplication::processEvents();  // what is painted goes to the display
    std::fflush(stdout);
    std::_Exit(0);
}

// Call right after the main window's show(), after any after_first_shown()
// of the same window (the last filter installed sees the exposure first).
inline void exit_when_shown_if_asked(QWidget* main_window)
{
    if (qEnvironmentVariable("SORAL_EXIT_WHEN_SHOWN") != QLatin1String("1") || !main_window->windowHandle()) return;
    new FirstShown(main_window, exit_for_timing, 60000);
}

// Call when the start-up work is all done.
inline void exit_if_ready_asked()
{
    if (qEnvironmentVariable("SORAL_EXIT_WHEN_SHOWN") == QLatin1String("ready")) exit_for_timing();
}

}  // namespace soral
