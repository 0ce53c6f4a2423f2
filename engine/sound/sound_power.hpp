// Sound power of a fan at an operating point: the simple model (level
// polynomial, speed law and fixed band offsets of the fan record) and the
// generalised-spectrum model (band levels interpolated from the measured
// tables of the noise data file), plus the inverse problems (which speed
// reaches a given A-weighted level) behind the constant-level lines.
//
// Every routine works on values handed in; only `speed_for_level` with a path
// reads the noise data file. Nothing is kept between calls.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#include "frame/archive.hpp"

namespace talvero::sound {

// Error codes of the sound models (0 = success).
inline constexpr int kNoTable = 106;        // selected table has no data
inline constexpr int kKBelow = 107;         // point parameter below the table
inline constexpr int kKAbove = 108;         // point parameter above the table
inline constexpr int kRatioBelow = 109;     // 63 Hz ratio below the table (speed too high)
inline constexpr int kRatioAbove = 110;     // 8 kHz ratio above the table (speed too low)
inline constexpr int kOtherFan = 111;       // noise record belongs to another fan
inline constexpr int kEqualAbscissae = 112; // interpolation between equal abscissae

// Octave bands 63 Hz .. 8 kHz and the system's own A-weighting corrections.
inline constexpr std::array<double, 8> kBandFrequency = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
inline constexpr std::array<double, 8> kAWeighting = {-25.5, -15.5, -8.5, -3.0, 0.0, 1.0, 1.0, -1.0};

// Level offsets of the fan record carry two markers: this value means the side
// has the model level unchanged, 0 means the side has no sound data.
inline constexpr float kUnchangedLevel = -9999.0f;

// Ten single-precision values in dB: [0] total Lw, [1] A-weighted LwA,
// [2..9] the eight unweighted band levels.
using Spectrum = std::array<float, 10>;
inline constexpr std::size_t kLw = 0;
inline constexpr std::size_t kLwA = 1;
inline constexpr std::size_t kBand0 = 2;

// INTERP_LIN: the straight line through (x1, y1) and (x2, y2) at x, in single
// precision. Returns 112 and leaves `y` alone when x2 equals x1.
int interp_lin(float x1, float y1, float x2, float y2, float x, float& y);

// --- Simple model ---------------------------------------------------------

// Level at an operating point before the sound correction: the sound
// polynomial at the reference flow `qs` (m3/h) carried to speed n by the
// speed law (cube-root law for designations beginning "KJ" or "KL",
// 49.9 log10 otherwise).
double simple_level(const std::array<double, 3>& sound, double qs, double n, double n_ref,
                    std::string_view designation);

// The level of one side from the fan's level and the side's offset: the
// unchanged level for -9999, 0 (no data) for 0, else level + offset.
double side_level(double level, float offset);

// Bands and totals of one side from its LwA and its eight band offsets. A side
// whose LwA is 0 is all zeros.
Spectrum simple_spectrum(double side_lwa, std::span<const float, 8> band_offsets);

// Both sides of the simple model from the fan's level (sound correction
// included) and the fan parameters (11 and 12..19 outlet, 20 and 21..28 inlet).
struct SidePair {
    Spectrum inlet{};
    Spectrum outlet{};
};
SidePair simple_sides(double level, const std::array<float, 91>& param);

// --- Generalised spectrum -------------------------------------------------

// SPETTRO_GENERALIZZATO: both spectra at point parameter `k` and `speed`
// (rpm) from the tables of `selector` (0 free outlet: tables 1, 2; 2 ducted:
// tables 3, 4). With selector 2 the outlet bands get the end-reflection
// correction for `outlet_area` (m2). Returns the error; `out` is written only
// on success. A table whose used-column count is 0 gives a side of zeros.
int generalised_spectrum(double k, int selector, double speed, const NoiseRecord& record, double outlet_area,
                         SidePair& out);

// Point parameter K = D^4 p / (rho q^2): D impeller diameter (m), p total
// pressure (Pa), rho density (kg/m3), q whole-fan flow (m3/s).
double point_parameter(double diameter_m, double pressure, double density, double flow_m3s);

// --- Inverse problems -----------------------------------------------------

struct SpeedForLevel {
    double speed = 0;     // rpm, in archive terms (before the speed factor)
    double pressure = 0;  // Pa
    int error = 0;
};

// What NUOVO_MODELLO needs of the fan record besides the noise tables.
struct LevelQuery {
    double reference_flow = 0;             // m3/h per unit at the reference speed
    std::array<double, 7> pressure{};      // hPa polynomial (c0..c4 used)
    double diameter_m = 0;                 // impeller diameter, m
    double density = 0;                    // caller's density, kg/m3
    double n_min = 0, n_max = 0, n_ref = 0;
    double target = 0;                     // LwA, dB
    int selector = 2;                      // 0 free outlet, 2 ducted outlet
    int side = 1;                          // 1 inlet, any other value outlet
    double flow_multiplier = 1;
    double speed_factor = 1;
    double outlet_area = 0;                // m2
};

// NUOVO_MODELLO: the speed at which one side of the generalised spectrum
// reaches the target LwA (bisection between (n_min - 20) / factor and
// n_max / factor), and the pressure at that speed. `record` is the fan's noise
// record, already checked against the fan.
SpeedForLevel speed_for_level(const LevelQuery& query, const NoiseRecord& record);

// The same, reading record `record_number` of the noise data file at `path`
// and checking it belongs to `designation` (error 111 otherwise).
SpeedForLevel speed_for_level(const LevelQuery& query, const std::filesystem::path& path,
                              std::size_t record_number, std::string_view designation);

// PRESS_RUMORE_COST: the simple model's speed for a target level at reference
// flow `reference_flow` (m3/h), and the pressure there at the archive density.
SpeedForLevel simple_speed_for_level(double target, double reference_flow, double n_ref,
                                     const std::array<double, 7>& pressure, const std::array<double, 3>& sound,
                                     std::string_view designation);

}  // namespace talvero::sound
