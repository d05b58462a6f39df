// The settings that travel to the companion plugin, against the loopback fake
// server in virtual time: the synced-field table and its codecs, the
// debounced push with its snapshots, the apply of the server's settings in one
// batch, the home rows made from what the plugin sends, and the sign-in sync.
#include "rows_fixture.h"

#include "data/services/plugin_home_sections.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/synced_fields.h"
#include "preference/preference_enums.h"

#include "test_registry.h"

#include <QtTest>

#include <set>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;
using OJson = nlohmann::ordered_json;
using Availability = PluginSyncService::Availability;

// The ping answer that makes refreshAvailability() report available: the plugin is there and its
// settings sync is on.
const json kAvailable = {{"installed", true}, {"settingsSyncEnabled", true}};

// Joins the rows fixture to a PluginSyncService that shares its preferences and virtual clock. The
// service keeps a callback holding this harness's address, so the harness must stay where it was
// built. Sync itself is off until syncOn() is called.
struct SyncHarness {
    RowsHarness h{FakeFlavour::jellyfin};
    std::shared_ptr<PluginSyncService> plugin;

    explicit SyncHarness(bool withPlugin = true)
    {
        // This only prepares the server's answer. The service learns of it when syncOn() asks, so
        // a test can still see how it behaves before that.
        if (withPlugin)
            fake().ping = kAvailable;
        PluginSyncService::Collaborators c;
        c.preferences = h.preferences;
        c.clock = h.clock;
        // The client is looked up at each call, so the service gets whichever one the fixture
        // holds at that moment.
        c.currentClient = [this] { return h.client; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
        // Table fields such as the API keys are applied only when a last server is stored; without
        // this value only the composite settings would be taken over.
        h.await(h.store->setString(QStringLiteral("pref_last_server_id"), QStringLiteral("srv")));
    }
    FakeContentPlugin &fake() { return h.server.contentPlugin(); }
    // Counts requests that reached the server for any profile, including those it answered with an
    // error.
    int pushes() const { return h.count(QStringLiteral("^/Velkora/Settings/Profile/"), "POST"); }
    // Parsed as ordered JSON because the tests check the order of the members; the plain json type
    // would sort them by name. Without a push the result is null.
    OJson lastPushBody() const
    {
        const QList<FakeRequest> posts = h.requests(QStringLiteral("^/Velkora/Settings/Profile/"), "POST");
        return posts.isEmpty() ? OJson() : OJson::parse(posts.last().body.toStdString());
    }
    // Pushing needs both the user's switch and a plugin known to be available, so a test that
    // expects a push calls this first.
    void syncOn()
    {
        h.await(h.preferences->set(D::pluginSyncEnabled, true));
        QCOMPARE(h.await(plugin->refreshAvailability(h.client)), Availability::available);
    }
    // An unknown key is a mistake in the test itself, so it aborts the run; that is also why no
    // return follows the loop.
    const SyncedField &field(const char *key) const
    {
        for (const SyncedField &f : syncedFields()) {
            if (f.key == key)
                return f;
        }
        qFatal("no synced field %s", key);
    }
    void apply(const OJson &settings)
    {
        h.await(plugin->applyServerSettings(h.client, QStringLiteral("desktop"), settings));
    }
};

} // namespace

