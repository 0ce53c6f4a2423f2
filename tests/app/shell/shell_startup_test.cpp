// Start-up: first run, the settings file, unreadable settings, the product
// tables, custom language files, the archive installer, locale separators
// and the display of converted units.
#include <QFile>
#include <QSettings>
#include <QtEndian>

#include "core/catalog.hpp"
#include "core/files.hpp"
#include "core/fan_archive.hpp"
#include "core/installer.hpp"
#include "core/settings.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "shell_fixture.hpp"
#include "units/units.hpp"
#include "write_failures.hpp"

using namespace soral;
using soral::test::ScriptedUi;
using soral::test::WorkDir;

namespace {

// The least data run_startup accepts: a product list with one series, and that series' .PRD with
// one model.
void one_series(const WorkDir& dir)
{
    dir.write_data(QStringLiteral("TAL_INI.INI"), "AAA-B1\r\n");
    dir.write_prd(QStringLiteral("AAA-B1"), {{"AAA 250 B1", "12345"}});
}

// A record laid out by hand the way a Windows program writes it.
QByteArray windows_record(qint16 language, const QByteArray& company, qint16 office, qint16 system,
                          std::array<qint16, 5> units)
{
    // An 816-byte blank record with little-endian 16-bit fields: language at 0, user text from
    // byte 2, office at 802, unit system at 804, and the five default units at 806 to 815.
    QByteArray r(816, ' ');
    qToLittleEndian<qint16>(language, r.data());
    // The company overwrites only its own length, so the rest of the text area stays blank.
    r.replace(2, company.size(), company);
    qToLittleEndian<qint16>(office, r.data() + 802);
    qToLittleEndian<qint16>(system, r.data() + 804);
    for (int i = 0; i < 5; ++i) qToLittleEndian<qint16>(units[static_cast<std::size_t>(i)], r.data() + 806 + 2 * i);
    return r;
}

QString custom_file_items(int count)
{
    QString s;
    // One quoted label per CRLF-ended line, numbered from 1, so a label's text shows its position
    // in the file.
    for (int i = 1; i <= count; ++i) s += QStringLiteral("\"custom %1\"\r\n").arg(i);
    return s;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WorkDir> work_;  // every test runs in a fresh folder
private slots:
    // Each slot starts with reset globals in a fresh current folder. A WorkDir made inside a test
    // restores its predecessor's folder when it is destroyed.
    void init() { work_ = std::make_unique<WorkDir>(); }
    void cleanup() { work_.reset(); }
    void first_run_asks_language_user_units_then_writes_settings();
    void language_dialog_closed_without_choice_gives_english();
    void windows_settings_record_round_trips_byte_for_byte();
    void a_longer_settings_file_keeps_its_tail();
    void a_failed_settings_write_keeps_the_old_file();
    void window_settings_read_back_through_qsettings();
    void listener_kept_in_window_settings();
    void stored_settings_are_used_without_questions();
    void damaged_settings_values_are_made_usable();
    void unreadable_settings_are_reported_and_rewritten_data();
    void unreadable_settings_are_reported_and_rewritten();
    void product_list_grouping_data();
    void product_list_grouping();
    void product_description_models();
    void missing_product_files_end_the_program_data();
    void missing_product_files_end_the_program();
    void data_files_are_found_in_any_case();
    void paths_below_a_root_folder();
    void custom_language_file_lengths_data();
    void custom_language_file_lengths();
    void installer_is_started_only_when_allowed();
    void installer_deletion_is_bounded();
    void locale_separators_data();
    void locale_separators();
    void converted_units_display_data();
    void converted_units_display();
    void archive_names_data();
    void archive_names();
    void fan_records_by_name_and_number();
};

// With no settings file, the questions come in the order language, user, units, and the answers
// are written as one 816-byte record with nothing after it.
void StartupTest::first_run_asks_language_user_units_then_writes_settings()
{
    WorkDir dir;
    one_series(dir);
    ScriptedUi ui;
    ui.language = 4;
    ui.company = QStringLiteral("Société Générale");
    ui.units = 1;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::ok);
    QCOMPARE(ui.calls, (QStringList{"language", "user", "units"}));

