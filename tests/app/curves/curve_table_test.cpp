// The curve table window: axis tidying, the graph's scaling and markers, the
// grid's units and roundings, the copy keys and the unusable-fan message.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "curves/frm_vcurves.hpp"
#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/testi.hpp"
#include "shell_fixture.hpp"

using namespace soral;
using namespace soral::curves;

namespace {

// 20 rows from 2345 to 9876 m³/h; total pressure falling from 1234 Pa,
// power up to 7.3 kW, efficiency up to 80 %, sound up to 95 dB. Row
// `wp` (1-based, 0 none) is the working point.
CurveState table(int wp)
{
    CurveState s;
    for (int i = 0; i < kRows; ++i) {
        const float q = 2345.0f + (9876.0f - 2345.0f) * float(i) / 19.0f;
        const float pt = 1234.0f - 0.08f * float(i * i);
        const float pd = 10.0f + 4.0f * float(i);
        s.table[std::size_t(i)] = {q, pt - pd, pd, pt, 4.0f + 3.3f * float(i) / 19.0f, 60.0f + float(i), 80.0f + 15.0f * float(i) / 19.0f};
    }
    s.table[0][3] = 1234.0f;
    s.wp_row = static_cast<qint16>(wp);
    return s;
}

FanResultRec fan_at(float q, float ps, float pt)
{
    FanResultRec f;
    f.name = QStringLiteral("CBK 710 R");
    f.v[2] = q;
    f.v[3] = pt;
    f.v[4] = ps;
    f.v[6] = 1450.5f;
    return f;
}

// Pixels close to `colour` (the lines are antialiased).
int inked(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += qAbs(qRed(p) - qRed(colour)) < 90 && qAbs(qGreen(p) - qGreen(colour)) < 90 && qAbs(qBlue(p) - qBlue(colour)) < 90;
        }
    return n;
}

}  // namespace

class CurveTableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        load_builtin(2);
        g().separators.decimal = QLatin1Char('.');
    }
    void tidy_axis_end_cases_data();
    void tidy_axis_end_cases();
    void align_start_moves_onto_the_grid();
    void axes_of_the_graph();
    void power_efficiency_sound_scaled_to_a_third();
    void working_point_markers();
    void grid_units_and_roundings_data();
    void grid_units_and_roundings();
    void window_marks_row_and_copies_with_ctrl_c_only();
    void unusable_fan_opens_nothing();
};

void CurveTableTest::tidy_axis_end_cases_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("divisions");
    QTest::addColumn<double>("step");
    // The worked examples of the axis rule.
    QTest::newRow("1234") << 1234.0 << 1300.0 << 13 << 100.0;
    QTest::newRow("4321") << 4321.0 << 4500.0 << -9 << 500.0;
    QTest::newRow("4700") << 4700.0 << 5000.0 << -10 << 500.0;
    QTest::newRow("1700") << 1700.0 << 2000.0 << 20 << 100.0;
    QTest::newRow("9876") << 9876.0 << 10000.0 << 10 << 1000.0;
    QTest::newRow("0.37") << 0.37 << 0.4 << -8 << 0.05;
    QTest::newRow("7800") << 7800.0 << 8000.0 << 8 << 1000.0;
    QTest::newRow("one") << 1.0 << 1.0 << 10 << 0.1;
    QTest::newRow("zero") << 0.0 << 0.0 << 0 << 0.0;
    QTest::newRow("negative") << -1234.0 << -1300.0 << 13 << 100.0;
    QTest::newRow("not a number") << std::nan("") << 0.0 << 0 << 0.0;
}

void CurveTableTest::tidy_axis_end_cases()
{
    QFETCH(double, v);
    const AxisEnd e = tidy_axis_end(v);
    QTEST(e.value, "end");
    QTEST(e.divisions, "divisions");
    QTEST(e.step, "step");
}

void CurveTableTest::align_start_moves_onto_the_grid()
{
    double start = 2000;  // 2345 cut to its leading digit
    int div = 10;
    align_start(10000, start, div);
    QCOMPARE(start, 3000.0);
    QCOMPARE(div, 7);
    start = -150;
    div = 13;
    align_start(1300, start, div);
    QCOMPARE(start, -200.0);
    QCOMPARE(div, 15);
    start = 0;
    align_start(1300, start, div);
    QCOMPARE(start, 0.0);
    QCOMPARE(div, 15);
}

