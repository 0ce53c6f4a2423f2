// The label tables, the language codes, the sales offices and the loaders
// (built-in languages and the custom file tal_lang.ini).
#include "core/testi.hpp"

#include "core/ansi.hpp"
#include "core/files.hpp"
#include "text/utf8_bom.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <optional>

namespace soral {

// Filled by testi_de.cpp, testi_en.cpp, testi_es.cpp, testi_fr.cpp, testi_it.cpp.
void load_deutsch_labels();
void load_english_labels();
void load_spanish_labels();
void load_french_labels();
void load_italian_labels();

namespace {

struct Range {
    Txt table;
    int first;
    int last;
};

// The rows of every table, in the order tal_lang.ini lists them.
constexpr Range kRanges[] = {
    {Txt::warning, 0, 0},        {Txt::out_of_limits, 0, 0}, {Txt::messages, 1, 8},
    {Txt::dll_errors, 1, 5},     {Txt::dll_titles, 1, 5},    {Txt::menu, 0, 3},
    {Txt::menu, 10, 13},         {Txt::menu, 20, 25},        {Txt::menu, 30, 31},
    {Txt::user_data, -1, 9},     {Txt::tree_root, 0, 0},     {Txt::catalog, -1, -1},
    {Txt::catalog, 1, 10},       {Txt::standards, 0, 11},    {Txt::basket, -1, 10},
    {Txt::selection, -3, 28},    {Txt::selection, 30, 38},   {Txt::fan_detail, -1, 38},
    {Txt::belt_grid, -5, 7},     {Txt::belt, -4, 28},        {Txt::custom_belt, -2, 10},
    {Txt::curve_table, -2, 9},   {Txt::chart, 0, 28},        {Txt::drawing, -1, 4},
    {Txt::offer, -2, 17},        {Txt::offer, 19, 24},       {Txt::belt_errors, 200, 206},
    {Txt::belt_errors, 210, 223}, {Txt::curve_graph, -2, 4}, {Txt::print_box, -1, 7},
    {Txt::print, 0, 11},
};

constexpr int count_rows() {
    int n = 0;
    for (const Range& r : kRanges) n += r.last - r.first + 1;
    return n;
}
static_assert(count_rows() == kLabelCount, "the row ranges must make exactly the label count");

// Position of (table, index) in the order above, or nothing for an index
// outside the table's rows.
std::optional<int> slot_of(Txt table, int index) {
    int base = 0;
    for (const Range& r : kRanges) {
        if (r.table == table && index >= r.first && index <= r.last) return base + (index - r.first);
        base += r.last - r.first + 1;
    }
    return std::nullopt;
}

std::array<QString, kLabelCount>& labels() {
    static std::array<QString, kLabelCount> table;
    return table;
}

// Each built-in language's texts, made once, so that switching languages
// between calls copies a table instead of building 345 texts again.
const LabelTable& builtin_table(int language) {
    static std::array<std::unique_ptr<LabelTable>, 6> tables;
    auto& table = tables[static_cast<std::size_t>(language)];
    if (!table) {
        const LabelTable kept = labels();
        labels() = {};
        switch (language) {
        case 1: load_deutsch_labels(); break;
        case 2: load_english_labels(); break;
        case 3: load_spanish_labels(); break;
        case 4: load_french_labels(); break;
        case 5: load_italian_labels(); break;
        default: break;
        }
        table = std::make_unique<LabelTable>(labels());
        labels() = kept;
    }
    return *table;
}

// The tables as the custom language file left them when it was last read whole.
std::unique_ptr<LabelTable>& custom_table() {
    static std::unique_ptr<LabelTable> table;
    return table;
}

// tal_lang.ini is written on Windows, so its name may come in any case.
QString find_custom_file(const QString& start_dir) {
    const QString path = find_path(start_dir.isEmpty() ? QStringLiteral(".") : start_dir, QStringLiteral("tal_lang.ini"));
    return QFileInfo(path).isFile() ? path : QString();
}

bool is_blank(QChar c) { return c == u' ' || c == u'\t'; }
bool is_line_end(QChar c) { return c == u'\r' || c == u'\n'; }

// Reads comma-separated text items. An item ends at a comma or a line end;
// leading blanks are skipped; an item in double quotes may hold commas,
// blanks and line breaks and ends at its closing quote (whatever follows it
// up to the next comma or line end is dropped). A line holding nothing is
// not an item, so a stray empty line cannot shift every following text;
// an empty text is written as "".
class ItemReader {
public:
    explicit ItemReader(QString text) : s_(std::move(text)) {}

