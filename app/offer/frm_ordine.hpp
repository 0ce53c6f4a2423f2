// frmOrdine: the offer request. The receiver office, the sender from the
// user data, the products of the basket split into standard and special
// ones, prescriptions, notes per special product, and the printout.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "core/offer_logic.hpp"
#include "print/reports.hpp"
#include "shell/shell_window.hpp"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace soral::offer {

class GridEditor;

class frmOrdine : public QWidget, public ShellWindow {
public:
    // What the buttons open; tests put stand-ins here.
    struct Hooks {
        std::function<void(QWidget* parent)> edit_basket;              // the basket in edit mode, modal
        std::function<bool(UserSettings& settings, QWidget* parent)> edit_sender;  // true: changed
        std::function<void(frmOrdine& window)> print;                   // the print options for kind 6
    };

    explicit frmOrdine(QWidget* parent = nullptr);
    ~frmOrdine() override;
    void set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Captions, headings, compiled-by text and today's date; the notes text
    // cleared and locked.
    void load_testi();
    void inizializza_testi() override { load_testi(); }

    void choose_office(int index, bool by_user = true);
    void load_data();      // Load data: both product grids from the basket
    void modify();         // Modify: the basket in edit mode, then Load data
    void modify_sender();  // Modify Sender: the user data, then the sender box
    void print();          // Print
    void build_sender();

    // The special products row's note into `special_notes`, and back.
    void save_note();
    void update_note(int row);

    // What the printout shows, taken from the window as it stands.
    OfferSheet sheet() const;

    QComboBox* office_list() const { return office_; }
    QPlainTextEdit* receiver_box() const { return receiver_; }
    QPlainTextEdit* sender_box() const { return sender_; }
    QLineEdit* compiled_by() const { return compiled_; }
    QLineEdit* date_text() const { return date_; }
    QTableWidget* standard_grid() const { return standard_; }
    QTableWidget* special_grid() const { return special_; }
    QLabel* notes_label() const { return notes_label_; }
    QPlainTextEdit* notes_text() const { return notes_; }
    QLabel* job_label() const { return job_; }
    QCheckBox* check(int i) const { return checks_[static_cast<std::size_t>(i)]; }  // txt_offer 7 + i
    QRadioButton* annexes_yes() const { return yes_; }
    QRadioButton* annexes_no() const { return no_; }
    QPushButton* load_button() const { return load_; }
    QPushButton* modify_button() const { return modify_; }
    QPushButton* sender_button() const { return modify_sender_; }
    QPushButton* print_button() const { return print_; }
    GridEditor* standard_editor() const { return standard_edit_; }
    GridEditor* special_editor() const { return special_edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit_grids();
    void build();
    void fill_grid(QTableWidget* grid, const std::vector<OfferRow>& rows);
    void special_row_changed(int row, int previous);
    int product_rows(const QTableWidget* grid) const;
    void show_job(const std::vector<OfferRow>& rows, int row);

    Hooks hooks_;
    QGroupBox* people_frame_ = nullptr;
    QGroupBox* products_frame_ = nullptr;
    QGroupBox* prescription_frame_ = nullptr;
    QLabel* receiver_label_ = nullptr;
    QLabel* sender_label_ = nullptr;
    QLabel* compiled_label_ = nullptr;
    QLabel* date_label_ = nullptr;
    QLabel* standard_heading_ = nullptr;
    QLabel* special_heading_ = nullptr;
    QLabel* notes_label_ = nullptr;
    QLabel* annexes_label_ = nullptr;
    QComboBox* office_ = nullptr;
    QPlainTextEdit* receiver_ = nullptr;
    QPlainTextEdit* sender_ = nullptr;
    QLineEdit* compiled_ = nullptr;
    QLineEdit* date_ = nullptr;
    QTableWidget* standard_ = nullptr;
    QTableWidget* special_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    std::array<QCheckBox*, 4> checks_{};
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* modify_sender_ = nullptr;
    QPushButton* print_ = nullptr;
    GridEditor* standard_edit_ = nullptr;
    GridEditor* special_edit_ = nullptr;
    QLabel* job_ = nullptr;
    OfferRows rows_;  // what Load data last put into the grids
    int note_row_ = -1;  // the special row whose note the notes text holds
    bool filling_ = false;
};

}  // namespace soral::offer
