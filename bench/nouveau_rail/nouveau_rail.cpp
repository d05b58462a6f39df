// Right held along the episodes rail of a series page in the nouveau detail
// layout, against a bare list of plain images stepped the same way.
//
// Ours: "/item/<series>" pushed on the router of a 1920 × 1080 window (the
// fake server's series of 200 episodes in four seasons, each episode with
// its own artwork; the answers fetched once and then served from memory),
// Down until the rail has the focus, then Right held (a press, then
// repeats every 40 ms) until the focus reaches the last episode; a first
// walk loads the artwork into the caches and is not counted. Bare: a route
// pushed the same way whose page is a horizontal ListView of 200 Images of
// the same URLs and size at the rail's place, its index stepped by the same
// held key and scrolled by the same animation as the rail's. The window
// redraws every frame while the key is held; the intervals between frames
// of all turns are pooled, their median and 95th percentile printed. Run it
// under Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls back to
// offscreen.
//
// Usage: nouveau_rail [turns]
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/page_registry.h"
#include "ui/screens/detail/nouveau/nouveau_episodes_rail.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include "../support/bench_figures.h"
#include "../support/detail_page_rig.h"
#include "../support/frame_bench_platform.h"
#include "../support/page_open.h"

#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using tarvo::bench::findNamed;
using tarvo::bench::jsArray;
using tarvo::bench::waitFor;
using tarvo::bench::waitUntilStill;
using nlohmann::json;

namespace {

constexpr int kEpisodes = 200;
constexpr int kSeasons = 4;
constexpr int kRepeatMs = 40;

// %1: the image URLs (a JavaScript array); %2, %3, %4, %5: the rail's x, y,
// width and height in the window; %6, %7: a card's width and image height;
// %8: the gap between cards.
const char *kBare = R"(
import QtQuick
import TarvoTV
Rectangle {
    property var route
    readonly property var urls: %1
    color: "black"
    ListView {
        id: list
        objectName: "bareRail"
        x: %2
        y: %3
        width: %4
        height: %5
        orientation: ListView.Horizontal
        spacing: %8
        interactive: false
        highlightFollowsCurrentItem: false
        model: urls
        focus: true
        delegate: Image {
            required property string modelData
            width: %6
            height: %7
            source: modelData
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.round(%6)
        }
        Keys.onRightPressed: {
            if (currentIndex < count - 1) {
                currentIndex = currentIndex + 1
                FocusScroll.scrollListToIndex(list, currentIndex, %6 + %8, 0)
            }
        }
    }
}
)";

const QString kSeries = QStringLiteral("a2000000000000000000000000000001");

QString seasonId(int season)
{
    return QStringLiteral("a21000000000000000000000000000%1").arg(season, 2, 10, QLatin1Char('0'));
}
QString episodeId(int number)
{
    return QStringLiteral("a2200000000000000000000000000%1").arg(number, 3, 10, QLatin1Char('0'));
}

// A series of four seasons of 50 episodes, each episode with its artwork.
void fillSeries(test::FakeMediaServer &server)
{
    json items = json::array();
    items.push_back({{"Id", kSeries.toStdString()}, {"Name", "Long Tides"}, {"Type", "Series"}, {"IsFolder", true},
                     {"ProductionYear", 2019}, {"Overview", "Two hundred evenings on one coast."},
                     {"Genres", json::array({"Drama"})}, {"ChildCount", kSeasons}, {"Status", "Ended"},
                     {"ImageTags", {{"Primary", "p1"}}}, {"BackdropImageTags", json::array({"b1"})}});
    for (int season = 1; season <= kSeasons; ++season)
        items.push_back({{"Id", seasonId(season).toStdString()}, {"Name", "Season " + std::to_string(season)},
                         {"Type", "Season"}, {"IsFolder", true}, {"ParentId", kSeries.toStdString()},
                         {"SeriesId", kSeries.toStdString()}, {"IndexNumber", season}});
    const int perSeason = kEpisodes / kSeasons;
    for (int i = 0; i < kEpisodes; ++i) {
        const int season = i / perSeason + 1;
        const std::string id = episodeId(i).toStdString();
        items.push_back({{"Id", id}, {"Name", "Evening " + std::to_string(i + 1)}, {"Type", "Episode"},
                         {"MediaType", "Video"}, {"ParentId", seasonId(season).toStdString()},
                         {"SeasonId", seasonId(season).toStdString()}, {"SeriesId", kSeries.toStdString()},
                         {"SeriesName", "Long Tides"}, {"IndexNumber", i % perSeason + 1},
                         {"ParentIndexNumber", season}, {"RunTimeTicks", 27000000000LL},
                         {"Overview", "The coast at evening " + std::to_string(i + 1) + "."},
                         {"ImageTags", {{"Primary", "e" + std::to_string(i)}}}});
    }
    server.putItems(items);
}