    // The record alone, as a Windows installation writes it.
    const QByteArray file = dir.read(QStringLiteral("tal_def.ini"));
    QCOMPARE(file.size(), 816);
    QCOMPARE(qFromLittleEndian<qint16>(file.constData()), qint16(4));
    // Windows-1252: é is one byte 0xE9.
    QCOMPARE(file.mid(2, 80), QByteArray("Soci\xE9t\xE9 G\xE9n\xE9rale").leftJustified(80, ' '));
    // Unit system 1 sets g().imperial, and the five default units written are the U.S. customary
    // ones listed below.
    QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 804), qint16(1));
    for (int i = 0; i < 5; ++i)  // U.S. customary defaults: cfm, in wg, °F, ft, lbm/ft³
        QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 806 + 2 * i), qint16(std::array{3, 3, 1, 1, 1}[i]));
    QVERIFY(g().imperial);
    // Texts in the chosen language are loaded straight away, as menu text 31 shows.
    QCOMPARE(txt(Txt::menu, 31), QString::fromUtf8("à propos de"));
    QCOMPARE(g().duty_defaults[kTemperature], 20.544);
}

// A dialog answer of 0 is stored as language 2, whose menu text 0 is "&File".
void StartupTest::language_dialog_closed_without_choice_gives_english()
{
    WorkDir dir;
    one_series(dir);
    ScriptedUi ui;
    ui.language = 0;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::ok);
    QCOMPARE(g().settings.language, qint16(2));
    QCOMPARE(txt(Txt::menu, 0), QStringLiteral("&File"));
}

// The record decodes and encodes back to identical bytes. The five undefined bytes come back as
// the code points of the same value, so encoding can restore them. The file read and save keep it
// byte-identical too.
void StartupTest::windows_settings_record_round_trips_byte_for_byte()
{
    // Bytes above 127 including the five Windows-1252 leaves undefined.
    QByteArray company = "M\xFCller \x80 Stra\xDF" "e \x81\x8D\x8F\x90\x9D";
    const QByteArray record = windows_record(3, company, 11, 1, {3, 2, 1, 1, 0});
    const UserSettings s = decode_settings(record);
    QCOMPARE(s.language, qint16(3));
    QCOMPARE(s.user_data[0].trimmed(), QString::fromUtf8("Müller € Straße \u0081\u008D\u008F\u0090\u009D"));
    // Each user field is 80 characters and keeps its trailing blanks.
    QCOMPARE(s.user_data[1], QString(80, QLatin1Char(' ')));  // read back with its blanks
    QCOMPARE(s.office_index, qint16(11));
    QCOMPARE(s.default_units[1], qint16(2));
    QCOMPARE(encode_settings(s), record);

    WorkDir dir;
    dir.write(QStringLiteral("tal_def.ini"), record);
    // read_settings and save_settings look for the file in start_dir.
    g().start_dir = dir.path();
    QVERIFY(read_settings().ok);
    QVERIFY(save_settings());
    QCOMPARE(dir.read(QStringLiteral("tal_def.ini")), record);
}

// A file longer than the record keeps its extra 84 bytes, giving 816 + 84 = 900. The record is
// rewritten in the file found under its upper-case name, and no lower-case copy is made.
void StartupTest::a_longer_settings_file_keeps_its_tail()
{
    WorkDir dir;
    const QByteArray tail(84, 'T');
    dir.write(QStringLiteral("TAL_DEF.INI"), windows_record(2, "ACME", 0, 0, {}) + tail);
    g().start_dir = dir.path();
    QVERIFY(read_settings().ok);
    g().settings.user_data[0] = QStringLiteral("Fans Ltd");
    QVERIFY(save_settings());
    const QByteArray file = dir.read(QStringLiteral("TAL_DEF.INI"));  // the existing name, not a second file
    QCOMPARE(file.size(), 900);
    QCOMPARE(file.mid(2, 8), QByteArray("Fans Ltd"));
    QCOMPARE(file.mid(816), tail);
    QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/tal_def.ini")));
}

