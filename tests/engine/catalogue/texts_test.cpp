/*
 * Tests the two text exports, GET_ACCESSORY and GET_PRODUCTS, against data files written into a
 * temporary test::DataDir. accessory_record and write_accessories build accessory files as
 * back-to-back fixed-length records, and the Accessories fixture writes an English and an Italian
 * FAM-R file before each of its tests. accessory_call and products_call pass a buffer eight bytes
 * longer than the declared field, filled with '#', and fail if any of those guard bytes change.
 * Expected texts are a "TALVERO\r\n" heading followed by comma-separated CRLF lines, or "File not
 * found!\r\n".
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

using test::designation_field;

// One entry slot; accessory_record pads the three fields to 20, 80 and 5 bytes, and a default
// Accessory fills an unused slot.
struct Accessory {
    std::string code, description, quantity;
};

// One 1067-byte accessory record: designation, entry count, ten entries.
std::string accessory_record(std::string_view designation, std::int16_t count, const std::vector<Accessory>& entries)
{
    // Record size: 15 designation bytes + 2 count bytes + 10 slots of 20 + 80 + 5 = 1067.
    std::string record = padded(designation, 15);
    // The count is stored as its raw two bytes in host order, so
    // DamagedEntryCountsStayInsideTheRecord can store 12 or -3 regardless of how many entries are
    // given.
    record.append(reinterpret_cast<const char*>(&count), 2);
    // Exactly ten slots are always written; entries past the tenth are dropped and missing ones
    // are empty.
    for (std::size_t e = 0; e < 10; ++e) {
        const Accessory a = e < entries.size() ? entries[e] : Accessory{};
        record += padded(a.code, 20) + padded(a.description, 80) + padded(a.quantity, 5);
    }
    return record;
}

// Records are joined with no separator, so a record's place in the file follows from its position
// alone.
void write_accessories(const test::DataDir& dir, std::string_view name, const std::vector<std::string>& records)
{
    std::string bytes;
    for (const auto& r : records) bytes += r;
    dir.write(name, bytes);
}

std::string accessory_call(std::string_view designation, std::int16_t language)
{
    std::vector<char> text(TALVERO_ACCESSORY_TEXT_LEN + 8, '#');
    const auto name = designation_field(designation);
    GET_ACCESSORY(name.data(), &language, text.data());
    EXPECT_EQ(std::string(text.data() + TALVERO_ACCESSORY_TEXT_LEN, 8), "########") << "wrote past the field";
    // The text is cut at the field length before trimming, so guard bytes never reach the result.
    return std::string(trim_right(std::string_view(text.data(), TALVERO_ACCESSORY_TEXT_LEN)));
}

class Accessories : public ::testing::Test {
protected:
    // "Inlet guard grid  " has trailing blanks that the expected line in the cases below does not
    // have.
    void SetUp() override
    {
        // Record 1 carries the version text and is searched like any other.
        write_accessories(dir, "FAM-R_ENU.ACS",
                          {accessory_record("V 2.0", 0, {}), accessory_record("FAM 315 R", 0, {}),
                           accessory_record("FAM 400 R", 2,
                                            {{"GRID-400", "Inlet guard grid  ", "1"},
                                             {"FLANGE-400", "Outlet flange", "2"}}),
                           accessory_record("FAM 500 R", 1, {{"GRID-500", "Guard", "1"}})});
        // The Italian file holds only FAM 400 R, reached through the lower-case designation in the
        // cases.
        write_accessories(dir, "FAM-R_ITA.ACS",
                          {accessory_record("V 2.0", 0, {}),
                           accessory_record("FAM 400 R", 1, {{"GRIGLIA-400", "Griglia", "1"}})});
    }
    test::DataDir dir;
};

TEST_F(Accessories, ListsEveryEntryOfTheFanInItsLanguage)
{
    struct Case {
        const char* designation;
        std::int16_t language;
        std::string expected;
    };
    // FAM 315 R has count 0 and yields only the heading; FAM 630 R has no record and yields a line
    // with three empty fields; DEU has no file; languages 0 and 7 are outside the known codes.
    const std::vector<Case> cases{
        {"FAM 400 R", TALVERO_LANG_ENU,
         "TALVERO\r\nFAM 400 R,GRID-400,Inlet guard grid,1\r\nFAM 400 R,FLANGE-400,Outlet flange,2\r\n"},
        {"fam 400 r", TALVERO_LANG_ITA, "TALVERO\r\nFAM 400 R,GRIGLIA-400,Griglia,1\r\n"},
        // The custom language reads the English file when it has none of its own.
        {"FAM 500 R", TALVERO_LANG_CUS, "TALVERO\r\nFAM 500 R,GRID-500,Guard,1\r\n"},
        {"FAM 315 R", TALVERO_LANG_ENU, "TALVERO\r\n"},
        {"FAM 630 R", TALVERO_LANG_ENU, "TALVERO\r\nFAM 630 R,,,\r\n"},
        // Only the custom language falls back to English.
        {"FAM 400 R", TALVERO_LANG_DEU, "File not found!\r\n"},
        {"OTHER 400 R", TALVERO_LANG_ENU, "File not found!\r\n"},
        {"FAM 400 R", 0, "File not found!\r\n"},
        {"FAM 400 R", 7, "File not found!\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(accessory_call(c.designation, c.language), c.expected) << c.designation << " " << c.language;
}

TEST_F(Accessories, DamagedEntryCountsStayInsideTheRecord)
{
    std::vector<Accessory> ten;
    for (int e = 0; e < 10; ++e) ten.push_back({"A" + std::to_string(e), "d", "1"});
    // Count 12 is above the ten slots and -3 is below zero; the French file exists only for this
    // test.
    write_accessories(dir, "FAM-R_FRA.ACS",
                      {accessory_record("V", 0, {}), accessory_record("FAM 400 R", 12, ten),
                       accessory_record("FAM 500 R", -3, ten)});
    const std::string many = accessory_call("FAM 400 R", TALVERO_LANG_FRA);
    std::size_t lines = 0;
    // Counts CRLF pairs, stepping past each pair to resume the search.
    for (std::size_t at = many.find("\r\n"); at != std::string::npos; at = many.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 11u);  // first line and the ten entries a record holds
    // The entry in the tenth slot is present, so the count was capped at ten rather than rejected.
    EXPECT_NE(many.find("FAM 400 R,A9,d,1\r\n"), std::string::npos);
    // A negative count gives the heading alone.
    EXPECT_EQ(accessory_call("FAM 500 R", TALVERO_LANG_FRA), "TALVERO\r\n");
}

std::string products_call()
{
    std::vector<char> text(TALVERO_PRODUCTS_TEXT_LEN + 8, '#');
    GET_PRODUCTS(text.data());
    EXPECT_EQ(std::string(text.data() + TALVERO_PRODUCTS_TEXT_LEN, 8), "########") << "wrote past the field";
    // Not trimmed, so TextIsCutAtTheFieldLength can check the field's last character.
    return std::string(text.data(), TALVERO_PRODUCTS_TEXT_LEN);
}

TEST(Products, ListsTheModelsOfEverySeriesInListOrder)
{
    test::DataDir dir;
    // The blank line is skipped and the leading blanks of "  KIT-B" are dropped, and the series is
    // found in the lower-case file kit-b.prd.
    dir.write_lines("TAL_INI.INI", {"FAM-R", "", "  KIT-B"});
    // After the "PRD V1" record comes the series description; each model record holds the
    // designation in its first 20 characters and the code after it.
    dir.write_records("FAM-R.PRD", 30, {"PRD V1", "Radial fans", "FAM 400 R           FR400", "FAM 500 R           FR500"});
    // The description's leading blanks appear unchanged in the output line.
    dir.write_records("kit-b.prd", 30, {"PRD V1", "  Box fans", "KIT 200 B           KB200"});
    const std::string text = products_call();
    EXPECT_EQ(std::string(trim_right(text)),
              "TALVERO\r\nFAM 400 R,FR400,Radial fans\r\nFAM 500 R,FR500,Radial fans\r\nKIT 200 B,KB200,  Box fans\r\n");
}

TEST(Products, MissingListOrDescriptionFileGivesFileNotFound)
{
    {
        test::DataDir dir;
        EXPECT_EQ(std::string(trim_right(products_call())), "File not found!\r\n");
    }
    {
        test::DataDir dir;
        // KIT-B has no description file, so the FAM-R lines are discarded and only the error text
        // is returned.
        dir.write_lines("TAL_INI.INI", {"FAM-R", "KIT-B"});
        dir.write_records("FAM-R.PRD", 30, {"PRD V1", "Radial fans", "FAM 400 R           FR400"});
        EXPECT_EQ(std::string(trim_right(products_call())), "File not found!\r\n");
    }
}

TEST(Products, TextIsCutAtTheFieldLength)
{
    test::DataDir dir;
    dir.write_lines("TAL_INI.INI", {"FAM-R"});
    std::vector<std::string> records{"PRD V1", "A series with a long description"};
    // 1500 models produce enough lines to fill the field completely.
    for (int m = 0; m < 1500; ++m) records.push_back(padded("FAM " + std::to_string(m) + " R", 20) + "CODE" + std::to_string(m));
    dir.write_records("FAM-R.PRD", 30, records);
    const std::string text = products_call();
    ASSERT_EQ(text.size(), static_cast<std::size_t>(TALVERO_PRODUCTS_TEXT_LEN));
    EXPECT_EQ(text.substr(0, 9), "TALVERO\r\n");
    EXPECT_NE(text.back(), ' ');  // full to the last character
}

}  // namespace
}  // namespace talvero
