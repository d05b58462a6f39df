#pragma once

#include "app/tarvo_application.h"
#include "auth/services/media_server_client_factory.h"
#include "ui/screens/setup/setup_wizard_gate.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "di/app_state_providers.h"
#include "preference/user_preferences.h"
#include "fakes/await_task.h"
#include "frame_counter.h"
#include "quick_items.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace tarvo::test {

// The options main gives the application for one server, with the
// preference file and the image cache inside the test's own folder.
inline ApplicationOptions applicationOptions(const QTemporaryDir &dir, const QString &serverOrigin)
{
    ApplicationOptions options;
    options.dependencies.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
    options.serverAddress = serverOrigin;
    options.imageCacheRoot = dir.filePath(QStringLiteral("cache"));
    // No theme catalogue beyond the loopback fakes.
    options.themeCatalogueBase.clear();
    // No core build server: tests that install cores point it at a loopback fake.
    options.coreBuildServerBase.clear();
    // No public book catalogues: tests that open the discover tab point them at a loopback fake.
    options.bookDiscovery = {};
    // The movie database's artwork from the test server: no image leaves the loopback.
    options.dependencies.movieDatabaseImageRoot = serverOrigin + QStringLiteral("/moviedb");
    return options;
}

// Writes the interface layout ("tv", "desktop" or "phone") into the
// preference file before the application starts; an empty layout leaves the
// default.
inline void presetInterfaceLayout(const QString &preferenceFile, const QString &layout)
{
    if (layout.isEmpty())
        return;
    PreferenceStore store(preferenceFile);
    store.initBlocking();
    awaitTask(store.setString(QStringLiteral("pref_interface_layout"), layout));
    store.flushBlocking();
}

// Writes the language `locale` into the preference file before the
// application starts; nothing for an empty one.
inline void presetLanguage(const QString &preferenceFile, const QString &locale)
{
    if (locale.isEmpty())
        return;
    PreferenceStore store(preferenceFile);
    store.initBlocking();
    awaitTask(store.setString(QStringLiteral("pref_language_override"), locale));
    store.flushBlocking();
}

// Shows the running application in `language` (the stored language
// override; empty: the system's) until the returned guard goes, which puts
// back the override stored before.
[[nodiscard]] inline auto languageForThisScope(UserPreferences &preferences, const QString &language)
{
    const QString before = preferences.get(UserPreferences::languageOverride);
    awaitTask(preferences.set(UserPreferences::languageOverride, language));
    return qScopeGuard([&preferences, before] { awaitTask(preferences.set(UserPreferences::languageOverride, before)); });
}

// Writes the bottom navigation bar into the preference file before the
// application starts (the phone layout's hub opens from it).
inline void presetBottomNavigationBar(const QString &preferenceFile)
{
    PreferenceStore store(preferenceFile);
    store.initBlocking();
    awaitTask(store.setString(QStringLiteral("pref_navbar_position"), QStringLiteral("bottom")));
    store.flushBlocking();
}

// Saves the window as `folder`/`fileName` once its frames have settled (no
// new frame within 400 ms); nothing when the folder is empty.
inline void saveSettledWindow(QQuickWindow *window, const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return;
    for (int i = 0; i < 40; ++i) {
        test::FrameCounter frame(window);
        if (!frame.waitForNext(400))
            break;
    }
    QTest::qWait(600);
    QDir().mkpath(folder);
    window->grabWindow().save(QDir(folder).filePath(fileName));
}

// Up from the page's content to the toolbar, then along it to `entry`
// ("toolbar_settings"); true once it has focus.
inline bool focusToolbarEntry(QQuickWindow *window, const QString &entry)
{
    const auto press = [window](Qt::Key key, int settleMs) {
        QTest::keyClick(window, key);
        QTest::qWait(settleMs);
    };
    for (int i = 0; i < 8 && !focusedItemName(window).startsWith(QLatin1String("toolbar_")); ++i)
        press(Qt::Key_Up, 150);
    for (int i = 0; i < 14 && focusedItemName(window) != entry; ++i)
        press(i < 7 ? Qt::Key_Right : Qt::Key_Left, 120);
    return focusedItemName(window) == entry;
}

// Writes the classic detail style into the preference file before the
// application starts, for the walks through the classic layout's sections
// (the modern layout is the default).
inline void presetClassicDetailLayout(const QString &preferenceFile)
{
    PreferenceStore store(preferenceFile);
    store.initBlocking();
    awaitTask(store.setString(QStringLiteral("pref_detail_screen_style"), QStringLiteral("classic")));
    store.flushBlocking();
}

