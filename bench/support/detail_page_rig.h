#pragma once

// What the detail-layout benchmarks build around a page: the preferences,
// a Jellyfin client of the fake server whose answers are remembered after
// the first fetch, the artwork caches, the QML engine with the detail
// services, and a 1920 × 1080 window with a router showing a plain home page
// (the window incubates asynchronous loaders between its frames, as the
// application's QML window does).

#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "design/theme_system.h"
#include "preference/user_preferences.h"
#include "ui/components/images/artwork_service.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/page_registry.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include "server_core/device_info.h"
#include "server_core/http_adapter.h"
#include "server_core/http_client.h"
#include "server_core/network_adapter.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"

#include "find_named.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QCoroTask>

#include "page_open.h"
#include "remembering_adapter.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace tarvo::bench {

// The fake server's demo user, signed in, after `fill` put the bench's items.
struct FakeServerLogin {
    QString baseUrl;
    QString userId;
    QString token;
};
inline FakeServerLogin signInTo(test::ThreadedFakeServer &host, const std::function<void(test::FakeMediaServer &)> &fill)
{
    FakeServerLogin login;
    host.run([&]() {
        test::FakeMediaServer &server = host.server();
        login.baseUrl = server.baseUrl();
        login.userId = server.demoUserId();
        login.token = server.issueToken(login.userId);
        fill(server);
    });
    return login;
}

// The page model of the layout named `contentName` on the router's top
// page; null while that page is not built.
inline QObject *layoutPageOf(AppRouter &router, const QString &contentName)
{
    RoutePage *page = router.currentPage();
    QQuickItem *content = page && page->item() ? findNamed(page->item(), contentName) : nullptr;
    return content ? content->property("page").value<QObject *>() : nullptr;
}
// The hero's texts, which a page keeps in an object of their own.
inline QObject *heroOf(QObject *page)
{
    return page ? page->property("hero").value<QObject *>() : nullptr;
}
// Texts as a JavaScript array, for a bare page's QML.
inline QString jsArray(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

class DetailPageRig {
public:
    DetailPageRig(QGuiApplication &app, const FakeServerLogin &login, const char *userAgent)
        : m_store(m_dir.filePath(QStringLiteral("preferences.json")))
        , m_focus(&app)
    {
        const QString &baseUrl = login.baseUrl;
        m_store.initBlocking();
        preferences = std::make_shared<UserPreferences>(m_store);
        const DeviceInfo device{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        client = std::make_shared<JellyfinMediaServerClient>(baseUrl, device);
        client->setUserId(login.userId);
        client->setAccessToken(login.token);
        client->http().setAdapter(
            std::make_shared<RememberingAdapter>(std::make_shared<NetworkAdapter>(client->http().sharedClock())));
        ArtworkStack::Options options;
        options.folder = m_dir.filePath(QStringLiteral("libCachedImageData"));
        options.userAgent = userAgent;
        m_stack = std::make_unique<ArtworkStack>(std::move(options));
        QCoro::waitFor(m_stack->index().open());
        m_artwork = std::make_unique<ArtworkService>(&m_stack->pipeline());
        m_services.movieDatabaseImageRoot = baseUrl + QStringLiteral("/moviedb");
        m_services.makeViewModel = [this](const ItemDetailRoute &route) {
            ItemDetailCollaborators c;
            c.client = client;
            c.userData = &m_userData;
            c.preferences = preferences;
            c.mutations = std::make_shared<ItemMutationRepository>(client, m_userData, preferences.get());
            if (adjustCollaborators)
                adjustCollaborators(c);
            return std::make_unique<ItemDetailViewModel>(std::move(c), route);
        };
        m_focus.provideTo(&engine);
        m_theme.provideTo(&engine);
        m_navigation.provideTo(&engine);
        provideQmlSingleton(&engine, m_artwork.get());
        provideQmlSingleton(&engine, &m_services);
        m_artwork->installInto(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
    }

    AppRouter &router() { return m_navigation.router(); }
    // What a benchmark adds to each page's view model (the request service).
    std::function<void(ItemDetailCollaborators &)> adjustCollaborators;

    // A QML file written into the rig's folder; empty when it could not be.
    QUrl writeQml(const char *name, const QString &text)
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return QUrl();
        return QUrl::fromLocalFile(file.fileName());
    }

    // Shows the window with the router at "/home", a plain black page;
    // false (the reason printed) when it did not come.
    bool show()
    {
        const QUrl home = writeQml("BasePage.qml", QStringLiteral("import QtQuick\nRectangle {\n"
                                                                  "    property var route\n    color: \"black\"\n}\n"));
        if (home.isEmpty())
            return false;
        router().pageRegistry().registerRoute(QStringLiteral("/home"), home);
        window.resize(1920, 1080);
        window.setColor(Qt::black);
        engine.setIncubationController(window.incubationController());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV\nRouterView {\n    router: null\n}\n", QUrl());
        scene.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!scene) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        scene->setParentItem(window.contentItem());
        scene->setSize(window.size());
        scene->setProperty("router", QVariant::fromValue(&router()));
        window.show();
        // As the application does once its window is up: a pointer resting
        // over the page is not in use until it moves.
        m_focus.inputMode().attach();
        router().go(QStringLiteral("/home"));
        return waitFor([this] { return router().depth() == 1; }, 5000);
    }

private:
    QTemporaryDir m_dir;
    PreferenceStore m_store;

public:
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<JellyfinMediaServerClient> client;

private:
    UserDataSync m_userData;
    std::unique_ptr<ArtworkStack> m_stack;
    ThemeSystem m_theme;
    FocusSystem m_focus;
    std::unique_ptr<ArtworkService> m_artwork;
    NavigationSystem m_navigation;
    ItemDetailServices m_services{nullptr};

public:
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> scene;
};

} // namespace tarvo::bench
