// The selection window driven as a user drives it: typing, choosing units,
// ticking series, Start, sorting and opening a fan. The library is replaced
// by a stand-in that returns prepared fans per product code, so every grid
// value below is worked by hand from those fans.
#include <array>
#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QClipboard>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <cstring>
#include <map>

#include "selection/frm_selezione.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "shell/mdifrm.hpp"
#include "core/messages.hpp"
#include "shell/dialogs.hpp"
#include "shell/qt_ui.hpp"
#include "core/testi.hpp"
#include "core/ui_texts.hpp"
#include "shell_fixture.hpp"
#include "write_failures.hpp"

using namespace soral;
using namespace soral::selection;

namespace {

struct Said {
    QString title;
    QString text;
    bool busy_cursor = false;  // shown under the wait cursor
    MessageKind kind = MessageKind::information;
};

bool busy() { return QGuiApplication::overrideCursor() != nullptr; }

class RecordingSink : public MessageSink {
public:
    std::vector<Said> said;
    void message(const QString& title, const QString& text) override
    {
        message_of_kind(kind_of_title(title), title, text);
    }
    void message_of_kind(MessageKind kind, const QString& title, const QString& text) override
    {
        said.push_back({title, text, busy(), kind});
    }
    bool ask(const QString&, const QString&) override { return false; }
};

// The stand-in library: fans per product code, and what it was asked.
struct Library {
    std::map<std::string, std::vector<FanResult>> fans;
    std::vector<std::string> asked;
    std::vector<bool> busy;  // the wait cursor was on during each call
    EngineDuty last_duty{};
};
Library library;

void fake_multifans(void*, void*, const EngineDuty* duty, const char name[TALVERO_DESIGNATION_LEN], void*, void*,
                    double* code, FanResult results[TALVERO_MULTIFAN_RESULTS])
{
    const std::string series(name, strnlen(name, TALVERO_DESIGNATION_LEN));
    library.asked.push_back(series);
    library.busy.push_back(QGuiApplication::overrideCursor() &&
                           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    library.last_duty = *duty;
    const auto it = library.fans.find(series);
    if (it == library.fans.end() || it->second.empty()) {
        *code = TALVERO_E_NO_FAN;
        return;
    }
    *code = 0;
    for (std::size_t k = 0; k < it->second.size() && k < TALVERO_MULTIFAN_RESULTS; ++k) results[k] = it->second[k];
}

FanResult fan(const char* name, const char* status, float efficiency, float speed, float power, float velocity)
{
    FanResult r;
    std::memset(&r, 0, sizeof r);
    std::memset(r.designation, ' ', sizeof r.designation);
    std::memcpy(r.designation, name, std::strlen(name));
    std::memset(r.status, ' ', sizeof r.status);
    std::memcpy(r.status, status, std::strlen(status));
    r.efficiency = efficiency;
    r.flow = 10000;
    r.total_pressure = 520;
    r.static_pressure = 500;
    r.speed = speed;
    r.absorbed_power = power;
    r.outlet_velocity = velocity;
    r.outlet_lwa = 85;
    return r;
}

// A user's double click: the press that selects the cell, then the double
// click on the same cell.
void double_click(QTableWidget* grid, int row)
{
    const QPoint at = grid->visualItemRect(grid->item(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class FrmSelezioneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void start_checks_data();
    void start_checks();
    void auto_density_sends_zero();
    void flow_unit_converts_reduction_and_is_remembered();
    void temperature_unit_round_trip();
    void remembered_units_convert_the_defaults();
    void typed_keys();
    void live_density_data();
    void live_density();
    void series_toggle_and_reduction_field();
    void option_groups();
    void run_ranks_fills_and_marks();
    void sort_then_open_third_row();
    void unit_switch_rewrites_one_fan();
    void language_change();
    void in_the_main_window();
    void pasting_data();
    void pasting();
    void auto_density_shows_what_start_uses();
    void enter_in_a_field_starts();
    void results_explained();
    void german_warning_has_its_icon();
    void fits_the_main_window_data();
    void fits_the_main_window();
    void geometry_kept_between_runs();
    void geometry_write_on_a_full_disk_keeps_the_old_file();

private:
    void tick(const QString& code);
    void type_into(int field, const QString& keys);

    std::unique_ptr<frmSelezione> w_;
    RecordingSink sink_;
    int opened_ = -2;
};

void FrmSelezioneTest::initTestCase()
{
    load_builtin(2);  // English
    EngineApi api;
    api.multi_fans = &fake_multifans;
    bridge().set_api(api);
    set_fan_detail_opener([this](QWidget*) { opened_ = bridge().current_fan; });
    // Description texts of one series and its family, as the data kit
    // writes them (Windows-1252, CR LF).
    QDir().mkpath(QStringLiteral("TALVERO_IT"));
    for (const auto& [name, text] : {std::pair{"TALVERO_IT/AAA_ENU.txt", "Centrifugal fans.\r\nSingle inlet.\r\n"},
                                     std::pair{"TALVERO_IT/AAA-B1_ENU.txt", "Backward curved blades.\r\n"}}) {
        QFile file(QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
}

void FrmSelezioneTest::init()
{
    Global& s = g();
    s.start_dir = QDir::currentPath();
    s.data_dir = data_dir_of(s.start_dir);
    QFile::remove(QStringLiteral("tal_def.ini"));
    s.separators.decimal = QLatin1Char(',');  // a comma locale: every number below uses it
    s.settings = UserSettings{};
    s.settings.language = 2;
    s.imperial = false;
    s.duty_defaults = default_duty();
    s.product_list = {{false, QStringLiteral("AAA-B1")}, {false, QStringLiteral("CCC-D1")},
                      {false, QStringLiteral("EEE-I")}};
    library = Library{};
    bridge().clear_fans();
    bridge().current_fan = -1;
    opened_ = -2;
    sink_.said.clear();
    set_messages(&sink_);
    w_ = std::make_unique<frmSelezione>();
    w_->show();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
}

void FrmSelezioneTest::cleanup()
{
    w_.reset();
    set_messages(nullptr);
}

void FrmSelezioneTest::tick(const QString& code)
{
    const auto items = w_->series_list()->findItems(code, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    const QRect r = w_->series_list()->visualItemRect(items[0]);
    QTest::mouseClick(w_->series_list()->viewport(), Qt::LeftButton, {}, r.center());
}

void FrmSelezioneTest::type_into(int field, const QString& keys)
{
    MaskField* f = w_->field(field);
    f->setFocus();
    f->clear();
    QTest::keyClicks(f, keys);
}

void FrmSelezioneTest::start_checks_data()
{
    QTest::addColumn<bool>("tick_series");
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<bool>("fixed_zero_density");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no series") << false << "10000" << "500" << false << "No one Series has been selected"
                               << "series";
    QTest::newRow("flow 0 before pressure 0") << true << "0" << "0" << false << "The Air Volume cannot be ZERO!"
                                              << "field0";
    QTest::newRow("pressure 0") << true << "10000" << "0" << false << "The Pressure cannot be ZERO!" << "field1";
    QTest::newRow("fixed density 0") << true << "10000" << "500" << true << "The Air Density cannot be ZERO!"
                                     << "field4";
}

void FrmSelezioneTest::start_checks()
{
    QFETCH(bool, tick_series);
    QFETCH(QString, flow);
    QFETCH(QString, pressure);
    QFETCH(bool, fixed_zero_density);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    if (tick_series) tick(QStringLiteral("AAA-B1"));
    type_into(kFlow, flow);
    type_into(kPressure, pressure);
    if (fixed_zero_density) {
        w_->fixed_density_option()->click();
        type_into(kDensity, QStringLiteral("0"));
    }
    w_->start_button()->setFocus();
    w_->start_button()->click();
    QCOMPARE(sink_.said.size(), std::size_t(1));
    QCOMPARE(sink_.said[0].title, QStringLiteral("WARNING!"));
    QCOMPARE(sink_.said[0].text, message);
    QCOMPARE(sink_.said[0].kind, MessageKind::warning);
    QVERIFY(w_->focusWidget());
    QCOMPARE(w_->focusWidget()->objectName(), focus);
    QVERIFY(library.asked.empty());
    QVERIFY(!w_->details_button()->isEnabled());
}

void FrmSelezioneTest::auto_density_sends_zero()
{
    tick(QStringLiteral("AAA-B1"));
    type_into(kDensity, QStringLiteral("0"));  // typed while Fixed was never chosen
    w_->start_button()->click();
    // Only the library's "no fan" message: the run went ahead.
    QCOMPARE(library.asked, std::vector<std::string>{"AAA-B1"});
    QCOMPARE(library.last_duty.density, 0.0);
    QCOMPARE(library.last_duty.temperature, 20.544);
    QCOMPARE(library.last_duty.static_pressure, 500.0);
    QCOMPARE(library.last_duty.outlet, 2.0);
    // The library's message is read under the normal pointer.
    QCOMPARE(sink_.said.size(), std::size_t(1));
    QVERIFY(!sink_.said[0].busy_cursor);
}

void FrmSelezioneTest::flow_unit_converts_reduction_and_is_remembered()
{
    tick(QStringLiteral("EEE-I"));  // opens the reduction field
    type_into(kFlowReduction, QStringLiteral("3600"));
    w_->unit_list(kFlow)->setCurrentIndex(1);  // m³/s
    QCOMPARE(w_->field(kFlow)->text(), QStringLiteral("2,78"));          // 10000 / 3600
    QCOMPARE(w_->field(kFlowReduction)->text(), QStringLiteral("1"));    // 3600 / 3600
    QCOMPARE(w_->unit_label(kFlowReduction)->text(), QStringLiteral("m³/s "));
    QCOMPARE(selection_state().input.unit[kFlowReduction], 1.0);
    // The choice is remembered in tal_def.ini at once (flow unit at byte 806).
    QCOMPARE(g().settings.default_units[0], qint16(1));
    QFile file(QStringLiteral("tal_def.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() >= 816);
    QCOMPARE(int(bytes[806]), 1);
    // Sent in m³/h whatever the unit shown.
    w_->start_button()->click();
    QCOMPARE(library.last_duty.flow, 10000.0);
}

void FrmSelezioneTest::temperature_unit_round_trip()
{
    type_into(kTemperature, QStringLiteral("20"));
    w_->unit_list(kFlow)->setFocus();  // leaving shows the pattern
    w_->unit_list(kTemperature)->setCurrentIndex(1);
    QCOMPARE(w_->field(kTemperature)->text(), QStringLiteral("68"));
    w_->unit_list(kTemperature)->setCurrentIndex(0);
    QCOMPARE(w_->field(kTemperature)->text(), QStringLiteral("20"));
    QCOMPARE(selection_state().input.value[kTemperature], 20.0);
}

void FrmSelezioneTest::remembered_units_convert_the_defaults()
{
    g().settings.default_units = {3, 3, 1, 1, 1};
    frmSelezione w;
    // 10000 m³/h = 5885.78 cfm; 500 Pa = 2.01 in wg; 20.544 °C = 68.98 °F
    // shown as 69; 1.2 kg/m³ = 0.07492 lbm/ft³.
    QCOMPARE(w.field(kFlow)->text(), QStringLiteral("5885,78"));
    QCOMPARE(w.field(kPressure)->text(), QStringLiteral("2,01"));
    QCOMPARE(w.field(kTemperature)->text(), QStringLiteral("69"));
    QCOMPARE(w.field(kAltitude)->text(), QStringLiteral("0"));
    QCOMPARE(w.field(kDensity)->text(), QStringLiteral("0,07492"));
    QCOMPARE(w.unit_list(kFlow)->currentText(), QStringLiteral("cfm"));
    QVERIFY(!QFile::exists(QStringLiteral("tal_def.ini")));  // nothing changed, nothing written
}

void FrmSelezioneTest::typed_keys()
{
    type_into(kTemperature, QStringLiteral("1-2"));
    QCOMPARE(w_->field(kTemperature)->text(), QStringLiteral("12"));
    QCOMPARE(selection_state().input.value[kTemperature], 12.0);

    type_into(kPressure, QStringLiteral("-5"));
    QCOMPARE(w_->field(kPressure)->text(), QStringLiteral("5"));

    // Under a German locale the main keyboard's "." and "," and the
    // keypad's decimal key all type the comma; a second one is dropped.
    QLocale de_DE(QLocale::German, QLocale::Germany);
    de_DE.setNumberOptions(de_DE.numberOptions() & ~QLocale::OmitGroupSeparator);
    g().separators = separators_from(de_DE.toString(1000.1, 'f', 1), de_DE.groupSeparator().at(0));
    QCOMPARE(g().separators.decimal, QLatin1Char(','));
    type_into(kPressure, QStringLiteral("2.5"));
    QCOMPARE(w_->field(kPressure)->text(), QStringLiteral("2,5"));
    QCOMPARE(selection_state().input.value[kPressure], 2.5);
    type_into(kFlow, QStringLiteral("2,5."));
    QCOMPARE(w_->field(kFlow)->text(), QStringLiteral("2,5"));
    type_into(kFlow, QStringLiteral("2"));
    QTest::keyClick(w_->field(kFlow), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(w_->field(kFlow), QStringLiteral("5,"));
    QCOMPARE(w_->field(kFlow)->text(), QStringLiteral("2,5"));
    QCOMPARE(selection_state().input.value[kFlow], 2.5);

    // Entering a field writes its value in full and selects it; leaving
    // shows the pattern.
    type_into(kFlow, QStringLiteral("1234,5678"));
    w_->field(kPressure)->setFocus();
    QCOMPARE(w_->field(kFlow)->text(), QStringLiteral("1234,57"));
    w_->field(kFlow)->setFocus();
    QCOMPARE(w_->field(kFlow)->text(), QStringLiteral("1234,5678"));
}

void FrmSelezioneTest::live_density_data()
{
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("shown");
    // 101325 Pa / (293.694 K × 287.5) = 1.2000063
    QTest::newRow("20.544 °C, 0 m") << "20,544" << "0" << "1,20001";
    // 89876.5 Pa / (293.15 K × 287.5) = 1.066372
    QTest::newRow("20 °C, 1000 m") << "20" << "1000" << "1,06637";
}

void FrmSelezioneTest::live_density()
{
    QFETCH(QString, temperature);
    QFETCH(QString, altitude);
    QFETCH(QString, shown);
    type_into(kAltitude, altitude);
    type_into(kTemperature, temperature);
    QCOMPARE(w_->field(kDensity)->text(), shown);
    QCOMPARE(selection_state().input.value[kDensity], 1.2);  // only shown, not stored
}

void FrmSelezioneTest::series_toggle_and_reduction_field()
{
    QListWidget* list = w_->series_list();
    const QIcon off = list->item(0)->icon();
    QVERIFY(!w_->field(kFlowReduction)->isEnabled());
    tick(QStringLiteral("AAA-B1"));
    QVERIFY(g().product_list[0].selected);
    QVERIFY(list->item(0)->icon().pixmap(16).toImage() != off.pixmap(16).toImage());
    QVERIFY(!w_->field(kFlowReduction)->isEnabled());
    // The Enter key on the current item toggles it too.
    list->setCurrentRow(2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(g().product_list[2].selected);
    QVERIFY(w_->field(kFlowReduction)->isEnabled());
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!g().product_list[2].selected);
    QVERIFY(w_->field(kFlowReduction)->isEnabled());  // nothing closes it again
    QCOMPARE(list->item(2)->icon().pixmap(16).toImage(), off.pixmap(16).toImage());
}

void FrmSelezioneTest::option_groups()
{
    QVERIFY(w_->field(kTemperature)->isEnabled());
    QVERIFY(!w_->field(kDensity)->isEnabled());
    QVERIFY(!w_->unit_list(kDensity)->isEnabled());
    QVERIFY(!w_->field(kPowerCorrection)->isEnabled());
    QCOMPARE(w_->field(kPowerCorrection)->text(), QStringLiteral("15"));
    type_into(kTemperature, QStringLiteral("20"));
    type_into(kAltitude, QStringLiteral("1000"));
    QCOMPARE(w_->field(kDensity)->text(), QStringLiteral("1,06637"));  // worked out, not stored
    w_->fixed_density_option()->click();
    QCOMPARE(w_->field(kDensity)->text(), QStringLiteral("1,2"));  // what Fixed sends
    w_->total_option()->click();
    w_->free_option()->click();
    w_->custom_correction_option()->click();
    QVERIFY(!w_->field(kTemperature)->isEnabled());
    QVERIFY(!w_->unit_list(kAltitude)->isEnabled());
    QVERIFY(w_->field(kDensity)->isEnabled());
    QVERIFY(w_->field(kPowerCorrection)->isEnabled());
    type_into(kPowerCorrection, QStringLiteral("20"));
    tick(QStringLiteral("AAA-B1"));
    w_->start_button()->click();
    QCOMPARE(library.last_duty.pressure_option, 2.0);
    QCOMPARE(library.last_duty.total_pressure, 500.0);
    QCOMPARE(library.last_duty.static_pressure, 0.0);
    QCOMPARE(library.last_duty.outlet, 1.0);
    QCOMPARE(library.last_duty.density, 1.2);
    QCOMPARE(library.last_duty.temperature, 0.0);
    QCOMPARE(library.last_duty.power_correction, 1.2);
}

void FrmSelezioneTest::run_ranks_fills_and_marks()
{
    library.fans["AAA-B1"] = {fan("AAA 250 B1", "", 0.70f, 1450, 2.0f, 10), fan("AAA 315 B1", "TOO RIGHT", 0.60f, 1200, 2.5f, 8)};
    library.fans["CCC-D1"] = {fan("CCC 400 D1", "TOO LEFT", 0.75f, 900, 3.0f, 6),
                              fan("CCC 450 D1", "OUT OF LIMIT", 0.65f, 800, 3.5f, 5)};
    tick(QStringLiteral("CCC-D1"));
    tick(QStringLiteral("AAA-B1"));
    w_->start_button()->click();
    // Series run in list order, not in the order they were ticked.
    QCOMPARE(library.asked, (std::vector<std::string>{"AAA-B1", "CCC-D1"}));
    QCOMPARE(library.busy, (std::vector<bool>{true, true}));  // the wait cursor while the library searches
    QVERIFY(!busy());
    QVERIFY(sink_.said.empty());
    QTableWidget* grid = w_->grid();
    QCOMPARE(grid->rowCount(), 2 + 4 + 1);
    const QStringList names = {"CCC 400 D1", "AAA 250 B1", "CCC 450 D1", "AAA 315 B1"};
    const QStringList marks = {"+", "", "*", "-"};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(grid->item(2 + k, 0)->text(), names[k]);
        QCOMPARE(w_->row_fan(2 + k), k);  // fan_list itself is ranked
        QCOMPARE(bridge().fan_list[std::size_t(k)].name.trimmed(), names[k]);
        QCOMPARE(grid->item(2 + k, 8)->text(), marks[k]);
        QVERIFY(grid->item(2 + k, 8)->font().bold());
    }
    // One quantity, one number of decimals down a column.
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("70,0"));
    QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("2,000"));
    QCOMPARE(grid->item(3, 7)->text(), QStringLiteral("0,847"));  // 2 / 10000 / 0.85 × 3600
    QCOMPARE(grid->item(1, 3)->text(), QStringLiteral("kW    "));
    QCOMPARE(grid->item(1, 8)->text(), QStringLiteral(" -  "));
    QCOMPARE(grid->item(6, 0)->text(), QString());  // the empty last row
    // Row 2 is current and highlighted; leaving it keeps the mark red.
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(grid->item(2, 4)->foreground().color(), QColor(Qt::white));
    grid->setCurrentCell(5, 0);
    QCOMPARE(grid->item(2, 8)->foreground().color(), QColor(Qt::red));
    QCOMPARE(grid->item(2, 4)->foreground().style(), Qt::NoBrush);
    QCOMPARE(grid->item(5, 1)->background().color(), QColor(0, 0, 128));
    QVERIFY(w_->details_button()->isEnabled());
}

void FrmSelezioneTest::sort_then_open_third_row()
{
    // Ranked by efficiency the list is 250, 315, 355, 400; by speed it is
    // 400, 355, 315, 250, so the third row by speed is entry 1, not entry 2.
    library.fans["AAA-B1"] = {fan("AAA 250 B1", "", 0.80f, 1450, 2, 10), fan("AAA 315 B1", "", 0.75f, 1100, 2, 10),
                              fan("AAA 355 B1", "", 0.70f, 980, 2, 10), fan("AAA 400 B1", "", 0.65f, 890, 2, 10)};
    tick(QStringLiteral("AAA-B1"));
    w_->start_button()->click();
    QTableWidget* grid = w_->grid();
    auto speeds = [grid] {
        QStringList s;
        for (int r = 2; r < 6; ++r) s << grid->item(r, 4)->text();
        return s;
    };

    w_->sort_button(4)->click();
    QCOMPARE(speeds(), (QStringList{"890", "980", "1100", "1450"}));
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(grid->item(4, 0)->text(), QStringLiteral("AAA 315 B1"));
    double_click(grid, 4);
    QCOMPARE(opened_, 1);
    QCOMPARE(bridge().fan_list[1].name.trimmed(), QStringLiteral("AAA 315 B1"));

    // The next click on the same button sorts the other way; names sort as text.
    w_->sort_button(4)->click();
    QCOMPARE(speeds(), (QStringList{"1450", "1100", "980", "890"}));
    w_->sort_button(0)->click();
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("AAA 250 B1"));
    QCOMPARE(speeds(), (QStringList{"1450", "1100", "980", "890"}));
    QCOMPARE(grid->rowCount(), 7);
    QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("rpm    "));

    // Enter on the grid and the Details button open the current row too.
    opened_ = -2;
    grid->setCurrentCell(5, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(opened_, 3);
    opened_ = -2;
    w_->details_button()->click();
    QCOMPARE(opened_, 3);
    // The units row and the empty last row open nothing.
    opened_ = -2;
    double_click(grid, 6);
    double_click(grid, 1);
    QCOMPARE(opened_, -2);
}

void FrmSelezioneTest::unit_switch_rewrites_one_fan()
{
    library.fans["AAA-B1"] = {fan("AAA 250 B1", "", 0.80f, 1450, 2.0456f, 12.25f)};
    tick(QStringLiteral("AAA-B1"));
    w_->start_button()->click();
    QTableWidget* grid = w_->grid();
    QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("2,046"));
    QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("12,3"));
    g().imperial = true;
    w_->ini_units();
    w_->change_units();
    // 2.0456 kW × 1.341 = 2.74315 hp; 12.25 m/s × 196.85 = 2411.4 fpm
    QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("2,743"));
    QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("2411"));
    QCOMPARE(grid->item(1, 3)->text(), QStringLiteral("hp    "));
    QCOMPARE(grid->item(1, 5)->text(), QStringLiteral("fpm    "));
    g().imperial = false;
    w_->ini_units();
    w_->change_units();
    QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("2,046"));
    QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("12,3"));
}

