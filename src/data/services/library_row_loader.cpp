// The rows over the user's libraries: library tiles, the merged sorted rows
// (favourites, collections, albums, artists), playlists, live TV, and the
// per-library rows of the music and book screens.
#include "data/services/library_row_loader.h"
#include "data/services/row_data_source_support.h"

#include "data/catalogue/playlist_helpers.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/library_scope_service.h"
#include "l10n/app_localizations.h"

#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/media_server_client.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace tarvo {

using D = PreferenceDeclarations;

namespace {

// Container types left out when a book query is repeated without its type filter, so that folders
// do not take up places on the returned page.
const QStringList &bookFolderTypes()
{
    static const QStringList types{QStringLiteral("Folder"), QStringLiteral("CollectionFolder"), QStringLiteral("UserView")};
    return types;
}

bool wantsBooks(const QStringList &itemTypes)
{
    return itemTypes.contains(QStringLiteral("Book")) || itemTypes.contains(QStringLiteral("AudioBook"));
}

// Reads a sort value given either as a number or as numeric text: " 7.5 " gives 7.5. Missing, null
// and unreadable values such as "n/a" all give 0, so those items come first in ascending order and
// last in descending order, as long as the real values are positive.
double numberOf(const AggregatedItem &item, std::string_view key)
{
    const Json *value = item.raw(key);
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QString textOf(const AggregatedItem &item, std::string_view key)
{
    return jsonread::str(item.raw(key));
}

// Trimmed channel number parts as integers; none when missing or not all integers.
std::optional<QList<qint64>> channelNumberParts(const QString &number)
{
    // "5.10" becomes {5, 10}. One bad piece rejects the whole number: "5-1" is not an integer, and
    // "5." splits into "5" and an empty piece, so both give none.
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QList<qint64> parts;
    for (const QString &part : trimmed.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        parts.append(value);
    }
    return parts;
}

QString channelNumberOf(const AggregatedItem &item)
{
    // "Number" is consulted only when the item has no "ChannelNumber". With neither, the text is
    // empty, and compareChannelNumbers() places such a channel after the numbered ones.
    const Json *number = item.raw("ChannelNumber");
    if (!number)
        number = item.raw("Number");
    return number ? jsonread::idText(number).value_or(QString()) : QString();
}

} // namespace

// ---- Library tiles ------------------------------------------------------------------------

QCoro::Task<HomeRow> LibraryRowLoader::loadLibraryTiles(QString serverId, HomeRowType rowType)
{
    // Holds the object behind m_queries alive until the coroutine ends. It has to be taken before
    // the first co_await, because the last outside owner may let go while the request is under
    // way. The other coroutines of this loader open the same way.
    const auto self = m_queries.shared_from_this();
    Json response;
    if (m_queries.userViews())
        response = co_await m_queries.userViews()->getVisibleViewsResponse();
    else
        response = co_await loadVisibleUserViews(m_queries.client());
    // Kids mode takes the live TV tile away. The collection type is compared in lower case, so
    // "LiveTv" is caught as well, and the remaining views keep their order.
    if (rows::setting(m_queries.preferences().get(), D::kidsModeEnabled)) {
        Json kept = Json::array();
        for (const Json &view : rows::itemMaps(response)) {
            if (jsonread::str(jsonread::find(view, "CollectionType")).toLower() != QLatin1String("livetv"))
                kept.push_back(view);
        }
        // Indexing a JSON array by a text key would throw, so the filtered list is written back
        // only into an object.
        if (response.is_object())
            response["Items"] = std::move(kept);
    }
    // The row's id follows its type, so the small and the normal tile rows stay distinguishable by
    // id as well.
    const bool small = rowType == HomeRowType::libraryTilesSmall;
    co_return m_queries.buildRow(small ? QStringLiteral("libraryTilesSmall") : QStringLiteral("libraryTiles"), std::move(response), rowType,
                       serverId, currentAppLocalizations().myMedia());
}

// ---- Merged sorted rows ------------------------------------------------------------------

std::optional<RowDataSource::ItemComparator> LibraryRowLoader::mergeComparatorFor(const QString &sortBy,
                                                                                  const QString &sortOrder)
{
    // Only the first of several comma-separated sort keys counts: "SortName,ProductionYear" is
    // merged by SortName. Items equal under that key stay in the order in which the answers were
    // joined, since the caller sorts stably.
    const QString key = sortBy.section(QLatin1Char(','), 0, 0);
    ItemComparator less;
    if (key == QLatin1String("SortName")) {
        less = [](const AggregatedItem &a, const AggregatedItem &b) {
            const auto name = [](const AggregatedItem &item) {
                // Items without a textual SortName are placed by their display name. Both are
                // lower-cased, so "alien" and "Alien" compare as equal.
                const Json *sortName = item.raw("SortName");
                return (sortName && sortName->is_string() ? jsonread::str(sortName) : item.name()).toLower();
            };
            return name(a) < name(b);
        };
    } else if (key == QLatin1String("DateCreated") || key == QLatin1String("PremiereDate")) {
        const std::string field = key.toStdString();
        // Dates are compared as text, which gives time order for timestamps written year first in
        // one format: "2023-12-31" sorts before "2024-01-05".
        less = [field](const AggregatedItem &a, const AggregatedItem &b) { return textOf(a, field) < textOf(b, field); };
    } else if (key == QLatin1String("CommunityRating") || key == QLatin1String("CriticRating")
               || key == QLatin1String("ProductionYear") || key == QLatin1String("Runtime")) {
        // The sort key and the item field differ here: "Runtime" is read from "RunTimeTicks",
        // while the other keys name their field directly.
        const std::string field = key == QLatin1String("Runtime") ? std::string("RunTimeTicks") : key.toStdString();
        less = [field](const AggregatedItem &a, const AggregatedItem &b) { return numberOf(a, field) < numberOf(b, field); };
    } else {
        // For a key that cannot be compared here, such as "Random", the caller gets no comparator
        // and leaves the joined answers unsorted, one library after another.
        return std::nullopt;
    }
    // Descending order swaps the arguments instead of negating the result. Negation would call
    // equal items "less" in both directions, which breaks the strict ordering std::stable_sort
    // requires.
    if (sortOrder.toLower() == QLatin1String("descending"))
        return ItemComparator([less](const AggregatedItem &a, const AggregatedItem &b) { return less(b, a); });
    return less;
}

QCoro::Task<HomeRow> LibraryRowLoader::loadSortedItemsRow(QString rowId, QStringList itemTypes, HomeRowType rowType,
                                                          QString serverId, QString sortBy, QString sortOrder,
                                                          QString title, bool isFavorite)
{
    const auto self = m_queries.shared_from_this();
    // Three cases follow from this value. Unset means one query across the whole server; a list
    // means one query for each library in it; an empty list means no query at all, and so an empty
    // row.
    std::optional<QStringList> libraryIds;
    if (m_queries.libraryScope())
        libraryIds = co_await m_queries.libraryScope()->visibleLibraryIds(itemTypes);

    RowItemsRequest request;
    request.includeItemTypes = itemTypes.isEmpty() ? std::nullopt : std::optional<QStringList>(itemTypes);
    request.sortBy = sortBy;
    request.sortOrder = sortOrder;
    // The filter is set only for favourites. Left unset it means "do not filter", whereas sending
    // false would be a different request from asking for everything.
    if (isFavorite)
        request.isFavorite = true;

    std::vector<Json> answers;
    if (!libraryIds) {
        // This single answer is the whole row, so a failure here is passed on to the caller,
        // unlike a failing library in the branch below.
        Json answer = co_await m_queries.getItemsWithFallback(request);
        answers.push_back(std::move(answer));
    } else {
        // A QCoro task starts running when it is created, so every library's request is already
        // under way before the first one is awaited. Awaiting them inside this loop would run them
        // one after another.
        std::vector<QCoro::Task<Json>> pending;
        for (const QString &libraryId : *libraryIds) {
            RowItemsRequest perLibrary = request;
            perLibrary.parentId = libraryId;
            pending.push_back(m_queries.getItemsWithFallback(std::move(perLibrary)));
        }
        // Answers are collected in the order of the library ids, whichever arrives first, so the
        // joined list does not depend on timing. An exception from a task surfaces at its
        // co_await; catching it there drops that library alone and keeps the rest of the row.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            try {
                Json answer = co_await std::move(pending[i]);
                answers.push_back(std::move(answer));
            } catch (const std::exception &error) {
                qDebug().noquote() << "[RowDataSource] library left out of" << rowId << ":" << error.what();
            }
        }
    }

    AggregatedItemList merged;
    qint64 total = 0;
    for (Json &answer : answers) {
        AggregatedItemList items = m_queries.parseItems(answer, serverId);
        merged.insert(merged.end(), items.begin(), items.end());
        // The counts of the libraries add up: answers reporting 120 and 30 give 150, even though
        // the row itself holds at most one page. An answer without a count adds 0.
        total += rows::totalRecordCount(answer).value_or(0);
    }
    // A single answer keeps the server's own order. Only several sorted answers joined end to end
    // have to be sorted again.
    if (answers.size() > 1) {
        if (const auto less = mergeComparatorFor(sortBy, sortOrder))
            std::stable_sort(merged.begin(), merged.end(), *less);
    }
    // When no answer brought a usable count, the number of joined items stands in. This must come
    // before the cut below, or items beyond one page would go uncounted.
    if (total == 0)
        total = qint64(merged.size());
    // The cut comes after sorting, so the page holds the first items of all libraries together and
    // not just those of the library that was joined first.
    if (merged.size() > std::size_t(RowDataSource::kPageSize))
        merged.erase(merged.begin() + RowDataSource::kPageSize, merged.end());
    HomeRow row;
    row.id = rowId;
    row.title = title;
    row.items = std::move(merged);
    row.rowType = rowType;
    row.totalCount = total;
    co_return row;
}