// The write fails part-way, as on a full disk (the record is 816 bytes, the
// limit 100): the old file stays whole, nothing else is left in the folder,
// and the user is told.
void StartupTest::a_failed_settings_write_keeps_the_old_file()
{
    WorkDir dir;
    soral::test::CapturedMessages said;
    const QByteArray old = windows_record(2, "ACME", 0, 0, {}) + QByteArray(84, 'T');
    dir.write(QStringLiteral("tal_def.ini"), old);
    g().start_dir = dir.path();
    QVERIFY(read_settings().ok);
    g().settings.user_data[0] = QStringLiteral("Fans Ltd");
    // The child reports what the user was told: 0 for one message naming the cause.
    QCOMPARE(talvero::test::with_file_size_limit(100, [&] {
                 if (save_settings()) return 1;
                 if (said.shown.size() != 1) return 2;
                 return said.shown[0].second.contains(QStringLiteral("File too large")) ? 0 : 3;
             }),
             0);
    QCOMPARE(dir.read(QStringLiteral("tal_def.ini")), old);
    // Hidden and system files are listed too, so any temporary file left by the failed write would
    // show here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("tal_def.ini")});
    // Written once there is room.
    QVERIFY(save_settings());
    QCOMPARE(dir.read(QStringLiteral("tal_def.ini")).mid(2, 8), QByteArray("Fans Ltd"));
}

// soral.ini is written by hand and read by QSettings: every byte value of
// the window's geometry and state comes back.
void StartupTest::window_settings_read_back_through_qsettings()
{
    WorkDir dir;
    QByteArray geometry;
    // Geometry holds all 256 byte values. The state adds characters with meaning in INI syntax:
    // backslash, quote, semicolon, comma, equals sign, brackets and a blank.
    for (int b = 0; b < 256; ++b) geometry += char(b);
    const QByteArray state = QByteArray("0a\\x41\";,= ]") + geometry;
    const QString path = dir.path() + QStringLiteral("/soral.ini");
    // The test treats an empty return as a successful write.
    QCOMPARE(write_window_settings(path, geometry, state), QString());
    QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(ini.status(), QSettings::NoError);
    QCOMPARE(ini.value(QStringLiteral("MainWindow/geometry")).toByteArray(), geometry);
    QCOMPARE(ini.value(QStringLiteral("MainWindow/state")).toByteArray(), state);
}

// The listener of the sound pressure levels is kept beside the geometry and
// read back exactly; a damaged or out-of-range entry gives the default
// listener, and so does a missing file.
void StartupTest::listener_kept_in_window_settings()
{
    WorkDir dir;
    // With no file at all, the listener's distance is 1.0.
    QCOMPARE(read_listener_settings(dir.path()).distance, 1.0);
    // Written as Soral.INI but read by folder, so read_listener_settings finds the file whatever
    // the case of its name.
    const QString path = dir.path() + QStringLiteral("/Soral.INI");
    // The values go in as distance, directivity and room constant, in the order they are read back
    // below.
    QCOMPARE(write_window_settings(path, "g", "s", {3.7, 1, 250.5}), QString());
    const talvero::acoustics::Listener l = read_listener_settings(dir.path());
    QCOMPARE(l.distance, 3.7);
    QCOMPARE(l.directivity, 1.0);
    QCOMPARE(l.room_constant, 250.5);
    // In each of these files the whole listener falls back to distance 1, directivity 2 and room
    // constant 0. This holds even when a valid distance of 3 sits beside a bad directivity of 0.5.
    for (const char* bad : {"[Sound]\ndistance=0\n", "[Sound]\ndistance=3\ndirectivity=0.5\n",
                            "[Sound]\ndistance=nan\n", "[Sound]\nroom_constant=-1\n"}) {
        // The mixed-case file is removed first, so only the lower-case file just written can be
        // read.
        QFile::remove(path);
        dir.write(QStringLiteral("soral.ini"), bad);
        const talvero::acoustics::Listener d = read_listener_settings(dir.path());
        QCOMPARE(d.distance, 1.0);
        QCOMPARE(d.directivity, 2.0);
        QCOMPARE(d.room_constant, 0.0);
        QFile::remove(dir.path() + QStringLiteral("/soral.ini"));
    }
}

