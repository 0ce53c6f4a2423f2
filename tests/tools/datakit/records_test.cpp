#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "records.hpp"
#include "text_codec.hpp"

using namespace talvero;
using namespace talvero::datakit;

TEST(ProductRecord, NameThenCodeInThirtyBytes)
{
    // The model entry "AAA 250 B1,12345" is stored as a 20-byte name and a 10-byte code.
    const auto bytes = encode_product_record({"AAA 250 B1", "12345"});
    EXPECT_EQ(std::string(bytes.data(), 30), "AAA 250 B1          12345     ");
    const ProductRecord back = decode_product_record(bytes);
    EXPECT_EQ(back.name, "AAA 250 B1");
    EXPECT_EQ(back.code, "12345");
}

TEST(AccessoryRecord, FieldsSitAtTheirOffsets)
{
    AccessoryRecord a;
    a.designation = "FAM 400 R";
    a.count = 2;
    a.entries[0] = {"IG-0400", "Inlet guard", "1"};
    a.entries[9] = {"LAST", "Tenth entry", "12345"};
    const auto bytes = encode_accessory_record(a);
    std::int16_t count;
    std::memcpy(&count, bytes.data() + 15, 2);
    EXPECT_EQ(std::string(bytes.data(), 15), "FAM 400 R      ");
    EXPECT_EQ(count, 2);
    // Entry k starts at 17 + 105 (k - 1): code 20, description 80, quantity 5.
    EXPECT_EQ(std::string(bytes.data() + 17, 7), "IG-0400");
    EXPECT_EQ(std::string(bytes.data() + 37, 11), "Inlet guard");
    EXPECT_EQ(bytes[117], '1');
    EXPECT_EQ(std::string(bytes.data() + 17 + 9 * 105 + 100, 5), "12345");
    const AccessoryRecord back = decode_accessory_record(bytes);
    EXPECT_EQ(back.entries[9].description, "Tenth entry");
    EXPECT_EQ(back.count, 2);
}

TEST(TextCodec, Windows1252BothWays)
{
    // Bytes from the Windows-1252 table: a-umlaut E4, e-acute E9, euro sign 80, en dash 96.
    const std::string utf8 = "Gr\xC3\xB6\xC3\x9F" "e \xC3\xA4 \xC3\xA9 \xE2\x82\xAC \xE2\x80\x93";
    const std::string cp = to_cp1252(utf8);
    EXPECT_EQ(cp, "Gr\xF6\xDF" "e \xE4 \xE9 \x80 \x96");
    EXPECT_EQ(from_cp1252(cp), utf8);
    EXPECT_THROW(to_cp1252("\xE4\xB8\xAD"), std::runtime_error);  // a CJK character
    EXPECT_THROW(to_cp1252("\xC3"), std::runtime_error);          // cut in the middle
}
