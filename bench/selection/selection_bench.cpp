// A selection over a 100-fan series, with and without a noise data file,
// timed next to a plain read of the same files: the selection should cost no
// more than twice reading its data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/archive.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace fs = std::filesystem;
using namespace talvero;

namespace {

// Number of fans in the family; family_fan centres its size exponent on fan 50.
constexpr int kFans = 100;

// A family of geometrically similar fans: sizes grow by 4 %, so that a duty
// in the middle of the range is met by most of them at different speeds.
FanRecord family_fan(int i)
{
    FanRecord f;
    // The ratio to the middle fan is 1.04^(i - 50): about 0.14 for i = 0, exactly 1 for i = 50 and
    // about 6.8 for i = 99.
    const double s = std::pow(1.04, i - 50);  // size ratio
    f.designation = "BEN " + std::to_string(200 + i) + " R";
    // The coefficients after the first shrink as 1/s and 1/s^2 while the flow limits below grow
    // with s, so larger fans get smaller coefficients and wider flow ranges.
    f.pressure = {8, 4 / s, -1.5 / (s * s), 0, 0, 0, 0};
    f.power = {0.3, 0.25 / s, 0.02 / (s * s), 0, 0};
    f.sound = {70, 2 / s, 0.1 / (s * s)};
    // For the middle fan the flow range is 500 to 3000, which holds the duty flow of 2000.
    f.qmin = 500 * s;
    f.qmax = 3000 * s;
    f.n_ref = 1450;
    f.n_min = 300;
    f.n_max = 2900;
    // Outlet area grows with s squared: 0.05 for the middle fan.
    f.outlet_area = 0.05 * s * s;
    f.param = {};
    // The parameter block is zeroed first, so any slot not set below reads 0 for all fans; only
    // slot 31 depends on the fan's size.
    f.param[0] = 100, f.param[1] = 3000, f.param[2] = -20, f.param[3] = 80;
    f.param[5] = 1, f.param[6] = 1, f.param[7] = 1, f.param[9] = 1;
    f.param[11] = -9999, f.param[20] = -9999, f.param[31] = static_cast<float>(400 * s);
    f.param[65] = 1, f.param[66] = 5, f.param[67] = 1.3f, f.param[68] = 1.2f, f.param[69] = 1.1f;
    return f;
}

// A noise record for one fan: a single table of 3 rows and 5 columns, copied into every table the
// record holds.
NoiseRecord family_noise(const std::string& designation)
{
    NoiseRecord r;
    r.designation = designation;
    SpectrumTable t;
    t.columns = 5;
    t.rows = 3;
    // Maps a 1-based row and column into the flat values array at 25 entries a row, so set(2, 3,
    // v) writes index 27.
    auto set = [&](int row, int col, float v) { t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = v; };
    set(1, 2, 1e-6f), set(1, 3, 1e9f), set(1, 4, 1e-6f), set(1, 5, 1e9f);
    set(2, 1, -2), set(3, 1, 4);
    for (int c = 2; c <= 3; ++c) set(2, c, 112), set(3, c, 76);
    for (int c = 4; c <= 5; ++c) set(2, c, 10), set(3, c, 10);
    for (auto& table : r.tables) table = t;
    return r;
}

// A temporary catalogue in a per-process directory: one fan archive written under two names, plus
// a noise file. While the object lives, the process works in that directory.
class Catalogue {
public:
    Catalogue()
    {
        // The process id in the name keeps concurrent runs from sharing a directory.
        root_ = fs::temp_directory_path() / ("talvero-bench-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "TALVERO_IT");
        // Both files start with one zero-filled record of their own length before the fan records,
        // and write_field puts BENCH into the archive's leading one.
        std::string fans(kFanRecordLength, '\0');
        std::string noise(kNoiseRecordLength, '\0');
        write_field(fans.data(), 18, "BENCH");
        for (int i = 0; i < kFans; ++i) {
            const FanRecord f = family_fan(i);
            const auto bytes = encode_fan_record(f);
            fans.append(bytes.data(), bytes.size());
            const auto nb = encode_noise_record(family_noise(f.designation));
            noise.append(nb.data(), nb.size());
        }
        // BEN-N.DAT holds the same bytes as BEN-R.DAT, so the two selections differ only in BEN-N
        // having a noise file beside it.
        write("BEN-R.DAT", fans);
        write("BEN-N.DAT", fans);
        write("BEN-N.nse", noise);
        // The selection runs with the temporary root as current directory; the old one is kept so
        // the destructor can go back to it.
        previous_ = fs::current_path();
        fs::current_path(root_);
    }
    ~Catalogue()
    {
        // Errors go to ec instead of being thrown, so a failing restore or removal ends the
        // destructor quietly.
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(root_, ec);
    }
    fs::path file(const char* name) const { return root_ / "TALVERO_IT" / name; }

private:
    void write(const char* name, const std::string& bytes)
    {
        std::ofstream out(file(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path root_, previous_;
};

Catalogue& catalogue()
{
    // Built on first call and destroyed at exit, so the files are written once for all benchmarks.
    static Catalogue c;
    return c;
}

// The duty the family is built around: flow 2000 and static pressure 800, which the middle fans
// cover.
EngineDuty duty()
{
    EngineDuty d{};
    d.pressure_option = 1;
    d.outlet = 2;
    d.temperature = 20;
    d.flow = 2000;
    d.static_pressure = 800;
    return d;
}

void select(benchmark::State& state, const char* code)
{
    catalogue();
    const EngineDuty d = duty();
    // The series code goes into a 16-byte field padded with spaces and ended by a NUL: BEN-R takes
    // 6 bytes, then 10 spaces follow.
    const auto name = std::string(code) + '\0';
    char field[16];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, name.data(), name.size());
    std::vector<FanResult> results(TALVERO_MULTIFAN_RESULTS);
    double code_out = 0;
    for (auto _ : state) {
        // Only the duty, the field, the status and the results are passed; all other arguments are
        // null.
        GET_CALCULATION_MULTIFANS(nullptr, nullptr, &d, field, nullptr, nullptr, &code_out, results.data());
        benchmark::DoNotOptimize(results.data());
    }
    // A non-zero status after the last iteration marks the benchmark as failed instead of
    // reporting the time of an empty selection.
    if (code_out != 0) state.SkipWithError("the selection found no fan");
    int listed = 0;
    // A result counts as listed when its designation is not empty.
    for (const auto& r : results) listed += r.designation[0] != '\0';
    state.counters["fans_listed"] = listed;
}

// Every record of the files read once, as bytes.
void plain_read(benchmark::State& state, std::vector<std::pair<const char*, std::size_t>> files)
{
    catalogue();
    std::vector<char> buffer(kNoiseRecordLength);
    for (auto _ : state) {
        for (const auto& [name, length] : files) {
            auto file = RecordFile::open(catalogue().file(name), length);
            // Records are numbered from 1, and every one is read into the same buffer.
            for (std::size_t n = 1; n <= file->count(); ++n) file->read(n, buffer);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}

// Every file read whole in one call.
void whole_read(benchmark::State& state, std::vector<const char*> files)
{
    catalogue();
    std::vector<char> buffer;
    for (auto _ : state) {
        for (const char* name : files) {
            std::ifstream in(catalogue().file(name), std::ios::binary);
            // The buffer takes each file's size before the read, so the whole file goes in with
            // one call.
            buffer.resize(static_cast<std::size_t>(fs::file_size(catalogue().file(name))));
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}

// Each selection is registered beside reads of the same files, record by record and whole, so
// their times can be compared.
void BM_Select(benchmark::State& state) { select(state, "BEN-R"); }
void BM_ReadArchive(benchmark::State& state) { plain_read(state, {{"BEN-R.DAT", kFanRecordLength}}); }
void BM_SelectWithNoise(benchmark::State& state) { select(state, "BEN-N"); }
void BM_ReadArchiveAndNoise(benchmark::State& state)
{
    plain_read(state, {{"BEN-N.DAT", kFanRecordLength}, {"BEN-N.nse", kNoiseRecordLength}});
}

void BM_ReadArchiveWhole(benchmark::State& state) { whole_read(state, {"BEN-R.DAT"}); }
void BM_ReadArchiveAndNoiseWhole(benchmark::State& state) { whole_read(state, {"BEN-N.DAT", "BEN-N.nse"}); }

}  // namespace

BENCHMARK(BM_Select);
BENCHMARK(BM_ReadArchiveWhole);
BENCHMARK(BM_ReadArchive);
BENCHMARK(BM_SelectWithNoise);
BENCHMARK(BM_ReadArchiveAndNoise);
BENCHMARK(BM_ReadArchiveAndNoiseWhole);
BENCHMARK_MAIN();
