/*
 * Picks the audio and subtitle streams a start begins with, and stores the picks a viewer makes.
 * Both default methods return an explicit index untouched; otherwise they gather the current
 * series and the highlight context, and leave the choice to the shared highlight functions. Both
 * chosen methods end in remember(), which writes the item's preference and then, where it applies,
 * the series'. The manager is held by reference, so it must outlive this object.
 */
#include "playback/services/preference_track_memory.h"

#include "async_support/detached_task.h"
#include "data/models/series_track_preference.h"
#include "data/tracks/track_highlight.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcTrackMemory, "tarvotv.playback")

namespace {

// Gives no series unless the current entry is of kind item and names one; the highlight functions
// are then called without a series.
std::optional<QString> seriesOf(const PlaybackManager &manager)
{
    const std::optional<QueueEntry> current = manager.currentItem();
    if (!current || current->kind() != QueueEntry::Kind::item || current->seriesId().isEmpty())
        return std::nullopt;
    return current->seriesId();
}

} // namespace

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
    // Tests that an index is present, not its value, so an explicit 0 is returned as it is.
    if (explicitIndex)
        return explicitIndex;
    return highlightedAudioIndex(std::nullopt, audio, std::nullopt, seriesOf(m_manager),
                                 trackHighlightContextOf(m_manager, *m_preferences));
}

std::optional<int> PreferenceTrackMemory::defaultSubtitleStream(const MediaStreamList &subtitles,
                                                                const MediaStreamList &audio,
                                                                std::optional<int> explicitIndex)
{
    if (explicitIndex)
        return explicitIndex;
    const TrackHighlightContext context = trackHighlightContextOf(m_manager, *m_preferences);
    const std::optional<QString> series = seriesOf(m_manager);
    // The subtitle choice takes the audio stream into account, so that is settled first: the
    // manager's index if it has one, else the one defaultAudioStream would pick without an
    // explicit index.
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
    // The item's index is stored whatever follows; the early returns below skip only the series.
    if (audio)
        runDetached(m_preferences->setItemAudioStreamIndex(entry.id(), index), lcTrackMemory, "remembering the audio track");
    else
        runDetached(m_preferences->setItemSubtitleStreamIndex(entry.id(), index), lcTrackMemory, "remembering the subtitles");
    const QString seriesId = entry.seriesId();
    if (seriesId.isEmpty() || entry.kind() == QueueEntry::Kind::offlineId)
        return;
    // The index belongs to this item's stream list, so the series gets a preference built from the
    // chosen stream instead. An empty one is not stored, which leaves an earlier series choice in
    // place.
    const SeriesTrackPreference preference = createSeriesTrackPreferenceFromStream(index, streams);
    if (!preference.isNotEmpty())
        return;
    if (audio)
        runDetached(m_preferences->setSeriesAudioPreference(seriesId, preference.toRawString()), lcTrackMemory,
                    "remembering the series audio");
    else
        runDetached(m_preferences->setSeriesSubtitlePreference(seriesId, preference.toRawString()), lcTrackMemory,
                    "remembering the series subtitles");
}

} // namespace tarvo
