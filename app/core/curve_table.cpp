/*
 * Fills the run's one curve state from the library's curve table for a fan, turns that table into
 * grid texts and a graph, and paints the graph and its legend. get_curve_table runs first: it
 * empties the table, lets the library or the given compute function write up to twenty rows and a
 * working point row, and tells the user when the fan cannot be used. build_curve_graph then reads
 * the table and the fan record. It fits both axes to the total pressure curve, adds a system curve
 * through the working point and scales power, efficiency and sound into the pressure axis.
 * paint_curve_graph and legend only read the finished CurveGraph.
 */
#include "core/curve_table.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>

#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "units/units.hpp"

namespace soral::curves {

AxisEnd tidy_axis_end(double v)
{
    // A zero, infinite or NaN end gives an all-zero AxisEnd, and align_start leaves an axis with
    // no divisions untouched.
    const double a = std::fabs(v);
    if (!std::isfinite(a) || a == 0) return {};
    AxisEnd e;
    if (a == 1) {
        e = {1, 10, 0.1};
    } else {
        double p = 1;  // 10^n with 10^n <= a < 10^(n+1)
        // Both loops are capped at 200 steps and scale p by tens until a / p lies in [1, 10).
        for (int i = 0; i < 200 && a / p >= 10; ++i) p *= 10;
        for (int i = 0; i < 200 && a / p < 1; ++i) p /= 10;
        // d1 is the leading digit and gd the second: for 370, p is 100, d2 is 37, d1 is 3 and gd
        // is 7.
        const double d1 = std::floor(a / p);
        const double d2 = std::floor(a / (p / 10));
        const double gd = d2 - 10 * d1;
        // A second digit above 5, or exactly 5 with a leading digit of 3 or more, rounds up to the
        // next whole leading digit: 370 gives 400 with n = 4, so -8 half-step divisions of 50; 170
        // gives 200 with 20 divisions of 10; 650 gives 700 with 7 divisions of 100.
        if (gd > 5 || (gd == 5 && d1 > 2)) {
            e.value = (d1 + 1) * p;
            const int n = static_cast<int>(d1) + 1;
            e.divisions = n == 2 ? 20 : n <= 5 ? -2 * n : n;
        } else if (d1 <= 2) {
            e.value = (d1 + (gd + 1) / 10) * p;
            e.divisions = static_cast<int>(10 * d1 + gd + 1);
        } else {
            // Otherwise the end is the next half of p: 720 gives 750 with -15 divisions, a step of
            // 50.
            e.value = (d1 + 0.5) * p;
            e.divisions = -static_cast<int>(2 * d1 + 1);
        }
        // The step comes from the absolute count, so it is positive whatever sign the divisions
        // carry.
        e.step = e.value / std::abs(e.divisions);
    }
    // Only the value takes the sign of v; divisions and step stay as computed for |v|.
    if (v < 0) e.value = -e.value;
    return e;
}

void align_start(double end, double& start, int& div)
{
    // A start already at zero, or an axis without divisions, is left as it is.
    if (start == 0 || div == 0) return;
    const double s = end / std::abs(div);
    if (!(s > 0) || !std::isfinite(s)) return;
    // c counts whole steps until one lies beyond |start|, capped at 10000. With end 400 and div -8
    // (step 50), start -30 gives c = 1, so start -50 and div -9; start 120 gives c = 3, so start
    // 150 and div -5.
    int c = 1;
    while (c * s <= std::fabs(start) && c < 10000) ++c;
    const int sign = div < 0 ? -1 : 1;
    if (start < 0) {
        start = -c * s;
        div = sign * (std::abs(div) + c);
    } else {
        start = c * s;
        // A positive start moves up to the first grid line above it, dropping the divisions below
        // it; at least one division remains.
        div = sign * std::max(std::abs(div) - c, 1);
    }
}

CurveUnits current_units()
{
    // Flow and pressure units come from the current duty input, and the power unit from the global
    // imperial flag.
    const auto& in = selection_state().input;
    return {in.unit_of(kFlow), in.unit_of(kPressure), g().imperial};
}

CurveState& curve_state()
{
    // A function-local static: it is built on first use and shared by every caller for the whole
    // run.
    static CurveState state;
    return state;
}

qint16 speed_of(const FanResultRec& fan)
{
    // A v[6] that is not finite or lies outside the qint16 range gives 0. Under the default
    // rounding mode, 1450.5 gives 1450 and 1451.5 gives 1452.
    const double v = fan.v[6];
    if (!std::isfinite(v) || std::fabs(v) > 32767) return 0;
    return static_cast<qint16>(std::nearbyint(v));  // default rounding: halves to even
}

bool get_curve_table(const FanResultRec& fan, const CurveCompute& compute)
{
    CurveState& s = curve_state();
    // The table is emptied before the call, so rows the library does not write read as zeros;
    // cell_text shows such rows blank and draw_series ends a curve there.
    s.table = {};
    std::array<CurveRow, kRows> rows{};
    FanResult image = to_image(fan);
    qint16 status = 0;
    // status stays 0 unless compute sets it.
    compute(image, rows.data(), &status);
    for (int r = 0; r < kRows; ++r) {
        const CurveRow& row = rows[static_cast<std::size_t>(r)];
        // Column order of the table is flow, static, dynamic and total pressure, power, efficiency
        // and LwA; cell_text and build_curve_graph index it this way.
        s.table[static_cast<std::size_t>(r)] = {row.flow, row.static_pressure, row.dynamic_pressure, row.total_pressure,
                                                row.power, row.efficiency, row.lwa};
    }
    // wp_row keeps a status from 0 to kRows (the 1-based working point row, or 0 for none) or the
    // unusable code; any other status becomes 0. The rows are kept even for an unusable fan.
    s.wp_row = (status >= 0 && status <= kRows) || status == kStatusUnusable ? status : 0;
    if (status == kStatusUnusable) {
        // The name is padded or cut to 18 characters.
        messages().message(txt(Txt::dll_titles, 3),
                           fan.name.leftJustified(18, QLatin1Char(' '), true) + QStringLiteral(" - ") + txt(Txt::dll_errors, 3));
        return false;
    }
    return true;
}

bool get_curve_table(const FanResultRec& fan)
{
    // When the loaded library has no curve function, this returns false with no message and the
    // table keeps its earlier contents.
    const auto curves = bridge().api().curves;
    if (!curves) return false;
    return get_curve_table(fan, [curves](const FanResult& f, CurveRow* rows, qint16* status) { curves(&f, rows, status); });
}

namespace {

// Factors from base unit 0 to the chosen display unit; quantity 0 is flow and 1 is pressure.
double flow_factor(const CurveUnits& u) { return talvero::units::conv(0, 0, u.flow_unit); }
double pressure_factor(const CurveUnits& u) { return talvero::units::conv(1, 0, u.pressure_unit); }
// Power is converted only when imperial, with the same factor the detail window uses for hp.
double power_factor(const CurveUnits& u) { return u.imperial ? talvero::units::imperial_factors()[3] : 1.0; }

QString flow_symbol(const CurveUnits& u) { return input_unit_symbol(0, u.flow_unit); }
QString pressure_symbol(const CurveUnits& u) { return input_unit_symbol(1, u.pressure_unit); }

}  // namespace

QString unit_caption(int col, const CurveUnits& u)
{
    switch (col) {
    case 0: return flow_symbol(u);
    case 1:
    case 2:
    case 3: return pressure_symbol(u);
    case 4: return u.imperial ? QStringLiteral("hp") : QStringLiteral("kW");
    case 5: return QStringLiteral("    %");
    case 6: return QStringLiteral("dBA");
    default: return {};
    }
}

QString cell_text(const CurveState& s, int row, int col, const CurveUnits& u)
{
    if (row < 0 || row >= kRows || col < 0 || col >= kColumns) return {};
    const auto& r = s.table[static_cast<std::size_t>(row)];
    if (r[0] == 0) return {};  // a row the library did not write
    // m sets the decimals by multiplying before rounding: 1 gives whole numbers, 10 one decimal,
    // 100 two and 1000 three. Efficiency and sound keep one decimal and are not converted.
    double f = 1, m = 10;
    switch (col) {
    case 0:
        f = flow_factor(u);
        m = u.flow_unit == 1 ? 100 : 1;  // m³/s
        break;
    case 1:
    case 2:
    case 3:
        f = pressure_factor(u);
        m = u.pressure_unit == 0 ? 10 : 100;  // Pa
        break;
    case 4:
        f = power_factor(u);
        m = 1000;
        break;
    default: break;
    }
    // Half up at the chosen decimals: 3.14159 kW with m = 1000 gives floor(3142.09) / 1000 =
    // 3.142.
    const double v = std::floor(double(r[static_cast<std::size_t>(col)]) * f * m + 0.5) / m;
    return shortest_text(v, g().separators.decimal);
}

namespace {

// `fit_axis` for series `s` of `gr`; for s > 0 the pressure axis is kept and
// the series' factor returned.
double fit_axis(CurveGraph& gr, int s)
{
    CurveAxes& a = gr.axes;
    // For series 0 the new fit stays in place; other series are fitted only to measure their
    // scale, and then this copy is put back.
    const CurveAxes kept = a;
    // h is one pressure division of the kept axis and carries the sign of ydiv; for series 0 the
    // axes are still empty, so h is 0 and goes unused.
    const double h = kept.ydiv != 0 ? (kept.yend - kept.ystart) / kept.ydiv : 0;
    const auto& ys = gr.y[static_cast<std::size_t>(s)];
    // Only points 1 to kRows are scanned, because points 0 and 21 hold the working point.
    double ymax = ys[1], ymin = ys[1];
    for (int i = 1; i <= kRows; ++i) {
        const double y = ys[static_cast<std::size_t>(i)];
        ymax = std::max(ymax, y);
        ymin = std::min(ymin, y);
    }
    a.ymax = ymax;
    a.ymin = tidy_axis_end(ymin).value;
    // A flat series gets a span of 1 so the axis never has zero height. A minimum above zero drops
    // to 0, so the axis starts at zero unless the series goes negative.
    if (a.ymin == a.ymax) a.ymax = a.ymin + 1;
    if (a.ymin > 0) a.ymin = 0;
    a.ystart = a.ymin;
    const AxisEnd end = tidy_axis_end(a.ymax);
    a.yend = end.value;
    a.ydiv = end.divisions;
    a.ystep = end.step;
    align_start(a.yend, a.ymin, a.ydiv);

    if (s == 0) {
        // The flow axis starts at xmin cut to its leading digit: 1234 gives 1000, while 0.34 gives
        // trunc(log10) = 0, p = 1 and a start of 0.
        if (a.xmin > 0) {
            const double t = std::trunc(std::log10(a.xmin));
            const double p = std::pow(10.0, t);
            a.xstart = p * std::trunc(a.xmin / p);
        } else {
            a.xstart = 0;
        }
        const AxisEnd xe = tidy_axis_end(a.xmax);
        a.xend = xe.value;
        a.xdiv = xe.divisions;
        a.xstep = xe.step;
        align_start(a.xend, a.xstart, a.xdiv);
        // align_start lifts a positive start onto the first grid line above it, so one step back
        // is taken when that passes xmin. Trace: xmin 1234 and xmax 9800 give an end of 10000 with
        // 10 divisions of 1000; align_start makes the start 2000 with 8 divisions, and this step
        // makes it 1000 with 9.
        if (a.xstart > a.xmin) {
            a.xstart -= a.xstep;
            a.xdiv = std::abs(a.xdiv) + 1;
        }
        if (a.xstart < 0) {
            a.xstart = 0;
            if (a.xmin == 0) a.xdiv = std::abs(a.xdiv) - 1;
        }
        return 1;
    }
    // The series' rounded maximum spans about a third of the pressure axis.
    double c = a.yend != 0 ? std::trunc(kept.ydiv / 3.0) * h / a.yend : 0;
    // c maps the series' rounded maximum onto about a third of the pressure divisions. For
    // pressure 0..400 with -8 divisions, h is -50 and trunc(-8/3) · h is 100; a power maximum of
    // 73 rounds to 75, so c = 1.333. A zero or non-finite c falls back to 1.
    if (!std::isfinite(c) || c == 0) c = 1;
    // Restoring the kept axes drops the series' own fit, so the caller reads the pressure step
    // from the axes afterwards.
    a = kept;
    return c;
}

// "##0" and "#####0": whole numbers, halves away from zero.
QString whole(double v) { return std::isfinite(v) ? QString::number(static_cast<long long>(std::llround(v))) : QString(); }

}  // namespace

CurveGraph build_curve_graph(const CurveState& s, const FanResultRec& fan, const CurveUnits& u)
{
    CurveGraph gr;
    const double fq = flow_factor(u), fp = pressure_factor(u), fw = power_factor(u);
    // Table row i - 1 becomes point i, so points 1 to 20 hold the curve and points 0 and 21 stay
    // free for the working point; all series share the same flows.
    for (int i = 1; i <= kRows; ++i) {
        const auto& r = s.table[static_cast<std::size_t>(i - 1)];
        const double q = r[0] * fq;
        // Series order is total, static and dynamic pressure, power, efficiency and sound;
        // efficiency and sound keep the table's units.
        const std::array<double, 6> y = {r[3] * fp, r[1] * fp, r[2] * fp, r[4] * fw, double(r[5]), double(r[6])};
        for (std::size_t k = 0; k < 6; ++k) {
            gr.x[k][static_cast<std::size_t>(i)] = q;
            gr.y[k][static_cast<std::size_t>(i)] = y[k];
        }
    }
    // The working point: its table row, or the fan's own values when the
    // table has none (a working flow beyond the catalogue range).
    if (s.wp_row >= 1 && s.wp_row <= kRows) {
        // wp_row is 1-based. Point 0 gets the static pressure and point 21 the total pressure at
        // the working flow.
        const auto& r = s.table[static_cast<std::size_t>(s.wp_row - 1)];
        gr.x[0][0] = gr.x[0][21] = r[0] * fq;
        gr.y[0][0] = r[1] * fp;
        gr.y[0][21] = r[3] * fp;
    } else {
        // fan.v[2], v[4] and v[3] are read as flow, static and total pressure, the same fields the
        // system curve uses.
        gr.x[0][0] = gr.x[0][21] = fan.v[2] * fq;
        gr.y[0][0] = fan.v[4] * fp;
        gr.y[0][21] = fan.v[3] * fp;
    }
    // There are no markers when the working flow is zero or negative.
    gr.working_point = gr.x[0][0] > 0;

    CurveAxes& a = gr.axes;
    // The flow range spans the first point to the largest flow of series 0 and 1; the pressure
    // axis is fitted to series 0 alone.
    a.xmin = std::min(gr.x[0][1], gr.x[1][1]);
    a.xmax = 0;
    for (std::size_t k = 0; k < 2; ++k)
        for (int i = 1; i <= kRows; ++i) a.xmax = std::max(a.xmax, gr.x[k][static_cast<std::size_t>(i)]);
    fit_axis(gr, 0);

    // System curve through the working point.
    const double q = fan.v[2] * fq, ps = fan.v[4] * fp;
    // k comes from p = k·q² through the static working point: q = 5000 with 300 gives k = 1.2e-5,
    // so 75 at 2500. Zero flow gives a flat curve at 0.
    const double k = q != 0 ? ps / (q * q) : 0;
    for (int i = 0; i < kRows; ++i) {
        // Twenty points are spaced evenly from the axis start, and i / 19 puts the last one on
        // xmax rather than on the axis end.
        const double x = a.xstart + (a.xmax - a.xstart) * i / 19.0;
        gr.x[6][static_cast<std::size_t>(i + 1)] = x;
        gr.y[6][static_cast<std::size_t>(i + 1)] = std::isfinite(k) ? k * x * x : 0;
    }

    gr.factors = {1, 1, 1, 1, 1, 1, 1};
    // Power, efficiency and sound are each scaled into the pressure axis. Each factor is the
    // pressure step over c, the series units per grid step that the legend shows as 1:x; a step of
    // 50 with c = 1.333 gives 37.5.
    for (int sidx = 3; sidx <= 5; ++sidx) {
        const double c = fit_axis(gr, sidx);
        for (double& y : gr.y[static_cast<std::size_t>(sidx)]) y *= c;
        gr.factors[static_cast<std::size_t>(sidx)] = a.ystep / c;
    }
    // xu and yu are a fiftieth of each span, the size unit for ticks and markers.
    a.xu = (a.xend - a.xstart) / 50;
    a.yu = (a.yend - a.ymin) / 50;

    const QChar dec = g().separators.decimal;
    gr.pressure_caption = txt(Txt::chart, 0) + QStringLiteral("   x ") + shortest_text(a.ystep, dec) + QStringLiteral(" [") +
                          pressure_symbol(u) + QLatin1Char(']');
    // y0 shows the axis start as a whole number; x0 shows it in caption steps, so a start of 1000
    // with a step of 1000 reads 1.
    gr.y0 = whole(a.ystart);
    gr.flow_caption = QStringLiteral("x ") + shortest_text(a.xstep, dec) + QStringLiteral(" [") + flow_symbol(u) + QLatin1Char(']');
    gr.x0 = a.xstep != 0 ? whole(a.xstart / a.xstep) : QString();
    return gr;
}

QColor palette_colour(int index)
{
    static const std::array<QColor, 16> colours = {
        QColor(0, 0, 0),     QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(0, 0, 128),   QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255), QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),   QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
    // An index outside 0..15 is clamped to the nearer end.
    return colours[static_cast<std::size_t>(std::clamp(index, 0, 15))];
}

