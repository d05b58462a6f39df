// Opening a series page of the modern detail layout by its route, against a
// bare page opened the same way.
//
// Ours: "/item/<series>" pushed on the router of a window, until the first
// frame that shows the modern layout's hero (the title) and its tab bar. The
// fake server's series has 10 seasons of 20 episodes, a cast, crew, studios,
// similar titles and extras; its answers are fetched once and then served
// from memory, so each page's view model loads without the network, and the
// artwork is in the image caches. Bare: a collection route pushed the same
// way, its page replaced by a Flickable of the same hero texts (title, facts,
// tagline, overview) and tab labels as plain texts. The two alternate; each
// pops back to the same plain page below and waits there until the window is
// still, so each push starts from a window at rest; the medians are printed.
// Also printed: the time from a tab's selection to the frame that shows its
// body (median over the tabs, several rounds), and the requests the first
// opening sent to the fake server (with the logo requests among them). The
// window incubates asynchronous loaders between its frames, as the
// application's QML window does (both sides alike). Run
// it under Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls back to
// offscreen.
//
// Usage: detail_modern [runs]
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
#include <QJsonArray>
#include <QJsonDocument>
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

// %1: the hero's texts, %2: the tab labels (JavaScript arrays of strings).
const char *kBare = R"(
import QtQuick
Flickable {
    property var route
    readonly property var texts: %1
    readonly property var tabs: %2
    contentHeight: column.height
    clip: true
    Rectangle { anchors.fill: parent; color: "black" }
    Column {
        id: column
        x: 40
        y: 80
        width: parent.width - 80
        spacing: 12
        Repeater {
            model: texts
            delegate: Text {
                required property string modelData
                width: column.width
                text: modelData
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 18
                textFormat: Text.PlainText
            }
        }
        Row {
            spacing: 8
            Repeater {
                model: tabs
                delegate: Rectangle {
                    required property string modelData
                    width: label.implicitWidth + 30
                    height: 38
                    radius: 19
                    color: "#303040"
                    Text { id: label; anchors.centerIn: parent; text: modelData; color: "white"; textFormat: Text.PlainText }
                }
            }
        }
    }
})";

using bench::RememberingAdapter;

const QString kSeries = QStringLiteral("a1000000000000000000000000000001");

