/*
 * Adapts the playback manager and the signed-in session's services to the interfaces an item page
 * calls. The page's questions are answered from the manager's state at the moment of the call, and
 * nothing is cached here, so a later call can give a different answer. The forecast first works
 * out the tracks a start would use and then feeds them into the direct-play verdict, so both rest
 * on the same choice. The objects are shared with their other owners and are dereferenced without
 * a check, so the pointers handed to the constructors must not be null.
 */
#include "ui/screens/detail/detail_playback_adapters.h"

#include "auth/repositories/auth_repository.h"
#include "data/services/item_user_actions.h"
#include "data/tracks/track_highlight.h"
#include "playback/services/play_start_service.h"
#include "playback/services/preference_track_memory.h"
#include "playback/services/server_playback_directory.h"
#include "playback/services/theme_music_service.h"
#include "playback_core/playback_manager.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"

namespace tarvo {

ManagerDetailPlayback::ManagerDetailPlayback(std::shared_ptr<PlaybackManager> manager) : m_manager(std::move(manager))
{
}

std::optional<MediaStreamList> ManagerDetailPlayback::playingStreams(const QString &itemId)
{
    // Streams marked through markStreamsOutdated are withheld even while the item is still
    // playing.
    if (itemId.isEmpty() || m_manager->streamsOutdatedFor(itemId))
        return std::nullopt;
    const std::optional<QueueEntry> current = m_manager->currentItem();
    const std::optional<StreamResolutionResult> &resolution = m_manager->currentResolution();
    // The resolution belongs to the current entry, so the ids must match before its streams are
    // given out as this item's.
    if (!current || current->id() != itemId || !resolution)
        return std::nullopt;
    // An empty list is reported as no answer, so a caller that gets a value can count on at least
    // one stream.
    if (resolution->mediaStreams.empty())
        return std::nullopt;
    return resolution->mediaStreams;
}

void ManagerDetailPlayback::markStreamsOutdated(const QString &itemId) { m_manager->markStreamsOutdated(itemId); }

void ManagerDetailPlayback::playNext(const AggregatedItem &item) { m_manager->queue().insertNext(queueEntryOf(item)); }

void ManagerDetailPlayback::addToQueue(const AggregatedItem &item)
{
    m_manager->queue().addToQueue(queueEntryOf(item));
}

ManagerDetailPlayForecast::ManagerDetailPlayForecast(Parts parts) : m_parts(std::move(parts)) {}

DetailTrackChoice ManagerDetailPlayForecast::highlightedTracks(const AggregatedItem &item,
                                                               const std::optional<QString> &mediaSourceId,
                                                               std::optional<int> audio, std::optional<int> subtitle)
{
    PlaybackManager &manager = *m_parts.manager;
    const std::optional<QueueEntry> current = manager.currentItem();
    // The kind is compared as well as the id: an entry of another kind does not count as this item
    // playing.
    const bool playing = current && current->kind() == QueueEntry::Kind::item && current->id() == item.id();
    const TrackHighlightContext context = trackHighlightContextOf(manager, *m_parts.preferences);
    // The manager's indexes describe the playing item's streams. For another item they would point
    // at unrelated tracks, so none are passed.
    return detailHighlightedTracks(item, mediaSourceId, playing ? manager.audioStreamIndex() : std::nullopt,
                                   playing ? manager.subtitleStreamIndex() : std::nullopt, audio, subtitle, context);
}

QCoro::Task<DirectPlayVerdict> ManagerDetailPlayForecast::directPlayVerdict(AggregatedItem item, DirectPlayKey key)
{
    // Computed before the return statement, which moves both item and key away.
    const DetailTrackChoice tracks =
        highlightedTracks(item, key.mediaSourceId, key.audioStreamIndex, key.subtitleStreamIndex);
    return detailDirectPlayVerdict(m_parts.clients->clientFor(item.serverId()), *m_parts.profiles, *m_parts.resolver,
                                   directPlayReasonPreferences(*m_parts.preferences), std::move(item), std::move(key),
                                   tracks);
}

SignedInDetailSession::SignedInDetailSession(Parts parts) : m_parts(std::move(parts)) {}

// Asked of the holder on every call, so the page follows the session's current service.
std::shared_ptr<ThemeMusicService> SignedInDetailSession::themeMusic() { return m_parts.music->current(); }

std::shared_ptr<MediaServerClient> SignedInDetailSession::clientFor(const QString &serverId)
{
    return m_parts.clients->clientFor(serverId);
}

std::optional<DetailUserRights> SignedInDetailSession::currentUser()
{
    const std::optional<PrivateUser> user = m_parts.users->currentUser();
    // No user gives no rights object at all, unlike a user whose rights are all false.
    if (!user)
        return std::nullopt;
    DetailUserRights rights;
    // A right that is not stated counts as denied: an unset canDownload becomes false.
    rights.isAdministrator = user->isAdministrator.value_or(false);
    rights.canDownload = user->canDownload.value_or(false);
    rights.canManageSubtitles = user->canManageSubtitles.value_or(false);
    return rights;
}

QString SignedInDetailSession::seerrLabel() { return m_parts.seerrPreferences->labelOrDefault(); }

QCoro::Task<void> SignedInDetailSession::setFavorite(QString itemId, bool favorite)
{
    return m_parts.userActions->setFavorite(QString(), std::move(itemId), favorite);
}

} // namespace tarvo
