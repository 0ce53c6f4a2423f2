// talvero select: every fan of the chosen series that meets a duty, ranked by
// total efficiency, with the columns of the selection grid.
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "duty_args.hpp"
#include "energy.hpp"
#include "grid/selection_grid.hpp"
#include "results.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

// The accumulated list holds entries 0..300, as the selection window does.
constexpr std::size_t kMaxFans = 301;

// Turns the --series text into product codes. "all" reads the whole list through GET_INI_CONFIG;
// any other text is split on commas with surrounding blanks trimmed, so " A1 , B2" gives "A1" and
// "B2".
std::vector<std::string> series_list(const std::string& text)
{
    std::vector<std::string> codes;
    if (text == "all") {
        int32_t count = 0;
        // The library writes count codes into this blank-filled buffer, each in a fixed slot: slot
        // i starts at i × TALVERO_CODE_LEN.
        std::string buffer(TALVERO_MAX_CODES * TALVERO_CODE_LEN, ' ');
        GET_INI_CONFIG(&count, buffer.data());
        // The loop also stops at TALVERO_MAX_CODES, so a larger count cannot read past the buffer.
        for (int32_t i = 0; i < count && i < TALVERO_MAX_CODES; ++i) {
            std::string code = buffer.substr(static_cast<std::size_t>(i) * TALVERO_CODE_LEN, TALVERO_CODE_LEN);
            code.erase(code.find_last_not_of(' ') + 1);
            codes.push_back(code);
        }
        // An empty list here means a missing data file rather than a bad argument, hence Failure
        // rather than UsageError.
        if (codes.empty()) throw Failure("no product code list (TAL_INI.INI) in the data folder");
        return codes;
    }
    std::stringstream in(text);
    std::string code;
    while (std::getline(in, code, ',')) {
        const auto first = code.find_first_not_of(' ');
        // Entries of blanks only, as in "A1,,B2", are skipped rather than passed on as empty
        // codes.
        if (first == std::string::npos) continue;
        code = code.substr(first, code.find_last_not_of(' ') - first + 1);
        codes.push_back(code);
    }
    // Reached when the text holds only commas and blanks.
    if (codes.empty()) throw UsageError("--series needs at least one product code");
    return codes;
}

// Column 1..7 of a fan as the selection grid rounds it, in its shortest
// decimal form; a value the grid leaves empty (a zero divisor) is not a
// number here.
std::string cell(const talvero::grid::FanValues& v, int column, bool us, double motor_efficiency)
{
    const auto value = talvero::grid::cell_value(v, column, us, motor_efficiency);
    // A missing value becomes NaN, so format_number writes it the same way as other non-numbers.
    if (!value) return format_number(std::nan(""));
    // The decimals for each column and unit system come from the grid, so a value reads as the
    // grid shows it.
    return decimal_text(*value, talvero::grid::decimals(column, us));
}

// Handles `talvero select`: it checks the words, runs select_fans, writes the notes to stderr and
// then the table to stdout. It returns 3 when no fan row is left and 0 otherwise; usage errors are
// thrown to the caller.
int run_select(const std::vector<std::string>& words, Context& context)
{
    Args args(words, select_flags());
    args.reject_unknown(select_options());
    if (!args.positional().empty()) throw UsageError("unexpected argument \"" + args.positional().front() + "\"");
    // select_fans repeats this check, so it also holds when select_fans is called on its own.
    if (!args.get("series")) throw UsageError("--series is required");
    const Format format = parse_format(args.get_or("format", "table"));
    const SelectResult result = select_fans(args, format);
    // Notes are printed even when rows follow, so skipped series are reported alongside the list.
    for (const std::string& note : result.notes) context.err << "talvero: " << note << "\n";
    if (result.table.rows.empty()) {
        context.err << "talvero: no fan of the chosen series meets the duty\n";
        // Exit code 3 matches the help text; the reasons for each series have already gone to
        // stderr.
        return 3;
    }
    result.table.print(context.out, format);
    return 0;
}