void StartupTest::stored_settings_are_used_without_questions()
{
    WorkDir dir;
    one_series(dir);
    dir.write(QStringLiteral("tal_def.ini"), windows_record(1, "ACME", 0, 1, {3, 3, 1, 1, 1}));
    ScriptedUi ui;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::ok);
    // A readable record asks nothing. Unit system 1 selects imperial, and language 1's menu text 0
    // is "&Datei".
    QVERIFY(ui.calls.isEmpty());
    QVERIFY(g().imperial);
    QCOMPARE(txt(Txt::menu, 0), QStringLiteral("&Datei"));
}

void StartupTest::damaged_settings_values_are_made_usable()
{
    WorkDir dir;
    one_series(dir);
    // Office 99, unit system 7, a flow unit 9 and a temperature unit -1.
    dir.write(QStringLiteral("tal_def.ini"), windows_record(2, "ACME", 99, 7, {9, 3, -1, 1, 1}));
    ScriptedUi ui;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::ok);
    QVERIFY(ui.calls.isEmpty());
    // Out-of-range values become 0 each: office 99, system 7, flow unit 9 and temperature unit -1.
    // The in-range units 3, 1 and 1 are kept.
    QCOMPARE(g().settings.office_index, qint16(0));
    QCOMPARE(g().settings.measure_system, qint16(0));
    QVERIFY(!g().imperial);
    QCOMPARE(g().settings.default_units, (std::array<qint16, 5>{0, 3, 0, 1, 1}));
}

void StartupTest::unreadable_settings_are_reported_and_rewritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("first_message");
    // One byte short of the 816-byte record.
    QTest::newRow("shorter than the record") << QByteArray(815, ' ') << QStringLiteral("EOF or Undefined error");
    // Languages outside 0 to 255 count as unreadable, just like a short file.
    QTest::newRow("language above 255")
        << windows_record(256, "ACME", 0, 0, {}) << QStringLiteral("Error # 6 was generated by Soral\nOverflow");
    QTest::newRow("negative language")
        << windows_record(-1, "ACME", 0, 0, {}) << QStringLiteral("Error # 6 was generated by Soral\nOverflow");
}

void StartupTest::unreadable_settings_are_reported_and_rewritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, first_message);
    WorkDir dir;
    one_series(dir);
    dir.write(QStringLiteral("tal_def.ini"), content);
    ScriptedUi ui;
    ui.language = 5;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::ok);
    // Each unreadable file gives the cause, then a notice that the file will be rewritten. The
    // first-run questions follow with no language preselected, and the new 816-byte record holds
    // the answered language 5.
    QCOMPARE(ui.calls, (QStringList{"message", "message", "language", "user", "units"}));
    QCOMPARE(ui.shown[0], qMakePair(QStringLiteral("Error"), first_message));
    QCOMPARE(ui.shown[1], qMakePair(QStringLiteral("Error"),
                                    QStringLiteral("Configuration file Tal_def.ini was unreadable. It will be erased "
                                                   "and re-written from scratch.")));
    QCOMPARE(ui.language_preselected, 0);  // language none: no option chosen
    const QByteArray file = dir.read(QStringLiteral("tal_def.ini"));
    QCOMPARE(file.size(), 816);
    QCOMPARE(qFromLittleEndian<qint16>(file.constData()), qint16(5));
    QCOMPARE(file.mid(2, 4), QByteArray("    "));  // user data start afresh
}

// Items are split on line ends or commas, with quotes and blanks dropped. Each item is split at
// the dash into family and series, and neighbours of one family share an entry. One-character
// items are skipped, and codes over 10 characters are cut to 10. A code with no series, e.g. "CCC"
// or "ABCDEFGHI-", adds a family but no product.
void StartupTest::product_list_grouping_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("families");  // name:series,series
    QTest::addColumn<QStringList>("products");
    QTest::newRow("family without series")
        << QByteArray("AAA-B1\r\nAAA-B2\r\nCCC\r\n") << QStringList{"AAA:B1,B2", "CCC:"}
        << QStringList{"AAA-B1", "AAA-B2"};
    QTest::newRow("a family that comes again starts a new entry")
        << QByteArray("AAA-B1,CCC-D1,AAA-B2") << QStringList{"AAA:B1", "CCC:D1", "AAA:B2"}
        << QStringList{"AAA-B1", "CCC-D1", "AAA-B2"};
    QTest::newRow("one-character line skipped, 12-character code cut to 10")
        << QByteArray("X\r\nAAA-B1234567\r\n") << QStringList{"AAA:B12345"} << QStringList{"AAA-B12345"};
    QTest::newRow("quoted items, blanks around the dash")
        << QByteArray("  \"AAA - B1\", AAA-B2\n") << QStringList{"AAA:B1,B2"} << QStringList{"AAA-B1", "AAA-B2"};
    QTest::newRow("dash in the tenth place: no series")
        << QByteArray("ABCDEFGHI-\r\n") << QStringList{"ABCDEFGHI:"} << QStringList{};
}

