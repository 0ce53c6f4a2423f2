// Start in the selection window with every series of the sample catalogue
// ticked: the library's search over each series, the ranking and the grid.
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "selection/frm_selezione.hpp"
#include "core/bridge.hpp"
#include "core/catalog.hpp"
#include "core/global.hpp"
#include "../program_bench.hpp"
#include "core/testi.hpp"

namespace {

soral::frmSelezione* window = nullptr;
bench::CountingSink sink;

void all_series(benchmark::State& state)
{
    for (auto _ : state) {
        window->start();
        benchmark::DoNotOptimize(window->grid()->rowCount());
    }
    state.counters["series"] = static_cast<double>(soral::g().product_list.size());
    state.counters["fans"] = soral::bridge().fan_last + 1;
    state.counters["messages"] = sink.count;
}
BENCHMARK(all_series)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start_program(QStringLiteral(TALVERO_RUN_DIR), sink)) return 1;
    for (soral::ProductEntry& e : soral::g().product_list) e.selected = true;
    // Only the selection export is needed here; the library stays loaded.
    QLibrary library(QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so"));
    soral::EngineApi api;
    api.multi_fans = reinterpret_cast<decltype(api.multi_fans)>(library.resolve("GET_CALCULATION_MULTIFANS"));
    if (!api.multi_fans) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }
    soral::bridge().set_api(api);

    soral::frmSelezione w;
    w.show();
    window = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    soral::set_messages(nullptr);
    return 0;
}
