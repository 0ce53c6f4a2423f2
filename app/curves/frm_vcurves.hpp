// frmVcurves: the curve table of the fan shown in the fan detail window, as
// a grid with units and as a small graph, with copy and print.
#pragma once

#include <QDialog>
#include <array>

#include "core/curve_table.hpp"
#include "core/fan_result.hpp"

class QLabel;
class QPushButton;
class QTableWidget;

namespace soral {

// The small graph `graph`: paints the module's curve graph.
class CurveGraphView : public QWidget {
public:
    explicit CurveGraphView(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class frmVcurves : public QDialog {
public:
    // Fills the window from curve_state() for `fan` (get_curve_table has run).
    explicit frmVcurves(const FanResultRec& fan, QWidget* parent = nullptr);

    // `CopySelectedTextToClipboard`: every data row of the grid, each cell
    // followed by a tab, each row by CR LF.
    void copy_grid() const;
    QString grid_text() const;
    // Copy: the fan and its speed, the headings, the units and every row,
    // tab-separated, for a spreadsheet.
    void copy_with_headings() const;
    QString table_text() const;

    // The fan its title names.
    const QString& designation() const { return designation_; }
    // The fan at its working point, as the fan detail window showed it.
    const FanResultRec& fan() const { return fan_; }
    QTableWidget* grid() const { return grid_; }
    CurveGraphView* graph() const { return graph_; }
    QLabel* label(int n) const;  // Label1 .. Label7, Label10
    QLabel* y0() const { return y0_; }
    QLabel* x0() const { return x0_; }
    const std::array<QLabel*, 4>& legend_texts() const { return label8_; }
    const std::array<QLabel*, 4>& legend_factors() const { return label9_; }
    QPushButton* copy_button() const { return copy_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* exit_button() const { return exit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const FanResultRec& fan);
    void show_curve_legend();

    QString designation_;
    FanResultRec fan_;
    CurveGraphView* graph_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* y0_ = nullptr;
    QLabel* x0_ = nullptr;
    std::array<QLabel*, 4> label8_{};
    std::array<QLabel*, 4> label9_{};
    QPushButton* copy_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
};

// Opens the curve table for `fan`: the library's table, then the window,
// modal. Nothing opens when the fan's data cannot be used.
void open_curve_table(const FanResultRec& fan, QWidget* parent);

// Registers the windows this module opens for others.
void register_curve_windows();

}  // namespace soral
