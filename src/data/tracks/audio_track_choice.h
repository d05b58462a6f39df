#pragma once

#include "server_core/models/media_stream.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

struct AudioChoiceInputs {
    MediaStreamList streams;     // other stream types are ignored
    std::optional<int> explicitIndex;
    QString preferredLanguage;   // "auto" or empty: no preference
    QString fallbackLanguage;
    std::optional<int> preferredIndex;
    std::optional<QString> preferredTitle;
    bool preferAudioDescription = false;
    bool preferDefaultAudioTrack = false;
};

// The chosen audio stream's "Index", or absent when there is no audio stream.
std::optional<int> computeEffectiveAudioIndex(const AudioChoiceInputs &in);

bool isCommentaryAudioStream(const MediaStream &stream);
bool isAudioDescriptionAudioStream(const MediaStream &stream);

} // namespace tarvo
