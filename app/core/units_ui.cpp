/*
 * Converts unit symbols and numbers into the text the windows show, and reads typed numbers back,
 * using the decimal separator held in g().separators.
 */
#include "core/units_ui.hpp"

#include <QLocale>
#include <cmath>

#include "units/units.hpp"

namespace soral {

QString input_unit_symbol(int quantity, int unit)
{
    const std::string_view s = talvero::units::unit_symbol(quantity, unit);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

double round_half_up(double value, int decimals, double c)
{
    const double scale = std::pow(10.0, decimals);
    // Example: 1.25 with 1 decimal gives floor(12.5 + 0.5) / 10 = 1.3, while -1.25 gives
    // floor(-12.5 + 0.5) / 10 = -1.2, so ties always go toward plus infinity.
    return std::floor(value * scale + c) / scale;
}

QString shortest_text(double value, QChar decimal)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (value == 0) value = 0;  // no "-0"
    QString text = QString::number(value, 'g', 15);
    // The 'g' form switches to exponents for very small or very large values, so the fixed form
    // replaces it before the trailing zeros are chopped.
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 15);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    text.replace(QLatin1Char('.'), decimal);
    return text;
}

QString display_number(double value, int decimals, double c)
{
    return shortest_text(round_half_up(value, decimals, c), g().separators.decimal);
}

double parse_number(const QString& text)
{
    QString t = text.trimmed();
    const QChar sep = g().separators.decimal;
    if (t.isEmpty() || t == QLatin1String("-") || t == QString(sep)) return 0;
    t.replace(sep, QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0;
}

}  // namespace soral
