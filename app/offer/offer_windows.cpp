#include "offer/offer_windows.hpp"

#include <QWidget>

#include "catalogue/catalogue_logic.hpp"
#include "catalogue/frm_disegno.hpp"
#include "catalogue/frm_explore.hpp"
#include "offer/frm_conferma.hpp"
#include "offer/frm_printbox.hpp"
#include "shell/window_actions.hpp"

namespace soral::offer {

ExplorerPick pick_from(const frmExplore& explorer)
{
    ExplorerPick pick;
    pick.entry = explorer.model_entry();
    pick.model_name = explorer.model_name().trimmed();
    for (const catalogue::Accessory& a : explorer.accessories())
        pick.accessories.push_back({a.text.trimmed(), a.code.trimmed(), a.quantity.trimmed()});
    return pick;
}

DrawingSheet drawing_sheet(const frmDisegno& window)
{
    DrawingSheet sheet;
    sheet.title = window.windowTitle();
    const EmfPicture picture = window.drawing();
    sheet.picture_size = picture.size();
    if (!picture.is_null())
        sheet.paint_picture = [picture](QPainter& p, const QRectF& target) { picture.render(p, target); };
    sheet.letters = catalogue::dimension_letters();
    sheet.values = window.values();
    return sheet;
}

void register_offer_windows()
{
    set_window_action(WindowAction::explorer_to_basket, [](QWidget* from) {
        const auto* explorer = dynamic_cast<const frmExplore*>(from);
        if (!explorer) return;
        const ExplorerPick pick = pick_from(*explorer);
        if (pick.entry.isEmpty()) return;  // no model shown
        open_basket(from, false, pick);
    });
    set_window_action(WindowAction::print_drawing, [](QWidget* from) {
        const auto* window = dynamic_cast<const frmDisegno*>(from);
        if (!window) return;
        const DrawingSheet sheet = drawing_sheet(*window);
        open_print_box({kind_drawing, QPageLayout::Landscape,
                        [sheet](QPainter& p, QPagedPaintDevice& d) { print_drawing(p, d, sheet); }},
                       from);
    });
}

}  // namespace soral::offer