void FrmSelezioneTest::language_change()
{
    QCOMPARE(w_->start_button()->text(), QStringLiteral("S&ELECTION"));  // Alt+S opens the Set-Up menu
    QCOMPARE(w_->sort_button(4)->toolTip(), QStringLiteral("Fan Speed"));
    QCOMPARE(w_->field_label(kFlow)->text(), QStringLiteral(" Volume Flow"));
    load_builtin(1);
    w_->inizializzazione_testi();
    QCOMPARE(without_mnemonic(w_->start_button()->text()), txt(Txt::selection, -2));
    QVERIFY(w_->start_button()->text() != QStringLiteral("S&ELECTION"));
    QCOMPARE(w_->windowTitle(), txt(Txt::selection, -1));
    load_builtin(2);
}

void FrmSelezioneTest::in_the_main_window()
{
    // "&Open .. / &Selection" shows the window; the unit and language
    // switches of the main window reach it.
    library.fans["AAA-B1"] = {fan("AAA 250 B1", "", 0.80f, 1450, 2.0456f, 12.25f)};
    MDIfrm main;
    auto* w = new frmSelezione;
    main.attach(ChildKind::selection, w, w);
    main.show();
    QVERIFY(!w->isVisible());
    QAction* open = main.menu_action(12);
    QVERIFY(open->isEnabled());
    open->trigger();
    QVERIFY(w->isVisible());
    tick(QStringLiteral("AAA-B1"));  // the series flag is shared: w_ ticks it for w
    w->start_button()->click();
    // Without a fan detail window a double click says so where the user looks.
    set_fan_detail_opener(nullptr);
    double_click(w->grid(), 2);
    QCOMPARE(main.statusBar()->currentMessage(), ui_text(UiText::no_fan_detail));
    set_fan_detail_opener([this](QWidget*) { opened_ = bridge().current_fan; });
    main.choose_units(true);
    QCOMPARE(w->grid()->item(2, 3)->text(), QStringLiteral("2,743"));
    QCOMPARE(w->grid()->item(1, 5)->text(), QStringLiteral("fpm    "));
    main.choose_units(false);
    QCOMPARE(w->grid()->item(2, 5)->text(), QStringLiteral("12,3"));
    main.apply_language(1, 2);
    QCOMPARE(w->windowTitle(), txt(Txt::selection, -1));
    QVERIFY(w->windowTitle() != QStringLiteral("FAN SELECTION"));
    main.apply_language(2, 1);
    QCOMPARE(w->windowTitle(), QStringLiteral("FAN SELECTION"));
}

