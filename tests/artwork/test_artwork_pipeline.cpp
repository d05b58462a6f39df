// The "art" image provider over the artwork pipeline: ids, the memory, disk
// and network steps, bounded decoding, headers, cancelling and bad files.
#include "artwork_rig.h"

#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_disk_cache.h"

#include <fakes/await_task.h>
#include <server_core/http_client_exception.h>

#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Closes the pipeline just before the next call posted to the application
// object runs: where a finished decode's waiter resumes.
class CloseBeforePostedCall : public QObject {
public:
    explicit CloseBeforePostedCall(std::unique_ptr<ArtworkPipeline> &pipeline) : m_pipeline(pipeline)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CloseBeforePostedCall() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            m_pipeline.reset();
        return false;
    }

private:
    std::unique_ptr<ArtworkPipeline> &m_pipeline;
};

QCoro::Task<QString> loadOutcome(ArtworkPipeline *pipeline, ArtworkRequest request)
{
    try {
        const QImage image = co_await pipeline->load(std::move(request));
        co_return image.isNull() ? QStringLiteral("null") : QStringLiteral("loaded");
    } catch (const HttpClientException &error) {
        co_return error.message();
    }
}

} // namespace

class ArtworkPipelineTest : public QObject {
    Q_OBJECT

private slots:
    void imageIds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<int>("radius"); // 0: square corners
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("foreground");
        QTest::newRow("width") << "http://127.0.0.1:1/Items/a/Images/Primary?maxWidth=300" << 240 << 0 << "normal"
                               << false << 0 << QSize() << "w240/normal/" << false;
        QTest::newRow("height, high, auth") << "https://h/x?a=b&c=%20d" << 0 << 300 << "high" << true << 0 << QSize()
                                            << "h300/high+auth/" << false;
        QTest::newRow("both, low") << "http://h/x" << 100 << 50 << "low" << false << 0 << QSize() << "w100h50/low/"
                                   << false;
        QTest::newRow("full, local path") << "/home/u/.cache/poster 1.jpg" << 0 << 0 << "normal" << false << 0
                                          << QSize() << "full/normal/" << false;
        QTest::newRow("windows path") << "C:\\Users\\u\\poster.jpg" << 64 << 0 << "normal" << false << 0 << QSize()
                                      << "w64/normal/" << false;
        QTest::newRow("rounded card") << "http://h/x" << 320 << 0 << "normal" << false << 10 << QSize(150, 225)
                                      << "w320-r10-150x225/normal/" << false;
        QTest::newRow("full, circle") << "http://h/x" << 0 << 0 << "low" << false << 60 << QSize(120, 120)
                                      << "full-r60-120x120/low/" << false;
        QTest::newRow("photo on screen") << "http://h/photo" << 1920 << 0 << "normal" << true << 0 << QSize()
                                         << "w1920/normal+auth+fg/" << true;
    }
    void imageIds()
    {
        QFETCH(QString, source);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, priority);
        QFETCH(bool, auth);
        QFETCH(int, radius);
        QFETCH(QSize, box);
        QFETCH(QString, prefix);
        QFETCH(bool, foreground);
        ArtworkRequest request;
        request.source = source;
        if (width)
            request.width = width;
        if (height)
            request.height = height;
        if (radius)
            request.rounding = ArtworkRounding{radius, box.width(), box.height()};
        request.priority = *parseImageFetchPriority(priority);
        request.withAuthorization = auth;
        request.foreground = foreground;
        const QString id = artworkImageId(request);
        QVERIFY2(id.startsWith(prefix), qPrintable(id));
        // Nothing in the id that URL handling could change on the way.
        QVERIFY(QUrl(QStringLiteral("image://art/") + id).path().mid(1) == id);
        QCOMPARE(parseArtworkImageId(id), std::optional<ArtworkRequest>(request));
    }

    void badIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("two parts") << "w100/normal";
        QTest::newRow("zero width") << "w0/normal/aHR0cA";
        QTest::newRow("unknown bound") << "x100/normal/aHR0cA";
        QTest::newRow("unknown priority") << "full/urgent/aHR0cA";
        QTest::newRow("priority case") << "full/High/aHR0cA";
        QTest::newRow("not base64") << "full/normal/@@@";
        QTest::newRow("extra part") << "full/normal/aHR0cA/x";
        QTest::newRow("rounding without a bound") << "-r10-150x225/normal/aHR0cA";
        QTest::newRow("radius past half the box") << "w100-r80-150x150/normal/aHR0cA";
        QTest::newRow("empty box") << "w100-r10-0x225/normal/aHR0cA";
        QTest::newRow("no radius") << "w100-r0-150x225/normal/aHR0cA";
        QTest::newRow("foreground before auth") << "full/normal+fg+auth/aHR0cA";
    }
    void badIds()
    {
        QFETCH(QString, id);
        QCOMPARE(parseArtworkImageId(id), std::nullopt);
        ArtworkRig rig;
        const auto answer = rig.ask(id);
        QVERIFY(answer.finished);
        QVERIFY(answer.image.isNull());
        QVERIFY(!answer.error.isEmpty());
    }

    // Network, then disk, then memory: one download; each bound (and each
    // rounding) is its own decode, never larger than the image.
    void cacheSteps()
    {
        ArtworkRig rig;
        const QString url = rig.image(0, 100); // a 100 x 150 image
        auto first = rig.ask(artId(url, 60));
        QVERIFY2(first.finished && first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.image.size(), QSize(60, 90));
        QCOMPARE(rig.imageRequests().size(), 1);
        QCOMPARE(rig.imageRequests()[0].header("User-Agent"), QByteArray("TarvoTV-test/1.0"));

        QCOMPARE(rig.ask(artId(url, 60)).image.size(), QSize(60, 90));   // memory
        QCOMPARE(rig.ask(artId(url, 400)).image.size(), QSize(100, 150)); // disk, not enlarged
        QCOMPARE(rig.ask(artId(url)).image.size(), QSize(100, 150));
        // A size the Image asks for applies only without a bound in the id.
        QCOMPARE(rig.ask(artId(url), QSize(50, 0)).image.size(), QSize(50, 75));
        QCOMPARE(rig.ask(artId(url, 60), QSize(20, 0)).image.size(), QSize(60, 90));
        // Rounded corners are a decode of their own, cut into the image.
        ArtworkRequest rounded;
        rounded.source = url;
        rounded.width = 60;
        rounded.rounding = ArtworkRounding{5, 40, 60};
        const QImage corners = rig.ask(artworkImageId(rounded)).image;
        QCOMPARE(corners.size(), QSize(60, 90));
        QCOMPARE(qAlpha(corners.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(corners.pixel(30, 45)), 255);
        QCOMPARE(rig.imageRequests().size(), 1);
        QCOMPARE(rig.stack->memory().count(), 5);

        // Dropped from memory in every size; the disk keeps the file.
        QCOMPARE(rig.stack->pipeline().evict(url), 5);
        QCOMPARE(rig.ask(artId(url, 60)).image.size(), QSize(60, 90));
        QCOMPARE(rig.imageRequests().size(), 1);
    }

    // Concurrent asks of one image and bound share one download and decode.
    void concurrentAsks()
    {
        ArtworkRig rig;
        const QString id = artId(rig.image(1), 80);
        std::vector<std::unique_ptr<QQuickImageResponse>> responses;
        for (int i = 0; i < 5; ++i)
            responses.emplace_back(rig.provider->requestImageResponse(id, {}));
        for (auto &response : responses) {
            QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
            QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 || response->textureFactory(), 20000);
            std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
            QVERIFY(factory);
            QCOMPARE(factory->image().width(), 80);
        }
        QCOMPARE(rig.imageRequests().size(), 1);
    }

    // A downloaded file's path as source: read from disk at its bound.
    void localFiles()
    {
        ArtworkRig rig;
        const QString path = rig.dir.filePath(QStringLiteral("poster file.png"));
        QImage source(300, 450, QImage::Format_RGB32);
        source.fill(Qt::darkGreen);
        QVERIFY(source.save(path));
        QCOMPARE(rig.ask(artId(path, 120, ImageFetchPriority::Low, true)).image.size(), QSize(120, 180));
        const auto missing = rig.ask(artId(rig.dir.filePath(QStringLiteral("gone.png")), 120));
        QVERIFY(missing.image.isNull());
        QVERIFY(!missing.error.isEmpty());
        QVERIFY(rig.imageRequests().isEmpty());

        // Only the app's own files are read: a readable image elsewhere, or a
        // source of another kind, is refused without being opened.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside.png"));
        QVERIFY(source.save(outside));
        for (const QString &refused : {outside, QUrl::fromLocalFile(outside).toString(),
                                       rig.dir.filePath(QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName()
                                                        + QStringLiteral("/outside.png")),
                                       QStringLiteral("ftp://127.0.0.1/x.png")}) {
            const auto answer = rig.ask(artId(refused, 120));
            QVERIFY2(answer.image.isNull(), qPrintable(refused));
            QVERIFY2(answer.error.contains(QLatin1String("Refused")), qPrintable(answer.error));
        }
        QVERIFY(rig.imageRequests().isEmpty());
    }

    // The offline store's image folder joins the readable folders once it is
    // known; a path leaving it, or another folder, stays refused.
    void offlineImageFolder()
    {
        ArtworkRig rig;
        QTemporaryDir offline;
        QVERIFY(QDir(offline.path()).mkpath(QStringLiteral("images/film")));
        const QString poster = offline.filePath(QStringLiteral("images/film/poster.png"));
        const QString beside = offline.filePath(QStringLiteral("beside.png"));
        QImage source(200, 300, QImage::Format_RGB32);
        source.fill(Qt::darkBlue);
        QVERIFY(source.save(poster));
        QVERIFY(source.save(beside));
        QVERIFY(rig.ask(artId(poster, 100)).error.contains(QLatin1String("Refused")));

        rig.readableFolders = {offline.filePath(QStringLiteral("images"))};
        QCOMPARE(rig.ask(artId(poster, 100)).image.size(), QSize(100, 150));
        // The offline artwork's file URL reads the same file.
        QCOMPARE(rig.ask(artId(QUrl::fromLocalFile(poster).toString(), 90)).image.size(), QSize(90, 135));
        for (const QString &refused : {beside, offline.filePath(QStringLiteral("images/../beside.png")),
                                       QUrl::fromLocalFile(beside).toString()}) {
            const auto answer = rig.ask(artId(refused, 100));
            QVERIFY2(answer.image.isNull(), qPrintable(refused));
            QVERIFY2(answer.error.contains(QLatin1String("Refused")), qPrintable(answer.error));
        }
    }

    // Credentials go out only where the request asks for them.
    void authorizationWhereAsked()
    {
        ArtworkRig rig;
        QVERIFY(!rig.ask(artId(rig.image(0), 60, ImageFetchPriority::High, true)).image.isNull());
        QVERIFY(!rig.ask(artId(rig.image(1), 60)).image.isNull());
        const auto requests = rig.imageRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].header("Authorization"), QByteArray("MediaBrowser Token=\"secret\""));
        QVERIFY(requests[1].header("Authorization").isEmpty());
        for (const FakeRequest &r : requests) {
            QCOMPARE(r.header("User-Agent"), QByteArray("TarvoTV-test/1.0"));
            QVERIFY(r.header("x-velkora-image-priority").isEmpty());
        }
    }

    // An image the engine no longer wants leaves the scheduler's queue, and
    // the response still finishes.
    void cancelWhileWaiting()
    {
        ArtworkRig rig(true);
        rig.server.http().setLatency(300);
        std::vector<std::unique_ptr<QQuickImageResponse>> running;
        for (int i = 0; i < 2; ++i)
            running.emplace_back(rig.provider->requestImageResponse(artId(rig.image(i), 60), {}));
        std::unique_ptr<QQuickImageResponse> waiting(rig.provider->requestImageResponse(artId(rig.image(2), 60), {}));
        QSignalSpy finished(waiting.get(), &QQuickImageResponse::finished);
        QTRY_COMPARE(rig.stack->scheduler().waiting(), 1);
        waiting->cancel();
        QTRY_VERIFY(finished.count() == 1);
        QCOMPARE(rig.stack->scheduler().waiting(), 0);
        QVERIFY(!waiting->errorString().isEmpty());
        for (auto &response : running) {
            QSignalSpy done(response.get(), &QQuickImageResponse::finished);
            QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 || !response->errorString().isEmpty()
                                         || std::unique_ptr<QQuickTextureFactory>(response->textureFactory()),
                                     20000);
        }
        QTRY_COMPARE(rig.stack->scheduler().running(), 0);
        QCOMPARE(rig.imageRequests().size(), 2);
    }

    // Two sizes of one image share its download: one of them given up, the
    // download goes on for the other.
    void cancelOneOfShared()
    {
        ArtworkRig rig(true);
        rig.server.http().setLatency(300);
        std::vector<std::unique_ptr<QQuickImageResponse>> running;
        for (int i = 0; i < 2; ++i)
            running.emplace_back(rig.provider->requestImageResponse(artId(rig.image(i), 60), {}));
        QTRY_COMPARE(rig.stack->scheduler().running(), 2);
        std::unique_ptr<QQuickImageResponse> small(rig.provider->requestImageResponse(artId(rig.image(2), 40), {}));
        std::unique_ptr<QQuickImageResponse> large(rig.provider->requestImageResponse(artId(rig.image(2), 80), {}));
        QSignalSpy smallDone(small.get(), &QQuickImageResponse::finished);
        QSignalSpy largeDone(large.get(), &QQuickImageResponse::finished);
        QTRY_COMPARE(rig.stack->scheduler().waiting(), 1);
        small->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(largeDone.count() == 1, 20000);
        std::unique_ptr<QQuickTextureFactory> factory(large->textureFactory());
        QVERIFY2(factory, qPrintable(large->errorString()));
        QCOMPARE(factory->image().width(), 80);
        QTRY_COMPARE(smallDone.count(), 1);
        QCOMPARE(rig.imageRequests().size(), 3);
    }

    // A cached file that no longer decodes is downloaded again; a body that
    // is not an image is a load error and leaves nothing behind.
    void badFiles()
    {
        ArtworkRig rig;
        const QString url = rig.image(0);
        QVERIFY(!rig.ask(artId(url, 60)).image.isNull());
        const QString cached = *rig.stack->disk().freshFile(url);
        QFile file(cached);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not an image any more");
        file.close();
        rig.stack->pipeline().evict(url);
        QCOMPARE(rig.ask(artId(url, 60)).image.size(), QSize(60, 90));
        QCOMPARE(rig.imageRequests().size(), 2);
        // A load still holding the broken file's path, finding it broken in
        // turn, leaves the file just downloaded in its place alone.
        const QString fetched = *rig.stack->disk().freshFile(url);
        QVERIFY(fetched != cached);
        rig.stack->disk().discard(url, cached);
        QCOMPARE(rig.stack->disk().freshFile(url), std::optional<QString>(fetched));
        rig.stack->pipeline().evict(url);
        QCOMPARE(rig.ask(artId(url, 40)).image.size(), QSize(40, 60));
        QCOMPARE(rig.imageRequests().size(), 2);

        rig.server.http().addFault("GET", QStringLiteral("/Images/"),
                                   FakeResponse::text("<html>sign in</html>", 200, "image/png"));
        const auto bad = rig.ask(artId(rig.image(1), 60));
        QVERIFY(bad.image.isNull());
        QVERIFY(!bad.error.isEmpty());
        QCOMPARE(rig.stack->disk().freshFile(rig.image(1)), std::nullopt);
        QCOMPARE(rig.stack->scheduler().running(), 0);
    }

    // A fresh cached file removed behind the index's back is downloaded
    // again, whether the image is decoded or its file asked for: the UI
    // thread trusts the index, and the worker that reads the file finds it gone.
    void goneFilesAreDownloadedAgain_data()
    {
        QTest::addColumn<bool>("asFile");
        QTest::newRow("decoded image") << false;
        QTest::newRow("file") << true;
    }
    void goneFilesAreDownloadedAgain()
    {
        QFETCH(bool, asFile);
        ArtworkRig rig;
        const QString url = rig.image(0);
        QVERIFY(!rig.ask(artId(url, 60)).image.isNull());
        const QString cached = *rig.stack->disk().freshFile(url);
        QVERIFY(QFile::remove(cached));
        rig.stack->pipeline().evict(url);
        if (asFile) {
            ArtworkRequest request;
            request.source = url;
            const QString path = awaitTask(rig.stack->pipeline().file(request));
            QVERIFY2(QFile::exists(path), qPrintable(path));
        } else {
            QCOMPARE(rig.ask(artId(url, 60)).image.size(), QSize(60, 90));
        }
        QCOMPARE(rig.imageRequests().size(), 2);
        QVERIFY(QFile::exists(*rig.stack->disk().freshFile(url)));
    }

    // A decode the user waits for on its own (the photo in the viewer) runs
    // at the process's priority; the others (posters of a row coming into
    // view) at ten steps below it, behind the frames.
    void foregroundDecodesKeepThePriority()
    {
#ifndef Q_OS_LINUX
        QSKIP("thread priorities are read from /proc");
#else
        ArtworkRig rig;
        QVERIFY(!rig.ask(artId(rig.image(0), 40)).image.isNull());
        ArtworkRequest shown;
        shown.source = rig.image(1);
        shown.width = 40;
        shown.foreground = true;
        QVERIFY(!rig.ask(artworkImageId(shown)).image.isNull());
        errno = 0;
        const int own = getpriority(PRIO_PROCESS, 0);
        QCOMPARE(errno, 0);
        QHash<QString, QList<int>> niceness; // by thread name
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QFileInfo &task : tasks.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(task.filePath() + QStringLiteral("/comm"));
            QFile stat(task.filePath() + QStringLiteral("/stat"));
            if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
                continue;
            // The fields after the name: state is the first, niceness the 17th.
            const QByteArray fields = stat.readAll();
            const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
            if (after.size() > 16)
                niceness[QString::fromUtf8(comm.readAll().trimmed())].append(after[16].toInt());
        }
        const QList<int> background = niceness.value(QStringLiteral("artwork decode"));
        const QList<int> foreground = niceness.value(QStringLiteral("artwork shown"));
        QVERIFY2(!background.isEmpty() && !foreground.isEmpty(), qPrintable(niceness.keys().join(u',')));
        for (int value : background)
            QCOMPARE(value, std::min(19, own + 10));
        for (int value : foreground)
            QCOMPARE(value, own);
