// Seek thumbnails while scrubbing, against a bare decode.
//
// A two-hour item with 10 × 10 sheets of 320 × 180 frames, one every 2 s
// (36 sheets of 3200 × 1800), all held fresh in the image disk cache. A
// scripted scrub moves the hover over the bar in 640 steps of about one frame
// time each, forward in bursts with a few jumps back. Ours: at each step the
// player's loader plans and prefetches sheets in the seek direction (as the
// scrub does), then the tile under the hover is asked from the "art" image
// provider as Qt's image reader asks it; the time is from the hover to the
// sheet being ready to draw. Bare: a QImageReader decode of the same sheet
// file clipped to the tile, on the calling thread. Printed: the 95th
// percentiles and medians of both, the sheet loads the loader started (at
// most 128 per item), and the ratio of the 95th percentiles.
//
// Usage: trickplay_preview [steps]
#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_lru.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/images/artwork_image_provider.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "ui/screens/playback/video_player_state.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <typed_preference_store/preference_store.h>

#include "../support/artwork_provider_ask.h"
#include "../support/bench_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

constexpr qint64 kDurationMs = 2 * 3600 * 1000;
constexpr int kFrameWidth = 320, kFrameHeight = 180, kColumns = 10, kRows = 10;
constexpr qint64 kIntervalMs = 2000;

QByteArray sheetJpeg(int index)
{
    QImage sheet(kFrameWidth * kColumns, kFrameHeight * kRows, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int frame = index * kColumns * kRows + r * kColumns + c;
            const QRect box(c * kFrameWidth, r * kFrameHeight, kFrameWidth, kFrameHeight);
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, QColor::fromHsv((frame * 7) % 360, 170, 210));
            gradient.setColorAt(1, QColor::fromHsv((frame * 7 + 140) % 360, 200, 70));
            painter.fillRect(box, gradient);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, QString::number(frame));
        }
    }
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "JPEG", 80);
    return out;
}


void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(std::ceil(p * double(values.size())) - 1));
    return values[at];
}

// The hover positions: forward in bursts of varying speed, now and then back.
std::vector<qint64> scrubScript(int steps)
{
    std::vector<qint64> out;
    qint64 at = 0;
    for (int i = 0; i < steps; ++i) {
        const int phase = i % 40;
        qint64 step = phase < 30 ? 9'000 + (i % 7) * 2'500 : (phase < 34 ? -20'000 : 60'000);
        at = std::clamp<qint64>(at + step, 0, kDurationMs - 1);
        out.push_back(at);
    }
    return out;
}

// The one server's client for every entry; nothing else is asked.
struct BenchItems final : PlayerItemServices {
    explicit BenchItems(std::shared_ptr<MediaServerClient> client) : client(std::move(client)) {}
    std::shared_ptr<MediaServerClient> clientFor(const QueueEntry &) const override { return client; }
    QCoro::Task<std::optional<QString>> failureExplanation(QueueEntry) override { co_return std::nullopt; }
    QCoro::Task<void> setFavorite(QueueEntry, bool) override { co_return; }
    QCoro::Task<void> markPlayed(QueueEntry) override { co_return; }
    std::shared_ptr<MediaServerClient> client;
};

// The artwork stack's cache, counting the sheets it is asked to load.
struct BenchImages final : PlayerImages {
    BenchImages(ArtworkStack &stack, int &loads) : stack(stack), loads(loads) {}
    QCoro::Task<bool> fetch(QString url) override
    {
        ++loads;
        ArtworkRequest request;
        request.source = url;
        request.priority = ImageFetchPriority::Low;
        request.withAuthorization = true;
        const QImage image = co_await stack.pipeline().load(request);
        co_return !image.isNull();
    }
    QString source(const QString &url) const override
    {
        ArtworkRequest request;
        request.source = url;
        request.withAuthorization = true;
        return artworkImageId(request);
    }
    ArtworkStack &stack;
    int &loads;
};

