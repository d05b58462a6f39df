/*
 * Gives the playback core what it needs from the application: failure texts, a content gate,
 * remembered track choices and the queue of the following season. Track defaults are worked out
 * from the manager's current item and remembered tracks together with the preferences, and a
 * user's choice is written back to those preferences for later items. The season lookup is a free
 * coroutine that checks the queue locally before it asks the server. Entries that are not server
 * items are let through by the gate and get no next season.
 */
#include "di/adapters/playback_hooks.h"

#include "async_support/detached_task.h"
#include "di/adapters/playback_entries.h"
#include "auth/services/media_server_client_factory.h"
#include "data/catalogue/season_queue.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "data/models/series_track_preference.h"
#include "data/tracks/track_highlight.h"
#include "preference/user_preferences.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlaybackHooks, "tarvotv.playback")

namespace {

// Only entries that are media items of a server count as items here.
std::optional<AggregatedItem> mediaItemOf(const QueueEntry &entry)
{
    // Stricter than aggregatedItemOf(), which turns down only offline ids and empty ids.
    if (entry.kind() != QueueEntry::Kind::item)
        return std::nullopt;
    return aggregatedItemOf(entry);
}

std::optional<QString> seriesOf(const PlaybackManager &manager)
{
    const std::optional<QueueEntry> current = manager.currentItem();
    // An empty series id is turned into none, so that no preference is looked up under an empty
    // key.
    if (!current || current->kind() != QueueEntry::Kind::item || current->seriesId().isEmpty())
        return std::nullopt;
    return current->seriesId();
}

TrackHighlightContext trackContext(const PlaybackManager &manager, const UserPreferences &preferences)
{
    return trackHighlightContextOf(manager, preferences);
}

QString normalisedType(const Json &raw) { return jsonread::str(jsonread::find(raw, "Type")).trimmed().toLower(); }

std::shared_ptr<MediaServerClient> clientForServer(const MediaServerClientFactory &factory, const QString &serverId)
{
    if (auto client = factory.getClientIfExists(serverId))
        return client;
    // A sole client is used whatever the entry calls its server. With two or more, an unknown name
    // gives null, since picking one could ask the wrong server.
    if (factory.clients().size() == 1)
        return factory.clients().first().second;
    return nullptr;
}

QCoro::Task<AggregatedItemList> seasonEpisodes(std::shared_ptr<MediaServerClient> client, QString serverId,
                                               QString seriesId, QString seasonId)
{
    // The field list has to cover what is read later from these episodes; nextSeasonItems() for
    // one looks at MediaSources to decide whether the season can be played.
    const nlohmann::json answer = co_await client->itemsApi().getEpisodes(
        seriesId,
        QStringLiteral("Type,UserData,SeriesName,ParentIndexNumber,IndexNumber,SeriesId,SeasonId,MediaSources,"
                       "MediaStreams,RunTimeTicks,Chapters"),
        seasonId);
    AggregatedItemList episodes;
    for (const Json &entry : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
        const QString id = jsonread::idText(jsonread::find(entry, "Id")).value_or(QString());
        // An entry without an id could not be queued or played, so it is left out.
        if (!id.isEmpty())
            episodes.emplace_back(id, serverId, entry);
    }
    co_return orderSeasonEpisodes(episodes);
}

// The season numbered next above the current one; the first listed on a tie.
std::optional<QString> nextSeasonId(const nlohmann::json &seasons, std::int64_t currentNumber)
{
    std::optional<QString> best;
    std::int64_t bestNumber = 0;
    for (const Json &season : jsonread::listOfMaps(jsonread::find(seasons, "Items"))) {
        const QString id = jsonread::idText(jsonread::find(season, "Id")).value_or(QString());
        std::optional<std::int64_t> number = jsonread::toInt(jsonread::find(season, "IndexNumber"));
        // Some answers may carry the number only under the other key; a season with neither is
        // skipped below.
        if (!number)
            number = jsonread::toInt(jsonread::find(season, "ParentIndexNumber"));
        if (id.isEmpty() || !number || *number <= currentNumber)
            continue;
        // The strict comparison keeps the first of equals. With season 1 current and 0, 3, 2, 2
        // listed, 0 is skipped, 3 is taken, the first 2 replaces it and the second 2 changes
        // nothing. Gaps are allowed: after 1, a lone 3 is next.
        if (!best || *number < bestNumber) {
            best = id;
            bestNumber = *number;
        }
    }
    return best;
}

} // namespace

QString PlaybackFailureText::describe(std::exception_ptr error)
{
    if (m_l10n)
        return describePlaybackFailure(error, *m_l10n);
    // Without fixed texts the application's current ones are fetched at each call, so a changed
    // language takes effect.
    return describePlaybackFailure(error, currentAppLocalizations());
}

