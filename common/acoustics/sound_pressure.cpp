/*
 * Turns a sound power spectrum into sound pressure at a listener. It first checks the listener
 * against fixed ranges, then adds one distance term to every band. A listener that fails the check
 * gives a NaN term, and that makes every level 0.
 */
#include "acoustics/sound_pressure.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace talvero::acoustics {

namespace {

bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::string listener_problem(const Listener& l)
{
    if (!positive_finite(l.distance) || l.distance > kMaxDistance)
        return "distance must be positive and not above 10000 m";
    if (!std::isfinite(l.directivity) || l.directivity < 1 || l.directivity > kMaxDirectivity)
        return "directivity must lie from 1 to 100";
    if (!std::isfinite(l.room_constant) || l.room_constant < 0 || l.room_constant > kMaxRoomConstant)
        return "room-constant must be positive and not above 10000000 m2";
    return {};
}

double distance_term(const Listener& l)
{
    if (!listener_problem(l).empty()) return std::numeric_limits<double>::quiet_NaN();
    const double direct = l.directivity / (4 * std::numbers::pi * l.distance * l.distance);
    // Example: Q = 2 at 1 m gives 0.159. With R = 100 the diffuse part adds 0.04, and 10 lg 0.199
    // is about -7.0 dB, against -8.0 dB in the open.
    const double diffuse = l.room_constant > 0 ? 4 / l.room_constant : 0;
    return 10 * std::log10(direct + diffuse);
}

double room_constant_from_reverberation(double volume, double time)
{
    if (!positive_finite(volume) || !positive_finite(time)) return std::numeric_limits<double>::quiet_NaN();
    // V = 1000 m3 and T = 2 s give 0.161 * 1000 / 2 = 80.5 m2.
    return 0.161 * volume / time;
}

Levels pressure_levels(const Levels& power, const Listener& listener)
{
    const double term = distance_term(listener);
    Levels out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = power[k] > 0 && std::isfinite(term) ? power[k] + term : 0;
    return out;
}

}  // namespace talvero::acoustics
