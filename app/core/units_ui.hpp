// Unit symbols and number display for the windows. The tables themselves are
// in units/units.hpp.
#pragma once

#include <QString>

#include "core/global.hpp"

namespace soral {

// Symbol of input unit `unit` of quantity `quantity` (0 flow .. 4 density).
QString input_unit_symbol(int quantity, int unit);

// Further symbols the windows show.
namespace unit_text {
inline const QString mm = QStringLiteral("mm");
inline const QString kW = QStringLiteral("kW");
inline const QString m_s = QStringLiteral("m/s");
inline const QString rpm = QStringLiteral("rpm");
inline const QString dBA = QStringLiteral("dBA");
inline const QString dB = QStringLiteral("dB");
inline const QString Hz = QStringLiteral("Hz");
inline const QString sfp = QStringLiteral("kW/(m³/s)");
inline const QString h = QStringLiteral("h");
inline const QString N = QStringLiteral("N");
}  // namespace unit_text

// floor(value × 10^decimals + c) / 10^decimals: half up with c = 0.5, or
// with c = 0.4999999 where a field asks for it.
double round_half_up(double value, int decimals, double c = 0.5);

// The shortest decimal text of `value` (at most 15 significant digits) with
// the given decimal separator: 1.7, 5885.78, -40, 0.4.
QString shortest_text(double value, QChar decimal);

// A value shown with at most `decimals` decimals ("0.##" is 2), rounded half
// up, in its shortest form with the user's decimal separator.
QString display_number(double value, int decimals, double c = 0.5);

// Reads a number typed with the user's decimal separator; empty, "-" or a
// lone separator give 0.
double parse_number(const QString& text);

}  // namespace soral