// The item page on top of the router's stack, and its view model; null
// while another page is on top or the page has none yet.
inline QQuickItem *currentDetailScreen(AppRouter &router)
{
    RoutePage *route = router.currentPage();
    QQuickItem *item = route ? route->item() : nullptr;
    return item ? findNamedItem(item, QStringLiteral("itemDetailScreen")) : nullptr;
}
inline ItemDetailViewModel *detailViewModelOf(QQuickItem *screen)
{
    return screen ? qobject_cast<ItemDetailViewModel *>(screen->property("vm").value<QObject *>()) : nullptr;
}

// The form a screenshot run asks for in an environment variable: "tv" or
// "phone", and "desktop" when the variable holds anything else or is unset.
inline QString formFromEnvironment(const char *variable)
{
    const QString form = qEnvironmentVariable(variable);
    return form == QLatin1String("tv") || form == QLatin1String("phone") ? form : QStringLiteral("desktop");
}

// Gives the window the typical size of a form (TV 1920x1080, phone 412x860,
// desktop 1280x800): true once it took it.
inline bool resizeToForm(QQuickWindow *window, const QString &form)
{
    const QSize size = form == QLatin1String("tv")      ? QSize(1920, 1080)
                       : form == QLatin1String("phone") ? QSize(412, 860)
                                                        : QSize(1280, 800);
    window->resize(size);
    return QTest::qWaitFor([&] { return window->size() == size; }, 5000);
}

// The first-run setup steps aside in this run, as it does when it cannot
// run, so that a sign-in lands on home: deferred from the first frame on, and
// a setup page that opened before (a session resumed at start) is left for
// home with the setup marked complete. The setup's own tests keep it.
inline void letSetupWizardStepAside(TarvoApplication &app)
{
    const std::shared_ptr<SetupWizardGate> gate = app.registry().maybeGet<SetupWizardGate>();
    if (!gate)
        return;
    gate->deferThisLaunch();
    AppRouter &router = app.navigation().router();
    const std::shared_ptr<MediaServerClientFactory> clients = app.registry().maybeGet<MediaServerClientFactory>();
    const auto leave = [&router, gate, clients] {
        if (router.path() != QLatin1String("/setup"))
            return;
        if (const std::shared_ptr<MediaServerClient> client = clients ? clients->activeClientOrNull() : nullptr)
            awaitTask(gate->markComplete(client));
        gate->deferThisLaunch();
        router.go(QStringLiteral("/home"));
    };
    QObject::connect(&router, &AppRouter::changed, &app, leave, Qt::QueuedConnection);
    leave();
}

