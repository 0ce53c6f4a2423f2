// Command lines as a script writer types them, run in-process: every bad
// value is refused the same way (exit 2, a message naming the option), and
// what the tool prints is always valid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "cli.hpp"
#include "engine/belt/belt_fixture.hpp"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// The tool runs in-process through talvero::cli::run with string streams in place of the terminal,
// so no shell or built program is involved and both streams are captured whole.
Outcome talvero_run(const std::vector<std::string>& words)
{
    std::ostringstream out, err;
    const int code = talvero::cli::run(words, out, err);
    return {code, out.str(), err.str()};
}

struct BadLine {
    std::vector<std::string> words;
    std::string message;  // a phrase of the first line on stderr
};

// Lets GoogleTest name a failing parameter by its quoted words, e.g. 'fan' '' '--flow' '1000'.
std::ostream& operator<<(std::ostream& os, const BadLine& b)
{
    for (const auto& w : b.words) os << "'" << w << "' ";
    return os;
}

const std::vector<std::string> kFan = {"fan", "FAM 400 R", "--pressure", "500", "--total"};
const std::vector<std::string> kCurves = {"curves", "FAM 400 R"};
const std::vector<std::string> kBelt = {"belt", "FAM 400 R", "--fan-speed", "1000", "--power", "5"};

// base is taken by value, so the shared kFan, kCurves and kBelt lines stay unchanged.
std::vector<std::string> with(std::vector<std::string> base, std::initializer_list<std::string> more)
{
    base.insert(base.end(), more);
    return base;
}

class BadCommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, ExitsTwoNamingTheOption)
{
    talvero::test::BeltData data;
    const Outcome r = talvero_run(GetParam().words);
    EXPECT_EQ(r.code, 2) << r.err;
    // Only the first line of stderr is searched, so the expected phrase must lead the message;
    // with no newline, find gives npos and the whole text is searched.
    EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(GetParam().message), std::string::npos) << r.err;
    // A refused command line must print no result at all, not a partial table.
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// The table covers numbers the parser must refuse (hexadecimal, a leading blank, inf, the
// overflowing 1e999), designations of 0 or more than 15 characters, unknown and valueless options
// in either position, values out of range, and options given twice, including the global
// --data-dir before and after the command.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    testing::Values(
        BadLine{with(kCurves, {"--flow", "-1", "--pressure", "500"}), "--flow must be positive"},
        BadLine{with(kCurves, {"--flow", "1000", "--pressure", "0"}), "--pressure must be positive"},
        BadLine{with(kCurves, {"--flow", "1000", "--pressure", "500", "--density", "0"}), "--density must be positive"},
        BadLine{with(kCurves, {"--flow", "0x10", "--pressure", "500"}), "--flow: \"0x10\" is not a number"},
        BadLine{{"fan", "FAM 400 R        ZZZZ", "--flow", "1000", "--pressure", "500"}, "1 to 15 characters"},
        BadLine{{"fan", "", "--flow", "1000", "--pressure", "500"}, "1 to 15 characters"},
        BadLine{with(kFan, {"--flow", "0x10"}), "--flow: \"0x10\" is not a number"},
        BadLine{with(kFan, {"--flow", " 1000"}), "--flow: \" 1000\" is not a number"},
        BadLine{with(kFan, {"--flow", "inf"}), "--flow: \"inf\" is not a number"},
        BadLine{with(kFan, {"--flow", "1000", "--bogus"}), "unknown option --bogus"},
        BadLine{with(kFan, {"--bogus", "1", "--flow", "1000"}), "unknown option --bogus"},
        BadLine{with(kFan, {"--flow"}), "option --flow needs a value"},
        BadLine{{"select", "--series", "FAM-R", "--flow", "1e999", "--pressure", "500"}, "--flow: \"1e999\""},
        BadLine{with(kBelt, {"--section", "SPA", "--frequency", "55"}), "--frequency must be 50 or 60"},
        BadLine{with(kBelt, {"--section", "SPA", "--poles", "3"}), "--poles must be 2, 4, 6 or 8"},
        BadLine{with(kBelt, {"--section", "SPA", "--life", "-5"}), "--life must not be negative"},
        BadLine{with(kBelt, {"--section", "SPA", "--centre-distance", "-100"}), "--centre-distance must not be negative"},
        BadLine{with(kBelt, {"--section", "SPA", "--speed-change", "-10"}), "--speed-change must not be negative"},
        BadLine{with(kBelt, {"--section", "SPA 5,1"}), "the lowest belt count comes first"},
        BadLine{with(kBelt, {"--section", "SPA 0,0"}), "belt counts run from 1 to 10, not 0"},
        BadLine{with(kBelt, {"--section", "SPA 1,1000"}), "belt counts run from 1 to 10, not 1000"},
        BadLine{with(kBelt, {"--section", "SPA 2.5"}), "belt counts run from 1 to 10, not 2.5"},
        BadLine{with(kBelt, {"--section", "SPA", "--check", "118,200,1.5"}), "number of belts is a whole number"},
        BadLine{with(kBelt, {"--section", "SPA", "--check", "118.5,200,2"}), "pulley diameters are whole millimetres"},
        // Out of range: what the library would refuse as wrong data or take another way.
        BadLine{with(kBelt, {"--section", "SPA", "--centre-distance", "1e300"}),
                "--centre-distance must not be negative (0: none) or above 100000 mm (given: \"1e300\")"},
        BadLine{with(kBelt, {"--section", "SPA", "--life", "5e9"}), "--life must not be negative"},
        BadLine{with(kBelt, {"--section", "SPA", "--motor", "1e12,7.5,42,0,1660,20000,ball"}),
                "--motor speed must be positive and not above 100000 rpm"},
        BadLine{with(kBelt, {"--section", "SPA", "--check", "1e12,200,2"}), "--check motor pulley must be a whole number"},
        BadLine{with(kFan, {"--flow", "1e308"}), "--flow must be positive and not above 100000000 m3/h"},
        BadLine{with(kFan, {"--flow", "1e300 m3/s"}), "--flow must be positive"},
        BadLine{with(kFan, {"--flow", "1000", "--temperature", "-300C"}),
                "--temperature must lie above -273.15 \u00b0C (absolute zero)"},
        BadLine{with(kFan, {"--flow", "1000", "--temperature", "-460 F"}), "--temperature must lie above -273.15"},
        BadLine{with(kFan, {"--flow", "1000", "--altitude", "50000"}), "--altitude must lie from -10000 m to 20000 m"},
        BadLine{with(kFan, {"--flow", "1000", "--density", "1e40"}), "--density must be positive and not above"},
        BadLine{with(kFan, {"--flow", "1000", "--motor-efficiency", "150"}), "--motor-efficiency must be positive"},
        BadLine{with(kCurves, {"--flow", "1e9", "--pressure", "500"}), "--flow must be positive and not above"},
        BadLine{with(kCurves, {"--flow", "1000", "--pressure", "500", "--temperature", "-274"}), "--temperature"},
        // Given twice: which value was meant cannot be known.
        BadLine{with(kFan, {"--flow", "1000", "--flow", "2000"}), "option --flow is given twice"},
        BadLine{with(kFan, {"--flow", "1000", "--total"}), "option --total is given twice"},
        BadLine{with(kBelt, {"--section", "SPA", "--power", "5"}), "option --power is given twice"},
        BadLine{{"--data-dir", ".", "fan", "FAM 400 R", "--data-dir", ".", "--flow", "1000", "--pressure", "500"},
                "option --data-dir is given twice"}));

