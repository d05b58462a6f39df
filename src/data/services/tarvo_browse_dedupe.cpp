/*
 * Sorts item positions into groups of copies of one edition, asks for the source of each member of
 * the groups with several members, and rebuilds the list without the "vod" copies that a "local"
 * one replaces. Shared keys only nominate groups for an item; sameEdition then decides whether it
 * joins. The work is done on indexes into the item list, which stays unchanged in the coroutine's
 * frame until the output is built.
 */
#include "data/services/tarvo_browse_dedupe.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/search_helpers.h"

#include "server_core/json_readers.h"

#include <QHash>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <vector>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBrowseDedupe, "tarvotv.data.dedupe")

namespace tarvo {

namespace {

// Items of other types get a group of their own, so they are neither compared nor dropped.
bool isEditionType(std::string_view type)
{
    return type == "Movie" || type == "Series" || type == "MusicVideo";
}

std::optional<qint64> editionYear(const AggregatedItem &item)
{
    return jsonread::toInt(item.raw("ProductionYear"));
}

// The trailing language tag of the item's name, in lower case.
QString editionLanguage(const AggregatedItem &item)
{
    // Only a tag at the very end counts: "Heat (French)" gives "french", "(French) Heat" gives an
    // empty string.
    static const QRegularExpression tag(
        QStringLiteral("\\((english|spanish|french|german|italian|portuguese|chinese|mandarin|cantonese|japanese|korean|"
                       "hindi)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tag.match(item.name());
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// One key for title and year, plus one for each non-empty tmdb, tvdb or imdb id, such as
// "srv:Movie:tmdb:42". Server and type are part of every key, so items that differ in either do
// not meet. An item with neither a year nor such an id has no keys and stays alone.
QStringList editionKeys(const AggregatedItem &item)
{
    const QString prefix = item.serverId() + QLatin1Char(':') + jsonread::str(item.rawData(), "Type") + QLatin1Char(':');
    QStringList keys;
    if (const std::optional<qint64> year = editionYear(item))
        keys << prefix + QStringLiteral("title:") + QString::number(*year) + QLatin1Char(':') + searchIdentityTitle(item.name());
    const QMap<QString, QString> ids = item.providerIds();
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        const QString key = it.key().toLower();
        const QString value = it.value().trimmed();
        if ((key == QLatin1String("tmdb") || key == QLatin1String("tvdb") || key == QLatin1String("imdb")) && !value.isEmpty())
            keys << prefix + key + QLatin1Char(':') + value.toLower();
    }
    return keys;
}

// A year or language missing on one side is no obstacle: 1999 against no year goes on to the title
// comparison, 1999 against 2000 fails. The relation is therefore not transitive.
bool sameEdition(const AggregatedItem &member, const AggregatedItem &item)
{
    const std::optional<qint64> a = editionYear(member), b = editionYear(item);
    if (a && b && *a != *b)
        return false;
    const QString languageA = editionLanguage(member), languageB = editionLanguage(item);
    if (!languageA.isEmpty() && !languageB.isEmpty() && languageA != languageB)
        return false;
    return sameSearchTitle(member, item);
}

// The members of a group that stay: without the "vod" copies when one copy is "local".
QCoro::Task<std::vector<std::size_t>> decideGroup(std::vector<std::size_t> members, const AggregatedItemList *items,
                                                  BrowseSourceOf sourceOf, std::chrono::milliseconds bound,
                                                  std::shared_ptr<Clock> clock)
{
    if (members.size() < 2)
        co_return members;
    std::vector<QString> sources;
    // Members are asked one after the other, so several slow answers in one group add up. The call
    // to sourceOf sits inside the try as well, because it may throw before it returns a task.
    for (std::size_t m : members) {
        QString source = QStringLiteral("unknown");
        try {
            QCoro::Task<QString> asked = sourceOf((*items)[m]);
            source = co_await awaitWithTimeout(std::move(asked), bound, clock);
        } catch (const std::exception &error) {
            // Unknown, never dropped.
            qCDebug(lcBrowseDedupe) << "source of a duplicate failed or was late:" << error.what();
        }
        sources.push_back(source);
    }
    // A "vod" copy is dropped only in favour of a known "local" one; "vod" beside "unknown" keeps
    // both.
    if (std::find(sources.begin(), sources.end(), QStringLiteral("local")) == sources.end())
        co_return members;
    std::vector<std::size_t> kept;
    // sources runs parallel to members: "local", "vod", "unknown" keeps the first and third. The
    // result is never empty, since at least one member is "local".
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (sources[i] != QLatin1String("vod"))
            kept.push_back(members[i]);
    }
    co_return kept;
}

} // namespace

QCoro::Task<AggregatedItemList> preferLocalBrowseItems(AggregatedItemList items, BrowseSourceOf sourceOf,
                                                       std::chrono::milliseconds bound)
{
    return preferLocalBrowseItems(std::move(items), std::move(sourceOf), Clock::system(), bound);
}

QCoro::Task<AggregatedItemList> preferLocalBrowseItems(AggregatedItemList items, BrowseSourceOf sourceOf,
                                                       std::shared_ptr<Clock> clock, std::chrono::milliseconds bound)
{
    // Each input position lands in exactly one group, and members are in ascending order, so
    // front() is the title's first copy.
    std::vector<std::vector<std::size_t>> groups;
    QHash<QString, std::vector<std::size_t>> index; // identity key -> groups, in the order they were added
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AggregatedItem &item = items[i];
        if (!isEditionType(item.rawType())) {
            groups.push_back({i});
            continue;
        }
        const QStringList keys = editionKeys(item);
        // A group reached through several keys, say title and tmdb, is tested once.
        std::vector<std::size_t> candidates;
        for (const QString &key : keys) {
            for (std::size_t g : index.value(key)) {
                if (std::find(candidates.begin(), candidates.end(), g) == candidates.end())
                    candidates.push_back(g);
            }
        }
        std::optional<std::size_t> joined;
        for (std::size_t g : candidates) {
            const auto &members = groups[g];
            // The item has to match every member: one without a year would otherwise bring a 1999
            // and a 2000 edition into the same group.
            if (std::all_of(members.begin(), members.end(), [&](std::size_t m) { return sameEdition(items[m], item); })) {
                joined = g;
                break;
            }
        }
        if (joined) {
            groups[*joined].push_back(i);
        } else {
            joined = groups.size();
            groups.push_back({i});
        }
        // Keys are registered for items that joined too. If the first copy has only a tmdb id and
        // the second adds an imdb id, a third with only the imdb id still finds the group.
        for (const QString &key : keys) {
            std::vector<std::size_t> &listed = index[key];
            if (std::find(listed.begin(), listed.end(), *joined) == listed.end())
                listed.push_back(*joined);
        }
    }

