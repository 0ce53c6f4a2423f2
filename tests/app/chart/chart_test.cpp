// The performance chart through the recording surface: what each family
// draws, the system curves, the units of the axes and the working point.
#include <gtest/gtest.h>

#include <QtEndian>
#include <cmath>

#include "chart/chart.hpp"

using namespace soral::chart;
using Op = RecordingSurface::Op;

namespace {

constexpr double kRho = kStandardDensity;

// A record holding curve tables and the two limit constants; a group is
// {param, c0..c5, q_lo, q_hi}.
using Group = std::array<double, 9>;
QByteArray record(const std::array<std::vector<Group>, 4>& tables, float left = 0, float right = 0)
{
    QByteArray r(4942, '\0');
    std::memcpy(r.data(), "TST 500 R         ", 18);
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t g = 0; g < tables[t].size(); ++g)
            for (std::size_t i = 0; i < 9; ++i)
                qToLittleEndian(tables[t][g][i], r.data() + 622 + t * 1080 + (g * 9 + i) * 8);
    qToLittleEndian(left, r.data() + 194 + 70 * 4);
    qToLittleEndian(right, r.data() + 194 + 71 * 4);
    return r;
}

// Speed curves p = a - b q² between 2000 and 18000 m³/h; the 900 rpm curve
// ends early, at 12000.
const std::vector<Group> kSpeeds = {Group{900, 600, 0, -2e-6, 0, 0, 0, 2000, 12000},
                                    Group{1200, 1000, 0, -2e-6, 0, 0, 0, 2000, 18000}};
const std::vector<Group> kPower = {Group{0.1 * 3, 1100, -0.05, 0, 0, 0, 0, 4000, 16000}};
const std::vector<Group> kSound = {Group{85, 0, 0, 0, 0, 0, 0, 0, 0}};
const std::vector<Group> kEfficiency = {Group{0.7, 300, 0.02, -2e-6, 0, 0, 0, 5000, 15000}};

std::array<std::vector<Group>, 4> all_tables() { return {kPower, kSound, kSpeeds, kEfficiency}; }

std::vector<RecordingSurface::Item> lines_in(const RecordingSurface& s, int colour, int width)
{
    std::vector<RecordingSurface::Item> out;
    for (const auto& i : s.items)
        if ((i.op == Op::line || i.op == Op::point) && i.colour == colour && i.width == width) out.push_back(i);
    return out;
}

bool has_text(const RecordingSurface& s, const QString& text)
{
    for (const auto& t : s.texts())
        if (t.text == text) return true;
    return false;
}

SoundLineSource no_sound() { return {}; }

}  // namespace

TEST(ChartRecord, TablesEndAtTheFirstEmptyGroup)
{
    auto tables = all_tables();
    tables[0].insert(tables[0].begin(), Group{0, 1, 2, 3, 4, 5, 6, 7, 8});  // empty first power group
    const FanCurves f = curves_from_record(record(tables, 40, 90));
    EXPECT_EQ(f.designation, "TST 500 R");
    EXPECT_TRUE(f.tables[0].empty());
    ASSERT_EQ(f.tables[2].size(), 2u);
    EXPECT_EQ(f.tables[2][1].param, 1200);
    EXPECT_EQ(f.tables[2][1].q_hi, 18000);
    EXPECT_EQ(f.limit_left, 40);
    EXPECT_EQ(f.limit_right, 90);
    // A truncated record gives what it holds and nothing more.
    EXPECT_TRUE(curves_from_record(record(tables).left(700)).tables[2].empty());
}

// An empty first group: no curve, no label of that family; the rest is drawn.
TEST(Chart, EmptyFirstGroupDrawsNothingOfItsFamily)
{
    auto tables = all_tables();
    tables[0].insert(tables[0].begin(), Group{0, 1200, -0.05, 0, 0, 0, 0, 4000, 16000});
    ChartState st;
    ASSERT_TRUE(reload_chart(st, curves_from_record(record(tables)), true, kRho, {}));
    RecordingSurface s;
    draw_chart(s, st, {}, no_sound());
    EXPECT_TRUE(lines_in(s, 9, 1).empty());       // power lines
    EXPECT_FALSE(lines_in(s, 0, 2).empty());      // speed curves
    EXPECT_FALSE(has_text(s, "0.3"));
    EXPECT_TRUE(has_text(s, " 1200"));
}