// A series of 10 seasons of 20 episodes each (one started, so that the page
// has an up-next card), with a cast, crew, studios, similar series and extras.
void fillSeries(test::FakeMediaServer &server)
{
    const std::string series = kSeries.toStdString();
    json people = json::array();
    const auto person = [&people](const std::string &id, const std::string &name, const char *type, const char *role) {
        people.push_back({{"Id", id}, {"Name", name}, {"Type", type}, {"Role", role}});
    };
    person("b0000000000000000000000000000001", "Ada Director", "Director", "");
    person("b0000000000000000000000000000002", "Bo Writer", "Writer", "");
    for (int i = 0; i < 12; ++i)
        person("c00000000000000000000000000000" + std::to_string(10 + i), "Actor " + std::to_string(i + 1), "Actor",
               "Role");
    json items = json::array();
    items.push_back({{"Id", series}, {"Name", "Harbour Lights"}, {"Type", "Series"}, {"IsFolder", true},
                     {"Overview", "Ten seasons of a harbour town, told one winter at a time."},
                     {"Taglines", json::array({"Every light has a keeper."})}, {"ProductionYear", 2011},
                     {"OfficialRating", "TV-14"}, {"Status", "Ended"}, {"Genres", json::array({"Drama"})},
                     {"People", people}, {"ChildCount", 10},
                     {"Studios", json::array({{{"Name", "Harbour Studio"}, {"Id", "d0000000000000000000000000000001"}}})},
                     {"ImageTags", {{"Primary", "p1"}, {"Logo", "l1"}}}, {"BackdropImageTags", json::array({"b1"})}});
    for (int s = 1; s <= 10; ++s) {
        const std::string season = "a20000000000000000000000000000" + std::to_string(10 + s);
        items.push_back({{"Id", season}, {"Name", "Season " + std::to_string(s)}, {"Type", "Season"},
                         {"IsFolder", true}, {"ParentId", series}, {"SeriesId", series}, {"SeriesName", "Harbour Lights"},
                         {"IndexNumber", s}, {"ChildCount", 20}});
        for (int e = 1; e <= 20; ++e) {
            const std::string id = QStringLiteral("a3%1").arg(100 * s + e, 30, 10, QLatin1Char('0')).toStdString();
            json episode = {{"Id", id}, {"Name", "Night " + std::to_string(e)}, {"Type", "Episode"},
                            {"MediaType", "Video"}, {"ParentId", season}, {"SeasonId", season}, {"SeriesId", series},
                            {"SeriesName", "Harbour Lights"}, {"ParentIndexNumber", s}, {"IndexNumber", e},
                            {"RunTimeTicks", 42LL * 60 * 10000000}, {"Overview", "An evening at the harbour."}};
            if (s == 1 && e <= 3)
                episode["UserData"] = {{"Played", e < 3}, {"PlaybackPositionTicks", e == 3 ? 6000000000LL : 0}};
            items.push_back(episode);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const std::string id = "f00000000000000000000000000000" + std::to_string(10 + i);
        items.push_back({{"Id", id}, {"Name", "Like It " + std::to_string(i + 1)}, {"Type", "Series"},
                         {"Genres", json::array({"Drama"})}, {"ProductionYear", 2010 + i}});
    }
    server.putItems(items);
    json extras = json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string id = "e00000000000000000000000000000" + std::to_string(10 + i);
        extras.push_back({{"Id", id}, {"Name", "Extra " + std::to_string(i + 1)}, {"Type", "Video"},
                          {"ExtraType", i < 2 ? "Trailer" : "BehindTheScenes"}});
    }
    server.detail().specialFeatures[kSeries] = extras;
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

// The modern page model of the router's top page; null while that page is
// not built.
QObject *modernPage(AppRouter &router)
{
    RoutePage *page = router.currentPage();
    QQuickItem *content = page && page->item() ? findNamed(page->item(), QStringLiteral("modernDetailContent")) : nullptr;
    return content ? content->property("page").value<QObject *>() : nullptr;
}
// The hero shows the title and the tab bar its entries.
bool heroAndTabs(AppRouter &router)
{
    QObject *page = modernPage(router);
    RoutePage *top = router.currentPage();
    QQuickItem *bar = top && top->item() ? findNamed(top->item(), QStringLiteral("modernTabBar")) : nullptr;
    return page && !page->property("title").toString().isEmpty() && !page->property("tabLabels").toStringList().isEmpty()
           && bar && bar->isVisible() && bar->height() > 0;
}

QString jsArray(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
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
        fillSeries(server);
    });

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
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
    // Asynchronous loaders incubate between the window's frames, as under
    // the application's QML window.
    engine.setIncubationController(window.incubationController());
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
    // the fake server counts its requests, and the page gives the hero's
    // texts and the tab labels for the bare page.
    const QString seriesRoute = QStringLiteral("/item/") + kSeries;
    host.clearLog();
    QStringList heroTexts, tabLabels;
    {
        router.push(seriesRoute);
        waitFor([&] { return false; }, 4000);
        if (QObject *page = modernPage(router)) {
            for (const char *name : {"title", "factsLine", "ratingsLine", "tagline", "overview"}) {
                const QString text = page->property(name).toString();
                if (!text.isEmpty())
                    heroTexts << text;
            }
            tabLabels = page->property("tabLabels").toStringList();
        }
        router.pop();
        waitFor([&router] { return router.depth() == 1; }, 5000);
        waitUntilStill(window, *scene);
    }
    int requests = 0, logoRequests = 0;
    QStringList paths;
    host.run([&]() {
        for (const tarvo::test::FakeRequest &request : host.server().http().requests()) {
            ++requests;
            logoRequests += request.path.contains(QStringLiteral("/Images/Logo"));
            paths << QString::fromLatin1(request.method) + u' ' + request.path;
        }
    });
    if (heroTexts.isEmpty() || tabLabels.isEmpty()) {
        std::fprintf(stderr, "the series page showed no hero or no tabs\n");
        return 1;
    }
    const QUrl bareUrl = writeQml("BarePage.qml", QString::fromLatin1(kBare).arg(jsArray(heroTexts), jsArray(tabLabels)));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerRoute(QStringLiteral("/collection/:collectionId"), bareUrl);

    std::vector<double> ours, bare, oursBefore, bareBefore, oursFrame, bareFrame;
    for (int run = 0; run < runs; ++run) {
        const OpenFigures page = openRun(router, window, *scene, seriesRoute, [&] { return heroAndTabs(router); });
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

    // A tab switch: from the selection to the frame that shows its body.
    std::vector<double> switches;
    router.push(seriesRoute);
    waitFor([&] { return heroAndTabs(router); }, 10000);
    waitUntilStill(window, *scene);
    if (QObject *page = modernPage(router)) {
        const int tabs = int(page->property("tabLabels").toStringList().size());
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < tabs; ++i) {
                const int target = (page->property("selectedTab").toInt() + 1) % tabs;
                QElapsedTimer clock;
                clock.start();
                double shown = -1;
                QEventLoop loop;
                const auto frame = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
                    if (shown < 0 && page->property("selectedTab").toInt() == target) {
                        shown = double(clock.nsecsElapsed()) / 1e6;
                        loop.quit();
                    }
                });
                QMetaObject::invokeMethod(page, "selectTab", Q_ARG(int, target));
                window.update();
                QTimer::singleShot(5000, &loop, &QEventLoop::quit);
                loop.exec();
                QObject::disconnect(frame);
                if (shown >= 0)
                    switches.push_back(shown);
                waitUntilStill(window, *scene);
            }
        }
    }
    router.pop();
    waitFor([&router] { return router.depth() == 1; }, 5000);

    const double pageMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("platform: %s, allocator: %s, %d runs, 10 seasons of 20 episodes\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), runs);
    std::printf("tabs: %s\n", qPrintable(tabLabels.join(QStringLiteral(", "))));
    std::printf("requests of one opening: %d (logo requests: %d)\n", requests, logoRequests);
    for (const QString &path : paths)
        std::printf("  %s\n", qPrintable(path));
    std::printf("tab switch, selection to the frame with its body: median %.2f ms over %d switches\n",
                switches.empty() ? -1.0 : bench::median(switches), int(switches.size()));
    std::printf("series page, route push to first frame with hero and tab bar: median %.2f ms\n", pageMedian);
    std::printf("bare page, route push to first frame: median %.2f ms\n", bareMedian);
    std::printf("UI-thread CPU before the first frame: series %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursBefore), bench::median(bareBefore));
    std::printf("UI-thread CPU within that frame: series %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursFrame), bench::median(bareFrame));
    std::printf("ratio page/bare: %.2f\n", pageMedian / bareMedian);
    return 0;
}
