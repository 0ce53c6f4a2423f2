// The curve table of one fan at its working speed and density, as the
// library computes it, and the small graph drawn from it: the three pressure
// curves, power, efficiency and sound scaled into the pressure axis, the
// system curve through the working point and the working point markers.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <functional>

#include "core/fan_result.hpp"

class QPainter;
class QRectF;

namespace soral::curves {

inline constexpr int kRows = 20;
inline constexpr int kColumns = 7;
inline constexpr int kStatusUnusable = 301;

// `tidy_axis_end`: an axis end rounded up to a readable value, with its
// division count (negative: half steps) and step.
struct AxisEnd {
    double value = 0;
    int divisions = 0;
    double step = 0;
};
AxisEnd tidy_axis_end(double v);

// `align_start`: moves `start` onto the grid of `end` / |div| and changes
// the division count to match.
void align_start(double end, double& start, int& div);

struct CurveAxes {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xstart = 0, xend = 0, ystart = 0, yend = 0;
    double xstep = 0, ystep = 0;
    int xdiv = 0, ydiv = 0;
    double xu = 0, yu = 0;
};

// The graph series: 0 total pressure (points 0 and 21 the working point),
// 1 static, 2 dynamic pressure, 3 power, 4 efficiency, 5 sound (scaled), 6
// the system curve.
inline constexpr int kSeries = 7;
struct CurveGraph {
    std::array<std::array<double, 22>, kSeries> x{}, y{};
    std::array<double, kSeries> factors{};  // `curve_factors`
    CurveAxes axes;
    bool working_point = false;  // points 0 and 21 of series 0 hold it
    // Captions around the graph.
    QString pressure_caption;  // Label4
    QString y0;                // Y0
    QString flow_caption;      // Label7
    QString x0;                // X0
};

// Presentation units of the curve windows.
struct CurveUnits {
    int flow_unit = 0;      // index in the flow unit list
    int pressure_unit = 0;  // index in the pressure unit list
    bool imperial = false;  // power in hp
};
CurveUnits current_units();

// The module state of the curve table window, one for the whole run.
struct CurveState {
    std::array<std::array<float, kColumns>, kRows> table{};  // `curve_table`
    qint16 wp_row = 0;                                       // `curve_wp_row`
    qint16 speed = 0;                                        // `curve_speed`
    CurveGraph graph;                                        // `curve_factors`, `curve_axes`
};
CurveState& curve_state();

// `get_curve_table`: the library's table for `fan` into curve_state(). The
// table is emptied first, so rows a call does not write stay empty instead
// of showing an earlier fan's values. False, after telling the user, when
// the fan's data cannot be used.
bool get_curve_table(const FanResultRec& fan);
// Without the library (tests): the same with `compute` in its place.
using CurveCompute = std::function<void(const FanResult&, CurveRow*, qint16*)>;
bool get_curve_table(const FanResultRec& fan, const CurveCompute& compute);

// v[6] rounded to a whole number, halves to the even neighbour.
qint16 speed_of(const FanResultRec& fan);

// Grid: the unit row and the text of table row `row` (0-based), column `col`.
QString unit_caption(int col, const CurveUnits& u);
QString cell_text(const CurveState& s, int row, int col, const CurveUnits& u);

// `draw_curve_graph`'s data: series, axes, factors and captions from the
// table; `fan` gives the working point for the system curve (and the markers
// when the table has no working point row).
CurveGraph build_curve_graph(const CurveState& s, const FanResultRec& fan, const CurveUnits& u);

// Paints the graph over `target` (white background, grid, curves, markers).
void paint_curve_graph(QPainter& p, const QRectF& target, const CurveGraph& g);

// The legend (`show_curve_legend`): title, and per entry its text, colour
// and "1:" factor.
struct LegendEntry {
    QString text;
    QColor colour;
    QString factor;
};
QString legend_title();
std::array<LegendEntry, 4> legend(const CurveGraph& g);

// The 16 colours the graph uses, by palette index.
QColor palette_colour(int index);

}  // namespace soral::curves
