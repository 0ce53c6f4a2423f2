// How start-up is timed: with SORAL_EXIT_WHEN_SHOWN set in the environment,
// a program ends the moment its main window is on the screen (mapped by the
// window manager, painted and sent to the display), without tearing anything
// down, so that the time of the whole run is the time to a visible window.
// scripts/bench-startup times the program and a bare main window this way.
// Header only: the bare window uses it without the program's modules.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace soral {

class ExitWhenShown : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && !done_) {
            done_ = true;
            // The expose paints the window once this filter returns; the
            // next turn of the event loop sends the picture to the display.
            QTimer::singleShot(0, [] {
                QCoreApplication::processEvents();
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool done_ = false;
};

// Call right after the main window's show().
inline void exit_when_shown_if_asked(QWidget* main_window)
{
    if (!qEnvironmentVariableIsSet("SORAL_EXIT_WHEN_SHOWN") || !main_window->windowHandle()) return;
    auto* watch = new ExitWhenShown(main_window);
    main_window->windowHandle()->installEventFilter(watch);
    if (main_window->windowHandle()->isExposed()) {
        QEvent expose(QEvent::Expose);
        watch->eventFilter(main_window->windowHandle(), &expose);
    }
}

}  // namespace soral