QCoro::Task<HomeRow> LibraryRowLoader::loadFavorites(QString serverId, std::optional<QStringList> itemTypes, QString rowId,
                                                     QString sortBy, QString sortOrder, QString title)
{
    const auto self = m_queries.shared_from_this();
    // Absent item types become an empty list, which the sorted-row query treats as "no type
    // filter", so favourites of any type are then returned. The final argument switches the
    // favourite filter on.
    HomeRow row = co_await loadSortedItemsRow(rowId, itemTypes.value_or(QStringList()), HomeRowType::favorites, serverId,
                                              sortBy, sortOrder, title, true);
    co_return row;
}

QCoro::Task<HomeRow> LibraryRowLoader::loadCollections(QString serverId, QString sortBy, QString sortOrder)
{
    // This is a plain function that returns the task of loadSingleTypeRow(). That coroutine takes
    // its arguments by value, so its frame owns the texts and nothing refers back to this call
    // once it has returned.
    return loadSingleTypeRow(QStringLiteral("collections"), QStringLiteral("BoxSet"), HomeRowType::collections, serverId,
                             sortBy, sortOrder, currentAppLocalizations().collections(), false);
}

QCoro::Task<HomeRow> LibraryRowLoader::loadAudioAlbums(QString serverId, QString sortBy, QString sortOrder)
{
    return loadSingleTypeRow(QStringLiteral("audioAlbums"), QStringLiteral("MusicAlbum"), HomeRowType::audioAlbums,
                             serverId, sortBy, sortOrder, currentAppLocalizations().albums(), true);
}

