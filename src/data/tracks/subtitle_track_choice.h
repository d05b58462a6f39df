#pragma once

#include "preference/preference_enum_types.h"
#include "server_core/json_readers.h"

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
    std::vector<Json> streams;                 // subtitle streams in server order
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

bool isExternalSubtitleStream(const Json &stream);
bool isSdhSubtitleStream(const Json &stream);
bool isSpecialSubtitleStream(const Json &stream);
std::vector<Json> sortedSubtitleStreams(const std::vector<Json> &streams);
int computeSubtitleDialogSelectedIndex(const std::vector<Json> &sorted, std::optional<int> effectiveIndex);
std::optional<int> mapSubtitleResultToStreamIndex(int row, const std::vector<Json> &sorted);
bool shouldRenderSubtitleNatively(const std::optional<QString> &codec);

// Shared by the audio choice: "DisplayTitle", "Title", "Name" in lower case joined by a blank.
QString streamTitleText(const Json &stream);

} // namespace tarvo
