// The companion plugin's section against the loopback fake server and a real
// sync service: what shows with the plugin missing or there and with sync
// off or on, the services it reports, the profile chips with the current
// device's dot, and the load, sync and reset actions one at a time with
// their messages (a failed sync says so).
#include "data/services/plugin_sync_service.h"
#include "settings_fakes.h"
#include "signed_in_server.h"
#include "ui/screens/settings/plugin_settings_section_model.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using D = PreferenceDeclarations;

namespace {

// Holds one test's fake server, clock, session and real sync service, wired into the services a
// section is built from. Members are destroyed in reverse order of declaration, so the services
// and the plugin let go before the clock and the fake server do; keep the server first.
struct PluginWorld {
    test::SignedInFakeServer fake{FakeFlavour::jellyfin};
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    std::shared_ptr<PluginSyncService> plugin;
    std::shared_ptr<test::FakeSettingsSession> session = std::make_shared<test::FakeSettingsSession>();
    SettingsServices services{nullptr};

    // The ping decides whether the plugin counts as found: a null json means it is missing, an
    // object from available() means it is there. Once the constructor returns, the availability
    // check has finished, so a section built on this world starts from a settled state.
    explicit PluginWorld(const json &ping, bool syncOn)
    {
        // The ping has to be in place before refreshAvailability below asks the server for it; set
        // later, the service would have checked against the fake's own starting answer.
        fake.server.contentPlugin().ping = ping;
        test::awaitTask(fake.preferences->set(D::pluginSyncEnabled, syncOn));
        PluginSyncService::Collaborators c;
        c.preferences = fake.preferences;
        c.clock = clock;
        // The lambda keeps a pointer to this world and reads the client on each call, so a world
        // must stay where it was built for as long as the service can call back.
        c.currentClient = [this] { return fake.client; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
        // Awaited here so that the tests can check availability straight after building a section,
        // without waiting for a signal.
        test::awaitTask(plugin->refreshAvailability(fake.client));
        session->client = fake.client;
        services.preferences = fake.preferences;
        services.plugin = plugin;
        services.session = session;
        services.clock = clock;
    }
    // Dispose runs before any member is destroyed, while the server, the clock and the client
    // lookup are still there. Dropping the pointer would not be enough, as the services hold a
    // second reference to the same plugin.
    ~PluginWorld() { plugin->dispose(); }
    // Counts the POSTs to one profile's settings path. The name goes into the pattern unescaped,
    // so pass plain names such as "tv"; the closing $ keeps a longer path that merely begins the
    // same way out of the count.
    int pushesTo(const QString &profile) const
    {
        return int(fake.requests(QStringLiteral("^/Velkora/Settings/Profile/") + profile + QLatin1Char('$'), "POST").size());
    }
    // Builds the ping of a server that has the plugin, with the extra keys laid over the two basic
    // ones. With {"version": "1.4.0"} the result has three keys; a key given twice takes the value
    // from extra, which has to be an object for update to accept it.
    static json available(json extra = json::object())
    {
        json ping = {{"installed", true}, {"settingsSyncEnabled", true}};
        ping.update(extra);
        return ping;
    }
};

// Gives the first argument of the latest recorded signal, or an empty string when there is none,
// because last() must not be called on an empty list. That lets it be used in failure messages
// too.
QString lastMessage(const QSignalSpy &spy) { return spy.isEmpty() ? QString() : spy.last().first().toString(); }

} // namespace

// Qt Test runs the private slots and feeds each test from the slot of the same name ending in
// _data. The tests build their own worlds, so none depends on what another left behind.
class TestPluginSection : public QObject {
    Q_OBJECT

private slots:
    void whatShows_data();
    void whatShows();
    void syncSwitchPushesOnlyWithThePlugin();
    void chipsMarkTheDeviceAndTheChoice();
    void syncRunsOnceAndReportsItsOutcome_data();
    void syncRunsOnceAndReportsItsOutcome();
    void loadAndResetReport_data();
    void loadAndResetReport();
    void resetTexts_data();
    void resetTexts();
};

// The profile block needs both the plugin and the sync switch: the first row has only the switch,
// the second only the plugin, and both expect it hidden.
void TestPluginSection::whatShows_data()
{
    QTest::addColumn<json>("ping");
    QTest::addColumn<bool>("syncOn");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("profiles");
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<QString>("description");
    const QString detected = QStringLiteral("Server plugin detected. Sync is enabled automatically the first time the plugin is found.");
    // Sync is on here on purpose, to show that the switch alone neither opens the profile block
    // nor changes the text for a missing plugin.
    QTest::newRow("not detected") << json() << true << false << false << QStringList()
                                  << "Server plugin is not currently detected. Local settings still use their saved values or built-in defaults.";
    QTest::newRow("detected, sync off") << PluginWorld::available() << false << true << false << QStringList() << detected;
    QTest::newRow("detected, sync on, only TMDB")
        << PluginWorld::available({{"tmdbAvailable", true}}) << true << true << true << QStringList{QStringLiteral("TMDB")} << detected;
    // A version of only spaces adds no version line. The expected order is MDBList, TMDB, Seerr
    // although the ping names TMDB first, so the list has an order of its own.
    QTest::newRow("every service, blank version")
        << PluginWorld::available({{"tmdbAvailable", true}, {"mdblistAvailable", true}, {"seerrEnabled", true}, {"version", "  "}})
        << true << true << true << QStringList{QStringLiteral("MDBList"), QStringLiteral("TMDB"), QStringLiteral("Seerr")} << detected;
    // The version follows the usual text after a line break, and a ping without service flags
    // reports no services.
    QTest::newRow("with a version") << PluginWorld::available({{"version", "1.4.0"}}) << true << true << true << QStringList()
                                    << detected + QStringLiteral("\nVersion: 1.4.0");
}

void TestPluginSection::whatShows()
{
    QFETCH(json, ping);
    QFETCH(bool, syncOn);
    QFETCH(bool, available);
    QFETCH(bool, profiles);
    QFETCH(QStringList, services);
    QFETCH(QString, description);
    // The world is declared before the section so that the section, which works on the world's
    // services, is destroyed first.
    PluginWorld world(ping, syncOn);
    PluginSettingsSectionModel section(world.services);
    QCOMPARE(section.pluginAvailable(), available);
    QCOMPARE(section.profileBlockShown(), profiles);
    QCOMPARE(section.services(), services);
    QCOMPARE(section.statusDescription(), description);
}

void TestPluginSection::syncSwitchPushesOnlyWithThePlugin()
{
    {
        // This first world lives in its own scope and is gone before the second one, with the
        // plugin present, is built.
        PluginWorld world(json(), false);
        PluginSettingsSectionModel section(world.services);
        test::awaitTask(world.fake.preferences->set(D::pluginSyncEnabled, true));
        section.pushSync();
        QCOMPARE(world.session->forcedPushes, 0);
        QVERIFY(!section.profileBlockShown());
    }
    PluginWorld world(PluginWorld::available(), false);
    PluginSettingsSectionModel section(world.services);
    // The spy is attached before the switch is set, or the signal raised by that change would be
    // missed.
    QSignalSpy changed(&section, &PluginSettingsSectionModel::changed);
    test::awaitTask(world.fake.preferences->set(D::pluginSyncEnabled, true));
    QVERIFY(section.profileBlockShown());
    QVERIFY(changed.count() > 0);
    section.pushSync();
    // The push may arrive after pushSync() has returned, hence the waiting compare. A final count
    // of one also shows that turning the switch on did not add a forced push of its own.
    QTRY_COMPARE(world.session->forcedPushes, 1);
}

void TestPluginSection::chipsMarkTheDeviceAndTheChoice()
{
    PluginWorld world(PluginWorld::available(), true);
    PluginSettingsSectionModel section(world.services);
    // The device's profile is asked for, not written out, so the test holds whichever profile the
    // machine running it gets. At the start the selected chip and the device chip are the same
    // one.
    const QString device = PluginSyncService::deviceProfileName();
    QStringList order;
    for (const ProfileChipRow &row : section.profileRows()) {
        order << row.profile;
        QCOMPARE(row.currentDevice, row.profile == device);
        QCOMPARE(row.selected, row.profile == device);
    }
    // The fixed order matters to the checks below, which reach the tv chip as index 3.
    QCOMPARE(order, (QStringList{QStringLiteral("global"), QStringLiteral("desktop"), QStringLiteral("mobile"), QStringLiteral("tv")}));
    QCOMPARE(section.profileRows().at(3).label, QStringLiteral("TV"));
    section.selectProfile(QStringLiteral("tv"));
    QVERIFY(section.profileRows().at(3).selected);
    // Choosing another chip moves the selection but must leave the device mark alone: on a
    // desktop, tv becomes selected and still has no dot.
    QCOMPARE(section.profileRows().at(3).currentDevice, device == QLatin1String("tv"));
    QCOMPARE(world.plugin->selectedCustomizationProfile(), QStringLiteral("tv"));
}

// For a refusal only the start of the message is compared, so the wording after "Error: " can
// change without breaking the test.
void TestPluginSection::syncRunsOnceAndReportsItsOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("accepted") << 204 << "Synced local settings to TV profile.";
    QTest::newRow("refused") << 500 << "Error: ";
}

