// The request service switched on through the companion plugin right after a
// media-server sign-in, in virtual time against the loopback fakes: the
// password sign-in and the Quick Connect one, an existing session left alone,
// a plugin that answers only on the third attempt, and one that is absent.
#include "data/services/plugin_sync_service.h"
#include "preference/user_preferences.h"
#include "seerr_fixture.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

struct EnablementFixture : SeerrFixture {
    std::shared_ptr<UserPreferences> preferences = std::make_shared<UserPreferences>(*store);
    std::shared_ptr<PluginSyncService> plugin;
    // Pings answered with "no plugin route" before the plugin comes up.
    int missingPings = 0;
    json ping = {{"installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true}};

    EnablementFixture()
    {
        service.http().route("GET", QStringLiteral("/Velkora/Ping"), [this](const FakeRequest &) {
            if (missingPings > 0) {
                --missingPings;
                return FakeResponse::text("Not found", 404);
            }
            return FakeResponse::json(ping);
        });
        PluginSyncService::Collaborators c;
        c.preferences = preferences;
        c.clock = clock;
        const std::shared_ptr<SeerrRepository> repository = repo;
        c.seerrRepository = [repository]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
    }
    int logins() const { return service.count(QStringLiteral("/Login$")); }
    // Starts the sign-in and runs the clock in small steps, while something
    // waits on it, until the sign-in ends.
    bool configure(std::optional<QString> password, qint64 *endedAt = nullptr)
    {
        std::optional<bool> result;
        QCoro::connect(plugin->configureSeerr(serverClient, password, QStringLiteral("ada")), plugin.get(),
                       [&result](bool up) { result = up; });
        const qint64 start = clock->elapsedMs();
        for (int i = 0; i < 2000 && !result; ++i) {
            QTest::qWait(5);
            if (!result && clock->pending() > 0)
                clock->advance(100);
        }
        if (endedAt)
            *endedAt = clock->elapsedMs() - start;
        return result.value_or(false);
    }
};

} // namespace

class TestSeerrEnablement : public QObject {
    Q_OBJECT

private slots:
    void passwordOrQuickConnect()
    {
        EnablementFixture f;
        QVERIFY(f.configure(QStringLiteral("secret")));
        QCOMPARE(f.service.requests(QStringLiteral("/Login$")).last().json()["authType"], json("jellyfin"));
        QVERIFY(f.preferences->get(PreferenceDeclarations::seerrEnabled));
        QVERIFY(f.plugin->seerrAvailable());

        // Already signed in: nothing new happens.
        const int before = f.logins();
        QVERIFY(!f.configure(QStringLiteral("secret")));
        QCOMPARE(f.logins(), before);

        EnablementFixture restored;
        restored.configure(std::nullopt);
        QCOMPARE(restored.service.requests(QStringLiteral("/Login$")).value(0).json(),
                 json({{"username", "ada"}, {"authType", "quickconnect"}}));
    }

    void aLatePluginIsSignedInAfterTheThirdWait()
    {
        EnablementFixture f;
        f.missingPings = 2;
        qint64 took = 0;
        QVERIFY(f.configure(QStringLiteral("secret"), &took));
        QCOMPARE(f.logins(), 1);
        QVERIFY2(took >= 9000 && took < 10000, qPrintable(QString::number(took))); // 3 and 6 s waited: the third attempt signs in
    }

    void anAbsentPluginEndsAtOnce()
    {
        EnablementFixture f;
        f.ping = {{"installed", false}};
        qint64 took = 0;
        QVERIFY(!f.configure(QStringLiteral("secret"), &took));
        QCOMPARE(f.logins(), 0);
        QVERIFY(took < 1000);
        // Without a token nothing is asked.
        f.serverClient->setAccessToken(QString());
        const int pings = f.service.count(QStringLiteral("/Velkora/Ping$"));
        QVERIFY(!f.configure(QStringLiteral("secret")));
        QCOMPARE(f.service.count(QStringLiteral("/Velkora/Ping$")), pings);
    }
};

TARVO_TEST_MAIN(TestSeerrEnablement)
#include "test_seerr_enablement.moc"
