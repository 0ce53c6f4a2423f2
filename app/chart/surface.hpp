// The drawing surface every chart is drawn through: a user scale and the few
// primitives the charts need. One implementation paints with QPainter (window,
// QImage, QPicture, SVG, printer), another records the calls for tests.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

class QPainter;

namespace soral::chart {

// The 16-colour palette of the charts (0 black, 1 dark blue, 6 olive, 9 blue,
// 12 red, 13 magenta, 15 white ...); an index outside 0..15 gives black.
QColor palette(int index);

// Positions are in the user scale set last; y grows upwards when top > bottom.
class Surface {
public:
    virtual ~Surface() = default;

    // Wipes the drawing (the background stays).
    virtual void clear() = 0;
    // The user scale: (left, top) is the top-left corner of the drawing area,
    // (right, bottom) its bottom-right corner.
    virtual void set_scale(double left, double top, double right, double bottom) = 0;
    virtual void set_colour(int palette_index) = 0;
    virtual void set_width(int width) = 0;  // line width in pixels
    virtual void set_bold(bool bold) = 0;
    // The current position, where text goes and lines from it start.
    virtual void move_to(double x, double y) = 0;
    // A point; the current position moves there.
    virtual void point(double x, double y) = 0;
    // A line from the current position; the current position moves to its end.
    virtual void line_to(double x, double y) = 0;
    // A line between two points; the current position moves to the second.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void rectangle(double x1, double y1, double x2, double y2) = 0;
    // A round circle whose radius is measured along the x axis of the scale.
    virtual void circle(double x, double y, double radius) = 0;
    // Text whose top-left corner sits at the current position.
    virtual void text(const QString& text) = 0;

    // Convenience: move, then text.
    void text_at(double x, double y, const QString& s)
    {
        move_to(x, y);
        text(s);
    }
};

// Paints on a QPainter. The user scale maps onto `area`, given in the
// painter's coordinates as they are when the surface is made (pixels of a
// window or image, millimetres of a printed page ...). `pixel` is the length
// in those coordinates of one line-width unit and `font` is the text font in
// those coordinates, so the same chart comes out alike on a screen, a high
// density image and paper.
class PainterSurface final : public Surface {
public:
    PainterSurface(QPainter& painter, const QRectF& area, const QFont& font, double pixel = 1.0);
    // Paints the lines still held (see `line`).
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    void clear() override;
    void set_scale(double left, double top, double right, double bottom) override;
    void set_colour(int palette_index) override;
    void set_width(int width) override;
    void set_bold(bool bold) override;
    void move_to(double x, double y) override;
    void point(double x, double y) override;
    void line_to(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x1, double y1, double x2, double y2) override;
    void circle(double x, double y, double radius) override;
    void text(const QString& text) override;

    // User scale -> painter coordinates, and back.
    const QTransform& transform() const { return to_area_; }
    QPointF to_user(const QPointF& area_point) const;

    // The background the drawing is wiped to (white unless set).
    void set_background(const QColor& colour) { background_ = colour; }

private:
    void apply_pen();
    bool finite(QPointF p) const;
    // Paints the held chain of lines and empties it.
    void flush();

    QPainter& painter_;
    QRectF area_;
    QFont font_;
    double pixel_ = 1.0;
    QTransform to_area_;
    QColor colour_ = Qt::black;
    QColor background_ = Qt::white;
    int width_ = 1;
    QPointF current_;
    // Lines that continue one another in the same pen, painted as one
    // polyline: a curve of a hundred segments is one path on paper instead
    // of a hundred strokes (the same ink with round caps and joins).
    QPolygonF chain_;
};

// Records every call with the scale and drawing state in force, for tests.
class RecordingSurface final : public Surface {
public:
    enum class Op { clear, scale, point, line, rectangle, circle, text };
    struct Item {
        Op op = Op::clear;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line/rectangle ends; point, circle centre and text at x1, y1
        double radius = 0;                       // circle; scale: unused
        QString text;
        int colour = 0;
        int width = 1;
        bool bold = false;
    };

    void clear() override;
    void set_scale(double left, double top, double right, double bottom) override;
    void set_colour(int palette_index) override { colour_ = palette_index; }
    void set_width(int width) override { width_ = width; }
    void set_bold(bool bold) override { bold_ = bold; }
    void move_to(double x, double y) override { cx_ = x, cy_ = y; }
    void point(double x, double y) override;
    void line_to(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x1, double y1, double x2, double y2) override;
    void circle(double x, double y, double radius) override;
    void text(const QString& text) override;

    std::vector<Item> items;
    // The last scale: left, top, right, bottom.
    double left = 0, top = 0, right = 0, bottom = 0;

    std::vector<Item> of(Op op) const;
    std::vector<Item> texts() const { return of(Op::text); }
    std::vector<Item> lines() const { return of(Op::line); }

private:
    Item make(Op op) const;
    double cx_ = 0, cy_ = 0;
    int colour_ = 0;
    int width_ = 1;
    bool bold_ = false;
};

}  // namespace soral::chart