void TestPluginSection::syncRunsOnceAndReportsItsOutcome()
{
    QFETCH(int, status);
    QFETCH(QString, messageStart);
    PluginWorld world(PluginWorld::available(), true);
    world.fake.server.contentPlugin().pushStatus = status;
    PluginSettingsSectionModel section(world.services);
    section.selectProfile(QStringLiteral("tv"));
    QSignalSpy messages(&section, &PluginSettingsSectionModel::messageRequested);
    section.sync();
    // The flag has to be set before sync() returns, since the second press comes before the event
    // loop has run again.
    QVERIFY(section.busy());
    section.sync(); // the second press finds the flag set
    // The message marks the end of a run. Waiting for it lets the event loop carry the request,
    // with up to 20 seconds allowed.
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 20000);
    QVERIFY(!section.busy());
    // One POST after two presses proves that the second press was dropped, not queued. With status
    // 500 the count is also one, so a refused push is not repeated on its own.
    QCOMPARE(world.pushesTo(QStringLiteral("tv")), 1);
    QVERIFY2(lastMessage(messages).startsWith(messageStart), qPrintable(lastMessage(messages)));
    // A second sync with nothing changed is sent again.
    section.sync();
    // Reaching a second message in both rows shows that a failed run, like a good one, leaves the
    // section ready for the next press.
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, 20000);
    QCOMPARE(world.pushesTo(QStringLiteral("tv")), 2);
}

