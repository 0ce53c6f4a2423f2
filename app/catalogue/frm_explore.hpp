// frmExplore: the product explorer. A tree of families, series and models
// from the catalogue; descriptions and pictures for a family or series, the
// standard data and accessories of a model, and from a model the drawing,
// the performance graph and the basket.
#pragma once

#include <QWidget>
#include <vector>

#include "core/catalogue_logic.hpp"
#include "shell/shell_window.hpp"

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace soral {

class frmExplore : public QWidget, public ShellWindow {
public:
    explicit frmExplore(QWidget* parent = nullptr);
    ~frmExplore() override;

    // Builds the tree from the catalogue (once, at start-up): at once when
    // the window is shown, else when it is first shown or its tree is asked
    // for. The window is hidden at start-up and a large catalogue has
    // thousands of nodes.
    void fill_tree();

    // ShellWindow.
    void inizializza_testi() override;
    void ini_units() override;
    void change_units() override;
    // What the Catalog menu item does before showing the window: every node
    // collapsed, the root selected, the contents emptied.
    void clear_all() override;

    // What the windows opened from here read.
    const catalogue::TreePos& position() const { return pos_; }
    // The catalogue entry ("name,code") of the current position when it is
    // a model; empty otherwise.
    QString model_entry() const;
    QString model_name() const { return catalogue::split_entry(model_entry()).name; }
    QString model_code() const { return catalogue::split_entry(model_entry()).code; }
    // The accessory list of the model shown last.
    std::vector<catalogue::Accessory> accessories() const;
    // The standard values of the model shown last, metric, three decimals.
    const catalogue::Standards& explorer_standards() const { return standards_; }

    // Button actions, callable without the buttons.
    void press_drawing();
    void press_graph();
    void press_to_select();

    // Controls, for the shell and for tests.
    QTreeWidget* tree() const
    {
        if (tree_pending_) const_cast<frmExplore*>(this)->build_tree();
        return tree_;
    }
    QTableWidget* strip() const { return strip_; }
    QTreeWidget* accessory_list() const { return accessories_; }
    QTextEdit* family_box() const { return family_box_; }
    QTextEdit* series_box() const { return series_box_; }
    QLabel* family_heading() const { return family_heading_; }
    QLabel* series_heading() const { return series_heading_; }
    QLabel* picture() const { return picture_; }
    QPushButton* drawing_button() const { return drawing_; }
    QPushButton* graph_button() const { return graph_; }
    QPushButton* to_select_button() const { return to_select_; }
    QLabel* strip_tooltip() const { return tooltip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Cause { click, expand, collapse };
    void build_tree();
    void react(QTreeWidgetItem* node, Cause cause);
    void clear_contents();
    void clear_strip_row();
    void show_logo();
    void show_family(const QString& family);
    void show_series(const QString& code);
    void show_model();
    void show_standards();
    void conferma_selezione();
    void strip_hover(const QPoint& at);
    void update_buttons(bool model);
    void fit_strip();

    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    bool tree_pending_ = false;  // fill_tree() asked, the tree not built yet
    QLabel* range_heading_ = nullptr;
    QLabel* family_heading_ = nullptr;
    QLabel* series_heading_ = nullptr;
    QTextEdit* family_box_ = nullptr;
    QTextEdit* series_box_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* drawing_ = nullptr;
    QPushButton* graph_ = nullptr;
    QPushButton* to_select_ = nullptr;
    QTableWidget* strip_ = nullptr;
    QTreeWidget* accessories_ = nullptr;
    QLabel* tooltip_ = nullptr;
    QTimer* tooltip_timer_ = nullptr;

    catalogue::TreePos pos_;
    QString last_family_;
    QString last_series_;
    catalogue::Standards standards_{};
    bool model_shown_ = false;
    bool reacting_ = false;
    bool right_press_ = false;
    bool enter_pressed_ = false;
    bool to_select_pressed_ = false;
};

}  // namespace soral
