// The selection over a fan archive: every fan of a series (or one named fan)
// is solved for the duty, the fans that can deliver it are ranked by
// efficiency, and each ranked fan becomes a FanResult with its motor power,
// limit status and sound data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "talvero/talvero.h"

namespace talvero::selection {

// The duty as the engine takes it, single precision as the exports convert it.
struct EngineInput {
    std::string name;               // product code or fan designation, left-justified, upper case
    bool free_outlet = false;
    float density = 0;              // kg/m3, 0 = from temperature and altitude
    float flow = 0;                 // m3/h, whole installation
    float pressure = 0;             // Pa
    int pressure_type = 0;          // 0 static, 1 total
    float temperature = 0;          // degC
    float altitude = 0;             // m
    float power_correction = 0;     // 0 = the fan's motor power bands
};

// Engine codes.
inline constexpr int kNoArchive = -3;
inline constexpr int kFanNotFound = -4;
inline constexpr int kNoCandidate = -5;

// The candidate list holds this many fans: the best ranked ones when more
// qualify.
inline constexpr std::size_t kMaxCandidates = 100;

struct EngineOutput {
    // -3, -4, -5; else the number of ranked fans minus 1 (series) or 0 (one fan).
    int code = 0;
    std::vector<FanResult> results;  // in ranked order, at most the capacity asked for
};

// SCELTA_VENTILATORE. At most `capacity` result records are built (the
// caller's room); the code still counts every ranked candidate.
EngineOutput select_fans(const EngineInput& input, std::size_t capacity);

// True when `name` names one fan (a blank before its last non-blank character).
bool is_fan_designation(std::string_view name);

// One ranked entry: the values the ranking moves around.
struct Candidate {
    std::int32_t record = 0;
    std::string designation;         // 18 characters of the record and two blanks
    std::array<float, 12> values{};  // efficiency first
    float unit_flow = 0;             // m3/h through one unit
    double motor = 0;                // motor power, kW
};

// ORDINA_ARRAY: the exchange sort by efficiency, highest first. Equal
// efficiencies are never swapped directly; their final order follows from
// the exchanges alone.
void rank_candidates(std::vector<Candidate>& candidates);

}  // namespace talvero::selection
