// V-belt drive sizing (every feasible drive between motor and fan) and
// checking (one drive the caller describes).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "belt/belt_catalogue.hpp"
#include "belt/loads.hpp"
#include "talvero/talvero.h"

namespace talvero::belt {

inline constexpr int kMaxDrives = 30;

// The motor's bearing: nominal radial load N, nominal life h, life exponent,
// and the equivalent dynamic rating derived from them (N).
struct MotorBearing {
    float radial_load = 0;
    int life = 0;
    float exponent = 0;
    int rating = 0;
};

// The arguments of TRASMISSIONE. Fields the call writes back (bearing life,
// motor shaft, groove range) are updated in place.
struct DriveRequest {
    int fan_shaft = 0;                // mm
    float fan_bearing_rating = 0;     // N
    float fan_bearing_exponent = 0;
    float fan_speed = 0;              // rpm asked for
    float fan_power = 0;              // kW the drive carries
    float service_factor = 0;         // 0 or less: 1.3
    float frequency = 0;              // Hz
    int poles = 0;
    float motor_speed = 0;            // rpm (caller's motor)
    float motor_power = 0;            // kW, 0 = table motor
    int motor_shaft = 0;              // mm
    int mode = 0;                     // 1, 2 sizing, 3 checking
    std::string section;              // belt section name
    int bearing_life = 0;             // h required, 0 or less: 40000
    float speed_change = 0;           // rpm, 0 or less: 50
    int centre_distance = 0;          // mm, 0 or less: none
    int motor_pulley = 0;             // mm (checking)
    int fan_pulley = 0;               // mm (checking)
    int belts = 0;                    // (checking)
    std::array<float, 2> groove_range{};  // lowest and highest belt count to try
    MotorBearing motor_bearing;       // caller's motor
};

// Number of drives (> 0) or a code: -1..-7 entry checks, 0 or -10 sizing,
// -100..-600 checking.
struct DriveOutcome {
    int result = 0;
    std::vector<BeltResult> drives;
};

// TRASMISSIONE.
DriveOutcome trasmissione(DriveRequest& request);

// DIMENS_CINGHIA for small diameter d and ratio i. ok is false when no open
// belt of a standard length fits around the pulleys (or the catalogue has no
// length), which leaves no centre distance to compute.
struct BeltGeometry {
    bool ok = false;
    int provisional_centre = 0;  // C0
    int provisional_length = 0;  // L0
    int length = 0;              // L, standard datum length
    int centre = 0;              // C
    float theta = 0;             // arc of contact on the small pulley, rad
    float length_factor = 0;
    float arc_factor = 0;
};
BeltGeometry dimens_cinghia(const BeltSectionRecord& r, int d, float i, int prescribed_centre);

}  // namespace talvero::belt
