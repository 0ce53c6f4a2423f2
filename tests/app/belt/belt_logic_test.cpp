// The belt drive rules without widgets. Every expected text is worked by hand
// from the drive and fan below (factors: 1 in = 25.4 mm, 1 N = 0.22481 lbf,
// 1 kW = 1.341 hp, 1 m/s = 196.85 fpm).
#include <QTest>
#include <cstring>

#include "core/belt_logic.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"

using namespace soral;
using namespace soral::belt;

namespace {

// One drive with no value on a rounding boundary.
BeltResult sample_drive()
{
    BeltResult d;
    // Zeroing the whole record first leaves every field not set below at 0, so each expected text
    // depends only on the values listed here.
    std::memset(&d, 0, sizeof d);
    d.poles = 4;
    d.motor_speed = 1450;
    d.belts = 3;
    // Worked in inches: 125 / 25.4 = 4.921, shown as "4.9" in the grid and "4.92" in the caption
    // and details; the fan pulley 200 gives 7.874, so "7.9" and "7.87".
    d.motor_pulley = 125;
    d.fan_pulley = 200;
    d.fan_speed = 906;
    // The last detail row shows the gap between the reached and the asked speed, 906 - 900.4 =
    // 5.6, rounded to "6".
    d.fan_speed_asked = 900.4f;
    // 12.3456 kW shows as "12.346"; in hp, 12.3456 x 1.341 = 16.555. The motor's 11 kW gives
    // 14.751 hp and the fan's 7.4 kW gives 9.923 hp.
    d.transmissible_power = 12.3456f;
    d.design_power = 9.75f;
    d.fan_power = 7.4f;
    d.motor_power = 11.0f;
    // Lives are shown rounded to whole hours: 61234.6 becomes "61235" and the motor's 25000.4
    // becomes "25000".
    d.fan_bearing_life = 61234.6f;
    // Loads in kN are shown in N: 1234.6 rounds to "1235"; in pounds, 1234.6 x 0.22481 = 277.55,
    // shown as "278".
    d.dynamic_shaft_load = 1.2346f;  // kN
    // 450 mm is 17.716 in ("17.7"); the belt length 1800 mm is 70.866 in ("70.9").
    d.centre_distance = 450;
    d.belt_length = 1800;
    // 9.49 m/s shows as "9.5"; 9.49 x 196.85 = 1868.1 fpm, shown as "1868".
    d.belt_speed = 9.49f;
    // A zero fan bush is what bush_missing reports as missing; the motor's 2012 is not.
    d.fan_bush = 0;
    d.motor_bush = 2012;
    d.motor_shaft = 38;
    d.fan_shaft = 40;
    d.motor_bearing_life = 25000.4f;
    // 345.6 N shows as "346"; in pounds, 345.6 x 0.22481 = 77.69, shown as "78".
    d.static_tension = 0.3456f;  // kN
    // 6.8 mm / 25.4 = 0.268 in ("0.27"); the test force of 25.3 N is "25" metric and 25.3 x
    // 0.22481 = 5.69, so "6" lb.
    d.test_deflection = 6.8f;
    d.test_force = 25.3f;
    // 2000.4 N shows as "2000"; in pounds, 2000.4 x 0.22481 = 449.7, so "450".
    d.static_shaft_load = 2.0004f;  // kN
    d.motor_radial_load = 1540;
    d.motor_nominal_life = 20000;
    d.motor_exponent = 3;
    return d;
}

FanResultRec sample_fan(const QString& name)
{
    FanResultRec f;
    f.name = name;
    f.v[1] = 0.8f;
    f.v[2] = 10000;
    f.v[3] = 520;
    f.v[4] = 500;
    f.v[5] = 20;
    f.v[6] = 1000;
    f.v[7] = 2.5f;
    f.v[8] = 3.0f;
    f.v[11] = 80;
    f.v[12] = 78;
    return f;
}

}  // namespace

class BeltLogicTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g() = Global{};
        g().separators.decimal = QLatin1Char('.');
        load_builtin(2);
    }

    void request_from_the_belt_frame()
    {
        // The frame is section, poles, frequency, bearing life, allowed speed change and centre
        // distance, in that order.
        const BeltFrame frame{QStringLiteral("SPB"), 6, 60, 30000, 75, 12.5};
        BeltRequest in;
        // Every element starts at 99, so any element that fill_standard does not write would show
        // up in the comparison.
        in.fill(99);  // whatever an earlier calculation left
        fill_standard(in, frame, sample_fan(QStringLiteral("CBK 710 R")));
        // Element 0 is the mode (2), 1 the centre distance, 2 the life, 3 and 4 the fan speed and
        // power taken from the fan's v[6] and v[8], 6 the frequency, 7 the poles and 20 the speed
        // change; everything else is reset to 0.
        const BeltRequest expected{2, 12.5, 30000, 1000, 3.0, 0, 60, 6, 0, 0, 0, 0,
                                   0, 0,    0,     0,    0,   0, 0,  0, 75, 0, 0, 0};
        QCOMPARE(in, expected);

        // Custom: the motor data the dialog left stay, the unused elements go.
        in.fill(7);
        // With both the request and state().input at 7, the expected array shows which motor
        // elements the custom path keeps (8, 9 and 12 to 16) and which it zeroes (10, 11, 17 to 19
        // and 21 to 23).
        state().input = in;
        fill_common(in, frame, sample_fan(QStringLiteral("CBK 710 R")));
        finish_custom(in, frame);
        const BeltRequest custom{2, 12.5, 30000, 1000, 3.0, 0, 60, 6, 7, 7, 0, 0,
                                 7, 7,    7,     7,    7,   0, 0,  0, 75, 0, 0, 0};
        QCOMPARE(in, custom);
        clear_custom_motor(in);
        for (std::size_t k = 8; k <= 16; ++k) QCOMPARE(in[k], 0.0);
    }

    void us_customary_request_data()
    {
        QTest::addColumn<int>("element");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("sent");
        // 20 in x 25.4 = 508 mm exactly; 1.5 in is 38.1 mm and goes as 38; 100 lb / 0.22481 =
        // 444.82 N and goes as 445.
        QTest::newRow("centre distance 20 in") << 1 << 20.0 << 508.0;
        QTest::newRow("shaft 1.5 in = 38.1 mm") << 12 << 1.5 << 38.0;
        QTest::newRow("radial load 100 lb = 444.82 N") << 14 << 100.0 << 445.0;
        // 100.500000005 mm: the centre distance adds 0.499999999, the shaft 0.49999999.
        QTest::newRow("centre distance just past a half") << 1 << 3.9566929135826774 << 101.0;
        QTest::newRow("shaft just past a half") << 12 << 3.9566929135826774 << 100.0;
        QTest::newRow("speed is not converted") << 3 << 1000.5 << 1000.5;
    }
    void us_customary_request()
    {
        QFETCH(int, element);
        QFETCH(double, typed);
        QFETCH(double, sent);
        BeltRequest in{};
        // Each row sets one element of an otherwise zero request. Only a true second argument
        // converts inches and pounds to millimetres and newtons; the speed in element 3 is never
        // converted.
        in[static_cast<std::size_t>(element)] = typed;
        QCOMPARE(library_request(in, true)[static_cast<std::size_t>(element)], sent);
        QCOMPARE(library_request(in, false)[static_cast<std::size_t>(element)], typed);
    }

    void error_texts_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("206") << 206.0 << "a suitable belt set does not exist within the specified rpm fan speed change";
        // Codes are rounded to the nearest integer before the lookup: 222.4 finds the text for
        // 222.
        QTest::newRow("nearest integer") << 222.4 << "actual centre distance smaller than the minimum required";
        QTest::newRow("207 has no text") << 207.0 << "";
        QTest::newRow("209 has no text") << 209.0 << "";
        // A code with no text gives a generic sentence that carries the code as given, fractions
        // included (150.5).
        QTest::newRow("no text for 224") << 224.0 << "Belt calculation failed with code 224";
        QTest::newRow("no text for 150.5") << 150.5 << "Belt calculation failed with code 150.5";
    }
    void error_texts()
    {
        QFETCH(double, code);
        QFETCH(QString, text);
        const BeltMessage m = error_message(code);
        QCOMPARE(m.title, QStringLiteral("Belt Calculation: WARNING!"));
        QCOMPARE(m.text, text);
    }

    void drives_end_at_the_first_without_belts()
    {
        BeltList list{};
        // An all-zero list has its end mark on the first entry, so it holds no drive.
        QCOMPARE(drive_count(list), 0);
        list[0].belts = 2;
        list[1].belts = 1;
        list[3].belts = 4;  // after the end mark: ignored
        QCOMPARE(drive_count(list), 2);
        for (auto& d : list) d.belts = 1;
        // When no entry lacks belts, the count is the whole list, 30.
        QCOMPARE(drive_count(list), 30);
    }

    void grid_rows()
    {
        const BeltResult d = sample_drive();
        // The same drive in both unit systems: pulleys, centre distance and length in inches with
        // one decimal, and the belt speed in fpm as a whole number.
        const std::array<QString, kGridColumns> metric{"3", "125", "200", "906", "61235", "450", "1800", "9.5"};
        const std::array<QString, kGridColumns> us{"3", "4.9", "7.9", "906", "61235", "17.7", "70.9", "1868"};
        QCOMPARE(grid_cells(d, false), metric);
        QCOMPARE(grid_cells(d, true), us);
        QCOMPARE(grid_unit(0, false), QStringLiteral("       - "));
        QCOMPARE(grid_unit(1, false), QStringLiteral("      mm"));
        QCOMPARE(grid_unit(6, true), QStringLiteral("        in"));
        QCOMPARE(grid_unit(7, false), QStringLiteral("      m/s"));
        QCOMPARE(grid_unit(7, true), QStringLiteral("       fpm"));
        QCOMPARE(grid_heading(6), QStringLiteral("B.Lenght"));
        QCOMPARE(details_caption(d, QStringLiteral("SPA"), false), QStringLiteral("Belt Details 125/200 x 3 SPA"));
        QCOMPARE(details_caption(d, QStringLiteral("SPA"), true), QStringLiteral("Belt Details 4.92/7.87 x 3 SPA"));
    }

    void detail_rows_in_both_unit_systems()
    {
        const BeltResult d = sample_drive();
        // The 50 is the motor frequency, which the details show in row 19.
        const DetailRows m = detail_rows(d, QStringLiteral("SPA"), 50, false);
        const DetailRows u = detail_rows(d, QStringLiteral("SPA"), 50, true);
        const std::array<QString, kValueRows> metric{
            "SPA", "3",  "1800", "450",  "9.5",   "9.75", "12.346", "1235", "2000", "346", "6.8", "25", "125", "38",
            "2012", "25000", "11", "1450", "4", "50", "200", "40", "0", "61235", "7.4", "906", "6"};
        const std::array<QString, kValueRows> us{
            "SPA",  "3",     "70.9",   "17.7", "1868", "13.075", "16.555", "278", "450", "78",   "0.27", "6", "4.92", "1.5",
            "2012", "25000", "14.751", "1450", "4",    "50",     "7.87",   "1.57", "0",  "61235", "9.923", "906", "6"};
        QCOMPARE(m.value, metric);
        QCOMPARE(u.value, us);
        const std::array<QString, kValueRows> metric_units{
            "", "", "mm", "mm", "m/s", "kW", "kW", "N", "N", "N", "mm", "N", "mm", "mm",
            "", "h", "kW", "rpm", "", "Hz", "mm", "mm", "", "h", "kW", "rpm", "rpm"};
        const std::array<QString, kValueRows> us_units{
            "", "", "in", "in", "fpm", "hp", "hp", "lb", "lb", "lb", "in", "lb", "in", "in",
            "", "h", "hp", "rpm", "", "Hz", "in", "in", "", "h", "hp", "rpm", "rpm"};
        QCOMPARE(m.unit, metric_units);
        QCOMPARE(u.unit, us_units);
        QVERIFY(bush_missing(d.fan_bush));
        QVERIFY(!bush_missing(d.motor_bush));
    }

    void fan_laws_and_sound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("outlet");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("sound");
        // Flow scales with the speed ratio, total pressure with its square and power with its
        // cube: at twice the speed, 10000 becomes 20000, 520 becomes 2080 and 2.5 becomes 20.
        QTest::newRow("own speed") << "CBK 710 R" << 80.0f << 1000.0 << "10000" << "520" << "2.5" << "80";
        // At the fan's own speed the ratio is 1, so both sound rules give back the catalogue
        // level, 80.
        QTest::newRow("own speed, cube-root family") << "KJR 400 S" << 80.0f << 1000.0 << "10000" << "520" << "2.5" << "80";
        // 80 + 49.9 lg 2 = 95.02; 80 x 2^(1/3) = 100.79.
        QTest::newRow("twice, other family") << "CBK 710 R" << 80.0f << 2000.0 << "20000" << "2080" << "20" << "95";
        QTest::newRow("twice, KJ family") << "KJR 400 S" << 80.0f << 2000.0 << "20000" << "2080" << "20" << "100.8";
        // No outlet level: the inlet level 78 scales, 78 x 2^(1/3) = 98.27.
        QTest::newRow("twice, KL family, inlet level") << "KL 500 A" << 0.0f << 2000.0 << "20000" << "2080" << "20"
                                                      << "98.3";
        // "KJ" counts only at the start of the name; "XKJ" follows the logarithmic rule and gives
        // 95.
        QTest::newRow("KJ later in the name") << "XKJ 400 S" << 80.0f << 2000.0 << "20000" << "2080" << "20" << "95";
    }
    void fan_laws_and_sound()
    {
        QFETCH(QString, name);
        QFETCH(float, outlet);
        QFETCH(double, speed);
        QFETCH(QString, flow);
        QFETCH(QString, total);
        QFETCH(QString, power);
        QFETCH(QString, sound);
        FanResultRec fan = sample_fan(name);
        fan.v[11] = outlet;
        // The new point is worked from the fan's own speed v[6] and the target speed.
        const auto p = new_point(fan, speed);
        QVERIFY(p);
        // The efficiency v[1] does not change with speed.
        QCOMPARE(p->efficiency, 0.8f);
        const PointRows rows = point_rows(p, fan, false, 0, 0, false);
        QCOMPARE(rows.value[4], flow);
        QCOMPARE(rows.value[2], total);
        QCOMPARE(rows.value[3], power);
        QCOMPARE(rows.value[5], sound);
    }

    void no_speed_no_new_point()
    {
        // A zero target speed gives no point, and so does a fan with no speed of its own, since
        // the ratio cannot be formed.
        QVERIFY(!new_point(sample_fan(QStringLiteral("CBK 710 R")), 0));
        FanResultRec still = sample_fan(QStringLiteral("CBK 710 R"));
        still.v[6] = 0;
        QVERIFY(!new_point(still, 1000));
        // Without a point every value row stays empty, but the required pressure still comes from
        // the fan: total pressure v[3] = 520.
        const PointRows rows = point_rows(std::nullopt, still, true, 0, 0, false);
        for (const QString& v : rows.value) QVERIFY(v.isEmpty());
        QCOMPARE(rows.required_pressure, QStringLiteral("520"));
    }

    void required_point_in_duty_units_data()
    {
        QTest::addColumn<bool>("total");
        QTest::addColumn<int>("flow_unit");
        QTest::addColumn<int>("pressure_unit");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("units");
        QTest::newRow("static, metric") << false << 0 << 0 << "Pst" << "500" << "10000" << "Pa m³/h";
        QTest::newRow("total, metric") << true << 0 << 0 << "Pt" << "520" << "10000" << "Pa m³/h";
        // 500 Pa is 2.007 in wg ("2.01") and 51 mm wg; 10000 m³/h is 2.778 m³/s, 2778 l/s or 5886
        // cfm. N/m² equals Pa, so 520 stays 520.
        QTest::newRow("in wg, m³/s") << false << 1 << 3 << "Pst" << "2.01" << "2.778" << "in wg m³/s";
        QTest::newRow("mm wg, l/s") << false << 2 << 2 << "Pst" << "51" << "2778" << "mm wg l/s";
        QTest::newRow("cfm") << true << 3 << 1 << "Pt" << "520" << "5886" << "N/m² cfm";
    }
    void required_point_in_duty_units()
    {
        QFETCH(bool, total);
        QFETCH(int, flow_unit);
        QFETCH(int, pressure_unit);
        QFETCH(QString, caption);
        QFETCH(QString, pressure);
        QFETCH(QString, flow);
        QFETCH(QString, units);
        const FanResultRec fan = sample_fan(QStringLiteral("CBK 710 R"));
        const PointRows rows = point_rows(new_point(fan, 1000), fan, total, flow_unit, pressure_unit, false);
        QCOMPARE(rows.required_caption, caption);
        QCOMPARE(rows.required_pressure, pressure);
        QCOMPARE(rows.required_flow, flow);
        // At the fan's own speed the point's static pressure is the same 500 Pa, so in in wg it
        // must also read "2.01"; for the other units this line checks nothing.
        QCOMPARE(rows.value[0], pressure_unit == 3 ? QStringLiteral("2.01") : rows.value[0]);
        QCOMPARE(rows.pressure_unit + QLatin1Char(' ') + rows.flow_unit, units);
    }

    void save_keeps_the_motor_usable()
    {
        const BeltResult d = sample_drive();
        BeltRequest in{};
        // save_motor puts the drive's motor into the request: speed in 8, power in 9, shaft in 12,
        // 13 the service factor, radial load in 14, nominal life in 15 and the bearing exponent in
        // 16.
        save_motor(in, d, detail_rows(d, QStringLiteral("SPA"), 50, false), false);
        QCOMPARE(in[8], 1450.0);
        QCOMPARE(in[9], 11.0);
        QCOMPARE(in[12], 38.0);
        QCOMPARE(in[13], 1.3);
        QCOMPARE(in[14], 1540.0);
        QCOMPARE(in[15], 20000.0);
        QCOMPARE(in[16], 3.0);

        // U.S. customary: the shaft as shown in inches; the power stays in kW
        // and the load goes in pounds, so the next request sends the same motor.
        BeltRequest us{};
        save_motor(us, d, detail_rows(d, QStringLiteral("SPA"), 50, true), true);
        QCOMPARE(us[12], 1.5);
        QCOMPARE(us[9], 11.0);
        // Converting the saved request sends 1.5 in as 38 mm and the pound load back as 1540 N,
        // the motor the metric save stores.
        const BeltRequest sent = library_request(us, true);
        QCOMPARE(sent[12], 38.0);
        QCOMPARE(sent[14], 1540.0);
    }
};

// Nothing here needs widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BeltLogicTest)
#include "belt_logic_test.moc"
