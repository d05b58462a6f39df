// "Next" in the photo viewer against a bare decode.
//
// Ours: the photo viewer's page (PhotoPlayerScreen over the loopback fake
// server's folder of 4000 x 3000 JPEG photos), whose photos are already in
// the image disk cache (the memory cache is emptied before each step): from
// the "next" press until the first frame that shows the next photo decoded
// (the first swapped of those synchronised with it ready, even one the
// viewer drew before this loop saw the photo ready).
// Bare: a QImageReader scaled decode of the same file to the size the viewer
// decoded it at, on the calling thread. The two alternate photo by photo,
// taking turns at going first. Run it under Xvfb.
//
// Usage: photo_step [steps]
#include "auth/services/media_server_client_factory.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_lru.h"
#include "design/theme_system.h"
#include "server_core/device_info.h"
#include "server_core/media_server_client.h"
#include "ui/components/images/artwork_service.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/playback/photo_player_screen_model.h"
#include "ui/screens/playback/photo_viewer_state.h"
#include "util/focus/focus_system.h"

#include "fakes/fake_media_server.h"

#include "../support/find_named.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <nlohmann/json.hpp>

#include "../support/bench_figures.h"
#include "../support/frame_bench_platform.h"

#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

constexpr int kPhotos = 8;

// A 4000 x 3000 JPEG with detail a camera's would have (gradients and lines).
QByteArray photoJpeg(int variant)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv((variant * 53) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((variant * 53 + 140) % 360, 200, 50));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 3));
    for (int i = 0; i < 300; ++i)
        painter.drawLine(0, i * 10 + variant, 4000, 3000 - i * 7);
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return out;
}

