// Damaged numbers. Data files are decoded as stored, so a record may carry a
// NaN, an infinity, or a value so large that arithmetic on it overflows.
//
// One rule everywhere: a computation uses a number read from a data file only
// when it is finite, and it stores a value for a caller only when that value
// is finite. When either fails, the computation fails the way it fails for any
// other damage of the same data: the selection drops the fan (it is no
// candidate), a spectrum gives its noise-table code, a line ends with its
// error code, the curve table gives 301, the graph and standard-data exports
// report the fan as not usable, a belt request finds no drive. A non-finite
// value never reaches a caller as a number.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

#include "frame/archive.hpp"

namespace talvero {

template <class T>
bool all_finite(std::span<const T> values)
{
    for (const T v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

template <class T, std::size_t N>
bool all_finite(const std::array<T, N>& values)
{
    return all_finite(std::span<const T>(values));
}

// The fields of a fan record that the computations read besides its curve
// tables: the pressure (c0..c6), power (p0..p3) and sound polynomials, the
// flow and speed ranges, the auxiliary value, the outlet area, the fan
// parameters 0..9, 11..32 and 65..72. A record with any of them not finite is
// damaged.
inline bool fan_head_finite(const FanRecord& fan)
{
    return all_finite(fan.pressure) && all_finite(std::span<const double>(fan.power.data(), 4)) &&
           all_finite(fan.sound) && std::isfinite(fan.qmin) && std::isfinite(fan.qmax) && std::isfinite(fan.n_ref) &&
           std::isfinite(fan.n_min) && std::isfinite(fan.n_max) && std::isfinite(fan.auxiliary) &&
           std::isfinite(fan.outlet_area) && all_finite(std::span<const float>(fan.param.data(), 10)) &&
           all_finite(std::span<const float>(fan.param.data() + 11, 22)) &&
           all_finite(std::span<const float>(fan.param.data() + 65, 8));
}

}  // namespace talvero