// Power labels: the value as 15 significant digits show it (0.1 × 3 reads
// 0.3), in hp rounded to a tenth in U.S. customary units.
TEST(Chart, PowerLabelText)
{
    for (bool us : {false, true}) {
        ChartUnits units;
        units.imperial = us;
        ChartState st;
        ASSERT_TRUE(reload_chart(st, curves_from_record(record(all_tables())), true, kRho, units));
        RecordingSurface s;
        draw_chart(s, st, {}, no_sound());
        EXPECT_TRUE(has_text(s, us ? "0.4" : "0.3")) << us;  // 0.3 × 1.341 = 0.4023
        EXPECT_TRUE(has_text(s, us ? " [hp]" : " [kW]")) << us;
        // The power line runs on from its first point, not from its label.
        const auto blue = lines_in(s, 9, 1);
        ASSERT_GE(blue.size(), 3u);
        for (std::size_t i = 2; i < blue.size(); ++i) {
            EXPECT_DOUBLE_EQ(blue[i].x1, blue[i - 1].x2);
            EXPECT_DOUBLE_EQ(blue[i].y1, blue[i - 1].y2);
        }
    }
}

TEST(Chart, NoUsableCurveDrawsNothing)
{
    ChartState st;
    EXPECT_FALSE(reload_chart(st, curves_from_record(record({})), true, kRho, {}));
    RecordingSurface s;
    draw_chart(s, st, {10000, 500, 450}, no_sound());
    EXPECT_TRUE(s.items.empty());
}

// A speed curve ending at 12000 m³/h, before xmax = 18000, still runs on
// horizontally (width 1) to the frame's right edge and carries its label there.
TEST(Chart, ShortSpeedCurveGetsItsExtensionAndLabel)
{
    for (bool bilog : {true, false}) {
        ChartState st;
        ASSERT_TRUE(reload_chart(st, curves_from_record(record(all_tables())), bilog, kRho, {}));
        RecordingSurface s;
        draw_chart(s, st, {}, no_sound());
        const double end_y = 600 - 2e-6 * 12000.0 * 12000.0;  // 312 Pa
        const double y = bilog ? std::log10(end_y) : end_y;
        const double xmax = bilog ? std::log10(18000.0) : 18000;
        bool extension = false;
        for (const auto& l : lines_in(s, 0, 1))
            if (std::abs(l.y1 - y) < 1e-4 && std::abs(l.y2 - y) < 1e-4 && std::abs(l.x2 - xmax) < 1e-9) extension = true;
        EXPECT_TRUE(extension) << bilog;
        bool label = false;
        for (const auto& t : s.texts())
            if (t.text == " 900" && std::abs(t.x1 - xmax) < 1e-9 && std::abs(t.y1 - (y + 2 * st.yu)) < 1e-4)
                label = true;
        EXPECT_TRUE(label) << bilog;
        // The curve itself stops at its end flow, not on the grid.
        bool reaches_end = false;
        for (const auto& l : lines_in(s, 0, 2))
            if (std::abs(l.x2 - (bilog ? std::log10(12000.0) : 12000.0)) < 1e-9) reaches_end = true;
        EXPECT_TRUE(reaches_end) << bilog;
    }
}

// The curves are scaled by the density, the range follows, and the axes show
// the flow divided by 1000 except in m³/s.
TEST(Chart, DensityAndFlowUnits)
{
    ChartState st;
    ASSERT_TRUE(reload_chart(st, curves_from_record(record(all_tables())), false, 2 * kRho, {}));
    // Highest value: the 1200 rpm curve at 2000 m³/h, 992 Pa, doubled.
    EXPECT_NEAR(st.ymax, 2 * (1000 - 2e-6 * 4e6), 1e-3);
    RecordingSurface s;
    draw_chart(s, st, {}, no_sound());
    EXPECT_TRUE(has_text(s, "x1000"));
    EXPECT_TRUE(has_text(s, "[m³/h]"));

    ChartUnits m3s;
    m3s.flow_unit = 1;
    ASSERT_TRUE(reload_chart(st, curves_from_record(record(all_tables())), true, kRho, m3s));
    EXPECT_NEAR(st.xmax, 5, 1e-12);
    RecordingSurface t;
    draw_chart(t, st, {}, no_sound());
    EXPECT_TRUE(has_text(t, "[m³/s]"));
    EXPECT_EQ(st.divisor, 1);
    for (const auto& i : t.texts()) EXPECT_FALSE(i.text.startsWith('x')) << i.text.toStdString();
    EXPECT_TRUE(has_text(t, " 1"));  // the decade label 1 m³/s, undivided
}

