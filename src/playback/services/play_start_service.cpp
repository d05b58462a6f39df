/*
 * Turns a press on a detail page into a play request, and a play request into entries and options
 * for the playback manager. buildPlan picks a branch from the press and the item's type, gathers a
 * queue from the page's lists or the server, then settles the start entry and position. Between
 * awaited steps it asks stillWanted and throws PlayStartCancelled once the answer is no.
 * handoverOf places the pre-rolls before the start entry, and play adds the start-up hook and the
 * delay. Lookups that merely improve a start log their failure and carry on; those a queue depends
 * on mostly pass theirs to the caller.
 */
#include "playback/services/play_start_service.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/season_queue.h"
#include "data/models/series_track_preference.h"
#include "data/models/server_item_records.h"
#include "l10n/app_localizations.h"
#include "playback/profile/hdr_support.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>
#include <random>
#include <async_support/co_return_copy.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayStart, "tarvotv.playback")

// Named rather than anonymous: the layer is compiled in unity batches.
namespace play_start_rules {

const QString kEpisodeFields = QStringLiteral("Overview,RunTimeTicks,UserData");

QString typeOf(const AggregatedItem &item) { return item.type().value_or(QString()); }
QString rawText(const AggregatedItem &item, std::string_view key) { return jsonread::str(item.rawData(), key); }

bool isPlayed(const AggregatedItem &item) { return item.isPlayed(); }
bool startedByPercentage(const AggregatedItem &item) { return !isPlayed(item) && item.playedPercentage().value_or(0) > 0; }
bool trackInProgress(const AggregatedItem &item)
{
    // Either sign is enough, since an entry may carry a percentage without a position. The
    // position must reach a whole millisecond: savedPositionMs turns 400 microseconds into 0,
    // which does not count here.
    return !isPlayed(item) && (detail_start::savedPositionMs(item).value_or(0) >= 1 || item.playedPercentage().value_or(0) > 0);
}
// A missing season or episode number compares unequal to 1, so an unnumbered entry is not taken
// for the first episode.
bool isFirstEpisode(const AggregatedItem &item) { return item.parentIndexNumber() == 1 && item.indexNumber() == 1; }

// Accepts an object with an "Items" array as well as a bare array; another shape gives an empty
// list. Entries that are not objects or carry no id are skipped, so the result can be shorter than
// the answer, but the server's order is kept.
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

// The same, moving the entries out of the answer instead of copying them.
QList<AggregatedItem> takeItems(Json &answer, const QString &serverId)
{
    // The entries are moved out, so whatever else is needed from the answer has to be read before
    // this call.
    Json *items = answer.is_object() && answer.contains("Items") ? &answer["Items"] : (answer.is_array() ? &answer : nullptr);
    if (!items || !items->is_array())
        return {};
    const AggregatedItemList records = serverItemRecords(serverId, *items, [](const Json &entry) {
        const std::optional<QString> id = jsonread::idText(jsonread::find(entry, "Id"));
        return id && !id->isEmpty();
    });
    return QList<AggregatedItem>(records.cbegin(), records.cend());
}

int indexOfId(const QList<AggregatedItem> &items, const QString &id)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].id() == id)
            return i;
    }
    return -1;
}

// An entry counts as complete once its "MediaSources" array holds at least one object; then no
// request is made. Otherwise the full item is fetched and replaces the raw data. A failure or an
// answer that is not an object gives the entry back as it was, so callers can store the result
// without checking it.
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
        qCDebug(lcPlayStart) << "kept the entry as it was, its details failed:" << error.what();
    }
    co_return item;
}

// Completes the entry after the start and cuts the queue behind the start when that entry cannot
// follow it. With index 2 in a queue of 10 and entry 3 ineligible, entries 0 to 2 remain. Since
// the cut is behind the index, the caller's start index stays valid. Entries further on are not
// looked at.
QCoro::Task<QList<AggregatedItem>> truncateIfNextUnplayable(std::shared_ptr<MediaServerClient> client,
                                                            QList<AggregatedItem> queue, int index)
{
    // A start on the last entry has no follower, and an index outside the queue changes nothing.
    if (index < 0 || index + 1 >= queue.size())
        co_return queue;
    const AggregatedItem next = co_await ensureHydrated(client, queue[index + 1]);
    queue[index + 1] = next;
    if (!isEligibleNextEpisodeCandidate(queue[index + 1]))
        queue = queue.mid(0, index + 1);
    co_return queue;
}

bool preference(const std::shared_ptr<const UserPreferences> &preferences, const Preference<bool> &p, bool fallback)
{
    // The fallback applies when there is no preferences object at all; with one, its own answer is
    // used.
    return preferences ? preferences->get(p) : fallback;
}

