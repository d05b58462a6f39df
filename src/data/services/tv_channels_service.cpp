/*
 * Builds the launcher's five channel payloads from the server's rows. buildChannels() starts one
 * load per channel over a shared RowDataSource, then waits for them in channel order and turns
 * each list into payloads. The two recently released channels first read the user's libraries and
 * join one row from each matching library; the others ask for a single list. A failed load is
 * turned into an empty list on the way, so it does not take the other channels with it.
 */
#include "data/services/tv_channels_service.h"

#include "data/catalogue/latest_rows.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/row_data_source.h"
#include "data/services/watch_next_service.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <QLoggingCategory>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcTvChannels, "tarvotv.data.channels")

namespace tarvo {

namespace {

using D = PreferenceDeclarations;

// The load is already running when it arrives here, since a QCoro task starts at its call; this
// only waits for it. A std::exception ends here as an empty list, and `what` names the load in the
// log line.
QCoro::Task<AggregatedItemList> itemsOrNone(QCoro::Task<AggregatedItemList> load, QString what)
{
    try {
        AggregatedItemList items = co_await std::move(load);
        co_return items;
    } catch (const std::exception &) {
        qDebug().noquote() << "[TvChannelsService]" << what << "could not be loaded; the channel stays empty";
    }
    co_return AggregatedItemList{};
}

// The counterpart of itemsOrNone() for one library's row: a failed library leaves the rows of the
// others in the joined list.
QCoro::Task<AggregatedItemList> rowItemsOrNone(QCoro::Task<HomeRow> load)
{
    try {
        const HomeRow row = co_await std::move(load);
        co_return copyOf(row.items);
    } catch (const std::exception &error) {
        // The library adds nothing.
        qCDebug(lcTvChannels) << "a library row failed:" << error.what();
    }
    co_return AggregatedItemList{};
}

// Does not catch: a failure of loadNextUp() goes up to the itemsOrNone() that buildChannels()
// wraps around it. Without preferences the row goes out unfiltered.
QCoro::Task<AggregatedItemList> nextUpItems(std::shared_ptr<RowDataSource> rows, QString serverId,
                                            std::shared_ptr<UserPreferences> preferences)
{
    const HomeRow row = co_await rows->loadNextUp(serverId);
    if (!preferences)
        co_return copyOf(row.items);
    // filterNextUp() takes a QList, so the items are copied into one and back. Each candidate
    // carries the item's id, its series id (empty for an item without a series) and the last
    // played date from its raw user data.
    const QList<AggregatedItem> listed(row.items.begin(), row.items.end());
    const QList<AggregatedItem> kept = preferences->filterNextUp(listed, [](const AggregatedItem &item) {
        return HiddenRowCandidate{item.id(), item.seriesId().value_or(QString()),
                                  jsonread::str(jsonread::path(item.rawData(), "UserData", "LastPlayedDate"))};
    });
    co_return AggregatedItemList(kept.begin(), kept.end());
}

// The recently released titles of one collection: each of the user's
// libraries of it, newest first, or the server's when the user has none.
QCoro::Task<AggregatedItemList> recentlyReleasedOf(std::shared_ptr<RowDataSource> rows, QString serverId,
                                                   QStringList collectionTypes, QStringList fallbackTypes)
{
    std::vector<AggregatedLibrary> libraries;
    try {
        const Json views = co_await loadVisibleUserViews(rows->client());
        for (const AggregatedLibrary &library : parseUserViews(views)) {
            // The wanted types are given in lower case, so a library type such as "TvShows"
            // matches "tvshows".
            if (collectionTypes.contains(library.collectionType.toLower()))
                libraries.push_back(library);
        }
    } catch (const std::exception &error) {
        // The server's own recently released titles instead.
        qCDebug(lcTvChannels) << "libraries unavailable:" << error.what();
    }
    // Empty in two cases: the views failed to load, or none of them has a wanted type.
    if (libraries.empty()) {
        AggregatedItemList items = co_await itemsOrNone(rows->loadRecentlyReleasedByType(serverId, fallbackTypes),
                                                        QStringLiteral("recently released titles"));
        co_return items;
    }
    // The library rows are all started before the first is awaited, so they load side by side;
    // awaiting them in order keeps the libraries' order in the joined list.
    std::vector<QCoro::Task<AggregatedItemList>> loads;
    for (const AggregatedLibrary &library : libraries)
        loads.push_back(rowItemsOrNone(rows->loadRecentlyReleased(library.id, library.name, serverId,
                                                                  library.collectionType)));
    AggregatedItemList joined;
    for (auto &load : loads) {
        const AggregatedItemList items = co_await std::move(load);
        joined.insert(joined.end(), items.begin(), items.end());
    }
    // Newest first, titles without a premiere date last: May, none and June become June, May,
    // none. Two undated titles count as equal, and the stable sort keeps the joined order among
    // equals.
    std::stable_sort(joined.begin(), joined.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
        const std::optional<QDateTime> da = a.premiereDate(), db = b.premiereDate();
        if (!db)
            return bool(da);
        return da && *da > *db;
    });
    co_return joined;
}

} // namespace

