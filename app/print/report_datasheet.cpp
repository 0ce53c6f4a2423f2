// Report 3: the fan data sheet, one portrait page.
#include <QDate>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTime>
#include <algorithm>

#include "print/print_core.hpp"
#include "print/reports.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"

namespace soral::offer {

namespace {

constexpr double kChartBottom = 111.83575;
// The two columns end here at least; the letter table of the drawing starts
// here at most, so that its two rows end about 8 mm above the paper's edge.
constexpr double kColumnsBottom = 180;
constexpr double kLettersLimit = 279;

double table_rows(MmPainter& mm, double x, double y, double h, std::vector<double> widths,
                  std::vector<QStringList> rows, std::vector<int> align)
{
    Table t;
    t.x = x;
    t.y = y;
    t.half_row = h;
    t.widths = std::move(widths);
    t.rows = std::move(rows);
    t.align = std::move(align);
    return print_table(mm, t);
}

// The Energy frame's block under the working point, in smaller type: a
// caption, label | value | unit rows (labels and units wrap) and a note
// naming the regulation and standard. Returns the y below it.
double paint_energy(MmPainter& mm, double y, const DatasheetSheet& s)
{
    if (s.energy_rows.empty()) return y;
    mm.set_font(QStringLiteral("Arial"), 8, true);
    const double caption = 2 * 1.0 + mm.text_height();
    mm.rectangle(125, y, 195, y + caption);
    mm.print_centred(125, y + 1.0, 70, s.energy_caption.trimmed());
    mm.set_font(QStringLiteral("Arial"), 7);
    // The verdict takes the value and unit columns: "non disponibile" is long.
    const QStringList& verdict = s.energy_rows.front();
    y = table_rows(mm, 125, y + caption, 0.6, {45, 25}, {{verdict.value(0), verdict.value(1)}},
                   {align_wrap, align_centre});
    const std::vector<QStringList> rows(s.energy_rows.begin() + 1, s.energy_rows.end());
    if (!rows.empty()) y = table_rows(mm, 125, y, 0.6, {45, 11, 14}, rows, {align_wrap, align_centre, align_wrap});
    if (s.energy_note.trimmed().isEmpty()) return y;
    mm.set_font(QStringLiteral("Arial"), 5.5);
    const int lines = mm.print_wrapped(126, y + 0.8, 68, s.energy_note.trimmed());
    const double bottom = y + 1.6 + lines * mm.text_height();
    mm.rectangle(125, y, 195, bottom);
    return bottom;
}

}  // namespace

void paint_sheet_header(MmPainter& mm, const PrintOptions& o)
{
    mm.set_line_width(1);
    mm.rectangle(15, 5, 49, 26);
    paint_logo(mm, 16, 7);
    mm.rectangle(49, 5, 110, 26);
    const Office& head = offices()[0];  // always the head office, whichever receiver is chosen
    // Long office texts take smaller type rather than leave their box.
    const auto fit = [&mm](const QStringList& lines, double size, double width) {
        mm.set_size(fitting_size(size, 5, 0.25, [&](double s) {
            mm.set_size(s);
            return std::all_of(lines.begin(), lines.end(),
                               [&](const QString& line) { return mm.text_width(line.trimmed()) <= width; });
        }));
    };
    mm.set_font(QStringLiteral("Arial"), 11, true);
    fit({head.name}, 11, 58);
    mm.text(51, 6, head.name.trimmed());
    const QStringList address = head.address.split(QLatin1Char('\n'));
    const double y0 = 6 + mm.text_height() * 1.1;
    mm.set_font(QStringLiteral("Arial"), 8);
    fit(address, 8, 58);
    double y = y0;
    for (const QString& line : address) {
        mm.text(51, y, line.trimmed());
        y += 1.1 * mm.text_height();
    }
    mm.rectangle(110, 5, 135, 26);
    mm.rectangle(135, 5, 195, 26);
    mm.set_font(QStringLiteral("Arial"), 10);
    const QString texts[3] = {printed_customer(o), o.project, o.reference};
    const double pitch = 1.5 * mm.text_height();
    for (int i = 0; i < 3; ++i) {
        const double row = 8 + i * pitch;
        mm.text(112, row, txt(Txt::print_box, 5 + i).trimmed());
        // A long text takes smaller type, then more lines, inside its box; what
        // even the smallest type cannot hold ends in a visible ellipsis.
        mm.print_fitted(137, row, 57, pitch - 0.2, texts[i].trimmed(), 7);
    }
}

QString printed_customer(const PrintOptions& o)
{
    return (o.customer.trimmed().isEmpty() ? g().settings.user_data[0] : o.customer).trimmed();
}

double paint_job_header(MmPainter& mm, const PrintOptions& o, double x, double y, double width)
{
    mm.set_font(QStringLiteral("Arial"), 8);
    const QString labels[3] = {txt(Txt::print_box, 5).trimmed(), txt(Txt::print_box, 6).trimmed(),
                               txt(Txt::print_box, 7).trimmed()};
    double label_width = 0;
    for (const QString& l : labels) label_width = std::max(label_width, mm.text_width(l + QLatin1Char(':')));
    const QString texts[3] = {printed_customer(o), o.project.trimmed(), o.reference.trimmed()};
    const double pitch = 1.25 * mm.text_height();
    for (int i = 0; i < 3; ++i) {
        const double row = y + i * pitch;
        mm.set_bold(true);
        mm.text(x, row, labels[i] + QLatin1Char(':'));
        mm.set_bold(false);
        mm.print_fitted(x + label_width + 2, row, width - label_width - 2, pitch - 0.1, texts[i], 6);
    }
    return y + 3 * pitch;
}

double paint_job_lines(MmPainter& mm, const QStringList& lines, double x, double y, double width, double size)
{
    mm.set_font(QStringLiteral("Arial"), size);
    for (const QString& line : lines) y += mm.print_wrapped(x, y, width, line.trimmed()) * mm.text_height();
    return y;
}

double paint_sheet_footer(MmPainter& mm, double x, double top, double width)
{
    // The maker's notice on one line in smaller type when it is long; when
    // even 6 pt is too wide it wraps, and what follows moves down.
    const QString notice = txt(Txt::print, 7).trimmed();
    mm.set_font(QStringLiteral("Arial"), 10);
    mm.set_size(fitting_size(10, 6, 0.5, [&](double s) {
        mm.set_size(s);
        return mm.text_width(notice) <= width - 4;
    }));
    const int notice_lines = mm.print_wrapped(x + 2, top + 2, width - 4, notice);
    const double text_top = std::max(top + 7, top + 2 + notice_lines * mm.text_height() + 1);
    mm.set_font(QStringLiteral("Arial"), 8);
    const int lines = mm.print_wrapped(x + 2, text_top, width - 4, txt(Txt::print, 8).trimmed());
    const double version_top = std::max(text_top + 7, text_top + lines * mm.text_height());
    const int version_lines = paint_version_line(mm, x + 2, version_top, width - 4);
    return version_top + version_lines * mm.text_height();
}

int paint_version_line(MmPainter& mm, double x, double y, double width)
{
    mm.set_font(QStringLiteral("Arial"), 6);
    const QString version = txt(Txt::print, 4).trimmed() + QLatin1Char(' ') +
                            QStringLiteral("%1.%2.%3").arg(version_major()).arg(version_minor()).arg(version_revision()) +
                            QLatin1Char(' ') + txt(Txt::print, 5).trimmed() + QLatin1Char(' ') +
                            QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            txt(Txt::print, 6).trimmed() + QLatin1Char(' ') +
                            QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    return mm.print_wrapped(x, y, width, version);
}

void print_datasheet(QPainter& painter, QPagedPaintDevice&, const DatasheetSheet& s, const PrintOptions& options)
{
    MmPainter mm(painter);
    paint_sheet_header(mm, options);

    // Fan title.
    mm.rectangle(15, 26, 125, 44);
    mm.set_font(QStringLiteral("Arial"), 11, true);
    mm.print_centred(15, 27, 110, s.fan_title.trimmed());
    mm.set_font(QStringLiteral("Arial"), 10);
    mm.print_centred(15, 33, 110, txt(Txt::print, std::clamp(s.units, 1, 3)).trimmed());
    mm.print_centred(15, 38, 110, txt(Txt::print, 0).trimmed() + QStringLiteral(": ") + s.outlet.trimmed());

    // Chart, 0.2 inside its box.
    mm.rectangle(15, 43, 125, kChartBottom);
    if (s.paint_chart) {
        painter.save();
        const QRectF target = mm.box_px(15.2, 43.2, 124.8, kChartBottom - 0.2);
        painter.setClipRect(target);
        s.paint_chart(painter, target);
        painter.restore();
        mm.set_colour(Qt::black);
        mm.set_line_width(1);
    }

    // Sound power.
    mm.rectangle(15, kChartBottom, 125, 147);
    mm.set_font(QStringLiteral("Arial"), 10);
    mm.print_centred(15, kChartBottom + 2, 110, s.sound_caption.trimmed());
    if (!s.sound_row.isEmpty())
        table_rows(mm, 15, 120, 1.2, {17, 10, 7, 10, 10, 2, 17, 10, 7, 10, 10}, {s.sound_row},
                   {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    if (!s.band_rows.empty())
        table_rows(mm, 15, 128, 1.2, {20, 10, 10, 10, 10, 10, 10, 10, 10, 10}, s.band_rows,
                   {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    // The sound pressure where the listener stands: where, then the levels;
    // smaller type rather than a line beyond the box.
    mm.rectangle(15, 147, 125, 155);
    if (!s.pressure_line.trimmed().isEmpty()) {
        mm.set_font(QStringLiteral("Arial"), 8, true);
        mm.print_fitted(17, 147.6, 106, 3.4, s.pressure_line.trimmed(), 5);
        mm.set_font(QStringLiteral("Arial"), 8);
        mm.print_fitted(17, 151.1, 106, 3.4, s.pressure_values.trimmed(), 5);
    }

    // Notes of the print options.
    mm.set_font(QStringLiteral("Arial"), 10);
    // The notes in smaller type when they are many; what even the smallest
    // type cannot hold ends in a visible ellipsis.
    mm.set_font(QStringLiteral("Arial"), 9);
    const double notes_bottom = options.notes.trimmed().isEmpty()
                                    ? 157
                                    : mm.print_fitted(17, 157, 106, kColumnsBottom - 1 - 157, options.notes.trimmed(), 9);

    // Working point, specific fan power, energy figures, limits.
    mm.set_font(QStringLiteral("Arial"), 10);
    mm.rectangle(125, 26, 195, 34);
    mm.print_centred(125, 28, 70, s.working_caption.trimmed());
    double y = table_rows(mm, 125, 34, 1.2, {43, 15, 12}, s.working_rows, {-1, 0, 0});
    if (!s.sfp_row.isEmpty()) {
        std::vector<QStringList> rows{s.sfp_row};
        if (!s.electric_sfp_row.isEmpty()) rows.push_back(s.electric_sfp_row);
        y = table_rows(mm, 125, y, 1.2, {37, 15, 18}, rows, {align_wrap, align_centre, align_centre});
    }
    y = paint_energy(mm, y, s);
    mm.set_font(QStringLiteral("Arial"), 10);
    mm.rectangle(125, y, 195, y + 8);
    mm.print_centred(125, y + 2, 70, s.limits_caption.trimmed());
    y = table_rows(mm, 125, y + 8, 1.2, {43, 15, 12}, s.limit_rows, {-1, 0, 0});
    const double footer = y;
    y = paint_sheet_footer(mm, 125, footer, 70);
    // The columns end together; the drawing starts below the longer one.
    const double bottom = std::max({kColumnsBottom, y + 1, notes_bottom + 1});
    mm.rectangle(125, footer, 195, bottom);
    mm.rectangle(15, 155, 125, bottom);

    // The dimension drawing and its values: as high as the page leaves above
    // the letter table, at most 85.
    const DrawingSheet& d = s.drawing;
    const double ratio = d.picture_size.height() > 0 ? d.picture_size.width() / d.picture_size.height() : 0;
    double letters_top = bottom + 85;
    if (ratio > 0) {
        double height = std::clamp(kLettersLimit - bottom, 20.0, 85.0);
        double width = height * ratio;
        if (width > 180) {
            width = 180;
            height = 180 / ratio;
        }
        mm.rectangle(15, bottom, 15 + width, bottom + height);
        if (d.paint_picture) d.paint_picture(painter, mm.box_px(15.2, bottom + 0.2, 15 + width - 0.2, bottom + height - 0.2));
        letters_top = bottom + height;
    }
    letters_top = std::min(letters_top, kLettersLimit);
    QStringList letters;
    QStringList values;
    for (std::size_t i = 0; i < 25; ++i) {
        letters << d.letters[i];
        values << d.values[i];
    }
    mm.set_font(QStringLiteral("Arial"), 7.5);
    table_rows(mm, 15, letters_top, 1, std::vector<double>(25, 7.2), {letters, values}, std::vector<int>(25, 0));
}

}  // namespace soral::offer
