// GET_ENERGY_FIGURES as an outside program calls it: the library loaded by
// file name, the export found by name, the fan selected first.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "talvero/talvero.h"

namespace {

using MultiFansFn = void(void*, void*, const void*, const char*, void*, void*, double*, void*);
using EnergyFn = void(const void*, const int32_t*, void*);

struct Library {
    Library() : handle(dlopen(TALVERO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle) dlclose(handle);
    }
    void* handle;
};

FanResult select_one(MultiFansFn* multi)
{
    EngineDuty duty{};
    duty.pressure_option = 2;
    duty.outlet = 2;
    duty.density = 1.2;
    duty.temperature = 20;
    duty.flow = 2000;
    duty.total_pressure = 800;
    std::vector<FanResult> results(TALVERO_MULTIFAN_RESULTS);
    std::memset(results.data(), 0, results.size() * sizeof(FanResult));
    double code = -1;
    const auto name = talvero::test::designation_field("FAM-R");
    multi(nullptr, nullptr, &duty, name.data(), nullptr, nullptr, &code, results.data());
    EXPECT_EQ(code, 0);
    return results[0];
}

}  // namespace

TEST(EnergyAbi, WritesTheWholeRecordOnEveryCall)
{
    talvero::test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {talvero::test::sample_fan("FAM 400 R")});
    dir.write_lines("FAM-R.NRG", {"fan_type = backward_curved_housed", "measurement_category = D", "drive = belt",
                                  "motor = IE3"});
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto* multi = reinterpret_cast<MultiFansFn*>(dlsym(lib.handle, "GET_CALCULATION_MULTIFANS"));
    auto* energy = reinterpret_cast<EnergyFn*>(dlsym(lib.handle, "GET_ENERGY_FIGURES"));
    ASSERT_TRUE(multi && energy);
    const FanResult fan = select_one(multi);

    // The record arrives full of marker bytes, once 0xAB and once 0x54: when
    // both calls give the same bytes, every byte was written.
    auto call = [&](const FanResult* r, const int32_t* outlet) {
        std::vector<unsigned char> out(sizeof(EnergyFigures) + 8, 0xAB), again(out.size(), 0x54);
        energy(r, outlet, out.data());
        energy(r, outlet, again.data());
        for (std::size_t i = 0; i < sizeof(EnergyFigures); ++i) EXPECT_EQ(out[i], again[i]) << "byte " << i;
        for (std::size_t i = sizeof(EnergyFigures); i < out.size(); ++i) EXPECT_EQ(out[i], 0xAB) << "byte " << i;
        EnergyFigures f;
        std::memcpy(&f, out.data(), sizeof f);
        return std::make_pair(f, out);
    };
    const int32_t ducted = 2, free_outlet = 1, wrong = 3;
    const auto ok = call(&fan, &ducted).first;
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.ecodesign_status, TALVERO_ENERGY_OK);
    EXPECT_EQ(ok.fei_status, TALVERO_ENERGY_OK);
    EXPECT_EQ(ok.drive, 2);
    EXPECT_GT(ok.fei, 0.5);
    EXPECT_LT(ok.fei, 2);
    EXPECT_GT(ok.bep_input_power, 0);
    // A free outlet only changes the outlet area the static pressure uses.
    EXPECT_EQ(call(&fan, &free_outlet).first.code, 0);

    // Failures: the code and zeros, nothing left as it was.
    FanResult unknown = fan;
    std::memcpy(unknown.designation, "FAM 500 R         ", 18);
    FanResult nan_flow = fan;
    nan_flow.flow = std::numeric_limits<float>::quiet_NaN();
    FanResult other_series = fan;
    std::memcpy(other_series.designation, "BOX 400 T         ", 18);
    struct Row {
        const FanResult* r;
        const int32_t* outlet;
        int code;
    } rows[] = {
        {&fan, &wrong, TALVERO_E_OPTION}, {&fan, nullptr, TALVERO_E_INPUT},      {nullptr, &ducted, TALVERO_E_INPUT},
        {&nan_flow, &ducted, TALVERO_E_INPUT}, {&unknown, &ducted, TALVERO_E_FAN}, {&other_series, &ducted, TALVERO_E_FILE},
    };
    for (const Row& row : rows) {
        const auto [f, out] = call(row.r, row.outlet);
        EXPECT_EQ(f.code, row.code);
        for (std::size_t i = 4; i < sizeof(EnergyFigures); ++i) ASSERT_EQ(out[i], 0) << "byte " << i;
    }
    energy(&fan, &ducted, nullptr);  // no record: nothing to write, no crash

    // Without the series file the fan still gets its figures' reasons.
    std::filesystem::remove(dir.path() / "FAM-R.NRG");
    const auto none = call(&fan, &ducted).first;
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.ecodesign_status, TALVERO_ENERGY_NO_FILE);
    EXPECT_EQ(none.fei_status, TALVERO_ENERGY_NO_FILE);
    dir.write_lines("FAM-R.NRG", {"fan_type = backward_curved_housed", "motor = IE3 IE4"});
    EXPECT_EQ(call(&fan, &ducted).first.ecodesign_status, TALVERO_ENERGY_DAMAGED);
}

