// One retro artwork element's load: the start delay, the two permits, the
// gate dropping the image and reloading it, changed inputs, and what each
// transfer outcome shows; with the decoder held where the timing matters.

#include "ui/screens/games/retro_artwork_image_load.h"

#include "data/games/retro_artwork_disk_cache.h"

#include "fakes/fake_clock.h"
#include "memory_artwork_cache.h"
#include "test_registry.h"

#include <server_core/shared_outcome.h>

#include <QBuffer>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::FakeClock;
using State = RetroArtworkImageLoad::State;

namespace retro_image_test {

// Downloads fail with the text given, or answer PNG bytes.
class ScriptedHttp : public RetroArtworkHttpClient {
public:
    // When set, each download fails with this text. It is looked at on each request, so it must be
    // set before the load starts.
    QString failure;
    QByteArray bytes;
    int requests = 0;
    // Ignores the address and the signal. The request is counted before it can fail, so failed
    // downloads count too; the exception reaches the caller when it awaits the task.
    QCoro::Task<QByteArray> getBytes(QUrl, std::shared_ptr<RetroArtworkCancellationSignal>) override
    {
        ++requests;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        co_return QByteArray(bytes); // a copy: QCoro moves from an lvalue

    }
    void close() override {}
};

// Encodes a real one-colour picture, so the worker's decoder has true PNG bytes to read. The same
// size gives the same bytes.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Sources made here differ only in their revision, which is enough to make one stale against
// another.
RetroArtworkSource artSource(const QString &revision = QStringLiteral("r1"))
{
    return RetroArtworkSource{QStringLiteral("http://h"), QStringLiteral("lib"), QStringLiteral("g1"),
                              QStringLiteral("boxart"), revision, RetroArtworkReadyState::thumbnailReady,
                              QUrl(QStringLiteral("/t/g1"))};
}

// Everything one load needs, on a fake clock. Members are initialised in the order they are
// declared, so the transport must stay below the gate, cache and http client it is given.
struct ImageRig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RetroArtworkActivityGate> gate = RetroArtworkActivityGate::create();
    std::shared_ptr<tarvo::test::MemoryArtworkCache> cache = std::make_shared<tarvo::test::MemoryArtworkCache>();
    std::shared_ptr<ScriptedHttp> http = std::make_shared<ScriptedHttp>();
    std::shared_ptr<RetroArtworkTransport> transport = RetroArtworkTransport::create(gate, cache, http);
    // Set: decodes wait for the test.
    std::shared_ptr<SharedOutcome<QImage>> heldDecode;
    int loadedCalls = 0;

    // At the default width of 200 this picture halves to 200 by 280.
    ImageRig() { http->bytes = png(400, 560); }

    // The decoder is chosen here, once per load, so heldDecode must be set before calling this.
    std::shared_ptr<RetroArtworkImageLoad> make(const RetroArtworkSource &source = artSource(), int width = 200)
    {
        RetroArtworkDecoder decoder = workerRetroArtworkDecoder();
        if (heldDecode) {
            auto held = heldDecode;
            decoder = [held](QByteArray, int) -> QCoro::Task<QImage> {
                co_return co_await SharedOutcome<QImage>::wait(held);
            };
        }
        auto load = RetroArtworkImageLoad::create({source, transport, gate, width}, clock, decoder);
        // Captures the rig, so the rig must outlive the load; the tests declare it first for that
        // reason.
        load->loaded = [this] { ++loadedCalls; };
        return load;
    }
};

} // namespace retro_image_test
using namespace retro_image_test;

class TestRetroArtworkImage : public QObject {
    Q_OBJECT

private slots:
    void decodesAtTheWidthAfterTheDelay()
    {
        ImageRig rig;
        auto load = rig.make();
        // The delay is 100 ms: after 99 not even the cache has been read.
        rig.clock->advance(99);
        QCOMPARE(rig.cache->reads, 0);
        rig.clock->advance(1);
        // Decoding runs on a worker, so the state is polled instead of checked at once.
        QTRY_COMPARE(load->state(), State::shown);
        QCOMPARE(load->image().size(), QSize(200, 280));
        QCOMPARE(rig.loadedCalls, 1);
        // Once the image is shown, the permits for transfer and decoding are all returned.
        QCOMPARE(rig.gate->outstandingPermits(), 0);
        // Narrower images are never enlarged.
        ImageRig small;
        small.http->bytes = png(100, 140);
        auto narrow = small.make();
        small.clock->advance(100);
        QTRY_COMPARE(narrow->state(), State::shown);
        QCOMPARE(narrow->image().width(), 100);
    }

