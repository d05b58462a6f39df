// The companion plugin's availability against the loopback fake server: its
// ping and request-service settings read leniently, the user's request-service
// switch following them, a refresh left over from before a reset, and the
// seasonal row's request.
#include "rows_fixture.h"

#include "data/services/plugin_sync_service.h"

#include "fakes/fake_home_plugin.h"

#include "compare_eq.h"
#include "server_core/authorization.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;
using Availability = PluginSyncService::Availability;

// Joins a service under test to the fixture's preferences, client and fake server. The constructor
// hands the service a lambda that captures this, so a harness has to stay where it was built: a
// copy would share the same service, and its switch calls would still land in the first harness's
// list.
struct PluginHarness {
    RowsHarness h{FakeFlavour::jellyfin};
    // Holds each value the service passed to setUserSeerrEnabled, in call order: last() is the
    // newest wish, and an empty list means the service never touched the switch.
    QList<bool> userSwitch;
    std::shared_ptr<PluginSyncService> plugin;

    PluginHarness()
    {
        PluginSyncService::Collaborators c;
        c.preferences = h.preferences;
        c.setUserSeerrEnabled = [this](bool on) { userSwitch << on; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
    }
    FakeContentPlugin &fake() { return h.server.contentPlugin(); }
    Availability refresh() { return h.await(plugin->refreshAvailability(h.client)); }
};

} // namespace

// Lets QTest carry the enum through addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PluginSyncService::Availability)