void StartupTest::product_list_grouping()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, families);
    QFETCH(QStringList, products);
    WorkDir dir;
    dir.write_data(QStringLiteral("TAL_INI.INI"), ini);
    // No .PRD is written for a family without series, so reading the tables must not ask for one.
    for (const QString& code : products) dir.write_prd(code, {});  // no file for a family without series
    const ProductTables t = read_product_tables(dir.data());
    QVERIFY2(t.ok, qPrintable(t.message));
    QStringList got;
    for (const FamilyEntry& f : t.families) {
        QStringList series;
        for (const SeriesEntry& s : f.series) series << s.name;
        got << f.name + QLatin1Char(':') + series.join(QLatin1Char(','));
    }
    QCOMPARE(got, families);
    QStringList codes;
    for (const ProductEntry& p : t.products) {
        // Every product starts unselected.
        QVERIFY(!p.selected);
        codes << p.code;
    }
    QCOMPARE(codes, products);
}

// Each model is a 30-byte record after two 30-byte header records: 20 bytes of name and 10 of
// number. These are read as "name,number" with the blanks dropped.
void StartupTest::product_description_models()
{
    WorkDir dir;
    dir.write_data(QStringLiteral("TAL_INI.INI"), "AAA-B1\r\nAAA-B2\r\n");
    dir.write_prd(QStringLiteral("AAA-B1"), {{"AAA 250 B1", "12345"}, {"AAA 315 B1", "12346"}});
    dir.write_prd(QStringLiteral("AAA-B2"), {});  // exactly the two header records
    const ProductTables t = read_product_tables(dir.data());
    QVERIFY(t.ok);
    QCOMPARE(t.families[0].series[0].models, (QStringList{"AAA 250 B1,12345", "AAA 315 B1,12346"}));
    QVERIFY(t.families[0].series[1].models.isEmpty());
    // A partial trailing record is not a model.
    QCOMPARE(read_models(QByteArray(60, 'H') + QByteArray("AAA 250 B1").leftJustified(30) + "AAA"),
             QStringList{"AAA 250 B1,"});
}

void StartupTest::missing_product_files_end_the_program_data()
{
    QTest::addColumn<bool>("with_ini");
    QTest::addColumn<QString>("message");  // %1: the data directory
    QTest::newRow("no TAL_INI.INI") << false << QStringLiteral("TAL_INI.INI file not found in %1");
    QTest::newRow("no .PRD") << true << QStringLiteral("AAA-B2.PRD not found in %1");
}

void StartupTest::missing_product_files_end_the_program()
{
    QFETCH(bool, with_ini);
    QFETCH(QString, message);
    WorkDir dir;
    dir.write(QStringLiteral("tal_def.ini"), windows_record(2, "", 0, 0, {}));
    if (with_ini) {
        dir.write_data(QStringLiteral("TAL_INI.INI"), "AAA-B1\r\nAAA-B2\r\n");
        dir.write_prd(QStringLiteral("AAA-B1"), {});
    }
    ScriptedUi ui;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::quit);
    QCOMPARE(ui.shown.size(), 1);
    QCOMPARE(ui.shown[0], qMakePair(QStringLiteral("FATAL ERROR"), message.arg(dir.data())));
}

