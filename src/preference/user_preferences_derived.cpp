// Values derived from several settings, the per-item memories and the readers
// of free-text settings.

#include "preference/home_section_config.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"

#include <QDateTime>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo {

using namespace pref;

namespace {

// ISO-8601 with any number of fractional digits (servers send seven).
QDateTime parseIsoDateTime(const QString &text)
{
    // Blank text gives an invalid QDateTime, the same result as text that neither format can read,
    // so callers have a single failure case to test with isValid().
    if (text.trimmed().isEmpty())
        return {};
    // Digits past the third after the dot are cut, not rounded: "05.1234567Z" becomes "05.123Z".
    // Text with three fractional digits or fewer does not match the pattern and passes through as
    // it is.
    QString normalized = text.trimmed();
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    normalized.replace(longFraction, QStringLiteral("\\1"));
    QDateTime parsed = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(normalized, Qt::ISODate);
    return parsed;
}

// The writing counterpart of hiddenMap(): one JSON object with ids as keys and timestamp texts as
// values. Starting from json::object() matters for an empty map, which is then stored as {} and
// not as null.
QString hiddenDocument(const QMap<QString, QString> &map)
{
    nlohmann::json object = nlohmann::json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return QString::fromStdString(object.dump());
}

} // namespace

// ---- kids mode and other derived values -------------------------------

bool UserPreferences::effectiveMergeContinueWatchingNextUp() const
{
    // Kids mode overrides the setting at read time and writes nothing, so the stored choice
    // applies again as soon as kids mode is off. The other effective getters that test kids mode
    // work the same way; some force a value on, others force it off or to a fixed choice.
    return get(kidsModeEnabled) || get(mergeContinueWatchingNextUp);
}

bool UserPreferences::effectiveRecommendationsApplyParentalRatingCap() const
{
    return get(kidsModeEnabled) || get(recommendationsApplyParentalRatingCap);
}

// With kids mode on, the stored source is not consulted at all and the result is local.
RecommendationSystemSource UserPreferences::effectiveRecommendationSystemSource() const
{
    return get(kidsModeEnabled) ? RecommendationSystemSource::local : get(recommendationSystemSource);
}

DetailScreenStyle UserPreferences::effectiveDetailScreenStyle() const
{
    return get(kidsModeEnabled) ? DetailScreenStyle::minimalist : get(detailScreenStyle);
}

bool UserPreferences::effectiveDetailTrailersExternal() const
{
    return !get(kidsModeEnabled) && get(detailTrailersExternal);
}

bool UserPreferences::effectiveDetailUseSeriesThumbnails() const
{
    return !get(kidsModeEnabled) && get(detailUseSeriesThumbnails);
}

// No setting of its own lies behind this one: ratings show exactly when kids mode is off.
bool UserPreferences::effectiveShowDetailRatings() const
{
    return !get(kidsModeEnabled);
}

// The stored number is used only within 1 to 8, so 0 gives 1 and 20 gives 8. Clamping happens in
// qint64 before the cast, so a huge stored value cannot wrap when it is narrowed to int.
int UserPreferences::effectiveDownloadConcurrentCount() const
{
    return int(std::clamp<qint64>(get(downloadConcurrentCount), 1, 8));
}

// All three conditions must hold: the general switch, the episode switch, and "tmdb" being listed
// among the enabled rating sources.
bool UserPreferences::canFetchEpisodeRatings() const
{
    return get(enableAdditionalRatings) && get(enableEpisodeRatings) && isRatingSourceEnabled(QStringLiteral("tmdb"));
}

// Compares whole entries of the comma-separated list after trimming each one, so "imdb, tmdb"
// enables "tmdb" despite the space. A substring search would also accept longer names that merely
// contain the source. The comparison is case-sensitive.
bool UserPreferences::isRatingSourceEnabled(const QString &source) const
{
    const QStringList entries = get(enabledRatings).split(QLatin1Char(','));
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&source](const QString &entry) { return entry.trimmed() == source; });
}

// A size stored for libraries wins; otherwise the general poster size applies. Presence has to be
// tested first, because get() alone cannot tell a stored value from the preference's default.
PosterSize UserPreferences::resolveLibraryPosterSize() const
{
    return containsPreference(libraryPosterSize, true) ? get(libraryPosterSize) : get(posterSize);
}

