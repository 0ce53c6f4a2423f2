// The "Energy" frame's values: the EU ecodesign grade of the fan at its
// best-efficiency point with pass/fail, and its Fan Energy Index at the
// working point, or why a figure is missing; with the captions, in the
// language and unit system in force.
#pragma once

#include <QString>
#include <array>

#include "talvero/talvero.h"

namespace soral {

// The frame's texts: 0 title, 1..6 captions, 7 "total pressure", 8 pass,
// 9 fail, 10 not available, 11.. the reasons of the statuses 1..12, then
// kEnergyBasisText, what the figures rest on, and kStaticPressureText, the
// other FEI basis; in the language 1..5 (Deutsch, English, Español,
// Français, Italiano), English otherwise.
QString energy_text(int index, int language);
inline constexpr int kEnergyBasisText = 23;
inline constexpr int kStaticPressureText = 24;

struct EnergyValues {
    QString title;                    // the frame's caption
    QString basis;                    // what the figures rest on (regulation, standard, basis)
    std::array<QString, 6> captions;  // 0 the verdict's, 1..5 the values' (each after a blank)
    enum class Verdict { none, pass, fail };
    Verdict verdict_kind = Verdict::none;  // pass green, fail red; none: "not available"
    QString verdict;
    std::array<QString, 5> values;  // 0 N, 1 overall efficiency, 2 minimum, 3 input power, 4 FEI
    std::array<QString, 5> units;   // beside the FEI: its basis, total or static pressure, from the fan type
    QString note;  // why a figure is missing, one line each; empty when none is
};

// The values of `figures` (code -1: the library has none).
EnergyValues energy_values(const EnergyFigures& figures);

}  // namespace soral
