// Testi: the label tables. Every text a window or a printout shows in the
// user's language comes from here, addressed by table and index.
#pragma once

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace soral {

// The label tables. The three single texts are tables with the one index 0.
enum class Txt {
    warning,         // single text
    out_of_limits,   // single text
    messages,        // 1..8
    dll_errors,      // 1..5
    dll_titles,      // 1..5
    menu,            // 0..3, 10..13, 20..25, 30..31
    user_data,       // -1..9
    tree_root,       // single text
    catalog,         // -1, 1..10
    standards,       // 0..11
    basket,          // -1..10
    selection,       // -3..28, 30..38
    fan_detail,      // -1..38
    belt_grid,       // -5..7
    belt,            // -4..28
    custom_belt,     // -2..10
    curve_table,     // -2..9
    chart,           // 0..28
    drawing,         // -1..4
    offer,           // -2..17, 19..24
    belt_errors,     // 200..206, 210..223
    curve_graph,     // -2..4
    print_box,       // -1..7
    print,           // 0..11
};

inline constexpr int kLabelCount = 345;

// The text of (table, index) in the language loaded last; empty for an
// index outside the table's rows.
QString txt(Txt table, int index = 0);

// Replaces one text (used by the loaders; tests may use it too).
void set_txt(Txt table, int index, const QString& text);

// The 345 rows in the order the custom language file lists them.
const std::vector<std::pair<Txt, int>>& label_order();

// Language index 1..6 -> "DEU", "ENU", "ESP", "FRA", "ITA", "CUS"; index 0 unused.
const std::array<QString, 7>& language_codes();

// The language names as the language dialog offers them, index 1..6.
QString language_name(int language);

struct Office {
    QString name;
    QString address;  // several lines joined by "\n"
};
// The twelve sales offices; entry 0 is the head office.
const std::array<Office, 12>& offices();

// `load_builtin`: sets the language codes and the office list; for a
// language 1..5 fills every table with that language's texts; 0 or 6 fill
// nothing. Returns false for a value below 0 or above 255.
bool load_builtin(int language);

enum class CustomLoad {
    ok,          // 345 items read (anything after them ignored)
    end_of_file, // fewer than 345 items: the caller shows the END OF FILE message and ends
    failed,      // the file could not be read: the caller ends without a message
};
// `load_custom`: reads start_dir/tal_lang.ini over the tables.
CustomLoad load_custom(const QString& start_dir);

// Makes `language`'s texts the ones in force, cheaply (each table is made
// once): 1..5 the built-in languages, 6 the custom file's texts as they were
// last read whole. False, leaving the tables alone, for a language without
// texts.
bool use_language(int language);

// The whole table in force, and putting one back (a caller that switches the
// language for a while restores what was there).
using LabelTable = std::array<QString, kLabelCount>;
LabelTable label_table();
void set_label_table(const LabelTable& table);

// `load_labels`: load_builtin, then load_custom when the language is 6 and
// the custom file exists.
CustomLoad load_labels(int language, const QString& start_dir);

// The exact message for a custom file that ends too early.
inline const char* const kEndOfFileMessage =
    "END OF FILE: in the tal_lang.ini file there are les labels than required";

}  // namespace soral