class TestSettingsSync : public QObject {
    Q_OBJECT

private slots:
    void tableHasEveryKeyOnceInItsOrder()
    {
        const QList<SyncedField> &fields = syncedFields();
        // A new field changes this total and the count of its codec below. The nine counts add up
        // to 306, so no field can use a codec that is not listed.
        QCOMPARE(fields.size(), 306);
        std::set<std::string> keys;
        std::map<SyncCodec, int> codecs;
        for (const SyncedField &f : fields) {
            // The insert reports false for a key already present, and the message then names the
            // duplicate.
            QVERIFY2(keys.insert(f.key).second, f.key.c_str());
            ++codecs[f.codec];
        }
        QCOMPARE(codecs[SyncCodec::boolean], 145);
        QCOMPARE(codecs[SyncCodec::integer], 19);
        QCOMPARE(codecs[SyncCodec::text], 27);
        QCOMPARE(codecs[SyncCodec::enumName], 68);
        QCOMPARE(codecs[SyncCodec::intAsText], 2);
        QCOMPARE(codecs[SyncCodec::textAsInt], 1);
        QCOMPARE(codecs[SyncCodec::decimal], 9);
        QCOMPARE(codecs[SyncCodec::colorAsText], 6);
        QCOMPARE(codecs[SyncCodec::csvList], 29);
        QCOMPARE(fields.first().key, std::string("hiddenContinueWatchingItems"));
        QCOMPARE(fields.last().key, std::string("videoStartDelay"));
        // The plugin's key, never the storage key, travels.
        SyncHarness s;
        // The two names differ here: "visualTheme" goes over the wire while the value is stored
        // under "app_theme_id".
        QCOMPARE(s.field("visualTheme").preferenceKey, QStringLiteral("app_theme_id"));
        QCOMPARE(s.field("homeImageTypeContinueWatching").extras.enumValues,
                 (QStringList{QStringLiteral("poster"), QStringLiteral("thumb"), QStringLiteral("banner")}));
        // These two fields are taken from the server but never sent to it, which is why a push
        // carries 304 of the 306 keys.
        QVERIFY(s.field("tmdbApiKey").extras.receiveOnly && s.field("mdblistApiKey").extras.receiveOnly);
    }

