#include "offer/offer_windows.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>

#include "belt/frm_trasmiss.hpp"
#include "chart/surface.hpp"
#include "curves/frm_grafico.hpp"
#include "curves/curve_table.hpp"
#include "curves/frm_vcurves.hpp"
#include <QTableWidget>
#include "detail/energy_frame.hpp"
#include "detail/frm_soral.hpp"
#include "selection/selection_logic.hpp"
#include "selection/selection_state.hpp"
#include "shell/global.hpp"
#include "shell/testi.hpp"
#include "shell/units_ui.hpp"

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

namespace {

QString text_of(const QLabel* label) { return label ? label->text().trimmed() : QString(); }

QString rounded(double value, double scale)
{
    return shortest_text(std::floor(value * scale + 0.499999) / scale, g().separators.decimal);
}

// Paints the chart of a window that has draw_chart_on(), while it is open.
template <class Window>
std::function<void(QPainter&, const QRectF&)> chart_painter(Window& w, double font_points)
{
    QPointer<Window> window(&w);
    return [window, font_points](QPainter& p, const QRectF& target) {
        if (!window) return;
        const double mm = p.device()->logicalDpiX() / 25.4;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(font_points);
        chart::PainterSurface surface(p, target, font, 0.12 * mm);
        window->draw_chart_on(surface);
    };
}

}  // namespace

namespace {

void energy_block(DatasheetSheet& s, const EnergyFrame& frame)
{
    s.energy_caption = frame.title();
    s.energy_rows.push_back({text_of(frame.caption(0)), text_of(frame.verdict()), QString()});
    for (int i = 0; i < 5; ++i)
        s.energy_rows.push_back({text_of(frame.caption(i + 1)), text_of(frame.value(i)), text_of(frame.unit(i))});
    s.energy_note = energy_text(kEnergyBasisText, g().settings.language);
    const QString why = frame.note()->text().trimmed();
    if (!why.isEmpty()) s.energy_note += QLatin1Char('\n') + why;
}

}  // namespace

DatasheetSheet datasheet_sheet(frmSoral& w)
{
    DatasheetSheet s;
    const FanResultRec& fan = w.fan();
    s.fan_title = text_of(w.label1(0)) + QLatin1Char(' ') + fan.name.trimmed();
    s.units = std::clamp(static_cast<int>(fan.v[25]), 1, 3);
    const SelectionState& st = selection_state();
    s.outlet = txt(Txt::selection, st.options.free_outlet ? 16 : 15);
    s.paint_chart = chart_painter(w, 5.5);
    s.sound_caption = txt(Txt::fan_detail, 15);
    s.sound_row = {text_of(w.label1(15)), text_of(w.label2(16)), text_of(w.label3(14)), text_of(w.label2(15)),
                   text_of(w.label3(13)), QString(), text_of(w.label1(16)), text_of(w.label2(17)),
                   text_of(w.label3(15)), text_of(w.label2(20)), text_of(w.label3(18))};
    for (int r = 0; r < 3; ++r) {
        QStringList row{text_of(w.label1(17 + r))};
        for (int k = 0; k < 8; ++k) row << text_of(w.label4(8 * r + k));
        row << text_of(w.label4(24 + r));
        s.band_rows.push_back(row);
    }
    s.working_caption = txt(Txt::fan_detail, 21);
    const int rows[10][3] = {{10, 18, 16}, {1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3},
                             {5, 5, 4},    {6, 6, 5}, {7, 7, 6}, {8, 8, 7}, {9, 9, 8}};
    for (const auto& r : rows) s.working_rows.push_back({text_of(w.label1(r[0])), text_of(w.label2(r[1])), text_of(w.label3(r[2]))});
    // The air as the selection window was given it.
    const auto& in = st.input;
    const QChar dec = g().separators.decimal;
    const auto typed = [&](int field) { return shortest_text(in.value[static_cast<std::size_t>(field)], dec); };
    const bool fixed = st.options.fixed_density;
    s.working_rows.push_back({txt(Txt::selection, 12).trimmed(), fixed ? QString() : typed(kTemperature),
                              input_unit_symbol(kTemperature, in.unit_of(kTemperature))});
    s.working_rows.push_back({txt(Txt::selection, 13).trimmed(), fixed ? QString() : typed(kAltitude),
                              input_unit_symbol(kAltitude, in.unit_of(kAltitude))});
    // With Auto the stored density is not the one the duty used: print what
    // the greyed field shows, from temperature and altitude.
    const double density =
        fixed ? in.value[kDensity]
              : selection::convert_input(kDensity,
                                         selection::display_density(in.value[kTemperature], in.unit_of(kTemperature),
                                                                    in.value[kAltitude], in.unit_of(kAltitude)),
                                         0, in.unit_of(kDensity));
    s.working_rows.push_back({txt(Txt::selection, 14).trimmed(),
                              rounded(density, in.unit_of(kDensity) == 0 ? 1000.0 : 100000.0),
                              input_unit_symbol(kDensity, in.unit_of(kDensity))});
    s.working_rows.push_back({txt(Txt::selection, 6).trimmed(), typed(kMotorEfficiency), QStringLiteral(" %")});
    s.sfp_row = {text_of(w.label1(20)), text_of(w.label2(19)), text_of(w.label3(17))};
    s.limits_caption = txt(Txt::fan_detail, 20);
    for (int i = 0; i < 4; ++i)
        s.limit_rows.push_back({text_of(w.label1(11 + i)), text_of(w.label2(11 + i)), text_of(w.label3(9 + i))});
    energy_block(s, *w.energy_frame());
    // The fan's drawing, loaded for the sheet only.
    FanResultRec copy = fan;
    frmDisegno drawing(copy);
    s.drawing = drawing_sheet(drawing);
    return s;
}

