#include <gtest/gtest.h>

#include <cstring>

#include <cmath>

#include "fixture.hpp"
#include "frame/archive.hpp"
#include "frame/datadir.hpp"
#include "talvero/talvero.h"

using namespace talvero;

TEST(FanRecordLayout, FieldsSitAtTheirOffsets)
{
    FanRecord fan = test::sample_fan("FAM 400 R");
    fan.pressure[6] = 6.5;
    fan.power[4] = 4.5;
    fan.outlet_area = 0.123;
    fan.param[90] = 90.5f;
    fan.standard[15] = 15.5f;
    fan.curves[3].groups[14][8] = 148.5;
    fan.curves[0].groups[1][0] = 10.5;
    const auto bytes = encode_fan_record(fan);
    auto at = [&](std::size_t offset, auto value) {
        decltype(value) stored;
        std::memcpy(&stored, bytes.data() + offset, sizeof stored);
        return stored;
    };
    EXPECT_EQ(std::string(bytes.data(), 18), "FAM 400 R         ");
    EXPECT_EQ(at(18 + 6 * 8, 0.0), 6.5);
    EXPECT_EQ(at(74 + 4 * 8, 0.0), 4.5);
    EXPECT_EQ(at(186, 0.0), 0.123);
    EXPECT_EQ(at(194 + 90 * 4, 0.0f), 90.5f);
    EXPECT_EQ(at(558 + 15 * 4, 0.0f), 15.5f);
    // curve table 1, group 1 starts 9 doubles after the table
    EXPECT_EQ(at(622 + 9 * 8, 0.0), 10.5);
    EXPECT_EQ(at(3862 + 134 * 8, 0.0), 148.5);

    const FanRecord back = decode_fan_record(bytes);
    EXPECT_EQ(back.designation, "FAM 400 R");
    EXPECT_EQ(back.curves[3].groups[14][8], 148.5);
    EXPECT_EQ(back.param[90], 90.5f);
}

TEST(FanArchive, CountsWholeRecordsOnly)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R"), test::sample_fan("FAM 450 R")});
    // A truncated third fan: its partial record is not a record.
    std::string bytes(kFanRecordLength * 3 + 100, '\0');
    {
        std::ifstream in(dir.path() / "FAM-R.DAT", std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(kFanRecordLength * 3));
    }
    dir.write("FAM-R.DAT", bytes);
    auto archive = FanArchive::open(dir.path() / "FAM-R.DAT");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->count(), 3u);
    EXPECT_EQ(archive->read(3)->designation, "FAM 450 R");
    EXPECT_FALSE(archive->read(4));  // the end flag
    EXPECT_EQ(archive->find("FAM 450 R   "), 3u);
    EXPECT_FALSE(archive->find("FAM 500 R"));
}

TEST(FanArchive, DamagedNumbersAreReadNotTrusted)
{
    test::DataDir dir;
    FanRecord fan = test::sample_fan("FAM 400 R");
    fan.pressure[0] = std::nan("");
    fan.qmax = INFINITY;
    dir.write_archive("FAM-R.DAT", "V1", {fan});
    auto archive = FanArchive::open(dir.path() / "FAM-R.DAT");
    const auto back = archive->read(2);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(back->pressure[0]));
    EXPECT_TRUE(std::isinf(back->qmax));
}

TEST(FindArchive, SeriesByCodeAndFanByWords)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {});
    dir.write_archive("FAM-R-T.DAT", "V1", {});
    EXPECT_EQ(find_archive("FAM-R")->filename(), "FAM-R.DAT");
    EXPECT_EQ(find_archive("FAM 400 R")->filename(), "FAM-R.DAT");
    EXPECT_EQ(find_archive("FAM 400 R T")->filename(), "FAM-R-T.DAT");
    EXPECT_FALSE(find_archive("FAM 400 X"));
    EXPECT_FALSE(find_archive("../FAM-R"));
}

