// `talvero select` and `talvero fan` run as a user runs them: the built
// program in a working folder holding TALVERO_IT.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.hpp"
#include "run_command.hpp"

using namespace talvero;

namespace {

// Result of one CLI run: exit code, standard output and the text the run wrote to standard error;
// exit stays -1 only if never filled.
struct CliRun {
    int exit = -1;
    std::string out, err;
};

using test::quoted;

// Quotes the program path and every word, sends standard error to cli-stderr.txt in the current
// working folder, runs the command through test::run_command, then reads that file back. Each run
// overwrites the file, so err holds only the latest run's messages, and the file lands in whatever
// folder the test's DataDir or TempWorkDir set up.
CliRun talvero_cli(const std::vector<std::string>& words)
{
    std::string command = quoted(TALVERO_CLI_FILE);
    for (const auto& w : words) command += " " + quoted(w);
    // The relative file name is why every test first creates a working folder; the redirect is
    // shell syntax, so it only works because the whole command goes through a shell string.
    command += " 2>cli-stderr.txt";
    const test::CommandRun ran = test::run_command(command);
    // err starts empty and is filled from the file below, since run_command returns only the exit
    // code and standard output used here.
    CliRun run{ran.exit, ran.out, {}};
    std::ifstream err("cli-stderr.txt");
    std::stringstream s;
    s << err.rdbuf();
    run.err = s.str();
    return run;
}

// On the curve 8 + 4x - 1.5x^2 hPa, 2000 m3/h at 1000 Pa total and the
// standard density: 1450 rpm, 0.88 kW, total efficiency 63.13 %, static
// pressure 1000 - 75.50 Pa, outlet velocity 11.11 m/s, level 74.4 dB.
FanRecord fan(std::string_view designation)
{
    FanRecord f = test::sample_fan(designation);
    // Only the first three of the seven curve coefficients are nonzero, giving the quadratic named
    // above; every fan built here shares it, so any difference in ranking comes only from the
    // param changes the callers make.
    f.pressure = {8, 4, -1.5, 0, 0, 0, 0};
    return f;
}

// Builds the catalogue every test here shares: FAM-R with two fans and BOX-T with one, both listed
// in TAL_INI.INI, plus BAD-R, which is not in that list but can still be named with --series.
void write_catalogue(const test::DataDir& dir)
{
    FanRecord worse = fan("FAM 450 R");
    worse.param[6] = 1.25f;  // efficiency 63.13 / 1.25 = 50.5 %
    FanRecord limited = fan("BOX 400 T");
    limited.param[0] = 1.0f;  // motor power 1.144 kW above its limit
    limited.param[6] = 1.1f;  // efficiency 57.4 %
    // The weaker FAM 450 R is stored before FAM 400 R, so the expected order in the select test
    // can only come from ranking by efficiency, not from file order.
    dir.write_archive("FAM-R.DAT", "V1", {worse, fan("FAM 400 R")});
    dir.write_archive("BOX-T.DAT", "V1", {limited});
    dir.write_lines("TAL_INI.INI", {"FAM-R", "BOX-T"});
    // Energy facts for FAM-R only; BOX-T has none.
    dir.write_lines("FAM-R.NRG", {"fan_type = backward_curved_housed", "measurement_category = D",
                                  "drive = direct", "motor = 90"});
    // A series whose noise data file belongs to other fans.
    dir.write_archive("BAD-R.DAT", "V1", {fan("BAD 400 R")});
    // A noise record whose designation matches no fan in BAD-R.DAT; the error table expects exit 3
    // with "BAD-R - no fan listed".
    NoiseRecord other;
    other.designation = "XYZ 1 R";
    dir.write_noise("BAD-R.nse", {other});
}

// The shared duty: 2000 m3/h at 1000 Pa, with --total marking that pressure as total, so static
// pressure is 1000 - 75.50 Pa as worked above.
const std::vector<std::string> kDuty = {"--flow", "2000", "--pressure", "1000", "--total", "--density", "1.22309485549"};

// Takes words by value so callers can pass a braced list, and appends the duty after the command
// words; the error rows pass their own shorter duty without --total or --density.
std::vector<std::string> with_duty(std::vector<std::string> words, const std::vector<std::string>& duty = kDuty)
{
    words.insert(words.end(), duty.begin(), duty.end());
    return words;
}

}  // namespace