// The first help literal is wrapped in std::string so that + can join kDutyHelp, a const char*,
// and the literals after it.
const Register registration{
    {"select", "rank the fans of one or more series for a duty",
     std::string("usage: talvero select --series CODE[,CODE...]|all --flow V[UNIT] --pressure V[UNIT] [options]\n\n"
                 "Runs the selection on every series in order, merges the fans that meet the duty and\n"
                 "lists them best total efficiency first with the columns of the selection grid:\n"
                 "total and static efficiency (%), shaft power, speed, outlet velocity, sound power\n"
                 "level, specific fan power and a limit mark (* out of limits, + too far left on the\n"
                 "curve, - too far right), then the energy figures: the EU ecodesign efficiency grade N\n"
                 "at the fan's best-efficiency point with pass/fail against the tier in force, and the\n"
                 "Fan Energy Index (FEI) at the duty, or the reason a figure is missing.\n\n"
                 "options:\n"
                 "  --series CODES            product codes separated by commas, or \"all\"\n") +
         kDutyHelp +
         "  --us-units                shaft power in hp and velocity in ft/min\n"
         "  --format table|csv|json   output form (default table)\n\n"
         "exit codes: 0 fans listed, 2 bad arguments, 3 no fan (the library's reasons on stderr)\n",
     run_select}};

}  // namespace

const std::vector<std::string>& select_options()
{
    // Built once, on the first call: the duty options followed by this command's own. The returned
    // reference stays valid for the life of the program.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> known = duty_options();
        known.insert(known.end(), {"series", "format", "us-units"});
        return known;
    }();
    return names;
}

const std::vector<std::string>& select_flags()
{
    static const std::vector<std::string> names = [] {
        // Flags are the options that take no value; --us-units joins the duty's two flags.
        std::vector<std::string> flags = duty_flags();
        flags.push_back("us-units");
        return flags;
    }();
    return names;
}