// Same fallback as for the library size, with the playlist's own setting.
PosterSize UserPreferences::resolvePlaylistPosterSize() const
{
    return containsPreference(playlistPosterSize, true) ? get(playlistPosterSize) : get(posterSize);
}

// An explicit mode maps straight to its tier. Only auto_ leaves the switch and asks the platform,
// where low memory gives the reduced tier and anything else the standard one.
DevicePerformanceTier UserPreferences::resolveDevicePerformanceTier() const
{
    switch (get(performanceMode)) {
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

// The reduced tier vetoes the preview even when its setting is on. The tier may come from the
// explicit performance mode as well as from the memory check.
bool UserPreferences::resolveMediaBarTrailerPreview() const
{
    return get(mediaBarTrailerPreview) && resolveDevicePerformanceTier() != DevicePerformanceTier::reduced;
}

qint64 UserPreferences::resolveMaxAudioChannels() const
{
    return get(maxAudioChannels);
}

AudioFallbackCodec UserPreferences::resolveAudioFallbackCodec() const
{
    return get(audioFallbackCodec);
}

// ---- audio pass-through ----------------------------------------------------

PassthroughCapabilities UserPreferences::detectedAudioCapabilities() const
{
    // When the platform reports no detection result, a default-constructed set of capabilities
    // stands in, so callers need not handle a missing value.
    return PreferencePlatform::current().detectedAudioCapabilities().value_or(PassthroughCapabilities{});
}

// Decides for one codec. The mode picks the source of the answer: nothing when disabled, the
// per-codec toggles when manual, the given profile when auto_. The profile therefore has no
// influence in manual mode.
bool UserPreferences::passthroughFor(PassthroughCodec codec, const PassthroughCapabilities &profile) const
{
    // DTS-HD depends on the DTS core in every mode: with the manual dtsHd toggle on and the
    // dtsCore toggle off, the answer is false. The recursion is one level deep, because the inner
    // call asks for dtsCore and skips this test.
    if (codec == PassthroughCodec::dtsHd && !passthroughFor(PassthroughCodec::dtsCore, profile))
        return false;
    switch (get(audioPassthroughMode)) {
    case AudioPassthroughMode::disabled:
        return false;
    case AudioPassthroughMode::manual:
        switch (codec) {
        case PassthroughCodec::ac3: return get(ac3PassthroughEnabled);
        case PassthroughCodec::eac3: return get(eac3PassthroughEnabled);
        case PassthroughCodec::dtsCore: return get(dtsCorePassthroughEnabled);
        case PassthroughCodec::dtsHd: return get(dtsHdPassthroughEnabled);
        case PassthroughCodec::trueHd: return get(trueHdPassthroughEnabled);
        }
        // Reached only for a codec value without a case above; such a codec is not passed through.
        return false;
    case AudioPassthroughMode::auto_:
        break;
    }
    switch (codec) {
    case PassthroughCodec::ac3: return profile.ac3;
    case PassthroughCodec::eac3: return profile.eac3;
    case PassthroughCodec::dtsCore: return profile.dts;
    case PassthroughCodec::dtsHd: return profile.dtsHd;
    case PassthroughCodec::trueHd: return profile.trueHd;
    }
    return false;
}

// A caller may supply a profile of its own; without one the detected capabilities are used. The
// four resolvers below follow the same pattern, each for its own codec.
bool UserPreferences::resolveAc3PassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::ac3, profile.value_or(detectedAudioCapabilities()));
}

bool UserPreferences::resolveEac3PassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::eac3, profile.value_or(detectedAudioCapabilities()));
}

bool UserPreferences::resolveDtsCorePassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::dtsCore, profile.value_or(detectedAudioCapabilities()));
}

bool UserPreferences::resolveDtsHdPassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::dtsHd, profile.value_or(detectedAudioCapabilities()));
}

bool UserPreferences::resolveTrueHdPassthroughEnabled(std::optional<PassthroughCapabilities> profile) const
{
    return passthroughFor(PassthroughCodec::trueHd, profile.value_or(detectedAudioCapabilities()));
}

// Detects the capabilities once and asks about each codec with that same profile, so the list
// cannot mix two detection results. The codecs appear in the order in which enumValues() yields
// them.
QList<PassthroughCodec> UserPreferences::resolvedPassthroughCodecs() const
{
    const PassthroughCapabilities profile = detectedAudioCapabilities();
    QList<PassthroughCodec> codecs;
    for (PassthroughCodec codec : enumValues<PassthroughCodec>()) {
        if (passthroughFor(codec, profile))
            codecs.append(codec);
    }
    return codecs;
}

