/*
 * Helpers behind the catalogue windows, kept apart from the widgets. They encode and decode tree
 * node keys, split model names and entries, round the library's standard data for both unit
 * systems, parse the library's accessory text, find and read per-language description files, and
 * format the drawing window's dimension cells and clipboard table. Apart from the file reads and
 * the g() lookups of the data folder and the decimal separator, they work only on their arguments.
 */
#include "core/catalogue_logic.hpp"

#include <QFile>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

#include "core/ansi.hpp"
#include "core/files.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "units/units.hpp"

namespace soral::catalogue {

QString node_key(const TreePos& pos)
{
    return QStringLiteral("V%1-%2-%3").arg(pos.family).arg(pos.series).arg(pos.model);
}

std::optional<TreePos> parse_key(const QString& key)
{
    // Family and series allow 1 to 4 digits and model 1 to 5, so longer numbers or any extra text
    // make the key unparsable; "V2-3-14" gives {2, 3, 14}.
    static const QRegularExpression shape(QStringLiteral("^V(\\d{1,4})-(\\d{1,4})-(\\d{1,5})$"));
    const auto m = shape.match(key);
    if (!m.hasMatch()) return std::nullopt;
    return TreePos{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

ModelEntry split_entry(const QString& entry)
{
    const qsizetype comma = entry.indexOf(QLatin1Char(','));
    if (comma < 0) return {entry, {}, false};
    // Only the first comma splits, so "FAN 1,X,Y" gives name "FAN 1" and code "X,Y".
    return {entry.left(comma), entry.mid(comma + 1), true};
}

QString family_word(const QString& model_name)
{
    const QString name = model_name.trimmed();
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

QString series_code(const QString& model_name)
{
    const QString name = model_name.trimmed();
    const qsizetype first = name.indexOf(QLatin1Char(' '));
    const qsizetype second = first < 0 ? -1 : name.indexOf(QLatin1Char(' '), first + 1);
    // With "AAA 250 B1" the blanks are at 3 and 7, so the text from 8 is "B1"; a name with a
    // single blank such as "AAA 250" gives "AAA-".
    return family_word(name) + QLatin1Char('-') + (second < 0 ? QString() : name.mid(second + 1).trimmed());
}

Standards metric_standards(const std::array<double, TALVERO_STANDARDS_LEN>& data)
{
    Standards s{};
    // Library element i+2 becomes strip column i, rounded half up to three decimals: 1.23456 gives
    // floor(1234.56 + 0.5)/1000 = 1.235.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::floor(data[i + 2] * 1000 + 0.5) / 1000;
    return s;
}

Standards us_standards(const Standards& metric, double c)
{
    const auto& f = talvero::units::imperial_factors();
    // Decimals of columns 2..13 and the factor each uses.
    static constexpr std::array<int, 12> decimals = {0, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 1};
    static constexpr std::array<std::size_t, 12> factor = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Standards s{};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double m = std::pow(10.0, decimals[i]);
        // A smaller c rounds fewer values up: a converted 3.146 at two decimals gives floor(314.6
        // + 0.5)/100 = 3.15 with c = 0.5, but floor(314.6 + 0.1)/100 = 3.14 with c = 0.1.
        s[i] = std::floor(metric[i] * f[factor[i]] * m + c) / m;
    }
    return s;
}

QStringList strip_unit_captions(bool imperial)
{
    // Twelve captions, one for each strip column in the order of Standards.
    if (imperial)
        return {QStringLiteral("  [cfm]"), QStringLiteral("[in.wg]"), QStringLiteral("  [rpm]"), QStringLiteral("  [hp]"),
                QStringLiteral("[lbm-ft²]"), QStringLiteral("     [-]"), QStringLiteral("  [lbm]"), QStringLiteral(" w [in]"),
                QStringLiteral(" h [in]"), QStringLiteral(" d [in]"), QStringLiteral(" ø [in]"), QStringLiteral("   [lb]")};
    return {QStringLiteral("  [m³/h]"), QStringLiteral("   [Pa]"), QStringLiteral("  [rpm]"), QStringLiteral("  [kW]"),
            QStringLiteral(" [kgm²]"), QStringLiteral("     [-]"), QStringLiteral("    [kg]"), QStringLiteral(" w [mm]"),
            QStringLiteral(" h [mm]"), QStringLiteral(" d [mm]"), QStringLiteral(" ø [mm]"), QStringLiteral("     [N]")};
}

std::vector<Accessory> parse_accessories(const QString& text)
{
    std::vector<Accessory> list;
    const QString crlf = QStringLiteral("\r\n");
    qsizetype at = text.indexOf(crlf);
    // Text without any CR LF is all heading, so the list stays empty.
    if (at < 0) return list;
    at += 2;
    for (qsizetype end = text.indexOf(crlf, at); end >= 0; end = text.indexOf(crlf, at)) {
        const QStringList fields = text.mid(at, end - at).split(QLatin1Char(','));
        at = end + 2;
        auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
        // Missing trailing fields become empty strings rather than skipping the line.
        list.push_back({field(2), field(1), field(3)});
    }
    return list;
}

QString description_file(const QString& base, int language)
{
    // A base containing '/' gives an empty result, so only names directly in the data folder are
    // looked up.
    if (base.isEmpty() || base.contains(QLatin1Char('/'))) return {};
    const auto& codes = language_codes();
    // Language numbers outside 1..6 use the code of language 2.
    const int lang = (language >= 1 && language <= 6) ? language : 2;
    QString path = find_path(g().data_dir, base + QLatin1Char('_') + codes[static_cast<std::size_t>(lang)] + QStringLiteral(".txt"));
    if (path.isEmpty() && lang == 6) path = find_path(g().data_dir, base + QStringLiteral("_ENU.txt"));
    return path;
}

QString description_text(const QString& base, int language)
{
    QFile f(description_file(base, language));
    // An empty path from description_file leaves the file name empty and is treated like an
    // unreadable file.
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    // A description is a page of text; a runaway file is cut rather than
    // loaded whole.
    return from_ansi(f.read(1 << 20));
}

const std::array<QString, 25>& dimension_letters()
{
    static const std::array<QString, 25> letters = {
        QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("C"),  QStringLiteral("E"),  QStringLiteral("F"),
        QStringLiteral("G"),  QStringLiteral("H"),  QStringLiteral("L"),  QStringLiteral("M"),  QStringLiteral("P"),
        QStringLiteral("Q"),  QStringLiteral("R"),  QStringLiteral("S"),  QStringLiteral("V"),  QStringLiteral("K"),
        QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3"), QStringLiteral("X4"), QStringLiteral("t"),
        QStringLiteral("t1"), QStringLiteral("w"),  QStringLiteral("z"),  QStringLiteral("Ød"), QStringLiteral("UxS")};
    return letters;
}

namespace {

// The shortest text that reads back as the same single-precision value.
QString single_text(float v)
{
    // Non-finite values give an empty cell; the '.' written by to_chars is swapped for the decimal
    // separator in force.
    if (!std::isfinite(v)) return {};
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    s.replace(QLatin1Char('.'), g().separators.decimal);
    return s;
}

QString inches(float mm, int decimals)
{
    if (!std::isfinite(mm)) return {};
    const double m = std::pow(10.0, decimals);
    // Millimetres become inches rounded at `decimals` places with 0.4999999 added: 100 mm at one
    // decimal is 3.937 in, and floor(39.37 + 0.4999999)/10 = 3.9.
    return shortest_text(std::floor(double(mm) / 25.4 * m + 0.4999999) / m, g().separators.decimal);
}

}  // namespace

std::array<QString, 25> dimension_values(const std::array<float, 91>& f, bool imperial)
{
    std::array<QString, 25> cells;
    // Cells 0..23 take F[33]..F[56]; in inches the first 18 keep one decimal and the last six two.
    for (std::size_t i = 0; i < 24; ++i) {
        const float v = f[33 + i];
        cells[i] = imperial ? inches(v, i < 18 ? 1 : 2) : single_text(v);
    }
    // The last cell pairs F[57] and F[58] as "AxB" in the same unit system.
    cells[24] = imperial ? inches(f[57], 1) + QLatin1Char('x') + inches(f[58], 1)
                         : single_text(f[57]) + QLatin1Char('x') + single_text(f[58]);
    return cells;
}

QString dimension_clipboard_text(const std::array<QString, 25>& values, const QString& name, const QString& unit)
{
    QString text = name.trimmed();
    for (const QString& l : dimension_letters()) text += QLatin1Char('\t') + l;
    text += QStringLiteral("\r\n") + unit.trimmed();
    for (const QString& v : values) text += QLatin1Char('\t') + v;
    text += QStringLiteral("\r\n");
    return text;
}

}  // namespace soral::catalogue
