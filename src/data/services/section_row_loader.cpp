// The rows of companion-plugin sections: one collection, genre or playlist of
// the server, or an external list served by the plugin.

#include "data/services/section_row_loader.h"
#include "data/services/row_data_source_support.h"

#include "auth/services/log_service.h"
#include "data/async/bounded_concurrency.h"
#include "data/catalogue/parental_filter.h"
#include "data/services/custom_external_lists_service.h"
#include "preference/home_section_config.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"

#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <QDebug>
#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tarvo {

using D = PreferenceDeclarations;

namespace {

// One day: the oldest cached external list that is shown without fetching it again.
constexpr std::chrono::seconds kCustomListMaxAge{86400};
// Serves both as the number of items taken per round and as the limit on requests running at once.
constexpr int kSectionBatch = 8;
// Applies to each series by itself, so that one long series cannot fill the row alone.
constexpr std::size_t kEpisodesPerSeries = 100;

// Both the answer when a section fails or has no id, and the blank row that successful loads fill
// with items.
HomeRow emptySectionRow(QString rowId, QString title, HomeRowType rowType)
{
    HomeRow row;
    row.id = std::move(rowId);
    row.title = std::move(title);
    row.rowType = rowType;
    row.totalCount = 0;
    return row;
}

AggregatedItemList capSectionItems(AggregatedItemList items)
{
    if (items.size() > RowDataSource::kSectionItemCap)
        items.erase(items.begin() + qsizetype(RowDataSource::kSectionItemCap), items.end());
    return items;
}

// Keeps the key in the record with a JSON null, so an unknown value stays distinct from an empty
// text.
Json nullableText(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// One external list entry as a request-service item.
AggregatedItem externalListItem(const ImdbExternalListItem &entry, bool showUserRatings)
{
    // Only known ids are added, so a key that exists here has a value.
    Json providerIds = Json::object();
    if (!entry.imdbId.isEmpty())
        providerIds["Imdb"] = entry.imdbId.toStdString();
    if (!entry.tmdbId.isEmpty())
        providerIds["Tmdb"] = entry.tmdbId.toStdString();
    // The poster stands in for a missing backdrop; with neither, the path is an empty text.
    const QString backdrop = entry.backdropUrl.value_or(entry.posterUrl.value_or(QString()));
    Json raw = {
        {"Name", entry.title.toStdString()},
        {"Type", entry.type.toStdString()},
        {"Overview", ""},
        {"PosterPath", entry.posterUrl.value_or(QString()).toStdString()},
        {"BackdropPath", backdrop.toStdString()},
        {"ProductionYear", entry.year ? Json(*entry.year) : Json(nullptr)},
        {"SeerrMediaType", entry.type == QLatin1String("Series") ? "tv" : "movie"},
        {"UserRating", entry.userRating.value_or(QString()).toStdString()},
        {"ShowUserRatings", showUserRatings},
        {"OfficialRating", nullableText(entry.officialRating)},
        {"ProviderIds", std::move(providerIds)},
    };
    // The item's id is the IMDb id, or the TMDB id when that is empty. The server id is a fixed
    // word instead of the section's server, as the entry comes from an external list.
    return AggregatedItem(entry.imdbId.isEmpty() ? entry.tmdbId : entry.imdbId, QStringLiteral("seerr"), std::move(raw));
}

// "show_user_ratings" of the section's options: only the boolean true counts.
bool showsUserRatings(const std::optional<QString> &additionalData)
{
    // Parsing runs with exceptions off, so broken text yields a value that is not an object and
    // reads as false, just as absent options do.
    const Json options = Json::parse(additionalData.value_or(QStringLiteral("{}")).toStdString(), nullptr, false);
    if (!options.is_object())
        return false;
    return jsonread::isTrue(jsonread::find(options, "show_user_ratings"));
}

// The series card standing for an episode of it.
AggregatedItem seriesCardOf(const AggregatedItem &episode, const QString &seriesId, const QString &serverId)
{
    // Built wholly from the fields the episode carries about its series, so no further request is
    // needed. The series and parent image tags become the card's own tags under the names a series
    // uses.
    const Json &source = episode.rawData();
    Json imageTags = Json::object();
    if (const Json *tag = jsonread::find(source, "SeriesPrimaryImageTag"); tag && !tag->is_null())
        imageTags["Primary"] = *tag;
    const Json *backdrops = jsonread::find(source, "ParentBackdropImageTags");
    Json raw = {
        {"Id", seriesId.toStdString()},
        {"Name", jsonread::str(source, "SeriesName").toStdString()},
        {"Type", "Series"},
        {"ImageTags", std::move(imageTags)},
        {"BackdropImageTags", backdrops && !backdrops->is_null() ? *backdrops : Json::array()},
    };
    return AggregatedItem(seriesId, serverId, std::move(raw));
}

// Season 0 and episodes without a season number go behind the numbered seasons: 0, 1, 2 sorts as
// 1, 2, 0.
qint64 seasonSortKey(const AggregatedItem &episode)
{
    const std::optional<qint64> season = jsonread::toInt(jsonread::find(episode.rawData(), "ParentIndexNumber"));
    return season && *season != 0 ? *season : qint64(INT_MAX);
}

// An episode without a number counts as 0 and so comes first within its season.
qint64 episodeSortKey(const AggregatedItem &episode)
{
    return jsonread::toInt(jsonread::find(episode.rawData(), "IndexNumber")).value_or(0);
}

} // namespace

// Chooses the loader by source and turns its errors into an empty row with the same id, title and
// type, so the caller gets a row even when the server refuses.
QCoro::Task<HomeRow> SectionRowLoader::loadDynamicSection(std::optional<QString> additionalData, bool forceRefresh,
                                                          pref::HomeSectionPluginSource source, QString rowId,
                                                          QString sectionId, QString sectionServerId, QString title)
{
    // Held in the coroutine's frame, this keeps the query context behind m_queries alive while the
    // load is suspended. The other coroutines here do the same, since each can be suspended on its
    // own.
    const auto self = m_queries.shared_from_this();
    // Has to come before the id check below: for a custom section the additional data holds
    // options, not an id, and may be absent.
    if (source == pref::HomeSectionPluginSource::custom) {
        HomeRow row = co_await loadCustomSection(std::move(additionalData), forceRefresh, std::move(rowId),
                                                 std::move(sectionId), std::move(sectionServerId), std::move(title));
        co_return row;
    }
    // A source that is neither playlists nor genres is loaded as a collection.
    const HomeRowType rowType = source == pref::HomeSectionPluginSource::playlists ? HomeRowType::playlists
                                : source == pref::HomeSectionPluginSource::genres  ? HomeRowType::genres
                                                                                   : HomeRowType::collections;
    // For these sources the additional data is the id of the genre, playlist or collection. A
    // blank one ends in an empty row without a request.
    const QString id = additionalData.value_or(QString()).trimmed();
    if (id.isEmpty())
        co_return emptySectionRow(rowId, title, rowType);

    const UserPreferences *preferences = m_queries.preferences().get();
    try {
        if (rowType == HomeRowType::genres) {
            QString sortBy = QStringLiteral("SortName");
            QString sortOrder = QStringLiteral("Ascending");
            // Stays absent without preferences, which leaves the query without a filter on
            // included types.
            std::optional<QStringList> itemTypes;
            if (preferences) {
                sortBy = pref::serverSortKey(preferences->get(D::genresRowSortBy));
                sortOrder = pref::serverValue(preferences->get(D::genresRowSortOrder));
                itemTypes = pref::itemTypes(preferences->get(D::genresRowItemFilter));
            }
            // Awaited within the try instead of passing the task on, so that an error in the
            // loader reaches the catch below. The same holds for the other two loaders.
            HomeRow row = co_await loadGenreRow(sectionServerId, id, itemTypes, rowId, sortBy, sortOrder, title);
            co_return row;
        }
        const bool playlist = rowType == HomeRowType::playlists;
        const pref::LibrarySortBy option = rows::setting(preferences, playlist ? D::playlistsRowSortBy : D::collectionsRowSortBy);
        const QString sortOrder =
            pref::serverValue(rows::setting(preferences, playlist ? D::playlistsRowSortOrder : D::collectionsRowSortOrder));
        const bool showEpisodes =
            rows::setting(preferences, playlist ? D::playlistsRowShowEpisodes : D::collectionsRowShowEpisodes);
        const bool ownOrder = option == pref::LibrarySortBy::playlistOrder;
        // The playlist order has no server sort key, so SortName merely fills the argument: with
        // ownOrder set, neither loader sends it.
        const QString sortBy = ownOrder ? QStringLiteral("SortName") : pref::serverSortKey(option);
        if (playlist) {
            HomeRow row = co_await loadPlaylistRow(sectionServerId, id, rowId, showEpisodes, sortBy, sortOrder, title, ownOrder);
            co_return row;
        }
        HomeRow row = co_await loadCollectionRow(sectionServerId, id, rowId, showEpisodes, sortBy, sortOrder, title, ownOrder);
        co_return row;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] Failed to load plugin section" << enumName(source) << ":"
                           << redactedErrorText(error);
    }
    co_return emptySectionRow(rowId, title, rowType);
}

