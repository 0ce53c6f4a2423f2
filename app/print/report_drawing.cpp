// Report 2: the dimension drawing with its 25 dimension cells, landscape.
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "print/print_core.hpp"
#include "print/reports.hpp"
#include "core/files.hpp"
#include "core/global.hpp"

namespace soral::offer {

namespace {
constexpr double kTableTop = 175;
}  // namespace

QImage report_logo()
{
    const QString path = find_path(g().data_dir, QStringLiteral("logo.bmp"));
    return path.isEmpty() ? QImage() : QImage(path);
}

void paint_logo(MmPainter& mm, double x, double y)
{
    const QImage logo = report_logo();
    if (logo.isNull()) return;
    mm.painter().drawImage(mm.box_px(x, y, x + 32, y + 17), logo);
}

QRectF drawing_target(double page_width, double page_height, QSizeF picture)
{
    // The page height - 60 would run into the dimension table at y 175 on a
    // landscape page; the drawing stays above it.
    double height = std::min(page_height - 60, kTableTop - 3 - 40);
    const double ratio = picture.height() > 0 ? picture.width() / picture.height() : 1.0;
    double width = height * ratio;
    if (width > page_width - 60) {
        width = page_width - 60;
        height = width / ratio;
    }
    return {30, 40, width, height};
}

void print_drawing(QPainter& painter, QPagedPaintDevice& device, const DrawingSheet& sheet,
                   const PrintOptions& options)
{
    MmPainter mm(painter);
    const double page_width = device.widthMM();
    const double page_height = device.heightMM();
    paint_logo(mm, 10, 10);
    paint_job_header(mm, options, page_width - 95, 6, 85);
    mm.set_font(QStringLiteral("Times New Roman"), 14, true);
    mm.print_centred(0, 20, page_width, sheet.title.trimmed());
    // The fan's duty and working point under the title (a catalogue model has none).
    if (!sheet.job.isEmpty()) paint_job_lines(mm, sheet.job, 45, 27, page_width - 90, 7.5);
    const QRectF target = drawing_target(page_width, page_height, sheet.picture_size);
    if (sheet.paint_picture)
        sheet.paint_picture(painter, mm.box_px(target.left(), target.top(), target.right(), target.bottom()));
    Table t;
    t.x = 15;
    t.y = kTableTop;
    t.half_row = 2.5;
    t.widths.assign(25, 10.0);
    t.align.assign(25, align_centre);
    QStringList letters;
    QStringList values;
    for (std::size_t i = 0; i < 25; ++i) {
        letters << sheet.letters[i];
        values << sheet.values[i];
    }
    t.rows = {letters, values};
    mm.set_font(QStringLiteral("Arial"), 9);
    const double below = print_table(mm, t);
    // The unit of every value, as the window says it.
    mm.set_font(QStringLiteral("Arial"), 9, true);
    mm.text(15, below + 2, sheet.units_line.trimmed());
}

}  // namespace soral::offer
