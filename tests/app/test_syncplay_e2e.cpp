// Watching together as main composes the application, against the loopback
// fake server with its SyncPlay routes and socket: signed in by keys, the
// toolbar's SyncPlay entry opens the screen by keys, a typed name creates a
// group, a second client of the same server (a group client of its own, with
// its own socket) joins it, and the group's updates and commands, each sent
// on the socket of the member it is for, reach the screen and both members.
// With TARVO_SYNCPLAY_SHOTS naming a folder, the window is saved at each step
// (TARVO_SYNCPLAY_SHOT_FORM: tv, desktop or phone).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "focus_frames.h"
#include "auth/services/socket_handler.h"
#include "custom_tv_text_field/custom_keyboard_model.h"
#include "custom_tv_text_field/keyboard_controller.h"
#include "playback/services/play_start_service.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback/syncplay/syncplay_transport_hold.h"
#include "playback/syncplay/syncplay_runtime_coordinator.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_player_backend.h"
#include "fakes/fake_server_frames.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <server_core/api/syncplay_api.h>
#include <typed_preference_store/preference_store.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Another client of the same server, as a second device runs it: its own
// token and socket, a playback core over a scripted engine, and its group
// client following that socket.
struct OtherMember {
    OtherMember(FakeMediaServer &server, const QString &preferencesFile)
    {
        client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                             DeviceInfo{"dev-2", "Other PC", "TarvoTV", "0.1.0"});
        client->setUserId(server.demoUserId());
        token = server.issueToken(server.demoUserId());
        client->setAccessToken(token);
        store = std::make_unique<PreferenceStore>(preferencesFile);
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        awaitTask(preferences->set(PreferenceDeclarations::syncPlayEnabled, true));
        backend = std::make_shared<FakePlayerBackend>();
        transport = std::make_shared<SyncPlayTransportHold>();
        PlaybackManager::Collaborators pc;
        pc.clock = Clock::system();
        pc.transport = transport;
        playback = std::make_shared<PlaybackManager>(std::move(pc));
        playback->setBackend(backend);
        SyncPlayManager::Collaborators c;
        c.playback = playback;
        c.transport = transport;
        c.playStart = std::make_shared<PlayStartService>(playback);
        c.preferences = preferences;
        c.clock = Clock::system();
        const std::shared_ptr<MediaServerClient> own = client;
        const QString serverId = server.serverId();
        c.sessionClient = [own] { return own; };
        c.serverIdOf = [serverId](const MediaServerClient &) { return serverId; };
        c.openPlayer = [](AggregatedItem) -> QCoro::Task<bool> { co_return true; };
        manager = std::make_shared<SyncPlayManager>(std::move(c));
        socket = std::make_shared<SocketHandler>();
        coordinator = std::make_unique<SyncPlayRuntimeCoordinator>(manager, socket);
        coordinator->start([own] { return own; });
        socket->connectTo(client);
    }

    std::shared_ptr<JellyfinMediaServerClient> client;
    QString token;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<FakePlayerBackend> backend;
    std::shared_ptr<SyncPlayTransportHold> transport;
    std::shared_ptr<PlaybackManager> playback;
    std::shared_ptr<SyncPlayManager> manager;
    std::shared_ptr<SocketHandler> socket;
    std::unique_ptr<SyncPlayRuntimeCoordinator> coordinator;
};

} // namespace

class SyncPlayEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    int m_appSocket = 0; // the application's connection to the fake

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    std::shared_ptr<SyncPlayManager> manager() { return m_app->registry().get<SyncPlayManager>(); }
    void shot(const QString &name)
    {
        saveSettledWindow(m_window, qEnvironmentVariable("TARVO_SYNCPLAY_SHOTS"),
                          QStringLiteral("syncplay_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    // Scrolls the page's list until the item stands inside the window.
    bool revealInWindow(QQuickItem *item)
    {
        QQuickItem *flickable = item;
        while (flickable && !flickable->inherits("QQuickFlickable"))
            flickable = flickable->parentItem();
        if (!flickable)
            return false;
        const qreal top = item->mapToItem(flickable->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal most = std::max(0.0, flickable->property("contentHeight").toReal() - flickable->height());
        flickable->setProperty("contentY", std::clamp(top - flickable->height() / 3, 0.0, most));
        settleFrames(m_window);
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return r.top() >= 0 && r.bottom() <= m_window->height();
    }
    // The group this test creates, among the others of the server.
    nlohmann::json &createdGroup()
    {
        for (nlohmann::json &group : m_admin->syncPlayGroups())
            if (group.value("GroupName", "") == "Movie night")
                return group;
        static nlohmann::json none = nlohmann::json::object();
        return none;
    }
    QString groupId() { return QString::fromStdString(createdGroup().value("GroupId", "")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_form = formFromEnvironment("TARVO_SYNCPLAY_SHOT_FORM");
        if (m_form != QLatin1String("desktop"))
            presetInterfaceLayout(m_dir.filePath(QStringLiteral("preferences.json")), m_form);
        m_app = std::make_unique<TarvoApplication>(applicationOptions(m_dir, m_server->origin()));
        m_window = openAtHomeInLayout(*m_app, m_form);
        QVERIFY(m_window);
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::syncPlayEnabled, true));
        awaitTask(preferences->set(PreferenceDeclarations::showSyncPlayButton, true));
        // On TV the group name is typed on the on-screen keyboard, under a
        // list of groups longer than the screen.
        if (m_form == u"tv") {
            awaitTask(preferences->set(PreferenceDeclarations::preferSystemImeKeyboard, false));
            for (int i = 0; i < 20; ++i)
                m_admin->syncPlayGroups().push_back(
                    {{"GroupId", "other-" + std::to_string(i)}, {"GroupName", "Other group " + std::to_string(i + 1)},
                     {"State", "Idle"}, {"Participants", nlohmann::json::array({"someone"})},
                     {"LastUpdatedAt", "2024-05-01T12:00:00.0000000Z"}});
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_socket->openCount() > 0, 20000);
        m_appSocket = m_socket->connections().at(0).id;
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void toolbarOpensTheScreenAndAGroupIsCreatedAndJoined()
    {
        QTest::qWait(300);
        const QString below = router().location();
        if (m_form == QLatin1String("phone")) {
            // The phone layout has no toolbar: its hub tile asks for the same panel.
            m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("syncPlay"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("toolbar_syncPlay")), 10000);
            QVERIFY2(focusToolbarEntry(m_window, QStringLiteral("toolbar_syncPlay")), qPrintable(focusedName()));
            QTest::keyClick(m_window, Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("syncPlayScreen")), 10000);
        // A page without a path of its own: the location stays.
        QCOMPARE(router().location(), below);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), m_form == u"tv" ? QStringLiteral("syncPlayGroupNameField")
                                                                  : QStringLiteral("settingsTextFieldInput"), 10000);
        shot(QStringLiteral("groups"));

        // A typed name with surrounding spaces is sent trimmed. On TV, Enter
        // opens the field's input first and Enter submits it.
        if (m_form == u"tv") {
            // Scrolled down the groups with the focus left on the field, its
            // keyboard brings it back into sight above the keyboard.
            QQuickItem *field = named(QStringLiteral("syncPlayGroupNameField"));
            QQuickItem *list = field;
            while (list && !list->inherits("QQuickFlickable"))
                list = list->parentItem();
            QVERIFY(list);
            // The groups listed, and the field's own scroll on taking the focus done.
            QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toReal() - list->height() > 4 * field->height(), 10000);
            QObject *reveal = nullptr;
            for (QObject *child : field->findChildren<QObject *>())
                if (child->inherits("QQmlTimer"))
                    reveal = child;
            QVERIFY(reveal);
            QTRY_VERIFY_WITH_TIMEOUT(!reveal->property("running").toBool() && !list->property("moving").toBool(), 5000);
            const qreal end = list->property("contentHeight").toReal() - list->height();
            list->setProperty("contentY", end);
            settleFrames(m_window);
            const auto sceneRect = [](QQuickItem *item) {
                return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            };
            const QRectF page = sceneRect(list);
            QVERIFY(sceneRect(field).bottom() < page.top());
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("tvKeyboardPanel")), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(sceneRect(field).top() >= page.top(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool() && list->property("contentY").toReal() < end - 1, 5000);
            settleFrames(m_window);
            const QRectF keyboard = sceneRect(named(QStringLiteral("tvKeyboardPanel")));
            QVERIFY2(sceneRect(field).top() >= page.top() && sceneRect(field).bottom() <= keyboard.top(),
                     qPrintable(QStringLiteral("field %1 to %2, keyboard from %3")
                                    .arg(sceneRect(field).top())
                                    .arg(sceneRect(field).bottom())
                                    .arg(keyboard.top())));
            shot(QStringLiteral("keyboard"));
            // Typed on the on-screen keyboard and sent with its done key.
            CustomKeyboardModel *keys = m_window->findChild<CustomKeyboardModel *>();
            QVERIFY(keys && keys->controller() && keys->controller()->isVisible());
            keys->controller()->insertText(QStringLiteral("  Movie night "));
            keys->controller()->hide(true);
        } else {
            for (const QChar c : QStringLiteral("  Movie night "))
                QTest::keyClick(m_window, c.toLatin1());
            QTest::keyClick(m_window, Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().isInGroup, 10000);
        QCOMPARE(QString::fromStdString(m_admin->syncPlayLog().value(0).second.dump()),
                 QStringLiteral("{\"GroupName\":\"Movie night\"}"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("syncPlayIgnoreWait"), 10000);

        // A second client of the same server joins the group.
        OtherMember other(*m_server, m_dir.filePath(QStringLiteral("other.json")));
        const auto otherOpen = [&] {
            const QList<FakeSocketEndpoint::Connection> open = m_socket->connections();
            return std::any_of(open.begin(), open.end(), [&](const auto &c) { return c.token == other.token; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(otherOpen(), 10000);
        const QString id = groupId();
        awaitTask(other.manager->joinGroup(id));
        QVERIFY(other.manager->state().isInGroup);
        QCOMPARE(createdGroup()["Participants"].size(), size_t(2));

        // The server tells each member on its own socket: the group to the
        // one who came, the member who came to the creator.
        const auto group = [&](const QStringList &members) {
            return frames::syncPlayGroupUpdate(id, QStringLiteral("GroupJoined"),
                                               frames::syncPlayGroup(id, QStringLiteral("<b>Evil</b>"),
                                                                     QStringLiteral("Idle"), members));
        };
        QVERIFY(m_socket->sendTo(m_appSocket, group({QStringLiteral("guest")})));
        QCOMPARE(m_socket->sendToToken(other.token, group({QStringLiteral("guest"), QStringLiteral("<b>Evil</b>")})), 1);
        QVERIFY(m_socket->sendTo(m_appSocket, frames::syncPlayGroupUpdate(id, QStringLiteral("UserJoined"),
                                                                          nlohmann::ordered_json("<b>Evil</b>"))));
        QTRY_COMPARE_WITH_TIMEOUT(manager()->state().participants, (QStringList{"guest", "<b>Evil</b>"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(other.manager->state().groupName, std::optional<QString>("<b>Evil</b>"), 10000);
        QTRY_VERIFY(named(QStringLiteral("syncPlayActiveGroupName")));
        QCOMPARE(named(QStringLiteral("syncPlayActiveGroupName"))->property("text").toString(), QStringLiteral("<b>Evil</b>"));
        QCOMPARE(named(QStringLiteral("syncPlayActiveGroupName"))->property("textFormat").toInt(), int(Qt::PlainText));
        // The joined group shows as its card, not again among the groups to join.
        awaitTask(manager()->fetchGroups()); // the refresh button's list
        const auto listed = [&] {
            for (const SyncPlayGroupInfo &g : manager()->groups())
                if (g.groupId == id)
                    return true;
            return false;
        };
        QVERIFY(listed());
        // Under its server name, which its card does not show.
        QTRY_VERIFY(!findVisibleText(m_window->contentItem(), QStringLiteral("Movie night")));
        shot(QStringLiteral("in_group"));

        // The unpause goes to everyone and reaches both members.
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        m_socket->broadcast(frames::syncPlayCommand(id, QString(), now, 0, QStringLiteral("Unpause"), now));
        QTRY_COMPARE_WITH_TIMEOUT(int(manager()->state().groupState), int(SyncPlayGroupState::playing), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(int(other.manager->state().groupState), int(SyncPlayGroupState::playing), 10000);

        // The shared queue: a long press on a row opens its actions (not its
        // tap, which would make it the playing entry); "Move Down" asks the
        // group to move the entry.
        QVERIFY(m_socket->sendTo(
            m_appSocket, frames::syncPlayGroupUpdate(
                             id, QStringLiteral("PlayQueue"),
                             frames::syncPlayQueue(QStringLiteral("NewPlaylist"),
                                                   {{QStringLiteral("song-a"), QStringLiteral("pl-1")},
                                                    {QStringLiteral("song-b"), QStringLiteral("pl-2")}},
                                                   0, 0, false, QStringLiteral("Sorted"), QStringLiteral("RepeatNone")))));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("syncPlayQueueRow_1")), 10000);
        QQuickItem *row = named(QStringLiteral("syncPlayQueueRow_0"));
        QVERIFY(revealInWindow(row));
        const QPoint at = row->mapToScene(QPointF(row->width() / 3, row->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("syncPlayQueueMoveDown")), 5000);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at);
        // The menu's items show before its opening ends; a click aimed while it
        // still moves into place can land outside it and close it.
        const auto menuOpened = [this] {
            QQuickItem *item = named(QStringLiteral("syncPlayQueueMoveDown"));
            QObject *menu = item ? item->property("menu").value<QObject *>() : nullptr;
            return menu && menu->property("opened").toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(menuOpened(), 5000);
        QVERIFY(!named(QStringLiteral("syncPlayQueueMoveUp"))); // the first row
        QVERIFY(!named(QStringLiteral("syncPlayQueuePlayNow"))); // the playing row
        shot(QStringLiteral("queue_row_actions"));
        // Tapped once it holds still: a menu still settling its place put the
        // item below it ("Remove") where "Move Down" had been read.
        QQuickItem *moveDown = named(QStringLiteral("syncPlayQueueMoveDown"));
        const auto centre = [moveDown] {
            return moveDown->mapToScene(QPointF(moveDown->width() / 2, moveDown->height() / 2)).toPoint();
        };
        QVERIFY(waitUntilHeldStill(m_window, centre, menuOpened));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre());
        const auto posted = [this](const QString &path) {
            for (const auto &[at, body] : m_admin->syncPlayLog())
                if (at == path)
                    return std::optional<nlohmann::json>(body);
            return std::optional<nlohmann::json>();
        };
        const auto postedPaths = [this] {
            QStringList paths;
            for (const auto &[at, body] : m_admin->syncPlayLog())
                paths << at;
            return paths.join(QLatin1Char(' '));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(posted(QStringLiteral("/SyncPlay/MovePlaylistItem")), qPrintable(postedPaths()), 10000);
        QCOMPARE(QString::fromStdString(posted(QStringLiteral("/SyncPlay/MovePlaylistItem"))->dump()),
                 QStringLiteral("{\"NewIndex\":1,\"PlaylistItemId\":\"pl-1\"}"));
        QVERIFY(!posted(QStringLiteral("/SyncPlay/SetPlaylistItem")));

        // Leave by keys: back on the create card.
        QTRY_VERIFY(named(QStringLiteral("syncPlayLeave")));
        for (int i = 0; i < 12 && focusedName() != QLatin1String("syncPlayLeave"); ++i) {
            QTest::keyClick(m_window, Qt::Key_Down);
            QTest::qWait(80);
        }
        QCOMPARE(focusedName(), QStringLiteral("syncPlayLeave"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!manager()->state().isInGroup, 10000);
        QTRY_VERIFY(named(QStringLiteral("syncPlayGroupNameField")));
        if (m_form == u"tv") {
            // With no group listed below it, Down from the name field finds
            // nothing under it and the keys stay; Up reaches the refresh button.
            m_admin->syncPlayGroups().clear();
            awaitTask(manager()->fetchGroups());
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("syncPlayNoGroups")), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("syncPlayGroupNameField"), 10000);
            QTest::keyClick(m_window, Qt::Key_Down);
            settleFrames(m_window);
            QCOMPARE(focusedName(), QStringLiteral("syncPlayGroupNameField"));
            QTest::keyClick(m_window, Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("syncPlayRefresh"), 5000);
        }

        // Back closes the page: the page below has the keys, with its frame.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("syncPlayScreen")), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
    }
};

TARVO_TEST_MAIN(SyncPlayEndToEndTest)
#include "test_syncplay_e2e.moc"