// Touches only toggles that have no stored value, so a choice made earlier, including an explicit
// off, survives. A second run finds the toggles present and writes nothing more.
QCoro::Task<void> UserPreferences::seedAbsentPassthroughToggles()
{
    // One toggle after the other, each written with the capability detected
    // for its codec.
    if (!containsPreference(ac3PassthroughEnabled))
        co_await set(ac3PassthroughEnabled, detectedAudioCapabilities().ac3);
    if (!containsPreference(eac3PassthroughEnabled))
        co_await set(eac3PassthroughEnabled, detectedAudioCapabilities().eac3);
    if (!containsPreference(dtsCorePassthroughEnabled))
        co_await set(dtsCorePassthroughEnabled, detectedAudioCapabilities().dts);
    if (!containsPreference(dtsHdPassthroughEnabled))
        co_await set(dtsHdPassthroughEnabled, detectedAudioCapabilities().dtsHd);
    if (!containsPreference(trueHdPassthroughEnabled))
        co_await set(trueHdPassthroughEnabled, detectedAudioCapabilities().trueHd);
}

// Writes the mode first, then seeds the toggles if the mode is manual. Without the seeding,
// passthroughFor() would read the toggles' defaults in place of what the device was detected to
// support. The other modes do not read the toggles and need no seeding.
QCoro::Task<void> UserPreferences::setAudioPassthroughMode(AudioPassthroughMode mode)
{
    co_await set(audioPassthroughMode, mode);
    if (mode == AudioPassthroughMode::manual)
        co_await seedAbsentPassthroughToggles();
}

// ---- home sections -----------------------------------------------------

QList<HomeSectionConfig> UserPreferences::homeSectionsConfig() const
{
    return HomeSectionConfig::fromJsonString(get(homeSectionsJson));
}

QCoro::Task<void> UserPreferences::setHomeSectionsConfig(const QList<HomeSectionConfig> &sections)
{
    return set(homeSectionsJson, HomeSectionConfig::toJsonString(sections));
}

// Builds the list of rows to show: enabled ones only, ordered by their order field, without empty
// types. In kids mode the list is then narrowed to a few built-in kinds with the library tiles in
// front. The stored configuration is not changed.
QList<HomeSectionConfig> UserPreferences::activeHomeSectionConfigs() const
{
    QList<HomeSectionConfig> sections = homeSectionsConfig();
    sections.removeIf([](const HomeSectionConfig &s) { return !s.enabled; });
    // The sort is stable so that sections with equal order values keep their sequence from the
    // stored list instead of swapping places between calls.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const HomeSectionConfig &a, const HomeSectionConfig &b) { return a.order < b.order; });
    // A type of none means there is nothing to draw, except for pluginDynamic sections, which are
    // kept whatever their type says.
    sections.removeIf([](const HomeSectionConfig &s) {
        return s.kind != HomeSectionKind::pluginDynamic && s.type == HomeSectionType::none;
    });
    if (!get(kidsModeEnabled))
        return sections;

    // Two lists put the tiles ahead of the rest regardless of order. For example resume,
    // libraryTilesSmall, a plugin row and nextUp come out as libraryTilesSmall, resume, nextUp:
    // the plugin row is dropped and the others keep their relative order.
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
    // Disabled sections were removed above, so the tiles are missing here even if they are merely
    // switched off in the configuration. Kids mode adds them back, and its list is thus never
    // empty.
    if (tiles.isEmpty())
        tiles.append(HomeSectionConfig::builtin(HomeSectionType::libraryTilesSmall, true, -1));
    return tiles + rest;
}

// ---- hidden rows -------------------------------------------------------

QMap<QString, QString> UserPreferences::hiddenMap(const Preference<QString> &preference) const
{
    const QByteArray text = get(preference).toUtf8();
    // The last argument turns exceptions off, so malformed text yields a discarded value, which
    // the check below turns into an empty map. Callers cannot tell that from a document with no
    // entries.
    const nlohmann::json document = nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    QMap<QString, QString> map;
    if (document.is_discarded() || !document.is_object())
        return map;
    for (auto it = document.begin(); it != document.end(); ++it) {
        // A single value that is not a string rejects the whole document, including entries
        // already copied into the map.
        if (!it->is_string())
            return {};
        map.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
    }
    return map;
}

