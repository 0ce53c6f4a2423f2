// talvero lines: the constant-sound-level lines of a fan's chart, as CSV.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

// A level as the chart labels it: "80", "82.5".
std::string level_text(float level)
{
    // Default stream formatting gives at most six significant digits and no trailing zeros, so
    // 80.0f prints as "80" and 82.5f as "82.5".
    std::ostringstream s;
    s << level;
    return s.str();
}

// Reads the fan's sound graph once, then asks the library for one constant-level line per group
// and collects every point of every line into a single table.
int run_lines(const std::vector<std::string>& words, Context& context)
{
    Args args(words, {});
    args.reject_unknown({"density", "points", "format"});
    if (args.positional().size() != 1) throw UsageError("lines takes one fan designation");
    std::string designation = args.positional()[0];
    // Trims blanks at both ends; an all-blank designation ends up empty here and is refused just
    // below.
    designation.erase(designation.find_last_not_of(' ') + 1);
    designation.erase(0, designation.find_first_not_of(' '));
    if (designation.empty() || designation.size() > TALVERO_DESIGNATION_MAX)
        throw UsageError("a fan designation has 1 to 15 characters");
    // Both within the ranges every command shares (a whole number of points from 2 to 100).
    const double density = args.number("density").value_or(1.22309485549);
    const double points = args.number("points").value_or(60);
    const Format format = parse_format(args.get_or("format", "csv"));

    // The library reads a fixed-size name field: blanks throughout, the designation at the start
    // and a terminating zero right after it.
    char name[TALVERO_DESIGNATION_LEN];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, designation.data(), designation.size());
    name[designation.size()] = '\0';
    double graph[TALVERO_GRAPH_LEN] = {};
    GET_GRAPH_SOUND(name, nullptr, nullptr, graph);
    // The first value of the graph is the outcome code, the second the number of groups.
    const int outcome = static_cast<int>(graph[0]);
    if (outcome == TALVERO_SD_FILE) throw Failure("no fan archive for " + designation);
    if (outcome != TALVERO_OK)
        throw Failure(designation + " is not in its fan archive, or its table of sound lines is damaged");

    Table table;
    table.columns = {"level_db", "point", "flow_m3h", "total_pa"};
    table.numeric = {true, true, true, true};
    const int groups = static_cast<int>(graph[1]);
    int failures = 0;
    // Each group of the sound table is one line: its level and its lowest flow.
    for (int g = 0; g < groups && g < 15; ++g) {
        // Groups follow the two header values, nine values each: group 0 starts at graph[2], group
        // 2 at graph[20]; slot 0 is the level, 7 the lowest flow, 8 the highest.
        const double* group = graph + 2 + 9 * g;
        const float target = static_cast<float>(group[0]);
        float cutoff = static_cast<float>(group[7]);
        const float highest = static_cast<float>(group[8]);
        float pressure[TALVERO_LINE_LEN] = {};
        float flow[TALVERO_LINE_LEN] = {};
        const int16_t count = static_cast<int16_t>(points), selector = 2, side = 1;
        const float rho = static_cast<float>(density);
        // Starts nonzero, so the line counts as failed unless the call sets it to 0.
        int16_t error = -1;
        POINTS_DB_CONST(name, &target, &cutoff, &highest, pressure, flow, &count, &selector, &side, &rho, &error);
        if (error != 0) {
            // The description may be null; then only the numeric code is printed.
            const char* text = talvero_code_description(error);
            context.err << "talvero: line " << level_text(target) << " dB(A): code " << error
                        << (text ? std::string(" (") + text + ")" : std::string()) << "\n";
            ++failures;
            continue;
        }
        // The first slot of the pressure array holds the number of points; points are numbered
        // from 1, and the bound keeps reads inside both arrays.
        const int n = static_cast<int>(pressure[0]);
        for (int i = 1; i <= n && i < TALVERO_LINE_LEN; ++i)
            table.rows.push_back({level_text(target), std::to_string(i), format_fixed(flow[i], 1), format_fixed(pressure[i], 1)});
    }
    table.print(context.out, format);
    // Exit code 3 only when at least one group existed and all of them failed: 4 groups with 4
    // failures give 3, with 2 failures 0; no groups give 0.
    return failures > 0 && failures == groups ? 3 : 0;
}

const Register registration{
    {"lines", "constant-sound-level lines of a fan's chart (CSV)",
     "usage: talvero lines \"DESIGNATION\" [--density RHO] [--points N] [--format csv|table|json]\n\n"
     "One line per curve of the fan's sound table, as its chart draws them: the\n"
     "curve's level as target LwA and its lowest flow as cut-off, ducted outlet\n"
     "tables, inlet side, N points (default 60), air density in kg/m3 (default\n"
     "1.22309485549). Rows: level, point number, flow in m3/h, total pressure in Pa.\n"
     "A line the library cannot compute is reported on standard error and left out.\n",
     run_lines}};

}  // namespace
}  // namespace talvero::cli
