#pragma once

#include "server_core/models/media_stream.h"
#include "data/models/playback_track_memory.h"
#include "data/models/series_track_preference.h"
#include "data/tracks/subtitle_track_choice.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

class UserPreferences;

// What the detail page track highlight reads from the preferences and the
// playback manager.
struct TrackHighlightContext {
    QString audioLanguage = QStringLiteral("auto");
    QString fallbackAudioLanguage;
    bool preferDefaultAudioTrack = false;
    bool preferAudioDescription = false;
    SubtitleMode subtitleMode = SubtitleMode::flagged;
    QString subtitleLanguage;
    QString fallbackSubtitleLanguage;
    bool preferSdh = false;
    bool assDirectPlay = true;
    bool pgsDirectPlay = true;
    std::function<SeriesTrackPreference(const QString &seriesId)> seriesAudioPreference;
    std::function<SeriesTrackPreference(const QString &seriesId)> seriesSubtitlePreference;
    PlaybackTrackMemory memory;
    std::optional<QString> deviceLanguage;   // for tests; the system locale when absent
};

// The context from the user's track settings and series memories, with the
// playback manager's remembered choices of the list of items playing now.
TrackHighlightContext trackHighlightContextFrom(const UserPreferences &preferences, PlaybackTrackMemory memory = {});

std::optional<int> highlightedAudioIndex(std::optional<int> runningIndex, const MediaStreamList &audioStreams,
                                         std::optional<int> pickedIndex, const std::optional<QString> &seriesId,
                                         const TrackHighlightContext &context);

int highlightedSubtitleIndex(std::optional<int> audioIndex, std::optional<int> runningIndex,
                             const MediaStreamList &audioStreams, std::optional<int> pickedIndex,
                             const std::optional<QString> &seriesId, const MediaStreamList &subtitleStreams,
                             const TrackHighlightContext &context);

} // namespace tarvo
