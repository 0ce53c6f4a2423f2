#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "fixture.hpp"
#include "frame/datadir.hpp"
#include "talvero/talvero.h"

using namespace talvero;

struct NameCase {
    std::string designation;
    std::string extension;
    std::string base;
    std::string expected;
};

class FileName : public testing::TestWithParam<NameCase> {};

TEST_P(FileName, FollowsTheWordsOfTheDesignation)
{
    const auto& c = GetParam();
    const auto field = test::designation_field(c.designation);
    EXPECT_EQ(data_file_name(field.data(), c.extension, c.base), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, FileName,
    testing::Values(NameCase{"FAM 400", "DAT", "", "FAM.DAT"},
                    NameCase{"FAM 400 R", "DAT", "", "FAM-R.DAT"},
                    NameCase{"FAM 400 R T", "DAT", "", "FAM-R-T.DAT"},
                    // five words: everything after the third blank, blanks included
                    NameCase{"FAM 400 R T X", "ACS", "", "FAM-R-T X.ACS"},
                    // a blank just before the NUL does not start a word
                    NameCase{"FAM 400 ", "DAT", "", "FAM.DAT"},
                    // a product code has no blank: only a base names its file
                    NameCase{"FAM-R", "DAT", "", ""},
                    NameCase{"", "DAT", "FAM-R", "FAM-R.DAT"},
                    NameCase{"FAM 400 R", "BMP", "OTHER", "OTHER.BMP"},
                    // the name is cut at 20 characters
                    NameCase{"", "DAT", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ.DA"}));

TEST(ProductCodes, ReadsTenColumnFieldsSkippingBlankLines)
{
    test::DataDir dir;
    dir.write_lines("TAL_INI.INI", {"  FAM-R   and a comment", "", "      ", "ax-b", "   TOOLONGCODE12", "LAST"});
    EXPECT_EQ(read_product_codes(), (std::vector<std::string>{"FAM-R", "ax-b", "TOOLONG", "LAST"}));
}

TEST(ProductCodes, KeepsTheFirstHundredCodes)
{
    test::DataDir dir;
    std::vector<std::string> lines;
    for (int i = 1; i <= 105; ++i) lines.push_back("C" + std::to_string(i));
    dir.write_lines("TAL_INI.INI", lines, "\n");
    const auto codes = read_product_codes();
    ASSERT_EQ(codes.size(), 100u);
    EXPECT_EQ(codes.front(), "C1");
    EXPECT_EQ(codes.back(), "C100");

    int32_t count = -1;
    std::string field(1000, '#');
    GET_INI_CONFIG(&count, field.data());
    EXPECT_EQ(count, 100);
    EXPECT_EQ(field.substr(990), "C100      ");
}

TEST(ProductCodes, MissingListLeavesTheCodesUntouched)
{
    test::DataDir dir;
    int32_t count = -1;
    std::string field(1000, '#');
    GET_INI_CONFIG(&count, field.data());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(field, std::string(1000, '#'));
}

TEST(DataFiles, FoundRegardlessOfCaseOfFolderAndFile)
{
    test::DataDir dir("Talvero_it");
    dir.write("fam-r.dat", "x");
    dir.write("Tal_Ini.ini", "FAM-R\r\n");
    const auto found = find_data_file("FAM-R.DAT");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "fam-r.dat");
    EXPECT_EQ(read_product_codes(), std::vector<std::string>{"FAM-R"});
}

TEST(DataFiles, ExactNameWinsOverOtherCases)
{
    test::DataDir dir;
    dir.write("fam-r.nse", "a");
    dir.write("FAM-R.NSE", "b");
    EXPECT_EQ(find_data_file("FAM-R.NSE")->filename(), "FAM-R.NSE");
    EXPECT_EQ(find_data_file("fam-r.nse")->filename(), "fam-r.nse");
}

TEST(DataFiles, NamesThatLeaveTheDataFolderAreNotFound)
{
    test::DataDir dir;
    dir.write("X.DAT", "x");
    std::filesystem::create_directories(dir.work() / "outside");
    {
        std::ofstream(dir.work() / "outside" / "Y.DAT") << "y";
        std::ofstream(dir.work() / "Z.DAT") << "z";
    }
    for (const char* name : {"../Z.DAT", "..", "../outside/Y.DAT", "outside/Y.DAT", "..\\Z.DAT", "X\x01.DAT",
                             "/etc/passwd", ""})
        EXPECT_FALSE(find_data_file(name)) << name;
    EXPECT_TRUE(find_data_file("X.DAT"));
    // A designation whose words carry a path is simply a file that is not there.
    const auto field = test::designation_field("A 1 ../../Z");
    EXPECT_FALSE(find_data_file(data_file_name(field.data(), "DAT")));
}

// The library keeps a data folder's listing between calls once the folder
// has not changed for a while (here: its time set an hour back). A file
// added, renamed or removed is seen at the next look-up, also when the
// folder's modification time reads as before (a coarse clock).
TEST(DataFiles, ChangesBetweenCallsAreSeen)
{
    namespace fs = std::filesystem;
    test::DataDir dir;
    dir.write("fam-r.dat", "x");
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto settle = [&] { fs::last_write_time(dir.path(), old_time); };
    auto found = [](const char* name) -> std::string {
        const auto path = find_data_file(name);
        return path ? path->filename().string() : "";
    };
    settle();
    EXPECT_EQ(found("FAM-R.DAT"), "fam-r.dat");
    EXPECT_EQ(found("FAM-R.NSE"), "");  // a miss answered by the kept listing

    dir.write("fam-r.nse", "n");
    EXPECT_EQ(found("FAM-R.NSE"), "fam-r.nse");

    settle();
    EXPECT_EQ(found("FAM-R.NSE"), "fam-r.nse");
    fs::rename(dir.path() / "fam-r.nse", dir.path() / "Other.nse");
    settle();  // the same time as the kept listing's
    EXPECT_EQ(found("FAM-R.NSE"), "");
    EXPECT_EQ(found("OTHER.NSE"), "Other.nse");

    settle();
    EXPECT_EQ(found("OTHER.NSE"), "Other.nse");
    fs::remove(dir.path() / "Other.nse");
    settle();
    EXPECT_EQ(found("OTHER.NSE"), "");

    // The whole folder replaced by another of the same name and time.
    settle();
    EXPECT_EQ(found("FAM-R.NSE"), "");
    fs::rename(dir.path(), dir.work() / "old");
    fs::create_directory(dir.path());
    dir.write("Fam-R.Nse", "m");
    settle();
    EXPECT_EQ(found("FAM-R.DAT"), "");
    EXPECT_EQ(found("FAM-R.NSE"), "Fam-R.Nse");
}

TEST(LanguageCodes, IndexOneToSix)
{
    EXPECT_EQ(language_code(1), "DEU");
    EXPECT_EQ(language_code(2), "ENU");
    EXPECT_EQ(language_code(6), "CUS");
    EXPECT_EQ(language_code(0), "");
    EXPECT_EQ(language_code(7), "");
}
