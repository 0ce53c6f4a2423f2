// Lines of constant A-weighted sound power on a fan's pressure-flow chart:
// the operating points at which the fan, at whatever speed puts it there,
// radiates a given LwA.
#pragma once

#include <array>
#include <cstdint>

namespace talvero::sound {

inline constexpr int kLinePoints = 101;        // array elements 0..100
inline constexpr int kFanArchiveMissing = 1;
inline constexpr int kFanMissing = 2;
inline constexpr int kPointCount = 113;         // point count outside 2..100
inline constexpr int kDamagedData = 114;        // the fan record gives a value that is not a finite number

// A refinement pass never uses more intervals than this: it bounds the work of
// a line that stays short however fine the grid gets.
inline constexpr int kMaxIntervals = 6400;

struct LineRequest {
    float target = 0;        // LwA of the line, dB
    float cutoff = 0;        // lowest flow to draw, m3/h (0 = none)
    int count = 0;           // points wanted, 2..100
    int selector = 2;        // 0 free outlet, 2 ducted outlet tables
    int side = 1;            // 1 inlet, anything else outlet
    float density = 1.2f;    // kg/m3
};

struct Line {
    int error = 0;
    int points = 0;                        // points 1..points are valid
    bool cutoff_cleared = false;           // the noise model gave a point: the cut-off argument becomes 0
    bool header = false;                   // element 0 is to be written (success only)
    bool written = false;                  // anything is to be written at all
    std::array<float, kLinePoints> pressure{};  // [0] count, [i] Pa
    std::array<float, kLinePoints> flow{};      // [0] target, [i] m3/h, whole fan
};

// CALCOLO_DB_CONST for a 16-byte designation field.
Line constant_level_line(const char* designation_field, const LineRequest& request);

}  // namespace talvero::sound