void FrmSelezioneTest::pasting_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("from_menu");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    // The field starts as 10000 (flow) or 20,5 (temperature), all selected.
    QTest::newRow("comma, Ctrl+V") << int(kFlow) << "1,5" << false << "1,5" << 1.5;
    QTest::newRow("point, Ctrl+V") << int(kFlow) << "1.5" << false << "1,5" << 1.5;
    QTest::newRow("point, context menu") << int(kFlow) << "1.5" << true << "1,5" << 1.5;
    QTest::newRow("negative temperature") << int(kTemperature) << "-3.5" << false << "-3,5" << -3.5;
    QTest::newRow("abc refused") << int(kFlow) << "abc" << false << "10000" << 10000.0;
    QTest::newRow("abc15.57 refused from the menu") << int(kFlow) << "abc15.57" << true << "10000" << 10000.0;
}

void FrmSelezioneTest::pasting()
{
    QFETCH(int, field);
    QFETCH(QString, pasted);
    QFETCH(bool, from_menu);
    QFETCH(QString, shown);
    QFETCH(double, value);
    if (field == kTemperature) type_into(kTemperature, QStringLiteral("20,5"));
    w_->field(kPressure)->setFocus();
    MaskField* f = w_->field(field);
    f->setFocus();
    f->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    if (from_menu) {
        const std::unique_ptr<QMenu> menu(f->create_context_menu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        paste->trigger();
    } else {
        QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(f->text(), shown);
    QCOMPARE(selection_state().input.value[std::size_t(field)], value);
}

void FrmSelezioneTest::auto_density_shows_what_start_uses()
{
    // Fixed with a typed 68, then back to Auto: the greyed field shows the
    // density worked out from 20,544 °C at 0 m, as Start will use it.
    w_->fixed_density_option()->click();
    type_into(kDensity, QStringLiteral("68"));
    w_->auto_density_option()->click();
    QVERIFY(!w_->field(kDensity)->isEnabled());
    QCOMPARE(w_->field(kDensity)->text(), QStringLiteral("1,20001"));
    // -10 °C: 101325 / (263,15 K × 287,5) = 1,339292 kg/m³.
    type_into(kTemperature, QStringLiteral("-10"));
    QCOMPARE(w_->field(kDensity)->text(), QStringLiteral("1,33929"));
    // Switching the temperature unit keeps the density it shows.
    w_->unit_list(kTemperature)->setCurrentIndex(1);
    QCOMPARE(w_->field(kDensity)->text(), QStringLiteral("1,33929"));
    // Back to Fixed: the stored value, which Start then sends.
    w_->fixed_density_option()->click();
    QCOMPARE(w_->field(kDensity)->text(), QStringLiteral("68"));
}

void FrmSelezioneTest::enter_in_a_field_starts()
{
    tick(QStringLiteral("AAA-B1"));
    type_into(kFlow, QStringLiteral("12000"));
    QTest::keyClick(w_->field(kFlow), Qt::Key_Return);
    QCOMPARE(library.asked, std::vector<std::string>{"AAA-B1"});
    QCOMPARE(library.last_duty.flow, 12000.0);
}

void FrmSelezioneTest::results_explained()
{
    library.fans["AAA-B1"] = {fan("AAA 1000 B1", "", 0.80f, 1450, 2, 10),
                              fan("AAA 500 B1", "TOO LEFT", 0.75f, 900, 2, 10),
                              fan("AAA 630 B1", "OUT OF LIMIT", 0.70f, 800, 2, 10)};
    tick(QStringLiteral("AAA-B1"));
    type_into(kMotorEfficiency, QStringLiteral("0"));
    w_->start_button()->click();
    QTableWidget* grid = w_->grid();
    // Each mark explains itself, and the legend explains them all.
    QCOMPARE(grid->item(3, 8)->toolTip(), txt(Txt::messages, 7).replace(QStringLiteral(" \n"), QStringLiteral("\n")));
    QCOMPARE(grid->item(4, 8)->toolTip(), ui_text(UiText::mark_out_of_limits));
    QVERIFY(grid->item(2, 8)->toolTip().isEmpty());
    QVERIFY(w_->legend()->isVisible());
    QVERIFY(w_->legend()->text().startsWith(QStringLiteral("+  left of the recommended range")));
    // With a motor efficiency of 0 the SFP cell is empty and says why.
    QCOMPARE(grid->item(2, 7)->text(), QString());
    QCOMPARE(grid->item(2, 7)->toolTip(), ui_text(UiText::sfp_no_efficiency));
    // The ranking column shows its direction; sizes sort by value.
    QVERIFY(w_->sort_button(1)->text().endsWith(QStringLiteral(" \u25BC")));
    grid->setFocus();  // a user reading the grid clicks a heading
    QTest::mouseClick(w_->sort_button(0), Qt::LeftButton);
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("AAA 500 B1"));
    // The sorted list still shows its first fan as the chosen one.
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(grid->item(2, 1)->background().color(), QColor(0, 0, 128));
    QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("AAA 630 B1"));
    QCOMPARE(grid->item(4, 0)->text(), QStringLiteral("AAA 1000 B1"));
    QCOMPARE(w_->sort_button(0)->text(), QStringLiteral("Fan Type \u25B2"));
    QCOMPARE(w_->sort_button(1)->text(), QStringLiteral("Tot.Eff."));
    QVERIFY(w_->sort_button(0)->toolTip().contains(QStringLiteral("sorted ascending")));
    w_->sort_button(0)->click();
    QCOMPARE(w_->sort_button(0)->text(), QStringLiteral("Fan Type \u25BC"));
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("AAA 1000 B1"));
    // A series tells what it is from the description texts.
    const QString tip = w_->series_list()->item(0)->toolTip();
    QVERIFY2(tip.startsWith(QStringLiteral("AAA-B1\nCentrifugal fans.\nBackward curved")), qPrintable(tip));
}