// Two series merged into one list ranked by total efficiency, 63.1, 57.4 and 50.5 %. BOX 400 T
// gets "*" in the limit column and empty energy cells with the reason in energy_note, because
// BOX-T has no energy data file.
TEST(CliSelect, MergesSeriesRankedByEfficiencyWithGridRoundings)
{
    test::DataDir dir;
    write_catalogue(dir);
    const CliRun run = talvero_cli(with_duty({"select", "--series", "FAM-R,BOX-T", "--format", "csv"}));
    ASSERT_EQ(run.exit, 0) << run.err;
    // Static efficiency 63.13 * 924.50 / 1000 = 58.4; SFP 0.88 / 2000 / 0.85 * 3600 = 1.864.
    // Energy (direct drive, 90 % motor): best efficiency 0.634901 at 1849.3 m3/h
    // and 0.830723 kW, so 57.141 % overall at 0.923026 kW: N = 57.141 -
    // (4.56 ln 0.923026 - 10.5) = 68.0 against 67. FEI = 1.423433 kW of the
    // reference fan / (0.88 / 0.9) = 1.46. FAM 450 R with 1.25 times the power:
    // N = 55.6, fails; FEI 1.16.
    EXPECT_EQ(run.out,
              "fan,total_efficiency_pct,static_efficiency_pct,shaft_power_kw,speed_rpm,outlet_velocity_m_s,"
              "sound_power_dba,sfp_kw_per_m3_s,limit,ecodesign_grade_n,ecodesign_required_n,ecodesign_pass,fei,"
              "energy_note\n"
              "FAM 400 R,63.1,58.4,0.88,1450,11.1,74.4,1.864,,68,67,pass,1.46,\n"
              "BOX 400 T,57.4,53.1,0.968,1450,11.1,74.4,2.05,*,,,,,"
              "ecodesign: no energy data file for the series; FEI: no energy data file for the series\n"
              "FAM 450 R,50.5,46.7,1.1,1450,11.1,74.4,2.329,,55.6,67,fail,1.16,\n");
    // The same selection without --format gives the text table; only fragments are checked: the
    // heading end, the FAM 400 R energy cells and the "no data" marker for BOX 400 T.
    const CliRun table = talvero_cli(with_duty({"select", "--series", "FAM-R,BOX-T"}));
    ASSERT_EQ(table.exit, 0) << table.err;
    EXPECT_NE(table.out.find("*     N  EU        FEI\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("   68  pass     1.46\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("*        no data\n"), std::string::npos) << table.out;
}

// The same duty written in other units must give byte-identical CSV, so every input is converted
// back to m3/h, Pa and kg/m3 before selection.
TEST(CliSelect, UnitsAreConvertedWithTheUnitTable)
{
    test::DataDir dir;
    write_catalogue(dir);
    const CliRun metric = talvero_cli(with_duty({"select", "--series", "FAM-R", "--format", "csv"}));
    // 2000 m3/h = 0.5555555556 m3/s; 1000 Pa = 101.9716213 mm wg; 1.22309485549 kg/m3 = 0.07635752625 lb/ft3.
    const CliRun other = talvero_cli({"select", "--series", "FAM-R", "--format", "csv", "--flow", "0.5555555556 m3/s",
                                   "--pressure", "101.9716213mmwg", "--total", "--density", "0.07635752625lb/ft3"});
    ASSERT_EQ(other.exit, 0) << other.err;
    // Comparing whole outputs also proves the rounding after conversion lands on the same printed
    // digits.
    EXPECT_EQ(other.out, metric.out);

    // Shaft power 0.88 kW * 1.341 = 1.18 hp; velocity 11.111 m/s * 196.85 = 2187 ft/min.
    const CliRun us = talvero_cli(with_duty({"select", "--series", "FAM-R", "--format", "csv", "--us-units"}));
    ASSERT_EQ(us.exit, 0) << us.err;
    // --us-units renames the power and velocity columns and converts only those; efficiency,
    // speed, sound and SFP stay as in the metric row.
    EXPECT_NE(us.out.find("shaft_power_hp,speed_rpm,outlet_velocity_fpm"), std::string::npos) << us.out;
    EXPECT_NE(us.out.find("FAM 400 R,63.1,58.4,1.18,1450,2187,74.4,1.864,"), std::string::npos) << us.out;
}

// Each row gives the words, the expected exit code and a fragment the error text must hold. In
// these rows bad input or usage exits 2, a catalogue that yields no fan exits 3, and a missing
// archive still exits 0 while the next series runs.
TEST(CliSelect, ErrorsAndLibraryCodes)
{
    test::DataDir dir;
    write_catalogue(dir);
    struct Row {
        const char* what;
        std::vector<std::string> words;
        int exit;
        const char* message;
    } rows[] = {
        {"missing archive, next series still runs", with_duty({"select", "--series", "NONE-R,FAM-R"}), 0,
         "NONE-R - The required archive doesn't exist"},
        {"no fan meets the duty", with_duty({"select", "--series", "FAM-R"}, {"--flow", "2000", "--pressure", "100000"}), 3,
         "There is no fan in the selected archive compatible with input data - FAM-R"},
        {"unknown unit", with_duty({"select", "--series", "FAM-R"}, {"--flow", "2000 gal", "--pressure", "1000"}), 2,
         "unknown unit"},
        {"zero flow", with_duty({"select", "--series", "FAM-R"}, {"--flow", "0", "--pressure", "1000"}), 2,
         "The Air Volume cannot be ZERO!"},
        {"noise data of other fans", with_duty({"select", "--series", "BAD-R"}), 3, "BAD-R - no fan listed"},
        {"no series", with_duty({"select"}), 2, "--series is required"},
        {"unknown option", with_duty({"select", "--series", "FAM-R", "--colour", "red"}), 2, "unknown option --colour"},
        {"unknown fan", with_duty({"fan", "FAM 999 R"}), 3, "FAM 999 R - The required fan doesn't exist"},
    };
    // All rows share one catalogue folder; no row changes files, so their order does not matter.
    for (const auto& r : rows) {
        const CliRun run = talvero_cli(r.words);
        EXPECT_EQ(run.exit, r.exit) << r.what << "\n" << run.err;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << r.what << "\n" << run.err;
    }
}

// Fan lookup is expected to ignore case: "fam 400 r" finds FAM 400 R.
TEST(CliFan, OperatingPointAndSpectrum)
{
    test::DataDir dir;
    write_catalogue(dir);
    // JSON output holds the operating point, an 8000 Hz spectrum band and the energy section with
    // the figures worked in the select test.
    const CliRun run = talvero_cli(with_duty({"fan", "fam 400 r", "--format", "json"}));
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("\"quantity\": \"fan speed\", \"value\": 1450"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"band Hz\": 8000"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"operating_point\""), std::string::npos);
    // The energy section with the inputs of each figure (worked in the select test).
    EXPECT_NE(run.out.find("\"quantity\": \"efficiency grade N\", \"value\": 68"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"quantity\": \"electric input power\", \"value\": 0.923"), std::string::npos);
    EXPECT_NE(run.out.find("\"quantity\": \"fan energy index FEI\", \"value\": 1.46"), std::string::npos);
    EXPECT_NE(run.out.find("\"note\": \"pass\""), std::string::npos);
    // Removing the energy data file affects only later runs in this test, since each test builds
    // its own folder.
    std::filesystem::remove(dir.path() / "FAM-R.NRG");
    const CliRun bare = talvero_cli(with_duty({"fan", "FAM 400 R"}));
    EXPECT_NE(bare.out.find("not computed: no energy data file for the series"), std::string::npos) << bare.out;
    // --help must succeed even though no duty is given.
    EXPECT_EQ(talvero_cli({"fan", "--help"}).exit, 0);
    // This checks the first JSON run, made while the energy file still existed: the FEI basis row
    // notes total pressure for this housed fan.
    EXPECT_NE(run.out.find("\"note\": \"total pressure\""), std::string::npos);
}

