// The administration area's shared data against the loopback fake server
// and its socket: which requests each server event leads to while a shell
// holds the hub open (none while it is closed), the attention summary of the
// server's lists, Emby (no administration: nothing asked, an empty summary),
// and a server switch that drops everything of the first server.

#include "auth/services/socket_handler.h"
#include "data/admin/admin_data_hub.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_server_frames.h"
#include "session_fakes/session_fakes.h"
#include "signed_in_server.h"

#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
namespace frames = tarvo::test::frames;

namespace {

// The routes the hub reads, by a short name.
const QList<std::pair<QString, QString>> &hubRoutes()
{
    static const QList<std::pair<QString, QString>> routes{
        {QStringLiteral("tasks"), QStringLiteral("^/ScheduledTasks$")},
        {QStringLiteral("libraries"), QStringLiteral("^/Library/VirtualFolders$")},
        {QStringLiteral("users"), QStringLiteral("^/Users$")},
        {QStringLiteral("repositories"), QStringLiteral("^/Repositories$")},
        {QStringLiteral("packages"), QStringLiteral("^/Packages$")},
        {QStringLiteral("plugins"), QStringLiteral("^/Plugins$")},
        {QStringLiteral("devices"), QStringLiteral("^/Devices$")},
        {QStringLiteral("activity"), QStringLiteral("^/System/ActivityLog/Entries$")},
    };
    return routes;
}

QMap<QString, int> hubRequestCounts(const SignedInFakeServer &fake)
{
    QMap<QString, int> counts;
    for (const auto &[name, pattern] : hubRoutes())
        counts.insert(name, fake.count(pattern, "GET"));
    return counts;
}

QList<CachedQueryBase *> everyQuery(AdminDataHub &hub)
{
    return {&hub.tasks(), &hub.libraries(), &hub.users(), &hub.repositories(), &hub.availablePackages(),
            &hub.installedPlugins(), &hub.devices(), &hub.summary()};
}

bool settled(AdminDataHub &hub)
{
    for (CachedQueryBase *q : everyQuery(hub))
        if (q->isLoading())
            return false;
    return true;
}

// A loopback administrator with the socket open and every query watched.
struct OpenHub {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    FakeSocketEndpoint sockets{fake.server.http()};
    SocketHandler socket;
    std::shared_ptr<MediaServerClient> current = fake.client;
    AdminDataHub hub{{[this] { return current; }, &socket}};

    bool start()
    {
        QSignalSpy connected(&socket, &SocketHandler::connections);
        socket.connectTo(fake.client);
        if (!connected.wait(10000) && connected.isEmpty())
            return false;
        hub.open();
        for (CachedQueryBase *q : everyQuery(hub))
            q->watch();
        return QTest::qWaitFor([this] { return settled(hub) && hub.summary().status() == CachedQueryBase::Status::value; },
                               10000);
    }
    // Sends the frame and waits until the socket passed it on.
    bool send(const QString &frame)
    {
        QSignalSpy events(&socket, &SocketHandler::events);
        sockets.broadcast(frame);
        return events.wait(5000) || !events.isEmpty();
    }
};

} // namespace

class TestAdminDataHub : public QObject {
    Q_OBJECT

private slots:
    void realtimeTable_data()
    {
        using F = FakeFlavour;
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("asked"); // the routes asked once more each
        QTest::newRow("LibraryChanged") << frames::libraryChanged(F::jellyfin, {"i1"}) << QStringList{"libraries"};
        QTest::newRow("SessionEnded") << frames::sessionEnded(F::jellyfin, "s1") << QStringList{"activity"};
        QTest::newRow("ScheduledTaskEnded")
            << frames::scheduledTaskEnded(F::jellyfin, "t1", "Scan", "Completed") << QStringList{"tasks", "activity"};
        QTest::newRow("SessionsStart") << frames::serverEvent(F::jellyfin, "SessionsStart", json::object())
                                       << QStringList{"activity"};
        QTest::newRow("ScheduledTasksInfoStop")
            << frames::serverEvent(F::jellyfin, "ScheduledTasksInfoStop", json::object()) << QStringList{"tasks", "activity"};
        QTest::newRow("PluginInstalled")
            << frames::serverEvent(F::jellyfin, "PluginInstalled", json::object())
            << QStringList{"plugins", "packages", "repositories", "activity"};
        QTest::newRow("PackageInstallationFailed")
            << frames::serverEvent(F::jellyfin, "PackageInstallationFailed", json::object())
            << QStringList{"plugins", "packages", "repositories", "activity"};
        QTest::newRow("UserDeleted") << frames::serverEvent(F::jellyfin, "UserDeleted", json::object()) << QStringList{"users"};
        QTest::newRow("ActivityLogEntry")
            << frames::serverEvent(F::jellyfin, "ActivityLogEntry", json::array()) << QStringList{"activity"};
        QTest::newRow("VelkoraEvent") << frames::serverEvent(F::jellyfin, "VelkoraEvent", json::object()) << QStringList{};
        QTest::newRow("a play-state command")
            << frames::playstate(F::jellyfin, "Pause", std::nullopt) << QStringList{};
    }
    void realtimeTable()
    {
        QFETCH(QString, frame);
        QFETCH(QStringList, asked);
        OpenHub open;
        QVERIFY(open.start());
        const QMap<QString, int> before = hubRequestCounts(open.fake);
        QMap<QString, int> expected = before;
        for (const QString &name : asked)
            ++expected[name];
        QVERIFY(open.send(frame));
        QVERIFY(QTest::qWaitFor([&] { return hubRequestCounts(open.fake) == expected && settled(open.hub); }, 10000));
        QTest::qWait(150); // nothing more follows
        QCOMPARE(hubRequestCounts(open.fake), expected);
        QVERIFY(settled(open.hub));
    }

