// Conversions the belt computation makes when it stores a value as an
// integer: truncation toward zero that stays defined for any input.
#pragma once

#include <cmath>
#include <cstdint>

namespace talvero::belt {

// Truncates toward zero into the int32 range; NaN gives 0 and values beyond
// the range saturate, so a damaged input can never reach an undefined cast.
inline std::int32_t trunc_int(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

// A double stored in single precision. Finite values beyond the float range
// become the largest float of their sign instead of an undefined conversion.
inline float to_single(double value)
{
    constexpr double kMax = 3.4028234663852886e38;
    if (value > kMax && !std::isinf(value)) return 3.4028234663852886e38f;
    if (value < -kMax && !std::isinf(value)) return -3.4028234663852886e38f;
    return static_cast<float>(value);
}

// Pi as the belt formulas use it, in single precision.
inline constexpr float kPi = 3.1415927f;

}  // namespace talvero::belt