namespace {

// Per series, the palette index of its pen and the number painted at its end, with 0 meaning no
// number; numbers 1 to 4 match the legend entries.
constexpr std::array<int, kSeries> kColour = {0, 13, 0, 12, 3, 9, 6};
constexpr std::array<int, kSeries> kNumber = {5, 1, 0, 2, 3, 4, 0};

}  // namespace

void paint_curve_graph(QPainter& p, const QRectF& target, const CurveGraph& gr)
{
    const CurveAxes& a = gr.axes;
    p.save();
    p.fillRect(target, Qt::white);
    const double w = a.xend - a.xstart, h = a.yend - a.ymin;
    // A zero, negative or non-finite span leaves only the white background.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        p.restore();
        return;
    }
    p.setClipRect(target);
    p.setRenderHint(QPainter::Antialiasing);
    // User scale: (xstart, yend) top left, (xend, ymin) bottom right.
    auto map = [&](double x, double y) {
        return QPointF(target.left() + (x - a.xstart) / w * target.width(), target.top() + (a.yend - y) / h * target.height());
    };
    auto pen = [&](const QColor& c, Qt::PenStyle style = Qt::SolidLine) {
        // A cosmetic pen of width 0 stays one pixel wide.
        QPen pn(c, 0, style);
        pn.setCosmetic(true);
        p.setPen(pn);
    };

    // Grid.
    const QColor grid = palette_colour(8);
    if (a.ydiv != 0) {
        const double c = h / std::abs(a.ydiv);
        int positive = 0;
        // Horizontal lines start one division above ymin and stop before yend, and the first is
        // always drawn. Each gets a solid tick xu long, a dotted line across, and every tenth line
        // above zero also gets a dashed one. The cap of 1000 bounds the loop.
        for (int i = 1; i < 1000; ++i) {
            const double y = a.ymin + i * c;
            if (i > 1 && y >= a.yend - c * 1e-9) break;
            pen(grid);
            p.drawLine(map(a.xstart, y), map(a.xstart + a.xu, y));
            pen(grid, Qt::DotLine);
            p.drawLine(map(a.xstart, y), map(a.xend, y));
            if (y > 0 && ++positive % 10 == 0) {
                pen(grid, Qt::DashLine);
                p.drawLine(map(a.xstart, y), map(a.xend, y));
            }
        }
    }
    if (a.xdiv != 0) {
        const double b = w / std::abs(a.xdiv);
        // Vertical lines are drawn before the end test, so the line at xend is drawn as the right
        // edge, while no line is drawn at the top edge.
        for (int i = 1; i < 1000; ++i) {
            const double x = a.xstart + i * b;
            pen(grid);
            p.drawLine(map(x, a.ymin), map(x, a.ymin + a.yu));
            pen(grid, Qt::DotLine);
            p.drawLine(map(x, a.ymin), map(x, a.yend));
            if (x >= a.xend - b * 1e-9) break;
        }
    }

    QFont f = p.font();
    // Text height follows the target: a height of 600 px gives 20 px, and it never goes below 9.
    f.setPixelSize(std::max(9, int(target.height() / 30)));
    p.setFont(f);

    // The axis numbers, in steps of the captions ("x 100 [Pa]", "x 1000
    // [m³/h]"): every grid line where there is room, else every second or
    // fifth, just inside the axes.
    {
        const QFontMetricsF fm(f, p.device());
        const QChar dec = g().separators.decimal;
        const auto label = [&](double v, double step) {
            // Labels count in caption steps to two decimals: 150 with a step of 50 reads 3.
            return step > 0 ? shortest_text(std::floor(v / step * 100 + 0.5) / 100, dec) : QString();
        };
        pen(Qt::black);
        if (a.ydiv != 0 && a.ystep > 0) {
            const double c = h / std::abs(a.ydiv);
            const double pixels = c / h * target.height();
            // Every division is labelled if it is 1.2 line heights tall, else every second if two
            // divisions are, else every fifth; the axis ends get no label.
            const int every = pixels >= fm.height() * 1.2 ? 1 : (pixels * 2 >= fm.height() * 1.2 ? 2 : 5);
            for (int i = every; i < std::abs(a.ydiv); i += every) {
                const double y = a.ymin + i * c;
                p.drawText(map(a.xstart, y) + QPointF(fm.horizontalAdvance(QLatin1Char(' ')) + 2, -2), label(y, a.ystep));
            }
        }
        if (a.xdiv != 0 && a.xstep > 0) {
            const double b = w / std::abs(a.xdiv);
            const double pixels = b / w * target.width();
            // The end label is taken as the widest, plus 6 px of gap.
            const double widest = fm.horizontalAdvance(label(a.xend, a.xstep)) + 6;
            const int every = pixels >= widest ? 1 : (pixels * 2 >= widest ? 2 : 5);
            for (int i = every; i < std::abs(a.xdiv); i += every) {
                const double x = a.xstart + i * b;
                p.drawText(map(x, a.ymin) + QPointF(2, -fm.descent() - 2), label(x, a.xstep));
            }
        }
    }

    auto draw_series = [&](int s, int last_point) {
        const auto& xs = gr.x[static_cast<std::size_t>(s)];
        const auto& ys = gr.y[static_cast<std::size_t>(s)];
        pen(palette_colour(kColour[static_cast<std::size_t>(s)]));
        QPainterPath path(map(xs[1], ys[1]));
        int drawn = 1;
        for (int i = 2; i <= last_point; ++i) {
            // A zero flow ends the curve, so unwritten rows are not drawn back to the origin.
            if (xs[static_cast<std::size_t>(i)] == 0) break;
            path.lineTo(map(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]));
            drawn = i;
        }
        p.drawPoint(map(xs[1], ys[1]));
        p.drawPath(path);
        const int number = kNumber[static_cast<std::size_t>(s)];
        if (number) {
            // Beside the last point, kept inside the picture.
            QPointF at = map(xs[static_cast<std::size_t>(drawn)] + 5, ys[static_cast<std::size_t>(drawn)]) + QPointF(2, f.pixelSize());
            const double text_w = QFontMetricsF(f).horizontalAdvance(QString::number(number));
            at.setX(std::min(at.x(), target.right() - text_w - 1));
            at.setY(std::clamp(at.y(), target.top() + f.pixelSize(), target.bottom() - 1));
            p.drawText(at, QString::number(number));
        }
    };
    auto box = [&](double x, double y) {
        pen(palette_colour(11));
        p.setBrush(Qt::black);
        // A filled rectangle, xu / 2 wide and yu tall, centred on the point.
        const QPointF c0 = map(x - a.xu / 4, y + a.yu / 2), c1 = map(x + a.xu / 4, y - a.yu / 2);
        p.drawRect(QRectF(c0, c1));
    };
    auto circles = [&](double x, double y) {
        pen(palette_colour(12));
        p.setBrush(Qt::black);
        const double px_per_x = target.width() / w;
        // Five rings from radius xu/3 down to xu/5, largest first, so each smaller filled ring is
        // drawn over the one before.
        for (double d : {3.0, 3.5, 4.0, 4.5, 5.0}) {
            const double r = a.xu / d * px_per_x;
            p.drawEllipse(map(x, y), r, r);
        }
    };

    for (int s = 0; s <= 5; ++s) {
        draw_series(s, kRows);
        // The markers are drawn after the total pressure curve: a box on the static point and
        // rings on the total point, with a key of text and marker near the top.
        if (s == 0 && gr.working_point) {
            box(gr.x[0][0], gr.y[0][0]);
            circles(gr.x[0][21], gr.y[0][21]);
            const double yk = a.yend * 0.955;
            double xk = a.xstart + w * 0.92;
            pen(Qt::black);
            p.drawText(map(xk * 0.84 / 0.92, a.yend * 0.98) + QPointF(0, f.pixelSize()), txt(Txt::chart, 20));
            box(xk, yk);
            xk = a.xstart + w * 0.12;
            pen(Qt::black);
            p.drawText(map(xk - 4 * a.xu, a.yend * 0.98) + QPointF(0, f.pixelSize()), txt(Txt::chart, 22));
            circles(xk, yk);
        }
        // The brush is cleared after each series so later paths are not filled.
        p.setBrush(Qt::NoBrush);
    }
    // The system curve is drawn last, over the fan curves.
    draw_series(6, kRows);
    p.restore();
}

QString legend_title() { return txt(Txt::chart, 28); }

std::array<LegendEntry, 4> legend(const CurveGraph& gr)
{
    // "##.###": at most three decimals.
    auto factor = [](double v) {
        // Three decimals, half up: 13.3333 gives 1:13.333. A non-finite factor leaves just 1:.
        return QStringLiteral("1:") + (std::isfinite(v) ? shortest_text(std::floor(v * 1000 + 0.5) / 1000, g().separators.decimal) : QString());
    };
    // Entries 1 to 4 use the colours and numbers painted on static pressure, power, efficiency and
    // sound; entry 1 reads factors[0], which always stays 1.
    return {{{QStringLiteral("1 ") + txt(Txt::chart, 25), palette_colour(13), factor(gr.factors[0])},
             {QStringLiteral("2 ") + txt(Txt::chart, 23), palette_colour(12), factor(gr.factors[3])},
             {QStringLiteral("3 ") + txt(Txt::chart, 21), palette_colour(3), factor(gr.factors[4])},
             {QStringLiteral("4 ") + txt(Txt::chart, 24), palette_colour(9), factor(gr.factors[5])}}};
}

}  // namespace soral::curves
