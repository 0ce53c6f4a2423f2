// The selection window over the sample catalogue with the real library:
// every series ticked, Start, and the grid checked against the ranked list.
#include <QComboBox>
#include <QDir>
#include <QLibrary>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "selection/frm_selezione.hpp"
#include "core/bridge.hpp"
#include "core/catalog.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"

using namespace soral;
using namespace soral::selection;

namespace {

class RecordingSink : public MessageSink {
public:
    QStringList titles;
    QStringList texts;
    void message(const QString& title, const QString& text) override
    {
        titles << title;
        texts << text;
    }
    bool ask(const QString&, const QString&) override { return false; }
};

}  // namespace

class SelectionCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void all_series_ranked_in_the_grid();
    void same_fans_whatever_the_input_units();
    void cleanupTestCase();

private:
    QStringList run_names();

    QLibrary library_{QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so")};
    std::unique_ptr<frmSelezione> w_;
    RecordingSink sink_;
};

void SelectionCatalogueTest::initTestCase()
{
    Global& s = g();
    s.start_dir = QDir::currentPath();  // tal_def.ini goes to the test's own folder
    QVERIFY(QDir::setCurrent(QStringLiteral(TALVERO_RUN_DIR)));  // the library reads ./TALVERO_IT
    s.data_dir = data_dir_of(QDir::currentPath());
    s.separators.decimal = QLatin1Char('.');
    s.settings = UserSettings{};
    s.duty_defaults = default_duty();
    load_builtin(2);
    set_messages(&sink_);
    QVERIFY(read_product_list());
    QVERIFY(s.product_list.size() > 1);
    for (ProductEntry& e : s.product_list) e.selected = true;

    EngineApi api;
    api.multi_fans = reinterpret_cast<decltype(api.multi_fans)>(library_.resolve("GET_CALCULATION_MULTIFANS"));
    QVERIFY2(api.multi_fans, qPrintable(library_.errorString()));
    bridge().set_api(api);
    w_ = std::make_unique<frmSelezione>();
}

void SelectionCatalogueTest::cleanupTestCase()
{
    w_.reset();
    set_messages(nullptr);
}

QStringList SelectionCatalogueTest::run_names()
{
    sink_.titles.clear();
    w_->start();
    QStringList names;
    for (int r = kFirstFanRow; r < kFirstFanRow + w_->fan_rows(); ++r) names << w_->grid()->item(r, 0)->text();
    return names;
}

void SelectionCatalogueTest::all_series_ranked_in_the_grid()
{
    const QStringList names = run_names();
    // Only "no suitable fan" may be reported for a series; every archive
    // exists. What the series report comes as one summary after the run.
    QVERIFY(sink_.titles.size() <= 1);
    if (!sink_.titles.isEmpty()) {
        QCOMPARE(sink_.titles[0], work_text(WorkText::summary_title));
        QStringList paragraphs = sink_.texts[0].split(QStringLiteral("\n\n"));
        paragraphs.removeFirst();  // the introduction
        for (const QString& p : paragraphs) QVERIFY2(p.startsWith(txt(Txt::dll_titles, 5)), qPrintable(p));
    }
    const Bridge& b = bridge();
    QVERIFY(b.fan_last >= 1);
    QCOMPARE(w_->fan_rows(), b.fan_last + 1);
    QCOMPARE(w_->grid()->rowCount(), kFirstFanRow + b.fan_last + 2);
    double previous = 1e9;
    for (int r = kFirstFanRow; r < kFirstFanRow + w_->fan_rows(); ++r) {
        const int fan = w_->row_fan(r);
        QCOMPARE(fan, r - kFirstFanRow);
        QCOMPARE(names[r - kFirstFanRow], b.fan_list[std::size_t(fan)].name.trimmed());
        const double efficiency = w_->grid()->item(r, 1)->text().toDouble();
        QVERIFY(efficiency > 0 && efficiency <= 100);
        QVERIFY(efficiency <= previous);
        previous = efficiency;
        QVERIFY(QStringList({"", "+", "-", "*"}).contains(w_->grid()->item(r, 8)->text()));
    }
}

void SelectionCatalogueTest::same_fans_whatever_the_input_units()
{
    const QStringList metric = run_names();
    const EngineDuty sent = selection_state().duty;
    // Flow in cfm, pressure in mm wg, temperature in °F: the library gets the
    // same duty to display precision and finds the same fans.
    w_->unit_list(kFlow)->setCurrentIndex(3);
    w_->unit_list(kPressure)->setCurrentIndex(2);
    w_->unit_list(kTemperature)->setCurrentIndex(1);
    const QStringList other = run_names();
    // Converted back from the full value, not from the rounded text shown.
    QCOMPARE(selection_state().duty.flow, sent.flow);
    QCOMPARE(selection_state().duty.static_pressure, sent.static_pressure);
    QVERIFY(qAbs(selection_state().duty.temperature - sent.temperature) < 1e-9);
    QCOMPARE(other, metric);
}

QTEST_MAIN(SelectionCatalogueTest)
#include "selection_catalogue_test.moc"
