// The printing core: a painter that works in millimetres from the top left
// corner of the printable area, the text routines and the table printer
// that every report uses. It paints on any device (printer, PDF, image), so
// the same report serves the printer, a PDF file and the print preview.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace soral::offer {

class MmPainter {
public:
    explicit MmPainter(QPainter& painter);

    QPainter& painter() { return p_; }
    // Millimetres to device pixels.
    QPointF at(double x, double y) const { return {x * kx_, y * ky_}; }
    QRectF box_px(double x1, double y1, double x2, double y2) const;

    void set_font(const QString& family, double size, bool bold = false, bool italic = false,
                  bool underline = false);
    void set_size(double size);
    void set_bold(bool bold);
    const QFont& font() const { return font_; }
    void set_colour(const QColor& colour);
    QColor colour() const { return colour_; }
    // Line width in the printer's old units: 1 is a hairline, 3 or 4 bold.
    void set_line_width(int width);

    double text_width(const QString& text) const;   // mm
    double text_height() const;                     // one line advance of the font, mm

    // Text whose top is at y.
    void text(double x, double y, const QString& text);
    void print_left(double x, double y, const QString& text) { this->text(x, y, text); }
    void print_right(double x, double y, double width, const QString& text);
    void print_centred(double x, double y, double width, const QString& text);
    // Word-wrapped within `width` from (x, y); returns the number of lines.
    int print_wrapped(double x, double y, double width, const QString& text);
    // The whole text in a box of `width` x `height` from (x, y): on one line
    // in the current size or smaller type down to `min_size`; when even that
    // is too long, wrapped in the largest size whose lines fit the height
    // (down to 4 pt). A text that does not fit even then shows the lines the
    // box holds at 4 pt, the last ending in an ellipsis: the cut is visible and
    // nothing is drawn outside the box. The font size is restored; returns the
    // y below the last line.
    double print_fitted(double x, double y, double width, double height, const QString& text, double min_size);

    void line(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);

private:
    QPainter& p_;
    double kx_;
    double ky_;
    QFont font_;
    QColor colour_ = Qt::black;
    int line_width_ = 1;
    void apply_pen();
};

// Fitting texts. Every routine here measures a text a number of times that
// grows with the logarithm of its length at most, so a customer or a note
// of a hundred thousand characters prints as fast as a short one; texts come
// from users and, through a service, from strangers.
//
// The lines a wrapped text prints as: paragraphs at each line break (at
// most 101), each cut at the last blank that keeps the line within
// `width` - 1. A word wider than that stands alone on its line.
QStringList wrap_lines(const QString& text, double width, const std::function<double(const QString&)>& measure);

// The length of the longest start of `text` no wider than `width` (never
// splitting a surrogate pair): the whole text when it fits.
qsizetype fitting_length(const QString& text, double width, const std::function<double(const QString&)>& measure);

// The font size a text takes to fit: the first of size, size - step,
// size - 2 step, ... at which `fits` holds, or the first at or below
// `lowest` when none above it does. `fits` sets the size it is asked about.
double fitting_size(double size, double lowest, double step, const std::function<bool(double)>& fits);

inline constexpr int kMaxParagraphs = 101;

enum Align { align_left = -1, align_centre = 0, align_right = 1, align_wrap = 2 };

struct Table {
    double x = 0;
    double y = 0;
    double half_row = 1.5;  // h
    std::vector<double> widths;
    std::vector<QStringList> rows;  // cell texts, row by row
    std::vector<int> align;         // per column
    int red_row = -1;               // index in rows printed in red; -1 none
    bool heading = false;           // rows[0] is a heading row
    std::vector<bool> heading_wraps;
};

// Prints the table and returns the y of its bottom line.
double print_table(MmPainter& mm, const Table& table);

}  // namespace soral::offer
