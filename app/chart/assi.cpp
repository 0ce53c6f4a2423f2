#include "chart/assi.hpp"

#include <array>
#include <cmath>
#include <span>

namespace soral::chart {
namespace {

double log10_of(double v) { return std::log(v) / std::log(10.0); }

// The integer part of a decimal logarithm, taken after rounding it to single
// precision so that an exact power of ten (1000) gives its own exponent.
int decade_of(double v) { return static_cast<int>(std::floor(static_cast<float>(log10_of(v)))); }

// 10^j exactly for the decades that matter: m / 10^-j keeps 0.05 equal to
// the literal 0.05, which m * 0.01 does not always do.
double tick_value(int mantissa, int j)
{
    return j >= 0 ? mantissa * std::pow(10.0, j) : mantissa / std::pow(10.0, -j);
}

double nearest_even(double v) { return std::nearbyint(v); }  // default rounding: halves to even

std::span<const int> mantissas(int level)
{
    static const std::array<int, 9> l0 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const std::array<int, 5> l1 = {1, 2, 4, 6, 8};
    static const std::array<int, 4> l2 = {1, 3, 5, 7};
    static const std::array<int, 2> l3 = {1, 5};
    static const std::array<int, 1> l4 = {1};
    switch (level) {
    case 0: return l0;
    case 1: return l1;
    case 2: return l2;
    case 3: return l3;
    default: return l4;
    }
}

int divisor_of(const AxisSpec& a) { return a.divisor < 1 ? 1 : a.divisor; }

QString multiplier_note(int divisor) { return QStringLiteral("x%1").arg(divisor); }

// A tick across a horizontal axis at x = p, or across a vertical one at y = p.
void tick(Surface& s, bool horizontal, double x0, double y0, double p, double length, int dir)
{
    if (horizontal) {
        if (dir < 0) s.line(p, y0, p, y0 - length);
        else if (dir > 0) s.line(p, y0, p, y0 + length);
        else s.line(p, y0 - length, p, y0 + length);
    } else {
        if (dir < 0) s.line(x0, p, x0 - length, p);
        else if (dir > 0) s.line(x0, p, x0 + length, p);
        else s.line(x0 - length, p, x0 + length, p);
    }
}

void draw_log_axis(Surface& s, const AxisSpec& a, bool horizontal)
{
    if (!(a.vmin > 0 && a.vmax > a.vmin) || !std::isfinite(a.vmax)) return;
    const int divisor = divisor_of(a);
    int lo = decade_of(a.vmin);
    if (a.vmin / std::pow(10.0, lo) >= 10) ++lo;
    int hi = decade_of(a.vmax);
    if (a.vmax / std::pow(10.0, hi) >= 10) ++hi;
    const double span = log10_of(a.vmax / a.vmin);

    s.set_colour(a.colour);
    s.set_bold(a.bold);
    double label_x = 0, label_y = 0;  // the label row (horizontal) or column (vertical)
    if (horizontal) {
        label_y = a.y0 - a.other_len / 100 * (a.tick_pct + 1.2);
        s.text_at(a.x0 + span * 1.03, label_y, a.caption);
        if (divisor > 1) s.text_at(a.x0 - span * 12 / 100, label_y, multiplier_note(divisor));
    } else {
        label_x = a.x0 - a.other_len / 100 * (a.tick_pct + 10);
        s.text_at(label_x, a.y0 + span * 1.09, a.caption);
    }

    for (int j = lo; j <= hi; ++j) {
        for (const int m : mantissas(a.level)) {
            const double v = tick_value(m, j);
            if (v > a.vmax) break;
            if (v < a.vmin) continue;
            const double p = log10_of(v / a.vmin) * a.scale + (horizontal ? a.x0 : a.y0);
            double t = a.tick_pct / 100;
            if (m == 1) t = std::min(t * 2, 100.0);
            tick(s, horizontal, a.x0, a.y0, p, t * a.other_len, a.dir);
            const QString label = axis_label(std::pow(10.0, p), divisor, a.decimals, a.decimal);
            if (horizontal) s.text_at(p - span * 2 / 100, label_y, label);
            else s.text_at(label_x, p + span * 4 / 100, label);
        }
    }
}

void draw_lin_axis(Surface& s, const AxisSpec& a, bool horizontal)
{
    if (!(a.vmax > 0) || !(a.vmin >= 0) || !std::isfinite(a.vmax)) return;
    const int divisor = divisor_of(a);
    const LinearTicks r = linear_ticks(a.vmin, a.vmax);
    const double step = r.step;
    const double first = r.first;
    const long count = static_cast<long>(std::floor((a.vmax - first) / step + 1e-6));
    const double rest = a.vmax - (static_cast<double>(count) * step + first);

    s.set_colour(a.colour);
    s.set_bold(a.bold);
    double label_x = 0, label_y = 0;
    if (horizontal) {
        label_y = a.y0 - a.other_len / 100 * (a.tick_pct + 1.2);
        s.text_at(a.x0 + a.vmax * 1.03, label_y, a.caption);
        if (divisor > 1) s.text_at(a.x0 - a.vmax * 10 / 100, label_y, multiplier_note(divisor));
    } else {
        label_x = a.x0 - a.other_len / 100 * (a.tick_pct + 10);
        s.text_at(label_x, a.y0 + a.vmax * 1.09, a.caption);
    }

    // A segment of the axis line from p to q along the axis.
    auto segment = [&](double p, double q) {
        if (horizontal) s.line(p, a.y0, q, a.y0);
        else s.line(a.x0, p, a.x0, q);
    };
    const double minor = a.tick_pct / 100;
    const double major = std::min(a.tick_pct / 100 * 2, 1.0);
    auto tick_at = [&](double p, double t) {
        tick(s, horizontal, a.x0, a.y0, p, t * a.other_len, a.dir);
        if (t != a.tick_pct / 100 * 2) return;  // a capped major tick has no label
        const QString label = axis_label(p, divisor, a.decimals, a.decimal);
        if (horizontal) s.text_at(p - a.vmax * 2 / 100, label_y, label);
        else s.text_at(label_x, p + a.vmax * 4 / 100, label);
    };

    segment(horizontal ? a.x0 : a.y0, first);
    double p = first;
    long k = 1;
    const long per = count / r.sub;
    for (int i = 0; i < r.lead; ++i) {
        tick_at(p, minor);
        segment(p, p + step);
        p += step;
        ++k;
    }
    for (long pass = 0; pass <= per; ++pass) {
        tick_at(p, major);
        for (int i = 0; i < r.sub - 1; ++i) {
            if (k > count) goto done;
            segment(p, p + step);
            p += step;
            ++k;
            tick_at(p, minor);
        }
        if (p + step - a.vmax > 1e-10) goto done;
        segment(p, p + step);
        p += step;
        ++k;
    }
done:
    if (rest > 0) segment(p, p + rest);
}

}  // namespace

QString axis_label(double u, int divisor, int decimals, QChar decimal)
{
    if (divisor < 1) divisor = 1;
    const double f = nearest_even(std::pow(10.0, decimals));
    double v = std::floor(u / divisor * f + 0.5) / f;
    if (v == 0) v = 0;  // no "-0"
    QString text = QString::number(v, 'g', 12);
    if (decimal != QLatin1Char('.')) text.replace(QLatin1Char('.'), decimal);
    return v < 0 ? text : QLatin1Char(' ') + text;
}

LinearTicks linear_ticks(double vmin, double vmax)
{
    LinearTicks r;
    const int lo = vmin == 0 ? 0 : decade_of(vmin);
    const int hi = decade_of(vmax);
    const int d = hi - lo;
    if (d == 1) {
        r.step = std::pow(10.0, lo);
        r.first = (std::floor(vmin / r.step + 1e-7) + 1) * r.step;
        r.lead = static_cast<int>(nearest_even((std::pow(10.0, hi) - r.first) / r.step));
        r.sub = 10;
    } else if (d >= 2) {
        r.step = std::pow(10.0, lo + 1);
        r.first = r.step;
        r.lead = static_cast<int>(nearest_even((std::pow(10.0, hi) - r.first) / r.step / 2));
        r.sub = 5;
    } else {
        // Both limits in one decade (or vmin = 0 and vmax below 10): labels
        // every power of ten M that leaves at least two of them in the range
        // (10^hi, else 10^(hi-1) ...), a minor tick every M/10, starting at
        // the first minor tick above vmin as the rule of one decade does.
        double major = std::pow(10.0, hi);
        for (int guard = 0; guard < 6; ++guard) {
            const double labelled = std::floor(vmax / major + 1e-7) - std::floor(vmin / major + 1e-7);
            if (labelled >= 2) break;
            major /= 10;
        }
        r.step = major / 10;
        r.first = (std::floor(vmin / r.step + 1e-7) + 1) * r.step;
        const double first_major = std::ceil(r.first / major - 1e-7) * major;
        r.lead = static_cast<int>(nearest_even((first_major - r.first) / r.step));
        r.sub = 10;
    }
    return r;
}

void draw_log_axis_x(Surface& s, const AxisSpec& a) { draw_log_axis(s, a, true); }
void draw_log_axis_y(Surface& s, const AxisSpec& a) { draw_log_axis(s, a, false); }
void draw_lin_axis_x(Surface& s, const AxisSpec& a) { draw_lin_axis(s, a, true); }
void draw_lin_axis_y(Surface& s, const AxisSpec& a) { draw_lin_axis(s, a, false); }

}  // namespace soral::chart
