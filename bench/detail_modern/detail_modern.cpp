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
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/page_registry.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"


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

#include "../support/frame_bench_platform.h"
#include "../support/bench_figures.h"
#include "../support/page_open.h"
#include "../support/detail_page_rig.h"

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
using tarvo::bench::heroOf;
using tarvo::bench::findNamed;
using tarvo::bench::jsArray;
using tarvo::bench::layoutPageOf;
using nlohmann::json;

namespace {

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

// The modern page model of the top page; null while it is not built.
QObject *modernPage(AppRouter &router)
{
    return layoutPageOf(router, QStringLiteral("modernDetailContent"));
}
// The hero shows the title and the tab bar its entries.
bool heroAndTabs(AppRouter &router)
{
    QObject *page = modernPage(router);
    RoutePage *top = router.currentPage();
    QQuickItem *bar = top && top->item() ? findNamed(top->item(), QStringLiteral("modernTabBar")) : nullptr;
    QObject *hero = heroOf(page);
    return page && hero && !hero->property("title").toString().isEmpty() && !page->property("tabLabels").toStringList().isEmpty()
           && bar && bar->isVisible() && bar->height() > 0;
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
    const tarvo::bench::FakeServerLogin login = tarvo::bench::signInTo(host, fillSeries);
    tarvo::bench::DetailPageRig rig(app, login, "detail_page bench");
    if (!rig.show())
        return 1;
    AppRouter &router = rig.router();
    QQuickWindow &window = rig.window;
    QQuickItem *scene = rig.scene.get();

    // A first page fetches the answers and loads the artwork into the caches;
    // the fake server counts its requests, and the page gives the hero's
    // texts and the tab labels for the bare page.
    const QString seriesRoute = QStringLiteral("/item/") + kSeries;
    host.clearLog();
    QStringList heroTexts, tabLabels;
    {
        router.push(seriesRoute);
        waitFor([&] { return false; }, 4000);
        QObject *page = modernPage(router);
        if (QObject *hero = heroOf(page)) {
            for (const char *name : {"title", "factsLine", "ratingsLine", "tagline", "overview"}) {
                const QString text = hero->property(name).toString();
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
    const QUrl bareUrl = rig.writeQml("BarePage.qml", QString::fromLatin1(kBare).arg(jsArray(heroTexts), jsArray(tabLabels)));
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
