// Opening a classic album page of 200 tracks by its route, against a bare
// list page opened the same way.
//
// Ours: "/item/<album>" pushed on the router of a window, until the first
// frame that shows the classic album page with its 200 tracks listed. The
// fake server's answers are fetched once and then served from memory, so
// each page's view model loads without the network, and the artwork is in
// the image caches. Bare: a collection route pushed the same way, its page a
// ListView of 200 plain rows of the track rows' height (a Rectangle and a
// Text each). The two alternate; each pops back to the same plain page below
// and waits there until the window is still (no transition, no frame for
// 150 ms), so each push starts from a window at rest; the medians are
// printed. Run it under Xvfb (QT_QPA_PLATFORM=xcb); without a display it
// falls back to offscreen.
//
// Usage: album_page [runs]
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
ListView {
    property var route
    property int rows: %1
    clip: true
    model: rows
    Rectangle { anchors.fill: parent; color: "black"; z: -1 }
    delegate: Item {
        required property int index
        width: ListView.view.width; height: 56
        Rectangle { x: 48; width: parent.width - 96; height: 56; color: index % 2 ? "transparent" : "#0affffff" }
        Text { x: 96; y: 16; text: "Track " + (index + 1); color: "white"; font.pixelSize: 16; textFormat: Text.PlainText }
    }
})";

using bench::RememberingAdapter;

constexpr int kTracks = 200;
const char *kAlbumId = "a1b00000000000000000000000000001";

// An album of 200 tracks on two discs, with its artwork.
void fillAlbum(test::FakeMediaServer &server)
{
    json items = json::array({{{"Id", kAlbumId}, {"Name", "Long Album"}, {"Type", "MusicAlbum"},
                               {"AlbumArtist", "Bench Band"}, {"ProductionYear", 2020}, {"ChildCount", kTracks},
                               {"Genres", {"Rock"}}, {"ImageTags", {{"Primary", "albumtag"}}}}});
    for (int i = 0; i < kTracks; ++i) {
        char id[33];
        std::snprintf(id, sizeof id, "a1c%029d", i);
        items.push_back({{"Id", id}, {"Name", "Track " + std::to_string(i + 1)}, {"Type", "Audio"},
                         {"MediaType", "Audio"}, {"ParentId", kAlbumId}, {"IndexNumber", i % 100 + 1},
                         {"ParentIndexNumber", i / 100 + 1}, {"RunTimeTicks", 1850000000LL},
                         {"Artists", {"Bench Band"}}});
    }
    server.putItems(items);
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

// The track rows the album page of the router's top page has built; -1
// while that page is not ready.
int shownTracks(AppRouter &router)
{
    RoutePage *page = router.currentPage();
    QQuickItem *list = page && page->item() ? findNamed(page->item(), QStringLiteral("detailTrackList")) : nullptr;
    if (!list)
        return -1;
    int rows = 0;
    std::function<void(QQuickItem *)> count = [&](QQuickItem *item) {
        if (item->objectName().startsWith(u"track-"))
            ++rows;
        for (QQuickItem *child : item->childItems())
            count(child);
    };
    count(list);
    return rows;
}

// The album page lists its tracks: a slot for each of them, and the rows
// near the view built (the others are built as they come near).
bool albumListed(AppRouter &router, int tracks)
{
    RoutePage *page = router.currentPage();
    QQuickItem *list = page && page->item() ? findNamed(page->item(), QStringLiteral("detailTrackList")) : nullptr;
    return list && list->property("rowCount").toInt() == tracks && shownTracks(router) > 0;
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
    QString baseUrl, userId, token;
    host.run([&]() {
        tarvo::test::FakeMediaServer &server = host.server();
        baseUrl = server.baseUrl();
        userId = server.demoUserId();
        token = server.issueToken(userId);
        fillAlbum(server);
    });

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    // The classic album page is the one measured (the modern layout is the default).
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
    options.userAgent = "album_page bench";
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

    // A first page fetches the answers and loads the artwork into the caches.
    const QString albumRoute = QStringLiteral("/item/") + QString::fromLatin1(kAlbumId);
    {
        router.push(albumRoute);
        waitFor([&] { return albumListed(router, kTracks); }, 20000);
        waitFor([&] { return false; }, 2000);
        const bool listed = albumListed(router, kTracks);
        const int built = shownTracks(router);
        router.pop();
        waitFor([&router] { return router.depth() == 1; }, 5000);
        waitUntilStill(window, *scene);
        if (!listed) {
            std::fprintf(stderr, "the album page did not list its %d tracks\n", kTracks);
            return 1;
        }
        std::printf("the album page lists %d tracks, %d rows built near the view\n", kTracks, built);
    }
    const QUrl bareUrl = writeQml("BarePage.qml", QString::fromLatin1(kBare).arg(kTracks));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerRoute(QStringLiteral("/collection/:collectionId"), bareUrl);

    std::vector<double> ours, bare, oursBefore, bareBefore, oursFrame, bareFrame;
    for (int run = 0; run < runs; ++run) {
        const OpenFigures page = openRun(router, window, *scene, albumRoute, [&] { return albumListed(router, kTracks); });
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
    std::printf("platform: %s, allocator: %s, %d runs, %d tracks\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), runs, kTracks);
    std::printf("album page, route push to first frame with its tracks: median %.2f ms\n", pageMedian);
    std::printf("bare list page, route push to first frame: median %.2f ms\n", bareMedian);
    std::printf("UI-thread CPU before the first frame: album %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursBefore), bench::median(bareBefore));
    std::printf("UI-thread CPU within that frame: album %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursFrame), bench::median(bareFrame));
    std::printf("ratio page/bare: %.2f\n", pageMedian / bareMedian);
    return 0;
}