// Loads an external list through the list service and catches its own errors, so its failure row
// keeps the pluginDynamic type.
QCoro::Task<HomeRow> SectionRowLoader::loadCustomSection(std::optional<QString> additionalData, bool forceRefresh,
                                                         QString rowId, QString sectionId, QString sectionServerId,
                                                         QString title)
{
    const auto self = m_queries.shared_from_this();
    try {
        // The list service works from a section config, so one is put together again from the
        // separate arguments.
        const HomeSectionConfig config = HomeSectionConfig::pluginDynamic(
            pref::HomeSectionPluginSource::custom, sectionServerId, sectionId, additionalData, title, true, 0);
        const std::shared_ptr<CustomExternalListsService> lists = m_customLists ? m_customLists() : nullptr;
        // Thrown so that a missing service takes the same way out as a failed fetch: logged, then
        // an empty row.
        if (!lists)
            throw std::runtime_error("the external list service is not registered");
        ExternalList entries;
        // A forced refresh skips the cache read. Otherwise a cached list up to a day old is used,
        // and an empty answer from the cache leads to a fetch, so an expired list and an empty one
        // are treated alike.
        if (forceRefresh) {
            entries = co_await lists->fetchCustomRow(config, true);
        } else {
            entries = co_await lists->loadCustomRowFromCache(config, kCustomListMaxAge);
            if (entries.empty())
                entries = co_await lists->fetchCustomRow(config);
        }
        const bool showUserRatings = showsUserRatings(additionalData);
        AggregatedItemList items;
        items.reserve(entries.size());
        for (const ImdbExternalListItem &entry : entries)
            items.push_back(externalListItem(entry, showUserRatings));
        HomeRow row = emptySectionRow(rowId, title, HomeRowType::pluginDynamic);
        // The filter runs on the converted items. The pointer from parentalFilter() is a temporary
        // that lives until the end of this statement, long enough for the reference passed in.
        row.items = withoutUnratedOrBlockedItems(items, *m_queries.parentalFilter());
        co_return row;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] Failed to load custom dynamic section:" << redactedErrorText(error);
    }
    co_return emptySectionRow(rowId, title, HomeRowType::pluginDynamic);
}