    // Removal during the delay must also stop the pending start: 500 ms more bring neither a cache
    // read nor a request.
    void removedBeforeItsStartLoadsNothing()
    {
        ImageRig rig;
        auto load = rig.make();
        rig.clock->advance(50);
        load->remove();
        rig.clock->advance(500);
        QCOMPARE(rig.cache->reads, 0);
        QCOMPARE(rig.http->requests, 0);
    }

    void theGateDropsTheImageAndBringsItBack()
    {
        ImageRig rig;
        // Closed before the load exists, so the elapsed delay alone must not start anything.
        rig.gate->setGameplayActive(true);
        auto load = rig.make();
        rig.clock->advance(1000);
        QCOMPARE(rig.cache->reads, 0);
        // Opening starts at once, without the delay.
        rig.gate->setGameplayActive(false);
        QTRY_COMPARE(load->state(), State::shown);
        QCOMPARE(rig.http->requests, 1);
        rig.gate->setGameplayActive(true);
        QCOMPARE(load->state(), State::waiting);
        QVERIFY(load->image().isNull());
        // A dropped image holds no permit; the load waits for the gate to open and then runs again
        // from the beginning.
        QCOMPARE(rig.gate->outstandingPermits(), 0);
        rig.gate->setGameplayActive(false);
        QTRY_COMPARE(load->state(), State::shown);
        // Again from the cache.
        QCOMPARE(rig.http->requests, 1);
        QCOMPARE(rig.loadedCalls, 2);
    }

    // A page's decoded images: the same bytes at the same width and cut are
    // decoded once and shown as one image; the gate closing empties them.
    void samePictureDecodedOnce()
    {
        ImageRig rig;
        int decodes = 0;
        const RetroArtworkDecoder worker = workerRetroArtworkDecoder();
        // Counts at the call, then passes on the worker's own task. The count is captured by
        // reference, so it must outlive all loads that use this decoder.
        const RetroArtworkDecoder counting = [&decodes, worker](QByteArray bytes, int width) {
            ++decodes;
            return worker(std::move(bytes), width);
        };
        auto decoded = std::make_shared<RetroArtworkDecodedImages>();
        const auto make = [&](const QString &gameId, int width) {
            // Each game has its own cache key and address, yet the http client answers all of them
            // with the same bytes. Sharing must therefore go by the bytes and not by the key.
            const RetroArtworkSource source{QStringLiteral("http://h"), QStringLiteral("lib"), gameId,
                                            QStringLiteral("boxart"), QStringLiteral("r1"),
                                            RetroArtworkReadyState::thumbnailReady, QUrl(QStringLiteral("/t/") + gameId)};
            RetroArtworkImageLoad::Inputs inputs{source, rig.transport, rig.gate, width};
            // Seven fifths of the width, as in the 400 by 560 picture: 200 gives 280 and 120 gives
            // 168.
            inputs.shape = QSize(width, width * 7 / 5);
            inputs.shapeRadius = 6;
            inputs.decoded = decoded;
            return RetroArtworkImageLoad::create(std::move(inputs), rig.clock, counting);
        };
        auto first = make(QStringLiteral("g1"), 200);
        rig.clock->advance(100);
        QTRY_COMPARE(first->state(), State::shown);
        // Another game with the same bytes: no second decode, the same image.
        auto second = make(QStringLiteral("g2"), 200);
        rig.clock->advance(100);
        QTRY_COMPARE(second->state(), State::shown);
        QCOMPARE(decodes, 1);
        // Equal cache keys mean that both images share the same pixel data, not merely equal
        // pixels.
        QCOMPARE(second->image().cacheKey(), first->image().cacheKey());
        // Another width is another picture.
        auto narrow = make(QStringLiteral("g3"), 120);
        rig.clock->advance(100);
        QTRY_COMPARE(narrow->state(), State::shown);
        QCOMPARE(decodes, 2);
        QCOMPARE(decoded->count(), 2);
        rig.gate->setGameplayActive(true);
        QCOMPARE(decoded->count(), 0);
        rig.gate->setGameplayActive(false);
        QTRY_COMPARE(first->state(), State::shown);
        QTRY_COMPARE(second->state(), State::shown);
        // Not an exact number: the loads restart together, so it depends on timing how many decode
        // before one has a result to share. At least one new decode is certain, as the closing
        // gate emptied the shared images.
        QVERIFY(decodes >= 3);
    }

