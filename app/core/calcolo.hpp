// The program's side of the performance chart: the ChartState the windows'
// charts share, reloading a fan's archive curves into a chart state, and
// drawing a fan's working point on the curves loaded last, in the units of
// the selection inputs.
#pragma once

#include "chart/chart.hpp"
#include "core/fan_result.hpp"
#include "core/selection_state.hpp"

namespace soral {

// The chart the windows show (one at a time: they are modal).
chart::ChartState& chart_state();

// The chart's units: the flow and pressure units of the duty's inputs, the
// unit system and the decimal separator in force.
chart::ChartUnits chart_units(const SelectionState& duty);
// Those of the program's selection inputs.
chart::ChartUnits chart_units();

// The library's lines of constant sound power level, through the bridge.
chart::SoundLineSource bridge_sound_lines();

// Reads `fan`'s archive curves into `state` for `bilog` mode at the fan's
// air density v[13] (load_fan_data may store the record number into the
// fan). Needed before the first drawing of a fan and after a change of mode
// or units; a chart click only draws again. False, `state.loaded` false, when
// the fan has no usable curves.
bool load_chart(chart::ChartState& state, FanResultRec& fan, bool bilog, const chart::ChartUnits& units);

// Draws the chart loaded last in `state` with `fan`'s working point (v[2],
// v[3], v[4]; no working point for a flow of 0) on `surface`.
void draw_chart(chart::ChartState& state, const FanResultRec& fan, chart::Surface& surface);

}  // namespace soral