void CurveTableTest::axes_of_the_graph()
{
    const CurveGraph gr = build_curve_graph(table(3), fan_at(3000, 1000, 1100), {});
    const CurveAxes& a = gr.axes;
    QCOMPARE(a.ymin, 0.0);
    QCOMPARE(a.yend, 1300.0);
    QCOMPARE(a.ydiv, 13);
    QVERIFY(gr.pressure_caption.endsWith(QStringLiteral("   x 100 [Pa]")));
    QCOMPARE(gr.y0, QStringLiteral("0"));
    QCOMPARE(a.xstart, 2000.0);
    QCOMPARE(a.xend, 10000.0);
    QCOMPARE(a.xdiv, 8);
    QCOMPARE(a.xstep, 1000.0);
    QCOMPARE(gr.x0, QStringLiteral("2"));
    QCOMPARE(gr.flow_caption, QStringLiteral("x 1000 [m³/h]"));
    // The system curve runs from the axis start to the largest flow through
    // the working point: y = 1000 / 3000² · x².
    QCOMPARE(gr.x[6][1], 2000.0);
    QCOMPARE(gr.x[6][20], double(table(3).table[19][0]));
    QVERIFY(qAbs(gr.y[6][1] - 1000.0 * 4.0 / 9.0) < 1e-6);
}

void CurveTableTest::power_efficiency_sound_scaled_to_a_third()
{
    // 13 pressure divisions of 100 Pa: each tidied maximum sits at 400 Pa.
    const CurveGraph gr = build_curve_graph(table(3), fan_at(3000, 1000, 1100), {});
    const auto top = [&](int s) { return *std::max_element(gr.y[std::size_t(s)].begin() + 1, gr.y[std::size_t(s)].begin() + 21); };
    QVERIFY(qAbs(top(3) - 7.3 * 400 / 7.5) < 1e-3);  // 7.3 kW tidies to 7.5
    QVERIFY(qAbs(top(4) - 79.0 * 400 / 80) < 1e-3); // 79 % tidies to 80
    QVERIFY(qAbs(top(5) - 95.0 * 400 / 100) < 1e-3); // 95 dB tidies to 100
    // The legend gives what one 100 Pa step stands for.
    const auto entries = legend(gr);
    QCOMPARE(entries[0].factor, QStringLiteral("1:1"));
    QCOMPARE(entries[1].factor, QStringLiteral("1:1.875"));
    QCOMPARE(entries[2].factor, QStringLiteral("1:20"));
    QCOMPARE(entries[3].factor, QStringLiteral("1:25"));
    QCOMPARE(entries[1].text, QStringLiteral("2 A.P."));
    QCOMPARE(entries[1].colour, QColor(255, 0, 0));
    // The pressure axis is the one left in force.
    QCOMPARE(gr.axes.yend, 1300.0);
}

void CurveTableTest::working_point_markers()
{
    // In row 1: at the first flow.
    const CurveState s = table(1);
    const CurveGraph gr = build_curve_graph(s, fan_at(2345, 1200, 1234), {});
    QVERIFY(gr.working_point);
    QCOMPARE(gr.x[0][0], double(s.table[0][0]));
    QCOMPARE(gr.y[0][0], double(s.table[0][1]));
    QCOMPARE(gr.y[0][21], 1234.0);
    QImage img(400, 300, QImage::Format_RGB32);
    QPainter p(&img);
    paint_curve_graph(p, QRectF(0, 0, 400, 300), gr);
    p.end();
    QVERIFY(inked(img, qRgb(0, 255, 255)) > 4);   // the box outline
    QVERIFY(inked(img, qRgb(255, 0, 255)) > 50);  // the static pressure curve

    // No working point row: the fan's own values place the markers.
    const CurveGraph none = build_curve_graph(table(0), fan_at(5000, 900, 1000), {});
    QVERIFY(none.working_point);
    QCOMPARE(none.x[0][0], 5000.0);
    QCOMPARE(none.y[0][0], 900.0);
    QCOMPARE(none.y[0][21], 1000.0);
}

void CurveTableTest::grid_units_and_roundings_data()
{
    QTest::addColumn<int>("flow_unit");
    QTest::addColumn<int>("pressure_unit");
    QTest::addColumn<bool>("imperial");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("row");
    // Row 1: 2345 m³/h, 1224 / 10 / 1234 Pa, 4 kW, 60 %, 80 dB.
    QTest::newRow("metric")
        << 0 << 0 << false << QStringList{"m³/h", "Pa", "Pa", "Pa", "kW", "    %", "dBA"}
        << QStringList{"2345", "1224", "10", "1234", "4", "60", "80"};
    QTest::newRow("m³/s two decimals, in wg two")
        << 1 << 3 << false << QStringList{"m³/s", "in wg", "in wg", "in wg", "kW", "    %", "dBA"}
        << QStringList{"0.65", "4.91", "0.04", "4.95", "4", "60", "80"};
    QTest::newRow("U.S. customary: hp") << 3 << 3 << true << QStringList{"cfm", "in wg", "in wg", "in wg", "hp", "    %", "dBA"}
                                         << QStringList{"1380", "4.91", "0.04", "4.95", "5.364", "60", "80"};
}

