// The fan detail window driven as a user drives it: opening on a fan of the
// selection, its value rows in each unit, the limits, the sound block and
// its clipboard texts, the chart mode and a click on the chart. The library
// is a stand-in that records the duty of a chart click; the fan's archive is
// written into a temporary data directory.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "core/calcolo.hpp"
#include "detail/energy_frame.hpp"
#include "detail/frm_soral.hpp"
#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"
#include "shell/screen_fit.hpp"
#include "shell/window_actions.hpp"

using namespace soral;

namespace {

// Keeps every message in arrival order. kinds grows only through message_of_kind, which passes on
// to message, so titles and texts always have the same length.
class RecordingSink : public MessageSink {
public:
    QStringList texts;
    QStringList titles;
    std::vector<MessageKind> kinds;
    void message(const QString& title, const QString& text) override
    {
        titles << title;
        texts << text;
    }
    void message_of_kind(MessageKind kind, const QString& title, const QString& text) override
    {
        kinds.push_back(kind);
        message(title, text);
    }
    // Every question is answered no.
    bool ask(const QString&, const QString&) override { return false; }
};

// The stand-in library: what a chart click asked for, and whether it succeeds.
struct Library {
    // Counted per call of fan_alone, to tell a chart click that reached the library from one that
    // did not.
    int calls = 0;
    // The duty of the last call, compared field by field in click_at_working_point.
    EngineDuty duty{};
    // Set by a test to make the next call report failure.
    bool fail = false;
} library;

// Has the shape of the fan_alone entry of EngineApi. It records the duty and zeroes the whole
// output. When the call fails it sets only the first element. Otherwise it gives back the flow and
// total pressure asked for, a static pressure 20 below the total, and fixed other values, so the
// window's new point lies where the click asked.
void fake_fan_alone(void*, void*, const EngineDuty* duty, const char*, void*, void*, double* out)
{
    ++library.calls;
    library.duty = *duty;
    // The zeroing covers TALVERO_FANALONE_LEN doubles, so out must hold that many.
    std::memset(out, 0, sizeof(double) * TALVERO_FANALONE_LEN);
    // With fail set, only the first element is nonzero. failed_click_restores_the_stored_fan
    // expects the window to treat that as a failed call.
    if (library.fail) {
        out[0] = 101;
        return;
    }
    out[5] = duty->flow;
    out[7] = duty->total_pressure;
    out[6] = duty->total_pressure - 20;
    out[8] = 1100;
    out[9] = 4;
    out[10] = 0.7;
    out[30] = 5.5;
    out[2] = 1.2;
}

using Group = std::array<double, 9>;

// An archive "TST-R.DAT": header record, then fan "TST 500 R" with speed
// curves of `speed` and `speed` + 300 rpm, one power line and the right limit.
void write_archive(const QString& dir, double speed)
{
    // Two records of 4942 bytes each, all zero except what is written below. Names take 18 bytes,
    // padded with spaces.
    QByteArray file(2 * 4942, '\0');
    std::memcpy(file.data(), "V 1.0             ", 18);
    char* r = file.data() + 4942;
    std::memcpy(r, "TST 500 R         ", 18);
    // Four tables of 9-value groups. Table 2 holds the two speed curves, and mode_switch_reloads
    // reads back their first value through chart_state().value_param(0, 0).
    const std::array<std::vector<Group>, 4> tables = {
        std::vector<Group>{Group{5.5, 1100, -0.05, 0, 0, 0, 0, 4000, 16000}},
        std::vector<Group>{},
        std::vector<Group>{Group{speed, 600, 0, -2e-6, 0, 0, 0, 2000, 12000},
                           Group{speed + 300, 1000, 0, -2e-6, 0, 0, 0, 2000, 18000}},
        std::vector<Group>{}};
    // Each table starts at 622 + t × 1080 in the record, and each group takes 72 bytes, so table
    // 2, group 1, value 0 lands at 622 + 2160 + 72 = 2854.
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t g = 0; g < tables[t].size(); ++g)
            for (std::size_t i = 0; i < 9; ++i)
                qToLittleEndian(tables[t][g][i], r + 622 + t * 1080 + (g * 9 + i) * 8);
    // A float, not a double, written at 194 + 71 × 4 = 478 within the record.
    qToLittleEndian(50.0f, r + 194 + 71 * 4);
    QFile f(dir + QStringLiteral("/TST-R.DAT"));
    // QVERIFY fails the running test and returns from this function, so no file is written.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
}

