/*
 * Declares the functions that turn a play method, transcode reason codes and direct-play failure
 * details into display texts drawn from AppLocalizations. The three settings the reason sentences
 * depend on travel in a small struct, so the formatting functions take plain values instead of
 * UserPreferences. A caller fills that struct through directPlayReasonPreferences before it asks
 * for sentences.
 */
#pragma once

#include "preference/preference_enum_types.h"
#include "data/models/direct_play.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <playback_core/stream_play_method.h>

namespace tarvo {

// Both classes appear here only by reference, so a forward declaration is enough; code that calls
// into them has to include their headers.
class AppLocalizations;
class UserPreferences;

using AudioPassthroughMode = pref::AudioPassthroughMode;

// The preference values the reason sentences depend on.
struct DirectPlayReasonPreferences {
    // These values hold for a caller that builds the struct without reading settings: pass-through
    // off, both subtitle formats allowed to play directly.
    AudioPassthroughMode audioPassthroughMode = AudioPassthroughMode::disabled;
    bool assDirectPlay = true;
    bool pgsDirectPlay = true;
};

// The method and the fallback may each be absent.
QString playbackMethodLabel(const AppLocalizations &l10n, std::optional<StreamPlayMethod> method,
                            const QStringList &transcodeReasons, const std::optional<QString> &fallbackPlayMethod = std::nullopt);
QString transcodeReasonLabel(const QString &code, const AppLocalizations &l10n);
// The pass-through mode and the ASS/SSA and PGS direct-play settings.
DirectPlayReasonPreferences directPlayReasonPreferences(const UserPreferences &preferences);

DirectPlayReasonItem formatDirectPlayReason(const DirectPlayFailureDetail &detail, const AppLocalizations &l10n,
                                            const DirectPlayReasonPreferences &preferences);

// The sentences of the resolver's failure details for a media source, in the
// resolver's order.
std::vector<DirectPlayReasonItem> buildDirectPlayReasonItems(const Json &deviceProfile, const AppLocalizations &l10n,
                                                             std::optional<std::int64_t> maxStreamingBitrate,
                                                             const DirectPlaySourceSummary &source,
                                                             const DirectPlayReasonPreferences &preferences,
                                                             std::optional<int> audioStreamIndex,
                                                             std::optional<int> subtitleStreamIndex,
                                                             const QStringList &transcodeReasons,
                                                             const DirectPlayFailureResolver &resolver);

} // namespace tarvo
