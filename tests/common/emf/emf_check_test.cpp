// The check a drawing passes before the converter reads it: a sound drawing
// passes with its own size; every damage seen in the field is refused with a
// line that says what is wrong.
#include <gtest/gtest.h>

#include <climits>

#include "crafted_emf.hpp"
#include "emf/emf_check.hpp"

using namespace emf_test;
using talvero::emf::check_metafile;

namespace {

talvero::emf::Metafile check(const Bytes& b) { return check_metafile(std::span<const unsigned char>(b.data(), b.size())); }

TEST(EmfCheck, SoundDrawingPassesWithItsOwnSize)
{
    const auto m = check(Metafile::sound().bytes());
    ASSERT_TRUE(m.ok()) << m.problem;
    // The frame of 154.78 x 72.23 mm at 96 pixels to the inch.
    EXPECT_NEAR(m.width_px, 585, 0.01);
    EXPECT_NEAR(m.height_px, 273, 0.01);

    // Drawn in 0.01 mm through an anisotropic window, as CAD programs write
    // them, and through a world transform: the same picture.
    Metafile cad = Metafile::sound();
    cad.record(17, {8}).record(9, {15478, 7223}).record(11, {585, 273});
    cad.triangle(1000, 1000, 15000, 1000, 7000, 7000);
    cad.record(35, {f(0.5f), 0, 0, f(0.5f), f(10), f(10)}).triangle(0, 0, 1100, 0, 500, 500);
    EXPECT_TRUE(check(cad.bytes()).ok()) << check(cad.bytes()).problem;
}

Metafile many_triangles(int count, int spread)
{
    Metafile m = Metafile::sound();
    for (int i = 0; i < count; ++i) m.triangle(-spread, -spread, spread, -spread, 0, spread);
    return m;
}

struct Case {
    const char* name;
    Bytes bytes;
    const char* problem;  // a part of the line the check writes
};

std::vector<Case> damaged()
{
    const Metafile sound = Metafile::sound();
    const Bytes good = sound.bytes();
    const std::size_t triangle = sound.offset_of(6), text = sound.offset_of(10);
    auto changed = [&](const std::function<void(Bytes&)>& change) { return sound.bytes(change); };
    auto with = [&](std::uint32_t type, const std::vector<std::uint32_t>& words) {
        Metafile m = Metafile::sound();
        m.record(type, words);
        return m.bytes();
    };
    std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"not a metafile", Bytes(4000, 'x'), "not an enhanced metafile"},
        {"record past the end", changed([&](Bytes& b) { put32(b, triangle + 4, 0x7FFFFFF0u); }), "does not fit the file"},
        {"record size not a multiple of 4", changed([&](Bytes& b) { put32(b, triangle + 4, 38); }), "does not fit the file"},
        {"no end-of-file record", Bytes(good.begin(), good.end() - 20), "ends without an end-of-file record"},
        {"a second header", with(1, std::vector<std::uint32_t>(25, 0)), "a second header"},
        {"record shorter than its fields", with(84, {0, 0, 10, 10, 1}), "is shorter than the record"},
        // The comment's data size runs past its record (read past the buffer).
        {"comment data past its record", with(70, {400, 0x43494447u, 2}), "comment of 400 bytes does not fit"},
        {"public comment without its kind", with(70, {4, 0x43494447u}), "comment too short"},
        // The description's offset at the end of the file (read past the buffer).
        {"description at the file's end", changed([](Bytes& b) { put32(b, 60, 4), put32(b, 64, static_cast<std::uint32_t>(b.size())); }),
         "description of 4 characters at"},
        {"description of 0 characters", changed([](Bytes& b) { put32(b, 64, 100); }), "description of 0 characters"},
        {"description without its NUL", changed([](Bytes& b) { put32(b, 60, 2), put32(b, 64, 100), put32(b, 100, 0x00410041u); }),
         "description without its ending NUL"},
        {"pixel format outside the header", changed([](Bytes& b) { put32(b, 88, 40), put32(b, 92, 100); }), "pixel format of 40 bytes"},
        {"handle table of 0", changed([](Bytes& b) { put32(b, 56, 0); }), "handle table of 0"},
        {"object past the handle table", with(38, {9, 0, 1, 0, 0}), "object handle 9 is outside the table of 4"},
        {"more points than the record holds", changed([&](Bytes& b) { put32(b, triangle + 24, 1000); }), "1000 points do not fit"},
        {"figures of more points than given", with(91, {0, 0, 10, 10, 2, 3, 2, 2, xy16(1, 1), xy16(2, 2), xy16(3, 3)}), "figures of 4 points"},
        {"text longer than its record", changed([&](Bytes& b) { put32(b, text + 44, 5000); }), "text of 5000 characters"},
        {"advances outside the record", changed([&](Bytes& b) { put32(b, text + 72, 4000); }), "character advances at 4000"},
        {"bitmap bits shorter than its rows",
         with(81, {0, 0, 4, 4, 0, 0, 0, 0, 4, 4, 80, 40, 120, 16, 0, 0xCC0020u, 4, 4, /* BITMAPINFOHEADER */ 40, 4, 4,
                   1 | (24u << 16), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "needs 48 bytes, the record gives 16"},
        {"bitmap header outside the record",
         with(81, {0, 0, 4, 4, 0, 0, 0, 0, 4, 4, 5000, 40, 80, 0, 0, 0xCC0020u, 4, 4}), "bitmap header of 40 bytes at 5000"},
        {"window extent of 0", with(9, {0, 100}), "an extent of 0"},
        {"transform not a number", with(35, {f(std::numeric_limits<float>::quiet_NaN()), 0, 0, f(1), 0, 0}), "transform is not a number"},
        {"pen wider than the picture", with(38, {3, 0, 100000, 0, 0}), "pen width of 100000 pixels"},
        // Bounds and frame: a frame top of INT_MIN once overflowed a 32-bit difference.
        {"frame top INT_MIN", changed([](Bytes& b) { put32(b, 28, static_cast<std::uint32_t>(INT_MIN)); }), "is larger than 4096 pixels a side"},
        {"frame of 81 million pixels", changed([](Bytes& b) { put32(b, 32, 238125), put32(b, 36, 238125); }), "picture of 9000 x 9000 pixels"},
        {"bounds without extent", changed([](Bytes& b) { put32(b, 16, 0); }), "hold no picture"},
        {"bounds from INT_MIN to INT_MAX", changed([](Bytes& b) { put32(b, 8, static_cast<std::uint32_t>(INT_MIN)), put32(b, 16, INT_MAX); }),
         "hold no picture"},
        {"reference device of 0 mm", changed([](Bytes& b) { put32(b, 80, 0); }), "reference device"},
        // 1,001 copies of one polygon far beyond the picture took over 40 s to draw.
        {"polygons far outside the picture", many_triangles(1001, 32000).bytes(), "far outside the picture's bounds"},
        {"too much to draw", many_triangles(20000, 280).bytes(), "too much to draw"},
    };
    {
        // A small triangle, but scaled a thousandfold by the world transform.
        Metafile m = Metafile::sound();
        m.record(35, {f(1000), 0, 0, f(1000), 0, 0}).triangle(10, 10, 20, 10, 15, 20);
        cases.push_back({"a world transform that throws the picture away", m.bytes(), "far outside"});
    }
    {
        Metafile m = Metafile::sound();
        for (int i = 0; i < 200'000; ++i) m.record(28, {});
        cases.push_back({"too many records", m.bytes(), "more than 200000 records"});
    }
    Bytes huge = good;
    huge.resize(9 * 1024 * 1024);
    cases.push_back({"file over 8 MB", huge, "larger than 8 MB"});
    return cases;
}

TEST(EmfCheck, DamagedDrawingsAreRefusedWithTheReason)
{
    for (const Case& c : damaged()) {
        const auto m = check(c.bytes);
        EXPECT_FALSE(m.ok()) << c.name;
        EXPECT_NE(m.problem.find(c.problem), std::string::npos) << c.name << ": " << m.problem;
    }
}

}  // namespace
