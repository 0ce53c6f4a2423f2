// Assi: the axes of the performance chart, logarithmic and linear, each in a
// horizontal and a vertical form. They draw into a surface that already
// carries the chart's user scale (y growing upwards) and keep no state.
#pragma once

#include <QChar>
#include <QString>

#include "chart/surface.hpp"

namespace soral::chart {

struct AxisSpec {
    double x0 = 0, y0 = 0;      // axis origin, chart coordinates
    double vmin = 0, vmax = 0;  // value range, display units
    double tick_pct = 1;        // tick length, percent of other_len
    double other_len = 1;       // length of the other axis, chart coordinates
    int dir = -1;               // <0 below / left, >0 above / right, 0 both sides
    int level = 1;              // logarithmic axes: tick density 0..4
    double scale = 1;           // logarithmic axes: chart units per decade
    int colour = 0;             // palette index of ticks and texts
    bool bold = false;          // bold caption and labels
    QString caption;            // unit caption at the far end
    int divisor = 1;            // labels show value / divisor; below 1 counts as 1
    int decimals = 0;           // decimals of the labels
    QChar decimal = QLatin1Char('.');  // decimal separator of the labels
};

void draw_log_axis_x(Surface& s, const AxisSpec& a);
void draw_log_axis_y(Surface& s, const AxisSpec& a);
void draw_lin_axis_x(Surface& s, const AxisSpec& a);
void draw_lin_axis_y(Surface& s, const AxisSpec& a);

// The text of a tick at value u: u / divisor rounded half up to `decimals`,
// without trailing zeros, a blank in place of a plus sign (" 5", " 0.06", "-2").
QString axis_label(double u, int divisor, int decimals, QChar decimal = QLatin1Char('.'));

// The tick rule of a linear axis: ticks every `step` from `first`, `lead`
// minor ticks before the first labelled one, then a label every `sub` steps.
struct LinearTicks {
    double step = 1;
    double first = 1;
    int lead = 0;
    int sub = 10;
};
LinearTicks linear_ticks(double vmin, double vmax);

}  // namespace soral::chart