// The value of a quantity row of the JSON output; NaN when absent.
static double json_value(const std::string& out, const std::string& quantity)
{
    // The key copies the exact spacing of the JSON output; stod reads the leading number and stops
    // at the following comma. Only the first match is read.
    const std::string key = "\"quantity\": \"" + quantity + "\", \"value\": ";
    const auto at = out.find(key);
    return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + key.size()));
}

// Sound pressure where the listener stands: one distance term, worked by hand
// from 10 lg(Q / (4 pi r^2) + 4 / R), on every level, so LwA - LpA is that term.
TEST(CliFan, SoundPressureAtTheListener)
{
    // Worked with the default directivity Q = 2: 10 lg(2 / (4 pi x 1)) = -7.98 dB; at 3 m 10
    // lg(0.017684) = -17.52; Q = 1 gives -20.53; adding 4 / 200 = 0.02 gives 10 lg(0.037684) =
    // -14.24.
    test::DataDir dir;
    write_catalogue(dir);
    struct Row {
        const char* what;
        std::vector<std::string> listener;
        double term;  // dB
    } rows[] = {
        {"hemispherical at 1 m", {"--distance", "1"}, -7.98},
        {"hemispherical at 3 m", {"--distance", "3"}, -17.52},
        {"3 m in feet", {"--distance", "9.84252 ft"}, -17.52},
        {"spherical at 3 m", {"--distance", "3", "--directivity", "1"}, -20.53},
        {"room R = 200 m2 at 3 m", {"--distance", "3", "--room-constant", "200"}, -14.24},
        // Sabine: 0.161 x 1242.236 m3 / 1 s = 200 m2.
        {"room from V and T", {"--distance", "3", "--room-volume", "1242.236", "--reverberation-time", "1"}, -14.24},
    };
    // Every row runs the same duty in JSON with only the listener options added, so any change in
    // the levels comes from the distance term alone.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> words = with_duty({"fan", "FAM 400 R", "--format", "json"});
        words.insert(words.end(), r.listener.begin(), r.listener.end());
        const CliRun run = talvero_cli(words);
        ASSERT_EQ(run.exit, 0) << run.err;
        // The printed distance term must match the hand value within 0.005 dB.
        EXPECT_NEAR(json_value(run.out, "distance term"), r.term, 0.005) << run.out;
        for (const char* side : {"outlet", "inlet"}) {
            const double lwa = json_value(run.out, std::string(side) + " LwA");
            const double lpa = json_value(run.out, std::string(side) + " LpA");
            // A positive LwA also proves the row was found, since json_value gives NaN when it is
            // absent.
            ASSERT_GT(lwa, 0) << side;
            EXPECT_NEAR(lpa - lwa, r.term, 0.06) << side;  // both printed to 0.1 dB
        }
        EXPECT_NE(run.out.find("\"sound_pressure\""), std::string::npos);
        EXPECT_NE(run.out.find("\"outlet Lp dB\""), std::string::npos);
    }
    // Without --distance no sound pressure at all.
    EXPECT_EQ(talvero_cli(with_duty({"fan", "FAM 400 R", "--format", "json"})).out.find("sound_pressure"),
              std::string::npos);

    // Each bad listener setting must exit 2 with its message: non-positive or unknown-unit
    // distance, directivity below 1, a zero room constant, a room volume without reverberation
    // time, a room constant given together with volume and time, or directivity without distance.
    struct Bad {
        std::vector<std::string> listener;
        const char* message;
    } bad[] = {
        {{"--distance", "0"}, "--distance must be positive"},
        {{"--distance", "-3"}, "--distance must be positive"},
        {{"--distance", "3 yd"}, "--distance: unknown unit"},
        {{"--distance", "3", "--directivity", "0.5"}, "--directivity must lie from 1"},
        {{"--distance", "3", "--room-constant", "0"}, "--room-constant must be positive"},
        {{"--distance", "3", "--room-volume", "500"}, "--room-volume and --reverberation-time go together"},
        {{"--distance", "3", "--room-constant", "200", "--room-volume", "500", "--reverberation-time", "1"},
         "--room-constant replaces"},
        {{"--directivity", "2"}, "--directivity needs --distance"},
    };
    for (const Bad& b : bad) {
        // The text format is enough here, since only the exit code and the error text are checked.
        std::vector<std::string> words = with_duty({"fan", "FAM 400 R"});
        words.insert(words.end(), b.listener.begin(), b.listener.end());
        const CliRun run = talvero_cli(words);
        EXPECT_EQ(run.exit, 2) << b.message;
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    }
}

