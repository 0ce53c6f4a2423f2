// The selection exports as an outside program calls them: the library loaded
// by file name, exports found by name, records built byte by byte.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fixture.hpp"

namespace {

using FanAloneFn = void(void*, void*, const void*, const char*, void*, void*, double*);
using MultiFansFn = void(void*, void*, const void*, const char*, void*, void*, double*, void*);
using StandardsFn = void(const char*, void*, void*, double*);

template <class T>
T at(const unsigned char* base, std::size_t offset)
{
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

// The 13 doubles of the duty at their byte offsets.
std::vector<unsigned char> duty_bytes()
{
    std::vector<unsigned char> bytes(13 * 8, 0);
    auto put = [&](std::size_t index, double v) { std::memcpy(bytes.data() + index * 8, &v, 8); };
    put(0, 2);               // total pressure
    put(1, 2);               // ducted
    put(2, 1.22309485549);   // density
    put(3, 20);
    put(5, 2000);            // m3/h
    put(7, 1000);            // Pa total
    return bytes;
}

}  // namespace

TEST(SelectionAbi, ExportsByNameWithRecordsFilledByteForByte)
{
    talvero::test::DataDir dir;
    talvero::FanRecord f = talvero::test::sample_fan("FAM 400 R");
    f.pressure = {8, 4, -1.5, 0, 0, 0, 0};
    f.standard[0] = 5000;
    dir.write_archive("FAM-R.DAT", "V1", {f});

    void* lib = dlopen(TALVERO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto* multi = reinterpret_cast<MultiFansFn*>(dlsym(lib, "GET_CALCULATION_MULTIFANS"));
    auto* alone = reinterpret_cast<FanAloneFn*>(dlsym(lib, "GET_CALCULATION_FANALONE"));
    auto* standards = reinterpret_cast<StandardsFn*>(dlsym(lib, "GET_STANDARDS_FANALONE"));
    ASSERT_TRUE(multi && alone && standards);

    const auto duty = duty_bytes();
    std::vector<unsigned char> results(31 * 228, 0);
    double code = -1;
    int32_t zero = 0;
    const char code_field[16] = {'F', 'A', 'M', '-', 'R', '\0', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    multi(&zero, &zero, duty.data(), code_field, &zero, &zero, &code, results.data());
    EXPECT_EQ(code, 0);
    const unsigned char* r = results.data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 18), "FAM 400 R         ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r) + 18, 12), std::string(12, ' '));
    EXPECT_EQ(at<int32_t>(r, 32), 2);
    EXPECT_NEAR(at<float>(r, 36), 0.631313f, 1e-5);  // efficiency, hand calculation
    EXPECT_EQ(at<float>(r, 40), 2000.0f);
    EXPECT_NEAR(at<float>(r, 56), 1450.0f, 1e-3);    // speed
    EXPECT_NEAR(at<float>(r, 64), 1.144f, 1e-5);     // motor power 1.3 * 0.88
    EXPECT_EQ(at<float>(r, 104), 400.0f);            // impeller diameter
    EXPECT_EQ(r[228], 0);                            // the second record stays clear

    std::vector<double> out(32, -7);
    const char fan_field[16] = {'F', 'A', 'M', ' ', '4', '0', '0', ' ', 'R', '\0', 'x', 'x', 'x', 'x', 'x', 'x'};
    alone(&zero, &zero, duty.data(), fan_field, &zero, &zero, out.data());
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[8], 1450, 1e-3);

    std::vector<double> data(14, -7);
    standards(fan_field, &zero, &zero, data.data());
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[2], 5000);
    dlclose(lib);
}
