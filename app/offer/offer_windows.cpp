#include "offer/offer_windows.hpp"

#include "core/bridge.hpp"
#include "core/calcolo.hpp"
#include "core/fan_drawing.hpp"
#include "print/sheets.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <optional>

#include "belt/frm_trasmiss.hpp"
#include "chart/surface.hpp"
#include "curves/frm_grafico.hpp"
#include "core/curve_table.hpp"
#include "curves/frm_vcurves.hpp"
#include <QTableWidget>
#include "detail/energy_frame.hpp"
#include "detail/frm_soral.hpp"
#include "core/selection_logic.hpp"
#include "core/selection_state.hpp"
#include "core/global.hpp"
#include "core/job.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"

#include "core/catalogue_logic.hpp"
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
    FanDrawing drawing;
    drawing.title = window.windowTitle();
    drawing.name = window.fan_name();
    drawing.archive = window.archive();
    drawing.picture = window.drawing();
    drawing.values = window.values();
    DrawingSheet sheet = offer::drawing_sheet(drawing);
    // Opened from the fan detail window: the fan's duty and working point go with it.
    if (const auto* detail = dynamic_cast<const frmSoral*>(window.parentWidget()); detail && !window.opened_from_explorer())
        sheet.job = job_lines(make_job(detail->fan(), selection_state()));
    return sheet;
}

DatasheetSheet datasheet_sheet(frmSoral& w)
{
    // What the window shows, its chart as it stands, and the fan's drawing.
    DatasheetSheet s = datasheet_sheet(w.values(), w.fan(), selection_state());
    s.paint_chart = chart_paint(chart_state(), w.fan(), 5.5);
    FanResultRec copy = w.fan();
    s.drawing = offer::drawing_sheet(fan_drawing(copy));
    return s;
}

CurvesSheet curves_sheet(const frmVcurves& w)
{
    // The window shows the module's curve table, of its fan at the duty.
    return curves_sheet(curves::curve_state(), w.designation(), curves::current_units(),
                        job_lines(make_job(w.fan(), selection_state())));
}

BeltSheet belt_sheet(const belt::frmTrasmiss& w)
{
    return belt_sheet(belt::state(), w.belt_current(), w.detail_caption(), selection_state());
}

void register_offer_windows()
{
    // The fan of the fan detail window, or of the belt window with the drive
    // it shows, goes into the basket with its duty and working point.
    set_window_action(WindowAction::fan_to_basket, [](QWidget* from) {
        FanResultRec fan;
        std::optional<DriveChoice> drive;
        if (const auto* detail = dynamic_cast<const frmSoral*>(from)) {
            fan = detail->fan();
        } else if (const auto* window = dynamic_cast<const belt::frmTrasmiss*>(from)) {
            const belt::BeltState& s = belt::state();
            fan = s.fan;
            const int k = window->belt_current();
            if (k >= 1 && k <= s.count)
                drive = DriveChoice{s.belt_type, window->custom_motor, s.input[6], s.list[static_cast<std::size_t>(k - 1)]};
        } else {
            return;
        }
        ExplorerPick pick = pick_for_fan(fan.name);
        pick.job = make_job(fan, selection_state());
        pick.job->drive = drive;
        open_basket(from, false, pick);
    });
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
        open_print_box(report_job(sheet), from);
    });
    set_window_action(WindowAction::print_chart, [](QWidget* from) {
        ChartSheet sheet;
        sheet.title = from ? from->windowTitle() : QString();
        if (auto* graph = dynamic_cast<frmGrafico*>(from)) {
            sheet.paint_chart = chart_paint(chart_state(), graph->fan(), 9);
            sheet.subject = graph->fan().name.trimmed();
        } else if (auto* detail = dynamic_cast<frmSoral*>(from)) {
            sheet.paint_chart = chart_paint(chart_state(), detail->fan(), 9);
            sheet.subject = detail->fan().name.trimmed();
            sheet.job = job_lines(make_job(detail->fan(), selection_state()));
        } else {
            return;
        }
        open_print_box(report_job(sheet), from);
    });
    set_window_action(WindowAction::print_belt, [](QWidget* from) {
        const auto* window = dynamic_cast<const belt::frmTrasmiss*>(from);
        if (!window) return;
        const BeltSheet sheet = belt_sheet(*window);
        open_print_box(report_job(sheet), from);
    });
    set_window_action(WindowAction::print_curves, [](QWidget* from) {
        const auto* window = dynamic_cast<const frmVcurves*>(from);
        if (!window) return;
        const CurvesSheet sheet = curves_sheet(*window);
        open_print_box(report_job(sheet), from);
    });
    set_window_action(WindowAction::print_datasheet, [](QWidget* from) {
        auto* window = dynamic_cast<frmSoral*>(from);
        if (!window) return;
        const DatasheetSheet sheet = datasheet_sheet(*window);
        open_print_box(report_job(sheet), from);
    });
}

}  // namespace soral::offer
