#include "data/repositories/aggregated_sort.h"

#include <nlohmann/json.hpp>

#include <QRandomGenerator>

#include <algorithm>
#include <random>
#include "data/repositories/repository_support.h"

namespace tarvo {

namespace aggregated_sort_detail {

enum class KeyKind { date, number, name };

struct Keyed {
    std::optional<double> number;
    std::optional<QDateTime> date;
    QString name;
    std::size_t index = 0;
};

KeyKind kindOf(const QString &sortKey)
{
    if (sortKey == QLatin1String("DateCreated") || sortKey == QLatin1String("PremiereDate"))
        return KeyKind::date;
    if (sortKey == QLatin1String("CommunityRating") || sortKey == QLatin1String("CriticRating")
        || sortKey == QLatin1String("Runtime") || sortKey == QLatin1String("RunTimeTicks")
        || sortKey == QLatin1String("ProductionYear"))
        return KeyKind::number;
    return KeyKind::name;
}

std::optional<double> wholeNumber(const AggregatedItem &item, std::string_view key)
{
    const auto value = jsonread::toInt(item.raw(key));
    return value ? std::optional<double>(double(*value)) : std::nullopt;
}

// A value of the wrong JSON type sorts like a missing one.
Keyed keyOf(const AggregatedItem &item, const QString &sortKey, std::size_t index)
{
    Keyed k;
    k.index = index;
    try {
        if (sortKey == QLatin1String("DateCreated"))
            k.date = parseDateCreated(item.raw("DateCreated"));
        else if (sortKey == QLatin1String("PremiereDate"))
            k.date = item.premiereDate();
        else if (sortKey == QLatin1String("CommunityRating"))
            k.number = item.communityRating();
        else if (sortKey == QLatin1String("CriticRating"))
            k.number = wholeNumber(item, "CriticRating");
        else if (sortKey == QLatin1String("Runtime") || sortKey == QLatin1String("RunTimeTicks"))
            k.number = wholeNumber(item, "RunTimeTicks");
        else if (sortKey == QLatin1String("ProductionYear"))
            k.number = wholeNumber(item, "ProductionYear");
        else
            k.name = jsonread::str(item.raw("Name")).toLower();
    } catch (const std::exception &error) {
        // Left absent: the item sorts as one without the key.
        qCDebug(lcRepositories) << "sort key" << sortKey << "unreadable:" << error.what();
    }
    return k;
}

std::mt19937 &shuffleEngine()
{
    static std::mt19937 engine(QRandomGenerator::global()->generate());
    return engine;
}

} // namespace aggregated_sort_detail

std::optional<QDateTime> parseDateCreated(const Json *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return jsonread::parseIsoDateTime(value->get_ref<const std::string &>());
}

int compareByLastPlayed(const AggregatedItem &a, const AggregatedItem &b)
{
    // Servers write the moment in different forms (seven fraction digits,
    // three, none, an offset instead of "Z"), so the texts are compared as
    // moments: newest first, a missing or unreadable one after every other.
    const auto lastPlayed = [](const AggregatedItem &item) -> std::optional<QDateTime> {
        // Through the record's member, so that a record over a kept document builds no map.
        const Json *value = jsonread::find(item.raw("UserData"), "LastPlayedDate");
        if (!value || !value->is_string() || value->get_ref<const std::string &>().empty())
            return std::nullopt;
        return jsonread::parseIsoDateTime(value->get_ref<const std::string &>());
    };
    const std::optional<QDateTime> left = lastPlayed(a), right = lastPlayed(b);
    if (left && right)
        return *right < *left ? -1 : (*left < *right ? 1 : 0);
    return compareNullable(left, right);
}

void sortByLastPlayed(AggregatedItemList &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const AggregatedItem &a, const AggregatedItem &b) { return compareByLastPlayed(a, b) < 0; });
}

AggregatedItemList sortAggregatedItems(const AggregatedItemList &items, const QString &sortKey, const QString &sortOrder)
{
    using namespace aggregated_sort_detail;
    AggregatedItemList copy = items;
    if (sortKey == QLatin1String("Random")) {
        std::shuffle(copy.begin(), copy.end(), shuffleEngine());
        return copy;
    }
    const KeyKind kind = kindOf(sortKey);
    std::vector<Keyed> keys;
    keys.reserve(copy.size());
    for (std::size_t i = 0; i < copy.size(); ++i)
        keys.push_back(keyOf(copy[i], sortKey, i));
    std::stable_sort(keys.begin(), keys.end(), [kind](const Keyed &a, const Keyed &b) {
        switch (kind) {
        case KeyKind::date: return compareNullable(a.date, b.date) < 0;
        case KeyKind::number: return compareNullable(a.number, b.number) < 0;
        case KeyKind::name: break;
        }
        return a.name < b.name;
    });
    AggregatedItemList out;
    out.reserve(copy.size());
    for (const Keyed &k : keys)
        out.push_back(copy[k.index]);
    if (sortOrder.toLower() == QLatin1String("descending"))
        std::reverse(out.begin(), out.end());
    return out;
}

AggregatedItemList sortByNameCaseSensitive(const AggregatedItemList &items, const QString &sortOrder)
{
    AggregatedItemList copy = items;
    const bool ascending = sortOrder == QLatin1String("Ascending");
    std::stable_sort(copy.begin(), copy.end(), [ascending](const AggregatedItem &a, const AggregatedItem &b) {
        const QString left = jsonread::str(a.raw("Name")), right = jsonread::str(b.raw("Name"));
        return ascending ? left < right : right < left;
    });
    return copy;
}

AggregatedItemList firstItems(AggregatedItemList items, std::size_t count)
{
    if (items.size() > count)
        items.erase(items.begin() + std::ptrdiff_t(count), items.end());
    return items;
}

} // namespace tarvo