TvChannelsService::TvChannelsService(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
}

TvChannelsService::~TvChannelsService() = default;

QCoro::Task<std::vector<nlohmann::ordered_json>> TvChannelsService::buildChannels(std::shared_ptr<MediaServerClient> client,
                                                                                  QString serverId, qint64 nowMs)
{
    // m_c is read only here, before the first wait; the rest works on locals and by-value
    // parameters. The client must not be null, as add() dereferences it for the payloads.
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    RowDataSource::Collaborators rowCollaborators;
    rowCollaborators.client = client;
    rowCollaborators.preferences = preferences;
    const std::shared_ptr<RowDataSource> rows = RowDataSource::create(std::move(rowCollaborators));
    const pref::RecentlyReleasedSeriesType seriesType =
        preferences ? preferences->get(D::recentlyReleasedSeriesType) : D::recentlyReleasedSeriesType.defaultValue();
    const QStringList showTypes =
        recentlyReleasedItemTypesFor(QStringLiteral("tvshows"), [seriesType] { return seriesType; }).value_or(QStringList{});

    // All five load at once.
    const QStringList films{QStringLiteral("Movie")};
    const QStringList shows{QStringLiteral("Series"), QStringLiteral("Episode")};
    const QStringList filmLibraries{QStringLiteral("movies")};
    const QStringList showLibraries{QStringLiteral("tvshows"), QStringLiteral("shows")};
    QCoro::Task<AggregatedItemList> nextUp = itemsOrNone(nextUpItems(rows, serverId, preferences), QStringLiteral("next up"));
    QCoro::Task<AggregatedItemList> latestMovies =
        itemsOrNone(rows->loadLatestByType(serverId, films), QStringLiteral("latest films"));
    QCoro::Task<AggregatedItemList> latestShows =
        itemsOrNone(rows->loadLatestByType(serverId, shows), QStringLiteral("latest shows"));
    QCoro::Task<AggregatedItemList> releasedMovies = recentlyReleasedOf(rows, serverId, filmLibraries, films);
    QCoro::Task<AggregatedItemList> releasedShows = recentlyReleasedOf(rows, serverId, showLibraries, showTypes);

    const AppLocalizations &texts = currentAppLocalizations();
    std::vector<nlohmann::ordered_json> channels;
    const auto add = [&](const char *key, const QString &title, const AggregatedItemList &items) {
        nlohmann::ordered_json channel;
        channel["key"] = key;
        channel["title"] = title.toStdString();
        channel["items"] = WatchNextService::buildPayloads(items, *client, nowMs);
        channels.push_back(std::move(channel));
    };
    // The order of these waits fixes the order of the channels, whichever load ends first.
    const AggregatedItemList nextUpList = co_await std::move(nextUp);
    add("next_up", texts.nextUp(), nextUpList);
    const AggregatedItemList latestMovieList = co_await std::move(latestMovies);
    add("latest_movies", texts.latestLibraryName(texts.movies()), latestMovieList);
    const AggregatedItemList latestShowList = co_await std::move(latestShows);
    add("latest_shows", texts.latestLibraryName(texts.tvShows()), latestShowList);
    const AggregatedItemList releasedMovieList = co_await std::move(releasedMovies);
    add("recently_released_movies", texts.recentlyReleasedLibraryName(texts.movies()), releasedMovieList);
    const AggregatedItemList releasedShowList = co_await std::move(releasedShows);
    add("recently_released_shows", texts.recentlyReleasedLibraryName(texts.tvShows()), releasedShowList);
    co_return channels;
}

} // namespace tarvo
