#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "belt/belt_catalogue.hpp"

using namespace talvero;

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
