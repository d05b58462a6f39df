/*
 * Checks the values worked out from stored preferences rather than read straight from them: kids
 * mode overrides, clamped counts, fallbacks, passthrough codecs, home sections and hidden rows. A
 * test that needs a store writes a JSON document through StoreFixture, opens UserPreferences over
 * it and compares the answers, often before and after a change. Setters are coroutines, so the
 * test blocks on them with QCoro::waitFor before it reads. What the device can do is faked through
 * PreferencePlatform, which is shared by the whole process and therefore reset after each test.
 */
#include "preference/home_section_config.h"
#include "preference/preference_enums.h"
#include "preference/secret_store.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"

#include "preference_fixture.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::pref;
using tarvo::test::StoreFixture;
using D = PreferenceDeclarations;

// Declared before the first use in a data table.
Q_DECLARE_METATYPE(QList<tarvo::pref::PassthroughCodec>)

namespace {

// The smallest row the hidden-row filters can work on; they hand back the caller's own row type,
// so a test can check the ids that are left. A film has no seriesId, and lastPlayed is text that
// may be empty or unreadable.
struct Episode {
    QString id;
    QString seriesId;
    QString lastPlayed;
};

// Passed to filterNextUp and filterContinueWatching so that they can look into a row of a type
// they do not know.
HiddenRowCandidate candidateOf(const Episode &e)
{
    // The braces fill HiddenRowCandidate by position, so the order item id, series id, last played
    // has to stay.
    return {e.id, e.seriesId, e.lastPlayed};
}

// Members without the surrounding braces, to be spliced into a document: they make s1 and u1 the
// current profile. Settings kept per profile are then stored under keys ending in _s1_u1, such as
// poster_size_s1_u1.
const QByteArray kProfile = "\"pref_last_server_id\":\"s1\",\"pref_last_user_id\":\"u1\"";

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class DerivedPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UserPreferences> open(StoreFixture &f)
    {
        // The preferences work on the fixture's own store, so a test can look at the raw keys
        // through f.store() after a write. Declare the fixture before the preferences: locals are
        // destroyed in reverse order, so the store then outlives its user. The secret store is new
        // for each call and lives in memory.
        return std::make_unique<UserPreferences>(f.store(), std::make_shared<MemorySecretStore>());
    }

private slots:
    // Runs after each test and each data row, also when a failed check has returned early, so a
    // faked device answer cannot leak into the next one.
    void cleanup() { PreferencePlatform::install({}); }

    // The six settings stored beside kids mode each hold the opposite of what kids mode forces, so
    // none of those checks can pass by merely reading the stored value. The detail ratings are not
    // in the document.
    void kidsModeOverridesItsSettings()
    {
        StoreFixture f("{\"pref_kids_mode\":true,\"pref_recommendation_system_source\":\"online\","
                       "\"pref_recommendations_apply_parental_rating_cap\":false,"
                       "\"pref_merge_continue_watching_next_up\":false,\"pref_detail_screen_style\":\"nouveau\","
                       "\"pref_detail_trailers_external\":true,\"pref_detail_use_series_thumbnails\":true}");
        auto prefs = open(f);
        QCOMPARE(prefs->derived().effectiveRecommendationSystemSource(), RecommendationSystemSource::local);
        QVERIFY(prefs->derived().effectiveRecommendationsApplyParentalRatingCap());
        QVERIFY(prefs->derived().effectiveMergeContinueWatchingNextUp());
        QCOMPARE(prefs->derived().effectiveDetailScreenStyle(), DetailScreenStyle::minimalist);
        QVERIFY(!prefs->derived().effectiveDetailTrailersExternal());
        QVERIFY(!prefs->derived().effectiveDetailUseSeriesThumbnails());
        QVERIFY(!prefs->derived().effectiveShowDetailRatings());

        // Switching kids mode off brings online, nouveau and the external trailers back, so the
        // override is applied on reading and leaves the stored choices alone.
        QCoro::waitFor(prefs->set(D::kidsModeEnabled, false));
        QCOMPARE(prefs->derived().effectiveRecommendationSystemSource(), RecommendationSystemSource::online);
        QCOMPARE(prefs->derived().effectiveDetailScreenStyle(), DetailScreenStyle::nouveau);
        QVERIFY(prefs->derived().effectiveDetailTrailersExternal());
    }

