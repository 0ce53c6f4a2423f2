// The belt drive windows driven as a user drives them, with a stand-in
// library that records the request it gets and returns prepared drives.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QStatusBar>
#include <cstring>
#include <functional>
#include <vector>

#include "belt/belt_windows.hpp"
#include "belt/frm_custom.hpp"
#include "belt/frm_trasmiss.hpp"
#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"
#include "shell/screen_fit.hpp"
#include "shell/window_actions.hpp"

using namespace soral;
using namespace soral::belt;

namespace {

class RecordingSink : public MessageSink {
public:
    // Each entry pairs a message's title with its text, in the order they were shown.
    QList<QPair<QString, QString>> said;
    void message(const QString& title, const QString& text) override { said.append({title, text}); }
    // Every question is answered no.
    bool ask(const QString&, const QString&) override { return false; }
};

// The stand-in library.
struct Library {
    // The code written back to the caller; 0 is success.
    double code = 0;
    // Copied into the caller's result array on each call.
    std::vector<BeltResult> drives;
    int calls = 0;
    BeltInput request{};
    // Name and belt are kept at their full fixed length, so the padding after the text can be
    // compared.
    QByteArray name;
    QByteArray belt;
};
// fake_multi_belt is a plain function handed to EngineApi and cannot capture, so what it records
// lives here, and init() resets it before each test.
Library library;

void fake_multi_belt(void*, void*, const BeltInput* in, const char name[TALVERO_DESIGNATION_LEN],
                     const char belt[TALVERO_BELT_DESCRIPTION_LEN], void*, void*, void*, double* code,
                     BeltResult drives[TALVERO_BELT_RESULTS])
{
    ++library.calls;
    library.request = *in;
    library.name = QByteArray(name, TALVERO_DESIGNATION_LEN);
    library.belt = QByteArray(belt, TALVERO_BELT_DESCRIPTION_LEN);
    *code = library.code;
    // At most TALVERO_BELT_RESULTS drives are copied; entries past the prepared ones are left as
    // the caller had them.
    for (std::size_t k = 0; k < library.drives.size() && k < TALVERO_BELT_RESULTS; ++k) drives[k] = library.drives[k];
}

BeltResult drive(int belts, int motor_pulley, int fan_pulley, int fan_speed, float asked)
{
    BeltResult d;
    // Fields not set below stay 0, which is why the copied grid shows a bearing life of "0".
    std::memset(&d, 0, sizeof d);
    d.poles = 4;
    d.motor_speed = 1450;
    d.belts = belts;
    d.motor_pulley = motor_pulley;
    d.fan_pulley = fan_pulley;
    d.fan_speed = fan_speed;
    d.fan_speed_asked = asked;
    d.motor_power = 5.5f;
    d.motor_shaft = 28;
    d.motor_bush = 1610;
    // A zero fan bush is shown as missing and flagged in red.
    d.fan_bush = 0;
    d.centre_distance = 508;
    d.belt_length = 1600;
    d.belt_speed = 9.5f;
    d.motor_radial_load = 1200;
    d.motor_nominal_life = 20000;
    d.motor_exponent = 3;
    return d;
}

FanResultRec the_fan()
{
    FanResultRec f;
    f.name = QStringLiteral("CBK 710 R");
    f.limit = QString(12, QLatin1Char(' '));
    f.v[1] = 0.8f;
    f.v[2] = 10000;
    f.v[3] = 520;
    f.v[4] = 500;
    f.v[5] = 20;
    f.v[6] = 1000;
    f.v[7] = 2.5f;
    f.v[8] = 3.0f;
    f.v[11] = 80;
    return f;
}

// The frame is SPA, 4 poles, 50 Hz, 40000 h and a 50 rpm speed change; the centre distance
// defaults to 0. The last text is appended to the window title.
BeltStart start_with(double centre = 0)
{
    return BeltStart{{QStringLiteral("SPA"), 4, 50, 40000, 50, centre},
                     the_fan(),
                     QStringLiteral("FAN  TYPE - CBK 710 R")};
}

}  // namespace

class FrmBeltTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void request_reaches_the_library_in_millimetres();
    void drive_at_the_fans_own_speed();
    void units_row_highlights_without_loading();
    void drives_slower_than_the_duty_are_marked();
    void save_then_custom_shows_the_saved_motor();
    void required_point_follows_the_pressure_option();
    void failures_open_no_window_data();
    void failures_open_no_window();
    void custom_dialog_defaults_to_ball_bearings();
    void custom_dialog_refuses_a_zero_and_keeps_the_rest();
    void custom_dialog_ignores_letters();
    void custom_dialog_in_us_units();
    void cancel_runs_no_calculation();
    void print_waits_for_the_printing_module();
    void grid_copies_as_tab_separated_text();
    void opens_whole_on_a_laptop_screen();

private:
    // Runs `act` on each modal window instead of showing it.
    void on_window(std::function<void(frmTrasmiss&)> act);
    // Installs a modal runner that hands each frmCustom to `custom` and each frmTrasmiss to
    // `window`.
    void on_dialogs(std::function<void(frmCustom&)> custom, std::function<void(frmTrasmiss&)> window);

    RecordingSink sink_;
    // Counts how often a drive window opened; failing calculations must leave it unchanged.
    int windows_ = 0;
};

// Runs before every test: it resets the globals and the recorded library, installs two default
// drives and sets a runner that accepts the custom dialog and leaves the drive window untouched.
void FrmBeltTest::init()
{
    g() = Global{};
    g().separators.decimal = QLatin1Char('.');
    load_builtin(2);
    set_messages(&sink_);
    sink_.said.clear();
    library = Library{};
    library.drives = {drive(2, 100, 140, 1036, 1000.0f), drive(3, 112, 160, 1015, 1000.0f)};
    EngineApi api;
    api.multi_belt = fake_multi_belt;
    // Calculations now reach fake_multi_belt instead of a loaded library.
    bridge().set_api(api);
    state() = BeltState{};
    selection_state() = SelectionState{};
    windows_ = 0;
    on_window([](frmTrasmiss&) {});
}

// Clears the runner, the sink and the print action, all of which capture this test's locals.
void FrmBeltTest::cleanup()
{
    set_modal_runner(nullptr);
    set_messages(nullptr);
    set_window_action(WindowAction::print_belt, nullptr);
}

void FrmBeltTest::on_window(std::function<void(frmTrasmiss&)> act)
{
    on_dialogs([](frmCustom& d) { d.ok_button()->click(); }, std::move(act));
}

void FrmBeltTest::on_dialogs(std::function<void(frmCustom&)> custom, std::function<void(frmTrasmiss&)> window)
{
    set_modal_runner([this, custom, window](QDialog& dialog) {
        if (auto* w = dynamic_cast<frmTrasmiss*>(&dialog)) {
            ++windows_;
            // Shown first, so focus, visibility and layout checks see a real window.
            w->show();
            window(*w);
        } else if (auto* d = dynamic_cast<frmCustom*>(&dialog)) {
            d->show();
            custom(*d);
        }
    });
}

void FrmBeltTest::request_reaches_the_library_in_millimetres()
{
    // With U.S. customary units, the centre distance typed as 20 in must reach the library as 508
    // mm.
    g().imperial = true;
    start_standard(start_with(20), nullptr);
    QCOMPARE(library.calls, 1);
    QCOMPARE(library.request.centre_distance, 508.0);
    QCOMPARE(library.request.mode, 2.0);
    QCOMPARE(library.request.fan_speed, 1000.0);
    QCOMPARE(library.request.fan_power, 3.0);
    QCOMPARE(library.request.poles, 4.0);
    QCOMPARE(library.request.speed_change, 50.0);
    // The name's 9 characters are followed by a terminator and blanks up to 16 bytes; the section
    // "SPA" is padded the same way to 30 bytes.
    QCOMPARE(library.name, QByteArray("CBK 710 R\0      ", 16));
    QCOMPARE(library.belt, QByteArray("SPA\0", 4) + QByteArray(26, ' '));
    // The request kept for the next calculation stays as typed.
    QCOMPARE(state().input[1], 20.0);
    QCOMPARE(windows_, 1);
}

