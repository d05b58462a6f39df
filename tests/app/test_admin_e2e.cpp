// The administration area as main composes it, against the loopback fake
// server, by keys only: the demo administrator signs in with the password,
// opens settings panel › Administration, walks every drawer entry (each page
// opens in the same frame), moves "users" below "transcoding" with its drag
// handle, leaves to home by the exit button, and after a restart finds the
// entry where it put it, in a right-to-left language too; the folder
// browser lists the server's folders; an administrator who loses the right
// while inside is sent home. The guest sees no Administration entry, a typed
// "/admin/users" lands on "/home", and the server is asked nothing of the
// administration. With TARVO_E2E_SHOTS naming a folder, the frame is saved
// as screenshots (the drawer, a right-to-left locale and the folder browser).

#include "app/tarvo_application.h"
#include "auth/repositories/auth_repository.h"
#include "admin_e2e_base.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/admin/shell/admin_drawer_model.h"
#include "ui/screens/admin/dashboard/admin_content_analytics_screen_model.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "focus_frames.h"
#include "quick_items.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Requests only the administration area sends.
bool isAdministrationRequest(const FakeRequest &request)
{
    static const QRegularExpression admin(QStringLiteral(
        "^/(ScheduledTasks|Library/VirtualFolders|Repositories|Packages|Plugins|Devices|System/ActivityLog|Environment)"));
    return admin.match(request.path).hasMatch();
}

} // namespace

class AdminEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin")) {}