// Runs the event loop until `done`, asleep between events as an
// application's interface thread is: a loop spinning through the events took
// one of the two processors from the viewer's decode and its image scaling,
// while the bare decode below has the calling thread to itself.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake; // the time limit is looked at even when no event comes
    wake.start(20);
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useFrameBenchPlatform();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(8, std::atoi(argv[1])) : 40;

    // The folder of photos; each photo's image is one of the JPEGs.
    FakeMediaServer server;
    if (!server.start())
        return 1;
    const QString folderId = QStringLiteral("f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0");
    json items = json::array({{{"Id", folderId.toStdString()}, {"Name", "Camera"}, {"Type", "PhotoAlbum"}, {"IsFolder", true}}});
    QTemporaryDir dir;
    std::vector<QString> ids, files;
    for (int i = 0; i < kPhotos; ++i) {
        const QString id = QStringLiteral("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0%1").arg(i, 2, 10, QLatin1Char('0'));
        ids.push_back(id);
        items.push_back({{"Id", id.toStdString()}, {"Name", "Photo " + std::to_string(i)},
                         {"SortName", "photo " + std::to_string(i)}, {"Type", "Photo"}, {"ParentId", folderId.toStdString()},
                         {"ImageTags", {{"Primary", "t" + std::to_string(i)}}}});
        const QByteArray jpeg = photoJpeg(i);
        FakeResponse response = FakeResponse::text(jpeg, 200, "image/jpeg");
        response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=86400"));
        server.http().addFault("GET", QStringLiteral("/Items/%1/Images/.*").arg(id), response);
        const QString file = dir.filePath(id + QStringLiteral(".jpg"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
            return 1;
        files.push_back(file);
    }
    server.putItems(items);

    const DeviceInfo device{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")};
    auto clients = std::make_shared<MediaServerClientFactory>(device);
    const QString serverId = server.serverId();
    std::shared_ptr<MediaServerClient> client = clients->getClient(server.baseUrl(), serverId, ServerType::jellyfin);
    client->setUserId(server.demoUserId());
    const QString token = server.issueToken(server.demoUserId());
    client->setAccessToken(token);

    ArtworkStack::Options options;
    options.folder = dir.filePath(QStringLiteral("libCachedImageData"));
    options.userAgent = "photo_step bench";
    options.authorization = [token](const QUrl &) {
        return ImageHeaders{{QStringLiteral("Authorization"), QStringLiteral("MediaBrowser Token=\"%1\"").arg(token)}};
    };
    ArtworkStack stack(std::move(options));
    QCoro::waitFor(stack.index().open());

    ThemeSystem theme;
    FocusSystem focus(&app);
    ArtworkService artwork(&stack.pipeline());
    PhotoViewerServices services(nullptr);
    services.clients = clients;
    services.clock = Clock::system();
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &artwork);
    provideQmlSingleton(&engine, &services);
    artwork.installInto(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));

    QQuickWindow window;
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    RoutePage::Data data;
    data.path = QStringLiteral("/player/photo/") + ids.front();
    data.args = {{QStringLiteral("itemId"), ids.front()}, {QStringLiteral("serverId"), serverId}};
    RoutePage route(data);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/TarvoTV/ui/screens/playback/PhotoPlayerScreen.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext())));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setProperty("route", QVariant::fromValue(&route));
    component.completeCreate();
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();

    auto *state = qobject_cast<PhotoViewerState *>(page->property("st").value<QObject *>());
    if (!state || !waitFor([state] { return state->count() == kPhotos; }, 20000)) {
        std::fprintf(stderr, "the viewer did not load the folder\n");
        return 1;
    }
    const auto shown = [&page] {
        QQuickItem *front = tarvo::bench::findNamed(page.get(), QStringLiteral("photoImage"));
        return front && front->property("status").toInt() == 1;
    };
    // One round through the folder fills the disk cache.
    for (int i = 0; i < kPhotos; ++i) {
        if (!waitFor(shown, 30000))
            return 1;
        state->next();
    }
    if (!waitFor(shown, 30000))
        return 1;
    const int decodedWidth = tarvo::bench::findNamed(page.get(), QStringLiteral("photoImage"))->property("decodedWidth").toInt();
    const QSize decoded(decodedWidth, decodedWidth * 3 / 4);

    // The viewer's decoded image: the front slot's, once it holds the next photo and is ready.
    const auto frontImage = [&page] {
        return tarvo::bench::findNamed(tarvo::bench::findNamed(page.get(), QStringLiteral("photoImage")), QStringLiteral("artworkImage"));
    };
    QElapsedTimer timer;
    std::vector<double> ours, bare, ready;
    // One step's marks: the frame that took the next photo into the scene
    // (synchronised with it ready) and its swap. The viewer may draw that
    // frame before this loop sees the photo ready, within the same pass
    // through the events.
    bool measuring = false;
    QUrl beforeUrl;
    double readyAt = -1;
    bool photoSynced = false;
    double shownAt = -1;
    const auto nextPhotoReady = [&] {
        QQuickItem *front = frontImage();
        return front && front->property("source").toUrl() != beforeUrl && front->property("status").toInt() == 1;
    };
    // The basic render loop synchronises on this thread.
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] {
        if (!measuring || photoSynced || !nextPhotoReady())
            return;
        photoSynced = true;
        if (readyAt < 0)
            readyAt = timer.nsecsElapsed() / 1000.0;
    }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (measuring && photoSynced && shownAt < 0)
            shownAt = timer.nsecsElapsed() / 1000.0;
    }, Qt::DirectConnection);
    auto measureOurs = [&]() -> bool {
        stack.memory().clear();
        QQuickItem *before = frontImage();
        beforeUrl = before ? before->property("source").toUrl() : QUrl();
        readyAt = -1;
        photoSynced = false;
        shownAt = -1;
        measuring = true;
        timer.start();
        state->next();
        // The next photo decoded and a frame drawn with it.
        if (!waitFor([&] {
                if (readyAt < 0 && nextPhotoReady())
                    readyAt = timer.nsecsElapsed() / 1000.0;
                return readyAt >= 0;
            }, 30000))
            return false;
        if (!photoSynced)
            window.update();
        const bool drawn = waitFor([&] { return shownAt >= 0; }, 30000);
        measuring = false;
        if (!drawn)
            return false;
        ready.push_back(readyAt);
        ours.push_back(shownAt);
        return true;
    };
    auto measureBare = [&](int index) {
        timer.start();
        QImageReader reader(files[std::size_t(index)]);
        reader.setAutoTransform(true);
        reader.setScaledSize(decoded);
        const QImage decodedImage = reader.read();
        bare.push_back(timer.nsecsElapsed() / 1000.0);
        return !decodedImage.isNull();
    };
    for (int i = 0; i < steps; ++i) {
        const int next = (state->currentIndex() + 1) % kPhotos;
        const bool ok = i % 2 == 0 ? measureOurs() && measureBare(next) : measureBare(next) && measureOurs();
        if (!ok) {
            std::fprintf(stderr, "step %d failed\n", i);
            return 1;
        }
        // Let the cross-fade end before the next step: the photo behind let
        // go, and no frame drawn for a while. On a busy machine its last
        // frames came after a fixed 450 ms rest, on the processors the next
        // photo decodes on.
        QElapsedTimer rest;
        rest.start();
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        const auto frameDrawn = QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                                                 [&sinceFrame] { sinceFrame.start(); });
        const bool settled = waitFor([&] {
            QQuickItem *behind = tarvo::bench::findNamed(page.get(), QStringLiteral("photoBehind"));
            return rest.elapsed() > 450 && sinceFrame.elapsed() > 100
                   && (!behind || behind->property("source").toString().isEmpty());
        }, 5000);
        QObject::disconnect(frameDrawn);
        if (!settled) {
            std::fprintf(stderr, "step %d: the cross-fade did not end\n", i);
            return 1;
        }
    }

    const double oursMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("allocator (as in the application): %s\n", qPrintable(bench::allocatorName()));
    std::printf("photos: %d of 4000x3000 JPEG from the disk cache, decoded to %dx%d, %d steps\n", kPhotos,
                decoded.width(), decoded.height(), steps);
    std::printf("viewer next until the photo is on screen, median: %.1f us\n", oursMedian);
    std::printf("of which until the viewer's image is ready, median: %.1f us\n", bench::median(ready));
    std::printf("bare QImageReader scaled decode, median: %.1f us\n", bareMedian);
    std::printf("ratio viewer/bare: %.3f\n", oursMedian / bareMedian);
    return 0;
}
