/*
 * Works out the values in force by combining stored settings, read through m_preferences, with
 * what PreferencePlatform reports about the device. Kids mode is applied here at read time and the
 * stored settings stay untouched, so switching it off brings the user's own choices back. The
 * audio resolvers all end in passthroughFor, which picks between the user's switches and a
 * capability profile. The home screen list starts from homeSectionsConfig() and is filtered and
 * sorted on a copy.
 */
#include "preference/derived_preferences.h"

#include "preference/home_section_config.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"

#include <algorithm>

namespace tarvo {

using namespace pref;
using P = UserPreferences;

// ---- kids mode and other derived values -------------------------------

bool DerivedPreferences::effectiveMergeContinueWatchingNextUp() const
{
    // Kids mode forces merging on; otherwise the stored switch decides.
    return m_preferences.get(P::kidsModeEnabled) || m_preferences.get(P::mergeContinueWatchingNextUp);
}

bool DerivedPreferences::effectiveRecommendationsApplyParentalRatingCap() const
{
    // The cap cannot be switched off while kids mode is on, whatever is stored.
    return m_preferences.get(P::kidsModeEnabled) || m_preferences.get(P::recommendationsApplyParentalRatingCap);
}

RecommendationSystemSource DerivedPreferences::effectiveRecommendationSystemSource() const
{
    return m_preferences.get(P::kidsModeEnabled) ? RecommendationSystemSource::local : m_preferences.get(P::recommendationSystemSource);
}

DetailScreenStyle DerivedPreferences::effectiveDetailScreenStyle() const
{
    return m_preferences.get(P::kidsModeEnabled) ? DetailScreenStyle::minimalist : m_preferences.get(P::detailScreenStyle);
}

bool DerivedPreferences::effectiveDetailTrailersExternal() const
{
    // The opposite pattern to the merge switch: kids mode forces this off, so the stored value
    // counts only outside it.
    return !m_preferences.get(P::kidsModeEnabled) && m_preferences.get(P::detailTrailersExternal);
}

bool DerivedPreferences::effectiveDetailUseSeriesThumbnails() const
{
    return !m_preferences.get(P::kidsModeEnabled) && m_preferences.get(P::detailUseSeriesThumbnails);
}

bool DerivedPreferences::effectiveShowDetailRatings() const
{
    // No stored switch takes part; ratings show exactly when kids mode is off.
    return !m_preferences.get(P::kidsModeEnabled);
}

int DerivedPreferences::effectiveDownloadConcurrentCount() const
{
    // Clamped while still 64 bits wide, so a huge stored number cannot wrap when narrowed to int.
    // A stored 0 gives 1, and 20 gives 8.
    return int(std::clamp<qint64>(m_preferences.get(P::downloadConcurrentCount), 1, 8));
}

bool DerivedPreferences::canFetchEpisodeRatings() const
{
    // All three must hold: both switches on and "tmdb" among the enabled sources.
    return m_preferences.get(P::enableAdditionalRatings) && m_preferences.get(P::enableEpisodeRatings) && isRatingSourceEnabled(QStringLiteral("tmdb"));
}

bool DerivedPreferences::isRatingSourceEnabled(const QString &source) const
{
    // The setting is a comma-separated list. Entries are trimmed but source is not, and case
    // matters: "tmdb, imdb" matches "imdb" but not "IMDB".
    const QStringList entries = m_preferences.get(P::enabledRatings).split(QLatin1Char(','));
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&source](const QString &entry) { return entry.trimmed() == source; });
}

PosterSize DerivedPreferences::resolveLibraryPosterSize() const
{
    // The test is whether a library size is present, not what it is, so one that happens to equal
    // its default still wins over the general size.
    return m_preferences.containsPreference(P::libraryPosterSize, true) ? m_preferences.get(P::libraryPosterSize) : m_preferences.get(P::posterSize);
}

PosterSize DerivedPreferences::resolvePlaylistPosterSize() const
{
    return m_preferences.containsPreference(P::playlistPosterSize, true) ? m_preferences.get(P::playlistPosterSize) : m_preferences.get(P::posterSize);
}

DevicePerformanceTier DerivedPreferences::resolveDevicePerformanceTier() const
{
    // An explicit mode is final; only auto_ leaves the switch and asks the platform about memory.
    switch (m_preferences.get(P::performanceMode)) {
    case DevicePerformanceMode::reduced:
        return DevicePerformanceTier::reduced;
    case DevicePerformanceMode::standard:
        return DevicePerformanceTier::standard;
    case DevicePerformanceMode::auto_:
        break;
    }
    return PreferencePlatform::current().memoryLooksLow() ? DevicePerformanceTier::reduced
                                                          : DevicePerformanceTier::standard;
}

bool DerivedPreferences::resolveMediaBarTrailerPreview() const
{
    // The tier is looked at only when the setting is on; a reduced tier then vetoes the preview,
    // whether the user chose that tier or low memory led to it.
    return m_preferences.get(P::mediaBarTrailerPreview) && resolveDevicePerformanceTier() != DevicePerformanceTier::reduced;
}

qint64 DerivedPreferences::resolveMaxAudioChannels() const
{
    return m_preferences.get(P::maxAudioChannels);
}

