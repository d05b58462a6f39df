// The sign-in screens in a window, driven by key presses alone against the
// fake servers: adding a server, picking a user, password and Quick Connect
// sign-in, restore after a restart, and the failures that leave the user
// where they were. With AUTH_SCREENS_SHOTS=<folder> each screen is saved as
// a PNG.
#include "auth_screen_env.h"

#include "app/static_qml_plugins.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_environment.h"
#include "util/focus/global_key_filter.h"
#include "util/platform_detection.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const char *kScene = R"(
import QtQuick
import QtQuick.Window
import TarvoTV
Window {
    width: 1280; height: 800; visible: true
    color: "black"
    RouterView { anchors.fill: parent; router: AppRouter }
}
)";

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestAuthScreensKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_shots;
    int m_shotIndex = 0;

    void openWindow()
    {
        AuthScreenServices::install(m_env->services());
        NavigationEnvironment environment;
        SessionRepository *sessions = m_env->sessions.get();
        environment.currentUserId = [sessions]() -> std::optional<QString> { return sessions->currentUserId(); };
        AppRouter::instance().setEnvironment(environment);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine.get());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/AuthScene.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void closeWindow()
    {
        m_window.reset();
        m_engine.reset();
        GlobalKeyFilter::instance()->resetPressedKeys();
    }

    QString path() const { return AppRouter::instance().path(); }
    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }
    QString text(const QString &name)
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    QString focusedName() const
    {
        QQuickItem *focused = m_window->activeFocusItem();
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentItem();
        return focused ? focused->objectName() : QString();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), k, modifiers);
        QTest::qWait(20);
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
        QTest::qWait(20);
    }
    void clearField()
    {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
    }
    void shot(const QString &name)
    {
        if (m_shots.isEmpty())
            return;
        QTest::qWait(300);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(m_shots).arg(++m_shotIndex, 2, 10, QLatin1Char('0')).arg(name);
        m_window->grabWindow().save(file);
    }