void StartupTest::data_files_are_found_in_any_case()
{
    // A data folder named in mixed case, with lower-case data files and a mixed-case settings
    // file, is still found and read.
    WorkDir dir(QStringLiteral("Talvero_it"));
    dir.write_data(QStringLiteral("tal_ini.ini"), "aaa-b1\r\n");
    dir.write_data(QStringLiteral("aaa-b1.prd"), QByteArray(60, 'H') + QByteArray("AAA 250 B1").leftJustified(30));
    dir.write(QStringLiteral("Tal_Def.INI"), windows_record(2, "", 0, 0, {}));
    ScriptedUi ui;
    QCOMPARE(run_startup(dir.path(), ui), StartupResult::ok);
    QVERIFY(ui.calls.isEmpty());
    QCOMPARE(g().data_dir, dir.data());
    QCOMPARE(g().catalog.at(0).series.at(0).models, QStringList{"AAA 250 B1,"});
}

void StartupTest::paths_below_a_root_folder()
{
    // A start directory at the root gives single separators.
    QCOMPARE(path_or_new(QStringLiteral("/"), QStringLiteral("TALVERO_IT/TalBDF_Package.exe")),
             QStringLiteral("/TALVERO_IT/TalBDF_Package.exe"));
    QCOMPARE(find_path(QStringLiteral("/"), QStringLiteral("TMP")), QStringLiteral("/tmp"));
    // Names never lead out of the folder.
    WorkDir dir;
    // A name leading up out of the folder, or an absolute one, gives an empty path.
    QVERIFY(find_path(dir.data(), QStringLiteral("../TALVERO_IT")).isEmpty());
    QVERIFY(find_path(dir.data(), QStringLiteral("/etc/passwd")).isEmpty());
}

// The custom language file needs at least 345 labels. 344 ends start-up with an error, and a 346th
// label is ignored.
void StartupTest::custom_language_file_lengths_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("loads");
    QTest::newRow("344 items") << 344 << false;
    QTest::newRow("345 items") << 345 << true;
    QTest::newRow("346 items, the last ignored") << 346 << true;
}

void StartupTest::custom_language_file_lengths()
{
    QFETCH(int, items);
    QFETCH(bool, loads);
    WorkDir dir;
    one_series(dir);
    dir.write(QStringLiteral("tal_def.ini"), windows_record(6, "", 0, 0, {}));
    dir.write(QStringLiteral("tal_lang.ini"), custom_file_items(items).toLatin1());
    ScriptedUi ui;
    const StartupResult r = run_startup(dir.path(), ui);
    // The custom language is flagged even when its file is too short to load.
    QVERIFY(g().custom_language);
    if (!loads) {
        QCOMPARE(r, StartupResult::quit);
        QCOMPARE(ui.shown, (QList<QPair<QString, QString>>{
                               {"Error", "END OF FILE: in the tal_lang.ini file there are les labels than required"}}));
        return;
    }
    QCOMPARE(r, StartupResult::ok);
    QVERIFY(ui.shown.isEmpty());
    // Label 1 becomes the warning text and label 345 the print text 11, so the labels fill the
    // text tables in a fixed order.
    QCOMPARE(txt(Txt::warning), QStringLiteral("custom 1"));
    QCOMPARE(txt(Txt::print, 11), QStringLiteral("custom 345"));
}

