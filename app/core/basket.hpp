// The selection basket: the fans a user wants to request, each with a
// quantity and a "special" mark, and per fan the accessories offered for it
// and those chosen. Plain data, kept for the whole run; the basket window
// and the offer request read and edit it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/job.hpp"

namespace soral::offer {

inline constexpr int kMaxFans = 50;
inline constexpr int kMaxAccessories = 10;
inline const QString kSpecialMark = QStringLiteral("S");

struct ChosenAccessory {
    QString text;      // name, comma, code, comma, number
    QString quantity;  // a decimal number as text
    QString special;   // "S" or empty
};

struct BasketFan {
    QString quantity = QStringLiteral("1");
    QString entry;    // the model's catalogue entry: name, comma, code
    QString special;  // "S" or empty
    QStringList offered;                  // accessory texts at the moment the fan was added (at most 10)
    std::vector<ChosenAccessory> chosen;  // at most 10
    // The duty, working point and drive the fan was chosen for; none when
    // it came from the catalogue.
    std::optional<FanJob> job;
};

struct Basket {
    std::vector<BasketFan> fans;  // at most 50
};

// The basket of the run.
Basket& basket();

// One accessory of the explorer's list for the model it shows.
struct OfferedAccessory {
    QString name;
    QString code;
    QString number;  // how many the model takes, as text
};

// What the explorer hands the basket: the model it shows and its accessories.
struct ExplorerPick {
    QString model_name;
    QString entry;  // name, comma, code
    std::vector<OfferedAccessory> accessories;
    // From the fan detail or belt window: the job the fan is chosen for.
    std::optional<FanJob> job;
};

// What the fan detail and belt windows hand the basket for fan `name`: its
// catalogue entry (the name alone when the catalogue has no such model) and
// the accessories the library lists for it; the caller adds the job.
ExplorerPick pick_for_fan(const QString& name);

// "name,code,number" and back.
QString accessory_text(const OfferedAccessory& a);
OfferedAccessory split_accessory(const QString& text);

// The text before the first comma of a catalogue entry or accessory text.
QString entry_name(const QString& entry);

// A quantity or accessory number as the user typed it: digits with the
// user's decimal separator (a point is taken too); anything else counts 0.
double read_number(const QString& text);
// A number written back as text, shortest form, with the user's separator.
QString write_number(double value);

// The window's logic: which fan is current, what the offered list and the
// accessory grid show, and every change the buttons make. Messages go
// through the program's message sink.
class BasketSession {
public:
    // `pick` is the explorer's model in normal mode; edit mode has none.
    BasketSession(Basket& basket, bool edit_mode, ExplorerPick pick = {});

    bool edit_mode() const { return edit_mode_; }
    const ExplorerPick& pick() const { return pick_; }
    const Basket& data() const { return basket_; }
    int fan_count() const { return static_cast<int>(basket_.fans.size()); }

    // The fan whose accessories are shown, -1 for none.
    int current() const { return current_; }
    // The offered list and the accessory grid may be used.
    bool accessories_enabled() const { return accessories_enabled_; }
    // Accessory texts the offered list shows now.
    QStringList offered() const;
    // The chosen accessories of the current fan (empty when none).
    const std::vector<ChosenAccessory>& chosen() const;

    // Add >: appends the explorer's model. Returns its index, or -1 when it
    // is already in the basket or the basket is full (the user is told).
    // A model picked with a job is one line per duty: a line of the same
    // model without a job, or with the same duty, takes the new job (its
    // working point and drive) and becomes current; another duty is a line
    // of its own.
    int add_fan();
    // < Remove: removes fan `index`; the first remaining fan becomes current.
    void remove_fan(int index);
    // A fan row picked in column 0.
    void pick_fan(int index);
    // Add > of the accessories: the offered items at `rows`, in list order.
    // Returns the index of the last accessory added, -1 for none.
    int add_accessories(std::vector<int> rows);
    void remove_accessory(int index);

    void set_fan_quantity(int index, const QString& text);
    void toggle_fan_special(int index);
    void set_accessory_quantity(int index, const QString& text);
    void toggle_accessory_special(int index);

private:
    BasketFan* current_fan();

    Basket& basket_;
    bool edit_mode_;
    ExplorerPick pick_;
    int current_ = -1;
    bool accessories_enabled_ = false;
};

}  // namespace soral::offer
