/*
 * Holds the range table of the numeric command-line inputs and turns a failed check into the
 * message shown to the user. find_limit looks a name up in kLimits, within tests a value against
 * one entry, and rule builds that entry's sentence from its bounds, unit and note. range_problem
 * ties them together and returns empty text when the value passes. The entries are constant, and
 * the Limit pointers handed out point into the static table.
 */
#include "options/option_limits.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace talvero::options {
namespace {

// Backing arrays for the `only` spans of poles and frequency; a value is matched against these
// lists by equality, not by the lowest-to-highest range.
constexpr std::array<double, 4> kPoles = {2, 4, 6, 8};
constexpr std::array<double, 2> kFrequencies = {50, 60};

// Generous ends: the largest fans move a few million m3/h at a few
// thousand Pa; mine shafts go a few thousand metres below the sea and the
// density formula has no air above 44 km.
constexpr Limit kLimits[] = {
    // The duty.
    {"flow", 0, 1e8, true, false, {}, "m3/h", {}},
    {"pressure", 0, 1e6, true, false, {}, "Pa", {}},
    {"temperature", -273.15, 10000, true, false, {}, "\xc2\xb0" "C", "absolute zero"},
    {"altitude", -10000, 20000, false, false, {}, "m", {}},
    {"density", 0, 100, true, false, {}, "kg/m3", {}},
    {"power-correction", 0, 1000, false, false, {}, "%", {}},
    {"motor-efficiency", 0, 100, true, false, {}, "%", {}},
    // Belt drives.
    {"fan-speed", 0, 100000, true, false, {}, "rpm", {}},
    {"power", 0, 100000, true, false, {}, "kW", {}},
    {"poles", 2, 8, false, true, kPoles, {}, {}},
    {"frequency", 50, 60, false, false, kFrequencies, "Hz", {}},
    {"life", 0, 1e7, false, false, {}, "h", "the default"},
    {"bearing-life", 0, 1e7, false, false, {}, "h", "the default"},
    {"speed-change", 0, 100000, false, false, {}, "rpm", "the default"},
    {"centre-distance", 0, 100000, false, false, {}, "mm", "none"},
    {"service-factor", 0, 10, true, false, {}, {}, {}},
    {"motor-speed", 0, 100000, true, false, {}, "rpm", {}},
    {"motor-power", 0, 100000, true, false, {}, "kW", {}},
    {"shaft", 0, 10000, true, false, {}, "mm", {}},
    {"radial-load", 0, 1e9, true, false, {}, "N", {}},
    {"motor-life", 0, 1e7, true, false, {}, "h", {}},
    {"pulley", 1, 100000, false, true, {}, "mm", {}},
    {"belts", 1, 10, false, true, {}, {}, {}},
    {"detail", 1, 30, false, true, {}, {}, {}},
    {"drive", 1, 30, false, true, {}, {}, {}},
    // Sound lines.
    {"points", 2, 100, false, true, {}, {}, {}},
    // Sound pressure where a listener stands.
    {"distance", 0, 10000, true, false, {}, "m", {}},
    {"directivity", 1, 100, false, false, {}, {}, {}},
    {"room-constant", 0, 1e7, true, false, {}, "m2", {}},
    {"room-volume", 0, 1e8, true, false, {}, "m3", {}},
    {"reverberation-time", 0, 100, true, false, {}, "s", {}},
};

std::string text(double v)
{
    char buffer[32];
    // Fixed notation with the shortest digits that give back the value: 1e8 prints as 100000000
    // and -273.15 as -273.15, never in exponent form.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return std::string(buffer, r.ptr);
}

std::string with_unit(double v, std::string_view unit)
{
    return unit.empty() ? text(v) : text(v) + " " + std::string(unit);
}

std::string rule(const Limit& l)
{
    if (!l.only.empty()) {
        std::string s = "must be ";
        for (std::size_t i = 0; i < l.only.size(); ++i) {
            // Joins the values with commas and a final "or": poles give "must be 2, 4, 6 or 8",
            // and frequency gives "must be 50 or 60 Hz".
            if (i) s += i + 1 == l.only.size() ? " or " : ", ";
            s += text(l.only[i]);
        }
        return l.unit.empty() ? s : s + " " + std::string(l.unit);
    }
    if (l.whole) return "must be a whole number from " + text(l.lowest) + " to " + with_unit(l.highest, l.unit);
    const std::string note = l.note.empty() ? "" : " (" + std::string(l.note) + ")";
    const std::string high = with_unit(l.highest, l.unit);
    // The wording depends on the lowest bound. Flow reads "must be positive and not above
    // 100000000 m3/h", life reads "must not be negative (0: the default) or above 10000000 h", and
    // altitude reads "must lie from -10000 m to 20000 m".
    if (l.lowest == 0)
        return l.above_lowest ? "must be positive and not above " + high
                              : "must not be negative" + (note.empty() ? "" : " (0: " + std::string(l.note) + ")") +
                                    " or above " + high;
    if (l.above_lowest) return "must lie above " + with_unit(l.lowest, l.unit) + note + " and not above " + high;
    return "must lie from " + with_unit(l.lowest, l.unit) + note + " to " + high;
}

bool within(const Limit& l, double v)
{
    // NaN and the infinities are refused before any test that depends on the entry.
    if (!std::isfinite(v)) return false;
    if (!l.only.empty()) {
        // An only list replaces the range: a frequency of 55 lies between 50 and 60 but is
        // refused.
        for (double allowed : l.only)
            if (v == allowed) return true;
        return false;
    }
    // A belt count of 2.5 is refused even though it lies within 1 to 10.
    if (l.whole && v != std::floor(v)) return false;
    return (l.above_lowest ? v > l.lowest : v >= l.lowest) && v <= l.highest;
}

}  // namespace

const Limit* find_limit(std::string_view name)
{
    // Linear search in which the first entry with the name wins; each name appears once in
    // kLimits.
    for (const Limit& l : kLimits)
        if (l.name == name) return &l;
    return nullptr;
}

std::string range_problem(std::string_view name, double value)
{
    const Limit* l = find_limit(name);
    // An input without a table entry must still be finite.
    if (!l) return std::isfinite(value) ? std::string() : std::string("must be a finite number");
    return within(*l, value) ? std::string() : rule(*l);
}

}  // namespace talvero::options
