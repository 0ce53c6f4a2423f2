// The product explorer over a small catalogue in a temporary data folder,
// with the library's standard-data and accessory exports stood in for.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTest>
#include <cstring>

#include "catalogue/frm_explore.hpp"
#include "core/bridge.hpp"
#include "core/testi.hpp"
#include "shell/window_actions.hpp"
#include "shell_fixture.hpp"

using namespace soral;

namespace {

// Standard data: flow 10000 m³/h, pressure 1234.5678 Pa, ..., the same for every model.
void fake_standards(const char*, void*, void*, double data[TALVERO_STANDARDS_LEN])
{
    // Gives the same values for every model. Slots 0 and 1 are zero, and the twelve values start
    // at slot 2, the layout that metric_standards reads.
    const double v[12] = {10000, 1234.5678, 2950, 7.5, 0.12345, 10, 250, 1000, 800, 600, 38, 1500};
    data[0] = 0;
    data[1] = 0;
    for (int i = 0; i < 12; ++i) data[i + 2] = v[i];
}

void fake_accessory(const char designation[TALVERO_DESIGNATION_LEN], const int16_t*, char text[TALVERO_ACCESSORY_TEXT_LEN])
{
    // Fills the whole buffer with spaces, then copies the text without its terminating zero.
    // "%.16s" reads at most 16 characters of the designation. The result is a heading line plus
    // two accessory lines ending in CR LF, which parse as two accessories.
    std::memset(text, ' ', TALVERO_ACCESSORY_TEXT_LEN);
    char buf[200];
    const int n = std::snprintf(buf, sizeof buf, "%.16s\r\n1,A100,Inlet flange,1\r\n2,A200,Outlet damper,2\r\n", designation);
    std::memcpy(text, buf, static_cast<std::size_t>(n));
}

}  // namespace

class FrmExploreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void custom_language_falls_back_to_english();
    void series_description_loaded_once_per_series();
    void unit_switch_shows_the_models_own_values();
    void to_select_only_on_a_model();
    void right_click_asks_for_the_basket_after_filling();
    void menu_reset_collapses_and_clears();

private:
    QTreeWidgetItem* node(int family, int series = 0, int model = 0) const;
    void click(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton);

    std::unique_ptr<test::WorkDir> dir_;
    std::unique_ptr<frmExplore> w_;
};

void FrmExploreTest::init()
{
    // Each test gets a fresh data folder and a fresh window. The catalogue has family CBK with
    // series R (two models) and H (one), and family AXV with series M (one). Language 2 reads the
    // _ENU files.
    dir_ = std::make_unique<test::WorkDir>();
    load_builtin(2);
    g().settings.language = 2;
    g().separators.decimal = QLatin1Char('.');
    FamilyEntry cbk{QStringLiteral("CBK"), {}};
    cbk.series.push_back({QStringLiteral("R"), {QStringLiteral("CBK 400 R,5001"), QStringLiteral("CBK 500 R,5002")}});
    cbk.series.push_back({QStringLiteral("H"), {QStringLiteral("CBK 400 H,6001")}});
    g().catalog = {cbk, FamilyEntry{QStringLiteral("AXV"), {{QStringLiteral("M"), {QStringLiteral("AXV 630 M,7001")}}}}};
    dir_->write_data(QStringLiteral("CBK_ENU.txt"), "Backward curved fans.");
    // The German text is written as single Windows-1252 bytes, which the window must decode for
    // language 1.
    dir_->write_data(QStringLiteral("CBK_DEU.txt"), "R\xfc" "ckw\xe4rts gekr\xfcmmte Ventilatoren.");
    dir_->write_data(QStringLiteral("CBK-R_ENU.txt"), "Series R, first text.");

    // Only the standards and accessory calls are set, so the bridge routes those library exports
    // to the fakes above.
    EngineApi api;
    api.standards = &fake_standards;
    api.accessory = &fake_accessory;
    bridge().set_api(api);
    w_ = std::make_unique<frmExplore>();
    w_->fill_tree();
}

void FrmExploreTest::cleanup()
{
    // The window goes first, while its actions and data folder still exist. The actions are then
    // cleared so none carries over into the next test.
    w_.reset();
    for (auto a : {WindowAction::explorer_to_basket, WindowAction::explorer_drawing, WindowAction::explorer_graph})
        set_window_action(a, nullptr);
    dir_.reset();
}

