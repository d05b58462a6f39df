// A newcomer's first run against the demo's content, in the whole
// application as main composes it: the demo's library as its server program
// loads it (series counted from their episodes, the clips' running times),
// its clips made as a first start makes them (smaller pictures, the same
// lengths). A partly watched series' primary button resumes at its next
// episode and a never watched one plays from its first; a film stopped a
// minute in offers Resume from there, as the server kept the position.
//
// TARVO_E2E_LAYOUT=tv|desktop|phone (default desktop) chooses the layout.
#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "demo/demo_library.h"
#include "fakes/demo_media.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <optional>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class TestDemoFirstRunApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<DemoMedia> m_media;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    void key(int k) { pressKey(m_window, k); }
    QString primaryLabel()
    {
        QQuickItem *row = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailActions"));
        QObject *model = row ? row->property("rowModel").value<QObject *>() : nullptr;
        auto *rows = model ? qobject_cast<QAbstractItemModel *>(model->property("firstRow").value<QObject *>()) : nullptr;
        return rows && rows->rowCount() > 0 ? rows->data(rows->index(0, 0), rows->roleNames().key("label")).toString()
                                            : QString();
    }
    QString seriesNamed(const char *name) const
    {
        for (const json &item : m_server->library()["Items"])
            if (item.value("Type", "") == "Series" && item.value("Name", "") == name)
                return QString::fromStdString(item.value("Id", ""));
        return {};
    }
    QString episodeOf(const QString &series, int season, int episode) const
    {
        for (const json &item : m_server->library()["Items"])
            if (item.value("Type", "") == "Episode" && item.value("SeriesId", "") == series.toStdString()
                && item.value("ParentIndexNumber", -1) == season && item.value("IndexNumber", -1) == episode)
                return QString::fromStdString(item.value("Id", ""));
        return {};
    }
    std::optional<qint64> stoppedAt(const QString &itemId) const
    {
        std::optional<qint64> at;
        for (const FakePlaybackReport &report : m_server->playbackReports()) {
            const json body = json::parse(report.body.toStdString(), nullptr, false);
            if (report.kind == u"stopped" && body.is_object() && body.value("ItemId", "") == itemId.toStdString())
                at = body.value("PositionTicks", 0LL) / 10'000;
        }
        return at;
    }
    void leavePlayer(const QString &itemId)
    {
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(topPagePrimaryFocused(*m_app, m_window), 30000);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        countSeriesFromEpisodes(*m_server);
        // The demo's clips at their lengths, in small pictures.
        DemoClip film = DemoMedia::film();
        DemoClip episode = DemoMedia::episode();
        film.width = episode.width = 320;
        film.height = episode.height = 180;
        std::optional<bool> ready;
        QString message;
        m_media = std::make_unique<DemoMedia>(*m_server, media, film, episode);
        m_media->prepare([&](bool ok, const QString &text) {
            ready = ok;
            message = text;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ready.has_value(), 120000);
        QVERIFY2(*ready, qPrintable(message));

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

    // The series' primary button says what it starts, and starts it.
    void aSeriesStartsWhereItsEpisodesLeftOff_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<bool>("resumes"); // at the episode's saved position
        // Two episodes played, the third part-way.
        QTest::newRow("partly watched") << "Harbour Lights" << "Resume" << 1 << 3 << true;
        QTest::newRow("never watched") << "Deep Field" << "Play" << 1 << 1 << false;
    }
    void aSeriesStartsWhereItsEpisodesLeftOff()
    {
        QFETCH(QString, series);
        QFETCH(QString, label);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(bool, resumes);
        const QString id = seriesNamed(series.toUtf8().constData());
        const QString expected = episodeOf(id, season, episode);
        QVERIFY(!id.isEmpty() && !expected.isEmpty());
        QVERIFY(openItemPage(*m_app, m_window, id));
        QTRY_COMPARE_WITH_TIMEOUT(primaryLabel(), label, 20000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(manager().currentItem() && player.isPlaying() && player.positionMs() > 0, 30000);
        QCOMPARE(manager().currentItem()->id(), expected);
        // A resumed episode starts at its saved position (40 % of its six minutes).
        const qint64 saved = DemoMedia::episode().seconds * 1000LL * 2 / 5;
        if (resumes)
            QVERIFY2(player.positionMs() >= saved - 5000, qPrintable(QString::number(player.positionMs())));
        else
            QVERIFY2(player.positionMs() < 30000, qPrintable(QString::number(player.positionMs())));
        leavePlayer(id);
        QTRY_VERIFY_WITH_TIMEOUT(stoppedAt(expected).has_value(), 20000);
        router().pop();
    }

    // A film stopped a minute in: the server keeps the position (the film is
    // longer than the five minutes under which it would count as watched),
    // and the page offers Resume from it and Restart.
    void aFilmStoppedAMinuteInResumes()
    {
        const QString film = freshFilms(*m_server).value(0);
        QVERIFY(!film.isEmpty());
        QVERIFY(openItemPage(*m_app, m_window, film));
        QTRY_COMPARE_WITH_TIMEOUT(primaryLabel(), QStringLiteral("Play"), 20000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        awaitTask(manager().seekTo(60'000));
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= 60'000, 20000);
        leavePlayer(film);
        QTRY_VERIFY_WITH_TIMEOUT(stoppedAt(film).has_value(), 20000);
        QVERIFY2(*stoppedAt(film) >= 60'000, qPrintable(QString::number(*stoppedAt(film))));
        QTRY_VERIFY2_WITH_TIMEOUT(primaryLabel().startsWith(QStringLiteral("Resume from")), qPrintable(primaryLabel()), 20000);
        // The keys stay on it.
        QTRY_VERIFY2_WITH_TIMEOUT(topPagePrimaryFocused(*m_app, m_window),
                                  qPrintable(m_window->activeFocusItem() ? focusedItemName(m_window) : QStringLiteral("nothing")), 10000);
    }
};

TARVO_TEST_MAIN(TestDemoFirstRunApp)
#include "test_demo_first_run_app.moc"
