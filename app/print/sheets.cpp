/*
 * Builds the printable sheets of the reports from values the core has already worked out: trimmed
 * text cells grouped into rows and blocks, plus paint closures that draw a chart, a curve graph or
 * a drawing picture later, at print time, into whatever rectangle the report gives them. The paint
 * closures capture their data by value, so a sheet does not depend on the window or state it was
 * built from. datasheet_sheet fills only the texts of the fan data sheet. fan_datasheet adds the
 * chart and the drawing, so a caller without a window gets the same sheet. Numbers are formatted
 * with the decimal separator held in g().
 */
#include "print/sheets.hpp"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "chart/surface.hpp"
#include "core/calcolo.hpp"
#include "core/catalogue_logic.hpp"
#include "core/global.hpp"
#include "core/job.hpp"
#include "core/selection_logic.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"

namespace soral::offer {

namespace {

// Rounds to the nearest multiple of 1/scale, then writes it as short text. Adding 0.499999 instead
// of 0.5 sends an exact half down: with scale 1000, 1.2045 gives floor(1204.999999) = 1204, so
// "1.204", while 1.20456 gives floor(1205.059999) = 1205, so "1.205".
QString rounded(double value, double scale)
{
    return shortest_text(std::floor(value * scale + 0.499999) / scale, g().separators.decimal);
}

// The caption, value and unit of one value row, each trimmed, as the three cells of a printed row.
QStringList row_of(const ValueRow& r) { return {r.caption.trimmed(), r.value.trimmed(), r.unit.trimmed()}; }

}  // namespace

PaintFunction chart_paint(chart::ChartState state, const FanResultRec& fan, double font_points)
{
    return [state, fan, font_points](QPainter& p, const QRectF& target) mutable {
        // Pixels per millimetre of the device being painted, from its logical DPI: at 600 dpi this
        // is about 23.6, so the 0.2 mm line below is about 4.7 pixels wide.
        const double mm = p.device()->logicalDpiX() / 25.4;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(font_points);
        // A thin line of 0.2 mm: the frame and the ticks, axis-parallel, still
        // come out as ink on a preview or a low-resolution print, where
        // thinner lines fall between pixels and vanish.
        chart::PainterSurface surface(p, target, font, 0.2 * mm);
        draw_chart(state, fan, surface);
    };
}

DrawingSheet drawing_sheet(const FanDrawing& drawing)
{
    DrawingSheet sheet;
    sheet.title = drawing.title;
    sheet.subject = drawing.name.trimmed();
    // The units line names the drawing's length unit: [in] when the program is in imperial mode,
    // [mm] otherwise.
    sheet.units_line = txt(Txt::drawing, 0) + (g().imperial ? QStringLiteral(" [in]") : QStringLiteral(" [mm]"));
    sheet.picture_size = drawing.picture.size();
    // With a null picture paint_picture stays empty; the sheet still carries the picture size, the
    // letters and the values.
    if (!drawing.picture.is_null()) {
        // The picture is copied into the closure, so the sheet can paint it after the drawing it
        // came from is gone.
        const EmfPicture picture = drawing.picture;
        sheet.paint_picture = [picture](QPainter& p, const QRectF& target) { picture.render(p, target); };
    }
    sheet.letters = catalogue::dimension_letters();
    sheet.values = drawing.values;
    return sheet;
}

DatasheetSheet datasheet_sheet(const DetailValues& v, const FanResultRec& fan, const SelectionState& st)
{
    DatasheetSheet s;
    s.subject = fan.name.trimmed();
    s.fan_title = v.type_caption.trimmed() + QLatin1Char(' ') + fan.name.trimmed();
    // The number of units is held as a float in v[25] and is forced into 1..3: 0 prints as 1, and
    // 5 prints as 3.
    s.units = std::clamp(static_cast<int>(fan.v[25]), 1, 3);
    // Selection text 16 when the duty has a free outlet, 15 otherwise.
    s.outlet = txt(Txt::selection, st.options.free_outlet ? 16 : 15);

    const SoundValues& so = v.sound;
    s.sound_caption = so.caption;
    // Eleven cells: the outlet's label, dB and dBA values with their units, an empty cell that
    // separates the two sides, then the same five cells for the inlet.
    s.sound_row = {so.outlet_label.trimmed(), so.outlet_db, unit_text::dB,   so.outlet_dba, unit_text::dBA, QString(),
                   so.inlet_label.trimmed(),  so.inlet_db,  unit_text::dB,   so.inlet_dba,  unit_text::dBA};
    QStringList bands{so.band_label.trimmed()};
    QStringList outlet{so.outlet_label.trimmed()};
    QStringList inlet{so.inlet_label.trimmed()};
    // Each of the three octave-band rows ends up with 10 cells: its label, the 8 band values and a
    // closing unit (Hz for the band row, dB for the other two).
    for (std::size_t k = 0; k < 8; ++k) {
        bands << so.bands[k];
        outlet << so.outlet_bands[k];
        inlet << so.inlet_bands[k];
    }
    bands << unit_text::Hz;
    outlet << unit_text::dB;
    inlet << unit_text::dB;
    s.band_rows = {bands, outlet, inlet};
    s.pressure_line = so.listener_line;
    // One side's sound pressure text. With no dBA value the side is left out entirely; the dB
    // value is added after a slash only when it is present.
    const auto levels = [](const QString& label, const QString& lpa, const QString& lp) {
        if (lpa.isEmpty()) return QString();
        QString text = label.trimmed() + QStringLiteral("  ") + lpa + QLatin1Char(' ') + unit_text::dBA.trimmed();
        if (!lp.isEmpty()) text += QStringLiteral(" / ") + lp + QLatin1Char(' ') + unit_text::dB.trimmed();
        return text;
    };
    QStringList sides;
    for (const QString& side : {levels(so.outlet_label, so.outlet_lpa, so.outlet_lp),
                                levels(so.inlet_label, so.inlet_lpa, so.inlet_lp)})
        if (!side.isEmpty()) sides << side;
    // Sides that have values are joined by six spaces; if neither side has a value, the pressure
    // line is empty.
    s.pressure_values = sides.join(QStringLiteral("      "));

    s.working_caption = v.working_caption;
    for (const ValueRow& r : v.working) s.working_rows.push_back(row_of(r));
    // The air as the user gave it: a density alone, or a temperature and an
    // altitude with the density they give. The program's default air (the
    // temperature that gives 1.2 kg/m³ at sea level) is standard air: its
    // density, not a temperature to three decimals nobody typed.
    const auto& in = st.input;
    const QChar dec = g().separators.decimal;
    // A duty field as the user entered it, written in its shortest form with the current decimal
    // separator.
    const auto typed = [&](int field) { return shortest_text(in.value[static_cast<std::size_t>(field)], dec); };
    const auto air_row = [&](int caption, QString value, int field) {
        s.working_rows.push_back({txt(Txt::selection, caption).trimmed(), std::move(value),
                                  input_unit_symbol(field, in.unit_of(field))});
    };
    const bool fixed = st.options.fixed_density;
    const double celsius = selection::to_base(in, kTemperature);
    // Standard air needs three things: the density is not fixed, the temperature in base units is
    // within 1e-6 of the default duty's temperature, and the altitude in base units is exactly
    // zero.
    const bool standard_air = !fixed && std::abs(celsius - default_duty()[kTemperature]) < 1e-6 &&
                              selection::to_base(in, kAltitude) == 0;
    // Temperature and altitude rows appear only for air the user actually described. A fixed
    // density or standard air prints the density row alone.
    if (!fixed && !standard_air) {
        air_row(12, typed(kTemperature), kTemperature);
        air_row(13, typed(kAltitude), kAltitude);
    }
    // A typed density as typed; one from temperature and altitude (what the
    // greyed field shows) to the window's decimals.
    const double density =
        fixed ? in.value[kDensity]
              : selection::convert_input(kDensity,
                                         selection::display_density(in.value[kTemperature], in.unit_of(kTemperature),
                                                                    in.value[kAltitude], in.unit_of(kAltitude)),
                                         0, in.unit_of(kDensity));
    // A computed density is rounded to three decimals when the density unit is 0 and to five in
    // any other unit. A fixed density keeps the digits that were typed.
    air_row(14, fixed ? typed(kDensity) : rounded(density, in.unit_of(kDensity) == 0 ? 1000.0 : 100000.0), kDensity);
    // The motor efficiency is printed as typed, with a percent unit.
    s.working_rows.push_back({txt(Txt::selection, 6).trimmed(), typed(kMotorEfficiency), QStringLiteral(" %")});
    s.sfp_row = row_of(v.specific_fan_power);
    // The electric SFP row is set only when it has a value, so a sheet without one leaves that row
    // out.
    if (!v.electric_sfp.value.isEmpty()) s.electric_sfp_row = row_of(v.electric_sfp);
    s.limits_caption = v.limits_caption;
    for (const ValueRow& r : v.limits) s.limit_rows.push_back(row_of(r));

    const EnergyValues& e = v.energy;
    s.energy_caption = e.title;
    // The energy block opens with the verdict row, which has no unit. Next come five rows that
    // pair captions 1..5 with values and units 0..4.
    s.energy_rows.push_back({e.captions[0].trimmed(), e.verdict.trimmed(), QString()});
    for (std::size_t i = 0; i < 5; ++i)
        s.energy_rows.push_back({e.captions[i + 1].trimmed(), e.values[i].trimmed(), e.units[i].trimmed()});
    s.energy_note = e.basis;
    // A note that is not blank goes on a new line under the basis text.
    if (!e.note.trimmed().isEmpty()) s.energy_note += QLatin1Char('\n') + e.note.trimmed();
    return s;
}

DatasheetSheet fan_datasheet(FanResultRec& fan, const SelectionState& duty)
{
    chart::ChartState chart;
    // The chart state is loaded here and then moved into the paint closure, which becomes its only
    // owner.
    load_chart(chart, fan, true, chart_units(duty));
    const DetailValues values = detail_values(fan, duty);
    DatasheetSheet sheet = datasheet_sheet(values, fan, duty);
    // The data sheet's chart is painted in 5.5-point text.
    sheet.paint_chart = chart_paint(std::move(chart), fan, 5.5);
    // fan_drawing is given a copy, so any change it makes to the record stays out of the caller's
    // fan.
    FanResultRec copy = fan;
    sheet.drawing = drawing_sheet(fan_drawing(copy));
    // The drawing page carries the job lines of this fan at this duty.
    sheet.drawing.job = job_lines(make_job(fan, duty));
    return sheet;
}

CurvesSheet curves_sheet(const curves::CurveState& state, const QString& designation, const curves::CurveUnits& units,
                         const QStringList& job)
{
    using namespace curves;
    CurvesSheet s;
    s.subject = designation.trimmed();
    s.job = job;
    // The designation is padded or cut to exactly 18 characters after the table's title text.
    s.title = txt(Txt::curve_table, -1) + designation.leftJustified(18, QLatin1Char(' '), true);
    const CurveGraph& graph = state.graph;
    s.label4 = graph.pressure_caption.trimmed();
    s.head = txt(Txt::curve_table, -2).trimmed() + QStringLiteral(":  ") + QString::number(state.speed) +
             QStringLiteral("  rpm");
    s.y0 = graph.y0.trimmed();
    s.x0 = graph.x0.trimmed();
    s.label67 = txt(Txt::chart, 1).trimmed() + QLatin1Char(' ') + graph.flow_caption.trimmed();
    s.label10 = legend_title().trimmed();
    const auto entries = legend(graph);
    // Each of the first four legend entries is printed as its text, a dash, then its factor.
    for (std::size_t i = 0; i < 4; ++i) s.legends[i] = entries[i].text.trimmed() + QStringLiteral(" - ") + entries[i].factor.trimmed();
    // The graph is copied into the closure, so the report can paint it after the curve window has
    // changed or closed.
    s.paint_graph = [graph](QPainter& p, const QRectF& target) { paint_curve_graph(p, target, graph); };
    QStringList heading;
    QStringList unit_row;
    for (int c = 0; c < kColumns; ++c) {
        heading << txt(Txt::curve_table, c);
        unit_row << unit_caption(c, units);
    }
    // The first two grid rows are the column headings and the units; the kRows data rows follow
    // them.
    s.grid_rows = {heading, unit_row};
    for (int r = 0; r < kRows; ++r) {
        QStringList row;
        for (int c = 0; c < kColumns; ++c) row << cell_text(state, r, c, units);
        s.grid_rows.push_back(row);
    }
    // The working point's row, as the window marks it in cyan.
    if (state.wp_row >= 1 && state.wp_row <= kRows) s.red_row = state.wp_row + 1;
    return s;
}

namespace {

// One row per caption. values and units must each hold at least captions.size() entries starting
// at the pointers given; the callers pass pointers into longer arrays at the block's offset.
BeltBlock belt_block(const QString& caption, const std::vector<QString>& captions, const QString* values,
                     const QString* units)
{
    BeltBlock block{caption, {}};
    for (std::size_t k = 0; k < captions.size(); ++k)
        block.rows.push_back({captions[k].trimmed(), values[k].trimmed(), units[k].trimmed()});
    return block;
}

}  // namespace

BeltSheet belt_sheet(const belt::BeltState& state, int drive, const QString& detail_caption, const SelectionState& duty)
{
    using namespace belt;
    BeltSheet s;
    s.subject = state.fan.name.trimmed();
    // A drive number outside 1..TALVERO_BELT_RESULTS gives a sheet with only its subject filled
    // in.
    if (drive < 1 || drive > TALVERO_BELT_RESULTS) return s;
    const BeltResult& d = state.list[static_cast<std::size_t>(drive - 1)];
    const bool imperial = g().imperial;
    s.title = txt(Txt::belt, -1) + QStringLiteral(" - ") + detail_caption;
    const DetailRows rows = detail_rows(d, state.belt_type, state.input[6], imperial);
    std::vector<QString> captions;
    // The 27 belt captions, indices 0..26, are split into consecutive blocks whose values and
    // units sit at the same indices of rows.
    for (int i = 0; i <= 26; ++i) captions.push_back(txt(Txt::belt, i));
    const auto part = [&](int first, int last) {
        // Both first and last are included: part(12, 19) gives 8 captions.
        return std::vector<QString>(captions.begin() + first, captions.begin() + last + 1);
    };
    // The three blocks are results (rows 0..11), motor (12..19) and fan (20..26). Each gets its
    // captions and the values and units at the same offset.
    s.results = belt_block(details_caption(d, state.belt_type, imperial), part(0, 11), &rows.value[0], &rows.unit[0]);
    s.motor = belt_block(txt(Txt::belt_grid, -3), part(12, 19), &rows.value[12], &rows.unit[12]);
    s.fan = belt_block(txt(Txt::belt_grid, -2), part(20, 26), &rows.value[20], &rows.unit[20]);
    // The working point at the drive's fan speed, as total or static pressure depending on the
    // duty, in the duty's flow and pressure units.
    const PointRows p = point_rows(new_point(state.fan, d.fan_speed), state.fan, duty.duty.total_pressure != 0,
                                   duty.input.unit_of(kFlow), duty.input.unit_of(kPressure), imperial);
    // Six captions, so p.value and p.unit must each hold at least six entries.
    s.point = belt_block(txt(Txt::belt_grid, -5),
                         {txt(Txt::fan_detail, 2), txt(Txt::fan_detail, 3), txt(Txt::fan_detail, 4),
                          txt(Txt::fan_detail, 5), txt(Txt::fan_detail, 7), txt(Txt::belt, 27)},
                         p.value.data(), p.unit.data());
    // The new working point only when the drive changes the speed.
    const bool shown = std::any_of(s.point.rows.begin(), s.point.rows.end(),
                                   [](const QStringList& row) { return !row.value(1).isEmpty(); });
    // If every row's value cell (column 1) is empty, the point block is printed with no rows.
    if (!shown) s.point.rows.clear();
    s.required_caption = txt(Txt::belt, 28).trimmed();
    // Six cells: the required pressure with its unit, then a "V" label and the required flow with
    // its unit.
    s.required_row = {p.required_caption, p.required_pressure, p.pressure_unit,
                      QStringLiteral("V"), p.required_flow,  p.flow_unit};
    return s;
}

}  // namespace soral::offer