// The tests that need no request come first, so a start that may not have pre-rolls does not wait
// for the server. A failed lookup yields no pre-rolls instead of stopping the start.
QCoro::Task<QList<AggregatedItem>> prerollsFor(std::shared_ptr<MediaServerClient> client,
                                               std::shared_ptr<const UserPreferences> preferences,
                                               AggregatedItem item, qint64 startPositionMs)
{
    QList<AggregatedItem> out;
    if (item.raw("MediaType") == nullptr || rawText(item, "MediaType") != u"Video")
        co_return out;
    // A start position above 0 means the viewer is going on with something, so callers must settle
    // the position before asking. Live channels and recordings still in progress get none either.
    if (typeOf(item) == u"TvChannel" || rawText(item, "Status") == u"InProgress" || startPositionMs > 0)
        co_return out;
    if (!preference(preferences, PreferenceDeclarations::cinemaModeEnabled, true))
        co_return out;
    // Episodes need both switches: cinema mode itself, checked above, and its own one for
    // episodes, which counts as off without preferences.
    if (typeOf(item) == u"Episode" && !preference(preferences, PreferenceDeclarations::cinemaModeEpisodesEnabled, false))
        co_return out;
    try {
        const Json answer = co_await client->itemsApi().getIntros(item.id());
        const QList<AggregatedItem> intros = mapItems(answer, item.serverId());
        for (const AggregatedItem &intro : intros) {
            Json raw = intro.rawData();
            // The mark is set on a copy of the intro's data and stays with it into the queue, as
            // queueEntryOf passes the raw data along.
            raw["__velkoraIsPreroll"] = true;
            out.append(AggregatedItem(intro.id(), item.serverId(), std::move(raw)));
        }
    } catch (const std::exception &error) {
        qCDebug(lcPlayStart) << "no pre-rolls, the intro lookup failed:" << error.what();
        // An exception halfway through the list also drops the intros already added.
        out.clear();
    }
    co_return out;
}

QCoro::Task<QList<AggregatedItem>> fetchItems(std::shared_ptr<MediaServerClient> client, ItemsQuery query,
                                              QString serverId)
{
    const Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return mapItems(answer, serverId);
}