// Starts the application as main does and waits for its first frame and its
// window to become active: the window, or null when either did not come
// within the limit. The first-run setup steps aside unless `setupWizard`.
inline QQuickWindow *startApplicationWindow(TarvoApplication &app, int limitMs = 20000, bool setupWizard = false)
{
    QSignalSpy firstFrame(&app, &TarvoApplication::firstFrameRecorded);
    app.start();
    if (!QTest::qWaitFor([&firstFrame] { return firstFrame.count() == 1; }, limitMs))
        return nullptr;
    if (!setupWizard)
        letSetupWizardStepAside(app);
    QQuickWindow *window = app.rootWindow();
    if (!window)
        return nullptr;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The window's size for screenshots, TARVO_E2E_SIZE=WxH when set: true once
// the window took it (or nothing was asked).
inline bool applyScreenshotSize(QQuickWindow *window)
{
    const QStringList size = qEnvironmentVariable("TARVO_E2E_SIZE").split(u'x');
    if (size.size() != 2)
        return true;
    window->resize(size.at(0).toInt(), size.at(1).toInt());
    return QTest::qWaitFor([&] { return window->width() == size.at(0).toInt(); }, 5000);
}

// Signs the demo server's guest (the second user card, no password) in by
// keys once the user picker shows: the cards take keys only after the screen
// settled, so a press that came too early is pressed again. True once a user
// is signed in within the limit.
inline bool signInGuestByKeys(QQuickWindow *window, int limitMs = 20000)
{
    const auto focused = [window] { return focusedItemName(window); };
    if (!QTest::qWaitFor([&focused] { return focused() == QLatin1String("userCard_0"); }, limitMs)) {
        qWarning() << "sign-in: the first user card never took the focus; focused:" << focused();
        return false;
    }
    // The guest's card comes next in reading order: to the right, or to the left
    // where the language lays the window out right to left.
    const Qt::Key next = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
    for (int i = 0; i < 10 && focused() != QLatin1String("userCard_1"); ++i) {
        if (focused() == QLatin1String("userCard_0"))
            QTest::keyClick(window, next);
        (void)QTest::qWaitFor([&focused] { return focused() == QLatin1String("userCard_1"); }, 2000);
    }
    if (focused() != QLatin1String("userCard_1")) {
        qWarning() << "sign-in: the next-card key never reached the guest's card; focused:" << focused();
        return false;
    }
    QTest::keyClick(window, Qt::Key_Return);
    const bool signedIn = QTest::qWaitFor([] { return AppStateProviders::instance()->hasCurrentUser(); }, limitMs);
    if (!signedIn)
        qWarning() << "sign-in: no user after Enter on the guest's card; focused:" << focused();
    return signedIn;
}

// Presses a key until the focus is on the item named `name`, at most
// `times` presses, each waiting for the focus to move (to another item, also
// one of the same name: the fields of a form share theirs).
// When it does not get there, it warns with the names the focus passed.
inline bool pressUntilFocused(QQuickWindow *window, int key, const QString &name, int times = 12)
{
    QStringList passed;
    for (int i = 0; i < times && focusedItemName(window) != name; ++i) {
        const QString at = focusedItemName(window);
        const QQuickItem *atItem = window->activeFocusItem();
        QTest::keyClick(window, Qt::Key(key));
        (void)QTest::qWaitFor([&] { return window->activeFocusItem() != atItem || focusedItemName(window) != at; }, 2000);
        passed.append(focusedItemName(window));
    }
    if (focusedItemName(window) == name)
        return true;
    qWarning().noquote() << "pressing" << key << "never focused" << name << "; the focus passed:" << passed.join(QStringLiteral(" > "));
    return false;
}

// The popup whose content holds `item`, else null.
inline QObject *popupHolding(QQuickWindow *window, QQuickItem *item)
{
    const auto objects = window->findChildren<QObject *>();
    for (QObject *popup : objects) {
        if (!popup->inherits("QQuickPopup"))
            continue;
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        if (content && (content == item || content->isAncestorOf(item)))
            return popup;
    }
    return nullptr;
}

// Waits until `place` holds still and `ready` is true: the place is the same
// across two drawn frames (a layout's move shows in the next frame, and
// frames may come only each 50 ms, so two looks a few milliseconds apart
// prove nothing), or for 400 ms while no frame comes. False after `ms`.
inline bool waitUntilHeldStill(QQuickWindow *window, const std::function<QPoint()> &place,
                               const std::function<bool()> &ready, int ms = 5000)
{
    FrameCounter frames(window);
    QPoint last(-1, -1);
    int framesAtLast = 0;
    QElapsedTimer since;
    since.start();
    return QTest::qWaitFor([&] {
        const QPoint at = place();
        if (at != last) {
            last = at;
            framesAtLast = frames.count();
            since.restart();
            return false;
        }
        return ready() && (frames.count() - framesAtLast >= 2 || since.elapsed() >= 400);
    }, ms);
}

// Taps the middle of `item`, a row of a popup, once the popup has opened and
// laid its rows out: the row holds still inside the popup's frame
// (waitUntilHeldStill). False (nothing tapped) when it never does within 5 s.
inline bool tapPopupRowWhenStill(QQuickWindow *window, QQuickItem *item)
{
    QObject *popup = popupHolding(window, item);
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    QQuickItem *frame = content ? content->parentItem() : nullptr;
    if (!frame) {
        qWarning() << "no popup holds" << item;
        return false;
    }
    const auto centre = [item] { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
    if (!waitUntilHeldStill(window, centre, [&] {
            return popup->property("opened").toBool()
                   && frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).contains(centre());
        })) {
        qWarning() << "the popup's row never held still:" << centre();
        return false;
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, centre());
    return true;
}

// The topmost item at `scenePoint` that takes a left press (as a MouseArea
// does), searched from `item` down in drawing order; null when none.
inline QQuickItem *topmostTakingPresses(QQuickItem *item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *found = topmostTakingPresses(*it, scenePoint))
            return found;
    }
    // The window's overlay keeps presses from the page only while a popup
    // shows in it; the notices it holds besides take only their own.
    if (item->inherits("QQuickOverlay")
        && std::none_of(children.cbegin(), children.cend(),
                        [](const QQuickItem *c) { return c->isVisible() && c->inherits("QQuickPopupItem"); }))
        return nullptr;
    return item->acceptedMouseButtons().testFlag(Qt::LeftButton) && item->contains(local) ? item : nullptr;
}