// Calls GET_CALCULATION_MULTIFANS once per code in order, collecting each series' records up to
// the first blank designation, then ranks them and builds one row per fan. Library codes 101 to
// 105 skip that series with a note, and code 103 also records the series in unknown_series.
SelectResult select_fans(const Args& args, Format format)
{
    SelectResult result;
    const auto series = args.get("series");
    if (!series) throw UsageError("--series is required");
    const bool us = args.has("us-units");
    const DutyArgs duty = read_duty(args);
    const std::vector<std::string> codes = series_list(*series);

    std::vector<FanResult> fans;
    // Set once the cap is reached; the outer loop then stops asking further series.
    bool full = false;
    for (const std::string& code : codes) {
        if (full) break;
        // A fresh zeroed buffer for each series, so a shorter answer cannot leave behind records
        // of the previous series that would read as fans.
        std::vector<FanResult> results(TALVERO_MULTIFAN_RESULTS);
        std::memset(results.data(), 0, results.size() * sizeof(FanResult));
        double result_code = 0;
        const auto name = name_field(code);
        int32_t zero = 0;
        // One zero int is passed for all four integer parameters; only the duty and the padded
        // name field vary from call to call.
        GET_CALCULATION_MULTIFANS(&zero, &zero, &duty.duty, name.data(), &zero, &zero, &result_code, results.data());
        // The result code arrives as a double. It is cast to int only when finite and small, so
        // NaN or a huge value cannot overflow the cast and gives 0 instead.
        const int c = std::isfinite(result_code) && std::abs(result_code) < 1e6 ? static_cast<int>(result_code) : 0;
        // Only an exact whole code from 101 to 105 counts as a selection failure; any other value
        // goes on to the record check below.
        if (result_code > 0 && result_code == c && c >= 101 && c <= 105) {
            result.notes.push_back(selection_message(c, code));
            if (c == 103) result.unknown_series.push_back(code);
            continue;
        }
        // A blank first designation means the call produced no records at all.
        if (results[0].designation[0] == '\0') {
            // Success without records: the library stops a list where the sound
            // data of a fan cannot be computed.
            result.notes.push_back(code +
                                   " - no fan listed: its sound data could not be computed (noise file out of step "
                                   "with the archive, or the point outside its tables), or the one fan named is out of "
                                   "its limits");
            continue;
        }
        // Records are read up to the first blank designation, which marks the end of the list.
        for (const FanResult& r : results) {
            if (r.designation[0] == '\0') break;
            // The check comes before the push, so at most kMaxFans fans are kept. The record that
            // would exceed the cap is dropped with a note, and no further records or series are
            // read.
            if (fans.size() == kMaxFans) {
                result.notes.push_back("Too many fans selected: more than300!");
                full = true;
                break;
            }
            fans.push_back(r);
        }
    }

    // Best total efficiency first, as the selection grid ranks them.
    {
        // Efficiencies are collected in the order of fans, so each index returned by
        // efficiency_order picks the matching fan.
        std::vector<float> efficiency;
        for (const FanResult& f : fans) efficiency.push_back(f.efficiency);
        std::vector<FanResult> ranked;
        for (int k : talvero::grid::efficiency_order(efficiency)) ranked.push_back(fans[static_cast<std::size_t>(k)]);
        fans = std::move(ranked);
    }

    Table& table = result.table;
    if (format == Format::Table)
        table.columns = {"Fan Type", "Tot.Eff. %", "St.Eff. %", us ? "Power In hp" : "Power In kW", "Speed rpm",
                         us ? "Vel. fpm" : "Vel. m/s", "Lws dBA", "SFP kW/(m3/s)", "*"};
    else
        table.columns = {"fan", "total_efficiency_pct", "static_efficiency_pct", us ? "shaft_power_hp" : "shaft_power_kw",
                         "speed_rpm", us ? "outlet_velocity_fpm" : "outlet_velocity_m_s", "sound_power_dba",
                         "sfp_kw_per_m3_s", "limit"};
    // One flag per column above: the name and the limit mark are text, and the seven grid values
    // are numbers.
    table.numeric = {false, true, true, true, true, true, true, true, false};
    const EnergyColumns energy = energy_columns(format);
    // Energy names and numeric flags are appended in the same order, so columns and numeric stay
    // the same length; energy_cells below fills the matching cells.
    table.columns.insert(table.columns.end(), energy.names.begin(), energy.names.end());
    table.numeric.insert(table.numeric.end(), energy.numeric.begin(), energy.numeric.end());
    for (const FanResult& f : fans) {
        // The designation is a fixed-width field, so it is read at full width and then trailing
        // blanks are dropped.
        std::string name(f.designation, sizeof f.designation);
        name.erase(name.find_last_not_of(' ') + 1);
        const talvero::grid::FanValues v = talvero::grid::values_of(f);
        std::vector<std::string> row{name};
        // The grid columns from total efficiency to specific fan power, in the grid's order, fill
        // the seven value columns between the name and the limit mark.
        for (int c = talvero::grid::total_efficiency; c <= talvero::grid::specific_fan_power; ++c)
            row.push_back(cell(v, c, us, duty.motor_efficiency));
        row.emplace_back(talvero::grid::limit_mark(std::string_view(f.status, sizeof f.status)));
        table.rows.push_back(std::move(row));
        // For each row, si keeps shaft power and outlet velocity in SI units whatever --us-units
        // chose for the printed cells; either value is empty when cell_value gives none.
        result.si.push_back({talvero::grid::cell_value(v, talvero::grid::shaft_power, false, duty.motor_efficiency),
                             talvero::grid::cell_value(v, talvero::grid::outlet_velocity, false, duty.motor_efficiency)});
        // The duty's outlet choice (1 free, 2 ducted) goes into the energy figures, whose cells
        // are appended after the limit mark.
        const auto cells = energy_cells(energy_figures(f, static_cast<int32_t>(duty.duty.outlet)), format);
        table.rows.back().insert(table.rows.back().end(), cells.begin(), cells.end());
    }
    return result;
}

}  // namespace talvero::cli