    std::optional<QString> next() {
        bool after_comma = pending_comma_;
        pending_comma_ = false;
        for (;;) {
            while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
            if (pos_ >= s_.size()) {
                if (after_comma) return QString();
                return std::nullopt;
            }
            if (!is_line_end(s_[pos_])) break;
            if (after_comma) {
                skip_line_end();
                return QString();
            }
            skip_line_end();
        }
        QString item;
        if (s_[pos_] == u'"') {
            ++pos_;
            const qsizetype close = s_.indexOf(u'"', pos_);
            const qsizetype end = close < 0 ? s_.size() : close;
            item = s_.mid(pos_, end - pos_);
            item.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            item.replace(u'\r', u'\n');
            pos_ = close < 0 ? s_.size() : close + 1;
            while (pos_ < s_.size() && s_[pos_] != u',' && !is_line_end(s_[pos_])) ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && s_[pos_] != u',' && !is_line_end(s_[pos_])) ++pos_;
            item = s_.mid(start, pos_ - start);
            while (!item.isEmpty() && is_blank(item.back())) item.chop(1);
        }
        if (pos_ < s_.size()) {
            if (s_[pos_] == u',') {
                ++pos_;
                pending_comma_ = true;
            } else {
                skip_line_end();
            }
        }
        return item;
    }

private:
    void skip_line_end() {
        if (s_[pos_] == u'\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\n') ++pos_;
        ++pos_;
    }

    QString s_;
    qsizetype pos_ = 0;
    // The last item ended at a comma: one more (maybe empty) item follows.
    bool pending_comma_ = false;
};

}  // namespace

QString txt(Txt table, int index) {
    const auto slot = slot_of(table, index);
    return slot ? labels()[static_cast<std::size_t>(*slot)] : QString();
}

void set_txt(Txt table, int index, const QString& text) {
    if (const auto slot = slot_of(table, index)) labels()[static_cast<std::size_t>(*slot)] = text;
}

const std::vector<std::pair<Txt, int>>& label_order() {
    static const std::vector<std::pair<Txt, int>> order = [] {
        std::vector<std::pair<Txt, int>> rows;
        rows.reserve(kLabelCount);
        for (const Range& r : kRanges)
            for (int i = r.first; i <= r.last; ++i) rows.emplace_back(r.table, i);
        return rows;
    }();
    return order;
}

const std::array<QString, 7>& language_codes() {
    static const std::array<QString, 7> codes = {
        QString(),           QStringLiteral("DEU"), QStringLiteral("ENU"), QStringLiteral("ESP"),
        QStringLiteral("FRA"), QStringLiteral("ITA"), QStringLiteral("CUS"),
    };
    return codes;
}

QString language_name(int language) {
    switch (language) {
    case 1: return QStringLiteral("Deutsch");
    case 2: return QStringLiteral("English");
    case 3: return QString::fromUtf8("Español");
    case 4: return QString::fromUtf8("Français");
    case 5: return QStringLiteral("Italiano");
    case 6: return QStringLiteral("Custom");
    default: return {};
    }
}

