// Opening the episodes view of a spotlight season page, against a bare page
// pushed the same way.
//
// Ours: a season of 200 episodes in the spotlight detail layout (the fake
// server's answers fetched once and then served from memory, the artwork in
// the image caches); its episodes card opened, from the opening call until
// the first frame that shows the section view with its first cell. Bare: a
// page of a Flow of 200 plain images of the first cell's picture size (one
// small picture on disk), pushed on the same stack with the same call. The
// two alternate; each pops back to the season page and waits there until the
// window is still; the medians are printed. Run it under Xvfb
// (QT_QPA_PLATFORM=xcb); without a display it falls back to offscreen.
//
// Usage: spotlight_modal [runs]
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/page_registry.h"
#include "ui/navigation/route_page.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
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
using tarvo::bench::layoutPageOf;
using tarvo::bench::waitFor;
using tarvo::bench::waitUntilStill;
using nlohmann::json;

namespace {

// %1: the picture, %2 and %3: its size.
const char *kBare = R"(
import QtQuick
Flickable {
    property var route
    contentHeight: flow.height
    clip: true
    Rectangle { anchors.fill: parent; color: "black" }
    Flow {
        id: flow
        x: 24
        y: 16
        width: parent.width - 48
        spacing: 12
        Repeater {
            model: 200
            delegate: Image { source: "%1"; width: %2; height: %3; fillMode: Image.PreserveAspectCrop }
        }
    }
})";

const QString kSeries = QStringLiteral("a1000000000000000000000000000001");
const QString kSeason = QStringLiteral("a2000000000000000000000000000001");

// A series of one season of 200 episodes, each with its picture.
void fillSeason(test::FakeMediaServer &server)
{
    const std::string series = kSeries.toStdString();
    const std::string season = kSeason.toStdString();
    json items = json::array();
    items.push_back({{"Id", series}, {"Name", "Harbour Lights"}, {"Type", "Series"}, {"IsFolder", true},
                     {"ChildCount", 1}, {"ImageTags", {{"Primary", "p1"}}}, {"BackdropImageTags", json::array({"b1"})}});
    items.push_back({{"Id", season}, {"Name", "Season 1"}, {"Type", "Season"}, {"IsFolder", true},
                     {"ParentId", series}, {"SeriesId", series}, {"SeriesName", "Harbour Lights"}, {"IndexNumber", 1},
                     {"ChildCount", 200}, {"ImageTags", {{"Primary", "s1"}}}});
    for (int e = 1; e <= 200; ++e) {
        const std::string id = QStringLiteral("a3%1").arg(e, 30, 10, QLatin1Char('0')).toStdString();
        items.push_back({{"Id", id}, {"Name", "Night " + std::to_string(e)}, {"Type", "Episode"},
                         {"MediaType", "Video"}, {"ParentId", season}, {"SeasonId", season}, {"SeriesId", series},
                         {"SeriesName", "Harbour Lights"}, {"ParentIndexNumber", 1}, {"IndexNumber", e},
                         {"RunTimeTicks", 42LL * 60 * 10000000}, {"Overview", "An evening at the harbour."},
                         {"ImageTags", {{"Primary", "e" + std::to_string(e)}}}});
    }
    server.putItems(items);
}

QObject *spotlightPage(AppRouter &router)
{
    return layoutPageOf(router, QStringLiteral("spotlightDetailContent"));
}
int cardIndex(QObject *page, const QString &id)
{
    QObject *cards = page ? page->property("cards").value<QObject *>() : nullptr;
    auto *model = qobject_cast<QAbstractItemModel *>(cards);
    if (!model)
        return -1;
    const int role = model->roleNames().key("cardId", -1);
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data(role).toString() == id)
            return i;
    }
    return -1;
}
// The section view is the top page and shows its first cell.
QQuickItem *firstCell(AppRouter &router)
{
    RoutePage *top = router.currentPage();
    if (!top || top->screen() != u"SpotlightSectionScreen" || !top->item())
        return nullptr;
    QQuickItem *cell = findNamed(top->item(), QStringLiteral("spotlightCell_0_0"));
    return cell && cell->isVisible() && cell->width() > 0 ? cell : nullptr;
}

