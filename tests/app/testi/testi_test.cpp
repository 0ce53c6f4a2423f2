// The label tables: row layout, the five built-in languages and the custom
// language file tal_lang.ini.
#include "core/testi.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture.hpp"

// Readable failure output for texts.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace soral {
namespace {

// FillsEveryRowWithText writes this marker into every row before a load, so any row the load skips
// still holds it.
constexpr const char* kSentinel = "\x01unset";

// Writes the same text into all 345 rows listed by label_order.
void fill_all(const QString& text) {
    for (const auto& [table, index] : label_order()) set_txt(table, index, text);
}

// Reads every row in label_order order, so two snapshots compare position by position.
std::vector<QString> snapshot() {
    std::vector<QString> out;
    for (const auto& [table, index] : label_order()) out.push_back(txt(table, index));
    return out;
}

// Each test gets its own empty start directory.
class Labels : public ::testing::Test {
protected:
    // load_custom and load_labels take the folder as a QString.
    QString start_dir() const { return QString::fromStdString(dir_.path().string()); }

    // Binary mode writes the bytes exactly, with no line end translation. Truncation replaces the
    // file on each call, which CustomFileEndings relies on when it rewrites the same name for each
    // case.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(dir_.path() / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    // A custom file of `count` quoted items "L1", "L2", ... one per line,
    // with the given items (1-based) replaced by raw text.
    void write_custom(int count, const std::vector<std::pair<int, std::string>>& raw = {},
                      const std::string& name = "tal_lang.ini") const {
        // For example, count 3 with raw {{2, "x"}} gives the lines "L1" in quotes, x, then "L3" in
        // quotes, each ended by CR LF.
        std::string text;
        for (int i = 1; i <= count; ++i) {
            std::string line = "\"L" + std::to_string(i) + "\"";
            for (const auto& [at, replacement] : raw)
                if (at == i) line = replacement;
            text += line + "\r\n";
        }
        write(name, text);
    }