    // Unknown frame types never reach the table; with the shell gone,
    // events change nothing.
    void nothingWhileClosedOrUnknown()
    {
        OpenHub open;
        QVERIFY(open.start());
        const QMap<QString, int> before = hubRequestCounts(open.fake);
        QSignalSpy events(&open.socket, &SocketHandler::events);
        open.sockets.broadcast(frames::serverEvent(FakeFlavour::jellyfin, "Frobnicated", json::object()));
        open.hub.close();
        QVERIFY(!open.hub.isOpen());
        QVERIFY(open.send(frames::libraryChanged(FakeFlavour::jellyfin, {"i2"})));
        QVERIFY(open.send(frames::scheduledTaskEnded(FakeFlavour::jellyfin, "t1", "Scan", "Failed")));
        QTest::qWait(150);
        QCOMPARE(events.size(), 2); // the unknown type was not passed on
        QCOMPARE(hubRequestCounts(open.fake), before);
    }

    // The summary of the server's lists: one failed task, the plugin with a
    // newer release and the warning among the newest entries; a failing
    // activity request gives the empty one.
    void summaryOfTheServer()
    {
        OpenHub open;
        open.admin.tasks()[0]["LastExecutionResult"] = {{"StartTimeUtc", "2024-05-01T03:00:00Z"},
                                                         {"EndTimeUtc", "2024-05-01T03:01:00Z"},
                                                         {"Status", "Failed"}};
        QVERIFY(open.start());
        const AdminNotificationSummary summary = open.hub.summary().value().value_or(AdminNotificationSummary{});
        QCOMPARE(summary.failedTaskCount, 1);
        QCOMPARE(summary.alertCount, 1);
        QCOMPARE(summary.latestAlert.value_or(QString()), QStringLiteral("demo is playing item 0"));
        QCOMPARE(summary.pluginUpdateCount, 1);
        QCOMPARE(summary.count(), 3);
        const QList<FakeRequest> activity = open.fake.requests(QStringLiteral("^/System/ActivityLog/Entries$"), "GET");
        QCOMPARE(activity.last().queryValue(QStringLiteral("limit")), std::optional<QString>(QStringLiteral("20")));

        open.fake.server.http().addFault("GET", QStringLiteral("^/System/ActivityLog/Entries$"), FakeResponse::text("boom", 500));
        open.hub.invalidate(AdminQuery::summary);
        QTRY_VERIFY_WITH_TIMEOUT(open.fake.requests(QStringLiteral("^/System/ActivityLog/Entries$"), "GET").size()
                                     == activity.size() + 1 && settled(open.hub), 10000);
        QCOMPARE(open.hub.summary().status(), CachedQueryBase::Status::value);
        QCOMPARE(open.hub.summary().value().value_or(AdminNotificationSummary{}), AdminNotificationSummary{});
    }

    // Emby offers no administration: every list fails before a request and
    // the summary is empty.
    void embySendsNothing()
    {
        SignedInFakeServer fake(FakeFlavour::emby);
        AdminDataHub hub({[&fake] { return fake.client; }, nullptr});
        const int before = int(fake.server.http().requests().size());
        hub.tasks().watch();
        hub.summary().watch();
        QTRY_VERIFY(settled(hub));
        QCOMPARE(hub.tasks().status(), CachedQueryBase::Status::error);
        QVERIFY(isFailureOf<UnsupportedOperationError>(hub.tasks().error()));
        QCOMPARE(hub.summary().value().value_or(AdminNotificationSummary{}), AdminNotificationSummary{});
        QCOMPARE(int(fake.server.http().requests().size()), before);
    }

    // After a switch to another server nothing of the first shows: the
    // watched lists come again from the second.
    void switchDropsTheFirstServersData()
    {
        OpenHub open;
        QVERIFY(open.start());
        QVERIFY(!open.hub.libraries().value().value_or(QList<VirtualFolderInfo>{}).isEmpty());
        SignedInFakeServer other(FakeFlavour::jellyfin);
        FakeAdminServer otherAdmin(other.server);
        otherAdmin.libraries() = json::array({{{"Name", "Elsewhere"}, {"ItemId", "x1"}, {"Locations", json::array()}}});
        open.current = other.client;
        open.hub.drop();
        QVERIFY(!open.hub.libraries().value());
        QVERIFY(!open.hub.tasks().value());
        QTRY_VERIFY_WITH_TIMEOUT(open.hub.libraries().value() && settled(open.hub), 10000);
        const QList<VirtualFolderInfo> shown = *open.hub.libraries().value();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().name, QStringLiteral("Elsewhere"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminDataHub)
#include "test_admin_data_hub.moc"
