#pragma once

#include "data/models/aggregated_item.h"
#include "playback_core/playback_manager.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class MediaServerClientFactory;
class UserPreferences;
struct TrackHighlightContext;

// The sentence a failed start shows: a stream the server refused or the
// engine could not open, or one lost for good while playing, in the playback
// sentences of the catalogue; any other failure as describeError tells it.
QString describePlaybackFailure(std::exception_ptr error, const AppLocalizations &l10n);

// The playback manager's failure words: describePlaybackFailure in the given
// catalogue (kept by the caller), or in the language set at each failure.
class PlaybackFailureText final : public PlaybackFailureWords {
public:
    explicit PlaybackFailureText(const AppLocalizations *l10n = nullptr) : m_l10n(l10n) {}
    QString describe(std::exception_ptr error) override;

private:
    const AppLocalizations *m_l10n;
};

// The parental gate as a playback start asks it, for media items.
struct ItemContentGate {
    std::function<QCoro::Task<bool>(AggregatedItem)> isBlocked;
    std::function<bool(const AggregatedItem &)> isBlockedNow;
};
// The gate of the signed-in user, none while no gate is registered.
using ItemContentGateLookup = std::function<std::optional<ItemContentGate>()>;

// Media items are refused when the gate blocks them; other entries (raw maps,
// downloaded ids) and every item while there is no gate are not.
class MediaItemContentGate final : public PlaybackContentGate {
public:
    explicit MediaItemContentGate(ItemContentGateLookup gate);
    QCoro::Task<bool> refuses(QueueEntry entry) override;
    bool refusesNow(const QueueEntry &entry) override;

private:
    ItemContentGateLookup m_gate;
};

// The track settings and the manager's remembered choices, as the detail
// pages and the default track choice read them.
TrackHighlightContext trackHighlightContextOf(const PlaybackManager &manager, const UserPreferences &preferences);

// The audio and subtitle streams a start begins with: an explicit choice, the
// series' remembered choice, then the user's track settings together with the
// choices the viewer made while the current list plays. The viewer's picks
// are remembered for the item and, for an episode, for its series.
class PreferenceTrackMemory final : public TrackChoiceMemory {
public:
    // The manager is the one this memory is handed to (it reads what plays).
    PreferenceTrackMemory(const PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences);
    std::optional<int> defaultAudioStream(const MediaStreamList &audioStreams, std::optional<int> explicitIndex) override;
    std::optional<int> defaultSubtitleStream(const MediaStreamList &subtitleStreams, const MediaStreamList &audioStreams,
                                             std::optional<int> explicitIndex) override;
    void audioChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) override;
    void subtitleChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) override;

private:
    void remember(bool audio, const QueueEntry &entry, const MediaStreamList &streams, int index);
    const PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
};

// When an episode queue runs out at a season finale: the eligible episodes of
// the series' next season (by number), or nothing. Never fails.
QCoro::Task<QList<QueueEntry>> nextSeasonItems(std::shared_ptr<MediaServerClientFactory> factory, QueueEntry current,
                                               QList<QueueEntry> queue);

// An episode queue goes on into the next season (nextSeasonItems over the
// signed-in servers' clients).
class NextSeasonContinuation final : public QueueContinuation {
public:
    explicit NextSeasonContinuation(std::shared_ptr<MediaServerClientFactory> factory) : m_factory(std::move(factory)) {}
    QCoro::Task<QList<QueueEntry>> continuationOf(QueueEntry current, QList<QueueEntry> queue) override
    {
        return nextSeasonItems(m_factory, std::move(current), std::move(queue));
    }

private:
    std::shared_ptr<MediaServerClientFactory> m_factory;
};

} // namespace tarvo
