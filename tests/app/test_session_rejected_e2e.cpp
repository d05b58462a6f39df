// A session the server no longer accepts, as main composes the application,
// against the loopback fake server and its socket: the guest signs in by
// keys and home opens; then the server comes back without its sessions and
// answers the token 401 everywhere. Seen by a request (Enter on the focused
// home card opens an item page, whose load is refused) or by the socket alone
// (the server drops it and refuses its reconnect), the application signs the
// user out and opens sign-in for that server and user, saying why and
// naming the server; the socket is gone, so nothing retries with the dead
// token. The way the
// refusal is first seen is TARVO_E2E_REJECTED_BY ("request", the default,
// "socket", or "everywhere": every route answers 401, the public ones too,
// so Quick Connect cannot start on the sign-in screen either and the
// sentence stays), one ctest entry each.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "auth/repositories/session_repository.h"
#include "auth/services/socket_handler.h"
#include "di/app_state_providers.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using namespace tarvo::test;

class SessionRejectedEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A name of its own, to be read in the signed-out sentence.
        FakeMediaServerOptions serverOptions;
        serverOptions.serverName = QStringLiteral("Attic Media");
        m_server = std::make_unique<FakeMediaServer>(serverOptions);
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        ApplicationOptions options;
        options.dependencies.preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        // Another form factor for screenshots: TARVO_E2E_LAYOUT=tv|desktop|phone.
        if (const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT"); !layout.isEmpty()) {
            QFile file(options.dependencies.preferenceFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral(R"({"pref_interface_layout": "%1"})").arg(layout).toUtf8());
        }
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(applyScreenshotSize(m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void refusedSessionReturnsToSignIn()
    {
        const bool bySocket = qEnvironmentVariable("TARVO_E2E_REJECTED_BY") == u"socket";
        const bool everywhere = qEnvironmentVariable("TARVO_E2E_REJECTED_BY") == u"everywhere";
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_socket->openCount(), 1, 20000);
        auto socket = m_app->registry().get<SocketHandler>();
        QVERIFY(socket->currentClient());
        const auto sessions = m_app->registry().get<SessionRepository>();
        QVERIFY(sessions->currentServerId());
        const QString serverId = *sessions->currentServerId();
        // Down brings the focus to a card of the rows.
        const auto cardFocused = [this] { return focusedName().startsWith(QLatin1String("LockedFocusRow:home_")); };
        QTRY_VERIFY_WITH_TIMEOUT(m_app->navigation().router().currentPage() != nullptr, 20000);
        for (int i = 0; i < 20 && !cardFocused(); ++i) {
            QTest::keyClick(m_window, Qt::Key_Down);
            (void)QTest::qWaitFor(cardFocused, 1000);
        }
        QVERIFY2(cardFocused(), qPrintable(focusedName()));

        // The server restarted without its sessions (or, everywhere, answers
        // every route 401, its public ones too).
        m_server->revokeTokens();
        if (everywhere)
            m_server->http().addFault("", QStringLiteral("^/"), FakeResponse::text("", 401));
        if (bySocket) {
            m_socket->setAcceptedTokens({QStringLiteral("none-of-the-old-ones")});
            m_socket->closeAll();
        } else {
            QTest::keyClick(m_window, Qt::Key_Return);
        }

        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QLatin1String("/login")), 20000);
        const QUrlQuery query(QUrl(router().location()).query());
        QCOMPARE(query.queryItemValue(QStringLiteral("serverId")), serverId);
        QCOMPARE(query.queryItemValue(QStringLiteral("username")), QStringLiteral("guest"));
        QVERIFY(!AppStateProviders::instance()->hasCurrentUser());
        // The sentence says why the user is here.
        RoutePage *page = router().currentPage();
        QVERIFY(page && page->item());
        QQuickItem *error = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((error = findVisibleNamedItem(page->item(), QStringLiteral("loginError"))) != nullptr,
                                 20000);
        // It names the server the user was signed out of.
        const QString sentence = error->property("text").toString();
        QVERIFY2(sentence.contains(QLatin1String("Attic Media")), qPrintable(sentence));
        QCOMPARE(sentence, currentAppLocalizations().sessionSignedOut(QStringLiteral("Attic Media")));
        QCOMPARE(error->property("textFormat").toInt(), int(Qt::PlainText));
        // No socket is left to retry with the dead token.
        QVERIFY(!socket->currentClient());
        QVERIFY(!sessions->hasSession());
        if (const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS"); !folder.isEmpty()) {
            // The page has slid in and drawn its text.
            (void)QTest::qWaitFor([page] { return qFuzzyIsNull(page->item()->mapToScene(QPointF()).x()); }, 5000);
            QTest::qWait(500);
            m_window->grabWindow().save(folder + QStringLiteral("/session-rejected-")
                                        + qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("default"))
                                        + QStringLiteral(".png"));
        }
    }

    // The session ends while the settings panel is open (the server drops
    // the socket and refuses the token): the panel closes with it, so the
    // signed-out user's settings are not left over sign-in, and the keys
    // are on the sign-in page.
    void refusedSessionClosesTheSettingsPanel()
    {
        if (qEnvironmentVariable("TARVO_E2E_REJECTED_BY") == u"everywhere")
            QSKIP("Every route refuses: nobody signs in again");
        m_socket->setAcceptedTokens({});
        // Back from sign-in to the server's user picker (a key pressed while
        // the sign-in page still comes in may be its own field's).
        const auto onThePicker = [this] { return focusedName() == QLatin1String("userCard_0"); };
        for (int attempt = 0; attempt < 5 && !onThePicker(); ++attempt) {
            QTest::keyClick(m_window, Qt::Key_Escape);
            (void)QTest::qWaitFor(onThePicker, 3000);
        }
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        QObject *panel = m_window->findChild<QObject *>(QStringLiteral("settingsSheet"));
        QVERIFY(panel);
        for (int attempt = 0; attempt < 3 && !panel->property("opened").toBool(); ++attempt) {
            if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")))
                continue;
            QTest::keyClick(m_window, Qt::Key_Return);
            (void)QTest::qWaitFor([panel] { return panel->property("opened").toBool(); }, 5000);
        }
        QVERIFY2(panel->property("opened").toBool(), qPrintable(focusedName()));

        m_server->revokeTokens();
        m_socket->setAcceptedTokens({QStringLiteral("none-of-the-old-ones")});
        m_socket->closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QLatin1String("/login")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->property("visible").toBool(), 10000);
        RoutePage *page = router().currentPage();
        QVERIFY(page && page->item());
        const auto keysOnThePage = [this, page] {
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
                if (item == page->item())
                    return true;
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(keysOnThePage(), qPrintable(focusedName()), 10000);
    }
};

TARVO_TEST_MAIN(SessionRejectedEndToEndTest)
#include "test_session_rejected_e2e.moc"
