// The artwork cache against a bare decode.
//
// Ours: 1,000 distinct posters that the disk cache holds fresh (index entry
// and file), each asked once from the "art" image provider as Qt's image
// reader asks it, at a 240-pixel bound: index lookup, decode on the
// pipeline's workers, the answer back through the response. Bare: a
// QImageReader scaled decode of the same file to the same size, on the
// calling thread. The two alternate image by image, taking turns at going
// first. Also printed: the time
// of a memory-cache hit, the memory cache's bytes after the 1,000 posters
// (held within the tier's caps), and a bare decode that keeps its images as
// the cache does (first touches of new memory are dear in some sandboxes).
//
// Usage: artwork_cache [count]
#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_lru.h"
#include "ui/components/images/artwork_image_provider.h"

#include <QBuffer>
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

#include <QCoroTask>

#include "../support/artwork_provider_ask.h"
#include "../support/bench_figures.h"
#include "../support/cached_posters.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    constexpr int kBound = 240;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("libCachedImageData"));
    ArtworkStack::Options options;
    options.folder = folder;
    options.userAgent = "artwork_cache bench";
    ArtworkStack stack(std::move(options)); // desktop, standard tier: 600 images, 256 MiB
    QCoro::waitFor(stack.index().open());

    // The posters, cached fresh for a day.
    std::vector<QString> urls, paths;
    for (const bench::CachedPoster &poster : bench::cachePosters(stack, folder, count)) {
        urls.push_back(poster.url);
        paths.push_back(poster.path);
    }
    if (int(urls.size()) != count)
        return 1;

    ArtworkImageProvider provider(stack.pipeline().handle());
    auto idFor = [&](const QString &url) {
        ArtworkRequest request;
        request.source = url;
        request.width = kBound;
        return artworkImageId(request);
    };
    // Warm up both sides (page cache, plugins, threads) on images not measured.
    for (int i = 0; i < 8; ++i) {
        tarvo::bench::askArtworkProvider(provider, idFor(urls[i]));
        QImageReader reader(paths[i]);
        reader.setScaledSize(boundedDecodeSize(reader.size(), kBound, std::nullopt));
        reader.read();
    }
    stack.memory().clear();

    // The cache keeps what it decodes; the bare decode drops it at once. The
    // third figure keeps its images too, to show what holding new memory
    // costs on this machine.
    std::vector<double> cached, bare, bareKeeping;
    std::vector<QImage> kept;
    QElapsedTimer timer;
    auto bareDecode = [&](int i) {
        QImageReader reader(paths[i]);
        reader.setAutoTransform(true);
        reader.setScaledSize(boundedDecodeSize(reader.size(), kBound, std::nullopt));
        return reader.read();
    };
    for (int i = 0; i < count; ++i) {
        // Whichever side reads a file first pays for bringing it into the
        // processor's caches: the sides take turns at going first.
        QImage ours, theirs;
        auto measureOurs = [&] {
            timer.start();
            ours = tarvo::bench::askArtworkProvider(provider, idFor(urls[i]));
            cached.push_back(timer.nsecsElapsed() / 1000.0);
        };
        auto measureBare = [&] {
            timer.start();
            theirs = bareDecode(i);
            bare.push_back(timer.nsecsElapsed() / 1000.0);
        };
        if (i % 2 == 0) {
            measureOurs();
            measureBare();
        } else {
            measureBare();
            measureOurs();
        }
        timer.start();
        kept.push_back(bareDecode(i));
        bareKeeping.push_back(timer.nsecsElapsed() / 1000.0);
        if (ours.size() != theirs.size() || ours.isNull()) {
            std::fprintf(stderr, "image %d: %dx%d through the cache, %dx%d bare\n", i, ours.width(), ours.height(),
                         theirs.width(), theirs.height());
            return 1;
        }
    }
    kept.clear();
    const std::int64_t lruBytes = stack.memory().bytes();
    const int lruCount = stack.memory().count();

    std::vector<double> hits;
    const QString hot = idFor(urls[count - 1]);
    for (int i = 0; i < 200; ++i) {
        timer.start();
        tarvo::bench::askArtworkProvider(provider, hot);
        hits.push_back(timer.nsecsElapsed() / 1000.0);
    }

    const double cacheMedian = tarvo::bench::median(cached);
    const double bareMedian = tarvo::bench::median(bare);
    std::printf("allocator (as in the application): %s\n", qPrintable(tarvo::bench::allocatorName()));
    std::printf("posters: %d of 600x900 JPEG, decoded to %d px wide\n", count, kBound);
    std::printf("disk-cache hit through the provider, median: %.1f us\n", cacheMedian);
    std::printf("bare QImageReader scaled decode, median: %.1f us\n", bareMedian);
    std::printf("bare decode keeping every image, median: %.1f us\n", tarvo::bench::median(bareKeeping));
    std::printf("memory-cache hit through the provider, median: %.1f us\n", tarvo::bench::median(hits));
    std::printf("memory cache after %d posters: %d images, %lld bytes (caps %d images, %lld bytes)\n", count,
                lruCount, static_cast<long long>(lruBytes), stack.memory().maxEntries(),
                static_cast<long long>(stack.memory().maxBytes()));
    std::printf("ratio cache/bare: %.3f\n", cacheMedian / bareMedian);
    return 0;
}
