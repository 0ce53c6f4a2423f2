#include "chart/surface.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <array>
#include <cmath>

namespace soral::chart {

QColor palette(int index)
{
    static const std::array<QColor, 16> colours = {
        QColor(0, 0, 0),       QColor(0, 0, 128),     QColor(0, 128, 0),     QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128),   QColor(128, 128, 0),   QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),     QColor(0, 255, 0),     QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255),   QColor(255, 255, 0),   QColor(255, 255, 255)};
    if (index < 0 || index > 15) return colours[0];
    return colours[static_cast<std::size_t>(index)];
}

PainterSurface::PainterSurface(QPainter& painter, const QRectF& area, const QFont& font, double pixel)
    : painter_(painter), area_(area), font_(font), pixel_(pixel > 0 ? pixel : 1.0)
{
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    to_area_ = QTransform::fromTranslate(area.left(), area.top());
    apply_pen();
}

PainterSurface::~PainterSurface() { flush(); }

void PainterSurface::flush()
{
    if (chain_.size() == 2) painter_.drawLine(chain_[0], chain_[1]);
    else if (chain_.size() > 2) painter_.drawPolyline(chain_);
    chain_.clear();
}

void PainterSurface::clear()
{
    flush();
    painter_.fillRect(area_, background_);
}

void PainterSurface::set_scale(double left, double top, double right, double bottom)
{
    const double w = right - left;
    const double h = bottom - top;
    if (!(std::isfinite(w) && std::isfinite(h)) || w == 0 || h == 0) return;
    const double sx = area_.width() / w;
    const double sy = area_.height() / h;
    to_area_ = QTransform(sx, 0, 0, sy, area_.left() - left * sx, area_.top() - top * sy);
}

void PainterSurface::set_colour(int palette_index)
{
    colour_ = palette(palette_index);
    apply_pen();
}

void PainterSurface::set_width(int width)
{
    width_ = width < 1 ? 1 : width;
    apply_pen();
}

void PainterSurface::set_bold(bool bold) { font_.setBold(bold); }

void PainterSurface::apply_pen()
{
    flush();
    QPen pen(colour_);
    pen.setWidthF(width_ * pixel_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

bool PainterSurface::finite(QPointF p) const { return std::isfinite(p.x()) && std::isfinite(p.y()); }

QPointF PainterSurface::to_user(const QPointF& area_point) const { return to_area_.inverted().map(area_point); }

void PainterSurface::move_to(double x, double y) { current_ = QPointF(x, y); }

void PainterSurface::point(double x, double y)
{
    current_ = QPointF(x, y);
    const QPointF p = to_area_.map(current_);
    flush();
    if (finite(p)) painter_.drawPoint(p);
}

void PainterSurface::line_to(double x, double y) { line(current_.x(), current_.y(), x, y); }

void PainterSurface::line(double x1, double y1, double x2, double y2)
{
    current_ = QPointF(x2, y2);
    const QPointF a = to_area_.map(QPointF(x1, y1));
    const QPointF b = to_area_.map(QPointF(x2, y2));
    if (!finite(a) || !finite(b)) return;
    // Exactly the same point: QPointF's == would join near misses too.
    if (!chain_.isEmpty() && chain_.back().x() == a.x() && chain_.back().y() == a.y()) {
        chain_.append(b);
        return;
    }
    flush();
    chain_ << a << b;
}

void PainterSurface::rectangle(double x1, double y1, double x2, double y2)
{
    current_ = QPointF(x2, y2);
    const QPointF a = to_area_.map(QPointF(x1, y1));
    const QPointF b = to_area_.map(QPointF(x2, y2));
    flush();
    if (finite(a) && finite(b)) painter_.drawRect(QRectF(a, b).normalized());
}

void PainterSurface::circle(double x, double y, double radius)
{
    current_ = QPointF(x, y);
    const QPointF c = to_area_.map(current_);
    const double r = std::abs(radius * to_area_.m11());
    flush();
    if (finite(c) && std::isfinite(r)) painter_.drawEllipse(c, r, r);
}

void PainterSurface::text(const QString& text)
{
    const QPointF p = to_area_.map(current_);
    flush();
    if (!finite(p)) return;
    painter_.setFont(font_);
    const QFontMetricsF metrics(font_, painter_.device());
    painter_.drawText(QPointF(p.x(), p.y() + metrics.ascent()), text);
}

RecordingSurface::Item RecordingSurface::make(Op op) const
{
    Item item;
    item.op = op;
    item.colour = colour_;
    item.width = width_;
    item.bold = bold_;
    return item;
}

void RecordingSurface::clear() { items.push_back(make(Op::clear)); }

void RecordingSurface::set_scale(double l, double t, double r, double b)
{
    left = l, top = t, right = r, bottom = b;
    Item item = make(Op::scale);
    item.x1 = l, item.y1 = t, item.x2 = r, item.y2 = b;
    items.push_back(item);
}

void RecordingSurface::point(double x, double y)
{
    Item item = make(Op::point);
    item.x1 = cx_ = x;
    item.y1 = cy_ = y;
    items.push_back(item);
}

void RecordingSurface::line_to(double x, double y) { line(cx_, cy_, x, y); }

void RecordingSurface::line(double x1, double y1, double x2, double y2)
{
    Item item = make(Op::line);
    item.x1 = x1, item.y1 = y1, item.x2 = x2, item.y2 = y2;
    cx_ = x2, cy_ = y2;
    items.push_back(item);
}

void RecordingSurface::rectangle(double x1, double y1, double x2, double y2)
{
    Item item = make(Op::rectangle);
    item.x1 = x1, item.y1 = y1, item.x2 = x2, item.y2 = y2;
    cx_ = x2, cy_ = y2;
    items.push_back(item);
}

void RecordingSurface::circle(double x, double y, double radius)
{
    Item item = make(Op::circle);
    item.x1 = cx_ = x;
    item.y1 = cy_ = y;
    item.radius = radius;
    items.push_back(item);
}

void RecordingSurface::text(const QString& text)
{
    Item item = make(Op::text);
    item.x1 = cx_, item.y1 = cy_;
    item.text = text;
    items.push_back(item);
}

std::vector<RecordingSurface::Item> RecordingSurface::of(Op op) const
{
    std::vector<Item> out;
    for (const Item& i : items)
        if (i.op == op) out.push_back(i);
    return out;
}

}  // namespace soral::chart