private slots:
    void initTestCase()
    {
        m_shots = qEnvironmentVariable("AUTH_SCREENS_SHOTS");
        if (qEnvironmentVariable("AUTH_SCREENS_LAYOUT") == QLatin1String("tv"))
            PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
        GlobalKeyFilter::instance();
    }

    void cleanup() { closeWindow(); AuthScreenServices::install(std::nullopt); m_env.reset(); }

    void signInByKeysAndRestore()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        QTcpServer garbage;
        QVERIFY(garbage.listen(QHostAddress::LocalHost));
        connect(&garbage, &QTcpServer::newConnection, &garbage, [&garbage] {
            while (QTcpSocket *socket = garbage.nextPendingConnection()) {
                socket->write("\x01\x02garbage\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 closedPort = closed.serverPort();
        closed.close();

        m_env = std::make_unique<ScreenEnv>();
        openWindow();
        AppRouter::instance().go(QStringLiteral("/"));
        QTRY_COMPARE(path(), QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        shot("server-select");

        // The add-server dialog, by keys.
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        const QStringList bad{QStringLiteral("http://127.0.0.1:%1").arg(closedPort),
                              QStringLiteral("http://127.0.0.1:%1").arg(garbage.serverPort())};
        for (const QString &address : bad) {
            clearField();
            type(address);
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(text("addServerError"), QStringLiteral("Unable to connect to server"), 15000);
            QCOMPARE(path(), QStringLiteral("/server-select"));
            QTRY_COMPARE(focusedName(), QStringLiteral("addServerConnect"));
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        }
        shot("add-server-error");
        clearField();
        type(fake.origin());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(path() == QStringLiteral("/server"), 15000);
        const QString serverId = m_env->env.servers->servers().constFirst().id;
        QCOMPARE(AppRouter::instance().location(), "/server?serverId=" + serverId);

        // The user picker: the first card has the focus.
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
        shot("user-picker");
        key(Qt::Key_Return);
        QTRY_COMPARE(path(), QStringLiteral("/login"));
        QVERIFY(AppRouter::instance().location().contains(QStringLiteral("username=demo")));

        // Quick Connect first on Jellyfin; the Password toggle to the right.
        QTRY_VERIFY(!text("quickConnectCode").isEmpty());
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        shot("login-quick-connect");
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        type(QStringLiteral("wrong"));
        key(Qt::Key_Return);
        QTRY_COMPARE(text("loginError"), QStringLiteral("Invalid username or password"));
        QCOMPARE(path(), QStringLiteral("/login"));
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        shot("login-password-error");
        clearField();
        type(QStringLiteral("demo"));
        key(Qt::Key_Return);
        QTRY_COMPARE(path(), QStringLiteral("/home"));
        QCOMPARE(*m_env->sessions->currentUserId(), fake.demoUserId());

        // A restart: back to the home route without a question.
        closeWindow();
        m_env->restart();
        openWindow();
        AppRouter::instance().go(QStringLiteral("/"));
        shot("startup");
        QTRY_COMPARE(path(), QStringLiteral("/home"));
        QCOMPARE(*m_env->sessions->currentUserId(), fake.demoUserId());
    }

    // Pictures of each screen in the current layout (AUTH_SCREENS_SHOTS only).
    void screenPictures()
    {
        if (m_shots.isEmpty())
            QSKIP("pictures only on request");
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        const Server server = *awaitTask(m_env->env.servers->addServer(fake.origin()));
        openWindow();
        AppRouter::instance().go(QStringLiteral("/server-select"));
        QTest::qWait(1500);
        shot("saved-servers");
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTest::qWait(500);
        shot("add-server-dialog");
        key(Qt::Key_Escape);
        AppRouter::instance().go(QStringLiteral("/server?serverId=") + server.id);
        QTest::qWait(1500);
        shot("user-picker");
        AppRouter::instance().go(QStringLiteral("/login?serverId=") + server.id);
        QTest::qWait(1500);
        shot("login-quick-connect");
        AppRouter::instance().go(QStringLiteral("/login?serverId=") + server.id);
        QTest::qWait(800);
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        QTest::qWait(800);
        shot("login-password");
        key(Qt::Key_Return);
        QTest::qWait(800);
        shot("login-keyboard");
    }

    void quickConnectByKeys()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        const Server server = *awaitTask(m_env->env.servers->addServer(fake.origin()));
        openWindow();
        AppRouter::instance().go(QStringLiteral("/login?serverId=") + server.id);
        QTRY_VERIFY(!text("quickConnectCode").isEmpty());
        const QString code = text("quickConnectCode").remove(QLatin1Char(' '));
        QVERIFY(fake.approveQuickConnect(code, fake.demoUserId()));
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 12000);
        QCOMPARE(*m_env->sessions->currentUserId(), fake.demoUserId());
    }

    void untrustedCertificateStaysWithTheQuestion()
    {
        const auto certificate = SelfSignedCertificate::generate();
        QVERIFY(certificate);
        FakeMediaServer fake;
        QVERIFY(fake.startTls(*certificate));
        m_env = std::make_unique<ScreenEnv>();
        openWindow();
        AppRouter::instance().go(QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        type(fake.origin());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(text("addServerError"),
                                  QStringLiteral("This server's certificate isn't trusted. If it's your own server and "
                                                 "uses a self-signed or private certificate, you can allow it here."),
                                  15000);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAllowSelfSigned"));
        QCOMPARE(path(), QStringLiteral("/server-select"));
        // The question: Cancel has the focus and changes nothing.
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("dialogCancel"));
        shot("certificate-question");
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAllowSelfSigned"));
        QVERIFY(m_env->env.servers->servers().isEmpty());
        // Escape closes the add-server dialog; the screen keeps the offer.
        key(Qt::Key_Escape);
        QTRY_VERIFY(item("allowSelfSignedButton") != nullptr);
        QCOMPARE(path(), QStringLiteral("/server-select"));
        shot("server-select-certificate");
    }
};

QTEST_MAIN(TestAuthScreensKeys)
#include "test_auth_screens_keys.moc"