// A working point on the right limit: its system curve (colour 6) and the
// limit curve (colour 12) are both drawn, point for point on the same line.
TEST(Chart, WorkingPointOnALimitDrawsBothSystemCurves)
{
    // k1 = 50 / 3600² / 1.2 · 1.2; at 10800 m³/h the limit gives 450 Pa.
    ChartState st;
    ASSERT_TRUE(reload_chart(st, curves_from_record(record(all_tables(), 0, 50)), true, 1.2, {}));
    RecordingSurface s;
    draw_chart(s, st, {10800, 450, 400}, no_sound());
    const auto own = lines_in(s, 6, 2);
    std::vector<RecordingSurface::Item> limit;
    for (const auto& i : lines_in(s, 12, 2)) limit.push_back(i);
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(own.size(), limit.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_NEAR(own[i].x1, limit[i].x1, 1e-6);
        EXPECT_NEAR(own[i].y2, limit[i].y2, 1e-6);
    }
    // The curve starts on the lowest pressure and ends on the highest.
    EXPECT_NEAR(own.front().y1, std::log10(st.ymin), 1e-6);
    EXPECT_NEAR(own.back().y2, std::log10(st.ymax), 1e-6);
    // Five circles at each of the two points, the last ones radius xu / 5.
    const auto circles = s.of(Op::circle);
    ASSERT_EQ(circles.size(), 10u);
    EXPECT_NEAR(circles.back().radius, st.xu / 5, 1e-12);
    EXPECT_NEAR(circles.back().y1, std::log10(450.0), 1e-9);
    EXPECT_EQ(circles.back().colour, 1);
    EXPECT_EQ(circles[0].colour, 12);
}

// Sound lines come from the library in m³/h and Pa, converted to the display
// units; a line without points is left out.
TEST(Chart, SoundLinesInDisplayUnitsWithTheirLevel)
{
    auto tables = all_tables();
    tables[1].push_back(Group{90, 0, 0, 0, 0, 0, 0, 1000, 0});
    ChartState st;
    ChartUnits inwg;
    inwg.pressure_unit = 3;
    ASSERT_TRUE(reload_chart(st, curves_from_record(record(tables)), false, kRho, inwg));
    std::vector<float> targets;
    SoundLineSource source = [&](const QString& name, float target, float cutoff, float, float density) {
        EXPECT_EQ(name, "TST 500 R");
        EXPECT_FLOAT_EQ(density, static_cast<float>(kRho));
        targets.push_back(target);
        if (target == 90) {
            EXPECT_EQ(cutoff, 1000);
            return std::vector<QPointF>{};
        }
        return std::vector<QPointF>{{4000, 249.089}, {8000, 498.178}};
    };
    RecordingSurface s;
    draw_chart(s, st, {}, source);
    EXPECT_EQ(targets, (std::vector<float>{85, 90}));
    const auto red = lines_in(s, 12, 1);
    ASSERT_EQ(red.size(), 2u);  // a point and a line
    EXPECT_NEAR(red[1].x2, 8000, 1e-9);
    EXPECT_NEAR(red[1].y2, 2, 1e-6);
    EXPECT_TRUE(has_text(s, " 85"));
    EXPECT_FALSE(has_text(s, " 90"));
    EXPECT_TRUE(has_text(s, " Ptot [in wg]"));
    // A redraw (a new working point) draws the same lines without asking
    // again; a reload asks again.
    RecordingSurface again;
    draw_chart(again, st, {8000, 300, 280}, source);
    EXPECT_EQ(targets.size(), 2u);
    EXPECT_EQ(lines_in(again, 12, 1).size(), 2u);
    ASSERT_TRUE(reload_chart(st, curves_from_record(record(tables)), false, kRho, inwg));
    draw_chart(again, st, {}, source);
    EXPECT_EQ(targets.size(), 4u);
}

