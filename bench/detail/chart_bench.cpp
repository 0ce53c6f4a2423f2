// The chart of the fan detail window on a sample fan whose series has a noise
// data file (so each sound line runs the generalised spectrum model):
// - redraw_after_click: what a click in the chart costs, the library's
//   recomputation of the fan at the clicked duty and the drawing without
//   reload into an 800 x 600 image;
// - reload_and_draw: reading the archive record, evaluating every curve and
//   drawing, as at opening or at a change of mode;
// - sound_lines: the library's share of each drawing.
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "core/calcolo.hpp"
#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "../program_bench.hpp"
#include "core/testi.hpp"

namespace {

bench::CountingSink sink;
soral::FanResultRec fan;
bool bilog = true;

void draw_into(QImage& image)
{
    image.fill(Qt::white);
    QPainter p(&image);
    soral::chart::PainterSurface s(p, QRectF(0, 0, 800, 600), QFont(QStringLiteral("Arial"), 8));
    soral::draw_chart(soral::chart_state(), fan, s);
}

void redraw_after_click(benchmark::State& state)
{
    bilog = state.range(0) != 0;
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    soral::load_chart(soral::chart_state(), fan, bilog, soral::chart_units());
    draw_into(image);
    EngineDuty duty = soral::selection_state().duty;
    duty.pressure_option = 2;
    duty.static_pressure = 0;
    const soral::FanResultRec start = fan;
    int step = 0;
    for (auto _ : state) {
        // Alternate between two clicked points so nothing is reused.
        const double f = (step++ % 2) ? 1.1 : 0.9;
        duty.flow = start.v[2] * f;
        duty.total_pressure = start.v[3] * f;
        soral::bridge().calculate_fan(fan.name, duty, fan);
        draw_into(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    fan = start;
    state.counters["sound_lines"] = static_cast<double>(soral::chart_state().sound.size());
}
BENCHMARK(redraw_after_click)->Arg(1)->Arg(0)->ArgName("bilog")->Unit(benchmark::kMillisecond);

// The library's part of every drawing: the lines of constant sound power.
void sound_lines(benchmark::State& state)
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    soral::load_chart(soral::chart_state(), fan, bilog, soral::chart_units());
    draw_into(image);
    const soral::chart::ChartState& st = soral::chart_state();
    for (auto _ : state)
        for (const auto& g : st.sound)
            benchmark::DoNotOptimize(soral::bridge().sound_line(st.designation, static_cast<float>(g.param),
                                                                static_cast<float>(g.q_lo), static_cast<float>(g.q_hi),
                                                                static_cast<float>(st.rho)));
}
BENCHMARK(sound_lines)->Unit(benchmark::kMillisecond);

void reload_and_draw(benchmark::State& state)
{
    bilog = state.range(0) != 0;
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        soral::load_chart(soral::chart_state(), fan, bilog, soral::chart_units());
        draw_into(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(reload_and_draw)->Arg(1)->Arg(0)->ArgName("bilog")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!bench::start_program(QStringLiteral(TALVERO_RUN_DIR), sink)) return 1;
    soral::bridge().set_library_candidates({QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so")});

    // The best fan of the series with a noise data file at 10000 m³/h, 500 Pa.
    EngineDuty& duty = soral::selection_state().duty;
    duty = EngineDuty{};
    duty.pressure_option = 1;
    duty.outlet = 2;
    duty.temperature = 20;
    duty.flow = 10000;
    duty.static_pressure = 500;
    soral::selection_state().input.value[soral::kMotorEfficiency] = 85;
    soral::bridge().clear_fans();
    soral::bridge().select_series(QStringLiteral("CBK-H"), duty);
    if (soral::bridge().fan_last < 0) {
        std::fprintf(stderr, "no CBK-H fan for the duty\n");
        return 1;
    }
    soral::bridge().current_fan = 0;
    fan = soral::bridge().fan_list[0];
    std::printf("fan %s\n", qPrintable(fan.name));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    soral::set_messages(nullptr);
    return 0;
}