NouveauPageModel *pageOf(AppRouter &router)
{
    return qobject_cast<NouveauPageModel *>(bench::layoutPageOf(router, QStringLiteral("nouveauDetailContent")));
}
QQuickItem *namedOnTop(AppRouter &router, const QString &name)
{
    RoutePage *top = router.currentPage();
    return top && top->item() ? findNamed(top->item(), name) : nullptr;
}

void sendKey(QQuickWindow &window, QEvent::Type type, int key, bool repeat)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    QGuiApplication::sendEvent(&window, &event);
}

// Right held until `index` reaches `last` (a press, then a repeat every
// kRepeatMs) and 300 ms more; the window redraws every frame. The frame
// intervals in ms; none when the index never got there within 60 s.
std::vector<double> holdRight(QQuickWindow &window, const std::function<int()> &index, int last)
{
    std::vector<double> intervals;
    QElapsedTimer frameClock, arrived;
    QEventLoop loop;
    bool pressed = false;
    const auto frames = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (frameClock.isValid())
            intervals.push_back(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.restart();
        window.update();
    }, Qt::QueuedConnection);
    QTimer repeat;
    QObject::connect(&repeat, &QTimer::timeout, &loop, [&] {
        if (index() < last) {
            sendKey(window, QEvent::KeyPress, Qt::Key_Right, pressed);
            pressed = true;
            return;
        }
        if (!arrived.isValid()) {
            sendKey(window, QEvent::KeyRelease, Qt::Key_Right, false);
            arrived.start();
        } else if (arrived.elapsed() >= 300) {
            loop.quit();
        }
    });
    repeat.start(kRepeatMs);
    window.update();
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(frames);
    if (index() < last)
        return {};
    return intervals;
}

// The series page pushed, the rail focused by Down; false when it did not come.
bool openRail(AppRouter &router, QQuickWindow &window, const QString &route)
{
    router.push(route);
    if (!waitFor([&] {
            NouveauPageModel *page = pageOf(router);
            return page && page->episodes()->count() == kEpisodes && namedOnTop(router, QStringLiteral("nouveauEpisodesRail"));
        }, 20000))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (waitFor([&] {
                QQuickItem *focused = window.activeFocusItem();
                return focused && focused->objectName() == u"nouveauEpisodesRail";
            }, 1500))
            return true;
        sendKey(window, QEvent::KeyPress, Qt::Key_Down, false);
        sendKey(window, QEvent::KeyRelease, Qt::Key_Down, false);
    }
    return false;
}

