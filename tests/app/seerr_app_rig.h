#pragma once

// The start of the request-service application tests: the loopback fake
// server with the companion plugin switched on and the request service's
// proxy mounted on it (answers in the plugin's envelope), and the
// application started as main starts it, signed in at home in the layout
// TARVO_E2E_LAYOUT names (desktop by default), with the classic detail
// layout and the movie database's images on the fake.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tarvo::test {

struct SeerrAppRig {
    QTemporaryDir dir;
    QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
    std::unique_ptr<FakeMediaServer> server;
    std::unique_ptr<FakeSeerrService> requests;
    std::unique_ptr<TarvoApplication> app;
    QQuickWindow *window = nullptr;

    // The fake server with the plugin and the proxy; the test fills them in before start().
    bool startServer()
    {
        if (!dir.isValid())
            return false;
        server = std::make_unique<FakeMediaServer>();
        if (!server->start())
            return false;
        server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}, {"seerrEnabled", true}};
        server->contentPlugin().seerrConfig = {{"enabled", true}, {"userEnabled", true}};
        FakeMediaServer *host = server.get();
        requests = std::make_unique<FakeSeerrService>(
            server->http(), [host](const FakeRequest &r) { return !host->userForRequest(r).isEmpty(); });
        requests->authenticated = true;
        requests->envelope = true;
        return true;
    }
    // The application, at home; the pointer moved out of the window.
    bool start()
    {
        ApplicationOptions options = applicationOptions(dir, server->origin());
        options.dependencies.movieDatabaseImageRoot = server->origin() + QStringLiteral("/moviedb");
        presetInterfaceLayout(options.dependencies.preferenceFile, layout);
        presetClassicDetailLayout(options.dependencies.preferenceFile);
        app = std::make_unique<TarvoApplication>(options);
        window = openAtHomeInLayout(*app, layout);
        if (!window)
            return false;
        QTest::mouseMove(window, QPoint(-50, -50));
        return true;
    }
    void stop()
    {
        if (app)
            app->shutdown();
        app.reset();
    }

    AppRouter &router() { return app->navigation().router(); }
    QString focusedName() const { return focusedItemName(window); }
    void key(Qt::Key k) { QTest::keyClick(window, k); }
    bool phone() const { return layout == QLatin1String("phone"); }
    HomeScreenModel *homeModel()
    {
        QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("homeScreen"));
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }
    int homeRowIndex(const QString &id)
    {
        HomeScreenModel *m = homeModel();
        if (!m)
            return -1;
        const auto &entries = m->rows()->entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == id)
                return int(i);
        return -1;
    }
    // The screen model of the visible page on top named `page`.
    template <typename Model>
    Model *pageModel(const QString &page)
    {
        QQuickItem *item = visibleOnTop(*app, window, page);
        return item ? qobject_cast<Model *>(item->property("screenModel").value<QObject *>()) : nullptr;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(window, folder, QStringLiteral("seerr-") + name + u'-' + layout + QStringLiteral(".png"));
    }
};

} // namespace tarvo::test
