// Opening a film page of the nouveau detail layout by its route, against a
// bare page opened the same way.
//
// Ours: "/item/<film>" pushed on the router of a window, until the first
// frame that shows the nouveau layout's hero (the title) and its details
// section. The fake server's film has genres, a cast, crew, studios and a
// file; its answers are fetched once and then served from memory, so each
// page's view model loads without the network, and the artwork is in the
// image caches. Bare: a collection route pushed the same way, its page
// replaced by a Flickable of the same hero texts (genre line, title,
// metadata, ratings, overview) and details texts as plain texts. The two
// alternate; each pops back to the same plain page below and waits there
// until the window is still, so each push starts from a window at rest; the
// medians are printed, and the requests the first opening sent. The window
// incubates asynchronous loaders between its frames, as the application's
// QML window does (both sides alike). Run it under Xvfb
// (QT_QPA_PLATFORM=xcb); without a display it falls back to offscreen.
//
// Usage: detail_nouveau [runs]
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

// %1: the hero's and the details' texts (a JavaScript array of strings).
const char *kBare = R"(
import QtQuick
Flickable {
    property var route
    readonly property var texts: %1
    contentHeight: column.height
    clip: true
    Rectangle { anchors.fill: parent; color: "black" }
    Column {
        id: column
        x: 88
        y: 150
        width: parent.width - 176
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
    }
})";

const QString kFilm = QStringLiteral("a1000000000000000000000000000002");

// A film with genres, a cast, crew, studios, a logo and a file.
void fillFilm(test::FakeMediaServer &server)
{
    json people = json::array();
    const auto person = [&people](const std::string &id, const std::string &name, const char *type, const char *role) {
        people.push_back({{"Id", id}, {"Name", name}, {"Type", type}, {"Role", role}});
    };
    person("b0000000000000000000000000000001", "Ada Director", "Director", "");
    person("b0000000000000000000000000000002", "Bo Writer", "Writer", "");
    for (int i = 0; i < 12; ++i)
        person("c00000000000000000000000000000" + std::to_string(10 + i), "Actor " + std::to_string(i + 1), "Actor",
               "Role");
    const json source = {{"Id", "a1000000000000000000000000000002"}, {"Path", "/media/films/Harbour Lights.mkv"},
                         {"Container", "mkv"}, {"Size", 2147483648LL},
                         {"MediaStreams", json::array({{{"Type", "Video"}, {"Codec", "h264"}, {"Width", 1920},
                                                        {"Height", 1080}, {"RealFrameRate", 23.976}, {"Index", 0}},
                                                       {{"Type", "Audio"}, {"Codec", "aac"}, {"Language", "eng"},
                                                        {"Index", 1}}})}};
    server.putItems(json::array({{{"Id", kFilm.toStdString()}, {"Name", "Harbour Lights"}, {"Type", "Movie"},
                                  {"MediaType", "Video"}, {"Overview", "One winter of a harbour town, told in a night."},
                                  {"Taglines", json::array({"Every light has a keeper."})}, {"ProductionYear", 2011},
                                  {"OfficialRating", "PG-13"}, {"RunTimeTicks", 6000000000LL * 11},
                                  {"Genres", json::array({"Drama", "Mystery", "Crime"})}, {"People", people},
                                  {"CommunityRating", 7.4},
                                  {"Studios", json::array({{{"Name", "Harbour Studio"},
                                                            {"Id", "d0000000000000000000000000000001"}}})},
                                  {"MediaSources", json::array({source})},
                                  {"ImageTags", {{"Primary", "p1"}, {"Logo", "l1"}}},
                                  {"BackdropImageTags", json::array({"b1"})}}}));
}

// The nouveau page model of the top page; null while it is not built.
QObject *nouveauPage(AppRouter &router)
{
    return layoutPageOf(router, QStringLiteral("nouveauDetailContent"));
}
// The hero shows the title and the details section its texts.
bool heroAndDetails(AppRouter &router)
{
    QObject *page = nouveauPage(router);
    RoutePage *top = router.currentPage();
    QQuickItem *details = top && top->item() ? findNamed(top->item(), QStringLiteral("nouveauDetailsSection")) : nullptr;
    QObject *hero = heroOf(page);
    return page && hero && !hero->property("title").toString().isEmpty() && details && details->isVisible()
           && details->height() > 0;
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
    const tarvo::bench::FakeServerLogin login = tarvo::bench::signInTo(host, fillFilm);
    tarvo::bench::DetailPageRig rig(app, login, "detail_nouveau bench");
    QCoro::waitFor(rig.preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
    if (!rig.show())
        return 1;
    AppRouter &router = rig.router();
    QQuickWindow &window = rig.window;
    QQuickItem *scene = rig.scene.get();

    // A first page fetches the answers and loads the artwork into the caches;
    // the fake server counts its requests, and the page gives the hero's
    // texts and the tab labels for the bare page.
    const QString filmRoute = QStringLiteral("/item/") + kFilm;
    host.clearLog();
    QStringList texts;
    bool heroAndDetailsSeen = false;
    {
        router.push(filmRoute);
        heroAndDetailsSeen = waitFor([&] { return heroAndDetails(router); }, 10000);
        waitFor([&] { return false; }, 2000);
        QObject *page = nouveauPage(router);
        if (QObject *hero = heroOf(page)) {
            texts << page->property("genreLine").toString() << hero->property("title").toString()
                  << page->property("metadata").toStringList().join(QStringLiteral("  ·  "))
                  << hero->property("ratingsLine").toString() << hero->property("overview").toString()
                  << page->property("studios").toStringList() << page->property("fileName").toString()
                  << page->property("sizeLine").toString() << page->property("videoLine").toString();
            texts.removeAll(QString());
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
    if (texts.size() < 3 || !heroAndDetailsSeen) {
        std::fprintf(stderr, "the film page showed no hero or no details\n");
        return 1;
    }
    const QUrl bareUrl = rig.writeQml("BarePage.qml", QString::fromLatin1(kBare).arg(jsArray(texts)));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerRoute(QStringLiteral("/collection/:collectionId"), bareUrl);

    std::vector<double> ours, bare, oursBefore, bareBefore, oursFrame, bareFrame;
    for (int run = 0; run < runs; ++run) {
        const OpenFigures page = openRun(router, window, *scene, filmRoute, [&] { return heroAndDetails(router); });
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
    std::printf("platform: %s, allocator: %s, %d runs, a film\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()), runs);
    std::printf("requests of one opening: %d (logo requests: %d)\n", requests, logoRequests);
    for (const QString &path : paths)
        std::printf("  %s\n", qPrintable(path));
    std::printf("film page, route push to first frame with hero and details: median %.2f ms\n", pageMedian);
    std::printf("bare page, route push to first frame: median %.2f ms\n", bareMedian);
    std::printf("UI-thread CPU before the first frame: film %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursBefore), bench::median(bareBefore));
    std::printf("UI-thread CPU within that frame: film %.2f ms, bare %.2f ms (medians)\n",
                bench::median(oursFrame), bench::median(bareFrame));
    std::printf("ratio page/bare: %.2f\n", pageMedian / bareMedian);
    return 0;
}