void FrmSelezioneTest::german_warning_has_its_icon()
{
    load_builtin(1);
    frmSelezione w;
    w.start_button()->click();  // no series ticked
    load_builtin(2);
    QCOMPARE(sink_.said.size(), std::size_t(1));
    QCOMPARE(sink_.said[0].title, QStringLiteral("ACHTUNG!"));
    QCOMPARE(sink_.said[0].kind, MessageKind::warning);
    const auto box = message_box(sink_.said[0].kind, sink_.said[0].title, sink_.said[0].text);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    // A caller that gives no kind still gets it for the program's own titles.
    load_builtin(4);
    QCOMPARE(kind_of_title(QStringLiteral("ATTENTION !")), MessageKind::warning);
    QCOMPARE(kind_of_title(txt(Txt::dll_titles, 1)), MessageKind::error);
    QCOMPARE(kind_of_title(QStringLiteral("Archive installer")), MessageKind::information);
    load_builtin(2);
}

void FrmSelezioneTest::fits_the_main_window_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("screen");
    const std::array<const char*, 5> names = {"Deutsch", "English", "Español", "Français", "Italiano"};
    for (const QSize screen : {QSize(1600, 1000), QSize(1366, 768)}) {
        for (int language = 1; language <= 5; ++language) {
            const QString row = QStringLiteral("%1 %2x%3").arg(QString::fromUtf8(names[static_cast<std::size_t>(language - 1)]))
                                    .arg(screen.width()).arg(screen.height());
            QTest::newRow(qPrintable(row)) << language << screen;
        }
    }
}