void CurveTableTest::grid_units_and_roundings()
{
    QFETCH(int, flow_unit);
    QFETCH(int, pressure_unit);
    QFETCH(bool, imperial);
    QFETCH(QStringList, units);
    QFETCH(QStringList, row);
    const CurveUnits u{flow_unit, pressure_unit, imperial};
    CurveState s = table(0);
    s.table[0] = {2345.0f, 1224.04f, 10.0f, 1234.0f, 4.0f, 60.0f, 80.0f};
    for (int c = 0; c < kColumns; ++c) {
        QCOMPARE(unit_caption(c, u), units[c]);
        QCOMPARE(cell_text(s, 0, c, u), row[c]);
    }
    // Pa: one decimal.
    s.table[0][1] = 1224.06f;
    QCOMPARE(cell_text(s, 0, 1, {0, 0, false}), QStringLiteral("1224.1"));
    // A row the library left empty shows nothing.
    s.table[5] = {};
    QCOMPARE(cell_text(s, 5, 1, u), QString());
}

void CurveTableTest::window_marks_row_and_copies_with_ctrl_c_only()
{
    selection_state().input.unit = {};
    CurveState& s = curve_state();
    s = table(1);
    s.speed = speed_of(fan_at(2345, 1200, 1234));
    QCOMPARE(s.speed, qint16(1450));  // 1450.5: halves to even
    s.graph = build_curve_graph(s, fan_at(2345, 1200, 1234), current_units());
    frmVcurves w(fan_at(2345, 1200, 1234));
    w.show();
    QCOMPARE(w.label(2)->text(), QStringLiteral("1450"));
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Performance Curves - Fan CBK 710 R")));
    QCOMPARE(w.grid()->item(0, 0)->text(), QStringLiteral("A.Vol."));
    QVERIFY(w.grid()->item(2, 3)->font().bold());
    QCOMPARE(w.grid()->item(2, 3)->background().color(), QColor(0, 255, 255));
    QVERIFY(!w.grid()->item(3, 3)->font().bold());
    QVERIFY(w.label(4)->text().endsWith(QStringLiteral("   x 100 [Pa]")));

    QClipboard* cb = QApplication::clipboard();
    w.grid()->setFocus();
    for (auto mods : {Qt::ControlModifier | Qt::ShiftModifier, Qt::KeyboardModifiers(Qt::AltModifier)}) {
        cb->setText(QStringLiteral("before"));
        QTest::keyClick(w.grid(), Qt::Key_C, mods);
        QCOMPARE(cb->text(), QStringLiteral("before"));
    }
    QTest::keyClick(w.grid(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = cb->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 21);  // 20 lines, each ended by CR LF
    QVERIFY(lines[20].isEmpty());
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(lines[i].count(QLatin1Char('\t')), 7);
        QVERIFY(lines[i].endsWith(QLatin1Char('\t')));
    }
    QVERIFY(lines[0].startsWith(QStringLiteral("2345\t")));
    QVERIFY(w.copy_button()->text() == QStringLiteral("Copy"));
    QVERIFY(!w.print_button()->isEnabled());

    // The Copy button: the fan and its speed, then headings, units and the
    // same 20 rows, tab-separated and trimmed.
    w.copy_button()->click();
    const QStringList full = cb->text().split(QStringLiteral("\r\n"));
    QCOMPARE(full.size(), 2 + 22 + 1);
    QVERIFY(full[0].startsWith(QStringLiteral("Performance Curves - Fan CBK 710 R")));
    QVERIFY2(full[1].contains(QStringLiteral("1450")) && full[1].contains(QStringLiteral("rpm")), qPrintable(full[1]));
    QVERIFY2(full[2].startsWith(QStringLiteral("A.Vol.\t")), qPrintable(full[2]));
    QVERIFY2(full[3].contains(QStringLiteral("m³/h")) && full[3].contains(QStringLiteral("Pa")), qPrintable(full[3]));
    QCOMPARE(full[4], lines[0].chopped(1));  // first row: as Ctrl+C copies it, without the closing TAB
    QVERIFY(full[24].isEmpty());
}

void CurveTableTest::unusable_fan_opens_nothing()
{
    test::CapturedMessages ui;
    curve_state().table[19] = {1, 2, 3, 4, 5, 6, 7};
    const bool ok = get_curve_table(fan_at(5000, 900, 1000), [](const FanResult&, CurveRow*, qint16* status) { *status = 301; });
    QVERIFY(!ok);
    QCOMPARE(ui.shown.size(), qsizetype(1));
    QCOMPARE(ui.shown[0].first, QStringLiteral("TALVERO DLL - ERROR when selecting a fan"));
    QCOMPARE(ui.shown[0].second, QStringLiteral("CBK 710 R          - The required archive doesn't exist"));
    // Rows of an earlier table do not survive into the next.
    const bool fine = get_curve_table(fan_at(5000, 900, 1000), [](const FanResult&, CurveRow* rows, qint16* status) {
        rows[0].flow = 100;
        *status = 0;
    });
    QVERIFY(fine);
    QCOMPARE(curve_state().table[19][0], 0.0f);
    QCOMPARE(curve_state().wp_row, qint16(0));
}

QTEST_MAIN(CurveTableTest)
#include "curve_table_test.moc"
