#pragma once

// What the player's application tests do with the application and its
// window: build the application with a layout, find the player screen's
// state, press keys without text (media keys have none), save a screenshot
// when asked for, and find where to click an item.

#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/playback/video_player_state.h"

#include "await_task.h"
#include "quick_items.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

// The application as main builds it against one server, its files in `dir`,
// the interface layout stored before it starts, and libmpv without audio.
// `playbackClock`: the playback manager's clock (empty: the system's).
inline std::unique_ptr<TarvoApplication> makePlayerApplication(const QTemporaryDir &dir, const QString &layout,
                                                               const QString &serverOrigin,
                                                               std::shared_ptr<Clock> playbackClock = {})
{
    const QString preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
    {
        PreferenceStore store(preferenceFile);
        store.initBlocking();
        awaitTask(store.setString(QStringLiteral("pref_interface_layout"), layout));
        store.flushBlocking();
    }
    ApplicationOptions options;
    options.dependencies.preferenceFile = preferenceFile;
    options.dependencies.mediaEngineOptions = {{"ao", "null"}};
    options.dependencies.playbackClock = std::move(playbackClock);
    options.serverAddress = serverOrigin;
    options.imageCacheRoot = dir.filePath(QStringLiteral("cache"));
    return std::make_unique<TarvoApplication>(options);
}

inline VideoPlayerState *playerStateIn(QQuickWindow *window)
{
    QQuickItem *screen = findNamedItem(window->contentItem(), QStringLiteral("videoPlayerScreen"));
    return screen ? qobject_cast<VideoPlayerState *>(screen->property("st").value<QObject *>()) : nullptr;
}

inline void pressKey(QQuickWindow *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Press, window, Qt::Key(key), QString(), modifiers);
    QTest::sendKeyEvent(QTest::Release, window, Qt::Key(key), QString(), modifiers);
}

// The share of the window's middle half that is lit: the test clips' bright
// pattern fills most of it, a black picture under the controls next to none.
inline double litShare(const QImage &frame)
{
    int lit = 0;
    int all = 0;
    for (int y = frame.height() / 4; y < frame.height() * 3 / 4; y += 4) {
        for (int x = 0; x < frame.width(); x += 4) {
            ++all;
            lit += qGray(frame.pixel(x, y)) > 100 ? 1 : 0;
        }
    }
    return all > 0 ? double(lit) / all : 0.0;
}

// The window shows the clip's picture (grabbed as the user sees it).
inline bool showsPicture(QQuickWindow *window) { return litShare(window->grabWindow()) > 0.3; }

// Saved as "<layout>-<name>.png" into the folder TARVO_E2E_SHOTS names, if any.
inline void saveShot(QQuickWindow *window, const QString &layout, const QString &name)
{
    const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
    if (!folder.isEmpty())
        window->grabWindow().save(folder + QLatin1Char('/') + layout + QLatin1Char('-') + name + QStringLiteral(".png"));
}

inline QPoint sceneCentre(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The primary button of the page on top has the focus (not the one of a
// page below it).
inline bool topPagePrimaryFocused(TarvoApplication &app, QQuickWindow *window)
{
    RoutePage *page = app.navigation().router().currentPage();
    QQuickItem *top = page ? page->item() : nullptr;
    QQuickItem *focused = window->activeFocusItem();
    return top && focused && focused->objectName() == u"detailPlayButton" && top->isAncestorOf(focused);
}

// Opens an item's page (a link); true once its primary button has the focus.
inline bool openItemPage(TarvoApplication &app, QQuickWindow *window, const QString &itemId)
{
    AppRouter &router = app.navigation().router();
    router.push(Destinations::item(itemId));
    return QTest::qWaitFor([&] { return router.path() == QStringLiteral("/item/") + itemId; }, 20000)
           && QTest::qWaitFor([&] { return topPagePrimaryFocused(app, window); }, 30000);
}

} // namespace tarvo::test
