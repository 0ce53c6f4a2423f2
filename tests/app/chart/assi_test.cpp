// The chart axes, checked through the recording surface: where ticks go, how
// long they are, what their labels say and where the axis line ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/assi.hpp"

using namespace soral::chart;
using Op = RecordingSurface::Op;

namespace {

struct Tick {
    double at;      // position along the axis
    double length;  // across it
};

// Ticks of a horizontal axis are the vertical lines, of a vertical axis the
// horizontal ones that do not lie on the axis itself.
std::vector<Tick> ticks(const RecordingSurface& s, bool horizontal)
{
    std::vector<Tick> out;
    for (const auto& l : s.lines()) {
        if (horizontal && l.x1 == l.x2) out.push_back({l.x1, std::abs(l.y2 - l.y1)});
        if (!horizontal && l.y1 == l.y2) out.push_back({l.y1, std::abs(l.x2 - l.x1)});
    }
    return out;
}

std::vector<QString> texts(const RecordingSurface& s)
{
    std::vector<QString> out;
    for (const auto& t : s.texts()) out.push_back(t.text);
    return out;
}

// Furthest point the axis line reaches along a horizontal axis at y0.
double axis_end(const RecordingSurface& s, double y0)
{
    double end = -1e300;
    for (const auto& l : s.lines())
        if (l.y1 == y0 && l.y2 == y0) end = std::max({end, l.x1, l.x2});
    return end;
}

std::vector<double> positions(const std::vector<Tick>& t)
{
    std::vector<double> out;
    for (const Tick& k : t) out.push_back(k.at);
    return out;
}

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "tick " << i;
}

}  // namespace

// A logarithmic flow axis at level 1 from 0.05 to 2, drawn the way the chart
// does it (origin at log10 vmin, one chart unit per decade): ticks on the
// mantissas 1, 2, 4, 6, 8 only, decade ticks twice as long.
TEST(LogAxis, LevelOneTicksBetweenTwoDecadesWithLongerDecadeTicks)
{
    RecordingSurface s;
    AxisSpec a;
    a.x0 = std::log10(0.05), a.y0 = 1, a.vmin = 0.05, a.vmax = 2, a.tick_pct = 2, a.other_len = 3, a.decimals = 2;
    draw_log_axis_x(s, a);
    const auto t = ticks(s, true);
    std::vector<double> want;
    for (double v : {0.06, 0.08, 0.1, 0.2, 0.4, 0.6, 0.8, 1.0, 2.0}) want.push_back(std::log10(v));
    expect_near_all(positions(t), want, 1e-12);
    for (const Tick& k : t) {
        const bool decade = std::abs(k.at - std::round(k.at)) < 1e-12;
        EXPECT_NEAR(k.length, (decade ? 0.04 : 0.02) * 3, 1e-12) << k.at;
    }
    // The labels follow the ticks after the caption (none) and no multiplier note.
    const std::vector<QString> want_labels = {"", " 0.06", " 0.08", " 0.1", " 0.2", " 0.4", " 0.6", " 0.8", " 1", " 2"};
    EXPECT_EQ(texts(s), want_labels);
}

// A tick value equal to vmin or vmax is drawn; vmax = 1000 has its top decade
// 3 although ln(1000)/ln(10) lies just below 3 in double precision.
TEST(LogAxis, TicksAtBothEndsAndAtAThousand)
{
    RecordingSurface s;
    AxisSpec a;
    a.x0 = 0, a.y0 = 2, a.vmin = 100, a.vmax = 1000, a.tick_pct = 1, a.other_len = 1, a.level = 3;
    draw_log_axis_y(s, a);
    expect_near_all(positions(ticks(s, false)), {2, std::log10(500.0), 3}, 1e-12);
    const std::vector<QString> want = {"", " 100", " 500", " 1000"};
    EXPECT_EQ(texts(s), want);
}

struct LinearCase {
    const char* name;
    double vmin, vmax;
    int divisor, decimals;
    std::vector<double> labelled;  // positions of the labelled (long) ticks
    std::vector<QString> labels;
    double first_tick;             // the first tick of all
    double end;                    // where the axis line ends
    bool note;                     // "x<divisor>" printed
};

