// The offer request's rules, free of widgets: which basket lines become
// standard or special product rows, the sender and receiver texts, and the
// notes of the special rows.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/basket.hpp"

namespace soral {
struct UserSettings;
}

namespace soral::offer {

struct OfferRow {
    QString code;
    QString description;
    QString quantity;
    std::optional<FanJob> job;  // a fan chosen for a duty; accessories and catalogue picks have none
};

struct OfferRows {
    std::vector<OfferRow> standard;
    std::vector<OfferRow> special;
};

// A quantity read as a whole number, rounded; empty or unreadable text 0.
int whole_quantity(const QString& text);

// The product rows of the basket in basket order, each fan followed by its
// chosen accessories. A line with a quantity below 1 is listed nowhere; its
// mark sends it to the standard or the special rows.
OfferRows offer_rows(const Basket& basket);

// Five lines, each ended by a line break, from the user data.
QString sender_text(const UserSettings& settings);
// The office's name, a line break and its address block.
QString receiver_text(int office);

inline constexpr int kSpecialNotes = 501;
// The note of each special products row (by row), kept for the whole run.
std::array<QString, kSpecialNotes>& special_notes();

}  // namespace soral::offer
