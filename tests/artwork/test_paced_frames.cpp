#include <QtTest>

#include "test_registry.h"

#include "data/artwork/paced_frames.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace tarvo;

namespace {

// A host whose frames the test runs by hand.
struct FrameHost {
    std::vector<std::function<void()>> callbacks;
    int requests = 0;

    PacedFrames::FrameRequest request()
    {
        return [this](std::function<void()> callback) {
            ++requests;
            callbacks.push_back(std::move(callback));
        };
    }
    void frame()
    {
        for (auto &callback : std::exchange(callbacks, {}))
            callback();
    }
};

} // namespace

class PacedFramesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A 64×64 animated GIF of three frames of 20 ms; `loop` as ffmpeg takes
    // it: 0 for ever, -1 played once.
    QString animation(int loop)
    {
        const QString path = m_dir.filePath(QStringLiteral("loop%1.gif").arg(loop));
        if (QFile::exists(path))
            return path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("testsrc=size=64x64:rate=50"), QStringLiteral("-frames:v"),
                      QStringLiteral("3"), QStringLiteral("-loop"), QString::number(loop), path});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return {};
        return path;
    }

    // Runs host frames until `done` or 200 frames.
    static void runFrames(FrameHost &host, const std::function<bool()> &done)
    {
        for (int i = 0; i < 200 && !done(); ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(!host.callbacks.empty() || done(), 10000);
            host.frame();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("no ffmpeg to make the animations");
    }

    // A still image is shown once decoded, at the bound, without waiting for
    // a frame, and its reader is let go.
    void stillImageShownOnce()
    {
        const QString path = m_dir.filePath(QStringLiteral("still.png"));
        QImage still(64, 48, QImage::Format_RGB32);
        still.fill(Qt::red);
        QVERIFY(still.save(path));
        FrameHost host;
        PacedFrames frames(path, 32, std::nullopt, host.request());
        QSignalSpy shown(&frames, &PacedFrames::frameShown);
        frames.addListener();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().value<QImage>().size(), QSize(32, 24));
        QVERIFY(!frames.holdsReader());
        QCOMPARE(host.requests, 0);
    }

    // Played once (loop count 0): each frame once, one host frame asked for
    // per animation frame, then the reader is let go. Looping for ever goes
    // on past the last frame.
    void loops_data()
    {
        QTest::addColumn<int>("loop");
        QTest::addColumn<bool>("endless");
        QTest::newRow("once") << -1 << false;
        QTest::newRow("for ever") << 0 << true;
    }
    void loops()
    {
        QFETCH(int, loop);
        QFETCH(bool, endless);
        const QString path = animation(loop);
        QVERIFY(!path.isEmpty());
        FrameHost host;
        PacedFrames frames(path, std::nullopt, std::nullopt, host.request());
        QSignalSpy shown(&frames, &PacedFrames::frameShown);
        frames.addListener();
        runFrames(host, [&] { return !frames.holdsReader() || frames.framesShown() >= 7; });
        if (endless) {
            QCOMPARE(frames.framesShown(), 7);
            QVERIFY(frames.holdsReader());
        } else {
            QCOMPARE(frames.framesShown(), 3);
            QVERIFY(!frames.holdsReader());
        }
        QCOMPARE(shown.count(), frames.framesShown());
        QCOMPARE(host.requests, frames.framesShown() + int(host.callbacks.size()));
        QCOMPARE(shown.first().first().value<QImage>().size(), QSize(64, 64));
    }

    // Without a listener no frame is asked for and none is shown; the frame
    // decoded ahead is shown at the first host frame after a listener comes
    // back.
    void restsWithoutListeners()
    {
        const QString path = animation(0);
        QVERIFY(!path.isEmpty());
        FrameHost host;
        PacedFrames frames(path, std::nullopt, std::nullopt, host.request());
        frames.addListener();
        runFrames(host, [&] { return frames.framesShown() >= 2; });
        frames.removeListener();
        QTRY_VERIFY(!frames.decoding());
        host.frame(); // a frame asked for before: nothing is shown
        QCOMPARE(frames.framesShown(), 2);
        QVERIFY(!frames.timerPending());
        QVERIFY(!frames.frameRequested());
        const int requests = host.requests;

        frames.addListener();
        QCOMPARE(host.requests, requests + 1);
        host.frame();
        QCOMPARE(frames.framesShown(), 3);
    }

    // A file that does not decode fails, and nothing more is asked for.
    void undecodableFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.gif"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("GIF89a not really");
        file.close();
        FrameHost host;
        PacedFrames frames(path, std::nullopt, std::nullopt, host.request());
        QSignalSpy failed(&frames, &PacedFrames::failed);
        frames.addListener();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!frames.holdsReader());
        QCOMPARE(host.requests, 0);
    }
};

TARVO_TEST_MAIN(PacedFramesTest)
#include "test_paced_frames.moc"
