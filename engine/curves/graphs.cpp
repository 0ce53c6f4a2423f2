#include "curves/graphs.hpp"

#include "frame/lookup.hpp"
#include "frame/finite.hpp"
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
    // The groups in use come first; a group whose parameter is exactly 0 ends the table.
    std::size_t groups = 0;
    while (groups < curves.groups.size() && curves.groups[groups][0] != 0.0) ++groups;
    // A damaged value in a group in use makes the table unusable: reported
    // like a fan that is not there, and nothing else is written.
    for (std::size_t g = 0; g < groups; ++g) {
        if (!all_finite(curves.groups[g])) {
            result[0] = TALVERO_SD_FAN;
            return;
        }
    }
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t k = 0; k < 9; ++k) result[2 + 9 * g + k] = curves.groups[g][k];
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
