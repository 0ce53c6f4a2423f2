// The library bridge: name records, result images, the messages of a
// selection run, the fan list limit, single-fan recalculation and loading.
#include <cstring>

#include "core/bridge.hpp"
#include "core/testi.hpp"
#include "shell_fixture.hpp"

using namespace soral;
using soral::test::CapturedMessages;

namespace {

// What the fake library answers, per product code.
struct FakeSeries {
    // The code the fake writes back through its code pointer: 0 lets the records be taken, while
    // 101 to 105 make the bridge show a message, as the selection_codes rows expect.
    double code = 0;
    // Only the first `fans` records are written, and the loop stops at 31 however large this is.
    int fans = 0;          // records filled with names
    // -1 leaves every filled name intact; any index in 0..fans-1 gets a NUL as the first byte of
    // that record's name.
    int nul_at = -1;       // this record's name begins with NUL
};
// Keyed by the name text with its NUL and padding removed, so plain keys such as "FAM-R" match the
// 16-byte field the bridge sends.
QMap<QByteArray, FakeSeries> g_series;
// Each fake appends the full 16 bytes, so tests can check the padding and where the NUL sits, not
// just the text.
QList<QByteArray> g_calls;          // the 16-byte name fields received
QList<int> g_languages;
// Copied whole into the single-fan output. Tests fill it before calling calculate_fan, and element
// 0 decides whether the stored fan is kept.
std::array<double, 32> g_fan_alone{};
// The last duty the multi-fan fake received, so a test can check that the duty reached the library
// unchanged.
EngineDuty g_duty_seen{};

// Reads all 16 bytes of the field and cuts at the first NUL. A 16-character name has no NUL, so it
// comes back whole.
QByteArray text_of(const char* field)
{
    const QByteArray raw(field, 16);
    const qsizetype nul = raw.indexOf('\0');
    return nul < 0 ? raw : raw.left(nul);
}

// Stands in for the multi-fan selection. It logs the name field, looks up its series by text, and
// writes that series' code. It then fills the leading records with names "<series> <n>", record
// numbers and rising efficiencies. An unknown series gets code 0 and no records.
void fake_multifans(void*, void*, const EngineDuty* duty, const char name[16], void*, void*, double* code,
                    FanResult results[31])
{
    g_calls << QByteArray(name, 16);
    g_duty_seen = *duty;
    const FakeSeries s = g_series.value(text_of(name));
    *code = s.code;
    for (int i = 0; i < 31; ++i) {
        if (i >= s.fans) break;
        const QByteArray fan = text_of(name) + " " + QByteArray::number(i + 1);
        // Designations are 18 blank-padded bytes with no terminator. Blanking the field first
        // stops a short name from leaving the 0x00 or earlier bytes behind it. The copy is capped
        // at 18.
        std::memset(results[i].designation, ' ', 18);
        std::memcpy(results[i].designation, fan.constData(), static_cast<std::size_t>(qMin<qsizetype>(fan.size(), 18)));
        // Lets a test check that the bridge stops at an empty name even when later records are
        // filled.
        if (i == s.nul_at) results[i].designation[0] = '\0';
        // Numbering starts at 2, so fan 1 carries record 2, which an_error_does_not_stop_the_run
        // checks.
        results[i].record = i + 2;
        results[i].efficiency = 0.5f + 0.01f * static_cast<float>(i);
    }
}

// Ignores the duty and copies all 32 prepared values into the output.
void fake_fan_alone(void*, void*, const EngineDuty*, const char name[16], void*, void*, double out[32])
{
    g_calls << QByteArray(name, 16);
    std::copy(g_fan_alone.begin(), g_fan_alone.end(), out);
}

// data[i] = 10·i, so index 13 gives the 130 that catalogue_calls expects.
void fake_standards(const char name[16], void*, void*, double data[14])
{
    g_calls << QByteArray(name, 16);
    for (int i = 0; i < 14; ++i) data[i] = i * 10;
}

// The text is written without a terminator, yet catalogue_calls expects exactly these two lines
// back, so whatever follows them in the buffer must not reach the result.
void fake_accessory(const char name[16], const int16_t* language, char text[20000])
{
    g_calls << QByteArray(name, 16);
    g_languages << *language;
    const char lines[] = "Accessories\r\n1,ACC-01,Inlet cone,1\r\n";
    std::memcpy(text, lines, sizeof lines - 1);
}

// Answers only when the first and last bytes of the buffer are blanks. archive_version therefore
// returns the text only if the bridge blank-fills all 20000 bytes before the call.
void fake_version(const int16_t* language, char text[20000])
{
    g_languages << *language;
    // The buffer arrives cleared to blanks; a text shorter than it leaves
    // the rest so.
    if (text[19999] != ' ' || text[0] != ' ') return;
    std::memcpy(text, "AAA-B1 2026/01", 14);
}

// Only the five calls these tests use are set; every other member keeps EngineApi's default.
EngineApi fake_api()
{
    EngineApi api;
    api.multi_fans = fake_multifans;
    api.fan_alone = fake_fan_alone;
    api.standards = fake_standards;
    api.accessory = fake_accessory;
    api.arc_version = fake_version;
    return api;
}

}  // namespace

class BridgeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<soral::test::WorkDir> work_;  // every test runs in a fresh folder
private slots:
    void cleanup() { work_.reset(); }
    // The fakes' globals outlive each test, so they are emptied here before every slot runs.
    void init()
    {
        // Constructing a WorkDir resets g() and makes a new temporary folder current; the old
        // WorkDir is destroyed by the reassignment.
        work_ = std::make_unique<soral::test::WorkDir>();
        g_series.clear();
        g_calls.clear();
        g_languages.clear();
        load_builtin(2);
    }
    void name_records_data();
    void name_records();
    void result_image_round_trip();
    void selection_codes_data();
    void selection_codes();
    void an_error_does_not_stop_the_run();
    void list_keeps_301_fans_and_warns_once();
    void nul_name_ends_the_walk();
    void calculate_fan_maps_and_scales();
    void calculate_fan_failure_keeps_the_stored_fan();
    void catalogue_calls();
    void missing_library_is_fatal();
    void exports_are_resolved_by_name();
    void built_library_loads_by_name();
};

// The input is trimmed and written in Windows-1252, followed by a NUL and blank padding to 16
// bytes. A 16-character name fills the field with no NUL, and anything longer is cut. For example,
// " AAA-B1 " gives 6 letters, a NUL and 9 blanks.
void BridgeTest::name_records_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("short, trimmed") << " AAA-B1 " << QByteArray("AAA-B1\0         ", 16);
    QTest::newRow("15 characters keep the NUL") << "AAA 1000 B1-LON" << QByteArray("AAA 1000 B1-LON\0", 16);
    QTest::newRow("16 characters lose it") << "AAA 1000 B1-LONG" << QByteArray("AAA 1000 B1-LONG");
    QTest::newRow("longer names are cut") << "AAA 1000 B1-LONGER" << QByteArray("AAA 1000 B1-LONG");
    QTest::newRow("Windows-1252") << QString::fromUtf8("ÄÖÜ") << QByteArray("\xC4\xD6\xDC\0            ", 16);
}

void BridgeTest::name_records()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    // All 16 bytes are compared, so the blanks after the NUL are checked too.
    const auto r = name_record(name);
    QCOMPARE(QByteArray(r.data(), 16), field);
}

void BridgeTest::result_image_round_trip()
{
    FanResult image;
    // 0x5A in every byte makes any byte that from_image and to_image fail to carry show up as a
    // difference.
    std::memset(&image, 0x5A, sizeof image);
    std::memcpy(image.designation, "AAA 250 B1        ", 18);
    std::memcpy(image.status, "TOO LEFT    ", 12);
    image.record = 7;
    image.outlet_velocity = 12.5f;  // v[10]
    image.parameter30 = 3.25f;      // v[48]
    const FanResultRec fan = from_image(image);
    QCOMPARE(fan.name.trimmed(), QStringLiteral("AAA 250 B1"));
    QVERIFY(fan.limit.startsWith(QStringLiteral("TOO LEFT")));
    QCOMPARE(fan.record, 7);
    QCOMPARE(fan.v[10], 12.5f);
    QCOMPARE(fan.v[48], 3.25f);
    const FanResult back = to_image(fan);
    // Everything but the two alignment bytes comes back unchanged.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&back), 30), QByteArray(reinterpret_cast<const char*>(&image), 30));
    // The two compares cover bytes 0–29 and 32–227 of a 228-byte image, leaving out only bytes 30
    // and 31.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&back) + 32, 196),
             QByteArray(reinterpret_cast<const char*>(&image) + 32, 196));
}

