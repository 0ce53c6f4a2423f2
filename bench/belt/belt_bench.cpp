// One belt sizing request over every groove count (1 to 10) of the SPC
// section, the largest: 30 small pulleys, 30 standard diameters each made
// with all ten groove counts, 100 standard lengths. The request goes through
// the export's C++ side, so reading the catalogue and the fan archive counts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "belt/belt_catalogue.hpp"
#include "belt/request.hpp"
#include "frame/archive.hpp"

namespace {

namespace fs = std::filesystem;

talvero::BeltSectionRecord spc()
{
    talvero::BeltSectionRecord r;
    r.section = "SPC";
    r.diameter_count = r.small_count = 30;
    for (std::size_t k = 0; k < 30; ++k) {
        r.diameters[k] = r.small_diameters[k] = static_cast<std::int16_t>(200 + 20 * k);
        r.grooves[k] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        r.max_small_speed[k] = 5000;
    }
    r.max_belt_speed = 40;
    r.min_small_speed = 200;
    r.arc_intercept = 1.857f;
    r.arc_slope = 0.5f;
    r.length_intercept = 0.9f;
    r.length_slope = 0.1f;
    r.coefficient_count = 9;
    r.coefficients = {0.0f, 0.0f, 0.0f, -1.5f, 6.0f, 0.0f, 0.0f, 0.0f, -0.05f};
    r.segment_count = 2;
    r.segments[0] = {1.0f, 0.0f, 0.0f};
    r.segments[1] = {1.2f, 0.0f, 0.0002f};
    r.length_count = 100;
    for (std::size_t l = 0; l < 100; ++l) r.lengths[l] = static_cast<std::int16_t>(2000 + 100 * l);
    return r;
}

// A private working folder with TALVERO_IT/cinghie.arc and one fan archive.
struct DataFolder {
    fs::path previous = fs::current_path();
    fs::path dir;
    DataFolder()
    {
        char pattern[] = "/tmp/talvero-belt-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        dir = pattern;
        fs::create_directory(dir / "TALVERO_IT");
        const auto record = talvero::encode_belt_record(spc());
        std::ofstream(dir / "TALVERO_IT" / "cinghie.arc", std::ios::binary).write(record.data(), record.size());
        talvero::FanRecord header;
        header.designation = "V1";
        talvero::FanRecord fan;
        fan.designation = "FAM 900 R";
        fan.param[29] = 3.0f;
        fan.param[30] = 1e7f;  // never the limit: every pair runs every check
        fan.standard[10] = 60.0f;
        std::ofstream archive(dir / "TALVERO_IT" / "FAM-R.DAT", std::ios::binary);
        for (const auto& r : {header, fan}) {
            const auto bytes = talvero::encode_fan_record(r);
            archive.write(bytes.data(), bytes.size());
        }
        fs::current_path(dir);
    }
    ~DataFolder()
    {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void BM_SizingAllGrooveCountsSPC(benchmark::State& state)
{
    DataFolder folder;
    BeltInput in;
    std::memset(&in, 0, sizeof in);
    in.mode = 2;
    in.fan_speed = 1000;
    // 45 kW: drives found over the groove counts; 355 kW: no pair carries it, so
    // all 300 pairs of groove count and small pulley run every check
    in.fan_power = static_cast<double>(state.range(0));
    in.frequency = 50;
    in.poles = 4;
    in.speed_change = 1000;  // every pulley pair passes the speed check
    char designation[16] = "FAM 900 R";
    char belt[30];
    std::memset(belt, ' ', sizeof belt);
    std::memcpy(belt, "SPC\0", 4);
    std::size_t drives = 0;
    for (auto _ : state) {
        const auto answer = talvero::belt::calculate_belt(in, designation, belt);
        drives = answer.drives.size();
        benchmark::DoNotOptimize(drives);
    }
    state.counters["drives"] = static_cast<double>(drives);
}
BENCHMARK(BM_SizingAllGrooveCountsSPC)->Arg(45)->Arg(355)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
