// The sound lines of one chart (15 lines of 60 points) and the curve table,
// for a fan with and without a noise data file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "fixture.hpp"
#include "frame/text.hpp"
#include "sound/sound_power.hpp"
#include "talvero/talvero.h"

namespace {

using namespace talvero;

// A measured-looking table: A falls with the frequency ratio and bends over K,
// B adds 10 dB per decade of rotation frequency.
SpectrumTable table(float offset)
{
    SpectrumTable t;
    t.columns = 7;
    t.rows = 11;
    auto set = [&](int row, int col, double v) { t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = static_cast<float>(v); };
    const double ks[3] = {1, 100, 10000};
    for (int c = 0; c < 3; ++c) {
        set(1, c + 2, ks[c]);
        set(1, c + 5, ks[c]);
    }
    for (int r = 2; r <= 11; ++r) {
        const double x = -1 + 0.5 * (r - 2);
        set(r, 1, x);
        for (int c = 0; c < 3; ++c) {
            set(r, c + 2, offset + 60 - 3 * (c - 1) * (c - 1) - 6 * x);
            set(r, c + 5, 10);
        }
    }
    return t;
}

struct Chart {
    std::unique_ptr<test::DataDir> dir;
    std::array<char, 16> name{};
    std::array<float, 15> levels{};
    FanResult result{};
};

Chart make_chart(bool noise)
{
    Chart chart;
    chart.dir = std::make_unique<test::DataDir>();
    FanRecord fan = test::sample_fan("FAM 400 R");
    fan.curves[2].groups[0][0] = 300;
    chart.dir->write_archive("FAM-R.DAT", "V1", {fan});
    if (noise) {
        NoiseRecord record;
        record.designation = "FAM 400 R";
        for (std::size_t t = 0; t < 4; ++t) record.tables[t] = table(t % 2 ? 5.0f : 0.0f);
        chart.dir->write_noise("FAM-R.nse", {record});
    }
    chart.name = test::designation_field("FAM 400 R");
    // Fifteen levels across what the speed range reaches, as a chart's sound table holds.
    for (std::size_t i = 0; i < 15; ++i) chart.levels[i] = noise ? 62.0f + 2.0f * i : 50.0f + 2.0f * i;

    FanResult& r = chart.result;
    std::memset(&r, 0, sizeof r);
    write_field(r.designation, sizeof r.designation, "FAM 400 R");
    r.record = 2;
    r.efficiency = 0.6f;
    r.flow = 1800;
    r.total_pressure = 838;
    r.static_pressure = 800;
    r.dynamic_pressure = 38;
    r.speed = 1450;
    r.absorbed_power = 0.8f;
    r.outlet_velocity = 10;
    r.outlet_lwa = 80;
    r.inlet_lwa = 78;
    r.density = 1.2f;
    r.archive_speed = 1450;
    r.reference_speed = 1450;
    r.parameters[5] = 1;
    return chart;
}

void ChartSoundLines(benchmark::State& state)
{
    const Chart chart = make_chart(state.range(0) != 0);
    std::int64_t points = 0;
    for (auto _ : state) {
        for (float level : chart.levels) {
            float pressure[TALVERO_LINE_LEN] = {}, flow[TALVERO_LINE_LEN] = {};
            float cutoff = 0;
            const float highest = 0, density = 1.2f;
            const int16_t count = 60, selector = 2, side = 1;
            int16_t error = 0;
            POINTS_DB_CONST(chart.name.data(), &level, &cutoff, &highest, pressure, flow, &count, &selector, &side,
                            &density, &error);
            if (error != 0) state.SkipWithError("line failed");
            points += static_cast<std::int64_t>(pressure[0]);
            benchmark::DoNotOptimize(flow);
        }
    }
    state.counters["points_per_chart"] = benchmark::Counter(static_cast<double>(points) / static_cast<double>(state.iterations()));
}
BENCHMARK(ChartSoundLines)->Arg(1)->Arg(0)->ArgName("noise_file")->Unit(benchmark::kMillisecond);

void CurveTable(benchmark::State& state)
{
    const Chart chart = make_chart(state.range(0) != 0);
    for (auto _ : state) {
        CurveRow rows[TALVERO_CURVE_ROWS];
        int16_t status = -1;
        GET_PCURVES(&chart.result, rows, &status);
        if (status == TALVERO_E_CURVES) state.SkipWithError("curve table failed");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(CurveTable)->Arg(1)->Arg(0)->ArgName("noise_file")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