void close(AppRouter &router, QQuickWindow &window, QQuickItem &scene)
{
    router.pop();
    waitFor([&router] { return router.depth() == 1; }, 5000);
    waitUntilStill(window, scene);
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    tarvo::test::ThreadedFakeServer host;
    if (!host.start())
        return 1;
    const tarvo::bench::FakeServerLogin login = tarvo::bench::signInTo(host, fillSeries);
    tarvo::bench::DetailPageRig rig(app, login, "nouveau_rail bench");
    QCoro::waitFor(rig.preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
    if (!rig.show())
        return 1;
    rig.window.requestActivate();
    AppRouter &router = rig.router();
    QQuickWindow &window = rig.window;
    QQuickItem &scene = *rig.scene;
    const QString seriesRoute = QStringLiteral("/item/") + kSeries;

    // The first walk loads the answers and the artwork; the rail's place,
    // measures and image URLs give the bare page.
    if (!openRail(router, window, seriesRoute)) {
        std::fprintf(stderr, "the series page showed no rail of %d episodes with the focus\n", kEpisodes);
        return 1;
    }
    QQuickItem *rail = namedOnTop(router, QStringLiteral("nouveauEpisodesRail"));
    const NouveauEpisodesRail *episodes = pageOf(router)->episodes();
    const QPointF place = rail->mapToScene(QPointF(0, 0));
    QStringList urls;
    for (const NouveauEpisodeCard &card : episodes->cards().rows())
        urls << card.imageUrl;
    const double cardWidth = episodes->cardWidth(), imageHeight = episodes->imageHeight(), gap = episodes->gap();
    const auto railIndex = [&router] {
        QQuickItem *row = namedOnTop(router, QStringLiteral("nouveauEpisodesRail"));
        return row ? row->property("focusedIndex").toInt() : -1;
    };
    if (holdRight(window, railIndex, kEpisodes - 1).empty()) {
        std::fprintf(stderr, "the held key never reached the last episode\n");
        return 1;
    }
    waitFor([] { return false; }, 1500);
    close(router, window, scene);

    const QUrl bareUrl = rig.writeQml(
        "BareRail.qml", QString::fromLatin1(kBare)
                            .arg(jsArray(urls))
                            .arg(place.x())
                            .arg(place.y())
                            .arg(rail->width())
                            .arg(rail->height())
                            .arg(cardWidth)
                            .arg(imageHeight)
                            .arg(gap));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerRoute(QStringLiteral("/collection/:collectionId"), bareUrl);
    const auto bareIndex = [&router] {
        QQuickItem *list = namedOnTop(router, QStringLiteral("bareRail"));
        return list ? list->property("currentIndex").toInt() : -1;
    };

    std::vector<double> ours, bare;
    for (int turn = 0; turn < turns; ++turn) {
        if (!openRail(router, window, seriesRoute)) {
            std::fprintf(stderr, "the series page lost its rail\n");
            return 1;
        }
        waitUntilStill(window, scene);
        const std::vector<double> page = holdRight(window, railIndex, kEpisodes - 1);
        close(router, window, scene);
        router.push(QStringLiteral("/collection/bare"));
        waitFor([&] { return namedOnTop(router, QStringLiteral("bareRail")) != nullptr; }, 10000);
        if (QQuickItem *list = namedOnTop(router, QStringLiteral("bareRail")))
            list->forceActiveFocus();
        waitFor([&] { return window.activeFocusItem() && window.activeFocusItem()->objectName() == u"bareRail"; },
                5000);
        waitUntilStill(window, scene);
        const std::vector<double> reference = holdRight(window, bareIndex, kEpisodes - 1);
        close(router, window, scene);
        if (page.empty() || reference.empty()) {
            std::fprintf(stderr, "a held key never reached the last card\n");
            return 1;
        }
        ours.insert(ours.end(), page.begin(), page.end());
        bare.insert(bare.end(), reference.begin(), reference.end());
    }

    const double oursP95 = bench::percentile(ours, 0.95), bareP95 = bench::percentile(bare, 0.95);
    std::printf("platform: %s, allocator: %s, %d turns, %d episodes, a repeat every %d ms\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), turns, kEpisodes,
                kRepeatMs);
    std::printf("episodes rail, Right held: %zu frames, interval p50 %.2f ms, p95 %.2f ms\n", ours.size(),
                bench::median(ours), oursP95);
    std::printf("bare ListView of images, Right held: %zu frames, interval p50 %.2f ms, p95 %.2f ms\n", bare.size(),
                bench::median(bare), bareP95);
    std::printf("ratio rail/bare: %.2f\n", oursP95 / bareP95);
    return 0;
}
