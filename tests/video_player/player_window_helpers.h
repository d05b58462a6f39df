#pragma once

// What the player's application tests do with the application window: find
// the player screen's state, press keys without text (media keys have none),
// save a screenshot when asked for, and find where to click an item.

#include "ui/screens/playback/video_player_state.h"

#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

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

} // namespace tarvo::test