TEST(CliConventions, VersionAndExitCodesInEveryHelp)
{
    Outcome r = talvero_run({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "talvero 2.1.0\n");
    // Every registered command's help must exit 0 and state the exit codes, so a new command
    // without that section fails here.
    for (const auto& [name, command] : talvero::cli::commands()) {
        r = talvero_run({name, "--help"});
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_NE(r.out.find("exit codes"), std::string::npos) << name;
    }
}

// A command of the test's own prints one result that is not a number.
const talvero::cli::Register kNotANumber{
    {"test-not-a-number", "prints a NaN", "usage: talvero test-not-a-number FORMAT\n",
     [](const std::vector<std::string>& words, talvero::cli::Context& context) {
         talvero::cli::Table t;
         t.columns = {"name", "value", "other"};
         t.numeric = {false, true, true};
         // The name holds an escape byte and a carriage return to check that data text is cleaned
         // before printing. The value column holds a NaN; the other column holds 1.5.
         t.rows.push_back({"FAM\x1b[2J 400\r R", talvero::cli::format_fixed(std::numeric_limits<double>::quiet_NaN(), 1),
                           talvero::cli::format_number(1.5)});
         // words.at(0) throws when no format word is given, rather than reading past the end.
         t.print(context.out, talvero::cli::parse_format(words.at(0)));
         return 0;
     }}};

TEST(CliOutput, NotANumberIsNullInJsonAndTheCommandFails)
{
    Outcome r = talvero_run({"test-not-a-number", "json"});
    // The command itself returns 0, so the exit code 3 and the message must come from the tool's
    // handling of the NaN it printed.
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("not a number"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"value\": null, \"other\": 1.5"), std::string::npos) << r.out;
    // The NaN must appear only as JSON null, never as the text nan.
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
}

TEST(CliOutput, ControlBytesOfDataTextsNeverReachTheTerminal)
{
    for (const char* format : {"table", "csv"}) {
        const Outcome r = talvero_run({"test-not-a-number", format});
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << format;
        EXPECT_EQ(r.out.find('\r'), std::string::npos) << format;
        // Both control bytes are replaced by '?' in the table and CSV formats, as the expected
        // "FAM?[2J 400? R" shows.
        EXPECT_NE(r.out.find("FAM?[2J 400? R"), std::string::npos) << r.out;
    }
}

TEST(CliInput, GoodNumbersStillRead)
{
    // Units, a sign and exponents are still numbers; hexadecimal and blanks are not.
    EXPECT_EQ(talvero::cli::parse_number("+1.5e3", "x"), 1500.0);
    EXPECT_EQ(talvero::cli::parse_number("-2", "x"), -2.0);
    EXPECT_EQ(talvero::cli::parse_number(".5", "x"), 0.5);
    // A doubled sign and a decimal comma are refused as usage errors rather than read partly.
    EXPECT_THROW(talvero::cli::parse_number("+-1", "x"), talvero::cli::UsageError);
    EXPECT_THROW(talvero::cli::parse_number("1,5", "x"), talvero::cli::UsageError);
    // leading_number reads only the numeric prefix: "2.8m3/s" gives the value 2.8 with 3
    // characters used, leaving "m3/s" as the unit text.
    const auto n = talvero::cli::leading_number("2.8m3/s");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->value, 2.8);
    EXPECT_EQ(n->used, 3u);
}

}  // namespace