// From `open` to the first frame after which `shown` holds; then back to the
// page below. Milliseconds; -1 when it did not show.
double timedOpen(AppRouter &router, QQuickWindow &window, const QQuickItem &stack, const std::function<void()> &open,
                 const std::function<bool()> &shown)
{
    const int depth = router.depth();
    QElapsedTimer clock;
    clock.start();
    double wall = -1;
    QEventLoop loop;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (wall < 0 && shown()) {
            wall = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    open();
    window.update();
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    if (router.depth() > depth)
        router.pop();
    waitFor([&router, depth] { return router.depth() == depth; }, 5000);
    waitUntilStill(window, stack);
    return wall;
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
    const tarvo::bench::FakeServerLogin login = tarvo::bench::signInTo(host, fillSeason);
    tarvo::bench::DetailPageRig rig(app, login, "spotlight_modal bench");
    QCoro::waitFor(rig.preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::spotlight));
    if (!rig.show())
        return 1;
    AppRouter &router = rig.router();
    QQuickWindow &window = rig.window;
    QQuickItem *scene = rig.scene.get();

    // The season page, its cards built; a first view loads the episodes'
    // pictures into the caches and gives the cells' picture size.
    router.push(QStringLiteral("/item/") + kSeason);
    QObject *page = nullptr;
    int episodes = -1;
    waitFor([&] {
        page = spotlightPage(router);
        episodes = cardIndex(page, QStringLiteral("episodes"));
        return episodes >= 0;
    }, 20000);
    if (episodes < 0) {
        std::fprintf(stderr, "the season page showed no episodes card\n");
        return 1;
    }
    waitUntilStill(window, *scene);
    const auto openView = [&] { QMetaObject::invokeMethod(page, "openCard", Q_ARG(int, episodes)); };
    QSizeF picture;
    int cells = 0;
    {
        openView();
        if (!waitFor([&] { return firstCell(router) != nullptr; }, 20000)) {
            std::fprintf(stderr, "the episodes view did not open\n");
            return 1;
        }
        waitFor([] { return false; }, 3000); // the pictures
        QQuickItem *cell = firstCell(router);
        QQuickItem *art = findNamed(cell, QStringLiteral("spotlightCellArt"));
        picture = art ? art->size() : QSizeF(cell->width(), cell->width() * 9 / 16);
        for (int i = 0; i < 400; ++i)
            cells += findNamed(router.currentPage()->item(), QStringLiteral("spotlightCell_0_%1").arg(i)) != nullptr;
        router.pop();
        waitFor([&] { return router.currentPage() && router.currentPage()->screen() != u"SpotlightSectionScreen"; },
                5000);
        waitUntilStill(window, *scene);
    }
    QImage image(picture.toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x60, 0x80));
    const QUrl imageUrl = rig.writeQml("picture.png", QString());
    if (imageUrl.isEmpty() || !image.save(imageUrl.toLocalFile(), "PNG"))
        return 1;
    const QUrl bareUrl = rig.writeQml("BareFlow.qml", QString::fromLatin1(kBare)
                                                          .arg(imageUrl.toString())
                                                          .arg(picture.width())
                                                          .arg(picture.height()));
    if (bareUrl.isEmpty())
        return 1;
    router.pageRegistry().registerScreen(QStringLiteral("BareFlow"), bareUrl);

    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        const double view = timedOpen(router, window, *scene, openView, [&] { return firstCell(router) != nullptr; });
        const double reference = timedOpen(router, window, *scene,
                                           [&] { router.pushPage(QStringLiteral("BareFlow"), QVariant()); }, [&] {
                                               RoutePage *top = router.currentPage();
                                               return top && top->screen() == u"BareFlow" && top->item()
                                                      && top->item()->isVisible();
                                           });
        if (view < 0 || reference < 0) {
            std::fprintf(stderr, "run %d: a page did not show\n", run);
            return 1;
        }
        ours.push_back(view);
        bare.push_back(reference);
    }

    const double viewMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("platform: %s, allocator: %s, %d runs, 200 episodes, %d cells built, pictures %.0f x %.0f\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), runs, cells,
                picture.width(), picture.height());
    std::printf("episodes view, card opened to first frame with its cells: median %.2f ms\n", viewMedian);
    std::printf("bare Flow of 200 images, pushed to first frame: median %.2f ms\n", bareMedian);
    std::printf("ratio view/bare: %.2f\n", viewMedian / bareMedian);
    return 0;
}
