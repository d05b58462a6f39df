#pragma once

#include "server_core/json_readers.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

struct AudioChoiceInputs {
    std::vector<Json> streams;   // other stream types are ignored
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

bool isCommentaryAudioStream(const Json &stream);
bool isAudioDescriptionAudioStream(const Json &stream);

} // namespace tarvo
