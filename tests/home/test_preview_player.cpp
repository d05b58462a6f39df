// The card preview's player over a real engine, its picture in an OpenGL
// window under a virtual display: a clip without sound whose picture goes
// once it plays (its item removed, none to take the picture over) fails in
// the engine, and the preview is told so that it can end; a player released
// while its picture is shown lives on until the window let go of it.
#include "ui/screens/home/home_preview_player.h"

#include "playback/services/retiring_players.h"

#include "playback/video/mpv_video_item.h"

#include "await_task.h"
#include "fakes/fake_media_server.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the OpenGL video item draws only on a (virtual) display");
        m_media = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = m_media->path()});
        QVERIFY(m_server->start());
        const QString movie = m_server->itemIds(QStringLiteral("Movie")).first();
        QVERIFY(runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=duration=30:size=320x180:rate=25"), QStringLiteral("-an"),
                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                           QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                           m_media->filePath(movie + QStringLiteral(".mp4"))}));
        m_url = m_server->baseUrl() + QStringLiteral("/Videos/") + movie + QStringLiteral("/stream?static=true");
    }

    void cleanup()
    {
        m_server.reset();
        m_media.reset();
    }

    void pictureLostWhilePlaying()
    {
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
        QVERIFY(awaitTask(player.open(m_url, 20s)));
        QCOMPARE(told, 0);

        delete item;
        QTRY_COMPARE_WITH_TIMEOUT(told, 1, 20000);
        // Stopping what already failed tells nothing more.
        player.stop();
        QCOMPARE(told, 1);
    }

    // Released while the card's item still draws its picture (the user's
    // services made anew, main playback starting): the engine stays until
    // the window's render thread has freed the picture's render context,
    // then goes; freed at once, the context went off its render thread.
    void releasedWhileItsPictureIsShown()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("freed off its render thread")));
        RetiringPlayers retiring;
        auto made = std::make_unique<SecondaryPreviewPlayer>(false, nullptr);
        const QPointer<SecondaryPreviewPlayer> player(made.get());
        QQuickWindow window;
        window.resize(340, 200);
        auto *item = new MpvVideoItem(window.contentItem());
        item->setSize(QSizeF(320, 180));
        item->setOutput(player->videoOutput());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(awaitTask(player->open(m_url, 20s)));
        QVERIFY(!player->retired());

        player->stop();
        retiring.keep(std::move(made));
        QCOMPARE(retiring.size(), 1);
        // Drawn on: still held.
        QSignalSpy swaps(&window, &QQuickWindow::frameSwapped);
        for (int i = 0; i < 3; ++i) {
            window.update();
            QVERIFY(swaps.wait(5000));
        }
        QVERIFY(player);
        delete item;
        QTRY_VERIFY_WITH_TIMEOUT(!player, 10000);
        QCOMPARE(retiring.size(), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_media;
    std::unique_ptr<FakeMediaServer> m_server;
    QString m_url;
};

TARVO_TEST_MAIN(TestPreviewPlayer)
#include "test_preview_player.moc"
