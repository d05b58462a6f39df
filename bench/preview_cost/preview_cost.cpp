// Frame intervals of home on the TV layout, its classic media bar focused,
// while the slide in front plays its 720p trailer preview revealed (the
// whole application against the loopback server, the trailer a clip made
// with ffmpeg and played through libmpv), next to a bare secondary player
// drawing the same clip into a plain video item of the trailer layer's size
// in a window of the same size, for as long, in the same program. The bare
// side runs before and after the application's. Needs a display: run it
// under xvfb-run. Prints p50 and p95 of both and a last line
// "ratio preview/bare: X" on p95.
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "playback/services/secondary_player.h"
#include "playback/video/mpv_video_item.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/home/home_screen_model.h"

#include "application_start.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "test_clips.h"

#include "bench_figures.h"
#include "frame_clock.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>


#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kMeasureMs = 8000;
constexpr int kClipSeconds = 40;
const QString kTrailer = QStringLiteral("7a11e47a11e47a11e47a11e47a11e4aa");

MediaBarController *mediaBar(TarvoApplication &app)
{
    RoutePage *page = app.navigation().router().currentPage();
    QQuickItem *screen = page ? findNamedItem(page->item(), QStringLiteral("homeScreen")) : nullptr;
    auto *model = screen ? qobject_cast<HomeScreenModel *>(screen->property("homeModel").value<QObject *>()) : nullptr;
    return model ? model->mediaBar() : nullptr;
}

// The clip in a plain window: a secondary player drawing into a video item
// of the given size, cropped to it as the preview is.
std::optional<std::vector<double>> bareRun(const QString &url, QSizeF size)
{
    QQuickWindow window;
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    SecondaryPlayer player(previewBackendOptions(false, false, 60));
    MpvPlayerBackend &engine = player.engine();
    engine.setZoomMode(pref::ZoomMode::autoCrop);
    engine.setVolume(0);
    engine.core();
    auto *video = new MpvVideoItem(window.contentItem());
    video->setSize(size);
    video->setOutput(engine.videoOutput());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !player.open(url)) {
        std::fprintf(stderr, "the bare player did not open the clip\n");
        return std::nullopt;
    }
    if (!QTest::qWaitFor([&] { return engine.isPlaying() && engine.positionMs() > 1000; }, 30000)) {
        std::fprintf(stderr, "the bare player did not play\n");
        return std::nullopt;
    }
    bench::FrameClock frames(window);
    frames.start();
    QTest::qWait(kMeasureMs);
    std::vector<double> intervals = frames.stop();
    player.stop();
    // The picture is let go on the render thread, which draws while the
    // window shows, before the engine goes.
    video->setOutput(nullptr);
    delete video;
    window.update();
    (void)QTest::qWaitFor([&] { return engine.videoOutput()->isReleased(); }, 5000);
    window.hide();
    return intervals;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "preview_cost draws on a display: run it under xvfb-run\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTemporaryDir media;
    QTemporaryDir home;
    ThreadedFakeServer server;
    if (!media.isValid() || !home.isValid() || !server.start(FakeMediaServerOptions{.mediaDir = media.path()}))
        return 1;
    if (!makeVideoClip(media.filePath(kTrailer + QStringLiteral(".mp4")), 1280, 720, kClipSeconds))
        return 1;
    // Every film and series has the clip as its local trailer.
    QString origin;
    QString base;
    server.run([&] {
        FakeMediaServer &fake = server.server();
        fake.giveTitlesLocalTrailer(kTrailer);
        origin = fake.origin();
        base = fake.baseUrl();
    });
    const QString url = base + QStringLiteral("/Videos/") + kTrailer + QStringLiteral("/stream?static=true");

    ApplicationOptions options = applicationOptions(home, origin);
    options.dependencies.mediaEngineOptions = {{"ao", "null"}, {"hwdec", "no"}};
    presetInterfaceLayout(options.dependencies.preferenceFile, QStringLiteral("tv"));

    // The trailer layer's size is known once the application shows it; the
    // bare side's first run takes the TV bar's full width and height.
    std::vector<double> bare;
    QSizeF layerSize(1920, 1080 * 0.6);
    std::vector<double> preview;
    {
        TarvoApplication app(options);
        QQuickWindow *window = openAtHomeInLayout(app, QStringLiteral("tv"));
        if (!window) {
            std::fprintf(stderr, "home did not open\n");
            return 1;
        }
        MediaBarController *bar = nullptr;
        if (!QTest::qWaitFor([&] { return (bar = mediaBar(app)) && bar->state() == MediaBarController::Ready; }, 30000)) {
            std::fprintf(stderr, "the media bar did not load\n");
            return 1;
        }
        for (int i = 0; i < 8 && focusedItemName(window) != QLatin1String("homeMediaBar"); ++i) {
            if (!QTest::qWaitFor([&] { return focusedItemName(window) == QLatin1String("homeMediaBar"); }, 2000))
                QTest::keyClick(window, Qt::Key_Up);
        }
        if (focusedItemName(window) != QLatin1String("homeMediaBar")) {
            std::fprintf(stderr, "the media bar did not take the focus\n");
            return 1;
        }
        // Held in front, as a viewer resting on it: the rotation waits.
        bar->setHovered(true);
        if (!QTest::qWaitFor([&] { return bar->trailerPlaying() && bar->trailerOpacity() >= 1.0; }, 60000)) {
            std::fprintf(stderr, "the trailer preview was not revealed\n");
            return 1;
        }
        QQuickItem *layer = findVisibleNamedItem(window->contentItem(), QStringLiteral("mediaBarTrailerVideo"));
        if (!layer) {
            std::fprintf(stderr, "the trailer's picture is not shown\n");
            return 1;
        }
        layerSize = layer->size();
        QTest::qWait(1000); // past the fade-in
        bench::FrameClock frames(*window);
        frames.start();
        QTest::qWait(kMeasureMs);
        preview = frames.stop();
        if (!bar->trailerPlaying()) {
            std::fprintf(stderr, "the preview stopped while measured\n");
            return 1;
        }
        app.shutdown();
    }
    for (int run = 0; run < 2; ++run) {
        const std::optional<std::vector<double>> b = bareRun(url, layerSize);
        if (!b)
            return 1;
        bare.insert(bare.end(), b->begin(), b->end());
    }
    if (preview.size() < 10 || bare.size() < 10) {
        std::fprintf(stderr, "too few frames were drawn\n");
        return 1;
    }
    const double preview95 = bench::percentile(preview, 0.95);
    const double bare95 = bench::percentile(bare, 0.95);
    std::printf("trailer layer %.0f x %.0f; %zu frames with the preview, %zu bare\n", layerSize.width(),
                layerSize.height(), preview.size(), bare.size());
    std::printf("frame interval, home with the preview revealed: p50 %.1f ms, p95 %.1f ms\n",
                bench::percentile(preview, 0.5), preview95);
    std::printf("frame interval, bare player and video item:    p50 %.1f ms, p95 %.1f ms\n",
                bench::percentile(bare, 0.5), bare95);
    std::printf("ratio preview/bare: %.3f\n", preview95 / bare95);
    return 0;
}
