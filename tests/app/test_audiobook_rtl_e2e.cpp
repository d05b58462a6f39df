// The audiobook player under a right-to-left language (Arabic), in the whole
// application as main composes it, against the loopback fake server, with a
// sound output that cannot open: Play on the book's page opens the player,
// and the player's own play button, pressed by keys (tapped on a phone),
// leaves the event loop answering (a layout that never settles would hold
// the interface thread: no frame, no key, no timer). The view reads from the
// right: the header's close button at the right, the action rail from speed
// at the right to favourite at the left, Left moving to the control at the
// left, and in the wide layout the drawer's rows keep their titles inside
// the row. TARVO_E2E_LAYOUT picks the layout (desktop by default, tv or
// phone); screenshots go to TARVO_E2E_SHOTS when set.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "audio_e2e_start.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/playback/audiobook_drawer_state.h"
#include "ui/screens/playback/audiobook_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const char *const kRtlBookId = "rtl-audiobook";

json rtlAudiobookItems()
{
    json items = json::array();
    items.push_back(json{{"Id", "rtl-books"}, {"Name", "Books"}, {"Type", "CollectionFolder"},
                         {"CollectionType", "books"}, {"IsFolder", true}});
    json chapters = json::array();
    for (int i = 0; i < 4; ++i)
        chapters.push_back({{"Name", "الفصل " + std::to_string(i + 1)}, {"StartPositionTicks", qint64(i) * 300'000'000LL}});
    items.push_back(json{
        {"Id", kRtlBookId},
        {"Name", "كتاب مسموع"},
        {"Type", "AudioBook"},
        {"MediaType", "Audio"},
        {"ParentId", "rtl-books"},
        {"AlbumArtist", "راوٍ"},
        {"RunTimeTicks", 1'200'000'000LL},
        {"Chapters", chapters},
        {"MediaSources",
         json::array({{{"Id", kRtlBookId},
                       {"Protocol", "File"},
                       {"Container", "mp4"},
                       {"SupportsDirectPlay", true},
                       {"SupportsDirectStream", true},
                       {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}, {"Index", 0}, {"Channels", 1},
                                                      {"SampleRate", 44100}, {"BitRate", 128000}}})}}})}});
    return items;
}