#endif
    }

    // The memory cache stays within its count cap, least recently used out.
    void memoryCaps()
    {
        ArtworkRig rig;
        rig.stack->memory().setLimits(3, 64LL * 1024 * 1024);
        for (int i = 0; i < 5; ++i)
            QVERIFY(!rig.ask(artId(rig.image(i), 40)).image.isNull());
        QCOMPARE(rig.stack->memory().count(), 3);
        ArtworkRequest first;
        first.source = rig.image(0);
        first.width = 40;
        QCOMPARE(rig.stack->pipeline().cached(first), std::nullopt);
        first.source = rig.image(4);
        QVERIFY(rig.stack->pipeline().cached(first));
    }

    // A decode whose result is on its way back as the pipeline closes
    // stores nothing in the memory cache, which may be gone by then too (an
    // application shut down and started again in one process), and the load
    // fails as cancelled.
    void decodeEndingAfterClose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("poster.png"));
        QImage source(60, 90, QImage::Format_RGB32);
        source.fill(Qt::darkRed);
        QVERIFY(source.save(path));
        ImageLru memory(10, 64LL * 1024 * 1024);
        ArtworkPipeline::Collaborators c;
        c.memory = &memory;
        c.ownFolders = {dir.path()};
        auto pipeline = std::make_unique<ArtworkPipeline>(std::move(c));
        ArtworkRequest request;
        request.source = path;
        request.width = 60;
        QCoro::Task<QString> outcome = loadOutcome(pipeline.get(), request);
        CloseBeforePostedCall closer(pipeline);
        QCOMPARE(awaitTask(std::move(outcome)), QStringLiteral("Artwork pipeline closed"));
        QVERIFY(!pipeline);
        QCOMPARE(memory.count(), 0);
    }

    // A precache lands in memory at the width its display needs; a failed one
    // ends quietly with no image.
    void precache()
    {
        ArtworkRig rig;
        const QString url = rig.image(0, 1000); // a 1000 x 1500 image
        const QImage image = awaitTask(rig.stack->pipeline().precache(url, 150, 1.5));
        QCOMPARE(image.size(), QSize(240, 360));
        ArtworkRequest shown;
        shown.source = url;
        shown.width = 240;
        QVERIFY(rig.stack->pipeline().cached(shown));

        rig.server.http().addFault("GET", QStringLiteral("/Images/"), FakeResponse::text("gone", 404));
        QVERIFY(awaitTask(rig.stack->pipeline().precache(rig.image(1, 1000), 150, 1.5)).isNull());
        QCOMPARE(rig.stack->scheduler().running(), 0);
    }
};

TARVO_TEST_MAIN(ArtworkPipelineTest)
#include "test_artwork_pipeline.moc"
