/*
 * Turns command-line values into the library's duty and listener inputs. A value is a leading
 * number with an optional unit. The unit is normalised, looked up in the alias table for its
 * quantity and converted to that quantity's base unit (index 0); a value without a unit is taken
 * as already in the base unit. read_duty and read_listener combine these conversions with range
 * checks and the rules on which options go together, and throw UsageError on any breach.
 * name_field, decimal_text and selection_message prepare names for the library, and its numbers
 * and codes for output.
 */
#include "duty_args.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "units/units.hpp"

namespace talvero::cli {

namespace {

// Unit spellings accepted on the command line, lower case, blanks removed.
struct Alias {
    // Which quantity of the unit table this spelling belongs to.
    int quantity;
    // Index of the unit within that quantity, as units::convert takes it; 0 is the base unit.
    int unit;
    const char* text;
};
// Several spellings may share one unit index. Lookups compare against normalised text, so every
// entry must be lower case with no blanks.
constexpr Alias kAliases[] = {
    {units::Flow, 0, "m3/h"},     {units::Flow, 0, "m\xc2\xb3/h"}, {units::Flow, 1, "m3/s"},
    {units::Flow, 1, "m\xc2\xb3/s"}, {units::Flow, 2, "l/s"},   {units::Flow, 3, "cfm"},
    {units::Pressure, 0, "pa"},   {units::Pressure, 1, "n/m2"},    {units::Pressure, 1, "n/m\xc2\xb2"},
    {units::Pressure, 2, "mmwg"}, {units::Pressure, 2, "mmh2o"},   {units::Pressure, 3, "inwg"},
    {units::Pressure, 3, "inh2o"},
    {units::Temperature, 0, "c"}, {units::Temperature, 0, "\xc2\xb0" "c"}, {units::Temperature, 0, "degc"},
    {units::Temperature, 1, "f"}, {units::Temperature, 1, "\xc2\xb0" "f"}, {units::Temperature, 1, "degf"},
    {units::Altitude, 0, "m"},    {units::Altitude, 1, "ft"},
    {units::Density, 0, "kg/m3"}, {units::Density, 0, "kg/m\xc2\xb3"}, {units::Density, 1, "lb/ft3"},
    {units::Density, 1, "lbm/ft3"}, {units::Density, 1, "lb/ft\xc2\xb3"}, {units::Density, 1, "lbm/ft\xc2\xb3"},
};

// Indexed by quantity in the unknown-unit message, so its order has to follow the quantity
// numbering of the unit table.
constexpr const char* kUnitLists[] = {"m3/h, m3/s, l/s, cfm", "Pa, N/m2, mmwg, inwg", "C, F", "m, ft",
                                      "kg/m3, lb/ft3"};

// Drops every blank and lowers the case, so "M3 / H" becomes "m3/h". Reading each byte as unsigned
// char keeps isspace and tolower defined for bytes above 127.
std::string normalised_unit(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        if (!std::isspace(c)) out += static_cast<char>(std::tolower(c));
    return out;
}

}  // namespace

const char* const kDutyHelp =
    "  --flow V[UNIT]            volume flow; m3/h (default), m3/s, l/s, cfm\n"
    "  --pressure V[UNIT]        fan pressure; Pa (default), N/m2, mmwg, inwg\n"
    "  --total                   the pressure is total pressure (default: static)\n"
    "  --free-outlet             free outlet (default: ducted outlet)\n"
    "  --temperature T[UNIT]     air temperature; C (default), F; without it and\n"
    "                            --density: standard air, 1.2 kg/m3 at sea level\n"
    "  --altitude Z[UNIT]        altitude; m (default), ft; default 0\n"
    "  --density RHO[UNIT]       fixed air density; kg/m3 (default), lb/ft3; replaces\n"
    "                            temperature and altitude\n"
    "  --power-correction PCT    custom power correction: motor power = (1 + PCT/100) x\n"
    "                            shaft power (default: the fan's own motor power bands)\n"
    "  --motor-efficiency PCT    motor efficiency for the specific fan power; default 85\n";

const std::vector<std::string>& duty_options()
{
    // Every option the duty reads; the two flags below are the only ones that take no value.
    static const std::vector<std::string> names = {"flow",    "pressure",         "total",           "free-outlet",
                                                   "temperature", "altitude",     "density",         "power-correction",
                                                   "motor-efficiency"};
    return names;
}

const std::vector<std::string>& duty_flags()
{
    static const std::vector<std::string> names = {"total", "free-outlet"};
    return names;
}

// Returns -1 both when the text does not start with a number and when no alias of the quantity
// matches. An empty unit matches no alias, so for flow "300" gives -1 while "300 cfm" gives 3.
int unit_written(const std::string& text, int quantity)
{
    const auto number = leading_number(text);
    if (!number) return -1;
    const std::string unit = normalised_unit(text.substr(number->used));
    for (const Alias& a : kAliases)
        if (a.quantity == quantity && unit == a.text) return a.unit;
    return -1;
}

double value_in_base_unit(const std::string& text, int quantity, const std::string& option)
{
    const auto number = leading_number(text);
    if (!number) throw UsageError(option + ": \"" + text + "\" is not a number with an optional unit");
    const double value = number->value;
    const char* end = text.c_str() + number->used;
    // The unit is whatever follows the number; the error below quotes it as typed, not in its
    // normalised form.
    const std::string unit = normalised_unit(end);
    // No unit means the base unit: "500" for flow is taken as 500 m3/h.
    if (unit.empty()) return value;
    for (const Alias& a : kAliases) {
        // The first alias of the right quantity with the same spelling wins, and the value is
        // converted from its unit to unit 0.
        if (a.quantity == quantity && unit == a.text) return units::convert(quantity, value, a.unit, 0);
    }
    throw UsageError(option + ": unknown unit \"" + std::string(end) + "\" (units: " + kUnitLists[quantity] + ")");
}

DutyArgs read_duty(const Args& args)
{
    DutyArgs out;
    EngineDuty& d = out.duty;
    const auto flow = args.get("flow");
    const auto pressure = args.get("pressure");
    if (!flow) throw UsageError("--flow is required");
    if (!pressure) throw UsageError("--pressure is required");

    // The selection window's own messages for a zero, then the ranges every
    // command shares.
    d.flow = value_in_base_unit(*flow, units::Flow, "--flow");
    // Zero is tested before the range check, so a zero gets the selection window's own message
    // instead of a range error.
    if (d.flow == 0) throw UsageError("The Air Volume cannot be ZERO!");
    check_range("flow", d.flow, *flow);
    const double p = value_in_base_unit(*pressure, units::Pressure, "--pressure");
    if (p == 0) throw UsageError("The Pressure cannot be ZERO!");
    check_range("pressure", p, *pressure);

    // Pressure option 2 means total and 1 means static. The value goes into the field of the
    // chosen kind, and the other field keeps its initial value.
    const bool total = args.has("total");
    d.pressure_option = total ? 2 : 1;
    (total ? d.total_pressure : d.static_pressure) = p;
    // Outlet 1 is free and 2 is ducted.
    d.outlet = args.has("free-outlet") ? 1 : 2;

    if (auto rho = args.get("density")) {
        // Density given together with temperature or altitude is refused, so neither input is
        // silently ignored.
        if (args.has("temperature") || args.has("altitude"))
            throw UsageError("--density replaces --temperature and --altitude; give one or the other");
        d.density = value_in_base_unit(*rho, units::Density, "--density");
        if (d.density == 0) throw UsageError("The Air Density cannot be ZERO!");
        check_range("density", d.density, *rho);
    } else {
        // Without --density the density field is 0, and temperature and altitude describe the air.
        // A fixed default temperature stands until --temperature replaces it, and altitude keeps
        // its initial value unless it is given.
        d.density = 0;
        d.temperature = 20.544;
        if (auto t = args.get("temperature")) {
            d.temperature = value_in_base_unit(*t, units::Temperature, "--temperature");
            check_range("temperature", d.temperature, *t);
        }
        if (auto z = args.get("altitude")) {
            d.altitude = value_in_base_unit(*z, units::Altitude, "--altitude");
            check_range("altitude", d.altitude, *z);
        }
    }

    // A percentage becomes a factor: --power-correction 10 gives 1.1. Without the option the field
    // keeps its initial value.
    if (auto pct = args.number("power-correction")) d.power_correction = 1.0 + *pct / 100.0;
    // Percent becomes a fraction: 85 gives 0.85, the same as the DutyArgs default.
    if (auto eff = args.number("motor-efficiency")) out.motor_efficiency = *eff / 100.0;
    return out;
}

const char* const kListenerHelp =
    "  --distance R[UNIT]        sound pressure at R from the fan; m (default), ft\n"
    "  --directivity Q           directivity factor, 1 to 100; default 2 (hemispherical:\n"
    "                            the fan on a floor or wall), 1 spherical (free space)\n"
    "  --room-constant R[UNIT]   in a room: its room constant; m2 (default), ft2\n"
    "  --room-volume V[UNIT]     in a room: its volume, m3 (default), ft3, with\n"
    "  --reverberation-time T    its reverberation time in s; R taken as Sabine's\n"
    "                            absorption area 0.161 V / T (small mean absorption)\n";

const std::vector<std::string>& listener_options()
{
    // Each of these takes a value; read_listener decides which of them may go together.
    static const std::vector<std::string> names = {"distance", "directivity", "room-constant", "room-volume",
                                                   "reverberation-time"};
    return names;
}

namespace {

// "V" or "V UNIT" where the unit is one of two spellings of each choice:
// the value times that unit's factor.
struct Scaled {
    const char* text;
    double factor;
};

// Reads option `name`, which must be present because its value is dereferenced. A unit, if
// written, must be one of `units`, and the value is multiplied by that unit's factor before the
// range check. For example, "1000 ft3" with the room-volume list gives 1000 × 0.3048³ ≈ 28.3.
double scaled_value(const Args& args, const std::string& name, std::initializer_list<Scaled> units,
                    const char* unit_list)
{
    const std::string text = *args.get(name);
    const auto number = leading_number(text);
    if (!number) throw UsageError("--" + name + ": \"" + printable(text) + "\" is not a number with an optional unit");
    const std::string unit = normalised_unit(text.substr(number->used));
    double value = number->value;
    if (!unit.empty()) {
        const Scaled* found = nullptr;
        for (const Scaled& u : units)
            if (unit == u.text) found = &u;
        if (!found) throw UsageError("--" + name + ": unknown unit \"" + printable(text.substr(number->used)) +
                                     "\" (units: " + unit_list + ")");
        value *= found->factor;
    }
    check_range(name, value, text);
    return value;
}

}  // namespace

// Without --distance, any other listener option is an error and the result is empty. Otherwise the
// room comes either from --room-constant or from --room-volume with --reverberation-time, never
// from both.
std::optional<acoustics::Listener> read_listener(const Args& args)
{
    const bool room_constant = args.has("room-constant");
    const bool volume = args.has("room-volume");
    const bool time = args.has("reverberation-time");
    if (!args.has("distance")) {
        for (const char* other : {"directivity", "room-constant", "room-volume", "reverberation-time"})
            if (args.has(other)) throw UsageError(std::string("--") + other + " needs --distance");
        return std::nullopt;
    }
    if (room_constant && (volume || time))
        throw UsageError("--room-constant replaces --room-volume and --reverberation-time; give one or the other");
    // Giving only one of volume and reverberation time is refused.
    if (volume != time) throw UsageError("--room-volume and --reverberation-time go together");
    acoustics::Listener l;
    constexpr double ft = 0.3048;
    // The distance reuses the altitude units, m and ft.
    l.distance = value_in_base_unit(*args.get("distance"), units::Altitude, "--distance");
    check_range("distance", l.distance, *args.get("distance"));
    // Without --directivity the Listener keeps its own default.
    if (args.has("directivity")) l.directivity = *args.number("directivity");
    if (room_constant)
        l.room_constant = scaled_value(args, "room-constant",
                                       {{"m2", 1}, {"m\xc2\xb2", 1}, {"ft2", ft * ft}, {"ft\xc2\xb2", ft * ft}},
                                       "m2, ft2");
    if (volume) {
        const double v = scaled_value(args, "room-volume",
                                      {{"m3", 1}, {"m\xc2\xb3", 1}, {"ft3", ft * ft * ft}, {"ft\xc2\xb3", ft * ft * ft}},
                                      "m3, ft3");
        const double t = scaled_value(args, "reverberation-time", {{"s", 1}}, "s");
        // The room constant is derived from volume and time. The range check names both options,
        // since either one can push the result out of range.
        l.room_constant = acoustics::room_constant_from_reverberation(v, t);
        check_range("room-constant", l.room_constant, *args.get("room-volume"), "--room-volume / --reverberation-time");
    }
    return l;
}

// Only blanks are trimmed, and an empty name, an over-long name or a name containing a NUL is
// refused. For example, "  AB1 " gives A, B, 1, a NUL, then blanks to the end of the field.
std::array<char, TALVERO_DESIGNATION_LEN> name_field(const std::string& text)
{
    std::array<char, TALVERO_DESIGNATION_LEN> field;
    field.fill(' ');
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    const std::string trimmed = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // A longer name would be cut and another fan (or series) computed under it.
    if (trimmed.empty() || trimmed.size() > TALVERO_DESIGNATION_MAX)
        throw UsageError("a fan designation or product code has 1 to 15 characters: \"" + printable(text) + "\"");
    if (trimmed.find('\0') != std::string::npos) throw UsageError("a designation holds a NUL character");
    // min guards the copy, and the NUL is written only when the name leaves room for it.
    const std::size_t n = std::min(trimmed.size(), field.size());
    std::memcpy(field.data(), trimmed.data(), n);
    if (n < field.size()) field[n] = '\0';
    return field;
}

std::string decimal_text(double value, int decimals)
{
    // Non-finite values are passed to format_number unchanged.
    if (!std::isfinite(value)) return format_number(value);
    std::string text = format_fixed(value, decimals);
    // Zeros are stripped only after a decimal point, so "1450" keeps its own zeros. A rounded
    // negative zero is also caught: -0.04 with 1 decimal goes "-0.0", then "-0.", then "-0", then
    // "0".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

// Codes 101 and 102 do not name the series, and 105 puts the name at the end. Any other code is
// described by the library, with the description added only when the library returns one.
std::string selection_message(int code, const std::string& name)
{
    switch (code) {
    case 101: return "Unsupported input option";
    case 102: return "Wrong input data";
    case 103: return name + " - The required archive doesn't exist";
    case 104: return name + " - The required fan doesn't exist";
    case 105: return "There is no fan in the selected archive compatible with input data - " + name;
    default: {
        const char* text = talvero_code_description(code);
        return name + " - library code " + std::to_string(code) + (text ? std::string(": ") + text : "");
    }
    }
}

}  // namespace talvero::cli
