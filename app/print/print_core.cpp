#include "print/print_core.hpp"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>
#include <algorithm>

namespace soral::offer {

MmPainter::MmPainter(QPainter& painter)
    : p_(painter),
      kx_(painter.device()->logicalDpiX() / 25.4),
      ky_(painter.device()->logicalDpiY() / 25.4),
      font_(QStringLiteral("Arial"), 10)
{
    p_.setFont(font_);
    apply_pen();
}

QRectF MmPainter::box_px(double x1, double y1, double x2, double y2) const
{
    return QRectF(at(x1, y1), at(x2, y2)).normalized();
}

void MmPainter::set_font(const QString& family, double size, bool bold, bool italic, bool underline)
{
    font_ = QFont(family);
    font_.setPointSizeF(size);
    font_.setBold(bold);
    font_.setItalic(italic);
    font_.setUnderline(underline);
    p_.setFont(font_);
}

void MmPainter::set_size(double size)
{
    font_.setPointSizeF(size);
    p_.setFont(font_);
}

void MmPainter::set_bold(bool bold)
{
    font_.setBold(bold);
    p_.setFont(font_);
}

void MmPainter::set_colour(const QColor& colour)
{
    colour_ = colour;
    apply_pen();
}

void MmPainter::set_line_width(int width)
{
    line_width_ = std::max(width, 1);
    apply_pen();
}

void MmPainter::apply_pen()
{
    // One old printer unit is a fine line of about 0.1 mm.
    QPen pen(colour_);
    pen.setWidthF(std::max(line_width_ * 0.1, 0.1) * kx_);
    pen.setCapStyle(Qt::SquareCap);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
}

double MmPainter::text_width(const QString& text) const
{
    return QFontMetricsF(font_, p_.device()).horizontalAdvance(text) / kx_;
}

double MmPainter::text_height() const { return QFontMetricsF(font_, p_.device()).height() / ky_; }

void MmPainter::text(double x, double y, const QString& text)
{
    const QFontMetricsF fm(font_, p_.device());
    p_.drawText(QPointF(x * kx_, y * ky_ + fm.ascent()), text);
}

void MmPainter::print_right(double x, double y, double width, const QString& text)
{
    this->text(x + std::max(0.0, width - text_width(text)), y, text);
}

void MmPainter::print_centred(double x, double y, double width, const QString& text)
{
    this->text(x + std::max(0.0, (width - text_width(text)) / 2), y, text);
}

QStringList wrap_lines(const QString& text, double width, const std::function<double(const QString&)>& measure)
{
    QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (paragraphs.size() > kMaxParagraphs) paragraphs = paragraphs.mid(0, kMaxParagraphs);
    const double room = width - 1;
    QStringList lines;
    for (QString rest : paragraphs) {
        for (;;) {
            if (measure(rest) < room || !rest.contains(QLatin1Char(' '))) {
                lines << rest;
                break;
            }
            // The longest start of the rest that ends before a blank and fits.
            int cut = -1;
            for (int k = rest.indexOf(QLatin1Char(' ')); k >= 0; k = rest.indexOf(QLatin1Char(' '), k + 1)) {
                if (k > 0 && measure(rest.left(k)) <= room) cut = k;
                else if (k > 0) break;
            }
            if (cut < 0) {
                // The first word alone is wider than the room: it gets its own
                // line rather than ending the text there.
                cut = rest.indexOf(QLatin1Char(' '), rest.indexOf(QRegularExpression(QStringLiteral("\\S"))));
                if (cut < 0) {
                    lines << rest;
                    break;
                }
            }
            QString line = rest.left(cut);
            while (line.endsWith(QLatin1Char(' '))) line.chop(1);
            lines << line;
            int next = cut;
            while (next < rest.size() && rest.at(next) == QLatin1Char(' ')) ++next;
            rest = rest.mid(next);
            if (rest.isEmpty()) break;
        }
    }
    return lines;
}

int MmPainter::print_wrapped(double x, double y, double width, const QString& text)
{
    const QStringList lines = wrap_lines(text, width, [this](const QString& s) { return text_width(s); });
    const double advance = text_height();
    for (int k = 0; k < lines.size(); ++k) this->text(x, y + k * advance, lines[k]);
    return static_cast<int>(lines.size());
}

double MmPainter::print_fitted(double x, double y, double width, double height, const QString& text, double min_size)
{
    const double size = font_.pointSizeF();
    // Half-point steps: a bounded number of measurements of the text.
    for (double s = size; s >= min_size - 1e-9; s -= 0.5) {
        set_size(s);
        if (!text.contains(QLatin1Char('\n')) && text_width(text) <= width) {
            this->text(x, y, text);
            const double bottom = y + text_height();
            set_size(size);
            return bottom;
        }
    }
    constexpr double kSmallest = 4;
    double bottom = y;
    for (double s = size; ; s -= 0.5) {
        s = std::max(s, kSmallest);
        set_size(s);
        const QStringList lines = wrap_lines(text, width + 1, [this](const QString& t) { return text_width(t); });
        if (lines.size() * text_height() <= height + 1e-9 || s <= kSmallest) {
            const double advance = text_height();
            for (int k = 0; k < lines.size(); ++k) this->text(x, y + k * advance, lines[k]);
            bottom = y + lines.size() * advance;
            break;
        }
    }
    set_size(size);
    return bottom;
}

void MmPainter::line(double x1, double y1, double x2, double y2) { p_.drawLine(at(x1, y1), at(x2, y2)); }

void MmPainter::rectangle(double x1, double y1, double x2, double y2) { p_.drawRect(box_px(x1, y1, x2, y2)); }

double print_table(MmPainter& mm, const Table& t)
{
    const std::size_t columns = t.widths.size();
    std::vector<double> xs(columns + 1, t.x);
    for (std::size_t c = 0; c < columns; ++c) xs[c + 1] = xs[c] + t.widths[c];
    const double right = xs[columns];
    const double h = t.half_row;
    const double advance = mm.text_height();
    const auto cell_text = [&](std::size_t r, std::size_t c) { return t.rows[r].value(static_cast<int>(c)).trimmed(); };

    double top = t.y;
    std::size_t first = 0;
    if (t.heading && !t.rows.empty()) {
        mm.line(t.x, top, right, top);
        int tallest = 1;
        for (std::size_t c = 0; c < columns; ++c) {
            const double w = t.widths[c] - h;
            if (c < t.heading_wraps.size() && t.heading_wraps[c])
                tallest = std::max(tallest, mm.print_wrapped(xs[c] + h / 2, top + h, w, cell_text(0, c)));
            else
                mm.print_centred(xs[c] + h / 2, top + h, w, cell_text(0, c));
        }
        top += h + tallest * advance + h;
        first = 1;
    }
    for (std::size_t r = first; r < t.rows.size(); ++r) {
        mm.line(t.x, top, right, top);
        const QColor previous = mm.colour();
        const bool red = static_cast<int>(r) == t.red_row;
        if (red) mm.set_colour(Qt::red);
        int lines = 1;
        for (std::size_t c = 0; c < columns; ++c) {
            const QString text = cell_text(r, c);
            const int align = c < t.align.size() ? t.align[c] : align_left;
            const double w = t.widths[c];
            // A text wider than its cell (a long label in another language, a
            // long value) takes smaller type, down to 60 %, rather than run
            // into the next cell.
            const double size = mm.font().pointSizeF();
            if (align != align_wrap) {
                const double room = align == align_centre ? w - h / 2 : w - h;
                for (double s = size; s > 0.6 * size && mm.text_width(text) > room;) {
                    s -= 0.25;
                    mm.set_size(s);
                }
            }
            switch (align) {
            case align_centre: mm.print_centred(xs[c], top + h, w, text); break;
            case align_right: mm.print_right(xs[c], top + h, w - h / 2, text); break;
            case align_wrap: lines = std::max(lines, mm.print_wrapped(xs[c] + h / 2, top + h, w - h, text)); break;
            default: mm.text(xs[c] + h / 2, top + h, text); break;
            }
            if (mm.font().pointSizeF() != size) mm.set_size(size);
        }
        if (red) mm.set_colour(previous);
        top += h + lines * advance + (lines >= 2 ? lines * 2 * h : h);
    }
    mm.line(t.x, top, right, top);
    for (std::size_t c = 0; c <= columns; ++c) mm.line(xs[c], t.y, xs[c], top);
    return top;
}

}  // namespace soral::offer