// A desktop screen with its controls up and the seek bar being dragged.
struct BenchScreen final : PlayerScreenFacts {
    PlayerLayout layout() const override { return PlayerLayout::desktop; }
    bool controlsVisible() const override { return true; }
    bool controlsLocked() const override { return false; }
    bool prerollPlaying() const override { return false; }
    bool isPlaying() const override { return true; }
    bool seekBarScrubbing() const override { return true; }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(40, std::atoi(argv[1])) : 640;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("libCachedImageData"));
    QDir().mkpath(folder);
    ArtworkStack::Options options;
    options.folder = folder;
    options.userAgent = "trickplay_preview bench";
    ArtworkStack stack(std::move(options));
    QCoro::waitFor(stack.index().open());

    const auto client = std::make_shared<JellyfinMediaServerClient>(
        QStringLiteral("http://127.0.0.1:9"),
        DeviceInfo{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")});
    const QString itemId = QStringLiteral("0123456789abcdef0123456789abcdef");
    const nlohmann::json raw{{"Id", itemId.toStdString()},
                             {"Type", "Movie"},
                             {"RunTimeTicks", kDurationMs * 10'000},
                             {"Trickplay",
                              {{"source", {{"320", {{"Width", kFrameWidth}, {"Height", kFrameHeight}, {"TileWidth", kColumns},
                                                    {"TileHeight", kRows}, {"Interval", kIntervalMs}}}}}}}};
    const QueueEntry entry =
        QueueEntry::item(itemId, QStringLiteral("server"), std::make_shared<const nlohmann::json>(raw));

    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    PlaybackManager manager(Clock::system());
    manager.queue().setQueue({entry}, 0);
    manager.state().setDuration(kDurationMs);

    int loads = 0;
    auto items = std::make_shared<BenchItems>(client);
    auto images = std::make_shared<BenchImages>(stack, loads);
    const BenchScreen screen;
    TrickplayLoader loader(manager, preferences, items, images, screen);
    QCoro::waitFor(loader.load(entry));
    if (!loader.available())
        return 1;

    // The sheets, cached fresh for a day under the addresses the loader builds.
    const int sheets = int((kDurationMs - 1) / kIntervalMs / (kColumns * kRows)) + 1;
    const std::int64_t validUntil = QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000;
    std::vector<QString> paths(static_cast<std::size_t>(sheets));
    for (int s = 0; s < sheets; ++s) {
        const QString url = *trickplay::imageUrl(*client, s, *loader.info(), itemId, loader.mediaSourceId());
        const QString name = QStringLiteral("sheet-%1.jpg").arg(s);
        paths[std::size_t(s)] = QDir(folder).filePath(name);
        QFile file(paths[std::size_t(s)]);
        if (!file.open(QIODevice::WriteOnly) || file.write(sheetJpeg(s)) < 0)
            return 1;
        file.close();
        ImageCacheEntry cached;
        cached.url = url;
        cached.key = url;
        cached.relativePath = name;
        cached.validUntilMs = validUntil;
        stack.index().insert(cached);
    }

    ArtworkImageProvider provider(stack.pipeline().handle());
    // Warm up both sides on a sheet the scrub does not reach first.
    tarvo::bench::askArtworkProvider(provider, loader.sheetSource(kDurationMs - 1));
    {
        QImageReader reader(paths.back());
        reader.setClipRect(QRect(0, 0, kFrameWidth, kFrameHeight));
        reader.read();
    }
    stack.memory().clear();

    std::vector<double> ours, bare;
    QElapsedTimer timer;
    qint64 previous = 0;
    for (const qint64 at : scrubScript(steps)) {
        // The scrub prefetches in its direction, then the tile is wanted.
        timer.start();
        loader.directionalPrefetch(at, at >= previous);
        const QString id = loader.sheetSource(at);
        const QRectF tile = loader.tileRect(at);
        const QImage sheet = tarvo::bench::askArtworkProvider(provider, id);
        ours.push_back(timer.nsecsElapsed() / 1000.0);
        if (sheet.isNull() || !QRectF(sheet.rect()).contains(tile)) {
            std::fprintf(stderr, "no sheet for %lld ms\n", static_cast<long long>(at));
            return 1;
        }

        const TrickplayTileResolution resolved = loader.info()->resolveTile(std::chrono::milliseconds(at));
        timer.start();
        QImageReader reader(paths[std::size_t(resolved.imageIndex)]);
        reader.setClipRect(tile.toRect());
        const QImage clipped = reader.read();
        bare.push_back(timer.nsecsElapsed() / 1000.0);
        if (clipped.size() != QSize(kFrameWidth, kFrameHeight))
            return 1;
        previous = at;
        // About one frame passes between two pointer moves.
        spin(16);
    }

    const double oursP95 = percentile(ours, 0.95);
    const double bareP95 = percentile(bare, 0.95);
    std::printf("allocator (as in the application): %s\n", qPrintable(tarvo::bench::allocatorName()));
    std::printf("item: 2 h, %d sheets of %dx%d (%dx%d frames every %lld s); hover steps: %d\n", sheets,
                kFrameWidth * kColumns, kFrameHeight * kRows, kColumns, kRows, static_cast<long long>(kIntervalMs / 1000),
                int(ours.size()));
    std::printf("hover to tile ready (loader + image provider): median %.1f us, p95 %.1f us\n",
                tarvo::bench::median(ours), oursP95);
    std::printf("bare QImageReader decode and clip of the sheet: median %.1f us, p95 %.1f us\n",
                tarvo::bench::median(bare), bareP95);
    std::printf("sheet requests by the loader: %d of %d sheets (limit 128 per item)\n", loads, sheets);
    std::printf("ratio preview/bare: %.3f\n", oursP95 / bareP95);
    return loads <= 128 ? 0 : 1;
}