// The installer is started only when the user agrees and the program lookup finds a runner. The
// file is deleted only after a start. run_archive_installer returns true whenever the installer
// file exists.
void StartupTest::installer_is_started_only_when_allowed()
{
    struct Case {
        const char* name;
        bool user_agrees;
        bool wine_installed;
        bool starts;
        bool deleted;
    };
    const Case cases[] = {
        {"user declines", false, true, false, false},
        {"no wine", true, false, false, false},
        {"agreed and started", true, true, true, true},
    };
    for (const Case& c : cases) {
        WorkDir dir;
        dir.write_data(QStringLiteral("TalBDF_Package.exe"), "MZ");
        const QString exe = dir.data() + QStringLiteral("/TalBDF_Package.exe");
        ScriptedUi ui;
        ui.answer = c.user_agrees;
        QStringList started;
        InstallerHooks hooks = default_installer_hooks();
        // The lookup and the start are replaced, so no program is searched for or launched. The
        // start records its program, arguments and folder.
        hooks.find_program = [&](const QString&) { return c.wine_installed ? QStringLiteral("/usr/bin/wine") : QString(); };
        hooks.start = [&](const QString& program, const QStringList& args, const QString& folder) {
            started << program << args << folder;
            return true;
        };
        QVERIFY(run_archive_installer(dir.data(), ui, hooks));
        // The first message of every case names the installer's full path.
        QVERIFY2(ui.shown[0].second.contains(exe), c.name);  // the user sees which program
        QCOMPARE(started.isEmpty(), !c.starts);
        if (c.starts) {
            QCOMPARE(started, (QStringList{"/usr/bin/wine", exe, "/Y", dir.data()}));
            QCOMPARE(ui.shown.last(), qMakePair(QStringLiteral(" "), QStringLiteral("Installing Archives\nPlease, Press OK to confirm")));
        }
        if (!c.wine_installed) QVERIFY(ui.shown.last().second.contains(QStringLiteral("cannot run here")));
        QCOMPARE(QFile::exists(exe), !c.deleted);
    }
    WorkDir empty;
    ScriptedUi ui;
    // With no installer file the call returns false and asks nothing.
    QVERIFY(!run_archive_installer(empty.data(), ui));
    QVERIFY(ui.calls.isEmpty());
}

void StartupTest::installer_deletion_is_bounded()
{
    WorkDir dir;
    dir.write_data(QStringLiteral("TalBDF_Package.exe"), "MZ");
    ScriptedUi ui;
    ui.answer = true;
    int attempts = 0;
    InstallerHooks hooks = default_installer_hooks();
    hooks.find_program = [](const QString&) { return QStringLiteral("/usr/bin/wine"); };
    hooks.start = [](const QString&, const QStringList&, const QString&) { return true; };
    // Every removal fails, so only kDeleteAttempts bounds the loop. The empty pause keeps the test
    // from waiting between attempts.
    hooks.remove = [&](const QString&) {
        ++attempts;
        return false;  // held by the running installer for ever
    };
    hooks.pause = [](int) {};
    QVERIFY(run_archive_installer(dir.data(), ui, hooks));
    QCOMPARE(attempts, kDeleteAttempts);
    QVERIFY(ui.shown.last().second.contains(QStringLiteral("could not be deleted")));
}

// The thousands separator is the given group character in every row. The decimal is read from the
// sample of 1000.1, even when no grouping mark appears in it, as in "1000,1".
void StartupTest::locale_separators_data()
{
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QChar>("group");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::newRow("English") << "1,000.1" << QChar(',') << QChar('.') << QChar(',');
    QTest::newRow("German") << "1.000,1" << QChar('.') << QChar(',') << QChar('.');
    // U+202F is the narrow no-break space.
    QTest::newRow("French, narrow blank") << QString::fromUtf8("1\u202F000,1") << QChar(0x202F) << QChar(',')
                                          << QChar(0x202F);
    QTest::newRow("no grouping written") << "1000,1" << QChar('.') << QChar(',') << QChar('.');
}

void StartupTest::locale_separators()
{
    QFETCH(QString, formatted);
    QFETCH(QChar, group);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    const Separators s = separators_from(formatted, group);
    QCOMPARE(s.decimal, decimal);
    QCOMPARE(s.thousands, thousands);
}

void StartupTest::converted_units_display_data()
{
    using namespace talvero::units;
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("shown");
    // Input conversions shown with the field's pattern; result values times
    // the U.S. customary factor. Expected texts from the worked examples.
    QTest::newRow("1 cfm in m³/h, 0.##") << convert(Flow, 1, 3, 0) << 2 << QChar('.') << "1.7";
    QTest::newRow("10000 m³/h in cfm, 0.##") << convert(Flow, 10000, 0, 3) << 2 << QChar('.') << "5885.78";
    QTest::newRow("10000 m³/h in cfm, comma") << convert(Flow, 10000, 0, 3) << 2 << QChar(',') << "5885,78";
    // The result factor gives about 5885.78 cfm, shown with no decimals as "5886".
    QTest::newRow("result 10000 m³/h, whole cfm") << 10000 * imperial_factors()[FlowResult] << 0 << QChar('.') << "5886";
    QTest::newRow("100 Pa in in wg, 0.##") << convert(Pressure, 100, 0, 3) << 2 << QChar('.') << "0.4";
    QTest::newRow("result 100 Pa in in wg") << 100 * imperial_factors()[PressureResult] << 2 << QChar('.') << "0.4";
    QTest::newRow("-40 °C in °F") << convert(Temperature, -40, 0, 1) << 1 << QChar('.') << "-40";
    QTest::newRow("-40 °F in °C") << convert(Temperature, -40, 1, 0) << 1 << QChar('.') << "-40";
}

