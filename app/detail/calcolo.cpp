#include "detail/calcolo.hpp"

#include "selection/selection_state.hpp"
#include "shell/bridge.hpp"
#include "shell/fan_archive.hpp"
#include "shell/global.hpp"

namespace soral {

chart::ChartState& chart_state()
{
    static chart::ChartState state;
    return state;
}

bool& chart_reload()
{
    static bool reload = false;
    return reload;
}

chart::ChartUnits chart_units()
{
    const auto& input = selection_state().input;
    chart::ChartUnits u;
    u.flow_unit = input.unit_of(kFlow);
    u.pressure_unit = input.unit_of(kPressure);
    u.imperial = g().imperial;
    u.decimal = g().separators.decimal;
    return u;
}

chart::SoundLineSource bridge_sound_lines()
{
    return [](const QString& designation, float target, float cutoff, float highest, float density) {
        return bridge().sound_line(designation, target, cutoff, highest, density);
    };
}

void draw_chart(bool bilog, FanResultRec& fan, chart::Surface& surface)
{
    chart::ChartState& state = chart_state();
    if (chart_reload()) {
        chart::FanCurves curves;
        if (load_fan_data(fan)) curves = chart::curves_from_record(fan_record().bytes);
        chart::reload_chart(state, curves, bilog, fan.v[13], chart_units());
    }
    const chart::WorkingPoint point{fan.v[2], fan.v[3], fan.v[4]};
    chart::draw_chart(surface, state, point, bridge_sound_lines());
}

}  // namespace soral