QString describePlaybackFailure(std::exception_ptr error, const AppLocalizations &l10n)
{
    try {
        // Rethrown only to sort the error by its type in the handlers below. A null error throws
        // nothing and reaches the last return.
        if (error)
            std::rethrow_exception(error);
    } catch (const StreamInterrupted &) {
        return l10n.playbackStreamLost();
    } catch (const PlaybackOpenError &e) {
        switch (e.reason()) {
        case PlaybackOpenError::Reason::timedOut: return l10n.playbackStartTimedOut();
        case PlaybackOpenError::Reason::soundOutputFailed: return l10n.playbackNoSoundDevice();
        // Has no text of its own and shares the general one after the switch.
        case PlaybackOpenError::Reason::engineFailed: break;
        }
        return l10n.playbackStartFailed();
    } catch (const StreamUnavailableError &e) {
        if (e.code() == QLatin1String("NotAllowed"))
            return l10n.playbackNotAllowed();
        if (e.code() == QLatin1String("NoCompatibleStream"))
            return l10n.playbackNoCompatibleStream();
        if (e.code() == QLatin1String("RateLimitExceeded"))
            return l10n.playbackTooManyStreams();
        // Any other code gets the general text, so a new server code needs a branch here only if
        // it deserves its own message.
        return l10n.playbackStartFailed();
    } catch (...) {
        return describeError(error, l10n);
    }
    return describeError(error, l10n);
}

MediaItemContentGate::MediaItemContentGate(ItemContentGateLookup gate) : m_gate(std::move(gate)) {}

QCoro::Task<bool> MediaItemContentGate::refuses(QueueEntry entry)
{
    const std::optional<AggregatedItem> item = mediaItemOf(entry);
    // The gate is looked up anew for each entry, and only for server items. The copy held here
    // keeps its check alive while the coroutine waits.
    const std::optional<ItemContentGate> current = item ? m_gate() : std::nullopt;
    // No gate, or one without a check, refuses nothing.
    if (!current || !current->isBlocked)
        co_return false;
    const bool blocked = co_await current->isBlocked(*item);
    co_return blocked;
}

bool MediaItemContentGate::refusesNow(const QueueEntry &entry)
{
    const std::optional<AggregatedItem> item = mediaItemOf(entry);
    const std::optional<ItemContentGate> current = item ? m_gate() : std::nullopt;
    // Answers at once without asking a server. A gate with no immediate check gives false, which
    // does not mean that refuses() would let the entry through.
    return current && current->isBlockedNow && current->isBlockedNow(*item);
}

TrackHighlightContext trackHighlightContextOf(const PlaybackManager &manager, const UserPreferences &preferences)
{
    const RememberedTracks &r = manager.rememberedTracks();
    return trackHighlightContextFrom(
        preferences, PlaybackTrackMemory{r.audioLanguage, r.audioIndex, r.audioTitle, r.subtitleLanguage, r.subtitlesOff});
}

PreferenceTrackMemory::PreferenceTrackMemory(const PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences)
    : m_manager(manager), m_preferences(std::move(preferences))
{
}

std::optional<int> PreferenceTrackMemory::defaultAudioStream(const MediaStreamList &audio, std::optional<int> explicitIndex)
{
    // A track asked for explicitly wins before any preference is read, and is not checked against
    // the list.
    if (explicitIndex)
        return explicitIndex;
    return highlightedAudioIndex(std::nullopt, audio, std::nullopt, seriesOf(m_manager),
                                 trackContext(m_manager, *m_preferences));
}

std::optional<int> PreferenceTrackMemory::defaultSubtitleStream(const MediaStreamList &subtitles,
                                                                const MediaStreamList &audio,
                                                                std::optional<int> explicitIndex)
{
    if (explicitIndex)
        return explicitIndex;
    const TrackHighlightContext context = trackContext(m_manager, *m_preferences);
    const std::optional<QString> series = seriesOf(m_manager);
    // The subtitle choice depends on the audio being heard. While the manager has no audio index
    // yet, the one defaultAudioStream() would pick is used, so both defaults agree.
    std::optional<int> audioIndex = m_manager.audioStreamIndex();
    if (!audioIndex)
        audioIndex = highlightedAudioIndex(std::nullopt, audio, std::nullopt, series, context);
    return highlightedSubtitleIndex(audioIndex, std::nullopt, audio, std::nullopt, series, subtitles, context);
}

void PreferenceTrackMemory::audioChosen(const QueueEntry &entry, const MediaStreamList &streams, int index)
{
    remember(true, entry, streams, index);
}

void PreferenceTrackMemory::subtitleChosen(const QueueEntry &entry, const MediaStreamList &streams, int index)
{
    remember(false, entry, streams, index);
}