class LinearAxis : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearAxis, TicksLabelsAndAxisLine)
{
    const LinearCase& c = GetParam();
    RecordingSurface s;
    AxisSpec a;
    a.vmin = c.vmin, a.vmax = c.vmax, a.tick_pct = 2, a.other_len = 100, a.caption = "[m³/h]";
    a.divisor = c.divisor, a.decimals = c.decimals;
    draw_lin_axis_x(s, a);
    std::vector<double> labelled;
    double first = 1e300;
    for (const Tick& t : ticks(s, true)) {
        first = std::min(first, t.at);
        if (std::abs(t.length - 4) < 1e-9) labelled.push_back(t.at);
        else EXPECT_NEAR(t.length, 2, 1e-9) << t.at;
    }
    expect_near_all(labelled, c.labelled, 1e-9);
    EXPECT_NEAR(first, c.first_tick, 1e-9);
    EXPECT_NEAR(axis_end(s, 0), c.end, 1e-9);
    std::vector<QString> got = texts(s);
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got.front(), "[m³/h]");
    got.erase(got.begin());
    const QString note = QStringLiteral("x%1").arg(c.divisor);
    EXPECT_EQ(!got.empty() && got.front() == note, c.note);
    if (c.note) got.erase(got.begin());
    EXPECT_EQ(got, c.labels);
    // The axis line starts at the origin.
    EXPECT_EQ(s.lines().front().x1, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearAxis,
    ::testing::Values(
        // Worked example: lead-in (20000 - 1000) / 1000 / 2 = 4.5 rounds to 4.
        LinearCase{"m3h_500_20000", 500, 20000, 1000, 0, {5000, 10000, 15000, 20000}, {" 5", " 10", " 15", " 20"},
                   1000, 20000, true},
        // One decade apart: step 100 from 400, labels every 1000.
        LinearCase{"one_decade_300_5000", 300, 5000, 1, 0, {1000, 2000, 3000, 4000, 5000},
                   {" 1000", " 2000", " 3000", " 4000", " 5000"}, 400, 5000, false},
        // The last tick (5000) lies below vmax: the axis line runs on to 5050.
        LinearCase{"rest_segment", 300, 5050, 1, 0, {1000, 2000, 3000, 4000, 5000},
                   {" 1000", " 2000", " 3000", " 4000", " 5000"}, 400, 5050, false},
        // vmin 0 counts as decade 0: step 1 from 1, labels every 10.
        LinearCase{"vmin_zero", 0, 50, 1, 0, {10, 20, 30, 40, 50}, {" 10", " 20", " 30", " 40", " 50"}, 1, 50, false},
        // A divisor of 0 prints the values undivided and no multiplier note.
        LinearCase{"divisor_zero", 300, 5000, 0, 0, {1000, 2000, 3000, 4000, 5000},
                   {" 1000", " 2000", " 3000", " 4000", " 5000"}, 400, 5000, false},
        // Both limits in one decade: labels on the hundreds, ticks every 10.
        LinearCase{"same_decade_150_900", 150, 900, 1, 0, {200, 300, 400, 500, 600, 700, 800, 900},
                   {" 200", " 300", " 400", " 500", " 600", " 700", " 800", " 900"}, 160, 900, false},
        // 1.5 to 8 m³/s with divisor 1 and one decimal: labels 2..8, ticks every 0.1.
        LinearCase{"same_decade_m3s", 1.5, 8, 1, 1, {2, 3, 4, 5, 6, 7, 8}, {" 2", " 3", " 4", " 5", " 6", " 7", " 8"},
                   1.6, 8, false},
        // Too narrow for two labels on whole units: tenths are labelled.
        LinearCase{"same_decade_narrow", 1.52, 1.87, 1, 1, {1.6, 1.7, 1.8}, {" 1.6", " 1.7", " 1.8"}, 1.53, 1.87,
                   false}),
    [](const ::testing::TestParamInfo<LinearCase>& info) { return std::string(info.param.name); });

// A vertical linear axis puts its labels in a column left of the axis and its
// line along x = x0 up to vmax.
TEST(LinearAxisY, LabelsInAColumnAndLineUpToVmax)
{
    RecordingSurface s;
    AxisSpec a;
    a.x0 = 0, a.y0 = 0, a.vmin = 120, a.vmax = 1450, a.tick_pct = 1, a.other_len = 200;
    draw_lin_axis_y(s, a);
    double top = 0;
    for (const auto& l : s.lines())
        if (l.x1 == 0 && l.x2 == 0) top = std::max({top, l.y1, l.y2});
    EXPECT_NEAR(top, 1450, 1e-9);
    const auto labels = s.texts();
    ASSERT_EQ(labels.size(), 2u);  // caption and " 1000"
    EXPECT_EQ(labels[1].text, " 1000");
    EXPECT_DOUBLE_EQ(labels[1].x1, -200.0 / 100 * 11);
    EXPECT_DOUBLE_EQ(labels[1].y1, 1000 + 1450 * 0.04);
}

TEST(AxisLabel, RoundsHalfUpAndUsesTheSeparator)
{
    EXPECT_EQ(axis_label(2500, 1000, 1), " 2.5");
    EXPECT_EQ(axis_label(2450, 1000, 1), " 2.5");
    EXPECT_EQ(axis_label(2449, 1000, 1), " 2.4");
    EXPECT_EQ(axis_label(0.5, 1, 1, QLatin1Char(',')), " 0,5");
    EXPECT_EQ(axis_label(-3, 1, 0), "-3");
}
