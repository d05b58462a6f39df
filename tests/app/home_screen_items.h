#pragma once

// The home screen's model and media bar as the window shows them, and the
// start at home against the threaded fake server, for the tests that start
// the whole application.

#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/screens/home/home_screen_model.h"

#include "application_start.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tarvo::test {

inline QQuickItem *homeScreenItem(QQuickWindow *window)
{
    return window ? findNamedItem(window->contentItem(), QStringLiteral("homeScreen")) : nullptr;
}

inline HomeScreenModel *homeScreenModel(QQuickWindow *window)
{
    QQuickItem *page = homeScreenItem(window);
    return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
}

inline MediaBarController *homeMediaBar(QQuickWindow *window)
{
    HomeScreenModel *model = homeScreenModel(window);
    return model ? model->mediaBar() : nullptr;
}

// Starts the fake server on its thread and the application against it in
// the given layout, signed in as the guest at home: true once it is there.
inline bool startAtHome(GuestAtHome &home, ThreadedFakeServer &server, const QString &layout)
{
    if (!server.start())
        return false;
    presetInterfaceLayout(home.dir.filePath(QStringLiteral("preferences.json")), layout);
    QString origin;
    server.run([&] { origin = server.server().origin(); });
    return home.start(origin);
}

} // namespace tarvo::test
