// The engine's picture: one frame through the software render API headless,
// and under a virtual display the OpenGL video items, black before the first
// frame and showing the clip after it, two items fed by one output, a stream
// opened before the window's next frame still showing its picture, and an
// item that fills its window drawing straight into it (beneath what lies
// above it) unless it is clipped, translucent or inside a layer, and the
// picture unchanged by how the scene drew the words above it; an item made
// again while its clip plays keeps the picture.
// With TARVO_VIDEO_SHOTS=<folder> the window is saved as PNGs.
#include "playback/backend/mpv_player_backend.h"

#include "engine_reads.h"
#include "playback/engine/mpv_core.h"
#include "playback/video/mpv_video_item.h"
#include "playback/video/mpv_video_output.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_clock.h"
#include "test_clips.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Distinct colours in an image area (the test picture has many; black has one).
int colourCount(const QImage &image, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    }
    return int(colours.size());
}

// Distinct colours along one row (the test picture's gradient band, 80 % down, has many).
int rowColours(const QImage &image, int y, int left, int right)
{
    QSet<QRgb> colours;
    for (int x = left; x <= right; ++x)
        colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return int(colours.size());
}

bool allBlack(const QImage &image, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            if (qGray(image.pixel(x, y)) > 8)
                return false;
        }
    }
    return true;
}

void save(const QImage &image, const char *name)
{
    const QString folder = qEnvironmentVariable("TARVO_VIDEO_SHOTS");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

MediaOpenRequest clipRequest(const QString &path)
{
    MediaOpenRequest r;
    r.url = QUrl::fromLocalFile(path).toString();
    return r;
}

} // namespace

class TestVideoOutput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;

    // The test's clips, no sound device, software decoding.
    MpvPlayerBackend::Options clipOptions() const
    {
        MpvPlayerBackend::Options options;
        options.localMediaFolders = {m_dir.path()};
        options.audioOutput = "null";
        options.engine = {{"hwdec", "no"}};
        return options;
    }