// Loads the first page of a genre. Errors are not caught here and reach the caller.
QCoro::Task<HomeRow> SectionRowLoader::loadGenreRow(QString serverId, QString genreId, std::optional<QStringList> itemTypes,
                                                    QString rowId, QString sortBy, QString sortOrder, QString title)
{
    const auto self = m_queries.shared_from_this();
    RowItemsRequest request;
    request.limit = RowDataSource::kPageSize;
    request.recursive = true;
    request.startIndex = 0;
    request.genreIds = QStringList{genreId};
    request.includeItemTypes = std::move(itemTypes);
    // Set even when no item types are chosen, so a genre is represented by its series and films
    // and not flooded with single episodes.
    request.excludeItemTypes = QStringList{QStringLiteral("Episode")};
    request.sortBy = sortBy;
    request.sortOrder = sortOrder;
    Json answer = co_await m_queries.getItemsWithFallback(request);
    co_return m_queries.buildRow(rowId, std::move(answer), HomeRowType::genres, serverId, title);
}

// Fetches up to 500 entries in one go and shapes the row afterwards, because collapsing episodes
// can shrink a long playlist to a few cards.
QCoro::Task<HomeRow> SectionRowLoader::loadPlaylistRow(QString serverId, QString playlistId, QString rowId,
                                                       bool showEpisodes, QString sortBy, QString sortOrder, QString title,
                                                       bool usePlaylistOrder)
{
    const auto self = m_queries.shared_from_this();
    constexpr int kPlaylistLimit = 500;
    Json answer;
    // The playlist's own order comes from its dedicated request, which takes no sort; the general
    // item query is used for the other orders.
    if (usePlaylistOrder) {
        answer = co_await m_queries.client()->itemsApi().getPlaylistItems(playlistId, kPlaylistLimit);
    } else {
        RowItemsRequest request;
        request.parentId = playlistId;
        request.limit = kPlaylistLimit;
        request.recursive = false;
        request.sortBy = sortBy;
        request.sortOrder = sortOrder;
        answer = co_await m_queries.getItemsWithFallback(request);
    }
    HomeRow row = m_queries.buildRow(rowId, std::move(answer), HomeRowType::playlists, serverId, title);
    row.items = showEpisodes ? capSectionItems(std::move(row.items)) : collapseEpisodesToSeries(row.items, serverId);
    // Set again because the cap or the collapse changed the number of items: 40 episodes from 3
    // series leave a total of 3.
    row.totalCount = qint64(row.items.size());
    co_return row;
}