QCoro::Task<HomeRow> LibraryRowLoader::loadAudioArtists(QString serverId, QString sortBy, QString sortOrder)
{
    return loadSingleTypeRow(QStringLiteral("audioArtists"), QStringLiteral("MusicArtist"), HomeRowType::audioArtists,
                             serverId, sortBy, sortOrder, currentAppLocalizations().artists(), true);
}

QCoro::Task<HomeRow> LibraryRowLoader::loadSingleTypeRow(QString rowId, QString itemType, HomeRowType rowType,
                                                         QString serverId, QString sortBy, QString sortOrder, QString title,
                                                         bool audio)
{
    const auto self = m_queries.shared_from_this();
    const QStringList types{itemType};
    HomeRow row = co_await loadSortedItemsRow(rowId, types, rowType, serverId, sortBy, sortOrder, title, false);
    // The sorted-row query does not set the audio mark, so it is added here, true for albums and
    // artists and false for collections.
    row.isAudio = audio;
    co_return row;
}

// ---- Playlists ------------------------------------------------------------------------------

QCoro::Task<AggregatedItemList> LibraryRowLoader::completePlaylistPage(Json response, QString serverId, bool audio)
{
    const auto self = m_queries.shared_from_this();
    AggregatedItemList playlists;
    // The parsed list is a temporary that lives until the loop ends, so its items can be moved out
    // instead of copied. Entries of any other type are dropped before the playlists are checked
    // further.
    for (AggregatedItem &item : m_queries.parseItems(response, serverId)) {
        if (item.rawType() == "Playlist")
            playlists.push_back(std::move(item));
    }
    // No value here means no restriction on the media type; it does not mean "everything but
    // audio".
    const std::optional<QString> mediaType = audio ? std::optional<QString>(QStringLiteral("Audio")) : std::nullopt;
    AggregatedItemList kept = co_await filterBrowsablePlaylists(m_queries.client()->itemsApi(), std::move(playlists), mediaType);
    co_return kept;
}