// Codes 101 to 104 share an error title, and 105 has a warning title. 103 to 105 name the series,
// e.g. "FAM-R - The required archive doesn't exist". A fractional, larger or negative code shows
// nothing, and the records are taken.
void BridgeTest::selection_codes_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");  // empty: no message, the records are taken
    const QString error = QStringLiteral("TALVERO DLL - ERROR when selecting a fan");
    QTest::newRow("101") << 101.0 << error << "Unsupported input option";
    QTest::newRow("102") << 102.0 << error << "Wrong input data";
    QTest::newRow("103") << 103.0 << error << "FAM-R - The required archive doesn't exist";
    QTest::newRow("104") << 104.0 << error << "FAM-R - The required fan doesn't exist";
    QTest::newRow("105") << 105.0 << "TALVERO DLL - WARNING!"
                         << "There is no fan in the selected archive\ncompatible with input data - FAM-R";
    QTest::newRow("101.5") << 101.5 << QString() << QString();
    QTest::newRow("106") << 106.0 << QString() << QString();
    QTest::newRow("-103") << -103.0 << QString() << QString();
}

void BridgeTest::selection_codes()
{
    QFETCH(double, code);
    QFETCH(QString, title);
    QFETCH(QString, text);
    CapturedMessages messages;
    Bridge b;
    b.set_api(fake_api());
    // Two named records and no NUL, so a taken run ends with fan_last at 1.
    g_series["FAM-R"] = {code, 2, -1};
    b.clear_fans();
    b.select_series(QStringLiteral("FAM-R"), EngineDuty{});
    if (text.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
        // fan_last is the index of the last fan, not a count: two fans give 1, and an empty list
        // gives -1.
        QCOMPARE(b.fan_last, 1);
        QCOMPARE(b.fan_list[1].name.trimmed(), QStringLiteral("FAM-R 2"));
    } else {
        QCOMPARE(messages.shown, (QList<QPair<QString, QString>>{{title, text}}));
        QCOMPARE(b.fan_last, -1);
    }
}

// Two series in one run. The first returns code 103 with five records; it shows one message naming
// its code, and none of its records enter the list. The second series still reaches the library,
// and its three fans fill indices 0 to 2.
void BridgeTest::an_error_does_not_stop_the_run()
{
    CapturedMessages messages;
    Bridge b;
    b.set_api(fake_api());
    g_series["AAA-B1"] = {103, 5, -1};  // records returned with an error are not taken
    g_series["BBB-B1"] = {0, 3, -1};
    EngineDuty duty{};
    duty.flow = 10000;
    b.clear_fans();
    for (const char* code : {"AAA-B1", "BBB-B1"}) b.select_series(QString::fromLatin1(code), duty);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].second, QStringLiteral("AAA-B1 - The required archive doesn't exist"));
    QCOMPARE(g_calls.size(), 2);
    QCOMPARE(g_duty_seen.flow, 10000.0);
    QCOMPARE(b.fan_last, 2);
    QCOMPARE(b.fan_list[0].name.trimmed(), QStringLiteral("BBB-B1 1"));
    QCOMPARE(b.fan_list[0].record, 2);
}

// The list has room for indices 0 to 300, which is 301 fans. Here 9 × 31 + 23 = 302 are offered,
// so only the last one (S9-X 23) is dropped. Index 300 holds S9-X 22, since 279 + 22 = 301, and
// the overflow is reported in one message.
void BridgeTest::list_keeps_301_fans_and_warns_once()
{
    CapturedMessages messages;
    Bridge b;
    b.set_api(fake_api());
    // 9 series of 31 fans and one of 23: 302 fans.
    QStringList codes;
    for (int i = 0; i < 10; ++i) {
        const QString code = QStringLiteral("S%1-X").arg(i);
        g_series[code.toLatin1()] = {0, i < 9 ? 31 : 23, -1};
        codes << code;
    }
    b.clear_fans();
    for (const QString& code : codes) b.select_series(code, EngineDuty{});
    QCOMPARE(b.fan_last, 300);
    QCOMPARE(b.fan_list[300].name.trimmed(), QStringLiteral("S9-X 22"));  // the 301st fan
    QCOMPARE(messages.shown, (QList<QPair<QString, QString>>{{"FATAL ERROR!", "Too many fans selected: more than300!"}}));
}

void BridgeTest::nul_name_ends_the_walk()
{
    CapturedMessages messages;
    Bridge b;
    b.set_api(fake_api());
    // Records 0 and 1 are taken and the NUL in record 2 ends the walk, so fan_last is 1.
    g_series["AAA-B1"] = {0, 6, 2};  // records 3..6 are filled but come after the NUL
    b.clear_fans();
    b.select_series(QStringLiteral("AAA-B1"), EngineDuty{});
    QCOMPARE(b.fan_last, 1);
}

