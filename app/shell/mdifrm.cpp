#include "shell/mdifrm.hpp"

#include <QScrollArea>
#include "shell/screen_fit.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>

#include "shell/browser.hpp"
#include "shell/dialogs.hpp"
#include "core/files.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "shell/printer.hpp"
#include "core/settings.hpp"
#include "shell/shell_window.hpp"
#include "core/testi.hpp"

namespace soral {

int twips_to_pixels(int twips, const QWidget* w, bool horizontal)
{
    const int dpi = horizontal ? w->logicalDpiX() : w->logicalDpiY();
    return static_cast<int>(twips * static_cast<double>(dpi) / 1440.0 + 0.5);
}

namespace {

// The fan of the program's picture as a faint mark behind the child
// windows: flat shapes, without the picture's gradient and outlines, which
// at the mark's faintness no one could see but which cost many times the
// drawing of the rest (an outline along a curve is the dearest thing a
// painter draws).
QPixmap fan_watermark(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size * 0.46;
    auto ring = [&](QPointF at, double radius, double width) {
        QPainterPath path;
        path.addEllipse(at, radius + width / 2, radius + width / 2);
        path.addEllipse(at, radius - width / 2, radius - width / 2);
        p.setBrush(QColor(60, 80, 105));
        p.drawPath(path);
    };
    p.setBrush(QColor(208, 218, 229));
    p.drawEllipse(c, r, r);
    ring(c, r, size / 40.0);
    QPainterPath blades;
    blades.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 7; ++i) {
        QPainterPath blade;
        blade.moveTo(0, -r * 0.16);
        blade.cubicTo(r * 0.35, -r * 0.35, r * 0.55, -r * 0.15, r * 0.82, r * 0.05);
        blade.cubicTo(r * 0.55, r * 0.10, r * 0.30, r * 0.05, 0, r * 0.16);
        blades.addPath(QTransform().translate(c.x(), c.y()).rotate(360.0 / 7 * i).map(blade));
    }
    p.setBrush(QColor(38, 96, 160));
    p.drawPath(blades);
    p.setBrush(QColor(225, 230, 236));
    p.drawEllipse(c, r * 0.2, r * 0.2);
    ring(c, r * 0.2, size / 60.0);
    return pm;
}

}  // namespace

void MdiArea::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(58, 92, 132));
    sky.setColorAt(1, QColor(24, 42, 66));
    p.fillRect(r, sky);
    const int size = qMin(r.width(), r.height()) * 55 / 100;
    if (size > 40) {
        // The mark changes only with the size of the client area.
        if (logo_.width() != size) logo_ = fan_watermark(size);
        p.setOpacity(0.18);
        p.drawPixmap(r.center() - QPoint(size / 2, size / 2), logo_);
        p.setOpacity(0.35);
        QFont f(QStringLiteral("Arial"), qMax(10, size / 9), QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(r.left(), r.center().y() + size / 2, r.width(), size / 4), Qt::AlignCenter,
                   QStringLiteral("TALVERO"));
    }
}

MDIfrm::MDIfrm()
{
    setObjectName(QStringLiteral("MDIfrm"));
    setWindowTitle(caption());
    setWindowIcon(QIcon(fan_picture(64)));
    area_ = new MdiArea;
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    statusBar()->setSizeGripEnabled(true);

    for (int m = 0; m < 4; ++m) {
        menus_[static_cast<std::size_t>(m)] = menuBar()->addMenu(QString());
        actions_[static_cast<std::size_t>(m * 10)] = menus_[static_cast<std::size_t>(m)]->menuAction();
    }
    QMenu* file = menus_[0];
    connect(add(file, 2), &QAction::triggered, this, &MDIfrm::open_printer_setup);
    connect(add(file, 3), &QAction::triggered, this, &MDIfrm::close_all_windows);
    file->addSeparator();
    connect(add(file, 1), &QAction::triggered, this, &QWidget::close);

    QMenu* open = menus_[1];
    for (int i = 11; i <= 13; ++i) {
        QAction* a = add(open, i);
        a->setEnabled(false);  // until the window is attached
        const auto kind = static_cast<ChildKind>(i - 11);
        connect(a, &QAction::triggered, this, [this, kind] { show_child(kind); });
    }
    info_ = open->addAction(QStringLiteral("&Info"));
    info_->setObjectName(QStringLiteral("menu_info"));
    connect(info_, &QAction::triggered, this, [this] { show_child(ChildKind::info); });

    QMenu* setup = menus_[2];
    connect(add(setup, 21), &QAction::triggered, this, &MDIfrm::open_language_dialog);
    units_menu_ = setup->addMenu(QString());
    actions_[23] = units_menu_->menuAction();
    us_ = add(units_menu_, 24);
    metric_ = add(units_menu_, 25);
    us_->setCheckable(true);
    metric_->setCheckable(true);
    connect(us_, &QAction::triggered, this, [this] { choose_units(true); });
    connect(metric_, &QAction::triggered, this, [this] { choose_units(false); });
    connect(add(setup, 22), &QAction::triggered, this, &MDIfrm::open_user_dialog);

    connect(add(menus_[3], 31), &QAction::triggered, this, &MDIfrm::open_about);

    // The information browser belongs to the shell: it is always there.
    auto* browser = new frmBrowser;
    attach(ChildKind::info, browser, browser);
    load_text();
    show_units();
}