// Without a season id the request covers the whole series, which is how the series start uses it.
// Failures pass through, and callers differ: one skips that season, one keeps the page's list, one
// lets the start fail.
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
    // Season ids in the order they are tried. Empty ids and repeats are left out so that no season
    // is requested twice.
    QStringList candidates;
    const auto add = [&candidates](const QString &id) {
        if (!id.isEmpty() && !candidates.contains(id))
            candidates.append(id);
    };
    if (isSpecialEpisode(start)) {
        // For a list of S1E1, S1E2, a special, S2E1, the special is at 2: the walk forward finds
        // season 2, the walk back season 1, and its own season is added last. This rests on
        // seriesEpisodes being in the server's order.
        const int at = indexOfId(seriesEpisodes, start.id());
        if (at >= 0) {
            for (int i = at + 1; i < seriesEpisodes.size(); ++i) {
                // A missing season number becomes -1 and so counts as an ordinary episode; 0 marks
                // the specials.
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
    // For an ordinary episode this is the sole candidate; for a special it is the last resort,
    // after the neighbouring seasons.
    add(start.seasonId().value_or(QString()));
    for (const QString &season : candidates) {
        QList<AggregatedItem> episodes;
        try {
            episodes = co_await episodesOf(client, seriesId, season, serverId);
        } catch (const std::exception &error) {
            qCDebug(lcPlayStart) << "skipped a season whose episodes failed:" << error.what();
            continue;
        }
        // A season is accepted when its own answer lists the start episode. A neighbouring season
        // that does not include the special is passed over and the next candidate is tried.
        if (indexOfId(episodes, start.id()) < 0)
            continue;
        const QList<AggregatedItem> eligible = eligibleOf(episodes);
        if (!eligible.isEmpty())
            co_return eligible;
    }
    // Empty when no candidate listed the episode or left something eligible; the series start then
    // queues the episode by itself.
    co_return {};
}

// One page of the playable items under a folder or collection, by name: the
// page's items and the total the server counts (none when it says none).
struct FolderPage {
    QList<AggregatedItem> items;
    // Counted before entries without an id are dropped. Whether a page came short is judged by
    // this number, so one dropped entry does not look like the end of the folder.
    qsizetype answered = 0;
    std::optional<std::int64_t> total;
};

QCoro::Task<FolderPage> folderPage(std::shared_ptr<MediaServerClient> client, QString parentId, QString serverId,
                                   int start, int limit)
{
    ItemsQuery query;
    query.parentId = parentId;
    query.recursive = true;
    query.includeItemTypes = QStringList{QStringLiteral("Episode"), QStringLiteral("Movie"), QStringLiteral("Video"),
                                         QStringLiteral("Audio")};
    query.sortBy = QStringLiteral("SortName");
    query.fields = QStringLiteral("Overview,RunTimeTicks,UserData");
    query.startIndex = start;
    query.limit = limit;
    // The total is what lets folderPlayable work out the remaining pages after the first and ask
    // for several together.
    query.enableTotalRecordCount = true;
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    FolderPage page;
    const Json *items = answer.is_object() ? jsonread::find(answer, "Items") : nullptr;
    page.answered = items && items->is_array() ? qsizetype(items->size()) : 0;
    page.total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
    // Comes last because takeItems moves the entries out of the answer, while the count and the
    // total above are read from it intact.
    page.items = takeItems(answer, serverId);
    co_return page;
}

// The playable items under a folder or collection, by name, asked for a page
// at a time: at most kFolderQueueLimit of them, or all of them without a
// limit (a shuffle); none on a failure. Once the first page told the total,
// the other pages are asked for a few at once.
QCoro::Task<QList<AggregatedItem>> folderPlayable(std::shared_ptr<MediaServerClient> client, QString parentId,
                                                  QString serverId, bool limited = true)
{
    constexpr int kPagesAtOnce = 4;
    // The largest value stands for no limit, so the min calls below work the same in both cases.
    const qsizetype limit = limited ? detail_start::kFolderQueueLimit : std::numeric_limits<qsizetype>::max();
    const int pageSize = int(detail_start::kFolderPageSize);
    QList<AggregatedItem> out;
    try {
        const int firstSize = int(std::min<qsizetype>(pageSize, limit));
        const FolderPage first = co_await folderPage(client, parentId, serverId, 0, firstSize);
        out = first.items;
        // A first page that is not full is the whole folder. This also covers a limit below the
        // page size, where the first page was asked for with that smaller size.
        if (first.answered < pageSize || first.answered == 0)
            co_return out;
        if (first.total) {
            // Every further page at once, a few in flight.
            const qsizetype wanted = std::min<qsizetype>(qsizetype(*first.total), limit);
            std::vector<int> starts;
            for (qsizetype at = first.answered; at < wanted; at += pageSize)
                starts.push_back(int(at));
            // Named, not temporaries: the coroutine copies them into its frame.
            const auto fetch = [client, parentId, serverId, limit, pageSize](const int &start) {
                return folderPage(client, parentId, serverId, start, int(std::min<qsizetype>(pageSize, limit - start)));
            };
            const std::vector<FolderPage> pages = co_await mapBounded(starts, kPagesAtOnce, fetch);
            for (const FolderPage &page : pages)
                out.append(page.items);
            co_return out;
        }
        // No total: page after page until one comes short.
        while (out.size() < limit) {
            const int start = int(out.size());
            const qsizetype asked = std::min<qsizetype>(pageSize, limit - start);
            const FolderPage page = co_await folderPage(client, parentId, serverId, start, int(asked));
            out.append(page.items);
            if (page.answered < asked || page.answered == 0)
                break;
        }
    } catch (const std::exception &error) {
        qCDebug(lcPlayStart) << "the folder's items failed:" << error.what();
        // Pages gathered before the failure are dropped too, so callers get an empty list and not
        // a folder that stops at a random place.
        out.clear();
    }
    co_return out;
}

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

// Sorted by disc, then track number, then name, so the queue follows the album's own order. A
// failure passes to the caller.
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

// A series' episodes for a shuffle; none on a failure.
QCoro::Task<QList<AggregatedItem>> seriesEpisodesForShuffle(std::shared_ptr<MediaServerClient> client,
                                                            QString seriesId, QString serverId)
{
    try {
        const Json answer =
            co_await client->itemsApi().getEpisodes(seriesId, QStringLiteral("Overview,RunTimeTicks,UserData"));
        co_return mapItems(answer, serverId);
    } catch (const std::exception &error) {
        qCDebug(lcPlayStart) << "the series' episodes for a shuffle failed:" << error.what();
        co_return QList<AggregatedItem>{};
    }
}

// What a shuffle picks from, by the item's type; a failed artist, album or
// playlist request passes its failure on.
QCoro::Task<QList<AggregatedItem>> shuffleCandidates(std::shared_ptr<MediaServerClient> client, AggregatedItem item,
                                                     DetailPlayRequest request)
{
    const QString type = typeOf(item);
    const QString serverId = item.serverId();
    if (type == u"Series") {
        // Fewer than two loaded episodes leave nothing to shuffle, so the whole series is asked
        // for instead.
        if (request.episodes.size() >= 2)
            co_return copyOf(request.episodes);
        co_return co_await seriesEpisodesForShuffle(client, item.id(), serverId);
    }
    if (type == u"Season")
        co_return copyOf(request.episodes);
    if (type == u"BoxSet" && request.children.size() > 1)
        co_return copyOf(request.children);
    // A box set arrives here when the page holds at most one of its children. The false lifts the
    // queue limit, so the shuffle draws from the whole folder and not just from its first names.
    if (type == u"BoxSet" || type == u"Folder" || type == u"CollectionFolder" || type == u"UserView")
        co_return co_await folderPlayable(client, item.id(), serverId, false);
    if ((type == u"MusicArtist" || type == u"AlbumArtist" || type == u"MusicAlbum" || type == u"Playlist")
        && !request.tracks.isEmpty())
        co_return copyOf(request.tracks);
    if (type == u"MusicArtist" || type == u"AlbumArtist")
        co_return co_await artistTracks(client, item.id(), serverId);
    if (type == u"MusicAlbum")
        co_return co_await albumTracks(client, item.id(), serverId);
    if (type == u"Playlist") {
        const Json answer = co_await client->itemsApi().getPlaylistItems(item.id());
        co_return mapItems(answer, serverId);
    }
    co_return QList<AggregatedItem>{};
}

// Reports the message through the inputs' callback, when there is one, and then throws. Callers do
// not return after the call: the code below it takes first() or an index of the queue and relies
// on this function not coming back.
[[noreturn]] void nothingToPlay(const DetailStartInputs &inputs, const QString &message)
{
    if (inputs.nothingToPlay && !message.isEmpty())
        inputs.nothingToPlay(message);
    throw PlayStartCancelled();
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
        // -1 asks for no subtitles, which differs from an empty value: that leaves the choice to
        // the manager.
        if (series.isNone())
            return -1;
        if (series.isNotEmpty()) {
            // A remembered track is matched against the streams of the version to be played. When
            // none fits, the page's choice below still applies.
            if (const std::optional<int> index = matchSeriesTrackIndex(series, subtitleStreamsOfVersion(item, request.mediaSourceId)))
                return index;
        }
    }
    return request.subtitleStreamIndex;
}

// Direct play and direct stream unless the press asked for a transcode. The
// desktop never forces a transcode for Dolby Vision up front; a failed direct
// start is handled by the start-up failure hook. Audio queues leave the
// methods at their defaults.
StreamMethods methodsFor(const DetailPlayRequest &request)
{
    StreamMethods methods;
    methods.directPlay = !request.forceTranscode;
    methods.directStream = !request.forceTranscode;
    return methods;
}


std::optional<qint64> resumePosition(const AggregatedItem &item) { return detail_start::savedPositionMs(item); }

// Called after awaited steps, as the page may have gone while a request was running. An empty
// stillWanted counts as wanted.
void ensureStillWanted(const DetailStartInputs &inputs)
{
    if (inputs.stillWanted && !inputs.stillWanted())
        throw PlayStartCancelled();
}

} // namespace play_start_rules