// calculate_fan starts from fan_list[current_fan] and places the single-fan results into v. The
// speed-proportional fields are scaled by new/stored speed and the outlet velocity by new/stored
// flow. Fields the result does not supply keep their stored values.
void BridgeTest::calculate_fan_maps_and_scales()
{
    Bridge b;
    b.set_api(fake_api());
    FanResultRec stored;
    stored.record = 9;
    stored.v[2] = 1000;   // flow
    stored.v[6] = 1000;   // speed
    stored.v[9] = 40;     // speed-proportional
    stored.v[10] = 8;     // outlet velocity, proportional to flow
    stored.v[14] = 1400;
    stored.v[20] = 20.5f;
    stored.v[47] = 47;
    stored.v[48] = 48;
    b.fan_list[4] = stored;
    b.current_fan = 4;
    // Result i holds 100 + i, so each expected value names its source. For example, v[7] = 109
    // comes from result 9 and v[12] = 131 from result 31. Element 0 is 0 here, so the calculation
    // goes ahead.
    for (int i = 0; i < 32; ++i) g_fan_alone[static_cast<std::size_t>(i)] = 100 + i;
    g_fan_alone[0] = 0;
    g_fan_alone[5] = 1500;  // flow
    g_fan_alone[6] = 300;   // static pressure
    g_fan_alone[7] = 350;   // total pressure
    g_fan_alone[8] = 1250;  // speed
    FanResultRec t;
    b.calculate_fan(QStringLiteral(" AAA 250 B1 "), EngineDuty{}, t);
    // The name is trimmed before it becomes the field: 10 letters, a NUL and 5 blanks.
    QCOMPARE(g_calls.last(), QByteArray("AAA 250 B1\0     ", 16));
    QCOMPARE(t.name, QStringLiteral("AAA 250 B1"));
    QCOMPARE(t.limit, QString(12, QLatin1Char(' ')));
    QCOMPARE(t.v[1], 110.0f);   // efficiency: result 10
    QCOMPARE(t.v[2], 1500.0f);
    QCOMPARE(t.v[3], 350.0f);
    QCOMPARE(t.v[4], 300.0f);
    QCOMPARE(t.v[5], 50.0f);    // total - static
    QCOMPARE(t.v[6], 1250.0f);
    QCOMPARE(t.v[7], 109.0f);
    QCOMPARE(t.v[8], 130.0f);
    QCOMPARE(t.v[11], 111.0f);
    QCOMPARE(t.v[12], 131.0f);
    QCOMPARE(t.v[13], 102.0f);
    QCOMPARE(t.v[29], 112.0f);
    QCOMPARE(t.v[30], 114.0f);
    QCOMPARE(t.v[37], 121.0f);
    QCOMPARE(t.v[38], 113.0f);
    QCOMPARE(t.v[39], 122.0f);
    QCOMPARE(t.v[46], 129.0f);
    // The record number and v[20], v[47] and v[48] come from the stored fan, not from the result
    // array.
    QCOMPARE(t.record, 9);
    QCOMPARE(t.v[20], 20.5f);
    QCOMPARE(t.v[47], 47.0f);
    QCOMPARE(t.v[48], 48.0f);
    QCOMPARE(t.v[9], 50.0f);     // 40 × 1250 / 1000
    QCOMPARE(t.v[14], 1750.0f);  // 1400 × 1250 / 1000
    QCOMPARE(t.v[10], 12.0f);    // 8 × 1500 / 1000
}

// With element 0 set to 2, the output receives the stored fan: its 0.7 replaces the 99 already in
// t. No message is shown.
void BridgeTest::calculate_fan_failure_keeps_the_stored_fan()
{
    CapturedMessages messages;
    Bridge b;
    b.set_api(fake_api());
    FanResultRec stored;
    stored.name = QStringLiteral("AAA 250 B1");
    stored.v[1] = 0.7f;
    b.fan_list[0] = stored;
    b.current_fan = 0;
    g_fan_alone.fill(5);
    g_fan_alone[0] = 2;  // fan not found
    FanResultRec t;
    t.v[1] = 99;
    b.calculate_fan(QStringLiteral("AAA 250 B1"), EngineDuty{}, t);
    QCOMPARE(t.v[1], 0.7f);
    QCOMPARE(t.name, stored.name);
    QVERIFY(messages.shown.isEmpty());
}

