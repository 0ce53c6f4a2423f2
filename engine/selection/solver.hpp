// The operating point of one fan: the duty mapped onto the fan's reference
// curve (reference speed, standard density) by the fan laws.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "frame/archive.hpp"

namespace talvero::selection {

// Air density (kg/m3) from the temperature (degC) and the altitude (m) by the
// barometric formula.
double air_density(double temperature, double altitude);

// RENDIMENTO: efficiency (fraction) from flow (m3/h), pressure (Pa) and power (kW).
double efficiency(double flow, double pressure, double power);

// Real roots of y^3 + k2 y^2 + k1 y + k0 in the order the closed form gives
// them (with three real roots, the first is the cosine term without phase shift).
struct CubicRoots {
    int count = 0;
    std::array<double, 3> y{};
};
CubicRoots solve_cubic(double k2, double k1, double k0);

// ROOTS: real roots in [alpha, beta] of the monic polynomial a[0] + a[1] x + ...
// + a[d] x^d (d = 5 or 6) by a scan and Laguerre-type refinement.
std::vector<double> polynomial_roots(std::span<const double> a, double alpha, double beta);

// PORTATA_STANDARD: the flow at the reference speed (m3/h) of the point of the
// reference curve similar to flow `q` (m3/h) at total pressure `pstd` (Pa at
// the standard density); 0 when there is none.
double standard_flow(double q, double pstd, double qmin, double qmax, const std::array<double, 7>& c);

struct OperatingPoint {
    double total_pressure = 0;    // Pa
    double static_pressure = 0;   // Pa
    double dynamic_pressure = 0;  // Pa
    double velocity = 0;          // m/s at the outlet
    double efficiency = 0;        // fraction
    double power = 0;             // kW
    double speed = 0;             // rpm, before the speed factor
    double standard_flow = 0;     // m3/h at the reference speed
    double level = 0;             // simple-model level (dB), -9999 with noise data
    double density = 0;           // kg/m3
};

struct SolverInput {
    double flow = 0;          // m3/h through one unit
    double pressure = 0;      // Pa, static (type 0) or total (type 1)
    int pressure_type = 0;
    double temperature = 0;   // degC
    double altitude = 0;      // m
    double density = 0;       // kg/m3, 0 = from temperature and altitude
    double outlet_area = 0;   // m2 (already reduced for a free outlet)
    bool has_noise_data = false;
};

// PUNTO_FUNZIONAMENTO. False when the fan cannot deliver the duty: negative
// static pressure, no similar point, a speed outside [n_min, n_max], or
// numbers in the fan record that make the point meaningless.
bool operating_point(const SolverInput& in, const FanRecord& fan, OperatingPoint& out);

}  // namespace talvero::selection
