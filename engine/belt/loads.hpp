// Belt forces, installation test values, bearing loads and lives, and the
// taper bushes of the pulleys.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace talvero::belt {

// What the load formulas know of a belt section.
struct SectionConstants {
    std::string_view name;
    int index;                     // 1..4
    float mass;                    // kg per metre of belt
    float test_force;              // N per belt
    std::array<float, 5> deflection;  // k0..k4 of the test deflection polynomial
};

// The constants of "SPZ", "SPA", "SPB" or "SPC" (trimmed name); empty for any
// other section, which the drive computation therefore refuses.
std::optional<SectionConstants> section_constants(std::string_view section);

struct Forces {
    float dynamic_load = 0;    // kN
    float static_tension = 0;  // kN per belt
    float static_load = 0;     // kN
};

// SPINTA_TRASM: v m/s, power kW, theta rad, arc factor, belts.
Forces spinta_trasm(double v, double power, double theta, double arc_factor, int belts, const SectionConstants& s);

struct TestValues {
    float deflection = 0;  // mm
    float force = 0;       // N per belt
};

// IMPRONTA: static tension kN, centre distance mm, theta rad.
TestValues impronta(double tension, double centre_distance, double theta, const SectionConstants& s);

// A rolling bearing with dynamic rating (N) and life exponent.
struct Bearing {
    double rating = 0;
    double exponent = 0;
};

// CARICO_CUSCINETTO(_MOT): the load in kN the bearing carries for `life`
// hours at n rpm.
double bearing_load(const Bearing& b, double n, double life);
// DURATA_CUSCINETTO(_MOT): the life in hours under `load` kN at n rpm.
double bearing_life(const Bearing& b, double n, double load);

// CODICE_BUSSOLA: the taper bush size for a pulley of `diameter` mm with
// `belts` grooves on a shaft of `shaft` mm; 0 when none fits.
int codice_bussola(int diameter, int belts, int shaft, std::string_view section);

}  // namespace talvero::belt