// Whether a page stack holding `item` is moving between pages: a stack view
// keeps every press from its pages until its transition ends, and a page
// sliding in by an animator holds still on the way.
inline bool inMovingPageStack(const QQuickItem *item)
{
    for (const QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (p->inherits("QQuickStackView") && p->property("busy").toBool())
            return true;
    }
    return false;
}

// Taps the middle of `item` once it holds still there (waitUntilHeldStill)
// and the press would reach it or an item inside it: a page still sliding
// in, or a list still laying itself out, would take the tap to a neighbour.
// False (nothing tapped) when it never does within 5 s.
inline bool tapWhenStill(QQuickWindow *window, QQuickItem *item)
{
    // The item may go while the wait runs (its page rebuilt).
    const QPointer<QQuickItem> target(item);
    const auto centre = [&target] {
        return target ? target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint() : QPoint(-1, -1);
    };
    const auto reached = [&] {
        QQuickItem *at = target ? topmostTakingPresses(window->contentItem(), centre()) : nullptr;
        return at && (at == target || target->isAncestorOf(at)) && !inMovingPageStack(target);
    };
    if (!waitUntilHeldStill(window, centre, reached)) {
        qWarning() << target.data() << "never held still under the pointer at" << centre() << "; a press there reaches"
                   << (target ? topmostTakingPresses(window->contentItem(), centre()) : nullptr);
        return false;
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, centre());
    return true;
}

// True when `key` (an arrow) points from the focused item towards the item
// named `name` in the window, as both are placed on the screen; false when
// either is missing or they sit level along the key's axis.
inline bool keyPointsTowards(QQuickWindow *window, int key, const QString &name)
{
    QQuickItem *from = window->activeFocusItem();
    QQuickItem *to = findNamedItem(window->contentItem(), name);
    if (!from || !to)
        return false;
    const QPointF a = from->mapToScene(QPointF(from->width() / 2, from->height() / 2));
    const QPointF b = to->mapToScene(QPointF(to->width() / 2, to->height() / 2));
    switch (key) {
    case Qt::Key_Up: return b.y() < a.y();
    case Qt::Key_Down: return b.y() > a.y();
    case Qt::Key_Left: return b.x() < a.x();
    case Qt::Key_Right: return b.x() > a.x();
    default: return false;
    }
}

// The item named `name` in a list whose side it is on is not known: `first`
// presses towards one end, then `second` towards the other, each at most
// `times` presses (`second` goes first where the item is already made and
// lies that way on the screen). A direction is left once two presses in a row
// leave the focus on the same item (that end is reached; items of one name
// count as different items), and tried once more with every press if neither
// found it.
inline bool pressEitherWayUntilFocused(QQuickWindow *window, int first, int second, const QString &name, int times)
{
    if (keyPointsTowards(window, second, name) && !keyPointsTowards(window, first, name))
        std::swap(first, second);
    const auto along = [&](int key, bool untilEnd) {
        int stayed = 0;
        for (int i = 0; i < times && focusedItemName(window) != name; ++i) {
            QQuickItem *at = window->activeFocusItem();
            QTest::keyClick(window, Qt::Key(key));
            const bool moved = QTest::qWaitFor([&] { return window->activeFocusItem() != at; }, 2000);
            stayed = moved ? 0 : stayed + 1;
            if (untilEnd && stayed == 2)
                break;
        }
        return focusedItemName(window) == name;
    };
    return along(first, true) || along(second, true) || along(first, false) || along(second, false);
}

