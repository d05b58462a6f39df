/*
 * Checks how typed preferences are stored per profile, announced, migrated and kept apart from
 * access keys. A test seeds a StoreFixture with JSON, and constructing UserPreferences on it runs
 * the migrations, so many tests check the store straight after open(). The profile comes from
 * pref_last_server_id and pref_last_user_id in that same store, and writing another user id there
 * switches the profile of a live object. PreferencePlatform is process-wide state that has to be
 * reset between tests, and some declared defaults are fixed at first use, so the order of the
 * first test matters.
 */
#include "preference/home_section_config.h"
#include "preference/preference_catalog.h"
#include "preference/secret_store.h"
#include "preference/seerr_row_config.h"
#include "preference/user_preferences.h"

#include "preference_fixture.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::pref;
using tarvo::test::StoreFixture;
using D = PreferenceDeclarations;

namespace {

// Builds a preference file with a signed-in profile. The entries are raw JSON members without
// outer braces or a leading comma, and the ids are inserted without escaping, so a caller can pass
// JSON escapes in them.
QByteArray withProfile(const QByteArray &entries, const char *server = "s1", const char *user = "u1")
{
    QByteArray json = "{\"pref_last_server_id\":\"" + QByteArray(server) + "\",\"pref_last_user_id\":\""
        + QByteArray(user) + "\"";
    // Adding the comma for empty entries would leave a trailing one, which is not valid JSON.
    if (!entries.isEmpty())
        json += "," + entries;
    return json + "}";
}

// A credential store that refuses every write.
class BrokenSecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> get(const QString &) override { co_return std::nullopt; }
    QCoro::Task<void> set(const QString &, const QString &) override
    {
        // The co_return after the throw makes this function a coroutine. The exception is
        // therefore kept in the task and reaches whoever awaits it, instead of leaving the call
        // directly.
        throw std::runtime_error("no credential store");
        co_return;
    }
    QCoro::Task<void> remove(const QString &) override { co_return; }
    // It claims to be persistent, so the test deals with a store that fails on writing, not with
    // one that admits to keeping keys in memory.
    bool isPersistent() const override { return true; }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, which is what lets the first
// one see unused declarations. Helpers stay outside the slots section, or they would be run as
// tests.
class UserPreferencesTest : public QObject {
    Q_OBJECT

    std::shared_ptr<MemorySecretStore> m_secrets;

    // Gives the preferences a fresh, empty secret store and keeps a share of it for inspection. A
    // second call in one test replaces m_secrets, so afterwards it shows the newest store. The
    // fixture is passed by reference and must outlive the result, so tests declare it first.
    std::unique_ptr<UserPreferences> open(StoreFixture &f)
    {
        m_secrets = std::make_shared<MemorySecretStore>();
        return std::make_unique<UserPreferences>(f.store(), m_secrets);
    }

private slots:
    // Runs after each test, even a failed one, so that an installed platform with a fake language
    // or layout does not leak into the next.
    void cleanup() { PreferencePlatform::install({}); }

    // ---- declarations ------------------------------------------------------

    // Runs first: nothing may have used these declarations yet.
    void formFactorDefaultsAreFixedAtFirstUse()
    {
        // Opening preferences does not fix them early.
        StoreFixture f("{\"pref_last_server_id\":\"s\",\"pref_last_user_id\":\"u\",\"mediaBarMode\":\"x\"}");
        auto prefs = open(f);
        // Looking a declaration up by key must not fix its default either, so this happens before
        // the TV platform is installed.
        QVERIFY(findPreferenceDeclaration(QStringLiteral("pref_home_rows_style")));
        PreferencePlatform tv;
        tv.isTvLayout = [] { return true; };
        PreferencePlatform::install(tv);
        // These defaults depend on the platform and are reached through a function call, unlike
        // plain members such as D::maxBitrate. Getting the TV values shows that neither open() nor
        // the lookup above had fixed them.
        QCOMPARE(D::homeRowInfoOverlay().defaultValue(), true);
        QCOMPARE(D::homeRowsStyle().defaultValue(), HomeRowsStyle::v2);
        // The default is unaffected by the "x" stored under this key: stored values and declared
        // defaults are separate.
        QCOMPARE(D::mediaBarMode().defaultValue(), QStringLiteral("velkora"));
        PreferencePlatform::install({});
        QCOMPARE(D::homeRowInfoOverlay().defaultValue(), true); // fixed now
    }

    void everyDeclarationIsCatalogued()
    {
        const auto &all = allPreferenceDeclarations();
        // The totals are written out on purpose: adding or removing a declaration means changing
        // the figures here too.
        QCOMPARE(all.size(), 382);
        QSet<QString> keys;
        int scoped = 0;
        for (const PreferenceInfo &info : all) {
            keys.insert(info.key());
            QCOMPARE(info.declaration().key(), info.key());
            QCOMPARE(info.declaration().kind(), info.kind);
            scoped += info.scoped ? 1 : 0;
            // Comparing addresses shows that the lookup returns the catalogue's own entry. If two
            // entries shared a key, one of them would fail here.
            QVERIFY(findPreferenceDeclaration(info.key()) == &info);
            if (info.kind == PreferenceKind::Enum) {
                // The default has to be one of the enum's own values, so its index lies between 0
                // and enumCount - 1.
                QVERIFY(info.enumDefaultIndex() >= 0 && info.enumDefaultIndex() < info.enumCount);
            }
        }
        // A set drops duplicates, so a size equal to the list's proves that the keys are unique.
        QCOMPARE(keys.size(), 382);
        QCOMPARE(scoped, 318);
        // The set of scoped keys holds three more than the 318 scoped declarations, so the two
        // figures are not interchangeable.
        QCOMPARE(scopedPreferenceKeys().size(), 321);
        QVERIFY(scopedPreferenceKeys().contains(QStringLiteral("pref_show_clock")));
    }