QMap<QString, QString> UserPreferences::getHiddenContinueWatchingItems() const
{
    return hiddenMap(hiddenContinueWatchingItems);
}

QMap<QString, QString> UserPreferences::getHiddenNextUpSeries() const
{
    return hiddenMap(hiddenNextUpSeries);
}

// Reads the whole document, changes one entry and writes it all back. Hiding an id that is already
// hidden replaces its timestamp, so an item must be played after the latest hiding to return. The
// time is in UTC with milliseconds, a form parseIsoDateTime() reads back.
QCoro::Task<void> UserPreferences::hide(const Preference<QString> &preference, const QString &id)
{
    QMap<QString, QString> map = hiddenMap(preference);
    map.insert(id, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return set(preference, hiddenDocument(map));
}

QCoro::Task<void> UserPreferences::unhide(const Preference<QString> &preference, const QString &id)
{
    QMap<QString, QString> map = hiddenMap(preference);
    // The write happens only if the id was present, so unhiding something that is not hidden
    // leaves the stored document alone.
    if (map.remove(id) > 0)
        co_await set(preference, hiddenDocument(map));
}

QCoro::Task<void> UserPreferences::hideFromContinueWatching(const QString &id)
{
    return hide(hiddenContinueWatchingItems, id);
}

QCoro::Task<void> UserPreferences::hideFromNextUp(const QString &seriesId)
{
    return hide(hiddenNextUpSeries, seriesId);
}

QCoro::Task<void> UserPreferences::unhideFromContinueWatching(const QString &id)
{
    return unhide(hiddenContinueWatchingItems, id);
}

QCoro::Task<void> UserPreferences::unhideFromNextUp(const QString &seriesId)
{
    return unhide(hiddenNextUpSeries, seriesId);
}

// Returns the positions of the candidates that stay visible, in ascending order. A hidden
// candidate comes back once it was played after it was hidden; its entry is then also removed from
// the stored document.
QList<int> UserPreferences::keptHiddenRowIndices(const QList<HiddenRowCandidate> &candidates, bool nextUp)
{
    // Both operands are existing preferences of the same type, so the reference binds to one of
    // them without a copy.
    const Preference<QString> &document = nextUp ? hiddenNextUpSeries : hiddenContinueWatchingItems;
    const QMap<QString, QString> map = hiddenMap(document);
    QList<int> kept;
    // With nothing hidden, every index is kept and the date parsing is skipped.
    if (map.isEmpty()) {
        for (int i = 0; i < candidates.size(); ++i)
            kept.append(i);
        return kept;
    }
    QStringList comeBack;
    for (int i = 0; i < candidates.size(); ++i) {
        const HiddenRowCandidate &item = candidates.at(i);
        // Next-up rows match by series id only. Continue-watching rows try the item's own id first
        // and then the series id, so an entry for a series covers its episodes too. The id that
        // matched is remembered, because its timestamp decides and its entry is the one to remove.
        QString matching;
        if (!nextUp && !item.id.isEmpty() && map.contains(item.id))
            matching = item.id;
        else if (!item.seriesId.isEmpty() && map.contains(item.seriesId))
            matching = item.seriesId;
        if (matching.isEmpty()) {
            kept.append(i);
            continue;
        }
        const QDateTime played = parseIsoDateTime(item.lastPlayedDate);
        const QDateTime hidden = parseIsoDateTime(map.value(matching));
        // Both dates must be readable and the play strictly later. A missing play date, an
        // unreadable timestamp or equal times leave the row hidden.
        if (played.isValid() && hidden.isValid() && played > hidden) {
            kept.append(i);
            // Several episodes can match through the same series id; the id is collected once.
            if (!comeBack.contains(matching))
                comeBack.append(matching);
        }
    }
    // The result does not wait for the write: the returned task is dropped and the indices are
    // already settled.
    if (!comeBack.isEmpty())
        unhideInBackground(document.key(), comeBack);
    return kept;
}

// The key and ids are taken by value because the caller does not await this task. They live in the
// coroutine's frame, whereas references to the caller's locals would dangle after a suspension.
// The key serves to find the preference again.
QCoro::Task<void> UserPreferences::unhideInBackground(QString documentKey, QStringList ids)
{
    const Preference<QString> &document =
        documentKey == hiddenNextUpSeries.key() ? hiddenNextUpSeries : hiddenContinueWatchingItems;
    QMap<QString, QString> map = hiddenMap(document);
    int removed = 0;
    for (const QString &id : std::as_const(ids))
        removed += int(map.remove(id));
    // If the ids are gone from the document by now, nothing is written.
    if (removed > 0)
        co_await set(document, hiddenDocument(map));
}

// ---- per-series and per-item memory ----------------------------------------

namespace {

// The getters and setters below share these key builders, so both sides always agree on the key.
// Changing a prefix would leave the values stored under the old one unread.
QString seriesAudioKey(const QString &id) { return QStringLiteral("pref_series_audio_lang_") + id; }
QString seriesSubtitleKey(const QString &id) { return QStringLiteral("pref_series_subtitle_lang_") + id; }
QString itemAudioKey(const QString &id) { return QStringLiteral("pref_item_audio_index_") + id; }
QString itemSubtitleKey(const QString &id) { return QStringLiteral("pref_item_subtitle_index_") + id; }

} // namespace

QString UserPreferences::getSeriesAudioPreference(const QString &seriesId) const
{
    return m_store.get(Preference<QString>(seriesAudioKey(seriesId), QString()));
}

QString UserPreferences::getSeriesSubtitlePreference(const QString &seriesId) const
{
    return m_store.get(Preference<QString>(seriesSubtitleKey(seriesId), QString()));
}

// The text is stored exactly as given, without trimming or change of case.
QCoro::Task<void> UserPreferences::setSeriesAudioPreference(const QString &seriesId, const QString &rawPreference)
{
    return writeAndNotify(seriesAudioKey(seriesId), rawPreference);
}

QCoro::Task<void> UserPreferences::setSeriesSubtitlePreference(const QString &seriesId, const QString &rawPreference)
{
    return writeAndNotify(seriesSubtitleKey(seriesId), rawPreference);
}

// Returns -2 when nothing is stored for the item, so callers must treat that value as "no choice"
// and not as a stream index.
qint64 UserPreferences::getItemAudioStreamIndex(const QString &itemId) const
{
    return m_store.get(Preference<qint64>(itemAudioKey(itemId), -2));
}

qint64 UserPreferences::getItemSubtitleStreamIndex(const QString &itemId) const
{
    return m_store.get(Preference<qint64>(itemSubtitleKey(itemId), -2));
}

// No index removes the entry, after which the getter returns -2 again. The test is on the optional
// and not on the number, so index 0 is stored like any other.
QCoro::Task<void> UserPreferences::setItemAudioStreamIndex(const QString &itemId, std::optional<qint64> index)
{
    if (!index)
        return removeAndNotify(itemAudioKey(itemId));
    return writeAndNotify(itemAudioKey(itemId), *index);
}

QCoro::Task<void> UserPreferences::setItemSubtitleStreamIndex(const QString &itemId, std::optional<qint64> index)
{
    if (!index)
        return removeAndNotify(itemSubtitleKey(itemId));
    return writeAndNotify(itemSubtitleKey(itemId), *index);
}

// ---- language seeding at sign-in -------------------------------------------

void UserPreferences::initLanguagePrefs(const ServerLanguageConfiguration &configuration)
{
    // Without a language of the server's or the system's, nothing is stored.
    const QString system = PreferencePlatform::current().systemLanguage();
    // The server's language wins over the system's and is lowercased; the system's is used as the
    // platform reports it. setIfMissing() then leaves a language that is already stored untouched.
    const QString audio = configuration.audioLanguagePreference.isEmpty() ? system
                                                                           : configuration.audioLanguagePreference.toLower();
    if (!audio.isEmpty())
        setIfMissing(defaultAudioLanguage, audio);
    const QString subtitle = configuration.subtitleLanguagePreference.isEmpty()
                                 ? system
                                 : configuration.subtitleLanguagePreference.toLower();
    if (!subtitle.isEmpty())
        setIfMissing(defaultSubtitleLanguage, subtitle);
    if (!containsPreference(subtitleMode, true)) {
        const QString mode = configuration.subtitleMode.toLower();
        // Starts from flagged, which therefore also covers a missing or unknown server mode. The
        // comparison ignores case because the mode was lowercased: "OnlyForced" gives forced, and
        // "Smart" gives foreign.
        SubtitleMode seeded = SubtitleMode::flagged;
        if (mode == QLatin1String("smart"))
            seeded = SubtitleMode::foreign;
        else if (mode == QLatin1String("onlyforced"))
            seeded = SubtitleMode::forced;
        else if (mode == QLatin1String("always"))
            seeded = SubtitleMode::always;
        else if (mode == QLatin1String("none"))
            seeded = SubtitleMode::none;
        // Stored by the enum's name, as text.
        setIfMissing(subtitleMode, enumName(seeded));
    }
}

// ---- declarations with an id in the key ------------------------------------

EnumPreference<ImageType> UserPreferences::homeRowImageType(HomeSectionType type)
{
    return {QStringLiteral("homeRowImageType_") + serializedId(type),
            type == HomeSectionType::libraryTilesSmall ? ImageType::thumb : ImageType::poster};
}

Preference<qint64> UserPreferences::setupWizardVersionForServer(const QString &serverId)
{
    return {QStringLiteral("pref_setup_wizard_version_") + serverId, 0};
}

Preference<bool> UserPreferences::pluginSyncInitializedForServer(const QString &serverId)
{
    return {QStringLiteral("pref_plugin_sync_initialized_") + serverId, false};
}

// This and the functions below build the declaration afresh on each call. The id becomes part of
// the key, which keeps the settings of different libraries apart, and the same id has to be passed
// for reading and writing.
EnumPreference<ImageType> UserPreferences::libraryImageType(const QString &id)
{
    return {QStringLiteral("library_image_type_") + id, ImageType::poster};
}

EnumPreference<LibrarySortBy> UserPreferences::librarySortBy(const QString &id)
{
    return {QStringLiteral("library_sort_by_") + id, LibrarySortBy::name};
}

EnumPreference<SortDirection> UserPreferences::librarySortDirection(const QString &id)
{
    return {QStringLiteral("library_sort_dir_") + id, SortDirection::ascending};
}

EnumPreference<LibraryGroupBy> UserPreferences::libraryGroupBy(const QString &id)
{
    return {QStringLiteral("library_group_by_") + id, LibraryGroupBy::none};
}

EnumPreference<LibraryScrollDirection> UserPreferences::libraryScrollDirection(const QString &id)
{
    return {QStringLiteral("library_scroll_dir_") + id, LibraryScrollDirection::vertical};
}

// The list filters default to an empty list.
Preference<QStringList> UserPreferences::librarySubtitleLanguageFilters(const QString &id)
{
    return {QStringLiteral("library_subtitle_language_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryAudioLanguageFilters(const QString &id)
{
    return {QStringLiteral("library_audio_language_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryYearFilters(const QString &id)
{
    return {QStringLiteral("library_year_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryTagFilters(const QString &id)
{
    return {QStringLiteral("library_tag_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryOfficialRatingFilters(const QString &id)
{
    return {QStringLiteral("library_official_rating_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryGenreFilters(const QString &id)
{
    return {QStringLiteral("library_genre_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryVideoSourceFilters(const QString &id)
{
    return {QStringLiteral("library_video_source_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryVideoQualityFilters(const QString &id)
{
    return {QStringLiteral("library_video_quality_filters_") + id, {}};
}

Preference<QStringList> UserPreferences::libraryFeatureFilters(const QString &id)
{
    return {QStringLiteral("library_feature_filters_") + id, {}};
}

Preference<bool> UserPreferences::libraryFavoriteFilter(const QString &id)
{
    return {QStringLiteral("library_fav_filter_") + id, false};
}

EnumPreference<SeriesStatusFilter> UserPreferences::librarySeriesFilter(const QString &id)
{
    return {QStringLiteral("library_series_filter_") + id, SeriesStatusFilter::all};
}

EnumPreference<LikedStatusFilter> UserPreferences::libraryLikedFilter(const QString &id)
{
    return {QStringLiteral("library_liked_filter_") + id, LikedStatusFilter::all};
}

EnumPreference<PlayedStatusFilter> UserPreferences::libraryPlayedFilter(const QString &id)
{
    return {QStringLiteral("library_played_filter_") + id, PlayedStatusFilter::all};
}

// ---- readers of free-text settings -----------------------------------------

QString UserPreferences::normalizeMediaBarMode(const QString &mode)
{
    static const QStringList modes{QStringLiteral("velkora"), QStringLiteral("tovrin"),  QStringLiteral("bookshelf"),
                                   QStringLiteral("gallery"), QStringLiteral("banner"),  QStringLiteral("quastel"),
                                   QStringLiteral("off")};
    const QString normalized = mode.trimmed().toLower();
    return modes.contains(normalized) ? normalized : QStringLiteral("velkora");
}

// Only "off" disables the bar. An unknown text counts as enabled, since it normalizes to "velkora"
// first.
bool UserPreferences::isMediaBarModeEnabled(const QString &mode)
{
    return normalizeMediaBarMode(mode) != QLatin1String("off");
}

QString UserPreferences::normalizeMediaBarContentType(const QString &contentType)
{
    const QString normalized = contentType.trimmed().toLower();
    if (normalized == QLatin1String("both") || normalized == QLatin1String("movies")
        || normalized == QLatin1String("tvshows"))
        return normalized;
    return QStringLiteral("both");
}

// Keeps "not recognised" visible as nullopt, where normalizeSeasonalDensity() replaces it with
// "normal". Use this one when a bad value must be told apart from a real choice.
std::optional<QString> UserPreferences::parseSeasonalDensity(const std::optional<QString> &density)
{
    if (!density)
        return std::nullopt;
    const QString normalized = density->trimmed().toLower();
    if (normalized == QLatin1String("light") || normalized == QLatin1String("normal")
        || normalized == QLatin1String("heavy"))
        return normalized;
    return std::nullopt;
}

QString UserPreferences::normalizeSeasonalDensity(const std::optional<QString> &density)
{
    return parseSeasonalDensity(density).value_or(QStringLiteral("normal"));
}

// Accepts the effect names themselves and, as aliases, the four seasons: " Fall " gives "leaves".
// Note that "none" is a valid effect and is returned as text, while nullopt means the text was not
// recognised.
std::optional<QString> UserPreferences::parseSeasonalSurprise(const std::optional<QString> &surprise)
{
    if (!surprise)
        return std::nullopt;
    static const QStringList effects{QStringLiteral("none"),     QStringLiteral("snow"),     QStringLiteral("fireworks"),
                                     QStringLiteral("confetti"), QStringLiteral("leaves"),   QStringLiteral("christmas"),
                                     QStringLiteral("petals"),   QStringLiteral("fireflies"), QStringLiteral("halloween")};
    const QString normalized = surprise->trimmed().toLower();
    if (effects.contains(normalized))
        return normalized;
    if (normalized == QLatin1String("winter"))
        return QStringLiteral("snow");
    if (normalized == QLatin1String("fall"))
        return QStringLiteral("leaves");
    if (normalized == QLatin1String("spring"))
        return QStringLiteral("petals");
    if (normalized == QLatin1String("summer"))
        return QStringLiteral("fireflies");
    return std::nullopt;
}

QString UserPreferences::normalizeSeasonalSurprise(const std::optional<QString> &surprise)
{
    return parseSeasonalSurprise(surprise).value_or(QStringLiteral("none"));
}

// Checks the form only: exactly two ASCII letters after trimming, returned in upper case. " de "
// gives "DE", while "d1" and "deu" give nullopt.
std::optional<QString> UserPreferences::parseCountryCode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString code = text->trimmed();
    if (code.size() != 2)
        return std::nullopt;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        // The explicit ranges keep out letters beyond ASCII, which a general letter test would
        // accept.
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return std::nullopt;
    }
    return code.toUpper();
}

// The words "auto" and "other" come back in lower case and country codes in upper case. They
// cannot be confused, since a code has exactly two letters.
std::optional<QString> UserPreferences::parseSeasonalRowCountry(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString word = text->trimmed().toLower();
    if (word == QLatin1String("auto") || word == QLatin1String("other"))
        return word;
    return parseCountryCode(text);
}

// Blank parts are dropped and repeats merge in the set, so "a, ,b,a" gives a and b. Case is
// preserved, so lookups must use the same spelling.
QSet<QString> UserPreferences::parseSeasonalRowHiddenHolidays(const QString &text)
{
    QSet<QString> out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            out.insert(trimmed);
    }
    return out;
}

} // namespace tarvo
