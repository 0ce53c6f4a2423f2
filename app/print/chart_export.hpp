// A chart written to a file, its format from the file's suffix: ".png" a
// picture at twice the screen density, ".svg" a vector drawing, ".csv" the
// chart's curves as a table. Each is written whole or not at all: on a
// failure an existing file is kept.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

#include "chart/chart.hpp"
#include "core/fan_result.hpp"

namespace soral::offer {

struct ChartPicture {
    QString title;      // first heading line: the fan, or the fans compared
    QStringList lines;  // further heading lines: duty, working point
    QSizeF size{1000, 760};  // logical pixels of the whole picture
    // Paints the chart over `area` (logical pixels); `pixel` is one line-width unit.
    std::function<void(QPainter&, const QRectF& area, double pixel, const QFont& font)> paint;
    QString csv;  // the table a ".csv" file holds
};

// The picture of the fan detail window's chart: `state` as loaded, `fan`'s working point.
ChartPicture chart_picture(const chart::ChartState& state, const FanResultRec& fan, const QString& title,
                           const QStringList& lines);

// The chart's curves as CSV (comma-separated, "." decimals, a heading row):
// curve family, parameter, flow and pressure in the chart's units; the working point last.
QString chart_csv(const chart::ChartState& state, const FanResultRec& fan);

// Writes `picture` to `file` as its suffix says. An empty text on success,
// else what went wrong.
QString save_chart(const ChartPicture& picture, const QString& file);

}  // namespace soral::offer