    void declarationsKeepTheirKeysAndDefaults()
    {
        // Keys and defaults are a contract with existing files: a changed key loses the stored
        // value, and a changed default alters the setting for users who have not chosen one.
        QCOMPARE(D::maxBitrate.key(), QStringLiteral("pref_max_bitrate"));
        QCOMPARE(D::maxBitrate.defaultValue(), QStringLiteral("120"));
        // Colours are compared as 64-bit numbers. 0xFFFFFFFF is 4294967295 here, where a signed
        // 32-bit value would be -1.
        QCOMPARE(D::subtitlesTextColor.defaultValue(), 0xFFFFFFFFLL);
        QCOMPARE(D::subtitlesHdrTextColor.defaultValue(), 0xFF808080LL);
        QCOMPARE(D::subtitlesOffsetPosition.defaultValue(), 0.04);
        QCOMPARE(D::autoDownloadDeleteAfterHours.defaultValue(), -1);
        // The stored key does not follow the member's name, so it can't be derived from it.
        QCOMPARE(D::stillWatchingBehavior.key(), QStringLiteral("enable_still_watching"));
        QCOMPARE(D::stillWatchingBehavior.defaultValue(), StillWatchingBehavior::disabled);
        QCOMPARE(D::audioPassthroughMode.defaultValue(), AudioPassthroughMode::auto_);
        QCOMPARE(D::mediaSegmentActions.defaultValue(), QStringLiteral("intro:askToSkip,outro:askToSkip"));
        QCOMPARE(D::enabledRatings.defaultValue(), QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic"));
        QCOMPARE(D::hiddenNextUpSeries.defaultValue(), QStringLiteral("{}"));
        QCOMPARE(D::interfaceLayout.key(), QStringLiteral("pref_interface_layout"));
        QCOMPARE(D::performanceMode.key(), QStringLiteral("pref_performance_mode"));
        QCOMPARE(D::homeRowsStyle().key(), QStringLiteral("pref_home_rows_style"));
        QVERIFY(!UserPreferences::isScopedPreference(D::interfaceLayout.key()));
        QVERIFY(UserPreferences::isScopedPreference(D::tmdbApiKey.key()));
    }

    // ---- scoping -------------------------------------------------------------

    void writesGoToTheProfileAndReadsFallBackToTheBareKey()
    {
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        // The suffix is server id, underscore, user id: poster_size becomes poster_size_s1_u1, and
        // the bare key must stay absent.
        QCoro::waitFor(prefs->set(D::posterSize, PosterSize::large));
        QCOMPARE(f.text(QStringLiteral("poster_size_s1_u1")), QStringLiteral("large"));
        QVERIFY(!f.store().containsKey(QStringLiteral("poster_size")));
        QCOMPARE(prefs->get(D::posterSize), PosterSize::large);

        // Writing the user id straight to the store switches the profile at once; prefs is not
        // rebuilt or told about it.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u2")));
        // u2 has no value of its own and there is no bare one, so the default applies. Seeing
        // large here would mean that u1's choice had leaked.
        QCOMPARE(prefs->get(D::posterSize), PosterSize::medium);
        QCoro::waitFor(f.store().setString(QStringLiteral("poster_size"), QStringLiteral("small")));
        QCOMPARE(prefs->get(D::posterSize), PosterSize::small);
        // The effective key is the one that a write would use. It names u2's key although the
        // value just read came from the bare key.
        QCOMPARE(prefs->getEffectivePreference(D::posterSize).key(), QStringLiteral("poster_size_s1_u2"));
        // Not per profile: always the bare key.
        QCOMPARE(prefs->getEffectivePreference(D::hardwareDecoding).key(), QStringLiteral("hardware_decoding"));
    }

    void aBlankServerIdMeansNoProfile()
    {
        StoreFixture f(withProfile("", "  ", "u1"));
        auto prefs = open(f);
        // A blank id counts as missing even though the user id is valid. A suffix made from it
        // would tie values to a server that does not exist.
        QVERIFY(!prefs->profileSuffix());
        QCoro::waitFor(prefs->set(D::posterSize, PosterSize::large));
        QCOMPARE(f.text(QStringLiteral("poster_size")), QStringLiteral("large"));
    }

    void profileIdsAreTrimmed()
    {
        // The doubled backslash reaches the file as a JSON newline escape, so the stored user id
        // is "u1" followed by a line break. Both ids must lose their outer white space.
        StoreFixture f(withProfile("", " s1 ", "u1\\n"));
        auto prefs = open(f);
        QCOMPARE(prefs->profileSuffix(), std::optional<QString>(QStringLiteral("s1_u1")));
    }

    void containsPreferenceRules()
    {
        StoreFixture f("{\"poster_size\":\"large\",\"hardware_decoding\":true}");
        auto prefs = open(f);
        // A scoped setting counts as contained only when there is a profile, even though its bare
        // value is stored.
        QVERIFY(!prefs->containsPreference(D::posterSize)); // no profile
        QVERIFY(prefs->containsPreference(D::hardwareDecoding));
        // The second argument asks for a value of the profile's own, which a setting outside the
        // profiles can't have.
        QVERIFY(!prefs->containsPreference(D::hardwareDecoding, true));

        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_server_id"), QStringLiteral("s1")));
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1")));
        // With a profile, the bare value counts through the fallback, but not under the strict
        // form on the next line until the profile has written its own.
        QVERIFY(prefs->containsPreference(D::posterSize));
        QVERIFY(!prefs->containsPreference(D::posterSize, true));
        QCoro::waitFor(prefs->set(D::posterSize, PosterSize::small));
        QVERIFY(prefs->containsPreference(D::posterSize, true));
    }

    void homeRowImageTypeKeysAreScopedByPrefix()
    {
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        // The declaration is made at run time from the section, and its default depends on the
        // section too: thumb for the small library tiles, poster for resume.
        const auto tiles = UserPreferences::homeRowImageType(HomeSectionType::libraryTilesSmall);
        QCOMPARE(tiles.key(), QStringLiteral("homeRowImageType_smalllibrarytiles"));
        QCOMPARE(tiles.defaultValue(), ImageType::thumb);
        QCOMPARE(UserPreferences::homeRowImageType(HomeSectionType::resume).defaultValue(), ImageType::poster);
        // The key is missing from the fixed set, yet the write below lands under the profile's
        // key. Scoping therefore has to recognise the shared start of the key.
        QVERIFY(!scopedPreferenceKeys().contains(tiles.key()));
        QCoro::waitFor(prefs->set(tiles, ImageType::banner));
        QCOMPARE(f.text(QStringLiteral("homeRowImageType_smalllibrarytiles_s1_u1")), QStringLiteral("banner"));
    }

    void removingASettingRemovesProfileAndBareValues()
    {
        StoreFixture f(withProfile("\"poster_size\":\"small\",\"poster_size_s1_u1\":\"large\""));
        auto prefs = open(f);
        QCoro::waitFor(prefs->removePreference(D::posterSize));
        QVERIFY(!f.store().containsKey(QStringLiteral("poster_size")));
        QVERIFY(!f.store().containsKey(QStringLiteral("poster_size_s1_u1")));
        // Removing has to clear both levels. If a bare value were left behind, the fallback would
        // bring it back in place of the default.
        QCOMPARE(prefs->get(D::posterSize), PosterSize::medium);
    }

    void subtitleModeKeepsTheLanguageInStep()
    {
        PreferencePlatform platform;
        platform.systemLanguageIso3 = [] { return QStringLiteral("fin"); };
        PreferencePlatform::install(platform);
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        // Choosing none also writes an empty language. That is not the same as an absent key,
        // which text() reports as "<absent>".
        QCoro::waitFor(prefs->set(D::subtitleMode, SubtitleMode::none));
        QCOMPARE(f.text(QStringLiteral("pref_subtitle_language_s1_u1")), QString());
        // The profile now holds an (empty) language of its own: it stays empty.
        QCoro::waitFor(prefs->set(D::subtitleMode, SubtitleMode::always));
        QCOMPARE(prefs->get(D::defaultSubtitleLanguage), QString());

        // Another profile without a language gets the system language.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u2")));
        // The mode is written straight to the store, past prefs->set(), so that no empty language
        // is created with it. The change to foreign then finds no language and takes "fin" from
        // the platform.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_subtitle_mode_s1_u2"), QStringLiteral("none")));
        QCoro::waitFor(prefs->set(D::subtitleMode, SubtitleMode::foreign));
        QCOMPARE(f.text(QStringLiteral("pref_subtitle_language_s1_u2")), QStringLiteral("fin"));
    }

    void localeWithoutLanguageLeavesLanguagesUnset()
    {
        PreferencePlatform platform;
        platform.systemLanguageIso3 = [] { return QString(); };
        PreferencePlatform::install(platform);
        StoreFixture f(withProfile("\"pref_subtitle_mode_s1_u1\":\"none\""));
        auto prefs = open(f);
        // Opening with a profile seeds an audio language for it, so that key has to go before the
        // test can show that nothing puts it back.
        QCoro::waitFor(f.store().remove(QStringLiteral("pref_audio_language_s1_u1")));
        QCoro::waitFor(prefs->set(D::subtitleMode, SubtitleMode::flagged));
        // This call is not awaited, so the pending writes are flushed before the keys are checked.
        prefs->initLanguagePrefs({});
        QCoro::waitFor(prefs->flushPendingWrites());
        for (const char *key : {"pref_subtitle_language_s1_u1", "pref_subtitle_language",
                                "pref_audio_language_s1_u1", "pref_audio_language"})
            QVERIFY2(!f.store().containsKey(QLatin1String(key)), key);
    }

    void subtitleModeWithoutAProfileFillsTheBareLanguage()
    {
        PreferencePlatform platform;
        platform.systemLanguageIso3 = [] { return QStringLiteral("deu"); };
        PreferencePlatform::install(platform);
        // The bare language is stored but empty. Without a profile that counts as not chosen and
        // is filled with "deu", whereas an empty language in a profile stays empty.
        StoreFixture f("{\"pref_subtitle_mode\":\"none\",\"pref_subtitle_language\":\"\"}");
        auto prefs = open(f);
        QCoro::waitFor(prefs->set(D::subtitleMode, SubtitleMode::flagged));
        QCOMPARE(f.text(QStringLiteral("pref_subtitle_language")), QStringLiteral("deu"));
    }

    // ---- notification ----------------------------------------------------

    void eachWriteNotifiesOnceAfterItCompletes()
    {
        StoreFixture f;
        auto prefs = open(f);
        QSignalSpy spy(prefs.get(), &UserPreferences::changed);
        // The task is kept instead of awaited, so the moment between starting the write and its
        // completion can be observed.
        auto task = prefs->set(D::hardwareDecoding, true);
        QCOMPARE(spy.count(), 0); // the file write has not completed yet
        // A QCoro task can be moved but not copied, so it has to be handed over with std::move.
        QCoro::waitFor(std::move(task));
        QCOMPARE(spy.count(), 1);
        // The revision starts at zero and has gone up with the one completed write.
        QCOMPARE(prefs->revision(), 1);
        QVERIFY(prefs->get(D::hardwareDecoding));
        QCoro::waitFor(prefs->removePreference(D::hardwareDecoding));
        QCOMPARE(spy.count(), 2);
    }

    // Watchers hear the declared key of each write (a profile's write too),
    // once per write or batch, and nothing of other keys.
    void watchersHearOnlyTheirKeys()
    {
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        QSignalSpy keys(prefs.get(), &UserPreferences::keysChanged);
        int poster = 0;
        int player = 0;
        // The context is an object of its own so that it can be destroyed while prefs lives on;
        // that is what ends the watches.
        auto context = std::make_unique<QObject>();
        prefs->watch(context.get(), [&] { ++poster; }, D::posterSize);
        prefs->watch(context.get(), [&] { ++player; }, D::cropBlackBars, D::playerVolume);

        QCoro::waitFor(prefs->set(D::posterSize, PosterSize::large)); // kept per profile
        QCOMPARE(keys.count(), 1);
        // The signal carries the declared key, poster_size, and not the stored poster_size_s1_u1,
        // so watchers need not know the profile.
        QCOMPARE(keys.at(0).at(0).value<QSet<QString>>(), QSet<QString>{D::posterSize.key()});
        QCOMPARE(poster, 1);
        QCOMPARE(player, 0);

        UserPreferences *p = prefs.get();
        QCoro::waitFor(prefs->batchNotifications([p]() -> QCoro::Task<void> {
            co_await p->set(D::cropBlackBars, true);
            co_await p->set(D::playerVolume, 50.0);
            co_await p->set(D::hardwareDecoding, true);
        }));
        QCOMPARE(keys.count(), 2);
        // The batch reports the union of its keys in one signal, including hardwareDecoding, which
        // neither watcher asked for.
        QCOMPARE(keys.at(1).at(0).value<QSet<QString>>(),
                 (QSet<QString>{D::cropBlackBars.key(), D::playerVolume.key(), D::hardwareDecoding.key()}));
        // Two of the keys that this watcher follows have changed, but it is called once for the
        // batch, not once per key.
        QCOMPARE(player, 1);
        QCOMPARE(poster, 1);

        QCoro::waitFor(prefs->removePreference(D::posterSize));
        QCOMPARE(poster, 2);
        // Destroying the context must drop the callbacks: they hold references to local counters
        // and would otherwise outlive what their owner guarantees.
        context.reset();
        QCoro::waitFor(prefs->set(D::posterSize, PosterSize::small));
        QCOMPARE(poster, 2);
    }

    void nestedBatchesNotifyOnceAtTheOuterEnd()
    {
        StoreFixture f;
        auto prefs = open(f);
        QSignalSpy spy(prefs.get(), &UserPreferences::changed);
        UserPreferences *p = prefs.get();
        QCoro::waitFor(prefs->batchNotifications([p]() -> QCoro::Task<void> {
            co_await p->set(D::hardwareDecoding, true);
            // A coroutine lambda reads its captures from the closure, not from the coroutine's own
            // frame. Naming the closure keeps it alive while the batch below is awaited.
            const auto inner = [p]() -> QCoro::Task<void> {
                co_await p->set(D::cropBlackBars, true);
                co_await p->set(D::playerVolume, 50.0);
            };
            // The end of the inner batch must stay silent because the outer one is still open.
            // Four writes in total give one signal.
            co_await p->batchNotifications(inner);
            co_await p->set(D::videoStartDelay, 3);
        }));
        QCOMPARE(spy.count(), 1);
        // A batch without a write has nothing to report, so the count stays at one.
        QCoro::waitFor(prefs->batchNotifications([]() -> QCoro::Task<void> { co_return; }));
        QCOMPARE(spy.count(), 1);
    }

    void aFailingBatchStillNotifiesThenFails()
    {
        StoreFixture f;
        auto prefs = open(f);
        QSignalSpy spy(prefs.get(), &UserPreferences::changed);
        UserPreferences *p = prefs.get();
        auto task = prefs->batchNotifications([p]() -> QCoro::Task<void> {
            co_await p->set(D::hardwareDecoding, true);
            throw std::runtime_error("boom");
        });
        QString message;
        // The original exception has to come out of the batch with its type and message intact.
        QVERIFY(test::failsWith<std::runtime_error>(std::move(task), &message));
        QCOMPARE(message, QStringLiteral("boom"));
        // The write before the throw did complete, so listeners must hear of it although the batch
        // failed.
        QCOMPARE(spy.count(), 1);
        // The batch is over: the next write notifies on its own.
        QCoro::waitFor(prefs->set(D::cropBlackBars, true));
        // If the failed batch still counted as open, this write would be held back and the count
        // would stay at one.
        QCOMPARE(spy.count(), 2);
    }

    // ---- start-up migrations -------------------------------------------

    void bareValuesBecomeTheProfilesWithTheirKind()
    {
        // The entries mix text, fractional and whole numbers and booleans, because the carry-over
        // must keep each value's kind as well as its content.
        StoreFixture f(withProfile("\"poster_size\":\"small\",\"subtitles_text_size\":24.5,"
                                   "\"syncplay_extra_time_offset\":-3.0,\"pref_enable_tv_queuing\":false,"
                                   "\"showChapterMarkers\":true,\"next_up_timeout\":5000,"
                                   "\"pref_show_clock\":true,\"player_volume\":80.0"));
        auto prefs = open(f);
        // Reopening before the checks makes them read the stored result of the constructor's
        // migrations.
        f.reopen();
        PreferenceStore &s = f.store();
        QCOMPARE(f.text(QStringLiteral("poster_size_s1_u1")), QStringLiteral("small"));
        QVERIFY(!s.containsKey(QStringLiteral("poster_size")));
        // The typed getters check the kind too: 24.5 has to come back as a double, and 5000
        // further down as an integer.
        QCOMPARE(s.getDouble(QStringLiteral("subtitles_text_size_s1_u1")), std::optional<double>(24.5));
        QCOMPARE(s.getDouble(QStringLiteral("syncplay_extra_time_offset_s1_u1")), std::optional<double>(-3.0));
        QCOMPARE(s.getInt(QStringLiteral("next_up_timeout_s1_u1")), std::optional<qint64>(5000));
        QCOMPARE(s.getBool(QStringLiteral("showChapterMarkers_s1_u1")), std::optional<bool>(true));
        QCOMPARE(s.getBool(QStringLiteral("pref_show_clock_s1_u1")), std::optional<bool>(true));
        // Media queuing switched off before stays off (no override by the
        // "always on" repair).
        QCOMPARE(s.getBool(QStringLiteral("pref_enable_tv_queuing_s1_u1")), std::optional<bool>(false));
        // Not per profile: untouched.
        QCOMPARE(s.getDouble(QStringLiteral("player_volume")), std::optional<double>(80.0));
    }

    void anExistingProfileValueWinsOverTheBareOne()
    {
        StoreFixture f(withProfile("\"poster_size\":\"small\",\"poster_size_s1_u1\":\"large\""));
        auto prefs = open(f);
        QCOMPARE(prefs->get(D::posterSize), PosterSize::large);
        // The losing bare value is removed, not just ignored. Otherwise it would serve as the
        // fallback for other profiles.
        QVERIFY(!f.store().containsKey(QStringLiteral("poster_size")));
    }

    void withoutAProfileNothingIsCarriedOver()
    {
        StoreFixture f("{\"poster_size\":\"small\",\"pref_enable_tv_queuing\":false}");
        auto prefs = open(f);
        QCOMPARE(f.text(QStringLiteral("poster_size")), QStringLiteral("small"));
        // Two keys went in and two remain: without a profile no suffixed copy is made and no
        // seeded value is added.
        QCOMPARE(f.store().keys().size(), 2);
    }

    void mediaBarContentTypeIsRepairedUnderEveryVariant()
    {
        // Four cases in one file: a known word in need of trimming and lower case, an unknown
        // word, a valid word under a profile that is not signed in, and a key that merely starts
        // the same.
        StoreFixture f("{\"mediaBarContentType\":\" Movies \",\"mediaBarContentType_s1_u1\":\"series\","
                       "\"mediaBarContentType_s2_u9\":\"tvshows\",\"mediaBarContentTypeX\":\"junk\"}");
        auto prefs = open(f);
        QCOMPARE(f.text(QStringLiteral("mediaBarContentType")), QStringLiteral("movies"));
        // "series" is not an accepted value, so it is replaced by both and not mapped to tvshows.
        QCOMPARE(f.text(QStringLiteral("mediaBarContentType_s1_u1")), QStringLiteral("both"));
        QCOMPARE(f.text(QStringLiteral("mediaBarContentType_s2_u9")), QStringLiteral("tvshows"));
        // A variant is the bare key or the key followed by an underscore and a suffix. A plain
        // prefix match would have changed this entry as well.
        QCOMPARE(f.text(QStringLiteral("mediaBarContentTypeX")), QStringLiteral("junk"));

        // A bare value carried over to the profile in the same start is repaired too.
        StoreFixture g(withProfile("\"mediaBarContentType\":\"Movies\""));
        // The order matters: the carry-over has to run before the repair, or "Movies" would arrive
        // in the profile with its capital letter.
        auto other = open(g);
        QCOMPARE(g.text(QStringLiteral("mediaBarContentType_s1_u1")), QStringLiteral("movies"));
        QVERIFY(!g.store().containsKey(QStringLiteral("mediaBarContentType")));
    }

    void theProfileGetsItsOwnAudioLanguage()
    {
        StoreFixture f(withProfile("\"pref_audio_language\":\"  \""));
        auto prefs = open(f);
        // Migration 1 moved the blank bare value; migration 3 leaves a profile
        // value alone once it exists.
        QCOMPARE(f.text(QStringLiteral("pref_audio_language_s1_u1")), QStringLiteral("  "));

        StoreFixture g(withProfile(""));
        auto other = open(g);
        // With nothing stored at all, the profile gets an explicit auto instead of relying on the
        // bare key.
        QCOMPARE(g.text(QStringLiteral("pref_audio_language_s1_u1")), QStringLiteral("auto"));
    }

    void seerrMigrations()
    {
        // Just two rows are stored for u1, so the result also shows that a partial list is
        // completed.
        const QString rows = SeerrRowConfig::toJsonString(SeerrRowConfig::defaults().mid(0, 2));
        StoreFixture f(withProfile("\"jellyseerrBlockNsfw\":true,\"pref_display_seerr_rows\":false,"
                                   "\"seerr_rows_config_u1\":" + QJsonValueText(rows) + ",\"seerr_rows_config_u2\":\"\""));
        auto prefs = open(f);
        // The value moves to the new name and into the profile in the same start.
        QCOMPARE(f.store().getBool(QStringLiteral("seerrBlockNsfw_s1_u1")), std::optional<bool>(true));
        QVERIFY(f.store().containsKey(QStringLiteral("jellyseerrBlockNsfw"))); // the old key stays
        QVERIFY(!f.store().containsKey(QStringLiteral("pref_display_seerr_rows")));
        // The switch applied to all rows, so turning it off has to disable them for both users: u1
        // with two stored rows and u2 with an empty text. Both must end with the full 13.
        for (const char *key : {"seerr_rows_config_u1", "seerr_rows_config_u2"}) {
            const auto parsed = SeerrRowConfig::fromJsonString(f.text(QLatin1String(key)));
            QCOMPARE(parsed.size(), 13);
            for (const SeerrRowConfig &row : parsed)
                QVERIFY(!row.enabled);
        }

        StoreFixture g("{\"pref_display_seerr_rows\":true,\"seerr_rows_config_u1\":\"\"}");
        auto other = open(g);
        QVERIFY(!g.store().containsKey(QStringLiteral("pref_display_seerr_rows")));
        // When the rows were shown there is nothing to disable, so the empty configuration stays
        // empty and just the old switch is removed.
        QCOMPARE(g.text(QStringLiteral("seerr_rows_config_u1")), QString());
    }

    void twentyFourHourClockIsSeededFromTheSystem()
    {
        PreferencePlatform platform;
        platform.alwaysUse24HourFormat = [] { return true; };
        PreferencePlatform::install(platform);
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        QCOMPARE(f.store().getBool(QStringLiteral("pref_use_24_hour_clock_s1_u1")), std::optional<bool>(true));

        // A stored false is a choice, not a gap, so the system's 24-hour format must not replace
        // it.
        StoreFixture g(withProfile("\"pref_use_24_hour_clock_s1_u1\":false"));
        auto other = open(g);
        QCOMPARE(g.store().getBool(QStringLiteral("pref_use_24_hour_clock_s1_u1")), std::optional<bool>(false));

        // A profile signing in after the start reads the system's format too,
        // until it chooses one; the profile that chose 12 hours keeps it.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u2")));
        // u2 was not present when the constructor seeded u1, so this true comes from the platform
        // at the time of reading.
        QVERIFY(prefs->get(UserPreferences::use24HourClock));
        QCoro::waitFor(prefs->set(UserPreferences::use24HourClock, false));
        QVERIFY(!prefs->get(UserPreferences::use24HourClock));
        QCoro::waitFor(g.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1")));
        QVERIFY(!other->get(UserPreferences::use24HourClock));

        // A system that asks for 12 hours leaves the plain default.
        PreferencePlatform::install(PreferencePlatform{});
        // A third user is needed: u1 already has a stored true and u2 a stored false, and either
        // would hide the default.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u3")));
        QVERIFY(!prefs->get(UserPreferences::use24HourClock));
    }

    void screensaverLayout_data()
    {
        // The entries are members for withProfile(), mostly with keys that already carry the s1_u1
        // suffix, so they do not depend on the carry-over from bare keys.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("expected"); // backdrop, component, movement
        // The logo mode wins over the clock mode: bouncing alone would choose the clock as the
        // component, as a later row shows.
        QTest::newRow("logo mode") << QByteArray("\"pref_screensaver_mode_s1_u1\":\"logo\","
                                                 "\"pref_screensaver_clock_mode_s1_u1\":\"bouncing\"")
                                   << QStringList{"black", "velkoraLogo", "fast"};
        // Library mode settles the backdrop and nothing else; component and movement stay absent
        // and so keep their defaults.
        QTest::newRow("library mode") << QByteArray("\"pref_screensaver_mode_s1_u1\":\"library\"")
                                      << QStringList{"library", "<absent>", "<absent>"};
        QTest::newRow("bouncing clock") << QByteArray("\"pref_screensaver_clock_mode_s1_u1\":\"bouncing\"")
                                        << QStringList{"<absent>", "clock", "fast"};
        QTest::newRow("corner clock") << QByteArray("\"pref_screensaver_clock_mode_s1_u1\":\"staticCorner\"")
                                      << QStringList{"<absent>", "clock", "staticCorner"};
        QTest::newRow("clock off") << QByteArray("\"pref_screensaver_clock_mode_s1_u1\":\"off\"")
                                   << QStringList{"<absent>", "none", "fast"};
        // An unknown clock mode writes nothing at all, rather than a guessed component or
        // movement.
        QTest::newRow("unknown clock") << QByteArray("\"pref_screensaver_clock_mode_s1_u1\":\"spin\"")
                                       << QStringList{"<absent>", "<absent>", "<absent>"};
        // A stored movement stops the whole clock migration, not just its own key: off would
        // otherwise have set the component to none.
        QTest::newRow("movement already chosen")
            << QByteArray("\"pref_screensaver_clock_mode_s1_u1\":\"off\",\"pref_screensaver_movement_s1_u1\":\"slow\"")
            << QStringList{"<absent>", "<absent>", "slow"};
        // This needs two steps in one start: the bare mode first becomes the profile's, then it is
        // turned into the new layout keys.
        QTest::newRow("carried over from the bare key")
            << QByteArray("\"pref_screensaver_mode\":\"logo\"") << QStringList{"black", "velkoraLogo", "fast"};
    }

    void screensaverLayout()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, expected);
        StoreFixture f(withProfile(stored));
        auto prefs = open(f);
        QCOMPARE(f.text(QStringLiteral("pref_screensaver_backdrop_s1_u1")), expected.at(0));
        QCOMPARE(f.text(QStringLiteral("pref_screensaver_component_s1_u1")), expected.at(1));
        QCOMPARE(f.text(QStringLiteral("pref_screensaver_movement_s1_u1")), expected.at(2));
    }

