#include "core/basket.hpp"

#include <algorithm>
#include <cmath>

#include "core/offer_texts.hpp"
#include "core/bridge.hpp"
#include "core/catalogue_logic.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"

namespace soral::offer {

Basket& basket()
{
    static Basket b;
    return b;
}

ExplorerPick pick_for_fan(const QString& name)
{
    ExplorerPick pick;
    const QString wanted = name.trimmed();
    for (const FamilyEntry& family : g().catalog) {
        for (const SeriesEntry& series : family.series) {
            for (const QString& entry : series.models) {
                if (entry_name(entry).trimmed().compare(wanted, Qt::CaseInsensitive) == 0 && pick.entry.isEmpty())
                    pick.entry = entry;
            }
        }
    }
    if (pick.entry.isEmpty()) pick.entry = wanted + QLatin1Char(',');
    pick.model_name = entry_name(pick.entry).trimmed();
    for (const catalogue::Accessory& a :
         catalogue::parse_accessories(bridge().fan_accessories(pick.model_name, g().settings.language)))
        pick.accessories.push_back({a.text.trimmed(), a.code.trimmed(), a.quantity.trimmed()});
    return pick;
}

QString accessory_text(const OfferedAccessory& a)
{
    return a.name + QLatin1Char(',') + a.code + QLatin1Char(',') + a.number;
}

OfferedAccessory split_accessory(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    OfferedAccessory a;
    a.name = parts.value(0);
    a.code = parts.value(1);
    a.number = parts.value(2);
    return a;
}

QString entry_name(const QString& entry) { return entry.section(QLatin1Char(','), 0, 0); }

double read_number(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    t.replace(g().separators.decimal, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString write_number(double value)
{
    QString t = QString::number(value, 'g', 12);
    t.replace(QLatin1Char('.'), g().separators.decimal);
    return t;
}

BasketSession::BasketSession(Basket& basket, bool edit_mode, ExplorerPick pick)
    : basket_(basket), edit_mode_(edit_mode), pick_(std::move(pick))
{
    if (edit_mode_) pick_ = {};
}

BasketFan* BasketSession::current_fan()
{
    if (current_ < 0 || current_ >= fan_count()) return nullptr;
    return &basket_.fans[static_cast<std::size_t>(current_)];
}

QStringList BasketSession::offered() const
{
    if (current_ >= 0 && current_ < fan_count()) return basket_.fans[static_cast<std::size_t>(current_)].offered;
    QStringList texts;
    for (const OfferedAccessory& a : pick_.accessories) {
        if (texts.size() == kMaxAccessories) break;
        texts << accessory_text(a);
    }
    return texts;
}

const std::vector<ChosenAccessory>& BasketSession::chosen() const
{
    static const std::vector<ChosenAccessory> none;
    if (current_ < 0 || current_ >= fan_count()) return none;
    return basket_.fans[static_cast<std::size_t>(current_)].chosen;
}

int BasketSession::add_fan()
{
    if (edit_mode_ || pick_.entry.isEmpty()) return -1;
    if (pick_.job) {
        for (std::size_t k = 0; k < basket_.fans.size(); ++k) {
            BasketFan& line = basket_.fans[k];
            if (line.entry != pick_.entry || (line.job && !same_duty(*line.job, *pick_.job))) continue;
            line.job = pick_.job;
            current_ = static_cast<int>(k);
            accessories_enabled_ = true;
            return current_;
        }
    }
    const bool known = !pick_.job && std::any_of(basket_.fans.begin(), basket_.fans.end(),
                                                 [this](const BasketFan& f) { return f.entry == pick_.entry; });
    if (known) {
        messages().message(MessageKind::warning, txt(Txt::warning), txt(Txt::messages, 1));
        return -1;
    }
    if (fan_count() >= kMaxFans) {
        messages().message(MessageKind::warning, txt(Txt::warning), extra(Extra::basket_full));
        return -1;
    }
    BasketFan fan;
    fan.entry = pick_.entry;
    fan.job = pick_.job;
    for (const OfferedAccessory& a : pick_.accessories) {
        if (fan.offered.size() == kMaxAccessories) break;
        fan.offered << accessory_text(a);
    }
    if (pick_.accessories.size() > static_cast<std::size_t>(kMaxAccessories))
        messages().message(MessageKind::warning, txt(Txt::warning), extra(Extra::accessories_cut));
    basket_.fans.push_back(std::move(fan));
    current_ = fan_count() - 1;
    accessories_enabled_ = true;
    g().basket_count = fan_count();
    return current_;
}

void BasketSession::remove_fan(int index)
{
    if (index < 0 || index >= fan_count()) return;
    basket_.fans.erase(basket_.fans.begin() + index);
    g().basket_count = fan_count();
    if (fan_count() > 0) {
        current_ = 0;
    } else {
        current_ = -1;
        accessories_enabled_ = false;
    }
}

void BasketSession::pick_fan(int index)
{
    if (index < 0 || index >= fan_count()) return;
    current_ = index;
    accessories_enabled_ = true;
}

int BasketSession::add_accessories(std::vector<int> rows)
{
    BasketFan* fan = current_fan();
    if (!fan) return -1;
    std::sort(rows.begin(), rows.end());
    const QStringList list = offered();
    int last = -1;
    for (int row : rows) {
        if (row < 0 || row >= list.size()) continue;
        const QString& text = list[row];
        const bool known = std::any_of(fan->chosen.begin(), fan->chosen.end(),
                                       [&](const ChosenAccessory& a) { return a.text == text; });
        if (known) {
            messages().message(MessageKind::warning, txt(Txt::warning), txt(Txt::messages, 2));
            continue;
        }
        if (fan->chosen.size() >= static_cast<std::size_t>(kMaxAccessories)) break;
        const double number = read_number(split_accessory(text).number);
        fan->chosen.push_back({text, write_number(number * read_number(fan->quantity)), QString()});
        last = static_cast<int>(fan->chosen.size()) - 1;
    }
    return last;
}

void BasketSession::remove_accessory(int index)
{
    BasketFan* fan = current_fan();
    if (!fan || index < 0 || index >= static_cast<int>(fan->chosen.size())) return;
    fan->chosen.erase(fan->chosen.begin() + index);
}

void BasketSession::set_fan_quantity(int index, const QString& text)
{
    if (index >= 0 && index < fan_count()) basket_.fans[static_cast<std::size_t>(index)].quantity = text;
}

void BasketSession::toggle_fan_special(int index)
{
    if (index < 0 || index >= fan_count()) return;
    QString& mark = basket_.fans[static_cast<std::size_t>(index)].special;
    mark = mark.isEmpty() ? kSpecialMark : QString();
}

void BasketSession::set_accessory_quantity(int index, const QString& text)
{
    BasketFan* fan = current_fan();
    if (fan && index >= 0 && index < static_cast<int>(fan->chosen.size()))
        fan->chosen[static_cast<std::size_t>(index)].quantity = text;
}

void BasketSession::toggle_accessory_special(int index)
{
    BasketFan* fan = current_fan();
    if (!fan || index < 0 || index >= static_cast<int>(fan->chosen.size())) return;
    QString& mark = fan->chosen[static_cast<std::size_t>(index)].special;
    mark = mark.isEmpty() ? kSpecialMark : QString();
}

}  // namespace soral::offer
