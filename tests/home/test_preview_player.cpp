// The card preview's player over a real engine, its picture in an OpenGL
// window under a virtual display: a clip without sound whose picture goes
// once it plays (its item removed, none to take the picture over) fails in
// the engine, and the preview is told so that it can end.
#include "ui/screens/home/home_preview_player.h"

#include "playback/video/mpv_video_item.h"

#include "await_task.h"
#include "fakes/fake_media_server.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

class TestPreviewPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before any window exists.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }

    void pictureLostWhilePlaying()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the OpenGL video item draws only on a (virtual) display");
        QTemporaryDir media;
        FakeMediaServer server(FakeMediaServerOptions{.mediaDir = media.path()});
        QVERIFY(server.start());
        const QString movie = server.itemIds(QStringLiteral("Movie")).first();
        QVERIFY(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=duration=30:size=320x180:rate=25"), QStringLiteral("-an"),
                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                           QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                           media.filePath(movie + QStringLiteral(".mp4"))}));

        SecondaryPreviewPlayer player(false, nullptr);
        int told = 0;
        player.onFailure([&told] { ++told; });
        QQuickWindow window;
        window.resize(340, 200);
        auto *item = new MpvVideoItem(window.contentItem());
        item->setSize(QSizeF(320, 180));
        item->setOutput(player.videoOutput());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString url = server.baseUrl() + QStringLiteral("/Videos/") + movie + QStringLiteral("/stream?static=true");
        QVERIFY(awaitTask(player.open(url, 20s)));
        QCOMPARE(told, 0);

        delete item;
        QTRY_COMPARE_WITH_TIMEOUT(told, 1, 20000);
        // Stopping what already failed tells nothing more.
        player.stop();
        QCOMPARE(told, 1);
    }
};

TARVO_TEST_MAIN(TestPreviewPlayer)
#include "test_preview_player.moc"
