// talvero belt, run in-process on a small data folder.
#include <gtest/gtest.h>

#include <sstream>

#include "belt_fixture.hpp"
#include "cli.hpp"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome belt(std::vector<std::string> words)
{
    words.insert(words.begin(), "belt");
    std::ostringstream out, err;
    const int code = talvero::cli::run(words, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(BeltCli, ListsDrivesAndDetails)
{
    talvero::test::BeltData data;
    Outcome r = belt({"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--format", "csv"});
    ASSERT_EQ(r.code, 0) << r.err;
    // the grid's columns; the first drive as worked out in the engine tests
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "#,grooves,motor pulley mm,fan pulley mm,speed rpm,bearing life h,centre dist. mm,belt length mm,"
              "belt speed m/s");
    const std::string first = r.out.substr(r.out.find('\n') + 1, r.out.find('\n', r.out.find('\n') + 1) - r.out.find('\n') - 1);
    EXPECT_EQ(first.rfind("1,4,100,140,1021,", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 12), ",209,800,7.5") << first;
    EXPECT_NE(r.out.find("\n4,4,140,200,1001,"), std::string::npos);

    r = belt({"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--detail", "1", "--format",
              "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("{\"field\": \"motor bush\", \"value\": 1615, \"unit\": \"\"}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"field\": \"dynamic shaft load\", \"value\": "), std::string::npos);

    // a motor of one's own: each value of --motor lands in its own field
    r = belt({"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--motor",
              "1450,7.5,42,0,1660,20000,roller", "--detail", "1", "--format", "csv"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* line : {"\nmotor speed,1450,rpm\n", "\nmotor power,7.5,kW\n", "\ndesign power,9.75,kW\n",
                             "\nmotor shaft,42,mm\n", "\nmotor nominal radial load,1660,N\n",
                             "\nmotor nominal bearing life,20000,h\n", "\nmotor bearing exponent,3.3333333,\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    // the same motor through the separate options sizes the same drives
    const std::vector<std::string> same{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA"};
    for (const char* detail : {"0", "1"}) {
        std::vector<std::string> packed = same, separate = same;
        packed.insert(packed.end(), {"--motor", "1450,7.5,42,1.5,1660,20000,roller"});
        separate.insert(separate.end(), {"--motor-speed", "1450", "--motor-power", "7.5", "--shaft", "42",
                                         "--service-factor", "1.5", "--radial-load", "1660", "--motor-life", "20000",
                                         "--bearing", "roller"});
        if (detail[0] == '1')
            for (auto* words : {&packed, &separate}) words->insert(words->end(), {"--detail", "1", "--format", "csv"});
        const Outcome a = belt(packed), b = belt(separate);
        ASSERT_EQ(b.code, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
        if (detail[0] == '1') {
            EXPECT_NE(b.out.find("\ndesign power,11.25,kW\n"), std::string::npos) << b.out;
        }
    }

    r = belt({"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--check", "100,140,4"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("1 drive,"), std::string::npos) << r.out;
}

TEST(BeltCli, ErrorsAreExplained)
{
    talvero::test::BeltData data;
    struct Row {
        std::vector<std::string> words;
        int code;
        std::string text;
    } rows[] = {
        {{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPX"}, 3,
         "belt section \"SPX\" is not in the belt catalogue (code 211)"},
        {{"FAM 400 R", "--fan-speed", "300", "--power", "5", "--section", "SPA"}, 3,
         "within the allowed change of 50 rpm"},
        {{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--check", "100,141,4"}, 3,
         "(code 219)"},
        {{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA 2,x"}, 2, "must be whole numbers"},
        {{"FAM 999 Q", "--fan-speed", "1000", "--power", "5", "--section", "SPA"}, 3, "no fan archive"},
        {{"FAM 400 R", "--fan-speed", "1000", "--section", "SPA"}, 2, "--power is required"},
        {{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--motor", "1450,7.5"}, 2,
         "--motor needs"},
        {{"FAM 400 R", "--fan-speed", "1000", "--section", "SPA", "--motor-speed", "1450", "--motor-power", "7.5",
          "--shaft", "42", "--radial-load", "1660"},
         2, "(--motor-life is missing)"},
        {{"FAM 400 R", "--fan-speed", "1000", "--section", "SPA", "--motor-speed", "0", "--motor-power", "7.5",
          "--shaft", "42", "--radial-load", "1660", "--motor-life", "20000"},
         2, "--motor-speed must be positive"},
        {{"FAM 400 R", "--fan-speed", "1000", "--section", "SPA", "--motor-speed", "1450", "--motor-power", "7.5",
          "--shaft", "42", "--radial-load", "1660", "--motor-life", "20000", "--bearing", "needle"},
         2, "--bearing must be ball or roller"},
        {{"FAM 400 R", "--fan-speed", "1000", "--section", "SPA", "--motor", "1450,7.5,42,0,1660,20000,ball",
          "--shaft", "42"},
         2, "either with --motor or with the separate options"},
        {{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--service-factor", "0"}, 2,
         "--service-factor must be positive"},
        {{"FAM 400 R", "--fan-speed", "1000", "--power", "5", "--section", "SPA", "--detail", "9"}, 2,
         "the list has 4 drive(s)"},
    };
    for (const auto& row : rows) {
        const Outcome r = belt(row.words);
        EXPECT_EQ(r.code, row.code) << r.err;
        EXPECT_NE(r.err.find(row.text), std::string::npos) << r.err;
    }
}
