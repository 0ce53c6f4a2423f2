#include "shell/screen_fit.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace soral {

namespace {

// The window manager's frame, before the window has one to measure: a title
// bar and thin borders.
constexpr QMargins kTypicalFrame(4, 30, 4, 4);

QScreen* screen_of(const QWidget* w)
{
    if (w && w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

QMargins frame_of(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    // Not shown yet, or shown without decorations so far: allow for a frame.
    if (m.top() <= 0 && !(window->windowFlags() & Qt::FramelessWindowHint)) return kTypicalFrame;
    return m;
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !w->property("soral_fitted").toBool()) {
                w->setProperty("soral_fitted", true);
                if (!w->isMaximized() && !w->isFullScreen()) fit_to_screen(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QRect available_room(const QWidget* window)
{
    const QScreen* screen = screen_of(window);
    if (!screen) return QRect(0, 0, 1024, 768);
    return screen->availableGeometry().marginsRemoved(window ? frame_of(window) : kTypicalFrame);
}

void refresh_size_hints(QWidget* root)
{
    if (!root) return;
    // Layouts keep the sizes their items asked for until the event loop
    // gets round to them; a size wanted now must not be an old one.
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) w->updateGeometry();
    const auto layouts = root->findChildren<QLayout*>();
    for (QLayout* l : layouts) l->invalidate();
    if (root->layout()) root->layout()->invalidate();
}

void fit_to_screen(QWidget* window)
{
    if (!window) return;
    const QScreen* screen = screen_of(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frame_of(window);
    const QSize room = area.marginsRemoved(frame).size();
    // Not QWidget::adjustSize(): it caps a window at two thirds of the
    // screen, which cut the fan detail window to a scrolled third on a laptop.
    // A scroll area learns nothing of what its content came to hold since its
    // size was first asked (texts, a filled grid): ask it afresh.
    for (FitScrollArea* area : window->findChildren<FitScrollArea*>()) {
        if (area->widget()) refresh_size_hints(area->widget());
        area->updateGeometry();
    }
    QSize wanted = window->size();
    if (!window->testAttribute(Qt::WA_Resized)) wanted = window->sizeHint().expandedTo(window->minimumSizeHint());
    const QSize size = wanted.boundedTo(room).expandedTo(window->minimumSize().boundedTo(room));
    if (size != window->size()) window->resize(size);
    // Wholly inside the available area, frame included.
    QRect outer = QRect(window->pos(), size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    if (!window->testAttribute(Qt::WA_Moved) && window->parentWidget()) outer.moveCenter(window->parentWidget()->window()->frameGeometry().center());
    if (outer.right() > area.right()) outer.moveRight(area.right());
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.left() < area.left()) outer.moveLeft(area.left());
    if (outer.top() < area.top()) outer.moveTop(area.top());
    if (outer.topLeft() != window->pos()) window->move(outer.topLeft());
}

FitScrollArea::FitScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

QSize FitScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (!content) return QScrollArea::sizeHint();
    QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
    const int f = 2 * frameWidth();
    hint += QSize(f, f);
    const QRect room = available_room(window());
    // Where one direction must scroll, its scroll bar takes room in the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize bounded = hint.boundedTo(room.size());
    QSize out = bounded;
    if (hint.height() > room.height()) out.setWidth(std::min(hint.width() + bar, room.width()));
    if (hint.width() > room.width()) out.setHeight(std::min(hint.height() + bar, room.height()));
    return out;
}

QSize FitScrollArea::minimumSizeHint() const
{
    // Small enough for any screen: what does not fit scrolls.
    return QSize(120, 90);
}

FitScrollArea* scroll_content(QWidget* window, QWidget* content)
{
    auto* area = new FitScrollArea(window);
    area->setObjectName(QStringLiteral("window_scroll"));
    area->setWidget(content);
    area->setFocusProxy(content);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

void keep_windows_on_screen(QApplication& app)
{
    static ScreenKeeper* keeper = nullptr;
    if (keeper) return;
    keeper = new ScreenKeeper(&app);
    app.installEventFilter(keeper);
}

}  // namespace soral
