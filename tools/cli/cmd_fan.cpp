// talvero fan: the full operating point of one fan with its outlet and inlet
// sound spectrum.
#include <array>
#include <optional>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "duty_args.hpp"
#include "energy.hpp"
#include "results.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

// Parses the duty, format and optional listener, then prints what fan_point built: JSON as one
// object, table and CSV as separate tables.
int run_fan(const std::vector<std::string>& words, Context& context)
{
    Args args(words, duty_flags());
    std::vector<std::string> known = duty_options();
    known.push_back("format");
    known.insert(known.end(), listener_options().begin(), listener_options().end());
    args.reject_unknown(known);
    if (args.positional().size() != 1) throw UsageError("give exactly one fan designation, for example \"FAM 400 R\"");
    const std::string designation = args.positional().front();
    const Format format = parse_format(args.get_or("format", "table"));
    const DutyArgs duty = read_duty(args);
    const std::optional<acoustics::Listener> listener = read_listener(args);

    const FanPoint fan = fan_point(designation, duty, listener);
    if (format == Format::Json) {
        context.out << fan_json(fan);
    } else {
        // Only the table form gets the designation as a heading, so CSV output holds tables alone.
        if (format == Format::Table) context.out << designation << "\n\n";
        fan.point.print(context.out, format);
        context.out << "\n";
        fan.spectrum.print(context.out, format);
        context.out << "\n";
        // The sound pressure table has rows only when a listener was given.
        if (!fan.pressure.rows.empty()) {
            fan.pressure.print(context.out, format);
            context.out << "\n";
        }
        fan.energy.print(context.out, format);
    }
    return 0;
}

const Register registration{
    {"fan", "operating point and sound spectrum of one fan",
     std::string("usage: talvero fan \"DESIGNATION\" --flow V[UNIT] --pressure V[UNIT] [options]\n\n"
                 "Computes the operating point of one fan (for example \"FAM 400 R\") for the duty:\n"
                 "pressures, density, speed, shaft and motor power, efficiency, and the outlet and\n"
                 "inlet sound power with its eight octave bands, and the energy figures: the EU\n"
                 "ecodesign grade at the best-efficiency point (Regulation (EU) 2024/1834) and the Fan\n"
                 "Energy Index at the duty (ANSI/AMCA 208), each with the inputs it used.\n\n"
                 "With --distance, the sound pressure levels at the listener as well: overall,\n"
                 "A-weighted and per octave band, Lp = Lw + 10 lg(Q / (4 pi r^2) + 4 / R), the 4 / R\n"
                 "term only in a room. The A-weighted level uses the same band weights as LwA\n"
                 "(-25.5 -15.5 -8.5 -3 0 +1 +1 -1 dB), so LwA - LpA is exactly the distance term.\n\n"
                 "options:\n") +
         kDutyHelp + kListenerHelp +
         "  --format table|csv|json   output form (default table)\n\n"
         "exit codes: 0 computed, 2 bad arguments, 3 the library's reason on stderr\n",
     run_fan}};

}  // namespace

