// The external lists screen's check of the request service's download
// managers: the calendars entry shows once the service names a Radarr or a
// Sonarr server, stays hidden when it names none or cannot be asked, and a
// check that answers after the screen closed changes nothing.
#include "seerr_fixture.h"

#include "ui/screens/settings/settings_panel_model.h"
#include "../settings/settings_fakes.h"
#include "ui/screens/settings/settings_screen_actions.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {
// Builds the one-server list that stands in for either kind's answer; the kinds differ just in the
// name, so the tests turn on whether the list is empty, not on what the entry holds.
json server(const char *name)
{
    return json::array({{{"id", 1}, {"name", name}, {"hostname", "h"}, {"port", 7878}, {"apiKey", "k"}, {"useSsl", false},
                         {"activeProfileId", 1}, {"activeProfileName", "HD"}, {"activeDirectory", "/m"}, {"is4k", false},
                         {"minimumAvailability", "released"}, {"isDefault", true}}});
}
} // namespace

class TestSeerrDownloadManagers : public QObject {
    Q_OBJECT

private slots:
    // In the last row Sonarr does name a server, yet the result is false: one failing list decides
    // the check, whatever the other one says.
    void calendarsFollowTheDownloadManagers_data()
    {
        QTest::addColumn<int>("radarr"); // 1 a server, 0 none, -1 the service fails
        QTest::addColumn<int>("sonarr");
        QTest::addColumn<bool>("known");
        QTest::newRow("radarr only") << 1 << 0 << true;
        QTest::newRow("sonarr only") << 0 << 1 << true;
        QTest::newRow("neither") << 0 << 0 << false;
        QTest::newRow("radarr fails") << -1 << 1 << false;
    }
    void calendarsFollowTheDownloadManagers()
    {
        QFETCH(int, radarr);
        QFETCH(int, sonarr);
        QFETCH(bool, known);
        SignedInSeerr seerr;
        // Prepares the fake for one key: a negative kind makes the request fail, 0 gives an empty
        // list and 1 a list with one server.
        const auto answer = [&](const char *key, int kind, const char *name) {
            if (kind < 0)
                seerr.service.failWithServerError(QString::fromLatin1(key));
            else
                seerr.service.answers[QString::fromLatin1(key)] = kind ? server(name) : json::array();
        };
        answer("GET settings/radarr", radarr, "Radarr");
        answer("GET settings/sonarr", sonarr, "Sonarr");
        SettingsServices services(nullptr);
        const auto session = std::make_shared<test::FakeSettingsSession>();
        session->seerrRepo = seerr.repo;
        services.session = session;
        SettingsScreenActions actions(services);
        // The spy has to listen before the check starts, since the signal is the sole sign that
        // the check has ended.
        QSignalSpy checked(&actions, &SettingsScreenActions::downloadManagersChanged);
        actions.checkDownloadManagers();
        // The check returns before the service has answered, so even in the rows that end true the
        // value is still false here.
        QVERIFY(!actions.downloadManagersKnown());
        // One signal stands for both requests, and it comes in the rows that stay false too.
        QTRY_COMPARE(checked.size(), 1);
        QCOMPARE(actions.downloadManagersKnown(), known);
    }

    void aCheckAfterTheScreenClosedChangesNothing()
    {
        SignedInSeerr seerr;
        seerr.service.answers[QStringLiteral("GET settings/radarr")] = server("Radarr");
        seerr.service.answers[QStringLiteral("GET settings/sonarr")] = json::array();
        SettingsServices services(nullptr);
        const auto session = std::make_shared<test::FakeSettingsSession>();
        session->seerrRepo = seerr.repo;
        services.session = session;
        // Counted first, so that requests made while the fixture was set up do not enter the sum.
        const int before = seerr.service.count(QStringLiteral("settings/(radarr|sonarr)$"));
        // Held by pointer so that the test can destroy the object while its requests are under
        // way.
        auto actions = std::make_unique<SettingsScreenActions>(services);
        actions->checkDownloadManagers();
        // No event loop has run since the check began, so the answers can arrive only after the
        // object is gone.
        actions.reset();
        QTRY_COMPARE(seerr.service.count(QStringLiteral("settings/(radarr|sonarr)$")), before + 2);
        // Lets what is still queued for the destroyed object run; the test passes if that does no
        // harm.
        QTest::qWait(0);
    }
};

TARVO_TEST_MAIN(TestSeerrDownloadManagers)
#include "test_seerr_download_managers.moc"
