#include <gtest/gtest.h>

#include <cstring>

#include "fixture.hpp"
#include "frame/text.hpp"

using namespace talvero;

TEST(Ucase, ChangesOnlyTheLettersAToZ)
{
    EXPECT_EQ(ucase("fam-r 400/b \xe9\xe0 z9"), "FAM-R 400/B \xe9\xe0 Z9");
}

struct DesignationCase {
    std::string field;  // up to 16 bytes; a NUL is added when shorter
    char fill;
    std::string expected;
};

class DesignationText : public testing::TestWithParam<DesignationCase> {};

TEST_P(DesignationText, TakesTextUpToNulLeftJustifiedUpperCase)
{
    const auto& c = GetParam();
    const auto field = test::designation_field(c.field, c.fill);
    EXPECT_EQ(designation_text(field.data()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DesignationText,
    testing::Values(DesignationCase{"FAM 400 R", ' ', "FAM 400 R"},
                    // sixteen non-blank bytes and no NUL: the 16th is ignored
                    DesignationCase{"ABCDEFGHIJKLMNOP", ' ', "ABCDEFGHIJKLMNO"},
                    DesignationCase{"  fam 400 r", ' ', "FAM 400 R"},
                    // bytes after the NUL never count
                    DesignationCase{"FAM 400", 'X', "FAM 400"},
                    DesignationCase{"", ' ', ""}));

TEST(TextField, AppendsAfterLastNonBlankAndNeverPastCapacity)
{
    TextField text(12);
    text.append_line("AB  ");
    text.append("   ");
    text.append_line("CD");
    EXPECT_EQ(text.text(), "AB  \r\nCD\r\n");
    text.append_line("EFGHIJKL");
    EXPECT_EQ(text.text(), "AB  \r\nCD\r\nEF");
    char field[14];
    std::memset(field, '#', sizeof field);
    text.write_to(field);
    EXPECT_EQ(std::string(field, 12), "AB  \r\nCD\r\nEF");
    EXPECT_EQ(field[12], '#');
}
