/*
 * Connects the chart module to the program's state. Chart units come from the selection inputs and
 * global settings, loading turns a fan's archive record into curves, and drawing adds the fan's
 * working point and a source of sound lines computed through the bridge. draw_chart uses whatever
 * the shared state loaded last, so load_chart must run first for each fan.
 */
#include "core/calcolo.hpp"

#include "core/bridge.hpp"
#include "core/fan_archive.hpp"
#include "core/global.hpp"

namespace soral {

chart::ChartState& chart_state()
{
    static chart::ChartState state;
    return state;
}

chart::ChartUnits chart_units(const SelectionState& duty)
{
    chart::ChartUnits u;
    u.flow_unit = duty.input.unit_of(kFlow);
    u.pressure_unit = duty.input.unit_of(kPressure);
    u.imperial = g().imperial;
    u.decimal = g().separators.decimal;
    return u;
}

chart::ChartUnits chart_units() { return chart_units(selection_state()); }

chart::SoundLineSource bridge_sound_lines()
{
    return [](const QString& designation, float target, float cutoff, float highest, float density) {
        return bridge().sound_line(designation, target, cutoff, highest, density);
    };
}

bool load_chart(chart::ChartState& state, FanResultRec& fan, bool bilog, const chart::ChartUnits& units)
{
    chart::FanCurves curves;
    // When load_fan_data fails, an empty FanCurves goes to reload_chart, which then has no curves
    // to show.
    if (load_fan_data(fan)) curves = chart::curves_from_record(fan_record().bytes);
    return chart::reload_chart(state, curves, bilog, fan.v[13], units);
}

void draw_chart(chart::ChartState& state, const FanResultRec& fan, chart::Surface& surface)
{
    const chart::WorkingPoint point{fan.v[2], fan.v[3], fan.v[4]};
    chart::draw_chart(surface, state, point, bridge_sound_lines());
}

}  // namespace soral