    void constructionOnAnUnopenedStoreFails()
    {
        // The store is constructed but not opened. The preferences must refuse it at once, before
        // any migration works on a store without loaded values.
        PreferenceStore store(QStringLiteral("/nonexistent/preferences.json"));
        QVERIFY_THROWS_EXCEPTION(PreferenceStateError, std::make_unique<UserPreferences>(store));
    }

    // ---- access keys -------------------------------------------------------

    void accessKeysMoveOutOfThePreferenceFile()
    {
        // Three places for a key: bare, another user on the same server, and a different server.
        // All of them have to leave the file, not just the signed-in profile's.
        StoreFixture f(withProfile("\"tmdbApiKey\":\"bare-key\",\"mdblistApiKey_s1_u2\":\"other-profile\","
                                   "\"tmdbApiKey_s9_u9\":\"far-away\""));
        auto prefs = open(f);
        QCOMPARE(prefs->get(D::tmdbApiKey), QStringLiteral("bare-key"));
        // The removals may still be queued after construction, and the file is read directly
        // below.
        QCoro::waitFor(f.store().flushPendingWrites());
        f.reopen();
        for (const QString &key : f.store().keys())
            QVERIFY2(!key.contains(QLatin1String("ApiKey")), qPrintable(key));
        QFile file(f.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are searched as well, since the list of keys alone would not show a value
        // left under some other name.
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("bare-key") && !bytes.contains("other-profile") && !bytes.contains("far-away"));
        // The bare value became the signed-in profile's, the others keep their key.
        QCOMPARE(m_secrets->values().value(QStringLiteral("tmdbApiKey_s1_u1")), QStringLiteral("bare-key"));
        QCOMPARE(m_secrets->values().value(QStringLiteral("mdblistApiKey_s1_u2")), QStringLiteral("other-profile"));
        QCOMPARE(m_secrets->values().value(QStringLiteral("tmdbApiKey_s9_u9")), QStringLiteral("far-away"));
    }

