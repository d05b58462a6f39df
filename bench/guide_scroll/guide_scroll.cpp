// Scrolling the programme guide of the whole application as main composes
// it, against the loopback fake server (on a thread of its own) with 500
// channels and 24 h of programmes, in a 1920x1080 window under Xvfb.
//
// Ours: the guide with a 12 h window (the grid 4,320 px wide); its rows are
// scrolled from the first channel to the last in 8 s, then across the whole
// window in 4 s, each as one animation of the lists' offsets (the rows fetch
// their programmes as they come into view, as they do for a viewer); then
// the window moves 12 h on, and the time until every row on screen shows
// its programmes is the fill time.
// Bare: in the same program and a window of the same size, a ListView of 500
// rows of plain Rectangle + Text cells at the widths the guide laid out, with
// a channel column beside it and inside a flickable of the grid's width,
// scrolled by the same two animations.
// Both record the intervals between the frames they draw; p50, p95 and max
// are printed. Then the lineup is replaced by 5,000 channels and the guide's
// Now (a forced refresh) times until 200 channels are shown. The last line
// is "ratio guide/bare: X" on p95.
#include "app/tarvo_application.h"
#include "data/livetv/live_tv_guide_view_model.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/livetv/guide_grid_model.h"
#include "ui/screens/livetv/live_tv_guide_screen_model.h"

#include "app_bench.h"
#include "bench_figures.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "frame_bench_platform.h"
#include "frame_clock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kChannels = 500;
constexpr int kBigLineup = 5000;
constexpr int kWindowHours = 12;
constexpr int kDownMs = 8000;
constexpr int kAcrossMs = 4000;
constexpr double kRowHeight = 84;

const char *kBare = R"(
import QtQuick
Rectangle {
    id: root
    color: "black"
    property var cells: []
    property real gridWidth: 0
    property alias rows: list
    property alias across: flick
    ListView {
        y: 41
        width: 160
        height: parent.height - y
        interactive: false
        clip: true
        model: root.cells.length
        contentY: list.contentY
        delegate: Rectangle {
            required property int index
            width: 152; height: 80
            radius: 10
            color: "#2a2f3a"
            Text { x: 10; y: 30; width: 132; text: "Channel " + (parent.index + 1); color: "white"
                   elide: Text.ElideRight; font.pixelSize: 14; textFormat: Text.PlainText }
        }
    }
    Flickable {
        id: flick
        x: 161; y: 41
        width: parent.width - x
        height: parent.height - y
        contentWidth: root.gridWidth
        interactive: false
        clip: true
        ListView {
            id: list
            width: root.gridWidth
            height: flick.height
            interactive: false
            model: root.cells.length
            cacheBuffer: 168
            delegate: Item {
                id: row
                required property int index
                readonly property var placed: root.cells[index]
                width: root.gridWidth
                height: 84
                Repeater {
                    model: row.placed.length / 2
                    delegate: Rectangle {
                        required property int index
                        x: row.placed[2 * index]
                        y: 2
                        width: row.placed[2 * index + 1] - 1
                        height: 80
                        radius: 6
                        color: "#1c2230"
                        Text { x: 10; y: 8; width: parent.width - 20; text: "Programme " + parent.index; color: "white"
                               elide: Text.ElideRight; font.pixelSize: 18; textFormat: Text.PlainText }
                    }
                }
            }
        }
    }
}
)";

struct Figures {
    double p50 = 0, p95 = 0, max = 0;
};

Figures figuresOf(const std::vector<double> &intervals)
{
    if (intervals.empty())
        return {};
    return {bench::percentile(intervals, 0.5), bench::percentile(intervals, 0.95),
            *std::max_element(intervals.begin(), intervals.end())};
}

// Runs an animation of the item's property to the value and waits for its end.
void animate(QQuickItem *item, const char *property, double to, int ms)
{
    QPropertyAnimation animation(item, property);
    animation.setStartValue(item->property(property));
    animation.setEndValue(to);
    animation.setDuration(ms);
    animation.start();
    (void)QTest::qWaitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, ms + 10000);
}

// Down through every row, then across the window: the frame intervals.
std::vector<double> scroll(QQuickWindow &window, QQuickItem *rows, QQuickItem *across)
{
    bench::FrameClock frames(window);
    rows->setProperty("contentY", 0.0);
    across->setProperty("contentX", 0.0);
    QTest::qWait(300);
    frames.start();
    animate(rows, "contentY", std::max(0.0, rows->property("contentHeight").toDouble() - rows->height()), kDownMs);
    animate(across, "contentX", std::max(0.0, across->property("contentWidth").toDouble() - across->width()), kAcrossMs);
    return frames.stop();
}

// Every row on screen has its programmes laid out.
bool rowsOnScreenFilled(LiveTvGuideScreenModel &screen, QQuickItem *rows)
{
    const int first = int(rows->property("contentY").toDouble() / kRowHeight);
    const int last = std::min(screen.grid()->count() - 1, int((rows->property("contentY").toDouble() + rows->height()) / kRowHeight));
    for (int r = first; r <= last; ++r)
        if (screen.grid()->cellCount(r) == 0)
            return false;
    return !screen.viewModel()->isLoadingPrograms();
}

