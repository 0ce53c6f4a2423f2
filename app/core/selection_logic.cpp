/*
 * Turns what the selection window holds into engine input and display text. Typed or pasted input
 * is filtered and read with the caller's decimal separator, brought to metric base units by
 * to_base and packed into an EngineDuty. Grid cells are formatted through number_text and sorted
 * by compare_cells, which falls back to a digit-aware text order. No state is kept here; only the
 * description lookup reads files.
 */
#include "core/selection_logic.hpp"

#include "grid/selection_grid.hpp"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/ansi.hpp"
#include "core/files.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "units/units.hpp"

namespace soral::selection {
namespace {

constexpr double kFahrenheitToCelsius = 0.5555555555555556;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A cell number, or an empty cell for a value that cannot be shown.

bool read_number(const QString& text, QChar decimal, double& value)
{
    // With a separator other than '.', a text that also holds '.' is refused, so '1.5' is no
    // number under ','. '1,5' becomes '1.5' and reads as 1.5. Infinite or NaN results count as
    // unreadable.
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (decimal != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.'))) return false;
        t.replace(decimal, QLatin1Char('.'));
    }
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

// The lines of a description text of the data directory: `base` + "_" +
// language code + ".txt", English when that language has none.
QStringList description_lines(const QString& base, const QString& data_dir, int language)
{
    const auto& codes = language_codes();
    QString code = language >= 1 && language <= 5 ? codes[at(language)] : QString();
    QStringList lines;
    // Tries the wanted language's file first, then the English one. A language outside 1..5 leaves
    // the code empty, so only English is tried.
    for (const QString& lang : {code, QStringLiteral("ENU")}) {
        if (lang.isEmpty()) continue;
        const QString path = find_path(data_dir, base + QLatin1Char('_') + lang + QStringLiteral(".txt"));
        if (path.isEmpty()) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // A tooltip, not a document: a damaged or huge file gives its start.
        const QString text = from_ansi(file.read(4096));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (!t.isEmpty()) lines << t;
        }
        // Stops at the first file that yields a non-blank line. A file holding only blank lines
        // lets the English file be tried.
        if (!lines.isEmpty()) break;
    }
    return lines;
}

}  // namespace

QString series_description(const QString& code, const QString& data_dir, int language)
{
    QStringList lines{code};
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    // The family is the text before the first dash: 'ABC-12' also looks up 'ABC'. A code with no
    // dash, or one that starts with a dash, gets no family line.
    if (dash > 0) {
        const QStringList family = description_lines(code.left(dash), data_dir, language);
        if (!family.isEmpty()) lines << family.first();
    }
    lines << description_lines(code, data_dir, language);
    return lines.join(QLatin1Char('\n'));
}

double convert_input(int field, double value, int from, int to)
{
    // The two percentage fields and same-unit requests pass through unchanged. Temperature has an
    // offset, so it cannot use a factor: 20 °C gives 20·1.8+32 = 68 °F.
    if (field < kFlow || field > kDensity || from == to) return value;
    if (field == kTemperature) {
        if (from == 0 && to == 1) return value * 1.8 + 32;
        if (from == 1 && to == 0) return (value - 32) * kFahrenheitToCelsius;
        return value;
    }
    return value * talvero::units::conv(field, from, to);
}

double to_base(const DutyInput& input, int field)
{
    const double v = input.value[at(field)];
    const int u = input.unit_of(field);
    if (u == 0) return v;
    return convert_input(field, v, u, 0);
}

EngineDuty build_engine_duty(const DutyInput& input, const DutyOptions& options)
{
    // Value-initialised, so whichever of density or temperature/altitude, and of static or total
    // pressure, is not set stays 0.
    EngineDuty d{};
    d.pressure_option = options.total_pressure ? 2 : 1;
    d.outlet = options.free_outlet ? 1 : 2;
    if (options.fixed_density) {
        d.density = to_base(input, kDensity);
    } else {
        d.temperature = to_base(input, kTemperature);
        d.altitude = to_base(input, kAltitude);
    }
    d.flow = to_base(input, kFlow);
    const double pressure = to_base(input, kPressure);
    if (options.total_pressure) {
        d.total_pressure = pressure;
    } else {
        d.static_pressure = pressure;
    }
    // A custom percentage becomes a factor (5 gives 1.05); 0 stands for the automatic choice.
    d.power_correction = options.custom_correction ? 1 + input.value[kPowerCorrection] / 100 : 0;
    return d;
}

double display_density(double temperature, int temperature_unit, double altitude, int altitude_unit)
{
    // Unit index 1 means °F or ft here; both are first brought to °C and m.
    float t = static_cast<float>(temperature_unit == 1 ? (temperature - 32) * kFahrenheitToCelsius : temperature);
    float h = static_cast<float>(altitude_unit == 1 ? altitude * 0.3048 : altitude);
    // Standard-atmosphere pressure at the altitude, then density = p / (R·T). At 20 °C and 0 m:
    // 101325 / (293.15 · 287.5) ≈ 1.202 kg/m³.
    const float p = static_cast<float>(101325.0 * std::pow((288.15 - 0.0065 * h) / 288.15, 9.807 / 0.0065 / 287.055));
    const float absolute = static_cast<float>(t + 273.15);
    return p / (static_cast<double>(absolute) * 287.5);
}

int field_decimals(int field)
{
    switch (field) {
    case kFlow:
    case kPressure:
    case kFlowReduction: return 2;
    case kTemperature: return 1;
    case kDensity: return 5;
    default: return 0;
    }
}

bool accepts_minus(int field) { return field == kTemperature || field == kAltitude; }

bool accept_char(int field, QChar ch, const QString& text, bool all_selected, QChar decimal)
{
    // Only ASCII digits pass. The separator is taken when none is present yet, or when the whole
    // text is selected and about to be replaced. A minus is taken once, wherever it is typed;
    // read_field later drops one that is not first.
    if (ch.isDigit() && ch.unicode() < 128) return true;
    if (ch == decimal) return all_selected || !text.contains(decimal);
    if (ch == QLatin1Char('-')) return accepts_minus(field) && !text.contains(QLatin1Char('-'));
    return false;
}

QChar typed_char(QChar ch, QChar decimal)
{
    return ch == QLatin1Char('.') || ch == QLatin1Char(',') ? decimal : ch;
}

bool valid_field_text(int field, const QString& text, QChar decimal)
{
    int separators = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar ch = text.at(k);
        if (ch.isDigit() && ch.unicode() < 128) continue;
        if (ch == decimal && ++separators == 1) continue;
        if (ch == QLatin1Char('-') && k == 0 && accepts_minus(field)) continue;
        return false;
    }
    return true;
}

