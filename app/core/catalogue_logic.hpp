// The catalogue windows' rules kept apart from the widgets: tree keys, the
// standard-data strip in both unit systems, the accessory list, the
// description files and the dimension cells of the drawing window.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "talvero/talvero.h"

namespace soral::catalogue {

// A position in the catalogue tree: 1-based family, series and model
// indices, 0 for the levels below the node.
struct TreePos {
    int family = 0, series = 0, model = 0;
    bool operator==(const TreePos&) const = default;
};

// "V" + f + "-" + s + "-" + m.
QString node_key(const TreePos& pos);
// The indices of a key written by node_key; nothing for "Root" or a text of
// another shape.
std::optional<TreePos> parse_key(const QString& key);

// A catalogue entry "name,code" split at its first comma (no comma: all name).
struct ModelEntry {
    QString name, code;
    bool has_comma = false;
};
ModelEntry split_entry(const QString& entry);

// "AAA 250 B1" -> family word "AAA", series code "AAA-B1" (the text after
// the second blank).
QString family_word(const QString& model_name);
QString series_code(const QString& model_name);

// The twelve standard values (library elements 2..13) as the strip shows
// them. At load each metric value is floor(v*1000 + 0.5)/1000; in U.S.
// customary units it is converted with its factor and rounded half up with
// `c` = 0.5 (at load) or 0.1 (after a switch of the unit system).
using Standards = std::array<double, 12>;
Standards metric_standards(const std::array<double, TALVERO_STANDARDS_LEN>& data);
Standards us_standards(const Standards& metric, double c);
// Row 0 captions of columns 2..13.
QStringList strip_unit_captions(bool imperial);

// One accessory of the hidden list.
struct Accessory {
    QString text, code, quantity;
    bool operator==(const Accessory&) const = default;
};
// The library's accessory text: the heading line dropped, then every line
// ended by CR LF split at commas (field 3 text, field 2 code, field 4
// quantity); a last line without CR LF is not taken.
std::vector<Accessory> parse_accessories(const QString& text);

// The description file `base` + "_" + language code + ".txt" in the data
// folder; with the Custom language an absent file falls back to the ENU
// one. Empty when there is none.
QString description_file(const QString& base, int language);
// Its text (Windows-1252); empty when missing.
QString description_text(const QString& base, int language);

// The drawing window's 25 dimension letters.
const std::array<QString, 25>& dimension_letters();
// The value cells from the fan parameters F[33]..F[58] (index = parameter
// number, at least 59 entries).
std::array<QString, 25> dimension_values(const std::array<float, 91>& f, bool imperial);
// Copy Data: a tab before each letter, CR LF, a tab before each value, CR LF.
// The fan's name goes before the first tab of the letters and the unit
// ("[mm]") before that of the values, so that a pasted table says what it is.
QString dimension_clipboard_text(const std::array<QString, 25>& values, const QString& name = {},
                                 const QString& unit = {});

}  // namespace soral::catalogue
