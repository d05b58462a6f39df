// The sign-in screens in a window, driven by key presses alone against the
// fake servers: adding a server, picking a user, password and Quick Connect
// sign-in, restore after a restart, and the failures that leave the user
// where they were. With AUTH_SCREENS_SHOTS=<folder> each screen is saved as
// a PNG.
#include <async_support/clock.h>
#include "auth_screen_env.h"

#include "app/static_qml_plugins.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/auth/auth_screen_services_qml.h"
#include "ui/screens/auth/start_server_address.h"
#include "ui/navigation/navigation_environment.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"
#include "util/focus/global_key_filter.h"
#include "util/device/platform_detection.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include "quick_items.h"
#include "test_registry.h"

#include <algorithm>
#include <functional>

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
    RouterView { objectName: "routerView"; anchors.fill: parent; router: AppRouter }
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

    std::unique_ptr<FocusSystem> m_focus;
    std::unique_ptr<NavigationSystem> m_navigation;
    std::unique_ptr<ScreenEnv> m_env;
    std::unique_ptr<AuthScreenServicesQml> m_authServices;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_shots;
    int m_shotIndex = 0;

    // What the composition root makes once a process, before its window.
    void makeFocusAndNavigation()
    {
        m_navigation.reset();
        m_focus = std::make_unique<FocusSystem>(QCoreApplication::instance(), tarvo::Clock::system());
        m_navigation = std::make_unique<NavigationSystem>();
    }

    void openWindow() { openWindow(m_env->services()); }

    void openWindow(AuthScreenServices services)
    {
        m_authServices = std::make_unique<AuthScreenServicesQml>(std::move(services), nullptr);
        NavigationEnvironment environment;
        SessionRepository *sessions = m_env->sessions.get();
        environment.currentUserId = [sessions]() -> std::optional<QString> { return sessions->currentUserId(); };
        m_navigation->router().setEnvironment(environment);
        m_engine = std::make_unique<QQmlEngine>();
        m_focus->provideTo(m_engine.get());
        m_navigation->provideTo(m_engine.get());
        provideQmlSingleton(m_engine.get(), m_authServices.get());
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
        m_authServices.reset();
        if (m_focus)
            m_focus->keyFilter().resetPressedKeys();
    }

    QString path() const { return m_navigation->router().path(); }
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
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
    }
    void clearField()
    {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
    }
    // Replaces the text of the focused field. On TV a field takes typing only
    // once Select opened its text entry; elsewhere it takes it at once.
    bool fill(const QString &text)
    {
        const auto editing = [this] {
            QQuickItem *focused = m_window->activeFocusItem();
            return focused && focused->inherits("QQuickTextInput");
        };
        if (!editing())
            key(Qt::Key_Return);
        if (!QTest::qWaitFor(editing, 5000)) {
            qWarning() << "no text entry opened on" << focusedName();
            return false;
        }
        clearField();
        type(text);
        return true;
    }
    // The focused control's own focus mark: a shown FocusRing inside it that
    // no clipping ancestor cuts.
    // The input-mode tracker watching, as the application's does, for a test
    // that looks at focus marks: they show while the keys were used last.
    auto trackInputMode()
    {
        m_focus->inputMode().attach();
        return qScopeGuard([this] {
            if (m_focus)
                m_focus->inputMode().detach();
        });
    }
    QString focusIndicatorProblem(QQuickItem *control)
    {
        if (!control)
            return QStringLiteral("nothing has the focus");
        QQuickItem *ring = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (ring)
                return;
            if (item->objectName() == QLatin1String("focusIndicator") && item->property("showing").toBool()) {
                ring = item;
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(control);
        if (!ring)
            return control->objectName() + QStringLiteral(" shows no focus indicator");
        const QRectF mark = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        for (QQuickItem *a = ring->parentItem(); a; a = a->parentItem()) {
            if (!a->clip())
                continue;
            const QRectF area = a->mapRectToScene(QRectF(0, 0, a->width(), a->height())).adjusted(-1, -1, 1, 1);
            if (!area.contains(mark))
                return control->objectName() + QStringLiteral(" has its focus indicator cut by a clipping parent");
        }
        return {};
    }

    // Tab through every focusable control of the screen, from the one that
    // has the focus back to it; each must show its focus once the focus
    // change settled (a list may still scroll the control into view). Answers
    // the names in the order met.
    QStringList walkFocus(const QString &screen)
    {
        // Tab walks the page alone once the page change ended (the page
        // before is gone from the stack).
        QObject *view = m_window->findChild<QObject *>(QStringLiteral("routerView"));
        if (!view || !QTest::qWaitFor([view] { return !view->property("busy").toBool(); }, 10000))
            m_walkProblems << screen + QStringLiteral(": the page did not settle");
        QStringList seen;
        QString previous;
        // A keys user: a modifier alone says so without moving the focus.
        key(Qt::Key_Shift);
        for (int step = 0; step < 40; ++step) {
            if (step > 0 && !QTest::qWaitFor([&] { return focusedName() != previous; }, 5000)) {
                m_walkProblems << screen + QStringLiteral(": Tab leaves the focus on ") + previous;
                break;
            }
            const QString name = focusedName();
            if (seen.contains(name))
                break;
            seen << name;
            QQuickItem *focused = m_window->activeFocusItem();
            while (focused && focused->objectName().isEmpty())
                focused = focused->parentItem();
            QString problem;
            (void)QTest::qWaitFor([&] { return (problem = focusIndicatorProblem(focused)).isEmpty(); }, 5000);
            if (!problem.isEmpty()) {
                m_walkProblems << screen + QStringLiteral(": ") + problem;
            }
            shot(screen + QLatin1Char('-') + name);
            previous = name;
            key(Qt::Key_Tab);
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }
    QStringList m_walkProblems;

    void shot(const QString &name)
    {
        if (m_shots.isEmpty())
            return;
        // Pictures on request only: the focus and page animations run out first.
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
    }

    // Each function starts as the application does, with a focus and a
    // navigation of its own: a router that kept the last function's place
    // would take a visit to the same location as no move at all.
    void init() { makeFocusAndNavigation(); }

    void cleanup()
    {
        closeWindow();
        m_env.reset();
        m_navigation.reset();
        m_focus.reset();
    }

    void signInByKeysAndRestore()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        GarbageServer garbage;
        QVERIFY(garbage.listen(QHostAddress::LocalHost));
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 closedPort = closed.serverPort();
        closed.close();

        m_env = std::make_unique<ScreenEnv>();
        openWindow();
        m_navigation->router().go(QStringLiteral("/"));
        QTRY_COMPARE(path(), QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        shot("server-select");

        // The add-server dialog, by keys.
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        const QStringList bad{QStringLiteral("http://127.0.0.1:%1").arg(closedPort),
                              QStringLiteral("http://127.0.0.1:%1").arg(garbage.serverPort())};
        for (const QString &address : bad) {
            QVERIFY(fill(address));
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(text("addServerError"), QStringLiteral("Unable to connect to server"), 15000);
            QCOMPARE(path(), QStringLiteral("/server-select"));
            QTRY_COMPARE(focusedName(), QStringLiteral("addServerConnect"));
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        }
        shot("add-server-error");
        QVERIFY(fill(fake.origin()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(path() == QStringLiteral("/server"), 15000);
        const QString serverId = m_env->env.servers->servers().constFirst().id;
        QCOMPARE(m_navigation->router().location(), "/server?serverId=" + serverId);

        // The user picker: the first card has the focus.
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
        shot("user-picker");
        key(Qt::Key_Return);
        QTRY_COMPARE(path(), QStringLiteral("/login"));
        QVERIFY(m_navigation->router().location().contains(QStringLiteral("username=demo")));

        // Quick Connect first on Jellyfin; the Password toggle to the right.
        QTRY_VERIFY(!text("quickConnectCode").isEmpty());
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        shot("login-quick-connect");
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        QVERIFY(fill(QStringLiteral("wrong")));
        key(Qt::Key_Return);
        QTRY_COMPARE(text("loginError"), QStringLiteral("Invalid username or password"));
        QCOMPARE(path(), QStringLiteral("/login"));
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        shot("login-password-error");
        QVERIFY(fill(QStringLiteral("demo")));
        key(Qt::Key_Return);
        // Signing in, the session's first answers and home's route: seconds on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 20000);
        QCOMPARE(*m_env->sessions->currentUserId(), fake.demoUserId());

        // A restart: back to the home route without a question.
        closeWindow();
        m_env->restart();
        makeFocusAndNavigation();
        openWindow();
        m_navigation->router().go(QStringLiteral("/"));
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
        m_navigation->router().go(QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("savedServer_0"));
        shot("saved-servers");
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        shot("add-server-dialog");
        key(Qt::Key_Escape);
        m_navigation->router().go(QStringLiteral("/server?serverId=") + server.id);
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
        shot("user-picker");
        m_navigation->router().go(QStringLiteral("/login?serverId=") + server.id);
        QTRY_VERIFY(!text("quickConnectCode").isEmpty());
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        shot("login-quick-connect");
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("usernameField"));
        shot("login-password");
        // Return on the name: its text entry on TV, the password field elsewhere.
        key(Qt::Key_Return);
        if (qEnvironmentVariable("AUTH_SCREENS_LAYOUT") == QLatin1String("tv"))
            QTRY_VERIFY(m_window->activeFocusItem() && m_window->activeFocusItem()->inherits("QQuickTextInput"));
        else
            QTRY_VERIFY(focusedName() != QStringLiteral("usernameField"));
        shot("login-keyboard");
    }

    // Every focusable control of the server selection, the add-server dialog,
    // the user picker and the login screen (both modes), reached by Tab,
    // shows the shared focus mark.
    void everyFocusableControlShowsItsFocus()
    {
        const auto tracking = trackInputMode();
        FakeMediaServer fake;
        QVERIFY(fake.start());
        // A server that answers every connection with garbage: each connect
        // attempt is seen arriving.
        GarbageServer garbage;
        QVERIFY(garbage.listen(QHostAddress::LocalHost));
        QSignalSpy attempts(&garbage, &QTcpServer::newConnection);
        const QString garbageAddress = garbage.origin();
        m_env = std::make_unique<ScreenEnv>();
        m_walkProblems.clear();
        openWindow();

        m_navigation->router().go(QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        QCOMPARE(walkFocus(QStringLiteral("server-select")),
                 QStringList({QStringLiteral("addServerButton"), QStringLiteral("embyConnectButton")}));
        // Emby Connect carries the Emby mark, Add Server its plus.
        QQuickItem *embyMark = findNamedItem(item(QStringLiteral("embyConnectButton")), QStringLiteral("serverMark"));
        QVERIFY(embyMark && embyMark->parentItem()->isVisible());
        QVERIFY(embyMark->parentItem()->property("emby").toBool());
        QVERIFY(!findNamedItem(item(QStringLiteral("addServerButton")), QStringLiteral("serverMark")));

        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        QCOMPARE(walkFocus(QStringLiteral("add-server")),
                 QStringList({QStringLiteral("addServerAddress"), QStringLiteral("addServerCancel"),
                              QStringLiteral("addServerConnect")}));
        // After a failed connect the focus, shown, is on Connect: Return
        // tries again instead of closing the dialog.
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        QVERIFY(fill(garbageAddress));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(text("addServerError"), QStringLiteral("Unable to connect to server"), 15000);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerConnect"));
        QTRY_COMPARE(focusIndicatorProblem(item(QStringLiteral("addServerConnect"))), QString());
        shot(QStringLiteral("add-server-error-connect"));
        const qsizetype before = attempts.size();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(attempts.size() > before, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(text("addServerError"), QStringLiteral("Unable to connect to server"), 15000);
        QVERIFY(item(QStringLiteral("addServerAddress")) != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("addServerConnect"), 15000);
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        QVERIFY(fill(fake.origin()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(path() == QStringLiteral("/server"), 15000);

        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
        QStringList picker = walkFocus(QStringLiteral("user-picker"));
        QVERIFY2(picker.contains(QStringLiteral("addUserButton")) && picker.contains(QStringLiteral("selectServerButton")),
                 qPrintable(picker.join(QLatin1Char(' '))));
        QVERIFY(picker.filter(QStringLiteral("userCard_")).size() >= 2);
        // The user with a picture: drawn round (this window renders in software).
        QQuickItem *avatar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((avatar = item(QStringLiteral("userAvatar"))) != nullptr, 10000);
        QImage frame;
        auto pixel = [&](qreal x, qreal y) {
            const qreal dpr = frame.devicePixelRatio();
            return QColor(frame.pixel(int(x * dpr), int(y * dpr)));
        };
        auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
                   && std::abs(a.blue() - b.blue()) < 24;
        };
        // The picture arrives from the server after the card is shown and
        // fades in: looked at until it is drawn, and drawn round.
        auto pictureProblem = [&]() -> QString {
            const QRectF box = avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height()));
            frame = m_window->grabWindow();
            const QColor background = pixel(box.left() - 8, box.center().y());
            if (near(pixel(box.center().x(), box.center().y()), background))
                return QStringLiteral("the picture is not drawn");
            for (const QPointF corner : {box.topLeft() + QPointF(3, 3), box.topRight() + QPointF(-4, 3),
                                         box.bottomLeft() + QPointF(3, -4), box.bottomRight() + QPointF(-4, -4)}) {
                if (!near(pixel(corner.x(), corner.y()), background))
                    return QStringLiteral("the picture covers a corner of its circle");
            }
            return {};
        };
        QTRY_COMPARE_WITH_TIMEOUT(pictureProblem(), QString(), 10000);

        const QString serverId = m_env->env.servers->servers().constFirst().id;
        m_navigation->router().go(QStringLiteral("/login?serverId=") + serverId);
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        QCOMPARE(walkFocus(QStringLiteral("login-quick-connect")),
                 QStringList({QStringLiteral("loginBack"), QStringLiteral("passwordToggle"),
                              QStringLiteral("quickConnectToggle")}));
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("usernameField"));
        QCOMPARE(walkFocus(QStringLiteral("login-password")),
                 QStringList({QStringLiteral("loginBack"), QStringLiteral("passwordField"),
                              QStringLiteral("passwordToggle"), QStringLiteral("quickConnectToggle"),
                              QStringLiteral("signInButton"), QStringLiteral("usernameField")}));

        m_navigation->router().go(QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("savedServer_0"));
        QCOMPARE(walkFocus(QStringLiteral("server-select-saved")),
                 QStringList({QStringLiteral("addServerButton"), QStringLiteral("embyConnectButton"),
                              QStringLiteral("savedServer_0")}));
        QVERIFY2(m_walkProblems.isEmpty(), qPrintable(m_walkProblems.join(QLatin1Char('\n'))));
    }

    // A server address given at start: its user picker, or the add-server
    // dialog with the error a typed address gets.
    void serverAddressGivenAtStart_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("reachable") << true;
        QTest::newRow("unreachable") << false;
    }
    void serverAddressGivenAtStart()
    {
        QFETCH(bool, reachable);
        FakeMediaServer fake;
        QVERIFY(fake.start());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString closedAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        m_env = std::make_unique<ScreenEnv>();
        AuthScreenServices services = m_env->services();
        services.startAddress = std::make_shared<StartServerAddress>(reachable ? fake.origin() : closedAddress);
        openWindow(services);
        m_navigation->router().go(QStringLiteral("/"));
        if (reachable) {
            QTRY_VERIFY_WITH_TIMEOUT(path() == QStringLiteral("/server"), 15000);
            QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
            QCOMPARE(m_env->env.servers->servers().size(), 1);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(text("addServerError"), QStringLiteral("Unable to connect to server"), 15000);
            QCOMPARE(text("addServerAddress"), closedAddress);
            QCOMPARE(path(), QStringLiteral("/server-select"));
            QTRY_COMPARE(focusedName(), QStringLiteral("addServerConnect"));
        }
        // Taken once: the next visit of server selection asks nothing.
        QVERIFY(!services.startAddress->pending());
    }

    // The picker's users arrive after the page shows. Whatever held the focus
    // meanwhile (here a button, as the TV route focus may reach the buttons
    // before the cards exist), the first card takes it once it is made.
    void lateUsersStillFocusTheFirstCard()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        const Server server = *awaitTask(m_env->env.servers->addServer(fake.origin()));
        const auto users = fake.http().hold("GET", QStringLiteral("/Users/Public$"), 1);
        openWindow();
        m_navigation->router().go(QStringLiteral("/server?serverId=") + server.id);
        QTRY_COMPARE(users->arrived(), 1);
        // Hidden with the rest of the page while the users load.
        QQuickItem *button = findNamedItem(m_window->contentItem(), QStringLiteral("addUserButton"));
        QVERIFY(button);
        button->forceActiveFocus();
        QVERIFY(button->hasActiveFocus());
        users->releaseAll();
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_0"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_1"));
    }

    // The pointer while a page slides in: a click on the sign-in page's
    // Password toggle reaches it at once, and a click on the user picker on
    // its way out opens nothing.
    void clickWhileThePageSlidesIn()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        const Server server = *awaitTask(m_env->env.servers->addServer(fake.origin()));
        openWindow();
        QObject *view = m_window->findChild<QObject *>(QStringLiteral("routerView"));
        QVERIFY(view);
        const auto centre = [](QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); };
        const QRectF window(QPointF(), QSizeF(m_window->size()));
        QQuickItem *toggle = nullptr;
        QString location;
        // A loaded processor may build the page only after its slide ended:
        // the picker is opened again for another try, and the last try
        // clicks the settled page.
        constexpr int kTries = 3;
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            m_navigation->router().go(QStringLiteral("/server?serverId=") + server.id);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("userCard_0"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!view->property("busy").toBool(), 20000);
            const QPoint guest = centre(item(QStringLiteral("userCard_1")));
            QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre(item(QStringLiteral("userCard_0"))));
            QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/login"), 20000);
            location = m_navigation->router().location();
            QVERIFY(location.contains(QStringLiteral("username=demo")));
            // The arriving page takes the pointer where it comes to rest: a
            // click that would land on its Back button is no click on the
            // page on its way out.
            const QQuickItem *back = item(QStringLiteral("loginBack"));
            const bool onBack = back && back->mapRectToScene(QRectF(0, 0, back->width(), back->height())).contains(guest);
            if (view->property("busy").toBool() && !onBack)
                QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, guest);
            QTRY_VERIFY2_WITH_TIMEOUT((toggle = item(QStringLiteral("passwordToggle"))),
                                      qPrintable(m_navigation->router().location()), 20000);
            // Clicked once its place is in the window, the page still sliding.
            QTRY_VERIFY_WITH_TIMEOUT(window.contains(toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()))),
                                     20000);
            if (view->property("busy").toBool())
                break;
            if (attempt == kTries)
                qWarning() << "the sign-in page settled before its toggle came into the window, in each try";
            else
                QTRY_VERIFY_WITH_TIMEOUT(!view->property("busy").toBool(), 20000);
        }
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre(toggle));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("passwordField")), 20000);
        QVERIFY(!item(QStringLiteral("quickConnectCode")));
        QCOMPARE(m_navigation->router().location(), location);
        QTRY_VERIFY_WITH_TIMEOUT(!view->property("busy").toBool(), 10000);
        QCOMPARE(m_navigation->router().location(), location);
    }

    void quickConnectByKeys()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        const Server server = *awaitTask(m_env->env.servers->addServer(fake.origin()));
        openWindow();
        m_navigation->router().go(QStringLiteral("/login?serverId=") + server.id);
        QTRY_VERIFY(!text("quickConnectCode").isEmpty());
        const QString code = text("quickConnectCode").remove(QLatin1Char(' '));
        QVERIFY(fake.approveQuickConnect(code, fake.demoUserId()));
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 12000);
        QCOMPARE(*m_env->sessions->currentUserId(), fake.demoUserId());
    }

    // Server selection opened from a home page that has just been built: the
    // home page, leaving while it still places its first focus, leaves the
    // focus with server selection's first tile, shown, and the add-server
    // dialog takes it from there.
    void leavingHomeKeepsTheFocusOnServerSelection()
    {
        const auto tracking = trackInputMode();
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        m_env->env.signedIn(fake);
        m_env->restart();
        openWindow();
        m_navigation->router().go(QStringLiteral("/"));
        QTRY_COMPARE(path(), QStringLiteral("/home"));
        m_navigation->router().go(QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("savedServer_0"));
        // A keys user: a modifier alone says so without moving anything.
        key(Qt::Key_Shift);
        QObject *view = m_window->findChild<QObject *>(QStringLiteral("routerView"));
        QVERIFY(view);
        QTRY_VERIFY(!view->property("busy").toBool() && !item(QStringLiteral("homeScreen")));
        QCOMPARE(focusedName(), QStringLiteral("savedServer_0"));
        QTRY_COMPARE(focusIndicatorProblem(item(QStringLiteral("savedServer_0"))), QString());
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        shot(QStringLiteral("server-select-after-home"));
    }

    void untrustedCertificateStaysWithTheQuestion()
    {
        const auto certificate = SelfSignedCertificate::generate();
        QVERIFY(certificate);
        FakeMediaServer fake;
        QVERIFY(fake.startTls(*certificate));
        m_env = std::make_unique<ScreenEnv>();
        openWindow();
        m_navigation->router().go(QStringLiteral("/server-select"));
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("addServerAddress"));
        QVERIFY(fill(fake.origin()));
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

    // The start-up screen's first frame is the splash alone: its warning
    // that the secure storage is unavailable is built from its file only when
    // the decision asks for it, then shows with the focus on OK, and OK goes
    // on to the server choice.
    void secureStorageWarningIsBuiltWhenAsked()
    {
        m_env = std::make_unique<ScreenEnv>();
        // A credential store that wrote to memory only: the decision warns.
        auto credentials = std::make_shared<CredentialStoreImpl>(m_env->env.secrets, [] { return false; });
        awaitTask(credentials->deleteToken(QStringLiteral("no-server")));
        AuthScreenServices services = m_env->services();
        services.credentials = credentials;
        openWindow(std::move(services));
        m_navigation->router().go(QStringLiteral("/"));
        const auto dialogs = [this] {
            const QList<QObject *> objects = m_window->findChildren<QObject *>();
            return std::count_if(objects.cbegin(), objects.cend(),
                                 [](const QObject *object) { return object->inherits("QQuickPopup"); });
        };
        QCOMPARE(dialogs(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("dialogConfirm"), 10000);
        QCOMPARE(dialogs(), 1);
        QCOMPARE(path(), QStringLiteral("/"));
        shot("secure-storage-warning");
        key(Qt::Key_Return);
        QTRY_COMPARE(path(), QStringLiteral("/server-select"));
    }

    // A sign-in whose token the keyring kept in memory only (it has no
    // collection to store it in): before home, the warning says the sign-in
    // holds for this run only, with the focus on OK; OK goes home. Once a
    // run: after the start-up's warning, the sign-in goes home at once.
    void signInTheKeyringCannotKeepIsTold_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("toldAtStart");
        QTest::newRow("by password") << 0 << true << false;
        QTest::newRow("a user without a password") << 1 << false << false;
        QTest::newRow("told at start-up") << 0 << true << true;
    }
    void signInTheKeyringCannotKeepIsTold()
    {
        QFETCH(int, card);
        QFETCH(bool, password);
        QFETCH(bool, toldAtStart);
        FakeMediaServer fake;
        QVERIFY(fake.start());
        m_env = std::make_unique<ScreenEnv>();
        m_env->env.secrets = std::make_shared<MemorySecretStore>(false);
        m_env->env.credentials = std::make_shared<CredentialStoreImpl>(m_env->env.secrets, [this] {
            return m_env->env.secrets->isPersistent();
        });
        m_env->env.open();
        m_env->makeSessions();
        Server server;
        server.id = fake.serverId();
        server.name = fake.serverName();
        server.address = fake.origin();
        server.serverType = ServerType::jellyfin;
        awaitTask(m_env->env.store->putServer(server));
        openWindow();
        if (toldAtStart) {
            // The start finds the keyring unusable and no session: it warns.
            awaitTask(m_env->env.credentials->deleteToken(QStringLiteral("no-server")));
            m_navigation->router().go(QStringLiteral("/"));
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("dialogConfirm"), 10000);
            key(Qt::Key_Return);
            QTRY_VERIFY(path() != QStringLiteral("/"));
        }
        m_navigation->router().go(QStringLiteral("/server?serverId=") + server.id);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("userCard_0"), 15000);
        for (int i = 0; i < card; ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("userCard_%1").arg(card));
        key(Qt::Key_Return);
        if (password) {
            QTRY_COMPARE(path(), QStringLiteral("/login"));
            QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
            key(Qt::Key_Return);
            QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
            QVERIFY(fill(QStringLiteral("demo")));
            key(Qt::Key_Return);
        }
        if (toldAtStart) {
            QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 20000);
            QVERIFY(item("dialogConfirm") == nullptr || !item("dialogConfirm")->isVisible());
            return;
        }
        const QString from = password ? QStringLiteral("/login") : QStringLiteral("/server");
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("dialogConfirm"), 20000);
        QCOMPARE(path(), from);
        QVERIFY(m_env->sessions->currentUserId().has_value());
        QCOMPARE(text("dialogMessage"), currentAppLocalizations().secureStorageUnavailableMessage());
        shot(password ? "sign-in-kept-for-this-run" : "guest-sign-in-kept-for-this-run");
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(path(), QStringLiteral("/home"), 20000);
        QVERIFY(item("dialogConfirm") == nullptr || !item("dialogConfirm")->isVisible());
    }
};

TARVO_TEST_MAIN(TestAuthScreensKeys)
#include "test_auth_screens_keys.moc"