// Builds one fan's tables from two library runs: the single-fan calculation for the point and
// spectrum, and a selection run for the energy figures.
FanPoint fan_point(const std::string& designation, const DutyArgs& duty,
                   const std::optional<acoustics::Listener>& listener)
{
    std::array<double, TALVERO_FANALONE_LEN> out{};
    const auto name = name_field(designation);
    int32_t zero = 0;
    GET_CALCULATION_FANALONE(&zero, &zero, &duty.duty, name.data(), &zero, &zero, out.data());
    const double code = out[TALVERO_FA_CODE];
    if (code != 0) {
        // As in chart_bytes, only a finite, integral code below a million is kept; any other code
        // becomes 0.
        const int c = std::isfinite(code) && std::abs(code) < 1e6 ? static_cast<int>(code) : 0;
        std::string message = selection_message(c == code ? c : 0, designation);
        // TALVERO_E_NO_FAN gets an extra line naming what usually causes it.
        if (c == TALVERO_E_NO_FAN) message += "\n(no operating point for this duty, or one outside the fan's limits)";
        throw Failure(message, c == code ? c : 0);
    }

    FanPoint result;
    result.designation = designation;
    Table& point = result.point;
    point.columns = {"quantity", "value", "unit"};
    point.numeric = {false, true, false};
    // Each value with the decimals an engineer reads it to.
    auto row = [&](const char* what, double value, int decimals, const char* unit) {
        point.rows.push_back({what, decimal_text(value, decimals), unit});
    };
    row("volume flow", out[TALVERO_FA_FLOW], 2, "m3/h");
    row("static pressure", out[TALVERO_FA_STATIC_PRESSURE], 1, "Pa");
    row("total pressure", out[TALVERO_FA_TOTAL_PRESSURE], 1, "Pa");
    // Dynamic pressure is total minus static: 350 Pa total and 300 Pa static give 50.0 Pa.
    row("dynamic pressure", out[TALVERO_FA_TOTAL_PRESSURE] - out[TALVERO_FA_STATIC_PRESSURE], 1, "Pa");
    row("air density", out[TALVERO_FA_DENSITY], 5, "kg/m3");
    row("fan speed", out[TALVERO_FA_SPEED], 0, "rpm");
    row("shaft power", out[TALVERO_FA_ABSORBED_POWER], 3, "kW");
    row("motor power", out[TALVERO_FA_MOTOR_POWER], 3, "kW");
    // The library gives efficiency as a fraction; 0.72 is shown as 72.0 %.
    row("total efficiency", out[TALVERO_FA_EFFICIENCY] * 100, 1, "%");
    row("outlet LwA", out[TALVERO_FA_OUTLET_LWA], 1, "dBA");
    row("outlet Lw", out[TALVERO_FA_OUTLET_LW], 1, "dB");
    row("inlet LwA", out[TALVERO_FA_INLET_LWA], 1, "dBA");
    row("inlet Lw", out[TALVERO_FA_INLET_LW], 1, "dB");

    // The sound pressure where the listener stands: the same distance term
    // on the overall, the A-weighted and every band level of each side.
    if (listener) {
        // A Levels value holds the overall level at index 0, the A-weighted level at 1 and the
        // eight octave bands at 2 to 9.
        acoustics::Levels outlet_power{out[TALVERO_FA_OUTLET_LW], out[TALVERO_FA_OUTLET_LWA]};
        acoustics::Levels inlet_power{out[TALVERO_FA_INLET_LW], out[TALVERO_FA_INLET_LWA]};
        for (std::size_t m = 0; m < 8; ++m) {
            outlet_power[2 + m] = out[TALVERO_FA_OUTLET_BANDS + m];
            inlet_power[2 + m] = out[TALVERO_FA_INLET_BANDS + m];
        }
        // pressure_levels applies the listener's distance term to every entry of each side.
        const acoustics::Levels outlet_lp = acoustics::pressure_levels(outlet_power, *listener);
        const acoustics::Levels inlet_lp = acoustics::pressure_levels(inlet_power, *listener);
        row("listener distance", listener->distance, 2, "m");
        row("directivity factor Q", listener->directivity, 2, "");
        row("room constant (0: free field)", listener->room_constant, 1, "m2");
        row("distance term", acoustics::distance_term(*listener), 2, "dB");
        // Index 1 is the A-weighted pressure level and index 0 the overall one, in the same order
        // the power levels were stored.
        row("outlet LpA", outlet_lp[1], 1, "dBA");
        row("outlet Lp", outlet_lp[0], 1, "dB");
        row("inlet LpA", inlet_lp[1], 1, "dBA");
        row("inlet Lp", inlet_lp[0], 1, "dB");
        Table& pressure = result.pressure;
        pressure.columns = {"band Hz", "outlet Lp dB", "inlet Lp dB"};
        pressure.numeric = {true, true, true};
        static constexpr const char* kHz[] = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
        for (std::size_t m = 0; m < 8; ++m)
            pressure.rows.push_back({kHz[m], decimal_text(outlet_lp[2 + m], 1), decimal_text(inlet_lp[2 + m], 1)});
    }

    // The energy figures need the fan's selection record: the same duty run
    // on the one fan.
    std::vector<FanResult> selected(TALVERO_MULTIFAN_RESULTS);
    // Starts at -1 so an untouched code is not taken as success.
    double selected_code = -1;
    GET_CALCULATION_MULTIFANS(&zero, &zero, &duty.duty, name.data(), &zero, &zero, &selected_code, selected.data());
    EnergyFigures energy_data{};
    // Energy figures are computed only when the selection succeeded and its first slot holds a
    // fan; otherwise the energy table carries TALVERO_E_NO_FAN.
    energy_data.code = selected_code == 0 && selected[0].designation[0] != '\0' ? 0 : TALVERO_E_NO_FAN;
    // The duty's outlet value is passed on as the outlet type the energy figures use.
    if (energy_data.code == 0) energy_data = energy_figures(selected[0], static_cast<int32_t>(duty.duty.outlet));
    result.energy = energy_table(energy_data);

    Table& spectrum = result.spectrum;
    spectrum.columns = {"band Hz", "outlet dB", "inlet dB"};
    spectrum.numeric = {true, true, true};
    static constexpr const char* kBands[] = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
    // Band levels come from eight consecutive result entries per side, starting at the outlet and
    // inlet band offsets.
    for (std::size_t m = 0; m < 8; ++m)
        spectrum.rows.push_back({kBands[m], decimal_text(out[TALVERO_FA_OUTLET_BANDS + m], 1),
                                 decimal_text(out[TALVERO_FA_INLET_BANDS + m], 1)});

    return result;
}

std::string fan_json(const FanPoint& fan)
{
    // Each table is printed as JSON and its trailing newlines are dropped, so the pieces join into
    // one object with a comma and newline between them.
    const auto json = [](const Table& t) {
        std::ostringstream o;
        t.print(o, Format::Json);
        std::string text = o.str();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    };
    std::string out = "{\"fan\": \"" + json_escape(fan.designation) + "\",\n\"operating_point\": " + json(fan.point) +
                      ",\n\"spectrum\": " + json(fan.spectrum);
    // sound_pressure appears only when a listener was given, and sits between spectrum and energy.
    if (!fan.pressure.rows.empty()) out += ",\n\"sound_pressure\": " + json(fan.pressure);
    return out + ",\n\"energy\": " + json(fan.energy) + "}\n";
}

}  // namespace talvero::cli