QString pasted_number(int field, const QString& pasted, QChar decimal)
{
    QString t = pasted.trimmed();
    // A "." is the separator of the C format: it reads as the user's one.
    if (decimal != QLatin1Char('.')) {
        // With ',' as separator, '1.5' becomes '1,5'. '1.234,5' holds both characters and is
        // refused.
        if (t.contains(QLatin1Char('.')) && t.contains(decimal)) return {};
        t.replace(QLatin1Char('.'), decimal);
    }
    bool digit = false;
    // A text of only a separator or a minus has no digit and is refused.
    for (QChar ch : t) digit = digit || (ch.isDigit() && ch.unicode() < 128);
    if (!digit || !valid_field_text(field, t, decimal)) return {};
    return t;
}

ReadField read_field(const QString& text, QChar decimal)
{
    ReadField r;
    r.text = text;
    // A minus typed after the first character cannot make a number; drop it
    // from the text so what is shown is what is read.
    for (qsizetype k = r.text.size() - 1; k >= 1; --k) {
        // Walking backwards keeps the indices still to be checked valid after a removal. Index 0
        // is never removed.
        if (r.text.at(k) == QLatin1Char('-')) r.text.remove(k, 1);
    }
    const QString t = r.text.trimmed();
    // These partial entries keep the value 0, and so does any text read_number rejects.
    if (t.isEmpty() || t == QLatin1String("-") || t == QString(decimal)) return r;
    double v = 0;
    if (read_number(t, decimal, v)) r.value = v;
    return r;
}

QString number_text(double value, QChar decimal) { return shortest_text(value, decimal); }

// A long shortest form, such as that of 1/3, is cut to its first nine characters, e.g. 0.3333333.
QString entry_text(double value, QChar decimal) { return number_text(value, decimal).left(9); }

QString field_text(int field, double value, QChar decimal)
{
    // Rounded to the field's decimals first: a temperature of 1.25 rounds half up to 1.3.
    return number_text(round_half_up(value, field_decimals(field)), decimal);
}

QString cell_text(const FanValues& fan, int column, bool imperial, double motor_efficiency, QChar decimal)
{
    if (column == talvero::grid::name) {
        // The library's name field may end in NUL bytes rather than blanks.
        QString name = fan.name;
        const qsizetype end = name.indexOf(QChar(0));
        if (end >= 0) name.truncate(end);
        return name.trimmed();
    }
    if (column == talvero::grid::limit) return limit_mark(fan.limit);
    const auto value = talvero::grid::cell_value(fan.v, column, imperial, motor_efficiency);
    return value ? number_text(*value, decimal) : QString();
}