class TestPluginSync : public QObject {
    Q_OBJECT

private slots:
    // ping / config: null means the route is missing.
    void availability_data()
    {
        // json() is null, while json::object() is an answer that happens to hold no keys; the rows
        // below expect different outcomes for the two.
        QTest::addColumn<json>("ping");
        QTest::addColumn<json>("config");
        QTest::addColumn<Availability>("expected");
        QTest::addColumn<bool>("seerr");
        QTest::addColumn<bool>("recommendations");
        QTest::addColumn<bool>("absent"); // the server said there is no plugin to sync with
        const json offered = {{"installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true},
                              {"recommendationsSupported", true}};
        QTest::newRow("as written") << offered << json() << Availability::available << true << true << false;
        QTest::newRow("first letter upper case")
            << json{{"Installed", true}, {"SettingsSyncEnabled", true}, {"SeerrEnabled", true}, {"RecommendationsSupported", true}}
            << json() << Availability::available << true << true << false;
        // Shows the defaults for missing keys: installed and settings sync count as on, request
        // service and recommendations as off.
        QTest::newRow("no keys at all") << json::object() << json() << Availability::available << false << false << false;
        // A string is not taken for a boolean, so "false" counts as a missing key. The default for
        // installed applies and the plugin stays available, while the real boolean beside it is
        // still read.
        QTest::newRow("installed as text is no answer")
            << json{{"installed", "false"}, {"seerrEnabled", true}} << json() << Availability::available << true << false << false;
        // Here the flag is a true boolean, so it decides: the plugin is unavailable, and the
        // seerrEnabled beside it no longer counts.
        QTest::newRow("not installed") << json{{"installed", false}, {"seerrEnabled", true}} << json()
                                       << Availability::unavailable << false << false << true;
        QTest::newRow("sync off") << json{{"settingsSyncEnabled", false}, {"seerrEnabled", true}} << json()
                                  << Availability::unavailable << false << false << true;
        // An answer that is no object leaves the availability unknown, like a missing route, but
        // absent stays false because something did answer. Only the next row, with no route, sets
        // absent as well.
        QTest::newRow("a list") << json::array() << json() << Availability::unknown << false << false << false;
        QTest::newRow("no plugin") << json() << json() << Availability::unknown << false << false << true;
        // The config answer overrules the ping for the request service: the ping offers it,
        // userEnabled takes it away, and the recommendations flag keeps the ping's value.
        QTest::newRow("settings switch the user off") << offered << json{{"userEnabled", false}} << Availability::available
                                                      << false << true << false;
        QTest::newRow("settings switch the proxy off") << offered << json{{"Enabled", false}} << Availability::available
                                                       << false << true << false;
        // Overruling works upwards too: the empty ping alone would leave the request service off,
        // as in "no keys at all", and the config turns it on.
        QTest::newRow("settings switch both on") << json::object() << json{{"enabled", true}, {"userEnabled", true}}
                                                 << Availability::available << true << false << false;
    }
    void availability()
    {
        QFETCH(json, ping);
        QFETCH(json, config);
        QFETCH(Availability, expected);
        QFETCH(bool, seerr);
        QFETCH(bool, recommendations);
        QFETCH(bool, absent);
        PluginHarness p;
        p.fake().ping = ping;
        p.fake().seerrConfig = config;
        // The spy has to exist before the refresh, since it records only signals emitted after it
        // was connected.
        QSignalSpy changed(p.plugin.get(), &PluginSyncService::changed);
        QCOMPARE(p.refresh(), expected);
        QCOMPARE(p.plugin->pluginAvailable(), expected == Availability::available);
        QCOMPARE(p.plugin->seerrAvailable(), seerr);
        QCOMPARE(p.plugin->recommendationsSupported(), recommendations);
        QCOMPARE(p.plugin->pluginAbsent(), absent);
        QVERIFY(changed.count() >= 1);
        // The user's switches follow the plugin, except when it gave no answer.
        if (expected == Availability::unknown)
            QVERIFY(p.userSwitch.isEmpty());
        // The list may be empty for a known answer as well, and last() needs at least one element,
        // hence the guard.
        if (!p.userSwitch.isEmpty())
            QCOMPARE(p.userSwitch.last(), p.h.preferences->get(D::seerrEnabled));
        // The config is requested once, and only after a ping that made the plugin available.
        // Requests are counted rather than answers, so rows with a null config expect 1 too.
        QCOMPARE(p.h.count(QStringLiteral("^/Velkora/Seerr/Config$")), expected == Availability::available ? 1 : 0);
    }

    // Without a token nothing is asked; a refresh that answers after a reset
    // (a session switch) leaves the cleared state alone.
    void noTokenAndStaleRefresh()
    {
        PluginHarness p;
        // This ping would make the plugin available if it were asked, so the unknown result below
        // comes from the empty token.
        p.fake().ping = {{"seerrEnabled", true}};
        p.h.client->setAccessToken(QString());
        QCOMPARE(p.refresh(), Availability::unknown);
        QCOMPARE(p.h.count(QStringLiteral("^/Velkora/")), 0);

        p.h.client->setAccessToken(p.h.server.issueToken(p.h.server.demoUserId()));
        // Holding the ping's answer keeps the refresh in flight, so that the reset can be placed
        // between request and answer. The hold must be in place before the refresh starts.
        const std::shared_ptr<FakeHold> held = p.h.server.http().hold("GET", QStringLiteral("^/Velkora/Ping$"), 1);
        // Stays empty until the refresh has finished, which tells "still waiting" apart from a
        // finished refresh that returned unknown. It is shared because the coroutine writes to it
        // after run has returned.
        auto step = std::make_shared<std::optional<Availability>>();
        // The lambda captures nothing and takes its shared pointers by value: parameters are
        // copied into the coroutine frame and survive suspension, whereas captures would live in
        // the lambda object.
        const auto run = [](std::shared_ptr<PluginSyncService> plugin, std::shared_ptr<MediaServerClient> client,
                            std::shared_ptr<std::optional<Availability>> out) -> QCoro::Task<void> {
            *out = co_await plugin->refreshAvailability(client);
        };
        run(p.plugin, p.h.client, step);
        // Resetting before the ping has reached the server would not prove anything about a late
        // answer, so the test waits for its arrival first.
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        p.plugin->resetState();
        // Exactly one entry: the refresh without a token reported nothing, and the reset itself
        // switches the request service off.
        QCOMPARE(p.userSwitch, QList<bool>{false});
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(step->has_value(), 10000);
        // The released ping describes an available plugin, so unknown here means that its answer
        // was dropped.
        QCOMPARE(**step, Availability::unknown);
        QVERIFY(!p.plugin->pluginAvailable());
    }

    // The ping, like every plugin request, names the whole client: its
    // identity and the token, in the MediaBrowser scheme.
    void pingCarriesTheClientIdentity()
    {
        PluginHarness p;
        p.fake().ping = {{"seerrEnabled", true}};
        QCOMPARE(p.refresh(), Availability::available);
        const auto &requests = p.h.server.http().requests();
        const auto ping = std::find_if(requests.begin(), requests.end(),
                                       [](const FakeRequest &r) { return r.path == QStringLiteral("/Velkora/Ping"); });
        QVERIFY(ping != requests.end());
        const QByteArray header = ping->header("Authorization");
        // Compares the whole header with one built from the same client's device info and token,
        // so a missing or altered field shows up.
        TARVO_COMPARE_EQ(header, buildServerAuthorizationHeader(p.h.client->deviceInfo(), QStringLiteral("MediaBrowser"),
                                                                *p.h.client->accessToken())
                                     .toUtf8());
        // These checks use literal text and do not depend on the builder that produced the
        // expected value above. Including the opening quote keeps Device from being satisfied by
        // DeviceId.
        QVERIFY(header.startsWith("MediaBrowser Client=\""));
        QVERIFY(header.contains(", Device=\"") && header.contains(", DeviceId=\"") && header.contains(", Version=\""));
    }

    void seasonalRowAsksWithTheCountryWhenGiven()
    {
        PluginHarness p;
        FakeHomePlugin home(p.h.server);
        home.seasonalRow = {{"holiday", "easter"}};
        QCOMPARE(p.h.await(p.plugin->fetchSeasonalRow(p.h.client, QStringLiteral("DE"))), std::optional<json>(home.seasonalRow));
        QCOMPARE(p.h.await(p.plugin->fetchSeasonalRow(p.h.client, std::nullopt)), std::optional<json>(home.seasonalRow));
        // A copy taken after two calls, in the order they were made; the later calls in this test
        // do not change it.
        const QList<FakeRequest> asked = p.h.requests(QStringLiteral("^/Velkora/Seasonal/Row$"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(query(asked[0], QStringLiteral("country")), QStringLiteral("DE"));
        // Without a country the parameter is left out altogether, not sent with an empty value.
        QVERIFY(!asked[1].queryValue(QStringLiteral("country")).has_value());
        // The row has to be an object: a list yields an empty optional, which is not the same as
        // an optional holding a null json.
        home.seasonalRow = json::array();
        QCOMPARE(p.h.await(p.plugin->fetchSeasonalRow(p.h.client, std::nullopt)), std::optional<json>());
        home.seasonalStatus = 500;
        QCOMPARE(p.h.await(p.plugin->fetchSeasonalRow(p.h.client, std::nullopt)), std::optional<json>());
    }
};

TARVO_TEST_MAIN(TestPluginSync)
#include "test_plugin_sync.moc"
