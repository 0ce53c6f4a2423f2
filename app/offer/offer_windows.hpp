// What the offer module adds to the program: the actions other windows run
// to open the basket and the printouts.
#pragma once

#include "offer/basket.hpp"

class QWidget;

namespace soral::offer {

// Registers the window actions this module serves (the basket from the
// explorer, the reports). Called from the program's load_child_windows and
// from tests.
void register_offer_windows();

// What the explorer shows: its model and accessory list, read from the
// window that ran the action. The explorer sets them as the dynamic
// properties "model_name" (text), "catalog_entry" (name,code) and
// "accessories" (list of "name,code,number").
ExplorerPick pick_from(const QWidget* explorer);

}  // namespace soral::offer
