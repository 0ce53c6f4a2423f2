// Several fans of one selection on one chart: each fan's pressure curve at
// its working speed (from the library's curve table) with its working point,
// the duty and the system curve through it, on linear scales in the duty's
// units, with a legend of each fan's speed, power and efficiency.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <vector>

#include "chart/surface.hpp"
#include "core/fan_result.hpp"
#include "core/selection_state.hpp"

namespace soral {

struct CompareFan {
    QString name;
    int colour = 0;               // palette index
    std::vector<QPointF> curve;   // flow, pressure (display units), rising flow
    QPointF point;                // the working point (display units)
    QString legend;               // name and key figures
};

struct Comparison {
    std::vector<CompareFan> fans;
    bool total = false;           // total pressure curves (else static), as the duty was given
    QPointF duty;                 // the duty (display units)
    QString flow_unit, pressure_unit;
    int flow_unit_index = 0;
};

// The comparison of `fans` at `duty`; a fan whose curve table cannot be made
// is left out (the user is told, as the curve table window tells him).
Comparison make_comparison(const std::vector<FanResultRec>& fans, const SelectionState& duty);

// Draws it on `surface` (its scale is set here).
void draw_comparison(chart::Surface& surface, const Comparison& comparison);

// The curves as CSV: fan, flow and pressure, a heading row first.
QString comparison_csv(const Comparison& comparison);

}  // namespace soral
