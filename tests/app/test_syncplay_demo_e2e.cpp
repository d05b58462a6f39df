// Watching together in two applications as main composes them, in one
// process, against the demo server's services (its socket, its SyncPlay
// group frames, its companion plugin with the settings stream): SyncPlay
// switched on in the second application arrives at the first and stays on
// in the second once both have taken in the plugin's settings event; the
// second reaches the SyncPlay screen by keys and creates a group by keys,
// which the server receives and whose name the screen shows from the
// server's group frame; a refused create leaves the screen outside a group
// with the catalogue's words. With TARVO_SYNCPLAY_SHOTS naming a folder,
// the screen is saved before and after each create.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "playback/syncplay/syncplay_manager.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "demo/demo_services.h"
#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

struct DemoInstance {
    QTemporaryDir dir;
    std::unique_ptr<TarvoApplication> app;
    QQuickWindow *window = nullptr;

    UserPreferences &preferences() const { return *app->registry().get<UserPreferences>(); }
    SyncPlayManager &group() const { return *app->registry().get<SyncPlayManager>(); }
    PluginSyncService &plugin() const { return *app->registry().get<PluginSyncService>(); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(window->contentItem(), name); }
    QString focused() const { return focusedItemName(window); }
    // Keys go to the window that is active, one of two here.
    void activate() const
    {
        window->requestActivate();
        (void)QTest::qWaitForWindowActive(window, 5000);
    }
};

} // namespace

class SyncPlayDemoEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<DemoServices> m_demo;
    DemoInstance m_first;
    DemoInstance m_second;

    bool start(DemoInstance &instance, int sockets)
    {
        if (!instance.dir.isValid())
            return false;
        instance.app = std::make_unique<TarvoApplication>(applicationOptions(instance.dir, m_server->origin()));
        instance.window = openAtHomeInLayout(*instance.app, QStringLiteral("desktop"));
        return instance.window
               && QTest::qWaitFor([&] { return m_demo->socket().connections().size() >= sockets; }, 20000);
    }
    int created(const QString &name) const
    {
        int n = 0;
        for (const auto &[path, body] : m_admin->syncPlayLog())
            n += path == u"/SyncPlay/New" && body.value("GroupName", "") == name.toStdString();
        return n;
    }
    void shot(const QString &name)
    {
        saveSettledWindow(m_second.window, qEnvironmentVariable("TARVO_SYNCPLAY_SHOTS"),
                          QStringLiteral("syncplay_demo_") + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        m_demo = std::make_unique<DemoServices>(*m_server, *m_admin, QString());
        QVERIFY(m_server->start());
        QVERIFY(start(m_first, 1));
        QVERIFY(start(m_second, 2));
        QTRY_VERIFY_WITH_TIMEOUT(m_first.plugin().settingsStreamOpen() && m_second.plugin().settingsStreamOpen(), 20000);
    }

    void cleanupTestCase()
    {
        for (DemoInstance *instance : {&m_second, &m_first}) {
            if (instance->app)
                instance->app->shutdown();
            instance->app.reset();
        }
    }

    // The second device switches SyncPlay on: its push reaches the plugin,
    // whose settings event brings it to the first, and the event coming back
    // to the second switches nothing off.
    void switchedOnStaysOnAndReachesTheOther()
    {
        QVERIFY(!m_first.preferences().get(PreferenceDeclarations::syncPlayEnabled));
        QSignalSpy firstApplied(&m_first.plugin(), &PluginSyncService::changed);
        QSignalSpy secondApplied(&m_second.plugin(), &PluginSyncService::changed);
        awaitTask(m_second.preferences().set(PreferenceDeclarations::syncPlayEnabled, true));
        awaitTask(m_second.preferences().set(PreferenceDeclarations::showSyncPlayButton, true));
        QTRY_VERIFY_WITH_TIMEOUT(m_first.preferences().get(PreferenceDeclarations::syncPlayEnabled)
                                     && m_first.preferences().get(PreferenceDeclarations::showSyncPlayButton),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(firstApplied.count() > 0 && secondApplied.count() > 0, 20000);
        QVERIFY(m_second.preferences().get(PreferenceDeclarations::syncPlayEnabled));
        QVERIFY(m_second.preferences().get(PreferenceDeclarations::showSyncPlayButton));
    }

    void createGroupByKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << QStringLiteral("Movie night") << false;
        QTest::newRow("refused") << QStringLiteral("Film club") << true;
    }
    void createGroupByKeys()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        DemoInstance &me = m_second;
        me.activate();
        QTRY_VERIFY_WITH_TIMEOUT(me.named(QStringLiteral("toolbar_syncPlay")), 10000);
        QVERIFY2(focusToolbarEntry(me.window, QStringLiteral("toolbar_syncPlay")), qPrintable(me.focused()));
        QTest::keyClick(me.window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(me.named(QStringLiteral("syncPlayScreen")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(me.focused(), QStringLiteral("settingsTextFieldInput"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!me.group().isLoading(), 10000);
        shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("_before"));

        if (refused)
            m_server->http().addFault("", QStringLiteral("^/SyncPlay/New$"), FakeResponse::empty(500), 1);
        for (const QChar c : name)
            QTest::keyClick(me.window, c.toLatin1());
        QTest::keyClick(me.window, Qt::Key_Return);

        if (refused) {
            QTRY_VERIFY_WITH_TIMEOUT(me.named(QStringLiteral("syncPlayErrorBanner")), 10000);
            const AppLocalizations l10n = currentAppLocalizations();
            const QString expected = l10n.syncPlayCreateGroupFailed() + QLatin1Char('\n') + describeHttpStatus(500, l10n);
            QQuickItem *banner = me.named(QStringLiteral("syncPlayErrorBanner"));
            QStringList texts;
            for (QQuickItem *item : banner->findChildren<QQuickItem *>())
                if (item->inherits("QQuickText"))
                    texts << item->property("text").toString();
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(u'|')));
            QVERIFY(!me.group().state().isInGroup);
            QVERIFY(me.named(QStringLiteral("syncPlayGroupNameField")));
            QCOMPARE(created(name), 0);
        } else {
            // The server took the request and its group frame names the group.
            QTRY_COMPARE_WITH_TIMEOUT(created(name), 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(me.named(QStringLiteral("syncPlayActiveGroupName")), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(me.named(QStringLiteral("syncPlayActiveGroupName"))->property("text").toString(),
                                      name, 10000);
            QVERIFY(!me.named(QStringLiteral("syncPlayErrorBanner")));
        }
        shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("_after"));

        if (me.group().state().isInGroup)
            awaitTask(me.group().leaveGroup());
        QTRY_VERIFY(me.named(QStringLiteral("syncPlayGroupNameField")));
        // Its only member gone, the group is no longer listed.
        QTRY_VERIFY_WITH_TIMEOUT(m_admin->syncPlayGroups().empty(), 10000);
        QTest::keyClick(me.window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!me.named(QStringLiteral("syncPlayScreen")), 10000);
        // Both devices still have SyncPlay on.
        QVERIFY(m_first.preferences().get(PreferenceDeclarations::syncPlayEnabled));
        QVERIFY(me.preferences().get(PreferenceDeclarations::syncPlayEnabled));
    }
};

TARVO_TEST_MAIN(SyncPlayDemoEndToEndTest)
#include "test_syncplay_demo_e2e.moc"
