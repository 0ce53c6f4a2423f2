#include "chart/chart.hpp"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "chart/assi.hpp"
#include "units/units.hpp"

namespace soral::chart {
namespace {

constexpr int kNameLength = 18;
constexpr int kParamsOffset = 194;
constexpr int kTablesOffset = 622;
constexpr int kTableBytes = 135 * 8;

// Families in drawing order and the curve table each comes from.
constexpr std::array<int, 4> kTableOfFamily = {2, 0, 1, 3};  // speed, power, sound, efficiency
constexpr int kSpeed = 0, kPower = 1, kSound = 2, kEfficiency = 3, kSystem = 4;

double read_double(QByteArrayView r, qsizetype offset)
{
    if (offset < 0 || offset + 8 > r.size()) return 0;
    return qFromLittleEndian<double>(r.data() + offset);
}

float read_float(QByteArrayView r, qsizetype offset)
{
    if (offset < 0 || offset + 4 > r.size()) return 0;
    return qFromLittleEndian<float>(r.data() + offset);
}

double log10_of(double v) { return std::log10(v); }

QString flow_symbol(int unit) { return QString::fromUtf8(talvero::units::unit_symbol(talvero::units::Flow, unit)); }
QString pressure_symbol(int unit)
{
    return QString::fromUtf8(talvero::units::unit_symbol(talvero::units::Pressure, unit));
}

bool before(double x, double limit) { return x - limit < -1e-10 * std::max(1.0, std::abs(limit)); }
bool after(double x, double limit) { return x - limit > 1e-10 * std::max(1.0, std::abs(limit)); }

}  // namespace

double CurveGroup::at(double q) const
{
    double y = 0;
    for (int i = 5; i >= 0; --i) y = y * q + c[static_cast<std::size_t>(i)];
    return y;
}

FanCurves curves_from_record(QByteArrayView record)
{
    FanCurves f;
    QByteArray name = record.first(std::min<qsizetype>(kNameLength, record.size())).toByteArray();
    const qsizetype nul = name.indexOf('\0');
    if (nul >= 0) name.truncate(nul);
    f.designation = QString::fromLatin1(name).trimmed();
    for (int t = 0; t < 4; ++t) {
        const qsizetype base = kTablesOffset + qsizetype(t) * kTableBytes;
        for (int g = 0; g < kMaxCurves; ++g) {
            std::array<double, 9> v{};
            bool finite = true;
            for (int i = 0; i < 9; ++i) {
                v[static_cast<std::size_t>(i)] = read_double(record, base + (qsizetype(g) * 9 + i) * 8);
                finite = finite && std::isfinite(v[static_cast<std::size_t>(i)]);
            }
            if (v[0] == 0 || !finite) break;
            CurveGroup c;
            c.param = v[0];
            std::copy(v.begin() + 1, v.begin() + 7, c.c.begin());
            c.q_lo = v[7];
            c.q_hi = v[8];
            f.tables[static_cast<std::size_t>(t)].push_back(c);
        }
    }
    const auto param = [&](int i) {
        const float p = read_float(record, kParamsOffset + 4 * qsizetype(i));
        return std::isfinite(p) ? double(p) : 0.0;
    };
    f.limit_left = param(70);
    f.limit_right = param(71);
    return f;
}

double ChartState::grid(int j) const
{
    if (bilog) return std::pow(10.0, log10_of(xmin) + j * log10_of(xmax / xmin) / kIntervals);
    return xmin + (xmax - xmin) / kIntervals * j;
}

bool reload_chart(ChartState& s, const FanCurves& curves, bool bilog, double density, const ChartUnits& units)
{
    s = ChartState{};
    s.bilog = bilog;
    s.units = units;
    s.units.flow_unit = std::clamp(units.flow_unit, 0, 3);
    s.units.pressure_unit = std::clamp(units.pressure_unit, 0, 3);
    s.designation = curves.designation;
    s.rho = density > 0 && std::isfinite(density) ? density : kStandardDensity;
    s.sound = curves.tables[1];
    s.limit_left = curves.limit_left;
    s.limit_right = curves.limit_right;

    for (int f = 0; f < 4; ++f) {
        const auto& table = curves.tables[static_cast<std::size_t>(kTableOfFamily[static_cast<std::size_t>(f)])];
        const auto fi = static_cast<std::size_t>(f);
        s.count[fi] = static_cast<int>(std::min<std::size_t>(table.size(), kMaxCurves));
        s.first_flow[fi] = 1e8;
        s.last_flow[fi] = 0;
        for (int c = 0; c < s.count[fi]; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            s.params[fi].push_back(table[ci].param);
            s.start[fi][ci] = table[ci].q_lo;
            s.end[fi][ci] = table[ci].q_hi;
            s.first_flow[fi] = std::min(s.first_flow[fi], table[ci].q_lo);
            s.last_flow[fi] = std::max(s.last_flow[fi], table[ci].q_hi);
        }
    }
    s.xmin = 1e8;
    s.xmax = 0;
    for (int f : {kSpeed, kPower, kEfficiency}) {
        s.xmin = std::min(s.xmin, s.first_flow[static_cast<std::size_t>(f)]);
        s.xmax = std::max(s.xmax, s.last_flow[static_cast<std::size_t>(f)]);
    }

    const double density_ratio = s.rho / kStandardDensity;
    s.lowest.fill(1e6);
    s.highest.fill(0);
    const bool usable_range = s.xmax > s.xmin && s.xmin > 0;
    for (int f : {kSpeed, kPower, kEfficiency}) {
        if (!usable_range) break;
        const auto fi = static_cast<std::size_t>(f);
        const auto& table = curves.tables[static_cast<std::size_t>(kTableOfFamily[fi])];
        for (int c = 0; c < s.count[fi]; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            const CurveGroup& g = table[ci];
            auto& v = s.value[fi][ci];
            std::array<double, kIntervals + 1> raw{};
            for (int j = 0; j <= kIntervals; ++j) {
                const double x = s.grid(j);
                raw[static_cast<std::size_t>(j)] = x - g.q_lo < -1e-10 ? -100 : x - g.q_hi > 1e-10 ? -200 : g.at(x);
            }
            bool end_replaced = false, start_found = false;
            std::array<bool, kIntervals + 1> replaced{};
            for (int j = 0; j <= kIntervals; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                if (raw[jj] == -200 && !end_replaced) {
                    raw[jj] = g.at(g.q_hi);
                    replaced[jj] = end_replaced = true;
                }
                if (!start_found && raw[jj] > 0) {
                    start_found = true;
                    if (j > 0) {
                        raw[jj - 1] = g.at(g.q_lo);
                        replaced[jj - 1] = true;
                    }
                }
            }
            for (int j = 0; j <= kIntervals; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                double y = raw[jj];
                if (y >= 0 || replaced[jj]) {
                    y *= density_ratio;
                    s.lowest[fi] = std::min(s.lowest[fi], y);
                    s.highest[fi] = std::max(s.highest[fi], y);
                }
                v[jj] = static_cast<float>(y);
            }
        }
    }
    s.ymin = 1e8;
    s.ymax = 0;
    for (int f : {kSpeed, kPower, kEfficiency}) {
        s.ymin = std::min(s.ymin, s.lowest[static_cast<std::size_t>(f)]);
        s.ymax = std::max(s.ymax, s.highest[static_cast<std::size_t>(f)]);
    }
    if ((s.xmin > 100000 && s.ymin > 100000) || !usable_range || !(s.ymax > s.ymin) || !(s.ymin > 0 || !bilog)) {
        s.loaded = false;
        return false;
    }

    s.q_factor = talvero::units::conv(talvero::units::Flow, 0, s.units.flow_unit);
    s.p_factor = talvero::units::conv(talvero::units::Pressure, 0, s.units.pressure_unit);
    s.xmin *= s.q_factor;
    s.xmax *= s.q_factor;
    s.ymin *= s.p_factor;
    s.ymax *= s.p_factor;
    for (std::size_t f = 0; f < 4; ++f) {
        s.first_flow[f] *= s.q_factor;
        s.last_flow[f] *= s.q_factor;
        s.lowest[f] *= s.p_factor;
        s.highest[f] *= s.p_factor;
        for (int c = 0; c < s.count[f]; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            s.start[f][ci] *= s.q_factor;
            s.end[f][ci] *= s.q_factor;
            for (float& y : s.value[f][ci]) y = static_cast<float>(y * s.p_factor);
        }
    }
    s.count[kSystem] = 3;
    s.loaded = true;
    return true;
}

namespace {

// Family 4: the system curve through the working point (0) and along the
// left (2) and right (1) limits, clipped to the pressure range.
void compute_system_curves(ChartState& s, const WorkingPoint& point)
{
    const auto conv_k = [&](double k) { return k * s.p_factor / (s.q_factor * s.q_factor); };
    s.k_present = {point.flow != 0, s.limit_right != 0, s.limit_left != 0};
    s.k[0] = point.flow != 0 ? conv_k(point.total_pressure / (point.flow * point.flow)) : 0;
    s.k[1] = conv_k(s.limit_right / (3600.0 * 3600.0) / 1.2 * s.rho);
    s.k[2] = conv_k(s.limit_left / (3600.0 * 3600.0) / 1.2 * s.rho);
    for (std::size_t c = 0; c < 3; ++c) {
        auto& v = s.value[kSystem][c];
        const double k = s.k[c];
        if (!s.k_present[c] || !(k > 0) || !std::isfinite(k)) {
            s.k_present[c] = false;
            continue;
        }
        for (int j = 0; j <= kIntervals; ++j) {
            const double x = s.grid(j);
            v[static_cast<std::size_t>(j)] = static_cast<float>(k * x * x);
        }
        s.start[kSystem][c] = s.xmin;
        int j0 = 0;
        while (j0 <= kIntervals && v[static_cast<std::size_t>(j0)] < s.ymin) ++j0;
        if (j0 > kIntervals) {  // never reaches the pressure range
            s.k_present[c] = false;
            continue;
        }
        if (j0 > 0) {
            s.start[kSystem][c] = std::sqrt(s.ymin / k);
            v[static_cast<std::size_t>(j0 - 1)] = static_cast<float>(s.ymin);
        }
        s.end[kSystem][c] = s.xmax;
        for (int j = j0; j <= kIntervals; ++j) {
            if (v[static_cast<std::size_t>(j)] >= s.ymax) {
                s.end[kSystem][c] = std::sqrt(s.ymax / k);
                v[static_cast<std::size_t>(j)] = static_cast<float>(s.ymax);
                break;
            }
        }
    }
}

// Whether the segment a-b passes through the box (Liang-Barsky clipping).
bool crosses(const QRectF& box, QPointF a, QPointF b)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (std::size_t i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

struct Drawer {
    Surface& out;
    ChartState& s;
    WorkingPoint point;
    // Boxes of the labels printed so far, in chart coordinates (y upwards).
    std::vector<QRectF> labels;

    double X(double x) const { return s.bilog ? log10_of(x) : x; }
    double Y(double y) const { return s.bilog ? log10_of(y) : y; }

    QRectF box_at(double x, double y, const QString& text) const
    {
        const QSizeF size = out.text_size(text);
        return QRectF(x, y - size.height(), size.width(), size.height());
    }

    // A label's box with a little air around it: a line grazing its edge
    // reads as running through it.
    QRectF padded(const QRectF& box) const { return box.adjusted(-s.xu / 2, -s.yu / 2, s.xu / 2, s.yu / 2); }

    bool hits_label(const QRectF& box) const
    {
        return std::any_of(labels.begin(), labels.end(), [&](const QRectF& l) { return l.intersects(box); });
    }

    // The pressure lines a label must not sit on: the speed curves with
    // their extensions, and the lines of the working point.
    bool hits_pressure_line(const QRectF& box) const
    {
        const double floor_value = s.lowest[kSpeed] - 0.1;
        for (int c = 0; c < s.count[kSpeed]; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            const auto& v = s.value[kSpeed][ci];
            bool started = false;
            QPointF last;
            for (int j = 0; j <= kIntervals; ++j) {
                const double x = s.grid(j);
                if (before(x, s.start[kSpeed][ci]) || after(x, s.end[kSpeed][ci])) continue;
                const double y = v[static_cast<std::size_t>(j)];
                if (y < floor_value) break;
                const QPointF here(X(x), Y(y));
                if (started && crosses(box, last, here)) return true;
                last = here;
                started = true;
            }
            if (started && crosses(box, last, QPointF(X(s.xmax), last.y()))) return true;
        }
        if (point.flow != 0) {
            const double q = X(point.flow * s.q_factor);
            const double pt = Y(point.total_pressure * s.p_factor);
            const double ps = Y(point.static_pressure * s.p_factor);
            const double x0 = s.bilog ? log10_of(s.xmin) : 0;
            const double y0 = s.bilog ? log10_of(s.ymin) : 0;
            if (crosses(box, {x0, pt}, {q, pt}) || crosses(box, {x0, ps}, {q, ps}) || crosses(box, {q, y0}, {q, pt}))
                return true;
        }
        return false;
    }

    // Text at (x, y), remembered so later labels keep clear of it.
    void label(double x, double y, const QString& text)
    {
        labels.push_back(box_at(x, y, text));
        out.text_at(x, y, text);
    }

    QString label_of(double param) const { return QLatin1Char(' ') + number_text(param, s.units.decimal); }

    // One curve of families 0, 1, 3 and 4 along the grid.
    void curve(int f, int c)
    {
        const auto fi = static_cast<std::size_t>(f);
        const auto ci = static_cast<std::size_t>(c);
        const double start = s.start[fi][ci];
        const double end = s.end[fi][ci];
        const auto& v = s.value[fi][ci];
        const bool stops = f == kSpeed || f == kPower;
        const double floor_value = s.lowest[kSpeed] - 0.1;
        bool started = false;
        double last_x = 0, last_y = 0;
        const auto finish = [&] {
            if (!started) return;
            if (f == kSpeed) {
                out.set_width(1);
                out.line(X(last_x), Y(last_y), X(s.xmax), Y(last_y));
                label(X(s.xmax), Y(last_y) + 2 * s.yu, label_of(s.value_param(f, c)));
                out.set_width(2);
            } else if (f == kEfficiency) {
                label(X(last_x) - 2 * s.xu, Y(last_y) + 5 * s.yu, label_of(s.value_param(f, c)));
            }
        };
        for (int j = 0; j <= kIntervals; ++j) {
            const double x = s.grid(j);
            if (before(x, start)) continue;
            const double y = v[static_cast<std::size_t>(j)];
            const double previous = j > 0 ? double(v[static_cast<std::size_t>(j - 1)]) : y;
            if (stops && y < floor_value) break;
            const bool past_end = after(x, end);
            if (!started) {
                started = true;
                if (after(x, start) && j > 0) {
                    out.point(X(start), Y(previous));
                    last_x = start, last_y = previous;
                    if (past_end) {
                        out.line_to(X(end), Y(y));
                        last_x = end, last_y = y;
                        break;
                    }
                    out.line_to(X(x), Y(y));
                } else {
                    out.point(X(x), Y(y));
                }
                last_x = x, last_y = y;
                if (f == kPower) power_label(c, x, y);
                continue;
            }
            // From the previous point itself: a label printed since has
            // moved the current position.
            if (past_end) {
                out.line(X(last_x), Y(last_y), X(end), Y(y));
                last_x = end, last_y = y;
                break;
            }
            out.line(X(last_x), Y(last_y), X(x), Y(y));
            last_x = x, last_y = y;
        }
        finish();
    }

    void power_label(int c, double x, double y)
    {
        double p = s.value_param(kPower, c);
        if (s.units.imperial) p = std::floor(p * talvero::units::imperial_factors()[3] * 10 + 0.499999) / 10;
        const QString text = number_text(p, s.units.decimal);
        // Above the line's first point; where a pressure line or another
        // label runs through that place, a little higher, within the frame.
        const double lx = X(x) - 4 * s.xu;
        double ly = Y(y) + 4 * s.yu;
        for (double up : {0.0, 2.0, 4.0, 6.0, 8.0}) {
            const double at = Y(y) + (4 + up) * s.yu;
            if (up > 0 && at > s.top) break;
            const QRectF box = padded(box_at(lx, at, text));
            if (!hits_label(box) && !hits_pressure_line(box)) {
                ly = at;
                break;
            }
        }
        label(lx, ly, text);
    }

    // The sound caption at its place in the corner, or the nearest place
    // above or below it, within the frame, that no label of the chart takes
    // (and, where there is one, that no pressure line runs through).
    void sound_caption(double x, double y, const QString& text)
    {
        const double low = Y(s.ymin), high = Y(s.ymax);
        const auto place = [&](bool clear_of_lines) -> std::optional<double> {
            for (double step : {0.0, -2.0, 2.0, -4.0, 4.0, -6.0, 6.0, -8.0, 8.0, -10.0, 10.0}) {
                const double candidate = y + step * s.yu;
                const QRectF box = box_at(x, candidate, text);
                if (step != 0 && (box.top() < low || box.bottom() > high)) continue;
                if (!hits_label(padded(box)) && !(clear_of_lines && hits_pressure_line(padded(box)))) return candidate;
            }
            return std::nullopt;
        };
        label(x, place(true).value_or(place(false).value_or(y)), text);
    }

    void sound_lines(const SoundLineSource& source)
    {
        if (!s.sound_fetched && source) {
            s.sound_points.clear();
            for (const CurveGroup& g : s.sound) {
                std::vector<QPointF> points = source(s.designation, static_cast<float>(g.param),
                                                     static_cast<float>(g.q_lo), static_cast<float>(g.q_hi),
                                                     static_cast<float>(s.rho));
                if (points.size() > 100) points.resize(100);
                s.line_pressure.fill(0);
                s.line_flow.fill(0);
                s.line_pressure[0] = static_cast<float>(points.size());
                s.line_flow[0] = static_cast<float>(g.param);
                for (std::size_t i = 0; i < points.size(); ++i) {
                    s.line_flow[i + 1] = static_cast<float>(points[i].x());
                    s.line_pressure[i + 1] = static_cast<float>(points[i].y());
                }
                s.sound_points.push_back(std::move(points));
            }
            s.sound_fetched = true;
        }
        for (std::size_t l = 0; l < s.sound_points.size() && l < s.sound.size(); ++l) {
            const std::vector<QPointF>& points = s.sound_points[l];
            if (points.empty()) continue;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double x = X(points[i].x() * s.q_factor);
                const double y = Y(points[i].y() * s.p_factor);
                if (i == 0) out.point(x, y);
                else out.line_to(x, y);
            }
            const QPointF end(X(points.back().x() * s.q_factor), Y(points.back().y() * s.p_factor));
            label(end.x(), end.y(), label_of(s.sound[l].param));
        }
    }
};

}  // namespace

double ChartState::value_param(int f, int c) const
{
    const auto& p = params[static_cast<std::size_t>(f)];
    return c >= 0 && c < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(c)] : 0;
}