// The facts of a series are read once and kept while the file is unchanged:
// a facts file rewritten between calls gives the new facts, also when its
// size and modification time read as before.
TEST(EnergyAbi, RewrittenFactsFileIsReadAgain)
{
    namespace fs = std::filesystem;
    talvero::test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {talvero::test::sample_fan("FAM 400 R")});
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto facts = [&](const char* drive) {
        dir.write_lines("FAM-R.NRG", {"fan_type = backward_curved_housed", "measurement_category = D",
                                      std::string("drive = ") + drive, "motor = IE3"});
        fs::last_write_time(dir.path() / "FAM-R.NRG", old_time);
        fs::last_write_time(dir.path(), old_time);
    };
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto* multi = reinterpret_cast<MultiFansFn*>(dlsym(lib.handle, "GET_CALCULATION_MULTIFANS"));
    auto* energy = reinterpret_cast<EnergyFn*>(dlsym(lib.handle, "GET_ENERGY_FIGURES"));
    ASSERT_TRUE(multi && energy);
    const FanResult fan = select_one(multi);
    const int32_t ducted = 2;
    auto drive = [&] {
        EnergyFigures f{};
        energy(&fan, &ducted, &f);
        EXPECT_EQ(f.code, 0);
        return f.drive;
    };
    facts("belt  ");
    EXPECT_EQ(drive(), 2);
    EXPECT_EQ(drive(), 2);
    facts("direct");
    EXPECT_EQ(drive(), 1);
    fs::remove(dir.path() / "FAM-R.NRG");
    EXPECT_EQ(drive(), 0);
}

// The fan heads a selection read are kept for the energy figures while the
// archive is unchanged: an archive rewritten after the selection, even with
// its size and modification time as before, gives the figures of the new
// record, and a fan moved to another record is found by its name.
TEST(EnergyAbi, ArchiveRewrittenAfterTheSelectionIsReadAgain)
{
    namespace fs = std::filesystem;
    talvero::test::DataDir dir;
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto archive = [&](std::vector<talvero::FanRecord> fans) {
        dir.write_archive("FAM-R.DAT", "V1", fans);
        fs::last_write_time(dir.path() / "FAM-R.DAT", old_time);
        fs::last_write_time(dir.path(), old_time);
    };
    const talvero::FanRecord plain = talvero::test::sample_fan("FAM 400 R");
    talvero::FanRecord lossy = plain;
    lossy.param[72] = 100;  // 100 W of speed-proportional loss
    const talvero::FanRecord other = talvero::test::sample_fan("FAM 315 R");
    archive({plain, other});
    dir.write_lines("FAM-R.NRG", {"fan_type = backward_curved_housed", "measurement_category = D", "drive = direct",
                                  "motor = 90"});
    fs::last_write_time(dir.path() / "FAM-R.NRG", old_time);
    fs::last_write_time(dir.path(), old_time);

    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto* multi = reinterpret_cast<MultiFansFn*>(dlsym(lib.handle, "GET_CALCULATION_MULTIFANS"));
    auto* energy = reinterpret_cast<EnergyFn*>(dlsym(lib.handle, "GET_ENERGY_FIGURES"));
    ASSERT_TRUE(multi && energy);
    FanResult fan = select_one(multi);
    ASSERT_EQ(std::string(fan.designation, 9), "FAM 400 R");
    ASSERT_EQ(fan.record, 2);
    const int32_t ducted = 2;
    auto bep_flow = [&] {
        EnergyFigures f{};
        energy(&fan, &ducted, &f);
        EXPECT_EQ(f.code, 0);
        EXPECT_EQ(f.ecodesign_status, TALVERO_ENERGY_OK);
        return f.bep_flow;
    };
    const double first = bep_flow();
    EXPECT_EQ(bep_flow(), first);

    // The same size, the same time: only the status-change time tells.
    archive({lossy, other});
    const double with_loss = bep_flow();
    EXPECT_GT(with_loss, first);  // the loss moves the optimum to the right
    // The fan now at record 3: the record number misleads, the name decides.
    archive({other, lossy});
    EXPECT_EQ(bep_flow(), with_loss);
    archive({other});
    EnergyFigures gone{};
    energy(&fan, &ducted, &gone);
    EXPECT_EQ(gone.code, TALVERO_E_FAN);
}
