// The belt exports called the way an outside program calls them: the built
// library loaded by file name, exports found by name, every record filled
// and read back byte for byte at the documented offsets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "belt_fixture.hpp"
#include "talvero/talvero.h"

namespace {

class Library {
public:
    Library() : handle_(dlopen(TALVERO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle_) dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    template <class F>
    F* get(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    void* handle_;
};

template <class T>
T field(const unsigned char* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// The request as 24 doubles by index, the way a caller without the header's
// struct fills it.
std::array<unsigned char, 24 * 8> request_bytes(std::initializer_list<std::pair<int, double>> values)
{
    std::array<unsigned char, 24 * 8> bytes{};
    for (const auto& [index, value] : values) std::memcpy(bytes.data() + 8 * index, &value, 8);
    return bytes;
}

}  // namespace

TEST(BeltAbi, MultiBeltFillsDriveRecordsAndLeavesTheRest)
{
    talvero::test::BeltData data;
    Library lib;
    ASSERT_TRUE(lib) << dlerror();
    auto* multi = lib.get<decltype(GET_CALCULATION_MULTI_BELT)>("GET_CALCULATION_MULTI_BELT");
    ASSERT_TRUE(multi);

    // mode 2, fan 1000 rpm and 5 kW, 50 Hz, 4 poles: the 5.5 kW table motor
    const auto request = request_bytes({{0, 2}, {3, 1000}, {4, 5}, {6, 50}, {7, 4}});
    char designation[16];
    std::memcpy(designation, "FAM 400 R\0xxxxx", 16);
    char belt[30];
    std::memset(belt, ' ', 30);
    std::memcpy(belt, "SPA\0", 4);
    std::array<unsigned char, 30 * 124> drives;
    drives.fill(0xAB);
    double code = -1;
    multi(nullptr, nullptr, reinterpret_cast<const BeltInput*>(request.data()), designation, belt, nullptr, nullptr,
          nullptr, &code, reinterpret_cast<BeltResult*>(drives.data()));
    ASSERT_EQ(code, 0.0);

    const unsigned char* first = drives.data();
    EXPECT_EQ(field<int32_t>(first, 0), 4);       // poles
    EXPECT_EQ(field<int32_t>(first, 4), 1430);    // motor speed
    EXPECT_EQ(field<int32_t>(first, 8), 4);       // belts
    EXPECT_EQ(field<int32_t>(first, 12), 100);    // motor pulley
    EXPECT_EQ(field<int32_t>(first, 16), 140);    // fan pulley
    EXPECT_EQ(field<int32_t>(first, 20), 1021);   // fan speed
    EXPECT_EQ(field<float>(first, 24), 1000.0f);  // fan speed asked for
    EXPECT_EQ(field<float>(first, 28), 8.0f);     // transmissible power
    EXPECT_EQ(field<float>(first, 40), 5.5f);     // motor power
    EXPECT_EQ(field<int32_t>(first, 52), 209);    // centre distance
    EXPECT_EQ(field<int32_t>(first, 56), 800);    // belt length
    EXPECT_EQ(field<int32_t>(first, 60), 2);      // arc of contact, truncated radians
    EXPECT_EQ(field<int32_t>(first, 76), 2517);   // fan bush
    EXPECT_EQ(field<int32_t>(first, 80), 1615);   // motor bush
    EXPECT_EQ(field<int32_t>(first, 84), 38);     // motor shaft
    EXPECT_EQ(field<int32_t>(first, 88), 30);     // fan shaft
    EXPECT_EQ(field<float>(first, 104), 50.0f);   // test force, N
    EXPECT_EQ(field<float>(first, 112), 1660.0f); // motor nominal radial load
    EXPECT_EQ(field<float>(first, 120), 3.0f);    // motor bearing exponent
    EXPECT_EQ(field<int32_t>(drives.data() + 3 * 124, 12), 140);  // fourth drive
    for (std::size_t b = 4 * 124; b < drives.size(); ++b) ASSERT_EQ(drives[b], 0xAB) << b;

    // a failure writes the code alone
    std::memcpy(belt, "SPA", 3);
    std::memset(belt + 3, ' ', 27);  // no NUL
    drives.fill(0xCD);
    multi(nullptr, nullptr, reinterpret_cast<const BeltInput*>(request.data()), designation, belt, nullptr, nullptr,
          nullptr, &code, reinterpret_cast<BeltResult*>(drives.data()));
    EXPECT_EQ(code, 201.0);
    EXPECT_EQ(drives[0], 0xCD);
}

TEST(BeltAbi, CheckingWritesTheFirst76BytesOfOneRecord)
{
    talvero::test::BeltData data;
    Library lib;
    ASSERT_TRUE(lib) << dlerror();
    auto* multi = lib.get<decltype(GET_CALCULATION_MULTI_BELT)>("GET_CALCULATION_MULTI_BELT");
    ASSERT_TRUE(multi);

    // The first drive the sizing finds (motor pulley 100, fan pulley 140, 4 belts), checked.
    const auto request = request_bytes({{0, 3}, {3, 1000}, {4, 5}, {6, 50}, {7, 4}, {21, 100}, {22, 140}, {23, 4}});
    char designation[16];
    std::memcpy(designation, "FAM 400 R\0xxxxx", 16);
    char belt[30];
    std::memset(belt, ' ', 30);
    std::memcpy(belt, "SPA\0", 4);
    std::array<unsigned char, 30 * 124> drives;
    drives.fill(0xAB);
    double code = -1;
    multi(nullptr, nullptr, reinterpret_cast<const BeltInput*>(request.data()), designation, belt, nullptr, nullptr,
          nullptr, &code, reinterpret_cast<BeltResult*>(drives.data()));
    ASSERT_EQ(code, 0.0);
    EXPECT_EQ(field<int32_t>(drives.data(), 8), 4);     // belts
    EXPECT_EQ(field<int32_t>(drives.data(), 20), 1021);  // fan speed
    EXPECT_EQ(field<int32_t>(drives.data(), 56), 800);   // belt length
    for (std::size_t b = 76; b < drives.size(); ++b) ASSERT_EQ(drives[b], 0xAB) << "byte " << b;
}

TEST(BeltAbi, SingleBeltListsTheFirstDrive)
{
    talvero::test::BeltData data;
    Library lib;
    ASSERT_TRUE(lib) << dlerror();
    auto* single = lib.get<decltype(GET_CALCULATION_BELT)>("GET_CALCULATION_BELT");
    ASSERT_TRUE(single);

    const auto request = request_bytes({{0, 2}, {3, 1000}, {4, 5}, {6, 50}, {7, 4}});
    char designation[16];
    std::memcpy(designation, "fam 400 r\0      ", 16);
    char belt[30];
    std::memset(belt, ' ', 30);
    std::memcpy(belt, "spa 4,6\0", 8);
    double results[20];
    std::fill(std::begin(results), std::end(results), -1.0);
    single(nullptr, nullptr, reinterpret_cast<const BeltInput*>(request.data()), designation, belt, nullptr, nullptr,
           nullptr, results);
    EXPECT_EQ(results[0], 0.0);
    EXPECT_EQ(results[1], 1021);  // fan speed
    EXPECT_EQ(results[2], 4);     // belts
    EXPECT_EQ(results[3], 140);   // fan pulley
    EXPECT_EQ(results[4], 2517);  // fan bush
    EXPECT_EQ(results[5], 30);    // fan shaft
    EXPECT_EQ(results[6], 100);   // motor pulley
    EXPECT_EQ(results[7], 1615);  // motor bush
    EXPECT_EQ(results[8], 38);    // motor shaft
    EXPECT_GT(results[9], 0);     // motor bearing life
    EXPECT_EQ(results[10], 800);  // belt length
    EXPECT_EQ(results[11], 209);  // centre distance
    EXPECT_EQ(results[12], 8);    // transmissible power
    EXPECT_NEAR(results[13], 7.48746, 1e-4);  // belt speed
    // forces in N: the dynamic and static loads are of the order of the 1 kN
    // peripheral force (7.15 kW / 7.49 m/s), not of 1 N
    EXPECT_GT(results[14], 500);
    EXPECT_GT(results[15], 50);
    EXPECT_GT(results[16], 500);
    EXPECT_EQ(results[17], 50);   // test force
    EXPECT_GT(results[18], 0);    // test deflection
    EXPECT_GT(results[19], 0);    // fan bearing life

    std::fill(std::begin(results), std::end(results), -1.0);
    const auto no_power = request_bytes({{0, 2}, {3, 1000}, {6, 50}, {7, 4}});
    single(nullptr, nullptr, reinterpret_cast<const BeltInput*>(no_power.data()), designation, belt, nullptr, nullptr,
           nullptr, results);
    EXPECT_EQ(results[0], 204.0);
    EXPECT_EQ(results[1], -1.0);
}