// A fan of the selection: flow v[2] 10000, total pressure v[3] 520, static pressure v[4] 500,
// speed v[6] 1100 and power v[7] 4.25. The limit and sound values are the ones whose rounding the
// tests trace.
FanResultRec make_fan(const char* status)
{
    FanResultRec f;
    f.name = QStringLiteral("TST 500 R");
    // The status is padded to 12 characters: "TOO LEFT" gets four spaces and an empty status gets
    // twelve.
    f.limit = QString::fromLatin1(status).leftJustified(12, QLatin1Char(' '));
    f.v[1] = 0.72f;
    f.v[2] = 10000;
    f.v[3] = 520;
    f.v[4] = 500;
    f.v[5] = 20;
    f.v[6] = 1100;
    f.v[7] = 4.25f;
    f.v[8] = 5.5f;
    f.v[10] = 12.5f;
    f.v[11] = 85.25f;  // half-way: r() gives 85.2, r5() 85.3
    f.v[12] = 85.25f;
    f.v[13] = 1.2f;
    f.v[20] = 7.5f;
    f.v[21] = 1500;
    f.v[22] = -20;
    f.v[23] = 60;
    f.v[29] = 90.5f;
    f.v[38] = 88;
    // Two runs of eight band values, 70 to 77 from v[30] and 60 to 67 from v[39]. label4(8) shows
    // the first value and label4(23) the last.
    for (std::size_t k = 0; k < 8; ++k) {
        f.v[30 + k] = 70 + k;
        f.v[39 + k] = 60 + k;
    }
    return f;
}

// A label counts as red only when it is bold and its style sheet has full red; either one alone
// does not count.
bool red(const QLabel* l) { return l->font().bold() && l->styleSheet().contains(QStringLiteral("255, 0, 0")); }

}  // namespace

class FrmSoralTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void range_warning_once_data();
    void range_warning_once();
    void out_of_limits_by_speed();
    void fahrenheit_limits();
    void pressure_units_data();
    void pressure_units();
    void flow_units_data();
    void flow_units();
    void rounding_and_sound_block();
    void clipboard_without_inlet_sound();
    void mode_switch_reloads();
    void click_at_working_point_data();
    void click_at_working_point();
    void failed_click_restores_the_stored_fan();
    void buttons_follow_registered_actions();
    void belt_frame();
    void chart_drawn_and_read_out();
    void fits_the_screen_in_every_language();
    void chart_exports_as_picture_drawing_and_table();

private:
    // Opens a window on the given fan and returns it once it is active, or null if it never
    // becomes active.
    std::unique_ptr<frmSoral> open(const FanResultRec& fan);

    // One temporary data directory for the whole run; init() rewrites its archive before each
    // test.
    QTemporaryDir dir_;
    RecordingSink sink_;
    // Counted by the beep hook set in initTestCase.
    int beeps_ = 0;
};

void FrmSoralTest::initTestCase()
{
    // The English texts, which the expected strings need. fits_the_screen_in_every_language loads
    // the other sets and then loads this one again.
    load_builtin(2);  // English
    EngineApi api;
    // Only fan_alone is set on the api.
    api.fan_alone = &fake_fan_alone;
    bridge().set_api(api);
    // The window's beeps go to this counter. The hook is set once, through the class, for the
    // whole run.
    frmSoral::set_beep([this] { ++beeps_; });
    QVERIFY(dir_.isValid());
    g().data_dir = dir_.path();
}

// Runs before each test. It rewrites the archive with 900 rpm, undoing what mode_switch_reloads
// wrote, and resets units, input and duty. Temperature 20 feeds the limit checks, and motor
// efficiency 85 gives the 0.85 in rounding_and_sound_block.
void FrmSoralTest::init()
{
    write_archive(dir_.path(), 900);
    g().separators.decimal = QLatin1Char('.');
    g().imperial = false;
    auto& s = selection_state();
    s.input = {};
    s.input.value[kTemperature] = 20;
    s.input.value[kMotorEfficiency] = 85;
    s.duty = EngineDuty{};
    s.duty.pressure_option = 1;
    // Outlet 2 is what click_at_working_point expects the click to pass on.
    s.duty.outlet = 2;
    s.duty.temperature = 20;
    library = Library{};
    beeps_ = 0;
    sink_.texts.clear();
    sink_.titles.clear();
    sink_.kinds.clear();
    set_messages(&sink_);
    // Every window action is cleared, so the buttons tied to an action start disabled.
    for (std::size_t a = 0; a < static_cast<std::size_t>(WindowAction::count); ++a)
        set_window_action(static_cast<WindowAction>(a), nullptr);
}

// The sink is unset after each test, and init() sets it again before the next one.
void FrmSoralTest::cleanup() { set_messages(nullptr); }