// Ends the test program with a message when the interface thread stops
// answering: a frozen event loop would otherwise hold the test until its
// time limit, with nothing said.
class EventLoopWatch {
public:
    explicit EventLoopWatch(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { watch(); })
    {
        QObject::connect(&m_beat, &QTimer::timeout, [this] { m_beats.fetch_add(1); });
        m_beat.start(100);
    }
    ~EventLoopWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        int seen = m_beats.load();
        while (!m_wake.wait_for(lock, m_limit, [this] { return m_stop; })) {
            const int now = m_beats.load();
            if (now == seen) {
                std::fputs("FAIL: the interface thread's event loop froze\n", stderr);
                std::fflush(stderr);
                std::abort();
            }
            seen = now;
        }
    }

    std::chrono::seconds m_limit;
    QTimer m_beat;
    std::atomic<int> m_beats{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

class AudiobookRightToLeftEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QQuickItem *top() const { return topPageItem(*m_app); }
    AudiobookPlayerState *book() const
    {
        QQuickItem *view = findNamedItem(top(), QStringLiteral("audiobookView"));
        return view ? qobject_cast<AudiobookPlayerState *>(view->property("book").value<QObject *>()) : nullptr;
    }
    static QRectF sceneBox(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        settleFrames(m_window);
        m_window->grabWindow().save(folder + QStringLiteral("/audiobook-ar-") + m_form + u'-' + name + QStringLiteral(".png"));
    }
    // A timer started now fires within a second.
    static bool eventLoopAnswers()
    {
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        return QTest::qWaitFor([&fired] { return fired; }, 1000);
    }

private slots:
    void initTestCase()
    {
        m_server = startServerWithTone(m_dir, 120);
        QVERIFY(m_server);
        m_server->putItems(rtlAudiobookItems());
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        withoutSoundDevice(options, m_dir);
        presetLanguage(options.dependencies.preferenceFile, QStringLiteral("ar"));
        QVERIFY(startGuestAtHomeIn(options, m_form, m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void playLeavesTheEventLoopAnswering_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        if (m_form == QLatin1String("tv")) {
            QTest::newRow("wide") << QSize(1920, 1080) << true;
            return;
        }
        if (m_form == QLatin1String("phone")) {
            QTest::newRow("narrow") << QSize(430, 932) << false;
            return;
        }
        QTest::newRow("wide") << QSize(1280, 720) << true;
        QTest::newRow("narrow") << QSize(430, 932) << false;
    }
    void playLeavesTheEventLoopAnswering()
    {
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        const EventLoopWatch watch(std::chrono::seconds(20));
        // The window may keep a few pixels of its minimum size.
        m_window->resize(size);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(m_window->width() - size.width()) <= 8
                                     && std::abs(m_window->height() - size.height()) <= 8,
                                 5000);
        router().push(Destinations::item(QString::fromLatin1(kRtlBookId)));
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("detailPlayButton"), 30000);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/audio"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(book() && findVisibleNamedItem(top(), QStringLiteral("audiobookView")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(book()->chapters()->count(), 4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(book()->drawer()->wide(), wide, 5000);
        QVERIFY(eventLoopAnswers());
        shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-opened"));

        // The player's play button: by keys where a focus node holds them
        // (it starts on play and pause), by the pointer on a phone.
        if (book()->dpadNav()) {
            QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem()
                                         && m_window->activeFocusItem()->objectName() == QLatin1String("audiobookKeys"),
                                     5000);
            QTest::keyClick(m_window, Qt::Key_Return);
        } else {
            QQuickItem *play = findVisibleNamedItem(top(), QStringLiteral("audiobookPlayPause"));
            QVERIFY(play);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, sceneBox(play).center().toPoint());
        }
        for (int i = 0; i < 5; ++i)
            QVERIFY2(eventLoopAnswers(), "a timer did not fire within a second of Play");

        // The view reads from the right: the close button at the right end
        // of the header, and Left moves the focus to the control at the left.
        QQuickItem *close = findVisibleNamedItem(top(), QStringLiteral("audiobookClose"));
        QVERIFY(close);
        QVERIFY(sceneBox(close).center().x() > m_window->width() / 2.0);
        // The action rail runs from the right: speed first, favourite last.
        QQuickItem *speed = findVisibleNamedItem(top(), QStringLiteral("audiobookSpeed"));
        QQuickItem *favourite = findVisibleNamedItem(top(), QStringLiteral("audiobookFavorite"));
        QVERIFY(speed && favourite);
        QVERIFY(sceneBox(speed).left() > sceneBox(favourite).right());
        if (book()->dpadNav()) {
            QCOMPARE(book()->navigation()->transportIndex(), 2);
            QTest::keyClick(m_window, Qt::Key_Left);
            QCOMPARE(book()->navigation()->transportIndex(), 3);
            QQuickItem *play = findVisibleNamedItem(top(), QStringLiteral("audiobookPlayPause"));
            QQuickItem *forward = findVisibleNamedItem(top(), QStringLiteral("audiobookSkipForward"));
            QVERIFY(play && forward);
            QVERIFY(sceneBox(forward).center().x() < sceneBox(play).center().x());
            QTest::keyClick(m_window, Qt::Key_Right);
            QCOMPARE(book()->navigation()->transportIndex(), 2);
        }

        if (wide) {
            // The inline drawer's rows, read from the right: each title lies
            // inside its row, the chapter's number at the row's right side.
            book()->drawer()->selectTab(AudiobookDrawerState::Tab::Chapters);
            QQuickItem *drawer = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(drawer = findVisibleNamedItem(top(), QStringLiteral("audiobookDrawer")), 5000);
            QQuickItem *row = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(row = findVisibleNamedItem(drawer, QStringLiteral("audiobookRow0")), 5000);
            QVERIFY(eventLoopAnswers());
            QQuickItem *title = findVisibleNamedItem(row, QStringLiteral("audiobookRowTitle"));
            QVERIFY(title);
            const QRectF rowBox = sceneBox(row);
            const QRectF titleBox = sceneBox(title);
            QVERIFY2(rowBox.contains(titleBox) && titleBox.width() > rowBox.width() / 3,
                     qPrintable(QStringLiteral("title %1,%2 %3 wide in a row %4,%5 %6 wide")
                                    .arg(titleBox.left()).arg(titleBox.right()).arg(titleBox.width())
                                    .arg(rowBox.left()).arg(rowBox.right()).arg(rowBox.width())));
            QQuickItem *number = findVisibleNamedItem(row, QStringLiteral("audiobookRowNumber"));
            QVERIFY(number);
            QVERIFY(sceneBox(number).left() > titleBox.right() - 1);
            shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-chapters"));
        }
        shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-played"));
        awaitTask(m_app->registry().get<PlaybackManager>()->stop());
        router().pop();
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/audio"), 10000);
    }
};

TARVO_TEST_MAIN(AudiobookRightToLeftEndToEndTest)
#include "test_audiobook_rtl_e2e.moc"
