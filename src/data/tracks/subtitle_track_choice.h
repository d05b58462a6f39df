#pragma once

#include "preference/preference_enum_types.h"
#include "server_core/models/media_stream.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

// A subtitle format as the player and the sidecar files name it: "ass" for
// ass/ssa, "vtt" for vtt/webvtt, "ttml", else "srt".
QString canonicalSubtitleCodec(const std::optional<QString> &codec);

// The values of the preference "pref_subtitle_mode", in declaration order.
using SubtitleMode = pref::SubtitleMode;

struct SubtitleChoiceInputs {
    MediaStreamList streams;                   // subtitle streams in server order
    std::optional<int> selectedIndex;
    std::optional<int> activePlaybackIndex;
    SubtitleMode mode = SubtitleMode::flagged;
    QString preferredLanguage;
    QString fallbackLanguage;
    std::optional<QString> audioLanguage;
    QString userAudioLanguage;
    bool preferSdh = false;
    bool pgsDirectPlay = true;
    bool assDirectPlay = true;
    // The device locale's language for mode foreign with an "auto" audio
    // language; read from the system when absent.
    std::optional<QString> deviceLanguage;
};

// A subtitle stream "Index", or -1 for no subtitles.
int computeEffectiveSubtitleIndex(const SubtitleChoiceInputs &in);

bool isExternalSubtitleStream(const MediaStream &stream);
bool isSdhSubtitleStream(const MediaStream &stream);
bool isSpecialSubtitleStream(const MediaStream &stream);
MediaStreamList sortedSubtitleStreams(const MediaStreamList &streams);
int computeSubtitleDialogSelectedIndex(const MediaStreamList &sorted, std::optional<int> effectiveIndex);
// The stream index of a dialog row: -1 for row 0 (off), none past the list
// or for a stream without an index.
std::optional<int> mapSubtitleResultToStreamIndex(int row, const MediaStreamList &sorted);
bool shouldRenderSubtitleNatively(const std::optional<QString> &codec);

// Shared by the audio choice: "DisplayTitle", "Title", "Name" in lower case joined by a blank.
QString streamTitleText(const MediaStream &stream);

} // namespace tarvo