TEST(NoiseRecord, DesignationMatchesIgnoringCaseAndLeadingBlanks)
{
    test::DataDir dir;
    NoiseRecord record;
    record.designation = "  fam 400 r";
    record.tables[2].columns = 7;
    record.tables[2].rows = 5;
    record.tables[2].values[25 * 1 + 2] = 3.5f;  // row 2, column 3
    NoiseRecord other;
    other.designation = "FAM 450 R";
    dir.write_noise("FAM-R.nse", {record, other});

    const auto path = dir.path() / "FAM-R.nse";
    const auto read = read_noise_record(path, 2, "FAM 400 R");
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.record.tables[2].columns, 7);
    EXPECT_EQ(read.record.tables[2].rows, 5);
    EXPECT_EQ(read.record.tables[2].at(2, 3), 3.5f);

    EXPECT_EQ(read_noise_record(path, 3, "FAM 400 R").error, 111);  // another fan's record
    EXPECT_EQ(read_noise_record(path, 9, "FAM 400 R").error, 111);  // beyond the end
}

class ArchiveVersions : public testing::Test {
protected:
    std::string version_text(int16_t language)
    {
        std::string text(TALVERO_VERSION_TEXT_LEN, '#');
        GET_ARC_VERSION(&language, text.data());
        EXPECT_EQ(text.find('#'), std::string::npos);
        return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    test::DataDir dir;
};

TEST_F(ArchiveVersions, NoCodeListGivesIniNotFound)
{
    EXPECT_EQ(version_text(2), "INI file not found!\r\n");
}

TEST_F(ArchiveVersions, OneLinePerCodeInListOrder)
{
    dir.write_lines("TAL_INI.INI", {"AAA-R", "BBB-R", "CCC-R"});
    dir.write_records("AAA-R.PRD", 30, {"PRD 2024-01           extra", "Series A"});
    dir.write_records("AAA-R_ENU.ACS", 1067, {"ACS 03/2024"});
    dir.write_archive("AAA-R.DAT", "   DAT 7.1", {test::sample_fan("AAA 400 R")});
    dir.write("BBB-R.DAT", "");  // no record at all
    EXPECT_EQ(version_text(2),
              "TALVERO v. 2.1.0\r\n"
              "AAA-R, PRD PRD 2024-01, ACS ACS 03/2024, DAT DAT 7.1\r\n"
              "BBB-R, PRD unknown, ACS unknown, DAT  empty\r\n"
              "CCC-R, PRD unknown, ACS unknown, DAT unknown\r\n");
}

TEST_F(ArchiveVersions, CustomLanguageFallsBackToEnglishAccessories)
{
    dir.write_lines("TAL_INI.INI", {"AAA-R"});
    dir.write_records("AAA-R_ENU.ACS", 1067, {"ENGLISH"});
    EXPECT_NE(version_text(6).find("ACS ENGLISH,"), std::string::npos);
    EXPECT_NE(version_text(1).find("ACS unknown,"), std::string::npos);
    EXPECT_NE(version_text(0).find("ACS unknown,"), std::string::npos);
    dir.write_records("AAA-R_CUS.ACS", 1067, {"CUSTOM"});
    EXPECT_NE(version_text(6).find("ACS CUSTOM,"), std::string::npos);
}

TEST_F(ArchiveVersions, TextIsCutAtTheField)
{
    std::vector<std::string> codes;
    for (int i = 0; i < 100; ++i) codes.push_back("C" + std::to_string(i));
    dir.write_lines("TAL_INI.INI", codes);
    // 100 short lines fit; the field holds exactly 20000 characters whatever happens.
    const std::string text = version_text(2);
    EXPECT_LE(text.size(), static_cast<std::size_t>(TALVERO_VERSION_TEXT_LEN));
    EXPECT_NE(text.find("C99, PRD unknown"), std::string::npos);
}

TEST(ArchiveVersion, HeaderTextLeftJustifiedAndCut)
{
    test::DataDir dir;
    dir.write_archive("AAA-R.DAT", "  ABCDEFGHIJKLMNOP", {});
    EXPECT_EQ(archive_version("aaa-r"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(archive_version("zzz"), "unknown         ");
}