MDIfrm::~MDIfrm() = default;

QString MDIfrm::caption()
{
    return QStringLiteral("TALVERO - ") + kAppTitle +
           QStringLiteral(" Ver. %1.%2").arg(version_major()).arg(version_minor());
}

QAction* MDIfrm::add(QMenu* menu, int index)
{
    QAction* a = menu->addAction(QString());
    a->setObjectName(QStringLiteral("menu_%1").arg(index));
    actions_[static_cast<std::size_t>(index)] = a;
    return a;
}

QAction* MDIfrm::menu_action(int index) const
{
    return index >= 0 && index < 32 ? actions_[static_cast<std::size_t>(index)] : nullptr;
}

void MDIfrm::load_text()
{
    for (int i = 0; i < 32; ++i) {
        if (QAction* a = actions_[static_cast<std::size_t>(i)]) a->setText(txt(Txt::menu, i));
    }
    for (int m = 0; m < 4; ++m) menus_[static_cast<std::size_t>(m)]->setTitle(txt(Txt::menu, m * 10));
    units_menu_->setTitle(txt(Txt::menu, 23));
}

void MDIfrm::show_units()
{
    us_->setChecked(g().imperial);
    metric_->setChecked(!g().imperial);
}

void MDIfrm::attach(ChildKind kind, QWidget* window, ShellWindow* shell)
{
    const auto k = static_cast<std::size_t>(kind);
    // Inside a scroll area: a child window larger than the client area
    // scrolls there instead of being cut off at its edge.
    QWidget* held = window;
    if (kind != ChildKind::info) {
        auto* scroll = new FitScrollArea;
        scroll->setObjectName(QStringLiteral("child_scroll"));
        scroll->setWidget(window);
        scroll->setFocusProxy(window);
        scroll->setWindowTitle(window->windowTitle());
        window->installEventFilter(this);
        held = scroll;
    }
    QMdiSubWindow* sub = area_->addSubWindow(held);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    if (kind != ChildKind::info) {
        // Held open by the shell: no close box; "Close All Windows" hides them.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowMinMaxButtonsHint);
    }
    sub->hide();
    subs_[k] = sub;
    shells_[k] = shell;
    if (kind != ChildKind::info) actions_[11 + k]->setEnabled(true);
}

void MDIfrm::show_child(ChildKind kind)
{
    const auto k = static_cast<std::size_t>(kind);
    QMdiSubWindow* sub = subs_[k];
    if (!sub) return;
    if (kind == ChildKind::catalog && shells_[k]) shells_[k]->clear_all();
    sub->move(0, 0);
    if (kind == ChildKind::info) {
        sub->showMaximized();
    } else {
        sub->show();
        sub->widget()->show();
    }
    area_->setActiveSubWindow(sub);
    sub->widget()->setFocus();
    if (kind != ChildKind::info) {
        area_->cascadeSubWindows();
        // Cascading gives each window its own size; the one just opened
        // takes the rest of the client area, so its grid shows more rows.
        // The child scrolls inside it when the client area is smaller than the child.
        const QRect room = area_->viewport()->rect();
        sub->resize(QSize(room.right() - sub->x() + 1, room.bottom() - sub->y() + 1)
                        .expandedTo(QSize(200, 150))
                        .boundedTo(room.size()));
    }
    if (std::find(opened_.begin(), opened_.end(), sub) == opened_.end()) opened_.push_back(sub);
}

void MDIfrm::close_all_windows()
{
    for (QMdiSubWindow* sub : area_->subWindowList()) sub->hide();
}

void MDIfrm::choose_units(bool us_customary_item)
{
    // The checkable item has already flipped its own mark; what counts is
    // the system in force before the choice. A checked item switches to the
    // other system, an unchecked one to its own.
    const bool was_checked = us_customary_item ? g().imperial : !g().imperial;
    const bool to_imperial = us_customary_item ? !was_checked : was_checked;
    g().imperial = to_imperial;
    g().settings.measure_system = to_imperial ? 1 : 0;
    show_units();
    save_settings();
    changed_units();
}

void MDIfrm::changed_units()
{
    for (ShellWindow* w : shells_) {
        if (!w) continue;
        w->ini_units();
        w->change_units();
    }
}

void MDIfrm::open_language_dialog()
{
    const int previous = g().settings.language;
    frmLanguage dialog(previous, g().custom_language, this);
    centre_window(&dialog);
    dialog.exec();
    apply_language(dialog.language(), previous);
}