void print(const char *name, const Figures &f, std::size_t frames)
{
    std::printf("%s: p50 %.2f ms, p95 %.2f ms, max %.2f ms (%zu frames)\n", name, f.p50, f.p95, f.max, frames);
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useFrameBenchPlatform();
    QGuiApplication qapp(argc, argv);
    QTemporaryDir home;
    ThreadedFakeServer server;
    if (!home.isValid() || !server.start(FakeMediaServerOptions{}))
        return 1;
    QString origin;
    server.run([&] {
        server.server().installLiveTvLibrary(kChannels, 24);
        origin = server.server().origin();
    });

    TarvoApplication app(bench::benchApplicationOptions(home, origin));
    QQuickWindow *window = bench::openAtHome(app, QSize(1920, 1080));
    if (!window)
        return 1;
    AppRouter &router = app.navigation().router();
    router.push(QStringLiteral("/live-tv/guide"));
    QQuickItem *page = nullptr;
    LiveTvGuideScreenModel *screen = nullptr;
    if (!QTest::qWaitFor([&] {
            page = bench::findNamed(window->contentItem(), QStringLiteral("liveTvGuideScreen"));
            screen = page ? page->findChild<LiveTvGuideScreenModel *>() : nullptr;
            return screen && screen->body() == LiveTvGuideScreenModel::Body::Grid
                   && screen->grid()->count() == kChannels;
        }, 30000)) {
        std::fprintf(stderr, "the guide did not show the lineup\n");
        return 1;
    }
    LiveTvGuideViewModel *vm = screen->viewModel();
    auto hours = vm->setWindowHours(kWindowHours);
    QQuickItem *rows = bench::findNamed(page, QStringLiteral("guideRows"));
    QQuickItem *across = rows ? rows->parentItem()->parentItem() : nullptr;
    if (!across || !QTest::qWaitFor([&] { return screen->gridWidth() >= kWindowHours * 360.0 && rowsOnScreenFilled(*screen, rows); },
                                    30000)) {
        std::fprintf(stderr, "the 12 h window did not fill (grid %.0f px)\n", screen->gridWidth());
        return 1;
    }

    const std::vector<double> ours = scroll(*window, rows, across);
    std::size_t loadedRows = 0;
    for (int r = 0; r < kChannels; ++r)
        loadedRows += screen->grid()->cellCount(r) > 0;
    // The cells the guide laid out, for the bare list.
    QVariantList cells;
    for (int r = 0; r < kChannels; ++r) {
        QVariantList placed;
        for (const guide_geometry::PlacedProgram &p : screen->grid()->placed(r))
            placed << p.cell.left << p.cell.width;
        cells << QVariant(placed);
    }
    const double gridWidth = screen->gridWidth();

    QElapsedTimer fill;
    fill.start();
    screen->shiftWindow(1);
    const bool filled = QTest::qWaitFor([&] { return rowsOnScreenFilled(*screen, rows); }, 30000);
    const double fillMs = double(fill.nsecsElapsed()) / 1e6;

    // The bare list, in a window of its own of the same size.
    QQuickWindow bareWindow;
    bareWindow.resize(1920, 1080);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kBare, QUrl());
    std::unique_ptr<QQuickItem> bare(qobject_cast<QQuickItem *>(component.create()));
    if (!bare) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    bare->setProperty("cells", cells);
    bare->setProperty("gridWidth", gridWidth);
    bare->setParentItem(bareWindow.contentItem());
    bare->setSize(bareWindow.size());
    bareWindow.show();
    if (!QTest::qWaitForWindowExposed(&bareWindow))
        return 1;
    const std::vector<double> bareIntervals = scroll(bareWindow,
                                                     bare->property("rows").value<QQuickItem *>(),
                                                     bare->property("across").value<QQuickItem *>());
    bareWindow.hide();

    // The first 200 channels of a 5,000-channel lineup.
    server.run([&] { server.server().installLiveTvLibrary(kBigLineup, 1); });
    QElapsedTimer lineup;
    lineup.start();
    screen->goToNow();
    const bool big = QTest::qWaitFor([&] { return vm->channels().size() >= 200 && vm->channels().size() != kChannels; }, 60000);
    const double lineupMs = double(lineup.nsecsElapsed()) / 1e6;

    const Figures g = figuresOf(ours);
    const Figures b = figuresOf(bareIntervals);
    std::printf("platform: %s, allocator: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()));
    std::printf("rows with programmes after the scroll: %zu of %d\n", loadedRows, kChannels);
    print("guide", g, ours.size());
    print("bare", b, bareIntervals.size());
    if (filled)
        std::printf("fill after the 12 h shift: %.1f ms\n", fillMs);
    else
        std::printf("fill after the 12 h shift: not filled within 30 s\n");
    if (big)
        std::printf("time to 200 channels of a %d-channel lineup: %.1f ms\n", kBigLineup, lineupMs);
    else
        std::printf("time to 200 channels of a %d-channel lineup: not within 60 s\n", kBigLineup);
    std::printf("ratio guide/bare: %.3f\n", b.p95 > 0 ? g.p95 / b.p95 : 0.0);
    app.shutdown();
    return 0;
}
