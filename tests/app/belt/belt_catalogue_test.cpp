// The belt drive window with the real library on the sample catalogue,
// started from the fan detail window's Standard button: the drives it lists
// are the drives `talvero belt` prints for the same request.
#include <QDir>
#include <QComboBox>
#include <QPushButton>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include "belt/belt_windows.hpp"
#include "belt/frm_trasmiss.hpp"
#include "detail/frm_soral.hpp"
#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"

using namespace soral;
using namespace soral::belt;

namespace {

class RecordingSink : public MessageSink {
public:
    QStringList said;
    void message(const QString& title, const QString& text) override { said << title + QStringLiteral(": ") + text; }
    bool ask(const QString&, const QString&) override { return false; }
};

}  // namespace

class BeltCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void standard_drives_equal_the_command_line_tool();
    void cleanupTestCase();

private:
    RecordingSink sink_;
    QString start_dir_;
};

void BeltCatalogueTest::initTestCase()
{
    start_dir_ = QDir::currentPath();
    g() = Global{};
    g().start_dir = start_dir_;
    QVERIFY(QDir::setCurrent(QStringLiteral(TALVERO_RUN_DIR)));  // the library reads ./TALVERO_IT
    g().data_dir = data_dir_of(QDir::currentPath());
    g().separators.decimal = QLatin1Char('.');
    load_builtin(2);
    set_messages(&sink_);
    bridge().set_library_candidates({QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so")});
    bridge().set_fatal_handler([](const QString& reason) { QFAIL(qPrintable(reason)); });
    frmSoral::set_beep([] {});
}

void BeltCatalogueTest::cleanupTestCase()
{
    set_modal_runner(nullptr);
    set_messages(nullptr);
    QDir::setCurrent(start_dir_);
}

void BeltCatalogueTest::standard_drives_equal_the_command_line_tool()
{
    // 10000 m³/h at 500 Pa static, 20 °C, ducted outlet.
    EngineDuty duty{};
    duty.pressure_option = 1;
    duty.outlet = 2;
    duty.temperature = 20;
    duty.flow = 10000;
    duty.static_pressure = 500;
    Bridge& b = bridge();
    b.clear_fans();
    b.select_series(QStringLiteral("CBK-R"), duty);
    int found = -1;
    for (int k = 0; k <= b.fan_last; ++k)
        if (b.fan_list[std::size_t(k)].name.trimmed() == QLatin1String("CBK 710 R")) found = k;
    QVERIFY2(found >= 0, "CBK 710 R is offered for 10000 m³/h at 500 Pa");
    b.current_fan = found;
    const FanResultRec fan = b.fan_list[std::size_t(found)];

    QList<QStringList> window_rows;
    set_modal_runner([&window_rows](QDialog& dialog) {
        auto* w = dynamic_cast<frmTrasmiss*>(&dialog);
        QVERIFY(w);
        for (int r = 1; r < w->grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < kGridColumns; ++c) cells << w->grid()->item(r, c)->text();
            window_rows << cells;
        }
        w->save_button()->click();
    });
    register_belt_windows();
    selection_state().duty = duty;
    frmSoral detail;
    sink_.said.clear();  // a range warning at opening is not the belt window's
    // The belt frame as it opens: SPA, 4 poles, 50 Hz, 40000 h, 50 rpm, no centre distance.
    QCOMPARE(detail.tipo_cingh()->currentText(), QStringLiteral("SPA"));
    QCOMPARE(detail.poli_mot()->currentText(), QStringLiteral("4"));
    QCOMPARE(detail.freq_mot()->currentText(), QStringLiteral("50"));
    QVERIFY(detail.standard_button()->isEnabled());
    QVERIFY(detail.custom_button()->isEnabled());
    detail.standard_button()->click();
    QVERIFY2(sink_.said.isEmpty(), qPrintable(sink_.said.join(QLatin1Char('\n'))));
    QVERIFY(!window_rows.isEmpty());
    QCOMPARE(state().input[3], double(fan.v[6]));
    QCOMPARE(state().input[4], double(fan.v[8]));
    QCOMPARE(state().input[2], 40000.0);
    QCOMPARE(state().input[20], 50.0);

    QProcess cli;
    cli.start(QStringLiteral(TALVERO_BIN_DIR "/talvero"),
              {QStringLiteral("--data-dir"), g().data_dir, QStringLiteral("belt"), QStringLiteral("CBK 710 R"),
               QStringLiteral("--fan-speed"), QString::number(fan.v[6], 'g', 9), QStringLiteral("--power"),
               QString::number(fan.v[8], 'g', 9), QStringLiteral("--section"), QStringLiteral("SPA"),
               QStringLiteral("--poles"), QStringLiteral("4"), QStringLiteral("--frequency"), QStringLiteral("50"),
               QStringLiteral("--life"), QStringLiteral("40000"), QStringLiteral("--speed-change"),
               QStringLiteral("50"), QStringLiteral("--format"), QStringLiteral("csv")});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    lines.removeFirst();  // the column names
    QCOMPARE(lines.size(), window_rows.size());
    for (int k = 0; k < lines.size(); ++k) {
        QStringList cells = lines[k].trimmed().split(QLatin1Char(','));
        QCOMPARE(cells.takeFirst(), QString::number(k + 1));
        QCOMPARE(cells.size(), window_rows[k].size());
        // The tool writes the belt speed with one fixed decimal ("7.0"), the
        // window in its shortest form ("7"): the same number.
        for (int c = 0; c < cells.size(); ++c) {
            bool ok = false;
            QCOMPARE(window_rows[k][c].toDouble(&ok), cells[c].toDouble());
            QVERIFY(ok);
        }
    }

    // Save kept the shown motor; the detail window's Exit forgets it.
    QCOMPARE(state().input[13], 1.3);
    QVERIFY(state().input[8] > 0);
    detail.c_esci()->click();
    for (std::size_t k = 8; k <= 16; ++k) QCOMPARE(state().input[k], 0.0);
}

QTEST_MAIN(BeltCatalogueTest)
#include "belt_catalogue_test.moc"
