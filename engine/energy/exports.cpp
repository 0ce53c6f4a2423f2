// GET_ENERGY_FIGURES: the energy figures of one selected fan.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "energy/facts.hpp"
#include "energy/figures.hpp"
#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero::energy {

namespace {

struct FactsRead {
    int status = TALVERO_ENERGY_NO_FILE;
    SeriesFacts facts;
};

FactsRead read_facts(std::string_view designation)
{
    FactsRead r;
    const std::string name = data_file_name_of(designation, "NRG");
    if (name.empty()) return r;
    const auto path = find_data_file(name);
    if (!path) return r;
    FactsFile file = read_facts_file(*path);
    r.status = file.status;
    r.facts = std::move(file.facts);
    return r;
}

bool finite_all(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

EnergyFigures figures_of(const FanResult& result, int32_t outlet)
{
    EnergyFigures f{};
    if (outlet != 1 && outlet != 2) {
        f.code = TALVERO_E_OPTION;
        return f;
    }
    if (!finite_all({result.flow, result.total_pressure, result.density, result.archive_speed,
                     result.absorbed_power})) {
        f.code = TALVERO_E_INPUT;
        return f;
    }
    const std::string designation(trim(std::string_view(result.designation, sizeof result.designation)));
    if (designation.empty()) {
        f.code = TALVERO_E_FAN;
        return f;
    }
    const auto path = find_archive(designation);
    auto archive = path ? FanArchive::open(*path) : std::nullopt;
    if (!archive) {
        f.code = TALVERO_E_FILE;
        return f;
    }
    // The record number of the result first; the name decides.
    std::optional<FanRecord> fan;
    if (result.record >= 2 && static_cast<std::size_t>(result.record) <= archive->count()) {
        fan = archive->read(static_cast<std::size_t>(result.record));
        if (fan && !equal_padded(fan->designation, designation)) fan.reset();
    }
    if (!fan) {
        if (const auto number = archive->find(designation, 2)) fan = archive->read(*number);
    }
    if (!fan) {
        f.code = TALVERO_E_FAN;
        return f;
    }

    Duty duty;
    duty.flow = result.flow;
    duty.total_pressure = result.total_pressure;
    duty.density = result.density;
    duty.shaft_power = result.absorbed_power;
    duty.running.speed = result.archive_speed;
    duty.running.density = result.density;
    duty.running.free_outlet = outlet == 1;
    const FactsRead facts = read_facts(designation);
    return compute_figures(*fan, duty, facts.facts, facts.status);
}

}  // namespace

}  // namespace talvero::energy

extern "C" {

TALVERO_API void TALVERO_CALL GET_ENERGY_FIGURES(const FanResult* result, const int32_t* outlet, EnergyFigures* figures)
{
    if (!figures) return;
    talvero::guarded(
        [&] {
            EnergyFigures f{};
            if (!result || !outlet) f.code = TALVERO_E_INPUT;
            else f = talvero::energy::figures_of(*result, *outlet);
            std::memcpy(figures, &f, sizeof f);
        },
        [&] {
            EnergyFigures f{};
            f.code = TALVERO_E_FILE;
            std::memcpy(figures, &f, sizeof f);
        });
}

}  // extern "C"