// Positions are counted from 1 under the single root item. A zero series or model stops at the
// level above, so node(1, 1, 2) is "CBK 500 R".
QTreeWidgetItem* FrmExploreTest::node(int family, int series, int model) const
{
    QTreeWidgetItem* n = w_->tree()->topLevelItem(0)->child(family - 1);
    if (series) n = n->child(series - 1);
    if (model) n = n->child(model - 1);
    return n;
}

// Showing the window and scrolling to the item give it a valid on-screen rectangle. The click then
// lands on its centre in the viewport, as a user's would.
void FrmExploreTest::click(QTreeWidgetItem* item, Qt::MouseButton button)
{
    w_->show();
    w_->tree()->scrollToItem(item);
    const QRect r = w_->tree()->visualItemRect(item);
    QVERIFY(r.isValid());
    QTest::mouseClick(w_->tree()->viewport(), button, {}, r.center());
}

void FrmExploreTest::custom_language_falls_back_to_english()
{
    // Language 6 finds no CBK_CUS.txt and falls back to the English file. Language 3 has no
    // fallback, so the box stays empty.
    g().settings.language = 6;  // Custom: no CBK_CUS.txt
    click(node(1));
    QCOMPARE(w_->family_box()->toPlainText(), QStringLiteral("Backward curved fans."));
    QCOMPARE(w_->family_heading()->text(), QStringLiteral("CBK - Product Description - RANGE"));
    QVERIFY(!w_->drawing_button()->isEnabled());

    g().settings.language = 1;  // a built-in language uses its own file, Windows-1252
    click(node(1));
    QCOMPARE(w_->family_box()->toPlainText(), QStringLiteral("Rückwärts gekrümmte Ventilatoren."));
    g().settings.language = 3;  // no ESP file and no fallback: empty
    click(node(1));
    QCOMPARE(w_->family_box()->toPlainText(), QString());
}

void FrmExploreTest::series_description_loaded_once_per_series()
{
    // A do-nothing drawing action is enough to enable the drawing button on a model. The graph
    // action stays unregistered, so its button stays disabled.
    set_window_action(WindowAction::explorer_drawing, [](QWidget*) {});
    click(node(1));
    click(node(1, 1));
    click(node(1, 1, 1));
    QCOMPARE(w_->series_box()->toPlainText(), QStringLiteral("Series R, first text."));
    QCOMPARE(w_->series_heading()->text(), QStringLiteral("CBK-R - VERSION"));
    QVERIFY(w_->drawing_button()->isEnabled());
    QVERIFY(!w_->graph_button()->isEnabled());  // nothing registered for it

    // The file changes; the next model of the same series does not reload it.
    dir_->write_data(QStringLiteral("CBK-R_ENU.txt"), "Series R, second text.");
    click(node(1, 1, 2));
    QCOMPARE(w_->strip()->item(1, 0)->text(), QStringLiteral("CBK 500 R"));
    QCOMPARE(w_->strip()->item(1, 1)->text(), QStringLiteral("5002"));
    QCOMPARE(w_->series_box()->toPlainText(), QStringLiteral("Series R, first text."));
    // Another series does load its own (missing here: empty).
    click(node(1, 2));
    click(node(1, 2, 1));
    QCOMPARE(w_->series_box()->toPlainText(), QString());
    QCOMPARE(w_->series_heading()->text(), QStringLiteral("CBK-H - VERSION"));
}

void FrmExploreTest::unit_switch_shows_the_models_own_values()
{
    // Imperial is chosen before the model is shown, so the values use the load rounding of 0.5:
    // 10000 m³/h gives 5886 cfm. Switching back to metric restores 1234.568 Pa and keeps the
    // metric values stored. A second switch to imperial uses 0.1, so 5885.8 + 0.1 floors to 5885.
    g().imperial = true;
    w_->ini_units();
    click(node(1));
    click(node(1, 1));
    click(node(1, 1, 1));
    QCOMPARE(w_->strip()->item(0, 2)->text(), QStringLiteral("  [cfm]"));
    QCOMPARE(w_->strip()->item(1, 2)->text(), QStringLiteral("5886"));
    QCOMPARE(w_->strip()->item(1, 3)->text(), QStringLiteral("4.97"));

    g().imperial = false;
    w_->ini_units();
    w_->change_units();
    QCOMPARE(w_->strip()->item(0, 2)->text(), QStringLiteral("  [m³/h]"));
    QCOMPARE(w_->strip()->item(1, 2)->text(), QStringLiteral("10000"));
    QCOMPARE(w_->strip()->item(1, 3)->text(), QStringLiteral("1234.568"));
    QCOMPARE(w_->explorer_standards()[1], 1234.568);

    g().imperial = true;  // back again: rounded with 0.1
    w_->change_units();
    QCOMPARE(w_->strip()->item(1, 2)->text(), QStringLiteral("5885"));
}

