/*
 * Declares the functions that turn a play method, transcode reason codes and direct play failures
 * into localized text, with the few preference values the reason sentences depend on.
 */
#pragma once

#include "data/models/direct_play.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// A forward declaration is enough, as the class is only passed by reference here.
class AppLocalizations;

enum class StreamPlayMethod { directPlay, directStream, transcode };
// The middle value cannot be called plain auto, which is a C++ keyword.
enum class AudioPassthroughMode { disabled, autoMode, manual };

// The preference values the reason sentences depend on.
struct DirectPlayReasonPreferences {
    AudioPassthroughMode audioPassthroughMode = AudioPassthroughMode::disabled;
    bool assDirectPlay = true;
    bool pgsDirectPlay = true;
};

QString playbackMethodLabel(const AppLocalizations &l10n, std::optional<StreamPlayMethod> method,
                            const QStringList &transcodeReasons, const std::optional<QString> &fallbackPlayMethod = std::nullopt);
QString transcodeReasonLabel(const QString &code, const AppLocalizations &l10n);
DirectPlayReasonItem formatDirectPlayReason(const DirectPlayFailureDetail &detail, const AppLocalizations &l10n,
                                            const DirectPlayReasonPreferences &preferences);

} // namespace tarvo
