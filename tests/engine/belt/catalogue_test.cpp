#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "belt/belt_catalogue.hpp"
#include "belt/sections.hpp"
#include "belt_fixture.hpp"

using namespace talvero;
using namespace talvero::belt;

namespace {

template <class T>
T at(const std::array<char, kBeltRecordLength>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace

// Each field is written where the catalogue layout puts it; the last entry of
// every list is checked so that a wrong stride shows.
TEST(BeltRecordLayout, FieldsSitAtTheirOffsets)
{
    BeltSectionRecord r;
    r.section = "SPB";
    r.diameter_count = 30;
    r.diameters[0] = 112;
    r.diameters[29] = 1250;
    r.grooves[0][0] = 1;
    r.grooves[29][9] = 10;
    r.max_belt_speed = 40;
    r.small_count = 30;
    r.small_diameters[29] = 315;
    r.min_small_speed = 200;
    r.max_small_speed[29] = 4321;
    r.arc_intercept = 1.5f;
    r.arc_slope = 0.25f;
    r.length_intercept = 0.75f;
    r.length_slope = 0.125f;
    r.coefficient_count = 25;
    r.coefficients[24] = -2.5f;
    r.segment_count = 10;
    r.segments[9] = {3.5f, 0.5f, 0.0625f};
    r.length_count = 100;
    r.lengths[99] = 8000;
    const auto b = encode_belt_record(r);

    EXPECT_EQ(std::string(b.data(), 4), "SPB ");
    EXPECT_EQ(at<std::int16_t>(b, 4), 30);
    EXPECT_EQ(at<std::int16_t>(b, 6), 112);
    EXPECT_EQ(at<std::int16_t>(b, 8), 1);
    EXPECT_EQ(at<std::int16_t>(b, 6 + 22 * 29), 1250);
    EXPECT_EQ(at<std::int16_t>(b, 8 + 22 * 29 + 18), 10);
    EXPECT_EQ(at<std::int16_t>(b, 666), 4);
    EXPECT_EQ(at<std::int16_t>(b, 668), 40);
    EXPECT_EQ(at<std::int16_t>(b, 676), 30);
    EXPECT_EQ(at<std::int16_t>(b, 678 + 2 * 29), 315);
    EXPECT_EQ(at<std::int16_t>(b, 738), 200);
    EXPECT_EQ(at<std::int16_t>(b, 740 + 2 * 29), 4321);
    EXPECT_EQ(at<float>(b, 810), 1.5f);
    EXPECT_EQ(at<float>(b, 814), 0.25f);
    EXPECT_EQ(at<float>(b, 826), 0.75f);
    EXPECT_EQ(at<float>(b, 830), 0.125f);
    EXPECT_EQ(at<std::int16_t>(b, 834), 25);
    EXPECT_EQ(at<float>(b, 836 + 4 * 24), -2.5f);
    EXPECT_EQ(at<std::int16_t>(b, 936), 10);
    EXPECT_EQ(at<float>(b, 938 + 12 * 9), 3.5f);
    EXPECT_EQ(at<float>(b, 942 + 12 * 9), 0.5f);
    EXPECT_EQ(at<float>(b, 946 + 12 * 9), 0.0625f);
    EXPECT_EQ(at<std::int16_t>(b, 1058), 100);
    EXPECT_EQ(at<std::int16_t>(b, 1060 + 2 * 99), 8000);
}

// Arbitrary bytes, unused fields and over-large counts included, survive a
// decode and encode unchanged: a tool may rewrite a catalogue it read.
TEST(BeltRecordLayout, DecodeEncodeKeepsEveryByte)
{
    std::mt19937 random(7);
    std::array<char, kBeltRecordLength> bytes;
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    const BeltSectionRecord r = decode_belt_record(bytes);
    EXPECT_EQ(encode_belt_record(r), bytes);
}

TEST(BeltRecordLayout, SectionCodeIsPaddedOrCut)
{
    BeltSectionRecord r;
    r.section = "Z";
    EXPECT_EQ(std::string(encode_belt_record(r).data(), 4), "Z   ");
    r.section = "SPZLONG";
    const auto b = encode_belt_record(r);
    EXPECT_EQ(std::string(b.data(), 4), "SPZL");
    EXPECT_EQ(at<std::int16_t>(b, 4), 0);
}

// ---------------------------------------------------------------------------
// The catalogue as the drive computation reads it

TEST(BeltSectionList, CountsRecordsAndFindsTheLastMatch)
{
    test::DataDir dir;
    EXPECT_EQ(tipocinghie().count, -99);  // no catalogue

    auto spa = test::plain_section("SPA");
    write_catalogue(dir, {spa, test::plain_section(std::string("SPB\0", 4)), spa});
    // a trailing partial record is not a record
    dir.write("cinghie.arc", [&] {
        std::ifstream in(dir.path() / "cinghie.arc", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return bytes + std::string(600, 'x');
    }());
    const SectionList list = tipocinghie();
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.codes[1], "SPB       ");
    EXPECT_EQ(find_section(list, "SPA"), 3);
    EXPECT_EQ(find_section(list, "  SPB   "), 2);
    EXPECT_EQ(find_section(list, "SPX"), 0);
    EXPECT_EQ(find_section(list, ""), 0);
    EXPECT_TRUE(leggi_arc_cinghie(3));
    EXPECT_FALSE(leggi_arc_cinghie(4));
    EXPECT_FALSE(leggi_arc_cinghie(0));
}

// Counts claiming more entries than the record holds are cut to its room and
// negative counts become empty lists, so no list is read past its end.
TEST(BeltSectionList, DamagedCountsAreClamped)
{
    BeltSectionRecord r = test::plain_section();
    r.diameter_count = 31;
    r.small_count = 32000;
    r.coefficient_count = 26;
    r.segment_count = 11;
    r.length_count = 101;
    BeltSectionRecord c = clamp_counts(r);
    EXPECT_EQ(c.diameter_count, 30);
    EXPECT_EQ(c.small_count, 30);
    EXPECT_EQ(c.coefficient_count, 25);
    EXPECT_EQ(c.segment_count, 10);
    EXPECT_EQ(c.length_count, 100);
    r.diameter_count = r.small_count = r.coefficient_count = r.segment_count = r.length_count = -3;
    c = clamp_counts(r);
    EXPECT_EQ(c.diameter_count + c.small_count + c.coefficient_count + c.segment_count + c.length_count, 0);
    EXPECT_EQ(wb(c, 1450, 100), 0.0f);
    EXPECT_EQ(wd(c, 1450, 1.5), 0.0f);
    EXPECT_EQ(seleziona_diametro(c, 100, 1, 2), -1);
}

TEST(BeltRating, BaseRatingPolynomial)
{
    BeltSectionRecord r;
    r.coefficient_count = 4;  // K = 1: c0 + c1 (d/100) + c2 (n/1000) + c3 (n/1000)(d/100)
    r.coefficients = {0.5f, 1.0f, -0.3f, 1.5f, 100.0f};
    // hand: 0.5 + 1.0*2 - 0.3*1.45 + 1.5*1.45*2 = 6.415
    EXPECT_NEAR(wb(r, 1450, 200), 6.415, 1e-5);
    r.coefficient_count = 5;  // not a square: K = trunc(sqrt(5) - 1) = 1, c4 unused
    EXPECT_NEAR(wb(r, 1450, 200), 6.415, 1e-5);
    r.coefficient_count = 1;  // K = 0: the constant alone
    EXPECT_NEAR(wb(r, 1450, 200), 0.5, 1e-6);
}

TEST(BeltRating, RatioSupplementLengthAndArcFactors)
{
    BeltSectionRecord r;
    r.segment_count = 3;
    r.segments[0] = {1.0f, 0.1f, 0.001f};
    r.segments[1] = {1.5f, 0.2f, 0.002f};
    r.segments[2] = {2.5f, 0.3f, 0.003f};
    struct Row {
        double ratio, expected;  // hand: n * k_s + q_s at n = 1000
    } rows[] = {{1.0, 1.1}, {1.2, 1.1}, {1.5, 2.2}, {2.49, 2.2}, {2.5, 3.3}, {4.0, 3.3}, {0.5, 3.3}};
    for (const auto& row : rows) EXPECT_NEAR(wd(r, 1000, row.ratio), row.expected, 1e-5) << row.ratio;

    r.length_intercept = 0.9f;
    r.length_slope = 0.1f;
    EXPECT_NEAR(cl(r, 2000), 0.9 + 0.1 * 0.693147, 1e-5);  // ln 2
    r.arc_intercept = 1.857f;
    r.arc_slope = 0.5f;
    EXPECT_NEAR(cg(r, 3.1415927), 1.857 + 0.5 * -1.714798, 1e-5);  // ln(180/1000)
}

TEST(BeltRating, StandardDiameters)
{
    const BeltSectionRecord r = test::plain_section();  // small 100 112 125 140; full up to 315
    struct Row {
        double target;
        int list;
        int down, up, nearest, exact;
    } rows[] = {
        {118, 0, 112, 125, 112, -1},   // 6 below, 7 above
        {118.5, 0, 112, 125, 112, -1}, // a tie goes to the smaller
        {119, 0, 112, 125, 125, -1},
        {100, 0, 100, 100, 100, 100},  // equal to the first entry
        {140, 0, 140, 140, 140, 140},  // equal to the last entry
        {90, 0, -1, 100, 100, -1},     // below the first entry
        {141, 0, -1, -1, -1, -1},      // above the last entry
        {0, 0, -1, -1, -1, -1},
        {-5, 0, -1, -1, -1, -1},
        {300, 1, 280, 315, 315, -1},   // full list: 20 below, 15 above
        {141, 1, 140, 160, 140, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(seleziona_diametro(r, row.target, row.list, 0), row.down) << row.target;
        EXPECT_EQ(seleziona_diametro(r, row.target, row.list, 1), row.up) << row.target;
        EXPECT_EQ(seleziona_diametro(r, row.target, row.list, 2), row.nearest) << row.target;
        EXPECT_EQ(seleziona_diametro(r, row.target, row.list, 3), row.exact) << row.target;
    }
    EXPECT_EQ(seleziona_diametro(r, std::nan(""), 1, 2), -1);
}

TEST(BeltRating, GrooveCountsOfADiameter)
{
    BeltSectionRecord r;
    r.grooves[2] = {2, 4, 0, 0, 0, 0, 0, 0, 0, 8};
    EXPECT_TRUE(verifica_ngole(r, 4, 3));
    EXPECT_TRUE(verifica_ngole(r, 8, 3));
    EXPECT_FALSE(verifica_ngole(r, 3, 3));
    EXPECT_FALSE(verifica_ngole(r, 0, 3));  // 0 marks an empty slot, not a count
    EXPECT_FALSE(verifica_ngole(r, 4, 2));
    EXPECT_FALSE(verifica_ngole(r, 4, 31));
}

// The groove counts of a small pulley are those of the same diameter in the
// full table, also when the small-pulley list is not the head of that table.
TEST(BeltRating, GrooveRowOfASmallPulley)
{
    BeltSectionRecord r;
    r.diameter_count = 4;
    r.diameters = {100, 112, 125, 140};
    r.small_count = 3;
    r.small_diameters = {112, 140, 150};
    EXPECT_EQ(groove_row(r, 1), 2);
    EXPECT_EQ(groove_row(r, 2), 4);
    EXPECT_EQ(groove_row(r, 3), 3);  // 150 is not in the full list: row 3 as stored
}