QCoro::Task<HomeRow> LibraryRowLoader::loadPlaylists(QString serverId, std::optional<QString> sortBy,
                                                     std::optional<QString> sortOrder, std::optional<QString> mediaType)
{
    const auto self = m_queries.shared_from_this();
    RowItemsRequest request;
    request.includeItemTypes = QStringList{QStringLiteral("Playlist")};
    // Callers that give no sorting get the playlists by name, ascending.
    request.sortBy = sortBy.value_or(QStringLiteral("SortName"));
    request.sortOrder = sortOrder.value_or(QStringLiteral("Ascending"));
    request.fields = RowFields::playlist();
    const Json answer = co_await m_queries.getItemsWithFallback(request);
    // The total stays the server's count of all playlists.
    HomeRow row = m_queries.buildRow(QStringLiteral("playlists"), answer, HomeRowType::playlists, serverId,
                           currentAppLocalizations().playlists());
    // Only the exact text "Audio" narrows the row. An absent media type, or any other one,
    // compares unequal and gives the unrestricted playlists.
    const bool audio = mediaType == QStringLiteral("Audio");
    // Replaces the items buildRow() put in with the filtered ones and leaves the total alone. With
    // 10 playlists counted by the server and 3 kept, the row shows 3 items and a total of 10.
    row.items = co_await completePlaylistPage(answer, serverId, audio);
    row.isAudio = audio;
    co_return row;
}

QCoro::Task<HomeRow> LibraryRowLoader::loadAudioPlaylists(QString serverId, QString sortBy, QString sortOrder)
{
    const auto self = m_queries.shared_from_this();
    HomeRow row = co_await loadPlaylists(serverId, sortBy, sortOrder, QStringLiteral("Audio"));
    // The general playlists row is reused, so its id, title and type must be overwritten;
    // otherwise this row would pass for the ordinary playlists row.
    row.id = QStringLiteral("audioPlaylists");
    row.title = currentAppLocalizations().audioPlaylists();
    row.rowType = HomeRowType::audioPlaylists;
    row.isAudio = true;
    co_return row;
}

// ---- Live TV -----------------------------------------------------------------------------------