// The accessory and version calls pass the language through, as 4 and 6. The version call takes no
// name, so only two name fields are logged.
void BridgeTest::catalogue_calls()
{
    Bridge b;
    b.set_api(fake_api());
    const auto data = b.fan_standards(QStringLiteral("AAA 250 B1"));
    QCOMPARE(data[13], 130.0);
    QCOMPARE(b.fan_accessories(QStringLiteral("AAA 250 B1"), 4),
             QStringLiteral("Accessories\r\n1,ACC-01,Inlet cone,1\r\n"));
    QCOMPARE(b.archive_version(6), QStringLiteral("AAA-B1 2026/01"));
    QCOMPARE(g_languages, (QList<int>{4, 6}));
    QCOMPARE(g_calls, (QList<QByteArray>{QByteArray("AAA 250 B1\0     ", 16), QByteArray("AAA 250 B1\0     ", 16)}));
}

// The only candidate is missing from an empty temporary folder. The selection and the version call
// both need the library, yet the handler hears one reason, so a failed load is not retried. The
// selection leaves the list empty, and the version call returns an empty string.
void BridgeTest::missing_library_is_fatal()
{
    QTemporaryDir dir;
    Bridge b;
    b.set_library_candidates({dir.path() + QStringLiteral("/libtalvero.so")});
    QStringList reasons;
    b.set_fatal_handler([&](const QString& why) { reasons << why; });
    b.clear_fans();
    b.select_series(QStringLiteral("AAA-B1"), EngineDuty{});
    QCOMPARE(b.archive_version(2), QString());
    QCOMPARE(reasons.size(), 1);  // loading is tried once
    QVERIFY(reasons[0].contains(QStringLiteral("could not be loaded")));
    QVERIFY(!b.loaded());
    QCOMPARE(b.fan_last, -1);
}

void BridgeTest::exports_are_resolved_by_name()
{
    CapturedMessages messages;
    QTemporaryDir dir;
    Bridge b;
    // The first candidate does not exist; the second is taken.
    b.set_library_candidates({dir.path() + QStringLiteral("/libtalvero.so"), QStringLiteral(FAKE_ENGINE_FILE)});
    QStringList reasons;
    b.set_fatal_handler([&](const QString& why) { reasons << why; });
    QCOMPARE(b.archive_version(3), QStringLiteral("fake archive 3"));
    QVERIFY(reasons.isEmpty());
    QVERIFY(b.loaded());
    QCOMPARE(b.fan_standards(QStringLiteral("AAA 250 B1"))[2], 12345.0);
    b.clear_fans();
    b.select_series(QStringLiteral("AAA-B1"), EngineDuty{});
    // The fake library's selection answers with a warning, so exactly one message is shown.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].first, QStringLiteral("TALVERO DLL - WARNING!"));

    // A library lacking one export is reported by that export's name and stays unloaded, even
    // though other calls could have resolved.
    Bridge partial;
    partial.set_library_candidates({QStringLiteral(FAKE_ENGINE_PARTIAL_FILE)});
    partial.set_fatal_handler([&](const QString& why) { reasons << why; });
    QCOMPARE(partial.archive_version(2), QString());
    QCOMPARE(reasons.size(), 1);
    QVERIFY2(reasons[0].startsWith(QStringLiteral("The function POINTS_DB_CONST is missing")), qPrintable(reasons[0]));
    QVERIFY(!partial.loaded());
}

void BridgeTest::built_library_loads_by_name()
{
    Bridge b;
    b.set_library_candidates({QStringLiteral(TALVERO_LIBRARY_FILE)});
    QStringList reasons;
    b.set_fatal_handler([&](const QString& why) { reasons << why; });
    // Asking for api() makes the bridge load the library here, so any missing export is reported
    // before the pointers are checked.
    const EngineApi& api = b.api();
    if (!reasons.isEmpty()) {
        QVERIFY(reasons[0].contains(QStringLiteral("is missing from the library")));
        QSKIP("the library does not export every declared function yet");
    }
    QVERIFY(api.multi_fans && api.fan_alone && api.standards && api.accessory && api.arc_version && api.belt &&
            api.multi_belt && api.curves && api.press_db && api.points_db);
    // With no archives the call only has to return; its text is not checked.
    soral::test::WorkDir dir;  // no archives: an empty but well-formed answer
    b.archive_version(2);
}

QTEST_GUILESS_MAIN(BridgeTest)
#include "shell_bridge_test.moc"