void FrmExploreTest::to_select_only_on_a_model()
{
    // Counts how many times the basket action runs. The button on a series and a plain left click
    // on a model must leave the count at 0. The button on a model and Enter each add one.
    int asked = 0;
    set_window_action(WindowAction::explorer_to_basket, [&](QWidget*) { ++asked; });
    click(node(1));
    click(node(1, 1));
    w_->show();
    QVERIFY(w_->to_select_button()->isEnabled());
    QTest::mouseClick(w_->to_select_button(), Qt::LeftButton);
    QCOMPARE(asked, 0);
    click(node(1, 1, 1));
    QCOMPARE(asked, 0);  // a left click alone does not open the basket
    QTest::mouseClick(w_->to_select_button(), Qt::LeftButton);
    QCOMPARE(asked, 1);
    // Enter on a model asks as well.
    w_->tree()->setFocus();
    QTest::keyClick(w_->tree(), Qt::Key_Return);
    QCOMPARE(asked, 2);
}

void FrmExploreTest::right_click_asks_for_the_basket_after_filling()
{
    QString name_seen;
    std::size_t accessories_seen = 0;
    int asked = 0;
    // The action reads the window as it is at the moment of the request. Seeing the model's name
    // and two accessories proves the right click filled both before it asked.
    set_window_action(WindowAction::explorer_to_basket, [&](QWidget* from) {
        auto* explorer = dynamic_cast<frmExplore*>(from);
        QVERIFY(explorer);
        ++asked;
        name_seen = explorer->strip()->item(1, 0)->text();
        accessories_seen = explorer->accessories().size();
    });
    click(node(2));
    click(node(2, 1));
    click(node(2, 1, 1), Qt::RightButton);
    QCOMPARE(asked, 1);
    QCOMPARE(name_seen, QStringLiteral("AXV 630 M"));
    QCOMPARE(accessories_seen, std::size_t(2));
    QCOMPARE(w_->model_entry(), QStringLiteral("AXV 630 M,7001"));
    QCOMPARE(w_->accessories()[1].code, QStringLiteral("A200"));
    // A right click on a series selects it but asks for nothing.
    click(node(2, 1), Qt::RightButton);
    QCOMPARE(asked, 1);
    QCOMPARE(w_->model_entry(), QString());
    QVERIFY(w_->accessories().empty());
    QCOMPARE(w_->strip()->item(1, 0)->text(), QString());
}

void FrmExploreTest::menu_reset_collapses_and_clears()
{
    click(node(1));
    click(node(1, 1));
    click(node(1, 1, 1));
    QVERIFY(node(1)->isExpanded());
    // Collapses families and series but leaves the root expanded and current. It also empties the
    // description, the standards strip and the drawing button.
    w_->clear_all();
    QVERIFY(!node(1)->isExpanded());
    QVERIFY(!node(1, 1)->isExpanded());
    QVERIFY(w_->tree()->topLevelItem(0)->isExpanded());
    QCOMPARE(w_->tree()->currentItem(), w_->tree()->topLevelItem(0));
    QCOMPARE(w_->family_box()->toPlainText(), QString());
    QCOMPARE(w_->strip()->item(1, 0)->text(), QString());
    QVERIFY(!w_->drawing_button()->isEnabled());

    // Collapsing a family by a click empties the contents as well.
    click(node(1));
    click(node(1));
    QVERIFY(!node(1)->isExpanded());
    QCOMPARE(w_->family_box()->toPlainText(), QStringLiteral("Backward curved fans."));
}

QTEST_MAIN(FrmExploreTest)
#include "frm_explore_test.moc"