void PreferenceTrackMemory::remember(bool audio, const QueueEntry &entry, const MediaStreamList &streams, int index)
{
    // The index is kept per item in every case, and playback does not wait for the write. Only the
    // series preference below has further conditions.
    if (audio)
        runDetached(m_preferences->setItemAudioStreamIndex(entry.id(), index), lcPlaybackHooks, "remembering the audio track");
    else
        runDetached(m_preferences->setItemSubtitleStreamIndex(entry.id(), index), lcPlaybackHooks, "remembering the subtitles");
    const QString seriesId = entry.seriesId();
    if (seriesId.isEmpty() || entry.kind() == QueueEntry::Kind::offlineId)
        return;
    // Built from the chosen stream and not stored as a bare index, because an index counts the
    // streams of one item and may mean another track in the next episode. An empty preference is
    // not written, so an earlier one stays.
    const SeriesTrackPreference preference = createSeriesTrackPreferenceFromStream(index, streams);
    if (!preference.isNotEmpty())
        return;
    if (audio)
        runDetached(m_preferences->setSeriesAudioPreference(seriesId, preference.toRawString()), lcPlaybackHooks,
                    "remembering the series audio");
    else
        runDetached(m_preferences->setSeriesSubtitlePreference(seriesId, preference.toRawString()), lcPlaybackHooks,
                    "remembering the series subtitles");
}

QCoro::Task<QList<QueueEntry>> nextSeasonItems(std::shared_ptr<MediaServerClientFactory> factory, QueueEntry current,
                                               QList<QueueEntry> queue)
{
    // Every reason for not going on gives the same empty list. The parameters are taken by value
    // because the coroutine outlives the call, and the checks that need no server come first.
    const std::optional<AggregatedItem> item = mediaItemOf(current);
    if (!factory || !item || normalisedType(item->rawData()) != QLatin1String("episode"))
        co_return {};
    const QString seriesId = item->seriesId().value_or(QString());
    if (seriesId.isEmpty())
        co_return {};
    AggregatedItemList entries;
    for (const QueueEntry &entry : queue) {
        std::optional<AggregatedItem> queued = mediaItemOf(entry);
        // One entry that is not a server item rules out the whole queue; skipping it would make a
        // mixed queue look like a plain season.
        if (!queued)
            co_return {};
        entries.push_back(std::move(*queued));
    }

    const std::optional<QueueSeason> queueSeason = resolveQueueSeason(entries);
    QString seasonId = queueSeason ? queueSeason->seasonId : QString();
    std::optional<std::int64_t> seasonNumber;
    if (queueSeason)
        seasonNumber = queueSeason->seasonNumber;
    // The queue's own season comes first; the current item fills in only the part that is missing,
    // id or number.
    if (seasonId.isEmpty())
        seasonId = item->seasonId().value_or(QString());
    if (!seasonNumber)
        seasonNumber = jsonread::toInt(item->raw("ParentIndexNumber"));
    // Goes on only for a queue that holds this one season of this series, so a hand-picked mix is
    // not extended.
    if (seasonId.isEmpty() || !seasonNumber || !isSeasonScopedEpisodeQueue(entries, seasonId, *seasonNumber, seriesId))
        co_return {};

    const std::shared_ptr<MediaServerClient> client = clientForServer(*factory, item->serverId());
    if (!client)
        co_return {};
    const QString serverId = item->serverId();
    try {
        const AggregatedItemList episodes = co_await seasonEpisodes(client, serverId, seriesId, seasonId);
        // Judged against the server's full list and not the queue, which may stop before the
        // season does: with ten episodes on the server, a queue ending at the eighth adds nothing.
        if (!isSeasonFinale(*item, episodes))
            co_return {};
        const nlohmann::json seasons = co_await client->itemsApi().getSeasons(seriesId);
        const std::optional<QString> next = nextSeasonId(seasons, *seasonNumber);
        if (!next)
            co_return {};
        const AggregatedItemList nextEpisodes = co_await seasonEpisodes(client, serverId, seriesId, *next);
        QList<QueueEntry> out;
        for (const AggregatedItem &episode : nextEpisodes)
            if (isEligibleNextEpisodeCandidate(episode))
                out.append(queueEntryOf(episode));
        // Only the first eligible episode is tested, being the one that would play next. If it
        // lists no media sources, the whole season is dropped.
        const Json *sources = out.isEmpty() ? nullptr : jsonread::list(out.first().raw(), "MediaSources");
        if (!sources || sources->empty())
            co_return {};
        co_return out;
    } catch (const std::exception &error) {
        // A failed request is treated like a missing season, so the queue simply ends and the user
        // sees no error.
        qCDebug(lcPlaybackHooks) << "no next season:" << error.what();
    }
    co_return {};
}

} // namespace tarvo
