// MDIfrm: the main window. It holds the child windows and the menus from
// which everything else starts.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QMdiSubWindow;
class QPrintDialog;

namespace soral {

class ShellWindow;
class frmBrowser;

enum class ChildKind { catalog = 0, selection = 1, order = 2, info = 3 };

// The client area with the program's background picture.
class MdiArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap logo_;  // the faint fan, drawn once per size
};

class MDIfrm : public QMainWindow {
public:
    MDIfrm();
    ~MDIfrm() override;

    static QString caption();

    // Takes a child window built by its own module: it joins the client area
    // hidden, and its menu item becomes available.
    void attach(ChildKind kind, QWidget* window, ShellWindow* shell);
    QMdiSubWindow* sub_window(ChildKind kind) const { return subs_[static_cast<std::size_t>(kind)]; }
    void show_child(ChildKind kind);

    // Sets every menu caption from the label tables.
    void load_text();
    // Ticks the unit item of the system in force.
    void show_units();

    // Menu actions, callable without the menu.
    void close_all_windows();
    void choose_units(bool us_customary_item);
    void open_language_dialog();
    // What OK of the language dialog does for a language chosen outside
    // start-up.
    void apply_language(int language, int previous);
    void open_user_dialog();
    void open_about();
    void open_printer_setup();
    // File > Printer Setup: the setup dialog on the program's printer.
    static std::unique_ptr<QPrintDialog> printer_setup_dialog(QWidget* parent);

    QMdiArea* area() const { return area_; }
    QAction* menu_action(int index) const;  // by txt_menu index (0..31)
    QAction* info_action() const { return info_; }
    QAction* us_action() const { return us_; }
    QAction* metric_action() const { return metric_; }

    // Size rule: maximised on a screen of 1024 x 768 or less. On a larger
    // screen the geometry of the last run when there is one, else a normal
    // window large enough for every child window at its own size (within the
    // available screen), centred.
    void place_on_screen();
    // After child windows joined a window that place_on_screen() sized by
    // the rule above: it grows, centred, where they need more room.
    void fit_children();
    // The size a normal main window needs so that every child window fits
    // its client area at the child's own size, within `available`.
    QSize needed_size(const QRect& available) const;
    // Saves the geometry and state in the program's settings file.
    void save_geometry() const;
    // Restores them; false when the file holds none.
    bool restore_geometry();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A child window's caption goes on to the sub-window that holds it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add(QMenu* menu, int index);
    bool sized_by_rule_ = false;  // place_on_screen() chose the size from the child windows
    void changed_units();

    MdiArea* area_ = nullptr;
    std::array<QMenu*, 4> menus_{};
    std::array<QAction*, 32> actions_{};
    QAction* info_ = nullptr;
    QAction* us_ = nullptr;
    QAction* metric_ = nullptr;
    QMenu* units_menu_ = nullptr;
    std::array<QMdiSubWindow*, 4> subs_{};
    std::array<ShellWindow*, 4> shells_{};
    std::vector<QMdiSubWindow*> opened_;  // in order of first showing
};

// The program's own settings beside tal_def.ini (which keeps its fixed
// layout): the main window's geometry between runs.
QString window_settings_path(const QString& start_dir);

// Twips (1440 to the inch) to pixels on `w`'s screen.
int twips_to_pixels(int twips, const QWidget* w, bool horizontal = true);

}  // namespace soral