void draw_chart(Surface& out, ChartState& s, const WorkingPoint& point, const SoundLineSource& sound)
{
    if (!s.loaded) return;
    compute_system_curves(s, point);
    out.clear();

    const QChar dec = s.units.decimal;
    const float dX = static_cast<float>(log10_of(s.xmax / s.xmin));
    const float dY = static_cast<float>(log10_of(s.ymax / s.ymin));
    if (s.bilog) {
        s.left = log10_of(s.xmin) - dX / 8.0;
        s.right = log10_of(s.xmax) + dX / 8.0;
        s.bottom = log10_of(s.ymin) - dY / 8.5;
        s.top = log10_of(s.ymax) + dY / 8.5;
    } else {
        s.left = -s.xmax / 8;
        s.right = s.xmax + s.xmax / 8;
        s.bottom = -s.ymax / 8.5;
        s.top = s.ymax + s.ymax / 8.5;
    }
    out.set_scale(s.left, s.top, s.right, s.bottom);
    s.xu = (s.right - s.left) / 80;
    s.yu = (s.top - s.bottom) / 80;
    out.set_width(1);
    out.set_colour(0);
    if (s.bilog) out.rectangle(log10_of(s.xmin), log10_of(s.ymin), log10_of(s.xmax), log10_of(s.ymax));
    else out.rectangle(0, 0, s.xmax, s.ymax);

    const int uq = s.units.flow_unit;
    const int up = s.units.pressure_unit;
    s.caption = QLatin1Char('[') + flow_symbol(uq) + QLatin1Char(']');
    s.divisor = uq == 1 ? 1 : 1000;
    AxisSpec ax;
    ax.caption = s.caption;
    ax.divisor = s.divisor;
    ax.decimal = dec;
    ax.dir = -1;
    ax.colour = 0;
    ax.bold = false;
    AxisSpec ay = ax;
    ay.caption.clear();
    ay.divisor = 1;
    if (s.bilog) {
        s.decimals = up == 3 ? 1 : 0;
        ax.x0 = ay.x0 = log10_of(s.xmin);
        ax.y0 = ay.y0 = log10_of(s.ymin);
        ax.vmin = s.xmin, ax.vmax = s.xmax, ax.tick_pct = 2, ax.other_len = dY, ax.level = 1, ax.scale = 1;
        ax.decimals = 1;
        ay.vmin = s.ymin, ay.vmax = s.ymax, ay.tick_pct = 1, ay.other_len = dX, ay.level = 1, ay.scale = 1;
        ay.decimals = s.decimals;
        draw_log_axis_x(out, ax);
        draw_log_axis_y(out, ay);
    } else {
        s.decimals = uq == 3 ? 1 : 0;
        ax.x0 = ay.x0 = 0;
        ax.y0 = ay.y0 = 0;
        ax.vmin = s.xmin, ax.vmax = s.xmax, ax.tick_pct = 2, ax.other_len = s.ymax - s.ymin;
        ax.decimals = s.decimals;
        ay.vmin = s.ymin, ay.vmax = s.ymax, ay.tick_pct = 1, ay.other_len = s.xmax - s.xmin;
        ay.decimals = 0;
        draw_lin_axis_x(out, ax);
        draw_lin_axis_y(out, ay);
    }

    Drawer d{out, s, point, {}};
    out.set_bold(false);
    const double xl = s.bilog ? log10_of(s.xmin) : s.xmin;
    const double xr = s.bilog ? log10_of(s.xmax) : s.xmax;
    const double yt = s.bilog ? log10_of(s.ymax) : s.ymax;
    const double yl = s.bilog ? log10_of(s.ymin) : s.ymin;
    out.set_colour(0);
    d.label(xl - 7 * s.xu, yt + 6 * s.yu, QStringLiteral(" Ptot [") + pressure_symbol(up) + QLatin1Char(']'));
    d.label(xr, yt + 6 * s.yu, QStringLiteral("     [rpm]"));
    out.set_colour(9);
    d.label(xl, yt - s.yu, s.units.imperial ? QStringLiteral(" [hp]") : QStringLiteral(" [kW]"));

    static constexpr std::array<int, 5> colours = {0, 9, 12, 0, 0};
    for (int f = 0; f < 5; ++f) {
        out.set_colour(colours[static_cast<std::size_t>(f)]);
        out.set_width(f == kSpeed || f == kSystem ? 2 : 1);
        if (f == kSound) {
            d.sound_lines(sound);
            continue;
        }
        for (int c = 0; c < s.count[static_cast<std::size_t>(f)]; ++c) {
            if (f == kSystem) {
                if (!s.k_present[static_cast<std::size_t>(c)]) continue;
                out.set_colour(c == 0 ? 6 : 12);
            }
            d.curve(f, c);
        }
    }
    // Placed once the curve labels are known, so that none of them covers it.
    out.set_colour(12);
    if (s.bilog) d.sound_caption(xr - 14 * s.xu, yl + 5 * s.yu, QStringLiteral(" Lws [dB(A)]"));
    else d.sound_caption(xr - 12 * s.xu, yl + 20 * s.yu, QStringLiteral("Lws [dB(A)]"));

    if (point.flow != 0) {
        const double q = d.X(point.flow * s.q_factor);
        const double pt = d.Y(point.total_pressure * s.p_factor);
        const double ps = d.Y(point.static_pressure * s.p_factor);
        const double x0 = s.bilog ? log10_of(s.xmin) : 0;
        const double y0 = s.bilog ? log10_of(s.ymin) : 0;
        out.set_colour(13);
        out.line(x0, ps, q, ps);
        out.set_colour(9);
        out.line(x0, pt, q, pt);
        out.set_colour(13);
        out.line(q, y0, q, ps);
        out.set_colour(9);
        out.line_to(q, pt);
        for (double r : {3.0, 3.5, 4.0, 4.5, 5.0}) {
            out.set_colour(12);
            out.circle(q, ps, s.xu / r);
            out.set_colour(1);
            out.circle(q, pt, s.xu / r);
        }
    }
}

