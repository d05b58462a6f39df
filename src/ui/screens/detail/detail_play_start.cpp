/*
 * Turns a press of play, resume, restart or shuffle on a detail page into a running player.
 * DetailPlaybackStarter::play sends photos, channels and books to their own pages and launches the
 * player route for other items while prepare runs. prepare installs a start-up failure hook on the
 * shared PlaybackManager, lets buildPlan turn item and request into a queue, start index, position
 * and track choices, and gives that plan to handOver, which inserts pre-rolls and calls playItems.
 * Between waits the launch session is checked, so a start no longer wanted stops early. Once
 * something has played, catchUp brings the page in line with the item last started.
 */
#include "ui/screens/detail/detail_play_start.h"

#include "data/catalogue/overview_text.h"
#include "data/async/bounded_concurrency.h"
#include "data/catalogue/season_queue.h"
#include "data/models/series_track_preference.h"
#include "data/text/error_description.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "playback/profile/hdr_support.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/navigation/route_page.h"

#include <QLoggingCategory>
#include <QTimer>

#include <qcorosignal.h>

#include <algorithm>
#include <random>

Q_DECLARE_LOGGING_CATEGORY(lcDetailPlayback)

namespace tarvo {

namespace {

// MediaSources is not asked for here, so entries from these lists may lack it; ensureHydrated
// fetches it for the entry that starts and the one after it.
const QString kEpisodeFields = QStringLiteral("Overview,RunTimeTicks,UserData");

QString typeOf(const AggregatedItem &item) { return item.type().value_or(QString()); }
QString rawText(const AggregatedItem &item, std::string_view key) { return jsonread::str(item.rawData(), key); }

bool isPlayed(const AggregatedItem &item) { return item.isPlayed(); }
// Looks at the percentage alone, so an item with a saved position but no percentage does not count
// here, while trackInProgress accepts either sign.
bool startedByPercentage(const AggregatedItem &item) { return !isPlayed(item) && item.playedPercentage().value_or(0) > 0; }
// A position has to reach a whole millisecond to count: 500 microseconds become 0 ms and, without
// a percentage, the item is not in progress.
bool trackInProgress(const AggregatedItem &item)
{
    return !isPlayed(item) && (detail_start::savedPositionMs(item).value_or(0) >= 1 || item.playedPercentage().value_or(0) > 0);
}
// Both numbers are optional, and an empty optional never equals 1, so an episode without a season
// or episode number is not taken for the first.
bool isFirstEpisode(const AggregatedItem &item) { return item.parentIndexNumber() == 1 && item.indexNumber() == 1; }

QueueEntry entryOf(const AggregatedItem &item) { return QueueEntry::item(item.id(), item.serverId(), item.sharedRawData()); }

// Accepts an object with an "Items" array or a bare array, and gives an empty list for any other
// shape. Entries that are no objects or have no id are dropped, so the result can be shorter than
// the answer. The answer's order is kept.
QList<AggregatedItem> mapItems(const Json &answer, const QString &serverId)
{
    QList<AggregatedItem> out;
    const Json *items = answer.is_object() ? jsonread::find(answer, "Items") : (answer.is_array() ? &answer : nullptr);
    if (!items || !items->is_array())
        return out;
    for (const Json &entry : *items) {
        if (!entry.is_object())
            continue;
        const std::optional<QString> id = jsonread::idText(jsonread::find(entry, "Id"));
        if (!id || id->isEmpty())
            continue;
        out.append(AggregatedItem(*id, serverId, entry));
    }
    return out;
}

// Gives -1 when the id is absent, which callers must test or clamp before indexing; with
// duplicates the first one wins.
int indexOfId(const QList<AggregatedItem> &items, const QString &id)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].id() == id)
            return i;
    }
    return -1;
}

// Fetches the full item unless MediaSources already holds at least one object; an empty array
// counts as missing. It is best effort: a failed request or an answer that is no object gives back
// the item unchanged. The parameters are values because the coroutine outlives the caller's
// expression while it waits.
QCoro::Task<AggregatedItem> ensureHydrated(std::shared_ptr<MediaServerClient> client, AggregatedItem item)
{
    const Json *sources = item.raw("MediaSources");
    if (sources && sources->is_array()
        && std::any_of(sources->begin(), sources->end(), [](const Json &s) { return s.is_object(); }))
        co_return item;
    try {
        const Json full = co_await client->itemsApi().getItem(item.id());
        if (full.is_object())
            co_return item.withRawData(full);
    } catch (const std::exception &error) {
        qCDebug(lcDetailPlayback) << "kept the entry as it was, its details failed:" << error.what();
    }
    co_return item;
}

// Checks just the one entry after index, on its full details, and cuts the queue there if it
// cannot follow. With five entries and index 1, an ineligible entry 2 leaves entries 0 and 1.
// Everything up to index stays, so a start index worked out earlier remains valid.
QCoro::Task<QList<AggregatedItem>> truncateIfNextUnplayable(std::shared_ptr<MediaServerClient> client,
                                                            QList<AggregatedItem> queue, int index)
{
    // A negative index or one at the end of the queue has no next entry to look at, so no request
    // is made.
    if (index < 0 || index + 1 >= queue.size())
        co_return queue;
    const AggregatedItem next = co_await ensureHydrated(client, queue[index + 1]);
    queue[index + 1] = next;
    if (!isEligibleNextEpisodeCandidate(queue[index + 1]))
        queue = queue.mid(0, index + 1);
    co_return queue;
}

// The fallback applies only when there is no preferences object at all; otherwise the answer is
// whatever the preferences return for this entry.
bool preference(const std::shared_ptr<const UserPreferences> &preferences, const Preference<bool> &p, bool fallback)
{
    return preferences ? preferences->get(p) : fallback;
}

// Finds the intros to play ahead of an item; an empty list means none and is never an error to the
// caller. The start position must be settled before the call, because it decides whether any are
// wanted.
QCoro::Task<QList<AggregatedItem>> prerollsFor(std::shared_ptr<MediaServerClient> client,
                                               std::shared_ptr<const UserPreferences> preferences,
                                               AggregatedItem item, qint64 startPositionMs)
{
    QList<AggregatedItem> out;
    if (item.raw("MediaType") == nullptr || rawText(item, "MediaType") != u"Video")
        co_return out;
    // A start beyond 0 continues something already begun, so it gets no pre-rolls. As a result, a
    // plan that carries pre-rolls has a start position of 0.
    if (typeOf(item) == u"TvChannel" || rawText(item, "Status") == u"InProgress" || startPositionMs > 0)
        co_return out;
    if (!preference(preferences, PreferenceDeclarations::cinemaModeEnabled, true))
        co_return out;
    // Episodes need this second switch as well as the general one. Without a preferences object
    // the fallbacks differ: a film gets its pre-rolls, an episode does not.
    if (typeOf(item) == u"Episode" && !preference(preferences, PreferenceDeclarations::cinemaModeEpisodesEnabled, false))
        co_return out;
    try {
        const Json answer = co_await client->itemsApi().getIntros(item.id());
        const QList<AggregatedItem> intros = mapItems(answer, item.serverId());
        for (const AggregatedItem &intro : intros) {
            Json raw = intro.rawData();
            // The mark is set on a copy of the raw data and travels with it, since entryOf passes
            // the raw data on to the queue entry.
            raw["__velkoraIsPreroll"] = true;
            out.append(AggregatedItem(intro.id(), item.serverId(), std::move(raw)));
        }
    } catch (const std::exception &error) {
        qCDebug(lcDetailPlayback) << "no pre-rolls, the intro lookup failed:" << error.what();
        // A throw partway through the loop would otherwise leave some of the intros in the list.
        out.clear();
    }
    co_return out;
}

