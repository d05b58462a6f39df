/*
 * Works out which audio and subtitle stream to mark as current for an item. Both pickers walk the
 * same ladder and stop at the first answer: the explicit pick, the running index, the preference
 * kept for the series, then the general choice rules fed from the context. The subtitle picker
 * also takes an audio index, because the language of that stream is an input to the subtitle
 * rules. The context is built from the stored preferences plus the remembered choices of the
 * current playback.
 */
#include "data/tracks/track_highlight.h"

#include "preference/user_preferences.h"

#include "data/tracks/audio_track_choice.h"

namespace tarvo {

std::optional<int> highlightedAudioIndex(std::optional<int> runningIndex, const MediaStreamList &audioStreams,
                                         std::optional<int> pickedIndex, const std::optional<QString> &seriesId,
                                         const TrackHighlightContext &context)
{
    if (pickedIndex)
        return pickedIndex;
    if (runningIndex)
        return runningIndex;
    if (audioStreams.empty())
        return std::nullopt;
    // The callback may be unset, and calling an empty std::function throws, so it is tested
    // together with the series id.
    if (seriesId && !seriesId->isEmpty() && context.seriesAudioPreference) {
        const SeriesTrackPreference pref = context.seriesAudioPreference(*seriesId);
        // A stored preference that matches none of the streams does not end the search; the
        // general rules below then decide.
        if (pref.isNotEmpty())
            if (auto idx = matchSeriesTrackIndex(pref, audioStreams))
                return idx;
    }
    AudioChoiceInputs in;
    in.streams = audioStreams;
    // A language remembered from the current playback outranks the user's setting, which only
    // fills the gap.
    in.preferredLanguage = context.memory.audioLanguage.value_or(context.audioLanguage);
    in.fallbackLanguage = context.fallbackAudioLanguage;
    in.preferredIndex = context.memory.audioIndex;
    in.preferredTitle = context.memory.audioTitle;
    in.preferAudioDescription = context.preferAudioDescription;
    in.preferDefaultAudioTrack = context.preferDefaultAudioTrack;
    return computeEffectiveAudioIndex(in);
}

int highlightedSubtitleIndex(std::optional<int> audioIndex, std::optional<int> runningIndex,
                             const MediaStreamList &audioStreams, std::optional<int> pickedIndex,
                             const std::optional<QString> &seriesId, const MediaStreamList &subtitleStreams,
                             const TrackHighlightContext &context)
{
    if (pickedIndex)
        return *pickedIndex;
    if (runningIndex)
        return *runningIndex;
    if (subtitleStreams.empty())
        return -1;
    SeriesTrackPreference pref;
    if (seriesId && !seriesId->isEmpty() && context.seriesSubtitlePreference)
        pref = context.seriesSubtitlePreference(*seriesId);
    // A stored choice of no subtitles ends here, before the remembered language and the mode are
    // looked at. A default-built preference stands in when there is no series or no callback.
    if (pref.isNone())
        return -1;
    if (pref.isNotEmpty())
        if (auto idx = matchSeriesTrackIndex(pref, subtitleStreams))
            return *idx;

    // Stays unset when no stream has the given index or its language is blank, so the rules can
    // tell an unknown language from a known one.
    std::optional<QString> audioLanguage;
    if (audioIndex) {
        for (const MediaStream &s : audioStreams) {
            if (s.index == audioIndex) {
                if (!s.language.isEmpty())
                    audioLanguage = s.language;
                break;
            }
        }
    }
    SubtitleChoiceInputs in;
    in.streams = subtitleStreams;
    in.mode = context.memory.subtitlesOff ? SubtitleMode::none : context.subtitleMode;
    // The first source that names a language wins: memory, series, setting. Only the series branch
    // touches the mode: with mode none, a series language raises it to always, while a remembered
    // language leaves none in force.
    if (context.memory.subtitleLanguage) {
        in.preferredLanguage = *context.memory.subtitleLanguage;
    } else if (!pref.language().isEmpty()) {
        in.preferredLanguage = pref.language();
        if (in.mode == SubtitleMode::none)
            in.mode = SubtitleMode::always;
    } else {
        in.preferredLanguage = context.subtitleLanguage;
    }
    in.fallbackLanguage = context.fallbackSubtitleLanguage;
    in.audioLanguage = audioLanguage;
    in.userAudioLanguage = context.audioLanguage;
    in.preferSdh = context.preferSdh;
    in.pgsDirectPlay = context.pgsDirectPlay;
    in.assDirectPlay = context.assDirectPlay;
    in.deviceLanguage = context.deviceLanguage;
    return computeEffectiveSubtitleIndex(in);
}

TrackHighlightContext trackHighlightContextFrom(const UserPreferences &preferences, PlaybackTrackMemory memory)
{
    TrackHighlightContext context;
    context.audioLanguage = preferences.get(UserPreferences::defaultAudioLanguage);
    context.fallbackAudioLanguage = preferences.get(UserPreferences::fallbackAudioLanguage);
    context.preferDefaultAudioTrack = preferences.get(UserPreferences::preferDefaultAudioTrack);
    context.preferAudioDescription = preferences.get(UserPreferences::preferAudioDescription);
    context.subtitleMode = preferences.get(UserPreferences::subtitleMode);
    context.subtitleLanguage = preferences.get(UserPreferences::defaultSubtitleLanguage);
    context.fallbackSubtitleLanguage = preferences.get(UserPreferences::fallbackSubtitleLanguage);
    context.preferSdh = preferences.get(UserPreferences::preferSdhSubtitles);
    context.assDirectPlay = preferences.get(UserPreferences::assDirectPlay);
    context.pgsDirectPlay = preferences.get(UserPreferences::pgsDirectPlay);
    // The lambdas keep this pointer, not a copy, so the preferences object must outlive the
    // context and its copies. The series values are read when a picker asks, not when the context
    // is built.
    const UserPreferences *source = &preferences;
    context.seriesAudioPreference = [source](const QString &seriesId) {
        return SeriesTrackPreference::fromRawString(source->getSeriesAudioPreference(seriesId));
    };
    context.seriesSubtitlePreference = [source](const QString &seriesId) {
        return SeriesTrackPreference::fromRawString(source->getSeriesSubtitlePreference(seriesId));
    };
    context.memory = std::move(memory);
    return context;
}

} // namespace tarvo