using namespace play_start_rules;

QueueEntry queueEntryOf(const AggregatedItem &item)
{
    return QueueEntry::item(item.id(), item.serverId(), item.sharedRawData());
}

QList<QueueEntry> queueEntriesOf(const QList<AggregatedItem> &items)
{
    QList<QueueEntry> out;
    out.reserve(items.size());
    for (const AggregatedItem &item : items)
        out.append(queueEntryOf(item));
    return out;
}

// The way back from queueEntryOf. Entries known by an offline id and entries without an id have no
// item to rebuild, so callers must handle the empty result.
std::optional<AggregatedItem> aggregatedItemOf(const QueueEntry &entry)
{
    if (entry.kind() == QueueEntry::Kind::offlineId || entry.id().isEmpty())
        return std::nullopt;
    return AggregatedItem(entry.id(), entry.serverId(), entry.sharedRaw());
}

namespace detail_start {

// Zero and negative positions count as none. The division drops the rest: 1500 microseconds become
// 1, and 400 become 0, which is still a value, so tests for a saved position see that entry as
// started.
std::optional<qint64> savedPositionMs(const AggregatedItem &item)
{
    const std::optional<Micros> position = item.playbackPosition();
    if (!position || position->count() <= 0)
        return std::nullopt;
    return position->count() / 1000;
}

// Decides which item the page's main button stands for and, as the second value, whether it goes
// on from something begun. A season without loaded episodes passes the first test by and is judged
// by its own progress in the last line.
PrimaryPress primaryPress(const AggregatedItem &item, const QList<AggregatedItem> &loadedEpisodes,
                          const QList<AggregatedItem> &loadedChildren)
{
    const QString type = typeOf(item);
    if (type == u"Season" && !loadedEpisodes.isEmpty()) {
        const bool allPlayed = std::all_of(loadedEpisodes.cbegin(), loadedEpisodes.cend(), isPlayed);
        const bool allUnplayed = std::none_of(loadedEpisodes.cbegin(), loadedEpisodes.cend(), isPlayed);
        // A season watched in part offers its first unplayed episode: with played, played,
        // unplayed, that is the third one, with true. If the episodes are uniformly played or
        // unplayed, the first one is offered with false.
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
        // The collection itself stays the item; buildPlan finds the place inside it later. The
        // empty check comes first because all_of is true for an empty list.
        return {item, !loadedChildren.isEmpty() && !allPlayed && !allUnstarted};
    }
    if (type == u"Photo")
        return {item, false};
    if (type == u"Series")
        return {item, watchStateOf(item).isPartiallyWatched};
    return {item, trackInProgress(item)};
}

// Gives the index and position where a partly watched list goes on. An unplayed entry with a saved
// position wins over an earlier one without: for unplayed, played, unplayed at 5000 ms the answer
// is {2, 5000}. Without a saved position it is the first unplayed entry from its beginning. An
// untouched or fully played list starts at {0, 0}.
std::pair<int, qint64> resolveQueueResumeStart(const QList<AggregatedItem> &items)
{
    const bool allPlayed = std::all_of(items.cbegin(), items.cend(), isPlayed);
    const bool allUnstarted = std::all_of(items.cbegin(), items.cend(), [](const AggregatedItem &item) {
        return !isPlayed(item) && !savedPositionMs(item);
    });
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

// For the queue A, B, C with start 1 and pre-rolls p, q the result is A, p, q, B, C. The start
// index needs no change: it now points at the first pre-roll, and B follows once they are through.
QList<AggregatedItem> queueWithPrerolls(const QList<AggregatedItem> &queue, const QList<AggregatedItem> &prerolls,
                                        int startIndex)
{
    if (prerolls.isEmpty())
        return queue;
    // The clamp allows the queue's size itself, which puts the pre-rolls at the end, and it makes
    // an empty queue work.
    const int at = std::clamp(startIndex, 0, int(queue.size()));
    QList<AggregatedItem> out = queue.mid(0, at);
    out.append(prerolls);
    out.append(queue.mid(at));
    return out;
}

// True when a start that was not a transcode failed, the setting allows this kind of direct play,
// and at least one of the streams is Dolby Vision video. A failed transcode is left out, since
// changing to a transcode would be no change.
bool shouldPromptDolbyVisionStartupFailure(const PlaybackStartupFailureContext &context,
                                           DolbyVisionProfile7DirectPlayBehavior behavior)
{
    if (context.result.playMethod == StreamPlayMethod::transcode)
        return false;
    if (!KnownDefects::shouldAllowDolbyVisionProfile7ElDirectPlay(behavior))
        return false;
    const MediaStreamList &streams = context.result.mediaStreams;
    return std::any_of(streams.begin(), streams.end(),
                       [](const MediaStream &s) { return HdrStreamCapability::isDolbyVisionVideoStream(s); });
}

// Returns an empty queue when nothing is playable and leaves the message to buildPlan. The result
// can also be made ahead and passed in as the request's prepared list, which buildPlan then uses
// without shuffling again.
QCoro::Task<QList<AggregatedItem>> shuffleQueue(AggregatedItem item, DetailPlayRequest request, DetailStartInputs inputs)
{
    const std::shared_ptr<MediaServerClient> client = inputs.client;
    const QList<AggregatedItem> candidates = co_await shuffleCandidates(client, item, request);
    // The page's own item stays whatever its state.
    QList<AggregatedItem> queue;
    for (const AggregatedItem &entry : candidates) {
        if (entry.id() == item.id() || isEligibleNextEpisodeCandidate(entry))
            queue.append(entry);
    }
    if (queue.isEmpty())
        co_return queue;
    // Asked again after the completion below, because both the candidates and the first entry's
    // details may have taken a request.
    ensureStillWanted(inputs);
    std::shuffle(queue.begin(), queue.end(), std::mt19937(std::random_device{}()));
    // The first entry starts at once: it needs its media sources.
    const AggregatedItem first = co_await ensureHydrated(client, queue.first());
    queue.first() = first;
    ensureStillWanted(inputs);
    co_return queue;
}

bool shufflesInThePlayer(const AggregatedItem &item)
{
    const QString type = typeOf(item);
    return type == u"Series" || type == u"Season" || type == u"BoxSet";
}

// One entry that is not audio makes the answer false, and so does an empty queue, for which all_of
// alone would say true. An entry counts as audio by its type or by its media type.
bool isAudioQueue(const QList<AggregatedItem> &queue)
{
    return !queue.isEmpty() && std::all_of(queue.cbegin(), queue.cend(), [](const AggregatedItem &entry) {
        return typeOf(entry) == u"Audio" || entry.mediaType() == u"Audio";
    });
}

// The branches are tried from top to bottom and the first that fits returns, so their order is
// part of the rules: an explicit position comes before a track list, and that before a shuffle.
// What no branch takes ends as a single item. Failures of requests not caught here end the start.
QCoro::Task<PlayRequest> buildPlan(AggregatedItem item, DetailPlayRequest request, DetailStartInputs inputs)
{
    const std::shared_ptr<MediaServerClient> client = inputs.client;
    const AppLocalizations l10n = currentAppLocalizations();
    const bool resume = request.mode == DetailPlayMode::Resume;
    const bool restart = request.mode == DetailPlayMode::Restart;
    const QString type = typeOf(item);
    const QString serverId = item.serverId();
    PlayRequest plan;
    plan.methods = methodsFor(request);

    // The single-item start: a film, a video, a track, a recording, an
    // episode without a list around it.
    const auto single = [&](AggregatedItem start) -> QCoro::Task<PlayRequest> {
        PlayRequest out;
        // An explicit position beats the mode: startMs of 0 starts at the beginning even for
        // Resume.
        out.startPositionMs = request.startMs ? *request.startMs : (resume ? resumePosition(start).value_or(0) : 0);
        if (!request.alone)
            out.prerolls = co_await prerollsFor(client, inputs.preferences, start, out.startPositionMs);
        ensureStillWanted(inputs);
        out.methods = methodsFor(request);
        out.queue = {start};
        out.audioStreamIndex = request.audioStreamIndex;
        out.subtitleStreamIndex = subtitleFor(start, request, inputs.preferences.get());
        // Explicit means chosen on the page. A subtitle index that came from the series'
        // remembered choice is passed on without this mark.
        out.audioSelectionExplicit = request.audioStreamIndex.has_value();
        out.subtitleSelectionExplicit = request.subtitleStreamIndex.has_value();
        out.mediaSourceId = request.mediaSourceId;
        co_return out;
    };

    // Comes before the tests by type, so a press with a position of its own or marked alone skips
    // the lists and the shuffle even if the item belongs to a series.
    if (request.startMs || request.alone || type.isEmpty())
        co_return co_await single(item);

    if (request.startIndex && !request.tracks.isEmpty()) {
        plan.queue = request.tracks;
        // An index past the end plays the last track: 7 in a list of 5 becomes 4. The list is not
        // empty here, so the upper bound is at least 0.
        plan.startIndex = std::clamp(*request.startIndex, 0, int(plan.queue.size()) - 1);
        if (request.resumeStartTrack)
            plan.startPositionMs = resumePosition(plan.queue.at(plan.startIndex)).value_or(0);
        co_return plan;
    }

    // A track chosen in a library row plays inside its album (disc, track
    // number, name), from the album's first track when the album does not
    // list it; the track alone when it has no album or the album's list fails.
    if (request.withinAlbum && type == u"Audio") {
        // The album id is preferred; the parent id serves when an entry has none.
        QString parent = item.albumId().value_or(QString());
        if (parent.isEmpty())
            parent = item.parentId().value_or(QString());
        QList<AggregatedItem> tracks;
        if (!parent.isEmpty()) {
            try {
                ItemsQuery query;
                query.parentId = parent;
                query.includeItemTypes = QStringList{QStringLiteral("Audio")};
                query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
                query.fields = QStringLiteral("PrimaryImageAspectRatio,BasicSyncInfo");
                tracks = co_await fetchItems(client, std::move(query), serverId);
            } catch (const std::exception &error) {
                qCDebug(lcPlayStart) << "the track's album failed:" << error.what();
                tracks.clear();
            }
            ensureStillWanted(inputs);
        }
        if (tracks.isEmpty())
            co_return co_await single(item);
        plan.queue = tracks;
        plan.startIndex = std::max(0, indexOfId(tracks, item.id()));
        plan.methods = StreamMethods{};
        co_return plan;
    }

    if (request.mode == DetailPlayMode::Shuffle) {
        // A prepared queue is taken as it is: it is neither filtered nor shuffled again, so
        // whoever made it must have done both.
        QList<AggregatedItem> items = request.prepared;
        if (items.isEmpty())
            items = co_await detail_start::shuffleQueue(item, request, inputs);
        if (items.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        ensureStillWanted(inputs);
        plan.queue = items;
        co_return plan;
    }

    if (type == u"Series") {
        const std::shared_ptr<Clock> clock = inputs.clock ? inputs.clock : Clock::system();
        // The wait is bounded by seriesEpisodesLimit, measured with the inputs' clock or else the
        // system's. An exception from it is not caught here and ends the start.
        const QList<AggregatedItem> fetched = co_await awaitWithTimeout(
            episodesOf(client, item.id(), std::nullopt, serverId), inputs.seriesEpisodesLimit, clock);
        const QList<AggregatedItem> all = eligibleOf(fetched);
        if (all.isEmpty())
            nothingToPlay(inputs, l10n.noEpisodesLoaded());
        std::optional<AggregatedItem> start;
        // The start is chosen in steps, each tried while the earlier ones left it empty: the saved
        // episode for Resume, then the first episode for a restart or for a series wholly watched
        // or untouched, then next up, a begun episode, an unplayed one and at last the first in
        // the list.
        if (resume)
            start = savedSeriesEpisode(AggregatedItemList(all.cbegin(), all.cend()));
        const WatchState watch = watchStateOf(item);
        if (!start && (watch.isWatched || watch.isUnwatched || restart)) {
            // Looked up by its numbers because the list may begin with specials: from S0E1, S1E1
            // this takes S1E1. Without such an episode the first of the list has to do.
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
        QList<AggregatedItem> queue = co_await seasonQueueContaining(client, all, item.id(), serverId, *start);
        if (queue.isEmpty())
            queue = {*start};
        plan.startIndex = std::max(0, indexOfId(queue, start->id()));
        // Read before the entry is completed, since completing it replaces the raw data the
        // position comes from. The position from the list wins, and the completed entry's is used
        // when the list gave none.
        const std::optional<qint64> noted = resumePosition(queue[plan.startIndex]);
        const AggregatedItem hydrated = co_await ensureHydrated(client, queue[plan.startIndex]);
        queue[plan.startIndex] = hydrated;
        const AggregatedItem entry = queue[plan.startIndex];
        plan.queue = co_await truncateIfNextUnplayable(client, queue, plan.startIndex);
        plan.startPositionMs = resume ? noted.value_or(resumePosition(entry).value_or(0)) : 0;
        ensureStillWanted(inputs);
        // Follows the position, as prerollsFor gives none for a start above 0.
        plan.prerolls = co_await prerollsFor(client, inputs.preferences, entry, plan.startPositionMs);
        ensureStillWanted(inputs);
        co_return plan;
    }

    if (type == u"Season") {
        // Filtered first, so the index found below and the queue handed on refer to the same list.
        QList<AggregatedItem> episodes = eligibleOf(request.episodes);
        // Nothing loaded, or the list failed: the press says so.
        if (episodes.isEmpty())
            nothingToPlay(inputs, l10n.noEpisodesLoaded());
        int index = -1;
        for (int i = 0; i < episodes.size() && index < 0; ++i) {
            // Resume looks for an episode with progress, Play for the first unplayed one. With
            // played, unplayed, 40% watched, Resume starts at index 2 and Play at 1. When nothing
            // fits, the index stays -1 and becomes 0 below.
            if (resume ? startedByPercentage(episodes[i]) : !isPlayed(episodes[i]))
                index = i;
        }
        if (restart)
            index = 0;
        plan.startIndex = std::max(0, index);
        const AggregatedItem hydrated = co_await ensureHydrated(client, episodes[plan.startIndex]);
        episodes[plan.startIndex] = hydrated;
        ensureStillWanted(inputs);
        const AggregatedItem entry = episodes[plan.startIndex];
        plan.queue = co_await truncateIfNextUnplayable(client, episodes, plan.startIndex);
        plan.startPositionMs = resume ? resumePosition(entry).value_or(0) : 0;
        ensureStillWanted(inputs);
        plan.prerolls = co_await prerollsFor(client, inputs.preferences, entry, plan.startPositionMs);
        ensureStillWanted(inputs);
        co_return plan;
    }

    if (type == u"Episode") {
        QList<AggregatedItem> list = request.episodes;
        const QString seriesId = item.seriesId().value_or(QString());
        // The page's list is used when it holds the pressed episode. Otherwise the season is
        // fetched, by the page's season id if it gave one, else by the episode's own.
        if ((list.isEmpty() || indexOfId(list, item.id()) < 0) && !seriesId.isEmpty()) {
            // A local, not a temporary: the compiler mishandles temporaries
            // of a conditional inside a co_await expression.
            const std::optional<QString> season = request.effectiveSeasonId ? request.effectiveSeasonId : item.seasonId();
            try {
                list = co_await episodesOf(client, seriesId, season, serverId);
            } catch (const std::exception &error) {
                qCDebug(lcPlayStart) << "kept the page's episodes, the refetch failed:" << error.what();
            }
        }
        ensureStillWanted(inputs);
        QList<AggregatedItem> queue;
        for (const AggregatedItem &entry : list) {
            // The pressed episode stays even when it would not qualify as a follower; the others
            // have to qualify.
            if (entry.id() == item.id() || isEligibleNextEpisodeCandidate(entry))
                queue.append(entry);
        }
        const int at = indexOfId(queue, item.id());
        // A list without the pressed episode would play another one.
        if (list.size() <= 1 || at < 0)
            co_return co_await single(item);
        const AggregatedItem hydrated = co_await ensureHydrated(client, queue[at]);
        queue[at] = hydrated;
        ensureStillWanted(inputs);
        const AggregatedItem entry = queue[at];
        plan.queue = co_await truncateIfNextUnplayable(client, queue, at);
        ensureStillWanted(inputs);
        plan.startIndex = at;
        // The position comes from the item that was pressed, not from the completed queue entry.
        plan.startPositionMs = resume ? resumePosition(item).value_or(0) : 0;
        plan.prerolls = co_await prerollsFor(client, inputs.preferences, entry, plan.startPositionMs);
        ensureStillWanted(inputs);
        // These choices belong to the start episode. With pre-rolls in front, handoverOf holds
        // them back until it is reached.
        plan.audioStreamIndex = request.audioStreamIndex;
        plan.subtitleStreamIndex = subtitleFor(item, request, inputs.preferences.get());
        plan.audioSelectionExplicit = request.audioStreamIndex.has_value();
        plan.subtitleSelectionExplicit = request.subtitleStreamIndex.has_value();
        plan.mediaSourceId = request.mediaSourceId;
        co_return plan;
    }

    if (type == u"BoxSet") {
        // Uses the queue limit, unlike a shuffle, which draws from the whole collection.
        QList<AggregatedItem> items = co_await folderPlayable(client, item.id(), serverId);
        if (items.isEmpty())
            nothingToPlay(inputs, l10n.noEpisodesLoaded());
        // Play starts at the beginning, as its label says; only Resume
        // looks for where the collection was left, among the children the
        // page had loaded when it worded its label (its first page).
        std::pair<int, qint64> at{0, 0};
        if (resume && !request.children.isEmpty()) {
            const std::pair<int, qint64> loaded = resolveQueueResumeStart(request.children);
            // The index in the page's children means nothing in the fetched list, so the entry is
            // found again by its id: child 1 at 60000 ms that sits at index 3 gives {3, 60000}. A
            // child missing from the fetched list leaves the start at {0, 0}.
            const int found = indexOfId(items, request.children.at(loaded.first).id());
            if (found >= 0)
                at = {found, loaded.second};
        } else if (resume) {
            at = resolveQueueResumeStart(items);
        }
        plan.startIndex = at.first;
        plan.startPositionMs = at.second;
        ensureStillWanted(inputs);
        const AggregatedItem hydrated = co_await ensureHydrated(client, items[at.first]);
        items[at.first] = hydrated;
        ensureStillWanted(inputs);
        plan.queue = items;
        co_return plan;
    }

    if (type == u"MusicArtist" || type == u"AlbumArtist") {
        // The mode is not looked at here: Resume and Play both begin with the first track.
        plan.queue = co_await artistTracks(client, item.id(), serverId);
        if (plan.queue.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        plan.methods = StreamMethods{};
        co_return plan;
    }

    if (type == u"MusicAlbum") {
        plan.queue = request.tracks;
        if (plan.queue.isEmpty())
            plan.queue = co_await albumTracks(client, item.id(), serverId);
        if (plan.queue.isEmpty())
            nothingToPlay(inputs, l10n.noItemsFound());
        if (resume) {
            // Resume picks the track in progress but sets no position within it, unlike the
            // audiobook branch below.
            const auto it = std::find_if(plan.queue.cbegin(), plan.queue.cend(), trackInProgress);
            if (it != plan.queue.cend())
                plan.startIndex = int(it - plan.queue.cbegin());
        }
        plan.methods = StreamMethods{};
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
        ensureStillWanted(inputs);
        // Plain Play also goes on where the playlist was left; just Restart forces the beginning.
        // For played, unplayed at 90000 ms, unplayed, that gives {1, 90000}.
        const std::pair<int, qint64> at = restart ? std::pair<int, qint64>{0, 0} : resolveQueueResumeStart(plan.queue);
        plan.startIndex = at.first;
        plan.startPositionMs = at.second;
        co_return plan;
    }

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
                // The answer is filtered by type once more, so an entry of another kind cannot
                // enter the queue even if the server returns it.
                if (typeOf(child) == u"Audio" || typeOf(child) == u"AudioBook")
                    out.append(child);
            }
            co_return out;
        };
        // A book made of parts is played from its children. When that list comes back empty, the
        // search goes on with the siblings below instead of giving up.
        if (item.isFolder() || item.childCount().value_or(0) >= 1) {
            const QList<AggregatedItem> children = co_await audioChildren(item.id());
            if (!children.isEmpty()) {
                plan.queue = children;
                if (resume) {
                    // Resume takes the first part in progress at its saved position, or at 0 when
                    // it has just a percentage. Without such a part it takes the first unplayed
                    // one from its beginning, and with every part played the start index is left
                    // as it was.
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
                plan.methods = StreamMethods{};
                co_return plan;
            }
        }
        const QString parent = item.parentId().value_or(QString());
        if (!parent.isEmpty()) {
            // A book that is one file among others plays inside its folder, so the following parts
            // come after it. The folder's list counts only if it contains the pressed item;
            // otherwise the book plays as a single item.
            const QList<AggregatedItem> siblings = co_await audioChildren(parent);
            const int at = indexOfId(siblings, item.id());
            if (at >= 0) {
                plan.queue = siblings;
                plan.startIndex = at;
                // The listed entry's position is preferred, then the pressed item's, then 0.
                plan.startPositionMs = resume ? resumePosition(siblings[at]).value_or(resumePosition(item).value_or(0)) : 0;
                plan.methods = StreamMethods{};
                co_return plan;
            }
        }
    }

    // Films, videos, recordings and types without a branch end here, as does an audiobook with
    // neither parts nor a folder that lists it.
    co_return co_await single(item);
}

} // namespace detail_start

PlayStartService::PlayStartService(std::shared_ptr<PlaybackManager> manager,
                                   std::shared_ptr<const UserPreferences> preferences)
    : m_manager(std::move(manager)), m_preferences(std::move(preferences))
{
}

std::chrono::milliseconds PlayStartService::startDelayFor(const PlayRequest &request) const
{
    // Without preferences there is no delay, and external players, empty queues and audio queues
    // are exempt as well.
    if (!m_preferences || request.player == PlayerChoice::external || request.queue.isEmpty()
        || detail_start::isAudioQueue(request.queue))
        return std::chrono::milliseconds::zero();
    const qint64 ms = m_preferences->get(UserPreferences::videoStartDelay);
    // Keeps a stored value within 0 and kMaxStartDelay: a negative setting becomes 0, one too
    // large becomes the maximum.
    return std::chrono::milliseconds(std::clamp<qint64>(ms, 0, kMaxStartDelay.count()));
}

PlayStartHandover PlayStartService::handoverOf(const PlayRequest &request)
{
    PlayStartHandover out;
    const bool withPrerolls = !request.prerolls.isEmpty();
    out.entries = queueEntriesOf(detail_start::queueWithPrerolls(request.queue, request.prerolls, request.startIndex));
    PlayOptions &options = out.options;
    // Copies the shared PlayChoices part in one assignment, so a member added there is carried
    // over without a change here. The resets below must come after it, or it would bring the
    // choices back.
    static_cast<PlayChoices &>(options) = request;
    options.autoPlay = request.autoPlay;
    if (withPrerolls) {
        // The track and version choices wait for the start entry, behind its pre-rolls.
        const bool anyChoice = request.audioStreamIndex || request.subtitleStreamIndex
                               || (request.mediaSourceId && !request.mediaSourceId->isEmpty());
        // The start index now points at the first pre-roll, so a stream index or version left here
        // would be applied to the intro instead of the wanted item.
        options.audioStreamIndex.reset();
        options.subtitleStreamIndex.reset();
        options.audioSelectionExplicit = false;
        options.subtitleSelectionExplicit = false;
        options.mediaSourceId.reset();
        // An index outside the queue names no entry to keep the choices for. They are tied to the
        // item's id and not its position, since the pre-rolls have moved it.
        if (anyChoice && request.startIndex >= 0 && request.startIndex < request.queue.size()) {
            EntryChoices later;
            later.itemId = request.queue[request.startIndex].id();
            later.audioStreamIndex = request.audioStreamIndex;
            later.subtitleStreamIndex = request.subtitleStreamIndex;
            later.mediaSourceId = request.mediaSourceId;
            options.laterEntryChoices = std::move(later);
        }
    }
    return out;
}

QCoro::Task<void> PlayStartService::play(
    PlayRequest request, std::function<bool()> stillWanted,
    std::function<QCoro::Task<PlaybackStartupRecoveryDecision>(PlaybackStartupFailureContext)> startupFailure)
{
    // Asked once, before the manager is touched; from here on the manager's own start runs without
    // this check.
    if (stillWanted && !stillWanted())
        throw PlayStartCancelled();
    // A copy of the pointer in the coroutine's frame keeps the manager alive until playItems
    // finishes, even if the service is destroyed meanwhile.
    const std::shared_ptr<PlaybackManager> manager = m_manager;
    // handoverOf takes the request by reference and copies from it, so the queue is still there
    // when startDelayFor looks at it below.
    PlayStartHandover handover = handoverOf(request);
    handover.options.startupFailure = std::move(startupFailure);
    handover.options.startDelay = startDelayFor(request);
    co_await manager->playItems(std::move(handover.entries), std::move(handover.options));
}

QCoro::Task<PlayRequest> PlayStartService::detailQueue(AggregatedItem item, DetailPlayRequest request,
                                                       DetailStartInputs inputs)
{
    co_return co_await detail_start::buildPlan(std::move(item), std::move(request), std::move(inputs));
}

} // namespace tarvo
