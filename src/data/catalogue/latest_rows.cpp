/*
 * Prepares the items of "latest" and "next up" rows. For latest rows, episodes and seasons are
 * rewritten into series cards, repeats are dropped and the row is cut to length. For next-up rows,
 * a map from series id to last play is built from recent episode history, completed with a by-id
 * request for the series it lacks, and written into the items' user data. The enrichment treats a
 * failed request as a reason to return the items as they came, so a row can still be shown.
 */
#include "data/catalogue/latest_rows.h"


#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <QSet>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLatestRows, "tarvotv.data.catalogue")

namespace tarvo {

namespace {

bool isEpisodeOrSeason(std::string_view type) { return type == "Episode" || type == "Season"; }

// The non-empty text of a strictly read tag, else absent.
std::optional<QString> nonEmptyText(const Json *value, std::string_view what)
{
    auto t = jsonread::text(value, what);
    if (!t || t->isEmpty())
        return std::nullopt;
    return t;
}

} // namespace

bool isTvCollectionType(const std::optional<QString> &collectionType)
{
    if (!collectionType)
        return false;
    const QString lower = collectionType->toLower();
    return lower == QLatin1String("tvshows") || lower == QLatin1String("shows");
}

bool isMergedTypeRowId(const QString &rowId) { return rowId.startsWith(QLatin1String("mergedtype_")); }

// Copies the item's JSON and rewrites the fields that identify it, so the result can pass for the
// series. An image tag is valid only together with the id of the item that owns it, so each tag is
// either taken from a field describing the series or removed. Fields not touched here, such as
// "UserData", still hold the episode's or season's values.
std::optional<AggregatedItem> seriesCardForLatestTvItem(const AggregatedItem &item)
{
    const auto type = item.type();
    if (type == QLatin1String("Series"))
        return item;
    if (type != QLatin1String("Episode") && type != QLatin1String("Season"))
        return std::nullopt;
    const auto seriesId = item.seriesId();
    const auto seriesName = item.seriesName();
    if (!seriesId || seriesId->isEmpty() || !seriesName || seriesName->trimmed().isEmpty())
        return std::nullopt;
    const std::string sid = seriesId->toStdString();
    const Json &source = item.rawData();

    std::optional<QString> primaryTag = jsonread::text(jsonread::find(source, "SeriesPrimaryImageTag"), "SeriesPrimaryImageTag");
    // A season's parent is the series, so its parent tag fits the card. For an episode the parent
    // can be the season, whose tag would not match the series id.
    if (!primaryTag && type == QLatin1String("Season"))
        primaryTag = jsonread::text(jsonread::find(source, "ParentPrimaryImageTag"), "ParentPrimaryImageTag");
    if (primaryTag && primaryTag->isEmpty())
        primaryTag.reset();
    std::optional<QString> thumbTag;
    // The parent that supplies the thumb may be another item than the series. Its tag is used only
    // when the ids agree; the backdrops below follow the same rule.
    if (jsonread::idText(jsonread::find(source, "ParentThumbItemId")) == *seriesId)
        thumbTag = nonEmptyText(jsonread::find(source, "ParentThumbImageTag"), "ParentThumbImageTag");
    QStringList backdrops;
    if (jsonread::idText(jsonread::find(source, "ParentBackdropItemId")) == *seriesId)
        if (const Json *tags = jsonread::find(source, "ParentBackdropImageTags"); tags && tags->is_array())
            for (const Json &tag : *tags)
                if (auto t = jsonread::idText(&tag))
                    backdrops.append(*t);

    Json raw = source;
    raw["Id"] = sid;
    raw["Type"] = "Series";
    raw["Name"] = seriesName->trimmed().toStdString();
    // Episode and season numbers mean nothing on a series card.
    raw.erase("IndexNumber");
    raw.erase("ParentIndexNumber");
    // Without series backdrops the copied list must go, since it holds the tags of the episode or
    // season while "Id" now names the series.
    if (backdrops.isEmpty()) {
        raw.erase("BackdropImageTags");
    } else {
        Json list = Json::array();
        for (const QString &t : backdrops)
            list.push_back(t.toStdString());
        raw["BackdropImageTags"] = std::move(list);
    }
    // "Primary" and "Thumb" are replaced or erased for the same reason. Working on a copy leaves
    // the source item unchanged.
    const Json *sourceTags = jsonread::object(jsonread::find(source, "ImageTags"), "ImageTags");
    Json imageTags = sourceTags ? *sourceTags : Json::object();
    if (primaryTag)
        imageTags["Primary"] = primaryTag->toStdString();
    else
        imageTags.erase("Primary");
    if (thumbTag)
        imageTags["Thumb"] = thumbTag->toStdString();
    else
        imageTags.erase("Thumb");
    raw["ImageTags"] = std::move(imageTags);
    if (primaryTag)
        raw["PrimaryImageTag"] = primaryTag->toStdString();
    else
        raw.erase("PrimaryImageTag");
    // Names the owner of "PrimaryImageTag", overwriting an owner copied from the source.
    raw["PrimaryImageItemId"] = sid;
    return AggregatedItem(*seriesId, item.serverId(), std::move(raw));
}

// Collapsing comes before cutting, so repeats don't use up places. With two episodes of series A,
// then a movie, no collection type and a rowLength of 2, the result is the card for A and the
// movie; cutting first would have left A alone.
AggregatedItemList normalizeLatestMediaItems(const AggregatedItemList &items, int rowLength,
                                             const std::optional<QString> &collectionType)
{
    const bool typeGiven = collectionType && !collectionType->isEmpty();
    bool collapse = false;
    if (typeGiven) {
        collapse = isTvCollectionType(collectionType);
    } else {
        // One episode or season is enough to collapse the whole row.
        for (const AggregatedItem &item : items)
            if (isEpisodeOrSeason(item.rawType())) {
                collapse = true;
                break;
            }
    }
    AggregatedItemList result;
    if (collapse) {
        QSet<QString> kept;
        for (const AggregatedItem &item : items) {
            std::optional<AggregatedItem> card = seriesCardForLatestTvItem(item);
            // An item without a card, such as a movie or an episode lacking its series id, stands
            // for itself. Repeats are judged by the id of the final entry, so a series listed next
            // to its own episode also appears once.
            const AggregatedItem &entry = card ? *card : item;
            if (kept.contains(entry.id()))
                continue;
            kept.insert(entry.id());
            result.push_back(entry);
        }
    } else {
        result = items;
    }
    // A negative rowLength leaves the row uncut; 0 empties it.
    if (rowLength >= 0 && result.size() > std::size_t(rowLength))
        result.erase(result.begin() + rowLength, result.end());
    return result;
}

std::optional<QStringList> recentlyReleasedItemTypesFor(const QString &collectionType,
                                                        const std::function<pref::RecentlyReleasedSeriesType()> &seriesType)
{
    const QString lower = collectionType.toLower();
    if (lower == QLatin1String("tvshows") || lower == QLatin1String("shows")) {
        // The callback is called for TV libraries only and may be empty, in which case whole
        // series are listed.
        switch (seriesType ? seriesType() : pref::RecentlyReleasedSeriesType::series) {
        case pref::RecentlyReleasedSeriesType::series: return QStringList{QStringLiteral("Series")};
        case pref::RecentlyReleasedSeriesType::season: return QStringList{QStringLiteral("Season")};
        case pref::RecentlyReleasedSeriesType::episode: return QStringList{QStringLiteral("Episode")};
        }
        return QStringList{QStringLiteral("Series")};
    }
    if (lower == QLatin1String("movies"))
        return QStringList{QStringLiteral("Movie")};
    if (lower == QLatin1String("music"))
        return QStringList{QStringLiteral("MusicAlbum")};
    if (lower == QLatin1String("books"))
        return QStringList{QStringLiteral("Book"), QStringLiteral("AudioBook")};
    if (lower == QLatin1String("audiobooks"))
        return QStringList{QStringLiteral("AudioBook"), QStringLiteral("Audio")};
    return std::nullopt;
}

std::optional<QDateTime> nextUpDateCutoff(qint64 maxDays, const QDateTime &now)
{
    if (maxDays < 1)
        return std::nullopt;
    // Subtracts elapsed seconds, 172,800 for 2 days, not calendar days. Across a daylight saving
    // change the local clock time of the cutoff can therefore differ from that of `now`.
    return now.addSecs(-maxDays * 86'400);
}

// ---- next-up enrichment ----

namespace {

// historyFromAnswer depends on the newest-first order asked for here. The limit means that a
// series not played recently can be absent from the answer, which is why the enrichment asks for
// missing series by id.
ItemsQuery seriesHistoryQuery()
{
    ItemsQuery q;
    q.includeItemTypes = QStringList{QStringLiteral("Episode")};
    q.filters = QStringList{QStringLiteral("IsPlayed")};
    q.recursive = true;
    q.sortBy = QStringLiteral("DatePlayed");
    q.sortOrder = QStringLiteral("Descending");
    q.limit = 100;
    q.fields = QStringLiteral("UserData,SeriesId");
    return q;
}

ItemsQuery seriesByIdQuery(const QStringList &ids)
{
    ItemsQuery q;
    q.ids = ids;
    q.fields = QStringLiteral("UserData");
    // Leaves room for one entry per requested id.
    q.limit = int(ids.size());
    return q;
}

std::optional<QString> lastPlayedText(const Json &entry)
{
    const Json *userData = jsonread::object(jsonread::find(entry, "UserData"), "UserData");
    if (!userData)
        return std::nullopt;
    return nonEmptyText(jsonread::find(*userData, "LastPlayedDate"), "LastPlayedDate");
}

// Keeps the first dated entry of each series, which is its latest play because the answer is
// sorted newest first. With A on Friday, B on Thursday and A on Monday, A keeps Friday. An entry
// without a date is skipped without claiming the series, so an older dated one can still supply
// it.
SeriesLastPlayed historyFromAnswer(const Json &answer)
{
    SeriesLastPlayed history;
    for (const Json &entry : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
        const auto seriesId = jsonread::idText(jsonread::find(entry, "SeriesId"));
        if (!seriesId || seriesId->isEmpty() || history.contains(*seriesId))
            continue;
        if (auto date = lastPlayedText(entry))
            history.insert(*seriesId, *date);
    }
    return history;
}

QStringList missingSeries(const QStringList &ids, const SeriesLastPlayed &history)
{
    QStringList missing;
    for (const QString &id : ids)
        if (!history.contains(id))
            missing.append(id);
    return missing;
}

// Turns the text into a number so that two dates compare as points in time, even when they are
// written differently.
std::optional<std::int64_t> parsedDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return jsonread::parseIsoMicros(text->toStdString());
}

} // namespace

// An absent result means the request failed, while an empty map means it succeeded without a dated
// play. The enrichment stops on the first but still asks for the series by id on the second.
QCoro::Task<std::optional<SeriesLastPlayed>> fetchSeriesLastPlayed(ItemsApi &items)
{
    try {
        const Json answer = co_await items.getItems(seriesHistoryQuery());
        co_return historyFromAnswer(answer);
    } catch (const std::exception &) {
        qCDebug(lcLatestRows).noquote() << "series history unavailable:" << failureReason();
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<SeriesLastPlayed>> fetchSeriesLastPlayed(MediaServerClient &client)
{
    return fetchSeriesLastPlayed(client.itemsApi());
}

// Lists each series once, in order of first appearance, so the by-id request does not repeat ids.
QStringList nextUpSeriesIds(const AggregatedItemList &items)
{
    QStringList ids;
    for (const AggregatedItem &item : items) {
        const auto id = jsonread::idText(item.raw("SeriesId"));
        if (id && !id->isEmpty() && !ids.contains(*id))
            ids.append(*id);
    }
    return ids;
}

// An existing date is overwritten; a series without a date in the answer leaves the map as it was.
void addSeriesPlayDates(SeriesLastPlayed &history, const Json &answer)
{
    for (const Json &entry : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
        const auto id = jsonread::idText(jsonread::find(entry, "Id"));
        if (!id || id->isEmpty())
            continue;
        if (auto date = lastPlayedText(entry))
            history.insert(*id, *date);
    }
}

// Takes the later of the two dates. A series last played on Monday with an episode added on
// Wednesday gets Wednesday, so a new episode can count as recent activity. If one date is missing
// the other is used, and with neither the item passes through unchanged.
AggregatedItemList withSeriesLastPlayedDates(const AggregatedItemList &items, const SeriesLastPlayed &history)
{
    AggregatedItemList out;
    out.reserve(items.size());
    for (const AggregatedItem &item : items) {
        const auto seriesId = jsonread::idText(item.raw("SeriesId"));
        std::optional<std::int64_t> seriesDate;
        if (seriesId)
            if (auto it = history.constFind(*seriesId); it != history.constEnd())
                seriesDate = parsedDate(*it);
        const auto created = parsedDate(jsonread::text(item.raw("DateCreated"), "DateCreated"));
        std::optional<std::int64_t> chosen = seriesDate;
        if (created && (!chosen || *created > *chosen))
            chosen = created;
        if (!chosen) {
            out.push_back(item);
            continue;
        }
        const Json *userData = jsonread::object(item.raw("UserData"), "UserData");
        // Starts from the existing user data so that its other fields survive the new date.
        Json patched = userData ? *userData : Json::object();
        patched["LastPlayedDate"] = jsonread::formatIsoUtcMicros(*chosen).toStdString();
        out.push_back(item.withUserData(std::move(patched)));
    }
    return out;
}

// The items are taken by value because the coroutine needs them after it suspends. `api` is held
// by reference and must live until the task ends. The history arrives as a task, so a caller can
// start that request before it has the next-up items.
QCoro::Task<AggregatedItemList> enrichNextUpItemsWithSeriesLastPlayed(AggregatedItemList items, ItemsApi &api,
                                                                       QCoro::Task<std::optional<SeriesLastPlayed>> history)
{
    const QStringList ids = nextUpSeriesIds(items);
    if (ids.isEmpty())
        co_return items;
    try {
        std::optional<SeriesLastPlayed> known = co_await std::move(history);
        if (!known)
            co_return items;
        const QStringList missing = missingSeries(ids, *known);
        // The second request is made only when the history lacks a series. One that still has no
        // date afterwards leaves its items with "DateCreated" alone.
        if (!missing.isEmpty()) {
            const Json answer = co_await api.getItems(seriesByIdQuery(missing));
            addSeriesPlayDates(*known, answer);
        }
        co_return withSeriesLastPlayedDates(items, *known);
    } catch (const std::exception &) {
        qCDebug(lcLatestRows).noquote() << "series play dates unavailable; the rows keep their order:" << failureReason();
        co_return items;
    }
}

QCoro::Task<AggregatedItemList> enrichNextUpItemsWithSeriesLastPlayed(AggregatedItemList items, MediaServerClient &client,
                                                                       QCoro::Task<std::optional<SeriesLastPlayed>> history)
{
    return enrichNextUpItemsWithSeriesLastPlayed(std::move(items), client.itemsApi(), std::move(history));
}

} // namespace tarvo
