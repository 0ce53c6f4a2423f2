// The fan data sheet with long texts from the print options, painted as an
// A4 PDF in memory (no file), from 1,000 to 120,000 characters:
// - customer: the customer, project and reference cut to their boxes in
//   the header;
// - notes: the notes wrapped within their frame.
// Time per sheet; the ratio between two lengths shows how the work grows.
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include "../program_bench.hpp"
#include "print/reports.hpp"

namespace {

bench::CountingSink sink;

QString long_text(int length)
{
    QString s;
    for (int k = 0; s.size() < length; ++k) s += QStringLiteral("Customer%1 ").arg(k);
    s.truncate(length);
    return s;
}

void paint_sheet(const soral::offer::PrintOptions& options)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    soral::offer::DatasheetSheet sheet;
    sheet.fan_title = QStringLiteral("Fan CBK 710 R");
    if (!soral::offer::paint_report(pdf, soral::offer::report_job(sheet), options)) std::abort();
    benchmark::DoNotOptimize(out.data().constData());
}

void customer(benchmark::State& state)
{
    soral::offer::PrintOptions options;
    options.customer = options.project = options.reference = long_text(static_cast<int>(state.range(0)));
    for (auto _ : state) paint_sheet(options);
}
BENCHMARK(customer)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(120000)->Unit(benchmark::kMillisecond);

void notes(benchmark::State& state)
{
    soral::offer::PrintOptions options;
    options.notes = long_text(static_cast<int>(state.range(0)));
    for (auto _ : state) paint_sheet(options);
}
BENCHMARK(notes)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(120000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!bench::start_program(QStringLiteral(TALVERO_RUN_DIR), sink)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    soral::set_messages(nullptr);
    return 0;
}