// Signs the demo server's administrator (the first user card, password
// "demo") in by keys, with the password when the server asks for it, and
// waits for the home route.
inline bool signInDemoAdministratorAtHome(TarvoApplication &app, QQuickWindow *window, int limitMs = 20000)
{
    AppRouter &router = app.navigation().router();
    const auto focused = [window] { return focusedItemName(window); };
    const auto path = [&router] { return router.path(); };
    if (!QTest::qWaitFor([&] { return focused() == QLatin1String("userCard_0"); }, limitMs)) {
        qWarning() << "sign-in: the first user card never took the focus; focused:" << focused();
        return false;
    }
    // Enter again only while the card still has the focus: a press that lands
    // once the card has gone acts on whatever the next page focuses.
    const auto signingIn = [&] { return path() == QLatin1String("/login") || path() == QLatin1String("/home"); };
    for (int i = 0; i < 5 && !signingIn(); ++i) {
        if (focused() == QLatin1String("userCard_0"))
            QTest::keyClick(window, Qt::Key_Return);
        (void)QTest::qWaitFor(signingIn, 6000);
    }
    if (path() == QLatin1String("/login")) {
        const auto focusOn = [&](const char *name) {
            return QTest::qWaitFor([&] { return focused() == QLatin1String(name); }, 10000);
        };
        if (!focusOn("quickConnectToggle"))
            return false;
        QTest::keyClick(window, Qt::Key_Right);
        if (!focusOn("passwordToggle"))
            return false;
        QTest::keyClick(window, Qt::Key_Return);
        if (!focusOn("passwordField"))
            return false;
        const auto editing = [window] {
            QQuickItem *item = window->activeFocusItem();
            return item && item->inherits("QQuickTextInput");
        };
        if (!editing())
            QTest::keyClick(window, Qt::Key_Return);
        if (!QTest::qWaitFor(editing, 5000))
            return false;
        for (const char c : {'d', 'e', 'm', 'o'})
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Return);
    }
    const bool home = QTest::qWaitFor([&] { return path() == QLatin1String("/home"); }, limitMs);
    if (!home)
        qWarning() << "sign-in: the home route never showed; path:" << path();
    return home;
}

// Signs the guest in by keys and waits for the home route.
inline bool signInGuestAtHome(TarvoApplication &app, QQuickWindow *window, int limitMs = 20000)
{
    if (!signInGuestByKeys(window, limitMs))
        return false;
    const bool home = QTest::qWaitFor([&app] { return app.navigation().router().path() == QLatin1String("/home"); }, limitMs);
    if (!home)
        qWarning() << "sign-in: the home route never showed; path:" << app.navigation().router().path();
    return home;
}

// The application as main starts it against one server, its files in a
// temporary folder of its own, with the demo server's guest signed in by keys
// and the home route shown. One per process.
// The window of a layout's walks and screenshots: TV 1920x1080, phone
// 400x860, desktop 1280x800.
inline QSize layoutWindowSize(const QString &layout)
{
    if (layout == QLatin1String("tv"))
        return {1920, 1080};
    return layout == QLatin1String("phone") ? QSize(400, 860) : QSize(1280, 800);
}

// The application's window in the layout's size, the guest signed in by keys
// and home shown; null when a step did not come in time.
inline QQuickWindow *openAtHomeInLayout(TarvoApplication &app, const QString &layout, int limitMs = 20000)
{
    QQuickWindow *window = startApplicationWindow(app, limitMs);
    if (!window)
        return nullptr;
    window->resize(layoutWindowSize(layout));
    if (!signInGuestByKeys(window, limitMs))
        return nullptr;
    const bool home = QTest::qWaitFor([&app] { return app.navigation().router().path() == QLatin1String("/home"); }, limitMs);
    return home ? window : nullptr;
}

// Goes home, then to `location` (unless that is home): true once the router
// shows it. A walk that starts on a page starts from the same place each time.
inline bool goViaHome(AppRouter &router, const QString &location)
{
    router.go(QStringLiteral("/home"));
    if (!QTest::qWaitFor([&router] { return router.path() == QLatin1String("/home"); }, 10000))
        return false;
    if (location == QLatin1String("/home"))
        return true;
    router.go(location);
    return QTest::qWaitFor([&router, location] { return router.location().startsWith(location); }, 10000);
}

// Waits until the window stops drawing (at most 40 frames of 400 ms) and
// saves it as `fileName` in `folder`, which is made when missing.
inline void saveSettledShot(QQuickWindow *window, const QString &folder, const QString &fileName)
{
    for (int i = 0; i < 40; ++i) {
        FrameCounter frame(window);
        if (!frame.waitForNext(400))
            break;
    }
    QTest::qWait(500);
    QDir().mkpath(folder);
    window->grabWindow().save(QDir(folder).filePath(fileName));
}

// Gives the test function a temporary folder of its own and makes it the
// process's temporary folder (TMPDIR), where the application keeps caches (the
// retro artwork's). Each is made in the folder the process started with: made
// inside the last one, it went with it when that one was replaced, and the
// application's temporary folder was then no folder (its caches at "/").
inline bool useOwnTemporaryFolder(std::unique_ptr<QTemporaryDir> &folder)
{
    static const QString base = QDir::tempPath();
    folder.reset();
    folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvo-test-XXXXXX"));
    if (!folder->isValid())
        return false;
    qputenv("TMPDIR", folder->path().toLocal8Bit());
    return true;
}

