#pragma once

#include "preference/preference_declarations.h"
#include "preference/preference_platform.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class UserPreferences;
struct HomeSectionConfig;

// The values that follow from several settings (kids mode overriding the
// detail style, the recommendations and the trailers; a poster size falling
// back to the general one; the performance tier; the audio pass-through in
// force) rather than from one stored key. A view of the user's preferences:
// every call reads them afresh, it keeps nothing of its own. Got from
// UserPreferences::derived().
class DerivedPreferences {
public:
    explicit DerivedPreferences(const UserPreferences &preferences) : m_preferences(preferences) {}

    bool effectiveMergeContinueWatchingNextUp() const;
    bool effectiveRecommendationsApplyParentalRatingCap() const;
    pref::RecommendationSystemSource effectiveRecommendationSystemSource() const;
    pref::DetailScreenStyle effectiveDetailScreenStyle() const;
    bool effectiveDetailTrailersExternal() const;
    bool effectiveDetailUseSeriesThumbnails() const;
    bool effectiveShowDetailRatings() const;
    int effectiveDownloadConcurrentCount() const;
    bool canFetchEpisodeRatings() const;
    bool isRatingSourceEnabled(const QString &source) const;
    pref::PosterSize resolveLibraryPosterSize() const;
    pref::PosterSize resolvePlaylistPosterSize() const;
    pref::DevicePerformanceTier resolveDevicePerformanceTier() const;
    bool resolveMediaBarTrailerPreview() const;
    qint64 resolveMaxAudioChannels() const;
    pref::AudioFallbackCodec resolveAudioFallbackCodec() const;

    // Without capabilities given, the detected ones (or the built-in fallback:
    // no pass-through at all).
    PassthroughCapabilities detectedAudioCapabilities() const;
    bool resolveAc3PassthroughEnabled(std::optional<PassthroughCapabilities> profile = {}) const;
    bool resolveEac3PassthroughEnabled(std::optional<PassthroughCapabilities> profile = {}) const;
    bool resolveDtsCorePassthroughEnabled(std::optional<PassthroughCapabilities> profile = {}) const;
    bool resolveDtsHdPassthroughEnabled(std::optional<PassthroughCapabilities> profile = {}) const;
    bool resolveTrueHdPassthroughEnabled(std::optional<PassthroughCapabilities> profile = {}) const;
    QList<pref::PassthroughCodec> resolvedPassthroughCodecs() const;

    // The enabled home sections in their order; in kids mode only the
    // library tiles, the latest media, resume and next up.
    QList<HomeSectionConfig> activeHomeSectionConfigs() const;

private:
    bool passthroughFor(pref::PassthroughCodec codec, const PassthroughCapabilities &profile) const;

    const UserPreferences &m_preferences;
};

} // namespace tarvo
