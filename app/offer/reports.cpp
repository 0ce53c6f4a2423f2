#include "offer/reports.hpp"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace soral::offer {

bool run_report(QPrinter& printer, const ReportJob& job)
{
    if (!job.paint) return false;
    printer.setPageOrientation(job.orientation);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    job.paint(painter, printer);
    return painter.end();
}

QString report_to_pdf(const ReportJob& job, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setCreator(QStringLiteral("Soral"));
    printer.setDocName(QFileInfo(file).completeBaseName());
    if (!run_report(printer, job)) return QFileInfo(file).absoluteFilePath();
    return {};
}

ReportJob report_job(OfferSheet sheet)
{
    return {kind_offer, QPageLayout::Portrait,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d) { print_offer(p, d, s); }};
}

ReportJob report_job(DrawingSheet sheet)
{
    return {kind_drawing, QPageLayout::Landscape,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d) { print_drawing(p, d, s); }};
}

ReportJob report_job(DatasheetSheet sheet)
{
    return {kind_datasheet, QPageLayout::Portrait,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d) { print_datasheet(p, d, s); }};
}

ReportJob report_job(CurvesSheet sheet)
{
    return {kind_curves, QPageLayout::Landscape,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d) { print_curves(p, d, s); }};
}

ReportJob report_job(ChartSheet sheet)
{
    return {kind_chart, QPageLayout::Landscape,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d) { print_chart(p, d, s); }};
}

ReportJob report_job(BeltSheet sheet)
{
    return {kind_belt, QPageLayout::Portrait,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d) { print_belt(p, d, s); }};
}

}  // namespace soral::offer
