/*
 * Reads the product code list and each series' .PRD file into a flat list of selectable series and
 * a tree of families, series and models. read_items splits the code list into items, split_code
 * separates family and series, and codes in a row with the same family are grouped under it; each
 * series' .PRD file then supplies its models. A missing file or an exceeded limit gives a
 * ProductTables with ok false and a title and message. read_product_list shows that message, or
 * otherwise moves the tables into the global state.
 */
#include "core/catalog.hpp"

#include <QFile>

#include "core/ansi.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"

namespace soral {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_eol(char c) { return c == '\r' || c == '\n'; }

struct Code {
    QString family;
    QString series;  // empty: a family without series
};

Code split_code(const QString& code)
{
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    // A dash in the tenth place has nothing after it in a 10-character code.
    if (dash < 0) return {code.trimmed(), {}};
    if (dash == 9) return {code.left(dash).trimmed(), {}};
    // For example "ABC-X1" gives family "ABC" and series "X1", each trimmed of blanks.
    return {code.left(dash).trimmed(), code.mid(dash + 1).trimmed()};
}

ProductTables failure(const QString& title, const QString& message)
{
    ProductTables t;
    t.title = title;
    t.message = message;
    return t;
}

ProductTables overflow()
{
    // All three limits in read_product_tables report this same error 9 text.
    return failure(kErrorTitle, general_error_text({9, kAppTitle, QStringLiteral("Subscript out of range")}));
}

}  // namespace

QStringList read_items(const QByteArray& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && is_blank(text[i])) ++i;
        if (i >= n) break;
        QByteArray item;
        // A quoted item keeps its text verbatim up to the closing quote, blanks included; anything
        // after the quote, up to the next comma or line end, is dropped.
        if (text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') item.append(text[i++]);
            if (i < n) ++i;  // closing quote
            while (i < n && text[i] != ',' && !is_eol(text[i])) ++i;
        } else {
            while (i < n && text[i] != ',' && !is_eol(text[i])) item.append(text[i++]);
            while (!item.isEmpty() && is_blank(item.back())) item.chop(1);
        }
        items.append(from_ansi(item));
        // After an item, only one comma or one line end is consumed, so a blank line yields an
        // empty item: "A\r\n\r\nB" gives "A", "", "B".
        if (i < n && text[i] == ',') {
            ++i;
        } else if (i < n) {
            // One line end: CR LF, CR or LF.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
        }
    }
    return items;
}

QStringList read_models(const QByteArray& prd)
{
    QStringList models;
    // Integer division ignores a trailing partial record, and the loop starts at index 2, so the
    // first two records are never read as models.
    const qsizetype records = prd.size() / kProductRecordLength;
    for (qsizetype r = 2; r < records; ++r) {
        const QByteArray rec = prd.mid(r * kProductRecordLength, kProductRecordLength);
        auto right_trimmed = [](QString s) {
            while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
            return s;
        };
        // The first 20 bytes are the name and the remaining 10 the code, each right-trimmed,
        // joined as "name,code".
        models.append(right_trimmed(from_ansi(rec.left(20))) + QLatin1Char(',') + right_trimmed(from_ansi(rec.mid(20))));
    }
    return models;
}

ProductTables read_product_tables(const QString& data_dir)
{
    const QString ini = find_path(data_dir, QStringLiteral("tal_ini.ini"));
    QFile file(ini);
    if (ini.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return failure(kFatalTitle, QStringLiteral("TAL_INI.INI file not found in ") + data_dir);
    }
    std::vector<Code> codes;
    for (const QString& item : read_items(file.readAll())) {
        // Items of zero or one character, such as those from blank lines, are skipped.
        if (item.size() <= 1) continue;
        // The check comes before the push, so exactly kMaxCodes codes are accepted and one more
        // fails.
        if (static_cast<int>(codes.size()) == kMaxCodes) return overflow();
        codes.push_back(split_code(item.trimmed().left(10)));
    }

    ProductTables t;
    for (const Code& c : codes) {
        // Only adjacent codes share a family; a family that reappears after another one gets a
        // second entry.
        if (t.families.empty() || t.families.back().name != c.family) {
            if (static_cast<int>(t.families.size()) == kMaxFamilies) return overflow();
            t.families.push_back({c.family, {}});
        }
        // A family without series stays in the tree but gets no product entry and no .PRD file.
        if (c.series.isEmpty()) continue;
        auto& series = t.families.back().series;
        if (static_cast<int>(series.size()) == kMaxSeries) return overflow();
        series.push_back({c.series, {}});
    }

    for (FamilyEntry& family : t.families) {
        for (SeriesEntry& series : family.series) {
            const QString code = family.name + QLatin1Char('-') + series.name;
            t.products.push_back({false, code});
            const QString name = code + QStringLiteral(".PRD");
            const QString path = find_path(data_dir, name);
            QFile prd(path);
            // One missing .PRD file fails the whole read, so g() is left untouched by
            // read_product_list.
            if (path.isEmpty() || !prd.open(QIODevice::ReadOnly)) {
                return failure(kFatalTitle, name + QStringLiteral(" not found in ") + data_dir);
            }
            series.models = read_models(prd.readAll());
        }
    }
    t.ok = true;
    return t;
}

bool read_product_list()
{
    ProductTables t = read_product_tables(g().data_dir);
    if (!t.ok) {
        messages().message(MessageKind::error, t.title, t.message);
        return false;
    }
    g().product_list = std::move(t.products);
    g().catalog = std::move(t.families);
    return true;
}

}  // namespace soral