    void encoder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("json");
        // Colours are stored as a 64-bit integer in alpha, red, green, blue order and written with
        // eight digits. 0x0000FF00 must keep its leading zeros and become "#0000FF00", or the
        // alpha would be lost.
        QTest::newRow("opaque white") << "subtitlesTextColor" << QVariant(qint64(0xFFFFFFFF)) << "\"#FFFFFFFF\"";
        QTest::newRow("green, alpha 0") << "subtitlesTextColor" << QVariant(qint64(0x0000FF00)) << "\"#0000FF00\"";
        // The text is split at commas and empty items are dropped, but an item is not trimmed:
        // "search " keeps its trailing space.
        QTest::newRow("list items, blanks kept") << "bottomNavbarTabs" << QVariant(QStringLiteral(",home,,search ")) << "[\"home\",\"search \"]";
        QTest::newRow("text as integer") << "mediaBarItemCount" << QVariant(QStringLiteral("25")) << "25";
        // Text that does not parse is not sent as it stands; the encoder falls back to 10, so the
        // plugin still receives an integer.
        QTest::newRow("text not a number") << "mediaBarItemCount" << QVariant(QStringLiteral("many")) << "10";
        QTest::newRow("integer as text") << "detailsScreenBlur" << QVariant(qint64(15)) << "\"15\"";
        QTest::newRow("enum name") << "visualTheme" << QVariant(QStringLiteral("neonPulse")) << "\"neonPulse\"";
        QTest::newRow("real stays real") << "subtitlesTextSize" << QVariant(0.5) << "0.5";
    }
    void encoder()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, json);
        SyncHarness s;
        const SyncedField &f = s.field(key.toStdString().c_str());
        PreferenceValue value;
        // The variant's type chooses the alternative of the preference value. The rows therefore
        // wrap integers in qint64: a plain int would match neither numeric branch and would be
        // stored as text.
        if (stored.typeId() == QMetaType::LongLong)
            value = stored.toLongLong();
        else if (stored.typeId() == QMetaType::Double)
            value = stored.toDouble();
        else
            value = stored.toString();
        // Comparing the dumped text tells 15 from "15", which is the whole difference between some
        // of the codecs.
        QCOMPARE(QString::fromStdString(encodeSyncedValue(f, value).dump()), json);
    }

    // What the plugin sends, and what is stored (an empty column: unchanged).
    void applier_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QVariant>("expected");
        // The match ignores letter case, but the name is stored in the table's own spelling.
        QTest::newRow("enum, any letter case") << "visualTheme" << "\"NEONPULSE\"" << QVariant(QStringLiteral("neonPulse"));
        // A value of the wrong JSON type is ignored rather than converted. The same holds for the
        // bool, integer and text rows below, each of which takes exactly one JSON type.
        QTest::newRow("enum as a number") << "visualTheme" << "3" << QVariant();
        QTest::newRow("enum not offered here") << "navbarPosition" << "\"bottom\"" << QVariant();
        QTest::newRow("detail style") << "detailScreenStyle" << "\"MODERN\"" << QVariant(QStringLiteral("modern"));
        QTest::newRow("bool as text") << "cardFocusExpansion" << "\"true\"" << QVariant();
        QTest::newRow("bool") << "cardFocusExpansion" << "true" << QVariant(true);
        QTest::newRow("int as text") << "detailsScreenBlur" << "\"15\"" << QVariant(qint64(15));
        QTest::newRow("int as text, a number") << "detailsScreenBlur" << "15" << QVariant();
        QTest::newRow("text as int") << "mediaBarItemCount" << "25" << QVariant(QStringLiteral("25"));
        QTest::newRow("text as int, a text") << "mediaBarItemCount" << "\"25\"" << QVariant();
        // Six digits carry no alpha, so full opacity is added: FF0000 becomes 0xFFFF0000. The next
        // row shows that surrounding blanks and a missing # are accepted too.
        QTest::newRow("colour") << "subtitlesTextColor" << "\"#FF0000\"" << QVariant(qint64(0xFFFF0000));
        QTest::newRow("colour without #") << "subtitlesTextColor" << "\" FF0000 \"" << QVariant(qint64(0xFFFF0000));
        // A seven-digit colour is neither of the two known lengths, so the stored colour stays.
        QTest::newRow("colour of 7 digits") << "subtitlesTextColor" << "\"FF00000\"" << QVariant();
        QTest::newRow("list") << "bottomNavbarTabs" << "[\"home\",\"search\"]" << QVariant(QStringLiteral("home,search"));
        // One item that is not text refuses the whole list; "home" alone is not stored.
        QTest::newRow("list with a number") << "bottomNavbarTabs" << "[\"home\",3]" << QVariant();
        // The exception to the strict types: JSON may write a whole number without a fraction, so
        // an integer is accepted for a decimal field.
        QTest::newRow("decimal from an integer") << "subtitlesTextSize" << "1" << QVariant(1.0);
        QTest::newRow("seasonal text refused") << "seasonalSurprise" << "\"whenever\"" << QVariant();
    }
    void applier()
    {
        QFETCH(QString, key);
        QFETCH(QString, sent);
        QFETCH(QVariant, expected);
        SyncHarness s;
        const SyncedField &f = s.field(key.toStdString().c_str());
        // Read first because an ignored value must leave whatever was there, and the rows do not
        // name that default.
        const PreferenceValue before = f.read(*s.h.preferences);
        s.apply(OJson{{key.toStdString(), OJson::parse(sent.toStdString())}});
        const PreferenceValue after = f.read(*s.h.preferences);
        if (expected.isValid())
            QCOMPARE(preferenceValueToVariant(after), expected);
        else
            QCOMPARE(preferenceValueToVariant(after), preferenceValueToVariant(before));
    }

    // The server's copy of this device's own push, sent back (a settings
    // event after a push, the next sign-in), stores and notifies only what
    // differs: the theme settings stay unstored, so a fresh installation keeps
    // the theme it started with.
    void anEchoOfTheOwnPushWritesOnlyWhatDiffers()
    {
        SyncHarness s;
        s.syncOn();
        // Forced, so that a body exists to echo whatever the snapshots say.
        s.h.await(s.plugin->pushSettings(s.h.client, true));
        OJson echoed = s.lastPushBody()["profile"];
        QVERIFY(echoed.is_object() && echoed.contains("visualTheme") && echoed.contains("customThemeId"));
        // The one real difference in the echo. It also proves that the collecting below works,
        // since an empty set would pass the loop unnoticed.
        echoed["subtitlesTextSize"] = 24.0;
        // The home rows have a step of their own (below).
        echoed.erase("homeSections");
        echoed.erase("homeRowOrder");
        QSet<QString> written;
        // Connected after the push and before the apply, so the set holds only keys the apply
        // reported, gathered over all its notifications.
        connect(s.h.preferences.get(), &UserPreferences::keysChanged, s.plugin.get(),
                [&written](const QSet<QString> &keys) { written.unite(keys); });
        s.apply(echoed);
        for (const SyncedField &f : syncedFields()) {
            if (f.preferenceKey != D::subtitlesTextSize.key())
                QVERIFY2(!written.contains(f.preferenceKey), qPrintable(f.preferenceKey));
        }
        QVERIFY(written.contains(D::subtitlesTextSize.key()));
        QCOMPARE(s.h.preferences->get(D::subtitlesTextSize), 24.0);
        // Looks for the key and not its value, because storing a value equal to the default would
        // already count as a choice by the user.
        for (const QString &theme : {D::visualTheme.key(), D::customThemeId.key(), D::focusColor.key(), D::oledMode.key()})
            QVERIFY2(!s.h.store->containsKey(theme), qPrintable(theme));
    }

    void applyWritesOnceAndPushesNothing()
    {
        SyncHarness s;
        s.syncOn();
        // Created after syncOn(), which changes a preference itself and would otherwise be
        // counted.
        QSignalSpy notified(s.h.preferences.get(), &UserPreferences::changed);
        // Seven keys with edge cases among them: the blank mediaBarMode is passed over, so
        // mediaBarEnabled false decides and the mode becomes "off"; "rogerEbert" is stored in
        // lower case; 7 is no valid number of rows and becomes one.
        s.apply(OJson{{"oledMode", "off"}, {"cardFocusExpansion", true}, {"tmdbApiKey", ""}, {"mediaBarMode", " "},
                      {"mediaBarEnabled", false}, {"mdblistRatingSources", {"imdb", "rogerEbert"}},
                      {"sinceYouWatchedNumRows", 7}});
        QCOMPARE(notified.count(), 1);
        // The flag must be down again afterwards, or later changes by the user could be taken for
        // the server's.
        QVERIFY(!s.plugin->isApplyingServerSettings());
        QCOMPARE(s.h.preferences->get(D::mediaBarMode()), QStringLiteral("off"));
        QCOMPARE(s.h.preferences->get(D::enabledRatings), QStringLiteral("imdb,rogerebert"));
        QCOMPARE(s.h.preferences->get(D::sinceYouWatchedNumRows), pref::SinceYouWatchedNumRows::one);
        // Far beyond the one-second push delay. The clock is virtual but the requests use real
        // sockets, so the short real wait after it gives a wrong push time to arrive.
        s.h.clock->advance(5000);
        QTest::qWait(50);
        QCOMPARE(s.pushes(), 0);
        // The snapshot of the applied settings keeps an unchanged push at home.
        s.h.await(s.plugin->pushSettings(s.h.client));
        QCOMPARE(s.pushes(), 0);
        // The forced push goes out although nothing differs from the snapshot.
        s.h.await(s.plugin->pushSettings(s.h.client, true));
        QCOMPARE(s.pushes(), 1);
    }

    void apiKeysAreKeptWhenTheServerHasNone()
    {
        SyncHarness s;
        s.h.await(s.h.preferences->set(D::tmdbApiKey, QStringLiteral("local-key")));
        // The text "null" counts as no key, so the local one is kept; the real key sent next
        // replaces it.
        s.apply(OJson{{"tmdbApiKey", "null"}});
        QCOMPARE(s.h.preferences->get(D::tmdbApiKey), QStringLiteral("local-key"));
        s.apply(OJson{{"tmdbApiKey", "server-key"}});
        QCOMPARE(s.h.preferences->get(D::tmdbApiKey), QStringLiteral("server-key"));
        // Without a server ever signed in, only the composite settings apply.
        s.h.await(s.h.store->remove(QStringLiteral("pref_last_server_id")));
        s.apply(OJson{{"tmdbApiKey", "other"}, {"mediaBarMode", "off"}});
        QCOMPARE(s.h.preferences->get(D::tmdbApiKey), QStringLiteral("server-key"));
        QCOMPARE(s.h.preferences->get(D::mediaBarMode()), QStringLiteral("off"));
    }

    void fiveChangesGiveOnePushASecondAfterTheLast()
    {
        SyncHarness s;
        s.syncOn();
        const qint64 start = s.h.clock->elapsedMs();
        for (int i = 0; i < 5; ++i) {
            // The value alternates because setting the same value again would be no change and
            // would not restart the delay.
            s.h.await(s.h.preferences->set(D::cardFocusExpansion, i % 2 == 0));
            s.h.clock->advance(100);
        }
        // The changes fall at 0, 100, 200, 300 and 400 ms and the loop ends at 500. Adding 899
        // gives 1399, one millisecond before the push that is due 1000 ms after the last change.
        s.h.clock->advance(899);
        QTest::qWait(30);
        QCOMPARE(s.pushes(), 0);
        s.h.clock->advance(1);
        // The delay is exact in virtual time, but the request still has to travel over the
        // loopback, so this polls in real time.
        QTRY_COMPARE(s.pushes(), 1);
        // 500 + 899 + 1 = 1400; the real waiting does not move the virtual clock.
        QCOMPARE(s.h.clock->elapsedMs() - start, 1400);
        const OJson body = s.lastPushBody();
        QCOMPARE(body.begin().key(), std::string("profile"));
        QCOMPARE(body["clientId"], OJson("tarvotv-desktop"));
        // The table's keys first, in order, then the composite settings.
        std::vector<std::string> keys;
        for (auto it = body["profile"].begin(); it != body["profile"].end(); ++it)
            keys.push_back(it.key());
        std::vector<std::string> expected;
        for (const SyncedField &f : syncedFields()) {
            // Receive-only fields are left out of the expected keys, which brings 306 down to 304.
            if (!f.extras.receiveOnly)
                expected.push_back(f.key);
        }
        QCOMPARE(expected.size(), std::size_t(304));
        // The eight composite settings are not in the table and follow it in this fixed order, so
        // a whole profile has 312 keys.
        for (const char *k : {"sinceYouWatchedNumRows", "mediaBarEnabled", "mediaBarMode", "mediaBarContentType",
                              "mdblistRatingSources", "homeRowOrder", "homeSections", "seerrRows"})
            expected.push_back(k);
        QCOMPARE(keys, expected);
        // The number types matter to the receiver: a decimal stays a float even when its value is
        // whole, and the item count, stored as text, travels as an integer.
        QVERIFY(body["profile"]["subtitlesTextSize"].is_number_float());
        QVERIFY(body["profile"]["mediaBarItemCount"].is_number_integer());
    }

    void pushSnapshotsAndFailures()
    {
        SyncHarness s;
        s.syncOn();
        // Stored names are lower case with a blank item between them. The push drops the blank and
        // restores the plugin's spelling, "rogerEbert" and "metacriticUser".
        s.h.await(s.h.preferences->set(D::enabledRatings, QStringLiteral("imdb,,rogerebert,metacriticuser")));
        s.h.await(s.plugin->pushSettings(s.h.client));
        QCOMPARE(s.pushes(), 1);
        QCOMPARE(s.lastPushBody()["profile"]["mdblistRatingSources"], (OJson{"imdb", "rogerEbert", "metacriticUser"}));
        QVERIFY(!s.lastPushBody()["profile"].contains("tmdbApiKey"));
        // Nothing changed since the accepted push, so its snapshot matches and no request is made.
        s.h.await(s.plugin->pushSettings(s.h.client));
        QCOMPARE(s.pushes(), 1);
        // A failed push keeps the old snapshot: the same push goes out again.
        s.fake().pushStatus = 500;
        s.h.await(s.h.preferences->set(D::cardFocusExpansion, !s.h.preferences->get(D::cardFocusExpansion)));
        // The server counts the request although it answers 500, hence 2.
        s.h.await(s.plugin->pushSettings(s.h.client));
        QCOMPARE(s.pushes(), 2);
        s.fake().pushStatus = 204;
        // No setting changes between the two calls. The third request goes out only because the
        // failed one did not replace the snapshot; otherwise the change would never reach the
        // server.
        s.h.await(s.plugin->pushSettings(s.h.client));
        QCOMPARE(s.pushes(), 3);
        // Unknown profile names, and a plugin away, send nothing.
        s.h.await(s.plugin->pushSettingsForProfile(s.h.client, QStringLiteral("Global"), true));
        // Forgets that the plugin is available. Even a forced push then sends nothing, since
        // forcing skips only the comparison with the snapshot.
        s.plugin->resetState();
        s.h.await(s.plugin->pushSettings(s.h.client, true));
        QCOMPARE(s.pushes(), 3);
    }

    // A profile's reset: the server's copy deleted, that profile's snapshot
    // (every snapshot for "global") forgotten, the local settings back to
    // their defaults in one notification, the profile pulled again, and no
    // push of its own. Refused, nothing changes.
    void resetProfileToDefaults_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("syncEnabled");
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("deletePath");
        // In these rows an empty path means that no DELETE may be sent. "desktop" removes one
        // profile, while "global" removes the settings as a whole through the shorter path.
        QTest::newRow("desktop") << "desktop" << true << 204 << true << "/Velkora/Settings/Profile/desktop";
        QTest::newRow("global") << "global" << true << 204 << true << "/Velkora/Settings";
        QTest::newRow("not a profile") << "phone" << true << 204 << false << "";
        QTest::newRow("sync switched off") << "desktop" << false << 204 << false << "";
        // Differs from the two rows above: the DELETE does go out, but the error stops the reset
        // before any local setting is touched.
        QTest::newRow("the server refuses") << "desktop" << true << 500 << false << "/Velkora/Settings/Profile/desktop";
    }
    void resetProfileToDefaults()
    {
        QFETCH(QString, profile);
        QFETCH(bool, syncEnabled);
        QFETCH(int, deleteStatus);
        QFETCH(bool, reset);
        QFETCH(QString, deletePath);
        SyncHarness s;
        // The opposite of the fresh value, so that returning to the default can be seen.
        const bool changed = !s.h.preferences->get(D::cardFocusExpansion);
        // Done before sync is switched on. A change made afterwards would start the one-second
        // push delay and disturb the final count of zero.
        s.h.await(s.h.preferences->set(D::cardFocusExpansion, changed));
        s.syncOn();
        s.fake().deleteStatus = deleteStatus;
        // The profiles to be pulled are empty, so the pull after a reset brings no values that
        // would cover the restored defaults.
        s.fake().resolvedProfiles.insert(QStringLiteral("desktop"), OJson::object());
        s.fake().resolvedProfiles.insert(QStringLiteral("global"), OJson::object());
        // Sets a second value to lose and leaves a snapshot for "desktop"; the next line leaves
        // one for "tv", which shows how far a reset reaches.
        s.apply(OJson{{"mediaBarMode", "off"}});
        s.h.await(s.plugin->applyServerSettings(s.h.client, QStringLiteral("tv"), OJson::object()));
        // Snapshots are kept per server and profile, under this key followed by a slash and the
        // profile's name.
        const QString key = PluginSyncService::serverSyncKey(s.h.client->baseUrl());
        QVERIFY(s.plugin->pushedSnapshot(key + QStringLiteral("/desktop")));
        if (!syncEnabled)
            s.h.await(s.h.preferences->set(D::pluginSyncEnabled, false));
        // A baseline, so that only the pull belonging to the reset is counted.
        const int pullsBefore = s.h.count(QStringLiteral("^/Velkora/Settings/Resolved/"));
        // Starts after all the preparation, including the switch being turned off, so a refused
        // reset must leave it at 0.
        QSignalSpy notified(s.h.preferences.get(), &UserPreferences::changed);

        QCOMPARE(s.h.await(s.plugin->resetProfileToDefaults(s.h.client, profile)), reset);
        const QList<FakeRequest> deletes = s.h.requests(QStringLiteral("^/Velkora/Settings"), "DELETE");
        QCOMPARE(deletes.size(), deletePath.isEmpty() ? 0 : 1);
        if (!deletePath.isEmpty())
            QCOMPARE(deletes.first().path, deletePath);
        // Both sides are conditions: after a reset the changed value must be gone, and after a
        // refusal it must still be there.
        QCOMPARE(s.h.preferences->get(D::cardFocusExpansion) == changed, !reset);
        QCOMPARE(s.h.preferences->get(D::mediaBarMode()) == QLatin1String("off"), !reset);
        // The "tv" snapshot goes only when "global" was really reset. Resetting "desktop" or being
        // refused leaves it alone.
        QCOMPARE(bool(s.plugin->pushedSnapshot(key + QStringLiteral("/tv"))), !reset || profile != QLatin1String("global"));
        if (reset) {
            QCOMPARE(notified.count(), 2); // the restore in one, then the pull's apply in one
            QCOMPARE(s.h.count(QStringLiteral("^/Velkora/Settings/Resolved/")), pullsBefore + 1);
            QVERIFY(!s.plugin->isApplyingServerSettings());
        } else {
            QCOMPARE(notified.count(), 0);
            QVERIFY(s.plugin->pushedSnapshot(key + QStringLiteral("/desktop")));
        }
        // Restoring the defaults changes preferences, which would normally start a delayed push.
        // Letting the delay pass shows that the reset started none.
        s.h.clock->advance(5000);
        QTest::qWait(50);
        QCOMPARE(s.pushes(), 0);
    }

    // The request-service notification choices (the defaults without the
    // user's request-service settings), and a push token's registration.
    void notificationChoicesAndPushRegistration()
    {
        SyncHarness s;
        // Called before the availability is known, so neither this nor the registration may reach
        // the server.
        s.h.await(s.plugin->pushNotificationPrefs(s.h.client));
        QCOMPARE(s.h.await(s.plugin->registerPushDevice(s.h.client, QStringLiteral("dev-1"), QStringLiteral("linux"),
                                                        QStringLiteral("tok"))),
                 false);
        QCOMPARE(s.fake().notificationPrefs.size() + s.fake().pushRegistrations.size(), 0); // the plugin is not known yet
        s.syncOn();
        s.h.await(s.plugin->pushNotificationPrefs(s.h.client));
        QCOMPARE(s.fake().notificationPrefs.size(), 1);
        const QList<FakeRequest> prefs = s.h.requests(QStringLiteral("^/Velkora/Notifications/Prefs$"), "POST");
        // Compares the raw bytes, so the order of the members and the absence of spaces are fixed
        // as well as the values.
        QCOMPARE(prefs.last().body, QByteArray(R"({"notifyOnNewRequests":true,"notifyOnLibraryAdded":true,"notifyOnIssues":true,"notifyOnNewMedia":false})"));
        QVERIFY(prefs.last().header("Content-Type").startsWith("application/json"));
        QVERIFY(s.h.await(s.plugin->registerPushDevice(s.h.client, QStringLiteral("dev-1"), QStringLiteral("linux"),
                                                       QStringLiteral("tok"))));
        const QList<FakeRequest> registered = s.h.requests(QStringLiteral("^/Velkora/Notifications/Register$"), "POST");
        QCOMPARE(registered.last().body, QByteArray(R"({"token":"tok","platform":"linux","deviceId":"dev-1"})"));
        // Refused: false, and the choices' failure is dropped.
        s.fake().notificationStatus = 500;
        // Returns normally in spite of the 500; only the registration reports a refusal to its
        // caller.
        s.h.await(s.plugin->pushNotificationPrefs(s.h.client));
        QCOMPARE(s.h.await(s.plugin->registerPushDevice(s.h.client, QStringLiteral("dev-1"), QStringLiteral("linux"),
                                                        QStringLiteral("tok"))),
                 false);
        // The fake also records the registration it refused, so the accepted one and the refused
        // one make 2. The early call is not among them.
        QCOMPARE(s.fake().pushRegistrations.size(), 2);
    }

    void homeSectionsFromTheServer()
    {
        SyncHarness s;
        QList<HomeSectionConfig> local = s.h.preferences->homeSectionsConfig();
        // A row that exists only on this device; the server's list does not mention it and must
        // not remove it.
        local.append(HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, QStringLiteral("custom"),
                                                      QStringLiteral("mine"), std::nullopt, QStringLiteral("Mine")));
        s.h.await(s.h.preferences->setHomeSectionsConfig(local));
        // Starts at two so that the change to four, taken from the type "sinceyouwatched4", can be
        // seen.
        s.h.await(s.h.preferences->set(D::sinceYouWatchedNumRows, pref::SinceYouWatchedNumRows::two));
        s.h.await(s.h.preferences->set(D::displayRewatchRow, true));
        // The entries arrive out of order. Sorted by 1, 3 and 5 they give since-you-watched,
        // rewatch and next-up, and the text among them is skipped without spoiling the rest.
        s.apply(OJson{{"homeSections",
                       {{{"type", "nextup"}, {"enabled", true}, {"order", 5}},
                        {{"type", "sinceyouwatched4"}, {"enabled", true}, {"order", 1}},
                        {{"type", "rewatch"}, {"enabled", false}, {"order", 3}},
                        "not an object"}}});
        const QList<HomeSectionConfig> stored = s.h.preferences->homeSectionsConfig();
        QCOMPARE(stored.at(0).type, pref::HomeSectionType::sinceYouWatched4);
        QCOMPARE(stored.at(1).type, pref::HomeSectionType::rewatch);
        QCOMPARE(stored.at(2).type, pref::HomeSectionType::nextUp);
        QCOMPARE(stored.at(3).pluginSection, std::optional<QString>(QStringLiteral("mine")));
        // The server's 1, 3 and 5 are not kept: the stored list is renumbered from 0 without gaps,
        // so order and position agree.
        for (int i = 0; i < stored.size(); ++i)
            QCOMPARE(stored.at(i).order, i);
        QCOMPARE(stored.size(), 3 + 1 + 64); // every other of the 67 types follows, disabled
        QVERIFY(!stored.at(4).enabled);
        // The rows also write back to the separate switches: the disabled rewatch row turns off
        // the preference that was set to true above.
        QVERIFY(!s.h.preferences->get(D::displayRewatchRow));
        QCOMPARE(s.h.preferences->get(D::sinceYouWatchedNumRows), pref::SinceYouWatchedNumRows::four);
    }

    void homeRowOrderFromAnOlderPlugin()
    {
        SyncHarness s;
        // Both switches are turned on locally, and the server's order names neither row. The two
        // applies below show which path takes each switch into account.
        s.h.await(s.h.preferences->set(D::tmdbPopularMoviesEnabled, true));
        s.h.await(s.h.preferences->set(D::seasonalRowEnabled, true));
        s.apply(OJson{{"homeRowOrder", {"resume", "watchlist", "nextup"}}});
        QList<HomeSectionConfig> stored = s.h.preferences->homeSectionsConfig();
        QCOMPARE(stored.at(0).type, pref::HomeSectionType::resume);
        // The older name "watchlist" stands for the playlists row.
        QCOMPARE(stored.at(1).type, pref::HomeSectionType::playlists);
        QCOMPARE(stored.at(2).type, pref::HomeSectionType::nextUp);
        // Captures the list by reference, so it sees the new rows after the second apply. A type
        // missing from the list also reads as disabled.
        auto enabledOf = [&stored](pref::HomeSectionType type) {
            for (const HomeSectionConfig &c : stored) {
                if (c.type == type)
                    return c.enabled;
            }
            return false;
        };
        QVERIFY(enabledOf(pref::HomeSectionType::tmdbPopularMovies));
        QVERIFY(!enabledOf(pref::HomeSectionType::seasonal)); // only the full list path follows the switch
        QVERIFY(!enabledOf(pref::HomeSectionType::latestMedia));
        // Only unknown names: the fallback rows.
        s.apply(OJson{{"homeRowOrder", {"nothing", "at all"}}});
        // Read again because the first call returned a copy of the rows.
        stored = s.h.preferences->homeSectionsConfig();
        QCOMPARE(stored.at(0).type, pref::HomeSectionType::resume);
        QCOMPARE(stored.at(1).type, pref::HomeSectionType::nextUp);
        QCOMPARE(stored.at(2).type, pref::HomeSectionType::latestMedia);
        QVERIFY(enabledOf(pref::HomeSectionType::tmdbPopularMovies));
        // The switch has been on all the time; the seasonal row is enabled here because the
        // fallback builds the full list, while the named order above left it off.
        QVERIFY(enabledOf(pref::HomeSectionType::seasonal));
        QVERIFY(!enabledOf(pref::HomeSectionType::mediaBar));
    }
};

TARVO_TEST_MAIN(TestSettingsSync)
#include "test_settings_sync.moc"
