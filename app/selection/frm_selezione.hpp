// frmSelezione: the selection window. The user ticks product series, states
// a duty in the units of his choice and starts the search; the fans found
// are ranked by efficiency in a grid that sorts by any column and opens the
// chosen fan in the detail window.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "core/fan_result.hpp"
#include "core/messages.hpp"
#include "core/selection_state.hpp"
#include "shell/shell_window.hpp"

class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace soral {

// The fan detail window registers how it opens (modal, for `current_fan` of
// the bridge); until then the selection window cannot open a fan and keeps
// its Details button disabled.
using FanDetailOpener = std::function<void(QWidget* parent)>;
void set_fan_detail_opener(FanDetailOpener opener);
const FanDetailOpener& fan_detail_opener();

// An input field: a line edit whose key filter admits only what the field
// may hold and which shows its value in full while edited and with its
// pattern otherwise.
class MaskField : public QLineEdit {
public:
    struct Hooks {
        std::function<bool(QChar ch)> accept;  // the key filter
        std::function<QChar()> decimal;        // the user's decimal separator
        std::function<void()> released;        // a key release changed the text
        std::function<void()> entered;
        std::function<void()> left;
        std::function<QString(const QString&)> pasted;  // a pasted text as a number, or empty
        std::function<bool(const QString&)> valid;       // whether a whole text may stand in the field
        std::function<void()> enter;                     // Return or Enter in the field
    };
    MaskField(Hooks hooks, QWidget* parent);
    // No more calls to the hooks (the window that set them is going away).
    void detach() { hooks_ = {}; }
    // Inserts a pasted text in place of the selection when it is a number
    // and the field then still holds one; otherwise beeps and keeps the text.
    bool paste_text(const QString& pasted);
    // The context menu: the line edit's own, with Paste going through
    // `paste_text`. The caller owns it.
    QMenu* create_context_menu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void changed_by_menu();

    Hooks hooks_;
    bool pressed_ = false;  // a key went down in this field
    QString pressed_text_;  // the text as last read
};

// The product series: a click, the Space bar or the Enter key on an item
// toggles it.
class SeriesList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(QListWidgetItem*)> toggled;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class frmSelezione : public QWidget, public ShellWindow {
public:
    explicit frmSelezione(QWidget* parent = nullptr);
    ~frmSelezione() override;

    // Captions and tooltips from the label tables.
    void inizializzazione_testi();
    void inizializza_testi() override { inizializzazione_testi(); }
    // The units row of the grid for the unit system in force.
    void ini_units() override;
    // The fan rows redrawn in the unit system in force.
    void change_units() override;

    // Start: checks the inputs, runs every ticked series, fills the grid.
    void start();
    // Opens the fan of the grid's current row in the detail window.
    void open_current_fan();
    // A sort button: fan rows by column `column`, ascending first, then
    // alternately.
    void sort_by(int column);

    // The controls, for the shell and for tests.
    QListWidget* series_list() const { return series_; }
    MaskField* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    QComboBox* unit_list(int i) const { return units_[static_cast<std::size_t>(i)]; }
    QLabel* unit_label(int i) const { return unit_labels_[static_cast<std::size_t>(i)]; }
    QLabel* field_label(int i) const { return labels_[static_cast<std::size_t>(i)]; }
    QRadioButton* static_option() const { return options_[0]; }
    QRadioButton* total_option() const { return options_[1]; }
    QRadioButton* auto_density_option() const { return options_[2]; }
    QRadioButton* fixed_density_option() const { return options_[3]; }
    QRadioButton* ducted_option() const { return options_[4]; }
    QRadioButton* free_option() const { return options_[5]; }
    QRadioButton* automatic_correction_option() const { return options_[6]; }
    QRadioButton* custom_correction_option() const { return options_[7]; }
    QPushButton* start_button() const { return start_; }
    QPushButton* details_button() const { return details_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* legend() const { return legend_; }
    QPushButton* sort_button(int column) const { return sort_buttons_[static_cast<std::size_t>(column)]; }
    QPushButton* all_series_button() const { return all_series_; }
    QPushButton* compare_button() const { return compare_; }

    // Columns of the grid: the nine of the result list, then the EU grade
    // N and the Fan Energy Index of each fan.
    static constexpr int kEuColumn = selection::kGridColumns;
    static constexpr int kFeiColumn = selection::kGridColumns + 1;
    static constexpr int kColumns = selection::kGridColumns + 2;

    // Ticks every series, or none when all are ticked.
    void toggle_all_series();
    // Marks or unmarks a fan row for the comparison (Ctrl+click).
    void toggle_mark(int row);
    // The fan indices of the marked rows, in grid order.
    std::vector<int> marked_fans() const;
    // Compare: the marked fans on one chart.
    void compare();
    // The summary of the last run's messages (empty when there were none).
    const QString& last_summary() const { return last_summary_; }

    // How the comparison window opens; tests put a stand-in here.
    std::function<void(const std::vector<FanResultRec>& fans, QWidget* parent)> open_comparison;

    // The index in the bridge's fan list that row `row` opens; -1 for a row
    // without a fan.
    int row_fan(int row) const;
    // Fan rows in the grid.
    int fan_rows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fill_series();
    void load_defaults();
    void toggle_series(QListWidgetItem* item);
    bool accept_key(int field, QChar ch) const;
    void field_released(int field);
    void field_entered(int field);
    void field_left(int field);
    void unit_chosen(int field, int unit);
    void show_value(int field);
    void options_changed();
    void fit_columns();
    void fill_grid();
    void write_fan_row(int row, int fan);
    void row_tooltips(int row);
    void order_rows(int column, bool descending);
    void select_first_row();
    void highlight(int row, bool on);
    void row_changed(int row, int previous);
    void update_details();
    void update_all_series();
    void write_energy_cells(int row, int fan);
    void paint_row(int row);
    void show_density();
    void show_sort_marks();
    void series_tooltips();
    void tell(const QString& text);
    selection::DutyInput& input();
    QChar decimal() const;

    SeriesList* series_ = nullptr;
    QLabel* series_heading_ = nullptr;
    QGroupBox* input_frame_ = nullptr;
    QGroupBox* units_frame_ = nullptr;
    QGroupBox* density_frame_ = nullptr;
    QGroupBox* pressure_frame_ = nullptr;
    QGroupBox* outlet_frame_ = nullptr;
    QGroupBox* correction_frame_ = nullptr;
    std::array<MaskField*, selection::kFieldCount> fields_{};
    std::array<QLabel*, selection::kFieldCount> labels_{};
    std::array<QLabel*, selection::kFieldCount> unit_labels_{};  // 5, 6, 7: the fixed unit captions
    std::array<QComboBox*, 5> units_{};
    std::array<QRadioButton*, 8> options_{};
    QPushButton* start_ = nullptr;
    QPushButton* details_ = nullptr;
    QTableWidget* grid_ = nullptr;
    std::array<QPushButton*, kColumns> sort_buttons_{};
    std::array<bool, kColumns> next_descending_{};
    QPushButton* all_series_ = nullptr;
    QPushButton* compare_ = nullptr;
    std::vector<int> marked_;  // fan indices of the rows marked for the comparison
    QString last_summary_;
    MessageKind summary_kind_ = MessageKind::information;
    QLabel* legend_ = nullptr;
    int sorted_column_ = -1;  // the column whose button shows the sort direction
    bool sorted_descending_ = false;
    bool ran_ = false;
    bool quiet_rows_ = false;   // the window moves rows itself: no enter/leave reactions
    bool loading_units_ = false;
};

}  // namespace soral