std::unique_ptr<frmSoral> FrmSoralTest::open(const FanResultRec& fan)
{
    // The fan goes into slot 3, which is made both the last and the current slot, and the window
    // reads it there when built.
    bridge().fan_list[3] = fan;
    bridge().fan_last = 3;
    bridge().current_fan = 3;
    auto w = std::make_unique<frmSoral>();
    w->show();
    w->activateWindow();
    // A window that never becomes active gives null, so each caller checks the result before using
    // it.
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
}

void FrmSoralTest::range_warning_once_data()
{
    // Each row holds the limit status and the index in Txt::messages of the expected warning, with
    // 0 for none.
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("message");
    QTest::newRow("right") << "TOO RIGHT" << 8;
    QTest::newRow("left") << "TOO LEFT" << 7;
    QTest::newRow("inside") << "" << 0;
}

// The warning comes once at opening; a chart click does not repeat it.
void FrmSoralTest::range_warning_once()
{
    QFETCH(QString, status);
    QFETCH(int, message);
    auto w = open(make_fan(status.toLatin1().constData()));
    QVERIFY(w);
    // Inside the range, no message comes at all.
    if (message == 0) {
        QVERIFY(sink_.texts.isEmpty());
        return;
    }
    QCOMPARE(sink_.texts, QStringList{txt(Txt::messages, message)});
    QCOMPARE(sink_.titles.front(), QStringLiteral("WARNING!"));
    QVERIFY(sink_.kinds == std::vector<MessageKind>{MessageKind::warning});
    // Too far right calls for a larger size and too far left for a smaller one.
    QVERIFY(sink_.texts.front().contains(message == 8 ? QStringLiteral("larger size") : QStringLiteral("smaller size")));
    // The click reaches the library once yet adds no second message.
    QTest::mouseClick(w->chart_view(), Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(library.calls, 1);
    QCOMPARE(sink_.texts.size(), 1);
}

void FrmSoralTest::out_of_limits_by_speed()
{
    FanResultRec f = make_fan("OUT OF LIMIT");
    f.v[6] = 1600;  // above the 1500 rpm limit; power, temperatures inside
    auto w = open(f);
    QVERIFY(w);
    // label2(10) carries the status text.
    QCOMPARE(w->label2(10)->text(), QStringLiteral("OUT OF LIMITS"));
    // Opening beeps twice; the click below adds no more.
    QCOMPARE(beeps_, 2);
    // Only the speed row, label2(12), is marked; rows 11, 13 and 14 stay plain.
    QVERIFY(red(w->label2(12)));
    QVERIFY(!red(w->label2(11)));
    QVERIFY(!red(w->label2(13)));
    QVERIFY(!red(w->label2(14)));
    // A click moves the point inside: message and flags go, no more beeps.
    QTest::mouseClick(w->chart_view(), Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(w->label2(10)->text(), QString());
    QVERIFY(!red(w->label2(12)));
    QCOMPARE(beeps_, 2);
}

// 104 °F is 40 °C: inside -20..60 °C. The limits show in °F, rounded down.
void FrmSoralTest::fahrenheit_limits()
{
    auto& in = selection_state().input;
    in.value[kTemperature] = 104;
    // Unit 1 of the temperature takes the value as °F: (104 − 32) / 1.8 = 40 °C.
    in.unit[kTemperature] = 1;
    auto w = open(make_fan("OUT OF LIMIT"));
    QVERIFY(w);
    for (int i = 11; i <= 14; ++i) QVERIFY2(!red(w->label2(i)), qPrintable(QString::number(i)));
    // -20 °C is -20 × 1.8 + 32 = -4 °F and 60 °C is 140 °F, both whole numbers.
    QCOMPARE(w->label2(14)->text(), QStringLiteral("140"));
    QCOMPARE(w->label2(13)->text(), QStringLiteral("-4"));
    QCOMPARE(w->label3(12)->text(), QStringLiteral("°F"));
    // 140 °F (60 °C) would still be inside; 141 °F is above.
    in.value[kTemperature] = 141;
    // A second window opens while the first is still held in w. 141 °F is about 60.6 °C.
    auto hot = open(make_fan("OUT OF LIMIT"));
    QVERIFY(red(hot->label2(14)));
}

void FrmSoralTest::pressure_units_data()
{
    // Each row holds the pressure unit index, the expected text for 500 Pa of static pressure, and
    // the unit symbol.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("static_pressure");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("Pa") << 0 << "500" << "Pa";
    QTest::newRow("N/m2") << 1 << "500" << "N/m²";
    QTest::newRow("mm wg") << 2 << "51" << "mm wg";      // 50.99
    QTest::newRow("in wg") << 3 << "2.01" << "in wg";    // 2.0073
}

void FrmSoralTest::pressure_units()
{
    QFETCH(int, unit);
    QFETCH(QString, static_pressure);
    QFETCH(QString, symbol);
    selection_state().input.unit[kPressure] = unit;
    auto w = open(make_fan(""));
    QVERIFY(w);
    // label2(2) is the static pressure; label3(1) and label3(3) carry the unit of two pressure
    // rows.
    QCOMPARE(w->label2(2)->text(), static_pressure);
    QCOMPARE(w->label3(1)->text(), symbol);
    QCOMPARE(w->label3(3)->text(), symbol);
}

void FrmSoralTest::flow_units_data()
{
    // 10000 m³/h in each unit: 10000 / 3600 = 2.778 m³/s, or 2778 l/s.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("flow");
    QTest::newRow("m3/h") << 0 << "10000";
    QTest::newRow("m3/s") << 1 << "2.778";
    QTest::newRow("l/s") << 2 << "2778";
    QTest::newRow("cfm") << 3 << "5886";  // 5885.78
}

void FrmSoralTest::flow_units()
{
    QFETCH(int, unit);
    QFETCH(QString, flow);
    selection_state().input.unit[kFlow] = unit;
    auto w = open(make_fan(""));
    QVERIFY(w);
    // label2(7) is the volume flow.
    QCOMPARE(w->label2(7)->text(), flow);
}

// Outlet values use 0.4999999, inlet values 0.5; the other rows as worked by hand.
void FrmSoralTest::rounding_and_sound_block()
{
    auto w = open(make_fan(""));
    QVERIFY(w);
    // label2(15) is the outlet value and label2(20) the inlet value. 85.25 rounds down to 85.2
    // with 0.4999999 and up to 85.3 with 0.5.
    QCOMPARE(w->label2(15)->text(), QStringLiteral("85.2"));
    QCOMPARE(w->label2(20)->text(), QStringLiteral("85.3"));
    QCOMPARE(w->label2(16)->text(), QStringLiteral("90.5"));
    QCOMPARE(w->label4(8)->text(), QStringLiteral("70"));
    QCOMPARE(w->label4(23)->text(), QStringLiteral("67"));
    QCOMPARE(w->label2(18)->text(), QStringLiteral("72"));
    QCOMPARE(w->label2(1)->text(), QStringLiteral("69.2"));   // 72 × 500 / 520
    QCOMPARE(w->label2(5)->text(), QStringLiteral("4.25"));
    QCOMPARE(w->label2(8)->text(), QStringLiteral("12.5"));
    QCOMPARE(w->label2(19)->text(), QStringLiteral("1.8"));   // 4.25 / 10000 / 0.85 × 3600
    QCOMPARE(w->label2(11)->text(), QStringLiteral("7.5"));
    QCOMPARE(w->label2(12)->text(), QStringLiteral("1500"));
    // The title ends with the name padded to 18 characters, as in the archive record.
    QVERIFY(w->windowTitle().endsWith(QStringLiteral(" - TST 500 R         ")));
    // No noise data file: the octave-band warning is the note shown.
    QVERIFY(!w->image1()->isHidden());
    QVERIFY(w->image2()->isHidden());
    // An empty noise file is enough to switch the notes. It is removed again so the later tests
    // see none.
    QFile nse(dir_.path() + QStringLiteral("/TST-R.nse"));
    QVERIFY(nse.open(QIODevice::WriteOnly));
    nse.close();
    auto with_noise = open(make_fan(""));
    QVERIFY(with_noise->image1()->isHidden());
    QVERIFY(!with_noise->image2()->isHidden());
    // The tooltip comes from text 38 of the fan detail texts.
    QCOMPARE(with_noise->image2()->toolTip(), txt(Txt::fan_detail, 38));
    QFile::remove(nse.fileName());

    // Imperial units from here to the end of this test; init() turns them off again.
    g().imperial = true;
    auto us = open(make_fan(""));
    QCOMPARE(us->label2(5)->text(), QStringLiteral("5.699"));  // 4.25 × 1.341 = 5.69925
    QCOMPARE(us->label2(8)->text(), QStringLiteral("2461"));   // 12.5 × 196.85
    QCOMPARE(us->label2(11)->text(), QStringLiteral("10.1"));  // 7.5 × 1.341
    QCOMPARE(us->label3(4)->text(), QStringLiteral("hp"));
    QCOMPARE(us->label3(7)->text(), QStringLiteral("fpm"));
}

void FrmSoralTest::clipboard_without_inlet_sound()
{
    FanResultRec f = make_fan("");
    // An inlet sound value of zero empties the inlet rows rather than showing 0.
    f.v[12] = 0;
    auto w = open(f);
    QVERIFY(w);
    QCOMPARE(w->label2(20)->text(), QString());
    QCOMPARE(w->label2(17)->text(), QString());
    QCOMPARE(w->label4(16)->text(), QString());

    QClipboard* clipboard = QGuiApplication::clipboard();
    // A marker goes in first, so a shortcut that copies nothing leaves it in place.
    clipboard->setText(QStringLiteral("marker"));
    // Ctrl+Shift+C copies nothing.
    QTest::keyRelease(w.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("marker"));

    // Ctrl+C sent to a child control copies the whole block: the fan name, seven duty rows with
    // value and unit, then the sound table with an empty inlet column.
    QTest::keyRelease(w->trasm_in(0), Qt::Key_C, Qt::ControlModifier);  // from any control
    const QString expected = QStringLiteral(
        "TST 500 R\r\n\r\n"
        " Volume Flow\t\t\t10000\tm³/h\r\n"
        " Total Pressure\t\t\t520\tPa\r\n"
        " Static Pressure\t\t\t500\tPa\r\n"
        " Fan Speed\t\t\t1100\trpm\r\n"
        " Fan Power\t\t\t4.25\tkW\r\n"
        " Total EFFICIENCY\t\t\t72\t %\r\n"
        " Static Efficiency\t\t\t69.2\t %\r\n"
        "\r\n"
        "dBW\tInlet\tOutlet\r\n"
        "Lin.\t\t90.5\r\n"
        "AW\t\t85.2\r\n"
        "63 Hz\t\t70\r\n125 Hz\t\t71\r\n250 Hz\t\t72\r\n500 Hz\t\t73\r\n"
        "1 kHz\t\t74\r\n2 kHz\t\t75\r\n4 kHz\t\t76\r\n8 kHz\t\t77");
    QCOMPARE(clipboard->text(), expected);

    // Ctrl+N copies only the outlet column: the AW value and eight bands, each after a tab,
    // without the Lin. row.
    QTest::keyRelease(w.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("\t85.2\r\n\t70\r\n\t71\r\n\t72\r\n\t73\r\n\t74\r\n\t75\r\n\t76\r\n\t77"));
}

// Each switch reads the archive again: a record changed on disk in between
// shows up in the chart's curves.
void FrmSoralTest::mode_switch_reloads()
{
    auto w = open(make_fan(""));
    QVERIFY(w);
    // The button names the mode it switches to, so it reads "Linear" while the chart is
    // bilogarithmic.
    QCOMPARE(w->c_cambia()->text(), QStringLiteral("Linear"));
    QVERIFY(chart_state().bilog);
    QCOMPARE(chart_state().value_param(0, 0), 900.0);
    // The archive is rewritten before the click, so the first curve's speed shows whether the
    // switch read the file again.
    write_archive(dir_.path(), 950);
    QTest::mouseClick(w->c_cambia(), Qt::LeftButton);
    QVERIFY(!w->bilog());
    QCOMPARE(w->c_cambia()->text(), QStringLiteral("Bilog."));
    QVERIFY(!chart_state().bilog);
    QCOMPARE(chart_state().value_param(0, 0), 950.0);
    write_archive(dir_.path(), 1000);
    QTest::mouseClick(w->c_cambia(), Qt::LeftButton);
    QVERIFY(w->bilog());
    QCOMPARE(chart_state().value_param(0, 0), 1000.0);
    // A chart click does not reload.
    write_archive(dir_.path(), 1050);
    // After a chart click the curves still come from 1000, though the file now holds 1050.
    QTest::mouseClick(w->chart_view(), Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(chart_state().value_param(0, 0), 1000.0);
}

void FrmSoralTest::click_at_working_point_data()
{
    // Each row holds the chart mode, set by clicking the switch, and a flow unit; neither may
    // change what reaches the library.
    QTest::addColumn<bool>("bilog");
    QTest::addColumn<int>("flow_unit");
    QTest::newRow("bilog m3/h") << true << 0;
    QTest::newRow("linear m3/h") << false << 0;
    QTest::newRow("bilog cfm") << true << 3;
    QTest::newRow("linear m3/s") << false << 1;
}

// A click on the pixel of the working point sends the same flow and total
// pressure back to the library, within what one pixel stands for.
void FrmSoralTest::click_at_working_point()
{
    QFETCH(bool, bilog);
    QFETCH(int, flow_unit);
    selection_state().input.unit[kFlow] = flow_unit;
    auto w = open(make_fan(""));
    QVERIFY(w);
    if (!bilog) QTest::mouseClick(w->c_cambia(), Qt::LeftButton);
    const chart::ChartState& st = chart_state();
    const QSizeF size = w->chart_view()->size();
    // The chart coordinates of the working point are turned into a pixel: the fraction of the
    // chart range, times the view size.
    const QPointF c = chart::chart_position(st, 10000, 520);
    const QPoint pixel(qRound((c.x() - st.left) / (st.right - st.left) * size.width()),
                       qRound((c.y() - st.top) / (st.bottom - st.top) * size.height()));
    // a and b are the duties under this pixel and under the one up and to the right, so their
    // difference is what one pixel stands for.
    const QPointF a = chart::duty_at(st, chart::chart_point(st, QRectF(QPointF(), size), pixel));
    const QPointF b = chart::duty_at(st, chart::chart_point(st, QRectF(QPointF(), size), pixel + QPoint(1, -1)));
    QTest::mouseClick(w->chart_view(), Qt::LeftButton, {}, pixel);
    QCOMPARE(library.calls, 1);
    // The click sends pressure option 2 with the total pressure and no static pressure, whatever
    // init() set, and keeps outlet 2.
    QCOMPARE(library.duty.pressure_option, 2.0);
    QCOMPARE(library.duty.static_pressure, 0.0);
    QCOMPARE(library.duty.outlet, 2.0);
    QVERIFY2(std::abs(library.duty.flow - 10000) <= std::abs(b.x() - a.x()), qPrintable(QString::number(library.duty.flow)));
    QVERIFY2(std::abs(library.duty.total_pressure - 520) <= std::abs(b.y() - a.y()),
             qPrintable(QString::number(library.duty.total_pressure)));
    // The window shows the new point; the selection's list keeps the old one.
    QCOMPARE(w->fan().v[2], static_cast<float>(library.duty.flow));
    QCOMPARE(bridge().fan_list[3].v[2], 10000.0f);
}

void FrmSoralTest::failed_click_restores_the_stored_fan()
{
    auto w = open(make_fan(""));
    QVERIFY(w);
    // The first click moves the window's fan off 10000.
    QTest::mouseClick(w->chart_view(), Qt::LeftButton, {}, QPoint(200, 300));
    QVERIFY(w->fan().v[2] != 10000.0f);
    // The second call fails. The window goes back to the fan stored in the list, not to the point
    // of the first click, and reports nothing.
    library.fail = true;
    QTest::mouseClick(w->chart_view(), Qt::LeftButton, {}, QPoint(400, 100));
    QCOMPARE(w->fan().v[2], 10000.0f);
    QCOMPARE(w->label2(7)->text(), QStringLiteral("10000"));
    QVERIFY(sink_.texts.isEmpty());
}

void FrmSoralTest::buttons_follow_registered_actions()
{
    auto w = open(make_fan(""));
    QVERIFY(w);
    // With no action registered, all five buttons start disabled.
    for (QPushButton* b : {w->standard_button(), w->custom_button(), w->c_curve(), w->c_disegno(), w->c_stampa()})
        QVERIFY(!b->isEnabled());
    QStringList ran;
    const std::array<std::pair<WindowAction, const char*>, 6> actions = {
        {{WindowAction::belt_standard, "standard"}, {WindowAction::belt_custom, "custom"},
         {WindowAction::fan_curves, "curves"}, {WindowAction::fan_drawing, "drawing"},
         {WindowAction::print_datasheet, "print"}, {WindowAction::clear_custom_motor, "exit"}}};
    for (const auto& [action, name] : actions) {
        const QString n = QString::fromLatin1(name);
        // Each action records its name and checks that it was started from the window held in w. w
        // is captured by reference because it is swapped below.
        set_window_action(action, [&ran, n, &w](QWidget* from) {
            QCOMPARE(from, w.get());
            ran << n;
        });
    }
    // The second window is built after the actions are set, so its buttons are enabled. The swap
    // puts it in w and the first window in v.
    auto v = open(make_fan(""));
    w.swap(v);
    for (QPushButton* b : {w->standard_button(), w->custom_button(), w->c_curve(), w->c_disegno(), w->c_stampa(),
                           w->c_esci()}) {
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The clicks ran in button order, and after the exit action, which runs last, the window is
    // hidden.
    QCOMPARE(ran, (QStringList{"standard", "custom", "curves", "drawing", "print", "exit"}));
    QVERIFY(!w->isVisible());
}

void FrmSoralTest::belt_frame()
{
    g().imperial = true;
    auto w = open(make_fan(""));
    QVERIFY(w);
    // The defaults of a new window: section SPA, 4 poles, 50 Hz, bearing life 40000, speed change
    // 50 and no centre distance.
    const BeltChoices c = w->belt_choices();
    QCOMPARE(c.section, QStringLiteral("SPA"));
    QCOMPARE(c.poles, 4);
    QCOMPARE(c.frequency, 50);
    QCOMPARE(c.bearing_life, 40000.0);
    QCOMPARE(c.speed_change, 50.0);
    QCOMPARE(c.centre_distance, 0.0);
    // In imperial units, label6(2) shows the length unit "in".
    QCOMPARE(w->label6(2)->text(), QStringLiteral("in"));
    // A box selects its whole text when it gets the focus; letters do not go in.
    w->trasm_in(2)->setFocus();
    // The selection comes once the focus is handled, so it is polled.
    QTRY_VERIFY(w->trasm_in(2)->hasSelectedText());
    QTest::keyClicks(w->trasm_in(2), QStringLiteral("x12.5"));
    // The letter is refused, and the rest replaces the selected text.
    QCOMPARE(w->trasm_in(2)->text(), QStringLiteral("12.5"));
    w->tipo_cingh()->setCurrentText(QStringLiteral("SPC"));
    w->poli_mot()->setCurrentText(QStringLiteral("2"));
    w->freq_mot()->setCurrentText(QStringLiteral("60"));
    const BeltChoices d = w->belt_choices();
    QCOMPARE(d.section, QStringLiteral("SPC"));
    QCOMPARE(d.poles, 2);
    QCOMPARE(d.frequency, 60);
    // centre_distance takes the number as typed, 12.5.
    QCOMPARE(d.centre_distance, 12.5);
}

// The kept drawing holds the chart (not a blank image); the pointer shows
// flow and pressure under it; the same chart goes onto another surface.
void FrmSoralTest::chart_drawn_and_read_out()
{
    auto w = open(make_fan(""));
    QVERIFY(w);
    const QImage image = w->chart_image();
    QVERIFY(!image.isNull());
    // Dark pixels show the drawn chart; magenta ones are the working point's static pressure
    // lines.
    int black = 0, magenta = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < 60) ++black;
            if (c.red() > 200 && c.green() < 60 && c.blue() > 200) ++magenta;
        }
    QVERIFY(black > 500);
    QVERIFY(magenta > 20);  // static pressure lines of the working point
    chart::RecordingSurface s;
    w->draw_chart_on(s);
    // Drawing again on a recording surface gives exactly 10 circles.
    QCOMPARE(s.of(chart::RecordingSurface::Op::circle).size(), std::size_t(10));

    const chart::ChartState& st = chart_state();
    const QPointF c = chart::chart_position(st, 10000, 520);
    // The pixel of the working point, worked out as in click_at_working_point.
    const QPoint pixel(qRound((c.x() - st.left) / (st.right - st.left) * w->chart_view()->width()),
                       qRound((c.y() - st.top) / (st.bottom - st.top) * w->chart_view()->height()));
    // A plain move with no button pressed, so the window only reads out.
    QMouseEvent move(QEvent::MouseMove, QPointF(pixel), w->chart_view()->mapToGlobal(QPointF(pixel)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->chart_view(), &move);
    // The readout is polled. The pixel may land just under or over 10000, so either leading digits
    // pass.
    QTRY_VERIFY2(w->readout()->text().contains(QStringLiteral("Volume Flow: 99")) ||
                     w->readout()->text().contains(QStringLiteral("Volume Flow: 100")),
                 qPrintable(w->readout()->text()));
    QVERIFY(w->readout()->text().contains(QStringLiteral("m³/h")));
    // Any total pressure whose text starts with 5 passes, 520 among them.
    QVERIFY(w->readout()->text().contains(QStringLiteral("Total Pressure: 5")));
    QCOMPARE(library.calls, 0);  // display only
}

// On a screen smaller than the window asks for (the offscreen screen is
// 800 x 600, smaller than a laptop's), the window takes the room there is,
// stays wholly on the screen and scrolls to what does not fit: the Energy
// frame at the bottom is reached, in every language.
void FrmSoralTest::fits_the_screen_in_every_language()
{
    // The screen hook goes on the running application before any window opens.
    keep_windows_on_screen(static_cast<QApplication&>(*QCoreApplication::instance()));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Each of languages 1 to 5 is tried with its own texts, so the longest captions are covered.
    for (int language = 1; language <= 5; ++language) {
        load_builtin(language);
        g().settings.language = static_cast<qint16>(language);
        auto w = open(make_fan(""));
        QVERIFY(w);
        const QString which = QStringLiteral("language %1: %2 x %3").arg(language).arg(w->width()).arg(w->height());
        // The frame, title bar included, lies within the available area.
        QVERIFY2(area.contains(w->frameGeometry()), qPrintable(which));
        // It grew to the room there is, not to a fraction of the screen.
        const QSize hint = w->sizeHint();
        // The window is at least as large as its hint, or as the area less 40 by 80 when the hint
        // is larger. With a hint 1100 wide on an area 800 wide, the window must be at least 760
        // wide.
        QVERIFY2(w->width() >= std::min(hint.width(), area.width() - 40), qPrintable(which));
        QVERIFY2(w->height() >= std::min(hint.height(), area.height() - 80), qPrintable(which));
        // The window's content sits in the scroll area named window_scroll, which must hold the
        // Energy frame.
        auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("window_scroll"));
        QVERIFY(scroll);
        QVERIFY(scroll->widget()->isAncestorOf(w->energy_frame()));
        scroll->ensureWidgetVisible(w->energy_frame());
        // Events are processed so the scroll takes effect before the visible region is read.
        QCoreApplication::processEvents();
        QVERIFY2(!w->energy_frame()->visibleRegion().isEmpty(), qPrintable(which));
    }
    // English again for the tests that follow.
    load_builtin(2);
    g().settings.language = 2;
}

// Export: the file name proposed from the fan; the format from the suffix
// the user chose (a picture with something drawn on it, a vector drawing with
// the chart's captions, the curves as a table ending with the working point);
// the window says where it went. A folder that is not there: a message, no file.
void FrmSoralTest::chart_exports_as_picture_drawing_and_table()
{
    auto w = open(make_fan(""));
    QVERIFY(w);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QString proposed, suffix;
    // Replaces the file question. It records the proposed base name and returns an empty name,
    // taken as a cancel, until suffix is set.
    w->ask_export_file = [&](const QString& base) {
        proposed = base;
        return suffix.isEmpty() ? QString() : out.filePath(QStringLiteral("chart.") + suffix);
    };
    w->export_button()->click();  // the user cancels: nothing is written
    QVERIFY(proposed.startsWith(QStringLiteral("TST 500 R")));
    QVERIFY(QDir(out.path()).isEmpty());
    // One export per format into the same folder; only the suffix picks the format.
    for (const char* kind : {"png", "svg", "csv"}) {
        suffix = QString::fromLatin1(kind);
        w->export_button()->click();
        const QString file = out.filePath(QStringLiteral("chart.") + suffix);
        QVERIFY2(QFile::exists(file), kind);
        // The readout names the written file with native separators.
        QVERIFY2(w->readout()->text().contains(QDir::toNativeSeparators(file)), qPrintable(w->readout()->text()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (suffix == QLatin1String("png")) {
            const QImage picture = QImage::fromData(bytes, "PNG");
            // The picture is at least 1000 pixels wide. Every third pixel in each direction is
            // checked until one is not white.
            QVERIFY(picture.width() >= 1000);
            bool drawn = false;
            for (int y = 0; y < picture.height() && !drawn; y += 3)
                for (int x = 0; x < picture.width() && !drawn; x += 3) drawn = picture.pixelColor(x, y) != Qt::white;
            QVERIFY(drawn);
        } else if (suffix == QLatin1String("svg")) {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Ptot"));
        } else {
            // A header starting with curve, parameter and flow, more than ten lines, and the
            // working point at flow 10000 and static pressure 500 as the last line.
            const QStringList lines = QString::fromUtf8(bytes).trimmed().split(QLatin1Char('\n'));
            QVERIFY2(lines.first().startsWith(QStringLiteral("curve,parameter,flow")), qPrintable(lines.first()));
            QVERIFY(lines.size() > 10);
            QVERIFY2(lines.last().startsWith(QStringLiteral("working point static,,10000,500")), qPrintable(lines.last()));
        }
    }
    // The three exports gave no message.
    QCOMPARE(sink_.texts.size(), 0);
    // The path names a folder never created inside out.
    w->ask_export_file = [&](const QString&) { return out.filePath(QStringLiteral("missing/chart.png")); };
    w->export_button()->click();
    QCOMPARE(sink_.texts.size(), 1);
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("missing/chart.png"))));
}

QTEST_MAIN(FrmSoralTest)
#include "frm_soral_test.moc"