// Failures pass through to the caller, unlike in folderPlayable, which turns them into an empty
// list.
QCoro::Task<QList<AggregatedItem>> fetchItems(std::shared_ptr<MediaServerClient> client, ItemsQuery query,
                                              QString serverId)
{
    const Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return mapItems(answer, serverId);
}

// Without a season id the request covers the whole series, which is how buildPlan lists a series
// before it picks the start.
QCoro::Task<QList<AggregatedItem>> episodesOf(std::shared_ptr<MediaServerClient> client, QString seriesId,
                                              std::optional<QString> seasonId, QString serverId)
{
    const Json answer = co_await client->itemsApi().getEpisodes(seriesId, kEpisodeFields, std::move(seasonId));
    co_return mapItems(answer, serverId);
}

QList<AggregatedItem> eligibleOf(const QList<AggregatedItem> &items)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : items) {
        if (isEligibleNextEpisodeCandidate(item))
            out.append(item);
    }
    return out;
}

// The season of the series that holds the start episode; a special is looked
// for first in the season after it, then in the one before it.
QCoro::Task<QList<AggregatedItem>> seasonQueueContaining(std::shared_ptr<MediaServerClient> client,
                                                         QList<AggregatedItem> seriesEpisodes, QString seriesId,
                                                         QString serverId, AggregatedItem start)
{
    // The order of this list is the order of preference, because the first season that fits is
    // returned. Empty ids and repeats are dropped, so no season is requested twice.
    QStringList candidates;
    const auto add = [&candidates](const QString &id) {
        if (!id.isEmpty() && !candidates.contains(id))
            candidates.append(id);
    };
    // A special can be listed by the server inside a regular season. If one sits between seasons 1
    // and 2 in the series list, the candidates become season 2, season 1 and then the special's
    // own season.
    if (isSpecialEpisode(start)) {
        const int at = indexOfId(seriesEpisodes, start.id());
        if (at >= 0) {
            for (int i = at + 1; i < seriesEpisodes.size(); ++i) {
                // A missing season number becomes -1 and so counts as a regular season; only an
                // explicit 0 is skipped as a special.
                if (seriesEpisodes[i].parentIndexNumber().value_or(-1) != 0) {
                    add(seriesEpisodes[i].seasonId().value_or(QString()));
                    break;
                }
            }
            for (int i = at - 1; i >= 0; --i) {
                if (seriesEpisodes[i].parentIndexNumber().value_or(-1) != 0) {
                    add(seriesEpisodes[i].seasonId().value_or(QString()));
                    break;
                }
            }
        }
    }
    // For an ordinary episode this is the only candidate; for a special it comes last, after its
    // neighbours.
    add(start.seasonId().value_or(QString()));
    for (const QString &season : candidates) {
        QList<AggregatedItem> episodes;
        try {
            episodes = co_await episodesOf(client, seriesId, season, serverId);
        } catch (const std::exception &error) {
            qCDebug(lcDetailPlayback) << "skipped a season whose episodes failed:" << error.what();
            // One failed season does not end the search, as a later candidate may still hold the
            // episode.
            continue;
        }
        // The season has to contain the start episode. For a special, this is the test that tells
        // whether the neighbouring season really lists it.
        if (indexOfId(episodes, start.id()) < 0)
            continue;
        const QList<AggregatedItem> eligible = eligibleOf(episodes);
        if (!eligible.isEmpty())
            co_return eligible;
    }
    // Empty tells the caller that no season fitted; buildPlan then queues the start episode on its
    // own.
    co_return {};
}

// The playable items under a folder or collection, by name, asked for a page
// at a time and at most kFolderQueueLimit of them; none on a failure.
QCoro::Task<QList<AggregatedItem>> folderPlayable(std::shared_ptr<MediaServerClient> client, QString parentId,
                                                  QString serverId)
{
    QList<AggregatedItem> out;
    try {
        while (out.size() < detail_start::kFolderQueueLimit) {
            const int start = int(out.size());
            ItemsQuery query;
            query.parentId = parentId;
            query.recursive = true;
            query.includeItemTypes = QStringList{QStringLiteral("Episode"), QStringLiteral("Movie"),
                                                 QStringLiteral("Video"), QStringLiteral("Audio")};
            query.sortBy = QStringLiteral("SortName");
            query.fields = QStringLiteral("Overview,RunTimeTicks,UserData");
            query.startIndex = start;
            // The last page is trimmed to what is left under the limit, so the list does not grow
            // past it.
            query.limit = int(std::min<qsizetype>(detail_start::kFolderPageSize, detail_start::kFolderQueueLimit - start));
            query.enableTotalRecordCount = true;
            const Json answer = co_await client->itemsApi().getItems(std::move(query));
            const QList<AggregatedItem> page = mapItems(answer, serverId);
            const Json *items = answer.is_object() ? jsonread::find(answer, "Items") : nullptr;
            // Counts the entries as the server sent them, before mapItems drops any, so a page
            // with unusable entries is not mistaken for a short last page. An answer without an
            // Items array counts as 0 and ends the loop.
            const qsizetype answered = items && items->is_array() ? qsizetype(items->size()) : 0;
            out.append(page);
            const std::optional<std::int64_t> total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
            // The query was moved into the request, so the page size is worked out again instead
            // of being read back from it. It has to stay the same expression as the limit above.
            const qsizetype asked = std::min<qsizetype>(detail_start::kFolderPageSize, detail_start::kFolderQueueLimit - start);
            // A page shorter than asked is the last one. The total, when the server gives it,
            // saves one more request: with start 200, 50 entries answered and a total of 250, the
            // loop ends here even if the page was full.
            if (answered < asked || (total && start + answered >= *total))
                break;
        }
    } catch (const std::exception &error) {
        qCDebug(lcDetailPlayback) << "the folder's items failed:" << error.what();
        // Pages fetched before the failure are thrown away too. Both callers treat an empty list
        // as nothing to play, so a partial folder is never started.
        out.clear();
    }
    co_return out;
}

// Sorted by album first, so an artist's albums play one after another, each by disc and track.
// User data is not among the fields, and the artist start does not look for progress either.
QCoro::Task<QList<AggregatedItem>> artistTracks(std::shared_ptr<MediaServerClient> client, QString artistId,
                                                QString serverId)
{
    ItemsQuery query;
    query.artistIds = QStringList{artistId};
    query.includeItemTypes = QStringList{QStringLiteral("Audio")};
    query.sortBy = QStringLiteral("Album,ParentIndexNumber,IndexNumber,SortName");
    query.recursive = true;
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
    co_return co_await fetchItems(client, std::move(query), serverId);
}

// Asks for UserData, unlike artistTracks, because resuming an album searches this list for a track
// in progress.
QCoro::Task<QList<AggregatedItem>> albumTracks(std::shared_ptr<MediaServerClient> client, QString albumId,
                                               QString serverId)
{
    ItemsQuery query;
    query.parentId = albumId;
    query.includeItemTypes = QStringList{QStringLiteral("Audio")};
    query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
    query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo,UserData,RunTimeTicks");
    co_return co_await fetchItems(client, std::move(query), serverId);
}

