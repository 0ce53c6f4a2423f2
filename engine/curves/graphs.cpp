#include "curves/graphs.hpp"

#include "curves/lookup.hpp"
#include "frame/boundary.hpp"
#include "talvero/talvero.h"

namespace talvero {

void graph_table(const char* designation_field, GraphTable table, double* result)
{
    const FanLookup found = lookup_fan(designation_field);
    if (found.outcome == FanLookup::Outcome::NoArchive) {
        result[0] = TALVERO_SD_FILE;
        return;
    }
    if (found.outcome == FanLookup::Outcome::NoFan) {
        result[0] = TALVERO_SD_FAN;
        return;
    }
    const CurveTable& curves = found.fan.curves[static_cast<std::size_t>(table)];
    std::size_t groups = 0;
    // The groups in use come first; a group whose parameter is exactly 0 ends the table.
    for (const auto& group : curves.groups) {
        if (group[0] == 0.0) break;
        for (std::size_t k = 0; k < 9; ++k) result[2 + 9 * groups + k] = group[k];
        ++groups;
    }
    result[1] = static_cast<double>(groups);
    result[0] = TALVERO_OK;
}

namespace {

void graph_export(const char* designation, double* result, GraphTable table)
{
    if (!designation || !result) return;
    // Damaged archives are reported like a missing fan.
    guarded([&] { graph_table(designation, table, result); }, [&] { result[0] = TALVERO_SD_FAN; });
}

}  // namespace
}  // namespace talvero

extern "C" {

TALVERO_API void TALVERO_CALL GET_GRAPH_POWER(const char designation[TALVERO_DESIGNATION_LEN], void*, void*,
                                              double result[TALVERO_GRAPH_LEN])
{
    talvero::graph_export(designation, result, talvero::GraphTable::Power);
}

TALVERO_API void TALVERO_CALL GET_GRAPH_SOUND(const char designation[TALVERO_DESIGNATION_LEN], void*, void*,
                                              double result[TALVERO_GRAPH_LEN])
{
    talvero::graph_export(designation, result, talvero::GraphTable::Sound);
}

TALVERO_API void TALVERO_CALL GET_GRAPH_RPM(const char designation[TALVERO_DESIGNATION_LEN], void*, void*,
                                            double result[TALVERO_GRAPH_LEN])
{
    talvero::graph_export(designation, result, talvero::GraphTable::Speed);
}

TALVERO_API void TALVERO_CALL GET_GRAPH_ETA(const char designation[TALVERO_DESIGNATION_LEN], void*, void*,
                                            double result[TALVERO_GRAPH_LEN])
{
    talvero::graph_export(designation, result, talvero::GraphTable::Efficiency);
}

}  // extern "C"
