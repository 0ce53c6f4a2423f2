// Report 1, the performance chart (landscape), and report 5, the belt drive
// data (portrait).
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "print/print_core.hpp"
#include "print/reports.hpp"
#include "core/testi.hpp"

namespace soral::offer {

void print_chart(QPainter& painter, QPagedPaintDevice& device, const ChartSheet& s, const PrintOptions& options)
{
    MmPainter mm(painter);
    const double width = device.widthMM();
    const double height = device.heightMM();
    paint_logo(mm, 10, 10);
    paint_job_header(mm, options, width - 95, 6, 85);
    mm.set_font(QStringLiteral("Times New Roman"), 14, true);
    mm.print_centred(0, 30, width, s.title.trimmed());
    // The duty and working point below the chart (a catalogue model has none).
    const double job_height = s.job.isEmpty() ? 0 : 2 + 3.2 * s.job.size();
    if (!s.job.isEmpty()) paint_job_lines(mm, s.job, 30, height - 20 - job_height + 2, width - 60, 7.5);
    if (!s.paint_chart) return;
    painter.save();
    const QRectF target = mm.box_px(30, 40, width - 30, height - 20 - job_height);
    painter.setClipRect(target);
    s.paint_chart(painter, target);
    painter.restore();
}

namespace {

// A block: its caption centred in an 8 mm band, then its rows; returns the
// bottom of the block.
double belt_block(MmPainter& mm, double x, double y, const BeltBlock& block)
{
    const double width = 50 + 20 + 12;
    mm.set_font(QStringLiteral("Arial"), 10, true);
    mm.rectangle(x, y, x + width, y + 8);
    mm.print_centred(x, y + 1.8, width, block.caption.trimmed());
    Table t;
    t.x = x;
    t.y = y + 8;
    t.half_row = 1.5;
    t.widths = {50, 20, 12};
    t.align = {align_left, align_centre, align_left};
    t.rows = block.rows;
    mm.set_font(QStringLiteral("Arial"), 9);
    return t.rows.empty() ? y + 8 : print_table(mm, t);
}

}  // namespace

void print_belt(QPainter& painter, QPagedPaintDevice&, const BeltSheet& s, const PrintOptions& options)
{
    MmPainter mm(painter);
    paint_sheet_header(mm, options);
    mm.rectangle(15, 26, 195, 38);
    mm.set_font(QStringLiteral("Arial"), 14, true);
    mm.print_centred(15, 29, 180, s.title.trimmed());

    // Left: the drive, then the new working point and the required point;
    // right: the motor and the fan.
    double left = belt_block(mm, 15, 42, s.results);
    double bottom = left;
    if (!s.point.rows.empty()) left = belt_block(mm, 15, left + 4, s.point);
    if (!s.required_row.isEmpty()) {
        mm.set_font(QStringLiteral("Arial"), 10, true);
        mm.rectangle(15, left + 4, 15 + 82, left + 12);
        mm.print_centred(15, left + 5.8, 82, s.required_caption.trimmed());
        Table t;
        t.x = 15;
        t.y = left + 12;
        t.half_row = 1.5;
        t.widths.assign(6, 82.0 / 6);
        t.align = {align_right, align_centre, align_left, align_right, align_centre, align_left};
        t.rows = {s.required_row};
        mm.set_font(QStringLiteral("Arial"), 9);
        left = print_table(mm, t);
    }
    double right = belt_block(mm, 105, 42, s.motor);
    right = belt_block(mm, 105, right + 4, s.fan);
    bottom = std::max({bottom, left, right});

    // The notices and the version line, from y 197 or below the blocks
    // when they reach further.
    const double notice = std::max(197.0, bottom + 6);
    mm.set_font(QStringLiteral("Arial"), 9);
    const int lines = mm.print_wrapped(17, notice, 176, txt(Txt::print, 7).trimmed() + QStringLiteral(" - ") +
                                                         txt(Txt::print, 8).trimmed());
    paint_version_line(mm, 17, notice + lines * mm.text_height() + 1, 176);
}

}  // namespace soral::offer
