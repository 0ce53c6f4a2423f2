// The energy figures of a selected fan as the commands print them: the EU
// ecodesign grade at the best-efficiency point and the Fan Energy Index at
// the duty, or the reason a figure is missing.
#pragma once

#include <string>
#include <vector>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {

// GET_ENERGY_FIGURES for one selected fan; `outlet` 1 free, 2 ducted.
EnergyFigures energy_figures(const FanResult& fan, int32_t outlet);

// The columns `talvero select` adds, and one fan's cells under them.
struct EnergyColumns {
    std::vector<std::string> names;
    std::vector<bool> numeric;
};
EnergyColumns energy_columns(Format format);
std::vector<std::string> energy_cells(const EnergyFigures& f, Format format);

// The section of `talvero fan`: quantity, value, unit and note, with every input the
// figures used.
Table energy_table(const EnergyFigures& f);

}  // namespace talvero::cli
