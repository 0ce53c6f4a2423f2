// The rules of the selection window that need no widget: the duty sent to
// the library, the live density display, the key filter of the input
// fields, unit changes, the result grid's cell texts and its sorting.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <vector>

#include "core/global.hpp"
#include "talvero/talvero.h"

namespace soral::selection {

// The eight inputs are indexed as the shell's `duty_defaults` (kFlow ..
// kPowerCorrection).
inline constexpr int kFieldCount = 8;

// The inputs as typed: value[i] in the unit shown, unit[i] the index of that
// unit in the field's list (held as a double, as the detail and belt windows
// read it). The flow reduction follows the flow unit; the two percentages
// have no unit list and keep 0.
struct DutyInput {
    std::array<double, kFieldCount> value{};
    std::array<double, kFieldCount> unit{};

    int unit_of(int field) const { return static_cast<int>(unit[static_cast<std::size_t>(field)]); }
};

// The four option groups.
struct DutyOptions {
    bool total_pressure = false;    // Static / Total
    bool fixed_density = false;     // Auto / Fixed
    bool free_outlet = false;       // Ducted / Free
    bool custom_correction = false; // Automatic / Custom
};

// A value of field 0..4 in unit `from` expressed in unit `to`.
double convert_input(int field, double value, int from, int to);

// The value of field 0..4 in its base unit (m³/h, Pa, °C, m, kg/m³).
double to_base(const DutyInput& input, int field);

// The duty the library takes, in metric base units.
EngineDuty build_engine_duty(const DutyInput& input, const DutyOptions& options);

// The air density shown while temperature or altitude are typed, in kg/m³
// whatever the density unit: the standard atmosphere pressure at the
// altitude over the gas constant times the absolute temperature, in single
// precision as the window has always shown it.
double display_density(double temperature, int temperature_unit, double altitude, int altitude_unit);

// Decimals of each field's display pattern ("0.##" 2, "0.#" 1, "0." 0,
// "0.#####" 5, "0" 0).
int field_decimals(int field);

// Whether the field takes a "-" at all (temperature and altitude).
bool accepts_minus(int field);

// The key filter: whether a typed character may go into a field holding
// `text`. `all_selected` is true when the whole text is selected and is
// about to be replaced.
bool accept_char(int field, QChar ch, const QString& text, bool all_selected, QChar decimal);

// A character the main keyboard or the keypad typed, as the field takes it:
// "." and "," both stand for the user's decimal separator.
QChar typed_char(QChar ch, QChar decimal);

// A text pasted into a field (Ctrl+V, the context menu, a middle click): a
// number in the user's format or with a "." as separator, written with the
// user's separator; empty when it is not such a number. No thousands
// separators, no exponent; a "-" only where the field takes one.
QString pasted_number(int field, const QString& pasted, QChar decimal);

// Whether a whole field text is one the key filter could have produced:
// digits, at most one decimal separator, a "-" only in front and only where
// the field takes one.
bool valid_field_text(int field, const QString& text, QChar decimal);

// What a key release reads from the field: a "-" that is not the first
// character is removed from the text; then empty, "-" or a lone separator
// give 0, anything else is read as a number with the decimal separator.
struct ReadField {
    QString text;  // the text the field then shows
    double value = 0;
};
ReadField read_field(const QString& text, QChar decimal);

// The stored value written in full on entering a field: its shortest text,
// at most 9 characters.
QString entry_text(double value, QChar decimal);

// A value written with the field's pattern.
QString field_text(int field, double value, QChar decimal);

// The shortest decimal text of a value, with the given separator (the
// program's one rule for numbers shown).
QString number_text(double value, QChar decimal);

// What a series is, for its tooltip in the series list: the code, the first
// line of its family's description and its own description, from the
// description texts of the data directory in `language` (English when the
// language has none). Just the code when there are no texts.
QString series_description(const QString& code, const QString& data_dir, int language);

// ---- result grid ----------------------------------------------------------

inline constexpr int kGridColumns = 9;
inline constexpr int kFirstFanRow = 2;  // row 0: sort buttons, row 1: units

// What one fan row shows: v as FanResult numbers it (v[1] efficiency ...).
struct FanValues {
    QString name;
    QString limit;
    std::array<float, 49> v{};
};

// Text of column `column` (0..7) of a fan row; `motor_efficiency` is the
// fraction. A value that cannot be formed (a zero divisor) leaves the cell
// empty.
QString cell_text(const FanValues& fan, int column, bool imperial, double motor_efficiency, QChar decimal);

// The decimals a column of the grid shows, the same for every row so that
// the figures line up: efficiencies, velocity and sound level 1 (velocity in
// fpm 0), power and specific fan power 3, speed 0; -1 for the text columns.
int column_decimals(int column, bool imperial);
// `text`, a number in its shortest form, written with exactly `decimals`
// decimals by adding zeros (its value is unchanged); other texts as they are.
QString with_decimals(const QString& text, int decimals, QChar decimal);

// The out-of-limits mark of column 8: "+" too far left, "-" too far right,
// "*" any other limit text, empty inside the limits.
QString limit_mark(const QString& limit);

// Text of the units row.
QString units_text(int column, bool imperial);

// Sort order of cells: two numbers compare as numbers, anything else as
// text. Returns <0, 0, >0.
int compare_cells(const QString& a, const QString& b, QChar decimal);

// Text order in which runs of digits compare by their value, so that a
// designation CBK 500 R comes before CBK 1000 R; letters ignore case first.
int compare_text(const QString& a, const QString& b);

// The caption of a button with a mnemonic ("&" before one letter): the first
// letter of the text not in `taken` (letters already used, e.g. by the main
// window's menus, compared without case); the text unchanged when every
// letter is taken.
QString with_mnemonic(const QString& text, const QString& taken);

// The order in which rows with these cell texts are shown after sorting,
// as indices into `cells`. Equal cells keep their order.
std::vector<int> sorted_order(const std::vector<QString>& cells, bool descending, QChar decimal);

// The result list ranked by total efficiency, highest first, by the
// exchange the window has always used: each position k takes every later
// entry that is strictly greater than what k holds. Returns the new order
// of `efficiency`'s indices.
std::vector<int> efficiency_order(const std::vector<float>& efficiency);

}  // namespace soral::selection
