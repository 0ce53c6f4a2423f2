// talvero belt: V-belt drives between a motor and one fan of the archives.
#include <array>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

const char* const kUsage =
    "usage: talvero belt \"DESIGNATION\" --fan-speed RPM --power KW --section \"SPA[ LOW[,HIGH]]\"\n"
    "                    [--poles 8|6|4|2] [--frequency 50|60] [--life H] [--speed-change RPM]\n"
    "                    [--centre-distance MM] [--bushes]\n"
    "                    [--motor SPEED,POWER,SHAFT,SERVICE,RADIAL,LIFE,ball|roller]\n"
    "                    [--motor-speed RPM --motor-power KW --shaft MM --radial-load N\n"
    "                     --motor-life H [--bearing ball|roller]] [--service-factor F]\n"
    "                    [--check MOTOR_PULLEY,FAN_PULLEY,BELTS] [--detail N]\n"
    "                    [--format table|csv|json]\n"
    "\n"
    "Lists every feasible V-belt drive between a motor and the fan DESIGNATION\n"
    "(for example \"FAM 400 R\"), ordered by number of belts, then motor-side small pulley.\n"
    "\n"
    "  --fan-speed RPM        fan speed wanted\n"
    "  --power KW             power the drive must carry; chooses the standard motor\n"
    "  --section TEXT         belt section (SPZ, SPA, SPB, SPC), optionally followed by a\n"
    "                         blank and the number of belts to try, or a range LOW,HIGH\n"
    "                         (quote it: --section \"SPB 2,4\"); default every count 1 to 10\n"
    "  --poles N              motor poles, default 4\n"
    "  --frequency HZ         mains frequency, default 50 (60 uses the 60 Hz motors)\n"
    "  --life H               fan bearing life required, default 40000 h\n"
    "  --speed-change RPM     largest difference from the fan speed wanted, default 50\n"
    "  --centre-distance MM   prescribed centre distance, default none\n"
    "  --bushes               keep only drives whose two pulleys both take a taper bush\n"
    "  --motor ...            a motor of your own instead of the standard table: rated\n"
    "                         speed rpm, power kW, shaft mm, service factor (0 = 1.3),\n"
    "                         nominal radial load N, nominal bearing life h, bearing type.\n"
    "                         Such a motor is always sized with a 100 rpm speed band.\n"
    "  --motor-speed RPM      a motor of your own, as the belt window's Custom dialog takes\n"
    "  --motor-power KW       it: rated speed and power (kW), motor shaft diameter (mm),\n"
    "  --shaft MM             nominal radial load (N) and nominal bearing life (h) of its\n"
    "  --radial-load N        bearings, all above 0, and the bearing type (default ball).\n"
    "  --motor-life H         Such a motor is always sized with a 100 rpm speed band.\n"
    "  --bearing ball|roller\n"
    "  --service-factor F     motor service factor, above 0 (default 1.3)\n"
    "  --check M,F,Z          check one drive: motor pulley mm, fan pulley mm, belts.\n"
    "                         The centre distance then follows from the standard belt length.\n"
    "  --detail N             every value of drive N of the list\n"
    "  --format F             table (default), csv or json\n";

// Shortest text of a value, whole numbers without an exponent (30, not 3e+01).
std::string plain(double value)
{
    // Whole finite values below 1e15 in magnitude print with no decimals, so 30.0 gives "30";
    // fractions, larger values and non-finite ones go to format_number.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) return format_fixed(value, 0);
    return format_number(value);
}

// Shortest text that reads back as the same single-precision value, which is
// how the library stores its reals (7.15, not 7.1500000953674316).
std::string single(float value)
{
    if (!std::isfinite(value) || value == std::floor(value)) return plain(value);
    // The first precision whose text reads back as the same float wins. For 7.15f, precision 1
    // gives "7" and precision 2 gives "7.2", neither equal, and precision 3 gives "7.15". Nine
    // significant digits always round-trip a float.
    for (int precision = 1; precision <= 9; ++precision) {
        std::ostringstream text;
        text << std::setprecision(precision) << value;
        if (std::stof(text.str()) == value) return text.str();
    }
    return plain(value);
}