private:
    QStringList drawerOrder() const
    {
        QStringList ids;
        if (AdminShellModel *model = shellModel())
            for (const AdminDrawerRow &row : model->drawer()->rows())
                ids << row.id;
        return ids;
    }

    void startApp()
    {
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        // The phone opens the settings panel from the bottom bar's hub.
        if (m_layout == QLatin1String("phone"))
            presetBottomNavigationBar(options.dependencies.preferenceFile);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (!m_layout.isEmpty())
            QVERIFY(resizeToForm(m_window, m_layout));
        QVERIFY(applyScreenshotSize(m_window));
    }
    // The demo administrator, by keys, with the password when asked for it.
    // The administrator on the dashboard while one session plays Big Buck
    // Bunny at 30 % of its length; null when a step failed or it never showed.
    QQuickItem *dashboardWithAPlayingSession()
    {
        m_server->setSessions(nlohmann::json::array(
            {{{"Id", "s1"}, {"UserName", "demo"}, {"Client", "Jellyfin Web"}, {"DeviceName", "Firefox"},
              {"NowPlayingItem", {{"Name", "Big Buck Bunny"}, {"RunTimeTicks", 6'000'000'000LL}}},
              {"PlayState", {{"PositionTicks", 1'800'000'000LL}}}}}));
        startApp();
        signInAdministrator();
        openAdministration();
        if (QTest::currentTestFailed())
            return nullptr;
        QQuickItem *screen = nullptr;
        (void)QTest::qWaitFor([&] { return (screen = named(QStringLiteral("adminDashboardScreen"))) != nullptr; }, 10000);
        return screen;
    }
    void signInAdministrator() { QVERIFY(signInDemoAdministratorAtHome(*m_app, m_window)); }
    // Settings panel › Administration, by keys. The TV layout's panel offers
    // no Administration entry: there the area is opened by its path.
    void openAdministration()
    {
        if (m_layout == QLatin1String("tv")) {
            router().push(QStringLiteral("/admin"));
            QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
            QVERIFY2(backToDrawer(), qPrintable(focusedName()));
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDrawer_dashboard"), 10000);
            return;
        }
        bool open = false;
        for (int attempt = 0; attempt < 2 && !open; ++attempt) {
            if (attempt > 0)
                QTest::qWait(1000); // home may still be placing its first focus
            if (m_layout == QLatin1String("phone")) {
                open = openFromHub();
                continue;
            }
            if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")))
                continue;
            key(Qt::Key_Return);
            open = QTest::qWaitFor([this] { return named(QStringLiteral("settingsPanelPage")) != nullptr; }, 5000);
        }
        QVERIFY2(open, qPrintable(focusedName()));
        const QString administration = QStringLiteral("settingsCategory_0");
        // The panel lists its categories once the user's rights are known.
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), administration), 10000);
        // Up from a category below, Down from the phone's close button above them.
        QVERIFY2(pressEitherWayUntilFocused(m_window, Qt::Key_Up, Qt::Key_Down, administration, 8), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        const QString placed = wide() ? QStringLiteral("adminDrawer_dashboard") : QStringLiteral("adminMenu");
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), placed, 10000);
        // The panel, done sliding out, leaves the keys where the frame put
        // them (a key pressed meanwhile acts there), not on the page.
        QObject *panel = m_window->findChild<QObject *>(QStringLiteral("settingsSheet"));
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->property("visible").toBool(), 5000);
        QCOMPARE(focusedName(), placed);
    }
    bool wide() const { return shellModel() && shellModel()->wide(); }
    // The phone layout: the bottom bar's avatar opens the hub, whose
    // settings row opens the panel (taps, as on a phone).
    bool tapCentre(QQuickItem *item)
    {
        if (!item)
            return false;
        QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    static QQuickItem *visibleText(QQuickItem *item, const QString &text)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = visibleText(child, text))
                return found;
        return nullptr;
    }
    bool openFromHub()
    {
        QQuickItem *avatar = nullptr;
        if (!QTest::qWaitFor([&] { return (avatar = named(QStringLiteral("bottomNavAvatar"))); }, 5000) || !tapCentre(avatar))
            return false;
        QQuickItem *row = nullptr;
        if (!QTest::qWaitFor([&] { return (row = visibleText(m_window->contentItem(), QStringLiteral("Settings"))); }, 5000))
            return false;
        if (!tapPopupRowWhenStill(m_window, row))
            return false;
        if (!QTest::qWaitFor([this] { return named(QStringLiteral("settingsPanelPage")) != nullptr; }, 5000))
            return false;
        // Slid in, with the keys on its page (where the walk to a category
        // starts from).
        (void)QTest::qWaitFor([this] { return panelSettled(); }, 5000);
        return true;
    }
    // The settings panel has slid in, its page stack stands still and the
    // keys are on its top page.
    bool panelSettled() const
    {
        QObject *popup = m_window->findChild<QObject *>(QStringLiteral("settingsSheet"));
        QObject *navigator = popup ? popup->property("navigator").value<QObject *>() : nullptr;
        auto *page = navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
        QQuickItem *focused = m_window->activeFocusItem();
        return page && focused && page->isAncestorOf(focused) && popup->property("opened").toBool()
               && !navigator->property("busy").toBool();
    }
    // On a narrow window the drawer opens from the menu button, on the
    // entry of the page shown.
    void openModalDrawer()
    {
        if (wide())
            return;
        // Up from the page's controls to the menu button.
        if (focusedName() != QLatin1String("adminMenu"))
            keyTo(Qt::Key_Up, QStringLiteral("adminMenu"), 12);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 5000);
    }

    // The drawer's entry by keys (from the entry shown or the menu button).
    bool openDrawerEntry(const QString &id, const QString &route)
    {
        if (wide()) {
            // Back out of the page to the drawer's entry.
            const int toDrawer = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
            for (int i = 0; i < 4 && !focusedName().startsWith(QLatin1String("adminDrawer_")); ++i)
                keyTo(toDrawer, QStringLiteral("adminDrawer_activity"), 1);
        }
        openModalDrawer();
        if (QTest::currentTestFailed())
            return false;
        const QString entry = QStringLiteral("adminDrawer_") + id;
        if (!pressEitherWayUntilFocused(m_window, Qt::Key_Down, Qt::Key_Up, entry, 30))
            return false;
        key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return router().path() == route; }, 5000) && backToDrawer();
    }
    // On TV an opened page takes the focus into its content (the route
    // observer's tries, which end within about 350 ms); Left (Right when
    // mirrored) leads back to the permanent drawer. True once a drawer entry
    // has the focus; elsewhere nothing to do.
    bool backToDrawer()
    {
        if (m_layout == QLatin1String("tv")) {
            const FocusRouteObserver &observer = m_app->navigation().focusRoutes();
            if (!QTest::qWaitFor([&] { return observer.attemptsMade() > 0 && !observer.retrying(); }, 5000))
                return false;
        }
        if (!wide())
            return true;
        const auto onDrawer = [this] { return focusedName().startsWith(QLatin1String("adminDrawer_")); };
        // The page took the focus (on TV, or a page that places its own):
        // it is on one of the page's controls. Left (Right when mirrored)
        // walks the page's controls of that row and then leads back to the
        // drawer; from a control that keeps Left (a text field, a slider) Up
        // leads out of the page to the frame's exit button, and Down from
        // there to the drawer's selected entry.
        if (!onDrawer()) {
            if (!QTest::qWaitFor([this] { return focusOnPageControl(); }, 2000)) {
                qWarning("The opened page left the focus on %s", qPrintable(focusedName()));
                return false;
            }
            for (int i = 0; i < 8 && !onDrawer(); ++i) {
                const QString at = focusedName();
                key(QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left);
                if (!QTest::qWaitFor([&] { return focusedName() != at; }, 500))
                    break; // a control that keeps Left
            }
            if (onDrawer())
                return true;
            if (!keyTo(Qt::Key_Up, QStringLiteral("adminExit"), 60)) {
                qWarning("Up from the page led to %s", qPrintable(focusedName()));
                return false;
            }
            key(Qt::Key_Down);
            (void)QTest::qWaitFor(onDrawer, 2000);
        }
        return onDrawer();
    }
    // The keys are on a control of the page shown: inside its page, not on
    // the frame's page stack or the page's holder, where no key moves them.
    bool focusOnPageControl()
    {
        QQuickItem *focused = m_window->activeFocusItem();
        QQuickItem *page = router().currentPage() ? router().currentPage()->item() : nullptr;
        return focused && page && page->isAncestorOf(focused) && !focused->inherits("QQuickLoader")
               && focusedName() != QLatin1String("shellNavigator");
    }
    // From the drawer entry (wide) or the menu button into the page's first control.
    bool enterPage(const QString &first)
    {
        QTest::qWait(300); // the page takes its place in the frame
        if (focusedName() == first)
            return true;
        if (wide()) {
            // Into the page, then down to its first control where the key
            // landed on a button above it (the TV header's refresh).
            const int toContent = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
            for (int i = 0; i < 3 && focusedName() != first && focusedName().startsWith(QLatin1String("adminDrawer")); ++i) {
                key(toContent);
                (void)QTest::qWaitFor([&] { return !focusedName().startsWith(QLatin1String("adminDrawer")); }, 500);
            }
            return focusedName() == first || keyTo(Qt::Key_Down, first, 3) || keyTo(Qt::Key_Up, first, 8);
        }
        // Down from the menu enters the page at its first row (a header's
        // button at the far side, maybe): then along the row below.
        return keyTo(Qt::Key_Down, first, 2) || keyTo(Qt::Key_Left, first, 3) || keyTo(Qt::Key_Right, first, 3);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startServers());
        startApp();
        signInAdministrator();
    }

    void cleanupTestCase() { stopApplication(); }

    // Every entry by Down and Enter: its page opens in the one frame, the
    // entry selected; the frame's title and exit are named for readers.
    void administratorWalksEveryEntry()
    {
        openAdministration();
        if (QTest::currentTestFailed())
            return;
        QQuickItem *frame = named(QStringLiteral("adminShell"));
        QVERIFY(shellModel()->supported());
        QVERIFY(!named(QStringLiteral("adminUnsupported")));
        QCOMPARE(named(QStringLiteral("adminExit"))->property("name").toString(), QStringLiteral("Exit Admin"));
        shot(QStringLiteral("frame"));
        const QList<AdminDrawerRow> rows = shellModel()->drawer()->rows();
        QCOMPARE(rows.size(), 23);
        for (int i = 1; i < rows.size(); ++i) {
            const QString entry = QStringLiteral("adminDrawer_") + rows.at(i).id;
            openModalDrawer();
            if (i == 1)
                shot(QStringLiteral("drawer"));
            QVERIFY2(backToDrawer(), qPrintable(focusedName()));
            key(Qt::Key_Down);
            QTRY_VERIFY2_WITH_TIMEOUT(focusedName() == entry, qPrintable(entry + QStringLiteral(" wanted, the focus on ") + focusedName()), 5000);
            key(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), rows.at(i).route, 5000);
            QCOMPARE(named(QStringLiteral("adminShell")), frame); // the same frame
            QTRY_VERIFY_WITH_TIMEOUT(shellModel()->drawer()->rows().at(i).selected, 5000);
            const QString screen = router().currentPage()->screen();
            // Every entry opens its own page inside the frame, none the
            // placeholder of a page not built.
            QTRY_VERIFY_WITH_TIMEOUT(router().currentPage()->item() && router().currentPage()->item()->isVisible(), 5000);
            QVERIFY2(frame->isAncestorOf(router().currentPage()->item()), qPrintable(screen));
            QVERIFY2(!named(QStringLiteral("placeholderTitle")), qPrintable(screen));
            // The keys are on the entry (back on it from the page's control
            // where the page took them) or, on a phone, on the menu button
            // the drawer closed onto or the page's control.
            QVERIFY2(backToDrawer(), qPrintable(screen + QStringLiteral(": the focus on ") + focusedName()));
            if (wide())
                QTRY_COMPARE_WITH_TIMEOUT(focusedName(), entry, 5000);
            else
                QTRY_VERIFY2_WITH_TIMEOUT(focusedName() == QLatin1String("adminMenu") || focusOnPageControl(),
                                          qPrintable(screen + QStringLiteral(": the focus on ") + focusedName()), 5000);
        }
        QCOMPARE(router().pages().size(), 2); // home below the frame's one page
    }

    // The handle moves "users" below "transcoding": a second "Server"
    // heading; the exit button leaves to home.
    void moveAnEntryAndLeave()
    {
        openModalDrawer();
        QVERIFY(keyTo(Qt::Key_Up, QStringLiteral("adminDrawer_users")));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("adminDrawerHandle_users"));
        key(Qt::Key_Return);
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        QStringList order = drawerOrder();
        QTRY_COMPARE_WITH_TIMEOUT((order = drawerOrder()).indexOf("users"), order.indexOf("transcoding") + 1, 5000);
        QCOMPARE(focusedName(), QStringLiteral("adminDrawerHandle_users"));
        QVERIFY(shellModel()->drawer()->rows().at(order.indexOf("users")).heading);
        shot(QStringLiteral("moved"));
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedName(), QStringLiteral("adminDrawer_users"));
        if (!wide()) {
            key(Qt::Key_Escape); // the drawer closes onto its menu button
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 5000);
            key(Qt::Key_Right);
        }
        QVERIFY(keyTo(Qt::Key_Up, QStringLiteral("adminExit")));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminShell")), 5000);
        // Home has the keys, with its frame.
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
    }

    // After a restart the entry stays where it was put.
    void theOrderStaysAfterARestart()
    {
        stopApplication();
        startApp();
        signInAdministrator();
        openAdministration();
        if (QTest::currentTestFailed())
            return;
        const QStringList order = drawerOrder();
        QCOMPARE(order.indexOf("users"), order.indexOf("transcoding") + 1);
        QCOMPARE(order.size(), 23);

        // A right-to-left language mirrors the frame: the drawer at the right.
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("ar")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 5000);
        if (wide()) {
            QQuickItem *drawer = named(QStringLiteral("adminPermanentDrawer"));
            QVERIFY(drawer);
            QTRY_VERIFY_WITH_TIMEOUT(drawer->mapToScene(QPointF(0, 0)).x() > m_window->width() / 2, 5000);
        } else {
            openModalDrawer();
        }
        shot(QStringLiteral("rtl"));
        if (!wide())
            key(Qt::Key_Escape);
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 5000);

        // The folder browser lists the server's drives and walks into one.
        router().push(QStringLiteral("/_widgets"));
        QQuickItem *browser = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((browser = findNamedItem(m_window->contentItem(), QStringLiteral("galleryFilesystemBrowser"))), 10000);
        QQuickItem *gallery = browser;
        while (gallery && gallery->metaObject()->indexOfMethod("scrollTo(QVariant)") < 0)
            gallery = gallery->parentItem();
        QVERIFY(gallery);
        QMetaObject::invokeMethod(gallery, "scrollTo", Q_ARG(QVariant, browser->mapToItem(gallery, QPointF(0, 0)).y() - 80));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemEntry_0")), 10000);
        QTest::qWait(300); // the page has scrolled
        shot(QStringLiteral("drives"));
        // At the drives the crumb row is empty: Right from Root keeps it.
        QQuickItem *rootButton = named(QStringLiteral("filesystemRoot"));
        QVERIFY(rootButton);
        rootButton->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("filesystemRoot"), 5000);
        key(QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("filesystemRoot"));
        // Enter on an entry opens it: "/", then "/media".
        const auto enterEntry = [this](const QString &entry) {
            QQuickItem *row = named(entry);
            if (!row)
                return false;
            row->forceActiveFocus();
            if (!QTest::qWaitFor([&] { return focusedName() == entry; }, 5000))
                return false;
            key(Qt::Key_Return);
            return true;
        };
        const auto pathShown = [this] {
            QQuickItem *field = named(QStringLiteral("filesystemPathField"));
            return field ? field->property("text").toString() : QString();
        };
        QVERIFY(enterEntry(QStringLiteral("filesystemEntry_0")));
        QTRY_COMPARE_WITH_TIMEOUT(pathShown(), QStringLiteral("/"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemCrumb_0")), 5000);
        QVERIFY(enterEntry(QStringLiteral("filesystemEntry_0")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemEntry_2")), 10000); // movies, shows, music
        QTRY_COMPARE_WITH_TIMEOUT(pathShown(), QStringLiteral("/media"), 5000);
        // The entry the keys are on draws the settings lists' focus frame,
        // the others none; each says what it is to a screen reader.
        const auto framed = [this](const QString &entry) {
            QQuickItem *row = named(entry);
            QQuickItem *fill = row ? findNamedItem(row, QStringLiteral("settingsTileFill")) : nullptr;
            QObject *border = fill ? fill->property("border").value<QObject *>() : nullptr;
            return border && border->property("width").toReal() > 0;
        };
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("filesystemEntry_0"), 5000);
        QVERIFY(keyTo(Qt::Key_Down, QStringLiteral("filesystemEntry_1"), 1));
        QTRY_VERIFY_WITH_TIMEOUT(framed(QStringLiteral("filesystemEntry_1")), 5000);
        QVERIFY(!framed(QStringLiteral("filesystemEntry_0")));
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(named(QStringLiteral("filesystemEntry_%1").arg(i)));
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::ListItem);
            QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(named(QStringLiteral("filesystemEntry_1")))->text(QAccessible::Name),
                 QStringLiteral("shows"));
        shot(QStringLiteral("browser"));
        // Its buttons draw a focus ring too when the keys are on them.
        QQuickItem *up = named(QStringLiteral("filesystemUp"));
        QVERIFY(up);
        up->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("filesystemUp"), 5000);
        const auto ringShows = [](QQuickItem *control) {
            for (QQuickItem *child : control->childItems())
                if (child->metaObject()->indexOfProperty("showing") >= 0 && child->property("showing").toBool())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ringShows(up), 5000);

        // The right taken away while inside: the application goes home.
        router().push(QStringLiteral("/admin"));
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        const std::shared_ptr<UserRepository> users = m_app->registry().get<UserRepository>();
        PrivateUser demoted = *users->currentUser();
        demoted.isAdministrator = false;
        users->setCurrentUser(demoted);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminShell")), 5000);
        stopApplication();
    }

    // The guest: no Administration entry, a typed path lands on home, and
    // nothing of the administration is asked of the server.
    void guestNeverGetsIn()
    {
        GuestAtHome guest;
        QVERIFY(guest.start(m_server->origin()));
        m_app.swap(guest.app);
        m_window = guest.window;
        const qsizetype before = m_server->http().requests().size();
        bool open = false;
        for (int attempt = 0; attempt < 2 && !open; ++attempt) {
            if (attempt > 0)
                QTest::qWait(1000);
            if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")))
                continue;
            key(Qt::Key_Return);
            open = QTest::qWaitFor([this] { return named(QStringLiteral("settingsPanelPage")) != nullptr; }, 5000);
        }
        QVERIFY(open);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsCategory_1")), 5000);
        QVERIFY(!named(QStringLiteral("settingsCategory_0")));
        router().go(QStringLiteral("/admin/users"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 5000);
        QVERIFY(!named(QStringLiteral("adminShell")));
        QTest::qWait(300);
        for (qsizetype i = before; i < m_server->http().requests().size(); ++i)
            QVERIFY2(!isAdministrationRequest(m_server->http().requests().at(i)),
                     qPrintable(m_server->http().requests().at(i).path));
        guest.app.swap(m_app);
        guest.stop();
        m_window = nullptr;
    }

    // The dashboard by keys: the fake's server, storage and sessions; a
    // session's sheet sends Pause; Restart asks with Cancel focused and,
    // confirmed, reaches the server.
    void dashboardByKeys()
    {
        QQuickItem *screen = dashboardWithAPlayingSession();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(screen);
        QObject *dashboard = screen->property("model").value<QObject *>();
        QVERIFY(dashboard);
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->property("loading").toBool(), 10000);
        QCOMPARE(dashboard->property("errorText").toString(), QString());
        QVERIFY(!dashboard->property("serverName").toString().isEmpty());
        QCOMPARE(dashboard->property("operatingSystem").toString(), QStringLiteral("Linux"));
        QTRY_COMPARE_WITH_TIMEOUT(dashboard->property("sessionCount").toInt(), 1, 10000);
        QCOMPARE(dashboard->property("paths").toList().size(), 7);
        QCOMPARE(dashboard->property("diskText").toString(), QStringLiteral("25%"));
        QVERIFY(named(QStringLiteral("adminServerPaths")));
        shot(QStringLiteral("dashboard"));

        // Into the page (past the drawer entry's handle), down to the
        // session, Enter: the sheet, then Pause.
        QTest::qWait(500); // the settings panel (or the TV's page stack) has handed the focus over
        if (focusedName() == QLatin1String("adminRestartButton")) {
            // Already on the page's first control.
        } else if (wide()) {
            const int toContent = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDrawer_dashboard"), 5000);
            // The entry's handle, then the page's first control.
            QVERIFY2(keyTo(toContent, QStringLiteral("adminRestartButton"), 2), qPrintable(focusedName()));
        } else {
            QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminRestartButton"), 3), qPrintable(focusedName()));
        }
        // Down from Restart: the row below, never Shutdown or Scan beside it
        // (positions in the list's content, which scrolls as the keys move).
        QQuickItem *content = named(QStringLiteral("adminDashboardList"))->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        const auto rectOf = [content](const QQuickItem *item) {
            return item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF restartRect = rectOf(named(QStringLiteral("adminRestartButton")));
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != QLatin1String("adminRestartButton"), 5000);
        QVERIFY2(rectOf(m_window->activeFocusItem()).top() >= restartRect.bottom() - 0.5, qPrintable(focusedName()));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSessionRow0"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSessionPlayPause"), 10000);
        QCOMPARE(QAccessible::queryAccessibleInterface(named(QStringLiteral("adminSessionPlayPause")))->text(QAccessible::Name),
                 QStringLiteral("Pause"));
        // Stop and Disconnect read in the error colour, the other controls not.
        {
            QQuickItem *sheet = named(QStringLiteral("adminSessionSheetPanel"));
            QVERIFY(sheet);
            const QColor error = QQmlExpression(qmlContext(sheet), sheet, QStringLiteral("Theme.colors.error || \"#FFD32F2F\""))
                                     .evaluate().value<QColor>();
            QCOMPARE(named(QStringLiteral("adminSessionStop"))->property("tint").value<QColor>(), error);
            QCOMPARE(named(QStringLiteral("adminSessionDisconnect"))->property("tint").value<QColor>(), error);
            QVERIFY(named(QStringLiteral("adminSessionNext"))->property("tint").value<QColor>() != error);
        }
        shot(QStringLiteral("session"));
        // A notice that comes while the sheet is open shows inside the
        // window; the mouse's back button still closes the sheet, and Return
        // on the row opens it again.
        m_app->registry().get<ChromeSystem>()->notifications().show(QStringLiteral("Message"), QStringLiteral("Hello"), QString());
        QQuickItem *notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notice = named(QStringLiteral("floatingNotice"))), 5000);
        {
            // Inside the window, at its top and on the side the chrome's
            // corner is (scaled on TV as the sheet is).
            // (It slides in from the side.)
            const auto onWindow = [&] { return notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height())); };
            const auto shown = [&] {
                const QRectF r = onWindow();
                return r.top() >= 0 && r.bottom() < m_window->height() / 3.0 && r.left() >= 0 && r.right() <= m_window->width();
            };
            QTRY_VERIFY2_WITH_TIMEOUT(shown(), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(onWindow().x()).arg(onWindow().y()).arg(onWindow().width()).arg(onWindow().height())), 5000);
            const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
            QVERIFY(rtl ? onWindow().center().x() < m_window->width() / 2.0 : onWindow().center().x() > m_window->width() / 2.0);
        }
        shot(QStringLiteral("session-notice"));
        const QString page = router().path();
        QTest::mouseClick(m_window, Qt::BackButton, Qt::NoModifier, QPoint(m_window->width() / 2, m_window->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminSessionSheetPanel")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSessionRow0"), 5000);
        QCOMPARE(router().path(), page);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSessionPlayPause"), 10000);
        key(Qt::Key_Return);
        const auto pauses = [this] {
            int n = 0;
            for (const FakeRequest &r : m_server->http().requests())
                n += r.method == "POST" && r.path == QLatin1String("/Sessions/s1/Playing/PlayPause");
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(pauses(), 1, 10000);

        // Send Message: the field takes the keys, Shift+Return starts a new
        // line, Return sends the text, trimmed.
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSessionMessage"), 30), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QQuickItem *field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = named(QStringLiteral("adminSessionMessageField"))), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(field->isAncestorOf(m_window->activeFocusItem()), 5000);
        for (const char c : {' ', 'h', 'i'})
            QTest::keyClick(m_window, c);
        QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
        for (const char c : {'t', 'h', 'e', 'r', 'e'})
            QTest::keyClick(m_window, c);
        QCOMPARE(field->property("text").toString(), QStringLiteral(" hi\nthere"));
        shot(QStringLiteral("session-message"));
        const auto messages = [this] {
            QStringList texts;
            for (const FakeRequest &r : m_server->http().requests())
                if (r.method == "POST" && r.path == QLatin1String("/Sessions/s1/Message"))
                    texts << QString::fromStdString(r.json().value("Text", std::string()));
            return texts;
        };
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(messages(), QStringList{QStringLiteral("hi\nthere")}, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminSessionMessageField")), 5000);

        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminSessionSheetPanel")), 5000);

        // Down past the clients: the recent activity, then the server paths,
        // the last section, with the list at its end. Nothing past it, and
        // Right stays on the page.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QStringLiteral("adminSessionRow0"), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminRecentActivity"), 4), qPrintable(focusedName()));
        QCOMPARE(QAccessible::queryAccessibleInterface(named(QStringLiteral("adminRecentActivity")))->text(QAccessible::Name),
                 QStringLiteral("Recent Activity"));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminServerPaths"), 4), qPrintable(focusedName()));
        QQuickItem *list = named(QStringLiteral("adminDashboardList"));
        QVERIFY(list);
        QTRY_VERIFY2_WITH_TIMEOUT(list->property("contentY").toReal() + list->height()
                                      >= list->property("contentHeight").toReal() - 1,
                                  qPrintable(QString::number(list->property("contentY").toReal())), 5000);
        for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right})
            key(k);
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("adminServerPaths"));
        shot(QStringLiteral("dashboard-end"));
        // Up comes to the actions at the start of their row, never on
        // Shutdown; Shutdown is Right from Restart, and Left goes back.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminRestartButton"), 30), qPrintable(focusedName()));
        if (qRound(rectOf(named(QStringLiteral("adminShutdownButton"))).top()) == qRound(rectOf(named(QStringLiteral("adminRestartButton"))).top())) {
            const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
            key(rtl ? Qt::Key_Left : Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminShutdownButton"), 5000);
            key(rtl ? Qt::Key_Right : Qt::Key_Left);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRestartButton"), 5000);
        }

        // Restart: Cancel has the focus; Confirm restarts.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminRestartButton"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminConfirmCancel"), 5000);
        shot(QStringLiteral("restart"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminConfirmConfirm"), 5000);
        QVERIFY(!m_admin->restartRequested());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_admin->restartRequested(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRebootOk"), 5000);
        stopApplication();
    }

    // A storage answer whose folders name no path: the paths card stays,
    // saying so, where a server without the answer shows no card.
    void dashboardWithoutServerPaths()
    {
        m_admin->setStoragePathsBlank(true);
        const auto restore = qScopeGuard([this] { m_admin->setStoragePathsBlank(false); });
        startApp();
        signInAdministrator();
        openAdministration();
        if (QTest::currentTestFailed())
            return;
        QQuickItem *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = named(QStringLiteral("adminDashboardScreen"))), 10000);
        QObject *dashboard = screen->property("model").value<QObject *>();
        QVERIFY(dashboard);
        QTRY_VERIFY_WITH_TIMEOUT(dashboard->property("hasStorage").toBool(), 10000);
        QCOMPARE(dashboard->property("paths").toList().size(), 0);
        QQuickItem *text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = named(QStringLiteral("adminNoServerPaths"))) && text->isVisible(), 10000);
        QCOMPARE(text->property("text").toString(), QStringLiteral("No server paths returned by this server."));
        QQuickItem *card = named(QStringLiteral("adminServerPaths"));
        QVERIFY(card && card->isVisible());
        card->forceActiveFocus(Qt::TabFocusReason); // scrolled into view
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminServerPaths"), 5000);
        shot(QStringLiteral("dashboard-no-paths"));
        stopApplication();
    }

    // The dashboard's bars show their share in the theme's colours: a
    // running task's at its percentage, a cancelling one's running along
    // its track with its stop button off, a playing session's position and
    // each server folder's fill in the status colour of its level.
    void dashboardBarsShowTheirShare()
    {
        QVERIFY(m_admin->tasks().is_array() && m_admin->tasks().size() >= 2);
        const nlohmann::json tasksBefore = m_admin->tasks();
        const auto restore = qScopeGuard([this, tasksBefore] { m_admin->tasks() = tasksBefore; });
        m_admin->tasks()[0]["State"] = "Running";
        m_admin->tasks()[0]["CurrentProgressPercentage"] = 40;
        m_admin->tasks()[1]["State"] = "Cancelling";
        QQuickItem *screen = dashboardWithAPlayingSession();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(screen);
        const auto colourOf = [screen](const char *expression) {
            QQmlExpression e(qmlContext(screen), screen, QString::fromLatin1(expression));
            return e.evaluate().value<QColor>();
        };
        const auto partOf = [](QQuickItem *bar, const char *name) {
            return bar ? bar->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
        };
        // The share drawn: the fill's width over the track's.
        const auto shareOf = [&partOf](QQuickItem *bar) {
            QQuickItem *fill = partOf(bar, "adminProgressFill");
            return fill && fill->isVisible() && bar->width() > 0 ? fill->width() / bar->width() : -1.0;
        };
        const auto fillColourOf = [&partOf](QQuickItem *bar) {
            QQuickItem *fill = partOf(bar, "adminProgressFill");
            return fill ? fill->property("color").value<QColor>() : QColor();
        };

        QQuickItem *running = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((running = named(QStringLiteral("adminTaskProgress0"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(shareOf(running) - 0.4) < 0.01, 5000);
        QCOMPARE(running->height(), 6.0);
        QCOMPARE(fillColourOf(running), colourOf("FocusTheme.accent"));
        QQuickItem *stop = named(QStringLiteral("adminTaskStop0"));
        QVERIFY(stop && stop->isEnabled());
        QCOMPARE(stop->property("tint").value<QColor>(), colourOf("screen.errorColor"));

        QQuickItem *cancelling = named(QStringLiteral("adminTaskProgress1"));
        QVERIFY(cancelling);
        QVERIFY(!partOf(cancelling, "adminProgressFill")->isVisible());
        QVERIFY(partOf(cancelling, "adminProgressRunner")->isVisible());
        QVERIFY(!named(QStringLiteral("adminTaskStop1"))->isEnabled());

        QQuickItem *session = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((session = named(QStringLiteral("adminSessionProgress"))), 10000);
        QVERIFY(qAbs(shareOf(session) - 0.3) < 0.01);
        QCOMPARE(session->height(), 3.0);

        // The program-data folder is a quarter full: below the warning level.
        QQuickItem *folder = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((folder = named(QStringLiteral("adminPathFill"))), 10000);
        QVERIFY(qAbs(shareOf(folder) - 0.25) < 0.01);
        QCOMPARE(fillColourOf(folder), colourOf("Theme.semantic.statusAvailable"));
        QCOMPARE(folder->height(), 4.0);
        shot(QStringLiteral("dashboard-bars"));
        stopApplication();
    }

    // The drawer's activity entry: pages of the 65 entries walked by Down,
    // a tab, a date range picked in the month grid; then the analytics
    // entry: its libraries' tabs walked and one chosen.
    // The focus ring of the administration's buttons follows the input last
    // used: reached by keys it shows, a pointer move takes it away while the
    // button keeps the focus (on TV, which has no pointer mode, it stays),
    // and the next key brings it back.
    void focusRingFollowsTheInput()
    {
        startApp();
        signInAdministrator();
        openAdministration();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminDashboardScreen")), 10000);
        QTest::qWait(500); // the settings panel (or the TV's page stack) has handed the focus over
        if (focusedName() != QLatin1String("adminRestartButton")) {
            if (wide()) {
                const int toContent = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
                QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDrawer_dashboard"), 5000);
                QVERIFY2(keyTo(toContent, QStringLiteral("adminRestartButton"), 2), qPrintable(focusedName()));
            } else {
                QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminRestartButton"), 3), qPrintable(focusedName()));
            }
        }
        QQuickItem *button = named(QStringLiteral("adminRestartButton"));
        QVERIFY(button);
        const auto ringShows = [button] {
            const auto children = button->childItems();
            return std::any_of(children.cbegin(), children.cend(), [](QQuickItem *child) {
                return child->metaObject()->indexOfProperty("showing") >= 0 && child->property("showing").toBool();
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(ringShows(), 5000);
        const QPoint away(m_window->width() / 2, m_window->height() - 4);
        QTest::mouseMove(m_window, away);
        QTest::mouseMove(m_window, away + QPoint(6, 0));
        if (m_layout == QLatin1String("tv")) {
            QTest::qWait(300); // nothing is to change: a moment for it not to
            QVERIFY(ringShows());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!ringShows(), 5000);
        }
        QCOMPARE(focusedName(), QStringLiteral("adminRestartButton"));
        shot(QStringLiteral("ring-after-pointer"));
        key(Qt::Key_Shift);
        QTRY_VERIFY_WITH_TIMEOUT(ringShows(), 5000);
        stopApplication();
    }

    void activityAndAnalyticsByKeys()
    {
        nlohmann::json log = nlohmann::json::array();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 65; ++i) {
            nlohmann::json entry = {{"Id", i}, {"Name", QStringLiteral("Entry %1").arg(i).toStdString()},
                                    {"Type", "VideoPlayback"}, {"Severity", i % 7 == 0 ? "Warning" : "Information"},
                                    {"Date", now.addSecs(-1800 * i).toString(Qt::ISODateWithMs).toStdString()}};
            if (i % 2)
                entry["UserId"] = m_server->demoUserId().toStdString();
            log.push_back(entry);
        }
        m_admin->activityLog() = log;
        const qsizetype before = m_server->http().requests().size();
        stopApplication();
        startApp();
        signInAdministrator();
        openAdministration();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(openDrawerEntry(QStringLiteral("activity"), QStringLiteral("/admin/activity")));
        QQuickItem *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = named(QStringLiteral("adminActivityScreen"))), 10000);
        QObject *activity = screen->property("model").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(activity->property("loadedCount").toInt(), 30, 10000);
        QVERIFY2(enterPage(QStringLiteral("adminActivityTab_0")), qPrintable(focusedName()));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminActivityDateChip"), 2), qPrintable(focusedName()));
        shot(QStringLiteral("activity"));
        // Down through the entries: the next pages come as the end nears.
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminActivityRow")), 5000);
        for (int i = 0; i < 90 && activity->property("countText").toString() != QLatin1String("65 of 65"); ++i) {
            key(Qt::Key_Down);
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(activity->property("countText").toString(), QStringLiteral("65 of 65"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!activity->property("hasMore").toBool(), 10000);
        QStringList starts;
        for (const FakeRequest &r : m_server->http().requests().mid(before))
            if (r.path == QLatin1String("/System/ActivityLog/Entries") && r.queryValue(QStringLiteral("limit")) == QLatin1String("30"))
                starts << r.queryValue(QStringLiteral("startIndex")).value_or(QString());
        QCOMPARE(starts, QStringList({"0", "30", "60"}));

        // The user tab: its first page, asked with the server's filter.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminActivityDateChip"), 120), qPrintable(focusedName()));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminActivityTab_0"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminActivityTab_1"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(activity->property("filter").toInt(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(activity->property("countText").toString(), QStringLiteral("30 of 32"), 10000);
        // The latest activity request (the socket's retries and other polls
        // may come after it).
        FakeRequest last;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.path == QLatin1String("/System/ActivityLog/Entries"))
                last = r;
        QCOMPARE(last.queryValue(QStringLiteral("hasUserId")), QStringLiteral("true"));

        // The date range: today, Select twice, Set.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminActivityDateChip"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminActivityMonthGrid"), 5000);
        // The grid's cells show the cursor and the picked days as they move.
        QQuickItem *monthGrid = m_window->activeFocusItem();
        const auto cell = [monthGrid](const QDate &day) -> QQuickItem * {
            const int wanted = day.year() * 10000 + day.month() * 100 + day.day();
            QList<QQuickItem *> items{monthGrid};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (item->property("cursor").isValid() && item->property("key").toInt() == wanted)
                    return item;
                items << item->childItems();
            }
            return nullptr;
        };
        const auto shows = [&cell](const QDate &day, const char *what) {
            QQuickItem *item = cell(day);
            return item && item->property(what).toBool();
        };
        const QDate today = QDate::currentDate();
        QTRY_VERIFY_WITH_TIMEOUT(shows(today, "cursor") && !shows(today, "picked"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shows(today, "picked"), 5000);
        key(Qt::Key_Return);
        key(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(shows(today.addDays(-1), "cursor") && !shows(today, "cursor"), 5000);
        QVERIFY(shows(today, "picked") && !shows(today.addDays(-1), "picked"));
        shot(QStringLiteral("activity-dates"));
        key(Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminActivityPickerSet"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(activity->property("hasDateRange").toBool(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminActivityDateChip"), 5000);
        QCOMPARE(activity->property("dateRangeText").toString(),
                 QStringLiteral("%1/%2 - %1/%2").arg(QDate::currentDate().month()).arg(QDate::currentDate().day()));

        // Analytics: the scan, then its tabs by keys.
        QVERIFY(openDrawerEntry(QStringLiteral("analytics"), QStringLiteral("/admin/analytics")));
        QTRY_VERIFY_WITH_TIMEOUT((screen = named(QStringLiteral("adminContentAnalyticsScreen"))), 10000);
        QObject *analytics = screen->property("model").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(analytics->property("state").toInt(), int(AdminContentAnalyticsScreenModel::State::Ready), 30000);
        // Its header reads the page's title.
        const auto showsText = [](QQuickItem *root, const QString &text) {
            QList<QQuickItem *> items{root};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (item->isVisible() && item->property("text").toString() == text)
                    return true;
                items << item->childItems();
            }
            return false;
        };
        QVERIFY(showsText(screen, QStringLiteral("Analytics")));
        QVERIFY2(enterPage(QStringLiteral("adminAnalyticsTab_0")), qPrintable(focusedName()));
        shot(QStringLiteral("analytics"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminAnalyticsTab_1"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(analytics->property("selectedTab").toInt(), 1, 5000);
        QVERIFY(analytics->property("scopeKey").toString() != QLatin1String("all"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminAnalyticsCards"), 5000);
        shot(QStringLiteral("analytics-library"));
        stopApplication();
    }
};

TARVO_TEST_MAIN(AdminEndToEndTest)
#include "test_admin_e2e.moc"
