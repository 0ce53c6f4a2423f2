// The belt drive window with the real library on the sample catalogue: the
// drives it lists for a selected fan are the drives `talvero belt` prints for
// the same request.
#include <QDir>
#include <QLibrary>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include "belt/belt_windows.hpp"
#include "belt/frm_trasmiss.hpp"
#include "selection/selection_state.hpp"
#include "shell/bridge.hpp"
#include "shell/global.hpp"
#include "shell/messages.hpp"
#include "shell/testi.hpp"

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
    QLibrary library_{QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so")};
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
    EngineApi api;
    api.multi_fans = reinterpret_cast<decltype(api.multi_fans)>(library_.resolve("GET_CALCULATION_MULTIFANS"));
    api.multi_belt = reinterpret_cast<decltype(api.multi_belt)>(library_.resolve("GET_CALCULATION_MULTI_BELT"));
    QVERIFY2(api.multi_fans && api.multi_belt, qPrintable(library_.errorString()));
    bridge().set_api(api);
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
    });
    const BeltStart start{{QStringLiteral("SPA"), QStringLiteral("4"), QStringLiteral("50"), QStringLiteral("40000"),
                           QStringLiteral("50"), QStringLiteral("0")},
                          fan,
                          QStringLiteral("FAN  TYPE - CBK 710 R")};
    start_standard(start, nullptr);
    QVERIFY2(sink_.said.isEmpty(), qPrintable(sink_.said.join(QLatin1Char('\n'))));
    QVERIFY(!window_rows.isEmpty());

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
}

QTEST_MAIN(BeltCatalogueTest)
#include "belt_catalogue_test.moc"
