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

}  // namespace soral::offer
