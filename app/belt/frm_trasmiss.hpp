// frmTrasmiss: the proposed belt drives of one fan. A grid lists the drives;
// the chosen one is shown in full (belt set, motor side, fan side) with the
// fan's working point at the speed that drive gives.
#pragma once

#include <QDialog>
#include <array>

#include "core/belt_logic.hpp"

class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace soral::belt {

class frmTrasmiss : public QDialog {
public:
    // Reads the drives, the fan and the request from `state()`;
    // `detail_caption` is the caption of the fan detail window.
    explicit frmTrasmiss(const QString& detail_caption, QWidget* parent = nullptr);

    // Every caption from the label tables.
    void load_text();
    // Shows entry i (1-based) of the drive list.
    void load_value(int i);

    // Grid rows as the window counts them: row 0 the headings, row 1 the
    // units, drives from row 2.
    // The caption of the fan detail window it was opened from.
    const QString& detail_caption() const { return detail_caption_; }

    static constexpr int kFirstDriveRow = 2;
    int belt_current() const { return belt_current_; }
    bool grid_busy() const { return grid_busy_; }
    // Makes grid row `row` (1 = units) the current one, as a click does.
    void select_grid_row(int row);
    // Whether grid row `row` is painted white on blue.
    bool row_highlighted(int row) const;
    // The grid as tab-separated lines (headings, units, drives), as Ctrl+C
    // copies it.
    QString grid_text() const;
    void copy_grid() const;

    static constexpr int kRows = 35;  // value rows 0..34 (33, 34: the required point)
    QLabel* caption_label(int row) const { return captions_[static_cast<std::size_t>(row)]; }
    QLabel* value_label(int row) const { return values_[static_cast<std::size_t>(row)]; }
    QLabel* unit_label(int row) const { return units_[static_cast<std::size_t>(row)]; }
    QLabel* required_label(int k) const { return required_[static_cast<std::size_t>(k)]; }
    QGroupBox* details_frame() const { return frames_[1]; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* basket_button() const { return basket_; }
    QStatusBar* status_bar() const { return status_; }
    QLabel* legend() const { return legend_; }
    // Save: the shown drive's motor into the custom motor data, confirmed in the status bar.
    void save();

    // The drives were sized for the user's own motor (Custom).
    bool custom_motor = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill_grid();
    void set_grid_height();
    void paint_row(int table_row, bool on);
    void cell_entered(int table_row, int previous_row);

    QString detail_caption_;
    int belt_current_ = 1;
    bool grid_busy_ = false;
    int grid_rows_ = 9;  // drive rows the grid shows before it scrolls
    DetailRows shown_;
    std::array<QGroupBox*, 5> frames_{};  // grid, details, motor, fan, new working point
    std::array<QLabel*, kRows> captions_{};
    std::array<QLabel*, kRows> values_{};
    std::array<QLabel*, kRows> units_{};
    std::array<QLabel*, 2> required_{};  // "Pt"/"Pst" and "V"
    QTableWidget* grid_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* basket_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* legend_ = nullptr;
};

}  // namespace soral::belt
