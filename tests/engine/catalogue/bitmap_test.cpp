/*
 * Tests the bitmap decoder and the picture-handle exports. A local writer builds bitmap files from
 * a BmpSpec. Parameterised cases decode every supported depth in both row orders and compare the
 * result with opaque ARGB pixels. The damage cases overwrite single header fields of one good
 * 8-bit file, and each must be refused. The Pictures tests write files into a temporary data
 * directory and go through GET_PICTURE, GET_PICTURE_PIXELS, RELEASE_PICTURE and GET_PICTURE_NAME,
 * checking sizes, buffer capacity, the handle bound and release.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/bitmap.hpp"
#include "fixture.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

// Writes the low 16 bits little-endian, low byte first.
void put16(std::string& b, std::uint32_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v)
{
    // The low half goes first, so the 32-bit value comes out little-endian as the bitmap format
    // requires.
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

struct BmpSpec {
    int width = 3, height = 2;
    int bits = 24;
    bool top_down = false;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint32_t> masks;    // bit-field masks R, G, B
    // There are width × height entries. They are palette indices at 1, 4 and 8 bits and raw pixel
    // words at other depths.
    std::vector<std::uint32_t> values;   // raw pixel values, top row first
};

// Writes a bitmap file the way common tools store one: file header, 40-byte
// information header, masks, palette, rows padded to 4 bytes.
std::string bmp(const BmpSpec& s)
{
    std::string rows;
    // Each row's bit count is rounded up to a multiple of 32, then given in bytes. At width 3 and
    // 24 bits, 72 bits become 3 words, or 12 bytes; at 4 bits, 12 bits become 1 word, or 4 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.bits) + 31) / 32) * 4;
    for (int r = 0; r < s.height; ++r) {
        // Bottom-up files store the last picture row first, so y selects which entry of `values`
        // fills file row r.
        const int y = s.top_down ? r : s.height - 1 - r;
        std::string line(stride, '\0');
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.values[static_cast<std::size_t>(y * s.width + x)];
            const auto ux = static_cast<std::size_t>(x);
            switch (s.bits) {
            // The leftmost pixel takes the most significant bit. OR works because `line` starts
            // zeroed.
            case 1: line[ux / 8] = static_cast<char>(line[ux / 8] | (v << (7 - ux % 8))); break;
            // An even x fills the high nibble and an odd x the low nibble.
            case 4: line[ux / 2] = static_cast<char>(line[ux / 2] | (v << (ux % 2 ? 0 : 4))); break;
            case 8: line[ux] = static_cast<char>(v); break;
            case 16:
                line[2 * ux] = static_cast<char>(v & 0xFF);
                line[2 * ux + 1] = static_cast<char>(v >> 8);
                break;
            case 24:
                // The low byte of 0xRRGGBB is blue, so pixels are stored blue, green, red as the
                // format expects.
                for (std::size_t k = 0; k < 3; ++k) line[3 * ux + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
                break;
            case 32:
                for (std::size_t k = 0; k < 4; ++k) line[4 * ux + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
                break;
            }
        }
        rows += line;
    }
    std::string extra;
    for (auto m : s.masks) put32(extra, m);
    for (auto c : s.palette) put32(extra, c);
    // The pixels start after the 14-byte file header, the 40-byte information header, the masks
    // and the palette. For paletted(8), 6 palette entries add 24 bytes, giving an offset of 78.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(extra.size());
    std::string b = "BM";
    put32(b, offset + static_cast<std::uint32_t>(rows.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(s.width));
    // A negative height is how a top-down file is marked.
    put32(b, static_cast<std::uint32_t>(s.top_down ? -s.height : s.height));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(s.bits));
    put32(b, s.compression);
    put32(b, static_cast<std::uint32_t>(rows.size()));
    put32(b, 2835);
    put32(b, 2835);
    // The colours-used field equals the palette size, which is 0 for direct-colour files.
    put32(b, static_cast<std::uint32_t>(s.palette.size()));
    put32(b, 0);
    return b + extra + rows;
}

std::optional<Image> decode(const std::string& file)
{
    return decode_bmp(std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
}

// The picture every case stores: top row red, green, blue; bottom row white,
// black, grey (plain colours, so 5-bit channels scale to them exactly).
const std::vector<std::uint32_t> kRgb{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
// The decoded form is the same colours with alpha 0xFF added.
const std::vector<std::uint32_t> kExpected{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};

struct DepthCase {
    const char* what;
    BmpSpec spec;
    std::vector<std::uint32_t> expected;
};

// Lets gtest print a case by its description instead of its bytes.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.what; }

class BmpDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepths, DecodesTopRowFirstAsOpaqueArgb)
{
    const DepthCase& c = GetParam();
    // Each case is written in both row orders and must decode to the same top-row-first pixels.
    for (bool top_down : {false, true}) {
        BmpSpec spec = c.spec;
        spec.top_down = top_down;
        const auto image = decode(bmp(spec));
        ASSERT_TRUE(image) << c.what << (top_down ? " top-down" : " bottom-up");
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->pixels, c.expected) << c.what << (top_down ? " top-down" : " bottom-up");
    }
}

// With kRgb as the palette and indices 0 to 5, a correct decode gives exactly kExpected.
BmpSpec paletted(int bits)
{
    BmpSpec s;
    s.bits = bits;
    s.palette = kRgb;
    s.values = {0, 1, 2, 3, 4, 5};
    return s;
}

// Compression 3 with three masks writes a bit-field file whose masks name the red, green and blue
// bits.
BmpSpec direct(int bits, std::vector<std::uint32_t> values, std::uint32_t compression = 0, std::vector<std::uint32_t> masks = {})
{
    BmpSpec s;
    s.bits = bits;
    s.values = std::move(values);
    s.compression = compression;
    s.masks = std::move(masks);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpDepths,
    ::testing::Values(
        DepthCase{"1 bit: black and white palette",
                  [] {
                      BmpSpec s;
                      s.bits = 1;
                      s.palette = {0x000000, 0xFFFFFF};
                      // Index 1 is white and index 0 is black in this two-entry palette.
                      s.values = {1, 0, 1, 0, 1, 1};
                      return s;
                  }(),
                  {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}},
        DepthCase{"4 bits", paletted(4), kExpected}, DepthCase{"8 bits", paletted(8), kExpected},
        // 5-5-5: 0x7C00 red, 0x03E0 green, 0x001F blue; grey is 16/31 of full scale: 132.
        DepthCase{"16 bits", direct(16, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210}),
                  {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF848484}},
        DepthCase{"24 bits", direct(24, kRgb), kExpected},
        // The fourth byte is not alpha in a plain 32-bit bitmap.
        DepthCase{"32 bits", direct(32, {0x00FF0000, 0x1200FF00, 0x000000FF, 0xFFFFFFFF, 0x00000000, 0x00808080}),
                  kExpected},
        DepthCase{"32 bits with masks (B, G, R reversed)",
                  direct(32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF, 0, 0x00808080}, 3,
                         {0x000000FF, 0x0000FF00, 0x00FF0000}),
                  kExpected}),
    [](const auto& info) { return "depth" + std::to_string(info.index); });

TEST(BmpDamage, AnythingDamagedOrUnsupportedIsRefused)
{
    // In this file, offset 10 holds the pixel offset, 14 the header size, 18 the width, 22 the
    // height, 26 the planes, 28 the bits per pixel and 30 the compression.
    const std::string good = bmp(paletted(8));
    ASSERT_TRUE(decode(good));
    // Overwrites `bytes` bytes at `at` little-endian, leaving the rest of the good file intact.
    auto with = [&](std::size_t at, std::uint32_t v, int bytes = 4) {
        std::string b = good;
        for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        std::string file;
    };
    // Cutting at 60 bytes leaves the 54 header bytes plus 6 of the 24 palette bytes.
    const std::vector<Case> cases{
        {"empty", ""},
        {"not a bitmap", "GIF89a" + good.substr(6)},
        {"cut inside the pixels", good.substr(0, good.size() - 3)},
        {"cut inside the palette", good.substr(0, 60)},
        {"width 0", with(18, 0)},
        {"negative width", with(18, 0xFFFFFFFF)},
        {"height 0", with(22, 0)},
        {"huge size claimed", with(18, 0x7FFFFFFF)},
        {"pixel offset past the end", with(10, 0xFFFFFFF0)},
        {"run-length compressed", with(30, 1)},
        {"2 bits per pixel", with(28, 2, 2)},
        {"header size past the end", with(14, 0xFFFFFFF0)},
        {"two planes", with(26, 2, 2)},
    };
    for (const Case& c : cases) EXPECT_FALSE(decode(c.file)) << c.what;
}

TEST(Pictures, HandleGivesTheImageUntilReleased)
{
    test::DataDir dir;
    // A lower-case file name must be found for a lower-case designation. BAD-R.BMP starts like a
    // bitmap but cannot be decoded.
    dir.write("fam-r.bmp", bmp(direct(24, kRgb)));
    dir.write("BAD-R.BMP", "BM broken");
    const auto fam = test::designation_field("fam 400 r");
    std::int32_t handle = 0;
    GET_PICTURE(fam.data(), &handle);
    ASSERT_NE(handle, 0);

    // With a capacity of 0, the width and height are still reported but the buffer must stay
    // untouched. The same holds for 5 when 6 pixels are needed.
    std::int32_t width = -1, height = -1, capacity = 0;
    std::vector<std::uint32_t> pixels(6, 0xDEADBEEF);
    GET_PICTURE_PIXELS(&handle, &width, &height, pixels.data(), &capacity);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels[0], 0xDEADBEEF) << "written into a buffer declared too small";
    capacity = 5;
    GET_PICTURE_PIXELS(&handle, &width, &height, pixels.data(), &capacity);
    EXPECT_EQ(pixels[0], 0xDEADBEEF);
    capacity = 6;
    GET_PICTURE_PIXELS(&handle, &width, &height, pixels.data(), &capacity);
    EXPECT_EQ(pixels, kExpected);

    RELEASE_PICTURE(&handle);
    // After release, the handle reports 0 by 0.
    GET_PICTURE_PIXELS(&handle, &width, &height, pixels.data(), &capacity);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    RELEASE_PICTURE(&handle);  // twice is harmless

    // A damaged file, a missing file and an empty designation must each reset the preset 77 to 0.
    for (const char* name : {"BAD 400 R", "NONE 400 R", ""}) {
        const auto field = test::designation_field(name);
        std::int32_t none = 77;
        GET_PICTURE(field.data(), &none);
        EXPECT_EQ(none, 0) << name;
    }
}

TEST(Pictures, TableIsBoundedAndHandlesAreDistinct)
{
    test::DataDir dir;
    dir.write("FAM-R.BMP", bmp(paletted(4)));
    const auto fam = test::designation_field("FAM 400 R");
    // Counting the images already held lets pictures left by other tests stay, while the loop
    // fills the table exactly up to TALVERO_MAX_PICTURES.
    const std::size_t before = images_held();
    std::vector<std::int32_t> handles;
    for (std::size_t i = before; i < TALVERO_MAX_PICTURES; ++i) {
        std::int32_t h = 0;
        GET_PICTURE(fam.data(), &h);
        ASSERT_NE(h, 0) << "refused at " << i;
        handles.push_back(h);
    }
    std::int32_t over = 5;
    GET_PICTURE(fam.data(), &over);
    EXPECT_EQ(over, 0) << "the table grows past its bound";
    std::sort(handles.begin(), handles.end());
    // After sorting, adjacent_find finds no equal neighbours, so every handle is distinct.
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    for (std::int32_t h : handles) RELEASE_PICTURE(&h);
    // Releasing every handle must bring the count back to where it started.
    EXPECT_EQ(images_held(), before);
}

TEST(Pictures, NameIsThePathOfThePictureFile)
{
    test::DataDir dir;
    dir.write("FAM-R.BMP", bmp(paletted(4)));
    // Filling with '#' shows any byte the export does not write.
    std::string name(TALVERO_PICTURE_NAME_LEN, '#');
    const auto fam = test::designation_field("FAM 400 R");
    GET_PICTURE_NAME(fam.data(), name.data());
    const std::string expected = (dir.path() / "FAM-R.BMP").string();
    // The full path is padded with blanks to the whole field, with no NUL.
    EXPECT_EQ(name, expected + std::string(TALVERO_PICTURE_NAME_LEN - expected.size(), ' '));
    const auto other = test::designation_field("KIT 400 R");
    GET_PICTURE_NAME(other.data(), name.data());
    // A designation with no picture file gives a field of blanks only.
    EXPECT_EQ(name, std::string(TALVERO_PICTURE_NAME_LEN, ' '));
}

}  // namespace
}  // namespace talvero