int column_decimals(int column, bool imperial)
{
    switch (column) {
    case 1:
    case 2:
    case 6: return 1;
    case 3:
    case 7: return 3;
    case 4: return 0;
    case 5: return imperial ? 0 : 1;
    default: return -1;
    }
}

QString with_decimals(const QString& text, int decimals, QChar decimal)
{
    // A text with anything besides digits, the separator and a minus is returned unchanged, e.g.
    // one with an exponent.
    if (decimals < 0 || text.isEmpty()) return text;
    for (const QChar c : text) {
        if (!c.isDigit() && c != decimal && c != QLatin1Char('-')) return text;
    }
    const qsizetype point = text.indexOf(decimal);
    // Counts the decimals already present. '2.5' with 3 wanted has 1, so two zeros are added:
    // '2.500'. '4' with 1 wanted gains the separator too: '4.0'.
    const qsizetype have = point < 0 ? 0 : text.size() - point - 1;
    if (have >= decimals) return text;
    QString out = text;
    if (point < 0 && decimals > 0) out += decimal;
    return out + QString(decimals - have, QLatin1Char('0'));
}

QString limit_mark(const QString& limit)
{
    return QString::fromLatin1(talvero::grid::limit_mark(limit.toLatin1().toStdString()));
}

QString units_text(int column, bool imperial)
{
    const QString blanks = QStringLiteral("    ");
    switch (column) {
    case 1:
    case 2: return QStringLiteral("      %");
    case 3: return (imperial ? QStringLiteral("hp") : QStringLiteral("kW")) + blanks;
    case 4: return QStringLiteral("rpm") + blanks;
    case 5: return (imperial ? QStringLiteral("fpm") : QStringLiteral("m/s")) + blanks;
    case 6: return QStringLiteral("dBA") + blanks;
    case 7: return QStringLiteral("kW/(m³/s)");
    case 8: return QStringLiteral(" -  ");
    default: return {};
    }
}

int compare_cells(const QString& a, const QString& b, QChar decimal)
{
    double x = 0;
    double y = 0;
    // Only when both cells read as numbers are they compared by value. A number against text or an
    // empty cell falls to compare_text.
    if (read_number(a, decimal, x) && read_number(b, decimal, y)) return x < y ? -1 : (y < x ? 1 : 0);
    return compare_text(a, b);
}

int compare_text(const QString& a, const QString& b)
{
    auto digit = [](QChar ch) { return ch.isDigit() && ch.unicode() < 128; };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a.at(i)) && digit(b.at(j))) {
            // Two runs of digits: the shorter run without its leading zeros
            // is the smaller number; equal lengths compare digit by digit.
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && digit(a.at(ei))) ++ei;
            while (ej < b.size() && digit(b.at(ej))) ++ej;
            // Leading zeros are skipped but a run's last digit is kept, so '000' counts as '0',
            // and '007' matches '7' here.
            qsizetype si = i;
            qsizetype sj = j;
            while (si + 1 < ei && a.at(si) == QLatin1Char('0')) ++si;
            while (sj + 1 < ej && b.at(sj) == QLatin1Char('0')) ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (c != 0) return c;
            i = ei;
            j = ej;
            continue;
        }
        const int c = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive);
        if (c != 0) return c;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    // Texts equal so far, such as '007' and '7' or 'a' and 'A', are ordered case-insensitively,
    // then case-sensitively. Only identical texts give 0.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

QString with_mnemonic(const QString& text, const QString& taken)
{
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar ch = text.at(k);
        if (!ch.isLetterOrNumber() || taken.contains(ch, Qt::CaseInsensitive)) continue;
        QString caption = text;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Every "&" before position k was doubled.
        const qsizetype shift = text.left(k).count(QLatin1Char('&'));
        caption.insert(k + shift, QLatin1Char('&'));
        return caption;
    }
    // With no free letter or digit, every '&' is still doubled so that none becomes a mnemonic.
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::vector<int> sorted_order(const std::vector<QString>& cells, bool descending, QChar decimal)
{
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort with a strict test in both directions keeps equal cells in input order,
    // descending included.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare_cells(cells[at(a)], cells[at(b)], decimal);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

std::vector<int> efficiency_order(const std::vector<float>& efficiency)
{
    return talvero::grid::efficiency_order(efficiency);
}

}  // namespace soral::selection
