// GET_ENERGY_FIGURES: the energy figures of one selected fan.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "energy/facts.hpp"
#include "energy/figures.hpp"
#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/file_memo.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero::energy {

namespace {

struct FactsRead {
    int status = TALVERO_ENERGY_NO_FILE;
    SeriesFacts facts;
};

Made<FactsRead> read_facts_memo(const std::filesystem::path& path)
{
    FactsFile file = read_facts_file(path);
    FactsRead r;
    r.status = file.status;
    r.facts = std::move(file.facts);
    // Only good facts are kept: a damaged file, one that could not be read
    // or one that vanished under the read is read again next time.
    const bool keep = file.status == TALVERO_ENERGY_OK;
    return {std::move(r), keep, sizeof r};
}

// Every fan of a series shares its facts file: it is read once and kept
// while it stays unchanged.
FileMemo<FactsRead> facts_files(1024, 1u << 20);

FactsRead read_facts(const DataFolder& folder, std::string_view designation)
{
    const std::string name = data_file_name_of(designation, "NRG");
    if (name.empty()) return {};
    const auto file = folder.find(name);
    if (!file) return {};
    if (!file->stamp) return *facts_files.get(file->path, read_facts_memo);
    return *facts_files.get(file->path, file->stamp, read_facts_memo);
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
    // One data folder for the archive and the facts file.
    const auto folder = DataFolder::current();
    const std::string archive_name = archive_file_name(designation);
    const auto file = folder && !archive_name.empty() ? folder->find(archive_name) : std::nullopt;
    if (!file) {
        f.code = TALVERO_E_FILE;
        return f;
    }
    // The record number of the result first; the name decides. The heads the
    // selection has just read serve; a very large archive is read record by
    // record.
    std::optional<FanRecord> fan;
    const std::size_t hint = result.record >= 2 ? static_cast<std::size_t>(result.record) : 0;
    if (const auto heads = archive_heads(file->path, file->stamp)) {
        fan = heads->fan(designation, hint);
    } else {
        auto archive = FanArchive::open(file->path, file->stamp ? &*file->stamp : nullptr);
        if (!archive) {
            f.code = TALVERO_E_FILE;
            return f;
        }
        if (hint != 0 && hint <= archive->count()) {
            fan = archive->read(hint);
            if (fan && !equal_padded(fan->designation, designation)) fan.reset();
        }
        if (!fan) {
            if (const auto number = archive->find(designation, 2)) fan = archive->read(*number);
        }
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
    const FactsRead facts = read_facts(*folder, designation);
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