// Tells the viewer once, then throws the abort exception that prepare turns into a quiet false, so
// no second error message follows. It never returns, and callers rely on that: the code after it
// uses the list as non-empty.
[[noreturn]] void nothingToPlay(const DetailStartInputs &inputs, const QString &message)
{
    if (inputs.nothingToPlay && !message.isEmpty())
        inputs.nothingToPlay(message);
    throw PlaybackStartupRecoveryAbortedException();
}

// The subtitle streams of the version chosen on the page, else the item's.
std::vector<Json> subtitleStreamsOf(const AggregatedItem &item, const std::optional<QString> &mediaSourceId)
{
    // The item's own streams are the starting point and stay in use when the chosen version is not
    // among the sources. If the version is found but has no streams, the result is empty and does
    // not fall back to the item's.
    const Json *streams = item.raw("MediaStreams");
    const Json *sources = item.raw("MediaSources");
    if (mediaSourceId && sources && sources->is_array()) {
        for (const Json &source : *sources) {
            if (source.is_object() && jsonread::str(source, "Id") == *mediaSourceId) {
                streams = jsonread::find(source, "MediaStreams");
                break;
            }
        }
    }
    std::vector<Json> out;
    if (streams && streams->is_array()) {
        for (const Json &stream : *streams) {
            if (stream.is_object() && jsonread::str(stream, "Type") == u"Subtitle")
                out.push_back(stream);
        }
    }
    return out;
}

// The subtitles a start asks for: the series' remembered choice comes
// before the page's ("none" turns them off), else the page's choice, else
// the manager's own default.
std::optional<int> subtitleFor(const AggregatedItem &item, const DetailPlayRequest &request,
                               const UserPreferences *preferences)
{
    const QString seriesId = item.seriesId().value_or(QString());
    if (!seriesId.isEmpty() && preferences) {
        const SeriesTrackPreference series =
            SeriesTrackPreference::fromRawString(preferences->getSeriesSubtitlePreference(seriesId));
        // Here -1 asks for no subtitles, while an empty optional leaves the choice to the manager.
        // The two must not be merged.
        if (series.isNone())
            return -1;
        if (series.isNotEmpty()) {
            // A remembered choice that matches none of the item's subtitle streams is passed over,
            // and the page's choice below applies.
            if (const std::optional<int> index = matchSeriesTrackIndex(series, subtitleStreamsOf(item, request.mediaSourceId)))
                return index;
        }
    }
    return request.subtitleStreamIndex;
}

bool directAllowed(const DetailPlayRequest &request)
{
    // The desktop never forces a transcode for Dolby Vision up front; a
    // failed direct start is handled by the start-up failure hook.
    return !request.forceTranscode;
}

std::optional<qint64> resumePosition(const AggregatedItem &item) { return detail_start::savedPositionMs(item); }

// Completes when the page has left the stack (at once when it already has).
QCoro::Task<void> pageClosed(QPointer<RoutePage> page)
{
    // A signal that was emitted earlier is not repeated, so waiting on a page that has already
    // closed would never end. Hence the test before the wait.
    if (!page || page->isClosed())
        co_return;
    co_await qCoro(page.data(), &RoutePage::closed);
}

// Callers start this without awaiting it, so a failure is logged here and goes no further. The
// view model must be set on entry, which both callers check first.
QCoro::Task<void> reloadPage(QPointer<ItemDetailViewModel> vm)
{
    try {
        co_await vm->load();
    } catch (const std::exception &error) {
        qCWarning(lcDetailPlayback) << "the page's reload after playback failed:" << error.what();
    }
}

} // namespace