    // Holds the decoder so that the gate can close in the middle of a decode. The result that
    // arrives afterwards must neither be shown nor reported through loaded.
    void closingWhileDecodingAbandonsIt()
    {
        ImageRig rig;
        rig.heldDecode = std::make_shared<SharedOutcome<QImage>>();
        auto load = rig.make();
        rig.clock->advance(100);
        QTRY_COMPARE(load->state(), State::decoding);
        // A decoding load still holds one permit, which closing the gate must return without
        // waiting for the decoder.
        QCOMPARE(rig.gate->outstandingPermits(), 1);
        const int covering = 0;
        rig.gate->setRouteCovered(true, &covering);
        QCOMPARE(rig.gate->outstandingPermits(), 0);
        QImage decoded(10, 10, QImage::Format_ARGB32_Premultiplied);
        rig.heldDecode->setValue(decoded);
        QCOMPARE(load->state(), State::waiting);
        QVERIFY(load->image().isNull());
        QCOMPARE(rig.loadedCalls, 0);
    }

    void changedInputs()
    {
        ImageRig rig;
        auto load = rig.make();
        rig.clock->advance(100);
        QTRY_COMPARE(load->state(), State::shown);
        // An equal source (another token) with the same transport, gate and width: nothing.
        RetroArtworkSource same = artSource();
        // The address is not part of the comparison, so a changed token in it does not reload the
        // picture.
        same.address = QUrl(QStringLiteral("/t/g1?api_key=other"));
        load->setInputs({same, rig.transport, rig.gate, 200});
        QCOMPARE(load->state(), State::shown);
        // Another revision: dropped at once, loaded 100 ms later.
        load->setInputs({artSource("r2"), rig.transport, rig.gate, 200});
        QCOMPARE(load->state(), State::waiting);
        QVERIFY(load->image().isNull());
        rig.clock->advance(99);
        // The one request is still that of the first load; the new revision misses the cache and
        // makes the second.
        QCOMPARE(rig.http->requests, 1);
        rig.clock->advance(1);
        QTRY_COMPARE(load->state(), State::shown);
        QCOMPARE(rig.http->requests, 2);
    }

    // Failures end in failed and carry an error. A stale source and a cancellation are no
    // failures: the load goes back to waiting without one.
    void outcomes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("error");
        QTest::newRow("download fails") << "fail" << int(State::failed) << "connection refused";
        QTest::newRow("bytes no decoder reads") << "garbage" << int(State::failed) << "Artwork could not be decoded";
        QTest::newRow("stale source") << "stale" << int(State::waiting) << "";
        QTest::newRow("cancelled") << "cancel" << int(State::waiting) << "";
    }
    void outcomes()
    {
        QFETCH(QString, how);
        QFETCH(int, state);
        QFETCH(QString, error);
        ImageRig rig;
        if (how == "fail")
            rig.http->failure = QStringLiteral("connection refused");
        // The download itself succeeds here; the failure comes from the decoder.
        if (how == "garbage")
            rig.http->bytes = "not an image";
        if (how == "cancel")
            rig.heldDecode = std::make_shared<SharedOutcome<QImage>>();
        auto load = rig.make();
        // The transport moves to r9 while the load, made for r1, is still in its delay, so the
        // source is already stale when it starts.
        if (how == "stale")
            rig.transport->adoptSource(artSource("r9"));
        rig.clock->advance(100);
        if (how == "cancel") {
            QTRY_COMPARE(load->state(), State::decoding);
            rig.transport->cancelAll(); // nothing pending any more: the element keeps decoding
            rig.gate->setGameplayActive(true);
        }
        QTRY_COMPARE(int(load->state()), state);
        if (error.isEmpty()) {
            QVERIFY(!load->error());
        } else {
            // The error is a stored exception, so its text can be read only by throwing it again.
            // Looking for a part of the text allows for words around it.
            try {
                std::rethrow_exception(load->error());
            } catch (const std::exception &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
            }
        }
        // Whatever the outcome, no permit may stay behind.
        QCOMPARE(rig.gate->outstandingPermits(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestRetroArtworkImage)
#include "test_retro_artwork_image.moc"
