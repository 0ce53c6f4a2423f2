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

namespace {

// Where one wrapped line of `para` from `start` ends: the cut after which the
// rest goes on the next line, or -1 when the rest is the last line. The
// blanks after `start` are probed at 1, 2, 4, ... and the last one that fits
// found by bisection, so a line costs a few measurements of about its own
// length, however long the paragraph.
qsizetype line_cut(const QString& para, qsizetype start, double room,
                   const std::function<double(const QString&)>& measure)
{
    std::vector<qsizetype> blanks;  // offsets from start, above 0
    qsizetype scanned = start + 1;
    bool all_found = false;
    const auto have = [&](std::size_t index) {
        while (blanks.size() <= index && !all_found) {
            const qsizetype k = para.indexOf(QLatin1Char(' '), scanned);
            if (k < 0) {
                all_found = true;
            } else {
                blanks.push_back(k - start);
                scanned = k + 1;
            }
        }
        return blanks.size() > index;
    };
    const auto fits = [&](std::size_t index) { return measure(para.mid(start, blanks[index])) <= room; };

    if (!have(0)) return -1;  // one word: it stands alone
    std::ptrdiff_t fit = -1;     // the last blank known to fit
    std::ptrdiff_t fail = -1;    // the first blank known not to fit
    for (std::size_t probe = 0;;) {
        if (!have(probe)) {
            if (static_cast<std::ptrdiff_t>(blanks.size()) - 1 <= fit) break;
            probe = blanks.size() - 1;
        }
        if (!fits(probe)) {
            fail = static_cast<std::ptrdiff_t>(probe);
            break;
        }
        fit = static_cast<std::ptrdiff_t>(probe);
        probe = 2 * probe + 1;
    }
    if (fail < 0) {
        // Every blank fits: the rest may fit whole.
        if (measure(para.mid(start)) < room) return -1;
        return blanks[static_cast<std::size_t>(fit)];
    }
    while (fail - fit > 1) {
        const std::ptrdiff_t mid = fit + (fail - fit) / 2;
        (fits(static_cast<std::size_t>(mid)) ? fit : fail) = mid;
    }
    if (fit >= 0) return blanks[static_cast<std::size_t>(fit)];
    // The first word alone is wider than the room: it gets its own line
    // rather than ending the text there.
    qsizetype word = start;
    while (word < para.size() && para.at(word).isSpace()) ++word;
    const qsizetype cut = para.indexOf(QLatin1Char(' '), word);
    return cut < 0 ? -1 : cut - start;
}

}  // namespace

QStringList wrap_lines(const QString& text, double width, const std::function<double(const QString&)>& measure)
{
    QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (paragraphs.size() > kMaxParagraphs) paragraphs = paragraphs.mid(0, kMaxParagraphs);
    const double room = width - 1;
    QStringList lines;
    for (const QString& para : paragraphs) {
        qsizetype start = 0;
        for (;;) {
            const qsizetype cut = line_cut(para, start, room, measure);
            if (cut < 0) {
                lines << para.mid(start);
                break;
            }
            qsizetype end = start + cut;
            while (end > start && para.at(end - 1) == QLatin1Char(' ')) --end;
            lines << para.mid(start, end - start);
            start += cut;
            while (start < para.size() && para.at(start) == QLatin1Char(' ')) ++start;
            if (start >= para.size()) break;
        }
    }
    return lines;
}

qsizetype fitting_length(const QString& text, double width, const std::function<double(const QString&)>& measure)
{
    if (measure(text) <= width) return text.size();
    // Bisection: `fit` fits (the empty start always does), `fail` does not.
    qsizetype fit = 0;
    qsizetype fail = text.size();
    while (fail - fit > 1) {
        const qsizetype mid = fit + (fail - fit) / 2;
        (measure(text.left(mid)) <= width ? fit : fail) = mid;
    }
    if (fit > 0 && text.at(fit - 1).isHighSurrogate()) --fit;
    return fit;
}

double fitting_size(double size, double lowest, double step, const std::function<bool(double)>& fits)
{
    // The sizes tried are size - k step for k = 0 .. last.
    int last = 0;
    while (size - last * step > lowest) ++last;
    const auto at = [&](int k) { return size - k * step; };
    if (last == 0 || fits(at(0))) return at(0);
    int fail = 0;  // known not to fit
    int fit = last;  // fits, or the smallest size allowed
    while (fit - fail > 1) {
        const int mid = fail + (fit - fail) / 2;
        (fits(at(mid)) ? fit : fail) = mid;
    }
    return at(fit);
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
    const auto measure = [this](const QString& t) { return text_width(t); };
    double bottom = y;
    for (double s = size; ; s -= 0.5) {
        s = std::max(s, kSmallest);
        set_size(s);
        const double advance = text_height();
        const qsizetype room = std::max<qsizetype>(1, static_cast<qsizetype>((height + 1e-9) / advance));
        const bool smallest = s <= kSmallest;
        // A text wider than all its lines together cannot fit at this size:
        // one measurement says so without wrapping it.
        if (!smallest && text_width(text) > (room + 1) * (width + 1)) continue;
        // Only the start that can reach the box is wrapped, so a text of a
        // hundred thousand characters costs what a few lines do.
        const QString start = text.left(fitting_length(text, 2 * (room + 1) * (width + 1), measure));
        QStringList lines = wrap_lines(start, width + 1, measure);
        if (lines.size() <= room && start.size() == text.size()) {
            for (int k = 0; k < lines.size(); ++k) this->text(x, y + k * advance, lines[k]);
            bottom = y + lines.size() * advance;
            break;
        }
        if (smallest) {
            // Even the smallest type does not hold it all: the box shows what
            // fits and ends in an ellipsis, so the cut is seen and nothing is
            // drawn over what lies below the box.
            const QString ellipsis = QStringLiteral("\u2026");
            lines = lines.mid(0, room);
            if (lines.isEmpty()) lines.append(QString());
            QString& last = lines.back();
            last.truncate(fitting_length(last, width - text_width(ellipsis), measure));
            last += ellipsis;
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
                mm.set_size(fitting_size(size, 0.6 * size, 0.25, [&](double s) {
                    mm.set_size(s);
                    return mm.text_width(text) <= room;
                }));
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