void FrmSelezioneTest::fits_the_main_window()
{
    // A 1600 x 1000 or a laptop's 1366 x 768 screen: the main window opens at
    // its default size and Open > Selection shows every control without
    // scrolling, sideways or down.
    QFETCH(int, language);
    QFETCH(QSize, screen);
    load_builtin(language);
    g().settings.language = static_cast<qint16>(language);
    library.fans["AAA-B1"] = {fan("AAA 250 B1", "", 0.80f, 1450, 2, 10)};
    MDIfrm main;
    auto* w = new frmSelezione;
    main.attach(ChildKind::selection, w, w);
    main.resize(main.needed_size(QRect(QPoint(0, 0), screen)));
    QVERIFY(main.width() <= screen.width() && main.height() <= screen.height());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.menu_action(12)->trigger();
    QCoreApplication::processEvents();
    const QRect client = main.area()->viewport()->rect();
    auto inside = [&](QWidget* c) {
        return c->isVisible() && client.contains(QRect(c->mapTo(main.area()->viewport(), QPoint(0, 0)), c->size()));
    };
    QVERIFY(inside(w->start_button()));
    QVERIFY(inside(w->details_button()));
    QVERIFY(inside(w->custom_correction_option()));
    QVERIFY(inside(w->legend()));
    QVERIFY(inside(main.sub_window(ChildKind::selection)));
    // Captions are not cut.
    for (QPushButton* b : {w->start_button(), w->details_button()}) {
        QVERIFY(b->width() >= b->fontMetrics().horizontalAdvance(without_mnemonic(b->text())));
    }
    // The grid takes the room: far more than the 7 fan rows of old.
    if (screen.height() >= 1000)
        QVERIFY2(w->grid()->viewport()->height() / w->grid()->verticalHeader()->defaultSectionSize() >= 20,
                 qPrintable(QString::number(w->grid()->viewport()->height())));
    QVERIFY(w->start_button()->text().contains(QLatin1Char('&')));
    load_builtin(2);
    g().settings.language = 2;
}

