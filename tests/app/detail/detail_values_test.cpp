// The fan detail values without a window, on the generated sample catalogue
// with the real library: rounding and units (metric and U.S. customary), the
// red flags of a fan out of its limits by speed, by power and by
// temperature, the sound note of a series with a noise data file and of one
// with the polynomial sound model, and the texts in another language.
#include <QDir>
#include <QTest>

#include "core/bridge.hpp"
#include "core/detail_values.hpp"
#include "core/presentation.hpp"
#include "core/global.hpp"
#include "core/headless.hpp"
#include "core/testi.hpp"

using namespace soral;

namespace {

// A fan of the sample catalogue's names with values chosen so that every
// rounding can be done by hand: half-way values show where the window rounds
// half up with 0.4999999 (down at exactly .5) and where with 0.5.
FanResultRec crafted(const char* name)
{
    FanResultRec f;
    f.name = QString::fromLatin1(name);
    f.limit = QStringLiteral("            ");
    f.v[1] = 0.75f;     // total efficiency: 75 %, static 0.75 * 500 / 600 = 62.5 %
    f.v[2] = 9000;      // m³/h
    f.v[3] = 600;       // total pressure, Pa
    f.v[4] = 500;       // static pressure, Pa
    f.v[5] = 100;       // velocity pressure, Pa
    f.v[6] = 1000.5f;   // rpm: 1000 with 0.4999999
    f.v[7] = 2;         // kW
    f.v[8] = 2.5f;      // motor kW
    f.v[10] = 10.25f;   // m/s: 10.2 with 0.4999999
    f.v[11] = 85.25f;   // outlet dB(A): 85.2 (0.4999999)
    f.v[12] = 80.25f;   // inlet dB(A): 80.3 (0.5)
    f.v[13] = 1.2f;
    f.v[20] = 7.5f;     // maximum power, kW
    f.v[21] = 1340;     // maximum speed, rpm
    f.v[22] = -20;      // °C
    f.v[23] = 60;       // °C
    return f;
}

// Metric units (0) or cfm, in wg, °F (U.S. customary inputs), and the typed temperature.
SelectionState duty(bool us, double temperature)
{
    SelectionState s;
    s.input.unit[kFlow] = us ? 3 : 0;
    s.input.unit[kPressure] = us ? 3 : 0;
    s.input.unit[kTemperature] = us ? 1 : 0;
    s.input.value[kTemperature] = temperature;
    s.input.value[kMotorEfficiency] = 85;
    s.duty.outlet = 2;
    return s;
}

Presentation shown_as(bool us)
{
    Presentation d;
    d.language = 2;
    d.imperial = us;
    d.separators.decimal = QLatin1Char('.');
    return d;
}

}  // namespace

class DetailValuesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The library reads the data folder of the current directory.
        QVERIFY(QDir::setCurrent(QStringLiteral(TALVERO_RUN_DIR)));
        HeadlessOptions o;
        o.start_dir = QStringLiteral(TALVERO_RUN_DIR);
        o.language = 2;
        o.measure_system = 0;
        o.separators = Separators{};
        QVERIFY(start_headless(o).ok());
        bridge().set_library_candidates({QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so")});
    }

    void values_data()
    {
        QTest::addColumn<bool>("us");
        QTest::addColumn<double>("temperature");  // as typed
        QTest::addColumn<QString>("limit");
        QTest::addColumn<float>("speed");
        QTest::addColumn<float>("motor_kw");
        QTest::addColumn<QStringList>("shown");  // flow, static pressure, velocity pressure, fan power, air velocity, speed, max power, min/max temperature
        QTest::addColumn<QStringList>("units");  // flow, pressure, power, velocity, temperature
        QTest::addColumn<QString>("flags");      // max power, max speed, min and max temperature: 1 red
        const QString inside = QStringLiteral("            ");
        const QString out = QStringLiteral("OUT OF LIMIT");
        const QStringList metric_units{"m³/h", "Pa", "kW", "m/s", "°C"};
        const QStringList us_units{"cfm", "in wg", "hp", "fpm", "°F"};
        // 9000 m³/h / 1.6990107955 = 5297.2 cfm; 500 Pa / 249.089 = 2.007 in wg; 100 Pa = 0.401 in wg;
        // 2 kW * 1.341 = 2.682 hp; 10.25 m/s * 196.85 = 2017.7 fpm; 7.5 kW * 1.341 = 10.06 hp;
        // -20 °C = -4 °F, 60 °C = 140 °F.
        QTest::newRow("metric, inside the limits")
            << false << 20.0 << inside << 1000.5f << 2.5f
            << QStringList{"9000", "500", "100", "2", "10.2", "1000", "7.5", "-20", "60"} << metric_units << "0000";
        QTest::newRow("U.S. customary")
            << true << 68.0 << inside << 1000.5f << 2.5f
            << QStringList{"5297", "2.01", "0.4", "2.682", "2018", "1000", "10.1", "-4", "140"} << us_units << "0000";
        QTest::newRow("out of limits by speed")
            << false << 20.0 << out << 1500.f << 2.5f
            << QStringList{"9000", "500", "100", "2", "10.2", "1500", "7.5", "-20", "60"} << metric_units << "0100";
        QTest::newRow("out of limits by power")
            << false << 20.0 << out << 1000.5f << 8.f
            << QStringList{"9000", "500", "100", "2", "10.2", "1000", "7.5", "-20", "60"} << metric_units << "1000";
        QTest::newRow("out of limits by a hot duty")
            << false << 70.0 << out << 1000.5f << 2.5f
            << QStringList{"9000", "500", "100", "2", "10.2", "1000", "7.5", "-20", "60"} << metric_units << "0001";
        QTest::newRow("out of limits by a cold duty")
            << false << -30.0 << out << 1000.5f << 2.5f
            << QStringList{"9000", "500", "100", "2", "10.2", "1000", "7.5", "-20", "60"} << metric_units << "0010";
        // 104 °F is 40 °C, inside -20..60 °C: nothing turns red although the
        // maximum shows as 140 (°F) and the duty as 104.
        QTest::newRow("104 °F against a maximum of 60 °C")
            << true << 104.0 << out << 1000.5f << 2.5f
            << QStringList{"5297", "2.01", "0.4", "2.682", "2018", "1000", "10.1", "-4", "140"} << us_units << "0000";
    }

    void values()
    {
        QFETCH(bool, us);
        QFETCH(double, temperature);
        QFETCH(QString, limit);
        QFETCH(float, speed);
        QFETCH(float, motor_kw);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, units);
        QFETCH(QString, flags);

        FanResultRec fan = crafted("CBK 710 R");
        fan.limit = limit;
        fan.v[6] = speed;
        fan.v[8] = motor_kw;
        const DetailValues d = detail_values(fan, duty(us, temperature), shown_as(us));

        QCOMPARE(d.working[volume_flow].value, shown[0]);
        QCOMPARE(d.working[static_pressure].value, shown[1]);
        QCOMPARE(d.working[velocity_pressure].value, shown[2]);
        QCOMPARE(d.working[fan_power].value, shown[3]);
        QCOMPARE(d.working[air_velocity].value, shown[4]);
        QCOMPARE(d.working[fan_speed].value, shown[5]);
        QCOMPARE(d.limits[max_power].value, shown[6]);
        QCOMPARE(d.limits[min_temperature].value, shown[7]);
        QCOMPARE(d.limits[max_temperature].value, shown[8]);
        QCOMPARE(d.working[volume_flow].unit, units[0]);
        QCOMPARE(d.working[static_pressure].unit, units[1]);
        QCOMPARE(d.working[motor_power].unit, units[2]);
        QCOMPARE(d.working[air_velocity].unit, units[3]);
        QCOMPARE(d.limits[max_temperature].unit, units[4]);
        QCOMPARE(d.working[total_efficiency].value, QStringLiteral("75"));
        QCOMPARE(d.working[static_efficiency].value, QStringLiteral("62.5"));
        // 2 kW / 9000 m³/h / 0.85 * 3600 = 0.941 kW/(m³/s)
        QCOMPARE(d.specific_fan_power.value, QStringLiteral("0.941"));

        QString red;
        for (const ValueRow& row : d.limits) red += row.red ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(red, flags);
        for (const ValueRow& row : d.working) QVERIFY(!row.red);
        QCOMPARE(d.out_of_limits.isEmpty(), limit != QLatin1String("OUT OF LIMIT"));
        if (!d.out_of_limits.isEmpty()) QCOMPARE(d.out_of_limits, QStringLiteral("OUT OF LIMITS"));

        // The outlet rounds with 0.4999999, the inlet with 0.5.
        QCOMPARE(d.sound.outlet_dba, QStringLiteral("85.2"));
        QCOMPARE(d.sound.inlet_dba, QStringLiteral("80.3"));
        // The display in force is what it was.
        QCOMPARE(g().imperial, false);
        QCOMPARE(txt(Txt::fan_detail, 21), QStringLiteral("Working Point Data"));
    }

    // Without inlet data the inlet row is empty; with a zero motor efficiency
    // the specific fan power cannot be formed and stays empty.
    void empty_values()
    {
        FanResultRec fan = crafted("CBK 710 R");
        fan.v[12] = 0;
        SelectionState s = duty(false, 20);
        s.input.value[kMotorEfficiency] = 0;
        const DetailValues d = detail_values(fan, s, shown_as(false));
        QVERIFY(d.sound.inlet_dba.isEmpty());
        QVERIFY(d.sound.inlet_db.isEmpty());
        for (const QString& band : d.sound.inlet_bands) QVERIFY(band.isEmpty());
        QVERIFY(!d.sound.outlet_dba.isEmpty());
        QVERIFY(d.specific_fan_power.value.isEmpty());
    }

    // The note of the sound table: the BS 848 method for a series with a
    // noise data file (CBK-H), the octave band warning for the polynomial
    // model (CBK-R).
    void sound_note()
    {
        const DetailValues poly = detail_values(crafted("CBK 710 R"), duty(false, 20), shown_as(false));
        QVERIFY(!poly.sound.noise_file);
        QVERIFY(poly.sound.note.startsWith(QStringLiteral("Attention: octave band")));
        const DetailValues file = detail_values(crafted("CBK 710 H"), duty(false, 20), shown_as(false));
        QVERIFY(file.sound.noise_file);
        QVERIFY(file.sound.note.contains(QStringLiteral("BS 848")));
    }

    // A fan as the selection finds it: its figures as the data sheet of
    // today's program prints them for CBK 710 R at 10000 m³/h and 500 Pa.
    void selected_fan()
    {
        // The program's default duty at 10000 m³/h and 500 Pa static, ducted.
        SelectionState s = duty(false, 20.544);
        s.input.value = default_duty();
        s.duty = selection::build_engine_duty(s.input, s.options);
        Bridge& b = bridge();
        b.clear_fans();
        b.select_series(QStringLiteral("CBK-R"), s.duty);
        int found = -1;
        for (int k = 0; k <= b.fan_last; ++k)
            if (b.fan_list[static_cast<std::size_t>(k)].name.trimmed() == QLatin1String("CBK 710 R")) found = k;
        QVERIFY(found >= 0);
        const DetailValues d = detail_values(b.fan_list[static_cast<std::size_t>(found)], s, shown_as(false));
        QCOMPARE(d.working[total_efficiency].value, QStringLiteral("78.8"));
        QCOMPARE(d.working[static_efficiency].value, QStringLiteral("71.6"));
        QCOMPARE(d.working[fan_speed].value, QStringLiteral("860"));
        QCOMPARE(d.working[motor_power].value, QStringLiteral("2.425"));
        QCOMPARE(d.specific_fan_power.value, QStringLiteral("0.822"));
        QCOMPARE(d.sound.outlet_dba, QStringLiteral("87.2"));
        QCOMPARE(d.energy.verdict, QStringLiteral("pass"));
        QCOMPARE(d.energy.values[4], QStringLiteral("1.44"));
        QVERIFY(d.title.startsWith(QStringLiteral("FAN  TYPE - CBK 710 R")));
        QCOMPARE(d.title.size(), QStringLiteral("FAN  TYPE - ").size() + 18);
    }

    // The sound pressure where the program's listener stands: one distance
    // term on every level (hand-worked: 10 lg(Q / (4 pi r^2) + 4 / R)), the
    // distance in feet with U.S. units, the listener's line in the language.
    void sound_pressure()
    {
        FanResultRec fan = crafted("CBK 710 R");
        fan.v[29] = 90;  // outlet Lw
        for (std::size_t k = 0; k < 8; ++k) fan.v[30 + k] = 80;
        fan.v[12] = 0;   // no inlet data
        const talvero::acoustics::Listener kept = g().listener;
        struct Case {
            talvero::acoustics::Listener at;
            const char* lpa;  // 85.25 + term
            const char* lp;   // 90 + term
            const char* band; // 80 + term
            const char* line;
        } cases[] = {
            // -7.98 dB.
            {{1, 2, 0}, "77.3", "82", "72", "Sound pressure level at 1 m (Q = 2, free field)"},
            // -17.52 dB.
            {{3, 2, 0}, "67.7", "72.5", "62.5", "Sound pressure level at 3 m (Q = 2, free field)"},
            // 0.017684 + 0.02: -14.24 dB.
            {{3, 2, 200}, "71", "75.8", "65.8", "Sound pressure level at 3 m (Q = 2, room R = 200 m²)"},
        };
        for (const Case& c : cases) {
            g().listener = c.at;
            const DetailValues d = detail_values(fan, duty(false, 20), shown_as(false));
            QCOMPARE(d.sound.outlet_lpa, QLatin1String(c.lpa));
            QCOMPARE(d.sound.outlet_lp, QLatin1String(c.lp));
            for (const QString& band : d.sound.outlet_lp_bands) QCOMPARE(band, QLatin1String(c.band));
            QCOMPARE(d.sound.listener_line, QString::fromUtf8(c.line));
            QVERIFY(d.sound.inlet_lpa.isEmpty());
            QVERIFY(d.sound.inlet_lp_bands[0].isEmpty());
        }
        g().listener = {3, 2, 0};
        const DetailValues us = detail_values(fan, duty(true, 68), shown_as(true));
        QCOMPARE(us.sound.distance, QStringLiteral("9.84"));
        QCOMPARE(us.sound.distance_unit, QStringLiteral("ft"));
        QCOMPARE(us.sound.outlet_lpa, QStringLiteral("67.7"));
        Presentation german = shown_as(false);
        german.language = 1;
        german.separators.decimal = QLatin1Char(',');
        const DetailValues de = detail_values(fan, duty(false, 20), german);
        QCOMPARE(de.sound.listener_line, QStringLiteral("Schalldruckpegel in 3 m Abstand (Q = 2, Freifeld)"));
        QCOMPARE(de.sound.outlet_lp, QStringLiteral("72,5"));
        g().listener = kept;
    }

    // Another language for one call: its texts, then English again.
    void language_for_one_call()
    {
        FanResultRec fan = crafted("CBK 710 R");
        fan.limit = QStringLiteral("OUT OF LIMIT");
        Presentation german = shown_as(false);
        german.language = 1;
        german.separators.decimal = QLatin1Char(',');
        const DetailValues d = detail_values(fan, duty(false, 20), german);
        QCOMPARE(d.working_caption, QStringLiteral("Betriebspunktdaten"));
        QCOMPARE(d.out_of_limits, QStringLiteral("AUSSERHALB DER GRENZWERTE"));
        QCOMPARE(d.working[static_efficiency].value, QStringLiteral("62,5"));
        QCOMPARE(txt(Txt::fan_detail, 21), QStringLiteral("Working Point Data"));
        QCOMPARE(g().settings.language, qint16(2));
        QCOMPARE(g().separators.decimal, QLatin1Char('.'));
    }
};

QTEST_MAIN(DetailValuesTest)
#include "detail_values_test.moc"
