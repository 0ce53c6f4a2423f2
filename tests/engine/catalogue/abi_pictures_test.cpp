// The picture handles as an outside program sees them: the library loaded by
// file name, the exports found by name, the image read back through a handle.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "talvero/talvero.h"

namespace {

TEST(AbiPictures, HandleFromOneExportIsReadAndReleasedThroughTheOthers)
{
    talvero::test::DataDir dir;
    // A 2 x 1 bitmap of 24 bits: blue, then red (rows padded to 8 bytes).
    std::string bmp = "BM";
    auto put32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    auto put16 = [&](std::uint32_t v) {
        for (int k = 0; k < 2; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    put32(14 + 40 + 8), put32(0), put32(14 + 40), put32(40), put32(2), put32(1);
    put16(1), put16(24);
    put32(0), put32(8), put32(0), put32(0), put32(0), put32(0);
    bmp += std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8);
    dir.write("FAM-R.BMP", bmp);

    void* lib = dlopen(TALVERO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    auto* picture = reinterpret_cast<decltype(GET_PICTURE)*>(dlsym(lib, "GET_PICTURE"));
    auto* pixels = reinterpret_cast<decltype(GET_PICTURE_PIXELS)*>(dlsym(lib, "GET_PICTURE_PIXELS"));
    auto* release = reinterpret_cast<decltype(RELEASE_PICTURE)*>(dlsym(lib, "RELEASE_PICTURE"));
    ASSERT_TRUE(picture && pixels && release);

    const auto name = talvero::test::designation_field("FAM 400 R");
    int32_t handle = 0;
    picture(name.data(), &handle);
    ASSERT_NE(handle, 0);
    int32_t width = 0, height = 0, capacity = 2;
    std::vector<uint32_t> out(2);
    pixels(&handle, &width, &height, out.data(), &capacity);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF0000FFu, 0xFFFF0000u}));
    release(&handle);
    pixels(&handle, &width, &height, out.data(), &capacity);
    EXPECT_EQ(width, 0);
    dlclose(lib);
}

}  // namespace