    // The rows pin both ends of the range 1 to 8: 0 is raised to 1, 20 is lowered to 8, and 3
    // passes unchanged.
    void downloadConcurrencyIsClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("effective");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("twenty") << 20 << 8;
        QTest::newRow("three") << 3 << 3;
    }

    void downloadConcurrencyIsClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, effective);
        StoreFixture f("{\"download_concurrent_count\":" + QByteArray::number(stored) + "}");
        QCOMPARE(open(f)->derived().effectiveDownloadConcurrentCount(), effective);
    }

    void ratingSources()
    {
        // The spaces inside the list matter: it is split at the commas and the entries are
        // trimmed, so " tmdb" has to match tmdb.
        StoreFixture f("{\"enabledRatings\":\" imdb , tmdb\",\"enableAdditionalRatings\":true}");
        auto prefs = open(f);
        QVERIFY(prefs->derived().isRatingSourceEnabled(QStringLiteral("tmdb")));
        QVERIFY(!prefs->derived().isRatingSourceEnabled(QStringLiteral("stars")));
        QVERIFY(prefs->derived().canFetchEpisodeRatings());
        // The document does not mention episode ratings, so the answer above came from their
        // default. Switching them off is enough to stop fetching, although the additional ratings
        // stay on.
        QCoro::waitFor(prefs->set(D::enableEpisodeRatings, false));
        QVERIFY(!prefs->derived().canFetchEpisodeRatings());
    }

    void libraryPosterSizeFollowsThePosterSizeUntilTheProfileHasItsOwn()
    {
        StoreFixture f("{" + kProfile + ",\"poster_size_s1_u1\":\"large\"}");
        auto prefs = open(f);
        // A bare value alone (stored outside any profile) is not the profile's.
        QCoro::waitFor(f.store().setString(QStringLiteral("poster_size_library"), QStringLiteral("small")));
        // Large is the general size from poster_size_s1_u1; the bare small would win here if the
        // lookup fell back from the profile's key to the plain one.
        QCOMPARE(prefs->derived().resolveLibraryPosterSize(), PosterSize::large);
        QCoro::waitFor(prefs->set(D::libraryPosterSize, PosterSize::extraLarge));
        QCOMPARE(prefs->derived().resolveLibraryPosterSize(), PosterSize::extraLarge);
        // The playlist size goes on following the general size, so the library's own extraLarge
        // does not spill over to it.
        QCOMPARE(prefs->derived().resolvePlaylistPosterSize(), PosterSize::large);
    }

    void performanceTier()
    {
        StoreFixture f("{\"mediaBarTrailerPreview\":true}");
        auto prefs = open(f);
        // No platform is installed and no mode is stored yet, so this is the tier for a device
        // about which nothing is known.
        QCOMPARE(prefs->derived().resolveDevicePerformanceTier(), DevicePerformanceTier::standard);
        QVERIFY(prefs->derived().resolveMediaBarTrailerPreview());
        QCoro::waitFor(prefs->set(D::performanceMode, DevicePerformanceMode::reduced));
        QCOMPARE(prefs->derived().resolveDevicePerformanceTier(), DevicePerformanceTier::reduced);
        // The stored true is still there; the reduced tier alone turns the trailer preview off.
        QVERIFY(!prefs->derived().resolveMediaBarTrailerPreview());
        PreferencePlatform platform;
        // Installed after the preferences were opened, so the answer cannot have been taken at
        // construction only.
        platform.deviceMemoryLooksLow = [] { return true; };
        PreferencePlatform::install(platform);
        // The mode has to leave reduced first. Otherwise the last check would pass on the mode and
        // say nothing about the low memory.
        QCoro::waitFor(prefs->set(D::performanceMode, DevicePerformanceMode::auto_));
        QCOMPARE(prefs->derived().resolveDevicePerformanceTier(), DevicePerformanceTier::reduced);
    }

    // The expected lists are compared element by element, so the order of the codecs counts too,
    // with the DTS core before DTS-HD.
    void passthroughResolution_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("dtsCapable");
        QTest::addColumn<QList<PassthroughCodec>>("expected");
        // With nothing stored the device decides: dts and dtsHd are both reported, so both codecs
        // come out.
        QTest::newRow("auto follows the device")
            << QByteArray("{}") << true << QList<PassthroughCodec>{PassthroughCodec::dtsCore, PassthroughCodec::dtsHd};
        QTest::newRow("disabled") << QByteArray("{\"pref_audio_passthrough_mode\":\"disabled\"}") << true
                                  << QList<PassthroughCodec>{};
        // The device reports no DTS here and the three codecs are still given, so in manual mode
        // the toggles decide and not the capabilities.
        QTest::newRow("manual toggles")
            << QByteArray("{\"pref_audio_passthrough_mode\":\"manual\",\"pref_passthrough_ac3\":true,"
                          "\"pref_passthrough_dts_core\":true,\"pref_passthrough_dts_hd\":true}")
            << false << QList<PassthroughCodec>{PassthroughCodec::ac3, PassthroughCodec::dtsCore, PassthroughCodec::dtsHd};
        // The device could take both, but without the core toggle the DTS-HD one has no effect and
        // the list is empty; the core is not added on its behalf.
        QTest::newRow("manual DTS-HD needs the core")
            << QByteArray("{\"pref_audio_passthrough_mode\":\"manual\",\"pref_passthrough_dts_hd\":true}") << true
            << QList<PassthroughCodec>{};
    }

    void passthroughResolution()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, dtsCapable);
        QFETCH(QList<PassthroughCodec>, expected);
        PreferencePlatform platform;
        // The flag is captured by value because the installed function stays in place until
        // cleanup, when this test's locals are already gone.
        platform.audioCapabilities = [dtsCapable]() -> std::optional<PassthroughCapabilities> {
            PassthroughCapabilities caps;
            caps.dts = dtsCapable;
            caps.dtsHd = dtsCapable;
            return caps;
        };
        // Installed before the preferences are opened, so the fake device is already there for
        // whatever asks first.
        PreferencePlatform::install(platform);
        StoreFixture f(stored);
        QCOMPARE(open(f)->derived().resolvedPassthroughCodecs(), expected);
    }

    void switchingToManualSeedsOnlyAbsentToggles()
    {
        PreferencePlatform platform;
        platform.audioCapabilities = []() -> std::optional<PassthroughCapabilities> {
            return PassthroughCapabilities{true, true, false, false, true};
        };
        PreferencePlatform::install(platform);
        // Only the AC3 toggle has a stored value. It is the user's own choice and must survive,
        // while the other toggles are absent and open to seeding.
        StoreFixture f("{\"pref_passthrough_ac3\":false}");
        auto prefs = open(f);
        // This setter seeds the absent toggles from the device as well as storing the mode;
        // waiting for its task covers both, so the raw keys can be read right after it.
        QCoro::waitFor(prefs->setAudioPassthroughMode(AudioPassthroughMode::manual));
        QCOMPARE(f.store().getBool(QStringLiteral("pref_passthrough_ac3")), std::optional<bool>(false));
        QCOMPARE(f.store().getBool(QStringLiteral("pref_passthrough_eac3")), std::optional<bool>(true));
        // A codec the device lacks is written as an explicit false. An absent key would read as an
        // empty optional and fail this comparison.
        QCOMPARE(f.store().getBool(QStringLiteral("pref_passthrough_dts_core")), std::optional<bool>(false));
        QCOMPARE(f.store().getBool(QStringLiteral("pref_passthrough_truehd")), std::optional<bool>(true));
        QCOMPARE(prefs->get(D::audioPassthroughMode), AudioPassthroughMode::manual);
    }

    void kidsModeReducesTheHomeSections()
    {
        // Listed out of order on purpose: the orders 2, 0, 1 must come back sorted as library
        // buttons, resume, latest media, ahead of the appended defaults.
        const QList<HomeSectionConfig> sections{
            HomeSectionConfig::builtin(HomeSectionType::latestMedia, true, 2),
            HomeSectionConfig::builtin(HomeSectionType::libraryButtons, true, 0),
            HomeSectionConfig::builtin(HomeSectionType::resume, true, 1)};
        StoreFixture f;
        auto prefs = open(f);
        QCoro::waitFor(prefs->setHomeSectionsConfig(sections));
        // Appended defaults are off except the first four, which now show.
        QList<HomeSectionType> normal;
        for (const auto &s : prefs->derived().activeHomeSectionConfigs())
            normal.append(s.type);
        QCOMPARE(normal, (QList<HomeSectionType>{HomeSectionType::libraryButtons, HomeSectionType::resume,
                                                 HomeSectionType::latestMedia, HomeSectionType::libraryTilesSmall,
                                                 HomeSectionType::nextUp}));

        // Written as raw text this time, so that the small tiles and next up are named and
        // switched off; a section left out would be appended as a default and could show. The
        // three entries without an "enabled" member count as on.
        QCoro::waitFor(prefs->set(D::homeSectionsJson,
                                  QStringLiteral("[{\"type\":\"latestmedia\",\"order\":2},"
                                                 "{\"type\":\"librarybuttons\",\"order\":0},"
                                                 "{\"type\":\"resume\",\"order\":1},"
                                                 "{\"type\":\"smalllibrarytiles\",\"enabled\":false,\"order\":3},"
                                                 "{\"type\":\"nextup\",\"enabled\":false,\"order\":4}]")));
        QCoro::waitFor(prefs->set(D::kidsModeEnabled, true));
        const auto kids = prefs->derived().activeHomeSectionConfigs();
        QCOMPARE(kids.size(), 3);
        // Kids mode shows the small library tiles although the document switches them off, and
        // order -1 puts them before the others. The library buttons with order 0 are gone, which
        // leaves resume and latest media behind the tiles.
        QCOMPARE(kids.at(0), HomeSectionConfig::builtin(HomeSectionType::libraryTilesSmall, true, -1));
        QCOMPARE(kids.at(1).type, HomeSectionType::resume);
        QCOMPARE(kids.at(2).type, HomeSectionType::latestMedia);
    }

    // A hidden series stays hidden until it is played after the moment it was hidden, here 10:00.
    // An episode played at 09:00 is filtered out, and one played at 11:00 shows again and ends the
    // hiding.
    void hiddenNextUpComesBackWhenPlayedLater()
    {
        StoreFixture f;
        auto prefs = open(f);
        QCoro::waitFor(prefs->set(D::hiddenNextUpSeries, QStringLiteral("{\"series-1\":\"2024-03-01T10:00:00.000Z\"}")));
        const QList<Episode> before{{QStringLiteral("e1"), QStringLiteral("series-1"),
                                     QStringLiteral("2024-03-01T09:00:00.0000000Z")},
                                    {QStringLiteral("e2"), QStringLiteral("series-2"), QString()}};
        // The row of series-2 is kept because that series was never hidden; its empty play date
        // plays no part.
        const auto kept = prefs->filterNextUp(before, candidateOf);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).id, QStringLiteral("e2"));
        // Filtering an older row must leave the entry in place, or the series would show again at
        // the next call.
        QVERIFY(prefs->getHiddenNextUpSeries().contains(QStringLiteral("series-1")));

        const QList<Episode> after{{QStringLiteral("e1"), QStringLiteral("series-1"),
                                    QStringLiteral("2024-03-01T11:00:00.0000000Z")}};
        QCOMPARE(prefs->filterNextUp(after, candidateOf).size(), 1);
        // filterNextUp returns its rows directly and drops the outdated entry as a side effect, so
        // there is no task to wait for. The test flushes the writes and then polls until the entry
        // has gone.
        QCoro::waitFor(prefs->flushPendingWrites());
        QTRY_VERIFY(!prefs->getHiddenNextUpSeries().contains(QStringLiteral("series-1")));
    }

    void hidingAndUnhidingContinueWatching()
    {
        StoreFixture f;
        auto prefs = open(f);
        QSignalSpy spy(prefs.get(), &UserPreferences::changed);
        QCoro::waitFor(prefs->hideFromContinueWatching(QStringLiteral("movie-1")));
        QCoro::waitFor(prefs->hideFromContinueWatching(QStringLiteral("series-7")));
        // One signal for each hidden id.
        QCOMPARE(spy.count(), 2);
        const auto hidden = prefs->getHiddenContinueWatchingItems();
        QCOMPARE(hidden.size(), 2);
        // The value kept for an id is the time of hiding, which a later play date can be compared
        // with, so it has to parse as a date.
        QVERIFY(QDateTime::fromString(hidden.value(QStringLiteral("movie-1")), Qt::ISODateWithMs).isValid());
        // The series id hides an episode; no played date keeps it hidden.
        const QList<Episode> row{{QStringLiteral("movie-1"), QString(), QString()},
                                 {QStringLiteral("ep-3"), QStringLiteral("series-7"), QStringLiteral("garbage")},
                                 {QStringLiteral("movie-2"), QString(), QString()}};
        // The play date of ep-3 cannot be read. It counts like a missing one, so the row stays
        // hidden rather than coming back by accident.
        const auto kept = prefs->filterContinueWatching(row, candidateOf);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).id, QStringLiteral("movie-2"));

        QCoro::waitFor(prefs->unhideFromContinueWatching(QStringLiteral("nothing-here")));
        QCOMPARE(spy.count(), 2); // nothing removed, nothing written
        QCoro::waitFor(prefs->unhideFromContinueWatching(QStringLiteral("movie-1")));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(prefs->getHiddenContinueWatchingItems().size(), 1);
    }

    // Three ways to be unusable: valid JSON with the wrong outer type, broken syntax, and an
    // object whose value is a number where a date text belongs.
    void undecodableHiddenDocumentsReadAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("array") << QStringLiteral("[\"a\"]");
        QTest::newRow("not json") << QStringLiteral("{broken");
        QTest::newRow("non-text value") << QStringLiteral("{\"a\":1}");
    }

    void undecodableHiddenDocumentsReadAsEmpty()
    {
        QFETCH(QString, stored);
        StoreFixture f;
        auto prefs = open(f);
        QCoro::waitFor(prefs->set(D::hiddenContinueWatchingItems, stored));
        QVERIFY(prefs->getHiddenContinueWatchingItems().isEmpty());
        // The id is the one named in the array and in the object, so a document accepted in part
        // would hide this row and fail the count.
        const QList<Episode> row{{QStringLiteral("a"), QString(), QString()}};
        QCOMPARE(prefs->filterContinueWatching(row, candidateOf).size(), 1);
    }

    void perItemAndPerSeriesMemory()
    {
        StoreFixture f("{" + kProfile + "}");
        auto prefs = open(f);
        QSignalSpy spy(prefs.get(), &UserPreferences::changed);
        // -2 is the answer when nothing is remembered for the item; it comes back below once the
        // memory is cleared.
        QCOMPARE(prefs->getItemAudioStreamIndex(QStringLiteral("i1")), -2);
        QCoro::waitFor(prefs->setItemAudioStreamIndex(QStringLiteral("i1"), 3));
        QCOMPARE(prefs->getItemAudioStreamIndex(QStringLiteral("i1")), 3);
        QVERIFY(f.store().containsKey(QStringLiteral("pref_item_audio_index_i1"))); // never per profile
        // Passing no value removes the key rather than storing -2, so cleared items leave nothing
        // behind in the store.
        QCoro::waitFor(prefs->setItemAudioStreamIndex(QStringLiteral("i1"), std::nullopt));
        QVERIFY(!f.store().containsKey(QStringLiteral("pref_item_audio_index_i1")));
        QCOMPARE(prefs->getItemAudioStreamIndex(QStringLiteral("i1")), -2);
        QCoro::waitFor(prefs->setSeriesSubtitlePreference(QStringLiteral("s9"), QStringLiteral("none")));
        QCOMPARE(prefs->getSeriesSubtitlePreference(QStringLiteral("s9")), QStringLiteral("none"));
        // The subtitle and audio memories of one series are separate: setting the first does not
        // touch the second.
        QCOMPARE(prefs->getSeriesAudioPreference(QStringLiteral("s9")), QString());
        // Setting the index, clearing it and setting the subtitle choice make three changes; the
        // reads between them add none.
        QCOMPARE(spy.count(), 3);
    }

    void languagesAreSeededAtSignInWithoutOverriding()
    {
        PreferencePlatform platform;
        platform.systemLanguageIso3 = [] { return QStringLiteral("swe"); };
        PreferencePlatform::install(platform);
        StoreFixture f("{" + kProfile + ",\"pref_subtitle_language_s1_u1\":\"dan\"}");
        auto prefs = open(f);
        // The server offers three things: no audio language, ENG for subtitles and a subtitle
        // mode. The stored dan beats ENG, while the mode has no stored value and takes the
        // server's OnlyForced as forced.
        prefs->initLanguagePrefs({QString(), QStringLiteral("ENG"), QStringLiteral("OnlyForced")});
        QCoro::waitFor(prefs->flushPendingWrites());
        // The audio language was already seeded with "auto" at construction.
        QCOMPARE(prefs->get(D::defaultAudioLanguage), QStringLiteral("auto"));
        QCOMPARE(prefs->get(D::defaultSubtitleLanguage), QStringLiteral("dan"));
        QCOMPARE(prefs->get(D::subtitleMode), SubtitleMode::forced);

        // A second user on the same server with nothing stored, so neither the subtitle language
        // nor the mode has a value in the way.
        StoreFixture g("{\"pref_last_server_id\":\"s1\",\"pref_last_user_id\":\"u2\"}");
        auto other = open(g);
        // Undo the start-up seeding so that the server's choice can apply.
        QCoro::waitFor(g.store().remove(QStringLiteral("pref_audio_language_s1_u2")));
        other->initLanguagePrefs({QString(), QString(), QStringLiteral("Smart")});
        // The server names no language here, so both languages fall back to the system's swe. They
        // are read without a flush: the new values are visible as soon as the call returns.
        QCOMPARE(other->get(D::defaultAudioLanguage), QStringLiteral("swe"));
        QCOMPARE(other->get(D::defaultSubtitleLanguage), QStringLiteral("swe"));
        QCOMPARE(other->get(D::subtitleMode), SubtitleMode::foreign);
    }

    void freeTextReaders()
    {
        // Surrounding spaces and capitals do not matter, but an unknown word gives the default
        // mode.
        QCOMPARE(PreferenceTextReaders::normalizeMediaBarMode(QStringLiteral("  Gallery ")), QStringLiteral("gallery"));
        QCOMPARE(PreferenceTextReaders::normalizeMediaBarMode(QStringLiteral("carousel")), QStringLiteral("velkora"));
        QVERIFY(!PreferenceTextReaders::isMediaBarModeEnabled(QStringLiteral("OFF")));
        // An unknown mode is replaced by the default, which is an enabled one, so a damaged
        // setting does not switch the bar off.
        QVERIFY(PreferenceTextReaders::isMediaBarModeEnabled(QStringLiteral("nonsense")));
        QCOMPARE(PreferenceTextReaders::normalizeMediaBarContentType(QStringLiteral(" TVShows")), QStringLiteral("tvshows"));
        QCOMPARE(PreferenceTextReaders::normalizeSeasonalDensity(QStringLiteral("Heavy")), QStringLiteral("heavy"));
        QCOMPARE(PreferenceTextReaders::normalizeSeasonalDensity(std::nullopt), QStringLiteral("normal"));
        // Winter is accepted as another word for snow.
        QCOMPARE(PreferenceTextReaders::parseSeasonalSurprise(QStringLiteral("Winter")), std::optional<QString>(QStringLiteral("snow")));
        // The parse reader reports an unknown word as no value, while the normalize reader below
        // turns the same word into none, so callers can choose whether to notice it.
        QCOMPARE(PreferenceTextReaders::parseSeasonalSurprise(QStringLiteral("autumn")), std::nullopt);
        QCOMPARE(PreferenceTextReaders::normalizeSeasonalSurprise(QStringLiteral("autumn")), QStringLiteral("none"));
        // A country is two letters and comes back in capitals, whereas the special word other
        // comes back in lower case. Three letters, or a digit as in d1, give no value.
        QCOMPARE(PreferenceTextReaders::parseSeasonalRowCountry(QStringLiteral(" de ")), std::optional<QString>(QStringLiteral("DE")));
        QCOMPARE(PreferenceTextReaders::parseSeasonalRowCountry(QStringLiteral("Other")), std::optional<QString>(QStringLiteral("other")));
        QCOMPARE(PreferenceTextReaders::parseSeasonalRowCountry(QStringLiteral("deu")), std::nullopt);
        QCOMPARE(PreferenceTextReaders::parseCountryCode(QStringLiteral("d1")), std::nullopt);
        // The blank entry between the commas is dropped and does not become an empty holiday name.
        QCOMPARE(PreferenceTextReaders::parseSeasonalRowHiddenHolidays(QStringLiteral("easter, ,halloween")),
                 (QSet<QString>{QStringLiteral("easter"), QStringLiteral("halloween")}));
    }

    void idKeyedDeclarations()
    {
        // These declarations are built from an id on request, by appending it to a fixed prefix,
        // and need no open store.
        QCOMPARE(UserPreferences::librarySortBy(QStringLiteral("L1")).key(), QStringLiteral("library_sort_by_L1"));
        QCOMPARE(UserPreferences::librarySortBy(QStringLiteral("L1")).defaultValue(), LibrarySortBy::name);
        QCOMPARE(UserPreferences::libraryFavoriteFilter(QStringLiteral("L1")).key(), QStringLiteral("library_fav_filter_L1"));
        QCOMPARE(UserPreferences::setupWizardVersionForServer(QStringLiteral("s")).key(),
                 QStringLiteral("pref_setup_wizard_version_s"));
        StoreFixture f("{" + kProfile + "}");
        auto prefs = open(f);
        const auto genres = UserPreferences::libraryGenreFilters(QStringLiteral("L1"));
        // A profile is active, so a setting kept per profile would land under a key ending in
        // _s1_u1 and the raw read below would find nothing.
        QCoro::waitFor(prefs->set(genres, QStringList{QStringLiteral("Drama"), QStringLiteral("Comedy")}));
        // Library settings are not per profile.
        QCOMPARE(f.store().getStringList(QStringLiteral("library_genre_filters_L1")),
                 std::optional<QStringList>(QStringList{QStringLiteral("Drama"), QStringLiteral("Comedy")}));
        // The year filters of the same library have a key of their own, so they still give their
        // empty default after the genres were stored.
        QCOMPARE(prefs->get(UserPreferences::libraryYearFilters(QStringLiteral("L1"))), QStringList());
    }
};

TARVO_TEST_GUILESS_MAIN(DerivedPreferencesTest)
#include "test_derived_preferences.moc"