// Takes one of two ways. With an order from the plugin, the items are fetched together and sorted
// here; otherwise the server sorts them, and series are opened into episodes if those are wanted.
QCoro::Task<HomeRow> SectionRowLoader::loadCollectionRow(QString serverId, QString collectionId, QString rowId,
                                                         bool showEpisodes, QString sortBy, QString sortOrder,
                                                         QString title, bool useCustomOrder)
{
    const auto self = m_queries.shared_from_this();
    std::optional<QStringList> order;
    if (useCustomOrder)
        order = co_await customCollectionOrder(collectionId);

    if (order) {
        RowItemsRequest request;
        request.parentId = collectionId;
        // Sorting here needs the items at hand at once, so far more than a page is requested, and
        // no sort is sent because the result is rearranged anyway.
        request.limit = 500;
        request.recursive = true;
        request.startIndex = 0;
        Json answer = co_await m_queries.getItemsWithFallback(request);
        AggregatedItemList items = m_queries.parseItems(answer, serverId);
        QHash<QString, qsizetype> position;
        for (qsizetype i = 0; i < order->size(); ++i)
            position.insert(order->at(i), i); // a repeated id keeps its last place
        std::stable_sort(items.begin(), items.end(), [&position](const AggregatedItem &a, const AggregatedItem &b) {
            // Items the order does not name share the largest position and go last, and the stable
            // sort keeps them as the server sent them. With the order c, a, the items a, b, c, d
            // become c, a, b, d.
            const qsizetype pa = position.value(a.id(), LLONG_MAX);
            const qsizetype pb = position.value(b.id(), LLONG_MAX);
            return pa < pb;
        });
        HomeRow row = emptySectionRow(rowId, title, HomeRowType::collections);
        row.items = showEpisodes ? capSectionItems(std::move(items)) : collapseEpisodesToSeries(items, serverId);
        row.totalCount = qint64(row.items.size());
        co_return row;
    }

    RowItemsRequest request;
    request.parentId = collectionId;
    // With episodes, the row is completed in this one load, so more than a page is taken.
    request.limit = showEpisodes ? 100 : RowDataSource::kPageSize;
    request.recursive = false;
    request.startIndex = 0;
    // Reached with useCustomOrder set when the plugin had no order to give; the sort key is then
    // left out, since the passed one is a mere filler.
    if (!useCustomOrder)
        request.sortBy = sortBy;
    request.sortOrder = sortOrder;
    Json answer = co_await m_queries.getItemsWithFallback(request);
    HomeRow row = m_queries.buildRow(rowId, std::move(answer), HomeRowType::collections, serverId, title);
    // Without episodes the row stays as buildRow() made it, total included. Below, the total is
    // replaced by the number of items after the expansion.
    if (!showEpisodes)
        co_return row;
    row.items = co_await expandSeriesItems(std::move(row.items), serverId);
    row.totalCount = qint64(row.items.size());
    co_return row;
}

