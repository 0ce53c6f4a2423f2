// talvero curves: the performance curve table of one fan at a duty, with the
// working point's row marked.
#include <cstring>
#include <string>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

std::string trimmed(const char* text, std::size_t size)
{
    // strnlen stops at the field's size, so a name that fills its fixed field with no terminator
    // is read only up to that size before both ends' spaces are removed.
    std::string s(text, strnlen(text, size));
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The selection's result record of one fan at a duty.
FanResult select_fan(const std::string& designation, const EngineDuty& duty)
{
    // The field is filled with spaces, then the designation is copied in and terminated right
    // after its last character; callers keep it within TALVERO_DESIGNATION_MAX.
    char name[TALVERO_DESIGNATION_LEN];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, designation.data(), designation.size());
    name[designation.size()] = '\0';
    FanResult results[TALVERO_MULTIFAN_RESULTS];
    // Results start zeroed so unused slots have empty designations, which never match the
    // non-empty wanted name.
    std::memset(results, 0, sizeof results);
    // Starts at -1 so a call that leaves the code untouched reads as a failure, not as success.
    double code = -1;
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &duty, name, nullptr, nullptr, &code, results);
    const int outcome = static_cast<int>(code);
    if (outcome != 0) {
        const char* text = talvero_code_description(outcome);
        throw Failure("selection of " + designation + " failed: code " + std::to_string(outcome) +
                      (text ? std::string(" (") + text + ")" : std::string()));
    }
    // The fan whose trimmed name equals the upper-cased designation is taken, so "fam 400 r"
    // matches a result named FAM 400 R.
    const std::string wanted = upper(designation);
    for (const FanResult& r : results)
        if (trimmed(r.designation, sizeof r.designation) == wanted) return r;
    throw Failure(designation + " cannot deliver this duty");
}

int run_curves(const std::vector<std::string>& words, Context& context)
{
    // static is the only flag; every other known option takes a value.
    Args args(words, {"static"});
    args.reject_unknown({"flow", "pressure", "static", "density", "temperature", "altitude", "outlet", "format"});
    if (args.positional().size() != 1) throw UsageError("curves takes one fan designation");
    std::string designation = args.positional()[0];
    designation.erase(designation.find_last_not_of(' ') + 1);
    designation.erase(0, designation.find_first_not_of(' '));
    if (designation.empty() || designation.size() > TALVERO_DESIGNATION_MAX)
        throw UsageError("a fan designation has 1 to 15 characters");
    const auto flow = args.number("flow");
    const auto pressure = args.number("pressure");
    if (!flow || !pressure) throw UsageError("curves needs --flow (m3/h) and --pressure (Pa)");
    // Each number has been checked against the range every command shares.
    if (args.has("density") && (args.has("temperature") || args.has("altitude")))
        throw UsageError("--density replaces --temperature and --altitude; give one or the other");
    const Format format = parse_format(args.get_or("format", "table"));

    EngineDuty duty{};
    const bool static_pressure = args.has("static");
    // As mapped here, pressure option 1 means the given pressure is static and 2 total; outlet 1
    // is free and 2 ducted.
    duty.pressure_option = static_pressure ? 1 : 2;
    const std::string outlet = args.get_or("outlet", "ducted");
    if (outlet != "free" && outlet != "ducted") throw UsageError("--outlet must be free or ducted");
    duty.outlet = outlet == "free" ? 1 : 2;
    // Density is 0 when not given, while temperature and altitude fall back to 20 and 0.
    duty.density = args.number("density").value_or(0);
    duty.temperature = args.number("temperature").value_or(20);
    duty.altitude = args.number("altitude").value_or(0);
    duty.flow = *flow;
    (static_pressure ? duty.static_pressure : duty.total_pressure) = *pressure;

    const FanResult fan = select_fan(designation, duty);
    CurveRow rows[TALVERO_CURVE_ROWS];
    std::memset(rows, 0, sizeof rows);
    int16_t status = -1;
    // status is checked for TALVERO_E_CURVES, and otherwise compared with row numbers to find the
    // working point's row.
    GET_PCURVES(&fan, rows, &status);
    if (status == TALVERO_E_CURVES)
        throw Failure("the curve table of " + designation + " cannot be made: its archive or noise data cannot be used");

    Table table;
    table.columns = {"row", "flow_m3h", "static_pa", "dynamic_pa", "total_pa", "power_kw", "efficiency_pct", "lwa_db", "working_point"};
    table.numeric = {true, true, true, true, true, true, true, true, false};
    // Rows are read until the first one whose values are all zero; with status 7, row 7 gets the
    // '*' mark.
    for (int i = 0; i < TALVERO_CURVE_ROWS; ++i) {
        const CurveRow& r = rows[i];
        if (r.flow == 0 && r.static_pressure == 0 && r.dynamic_pressure == 0 && r.total_pressure == 0 && r.power == 0 &&
            r.efficiency == 0 && r.lwa == 0)
            break;
        table.rows.push_back({std::to_string(i + 1), format_fixed(r.flow, 0), format_fixed(r.static_pressure, 1),
                              format_fixed(r.dynamic_pressure, 1), format_fixed(r.total_pressure, 1),
                              format_fixed(r.power, 3), format_fixed(r.efficiency, 1), format_fixed(r.lwa, 1),
                              i + 1 == status ? "*" : ""});
    }
    table.print(context.out, format);
    return 0;
}

// Registers the curves command; its options are listed here by hand rather than taken from the
// shared duty options.
const Register registration{
    {"curves", "performance curve table of one fan at a duty",
     "usage: talvero curves \"DESIGNATION\" --flow Q --pressure P [--static] [--outlet free|ducted]\n"
     "                      [--density RHO | --temperature T --altitude H] [--format table|csv|json]\n\n"
     "Selects the fan at the duty (flow in m3/h, total pressure in Pa, or static\n"
     "pressure with --static; air density in kg/m3, or from temperature in degC\n"
     "(default 20) and altitude in m (default 0)) and prints its curve table:\n"
     "19 points over the catalogue flow range at the working speed, with the\n"
     "working point's own row marked '*'.\n",
     run_curves}};

}  // namespace
}  // namespace talvero::cli
