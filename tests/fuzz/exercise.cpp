#include <algorithm>
#include <cstddef>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "frame/archive.hpp"
#include "support.hpp"
#include "talvero/talvero.h"

namespace fuzz {
namespace {

constexpr unsigned char kMarker = 0xA5;

template <class T>
bool all_marker(const T& record)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(b, b + sizeof record, [](unsigned char c) { return c == kMarker; });
}

void check_result(const FanResult& r)
{
    constexpr std::size_t first = offsetof(FanResult, efficiency);
    std::array<float, (sizeof(FanResult) - first) / sizeof(float)> values;
    std::memcpy(values.data(), reinterpret_cast<const char*>(&r) + first, sizeof values);
    expect_all_finite<float>("FanResult", values);
    if (r.padding[0] != static_cast<char>(kMarker) || r.padding[1] != static_cast<char>(kMarker))
        fail("FanResult padding written", 0);
}

// The designations of the first fans of the archive, as stored.
std::vector<std::string> first_fans(std::string_view code, std::size_t most)
{
    std::vector<std::string> names;
    auto archive = talvero::FanArchive::open(std::filesystem::path("TALVERO_IT") / (std::string(code) + ".DAT"));
    if (!archive) return names;
    for (std::size_t n = 2; n <= archive->count() && names.size() < most; ++n)
        if (auto d = archive->designation(n)) names.push_back(*d);
    return names;
}

struct Duty {
    double flow = 1000;
    double pressure = 500;
};

// A duty on the fan's own curve at mid range, when its numbers allow one.
Duty duty_of(std::string_view code, std::size_t record)
{
    Duty duty;
    auto archive = talvero::FanArchive::open(std::filesystem::path("TALVERO_IT") / (std::string(code) + ".DAT"));
    if (!archive) return duty;
    const auto fan = archive->read(record);
    if (!fan) return duty;
    const double q = (fan->qmin + fan->qmax) / 2;
    const double x = q / 1000;
    const auto& c = fan->pressure;
    const double p = 100 * (c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x + c[4] * x * x * x * x);
    const double units = fan->param[5] >= 1 && fan->param[5] < 100 ? std::trunc(fan->param[5]) : 1;
    if (std::isfinite(q) && q > 1 && q < 1e9 && std::isfinite(p) && p > 1 && p < 1e7) {
        duty.flow = q * units;
        duty.pressure = p;
    }
    return duty;
}

EngineDuty engine_duty(const Duty& d, int option, int outlet)
{
    EngineDuty duty{};
    duty.pressure_option = option;
    duty.outlet = outlet;
    duty.temperature = 20;
    duty.flow = d.flow;
    duty.static_pressure = d.pressure * 0.9;
    duty.total_pressure = d.pressure;
    return duty;
}

void curve_table(const FanResult& r)
{
    CurveRow table[TALVERO_CURVE_ROWS];
    std::memset(table, 0, sizeof table);
    int16_t status = -1;
    GET_PCURVES(&r, table, &status);
    if (status == TALVERO_E_CURVES) return;
    for (const CurveRow& row : table) {
        const std::array<float, 7> v = {row.flow, row.static_pressure, row.dynamic_pressure, row.total_pressure,
                                        row.power, row.efficiency, row.lwa};
        expect_all_finite<float>("curve table row", v);
    }
}

void lines(const char (&field)[16], float level)
{
    for (int16_t selector : {int16_t{0}, int16_t{2}}) {
        float pressure[TALVERO_LINE_LEN] = {};
        float flow[TALVERO_LINE_LEN] = {};
        float cutoff = 100;
        const float highest = 0;
        const int16_t count = 6;
        const int16_t side = selector == 0 ? 2 : 1;
        const float density = 1.2f;
        int16_t error = -1;
        POINTS_DB_CONST(field, &level, &cutoff, &highest, pressure, flow, &count, &selector, &side, &density, &error);
        expect_all_finite<float>("line pressure", pressure);
        expect_all_finite<float>("line flow", flow);
        expect_finite("line cut-off", cutoff);
    }
}

void belts(const char (&field)[16], double speed, double power)
{
    BeltInput in{};
    in.mode = 1;
    in.fan_speed = speed;
    in.fan_power = power;
    in.frequency = 50;
    in.poles = 4;
    char section[TALVERO_BELT_DESCRIPTION_LEN];
    std::memset(section, ' ', sizeof section);
    std::memcpy(section, "SPA", 3);
    section[3] = '\0';
    BeltResult drives[TALVERO_BELT_RESULTS];
    std::memset(drives, 0, sizeof drives);
    double code = -1;
    GET_CALCULATION_MULTI_BELT(nullptr, nullptr, &in, field, section, nullptr, nullptr, nullptr, &code, drives);
    if (code == 0) {
        for (const BeltResult& d : drives) {
            const std::array<float, 18> reals = {
                d.fan_speed_asked,   d.transmissible_power, d.design_power,    d.fan_power,        d.motor_power,
                d.fan_bearing_life,  d.dynamic_shaft_load,  d.length_factor,   d.arc_factor,       d.belt_speed,
                d.motor_bearing_life, d.static_tension,     d.test_deflection, d.test_force,       d.static_shaft_load,
                d.motor_radial_load, d.motor_nominal_life,  d.motor_exponent};
            expect_all_finite<float>("drive record", reals);
        }
        // Check the first drive found, as the belt window does for a typed drive.
        in.mode = 3;
        in.motor_pulley = drives[0].motor_pulley;
        in.fan_pulley = drives[0].fan_pulley;
        in.belts = drives[0].belts;
        BeltResult checked[TALVERO_BELT_RESULTS];
        std::memset(checked, kMarker, sizeof checked);
        GET_CALCULATION_MULTI_BELT(nullptr, nullptr, &in, field, section, nullptr, nullptr, nullptr, &code, checked);
        if (code == 0) {
            const auto* tail = reinterpret_cast<const unsigned char*>(&checked[0]) + 76;
            if (!std::all_of(tail, tail + sizeof(BeltResult) - 76, [](unsigned char c) { return c == kMarker; }))
                fail("checking wrote past offset 72", 0);
        }
    }
    double single[TALVERO_BELT_OUTPUT_LEN] = {};
    in.mode = 1;
    GET_CALCULATION_BELT(nullptr, nullptr, &in, field, section, nullptr, nullptr, nullptr, single);
    if (single[0] == 0) expect_all_finite<double>("belt output", single);
}

}  // namespace

