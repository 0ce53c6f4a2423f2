/*
 * Turns the basket into offer rows and builds the sender and receiver blocks of an offer.
 * offer_rows splits each fan's "description,code" entry and each chosen accessory, and add_row
 * files each one as a standard or special row by its mark. Only rows whose whole quantity is at
 * least one are kept. The special notes live in one static array shared by every caller.
 */
#include "core/offer_logic.hpp"

#include <cmath>

#include "core/global.hpp"
#include "core/testi.hpp"

namespace soral::offer {

int whole_quantity(const QString& text)
{
    // Rounds to the nearest whole number: "2.6" gives 3, negatives give 0, and anything above 1e9
    // is capped, so the conversion to int stays in range.
    const double v = std::round(read_number(text));
    if (v < 0) return 0;
    return v > 1e9 ? 1000000000 : static_cast<int>(v);
}

namespace {
void add_row(OfferRows& rows, const QString& code, const QString& description, const QString& quantity,
             const QString& special, const std::optional<FanJob>& job = std::nullopt)
{
    if (whole_quantity(quantity) < 1) return;
    // The quantity is listed as the user typed it.
    OfferRow row{code.trimmed(), description.trimmed(), quantity.trimmed(), job};
    // A special field that holds neither the mark nor nothing drops the row from both lists.
    if (special == kSpecialMark)
        rows.special.push_back(std::move(row));
    else if (special.isEmpty())
        rows.standard.push_back(std::move(row));
}
}  // namespace

OfferRows offer_rows(const Basket& basket)
{
    OfferRows rows;
    for (const BasketFan& fan : basket.fans) {
        // Without a comma the whole entry is the description and the code is empty.
        const int comma = fan.entry.indexOf(QLatin1Char(','));
        const QString description = comma < 0 ? fan.entry : fan.entry.left(comma);
        const QString code = comma < 0 ? QString() : fan.entry.mid(comma + 1);
        add_row(rows, code, description, fan.quantity, fan.special, fan.job);
        for (const ChosenAccessory& a : fan.chosen) {
            const OfferedAccessory parts = split_accessory(a.text);
            // Accessory rows carry no job.
            add_row(rows, parts.code, parts.name, a.quantity, a.special);
        }
    }
    return rows;
}

QString sender_text(const UserSettings& s)
{
    const auto u = [&](int i) { return s.user_data[static_cast<std::size_t>(i)].trimmed(); };
    const QString nl = QStringLiteral("\n");
    // Lines, in user_data order: company; country - ZIP town (state); address; tel and fax;
    // e-mail.
    return u(0) + nl + u(5) + QStringLiteral(" - ") + u(6) + QLatin1Char(' ') + u(3) + QStringLiteral(" (") + u(4) +
           QStringLiteral(") ") + nl + u(2) + nl + txt(Txt::user_data, 7) + QLatin1Char(' ') + u(7) +
           QStringLiteral(" - ") + txt(Txt::user_data, 8) + QLatin1Char(' ') + u(8) + nl + txt(Txt::user_data, 9) +
           QStringLiteral(": ") + u(9) + nl;
}

QString receiver_text(int office)
{
    // An office index out of range falls back to the first office.
    if (office < 0 || office >= static_cast<int>(offices().size())) office = 0;
    const Office& o = offices()[static_cast<std::size_t>(office)];
    return o.name + QLatin1Char('\n') + o.address;
}

std::array<QString, kSpecialNotes>& special_notes()
{
    // A single static array, so notes set by one caller are seen by every later caller for the
    // rest of the run.
    static std::array<QString, kSpecialNotes> notes;
    return notes;
}

}  // namespace soral::offer