// Shows each series once, at the place where it or one of its episodes first occurs. Episode 1 of
// S, film M, S itself and episode 2 of S become a card for S and then M. Items of other types pass
// through, repeats included.
AggregatedItemList SectionRowLoader::collapseEpisodesToSeries(const AggregatedItemList &items, const QString &serverId)
{
    AggregatedItemList out;
    out.reserve(items.size());
    QSet<QString> seen;
    for (const AggregatedItem &item : items) {
        const std::string_view type = item.rawType();
        if (type == "Series") {
            if (seen.contains(item.id()))
                continue;
            seen.insert(item.id());
            out.push_back(item);
            continue;
        }
        const QString seriesId = type == "Episode" ? jsonread::str(item.rawData(), "SeriesId") : QString();
        // Covers films and other types as well as episodes that name no series; with nothing to
        // collapse into, they stay as they are.
        if (seriesId.isEmpty()) {
            out.push_back(item);
            continue;
        }
        if (seen.contains(seriesId))
            continue;
        // The same set serves series and episodes, so a series item that follows one of its
        // episodes is not added again.
        seen.insert(seriesId);
        out.push_back(seriesCardOf(item, seriesId, serverId));
    }
    return out;
}

// Replaces each series by its episodes, round by round: 20 items are handled as 8, 8 and 4.
QCoro::Task<AggregatedItemList> SectionRowLoader::expandSeriesItems(AggregatedItemList items, QString serverId)
{
    const auto self = m_queries.shared_from_this();
    AggregatedItemList gathered;
    for (std::size_t start = 0; start < items.size(); start += kSectionBatch) {
        // Checked between rounds, so no more requests are sent once the row is full. The last
        // round may overshoot, which the cap at the end trims.
        if (gathered.size() >= RowDataSource::kSectionItemCap)
            break;
        const std::size_t end = std::min(items.size(), start + std::size_t(kSectionBatch));
        std::vector<AggregatedItem> batch(items.begin() + qsizetype(start), items.begin() + qsizetype(end));
        // A named function object: GCC 12 destroys a lambda temporary passed to a coroutine twice.
        const auto episodesOf = [self, this, serverId](const AggregatedItem &item) { return episodesForSeries(item, serverId); };
        const std::vector<AggregatedItemList> expanded = co_await mapBounded(std::move(batch), kSectionBatch, episodesOf);
        for (const AggregatedItemList &part : expanded)
            gathered.insert(gathered.end(), part.begin(), part.end());
    }
    co_return capSectionItems(std::move(gathered));
}

// Gives the episodes of one series in season and episode order. Another type of item comes back
// alone and unchanged, so a film in a collection keeps its place.
QCoro::Task<AggregatedItemList> SectionRowLoader::episodesForSeries(AggregatedItem item, QString serverId)
{
    const auto self = m_queries.shared_from_this();
    if (item.rawType() != "Series")
        co_return AggregatedItemList{item};
    try {
        const Json answer = co_await m_queries.client()->itemsApi().getEpisodes(item.id());
        AggregatedItemList episodes;
        for (const Json &element : rows::itemMaps(answer))
            episodes.emplace_back(jsonread::idText(jsonread::find(element, "Id")).value_or(QString()), serverId, element);
        std::stable_sort(episodes.begin(), episodes.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
            const qint64 sa = seasonSortKey(a), sb = seasonSortKey(b);
            if (sa != sb)
                return sa < sb;
            return episodeSortKey(a) < episodeSortKey(b);
        });
        // Tested before the parental filter on purpose of the result: a series without episodes
        // stays as a card, but one whose episodes are all blocked adds nothing to the row.
        if (episodes.empty())
            co_return AggregatedItemList{item};
        AggregatedItemList allowed = withoutBlockedItems(episodes, *m_queries.parentalFilter(), item.officialRating());
        // Cut after filtering, so blocked episodes do not use up the 100 places.
        if (allowed.size() > kEpisodesPerSeries)
            allowed.erase(allowed.begin() + qsizetype(kEpisodesPerSeries), allowed.end());
        co_return allowed;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] episodes of a series failed, the series stays:" << redactedErrorText(error);
    }
    co_return AggregatedItemList{item};
}

// No callback, no order, an empty order and a failed request all give nullopt, so a list that is
// returned has at least one id and loadCollectionRow() needs a single test. An error here costs
// the row its order, not its items.
QCoro::Task<std::optional<QStringList>> SectionRowLoader::customCollectionOrder(QString collectionId)
{
    const auto self = m_queries.shared_from_this();
    if (!m_pluginCollectionOrder)
        co_return std::nullopt;
    try {
        std::optional<QStringList> order = co_await m_pluginCollectionOrder(collectionId);
        if (!order || order->isEmpty())
            co_return std::nullopt;
        co_return order;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] custom collection order failed:" << redactedErrorText(error);
    }
    co_return std::nullopt;
}

} // namespace tarvo