void install_base_catalogue()
{
    enter_data_folder();
    for (const auto& entry : std::filesystem::directory_iterator(TALVERO_FUZZ_BASE)) {
        const std::string bytes = read_file(entry.path());
        write_data_file(entry.path().filename().string(), std::string_view(bytes));
    }
}

void exercise(std::string_view code, unsigned parts)
{
    char series[16];
    designation_field(code, series);
    const std::vector<std::string> fans = first_fans(code, 2);
    for (std::size_t i = 0; i <= fans.size(); ++i) {
        const Duty d = duty_of(code, i + 2);
        // Static pressure with a ducted outlet, total pressure with a free one.
        for (int option : {1, 2}) {
            if (!(parts & kSelection)) break;
            {
                const int outlet = option == 1 ? 2 : 1;
                const EngineDuty duty = engine_duty(d, option, outlet);
                FanResult results[TALVERO_MULTIFAN_RESULTS];
                std::memset(results, kMarker, sizeof results);
                double status = -1;
                GET_CALCULATION_MULTIFANS(nullptr, nullptr, &duty, series, nullptr, nullptr, &status, results);
                if (status != 0) {
                    for (const FanResult& r : results)
                        if (!all_marker(r)) fail("selection failed but wrote a record", status);
                    continue;
                }
                for (const FanResult& r : results) {
                    if (all_marker(r)) break;
                    check_result(r);
                    curve_table(r);
                }
            }
        }
        if (i == fans.size()) break;

        char field[16];
        designation_field(fans[i], field);
        const EngineDuty duty = engine_duty(d, 2, 2);
        double output[TALVERO_FANALONE_LEN] = {};
        GET_CALCULATION_FANALONE(nullptr, nullptr, &duty, field, nullptr, nullptr, output);
        double speed = 1450, power = 5;
        if (output[0] == 0) {
            expect_all_finite<double>("single fan", output);
            speed = output[TALVERO_FA_SPEED];
            power = output[TALVERO_FA_MOTOR_POWER];
            if (parts & kSelection) lines(field, static_cast<float>(output[TALVERO_FA_INLET_LWA]));
        } else if (parts & kSelection) {
            lines(field, 80.0f);
        }
        if (parts & kBelts) belts(field, speed, power);
        if (!(parts & kSelection)) continue;

        double standards[TALVERO_STANDARDS_LEN] = {};
        GET_STANDARDS_FANALONE(field, nullptr, nullptr, standards);
        if (standards[0] == 0) expect_all_finite<double>("standard data", standards);

        using Graph = void (*)(const char*, void*, void*, double*);
        for (Graph graph : {Graph{GET_GRAPH_POWER}, Graph{GET_GRAPH_SOUND}, Graph{GET_GRAPH_RPM}, Graph{GET_GRAPH_ETA}}) {
            double table[TALVERO_GRAPH_LEN] = {};
            graph(field, nullptr, nullptr, table);
            if (table[0] == 0) expect_all_finite<double>("graph table", table);
        }
    }
}

}  // namespace fuzz