int LibraryRowLoader::compareChannelNumbers(const QString &a, const QString &b)
{
    // Orders channel numbers piece by piece as integers, returning -1, 0 or 1. A readable number
    // comes before an unreadable or missing one, and two unreadable ones are equal, which leaves
    // the decision to the caller's next criterion.
    const auto left = channelNumberParts(a);
    const auto right = channelNumberParts(b);
    if (!left || !right)
        return left ? -1 : (right ? 1 : 0);
    const qsizetype parts = std::max(left->size(), right->size());
    for (qsizetype i = 0; i < parts; ++i) {
        // Missing pieces count as 0, so "5" equals "5.0" and precedes "5.1". Because the pieces
        // are integers, "5.2" comes before "5.10"; compared as text it would be the other way
        // round.
        const qint64 x = i < left->size() ? left->at(i) : 0;
        const qint64 y = i < right->size() ? right->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QCoro::Task<bool> LibraryRowLoader::hasLiveTvChannels()
{
    const auto self = m_queries.shared_from_this();
    ChannelsQuery query;
    // One channel is enough because the answer is taken from the total count, which therefore has
    // to be requested. An answer without a count is read as "no channels".
    query.limit = 1;
    query.enableTotalRecordCount = true;
    query.userId = m_queries.client()->userId();
    const Json answer = co_await m_queries.client()->liveTvApi().getChannels(query);
    co_return rows::totalRecordCount(answer).value_or(0) > 0;
}

QCoro::Task<HomeRow> LibraryRowLoader::loadOnNow(QString serverId)
{
    const auto self = m_queries.shared_from_this();
    Json answer = co_await m_queries.client()->liveTvApi().getRecommendedPrograms(true, RowDataSource::kPageSize);
    co_return m_queries.buildRow(QStringLiteral("liveTvOnNow"), std::move(answer), HomeRowType::liveTvOnNow, serverId,
                       currentAppLocalizations().onNow());
}

QCoro::Task<HomeRow> LibraryRowLoader::loadActiveRecordings(QString serverId)
{
    const auto self = m_queries.shared_from_this();
    RecordingsQuery query;
    query.fields = QStringLiteral("ImageTags,Overview");
    query.enableImages = true;
    query.isInProgress = true;
    Json answer = co_await m_queries.client()->liveTvApi().getRecordings(RowDataSource::kPageSize, query);
    co_return m_queries.buildRow(QStringLiteral("activeRecordings"), std::move(answer), HomeRowType::activeRecordings, serverId,
                       currentAppLocalizations().activeRecordings());
}

QCoro::Task<HomeRow> LibraryRowLoader::loadFavoritesChannels(QString serverId)
{
    const auto self = m_queries.shared_from_this();
    ChannelsQuery query;
    query.fields = QStringLiteral("ImageTags,UserData");
    query.userId = m_queries.client()->userId();
    // The server picks the favourites; the check below keeps a server that
    // ignores the filter from filling the row with every channel.
    query.isFavorite = true;
    Json answer = co_await m_queries.client()->liveTvApi().getChannels(query);
    AggregatedItemList favourites;
    // Items whose favourite mark is missing are dropped along with those marked false.
    for (AggregatedItem &item : m_queries.parseItems(answer, serverId)) {
        if (jsonread::isTrue(jsonread::path(item.rawData(), "UserData", "IsFavorite")))
            favourites.push_back(std::move(item));
    }
    // Without preferences the channels stay in the order the server sent.
    if (m_queries.preferences()) {
        const auto byName = [](const AggregatedItem &a, const AggregatedItem &b) {
            return a.name().toLower() < b.name().toLower();
        };
        const auto byNumber = [byName](const AggregatedItem &a, const AggregatedItem &b) {
            const int order = compareChannelNumbers(channelNumberOf(a), channelNumberOf(b));
            // Equal numbers are settled by name. That also sorts the channels without a readable
            // number, which form a group at the end.
            return order != 0 ? order < 0 : byName(a, b);
        };
        if (m_queries.preferences()->get(D::liveTvChannelSortBy) == pref::ChannelSortBy::name)
            std::stable_sort(favourites.begin(), favourites.end(), byName);
        else // favourites first changes nothing among favourites
            std::stable_sort(favourites.begin(), favourites.end(), byNumber);
    }
    HomeRow row;
    row.id = QStringLiteral("liveTvFavorites");
    row.title = currentAppLocalizations().favoriteChannels();
    row.rowType = HomeRowType::liveTvFavorites;
    // The count is read before the list is moved into the row on the next line; after the move its
    // size could no longer be relied on. It counts the channels that passed the check, not the
    // server's total.
    row.totalCount = qint64(favourites.size());
    row.items = std::move(favourites);
    co_return row;
}

// ---- Per-library rows -----------------------------------------------------------------------

QCoro::Task<Json> LibraryRowLoader::bookFallback(RowItemsRequest request, Json first, QStringList itemTypes)
{
    const auto self = m_queries.shared_from_this();
    // The second query runs only when the first found nothing and books or audiobooks were wanted.
    // Any other row gets its first answer back, even an empty one.
    if (!rows::itemMaps(first).empty() || !wantsBooks(itemTypes))
        co_return first;
    // The request is this coroutine's own copy, so the caller's stays unchanged. Parent, filters
    // and sorting carry over; only the type condition is turned round, from naming the wanted
    // types to excluding folders.
    request.includeItemTypes.reset();
    request.excludeItemTypes = bookFolderTypes();
    const Json second = co_await m_queries.getItemsWithFallback(request);
    Json kept = Json::array();
    for (const Json &entry : rows::itemMaps(second)) {
        // The server no longer filters by type, so that happens here: with {"AudioBook"} wanted, a
        // returned "Book" is dropped. The check covers only the page received, so the row may come
        // out shorter than a page.
        if (itemTypes.contains(jsonread::textForm(entry.value("Type", Json()))))
            kept.push_back(entry);
    }
    // If nothing fits, the first answer is returned, so the caller still gets an ordinary empty
    // result.
    if (kept.empty())
        co_return first;
    co_return rows::withItems(second, std::move(kept));
}

QCoro::Task<HomeRow> LibraryRowLoader::loadLibraryCollections(QString libraryId, QString serverId)
{
    const auto self = m_queries.shared_from_this();
    RowItemsRequest request;
    request.parentId = libraryId;
    request.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
    request.sortBy = QStringLiteral("SortName");
    request.sortOrder = QStringLiteral("Ascending");
    Json answer = co_await m_queries.getItemsWithFallback(request);
    // The library id is part of the row id, so the same kind of row for two libraries does not
    // clash.
    co_return m_queries.buildRow(QStringLiteral("collections_") + libraryId, std::move(answer), HomeRowType::latestMedia, serverId,
                       currentAppLocalizations().collections());
}

QCoro::Task<HomeRow> LibraryRowLoader::loadLibraryFavorites(QString libraryId, QString serverId, QStringList itemTypes,
                                                            QString sortBy, QString sortOrder)
{
    const auto self = m_queries.shared_from_this();
    RowItemsRequest request;
    request.parentId = libraryId;
    request.isFavorite = true;
    request.sortBy = sortBy;
    request.sortOrder = sortOrder;
    request.includeItemTypes = itemTypes;
    const Json first = co_await m_queries.getItemsWithFallback(request);
    // The same request goes along, so a repeated book query is still limited to this library's
    // favourites and keeps the sorting.
    Json answer = co_await bookFallback(request, first, itemTypes);
    co_return m_queries.buildRow(QStringLiteral("favorites_") + libraryId, std::move(answer), HomeRowType::latestMedia, serverId,
                       currentAppLocalizations().favorites());
}

QCoro::Task<HomeRow> LibraryRowLoader::loadLibraryLastPlayed(QString libraryId, QString serverId, QStringList itemTypes)
{
    const auto self = m_queries.shared_from_this();
    RowItemsRequest request;
    request.parentId = libraryId;
    // The played filter and the sorting work together: the first leaves out items that were not
    // played, the second puts the latest played in front.
    request.filters = QStringList{QStringLiteral("IsPlayed")};
    request.sortBy = QStringLiteral("DatePlayed");
    request.sortOrder = QStringLiteral("Descending");
    request.includeItemTypes = itemTypes;
    const Json first = co_await m_queries.getItemsWithFallback(request);
    Json answer = co_await bookFallback(request, first, itemTypes);
    co_return m_queries.buildRow(QStringLiteral("lastPlayed_") + libraryId, std::move(answer), HomeRowType::latestMedia, serverId,
                       currentAppLocalizations().lastPlayed());
}

QCoro::Task<HomeRow> LibraryRowLoader::loadLibraryItemsByType(QString libraryId, QString serverId, QStringList itemTypes,
                                                              QString sortBy, QString title, QString sortOrder)
{
    const auto self = m_queries.shared_from_this();
    // For {"MusicAlbum"} and library "42" the id is "musicalbum_42". value(0) gives empty text for
    // an empty list, where at(0) would be out of range.
    const QString rowId = itemTypes.value(0).toLower() + QLatin1Char('_') + libraryId;
    Json answer;
    // Only a list holding exactly this one type uses the album-artist query. Mixed with another
    // type it goes through the ordinary item query below.
    if (itemTypes == QStringList{QStringLiteral("AlbumArtist")}) {
        AlbumArtistsQuery query;
        query.fields = QStringLiteral("PrimaryImageAspectRatio,SortName");
        query.limit = RowDataSource::kPageSize;
        query.sortBy = sortBy;
        query.sortOrder = sortOrder;
        query.parentId = libraryId;
        query.userId = m_queries.client()->userId();
        query.recursive = true;
        answer = co_await m_queries.client()->itemsApi().getAlbumArtists(query);
    } else {
        RowItemsRequest request;
        request.parentId = libraryId;
        request.includeItemTypes = itemTypes;
        request.sortBy = sortBy;
        request.sortOrder = sortOrder;
        const Json first = co_await m_queries.getItemsWithFallback(request);
        answer = co_await bookFallback(request, first, itemTypes);
    }
    co_return m_queries.buildRow(rowId, std::move(answer), HomeRowType::latestMedia, serverId, title);
}

QCoro::Task<HomeRow> LibraryRowLoader::loadBookAuthors(QString libraryId, QString serverId)
{
    const auto self = m_queries.shared_from_this();
    // Starting from an empty item list means that a failed query still yields a valid row. The
    // caller sees no error, so a failure looks the same as a library without authors.
    Json answer = Json{{"Items", Json::array()}};
    try {
        ArtistsQuery query;
        query.fields = QStringLiteral("PrimaryImageAspectRatio,SortName");
        query.limit = RowDataSource::kPageSize;
        query.parentId = libraryId;
        query.recursive = true;
        query.sortBy = QStringLiteral("SortName");
        query.sortOrder = QStringLiteral("Ascending");
        query.userId = m_queries.client()->userId();
        answer = co_await m_queries.client()->itemsApi().getArtists(query);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] authors row left empty:" << error.what();
    }
    co_return m_queries.buildRow(QStringLiteral("bookAuthors_") + libraryId, std::move(answer), HomeRowType::audioArtists, serverId,
                       currentAppLocalizations().authors());
}

QCoro::Task<HomeRow> LibraryRowLoader::loadBookResume(QString libraryId, QString serverId, QStringList itemTypes,
                                                      QString title)
{
    const auto self = m_queries.shared_from_this();
    const QString rowId = QStringLiteral("bookResume_") + libraryId;
    // Up to three queries are tried, each wider than or different from the last, and the first
    // that yields items ends the search. A failing step is logged and counts as empty, so the
    // caller gets an empty row at worst.
    Json resume = Json{{"Items", Json::array()}};
    try {
        resume = co_await m_queries.getResumeItemsWithFallback(itemTypes, std::nullopt, libraryId, std::nullopt);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] books in progress: resume query failed:" << error.what();
    }
    HomeRow row = m_queries.buildRow(rowId, std::move(resume), HomeRowType::resume, serverId, title);
    if (!row.items.empty())
        co_return row;

    RowItemsRequest request;
    request.parentId = libraryId;
    request.includeItemTypes = itemTypes;
    // The second attempt asks the general item query for resumable items, latest played first,
    // instead of using the resume query.
    request.filters = QStringList{QStringLiteral("IsResumable")};
    request.sortBy = QStringLiteral("DatePlayed");
    request.sortOrder = QStringLiteral("Descending");
    try {
        Json answer = co_await m_queries.getItemsWithFallback(request);
        // The row is replaced only once the query has succeeded. If it throws, the empty row built
        // before stays, with its id and title, and the last attempt still runs.
        row = m_queries.buildRow(rowId, std::move(answer), HomeRowType::resume, serverId, title);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] books in progress: resumable query failed:" << error.what();
    }
    if (!row.items.empty())
        co_return row;

    // The last attempt keeps the library, the resumable filter and the sorting but drops the type
    // filter. The wanted types are then picked out of the answer here, as bookFallback() does.
    request.includeItemTypes.reset();
    request.excludeItemTypes = bookFolderTypes();
    try {
        const Json answer = co_await m_queries.getItemsWithFallback(request);
        Json kept = Json::array();
        for (const Json &entry : rows::itemMaps(answer)) {
            if (itemTypes.contains(jsonread::textForm(entry.value("Type", Json()))))
                kept.push_back(entry);
        }
        // Without a match the earlier empty row is returned as it stands.
        if (!kept.empty())
            row = m_queries.buildRow(rowId, rows::withItems(answer, std::move(kept)), HomeRowType::resume, serverId, title);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] books in progress: folder-free query failed:" << error.what();
    }
    co_return row;
}

} // namespace tarvo