// The roller-bearing exponent as the desktop program stores it (this decimal
// literal, not the double nearest to 10/3), so a drive shown there is
// reproduced here exactly.
constexpr double kRollerExponent = 3.33333333333333;

// Values given as a comma-separated list of numbers.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(part);
    // getline drops an empty field at the end, so it is added back: "1,2," gives three parts with
    // the last one empty, and parse_number then names that field instead of the count check seeing
    // only two. An empty text gives no parts.
    if (!text.empty() && text.back() == ',') parts.emplace_back();
    return parts;
}

// Turns the library's outcome code into a message that names the designation or section given.
// Codes not listed here fall back to the library's own description, which is appended only when it
// is not null.
std::string message(int code, const BeltInput& in, const std::string& designation, const std::string& section)
{
    // The speed band quoted for code 206 is the --speed-change given, or 50 when it is 0 (not
    // given), the default the usage text names.
    const std::string band = plain(in.speed_change > 0 ? in.speed_change : 50);
    switch (code) {
    case 201: return "the belt section \"" + section + "\" is not of the form SECTION[ LOW[,HIGH]] (e.g. \"SPB 2,4\")";
    case 202: return "no fan archive for \"" + designation + "\" in the data folder";
    case 203: return "fan \"" + designation + "\" is not in its series archive";
    case 204: return "with a standard motor the fan power and the motor poles must both be above 0";
    case 205: return "the motor's radial load, bearing life and bearing exponent must all be above 0";
    case 206:
        return "no belt drive reaches the fan speed within the allowed change of " +
               (in.motor_power > 0 && in.motor_speed > 0 ? std::string("100") : band) +
               " rpm; try a wider --speed-change, another section or belt range";
    case 210: return "the belt catalogue (cinghie.arc) is missing from the data folder or empty";
    case 211: return "belt section \"" + section + "\" is not in the belt catalogue";
    case 212: return "the motor must have 8, 6, 4 or 2 poles";
    case 213: return "a motor of your own needs a rated speed and a mains frequency above 0";
    case 214: return "checking needs a motor pulley, a fan pulley and a number of belts of 1 or more";
    case 215: return "unknown calculation mode";
    case 216: return "the fan speed must not be 0";
    case 217: return "the motor-side pulley would turn slower than the belt catalogue allows for this section";
    case 218: return "the smaller pulley is not a standard small-pulley diameter of the section";
    case 219: return "the larger pulley is not a standard pulley diameter of the section";
    case 220: return "the belts cannot transmit the design power (motor power times service factor)";
    case 221: return "the belt speed is above the section's maximum";
    case 222: return "the centre distance is below 0.7 times the sum of the pulley diameters";
    case 223: return "the centre distance is not below twice the sum of the pulley diameters";
    default: {
        const char* text = talvero_code_description(code);
        return "belt calculation failed with code " + std::to_string(code) + (text ? std::string(": ") + text : "");
    }
    }
}

// The motor of the user's own from its separate options, as the belt
// window's Custom dialog sends it (the same roller exponent included).
// Returns false when none of them is given.
bool read_custom_motor(const Args& args, BeltInput& in)
{
    static const char* const kValues[] = {"motor-speed", "motor-power", "shaft", "radial-load", "motor-life"};
    // Any one of the six options, even --bearing alone, makes this a custom motor, and then all
    // five values are required.
    bool any = args.has("bearing");
    for (const char* name : kValues) any = any || args.has(name);
    if (!any) return false;
    // Checked before any value is read, so the two ways of giving a motor never mix.
    if (args.has("motor")) throw UsageError("give the motor either with --motor or with the separate options");
    double values[5] = {};
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string name = kValues[k];
        const auto v = args.number(name);  // above 0, within its range
        if (!v)
            throw UsageError("a motor of your own needs --motor-speed, --motor-power, --shaft, --radial-load and "
                             "--motor-life (--" + name + " is missing)");
        values[k] = *v;
    }
    in.motor_speed = values[0];
    in.motor_power = values[1];
    in.motor_shaft = values[2];
    in.motor_radial_load = values[3];
    in.motor_life = values[4];
    // Without --bearing the motor gets the ball-bearing exponent 3.
    const std::string bearing = args.get_or("bearing", "ball");
    if (bearing == "ball")
        in.motor_exponent = 3.0;
    else if (bearing == "roller")
        in.motor_exponent = kRollerExponent;
    else
        throw UsageError("--bearing must be ball or roller");
    return true;
}