namespace detail_start {

// The type decides first, then MediaType, so a Book whose MediaType is Audio counts as audio; play
// sends it to the player and not to the reader.
bool isAudioStart(const AggregatedItem &item)
{
    static const QStringList audioTypes{QStringLiteral("Audio"), QStringLiteral("MusicAlbum"), QStringLiteral("AudioBook"),
                                        QStringLiteral("MusicArtist"), QStringLiteral("AlbumArtist")};
    if (audioTypes.contains(typeOf(item)))
        return true;
    return rawText(item, "MediaType") == u"Audio";
}

namespace {

std::optional<QString> extensionOfPath(const QString &path)
{
    // Cuts at the last slash and then at the last backslash, so paths of either style work: both
    // "/books/A.EPUB" and "C:\books\A.EPUB" lead to "epub".
    const QString file = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    // Rejects names without a dot, names that only begin with one such as ".epub", and names that
    // end in one.
    if (dot <= 0 || dot + 1 >= file.size())
        return std::nullopt;
    const QString extension = file.mid(dot + 1).toLower();
    // Keeps text after a dot in a title from passing as a format: "Mr. Smith" would give " smith",
    // which has a space and six characters. At most five letters or digits are accepted.
    const bool plain = extension.size() <= 5
                       && std::all_of(extension.cbegin(), extension.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    return plain ? std::optional<QString>(extension) : std::nullopt;
}

std::optional<QString> firstContainer(const QString &container)
{
    // A container can be a comma-separated list, of which only the first name counts: "MOV,mp4"
    // gives "mov".
    const QString first = container.section(QLatin1Char(','), 0, 0).trimmed().toLower();
    return first.isEmpty() ? std::nullopt : std::optional<QString>(first);
}

} // namespace

// Tries the item's path, the sources' paths, the item's container and then the sources'
// containers, so a file name outranks any container. An empty result means the format is unknown,
// which play treats differently from unreadable.
std::optional<QString> bookExtension(const AggregatedItem &item)
{
    if (const std::optional<QString> own = extensionOfPath(rawText(item, "Path")))
        return own;
    const Json *sources = item.raw("MediaSources");
    // Runs the given reader over the sources in order and stops at the first that yields a value;
    // sources that are no objects are skipped.
    const auto eachSource = [sources](const auto &read) -> std::optional<QString> {
        if (!sources || !sources->is_array())
            return std::nullopt;
        for (const Json &source : *sources) {
            if (!source.is_object())
                continue;
            if (const std::optional<QString> found = read(source))
                return found;
        }
        return std::nullopt;
    };
    if (const std::optional<QString> fromSource =
            eachSource([](const Json &s) { return extensionOfPath(jsonread::str(s, "Path")); }))
        return fromSource;
    if (const std::optional<QString> container = firstContainer(rawText(item, "Container")))
        return container;
    return eachSource([](const Json &s) { return firstContainer(jsonread::str(s, "Container")); });
}

bool isReadableBookFormat(const QString &extension)
{
    static const QStringList readable{QStringLiteral("azw"), QStringLiteral("azw3"), QStringLiteral("cb7"),
                                      QStringLiteral("cbr"), QStringLiteral("cbt"),  QStringLiteral("cbz"),
                                      QStringLiteral("epub"), QStringLiteral("mobi"), QStringLiteral("pdf"),
                                      QStringLiteral("zip")};
    return readable.contains(extension.toLower());
}

// StartupHookGuard::closePlayerLater compares the top page's path with the video route, so a
// change to that string has to be made in both places.
QString playerRouteFor(const AggregatedItem &item)
{
    return isAudioStart(item) ? QStringLiteral("/player/audio") : QStringLiteral("/player/video");
}

// Converts microseconds to milliseconds, rounding down: 1,500 gives 1. Zero and negative positions
// give no value, but 500 microseconds give a value of 0, so testing for presence is not the same
// as testing for a position above 0.
std::optional<qint64> savedPositionMs(const AggregatedItem &item)
{
    const std::optional<Micros> position = item.playbackPosition();
    if (!position || position->count() <= 0)
        return std::nullopt;
    return position->count() / 1000;
}

// Picks the item the page's main button acts on, with a flag that is true when there is progress
// to resume. A season without loaded episodes falls through to the last line and is judged by its
// own progress.
PrimaryPress primaryPress(const AggregatedItem &item, const QList<AggregatedItem> &loadedEpisodes,
                          const QList<AggregatedItem> &loadedChildren)
{
    const QString type = typeOf(item);
    if (type == u"Season" && !loadedEpisodes.isEmpty()) {
        const bool allPlayed = std::all_of(loadedEpisodes.cbegin(), loadedEpisodes.cend(), isPlayed);
        const bool allUnplayed = std::none_of(loadedEpisodes.cbegin(), loadedEpisodes.cend(), isPlayed);
        // Only a partly played season resumes, at its first unplayed episode: with episode 1
        // played and 2 not, the result is episode 2 and true. If all or none are played, it is the
        // first episode and false, even if that one was begun.
        if (!allPlayed && !allUnplayed) {
            for (const AggregatedItem &episode : loadedEpisodes) {
                if (!isPlayed(episode))
                    return {episode, true};
            }
        }
        return {loadedEpisodes.first(), false};
    }
    if (type == u"BoxSet") {
        const bool allPlayed = std::all_of(loadedChildren.cbegin(), loadedChildren.cend(), isPlayed);
        const bool allUnstarted = std::all_of(loadedChildren.cbegin(), loadedChildren.cend(), [](const AggregatedItem &c) {
            return !isPlayed(c) && !savedPositionMs(c);
        });
        // The box set itself stays the target; which child starts is settled later in buildPlan.
        // One played and one untouched child give true, since the set is neither finished nor
        // unstarted.
        return {item, !loadedChildren.isEmpty() && !allPlayed && !allUnstarted};
    }
    if (type == u"Photo")
        return {item, false};
    if (type == u"Series")
        return {item, watchStateOf(item).isPartiallyWatched};
    return {item, trackInProgress(item)};
}

// Returns queue index and position in milliseconds. A played item, an untouched one and one left
// at 90,000 ms give {2, 90000}, because an item in progress beats an earlier unplayed one. A
// played item followed by untouched ones gives {1, 0}.
std::pair<int, qint64> resolveQueueResumeStart(const QList<AggregatedItem> &items)
{
    const bool allPlayed = std::all_of(items.cbegin(), items.cend(), isPlayed);
    const bool allUnstarted = std::all_of(items.cbegin(), items.cend(), [](const AggregatedItem &item) {
        return !isPlayed(item) && !savedPositionMs(item);
    });
    // An empty, finished or untouched queue starts at the top. Callers that index the list with
    // the result must rule out an empty one themselves.
    if (items.isEmpty() || allPlayed || allUnstarted)
        return {0, 0};
    for (int i = 0; i < items.size(); ++i) {
        if (!isPlayed(items[i]) && savedPositionMs(items[i]))
            return {i, *savedPositionMs(items[i])};
    }
    for (int i = 0; i < items.size(); ++i) {
        if (!isPlayed(items[i]))
            return {i, 0};
    }
    return {0, 0};
}

// Inserts the pre-rolls right before the start item. For the queue A, B, C with start index 1 and
// pre-roll P the result is A, P, B, C, so the unchanged index 1 now points at P and playback
// begins there.
QList<AggregatedItem> queueWithPrerolls(const QList<AggregatedItem> &queue, const QList<AggregatedItem> &prerolls,
                                        int startIndex)
{
    if (prerolls.isEmpty())
        return queue;
    // Keeps the split point within the list; an index equal to the size puts the pre-rolls at the
    // end.
    const int at = std::clamp(startIndex, 0, int(queue.size()));
    QList<AggregatedItem> out = queue.mid(0, at);
    out.append(prerolls);
    out.append(queue.mid(at));
    return out;
}

bool shouldPromptDolbyVisionStartupFailure(const PlaybackStartupFailureContext &context,
                                           DolbyVisionProfile7DirectPlayBehavior behavior)
{
    // The question offers a retry as a transcode, which is pointless when the failed start was
    // already one.
    if (context.result.playMethod == StreamPlayMethod::transcode)
        return false;
    if (!KnownDefects::shouldAllowDolbyVisionProfile7ElDirectPlay(behavior))
        return false;
    const nlohmann::json &streams = context.result.mediaStreams;
    if (!streams.is_array())
        return false;
    return std::any_of(streams.begin(), streams.end(),
                       [](const nlohmann::json &s) { return HdrStreamCapability::isDolbyVisionVideoStream(s); });
}

// Builds the plan by item type, and the order of the tests matters: an explicit start time, a lone
// start or a missing type bypasses the lists, and shuffle is handled before the type branches.
// Types without a branch end in the single-item start. An empty list in a list branch ends the
// start through nothingToPlay.
QCoro::Task<DetailStartPlan> buildPlan(AggregatedItem item, DetailPlayRequest request, DetailStartInputs inputs)
{
    const std::shared_ptr<MediaServerClient> client = inputs.client;
    const PlaybackLaunchSessionPtr session = inputs.session;
    const AppLocalizations l10n = currentAppLocalizations();
    const bool resume = request.mode == DetailPlayMode::resume;
    const bool restart = request.mode == DetailPlayMode::restart;
    const QString type = typeOf(item);
    const QString serverId = item.serverId();
    DetailStartPlan plan;
    plan.directAllowed = directAllowed(request);

    // The single-item start: a film, a video, a track, a recording, an
    // episode without a list around it.
    const auto single = [&](AggregatedItem start) -> QCoro::Task<DetailStartPlan> {
        // The lambda captures by reference, so its task has to be awaited while buildPlan's frame
        // is alive, as each use does.
        DetailStartPlan out;
        // An explicit start time wins even when it is 0, since the test is whether a value is
        // present; a saved position counts only on resume.
        out.startPositionMs = request.startMs ? *request.startMs : (resume ? resumePosition(start).value_or(0) : 0);
        if (!request.alone)
            out.prerolls = co_await prerollsFor(client, inputs.preferences, start, out.startPositionMs);
        ensureLaunchStillWanted(session);
        out.directAllowed = directAllowed(request);
        out.queue = {start};
        out.audioStreamIndex = request.audioStreamIndex;
        out.subtitleStreamIndex = subtitleFor(start, request, inputs.preferences.get());
        out.audioSelectionExplicit = request.audioStreamIndex.has_value();
        // The explicit flags follow the page's request alone. A subtitle index taken from the
        // series' remembered choice is therefore passed on without being marked as explicit.
        out.subtitleSelectionExplicit = request.subtitleStreamIndex.has_value();
        out.mediaSourceId = request.mediaSourceId;
        co_return out;
    };

    if (request.startMs || request.alone || type.isEmpty())
        co_return co_await single(item);

    if (request.mode == DetailPlayMode::shuffle) {
        QList<AggregatedItem> items;
        // Tracks the page has already loaded save a request, but only for albums and playlists;
        // other types are fetched even if tracks came along.
        const bool listed = (type == u"MusicAlbum" || type == u"Playlist") && !request.tracks.isEmpty();
        if (listed) {
            items = request.tracks;
        } else if (type == u"MusicArtist" || type == u"AlbumArtist") {
            items = co_await artistTracks(client, item.id(), serverId);
        } else if (type == u"MusicAlbum") {
            items = co_await albumTracks(client, item.id(), serverId);
        } else if (type == u"Playlist") {
            const Json answer = co_await client->itemsApi().getPlaylistItems(item.id());
            items = mapItems(answer, serverId);
        } else {
            // Anything else, such as a series, a season or a box set, is shuffled from its
            // playable items, up to the folder limit.
            items = co_await folderPlayable(client, item.id(), serverId);
        }
        if (items.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        std::shuffle(items.begin(), items.end(), std::mt19937(std::random_device{}()));
        ensureLaunchStillWanted(session);
        plan.queue = items;
        co_return plan;
    }

    if (type == u"Series") {
        // A failure here is not caught, unlike in the season lookup: without the series list there
        // is no start episode to choose.
        const QList<AggregatedItem> fetched =
            co_await awaitWithTimeout(episodesOf(client, item.id(), std::nullopt, serverId), inputs.seriesEpisodesLimit);
        const QList<AggregatedItem> all = eligibleOf(fetched);
        if (all.isEmpty())
            nothingToPlay(inputs, l10n.noEpisodesLoaded());
        // Chosen in three steps: on resume the saved episode; then the first episode for a series
        // wholly watched, wholly unwatched or restarted; and for one in between next up, an
        // episode in progress, the first unplayed, or the first of all.
        std::optional<AggregatedItem> start;
        if (resume)
            start = savedSeriesEpisode(AggregatedItemList(all.cbegin(), all.cend()));
        const WatchState watch = watchStateOf(item);
        if (!start && (watch.isWatched || watch.isUnwatched || restart)) {
            // Looks for season 1 episode 1 by number and takes the head of the list only as a
            // fallback, since a list may begin with something else, such as a special.
            const auto first = std::find_if(all.cbegin(), all.cend(), isFirstEpisode);
            start = first != all.cend() ? *first : all.first();
        }
        if (!start) {
            if (request.nextUp)
                start = *request.nextUp;
            else if (auto it = std::find_if(all.cbegin(), all.cend(), startedByPercentage); it != all.cend())
                start = *it;
            else if (auto it2 = std::find_if(all.cbegin(), all.cend(), [](const AggregatedItem &e) { return !isPlayed(e); });
                     it2 != all.cend())
                start = *it2;
            else
                start = all.first();
        }
        // The whole series served only to find the start; what is queued is the season around it.
        QList<AggregatedItem> queue = co_await seasonQueueContaining(client, all, item.id(), serverId, *start);
        if (queue.isEmpty())
            queue = {*start};
        plan.startIndex = std::max(0, indexOfId(queue, start->id()));
        // Read before the entry is replaced by its full details, because that swaps the raw data.
        // The position from the list wins, and the one from the details fills in when the list had
        // none.
        const std::optional<qint64> noted = resumePosition(queue[plan.startIndex]);
        const AggregatedItem hydrated = co_await ensureHydrated(client, queue[plan.startIndex]);
        queue[plan.startIndex] = hydrated;
        const AggregatedItem entry = queue[plan.startIndex];
        plan.queue = co_await truncateIfNextUnplayable(client, queue, plan.startIndex);
        // Has to be set before prerollsFor is called below, which returns nothing for a position
        // above 0.
        plan.startPositionMs = resume ? noted.value_or(resumePosition(entry).value_or(0)) : 0;
        ensureLaunchStillWanted(session);
        plan.prerolls = co_await prerollsFor(client, inputs.preferences, entry, plan.startPositionMs);
        ensureLaunchStillWanted(session);
        co_return plan;
    }

    if (type == u"Season") {
        // Uses the episodes the page has loaded and makes no request for a list of its own.
        QList<AggregatedItem> episodes = eligibleOf(request.episodes);
        // Nothing loaded, or the list failed: the press says so.
        if (episodes.isEmpty())
            nothingToPlay(inputs, l10n.noEpisodesLoaded());
        int index = -1;
        for (int i = 0; i < episodes.size() && index < 0; ++i) {
            // Resume wants an episode with a percentage, while play wants the first unplayed one.
            // With two played episodes and a third untouched, play finds index 2 and resume finds
            // none, which leaves it at the first episode.
            if (resume ? startedByPercentage(episodes[i]) : !isPlayed(episodes[i]))
                index = i;
        }
        // Overrides what the loop found, so a restart begins at the first episode even when it is
        // played.
        if (restart)
            index = 0;
        plan.startIndex = std::max(0, index);
        const AggregatedItem hydrated = co_await ensureHydrated(client, episodes[plan.startIndex]);
        episodes[plan.startIndex] = hydrated;
        ensureLaunchStillWanted(session);
        const AggregatedItem entry = episodes[plan.startIndex];
        plan.queue = co_await truncateIfNextUnplayable(client, episodes, plan.startIndex);
        plan.startPositionMs = resume ? resumePosition(entry).value_or(0) : 0;
        ensureLaunchStillWanted(session);
        plan.prerolls = co_await prerollsFor(client, inputs.preferences, entry, plan.startPositionMs);
        ensureLaunchStillWanted(session);
        co_return plan;
    }

    if (type == u"Episode") {
        QList<AggregatedItem> list = request.episodes;
        const QString seriesId = item.seriesId().value_or(QString());
        // The page's list is used only if it holds the pressed episode; otherwise its season is
        // fetched. If that fails, the old list stays, and the check further down falls back to
        // playing the episode alone.
        if ((list.isEmpty() || indexOfId(list, item.id()) < 0) && !seriesId.isEmpty()) {
            // A local, not a temporary: the compiler mishandles temporaries
            // of a conditional inside a co_await expression.
            const std::optional<QString> season = request.effectiveSeasonId ? request.effectiveSeasonId : item.seasonId();
            try {
                list = co_await episodesOf(client, seriesId, season, serverId);
            } catch (const std::exception &error) {
                qCDebug(lcDetailPlayback) << "kept the page's episodes, the refetch failed:" << error.what();
            }
        }
        ensureLaunchStillWanted(session);
        QList<AggregatedItem> queue;
        for (const AggregatedItem &entry : list) {
            // The pressed episode is kept even when it would not qualify as a next one, because
            // the viewer asked for it by name; the others must qualify.
            if (entry.id() == item.id() || isEligibleNextEpisodeCandidate(entry))
                queue.append(entry);
        }
        const int at = indexOfId(queue, item.id());
        // A list without the pressed episode would play another one.
        if (list.size() <= 1 || at < 0)
            co_return co_await single(item);
        const AggregatedItem hydrated = co_await ensureHydrated(client, queue[at]);
        queue[at] = hydrated;
        ensureLaunchStillWanted(session);
        const AggregatedItem entry = queue[at];
        plan.queue = co_await truncateIfNextUnplayable(client, queue, at);
        ensureLaunchStillWanted(session);
        plan.startIndex = at;
        // Position and subtitles come from the pressed item as the page holds it, not from the
        // queue's copy.
        plan.startPositionMs = resume ? resumePosition(item).value_or(0) : 0;
        plan.prerolls = co_await prerollsFor(client, inputs.preferences, entry, plan.startPositionMs);
        ensureLaunchStillWanted(session);
        // The page's track and version choices fit here because the start entry is the very item
        // they were made on. The series and season branches leave them out, as the episode they
        // start can be another one.
        plan.audioStreamIndex = request.audioStreamIndex;
        plan.subtitleStreamIndex = subtitleFor(item, request, inputs.preferences.get());
        plan.audioSelectionExplicit = request.audioStreamIndex.has_value();
        plan.subtitleSelectionExplicit = request.subtitleStreamIndex.has_value();
        plan.mediaSourceId = request.mediaSourceId;
        co_return plan;
    }

    if (type == u"BoxSet") {
        QList<AggregatedItem> items = co_await folderPlayable(client, item.id(), serverId);
        if (items.isEmpty())
            nothingToPlay(inputs, l10n.noEpisodesLoaded());
        // Play starts at the beginning, as its label says; only Resume
        // looks for where the collection was left.
        const std::pair<int, qint64> at = resume ? resolveQueueResumeStart(items) : std::pair<int, qint64>{0, 0};
        plan.startIndex = at.first;
        plan.startPositionMs = at.second;
        ensureLaunchStillWanted(session);
        // Only the entry that starts is completed; the rest of the collection stays as the folder
        // listing gave it.
        const AggregatedItem hydrated = co_await ensureHydrated(client, items[at.first]);
        items[at.first] = hydrated;
        ensureLaunchStillWanted(session);
        plan.queue = items;
        co_return plan;
    }

    if (type == u"MusicArtist" || type == u"AlbumArtist") {
        plan.queue = co_await artistTracks(client, item.id(), serverId);
        if (plan.queue.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        // With this off, handOver leaves the direct play settings of PlayOptions alone, so a
        // forced transcode in the request has no effect on these starts.
        plan.directFollowsPlan = false;
        co_return plan;
    }

    if (type == u"MusicAlbum") {
        plan.queue = request.tracks;
        if (plan.queue.isEmpty())
            plan.queue = co_await albumTracks(client, item.id(), serverId);
        if (plan.queue.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        if (resume) {
            // Resuming an album finds the track but not the place in it: only the index is set,
            // and the position keeps its default.
            const auto it = std::find_if(plan.queue.cbegin(), plan.queue.cend(), trackInProgress);
            if (it != plan.queue.cend())
                plan.startIndex = int(it - plan.queue.cbegin());
        }
        plan.directFollowsPlan = false;
        co_return plan;
    }

    if (type == u"Playlist") {
        plan.queue = request.tracks;
        if (plan.queue.isEmpty()) {
            const Json answer = co_await client->itemsApi().getPlaylistItems(item.id());
            plan.queue = mapItems(answer, serverId);
        }
        if (plan.queue.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        ensureLaunchStillWanted(session);
        // Plain play picks up saved progress here as well, unlike in a box set; only a restart
        // goes to the top.
        const std::pair<int, qint64> at = restart ? std::pair<int, qint64>{0, 0} : resolveQueueResumeStart(plan.queue);
        plan.startIndex = at.first;
        plan.startPositionMs = at.second;
        co_return plan;
    }

    // Tries the book's own parts first, then the siblings under its parent, and otherwise leaves
    // this branch for the single-item start at the end.
    if (type == u"AudioBook") {
        const auto audioChildren = [&](QString parentId) -> QCoro::Task<QList<AggregatedItem>> {
            ItemsQuery query;
            query.parentId = parentId;
            query.includeItemTypes = QStringList{QStringLiteral("Audio"), QStringLiteral("AudioBook")};
            query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
            query.fields = QStringLiteral("BasicSyncInfo,PrimaryImageAspectRatio,RunTimeTicks,MediaSources,MediaSourceCount,"
                                          "MediaType,IndexNumber,ParentIndexNumber,Artists,AlbumArtist,Genres,Chapters,UserData");
            QList<AggregatedItem> out;
            const QList<AggregatedItem> fetched = co_await fetchItems(client, std::move(query), serverId);
            for (const AggregatedItem &child : fetched) {
                if (typeOf(child) == u"Audio" || typeOf(child) == u"AudioBook")
                    out.append(child);
            }
            co_return out;
        };
        // An item counts as a container if it is a folder or reports at least one child. If the
        // lookup finds no audio in it, the search goes on with the parent.
        if (item.isFolder() || item.childCount().value_or(0) >= 1) {
            const QList<AggregatedItem> children = co_await audioChildren(item.id());
            if (!children.isEmpty()) {
                plan.queue = children;
                if (resume) {
                    // The first part in progress resumes at its position. Failing that, the first
                    // unplayed part starts from the beginning: with parts 1 and 2 played and 3
                    // untouched, the index is 2. With all parts played, the defaults stand.
                    auto it = std::find_if(children.cbegin(), children.cend(), trackInProgress);
                    if (it != children.cend()) {
                        plan.startIndex = int(it - children.cbegin());
                        plan.startPositionMs = resumePosition(*it).value_or(0);
                    } else if ((it = std::find_if(children.cbegin(), children.cend(),
                                                  [](const AggregatedItem &c) { return !isPlayed(c); }))
                               != children.cend()) {
                        plan.startIndex = int(it - children.cbegin());
                    }
                }
                plan.directFollowsPlan = false;
                co_return plan;
            }
        }
        const QString parent = item.parentId().value_or(QString());
        if (!parent.isEmpty()) {
            const QList<AggregatedItem> siblings = co_await audioChildren(parent);
            const int at = indexOfId(siblings, item.id());
            // The parent's audio items need not include this book; queueing them without it would
            // start another one.
            if (at >= 0) {
                plan.queue = siblings;
                plan.startIndex = at;
                // The sibling's copy of the position comes first, then the page's own copy, then
                // 0.
                plan.startPositionMs = resume ? resumePosition(siblings[at]).value_or(resumePosition(item).value_or(0)) : 0;
                plan.directFollowsPlan = false;
                co_return plan;
            }
        }
    }

    co_return co_await single(item);
}

// Passes a finished plan to the manager and waits until playItems is done. Track choices take one
// of two ways, depending on whether pre-rolls come first.
QCoro::Task<void> handOver(std::shared_ptr<PlaybackManager> manager, DetailStartPlan plan,
                           PlaybackLaunchSessionPtr session)
{
    const bool withPrerolls = !plan.prerolls.isEmpty();
    QList<QueueEntry> entries;
    for (const AggregatedItem &item : queueWithPrerolls(plan.queue, plan.prerolls, plan.startIndex))
        entries.append(entryOf(item));
    PlayOptions options;
    // Needs no shift for the pre-rolls: they are inserted at this very index, so it points at the
    // first of them.
    options.startIndex = plan.startIndex;
    options.startPositionMs = plan.startPositionMs;
    // With pre-rolls the first entry to play is not the one the choices were made for, so they
    // stay out of the options and are registered under the start item's id further down.
    if (!withPrerolls) {
        options.audioStreamIndex = plan.audioStreamIndex;
        options.subtitleStreamIndex = plan.subtitleStreamIndex;
        options.audioSelectionExplicit = plan.audioSelectionExplicit;
        options.subtitleSelectionExplicit = plan.subtitleSelectionExplicit;
        options.mediaSourceId = plan.mediaSourceId;
    }
    // When the plan does not steer this, both settings keep the defaults of PlayOptions.
    if (plan.directFollowsPlan) {
        options.enableDirectPlay = plan.directAllowed;
        options.enableDirectStream = plan.directAllowed;
    }
    // playItems forgets pending overrides before its first wait, so the start
    // item's choices are registered once it has begun and before the
    // pre-rolls ended.
    QCoro::Task<void> playing = runPlaybackStart([&] { return manager->playItems(entries, options); }, session);
    // An empty version id does not count as a choice, so on its own it registers no override.
    const bool anyChoice = plan.audioStreamIndex || plan.subtitleStreamIndex
                           || (plan.mediaSourceId && !plan.mediaSourceId->isEmpty());
    if (withPrerolls && anyChoice && plan.startIndex < plan.queue.size()) {
        manager->setPendingItemOverrides(plan.audioSelectionExplicit, plan.audioStreamIndex,
                                         plan.queue[plan.startIndex].id(), plan.mediaSourceId,
                                         plan.subtitleSelectionExplicit, plan.subtitleStreamIndex);
    }
    // The task was given a lambda that refers to the local entries and options, so it has to
    // finish before this function's frame ends.
    co_await std::move(playing);
}

} // namespace detail_start

// The last stop for errors of a start that nobody awaits: whatever is thrown becomes a log line
// and, if it can be shown, a sentence for the viewer. Starts the viewer gave up do not arrive as
// errors, because prepare reports them as false.
QCoro::Task<void> runDetachedStart(QCoro::Task<void> start, QPointer<RoutePage> page,
                                   std::function<void(const QString &)> showMessage)
{
    try {
        co_await std::move(start);
    } catch (...) {
        const QString sentence = describeError(std::current_exception(), currentAppLocalizations());
        qCWarning(lcDetailPlayback) << "playback start failed:" << sentence;
        // Without a page, or once it has been destroyed, the message is still shown; a page that
        // exists but is no longer mounted suppresses it.
        if (showMessage && (!page || NavigationX::isMounted(page.data())))
            showMessage(sentence);
    }
}

DetailPlaybackStarter::DetailPlaybackStarter(Collaborators collaborators) : m_c(std::move(collaborators)) {}

QCoro::Task<void> DetailPlaybackStarter::play(RoutePage *page, AggregatedItem item, DetailPlayRequest request)
{
    // The page can be destroyed during the waits below, so code after them goes through this
    // pointer and tests it first.
    const QPointer<RoutePage> context(page);
    if (!m_c.router || !m_c.manager || !m_c.launchTarget || !NavigationX::isMounted(page))
        co_return;
    // Every start sets the cap, so a start without one clears an earlier
    // start's.
    std::optional<double> cap;
    if (request.maxBitrateMbps)
        cap = double(*request.maxBitrateMbps);
    m_c.manager->setBitrateCap(cap);
    const QString type = typeOf(item);
    // The photo viewer, a channel and the reader open on top; the start
    // lasts until they closed.
    if (type == u"Photo") {
        co_await pageClosed(m_c.router->push(Destinations::photo(item.id())));
        co_return;
    }
    if (Destinations::isLiveTvChannelType(type)) {
        co_await pageClosed(m_c.router->push(Destinations::liveTvChannel(item.id())));
        co_return;
    }
    if (type == u"Book" && rawText(item, "MediaType") != u"Audio") {
        const std::optional<QString> format = detail_start::bookExtension(item);
        // Only a format that is known and not on the readable list is refused. When no format can
        // be told, the reader is opened anyway.
        if (format && !detail_start::isReadableBookFormat(*format)) {
            if (m_c.showMessage && NavigationX::isMounted(context.data()))
                m_c.showMessage(currentAppLocalizations().unsupportedBookFormat(*format));
            co_return;
        }
        co_await pageClosed(m_c.router->push(Destinations::book(item.id(), item.serverId())));
        // Runs after the reader has closed, and only if the detail page is still mounted and
        // brought a view model.
        if (context && NavigationX::isMounted(context.data()) && request.viewModel)
            reloadPage(request.viewModel);
        co_return;
    }
    const QPointer<AppRouter> router = m_c.router;
    // Item and request are copied, since the preparation runs alongside the opening of the player.
    // The starter itself is captured as a plain pointer and has to outlive the start.
    PlaybackStart start = [this, context, item, request](PlaybackLaunchSessionPtr session) {
        return prepare(context, item, request, std::move(session));
    };
    const bool played = co_await launchPlayerWhilePreparing(*router, page, detail_start::playerRouteFor(item),
                                                            *m_c.launchTarget, std::move(start));
    // When the launch reports that nothing played, the page is left as it is.
    if (played && context && NavigationX::isMounted(context.data()))
        catchUp(context.data(), item, request);
}

namespace {

// The start-up failure hook's answer: the viewer decides on a failed direct
// start of a Dolby Vision stream while the page is shown; every other
// failure is retried as a transcode.
QCoro::Task<PlaybackStartupRecoveryDecision> decideStartupFailure(PlaybackStartupFailureContext failure,
                                                                  QPointer<RoutePage> page,
                                                                  std::shared_ptr<const UserPreferences> preferences,
                                                                  std::function<QCoro::Task<bool>()> ask)
{
    const auto behavior = preferences ? preferences->get(PreferenceDeclarations::dolbyVisionProfile7DirectPlayBehavior)
                                      : pref::DolbyVisionProfile7DirectPlayBehavior::auto_;
    // The preference and the playback code use separate enums that are matched by number, so their
    // values have to stay in the same order.
    const bool prompt = detail_start::shouldPromptDolbyVisionStartupFailure(
        failure, static_cast<DolbyVisionProfile7DirectPlayBehavior>(int(behavior)));
    // Without someone to ask or a page to ask on, the failure is treated like any other and
    // retried as a transcode.
    if (!prompt || !ask || !NavigationX::isMounted(page.data()))
        co_return PlaybackStartupRecoveryDecision::retryWithTranscode;
    qCInfo(lcDetailPlayback) << "asking whether the Dolby Vision start is retried as a transcode";
    const bool retry = co_await ask();
    co_return retry ? PlaybackStartupRecoveryDecision::retryWithTranscode
                    : PlaybackStartupRecoveryDecision::abortPlayback;
}

// The start-up failure hook of one start: installed when its preparation
// begins and kept until the start item is up (after any pre-rolls), the
// playback ended, or the start failed. A newer start's hook is left alone.
struct StartupHookGuard {
    QPointer<PlaybackManager> manager;
    QPointer<AppRouter> router;
    PlaybackLaunchSessionPtr session;
    // Stale once a newer start installed its hook.
    FlowTicket owner;
    // The queue was handed over: a start that the viewer gives up later (a
    // film after its pre-rolls) closes the player here.
    bool handedOver = false;
    // The context object of both signal connections: deleting it cuts them, and the copies of the
    // guard they hold go with them.
    QPointer<QObject> watcher;

    // Can run more than once, since several paths end a start: a repeat finds no watcher, and the
    // hook is cleared only while the ticket is still current.
    void release()
    {
        if (manager && owner)
            manager->hooks().startupFailure = {};
        // Deletion is deferred because release can be called from a slot connected through this
        // very object.
        if (watcher)
            watcher->deleteLater();
        watcher = nullptr;
    }

    void closePlayerLater()
    {
        if (!router)
            return;
        const QPointer<AppRouter> r = router;
        const PlaybackLaunchSessionPtr s = session;
        // Waits for the next turn of the event loop, so the page is not popped from inside the
        // manager's state signal. By then things may have moved on, so the top page and the
        // session are checked again.
        QTimer::singleShot(0, r, [r, s] {
            RoutePage *top = r ? r->currentPage() : nullptr;
            if (!top || top->path() != u"/player/video" || (s && !s->isActive()))
                return;
            // Removes the player's pop guard first, so that it has no say in the pop that follows.
            top->setPopGuard({});
            r->pop();
        });
    }
};

} // namespace

// Runs one start from hook to hand-over and tells the launch whether something plays. Once the
// hook is installed, each way out has to release the guard, except a start still in its pre-rolls,
// where the watcher does so later.
QCoro::Task<bool> DetailPlaybackStarter::prepare(QPointer<RoutePage> page, AggregatedItem item,
                                                 DetailPlayRequest request, PlaybackLaunchSessionPtr session)
{
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    const std::shared_ptr<const UserPreferences> preferences = m_c.preferences;
    const std::function<QCoro::Task<bool>()> ask = m_c.askDolbyVisionRetry;
    const auto guard = std::make_shared<StartupHookGuard>();
    guard->manager = manager.get();
    guard->router = m_c.router;
    guard->session = session;
    // Taking a new ticket makes the one of the previous start stale, so a late release of that
    // start leaves the hook installed below alone.
    guard->owner = m_hookOwners.start();
    // Owned by the manager, so it goes with it if no release comes first.
    guard->watcher = new QObject(manager.get());
    manager->hooks().startupFailure = [page, preferences, ask](PlaybackStartupFailureContext failure) {
        return decideStartupFailure(std::move(failure), page, preferences, ask);
    };
    const auto release = [guard] { guard->release(); };
    QObject::connect(manager.get(), &PlaybackManager::bringupStateChanged, guard->watcher.data(),
                     [manager = manager.get(), guard](const PlaybackBringupState &state) {
                         // Covers the viewer giving up after the hand-over, when this coroutine
                         // has already returned true and the launch no longer closes the player.
                         // Earlier aborts arrive as exceptions below.
                         if (state.phase == PlaybackBringupPhase::failed
                             && state.message == QLatin1String("startupRecoveryAborted") && guard->handedOver) {
                             guard->closePlayerLater();
                             guard->release();
                             return;
                         }
                         const std::optional<QueueEntry> current = manager->currentItem();
                         // A pre-roll that becomes ready does not end the hook's job; it stays
                         // until the film behind it is ready, because that start can still fail.
                         const bool up = state.phase == PlaybackBringupPhase::ready && current && !current->isPreroll();
                         if (up || state.phase == PlaybackBringupPhase::idle)
                             guard->release();
                     });
    QObject::connect(manager.get(), &PlaybackManager::sessionEnded, guard->watcher.data(), release);

    DetailStartInputs inputs;
    inputs.client = m_c.clientFor ? m_c.clientFor(item.serverId()) : nullptr;
    inputs.preferences = preferences;
    inputs.session = session;
    const std::function<void(const QString &)> show = m_c.showMessage;
    inputs.nothingToPlay = [page, show](const QString &text) {
        if (show && NavigationX::isMounted(page.data()))
            show(text);
    };
    if (!inputs.client) {
        // This throw lies outside the try block below, so the hook has to be removed here.
        release();
        throw std::runtime_error("no server client for the item");
    }
    try {
        DetailStartPlan plan = co_await detail_start::buildPlan(item, request, inputs);
        co_await detail_start::handOver(manager, std::move(plan), session);
    } catch (const PlaybackStartupRecoveryAbortedException &) {
        release();
        // An abort is an outcome, not an error: it is reported as false without a message from
        // here, while other exceptions are passed on.
        co_return false;
    } catch (const StartupRecoveryAborted &) {
        release();
        co_return false;
    } catch (...) {
        release();
        throw;
    }
    // The start item is up unless pre-rolls play first; then the watcher
    // removes the hook once it is.
    guard->handedOver = true;
    const std::optional<QueueEntry> current = manager->currentItem();
    if (!current || !current->isPreroll())
        release();
    co_return true;
}

// Brings the page in line with what was played, with one of three results: an episode page moves
// to the episode last started, a season page moves to that episode's season, and any other case
// stays and reloads.
void DetailPlaybackStarter::catchUp(RoutePage *page, const AggregatedItem &item, const DetailPlayRequest &request)
{
    ItemDetailViewModel *vm = request.viewModel.data();
    const std::optional<QueueEntry> current = m_c.manager->currentItem();
    // The track choices are copied back only while the manager's current item is the page's own;
    // after moving on to another episode, the indexes would belong to different streams.
    if (vm && current && current->id() == item.id()) {
        if (const std::optional<int> audio = m_c.manager->audioStreamIndex())
            vm->setSelectedAudioIndex(*audio);
        if (const std::optional<int> subtitle = m_c.manager->subtitleStreamIndex())
            vm->setSelectedSubtitleIndex(*subtitle);
    }
    const std::optional<QueueEntry> played = m_c.manager->lastStartedItem();
    const QString pageType = typeOf(item).toLower();
    const bool playedEpisode = played && played->type().toLower() == u"episode";
    // The view model's list is preferred because it may have changed since the request was made.
    const QList<AggregatedItem> episodes = vm ? vm->episodes() : request.episodes;
    const bool listed = played && indexOfId(episodes, played->id()) >= 0;
    const QString playedSeason = played ? played->text("SeasonId") : QString();
    if (m_c.router && pageType == u"episode" && playedEpisode && played->id() != item.id()) {
        const QString pageSeason = (vm ? vm->effectiveSeasonId() : request.effectiveSeasonId).value_or(QString());
        const bool special = jsonread::integer(played->raw(), "ParentIndexNumber") == 0;
        Destinations::ItemOptions options;
        options.serverId = played->serverId();
        // An episode from a season the page does not list gets that season's page beneath it.
        // Starting on the last episode of season 1 and ending in season 2, going back from the new
        // episode leads to season 2. Specials and episodes without a season id are left to the
        // simpler replacement below.
        if (!listed && playedSeason != pageSeason && !special && !playedSeason.isEmpty()) {
            Destinations::ItemOptions seasonOptions;
            seasonOptions.serverId = played->serverId();
            m_c.router->replace(Destinations::item(playedSeason, seasonOptions));
            const QPointer<AppRouter> router = m_c.router;
            const QString location = Destinations::item(played->id(), options);
            // The push comes in the next turn of the event loop, after the replacement call has
            // returned. It captures only the router and the finished location, so it does not
            // depend on this object or the page.
            QTimer::singleShot(0, router, [router, location] {
                if (router)
                    router->push(location);
            });
            return;
        }
        // Reached with differing seasons when the episode was listed on the page, is a special or
        // has no season id. The new page then keeps the season the viewer came from, such as
        // season 2 for a special shown within it.
        if (!pageSeason.isEmpty() && pageSeason != playedSeason)
            options.seasonContext = pageSeason;
        m_c.router->replace(Destinations::item(played->id(), options));
        return;
    }
    // A season page stays put when the episode is in its list, even if that episode names another
    // season, as a special listed there may.
    if (m_c.router && pageType == u"season" && playedEpisode && !playedSeason.isEmpty() && playedSeason != item.id()
        && !listed) {
        Destinations::ItemOptions options;
        options.serverId = played->serverId();
        m_c.router->replace(Destinations::item(playedSeason, options));
        return;
    }
    (void)page;
    // Not awaited, so the start counts as finished while the page is still reloading.
    if (vm)
        reloadPage(vm);
}

} // namespace tarvo