void FrmSelezioneTest::geometry_kept_between_runs()
{
    const QRect placed(40, 30, 700, 500);  // inside the 800 x 600 offscreen screen
    {
        MDIfrm first;
        first.setGeometry(placed);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.close();
    }
    QVERIFY(QFile::exists(QStringLiteral("soral.ini")));
    // tal_def.ini keeps its own layout: nothing of the window goes there.
    QVERIFY(!QFile::exists(QStringLiteral("tal_def.ini")));
    MDIfrm second;
    QVERIFY(second.restore_geometry());
    QCOMPARE(second.geometry().size(), placed.size());
    // A damaged entry is ignored.
    {
        QSettings ini(QStringLiteral("soral.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("MainWindow/geometry"), QByteArray("garbage"));
    }
    MDIfrm third;
    QVERIFY(!third.restore_geometry());
    QFile::remove(QStringLiteral("soral.ini"));
}

// Closing the main window on a full disk (here: a file size limit below the
// size of soral.ini) keeps the old file whole and says so.
void FrmSelezioneTest::geometry_write_on_a_full_disk_keeps_the_old_file()
{
    QFile::remove(QStringLiteral("soral.ini"));
    const QByteArray old = "[MainWindow]\ngeometry=@ByteArray(old)\n";
    {
        QFile f(QStringLiteral("soral.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    soral::test::CapturedMessages said;
    {
        MDIfrm window;
        window.setGeometry(QRect(40, 30, 700, 500));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The child reports what the user was told: 0 for one message naming the file.
        QCOMPARE(talvero::test::with_file_size_limit(static_cast<rlim_t>(old.size() + 10), [&] {
                     window.close();
                     if (said.shown.size() != 1) return 1;
                     return said.shown[0].second.contains(QStringLiteral("soral.ini could not be written")) ? 0 : 2;
                 }),
                 0);
    }
    QFile f(QStringLiteral("soral.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    QVERIFY(QDir().entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("soral.ini.")).isEmpty());
    QFile::remove(QStringLiteral("soral.ini"));
}

QTEST_MAIN(FrmSelezioneTest)
#include "frm_selezione_test.moc"
