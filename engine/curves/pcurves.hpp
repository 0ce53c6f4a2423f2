// The performance curve table of one computed fan: 19 points over the
// catalogue flow range at the fan's working speed and density, with the
// working point inserted as its own row in flow order.
#pragma once

#include <array>

#include "talvero/talvero.h"

namespace talvero {

inline constexpr int kCurveRows = TALVERO_CURVE_ROWS;
inline constexpr int kGridRows = 19;  // grid points; with the working point row the table is full
inline constexpr int kCurvesUnusable = TALVERO_E_CURVES;

struct CurveTableResult {
    // 301 when the fan's data cannot be used (rows is then not to be written);
    // otherwise the 1-based row of the working point, 0 when it has none.
    int status = 0;
    int rows = 0;  // rows filled from row 1
    std::array<CurveRow, kCurveRows> table{};
};

// CALCOLA_CPREST for a result record of the selection.
CurveTableResult curve_table(const FanResult& result);

}  // namespace talvero