    // The pointer stays valid because the decisions are awaited while this frame, which owns
    // items, is alive.
    const AggregatedItemList *all = &items;
    // A named function object: GCC 12 destroys a lambda temporary passed to a coroutine twice.
    const auto decide = [all, sourceOf, bound, clock](const std::vector<std::size_t> &members) {
        return decideGroup(members, all, sourceOf, bound, clock);
    };
    // The loop below relies on decided[g] belonging to groups[g].
    const std::vector<std::vector<std::size_t>> decided = co_await mapBounded(groups, 3, decide);

    // What each input position stands for: none keeps the item itself.
    std::vector<std::optional<std::vector<std::size_t>>> standsFor(items.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // decideGroup only removes members, so an equal size means nothing changed and each copy
        // keeps its own place.
        if (decided[g].size() == groups[g].size())
            continue;
        // The survivors all move to the first copy's place. For group 1, 4, 6 with position 1
        // dropped, slot 1 yields items 4 and 6, and slots 4 and 6 yield nothing.
        standsFor[groups[g].front()] = decided[g];
        for (std::size_t k = 1; k < groups[g].size(); ++k)
            standsFor[groups[g][k]] = std::vector<std::size_t>{};
    }
    AggregatedItemList out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!standsFor[i]) {
            out.push_back(items[i]);
            continue;
        }
        for (std::size_t m : *standsFor[i])
            out.push_back(items[m]);
    }
    co_return out;
}

} // namespace tarvo
