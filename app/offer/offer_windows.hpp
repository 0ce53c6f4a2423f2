// What the offer module adds to the program: the actions other windows run
// to open the basket and the printouts.
#pragma once

#include "core/basket.hpp"
#include "print/reports.hpp"

class QWidget;

namespace soral::belt {
class frmTrasmiss;
}

namespace soral {
class frmDisegno;
class frmExplore;
class frmSoral;
class frmVcurves;
}  // namespace soral

namespace soral::offer {

// Registers the window actions this module serves (the basket from the
// explorer, the reports). Called from the program's load_child_windows and
// from tests.
void register_offer_windows();

// What the basket takes from the explorer: its model and accessory list.
ExplorerPick pick_from(const frmExplore& explorer);
// What the drawing report takes from the drawing window.
DrawingSheet drawing_sheet(const frmDisegno& window);
// What the fan data sheet takes from the fan detail window (its chart is
// painted from the window while the report is printed) and the selection inputs.
DatasheetSheet datasheet_sheet(frmSoral& window);
CurvesSheet curves_sheet(const frmVcurves& window);
BeltSheet belt_sheet(const belt::frmTrasmiss& window);

}  // namespace soral::offer