AudioFallbackCodec DerivedPreferences::resolveAudioFallbackCodec() const
{
    return m_preferences.get(P::audioFallbackCodec);
}

// ---- audio pass-through ----------------------------------------------------

PassthroughCapabilities DerivedPreferences::detectedAudioCapabilities() const
{
    return PreferencePlatform::current().detectedAudioCapabilities().value_or(PassthroughCapabilities{});
}

bool DerivedPreferences::passthroughFor(PassthroughCodec codec, const PassthroughCapabilities &profile) const
{
    // DTS-HD needs the DTS core in both manual and automatic mode: with dtsHd on but dtsCore off
    // the answer is false. The call recurses only once, since dtsCore does not meet this
    // condition.
    if (codec == PassthroughCodec::dtsHd && !passthroughFor(PassthroughCodec::dtsCore, profile))
        return false;
    switch (m_preferences.get(P::audioPassthroughMode)) {
    case AudioPassthroughMode::disabled:
        return false;
    case AudioPassthroughMode::manual:
        // Manual mode follows the user's switches alone and ignores the profile, so a codec can be
        // on even if it was not detected.
        switch (codec) {
        case PassthroughCodec::ac3: return m_preferences.get(P::ac3PassthroughEnabled);
        case PassthroughCodec::eac3: return m_preferences.get(P::eac3PassthroughEnabled);
        case PassthroughCodec::dtsCore: return m_preferences.get(P::dtsCorePassthroughEnabled);
        case PassthroughCodec::dtsHd: return m_preferences.get(P::dtsHdPassthroughEnabled);
        case PassthroughCodec::trueHd: return m_preferences.get(P::trueHdPassthroughEnabled);
        }
        return false;
    case AudioPassthroughMode::auto_:
        break;
    }
    // Reached only in automatic mode, where the profile alone decides.
    switch (codec) {
    case PassthroughCodec::ac3: return profile.ac3;
    case PassthroughCodec::eac3: return profile.eac3;
    case PassthroughCodec::dtsCore: return profile.dts;
    case PassthroughCodec::dtsHd: return profile.dtsHd;
    case PassthroughCodec::trueHd: return profile.trueHd;
    }
    return false;
}

bool DerivedPreferences::resolveAc3PassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    // value_or evaluates its argument first, so the platform is queried even when the caller
    // passes a profile; the passed one still wins.
    return passthroughFor(PassthroughCodec::ac3, profile.value_or(detectedAudioCapabilities()));
}

bool DerivedPreferences::resolveEac3PassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::eac3, profile.value_or(detectedAudioCapabilities()));
}

bool DerivedPreferences::resolveDtsCorePassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::dtsCore, profile.value_or(detectedAudioCapabilities()));
}

bool DerivedPreferences::resolveDtsHdPassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::dtsHd, profile.value_or(detectedAudioCapabilities()));
}

bool DerivedPreferences::resolveTrueHdPassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::trueHd, profile.value_or(detectedAudioCapabilities()));
}

QList<PassthroughCodec> DerivedPreferences::resolvedPassthroughCodecs() const
{
    // Fetched once so that every codec is judged against the same profile. The result follows the
    // order of enumValues.
    const PassthroughCapabilities profile = detectedAudioCapabilities();
    QList<PassthroughCodec> codecs;
    for (PassthroughCodec codec : enumValues<PassthroughCodec>()) {
        if (passthroughFor(codec, profile))
            codecs.append(codec);
    }
    return codecs;
}

// ---- home sections -----------------------------------------------------

QList<HomeSectionConfig> DerivedPreferences::activeHomeSectionConfigs() const
{
    QList<HomeSectionConfig> sections = m_preferences.homeSectionsConfig();
    sections.removeIf([](const HomeSectionConfig &s) { return !s.enabled; });
    // The sort must be stable because orders can repeat: studios and seerrRecentRequests both
    // default to 21, and such ties keep their list order.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const HomeSectionConfig &a, const HomeSectionConfig &b) { return a.order < b.order; });
    // Plugin sections carry the type none by design, so only built-in ones are dropped for it.
    sections.removeIf([](const HomeSectionConfig &s) {
        return s.kind != HomeSectionKind::pluginDynamic && s.type == HomeSectionType::none;
    });
    if (!m_preferences.get(P::kidsModeEnabled))
        return sections;

    // Kids mode puts the tiles ahead of everything else whatever their order: resume at 0 and
    // tiles at 3 come out as tiles, resume.
    QList<HomeSectionConfig> tiles;
    QList<HomeSectionConfig> rest;
    for (const HomeSectionConfig &s : std::as_const(sections)) {
        if (s.kind == HomeSectionKind::pluginDynamic)
            continue;
        if (s.type == HomeSectionType::libraryTilesSmall)
            tiles.append(s);
        else if (s.type == HomeSectionType::latestMedia || s.type == HomeSectionType::resume
                 || s.type == HomeSectionType::nextUp)
            rest.append(s);
    }
    // Disabled sections are already gone here, so tiles the user switched off come back in kids
    // mode. Order -1 sorts before the default orders, which start at 0.
    if (tiles.isEmpty())
        tiles.append(HomeSectionConfig::builtin(HomeSectionType::libraryTilesSmall, true, -1));
    return tiles + rest;
}

} // namespace tarvo
