// Selection exports: one named fan, a whole series, and the standard data of a fan.
#include <cmath>
#include <cstring>
#include <optional>

#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/finite.hpp"
#include "frame/text.hpp"
#include "selection/duty.hpp"
#include "selection/engine.hpp"
#include "talvero/talvero.h"

namespace talvero::selection {

namespace {

// The first 30 bytes (designation, status) and everything from the record
// number on; the two alignment bytes stay as the caller left them.
void copy_result(const FanResult& from, FanResult* to)
{
    auto* dst = reinterpret_cast<unsigned char*>(to);
    const auto* src = reinterpret_cast<const unsigned char*>(&from);
    std::memcpy(dst, src, offsetof(FanResult, padding));
    std::memcpy(dst + offsetof(FanResult, record), src + offsetof(FanResult, record),
                sizeof(FanResult) - offsetof(FanResult, record));
}

int export_code(int engine_code)
{
    switch (engine_code) {
    case kNoArchive: return TALVERO_E_FILE;
    case kFanNotFound: return TALVERO_E_FAN;
    case kNoCandidate: return TALVERO_E_NO_FAN;
    default: return TALVERO_OK;
    }
}

void fill_fan_alone(const EngineDuty& duty, const FanResult& r, double* out)
{
    out[TALVERO_FA_OUTLET] = duty.outlet;
    out[TALVERO_FA_DENSITY] = r.density;
    out[TALVERO_FA_TEMPERATURE] = duty.temperature;
    out[TALVERO_FA_ALTITUDE] = duty.altitude;
    out[TALVERO_FA_FLOW] = duty.flow;
    out[TALVERO_FA_STATIC_PRESSURE] = r.static_pressure;
    out[TALVERO_FA_TOTAL_PRESSURE] = r.total_pressure;
    out[TALVERO_FA_SPEED] = r.speed;
    out[TALVERO_FA_ABSORBED_POWER] = r.absorbed_power;
    out[TALVERO_FA_EFFICIENCY] = r.efficiency;
    out[TALVERO_FA_OUTLET_LWA] = r.outlet_lwa;
    out[TALVERO_FA_OUTLET_LW] = r.outlet_lw;
    out[TALVERO_FA_INLET_LW] = r.inlet_lw;
    for (std::size_t m = 0; m < 8; ++m) {
        out[TALVERO_FA_OUTLET_BANDS + m] = r.outlet_bands[m];
        out[TALVERO_FA_INLET_BANDS + m] = r.inlet_bands[m];
    }
    out[TALVERO_FA_MOTOR_POWER] = r.motor_power;
    out[TALVERO_FA_INLET_LWA] = r.inlet_lwa;
}

}  // namespace

int calculate_fan_alone(const EngineDuty& duty, const char* designation, double* output)
{
    const DutyCheck check = check_duty(duty, designation_text(designation));
    if (check.code != 0) return check.code;
    // The single-fan export answers for one fan; a product code names none.
    if (!is_fan_designation(check.input.name)) return TALVERO_E_FAN;
    const EngineOutput engine = select_fans(check.input, 1);
    int code = export_code(engine.code);
    // A fan outside its limits gets no result record: there is no operating
    // point to report for it.
    if (code == TALVERO_OK && engine.results.empty()) code = TALVERO_E_NO_FAN;
    if (code == TALVERO_OK) fill_fan_alone(duty, engine.results.front(), output);
    return code;
}

int calculate_multifans(const EngineDuty& duty, const char* name, FanResult* results)
{
    const DutyCheck check = check_duty(duty, designation_text(name));
    if (check.code != 0) return check.code;
    const EngineOutput engine = select_fans(check.input, TALVERO_MULTIFAN_RESULTS);
    const int code = export_code(engine.code);
    if (code == TALVERO_OK)
        for (std::size_t i = 0; i < engine.results.size() && i < TALVERO_MULTIFAN_RESULTS; ++i)
            copy_result(engine.results[i], results + i);
    return code;
}

int standard_data(const char* designation, double* data)
{
    const std::string name = designation_text(designation);
    const std::string file = data_file_name_of(name, "DAT");
    const auto path = file.empty() ? std::nullopt : find_data_file(file);
    if (!path) return TALVERO_SD_FILE;
    auto archive = FanArchive::open(*path);
    if (!archive) return TALVERO_SD_FILE;
    const auto number = archive->find(name, 1);
    if (!number) return TALVERO_SD_FAN;
    const auto fan = archive->read(*number);
    // A damaged block is not passed on as numbers.
    if (!fan || !all_finite(std::span<const float>(fan->standard.data(), 12))) return TALVERO_SD_FAN;
    data[1] = 0;
    // Five decimals, cut toward zero.
    for (std::size_t i = 0; i < 12; ++i)
        data[2 + i] = std::trunc(static_cast<double>(fan->standard[i]) * 100000.0) / 100000.0;
    return 0;
}

}  // namespace talvero::selection

extern "C" {

TALVERO_API void TALVERO_CALL GET_CALCULATION_FANALONE(void*, void*, const EngineDuty* duty,
                                                       const char designation[TALVERO_DESIGNATION_LEN], void*, void*,
                                                       double output[TALVERO_FANALONE_LEN])
{
    if (!output) return;
    if (!duty || !designation) {
        output[TALVERO_FA_CODE] = TALVERO_E_INPUT;
        return;
    }
    talvero::guarded(
        [&] {
            // Work on a copy so that a failure leaves everything but the code as it was.
            double local[TALVERO_FANALONE_LEN];
            std::memcpy(local, output, sizeof local);
            const int code = talvero::selection::calculate_fan_alone(*duty, designation, local);
            if (code == TALVERO_OK) std::memcpy(output, local, sizeof local);
            output[TALVERO_FA_CODE] = code;
        },
        [&] { output[TALVERO_FA_CODE] = TALVERO_E_FILE; });
}

TALVERO_API void TALVERO_CALL GET_CALCULATION_MULTIFANS(void*, void*, const EngineDuty* duty,
                                                        const char name[TALVERO_DESIGNATION_LEN], void*, void*,
                                                        double* code, FanResult results[TALVERO_MULTIFAN_RESULTS])
{
    if (!code) return;
    if (!duty || !name || !results) {
        *code = TALVERO_E_INPUT;
        return;
    }
    talvero::guarded([&] { *code = talvero::selection::calculate_multifans(*duty, name, results); },
                     [&] { *code = TALVERO_E_FILE; });
}

TALVERO_API void TALVERO_CALL GET_STANDARDS_FANALONE(const char designation[TALVERO_DESIGNATION_LEN], void*, void*,
                                                     double data[TALVERO_STANDARDS_LEN])
{
    if (!data) return;
    if (!designation) {
        data[0] = TALVERO_SD_FAN;
        return;
    }
    talvero::guarded([&] { data[0] = talvero::selection::standard_data(designation, data); },
                     [&] { data[0] = TALVERO_SD_FILE; });
}

}  // extern "C"