struct GuestAtHome {
    QTemporaryDir dir;
    std::unique_ptr<TarvoApplication> app;
    QQuickWindow *window = nullptr;
    // Changes a test makes to the options before the application starts.
    std::function<void(ApplicationOptions &)> adjustOptions;

    // True once every step came within its limit. With a form ("tv",
    // "desktop", "phone") the interface layout is that form's and the window
    // its typical size.
    bool start(const QString &serverOrigin, const QString &form = {})
    {
        if (!dir.isValid())
            return false;
        ApplicationOptions options = applicationOptions(dir, serverOrigin);
        if (adjustOptions)
            adjustOptions(options);
        presetInterfaceLayout(options.dependencies.preferenceFile, form);
        app = std::make_unique<TarvoApplication>(options);
        window = startApplicationWindow(*app);
        if (window && !form.isEmpty() && !resizeToForm(window, form))
            return false;
        return window && signInGuestAtHome(*app, window);
    }
    void stop()
    {
        if (app)
            app->shutdown();
        app.reset();
    }
    ServiceRegistry &registry() { return app->registry(); }
};

// The item of the page on top of the application's router.
inline QQuickItem *topPageItem(TarvoApplication &app)
{
    RoutePage *page = app.navigation().router().currentPage();
    return page ? page->item() : nullptr;
}

// The screen name of the page on top of the router; empty while none is.
inline QString topScreen(AppRouter &router)
{
    RoutePage *page = router.currentPage();
    return page ? page->screen() : QString();
}

// Presses `key` `times` times in the window.
inline void pressKeyTimes(QQuickWindow *window, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(window, key);
}

// A visible item of the top page, or of the window's overlay (dialogs).
inline QQuickItem *visibleOnTop(TarvoApplication &app, QQuickWindow *window, const QString &name)
{
    if (QQuickItem *found = findVisibleNamedItem(topPageItem(app), name))
        return found;
    return findVisibleNamedItem(window->contentItem(), name);
}

// How long without a frame counts as settled: always 400 ms, or by the
// window's pace: three times the longest gap between the frames seen
// meanwhile (400 ms before the first, never less than 150 ms nor more than
// 400). Drawing a frame each 50 ms, a page's motion has ended after about
// 150 ms without one, and a loaded machine's slower frames make the wait
// longer again.
enum class SettleQuiet { fixed, byPace };

// Until the window's drawing settled: no new frame within the quiet time,
// for at most 60 frames, and with `limitMs` at most that long: a screen that
// draws all the time (a playing picture, a spinner) never settles, and on a
// loaded machine its 60 frames took 6-10 s at every stop. The screens' own
// motions are timed, not counted in frames: they end within a second on a
// loaded machine as on an idle one.
inline void settleFrames(QQuickWindow *window, SettleQuiet rule = SettleQuiet::fixed, int limitMs = -1)
{
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    QElapsedTimer since;
    since.start();
    qint64 longestGap = 0;
    int quietMs = 400;
    for (int i = 0; i < 60 && (limitMs < 0 || since.elapsed() < limitMs); ++i) {
        FrameCounter frame(window);
        if (!frame.waitForNext(quietMs))
            break;
        longestGap = std::max(longestGap, sinceFrame.restart());
        if (rule == SettleQuiet::byPace)
            quietMs = int(std::clamp<qint64>(3 * longestGap, 150, 400));
    }
}

// The texts of the snack bar shown at the bottom of the window, joined;
// empty while none is fully shown.
inline QString snackBarText(QQuickWindow *window)
{
    QQuickItem *bar = window ? findVisibleNamedItem(window->contentItem(), QStringLiteral("snackBar")) : nullptr;
    if (!bar || bar->opacity() < 1)
        return {};
    QString text;
    const auto collect = [&text](auto &&self, QQuickItem *item) -> void {
        if (item->inherits("QQuickText"))
            text += item->property("text").toString();
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    collect(collect, bar);
    return text;
}

// With the environment variable naming a folder, saves the window there as
// `fileName`.png once its drawing settled; otherwise nothing.
inline void saveShot(QQuickWindow *window, const char *folderVariable, const QString &fileName)
{
    const QString folder = qEnvironmentVariable(folderVariable);
    if (folder.isEmpty())
        return;
    settleFrames(window);
    QDir().mkpath(folder);
    window->grabWindow().save(QDir(folder).filePath(fileName + QStringLiteral(".png")));
}

} // namespace tarvo::test
