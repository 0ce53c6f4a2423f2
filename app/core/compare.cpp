/*
 * Builds and draws a comparison of several fans' curves against one duty. make_comparison reads
 * each fan's curve table, converts flow and total or static pressure into the input units, and
 * gives each fan a colour, a working point and a legend line; fans without a curve table are left
 * out. draw_comparison scales the surface to the largest values and draws axes, the quadratic
 * system curve through the duty, each fan's curve, point and legend. comparison_csv writes the
 * same points as comma-separated text.
 */
#include "core/compare.hpp"

#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "chart/assi.hpp"
#include "core/curve_table.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "core/work_texts.hpp"
#include "units/units.hpp"

namespace soral {

namespace {

// Distinct colours of the palette, in the order fans are drawn.
constexpr int kColours[] = {9, 12, 2, 13, 6, 3, 4, 5, 1, 8};

}  // namespace

Comparison make_comparison(const std::vector<FanResultRec>& fans, const SelectionState& duty)
{
    Comparison c;
    c.total = duty.options.total_pressure;
    const int uq = duty.input.unit_of(kFlow);
    const int up = duty.input.unit_of(kPressure);
    c.flow_unit_index = uq;
    c.flow_unit = input_unit_symbol(kFlow, uq);
    c.pressure_unit = input_unit_symbol(kPressure, up);
    // Factors from unit 0 to the selected units; every point and the duty are stored already
    // converted.
    const double qf = talvero::units::conv(kFlow, 0, uq);
    const double pf = talvero::units::conv(kPressure, 0, up);
    c.duty = QPointF(duty.duty.flow * qf, (c.total ? duty.duty.total_pressure : duty.duty.static_pressure) * pf);
    const bool us = g().imperial;
    const double hp = talvero::units::imperial_factors()[3];
    std::size_t k = 0;
    for (const FanResultRec& fan : fans) {
        // get_curve_table fills the single shared curve_state, so its table is copied out before
        // the next fan's call replaces it.
        if (!curves::get_curve_table(fan)) continue;
        const curves::CurveState& s = curves::curve_state();
        CompareFan f;
        f.name = fan.name.trimmed();
        // k counts only the fans that are kept, so colours cycle over the ten entries and an
        // eleventh kept fan reuses the first.
        f.colour = kColours[k % std::size(kColours)];
        for (const auto& row : s.table) {
            // Rows with zero, negative or NaN flow are skipped; column 3 is used when total
            // pressure is compared, column 1 otherwise.
            if (!(row[0] > 0)) continue;
            f.curve.emplace_back(row[0] * qf, (c.total ? row[3] : row[1]) * pf);
        }
        // Sorted by flow so that drawing joins the points from left to right.
        std::sort(f.curve.begin(), f.curve.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        f.point = QPointF(fan.v[2] * qf, (c.total ? fan.v[3] : fan.v[4]) * pf);
        // Power is multiplied by imperial factor 3 for horsepower in U.S. units, and v[1] is
        // scaled by 100, so 0.785 shows as "78.5 %".
        f.legend = f.name + QStringLiteral(":  ") + display_number(fan.v[6], 0) + QStringLiteral(" rpm,  ") +
                   (us ? display_number(fan.v[7] * hp, 3) + QStringLiteral(" hp") : display_number(fan.v[7], 3) + QStringLiteral(" kW")) +
                   QStringLiteral(",  η ") + display_number(fan.v[1] * 100, 1) + QStringLiteral(" %");
        c.fans.push_back(std::move(f));
        ++k;
    }
    return c;
}

void draw_comparison(chart::Surface& out, const Comparison& c)
{
    double xmax = c.duty.x(), ymax = c.duty.y();
    for (const CompareFan& f : c.fans) {
        for (const QPointF& p : f.curve) {
            xmax = std::max(xmax, p.x());
            ymax = std::max(ymax, p.y());
        }
    }
    // Nothing is drawn when the largest values are zero, negative or not finite, for example with
    // no fans and no duty.
    if (!(xmax > 0) || !(ymax > 0) || !std::isfinite(xmax) || !std::isfinite(ymax)) return;
    ymax *= 1.05;
    // Room for the legend above the curves, one line a fan.
    const double legend = 0.06 * (static_cast<double>(c.fans.size()) + 1);
    // With three fans the legend takes 0.06 × 4 = 0.24, so the top is ymax × 1.24 + ymax/8.5.
    const double top = ymax * (1 + legend) + ymax / 8.5;
    out.clear();
    out.set_scale(-xmax / 8, top, xmax + xmax / 8, -ymax / 8.5);
    // One unit is 1/80 of the scaled width or height; marks, offsets and legend samples are sized
    // in these units.
    const double xu = (xmax + xmax / 4) / 80, yu = (top + ymax / 8.5) / 80;
    out.set_width(1);
    out.set_colour(0);
    out.rectangle(0, 0, xmax, ymax);
    chart::AxisSpec ax;
    ax.vmin = 0, ax.vmax = xmax, ax.tick_pct = 2, ax.other_len = ymax;
    ax.caption = QLatin1Char('[') + c.flow_unit + QLatin1Char(']');
    // Axis numbers are divided by 1000 except for flow unit 1, and only flow unit 3 shows one
    // decimal.
    ax.divisor = c.flow_unit_index == 1 ? 1 : 1000;
    ax.decimals = c.flow_unit_index == 3 ? 1 : 0;
    ax.decimal = g().separators.decimal;
    chart::AxisSpec ay = ax;
    ay.vmax = ymax, ay.tick_pct = 1, ay.other_len = xmax, ay.caption.clear(), ay.divisor = 1, ay.decimals = 0;
    chart::draw_lin_axis_x(out, ax);
    chart::draw_lin_axis_y(out, ay);
    out.set_colour(0);
    out.text_at(-7 * xu, ymax + 4 * yu,
                (c.total ? QStringLiteral(" Ptot [") : QStringLiteral(" Pst [")) + c.pressure_unit + QLatin1Char(']'));

    // The system curve through the duty, and the duty.
    if (c.duty.x() > 0 && c.duty.y() > 0) {
        // The system curve is p = k·q²: a duty of (1000, 500) gives k = 0.0005.
        const double k = c.duty.y() / (c.duty.x() * c.duty.x());
        out.set_colour(8);
        // The curve ends where k·x² reaches ymax, or at xmax if that comes first, so it stays
        // inside the plot.
        const double x_end = std::min(xmax, std::sqrt(ymax / k));
        out.move_to(0, 0);
        for (int j = 1; j <= 40; ++j) {
            const double x = x_end * j / 40;
            out.line_to(x, k * x * x);
        }
        out.set_colour(0);
        out.set_width(2);
        out.line(c.duty.x() - xu, c.duty.y(), c.duty.x() + xu, c.duty.y());
        out.line(c.duty.x(), c.duty.y() - yu, c.duty.x(), c.duty.y() + yu);
    }
    // Each fan: its curve, its working point and its legend line.
    double legend_y = ymax * (1 + legend);
    for (const CompareFan& f : c.fans) {
        out.set_colour(f.colour);
        out.set_width(2);
        for (std::size_t i = 0; i < f.curve.size(); ++i) {
            if (i == 0) out.move_to(f.curve[i].x(), f.curve[i].y());
            else out.line_to(f.curve[i].x(), f.curve[i].y());
        }
        out.set_width(1);
        // Three concentric circles give the working point a thick ring in the fan's colour.
        for (double r : {3.0, 4.0, 5.0}) out.circle(f.point.x(), f.point.y(), xu / r);
        // The legend sample shows a thin and a thick segment in the fan's colour.
        out.line(xu, legend_y - yu, 4 * xu, legend_y - yu);
        out.set_width(2);
        out.line(xu, legend_y - 1.6 * yu, 4 * xu, legend_y - 1.6 * yu);
        out.set_width(1);
        out.text_at(5 * xu, legend_y, f.legend);
        // Each legend line sits 0.06·ymax below the previous one, matching the 0.06 per fan
        // reserved above the curves.
        legend_y -= 0.06 * ymax;
    }
    out.set_colour(0);
    // The last legend line explains the '+' cross drawn at the duty.
    out.text_at(5 * xu, legend_y, QStringLiteral("+  ") + work_text(WorkText::duty));
}

QString comparison_csv(const Comparison& c)
{
    QString out;
    QTextStream t(&out);
    t << "fan,flow [" << c.flow_unit << "]," << (c.total ? "total" : "static") << " pressure [" << c.pressure_unit
      << "]\n";
    for (const CompareFan& f : c.fans) {
        // One row for each curve point, then the fan's working point row; the duty row closes the
        // table.
        for (const QPointF& p : f.curve) t << f.name << ',' << QString::number(p.x(), 'g', 10) << ',' << QString::number(p.y(), 'g', 10) << '\n';
        t << f.name << " working point," << QString::number(f.point.x(), 'g', 10) << ','
          << QString::number(f.point.y(), 'g', 10) << '\n';
    }
    t << "duty," << QString::number(c.duty.x(), 'g', 10) << ',' << QString::number(c.duty.y(), 'g', 10) << '\n';
    return out;
}

}  // namespace soral
