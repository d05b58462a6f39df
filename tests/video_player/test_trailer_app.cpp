// The trailer page in the whole application against the loopback server: a
// film's Trailer button opens "/player/trailer" with the film's remote
// trailer, a direct link on the server's own origin, which plays through
// real libmpv with the server's credentials; Back returns to the film's
// page; a trailer that cannot be played shows the failure panel, whose back
// button returns; a short trailer closes the page by itself at its end.

#include "app/tarvo_application.h"
#include "platform/screensaver_controller.h"
#include "playback_core/playback_manager.h"
#include "util/services/service_registry.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/playback/trailer_player_screen_model.h"
#include "ui/screens/playback/trailer_player_state.h"
#include "ui/screens/playback/trailer_stream.h"

#include <qml_singletons/qml_singletons.h>

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"
#include "../app/application_start.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

class TestTrailerApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QStringList m_films; // a long trailer, a missing one, a short one
    QString m_clip = QStringLiteral("c1a0c1a0c1a0c1a0c1a0c1a0c1a0c1a0");
    QString m_shortClip = QStringLiteral("c1a5c1a5c1a5c1a5c1a5c1a5c1a5c1a5");
    QStringList m_paths; // every location the router showed

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { pressKey(m_window, k); }
    QQuickItem *topPage()
    {
        RoutePage *page = router().currentPage();
        return page ? page->item() : nullptr;
    }
    TrailerPlayerState *trailer()
    {
        QQuickItem *top = topPage();
        QQuickItem *screen = top ? findNamedItem(top, QStringLiteral("trailerPlayerScreen")) : nullptr;
        return screen ? qobject_cast<TrailerPlayerState *>(screen->property("st").value<QObject *>()) : nullptr;
    }
    // The film's page by link, then Right from the primary button to Trailer
    // and Enter; where the row is narrow (phone), Trailer waits behind "More",
    // which opens the second line, and Down goes there.
    void pressTrailerOf(const QString &film)
    {
        router().push(Destinations::item(film));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + film, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(topPage(), QStringLiteral("detailAction_trailer"))
                                     || findVisibleNamedItem(topPage(), QStringLiteral("detailMoreButton")),
                                 20000);
        // One press at a time: a loaded machine moves the focus late, and
        // presses sent ahead of it would run past the button.
        const auto press = [&](int k) {
            const QQuickItem *before = m_window->activeFocusItem();
            key(k);
            return QTest::qWaitFor([&] { return m_window->activeFocusItem() != before; }, 5000);
        };
        for (int i = 0; i < 12 && focusedName() != u"detailAction_trailer"; ++i) {
            if (focusedName() == u"detailMoreButton"
                && !findVisibleNamedItem(topPage(), QStringLiteral("detailAction_trailer"))) {
                key(Qt::Key_Return);
                QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(topPage(), QStringLiteral("detailAction_trailer")), 5000);
                // Down goes to the second line's last entry; Trailer stands to its left.
                press(Qt::Key_Down);
                for (int j = 0; j < 12 && focusedName() != u"detailAction_trailer" && press(Qt::Key_Left); ++j) {
                }
                break;
            }
            press(Qt::Key_Right);
        }
        QTRY_COMPARE(focusedName(), QStringLiteral("detailAction_trailer"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/trailer"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(trailer(), 10000);
    }
    // The page has slid in: no page stack above it still moves.
    bool settled()
    {
        QQuickItem *top = topPage();
        for (QQuickItem *item = top; item; item = item->parentItem())
            if (item->property("busy").toBool())
                return false;
        return top && qFuzzyIsNull(top->mapToScene(QPointF()).x());
    }
    QString streamOf(const QString &id) const
    {
        return m_server->origin() + QStringLiteral("/Videos/") + id + QStringLiteral("/stream?Static=true");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        m_films = freshFilms(*m_server).mid(0, 3);
        QCOMPARE(m_films.size(), 3);
        const QStringList trailers{streamOf(m_clip), streamOf(QStringLiteral("0000000000000000000000000000abcd")),
                                   streamOf(m_shortClip)};
        json items = json::array();
        for (int i = 0; i < 3; ++i) {
            json film = m_server->storedItem(m_films.at(i));
            film["LocalTrailerCount"] = 0;
            film["RemoteTrailers"] = json::array({{{"Url", trailers.at(i).toStdString()}, {"Name", "Teaser <b>1</b>"}}});
            items.push_back(film);
        }
        for (const QString &clip : {m_clip, m_shortClip})
            items.push_back({{"Id", clip.toStdString()}, {"Name", "Trailer"}, {"Type", "Trailer"}, {"MediaType", "Video"}});
        m_server->putItems(items);
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_clip + QStringLiteral(".mp4"), 640, 360, 30));
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_shortClip + QStringLiteral(".mp4"), 320, 180, 2));
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        connect(&router(), &AppRouter::changed, this, [this] { m_paths << router().path(); });
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void shortTrailerClosesAtItsEnd()
    {
        pressTrailerOf(m_films.at(2));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_films.at(2), 40000);
    }

    void trailerButtonPlaysTheDirectLink()
    {
        pressTrailerOf(m_films.at(0));
        QCOMPARE(router().currentPage()->args().value(QStringLiteral("url")).toString(), streamOf(m_clip));
        QVERIFY(!trailer()->useEmbeddedPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(!trailer()->loading(), 30000);
        QVERIFY(trailer()->errorText().isEmpty());
        // The server's own origin: its credentials went along.
        bool authorized = false;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.path == QStringLiteral("/Videos/") + m_clip + QStringLiteral("/stream"))
                authorized = authorized || !r.header("Authorization").isEmpty();
        QVERIFY(authorized);
        // The screensaver holds off while the page plays, and no longer once it is gone.
        const std::shared_ptr<ScreensaverController> screensaver = m_app->registry().get<ScreensaverController>();
        QVERIFY(screensaver->playbackActive());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trailerBackButton"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QTest::qWait(1000); // a picture or two of the trailer for the screenshot
        saveShot(m_window, m_layout, QStringLiteral("trailer-playing"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_films.at(0), 20000);
        QTRY_VERIFY(!screensaver->playbackActive());
        // The page's player goes once the window has let go of its picture.
        TrailerPlayerServices *services = qmlSingleton<TrailerPlayerServices>(qmlEngine(m_window->contentItem()));
        QVERIFY(services && services->players);
        QTRY_COMPARE_WITH_TIMEOUT(services->players->size(), 0, 10000);
    }

    void unplayableTrailerShowsItsFailure()
    {
        pressTrailerOf(m_films.at(1));
        QTRY_COMPARE_WITH_TIMEOUT(trailer()->errorText(), QStringLiteral("Playback failed for this trailer."), 40000);
        QVERIFY(!trailer()->loading());
        QVERIFY(!trailer()->canOpenInBrowser()); // no video-site id: nothing to hand to the browser
        QQuickItem *text = findVisibleNamedItem(topPage(), QStringLiteral("trailerFailureText"));
        QVERIFY(text);
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trailerBackButton"), 10000);
        // The page has slid in.
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        saveShot(m_window, m_layout, QStringLiteral("trailer-failure"));
        key(Qt::Key_Return); // the back button
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_films.at(1), 20000);
    }

    // The hand-off page is reached by no start on this platform: a film's
    // play button opens the built-in player, never "/player/external".
    void noStartHandsTheQueueToAnExternalPlayer()
    {
        router().push(Destinations::item(m_films.at(0)));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 30000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 30000);
        QVERIFY(!m_app->registry().get<PlaybackManager>()->externalStartDeferred());
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_films.at(0), 20000);
        QVERIFY2(!m_paths.contains(QStringLiteral("/player/external")), qPrintable(m_paths.join(u' ')));
    }

};

TARVO_TEST_MAIN(TestTrailerApp)
#include "test_trailer_app.moc"
