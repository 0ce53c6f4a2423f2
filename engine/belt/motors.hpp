// The built-in table of standard motors and the choice of motor and drive
// direction.
#pragma once

#include <array>
#include <cstdint>

namespace talvero::belt {

struct Motor {
    float power;      // kW
    int speed;        // rpm
    int shaft;        // mm
    int life;         // nominal bearing life, h
    int radial_load;  // nominal radial load, N
};

struct MotorColumn {
    int count;
    int synchronous_speed;  // rpm
    std::array<Motor, 32> motors;  // rows 1..count at index 0..count-1
};

// Column c - 1 for c = pole index (1 = 8 poles, 2 = 6, 3 = 4, 4 = 2) plus 4
// at 60 Hz.
const std::array<MotorColumn, 8>& motor_table();

// The pole index of a pole number: 1..4 for 8, 6, 4, 2; 0 for any other.
int pole_index(int poles);

struct MotorChoice {
    float motor_speed = 0;   // rpm
    float motor_power = 0;   // kW
    float fast_speed = 0;    // rpm of the faster shaft
    float ratio = 1;         // >= 1
    int direction = 0;       // 0: motor drives the small pulley, 1: the fan carries it
    int row = 0;             // table row, 0 for a motor the caller describes
    int column = 0;          // table column 1..8 (table motor only)
};

// SELEZ_MOTORE. A motor power above 0 is the caller's motor; otherwise the
// table motor of the pole index and frequency that carries the fan power.
// `direction` is the caller's value, kept when the fan speed is 0 or less.
MotorChoice selez_motore(float fan_speed, float fan_power, int pole_index, float frequency, float motor_speed,
                         float motor_power, int direction = 0);

// The equivalent dynamic rating of a motor bearing from its nominal radial
// load (N), nominal life (h) and exponent at `speed` rpm, N (an integer).
std::int32_t motor_bearing_rating(double radial_load, double life, double exponent, double speed);

}  // namespace talvero::belt
