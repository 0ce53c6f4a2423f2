/*
 * Turns report sheets into print jobs and paints those jobs on page devices or into PDF bytes.
 * Each report_job overload moves its sheet into the job's paint function together with the report
 * kind, page orientation and proposed file name. paint_report opens a painter on a device and runs
 * that function. report_pdf paints into a memory buffer on a margin-free A4 page and keeps the
 * bytes only when they look like a complete PDF. report_to_pdf first checks that the target can be
 * written, then hands those bytes to the whole-file writer.
 */
#include "print/reports.hpp"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "core/write_file.hpp"

#include "core/job.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"

namespace soral::offer {

PrintOptions& print_options()
{
    // Created on the first call and kept to the end of the run; callers edit it through the
    // returned reference.
    static PrintOptions options;
    return options;
}

bool paint_report(QPagedPaintDevice& device, const ReportJob& job, const PrintOptions& options)
{
    // A job without a paint function fails before the device is touched.
    if (!job.paint) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    job.paint(painter, device, options);
    // Whether painting succeeded is what end() returns.
    return painter.end();
}

QString report_to_pdf(const ReportJob& job, const QString& file, const PrintOptions& options)
{
    if (!job.paint) return QStringLiteral("there is nothing to print");
    // The target is checked before any painting, so an unwritable file name costs no PDF.
    if (const QString reason = unwritable_reason(file); !reason.isEmpty()) return reason;
    // Painted in memory first: the painter does not report a write that
    // failed on the way, the file is then written whole or not at all.
    const QByteArray pdf = report_pdf(job, QFileInfo(file).completeBaseName(), options);
    if (pdf.isEmpty()) return QStringLiteral("the PDF could not be made");
    return write_whole_file(file, pdf);
}

QByteArray report_pdf(const ReportJob& job, const QString& title, const PrintOptions& options)
{
    if (!job.paint) return {};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // As a printer in high resolution would print it: 1200 dpi, the whole A4 sheet.
        QPdfWriter pdf(&out);
        pdf.setResolution(1200);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), job.orientation, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        pdf.setCreator(QStringLiteral("Soral"));
        pdf.setTitle(title);
        // The writer lives only in this block, so it is gone before the buffer's bytes are
        // checked.
        painted = paint_report(pdf, job, options);
    }
    // Empty both when painting failed and when the bytes lack the PDF head or end mark.
    if (!painted || !is_whole_pdf(out.data())) return {};
    return out.data();
}

bool is_whole_pdf(QByteArrayView bytes)
{
    // Only the last 32 bytes at most are searched, trimmed so a line break after %%EOF still
    // passes; empty input fails on the head test.
    QByteArrayView tail = bytes.last(std::min<qsizetype>(bytes.size(), 32)).trimmed();
    return bytes.startsWith("%PDF-") && tail.endsWith("%%EOF");
}

ReportJob report_job(OfferSheet sheet)
{
    // The offer's file name is the subject alone; the other reports add their report's work text.
    const QString file = report_file_name(sheet.subject, QString());
    return {kind_offer, QPageLayout::Portrait,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d, const PrintOptions& o) { print_offer(p, d, s, o); }, file};
}

ReportJob report_job(DrawingSheet sheet)
{
    const QString file = report_file_name(sheet.subject, work_text(WorkText::report_drawing));
    return {kind_drawing, QPageLayout::Landscape,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d, const PrintOptions& o) { print_drawing(p, d, s, o); }, file};
}

ReportJob report_job(DatasheetSheet sheet)
{
    const QString file = report_file_name(sheet.subject, work_text(WorkText::report_datasheet));
    return {kind_datasheet, QPageLayout::Portrait, [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d,
                                                                          const PrintOptions& o) {
                print_datasheet(p, d, s, o);
            }, file};
}

ReportJob report_job(CurvesSheet sheet)
{
    const QString file = report_file_name(sheet.subject, work_text(WorkText::report_curves));
    return {kind_curves, QPageLayout::Landscape,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d, const PrintOptions& o) { print_curves(p, d, s, o); }, file};
}

ReportJob report_job(ChartSheet sheet)
{
    const QString file = report_file_name(sheet.subject, work_text(WorkText::report_chart));
    return {kind_chart, QPageLayout::Landscape,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d, const PrintOptions& o) { print_chart(p, d, s, o); }, file};
}

ReportJob report_job(BeltSheet sheet)
{
    const QString file = report_file_name(sheet.subject, work_text(WorkText::report_belt));
    return {kind_belt, QPageLayout::Portrait,
            [s = std::move(sheet)](QPainter& p, QPagedPaintDevice& d, const PrintOptions& o) { print_belt(p, d, s, o); }, file};
}

}  // namespace soral::offer
