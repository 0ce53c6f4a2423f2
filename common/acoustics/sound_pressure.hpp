// Sound pressure level where a listener stands, from the sound power level
// of a source: the direct field of a point source with directivity factor Q
// and, in a room, the diffuse field of its room constant R.
//
//   Lp = Lw + 10 lg( Q / (4 pi r^2) + 4 / R )      (no 4/R term in the open)
//
// The relation is the one of ASHRAE Handbook - Fundamentals, chapter "Sound
// and Vibration", section "Converting from Sound Power to Sound Pressure";
// ISO 3744 uses its free-field part (hemispherical surface, Q = 2) to go the
// other way. R is frequency independent here: one figure for the room, so
// the same term applies to every octave band, the overall and the
// A-weighted level alike, and LwA - LpA is exactly the distance term.
#pragma once

#include <array>
#include <string>

namespace talvero::acoustics {

struct Listener {
    double distance = 1;       // m from the source's acoustic centre, > 0
    double directivity = 2;    // Q: 1 spherical (free space), 2 hemispherical (on a floor or wall), >= 1
    double room_constant = 0;  // R in m2, > 0 in a room; 0 for the free field
};

// Ranges the inputs must keep (the caller's message names the option).
inline constexpr double kMaxDistance = 10000;       // m
inline constexpr double kMaxDirectivity = 100;      // far beyond a corner's 8
inline constexpr double kMaxRoomConstant = 1e7;     // m2
inline constexpr double kMaxRoomVolume = 1e8;       // m3
inline constexpr double kMaxReverberationTime = 100;  // s

// Empty when the listener is usable; else which input is wrong and why, as
// "distance must be positive and not above 10000 m".
std::string listener_problem(const Listener& listener);

// 10 lg(Q / (4 pi r^2) + 4 / R) in dB: what is added to a sound power level
// to give the sound pressure level at the listener. NaN for an unusable one.
double distance_term(const Listener& listener);

// The room constant from the room's volume V (m3) and reverberation time T
// (s) by Sabine's formula: the absorption area A = 0.161 V / T. R = A / (1 -
// mean absorption) is taken as A, which holds when the mean absorption is
// small (a plant room, a hall); it gives a slightly louder room, never a
// quieter one. NaN when V or T is not positive.
double room_constant_from_reverberation(double volume, double time);

// One side's levels in dB: [0] overall, [1] A-weighted, [2..9] the eight
// octave bands 63 Hz .. 8 kHz, as the sound power spectra are laid out.
using Levels = std::array<double, 10>;

// The sound pressure levels of a side at the listener. A level of 0 or less
// means "no data" in a spectrum and stays 0.
Levels pressure_levels(const Levels& power, const Listener& listener);

}  // namespace talvero::acoustics