void FrmBeltTest::drive_at_the_fans_own_speed()
{
    library.drives = {drive(2, 100, 140, 1036, 1000.0f), drive(3, 140, 203, 1000, 1000.0f)};
    on_window([](frmTrasmiss& w) {
        QCOMPARE(w.grid()->rowCount(), 3);  // units and two drives
        // The window opens on the first drive. belt_current() counts drives from 1, while row 1 of
        // select_grid_row and row_highlighted is the units row, so drive 1 is row 2.
        QCOMPARE(w.belt_current(), 1);
        QVERIFY(w.row_highlighted(2));
        QCOMPARE(w.details_frame()->title(), QStringLiteral("Belt Details 100/140 x 2 SPA"));
        w.select_grid_row(3);
        QCOMPARE(w.belt_current(), 2);
        QVERIFY(w.row_highlighted(3));
        QVERIFY(!w.row_highlighted(2));
        // Row 26 reads "0" because the second drive reaches exactly the 1000 rpm it was asked for.
        QCOMPARE(w.value_label(26)->text(), QStringLiteral("0"));
        // The fan's own point: 500 / 20 / 520 Pa, 2.5 kW, 10000 m³/h, 80 dBA.
        const QStringList own{"500", "20", "520", "2.5", "10000", "80"};
        // That drive runs at the fan's own 1000 rpm, so the ratio is 1 and the point rows repeat
        // the catalogue values.
        for (int k = 0; k < 6; ++k) QCOMPARE(w.value_label(27 + k)->text(), own[k]);
        QCOMPARE(w.value_label(34)->text(), QStringLiteral("10000"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Belt Selection - FAN  TYPE - CBK 710 R"));
        // The fan-side bush is missing: flagged red; the motor side is not.
        QVERIFY(w.value_label(22)->styleSheet().contains(QStringLiteral("255, 0, 0")));
        QVERIFY(!w.value_label(14)->styleSheet().contains(QStringLiteral("255, 0, 0")));
        // ... and the red mark says what it means.
        QVERIFY(!w.value_label(22)->toolTip().isEmpty());
        QVERIFY(w.value_label(14)->toolTip().isEmpty());
        QVERIFY(!w.legend()->text().isEmpty());
    });
    start_standard(start_with(), nullptr);
    QCOMPARE(windows_, 1);
}

void FrmBeltTest::drives_slower_than_the_duty_are_marked()
{
    // 849 rpm for a duty needing 860 falls short; 860 and 1036 do not.
    library.drives = {drive(2, 100, 170, 849, 860.0f), drive(2, 100, 168, 860, 860.0f), drive(2, 100, 140, 1036, 860.0f)};
    on_window([](frmTrasmiss& w) {
        const QColor red(200, 0, 0);
        for (int k = 0; k < 3; ++k) {
            // grid() items count from 0, with row 0 the units, so the drives sit at rows 1 to 3
            // here.
            QTableWidgetItem* speed = w.grid()->item(1 + k, 3);  // the fan speed column
            // Only the 849 rpm drive carries a tooltip; reaching exactly 860 is not short.
            QCOMPARE(speed->toolTip().isEmpty(), k != 0);
            if (k != 0) QVERIFY(speed->foreground().color() != red);
        }
        w.select_grid_row(3);  // another drive current: the first keeps its mark
        // The mark belongs to the grid cell, not to the current drive.
        QCOMPARE(w.grid()->item(1, 3)->foreground().color(), red);
        w.select_grid_row(2);
        // Row 2 is the short drive: its fan speed detail is red, and its tooltip names the 860 rpm
        // the duty needs.
        QVERIFY(w.value_label(25)->styleSheet().contains(QStringLiteral("200, 0, 0")));
        QVERIFY(w.value_label(25)->toolTip().contains(QStringLiteral("860")));
        w.select_grid_row(3);
        QVERIFY(!w.value_label(25)->styleSheet().contains(QStringLiteral("200, 0, 0")));
    });
    start_standard(start_with(), nullptr);
    QCOMPARE(windows_, 1);
}

void FrmBeltTest::units_row_highlights_without_loading()
{
    on_window([](frmTrasmiss& w) {
        w.select_grid_row(3);
        const QString caption = w.details_frame()->title();
        const QString length = w.value_label(2)->text();
        // Row 1 is the units row: it can be highlighted, but drive 2 stays current and the details
        // stay as they were.
        w.select_grid_row(1);
        QVERIFY(w.row_highlighted(1));
        QVERIFY(!w.row_highlighted(3));
        QCOMPARE(w.belt_current(), 2);
        QCOMPARE(w.details_frame()->title(), caption);
        QCOMPARE(w.value_label(2)->text(), length);
    });
    start_standard(start_with(), nullptr);
}

void FrmBeltTest::save_then_custom_shows_the_saved_motor()
{
    QString said;
    on_window([&said](frmTrasmiss& w) {
        w.select_grid_row(3);
        QVERIFY(w.status_bar()->currentMessage().isEmpty());
        w.save_button()->click();
        // Both default drives have a 1450 rpm, 5.5 kW motor, so the confirmation must carry those
        // values.
        said = w.status_bar()->currentMessage();
    });
    start_standard(start_with(), nullptr);
    // Save is confirmed where the user looks, with what was kept.
    QVERIFY2(said.contains(QStringLiteral("1450")) && said.contains(QStringLiteral("5.5")), qPrintable(said));
    // A later Standard run sizes standard motors and keeps the saved motor.
    on_window([](frmTrasmiss&) {});
    start_standard(start_with(), nullptr);
    // The Standard path sends no motor speed, even with a motor saved.
    QCOMPARE(library.request.motor_speed, 0.0);
    QStringList shown;
    on_dialogs([&shown](frmCustom& d) {
        for (int k = 0; k < frmCustom::kBoxes; ++k) shown << d.box(k)->text();
        d.cancel_button()->click();
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    // The custom dialog opens with the saved motor: speed, power, shaft, service factor, radial
    // load and life.
    QCOMPARE(shown, QStringList({"1450", "5.5", "28", "1.3", "1200", "20000"}));
    QCOMPARE(library.calls, 2);  // cancelled: no third calculation
}

void FrmBeltTest::required_point_follows_the_pressure_option()
{
    QString caption;
    QString value;
    on_window([&](frmTrasmiss& w) {
        caption = w.required_label(0)->text();
        value = w.value_label(33)->text();
    });
    start_standard(start_with(), nullptr);
    QCOMPARE(caption, QStringLiteral("Pst"));
    QCOMPARE(value, QStringLiteral("500"));
    // With a total pressure in the duty, the required point switches from static to total: "Pt"
    // and 520.
    selection_state().duty.total_pressure = 520;
    start_standard(start_with(), nullptr);
    QCOMPARE(caption, QStringLiteral("Pt"));
    QCOMPARE(value, QStringLiteral("520"));
}

void FrmBeltTest::failures_open_no_window_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<bool>("drives");
    QTest::addColumn<QString>("text");
    QTest::newRow("206") << 206.0 << true << txt(Txt::belt_errors, 206);
    // Code 208 still gives a warning, with an empty text.
    QTest::newRow("208: empty") << 208.0 << true << "";
    QTest::newRow("unknown code") << 230.0 << true << "Belt calculation failed with code 230";
    // A success code with no drive is reported with code 206's text.
    QTest::newRow("success without a drive") << 0.0 << false << txt(Txt::belt_errors, 206);
}

void FrmBeltTest::failures_open_no_window()
{
    QFETCH(double, code);
    QFETCH(bool, drives);
    QFETCH(QString, text);
    // A list from an earlier calculation stays.
    start_standard(start_with(), nullptr);
    const int before = state().count;
    sink_.said.clear();
    library.code = code;
    if (!drives) library.drives.clear();
    start_standard(start_with(), nullptr);
    QCOMPARE(windows_, 1);
    QCOMPARE(sink_.said.size(), 1);
    QCOMPARE(sink_.said[0].first, QStringLiteral("Belt Calculation: WARNING!"));
    QCOMPARE(sink_.said[0].second, text);
    QCOMPARE(state().count, before);
}

void FrmBeltTest::custom_dialog_defaults_to_ball_bearings()
{
    on_dialogs([](frmCustom& d) {
        QCOMPARE(d.bearing()->currentText(), QStringLiteral("Ball"));
        const QStringList typed{"1450", "5.5", "28", "1.2", "900", "30000"};
        for (int k = 0; k < frmCustom::kBoxes; ++k) d.box(k)->setText(typed[k]);
        d.ok_button()->click();
        QVERIFY(!d.isVisible() || d.result() == QDialog::Accepted);
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    QCOMPARE(library.calls, 1);
    // Ball bearings send exponent 3.
    QCOMPARE(library.request.motor_exponent, 3.0);
    QCOMPARE(library.request.motor_speed, 1450.0);
    QCOMPARE(library.request.service_factor, 1.2);
    QCOMPARE(library.request.motor_life, 30000.0);
    // Accepting the dialog and running the calculation leaves custom_confirmed false.
    QVERIFY(!state().custom_confirmed);

    // Roller: the stored literal, and "Roller" chosen at the next opening.
    QString chosen;
    on_dialogs([&chosen](frmCustom& d) {
        d.bearing()->setCurrentIndex(1);
        d.ok_button()->click();
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    // Roller bearings send this exact literal, not 10/3.
    QCOMPARE(library.request.motor_exponent, 3.33333333333333);
    on_dialogs([&chosen](frmCustom& d) {
        chosen = d.bearing()->currentText();
        d.cancel_button()->click();
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    QCOMPARE(chosen, QStringLiteral("Roller"));
}

void FrmBeltTest::custom_dialog_refuses_a_zero_and_keeps_the_rest()
{
    bool open_after_ok = false;
    QWidget* focus = nullptr;
    NumberBox* factor_box = nullptr;
    on_dialogs([&](frmCustom& d) {
        // The service factor (box 3) is 0, so OK is refused there and focus goes back to that box;
        // the other boxes, including the life after it, are stored all the same.
        const QStringList typed{"960", "7.5", "38", "0", "0", "20000"};
        for (int k = 0; k < frmCustom::kBoxes; ++k) d.box(k)->setText(typed[k]);
        d.activateWindow();
        d.ok_button()->click();
        open_after_ok = d.result() != QDialog::Accepted;
        focus = d.focusWidget();
        factor_box = d.box(3);
        // Speed, power and shaft above it are stored already, and the life after it.
        QCOMPARE(state().input[8], 960.0);
        QCOMPARE(state().input[9], 7.5);
        QCOMPARE(state().input[12], 38.0);
        QCOMPARE(state().input[15], 20000.0);
        d.reject();  // the close box: nothing more stored, still confirmed
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    QVERIFY(open_after_ok);
    QCOMPARE(focus, static_cast<QWidget*>(factor_box));
    // Closing the dialog with its close box, unlike Cancel, still lets the calculation run.
    QCOMPARE(library.calls, 1);  // closed by its close box: the calculation runs
}

void FrmBeltTest::custom_dialog_ignores_letters()
{
    on_dialogs([](frmCustom& d) {
        NumberBox* box = d.box(0);
        box->setFocus();
        box->setText(QStringLiteral("14"));
        box->setCursorPosition(2);
        // Only digits and the point are accepted; the letters, minus and comma are ignored, giving
        // "145.5" at the end of "14".
        QTest::keyClicks(box, QStringLiteral("a5-,x.5"));
        QCOMPARE(box->text(), QStringLiteral("145.5"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("145."));
        d.cancel_button()->click();
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
}

void FrmBeltTest::custom_dialog_in_us_units()
{
    g().imperial = true;
    QStringList units;
    on_dialogs([&units](frmCustom& d) {
        for (int k = 0; k < frmCustom::kBoxes; ++k) units << d.unit_label(k)->text();
        const QStringList typed{"1450", "5.5", "1.5", "1.3", "100", "20000"};
        for (int k = 0; k < frmCustom::kBoxes; ++k) d.box(k)->setText(typed[k]);
        d.ok_button()->click();
    }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    // Power stays in kW in both unit systems; only the shaft and the radial load change to inches
    // and pounds.
    QCOMPARE(units, QStringList({"rpm", "kW", "in", " - ", "lb", "h"}));
    QCOMPARE(library.request.motor_power, 5.5);         // kW in both systems
    QCOMPARE(library.request.motor_shaft, 38.0);        // 1.5 in = 38.1 mm
    QCOMPARE(library.request.motor_radial_load, 445.0); // 100 lb = 444.8 N
}

void FrmBeltTest::cancel_runs_no_calculation()
{
    // Cancel stops before the library is called and leaves nothing confirmed.
    on_dialogs([](frmCustom& d) { d.cancel_button()->click(); }, [](frmTrasmiss&) {});
    start_custom(start_with(), nullptr);
    QCOMPARE(library.calls, 0);
    QVERIFY(!state().custom_confirmed);
}

void FrmBeltTest::print_waits_for_the_printing_module()
{
    QWidget* printed_from = nullptr;
    bool enabled_before = true;
    on_window([&](frmTrasmiss& w) { enabled_before = w.print_button()->isEnabled(); });
    start_standard(start_with(), nullptr);
    // Without a registered print action the Print button is disabled.
    QVERIFY(!enabled_before);
    set_window_action(WindowAction::print_belt, [&printed_from](QWidget* from) { printed_from = from; });
    QWidget* window = nullptr;
    on_window([&](frmTrasmiss& w) {
        window = &w;
        QVERIFY(w.print_button()->isEnabled());
        w.print_button()->click();
    });
    start_standard(start_with(), nullptr);
    // The print action receives the window it was started from.
    QCOMPARE(printed_from, window);
}

void FrmBeltTest::grid_copies_as_tab_separated_text()
{
    on_window([](frmTrasmiss& w) {
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        // The copy is a heading line, a units line and one line per drive, joined by CRLF: 4 lines
        // for the two default drives.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Grooves\tMot.Pul.\tFan Pul.\tSpeed\tBear. Life\tCentre dist.\tB.Lenght\tPer.Vel."));
        QCOMPARE(lines[1], QStringLiteral("-\tmm\tmm\trpm\th\tmm\tmm\tm/s"));
        QCOMPARE(lines[2], QStringLiteral("2\t100\t140\t1036\t0\t508\t1600\t9.5"));
    });
    start_standard(start_with(), nullptr);
}

// On a 1366 x 768 screen the window opens large enough to show every
// control without scrolling, in every language, with a long list of drives
// (its grid scrolls those). Run on such a screen by its own test entry.
void FrmBeltTest::opens_whole_on_a_laptop_screen()
{
    // The available area excludes the desktop's panels, so the window must fit inside what is
    // left.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 1366 || area.height() < 768) QSKIP("needs a 1366 x 768 screen");
    keep_windows_on_screen(static_cast<QApplication&>(*QCoreApplication::instance()));
    library.drives.clear();
    // Twenty drives with 1 to 3 belts and pulleys growing 6 mm and 9 mm a step, enough to overflow
    // the grid so that only the grid scrolls.
    for (int k = 0; k < 20; ++k) library.drives.push_back(drive(1 + k % 3, 100 + 6 * k, 140 + 9 * k, 1000 + k, 1000.0f));
    for (int language = 1; language <= 5; ++language) {
        load_builtin(language);
        g().settings.language = static_cast<qint16>(language);
        on_window([&](frmTrasmiss& w) {
            // Lets pending layout and resize events settle before any geometry is measured.
            QCoreApplication::processEvents();
            const QString which = QStringLiteral("language %1: %2 x %3").arg(language).arg(w.width()).arg(w.height());
            QVERIFY2(area.contains(w.frameGeometry()), qPrintable(which));
            auto* page = w.findChild<QScrollArea*>();
            QVERIFY(page);
            // A scroll bar maximum of 0 means the page fits without scrolling.
            QVERIFY2(page->verticalScrollBar()->maximum() == 0, qPrintable(which));
            QVERIFY2(page->horizontalScrollBar()->maximum() == 0, qPrintable(which));
            for (QWidget* c : {static_cast<QWidget*>(w.exit_button()), static_cast<QWidget*>(w.save_button()),
                               static_cast<QWidget*>(w.legend())})
                QVERIFY2(!c->visibleRegion().isEmpty(), qPrintable(which));
        });
        start_standard(start_with(), nullptr);
    }
    // Restores the language that init() loads for the other tests.
    load_builtin(2);
}

QTEST_MAIN(FrmBeltTest)
#include "frm_belt_test.moc"