// A whole number; nothing for a value without one (an unbounded life).
std::string whole(double value) { return std::isfinite(value) ? format_fixed(value, 0) : std::string(); }

// Values the library would quietly take another way (a frequency of 55 Hz
// as 50, a negative life as the default, a centre distance of 1e300 mm as a
// meaningless integer, a range "5,1" in reverse, 1.5 belts as 1) are
// refused here, naming the option. Every plain number is checked against the
// range every command shares when it is read (Args::number).
void check_belt_options(const Args& args, const std::string& section)
{
    // Also true for values such as 1e20; a NaN compares unequal and fails. This lambda hides the
    // function whole() inside this function.
    auto whole = [](double v) { return v == std::floor(v); };
    // Each value is read only for its range check, so a bad number is refused here, naming its
    // option, before anything is built; the results are discarded.
    for (const char* name : {"frequency", "poles", "fan-speed", "power", "life", "centre-distance", "speed-change"})
        args.number(name);
    // "SECTION[ LOW[,HIGH]]": whole belt counts from 1 to 10, the lower first.
    const auto blank = section.find(' ');
    // "SPA" alone has no blank and so nothing to check; "SPB 2,4" gives the range "2,4".
    const std::string range = blank == std::string::npos ? "" : section.substr(blank + 1);
    // A range of blanks only, as in "SPA ", is treated like no range.
    if (range.find_first_not_of(' ') != std::string::npos) {
        const auto comma = range.find(',');
        std::vector<double> counts;
        try {
            // With no comma, substr(0, npos) reads the whole range as the lowest count. With "SPB
            // 2," the comma ends the text, so only the lowest count is read.
            counts.push_back(parse_number(range.substr(0, comma), "--section lowest belt count"));
            if (comma != std::string::npos && comma + 1 < range.size())
                counts.push_back(parse_number(range.substr(comma + 1), "--section highest belt count"));
        } catch (const UsageError&) {
            // Any parse error of either count becomes one message that quotes the section with its
            // control bytes made printable.
            throw UsageError("--section: the belt counts of \"" + printable(section) +
                             "\" must be whole numbers, as in \"SPA 2\" or \"SPA 2,4\"");
        }
        for (double n : counts)
            if (n < 1 || n > 10 || !whole(n))
                throw UsageError("--section: belt counts run from 1 to 10, not " + format_number(n));
        // "5,1" is refused rather than taken in reverse.
        if (counts.size() == 2 && counts[0] > counts[1])
            throw UsageError("--section: the lowest belt count comes first (\"" + printable(section) + "\")");
    }
    // Only a three-part --check is validated here; any other count of parts is reported in
    // run_belt, which runs after this.
    if (auto check = args.get("check")) {
        const auto parts = split(*check);
        if (parts.size() == 3) {
            const double motor = parse_number(parts[0], "--check motor pulley");
            const double fan = parse_number(parts[1], "--check fan pulley");
            const double belts = parse_number(parts[2], "--check belts");
            // The negated comparisons also fail for a NaN.
            if (!(motor >= 1) || !(fan >= 1) || !whole(motor) || !whole(fan))
                throw UsageError("--check: pulley diameters are whole millimetres from 1 up");
            if (belts < 1 || belts > 10 || !whole(belts)) throw UsageError("--check: the number of belts is a whole number from 1 to 10");
            // Beyond being whole and at least 1, each diameter must lie in the shared "pulley"
            // range.
            check_range("pulley", motor, parts[0], "--check motor pulley");
            check_range("pulley", fan, parts[1], "--check fan pulley");
        }
    }
}

