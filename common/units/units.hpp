// Units of measure. The library computes in metric base units only; the
// program and the command-line tool convert around every call, in two
// independent ways: the selection inputs through `conv_table`, result values
// through `imperial_factors`.
#pragma once

#include <array>
#include <string_view>

namespace talvero::units {

// Quantities of the selection inputs, with their unit lists (index 0 is the
// base unit the library takes).
enum Quantity { Flow = 0, Pressure = 1, Temperature = 2, Altitude = 3, Density = 4 };

// Unit symbols of each input quantity, UTF-8; an empty symbol ends a list.
std::string_view unit_symbol(int quantity, int unit);
int unit_count(int quantity);

// conv(q, from, to) as tabulated: q = 0..4, from = 0..5, to = 0..3; rows 4
// and 5 are never used and hold 0. For temperature, "to" index 2 holds the
// additive offset of the row's conversion.
double conv(int quantity, int from, int to);

// A value in unit `from` expressed in unit `to`. Temperature uses the factor
// and the offset: °C to °F is v * 1.8 + 32, °F to °C is (v - 32) * 5/9.
double convert(int quantity, double value, int from, int to);

// Metric result value times the factor gives the U.S. customary value.
enum ResultQuantity {
    FlowResult = 0,      // m³/h -> cfm
    PressureResult = 1,  // Pa -> in wg
    SpeedResult = 2,     // rpm
    PowerResult = 3,     // kW -> hp
    InertiaResult = 4,   // kg·m² -> lb·ft²
    CountResult = 5,
    WeightResult = 6,    // kg -> lb
    Length7 = 7,         // mm -> in (7..10)
    Length8 = 8,
    Length9 = 9,
    Length10 = 10,
    ForceResult = 11,    // N -> lbf
    VelocityResult = 12  // m/s -> ft/min
};
const std::array<double, 13>& imperial_factors();

// Default input units per unit system (0 metric, 1 U.S. customary), in the
// order flow, pressure, temperature, altitude, density.
std::array<int, 5> default_units(int measure_system);

}  // namespace talvero::units
