// The program's side of the performance chart: the one ChartState every
// window's chart shares, the reload flag callers set around a drawing that
// must read the fan's archive record again, and the drawing of a selected fan
// in the units of the selection window.
#pragma once

#include "chart/chart.hpp"
#include "shell/fan_result.hpp"

namespace soral {

chart::ChartState& chart_state();

// Set before the first drawing of a fan and before a change of mode; cleared
// by the caller afterwards. A drawing without it reuses the loaded curves.
bool& chart_reload();

// The chart's units: the flow and pressure units of the selection inputs,
// the unit system and the user's decimal separator.
chart::ChartUnits chart_units();

// The library's lines of constant sound power level, through the bridge.
chart::SoundLineSource bridge_sound_lines();

// Draws the chart of `fan` (its working point v[2], v[3], v[4]; density
// v[13]) on `surface`, first reloading the archive curves when chart_reload
// is set (load_fan_data may store the record number into the fan).
void draw_chart(bool bilog, FanResultRec& fan, chart::Surface& surface);

}  // namespace soral