#ifdef TALVERO_SAMPLE_DIR
// The generated sample catalogue: every series, a duty in the middle of the
// range, a ranked list at once.
TEST(CliSelect, SampleCatalogueGivesARankedList)
{
    // Built only when TALVERO_SAMPLE_DIR is defined; the temporary folder only holds the stderr
    // file, while the data is read through --data-dir.
    test::TempWorkDir work;
    const CliRun run = talvero_cli({"--data-dir", TALVERO_SAMPLE_DIR, "select", "--series", "all", "--flow", "10000",
                                    "--pressure", "500", "--format", "csv"});
    ASSERT_EQ(run.exit, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line, first_fan;
    std::getline(lines, line);  // heading
    // Efficiency is a percentage, so 100 is a ceiling the first row cannot exceed.
    double previous = 100;
    int rows = 0;
    while (std::getline(lines, line)) {
        const auto comma = line.find(',');
        // The text after the first comma starts with total_efficiency_pct; stod stops at the next
        // comma.
        const double efficiency = std::stod(line.substr(comma + 1));
        EXPECT_GT(efficiency, 0);
        EXPECT_LE(efficiency, previous) << line;
        previous = efficiency;
        // The first row is the most efficient fan, kept for the fan command at the end.
        if (rows++ == 0) first_fan = line.substr(0, comma);
    }
    EXPECT_GE(rows, 3);

    // Energy figures for every fan, or the reason, and physically sensible:
    // a backward-curved fan near its peak well above its target; forward-curved
    // fans, at the edge of their range, with a lower index.
    const CliRun csv = talvero_cli({"--data-dir", TALVERO_SAMPLE_DIR, "select", "--series", "all", "--flow", "10000",
                                    "--pressure", "500", "--format", "csv"});
    std::istringstream energy_lines(csv.out);
    std::getline(energy_lines, line);
    double best_backward_fei = 0, worst_forward_fei = 10, best_forward_fei = 0;
    double worst_forward_efficiency = 100, best_forward_efficiency = 0;
    bool first_backward = true;
    while (std::getline(energy_lines, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        // getline drops a trailing empty field, so a row ending in an empty energy_note yields 13
        // cells; padding to 14 keeps cells[13] readable.
        cells.resize(14);
        SCOPED_TRACE(line);
        // Cells 9, 11 and 12 are grade N, pass or fail, and FEI; when any is empty the note in
        // cell 13 must give the reason.
        const bool figures = !cells[9].empty() && !cells[11].empty() && !cells[12].empty();
        EXPECT_TRUE(figures || !cells[13].empty());
        if (!figures) continue;
        const double grade = std::stod(cells[9]), required = std::stod(cells[10]), fei = std::stod(cells[12]);
        // Pass exactly when the grade reaches the required grade, for example 68 against 67.
        EXPECT_EQ(cells[11], grade >= required ? "pass" : "fail");
        EXPECT_GT(fei, 0.5);
        EXPECT_LT(fei, 2.0);
        // A prefix test on CBK plus a final R picks the housed backward-curved series; since rows
        // are ranked, the first match is its most efficient fan.
        if (cells[0].rfind("CBK", 0) == 0 && cells[0].back() == 'R' && first_backward) {
            first_backward = false;
            EXPECT_GE(grade, required + 3);  // CBK 710 R: N 71.7 against 67
            best_backward_fei = fei;
        }
        if (cells[0].rfind("CFW", 0) == 0) {
            const double efficiency = std::stod(cells[1]);
            // The comma operator updates both values together, so each FEI stays paired with the
            // efficiency it was recorded at.
            if (efficiency < worst_forward_efficiency) worst_forward_efficiency = efficiency, worst_forward_fei = fei;
            if (efficiency > best_forward_efficiency) best_forward_efficiency = efficiency, best_forward_fei = fei;
        }
    }
    // At least one housed CBK row had energy figures.
    EXPECT_FALSE(first_backward);
    EXPECT_LT(worst_forward_fei, best_forward_fei);
    EXPECT_LT(best_forward_fei, best_backward_fei);
    // The top-ranked fan must also run alone through the fan command and print its spectrum up to
    // 8000 Hz.
    const CliRun fan = talvero_cli({"--data-dir", TALVERO_SAMPLE_DIR, "fan", first_fan, "--flow", "10000",
                                    "--pressure", "500"});
    EXPECT_EQ(fan.exit, 0) << fan.err;
    EXPECT_NE(fan.out.find("8000"), std::string::npos);
}

// The FEI basis follows the fan type: the plug fans of series CBK-P are rated
// on the static-pressure basis, which has no reference fan here; the
// housed CBK-R keeps its total-pressure figure.
TEST(CliFan, FeiBasisFollowsTheFanType)
{
    // The plug fan CBK 250 P at this free-outlet duty: its FEI basis row carries an empty value
    // and the note "static pressure".
    test::TempWorkDir work;
    const std::vector<std::string> duty = {"--flow", "1159.1", "--pressure", "524.194", "--total", "--free-outlet",
                                           "--density", "1.15", "--format", "json"};
    std::vector<std::string> plug = {"--data-dir", TALVERO_SAMPLE_DIR, "fan", "CBK 250 P"};
    plug.insert(plug.end(), duty.begin(), duty.end());
    const CliRun p = talvero_cli(plug);
    ASSERT_EQ(p.exit, 0) << p.err;
    EXPECT_NE(p.out.find("\"quantity\": \"FEI basis (ANSI/AMCA 208)\", \"value\": \"\", \"unit\": \"\", \"note\": "
                         "\"static pressure\""),
              std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("not computed: unhoused fans are rated on the static-pressure basis"), std::string::npos);
    // The fan's own input power is still reported, but with no reference fan on that basis the
    // reference row is absent, so json_value returns NaN.
    EXPECT_GT(json_value(p.out, "fan input power at the duty"), 0);
    EXPECT_TRUE(std::isnan(json_value(p.out, "reference fan input power")));

    // The housed CBK 710 R at 10000 m3/h and 500 Pa keeps the total-pressure basis and an FEI
    // above 1.
    const CliRun r = talvero_cli({"--data-dir", TALVERO_SAMPLE_DIR, "fan", "CBK 710 R", "--flow", "10000", "--pressure",
                                  "500", "--format", "json"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("\"note\": \"total pressure\""), std::string::npos) << r.out;
    EXPECT_GT(json_value(r.out, "fan energy index FEI"), 1);
}
#endif
