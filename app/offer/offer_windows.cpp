#include "offer/offer_windows.hpp"

#include <QVariant>
#include <QWidget>

#include "offer/frm_conferma.hpp"
#include "shell/window_actions.hpp"

namespace soral::offer {

ExplorerPick pick_from(const QWidget* explorer)
{
    ExplorerPick pick;
    if (!explorer) return pick;
    pick.model_name = explorer->property("model_name").toString().trimmed();
    pick.entry = explorer->property("catalog_entry").toString();
    for (const QString& text : explorer->property("accessories").toStringList()) pick.accessories.push_back(split_accessory(text));
    return pick;
}

void register_offer_windows()
{
    set_window_action(WindowAction::explorer_to_basket, [](QWidget* from) {
        const ExplorerPick pick = pick_from(from);
        if (pick.entry.isEmpty()) return;  // no model shown
        open_basket(from, false, pick);
    });
}

}  // namespace soral::offer
