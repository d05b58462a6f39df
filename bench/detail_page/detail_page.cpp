// Opening a classic series page by its route, against a bare page opened the
// same way.
//
// Ours: "/item/<series>" pushed on the router of a window, until the first
// frame that shows the classic layout of the series with every section
// filled (metadata, next up, seasons, cast, similar titles, extras). The
// fake server's series is given what those sections need; its answers are
// fetched once and then served from memory, so each page's view model loads
// without the network, and the artwork is in the image caches. Bare: a
// collection route pushed the same way, its page replaced by a Flickable of
// the same size holding as many plain rows (a Rectangle and a Text each) as
// the series page has sections plus its header. The two alternate; each pops
// back to the same plain page below and waits there until the window is still
// (no transition, no frame for 150 ms), so each push starts from a window at
// rest; the medians are printed. Run it under
// Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls back to offscreen.
//
// Usage: detail_page [runs]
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

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "server_core/device_info.h"
#include "server_core/http_adapter.h"
#include "server_core/http_client.h"
#include "server_core/network_adapter.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QAbstractItemModel>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include "../support/remembering_adapter.h"
#include "../support/frame_bench_platform.h"
#include "../support/bench_figures.h"
#include "../support/page_open.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using tarvo::bench::OpenFigures;
using tarvo::bench::openRun;
using tarvo::bench::waitFor;
using tarvo::bench::waitUntilStill;
using nlohmann::json;

namespace {

const char *kScene = R"(
import QtQuick
import TarvoTV
RouterView {
    router: null
})";

const char *kBase = R"(
import QtQuick
Rectangle {
    property var route
    color: "black"
})";

const char *kBare = R"(
import QtQuick
Flickable {
    property var route
    property int rows: %1
    contentHeight: column.height
    clip: true
    Rectangle { anchors.fill: parent; color: "black" }
    Column {
        id: column
        width: parent.width
        Rectangle { width: parent.width; height: 420; color: "#202020"
            Text { x: 48; y: 300; text: "Series title"; color: "white"; font.pixelSize: 32; textFormat: Text.PlainText } }
        Repeater {
            model: rows
            delegate: Item {
                required property int index
                width: column.width; height: 300
                Rectangle { x: 48; y: 32; width: column.width - 96; height: 240; color: Qt.hsla(index / 8, 0.4, 0.3, 1) }
                Text { x: 48; y: 8; text: "Section " + index; color: "white"; font.pixelSize: 22; textFormat: Text.PlainText }
            }
        }
    }
})";

using bench::RememberingAdapter;

