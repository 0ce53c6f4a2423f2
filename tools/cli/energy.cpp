/*
 * Turns the energy figures the library computes for one fan into output. energy_figures fills a
 * zeroed EnergyFigures through GET_ENERGY_FIGURES. energy_columns and energy_cells give a row's
 * column names, numeric flags and cells, matching in order and count for each format, while
 * energy_table lays out every figure of a single fan. A non-zero code means the call itself failed
 * and overrides the separate ecodesign and FEI statuses. Status codes become text through the
 * library's descriptions, or a few words for table cells.
 */
#include "energy.hpp"

#include <cmath>

#include "duty_args.hpp"

namespace talvero::cli {

namespace {

std::string reason(int status)
{
    // Uses the library's description of a status, or "not computed (n)" when it has none.
    const char* text = talvero_energy_status_description(status);
    return text ? text : "not computed (" + std::to_string(status) + ")";
}

// A few words for a table cell: the full reason is in CSV, JSON and `fan`.
std::string short_reason(int status)
{
    // The missing-data statuses collapse to "no data"; any status not listed, OK included, gives
    // "n/a".
    switch (status) {
    case TALVERO_ENERGY_NO_FILE:
    case TALVERO_ENERGY_NO_TYPE:
    case TALVERO_ENERGY_NO_CATEGORY:
    case TALVERO_ENERGY_NO_DRIVE:
    case TALVERO_ENERGY_NO_MOTOR:
    case TALVERO_ENERGY_MOTOR_CLASS: return "no data";
    case TALVERO_ENERGY_DAMAGED: return "bad data";
    case TALVERO_ENERGY_OUT_OF_SCOPE: return "out of scope";
    case TALVERO_ENERGY_NO_TIER: return "no tier";
    default: return "n/a";
    }
}

std::string fan_type_text(int type)
{
    // An unknown type gives an empty text, and energy_table only asks for a non-zero type.
    switch (type) {
    case TALVERO_FAN_TYPE_AXIAL: return "axial";
    case TALVERO_FAN_TYPE_FORWARD_CURVED: return "centrifugal forward curved or radial bladed";
    case TALVERO_FAN_TYPE_BACKWARD_UNHOUSED: return "centrifugal backward curved without housing";
    case TALVERO_FAN_TYPE_BACKWARD_HOUSED: return "centrifugal backward curved with housing";
    case TALVERO_FAN_TYPE_MIXED_FLOW: return "mixed flow";
    case TALVERO_FAN_TYPE_CROSS_FLOW: return "cross flow";
    case TALVERO_FAN_TYPE_BACKWARD_INCLINED: return "centrifugal backward inclined";
    default: return "";
    }
}

}  // namespace

EnergyFigures energy_figures(const FanResult& fan, int32_t outlet)
{
    // Value-initialised, so any field the library does not write reads as zero.
    EnergyFigures f{};
    GET_ENERGY_FIGURES(&fan, &outlet, &f);
    return f;
}

EnergyColumns energy_columns(Format format)
{
    // A table gets three energy cells and the other formats five; energy_cells returns the same
    // count for each format.
    if (format == Format::Table) return {{"N", "EU", "FEI"}, {true, false, true}};
    // ecodesign_pass is written as JSON true/false, hence "numeric".
    return {{"ecodesign_grade_n", "ecodesign_required_n", "ecodesign_pass", "fei", "energy_note"},
            {true, true, true, true, false}};
}

std::vector<std::string> energy_cells(const EnergyFigures& f, Format format)
{
    // A figure is shown only when the call succeeded and its own status is OK; otherwise its cell
    // stays empty.
    const bool eu = f.code == 0 && f.ecodesign_status == TALVERO_ENERGY_OK;
    const bool fei = f.code == 0 && f.fei_status == TALVERO_ENERGY_OK;
    const std::string grade = eu ? decimal_text(f.grade, 1) : "";
    const std::string index = fei ? decimal_text(f.fei, 2) : "";
    if (format == Format::Table) {
        std::string verdict = eu ? (f.passed ? "pass" : "FAIL") : short_reason(f.ecodesign_status);
        // A failed call overrides the verdict, whatever the statuses say.
        if (f.code != 0) verdict = "error " + std::to_string(f.code);
        return {grade, verdict, index};
    }
    std::string note;
    if (f.code != 0) {
        const char* text = talvero_code_description(f.code);
        note = text ? text : "error " + std::to_string(f.code);
    } else {
        if (!eu) note = "ecodesign: " + reason(f.ecodesign_status);
        // When both figures are missing, their reasons are joined with "; ".
        if (!fei) note += std::string(note.empty() ? "" : "; ") + "FEI: " + reason(f.fei_status);
    }
    std::string pass = eu ? (f.passed ? "true" : "false") : "";
    // CSV writes pass or fail, while JSON gets true or false, which is why ecodesign_pass is
    // flagged numeric.
    if (format == Format::Csv && eu) pass = f.passed ? "pass" : "fail";
    return {grade, eu ? std::to_string(f.required_grade) : "", pass, index, note};
}

Table energy_table(const EnergyFigures& f)
{
    Table t;
    // Numbers in "value" (JSON numbers), words in "note".
    t.columns = {"quantity", "value", "unit", "note"};
    t.numeric = {false, true, false, false};
    auto row = [&](const std::string& what, double value, int decimals, const char* unit) {
        t.rows.push_back({what, decimal_text(value, decimals), unit, ""});
    };
    auto text = [&](const std::string& what, const std::string& note) { t.rows.push_back({what, "", "", note}); };
    // A failed call yields this one row and nothing else.
    if (f.code != 0) {
        const char* d = talvero_code_description(f.code);
        text("energy figures", std::string("not computed: ") + (d ? d : "error " + std::to_string(f.code)));
        return t;
    }
    const char* categories = "ABCD";
    if (f.fan_type) text("fan type (EU 2024/1834)", fan_type_text(f.fan_type));
    // Categories 1 to 4 become A to D; any other value adds no row.
    if (f.measurement_category >= 1 && f.measurement_category <= 4)
        text("measurement category", std::string(1, categories[f.measurement_category - 1]));
    if (f.efficiency_category) text("efficiency category", f.efficiency_category == 1 ? "static" : "total");
    if (f.drive) text("drive", f.drive == 1 ? "direct" : "V-belt");
    // The best-efficiency rows also appear when the fan is out of scope or no tier applies; the
    // minimum, grade and verdict rows below need OK.
    if (f.ecodesign_status == TALVERO_ENERGY_OK || f.ecodesign_status == TALVERO_ENERGY_OUT_OF_SCOPE ||
        f.ecodesign_status == TALVERO_ENERGY_NO_TIER) {
        const std::string kind = f.efficiency_category == 1 ? "static" : "total";
        row("best-efficiency flow", f.bep_flow, 0, "m3/h");
        row("best-efficiency " + kind + " pressure", f.bep_pressure, 1, "Pa");
        // Efficiencies held as fractions are scaled to percent.
        row("best-efficiency fan " + kind + " efficiency", f.bep_fan_efficiency * 100, 1, "%");
        row("best-efficiency shaft power", f.bep_shaft_power, 3, "kW");
        row("drive efficiency", f.bep_drive_efficiency * 100, 1, "%");
        row("motor efficiency", f.bep_motor_efficiency * 100, 1, "%");
        row("electric input power", f.bep_input_power, 3, "kW");
        row("overall efficiency", f.overall_efficiency, 1, "%");
    }
    if (f.ecodesign_status == TALVERO_ENERGY_OK) {
        row("minimum efficiency (Annex II, from 24 July 2026)", f.target_efficiency, 1, "%");
        row("minimum efficiency grade N", f.required_grade, 0, "");
        row("efficiency grade N", f.grade, 1, "");
        text("EU ecodesign (Regulation (EU) 2024/1834)", f.passed ? "pass" : "FAIL");
    } else {
        text("EU ecodesign (Regulation (EU) 2024/1834)", "not computed: " + reason(f.ecodesign_status));
    }
    // The basis follows the fan type; a fan rated on the static-pressure
    // basis gets its own input power and the reason it has no index.
    const std::string basis = f.fei_basis == TALVERO_FEI_STATIC ? "static pressure" : "total pressure";
    // For this status the basis and input power are still shown; only the index is missing.
    if (f.fei_status == TALVERO_ENERGY_NO_STATIC_REFERENCE) {
        text("FEI basis (ANSI/AMCA 208)", basis);
        row("fan input power at the duty", f.fei_input_power, 3, "kW");
        text("fan energy index FEI", "not computed: " + reason(f.fei_status));
    } else if (f.fei_status == TALVERO_ENERGY_OK) {
        text("FEI basis (ANSI/AMCA 208)", basis);
        row("reference fan input power", f.fei_reference_power, 3, "kW");
        row("fan input power at the duty", f.fei_input_power, 3, "kW");
        row("drive efficiency at the duty", f.duty_drive_efficiency * 100, 1, "%");
        row("motor efficiency at the duty", f.duty_motor_efficiency * 100, 1, "%");
        row("fan energy index FEI", f.fei, 2, "");
    } else {
        text("fan energy index FEI (ANSI/AMCA 208)", "not computed: " + reason(f.fei_status));
    }
    return t;
}

}  // namespace talvero::cli