    // A separate instance per test gives each test its own empty folder.
    talvero::test::TempWorkDir dir_;
};

// --- row layout ------------------------------------------------------------

TEST(LabelOrder, RowsFollowTheCustomFileOrderWithTheGapsLeftOut) {
    // The table holds 345 pairs, all distinct, the same number of items a custom file must supply.
    const auto& order = label_order();
    ASSERT_EQ(order.size(), 345u);
    const std::set<std::pair<Txt, int>> distinct(order.begin(), order.end());
    EXPECT_EQ(distinct.size(), 345u);

    // Positions counted by hand from the table of index ranges.
    struct Case {
        std::size_t position;
        Txt table;
        int index;
    };
    // Position 23 is menu 3 and position 24 is menu 10, so indices 4 to 9 hold no row. Likewise
    // selection 28 at 114 is followed by selection 30 at 115.
    const Case cases[] = {
        {0, Txt::warning, 0},       {1, Txt::out_of_limits, 0}, {2, Txt::messages, 1},
        {23, Txt::menu, 3},         {24, Txt::menu, 10},        {35, Txt::menu, 31},
        {36, Txt::user_data, -1},   {47, Txt::tree_root, 0},    {48, Txt::catalog, -1},
        {49, Txt::catalog, 1},      {83, Txt::selection, -3},   {114, Txt::selection, 28},
        {115, Txt::selection, 30},  {124, Txt::fan_detail, -1}, {289, Txt::offer, 17},
        {290, Txt::offer, 19},      {302, Txt::belt_errors, 206}, {303, Txt::belt_errors, 210},
        {333, Txt::print, 0},       {344, Txt::print, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order[c.position].first, c.table) << "position " << c.position;
        EXPECT_EQ(order[c.position].second, c.index) << "position " << c.position;
    }
}

// Writes to an index outside the rows are dropped, and reading there gives an empty text.
TEST(LabelOrder, IndicesOutsideTheRowsHoldNoText) {
    load_builtin(2);
    const std::pair<Txt, int> gaps[] = {
        {Txt::menu, 4},       {Txt::menu, 9},           {Txt::catalog, 0},  {Txt::selection, 29},
        {Txt::offer, 18},     {Txt::belt_errors, 207},  {Txt::belt_errors, 209}, {Txt::warning, 1},
        {Txt::messages, 0},   {Txt::print, 12},         {Txt::belt_grid, -6},
    };
    for (const auto& [table, index] : gaps) {
        set_txt(table, index, "stray");
        EXPECT_TRUE(txt(table, index).isEmpty()) << int(table) << " " << index;
    }
    EXPECT_EQ(txt(Txt::menu, 3), "&Close All Windows");  // the neighbours are untouched
    EXPECT_EQ(txt(Txt::menu, 10), "&Open ..");
}

// --- built-in languages ----------------------------------------------------

class EachLanguage : public ::testing::TestWithParam<int> {};

TEST_P(EachLanguage, FillsEveryRowWithText) {
    // Filling first with the marker means a row the load never writes fails the check below.
    fill_all(kSentinel);
    ASSERT_TRUE(load_builtin(GetParam()));
    for (const auto& [table, index] : label_order()) {
        const QString text = txt(table, index);
        EXPECT_NE(text, kSentinel) << "row not filled: table " << int(table) << " index " << index;
        EXPECT_FALSE(text.trimmed().isEmpty()) << "empty row: table " << int(table) << " index " << index;
    }
}

// Languages 1 to 5 are the built-in ones.
INSTANTIATE_TEST_SUITE_P(Builtin, EachLanguage, ::testing::Values(1, 2, 3, 4, 5));

TEST(English, RowsAreTheReferenceTexts) {
    load_builtin(2);
    struct Case {
        Txt table;
        int index;
        const char* text;  // as the English reference lists it
    };
    // Trailing blanks and embedded line breaks are part of the stored text and are compared
    // exactly.
    const Case cases[] = {
        {Txt::warning, 0, "WARNING!"},
        {Txt::tree_root, 0, "TALVERO - Fans"},
        {Txt::messages, 7,
         "The operating point of this fan is located too much to the left, \noutside its normal operating "
         "range.\nThe use of a smaller size is recommended."},
        {Txt::dll_errors, 5, "There is no fan in the selected archive\ncompatible with input data"},
        {Txt::dll_titles, 5, "TALVERO DLL - WARNING!"},
        {Txt::menu, 23, "U&nits"},
        {Txt::user_data, -1, "User Data"},
        {Txt::catalog, -1, "Fans Catalog"},
        {Txt::standards, 4, "Moment of Inertia "},
        {Txt::selection, 28, "*"},
        {Txt::selection, 38, "Out of Limits"},
        {Txt::fan_detail, -1, "FAN  TYPE"},
        {Txt::belt_grid, 6, "B.Lenght"},
        {Txt::curve_table, -1, "Performance Curves - Fan "},
        {Txt::chart, 1, "Air Volume    "},
        {Txt::chart, 14, "<ESC> Exit  "},
        {Txt::offer, 24, "Date"},
        {Txt::belt_errors, 213, "wrong input: motor power >0, but fan speed =0 or frequency =0 "},
        {Txt::belt_errors, 223, "actual centre distance larger than the maximum suggested"},
        {Txt::curve_graph, -2, "Performance Curves at Standard Air Density (0.075 lbm/ft³) - Fan Type: "},
        {Txt::print, 3, "Triple Unit "},
        {Txt::print, 11, "continue next page"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(txt(c.table, c.index), QString::fromUtf8(c.text)) << int(c.table) << " " << c.index;
}

// Menu item 31 holds a "&" mnemonic in every language except French (4).
TEST(Languages, AboutLabelCarriesTheTitleExceptInFrench) {
    const std::pair<int, const char*> cases[] = {
        {1, "&überSoral"}, {2, "&about Soral"}, {3, "&acerca de Soral"}, {4, "à propos de"}, {5, "&su Soral"},
    };
    for (const auto& [language, label] : cases) {
        load_builtin(language);
        EXPECT_EQ(txt(Txt::menu, 31), QString::fromUtf8(label)) << language;
    }
}

// For each other language, more than 200 of the 345 rows must differ from English. Reloading
// English must give the English snapshot back exactly, and reloading the other must give its
// snapshot back, so a load overwrites every row rather than merging.
TEST(Languages, SwitchingBackToEnglishLeavesNoOtherLanguageText) {
    load_builtin(2);
    const auto english = snapshot();
    for (int other : {1, 3, 4, 5}) {
        load_builtin(other);
        const auto translated = snapshot();
        int differing = 0;
        for (std::size_t i = 0; i < english.size(); ++i) differing += translated[i] != english[i];
        EXPECT_GT(differing, 200) << "language " << other << " looks untranslated";

        load_builtin(2);
        EXPECT_EQ(snapshot(), english) << "after language " << other;
        load_builtin(other);
        EXPECT_EQ(snapshot(), translated) << "back to language " << other;
    }
}

TEST(Languages, CustomAndUnknownLanguagesLeaveTheTablesAlone) {
    // Codes 0, 6, 7 and 255 are accepted but change no row.
    for (int language : {0, 6, 7, 255}) {
        fill_all("kept");
        EXPECT_TRUE(load_builtin(language)) << language;
        EXPECT_EQ(txt(Txt::warning), "kept") << language;
        EXPECT_EQ(txt(Txt::print, 11), "kept") << language;
    }
    // Codes -1 and 256 return false and also leave the rows alone.
    for (int language : {-1, 256}) {
        fill_all("kept");
        EXPECT_FALSE(load_builtin(language)) << language;
        EXPECT_EQ(txt(Txt::menu, 0), "kept") << language;
    }
}

TEST(Languages, CodesNamesAndOffices) {
    const auto& codes = language_codes();
    const char* expected[] = {"DEU", "ENU", "ESP", "FRA", "ITA", "CUS"};
    // The codes are indexed by language number from 1, with 6 as the custom language.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(codes[static_cast<std::size_t>(i)], expected[i - 1]);

    EXPECT_EQ(language_name(3), QString::fromUtf8("Español"));
    EXPECT_EQ(language_name(4), QString::fromUtf8("Français"));
    EXPECT_EQ(language_name(6), "Custom");
    // Codes 0 and 7 have no name.
    EXPECT_TRUE(language_name(0).isEmpty());
    EXPECT_TRUE(language_name(7).isEmpty());

    for (const Office& office : offices()) {
        EXPECT_FALSE(office.name.isEmpty());
        EXPECT_FALSE(office.name.contains(u'\n')) << office.name.toStdString();
        // An office address has at least three lines, that is, two or more line breaks.
        EXPECT_GE(office.address.count(u'\n'), 2) << office.name.toStdString();  // town, street, phone
    }
}

// --- custom language file ----------------------------------------------------

TEST_F(Labels, CustomFileOfExactly345ItemsReplacesEveryRow) {
    load_builtin(2);
    write_custom(345);
    // File item n fills position n - 1 of label_order. For example, L25 goes to position 24, which
    // is menu 10, and L345 goes to print 11.
    ASSERT_EQ(load_custom(start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), "L1");
    EXPECT_EQ(txt(Txt::tree_root), "L48");
    EXPECT_EQ(txt(Txt::menu, 10), "L25");
    EXPECT_EQ(txt(Txt::print, 11), "L345");
}

TEST_F(Labels, CustomFileWithOneItemTooManyIgnoresTheLast) {
    // An item past the 345th is ignored and the load still reports ok.
    write_custom(346);
    ASSERT_EQ(load_custom(start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::print, 11), "L345");
}

TEST_F(Labels, CustomFileWithOneItemTooFewEndsEarly) {
    load_builtin(2);
    write_custom(344);
    // Too few items reports end_of_file, but the rows already read are kept.
    EXPECT_EQ(load_custom(start_dir()), CustomLoad::end_of_file);
    EXPECT_EQ(txt(Txt::print, 10), "L344");                     // what the file held is read
    EXPECT_EQ(txt(Txt::print, 11), "continue next page");       // the rest is left as it was
}

TEST_F(Labels, CustomFileEndings) {
    std::string items;
    for (int i = 1; i <= 344; ++i) items += "\"L" + std::to_string(i) + "\"\r\n";
    struct Case {
        const char* what;
        std::string text;
        CustomLoad expected;
    };
    // Trailing blank lines add no item, and a quote never closed takes the rest of the file, line
    // breaks included, as one item. A stray quote merges two lines, leaving 344 items, and an
    // empty file has none.
    const Case cases[] = {
        {"last item without a line end", items + "\"L345\"", CustomLoad::ok},
        {"344 items and trailing empty lines", items + "\r\n\r\n  \r\n", CustomLoad::end_of_file},
        {"a quote never closed runs to the end", items + "\"L345\r\nno close", CustomLoad::ok},
        {"a stray quote joins two lines into one item", "\"L0\r\n" + items, CustomLoad::end_of_file},
        {"empty file", "", CustomLoad::end_of_file},
    };
    for (const Case& c : cases) {
        write("tal_lang.ini", c.text);
        EXPECT_EQ(load_custom(start_dir()), c.expected) << c.what;
    }
    // Cases that end early stop before position 345, so they do not overwrite it.
    EXPECT_EQ(txt(Txt::print, 11), "L345\nno close");  // from the quote never closed; later cases end early
}

TEST_F(Labels, CustomFileItemRules) {
    // The file opens with these lines; quoted items "L14" to "L345" follow.
    const std::string head =
        "\"Achtung, bitte!\"\r\n"                  // 1: commas inside quotes
        "   \"  blanks inside quotes stay\"\r\n"    // 2: leading blanks skipped, quoted ones kept
        "   plain text  \r\n"                       // 3: unquoted, outer blanks dropped
        "\"\"\r\n"                                  // 4: an empty text
        "\"first\",\"second\",  third\r\n"          // 5-7: three items on one line
        "\"Zwei\r\nZeilen\"\r\n"                   // 8: a line break inside quotes
        "\"quoted\" junk after the quote\r\n"       // 9: the rest of the item is dropped
        "\r\n"                                      //    an empty line is no item
        "a,,b\n"                                    // 10-12: an empty item between commas, LF only
        "\"last of the head\"\r";                   // 13: CR only
    // The head supplies items 1 to 13, and L14 to L345 complete the 345.
    std::string text = head;
    for (int i = 14; i <= 345; ++i) text += "\"L" + std::to_string(i) + "\"\r\n";
    write("tal_lang.ini", text);

    ASSERT_EQ(load_custom(start_dir()), CustomLoad::ok);
    const auto& order = label_order();
    // Maps a 1-based file item number to its row through label_order.
    const auto item = [&](std::size_t n) { return txt(order[n - 1].first, order[n - 1].second); };
    const char* expected[] = {"Achtung, bitte!", "  blanks inside quotes stay", "plain text", "",
                              "first", "second", "third", "Zwei\nZeilen", "quoted", "a", "", "b",
                              "last of the head", "L14"};
    for (std::size_t n = 1; n <= std::size(expected); ++n)
        EXPECT_EQ(item(n), QString::fromUtf8(expected[n - 1])) << "item " << n;
    EXPECT_EQ(item(345), "L345");
}

TEST_F(Labels, CustomFileIsWindowsText) {
    // "Größe à €5 – Œuvre" in Windows-1252 bytes.
    write_custom(345, {{1, "\"Gr\xF6\xDF" "e \xE0 \x80" "5 \x96 \x8C" "uvre\""}});
    // With no UTF-8 mark, the file's bytes are read as Windows-1252.
    ASSERT_EQ(load_custom(start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), QString::fromUtf8("Größe à €5 – Œuvre"));
}

TEST_F(Labels, CustomFileSavedAsUtf8WithMarkIsReadAsUtf8) {
    // A leading UTF-8 byte order mark makes the whole file decode as UTF-8, and the mark does not
    // become part of item 1.
    write_custom(345, {{1, "\xEF\xBB\xBF\"Gr\xC3\xB6\xC3\x9F" "e\""}});
    ASSERT_EQ(load_custom(start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), QString::fromUtf8("Größe"));
}

TEST_F(Labels, CustomFileNameWrittenInCapitalsIsFound) {
    // The file is found whatever the case of its name.
    write_custom(345, {}, "TAL_LANG.INI");
    EXPECT_EQ(load_custom(start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), "L1");
}

TEST_F(Labels, MissingCustomFileFails) {
    // With no file at all the result is failed, which is distinct from end_of_file.
    EXPECT_EQ(load_custom(start_dir()), CustomLoad::failed);
}

TEST_F(Labels, LoadLabelsReadsTheCustomFileOnlyForCustom) {
    write_custom(345);
    // For a built-in language the file is not read and the built-in texts are loaded.
    ASSERT_EQ(load_labels(2, start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), "WARNING!");

    // Language 6 loads the custom file into every row.
    ASSERT_EQ(load_labels(6, start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), "L1");
    EXPECT_EQ(txt(Txt::print, 11), "L345");
}

TEST_F(Labels, LoadLabelsForCustomWithoutTheFileKeepsWhatIsLoaded) {
    load_builtin(2);
    // Custom with no file still returns ok and leaves the English rows in place.
    EXPECT_EQ(load_labels(6, start_dir()), CustomLoad::ok);
    EXPECT_EQ(txt(Txt::warning), "WARNING!");
    // An out-of-range code such as 300 fails.
    EXPECT_EQ(load_labels(300, start_dir()), CustomLoad::failed);
}

TEST_F(Labels, ShortCustomFileUnderLoadLabelsReportsEndOfFile) {
    write_custom(10);
    // A short file's end_of_file result is passed through by load_labels.
    EXPECT_EQ(load_labels(6, start_dir()), CustomLoad::end_of_file);
}

}  // namespace
}  // namespace soral