// The served column means two things: for a load, whether the server has a mobile profile; for a
// reset, whether the delete is accepted.
void TestPluginSection::loadAndResetReport_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("message");
    QTest::newRow("load") << false << true << "Loaded Mobile profile settings.";
    QTest::newRow("load, no profile") << false << false << "Failed to load Mobile profile settings.";
    QTest::newRow("reset") << true << true << "Reset Mobile profile to defaults.";
    QTest::newRow("reset refused") << true << false << "Failed to reset Mobile profile.";
}

void TestPluginSection::loadAndResetReport()
{
    QFETCH(bool, reset);
    QFETCH(bool, served);
    QFETCH(QString, message);
    PluginWorld world(PluginWorld::available(), true);
    FakeContentPlugin &fake = world.fake.server.contentPlugin();
    // A load that is to fail needs no setup, as the fake then simply has no resolved mobile
    // profile. Only the refused reset has to be told to answer 500.
    if (served)
        fake.resolvedProfiles.insert(QStringLiteral("mobile"), json{{"showRatingLabels", false}});
    else if (reset)
        fake.deleteStatus = 500;
    PluginSettingsSectionModel section(world.services);
    section.selectProfile(QStringLiteral("mobile"));
    QSignalSpy messages(&section, &PluginSettingsSectionModel::messageRequested);
    if (reset)
        section.reset();
    else
        section.load();
    QVERIFY(section.busy());
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 20000);
    QVERIFY(!section.busy());
    QCOMPARE(lastMessage(messages), message);
    // The fake records the delete even when it answers 500, so both reset rows expect exactly one
    // entry, for the chosen profile.
    if (reset)
        QCOMPARE(fake.deletedProfiles, QStringList{QStringLiteral("mobile")});
}

// Global is the special case: its text speaks of every saved profile, while any other choice names
// just its own. Both warn that the synced settings on this device go back to their defaults.
void TestPluginSection::resetTexts_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::newRow("global") << "global" << "Reset Global?"
                            << "This deletes every saved profile from the server and puts every synced setting on this device back to its default.";
    QTest::newRow("mobile") << "mobile" << "Reset Mobile?"
                            << "This deletes the Mobile profile from the server and puts every synced setting on this device back to its default.";
}

void TestPluginSection::resetTexts()
{
    QFETCH(QString, profile);
    QFETCH(QString, title);
    QFETCH(QString, description);
    PluginWorld world(PluginWorld::available(), true);
    PluginSettingsSectionModel section(world.services);
    // The selection alone decides both texts, so nothing has to be awaited before reading them.
    section.selectProfile(profile);
    QCOMPARE(section.resetTitle(), title);
    QCOMPARE(section.resetDescription(), description);
}

TARVO_TEST_MAIN(TestPluginSection)
#include "test_plugin_section.moc"
