// Report 4: the curve table with its graph, landscape.
#include <QPagedPaintDevice>
#include <QPainter>

#include "print/print_core.hpp"
#include "print/reports.hpp"

namespace soral::offer {

void print_curves(QPainter& painter, QPagedPaintDevice& device, const CurvesSheet& s, const PrintOptions& options)
{
    MmPainter mm(painter);
    const double page_width = device.widthMM();
    const double side = device.heightMM() - 80;
    paint_logo(mm, 10, 10);
    // The job: customer, project and reference at the top right.
    paint_job_header(mm, options, page_width - 95, 6, 85);
    mm.set_font(QStringLiteral("Times New Roman"), 14, true);
    mm.print_centred(0, 20, page_width, s.title.trimmed());
    mm.set_font(QStringLiteral("Arial"), 12);
    mm.text(25, 30, s.label4.trimmed());

    if (s.paint_graph) {
        painter.save();
        const QRectF target = mm.box_px(30, 40, 30 + side, 40 + side);
        painter.setClipRect(target);
        s.paint_graph(painter, target);
        painter.restore();
    }
    mm.set_colour(Qt::black);
    mm.set_line_width(4);
    mm.rectangle(30, 40, 30 + side, 40 + side);
    mm.set_line_width(1);

    // Under the square: the axis captions, the speed line and the legends.
    mm.set_font(QStringLiteral("Arial"), 12);
    const double below = 40 + side + 2;
    mm.text(20, below, s.y0.trimmed());
    mm.text(30, below + 10, s.x0.trimmed());
    mm.print_centred(30, below + 10, side, s.label67.trimmed());
    const QString lead = s.label10.trimmed() + QLatin1Char(':');
    mm.text(30, below + 20, lead);
    double x = 30 + mm.text_width(lead) + 5;
    const QColor colours[4] = {QColor(255, 0, 255), QColor(255, 0, 0), QColor(0, 200, 200), QColor(0, 0, 255)};
    for (std::size_t i = 0; i < 4; ++i) {
        mm.set_colour(colours[i]);
        mm.text(x, below + 20, s.legends[i].trimmed());
        x += mm.text_width(s.legends[i].trimmed()) + 5;
    }
    mm.set_colour(Qt::black);

    // Right of the square: the fan and duty line, then the table.
    const double table_x = 30 + side + 15;
    mm.print_centred(table_x, 30, 105, s.head.trimmed());
    Table t;
    t.x = table_x;
    t.y = 40;
    t.half_row = 1.5;
    t.widths.assign(7, 15.0);
    t.align.assign(7, align_centre);
    t.rows = s.grid_rows;
    t.red_row = s.red_row;
    mm.set_font(QStringLiteral("Arial"), 9);
    const double below_table = print_table(mm, t);
    // The fan's duty and working point under the table.
    paint_job_lines(mm, s.job, table_x, below_table + 3, std::max(60.0, page_width - 10 - table_x));
}

}  // namespace soral::offer
