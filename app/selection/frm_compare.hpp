// frmCompare: two or more fans of the result grid on one chart, each with
// its pressure curve at its working speed and its working point, the duty
// and the system curve through it; the chart can be exported.
#pragma once

#include <QDialog>
#include <vector>

#include "core/compare.hpp"

class QPushButton;

namespace soral {

class CompareView : public QWidget {
public:
    explicit CompareView(const Comparison* comparison, QWidget* parent);
    QSize sizeHint() const override { return {760, 520}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Comparison* comparison_;
};

class frmCompare : public QDialog {
public:
    frmCompare(const std::vector<FanResultRec>& fans, QWidget* parent = nullptr);

    const Comparison& comparison() const { return comparison_; }
    CompareView* view() const { return view_; }
    QPushButton* export_button() const { return export_; }
    // Export…: the chart as PNG or SVG, or its curves as CSV.
    void export_chart(const QString& file);

private:
    Comparison comparison_;
    CompareView* view_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace soral
