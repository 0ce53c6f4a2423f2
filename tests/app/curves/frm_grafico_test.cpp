// The performance graph window of a catalogue model: standard density, no
// working point, the fan's curves read again at every change of mode; and
// the explorer's Graph button reaching it.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "catalogue/frm_explore.hpp"
#include "chart/surface.hpp"
#include "curves/frm_grafico.hpp"
#include "curves/frm_vcurves.hpp"
#include "core/calcolo.hpp"
#include "core/bridge.hpp"
#include "core/testi.hpp"
#include "shell/window_actions.hpp"
#include "shell_fixture.hpp"

using namespace soral;

namespace {

// Reads a sample archive from the run folder's TALVERO_IT directory; if it cannot be opened, an
// empty byte array is returned and written out as an empty archive.
QByteArray sample(const QString& name)
{
    QFile f(QStringLiteral(TALVERO_RUN_DIR "/TALVERO_IT/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts pixels whose colour bits are not pure white; masking with 0xFFFFFF ignores the alpha
// byte.
int non_white(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

}  // namespace

class FrmGraficoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        load_builtin(2);
        bridge().set_api(EngineApi{});  // no sound lines needed here
    }
    void catalogue_model_without_working_point();
    void each_mode_change_reads_the_curves_again();
    void explorer_graph_button_opens_it();
};

void FrmGraficoTest::catalogue_model_without_working_point()
{
    test::WorkDir dir;
    // The archive must be in the work folder before the window is built, because construction
    // already loads the curves and draws the chart.
    dir.write_data(QStringLiteral("CBK-R.DAT"), sample(QStringLiteral("CBK-R.DAT")));
    frmGrafico w(QStringLiteral("CBK 400 R,110104"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Performance Curves at Standard Air Density (1.2 kg/m³) - Fan Type: CBK 400 R         "));
    // The button names the mode a click switches to, so bilog mode shows "Linear".
    QCOMPARE(w.mode_button()->text(), QStringLiteral("Linear"));
    QVERIFY(w.bilog());
    QCOMPARE(w.fan().v[13], 1.2f);
    QVERIFY(w.fan().record > 0);  // found by name
    QVERIFY(chart_state().loaded);
    QVERIFY(non_white(w.chart_image()) > 2000);

    // Replaying the drawing on a recording surface lets the test inspect primitives; with no
    // working point, no circle marker is drawn.
    chart::RecordingSurface rec;
    w.draw_chart_on(rec);
    QVERIFY(!rec.lines().empty());
    QVERIFY(rec.of(chart::RecordingSurface::Op::circle).empty());  // no working point

    QApplication::clipboard()->clear();
    QTest::mouseClick(w.copy_button(), Qt::LeftButton);
    // The Copy button puts the chart picture itself on the clipboard, at the chart image's size.
    QCOMPARE(QApplication::clipboard()->image().size(), w.chart_image().size());
    QVERIFY(!w.print_button()->isEnabled());
}

void FrmGraficoTest::each_mode_change_reads_the_curves_again()
{
    test::WorkDir dir;
    dir.write_data(QStringLiteral("CBK-R.DAT"), sample(QStringLiteral("CBK-R.DAT")));
    frmGrafico w(QStringLiteral("CBK 400 R,110104"));
    QVERIFY(chart_state().loaded);
    // The archive goes away: the next drawing finds no curves.
    QVERIFY(QFile::remove(dir.data() + QStringLiteral("/CBK-R.DAT")));
    // Each mode switch reloads the archive instead of reusing the curves already read, so the
    // loaded flag follows whether the file exists.
    QTest::mouseClick(w.mode_button(), Qt::LeftButton);
    QVERIFY(!w.bilog());
    QCOMPARE(w.mode_button()->text(), QStringLiteral("Bilog."));
    QVERIFY(!chart_state().loaded);
    // It comes back: switching back reads it again.
    dir.write_data(QStringLiteral("CBK-R.DAT"), sample(QStringLiteral("CBK-R.DAT")));
    QTest::mouseClick(w.mode_button(), Qt::LeftButton);
    QVERIFY(w.bilog());
    QCOMPARE(w.mode_button()->text(), QStringLiteral("Linear"));
    QVERIFY(chart_state().loaded);
}

void FrmGraficoTest::explorer_graph_button_opens_it()
{
    test::WorkDir dir;
    dir.write_data(QStringLiteral("CBK-R.DAT"), sample(QStringLiteral("CBK-R.DAT")));
    g().catalog = {FamilyEntry{QStringLiteral("CBK"), {{QStringLiteral("R"), {QStringLiteral("CBK 400 R,110104")}}}}};
    // The explorer's Graph button opens the window through a registered window action, so
    // registration has to come before the click.
    register_curve_windows();
    frmExplore explorer;
    explorer.fill_tree();
    explorer.show();
    // The model is the fourth level: family, series, then two more levels down to the model entry;
    // expandAll makes its rect visible for the click.
    QTreeWidgetItem* model = explorer.tree()->topLevelItem(0)->child(0)->child(0)->child(0);
    explorer.tree()->expandAll();
    QTest::mouseClick(explorer.tree()->viewport(), Qt::LeftButton, {}, explorer.tree()->visualItemRect(model).center());
    QVERIFY(explorer.graph_button()->isEnabled());
    QString opened;
    // The zero timer fires from inside the event loop that the Graph click enters; it records the
    // opened fan's name and presses Exit, so the click returns.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* gr = dynamic_cast<frmGrafico*>(w)) {
                opened = gr->fan().name;
                gr->exit_button()->click();
            }
    });
    QTest::mouseClick(explorer.graph_button(), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("CBK 400 R"));
    // Clearing both actions keeps the registered windows from reaching later tests.
    set_window_action(WindowAction::explorer_graph, nullptr);
    set_window_action(WindowAction::fan_curves, nullptr);
}

QTEST_MAIN(FrmGraficoTest)
#include "frm_grafico_test.moc"
