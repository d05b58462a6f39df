// The home media bar changing slides twenty times, in the classic and the
// gallery style, its artwork already in the cache, against a bare reference
// in the same program: two plain Images cross-fading over the same pictures,
// decoded at the same size, in a window of the same size. Frame intervals
// are taken while the window redraws continuously; p50 and p95 of both, and
// last the ratio of the p95s. Run under Xvfb.

#include "bench_figures.h"
#include "demo_server.h"

#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "design/theme_system.h"
#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "ui/components/images/artwork_service.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "util/device/platform_detection.h"
#include "util/focus/focus_system.h"
#include "../support/frame_bench_platform.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

constexpr int kChanges = 20;
constexpr int kChangeGapMs = 700; // past the 600 ms cross-fade
// The two QML items below spell out 1920 and 1080 themselves, so a change here has to be made
// there too, or the items no longer fill the window.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Stands in for a real slide source: the load finishes without waiting on anything and hands out a
// copy of `slides`, so the vector has to be filled before the view model loads.
struct FixedSlides final : MediaBarSource {
    std::vector<MediaBarSlideItem> slides;
    QCoro::Task<MediaBarState> loadItems(EarlyResult) override { co_return MediaBarReady{slides}; }
    std::chrono::milliseconds timeBudget() const override { return std::chrono::minutes(1); }
};

const char *kOurs = R"(
import QtQuick
import TarvoTV
Item {
    id: root
    property MediaBarController controller
    width: 1920
    height: 1080
    MediaBar { anchors.fill: parent; controller: root.controller; tv: true }
}
)";

// The same pictures at the same decode width, cross-faded by two Images.
const char *kBare = R"(
import QtQuick
Item {
    id: root
    property var sources: []
    property int decodeWidth: 1280
    property int index: 0
    property int front: 0
    width: 1920
    height: 1080
    function next() {
        index = (index + 1) % sources.length
        const target = front === 0 ? b : a
        target.source = sources[index]
        front = 1 - front
    }
    Image { id: a; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; sourceSize.width: root.decodeWidth
            source: root.sources.length > 0 ? root.sources[0] : ""; opacity: root.front === 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 600 } } }
    Image { id: b; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; sourceSize.width: root.decodeWidth
            opacity: root.front === 1 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 600 } } }
}
)";