private slots:
    void initTestCase()
    {
        // Before any window exists.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        m_clip = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(makeVideoClip(m_clip, 320, 180, 10));
    }

    void softwareFrame()
    {
        MpvPlayerBackend::Options options = clipOptions();
        options.softwareVideo = true;
        MpvPlayerBackend backend(nullptr, options);
        QVERIFY(backend.core());
        QTRY_VERIFY_WITH_TIMEOUT(backend.core()->isStarted(), 20000);
        MpvVideoOutput *output = backend.videoOutput();
        QVERIFY(output);
        const QImage before = output->renderSoftware(QSize(160, 90));
        QVERIFY(!before.isNull());
        QVERIFY(allBlack(before));

        QSignalSpy frames(output, &MpvVideoOutput::frameAvailable);
        QSignalSpy loaded(&backend, &PlayerBackend::loaded);
        backend.open(clipRequest(m_clip));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 20000);
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT((frame = output->renderSoftware(QSize(160, 90)), colourCount(frame) > 8), 20000);
        QCOMPARE(frame.size(), QSize(160, 90));
        save(frame, "software-frame");
        // Upright: the gradient band is near the bottom, not the top.
        QVERIFY(rowColours(frame, 72, 20, 140) > rowColours(frame, 18, 20, 140) + 8);
    }

    // A song whose file carries its cover as a picture plays where no video
    // item draws (the music player): the picture is no video to open an
    // output for, so the song neither fails nor waits for one.
    void songWithItsCoverPlaysWithoutAVideoItem()
    {
        const QString cover = m_dir.filePath(QStringLiteral("cover.png"));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(cover));
        const QString song = m_dir.filePath(QStringLiteral("song.mp3"));
        QVERIFY(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=4"), QStringLiteral("-i"), cover,
                           QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:v"),
                           QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-c:v"), QStringLiteral("png"),
                           QStringLiteral("-disposition:v"), QStringLiteral("attached_pic"), song}));
        MpvPlayerBackend::Options options = clipOptions();
        MpvPlayerBackend backend(nullptr, options);
        QSignalSpy loaded(&backend, &PlayerBackend::loaded);
        QSignalSpy failed(&backend, &PlayerBackend::failed);
        QSignalSpy positions(&backend, &PlayerBackend::positionChanged);
        MediaOpenRequest request = clipRequest(song);
        request.autoPlay = true;
        backend.open(request);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.constLast().at(0).toLongLong() > 500, 20000);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.constFirst().at(0).toString()));
    }

    // The engine is made with the screen and playback asked for at once: a
    // stream opened before the window has drawn the item waits for the render
    // context rather than opening without video (the engine's "No render
    // context set"); an item that is not shown holds nothing back, and a
    // window that does not draw holds it back only for a while: the stream
    // starts without video and gets it once the window draws; the backend
    // says meanwhile that its picture does not show. An item shown only once
    // the stream was handed over (the player's page laid out a moment after
    // the open) finds it playing without video, and it gets its video then.
    void openBeforeTheFirstFrame_data()
    {
        QTest::addColumn<QString>("windowShown");
        QTest::addColumn<bool>("itemShown");
        QTest::newRow("window already up") << "before" << true;
        QTest::newRow("window shown in the same turn") << "same turn" << true;
        QTest::newRow("window shown later") << "later" << true;
        QTest::newRow("hidden item") << "before" << false;
        QTest::newRow("window shown after the wait") << "after the wait" << true;
        QTest::newRow("item shown after the open") << "item after the open" << true;
    }

    void openBeforeTheFirstFrame()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the OpenGL video item draws only on a (virtual) display");
        QFETCH(QString, windowShown);
        QFETCH(bool, itemShown);
        const QString media = m_dir.filePath(QStringLiteral("served"));
        QVERIFY(QDir().mkpath(media));
        FakeMediaServer server(FakeMediaServerOptions{.mediaDir = media});
        QVERIFY(server.start());
        const QString movie = server.itemIds(QStringLiteral("Movie")).first();
        // Started without video, the clip plays on its sound meanwhile.
        const bool afterTheWait = windowShown == QLatin1String("after the wait");
        const bool itemLater = windowShown == QLatin1String("item after the open");
        const QString served = media + QLatin1Char('/') + movie + (afterTheWait ? QStringLiteral(".mkv") : QStringLiteral(".mp4"));
        QFile::remove(media + QLatin1Char('/') + movie + QStringLiteral(".mp4"));
        QFile::remove(media + QLatin1Char('/') + movie + QStringLiteral(".mkv"));
        if (afterTheWait)
            QVERIFY(makeTracksClip(served, 5));
        else
            QVERIFY(QFile::copy(m_clip, served));

        MpvPlayerBackend::Options options = clipOptions();
        auto clock = std::make_shared<FakeClock>();
        options.clock = clock;
        MpvPlayerBackend backend(nullptr, options);
        QQuickWindow window;
        window.resize(340, 200);
        MpvVideoItem item(window.contentItem());
        item.setSize(QSizeF(320, 180));
        item.setPosition(QPointF(10, 10));
        item.setVisible(itemShown && !itemLater);
        if (windowShown == QLatin1String("before") || itemLater) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }

        QSignalSpy loaded(&backend, &PlayerBackend::loaded);
        QSignalSpy failed(&backend, &PlayerBackend::failed);
        MpvCore *core = backend.core();
        QVERIFY(core);
        item.setOutput(backend.videoOutput());
        if (windowShown == QLatin1String("same turn"))
            window.show();
        MediaOpenRequest request;
        request.url = server.baseUrl() + QStringLiteral("/Videos/") + movie + QStringLiteral("/stream?static=true");
        // Nothing is handed to the engine before the picture can be drawn:
        // an item shown in time has its render context when the file is up.
        bool drawableWhenLoaded = false;
        connect(&backend, &PlayerBackend::loaded, this,
                [&] { drawableWhenLoaded = backend.videoOutput()->isReady(); });
        if (itemShown && !afterTheWait)
            QTest::failOnWarning(QRegularExpression(QStringLiteral("No render context")));
        backend.open(request);
        QTRY_VERIFY_WITH_TIMEOUT(core->isStarted(), 20000);
        if (!itemShown) {
            // Handed over at once (the engine then fails its video output
            // or plays on: nothing was held back either way).
            QTRY_COMPARE_WITH_TIMEOUT(engineProperty(core, QStringLiteral("playlist-count")).toInt(), 1, 20000);
            return;
        }
        if (windowShown == QLatin1String("later"))
            window.show();
        if (itemLater) {
            // Handed over at once, as no item was about to draw, and up
            // before the item shows.
            QTRY_VERIFY_WITH_TIMEOUT(loaded.size() + failed.size() > 0, 20000);
            item.setVisible(true);
        }
        if (afterTheWait) {
            clock->advance(MpvPlayerBackend::kVideoWaitMs - 1);
            QCOMPARE(engineProperty(core, QStringLiteral("playlist-count")).toInt(), 0);
            clock->advance(1);
            QTRY_COMPARE_WITH_TIMEOUT(engineProperty(core, QStringLiteral("playlist-count")).toInt(), 1, 20000);
        }

        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() + failed.size() > 0, 20000);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(loaded.size(), 1);
        if (!itemShown)
            return;
        if (!itemLater)
            QCOMPARE(drawableWhenLoaded, !afterTheWait);
        // The backend says whether the picture shows (what a group member
        // asks before it tells the group it is ready).
        QSignalSpy picture(&backend, &PlayerBackend::pictureChanged);
        if (afterTheWait) {
            QVERIFY(!backend.videoOutput()->isReady());
            QTRY_VERIFY_WITH_TIMEOUT(!backend.showsPicture(), 10000);
            window.show();
        }
        QTRY_VERIFY_WITH_TIMEOUT(backend.videoOutput()->isReady(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(engineProperty(core, QStringLiteral("vid")).toString(), QStringLiteral("1"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(backend.showsPicture(), 20000);
        if (afterTheWait)
            QVERIFY(!picture.isEmpty());
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = window.grabWindow(), colourCount(shot, QRect(10, 10, 320, 180)) > 8), 20000);
    }

    void openGlItemsShowTheClip()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the OpenGL video item draws only on a (virtual) display");
        MpvPlayerBackend::Options options = clipOptions();
        MpvPlayerBackend backend(nullptr, options);
        QVERIFY(backend.core());

        QQuickWindow window;
        window.resize(660, 200);
        window.setColor(QColor(40, 40, 60));
        // One output, two items (a player and a mini player).
        MpvVideoItem big(window.contentItem());
        big.setSize(QSizeF(320, 180));
        big.setPosition(QPointF(10, 10));
        MpvVideoItem small(window.contentItem());
        small.setSize(QSizeF(160, 90));
        small.setPosition(QPointF(400, 10));
        big.setOutput(backend.videoOutput());
        small.setOutput(backend.videoOutput());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = window.grabWindow(), backend.videoOutput()->itemCount() == 2), 20000);
        QVERIFY(allBlack(shot, QRect(10, 10, 320, 180)));
        save(shot, "before-first-frame");

        QSignalSpy loaded(&backend, &PlayerBackend::loaded);
        backend.open(clipRequest(m_clip));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        QVERIFY(backend.videoOutput()->isReady());
        QTRY_VERIFY_WITH_TIMEOUT((shot = window.grabWindow(), colourCount(shot, QRect(10, 10, 320, 180)) > 8
                                                                  && colourCount(shot, QRect(400, 10, 160, 90)) > 8),
                                 20000);
        save(shot, "playing");
        // Upright, as the software frame.
        QVERIFY(rowColours(shot, 10 + 144, 40, 300) > rowColours(shot, 10 + 36, 40, 300) + 8);
        // The background around the items stays as it was.
        QCOMPARE(shot.pixelColor(5, 195).rgb() & 0xFFFFFF, QColor(40, 40, 60).rgb() & 0xFFFFFF);
    }

    // A card's picture made again while its clip plays (its delegate
    // re-created: the old item goes and a new one comes in the same turn, so
    // the window drops the old node and makes the new one in one sync). The
    // clip has no sound, so an engine that lost its video output would have
    // nothing left to play and end the file. The picture comes back in the
    // new item and the render context is never given up; an item removed
    // with none to follow, or a window that goes, still frees it.
    void replacedItem_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("replaced in one turn") << "replaced";
        QTest::newRow("replaced by two in one turn") << "replaced by two";
        QTest::newRow("removed") << "removed";
        QTest::newRow("window destroyed") << "window destroyed";
    }

    void replacedItem()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the OpenGL video item draws only on a (virtual) display");
        QFETCH(QString, change);
        const QString silent = m_dir.filePath(QStringLiteral("silent.mp4"));
        if (!QFile::exists(silent)) {
            QVERIFY(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=duration=30:size=320x180:rate=25"), QStringLiteral("-an"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("25"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), silent}));
        }
        MpvPlayerBackend::Options options = clipOptions();
        MpvPlayerBackend backend(nullptr, options);
        QVERIFY(backend.core());
        MpvVideoOutput *output = backend.videoOutput();

        auto window = std::make_unique<QQuickWindow>();
        window->resize(340, 200);
        const QRect area(10, 10, 320, 180);
        const auto makeItem = [&] {
            auto *item = new MpvVideoItem(window->contentItem());
            item->setSize(area.size());
            item->setPosition(area.topLeft());
            item->setOutput(output);
            return item;
        };
        QPointer<MpvVideoItem> item = makeItem();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QSignalSpy loaded(&backend, &PlayerBackend::loaded);
        QSignalSpy failed(&backend, &PlayerBackend::failed);
        QSignalSpy positions(&backend, &PlayerBackend::positionChanged);
        backend.open(clipRequest(silent));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(window->grabWindow(), area) > 8, 20000);
        QVERIFY(!output->isReleased());
        const auto position = [&] { return positions.isEmpty() ? 0 : positions.constLast().at(0).toLongLong(); };

        QSignalSpy released(output, &MpvVideoOutput::released);
        if (change == QLatin1String("window destroyed")) {
            window.reset();
            QTRY_VERIFY_WITH_TIMEOUT(output->isReleased(), 10000);
            QCOMPARE(output->itemCount(), 0);
            return;
        }
        delete item;
        if (change == QLatin1String("removed")) {
            QTRY_VERIFY_WITH_TIMEOUT(output->isReleased(), 10000);
            QTRY_COMPARE(released.size(), 1);
            return;
        }
        item = makeItem();
        QPointer<MpvVideoItem> second = change == QLatin1String("replaced by two") ? makeItem() : nullptr;
        const qint64 replacedAt = position();
        // The clip plays on past the change (the engine would have ended it
        // by then had it lost its video output), its picture in the new item.
        QTRY_VERIFY_WITH_TIMEOUT(position() > replacedAt + 1500 || !failed.isEmpty(), 20000);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.constFirst().at(0).toString()));
        QTRY_VERIFY_WITH_TIMEOUT(colourCount(window->grabWindow(), area) > 8, 10000);
        QCOMPARE(released.size(), 0);
        QVERIFY(output->isReady());
        QCOMPARE(output->itemCount(), second ? 2 : 1);
        // The picture still moves in the new item.
        const QImage before = window->grabWindow().copy(area);
        QTRY_VERIFY_WITH_TIMEOUT(window->grabWindow().copy(area) != before, 10000);
    }

    // The player screen's case: the item fills the window. Whatever the scene
    // draws above it stays above it; a window-sized item that cannot draw
    // straight into the window's frame (a clipping parent, translucency, a
    // layer) still shows the picture through a texture.
    void fullWindowItem_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("direct");
        // A tooltip's dark words above the picture, nothing opaque beneath it:
        // the text's blending is what the window's context was left with
        // when the picture is drawn.
        QTest::addColumn<bool>("darkLabel");
        QTest::newRow("fills the window") << "plain" << true << false;
        QTest::newRow("parent clips it") << "clipped" << false << false;
        QTest::newRow("translucent") << "translucent" << false << false;
        QTest::newRow("inside a layer") << "layer" << false << false;
        QTest::newRow("dark label above") << "plain" << true << true;
        QTest::newRow("dark label above, clipped") << "clipped" << false << true;
    }

    void fullWindowItem()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the OpenGL video item draws only on a (virtual) display");
        QFETCH(QString, setting);
        QFETCH(bool, direct);
        QFETCH(bool, darkLabel);
        MpvPlayerBackend::Options options = clipOptions();
        MpvPlayerBackend backend(nullptr, options);
        QVERIFY(backend.core());

        QQuickWindow window;
        window.resize(320, 180);
        window.setColor(QColor(40, 40, 60));
        QQuickItem host(window.contentItem());
        host.setSize(QSizeF(320, 180));
        QQmlEngine engine;
        const auto rectangle = [&](QColor colour, QRectF area) {
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nRectangle {}", QUrl());
            auto *item = qobject_cast<QQuickItem *>(component.create());
            item->setProperty("color", colour);
            item->setPosition(area.topLeft());
            item->setSize(area.size());
            item->setParentItem(&host);
            return item;
        };
        // An opaque backdrop beneath the picture and a bar above it.
        std::unique_ptr<QQuickItem> backdrop(darkLabel ? nullptr : rectangle(Qt::black, QRectF(0, 0, 320, 180)));
        MpvVideoItem video(&host);
        video.setSize(QSizeF(320, 180));
        std::unique_ptr<QQuickItem> bar(rectangle(QColor(200, 30, 30), QRectF(0, 160, 100, 20)));
        std::unique_ptr<QQuickItem> label;
        if (darkLabel) {
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nRectangle { color: \"#ffffe0\"; width: 90; height: 24\n"
                              "Text { x: 6; y: 4; text: \"Pause (Space)\"; color: \"black\" } }",
                              QUrl());
            label.reset(qobject_cast<QQuickItem *>(component.create()));
            QVERIFY(label);
            label->setPosition(QPointF(110, 156));
            label->setParentItem(&host);
        }
        if (setting == QLatin1String("clipped")) {
            host.setSize(QSizeF(160, 180));
            host.setClip(true);
        } else if (setting == QLatin1String("translucent")) {
            video.setOpacity(0.6);
        } else if (setting == QLatin1String("layer")) {
            auto *layer = host.property("layer").value<QObject *>();
            QVERIFY(layer);
            QVERIFY(layer->setProperty("enabled", true));
        }
        video.setOutput(backend.videoOutput());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy loaded(&backend, &PlayerBackend::loaded);
        backend.open(clipRequest(m_clip));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
        const QRect shown(0, 0, setting == QLatin1String("clipped") ? 160 : 320, 150);
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = window.grabWindow(), colourCount(shot, shown) > 8), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(video.drawsIntoWindow(), direct, 10000);
        QTRY_VERIFY_WITH_TIMEOUT((shot = window.grabWindow(), colourCount(shot, shown) > 8), 20000);
        save(shot, qPrintable(QStringLiteral("full-window-") + setting));
        // Upright, as the software frame (the dimmed picture has too few
        // distinct colours to tell).
        if (setting != QLatin1String("translucent"))
            QVERIFY(rowColours(shot, 144, 20, 140) > rowColours(shot, 36, 20, 140) + 8);
        // The bar stays above the picture.
        QCOMPARE(shot.pixelColor(50, 170).rgb() & 0xFFFFFF, QColor(200, 30, 30).rgb() & 0xFFFFFF);
        // Nothing is drawn outside a clipping parent.
        if (setting == QLatin1String("clipped"))
            QCOMPARE(shot.pixelColor(300, 90).rgb() & 0xFFFFFF, QColor(40, 40, 60).rgb() & 0xFFFFFF);
    }
};

TARVO_TEST_MAIN(TestVideoOutput)
#include "test_video_output.moc"
