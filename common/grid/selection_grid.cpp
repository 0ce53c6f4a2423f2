/*
 * Turns a library fan result into the numbers of the selection grid's columns. values_of copies
 * the record's floats into a 49-slot array numbered as the library numbers them. cell_value rounds
 * half up to the decimals that decimals() gives for the same column. limit_mark reduces a status
 * text to a one-character mark, and efficiency_order ranks the rows. Every rounded value passes
 * through finite(), so a non-finite result comes back as no value rather than a number.
 */
#include "grid/selection_grid.hpp"

#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

#include "units/units.hpp"

namespace talvero::grid {

namespace {

std::optional<double> finite(double value)
{
    // Refuses NaN and both infinities, so callers get either a finite number or nothing.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

FanValues values_of(const FanResult& fan)
{
    FanValues v{};
    // The record must hold exactly 48 floats' worth of bytes from efficiency to its end; if fields
    // are added or moved, the build stops here instead of the copy running past the record. Slot 0
    // stays 0.
    static_assert(sizeof(FanResult) - offsetof(FanResult, efficiency) == 48 * sizeof(float));
    std::memcpy(&v[1], &fan.efficiency, 48 * sizeof(float));
    return v;
}

int decimals(int column, bool imperial)
{
    switch (column) {
    case total_efficiency:
    case static_efficiency:
    case sound_power: return 1;
    case shaft_power:
    case specific_fan_power: return 3;
    case outlet_velocity: return imperial ? 0 : 1;
    default: return 0;
    }
}

std::optional<double> cell_value(const FanValues& v, int column, bool imperial, double motor_efficiency)
{
    const double efficiency = v[1];
    const auto& f = talvero::units::imperial_factors();
    switch (column) {
    // Half-up rounding of a percentage to one decimal: an efficiency of 0.8234 gives floor(823.4 +
    // 0.5) / 10 = 82.3.
    case total_efficiency: return finite(std::floor(efficiency * 1000 + 0.5) / 10);
    case static_efficiency:
        if (v[3] == 0) return std::nullopt;
        // The total efficiency scaled by static over total pressure; a zero total pressure yields
        // no value instead of a division by zero.
        return finite(std::floor(efficiency * v[4] / v[3] * 1000 + 0.5) / 10);
    case shaft_power: {
        const double power = imperial ? v[7] * f[talvero::units::PowerResult] : v[7];
        return finite(std::floor(power * 1000 + 0.5) / 1000);
    }
    case speed: return finite(std::floor(static_cast<double>(v[6]) + 0.5));
    case outlet_velocity:
        if (imperial) return finite(std::floor(v[10] * f[talvero::units::VelocityResult] + 0.5));
        return finite(std::floor(v[10] * 10.0 + 0.5) / 10);
    case sound_power: {
        // The outlet level when it is positive, else the inlet level.
        const double level = v[11] > 0 ? v[11] : v[12];
        return finite(std::floor(level * 10 + 0.5) / 10);
    }
    case specific_fan_power:
        if (v[2] == 0 || motor_efficiency == 0) return std::nullopt;
        // Power over flow per second: 5.5 kW at 18000 m3/h with a motor efficiency of 0.9 gives
        // 5.5 / 18000 / 0.9 * 3600 = 1.2222, rounded to 1.222.
        return finite(std::floor(v[7] / v[2] / motor_efficiency * 3600 * 1000 + 0.5) / 1000);
    default: return std::nullopt;
    }
}

std::string_view limit_mark(std::string_view status)
{
    bool all_blank = true;
    // An empty status also counts as blank and gets no mark; substr clamps to the length, so a
    // status shorter than a prefix simply fails that comparison.
    for (char c : status) all_blank = all_blank && blank(c);
    if (all_blank) return {};
    if (status.substr(0, 8) == "TOO LEFT") return "+";
    if (status.substr(0, 9) == "TOO RIGHT") return "-";
    return "*";
}

std::vector<int> efficiency_order(const std::vector<float>& efficiency)
{
    std::vector<int> order(efficiency.size());
    std::iota(order.begin(), order.end(), 0);
    const auto at = [&](int k) { return efficiency[static_cast<std::size_t>(k)]; };
    // For efficiencies 0.7, 0.8, 0.9 the scan moves from [0,1,2] to [1,0,2], then to [2,0,1], then
    // to [2,1,0]. The work grows with the square of the row count.
    for (std::size_t k = 0; k + 1 < order.size(); ++k)
        for (std::size_t j = k + 1; j < order.size(); ++j)
            if (at(order[j]) > at(order[k])) std::swap(order[j], order[k]);
    return order;
}

}  // namespace talvero::grid
