// The energy figures of one fan at one duty: its best-efficiency point, the
// ecodesign grade there, and the Fan Energy Index at the duty.
#pragma once

#include <optional>
#include <string>

#include "energy/facts.hpp"
#include "energy/rules.hpp"
#include "frame/archive.hpp"
#include "talvero/talvero.h"

namespace talvero::energy {

// The ecodesign verdict at the best-efficiency point, from the overall
// efficiency there (percent) and the electric input power (kW).
struct Grade {
    int status = TALVERO_ENERGY_OK;  // OK, OUT_OF_SCOPE or NO_TIER
    double target = 0;               // percent, with the required N
    double grade = 0;                // N achieved
    int required = 0;
    bool passed = false;
};
Grade grade_at(FanType type, EfficiencyCategory category, double overall_percent, double input_kw);

// The fan at its speed of the duty, as the selection reports it: whole-fan
// flow (all units), the power with the fan's power factor and speed loss.
struct Running {
    double speed = 0;        // rpm before the speed factor
    double density = 0;      // kg/m3
    bool free_outlet = false;
};

struct FanPoint {
    double flow = 0;             // m3/h, whole fan
    double total_pressure = 0;   // Pa
    double static_pressure = 0;  // Pa
    double shaft_power = 0;      // kW, whole fan
};
// The point of the characteristic at reference flow `qs` (m3/h at the
// reference speed); empty where the numbers give no point.
std::optional<FanPoint> fan_point(const FanRecord& fan, const Running& run, double qs);

// The best-efficiency point: the flow within [Qmin, Qmax] where the overall
// efficiency (fan efficiency of the category x drive x motor) is highest.
struct BestPoint {
    FanPoint point;
    double fan_efficiency = 0;    // fraction, static or total as the category
    double drive_efficiency = 0;
    double motor_efficiency = 0;
    double input_power = 0;       // kW electric
};
std::optional<BestPoint> best_efficiency_point(const FanRecord& fan, const Running& run, EfficiencyCategory category,
                                               Drive drive, const Motor& motor);

// The duty as a selected fan's result gives it.
struct Duty {
    double flow = 0;            // m3/h, whole fan
    double total_pressure = 0;  // Pa
    double density = 0;         // kg/m3
    double shaft_power = 0;     // kW
    Running running;
};

// Every figure of EnergyFigures but `code`. `facts_status` is OK when `facts`
// was read, else NO_FILE or DAMAGED (and `facts` is ignored).
EnergyFigures compute_figures(const FanRecord& fan, const Duty& duty, const SeriesFacts& facts, int facts_status);

}  // namespace talvero::energy
