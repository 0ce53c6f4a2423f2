#include "selection/duty.hpp"

#include <cmath>

namespace talvero::selection {

namespace {

// Truncation toward zero; anything that is not a small finite number is no option.
int option_of(double v)
{
    if (!std::isfinite(v) || std::abs(v) > 1.0e6) return 0;
    return static_cast<int>(std::trunc(v));
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

DutyCheck check_duty(const EngineDuty& duty, std::string name)
{
    DutyCheck out;
    const int option = option_of(duty.pressure_option);
    const int outlet = option_of(duty.outlet);
    const float density = static_cast<float>(duty.density);
    const float temperature = static_cast<float>(duty.temperature);
    const float altitude = static_cast<float>(duty.altitude);
    const float flow = static_cast<float>(duty.flow);
    const float static_pressure = static_cast<float>(duty.static_pressure);
    const float total_pressure = static_cast<float>(duty.total_pressure);
    const float correction = static_cast<float>(duty.power_correction);

    const bool values_ok = finite(flow) && flow > 0 && finite(density) && density >= 0 && finite(temperature) &&
                           temperature >= -273.0f &&
                           (option != 1 || (finite(static_pressure) && static_pressure > 0)) &&
                           (option != 2 || (finite(total_pressure) && total_pressure > 0)) && finite(altitude) &&
                           finite(correction);
    if (!values_ok) {
        out.code = TALVERO_E_INPUT;
        return out;
    }
    if ((option != 1 && option != 2) || (outlet != 1 && outlet != 2)) {
        out.code = TALVERO_E_OPTION;
        return out;
    }

    EngineInput& in = out.input;
    in.name = std::move(name);
    in.free_outlet = outlet == 1;
    in.density = density;
    in.flow = flow;
    in.pressure_type = option == 1 ? 0 : 1;
    in.pressure = option == 1 ? static_pressure : total_pressure;
    in.temperature = temperature;
    in.altitude = altitude;
    in.power_correction = correction;
    return out;
}

}  // namespace talvero::selection
