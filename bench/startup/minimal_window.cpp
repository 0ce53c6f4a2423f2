// The yardstick of the program's start-up (scripts/bench-startup): a bare Qt
// main window of the same kind, built with the same flags, with a menu bar,
// an empty multi-document area and a status bar, shown at the size the
// program's main window takes on a fresh installation.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include "shell/first_show.hpp"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal main window"));
    for (const char* title : {"&File", "&Open ..", "&Set-Up", "&Help"}) window.menuBar()->addMenu(QString::fromLatin1(title));
    window.setCentralWidget(new QMdiArea);
    window.statusBar()->setSizeGripEnabled(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.resize(screen->availableGeometry().size() * 0.85);
    window.show();
    soral::after_first_shown(&window, soral::exit_if_ready_asked);
    soral::exit_when_shown_if_asked(&window);
    return app.exec();
}
