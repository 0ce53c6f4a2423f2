// talvero fan: the full operating point of one fan with its outlet and inlet
// sound spectrum.
#include <array>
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

int run_fan(const std::vector<std::string>& words, Context& context)
{
    Args args(words, duty_flags());
    std::vector<std::string> known = duty_options();
    known.push_back("format");
    args.reject_unknown(known);
    if (args.positional().size() != 1) throw UsageError("give exactly one fan designation, for example \"FAM 400 R\"");
    const std::string designation = args.positional().front();
    const Format format = parse_format(args.get_or("format", "table"));
    const DutyArgs duty = read_duty(args);

    const FanPoint fan = fan_point(designation, duty);
    if (format == Format::Json) {
        context.out << fan_json(fan);
    } else {
        if (format == Format::Table) context.out << designation << "\n\n";
        fan.point.print(context.out, format);
        context.out << "\n";
        fan.spectrum.print(context.out, format);
        context.out << "\n";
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
                 "options:\n") +
         kDutyHelp +
         "  --format table|csv|json   output form (default table)\n\n"
         "exit codes: 0 computed, 2 bad arguments, 3 the library's reason on stderr\n",
     run_fan}};

}  // namespace

FanPoint fan_point(const std::string& designation, const DutyArgs& duty)
{
    std::array<double, TALVERO_FANALONE_LEN> out{};
    const auto name = name_field(designation);
    int32_t zero = 0;
    GET_CALCULATION_FANALONE(&zero, &zero, &duty.duty, name.data(), &zero, &zero, out.data());
    const double code = out[TALVERO_FA_CODE];
    if (code != 0) {
        const int c = std::isfinite(code) && std::abs(code) < 1e6 ? static_cast<int>(code) : 0;
        std::string message = selection_message(c == code ? c : 0, designation);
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
    row("dynamic pressure", out[TALVERO_FA_TOTAL_PRESSURE] - out[TALVERO_FA_STATIC_PRESSURE], 1, "Pa");
    row("air density", out[TALVERO_FA_DENSITY], 5, "kg/m3");
    row("fan speed", out[TALVERO_FA_SPEED], 0, "rpm");
    row("shaft power", out[TALVERO_FA_ABSORBED_POWER], 3, "kW");
    row("motor power", out[TALVERO_FA_MOTOR_POWER], 3, "kW");
    row("total efficiency", out[TALVERO_FA_EFFICIENCY] * 100, 1, "%");
    row("outlet LwA", out[TALVERO_FA_OUTLET_LWA], 1, "dBA");
    row("outlet Lw", out[TALVERO_FA_OUTLET_LW], 1, "dB");
    row("inlet LwA", out[TALVERO_FA_INLET_LWA], 1, "dBA");
    row("inlet Lw", out[TALVERO_FA_INLET_LW], 1, "dB");

    // The energy figures need the fan's selection record: the same duty run
    // on the one fan.
    std::vector<FanResult> selected(TALVERO_MULTIFAN_RESULTS);
    double selected_code = -1;
    GET_CALCULATION_MULTIFANS(&zero, &zero, &duty.duty, name.data(), &zero, &zero, &selected_code, selected.data());
    EnergyFigures energy_data{};
    energy_data.code = selected_code == 0 && selected[0].designation[0] != '\0' ? 0 : TALVERO_E_NO_FAN;
    if (energy_data.code == 0) energy_data = energy_figures(selected[0], static_cast<int32_t>(duty.duty.outlet));
    result.energy = energy_table(energy_data);

    Table& spectrum = result.spectrum;
    spectrum.columns = {"band Hz", "outlet dB", "inlet dB"};
    spectrum.numeric = {true, true, true};
    static constexpr const char* kBands[] = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
    for (std::size_t m = 0; m < 8; ++m)
        spectrum.rows.push_back({kBands[m], decimal_text(out[TALVERO_FA_OUTLET_BANDS + m], 1),
                                 decimal_text(out[TALVERO_FA_INLET_BANDS + m], 1)});

    return result;
}

std::string fan_json(const FanPoint& fan)
{
    std::ostringstream a, b, e;
    fan.point.print(a, Format::Json);
    fan.spectrum.print(b, Format::Json);
    fan.energy.print(e, Format::Json);
    std::string pa = a.str(), sb = b.str(), en = e.str();
    while (!pa.empty() && pa.back() == '\n') pa.pop_back();
    while (!sb.empty() && sb.back() == '\n') sb.pop_back();
    while (!en.empty() && en.back() == '\n') en.pop_back();
    return "{\"fan\": \"" + json_escape(fan.designation) + "\",\n\"operating_point\": " + pa + ",\n\"spectrum\": " + sb +
           ",\n\"energy\": " + en + "}\n";
}

}  // namespace talvero::cli