void StartupTest::converted_units_display()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QChar, separator);
    QFETCH(QString, shown);
    g().separators.decimal = separator;
    QCOMPARE(display_number(value, decimals), shown);
    // Parsing the shown text must give the value rounded half up to the same decimals, so display
    // and parsing agree on rounding.
    QCOMPARE(parse_number(shown), round_half_up(value, decimals));
}

void StartupTest::archive_names_data()
{
    QTest::addColumn<QString>("fan");
    QTest::addColumn<QString>("archive");
    // The second word is dropped when there are three or more words, and the rest are joined with
    // dashes. Two words are both kept, and padding is trimmed.
    QTest::newRow("three words") << "AAA 250 B1" << "AAA-B1";
    QTest::newRow("four words") << "AAA 250 B1 C" << "AAA-B1-C";
    QTest::newRow("two words") << "AAA 250" << "AAA-250";
    QTest::newRow("padded") << "AAA 250 B1        " << "AAA-B1";
}

void StartupTest::archive_names()
{
    QFETCH(QString, fan);
    QFETCH(QString, archive);
    QCOMPARE(archive_name(fan), archive);
}

void StartupTest::fan_records_by_name_and_number()
{
    WorkDir dir;
    // Builds one record: an 18-byte blank-padded name, then a little-endian float for parameter 31
    // at byte 194 + 4·31 = 318.
    auto record = [](const QByteArray& name, float p31) {
        QByteArray r(kFanRecordLength, '\0');
        r.replace(0, 18, name.leftJustified(18, ' '));
        qToLittleEndian<float>(p31, r.data() + 194 + 4 * 31);
        return r;
    };
    // Header, two fans, and a last record cut short by more than half: it
    // still counts (the count is rounded), its missing bytes read as zeros.
    const QByteArray archive = record("VERSION 1", 0) + record("AAA 250 B1", 250) + record("AAA 315 B1", 315) +
                               record("AAA 400 B1", 400).left(3000);
    dir.write_data(QStringLiteral("aaa-b1.dat"), archive);
    QCOMPARE(record_count(archive.size()), 4);

    FanResultRec fan;
    fan.name = QStringLiteral("AAA 315 B1");
    QVERIFY(load_fan_data(fan));
    // Record numbers count the header as record 1, so the fans are 2 to 4 and AAA 315 B1 is 3.
    QCOMPARE(fan.record, 3);
    QCOMPARE(fan_record().name(), QStringLiteral("AAA 315 B1"));
    QCOMPARE(fan_record().parameter(31), 315.0f);

    // A set record number takes priority over the name still held in fan.name.
    fan.record = 4;  // by number, no search
    QVERIFY(load_fan_data(fan));
    QCOMPARE(fan_record().name(), QStringLiteral("AAA 400 B1"));

    FanResultRec absent;
    absent.name = QStringLiteral("AAA 500 B1");
    QVERIFY(!load_fan_data(absent));
    // A name that is not found sets the record to 0, and a number past the count fails.
    QCOMPARE(absent.record, 0);
    fan.record = 5;
    QVERIFY(!load_fan_data(fan));

    // The name is trimmed and matched without case. The archive is found from the name's series,
    // and a series with no archive gives null.
    QCOMPARE(find_fan_record(QStringLiteral(" aaa 250 b1 "))->parameter(31), 250.0f);
    QVERIFY(!find_fan_record(QStringLiteral("AAA 500 B1")));
    QVERIFY(!find_fan_record(QStringLiteral("ZZZ 500 B1")));  // no archive
}

QTEST_GUILESS_MAIN(StartupTest)
#include "shell_startup_test.moc"
