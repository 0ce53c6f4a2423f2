// MDIfrm: the main window. It holds the child windows and the menus from
// which everything else starts.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <array>

class QAction;
class QMenu;
class QMdiSubWindow;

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

    QMdiArea* area() const { return area_; }
    QAction* menu_action(int index) const;  // by txt_menu index (0..31)
    QAction* info_action() const { return info_; }
    QAction* us_action() const { return us_; }
    QAction* metric_action() const { return metric_; }

    // Size rule: a normal window of 9696 x 7272 twips when the screen is
    // larger than 1024 x 768 both ways, else maximised.
    void place_on_screen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* add(QMenu* menu, int index);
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

// Twips (1440 to the inch) to pixels on `w`'s screen.
int twips_to_pixels(int twips, const QWidget* w, bool horizontal = true);

}  // namespace soral