// What the series page shows besides its seasons and next-up episode:
// directors, writers and studios, a cast, similar series and extras.
void fillSeries(test::FakeMediaServer &server, const QString &seriesId)
{
    json series = server.storedItem(seriesId);
    json people = json::array();
    const auto person = [&people](const char *id, const char *name, const char *type, const char *role) {
        people.push_back({{"Id", id}, {"Name", name}, {"Type", type}, {"Role", role}});
    };
    person("b0000000000000000000000000000001", "Ada Director", "Director", "");
    person("b0000000000000000000000000000002", "Bo Writer", "Writer", "");
    person("b0000000000000000000000000000003", "Cy Writer", "Writer", "");
    for (int i = 0; i < 8; ++i) {
        const std::string id = "c00000000000000000000000000000" + std::to_string(10 + i);
        people.push_back({{"Id", id}, {"Name", "Actor " + std::to_string(i + 1)}, {"Type", "Actor"},
                          {"Role", "Role " + std::to_string(i + 1)}});
    }
    series["People"] = people;
    series["Studios"] = json::array({{{"Name", "Harbour Studio"}, {"Id", "d0000000000000000000000000000001"}}});
    if (!series.contains("Genres") || series["Genres"].empty())
        series["Genres"] = json::array({"Drama"});
    json items = json::array({series});
    for (int i = 0; i < 6; ++i) {
        const std::string id = "f00000000000000000000000000000" + std::to_string(10 + i);
        items.push_back({{"Id", id}, {"Name", "Like It " + std::to_string(i + 1)}, {"Type", "Series"},
                         {"Genres", series["Genres"]}, {"ProductionYear", 2010 + i}});
    }
    server.putItems(items);
    json extras = json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string id = "e00000000000000000000000000000" + std::to_string(10 + i);
        extras.push_back({{"Id", id}, {"Name", "Extra " + std::to_string(i + 1)}, {"Type", "Video"},
                          {"ExtraType", i < 2 ? "Trailer" : "BehindTheScenes"}});
    }
    server.detail().specialFeatures[seriesId] = extras;
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The sections the classic page of the router's top page lists; null while
// that page is not ready.
QAbstractItemModel *sectionsOf(AppRouter &router)
{
    RoutePage *page = router.currentPage();
    QQuickItem *content = page && page->item() ? findNamed(page->item(), QStringLiteral("classicDetailContent")) : nullptr;
    QObject *model = content ? content->property("page").value<QObject *>() : nullptr;
    return model ? qobject_cast<QAbstractItemModel *>(model->property("sections").value<QObject *>()) : nullptr;
}
int sectionCount(AppRouter &router)
{
    const QAbstractItemModel *sections = sectionsOf(router);
    return sections ? sections->rowCount() : -1;
}
QStringList sectionIds(AppRouter &router)
{
    QStringList ids;
    const QAbstractItemModel *sections = sectionsOf(router);
    const int role = sections ? sections->roleNames().key("sectionId") : -1;
    for (int i = 0; sections && i < sections->rowCount(); ++i)
        ids << sections->data(sections->index(i, 0), role).toString();
    return ids;
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    tarvo::test::ThreadedFakeServer host;
    if (!host.start())
        return 1;
    QString baseUrl, userId, token, seriesId;
    host.run([&]() {
        tarvo::test::FakeMediaServer &server = host.server();
        baseUrl = server.baseUrl();
        userId = server.demoUserId();
        token = server.issueToken(userId);
        seriesId = server.itemIds(QStringLiteral("Series")).value(0);
        if (!seriesId.isEmpty())
            fillSeries(server, seriesId);
    });
    if (seriesId.isEmpty())
        return 1;

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    // The classic series page is the one measured (the modern layout is the default).
    QCoro::waitFor(store.setString(QStringLiteral("pref_detail_screen_style"), QStringLiteral("classic")));
    auto preferences = std::make_shared<UserPreferences>(store);
    const DeviceInfo device{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")};
    auto client = std::make_shared<JellyfinMediaServerClient>(baseUrl, device);
    client->setUserId(userId);
    client->setAccessToken(token);
    client->http().setAdapter(
        std::make_shared<RememberingAdapter>(std::make_shared<NetworkAdapter>(client->http().sharedClock())));
    UserDataSync userData;

    const QString folder = dir.filePath(QStringLiteral("libCachedImageData"));
    ArtworkStack::Options options;
    options.folder = folder;
    options.userAgent = "detail_page bench";
    ArtworkStack stack(std::move(options));
    QCoro::waitFor(stack.index().open());

    ThemeSystem theme;
    FocusSystem focus(&app);
    ArtworkService artwork(&stack.pipeline());
    NavigationSystem navigation;
    ItemDetailServices services(nullptr);
    services.movieDatabaseImageRoot = baseUrl + QStringLiteral("/moviedb");
    services.makeViewModel = [&](const ItemDetailRoute &route) {
        ItemDetailCollaborators c;
        c.client = client;
        c.userData = &userData;
        c.preferences = preferences;
        c.mutations = std::make_shared<ItemMutationRepository>(client, userData, preferences.get());
        return std::make_unique<ItemDetailViewModel>(std::move(c), route);
    };
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    navigation.provideTo(&engine);
    provideQmlSingleton(&engine, &artwork);
    provideQmlSingleton(&engine, &services);
    artwork.installInto(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));

    // The bare page stands in for a collection's page, over a plain home page.
    const auto writeQml = [&dir](const char *name, const QString &text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return QUrl();
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl baseUrlQml = writeQml("BasePage.qml", QString::fromLatin1(kBase));
    if (baseUrlQml.isEmpty())
        return 1;
    AppRouter &router = navigation.router();
    router.pageRegistry().registerRoute(QStringLiteral("/home"), baseUrlQml);

    QQuickWindow window;
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    QQmlComponent sceneComponent(&engine);
    sceneComponent.setData(kScene, QUrl());
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(sceneComponent.create()));
    if (!scene) {
        std::fprintf(stderr, "%s\n", qPrintable(sceneComponent.errorString()));
        return 1;
    }
    scene->setParentItem(window.contentItem());
    scene->setSize(window.size());
    scene->setProperty("router", QVariant::fromValue(&router));
    window.show();
    router.go(QStringLiteral("/home"));
    if (!waitFor([&router] { return router.depth() == 1; }, 5000))
        return 1;

    // A first page fetches the answers and loads the artwork into the caches;
    // it also tells how many sections the filled page has.
    const QString seriesRoute = QStringLiteral("/item/") + seriesId;
    int sections = -1;
    QStringList ids;
    {
        router.push(seriesRoute);
        waitFor([&] { return false; }, 3000);
        sections = sectionCount(router);
        ids = sectionIds(router);
        router.pop();
        waitFor([&router] { return router.depth() == 1; }, 5000);
        waitUntilStill(window, *scene);
    }
    if (sections <= 0) {
        std::fprintf(stderr, "the series page showed no sections\n");
        return 1;
    }
    const QUrl bareUrl = writeQml("BarePage.qml", QString::fromLatin1(kBare).arg(sections));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerRoute(QStringLiteral("/collection/:collectionId"), bareUrl);

    std::vector<double> ours, bare, oursBefore, bareBefore, oursFrame, bareFrame;
    for (int run = 0; run < runs; ++run) {
        const OpenFigures page = openRun(router, window, *scene, seriesRoute, [&] { return sectionCount(router) == sections; });
        const OpenFigures reference = openRun(router, window, *scene, QStringLiteral("/collection/bare"), [&router] {
            RoutePage *top = router.currentPage();
            return top && top->item() && top->item()->isVisible();
        });
        if (page.wall < 0 || reference.wall < 0)
            return 1;
        ours.push_back(page.wall);
        bare.push_back(reference.wall);
        oursBefore.push_back(page.cpuBefore);
        bareBefore.push_back(reference.cpuBefore);
        oursFrame.push_back(page.cpuFrame);
        bareFrame.push_back(reference.cpuFrame);
    }
    const double pageMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("platform: %s, allocator: %s, %d runs, %d sections\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), runs, sections);
    std::printf("sections: %s\n", qPrintable(ids.join(QStringLiteral(", "))));
    std::printf("series page, route push to first filled frame: median %.2f ms\n", pageMedian);
    std::printf("bare page, route push to first frame: median %.2f ms\n", bareMedian);
    std::printf("UI-thread CPU before the first frame: series %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursBefore), bench::median(bareBefore));
    std::printf("UI-thread CPU within that frame: series %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursFrame), bench::median(bareFrame));
    std::printf("ratio page/bare: %.2f\n", pageMedian / bareMedian);
    return 0;
}
