// frmGrafico: the performance chart of a catalogue model at the standard air
// density, without working point, from the product explorer; bilogarithmic
// or linear, copied as a picture or printed.
#pragma once

#include <QDialog>

#include "core/fan_result.hpp"

class QPushButton;

namespace soral::chart {
class Surface;
}

namespace soral {

class ChartView;

class frmGrafico : public QDialog {
public:
    // `entry` is the catalogue item "name,code"; the designation is the text
    // before its first comma.
    explicit frmGrafico(const QString& entry, QWidget* parent = nullptr);

    bool bilog() const { return bilog_; }
    const FanResultRec& fan() const { return fan_; }
    // Command3: bilogarithmic <-> linear; the fan's curves are read again.
    void toggle_mode();
    // Command4: the chart's picture on the clipboard.
    void copy_chart() const;
    // The chart as shown, and drawn again (no reload) onto another surface
    // for printing.
    QImage chart_image() const;
    void draw_chart_on(chart::Surface& surface);

    ChartView* chart_view() const { return chart_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* mode_button() const { return mode_; }
    QPushButton* copy_button() const { return copy_; }

private:
    void draw();

    FanResultRec fan_;
    bool bilog_ = true;
    ChartView* chart_ = nullptr;
    QPushButton* mode_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* export_ = nullptr;
};

}  // namespace soral
