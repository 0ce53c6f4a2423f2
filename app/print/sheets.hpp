// Each report's sheet built from the core's plain data: the fan data sheet
// from DetailValues, the curve table from the curve state, the belt drive
// report from the belt state, the dimension drawing from the fan's drawing.
// A window that prints passes what it shows; a caller without windows passes
// what the core computed. Everything is read in the display in force.
#pragma once

#include <QPainter>
#include <QRectF>
#include <functional>

#include "chart/chart.hpp"
#include "core/belt_logic.hpp"
#include "core/curve_table.hpp"
#include "core/detail_values.hpp"
#include "core/fan_drawing.hpp"
#include "core/selection_state.hpp"
#include "print/reports.hpp"

namespace soral::offer {

using PaintFunction = std::function<void(QPainter&, const QRectF& target)>;

// Paints the chart of `state` (the report keeps this copy, so the window
// may close or change its chart) with `fan`'s working point, in Arial of
// `font_points` and lines of 0.12 mm.
PaintFunction chart_paint(chart::ChartState state, const FanResultRec& fan, double font_points);

// The dimension drawing report of a fan's drawing.
DrawingSheet drawing_sheet(const FanDrawing& drawing);

// The fan data sheet's texts from the fan detail values, the fan (its
// number of units) and the duty (the outlet choice, the air as typed, the
// motor efficiency); the chart and the drawing are the caller's to set.
DatasheetSheet datasheet_sheet(const DetailValues& values, const FanResultRec& fan, const SelectionState& duty);

// The whole fan data sheet of `fan` at `duty` without a window, as the fan
// detail window prints it when it opens: its values, its chart (bilogarithmic,
// the curves read from its archive) and its drawing. The record number may
// be stored into `fan`.
DatasheetSheet fan_datasheet(FanResultRec& fan, const SelectionState& duty);

// The curve table report of `state` (get_curve_table and build_curve_graph
// have run) for the fan named `designation`, in `units`.
// `job` the lines of the fan's duty and working point (job_lines), printed with it.
CurvesSheet curves_sheet(const curves::CurveState& state, const QString& designation, const curves::CurveUnits& units,
                         const QStringList& job = {});

// The belt drive report of drive `drive` (1-based) of `state`'s list, in
// the duty's units; `detail_caption` is the caption of the fan detail window
// the calculation was started from.
BeltSheet belt_sheet(const belt::BeltState& state, int drive, const QString& detail_caption,
                     const SelectionState& duty);

}  // namespace soral::offer