    void anAccessKeyIsPerProfileAndNeverWrittenToTheFile()
    {
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        QSignalSpy spy(prefs.get(), &UserPreferences::changed);
        QCoro::waitFor(prefs->set(D::mdblistApiKey, QStringLiteral("secret-1")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(prefs->get(D::mdblistApiKey), QStringLiteral("secret-1"));
        QVERIFY(prefs->containsPreference(D::mdblistApiKey, true));
        QCOMPARE(m_secrets->values().value(QStringLiteral("mdblistApiKey_s1_u1")), QStringLiteral("secret-1"));
        // Neither the profile's key nor the bare one may reach the preference store, although the
        // write is announced like others.
        QVERIFY(!f.store().containsKey(QStringLiteral("mdblistApiKey_s1_u1")));
        QVERIFY(!f.store().containsKey(QStringLiteral("mdblistApiKey")));

        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u2")));
        // After a change of profile its keys are loaded from the secret store. u2 has none, and
        // must not see the one that u1 saved.
        QCoro::waitFor(prefs->loadSecrets());
        QCOMPARE(prefs->get(D::mdblistApiKey), QString());

        // Removed while u2 is signed in, so u1's entry has to survive, unlike a shared bare value,
        // which removal also clears.
        QCoro::waitFor(prefs->removePreference(D::mdblistApiKey));
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1")));
        QCOMPARE(prefs->get(D::mdblistApiKey), QStringLiteral("secret-1")); // only u2's was removed
    }

    void accessKeysAreLoadedFromTheCredentialStore()
    {
        StoreFixture f(withProfile(""));
        // open() would create an empty secret store, so this test builds its own and fills it
        // before the preferences exist.
        auto secrets = std::make_shared<MemorySecretStore>();
        QCoro::waitFor(secrets->set(QStringLiteral("tmdbApiKey_s1_u1"), QStringLiteral("stored-before")));
        UserPreferences prefs(f.store(), secrets);
        QSignalSpy spy(&prefs, &UserPreferences::changed);
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(prefs.get(D::tmdbApiKey), QStringLiteral("stored-before"));
        // Loading has to announce the key, so that readers who saw an empty value refresh. The
        // exact number of signals is left open.
        QVERIFY(spy.count() >= 1);
    }

    void aKeyTheCredentialStoreRefusesStaysWhereItWas()
    {
        StoreFixture f("{\"tmdbApiKey\":\"kept\"}");
        UserPreferences prefs(f.store(), std::make_shared<BrokenSecretStore>());
        // Waiting for queued writes makes sure that no removal is still under way when the key is
        // looked up.
        QCoro::waitFor(f.store().flushPendingWrites());
        // The key may leave the file only once the credential store has accepted it; otherwise a
        // refused write would lose it for good.
        QCOMPARE(f.text(QStringLiteral("tmdbApiKey")), QStringLiteral("kept"));
        QCOMPARE(prefs.get(D::tmdbApiKey), QStringLiteral("kept"));
    }

    // ---- access by key -------------------------------------------------------

    void valuesByKey()
    {
        StoreFixture f(withProfile(""));
        auto prefs = open(f);
        // Nothing is stored yet, so these are the declared defaults. An enum appears by its stored
        // name, not as a number.
        QCOMPARE(prefs->value(QStringLiteral("pref_subtitle_mode")), QVariant(QStringLiteral("flagged")));
        QCOMPARE(prefs->value(QStringLiteral("skipForwardLength")).toLongLong(), 30000);
        QVERIFY(!prefs->value(QStringLiteral("no_such_key")).isValid());

        // setValue() reports at once whether the key and value are acceptable and does not return
        // a task, so the writes are flushed below before the results are read.
        QVERIFY(prefs->setValue(QStringLiteral("pref_subtitle_mode"), QStringLiteral("forced")));
        // A double is accepted for an integer setting when it is whole: 15000.0 becomes 15000,
        // while 1.5 further down is refused instead of cut to 1.
        QVERIFY(prefs->setValue(QStringLiteral("skipForwardLength"), 15000.0));
        // The other direction works too: the integer 18 is stored as the double 18.0, which the
        // typed getter below confirms.
        QVERIFY(prefs->setValue(QStringLiteral("subtitles_text_size"), 18));
        QVERIFY(!prefs->setValue(QStringLiteral("pref_subtitle_mode"), QStringLiteral("sometimes")));
        QVERIFY(!prefs->setValue(QStringLiteral("skipForwardLength"), QStringLiteral("fast")));
        QVERIFY(!prefs->setValue(QStringLiteral("skipForwardLength"), 1.5));
        QVERIFY(!prefs->setValue(QStringLiteral("no_such_key"), true));
        QCoro::waitFor(prefs->flushPendingWrites());
        // The refused calls came after the accepted ones, so these values also show that a refusal
        // leaves the earlier value in place.
        QCOMPARE(prefs->get(D::subtitleMode), SubtitleMode::forced);
        QCOMPARE(prefs->get(D::skipForwardLength), 15000);
        QCOMPARE(prefs->get(D::subtitlesTextSize), 18.0);
        QCOMPARE(f.store().getDouble(QStringLiteral("subtitles_text_size_s1_u1")), std::optional<double>(18.0));
        QVERIFY(prefs->contains(QStringLiteral("skipForwardLength")));
    }

private:
    // Wraps text as a JSON string so that a JSON document can be stored inside another: {"a":1}
    // becomes "{\"a\":1}". Just quotes and backslashes are escaped, so the text must not contain
    // control characters.
    static QByteArray QJsonValueText(const QString &text)
    {
        QByteArray out = "\"";
        for (QChar c : text) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                out += '\\';
            out += QString(c).toUtf8();
        }
        return out + "\"";
    }
};

// As in the other test source, the generated meta-object code is included after the class because
// the class is declared in a source file.
TARVO_TEST_GUILESS_MAIN(UserPreferencesTest)
#include "test_user_preferences.moc"