QPointF duty_at(const ChartState& s, QPointF c)
{
    double q = c.x(), p = c.y();
    if (s.bilog) {
        q = std::pow(10.0, q);
        p = std::pow(10.0, p);
    }
    return {q / s.q_factor, p / s.p_factor};
}

QPointF chart_position(const ChartState& s, double flow, double pressure)
{
    const double q = flow * s.q_factor, p = pressure * s.p_factor;
    return s.bilog ? QPointF(log10_of(q), log10_of(p)) : QPointF(q, p);
}

QPointF chart_point(const ChartState& s, const QRectF& area, QPointF pixel)
{
    if (area.width() <= 0 || area.height() <= 0) return {};
    const double x = s.left + (pixel.x() - area.left()) / area.width() * (s.right - s.left);
    const double y = s.top + (pixel.y() - area.top()) / area.height() * (s.bottom - s.top);
    return {x, y};
}

QString number_text(double value, QChar decimal)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (value == 0) value = 0;  // no "-0"
    // Fifteen significant digits, as a double's default text has them: a
    // stored 0.30000000000000004 reads 0.3.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 15);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) text.chop(1);
            if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        }
    }
    if (decimal != QLatin1Char('.')) text.replace(QLatin1Char('.'), decimal);
    return text;
}

}  // namespace soral::chart