void MDIfrm::apply_language(int language, int previous)
{
    g().settings.language = static_cast<qint16>(language);
    if (language == previous || g().starting) return;
    if (language == 6) {
        const CustomLoad loaded = load_custom(g().start_dir);
        if (loaded != CustomLoad::ok) {
            // The file has changed since start-up: tell the user and keep
            // the language in force rather than end the session.
            if (loaded == CustomLoad::end_of_file) {
                messages().message(MessageKind::error, kErrorTitle, QString::fromLatin1(kEndOfFileMessage));
            }
            g().settings.language = static_cast<qint16>(previous);
            if (previous >= 1 && previous <= 5) load_builtin(previous);
            return;
        }
    } else {
        load_builtin(language);
    }
    save_settings();
    load_text();
    for (ShellWindow* w : shells_) {
        if (w) w->inizializza_testi();
    }
}

void MDIfrm::open_user_dialog()
{
    frmUserData dialog(g().settings, this);
    centre_window(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.store(g().settings);
        save_settings();
    }
}

void MDIfrm::open_about()
{
    frmAbout dialog(this);
    centre_window(&dialog);
    dialog.exec();
}

std::unique_ptr<QPrintDialog> MDIfrm::printer_setup_dialog(QWidget* parent)
{
    // The choice made here stays in the program's one printer for the rest
    // of the run: every report prints on it.
    auto dialog = std::make_unique<QPrintDialog>(&program_printer(), parent);
    dialog->setWindowTitle(without_mnemonic(txt(Txt::menu, 2)));
    // Setting up, not printing: no page range or copies to choose here.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // It keeps a choice; it prints nothing.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    }
    return dialog;
}

void MDIfrm::open_printer_setup()
{
    const std::unique_ptr<QPrintDialog> dialog = printer_setup_dialog(this);
    dialog->exec();
}

QString window_settings_path(const QString& start_dir) { return path_or_new(start_dir, QStringLiteral("soral.ini")); }

QSize MDIfrm::needed_size(const QRect& available) const
{
    // The 9696 x 7272 twips of old were meant for the fonts of their time:
    // today's child windows need more, and the result grids are better for
    // every row they can show.
    QSize child(0, 0);
    for (std::size_t k = 0; k < subs_.size(); ++k) {
        if (!subs_[k] || static_cast<ChildKind>(k) == ChildKind::info) continue;
        child = child.expandedTo(subs_[k]->sizeHint().expandedTo(subs_[k]->size()));
    }
    const int chrome_w = width() - area_->viewport()->width();
    const int chrome_h = height() - area_->viewport()->height();
    QSize need = QSize(twips_to_pixels(9696, this, true), twips_to_pixels(7272, this, false))
                     .expandedTo(child + QSize(chrome_w, chrome_h));
    // Use most of the screen: the extra room goes to the result grids.
    need = need.expandedTo(available.size() * 0.85);
    // The window manager's frame around the window takes room on screen too.
    const QSize frame = frameGeometry().size() - geometry().size();
    return need.boundedTo(available.size() - frame);
}

void MDIfrm::save_geometry() const
{
    if (g().start_dir.isEmpty()) return;
    const QString path = window_settings_path(g().start_dir);
    const QString error = write_window_settings(path, saveGeometry(), saveState(), g().listener);
    if (!error.isEmpty())
        messages().message(MessageKind::error, kErrorTitle, QStringLiteral("%1 could not be written:\n%2").arg(path, error));
}

bool MDIfrm::restore_geometry()
{
    if (g().start_dir.isEmpty()) return false;
    const QString path = find_path(g().start_dir, QStringLiteral("soral.ini"));
    if (path.isEmpty()) return false;
    QSettings settings(path, QSettings::IniFormat);
    const QByteArray geometry = settings.value(QStringLiteral("MainWindow/geometry")).toByteArray();
    // A damaged entry is ignored: the window then opens at its default size.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
    restoreState(settings.value(QStringLiteral("MainWindow/state")).toByteArray());
    return true;
}

void MDIfrm::place_on_screen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    if (s.width() <= 1024 || s.height() <= 768) {
        showMaximized();
        return;
    }
    if (restore_geometry()) {
        // restoreGeometry brings a window of another screen back into view.
        show();
        return;
    }
    ensurePolished();
    resize(needed_size(screen->availableGeometry()));
    centre_window(this);
    showNormal();
    sized_by_rule_ = true;
}

void MDIfrm::fit_children()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!sized_by_rule_ || !screen || isMaximized()) return;
    const QSize need = needed_size(screen->availableGeometry());
    if (need.width() <= width() && need.height() <= height()) return;
    resize(size().expandedTo(need));
    centre_window(this);
}

bool MDIfrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType()) {
        auto* child = static_cast<QWidget*>(watched);
        for (QMdiSubWindow* sub : subs_) {
            auto* scroll = sub ? qobject_cast<QScrollArea*>(sub->widget()) : nullptr;
            if (scroll && scroll->widget() == child) {
                scroll->setWindowTitle(child->windowTitle());
                sub->setWindowTitle(child->windowTitle());
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIfrm::closeEvent(QCloseEvent* event)
{
    save_geometry();
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) (*it)->hide();
    event->accept();
}

}  // namespace soral
