// frmConferma: the selection basket window. Opened modal from the product
// explorer for the model it shows (normal mode) or from the offer request
// (edit mode, nothing can be added). The grids show the basket; every change
// goes straight into it, so closing the window never loses one.
#pragma once

#include <QDialog>

#include "core/basket.hpp"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace soral::offer {

class GridEditor;

class frmConferma : public QDialog {
public:
    frmConferma(bool edit_mode, ExplorerPick pick, QWidget* parent = nullptr, Basket& data = basket());
    ~frmConferma() override;

    const BasketSession& session() const { return session_; }

    // The buttons' actions, callable without the buttons.
    void add_fan();
    void remove_fan();
    void add_accessories();
    void remove_accessory();
    void done_pressed();

    QTableWidget* fan_grid() const { return fans_; }
    QTableWidget* accessory_grid() const { return chosen_; }
    QTreeWidget* offered_list() const { return offered_; }
    QPushButton* add_fan_button() const { return add_fan_; }
    QPushButton* remove_fan_button() const { return remove_fan_; }
    QPushButton* add_accessory_button() const { return add_acc_; }
    QPushButton* remove_accessory_button() const { return remove_acc_; }
    QPushButton* done_button() const { return done_; }
    QLabel* model_label() const { return model_; }
    QLabel* current_model_label() const { return current_model_; }
    QLabel* job_label() const { return job_; }
    GridEditor* fan_editor() const { return fan_edit_; }
    GridEditor* accessory_editor() const { return acc_edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load_texts();
    void fill_fans();
    void fill_offered();
    void fill_chosen();
    void show_current();
    void update_enabled();
    void fan_cell_changed(int row, int column, int previous_row, int previous_column);
    void pick(int row);
    void highlight(int row, bool on);
    void press(QPushButton* button);
    bool grid_key(QTableWidget* grid, GridEditor* editor, QKeyEvent* key);
    void toggle(QTableWidget* grid, int row);

    BasketSession session_;
    QGroupBox* fan_frame_ = nullptr;
    QGroupBox* acc_frame_ = nullptr;
    QLabel* to_select_ = nullptr;
    QLabel* model_ = nullptr;
    QLabel* selected_ = nullptr;
    QLabel* acc_selected_ = nullptr;
    QLabel* current_model_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* job_caption_ = nullptr;
    QLabel* job_ = nullptr;
    QTableWidget* fans_ = nullptr;
    QTableWidget* chosen_ = nullptr;
    QTreeWidget* offered_ = nullptr;
    QPushButton* add_fan_ = nullptr;
    QPushButton* remove_fan_ = nullptr;
    QPushButton* add_acc_ = nullptr;
    QPushButton* remove_acc_ = nullptr;
    QPushButton* done_ = nullptr;
    GridEditor* fan_edit_ = nullptr;
    GridEditor* acc_edit_ = nullptr;
    bool refilling_ = false;
};

// Opens the basket modal; `pick` is ignored in edit mode.
void open_basket(QWidget* parent, bool edit_mode, const ExplorerPick& pick = {});

}  // namespace soral::offer