const std::array<Office, 12>& offices() {
    static const std::array<Office, 12> list = [] {
        const auto office = [](const char* name, const char* town, const char* street, const char* phone) {
            return Office{QString::fromUtf8(name), QString::fromUtf8(town) + u'\n' + QString::fromUtf8(street) +
                                                       u'\n' + QString::fromUtf8(phone)};
        };
        return std::array<Office, 12>{
            office("TALVERO S.p.A. - Sede Centrale", "25030 Castel Mella (BS) - Italia", "Via dell'Artigianato 27",
                   "Tel. +39 030 258 4100 - Fax +39 030 258 4199"),
            office("TALVERO S.p.A. - Filiale di Milano", "20090 Segrate (MI) - Italia", "Via Cassanese 224",
                   "Tel. +39 02 2692 3350 - Fax +39 02 2692 3351"),
            office("TALVERO S.p.A. - Filiale di Padova", "35127 Padova - Italia", "Corso Stati Uniti 18",
                   "Tel. +39 049 870 6120 - Fax +39 049 870 6121"),
            office("TALVERO S.p.A. - Filiale di Roma", "00156 Roma - Italia", "Via Tiburtina 1072",
                   "Tel. +39 06 4120 8840 - Fax +39 06 4120 8841"),
            office("TALVERO Ventilatoren GmbH", "40549 Düsseldorf - Deutschland", "Hansaallee 201",
                   "Tel. +49 211 5388 470 - Fax +49 211 5388 479"),
            office("TALVERO France S.a.r.l.", "69800 Saint-Priest - France", "12 rue du Dauphiné",
                   "Tél. +33 4 72 28 61 30 - Fax +33 4 72 28 61 39"),
            office("TALVERO Ibérica S.L.", "08940 Cornellà de Llobregat (Barcelona) - España",
                   "Carrer de la Indústria 45", "Tel. +34 93 474 2260 - Fax +34 93 474 2269"),
            office("TALVERO Fans UK Ltd", "Birmingham B24 9QR - United Kingdom", "Unit 7, Kingsbury Road",
                   "Tel. +44 121 384 7710 - Fax +44 121 384 7719"),
            office("TALVERO Benelux B.V.", "3903 LX Veenendaal - Nederland", "Nijverheidslaan 12",
                   "Tel. +31 318 52 4470 - Fax +31 318 52 4479"),
            office("TALVERO Polska Sp. z o.o.", "02-676 Warszawa - Polska", "ul. Marynarska 15",
                   "Tel. +48 22 640 1870 - Fax +48 22 640 1879"),
            office("TALVERO Middle East FZE", "P.O. Box 17345, Jebel Ali Free Zone - Dubai, U.A.E.",
                   "Warehouse RA08-TB04", "Tel. +971 4 883 6210 - Fax +971 4 883 6219"),
            office("TALVERO Asia Pacific Pte Ltd", "Singapore 629132", "21 Tuas South Avenue 3",
                   "Tel. +65 6861 4420 - Fax +65 6861 4429"),
        };
    }();
    return list;
}

bool load_builtin(int language) {
    if (language < 0 || language > 255) return false;
    // The codes and the office list are constant data; nothing to set up.
    // Custom (6), or a value the settings never hold, has no built-in texts.
    if (language >= 1 && language <= 5) labels() = builtin_table(language);
    return true;
}

CustomLoad load_custom(const QString& start_dir) {
    const QString path = find_custom_file(start_dir);
    if (path.isEmpty()) return CustomLoad::failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return CustomLoad::failed;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return CustomLoad::failed;

    // The energy facts follow the same rule: a leading byte-order mark says
    // UTF-8; everything else is Windows text.
    const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string_view text = talvero::text::without_utf8_bom(raw);
    ItemReader reader(text.size() < raw.size()
                          ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                          : from_ansi(bytes));

    for (const auto& [table, index] : label_order()) {
        const auto item = reader.next();
        if (!item) return CustomLoad::end_of_file;
        set_txt(table, index, *item);
    }
    custom_table() = std::make_unique<LabelTable>(labels());
    return CustomLoad::ok;
}

bool use_language(int language) {
    if (language >= 1 && language <= 5) return load_builtin(language);
    if (language == 6 && custom_table()) {
        labels() = *custom_table();
        return true;
    }
    return false;
}

LabelTable label_table() { return labels(); }

void set_label_table(const LabelTable& table) { labels() = table; }

CustomLoad load_labels(int language, const QString& start_dir) {
    if (!load_builtin(language)) return CustomLoad::failed;
    if (language == 6 && !find_custom_file(start_dir).isEmpty()) return load_custom(start_dir);
    return CustomLoad::ok;
}

}  // namespace soral