CurvesSheet curves_sheet(const frmVcurves& w)
{
    CurvesSheet s;
    s.title = w.windowTitle();
    s.label4 = text_of(w.label(4));
    s.head = text_of(w.label(1)) + QStringLiteral(":  ") + text_of(w.label(2)) + QStringLiteral("  ") + text_of(w.label(3));
    s.y0 = text_of(w.y0());
    s.x0 = text_of(w.x0());
    s.label67 = text_of(w.label(6)) + QLatin1Char(' ') + text_of(w.label(7));
    s.label10 = text_of(w.label(10));
    for (std::size_t i = 0; i < 4; ++i)
        s.legends[i] = text_of(w.legend_texts()[i]) + QStringLiteral(" - ") + text_of(w.legend_factors()[i]);
    const curves::CurveGraph graph = curves::curve_state().graph;
    s.paint_graph = [graph](QPainter& p, const QRectF& target) { curves::paint_curve_graph(p, target, graph); };
    const QTableWidget* grid = w.grid();
    for (int r = 0; r < std::min(grid->rowCount(), 22); ++r) {
        QStringList row;
        for (int c = 0; c < std::min(grid->columnCount(), 7); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            row << (item ? item->text() : QString());
            if (item && item->background().color() == QColor(Qt::cyan)) s.red_row = r;
        }
        s.grid_rows.push_back(row);
    }
    return s;
}

namespace {

BeltBlock belt_rows(const belt::frmTrasmiss& w, const QString& caption, int first, int last)
{
    BeltBlock block{caption, {}};
    for (int r = first; r <= last; ++r)
        block.rows.push_back({text_of(w.caption_label(r)), text_of(w.value_label(r)), text_of(w.unit_label(r))});
    return block;
}

}  // namespace

BeltSheet belt_sheet(const belt::frmTrasmiss& w)
{
    BeltSheet s;
    s.title = w.windowTitle();
    s.results = belt_rows(w, w.details_frame()->title(), 0, 11);
    s.motor = belt_rows(w, txt(Txt::belt_grid, -3), 12, 19);
    s.fan = belt_rows(w, txt(Txt::belt_grid, -2), 20, 26);
    s.point = belt_rows(w, txt(Txt::belt_grid, -5), 27, 32);
    // The new working point only when the drive changes the speed.
    const bool shown = std::any_of(s.point.rows.begin(), s.point.rows.end(),
                                   [](const QStringList& row) { return !row.value(1).isEmpty(); });
    if (!shown) s.point.rows.clear();
    s.required_caption = text_of(w.caption_label(33));
    s.required_row = {text_of(w.required_label(0)), text_of(w.value_label(33)), text_of(w.unit_label(33)),
                      text_of(w.required_label(1)), text_of(w.value_label(34)), text_of(w.unit_label(34))};
    return s;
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
        open_print_box(report_job(sheet), from);
    });
    set_window_action(WindowAction::print_chart, [](QWidget* from) {
        ChartSheet sheet;
        sheet.title = from ? from->windowTitle() : QString();
        if (auto* graph = dynamic_cast<frmGrafico*>(from))
            sheet.paint_chart = chart_painter(*graph, 9);
        else if (auto* detail = dynamic_cast<frmSoral*>(from))
            sheet.paint_chart = chart_painter(*detail, 9);
        else
            return;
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
