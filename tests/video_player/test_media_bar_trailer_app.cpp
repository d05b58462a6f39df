// The media bar's trailer preview in the whole application against the
// loopback server: every film has a local trailer (a clip made with ffmpeg
// and served by the server), and the slide in front, held there, reveals
// its trailer playing through real libmpv, muted, in each style that plays
// one; a page opened from the bar stops it. With TARVO_E2E_SHOTS set, the
// bar before and after the reveal is saved.

#include "app/tarvo_application.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/home/home_screen_model.h"

#include "fakes/await_task.h"
#include "fakes/fake_detail_routes.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"
#include "../app/application_start.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>


using namespace tarvo;
using namespace tarvo::test;

class TestMediaBarTrailerApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    const QString m_clip = QStringLiteral("7a11e47a11e47a11e47a11e47a11e4aa");

    AppRouter &router() { return m_app->navigation().router(); }
    MediaBarController *bar()
    {
        RoutePage *page = router().currentPage();
        QQuickItem *screen = page ? findNamedItem(page->item(), QStringLiteral("homeScreen")) : nullptr;
        auto *model = screen ? qobject_cast<HomeScreenModel *>(screen->property("homeModel").value<QObject *>()) : nullptr;
        return model ? model->mediaBar() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_clip + QStringLiteral(".mp4"), 640, 360, 30));
        m_server->giveTitlesLocalTrailer(m_clip);
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void slideInFrontRevealsItsLocalTrailer_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("style");
        QTest::newRow("classic") << "velkora" << int(MediaBarController::Classic);
        QTest::newRow("gallery") << "gallery" << int(MediaBarController::Gallery);
        if (m_layout != QLatin1String("phone"))
            QTest::newRow("quastel") << "quastel" << int(MediaBarController::Quastel);
    }
    void slideInFrontRevealsItsLocalTrailer()
    {
        QFETCH(QString, mode);
        QFETCH(int, style);
        if (router().path() != QLatin1String("/home"))
            router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/home") && bar(), 20000);
        awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::mediaBarMode(), mode));
        QTRY_VERIFY_WITH_TIMEOUT(bar() && int(bar()->style()) == style, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(bar() && bar()->state() == MediaBarController::Ready, 30000);
        QVERIFY(bar()->trailer());
        // The rotation would move the slide on before a loaded machine reveals.
        bar()->setHovered(true);
        saveShot(m_window, m_layout, QStringLiteral("bar-before-reveal-") + mode);
        // The reveal waits on the slide's pictures, slow on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(bar()->trailerBusy(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(bar()->trailerPlaying(), 40000);
        QTRY_COMPARE_WITH_TIMEOUT(bar()->trailerOpacity(), 1.0, 30000);
        QCOMPARE(bar()->trailer()->activeItem(), bar()->current().value(QStringLiteral("id")).toString());
        bool served = false;
        for (const FakeRequest &r : m_server->http().requests())
            served = served || r.path == QStringLiteral("/Videos/") + m_clip + QStringLiteral("/stream");
        QVERIFY(served);
        // The style draws the picture: its layer shows, attached to the preview's output.
        QQuickItem *layer = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((layer = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("mediaBarTrailer")))
                                     && layer->opacity() > 0.5,
                                 10000);
        QTest::qWait(1200); // the fade-in and a few pictures for the screenshot
        saveShot(m_window, m_layout, QStringLiteral("bar-trailer-revealed-") + mode);

        // Opening the slide's page stops the preview.
        const QPointer<MediaBarController> home(bar());
        home->open();
        QVERIFY(!home->trailerPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QLatin1String("/item/")), 20000);
    }
};

TARVO_TEST_MAIN(TestMediaBarTrailerApp)
#include "test_media_bar_trailer_app.moc"
