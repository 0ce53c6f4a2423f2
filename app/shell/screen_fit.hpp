// Windows that fit the screen they open on. A window starts at the size its
// content asks for, but never larger than the room the screen leaves; what
// does not fit then scrolls instead of being cut off.
#pragma once

#include <QRect>
#include <QScrollArea>

class QApplication;

namespace soral {

// The room a top-level window may take on the screen it is on (else the
// primary screen): the available area less the window manager's frame.
QRect available_room(const QWidget* window);

// Makes the layouts under `root` ask their widgets afresh, so that the size
// hints read next include texts and contents set since they were last asked.
void refresh_size_hints(QWidget* root);

// Sizes a top-level window to its size hint (or keeps the size it was
// given) within the room, and moves it wholly into the available area.
void fit_to_screen(QWidget* window);

// A scroll area that asks for its content's whole size (within the screen)
// rather than Qt's small default: a window holding one is as large as its
// content where there is room, and scrolls where there is not.
class FitScrollArea : public QScrollArea {
public:
    explicit FitScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Puts `content` (the widget a window's controls are built on) into a
// FitScrollArea that fills `window`; returns the scroll area.
FitScrollArea* scroll_content(QWidget* window, QWidget* content);

// Keeps every top-level window of the application within the screen at its
// first showing: dialogs, message boxes and file dialogs included.
void keep_windows_on_screen(QApplication& app);

}  // namespace soral