// Reads and checks every option, builds one BeltInput and makes a single call to
// GET_CALCULATION_MULTI_BELT. A nonzero outcome code becomes a Failure. Otherwise it prints either
// every value of the drive chosen with --detail or the whole list.
int run_belt(const std::vector<std::string>& words, Context& context)
{
    // --bushes is the only option that takes no value.
    Args args(words, {"bushes"});
    args.reject_unknown({"fan-speed", "power", "section", "poles", "frequency", "life", "speed-change",
                         "centre-distance", "bushes", "motor", "check", "detail", "format", "motor-speed",
                         "motor-power", "shaft", "service-factor", "radial-load", "motor-life", "bearing"});
    if (args.positional().size() != 1) throw UsageError("belt takes one fan designation (quote it: \"FAM 400 R\")");
    const std::string designation = args.positional()[0];
    if (designation.empty() || designation.size() > TALVERO_DESIGNATION_MAX)
        throw UsageError("the designation must have 1 to 15 characters");
    const Format format = parse_format(args.get_or("format", "table"));
    const auto fan_speed = args.number("fan-speed");
    if (!fan_speed) throw UsageError("--fan-speed is required");
    const auto power = args.number("power");
    const auto section = args.get("section");
    if (!section) throw UsageError("--section is required");
    // The length limit leaves room in the belt buffer for the terminator written at
    // `section->size()`.
    if (section->empty() || section->size() >= TALVERO_BELT_DESCRIPTION_LEN)
        throw UsageError("--section must have 1 to 29 characters");
    // A NUL would end the C string early inside the buffer.
    if (section->find('\0') != std::string::npos) throw UsageError("--section holds a NUL character");
    check_belt_options(args, *section);

    BeltInput in;
    // Zeroing makes every field that is not set below 0. The usage text gives 0 the meaning of
    // "default" for the service factor and of "none" for the centre distance.
    std::memset(&in, 0, sizeof in);
    // Mode 1 with --bushes and 2 otherwise; --check replaces it with 3 further down.
    in.mode = args.has("bushes") ? 1 : 2;
    in.centre_distance = args.number("centre-distance").value_or(0);
    in.bearing_life = args.number("life").value_or(0);
    in.fan_speed = *fan_speed;
    in.fan_power = power.value_or(0);
    // Frequency 50 and 4 poles are the defaults; life, power, speed change and centre distance
    // default to 0.
    in.frequency = args.number("frequency").value_or(50);
    in.poles = args.number("poles").value_or(4);
    in.speed_change = args.number("speed-change").value_or(0);
    // Called before --motor is read, so read_custom_motor can refuse the two forms together.
    const bool own_motor = read_custom_motor(args, in);
    if (auto motor = args.get("motor")) {
        const auto parts = split(*motor);
        if (parts.size() != 7)
            throw UsageError("--motor needs SPEED,POWER,SHAFT,SERVICE,RADIAL,LIFE,ball|roller");
        // Each value within the range of its separate option (a service factor of 0 is the default).
        const auto part = [&](std::size_t k, const char* name, const char* shown) {
            const double v = parse_number(parts[k], shown);
            if (!(k == 3 && v == 0)) check_range(name, v, parts[k], shown);
            return v;
        };
        in.motor_speed = part(0, "motor-speed", "--motor speed");
        in.motor_power = part(1, "motor-power", "--motor power");
        in.motor_shaft = part(2, "shaft", "--motor shaft");
        in.service_factor = part(3, "service-factor", "--motor service factor");
        in.motor_radial_load = part(4, "radial-load", "--motor radial load");
        in.motor_life = part(5, "motor-life", "--motor bearing life");
        if (parts[6] == "ball")
            in.motor_exponent = 3.0;
        else if (parts[6] == "roller")
            in.motor_exponent = kRollerExponent;
        else
            throw UsageError("--motor bearing type must be ball or roller");
    } else if (!own_motor && !power) {
        // Power is optional only when a motor is given: a standard motor is chosen from the table
        // by the power.
        throw UsageError("--power is required with a standard motor");
    }
    if (auto factor = args.number("service-factor")) {
        // The service factor from --service-factor replaces the one from --motor only when --motor
        // is absent; given together they are refused.
        if (args.has("motor")) throw UsageError("--service-factor and --motor both give the service factor");
        in.service_factor = *factor;
    }
    if (auto check = args.get("check")) {
        const auto parts = split(*check);
        // The values themselves were already checked in check_belt_options; here a count other
        // than three is reported.
        if (parts.size() != 3) throw UsageError("--check needs MOTOR_PULLEY,FAN_PULLEY,BELTS");
        in.mode = 3;
        in.motor_pulley = parse_number(parts[0], "--check motor pulley");
        in.fan_pulley = parse_number(parts[1], "--check fan pulley");
        in.belts = parse_number(parts[2], "--check belts");
        // A custom motor is sized anyway, so this is only a warning on err and the run goes on.
        if (in.motor_power > 0 && in.motor_speed > 0)
            context.err << "talvero: a motor of your own is always sized; --check is not applied\n";
    }
    std::optional<int> detail;
    if (auto n = args.number("detail")) detail = static_cast<int>(*n);  // a whole number from 1 to 30

    // Both names are passed as blank-filled fixed-size buffers terminated right after the text;
    // the length checks above keep the terminator inside each buffer.
    char name[TALVERO_DESIGNATION_LEN];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, designation.data(), designation.size());
    name[designation.size()] = '\0';
    char belt[TALVERO_BELT_DESCRIPTION_LEN];
    std::memset(belt, ' ', sizeof belt);
    std::memcpy(belt, section->data(), section->size());
    belt[section->size()] = '\0';
    // Zero-initialised, so the entries the library leaves unfilled keep 0 belts, and the first one
    // of those ends the list.
    std::array<BeltResult, TALVERO_BELT_RESULTS> drives{};
    double code = 0;
    // Only the input, the designation, the section, the outcome code and the result array are
    // passed; the other arguments are null.
    GET_CALCULATION_MULTI_BELT(nullptr, nullptr, &in, name, belt, nullptr, nullptr, nullptr, &code, drives.data());
    // The outcome code comes back as a double and is rounded to an int.
    const int error = static_cast<int>(std::lround(code));
    // The code is appended to the message text; the Failure's own code field keeps its default 0.
    if (error != 0) throw Failure(message(error, in, designation, *section) + " (code " + std::to_string(error) + ")");
    std::size_t count = 0;
    while (count < drives.size() && drives[count].belts != 0) ++count;

    if (detail) {
        // --detail is 1-based, so 3 means drives[2], and it must not exceed the drives listed.
        if (static_cast<std::size_t>(*detail) > count)
            throw UsageError("--detail " + std::to_string(*detail) + ": the list has " + std::to_string(count) +
                             " drive(s)");
        const BeltResult& r = drives[static_cast<std::size_t>(*detail - 1)];
        // Only the value column is numeric, so JSON writes units and field names as strings.
        Table t{{"field", "value", "unit"}, {false, true, false}, {}};
        auto add = [&](const char* field, const std::string& value, const char* unit) {
            t.rows.push_back({field, value, unit});
        };
        add("motor poles", std::to_string(r.poles), "");
        add("motor speed", std::to_string(r.motor_speed), "rpm");
        add("belts", std::to_string(r.belts), "");
        add("motor pulley", std::to_string(r.motor_pulley), "mm");
        add("fan pulley", std::to_string(r.fan_pulley), "mm");
        add("fan speed", std::to_string(r.fan_speed), "rpm");
        add("fan speed asked", single(r.fan_speed_asked), "rpm");
        add("transmissible power", single(r.transmissible_power), "kW");
        add("design power", single(r.design_power), "kW");
        add("fan power", single(r.fan_power), "kW");
        add("motor power", single(r.motor_power), "kW");
        // An unbounded (non-finite) life is shown as empty text.
        add("fan bearing life", whole(r.fan_bearing_life), "h");
        // Multiplied by 1000 to show in N; the other shaft loads and the static tension below are
        // scaled the same way.
        add("dynamic shaft load", whole(r.dynamic_shaft_load * 1000.0), "N");
        add("centre distance", std::to_string(r.centre_distance), "mm");
        add("belt length", std::to_string(r.belt_length), "mm");
        add("arc of contact", std::to_string(r.arc_of_contact), "rad (whole)");
        add("length factor", single(r.length_factor), "");
        add("arc factor", single(r.arc_factor), "");
        add("belt speed", format_fixed(r.belt_speed, 1), "m/s");
        // These rows are listed only outside check mode.
        if (in.mode != 3) {
            add("fan bush", r.fan_bush ? std::to_string(r.fan_bush) : std::string("none"), "");
            add("motor bush", r.motor_bush ? std::to_string(r.motor_bush) : std::string("none"), "");
            add("motor shaft", std::to_string(r.motor_shaft), "mm");
            add("fan shaft", std::to_string(r.fan_shaft), "mm");
            add("motor bearing life", whole(r.motor_bearing_life), "h");
            add("static belt tension", whole(r.static_tension * 1000.0), "N");
            add("test deflection", format_fixed(r.test_deflection, 1), "mm");
            add("test force", whole(r.test_force), "N");
            add("static shaft load", whole(r.static_shaft_load * 1000.0), "N");
            add("motor nominal radial load", whole(r.motor_radial_load), "N");
            add("motor nominal bearing life", whole(r.motor_nominal_life), "h");
            add("motor bearing exponent", single(r.motor_exponent), "");
        }
        // bush "none" is text in a numeric column: JSON writes it as a number only when it is one
        if (format == Format::Json)
            for (auto& row : t.rows)
                if (row[1] == "none") row[1] = "0";
        t.print(context.out, format);
        return 0;
    }

    // Every column is numeric; a bearing life may still be empty text when it is unbounded.
    Table t{{"#", "grooves", "motor pulley mm", "fan pulley mm", "speed rpm", "bearing life h", "centre dist. mm",
             "belt length mm", "belt speed m/s"},
            std::vector<bool>(9, true),
            {}};
    for (std::size_t k = 0; k < count; ++k) {
        const BeltResult& r = drives[k];
        t.rows.push_back({std::to_string(k + 1), std::to_string(r.belts), std::to_string(r.motor_pulley),
                          std::to_string(r.fan_pulley), std::to_string(r.fan_speed), whole(r.fan_bearing_life),
                          std::to_string(r.centre_distance), std::to_string(r.belt_length),
                          format_fixed(r.belt_speed, 1)});
    }
    // The summary is written only for the table format and only when drives exist, using the motor
    // and design power of the first drive; an empty list prints just the headers and still returns
    // 0.
    if (format == Format::Table && count > 0) {
        const BeltResult& r = drives[0];
        context.out << count << (count == 1 ? " drive" : " drives") << ", motor " << single(r.motor_power)
                    << " kW " << r.motor_speed << " rpm (" << r.poles << " poles), design power "
                    << format_fixed(r.design_power, 3) << " kW\n";
    }
    t.print(context.out, format);
    return 0;
}

// Registers "belt" at start-up with its full help text.
const Register registration{{"belt", "V-belt drives between a motor and a fan", kUsage, run_belt}};

}  // namespace
}  // namespace talvero::cli