// Labels keep clear: a power line starting just under a speed curve gets its
// label lifted off that curve, and the sound caption moves off a sound level's
// label that ends where the caption belongs (both chart modes).
TEST(Chart, LabelsKeepClearOfPressureLinesAndOfEachOther)
{
    auto tables = all_tables();
    // 0.3 kW from 3000 m³/h at 750 Pa; a 1000 rpm curve runs about 45 Pa
    // above it, where the label usually goes.
    tables[0] = {Group{0.3, 900, -0.05, 0, 0, 0, 0, 3000, 16000}};
    tables[2].push_back(Group{1000, 813, 0, -2e-6, 0, 0, 0, 2000, 18000});
    for (bool bilog : {true, false}) {
        ChartState st;
        ASSERT_TRUE(reload_chart(st, curves_from_record(record(tables)), bilog, kRho, {}));
        const auto box = [&](const RecordingSurface& s, const RecordingSurface::Item& t) {
            const QSizeF z = s.text_size(t.text);
            return QRectF(t.x1, t.y1 - z.height(), z.width(), z.height());
        };
        const auto text_item = [](const RecordingSurface& s, const QString& text) {
            for (const auto& t : s.texts())
                if (t.text == text) return t;
            return RecordingSurface::Item{};
        };
        const QString caption = bilog ? " Lws [dB(A)]" : "Lws [dB(A)]";
        RecordingSurface first;
        draw_chart(first, st, {}, no_sound());
        const auto power = text_item(first, "0.3");
        ASSERT_EQ(power.text, "0.3") << bilog;
        // Lifted from its usual place above the line's first grid point.
        const auto blue = lines_in(first, 9, 1);
        ASSERT_GE(blue.size(), 2u);
        if (!bilog) {
            EXPECT_GT(power.y1, blue[1].y2 + 4 * st.yu + 1e-9);
        }
        const QRectF label = box(first, power);
        for (const auto& l : lines_in(first, 0, 2)) {
            if (l.op != Op::line) continue;
            // Sampled along the segment: no point of a speed curve inside the label.
            for (int k = 0; k <= 20; ++k) {
                const QPointF p(l.x1 + (l.x2 - l.x1) * k / 20, l.y1 + (l.y2 - l.y1) * k / 20);
                EXPECT_FALSE(label.contains(p)) << bilog << " " << p.x() << " " << p.y();
            }
        }
        // A sound level whose line ends where the caption stood.
        const auto usual = text_item(first, caption);
        ASSERT_EQ(usual.text, caption);
        const auto at = [&](double v) { return bilog ? std::pow(10.0, v) : v; };
        SoundLineSource source = [&](const QString&, float, float, float, float) {
            return std::vector<QPointF>{{at(usual.x1) * 0.8, at(usual.y1)}, {at(usual.x1), at(usual.y1)}};
        };
        ASSERT_TRUE(reload_chart(st, curves_from_record(record(tables)), bilog, kRho, {}));
        RecordingSurface second;
        draw_chart(second, st, {}, source);
        const auto moved = text_item(second, caption);
        ASSERT_EQ(moved.text, caption);
        EXPECT_FALSE(box(second, moved).intersects(box(second, text_item(second, " 85")))) << bilog;
        // Still inside the frame.
        EXPECT_GE(moved.y1 - second.text_size(caption).height(), bilog ? std::log10(st.ymin) : st.ymin) << bilog;
    }
}

// The inverse of the scale: the pixel of a working point gives back its flow
// and pressure within one pixel's resolution.
TEST(Chart, PixelOfTheWorkingPointGivesItBack)
{
    for (bool bilog : {true, false}) {
        ChartState st;
        ASSERT_TRUE(reload_chart(st, curves_from_record(record(all_tables())), bilog, kRho, {}));
        RecordingSurface s;
        draw_chart(s, st, {9000, 600, 550}, no_sound());
        const QRectF area(0, 0, 800, 600);
        const QPointF c = chart_position(st, 9000, 600);
        const QPointF pixel((c.x() - st.left) / (st.right - st.left) * 800,
                            (c.y() - st.top) / (st.bottom - st.top) * 600);
        const QPointF rounded(std::round(pixel.x()), std::round(pixel.y()));
        const QPointF duty = duty_at(st, chart_point(st, area, rounded));
        const QPointF next = duty_at(st, chart_point(st, area, rounded + QPointF(1, -1)));
        EXPECT_NEAR(duty.x(), 9000, std::abs(next.x() - duty.x())) << bilog;
        EXPECT_NEAR(duty.y(), 600, std::abs(next.y() - duty.y())) << bilog;
    }
}