// Frame intervals while `change` runs every kChangeGapMs, kChanges times.
std::vector<double> run(QQuickWindow &window, QQuickItem *item, const std::function<void()> &change)
{
    // Only the visual parent is set; the caller's unique_ptr still owns the item. The window is
    // shared by all runs, so the item is detached again at the end, or the next run would draw it
    // as well.
    item->setParentItem(window.contentItem());
    std::vector<double> intervals;
    QElapsedTimer frameClock, changeClock;
    QEventLoop loop;
    int changes = 0;
    int tail = 0;
    changeClock.start();
    // A second to settle (the first picture), then measure.
    bool measuring = false;
    // Restarting changeClock here puts the first change at least 700 ms after the settling second,
    // so about 1.7 s into the run, and the intervals start with a picture at rest.
    QTimer::singleShot(1000, &loop, [&] {
        measuring = true;
        changeClock.restart();
    });
    // With a threaded render loop frameSwapped comes from the render thread. Queuing it to `loop`
    // brings the handler to this thread, where the items may be touched. As `loop` is the context
    // object, the connection also ends with it, before the locals captured by reference are gone.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (measuring && frameClock.isValid())
            intervals.push_back(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.restart();
        // Changes happen on frames, not on a timer, so a gap is rounded up to the next frame: with
        // frames 16 ms apart, 688 ms is too early and the change comes at 704 ms. The next gap
        // counts from there.
        if (measuring && changes < kChanges && changeClock.elapsed() >= kChangeGapMs) {
            change();
            ++changes;
            changeClock.restart();
        }
        // The last change gets its full gap too, so its fade is measured. The short circuit keeps
        // `tail` at zero until then; the sixth frame after that quits, and returns without asking
        // for another frame.
        if (changes == kChanges && changeClock.elapsed() > kChangeGapMs && ++tail > 5) {
            loop.quit();
            return;
        }
        // Each handled frame asks for the next. Without this a still scene would stop swapping,
        // and with it the changes, which only this handler makes.
        window.update();
    }, Qt::QueuedConnection);
    // Starts the chain of frames that the handler keeps going.
    window.update();
    // A way out when frames stop coming. A normal run takes about 16 s: 1 s to settle, twenty gaps
    // of 0.7 s and one more after the last change.
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    item->setParentItem(nullptr);
    return intervals;
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
    QGuiApplication app(argc, argv);

    test::ThreadedFakeServer host;
    const auto demo = bench::startDemoServer(host);
    if (!demo) {
        std::fprintf(stderr, "the demo server did not start\n");
        return 1;
    }
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);

    // Ten slides of the demo films' backdrops and logos.
    auto source = std::make_shared<FixedSlides>();
    QStringList movies;
    // `movies` is filled inside the callback and read right after, which relies on run() returning
    // only once the callback is done.
    host.run([&] { movies = host.server().itemIds(QStringLiteral("Movie")); });
    for (int i = 0; i < 10; ++i) {
        // Films repeat when there are fewer than ten: with four, slides 0, 4 and 8 show the same
        // one. The appended number keeps the slide ids apart, and the saved files named after
        // them, while the tags keep the URLs apart.
        const QString id = movies.isEmpty() ? QStringLiteral("m") : movies[i % movies.size()];
        MediaBarSlideItem slide;
        slide.id = id + QString::number(i);
        slide.name = QStringLiteral("Film %1").arg(i + 1);
        slide.overview = QStringLiteral("An overview of the film, long enough to wrap onto a second line of the panel.");
        slide.backdropUrl = QStringLiteral("%1/Items/%2/Images/Backdrop/0?maxWidth=1280&tag=b%3").arg(demo->baseUrl, id).arg(i);
        slide.logoUrl = QStringLiteral("%1/Items/%2/Images/Logo?maxWidth=600&tag=l%3").arg(demo->baseUrl, id).arg(i);
        slide.posterUrl = QStringLiteral("%1/Items/%2/Images/Primary?maxWidth=600&tag=p%3").arg(demo->baseUrl, id).arg(i);
        slide.productionYear = 2000 + i;
        slide.genres = {QStringLiteral("Drama"), QStringLiteral("Sci-Fi")};
        slide.runtime = std::chrono::minutes(95 + i);
        source->slides.push_back(slide);
    }

    ArtworkStack::Options options;
    options.folder = dir.filePath(QStringLiteral("libCachedImageData"));
    options.userAgent = "media_bar bench";
    ArtworkStack stack(std::move(options));
    QCoro::waitFor(stack.index().open());

    // The artwork cached first, the bare side's copies saved as files.
    QStringList bareSources;
    for (const MediaBarSlideItem &slide : source->slides) {
        DecodeWidthOptions width;
        width.maxWidth = 1280;
        // Width 1280 is also the decodeWidth of the bare item. The image decoded here is the one
        // saved for it, so both sides show the same pixels.
        const QImage backdrop = QCoro::waitFor(stack.pipeline().precache(*slide.backdropUrl, 1280, 1.0, width, ImageFetchPriority::High));
        QCoro::waitFor(stack.pipeline().precache(*slide.logoUrl, 280, 1.0, {}, ImageFetchPriority::High));
        const QString file = dir.filePath(slide.id + QStringLiteral(".png"));
        backdrop.save(file);
        bareSources << QUrl::fromLocalFile(file).toString();
    }

    auto bar = std::make_shared<MediaBarViewModel>(MediaBarViewModel::Collaborators{source, preferences, {}, {}, {}, {}});
    QCoro::waitFor(bar->loadNow());

    // These are declared before the engine they are given to, so they are destroyed after it, and
    // QML never outlives what it refers to.
    ThemeSystem theme;
    FocusSystem focus(&app);
    ArtworkService artwork(&stack.pipeline());
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &artwork);
    artwork.installInto(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));

    QQuickWindow window;
    window.resize(kWidth, kHeight);
    window.show();

    std::vector<double> ours, bare;
    for (const QString &mode : {QStringLiteral("velkora"), QStringLiteral("gallery")}) {
        QCoro::waitFor(preferences->set(UserPreferences::mediaBarMode(), mode));
        // With the bar's own advance off, only the callback passed to run() changes slides, which
        // keeps the count at kChanges.
        QCoro::waitFor(preferences->set(UserPreferences::mediaBarAutoAdvance, false));
        MediaBarController::Collaborators c;
        c.preferences = preferences;
        c.clock = Clock::system();
        MediaBarController controller(std::move(c));
        controller.setScreen(kWidth, kHeight, 1.0);
        controller.setViewModel(bar);
        QQmlComponent component(&engine);
        component.setData(kOurs, QUrl());
        // Passed as an initial property, the controller is set before the bindings are first
        // evaluated. The item holds a plain pointer to it, so it is declared after the controller
        // and destroyed first.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}})));
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        const auto ourRun = run(window, item.get(), [&controller] { controller.next(); });

        QQmlComponent bareComponent(&engine);
        bareComponent.setData(kBare, QUrl());
        std::unique_ptr<QQuickItem> reference(qobject_cast<QQuickItem *>(
            bareComponent.createWithInitialProperties({{QStringLiteral("sources"), bareSources}})));
        if (!reference) {
            std::fprintf(stderr, "%s\n", qPrintable(bareComponent.errorString()));
            return 1;
        }
        // The QML function is called by name. On the first call index becomes 1, that picture goes
        // into the hidden Image b, and front turns to 1, which starts both opacity animations.
        const auto bareRun = run(window, reference.get(), [&reference] {
            QMetaObject::invokeMethod(reference.get(), "next");
        });
        if (ourRun.empty() || bareRun.empty())
            return 1;
        // The frames of both styles are pooled, so the final percentiles are taken over all of
        // them rather than averaged from the two styles' figures.
        ours.insert(ours.end(), ourRun.begin(), ourRun.end());
        bare.insert(bare.end(), bareRun.begin(), bareRun.end());
        std::printf("%s: p50 %.2f ms, p95 %.2f ms; bare p50 %.2f ms, p95 %.2f ms\n", qPrintable(mode),
                    bench::percentile(ourRun, 0.5), bench::percentile(ourRun, 0.95), bench::percentile(bareRun, 0.5),
                    bench::percentile(bareRun, 0.95));
    }
    bar->dispose();
    const double oursP50 = bench::percentile(ours, 0.5), oursP95 = bench::percentile(ours, 0.95);
    const double bareP50 = bench::percentile(bare, 0.5), bareP95 = bench::percentile(bare, 0.95);
    std::printf("platform: %s, allocator: %s, %d slide changes a style, classic and gallery\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), kChanges);
    std::printf("bar: p50 %.2f ms, p95 %.2f ms (%zu frames)\n", oursP50, oursP95, ours.size());
    std::printf("bare: p50 %.2f ms, p95 %.2f ms (%zu frames)\n", bareP50, bareP95, bare.size());
    // Above 1 the bar's slow frames take longer than the bare ones: 20 ms against 16 ms gives
    // 1.25. A bare p95 of zero prints 0.00 instead of dividing by it.
    std::printf("ratio bar/bare: %.2f\n", bareP95 > 0 ? oursP95 / bareP95 : 0.0);
    return 0;
}
