// The QPainter surface: the user scale maps onto the target area (y up), a
// circle stays round, text sits below its position, and images are painted.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "chart/surface.hpp"

using namespace soral::chart;

namespace {
QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "chart_surface_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication a(argc, argv);
    return a;
}
}  // namespace

TEST(PainterSurface, UserScaleMapsCornersAndBack)
{
    app();
    QImage image(200, 100, QImage::Format_ARGB32);
    QPainter p(&image);
    PainterSurface s(p, QRectF(0, 0, 200, 100), QFont());
    s.set_scale(-10, 60, 90, 10);  // left, top, right, bottom: y grows upwards
    EXPECT_EQ(s.transform().map(QPointF(-10, 60)), QPointF(0, 0));
    EXPECT_EQ(s.transform().map(QPointF(90, 10)), QPointF(200, 100));
    const QPointF back = s.to_user(QPointF(100, 50));
    EXPECT_DOUBLE_EQ(back.x(), 40);
    EXPECT_DOUBLE_EQ(back.y(), 35);
}

TEST(PainterSurface, DrawsLinesCirclesAndTextWhereTheScaleSays)
{
    app();
    QImage image(200, 200, QImage::Format_RGB32);
    {
        QPainter p(&image);
        PainterSurface s(p, QRectF(0, 0, 200, 200), QFont(QStringLiteral("Arial"), 10));
        s.clear();
        s.set_scale(0, 2, 2, 0);
        s.set_colour(12);
        s.set_width(3);
        s.line(0, 1, 2, 1);  // across the middle
        s.set_width(1);
        s.set_colour(9);
        s.circle(1, 1.5, 0.2);  // radius 20 pixels around (100, 50)
        s.set_colour(0);
        s.text_at(0.1, 0.5, QStringLiteral("XXXX"));  // top-left at (10, 150)
        // Nothing is drawn for a point at an infinite position.
        s.line(0, 0, std::log10(0.0), 1);
    }
    EXPECT_EQ(image.pixelColor(50, 100), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(100, 30).blue(), 255);  // on the circle
    EXPECT_EQ(image.pixelColor(120, 50).blue(), 255);
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::white));  // inside it
    bool ink_below = false, ink_above = false;
    for (int y = 150; y < 170; ++y)
        for (int x = 10; x < 60; ++x)
            if (image.pixelColor(x, y).lightness() < 100) ink_below = true;
    for (int y = 130; y < 149; ++y)
        for (int x = 10; x < 60; ++x)
            if (image.pixelColor(x, y).lightness() < 100) ink_above = true;
    EXPECT_TRUE(ink_below);
    EXPECT_FALSE(ink_above);
}
