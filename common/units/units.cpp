/*
 * Converts selection inputs between the units listed for each quantity and supplies the factors
 * for result values. convert checks the quantity and both units against unit_count, then reads
 * factors from a table built once on first use. Temperature alone uses an offset as well as a
 * factor. unit_symbol and default_units give the labels and the starting unit indices, in the same
 * quantity order.
 */
#include "units/units.hpp"

namespace talvero::units {
namespace {

using Table = std::array<std::array<std::array<double, 4>, 6>, 5>;

Table make_table()
{
    Table t{};
    // Volume flow: m³/h, m³/s, l/s, cfm.
    t[0][0] = {1, 1 / 3600.0, 1 / 3.6, 1 / 1.6990107955};
    t[0][1] = {3600, 1, 1000, 1 / 0.0004719474432};
    t[0][2] = {3.6, 0.001, 1, 1 / 0.4719474432};
    t[0][3] = {1.6990107955, 0.0004719474432, 0.4719474432, 1};
    // Pressure: Pa, N/m², mm wg, in wg.
    t[1][0] = {1, 1, 1 / 9.80665, 1 / 249.089};
    t[1][1] = {1, 1, 1 / 9.80665, 1 / 249.089};
    t[1][2] = {9.80665, 9.80665, 1, 1 / 25.4};
    t[1][3] = {249.089, 249.089, 25.4, 1};
    // Temperature: factors in "to" 0 and 1, offsets in "to" 2.
    t[2][0] = {1, 1.8, 32, 0};
    t[2][1] = {5.0 / 9.0, 1, -32, 0};
    // Altitude: m, ft.
    t[3][0] = {1, 1 / 0.3048, 0, 0};
    t[3][1] = {0.3048, 1, 0, 0};
    // Density: kg/m³, lbm/ft³.
    t[4][0] = {1, 1 / 16.018, 0, 0};
    t[4][1] = {16.018, 1, 0, 0};
    return t;
}

const Table& table()
{
    static const Table t = make_table();
    return t;
}

constexpr std::string_view kSymbols[5][4] = {
    {"m³/h", "m³/s", "l/s", "cfm"},
    {"Pa", "N/m²", "mm wg", "in wg"},
    {"°C", "°F", "", ""},
    {"m", "ft", "", ""},
    {"kg/m³", "lbm/ft³", "", ""},
};

bool valid(int quantity, int unit) { return quantity >= 0 && quantity < 5 && unit >= 0 && unit < unit_count(quantity); }

}  // namespace

std::string_view unit_symbol(int quantity, int unit)
{
    // Bounded by the table's 4 columns rather than by unit_count, so unit 2 of temperature returns
    // the empty symbol that ends its list.
    if (quantity < 0 || quantity >= 5 || unit < 0 || unit >= 4) return {};
    return kSymbols[quantity][unit];
}

int unit_count(int quantity)
{
    if (quantity < 0 || quantity >= 5) return 0;
    return quantity < 2 ? 4 : 2;
}

double conv(int quantity, int from, int to)
{
    if (quantity < 0 || quantity >= 5 || from < 0 || from >= 6 || to < 0 || to >= 4) return 0;
    return table()[static_cast<std::size_t>(quantity)][static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

double convert(int quantity, double value, int from, int to)
{
    // An out-of-range quantity or unit, or the same unit on both sides, returns the value
    // unchanged rather than an error.
    if (!valid(quantity, from) || !valid(quantity, to) || from == to) return value;
    if (quantity == Temperature) {
        // 100 from °C gives 100 * 1.8 + 32 = 212, and 212 from °F gives (212 - 32) * 5/9 = 100.
        return from == 0 ? value * conv(2, 0, 1) + conv(2, 0, 2) : (value + conv(2, 1, 2)) * conv(2, 1, 0);
    }
    return value * conv(quantity, from, to);
}

const std::array<double, 13>& imperial_factors()
{
    static const std::array<double, 13> factors = {0.58858, 0.0040264, 1, 1.341, 23.729539791744003, 1, 2.2046,
                                                   1 / 25.4, 1 / 25.4, 1 / 25.4, 1 / 25.4, 0.22481, 196.85};
    return factors;
}

std::array<int, 5> default_units(int measure_system)
{
    // Any system other than 1 falls back to the base units, index 0 for every quantity.
    if (measure_system == 1) return {3, 3, 1, 1, 1};
    return {0, 0, 0, 0, 0};
}

}  // namespace talvero::units
