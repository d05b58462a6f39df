// The music player in the whole application as main composes it, over the
// loopback fake server streaming a tone made with ffmpeg through real libmpv:
// an album started as the library starts it opens the player; the toolbar's
// music bar (desktop) and the mini player (phone) reopen it without a second
// start; the lyrics tab and its cursor by keys; the phone layout's overflow
// sheet by keys, choosing a speed and saving the queue as a playlist; its
// cast button and the remote controls of the chosen session. With
// TARVO_E2E_FLAVOUR=emby the server is an Emby one: the player attaches, asks
// no lyrics and plays from its queue by keys. With TARVO_MUSIC_SHOTS naming a
// folder, every state is saved there for looking.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "audio_e2e_start.h"
#include "data/models/play_request.h"
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/playback/audio_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_detail_routes.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const char *const kAlbum = "music-album-1";
const char *const kEvilName = "<img src=x>Evil";

json musicAlbum()
{
    json items = json::array();
    items.push_back(json{{"Id", "music-lib"}, {"Name", "Music"}, {"Type", "CollectionFolder"},
                         {"CollectionType", "music"}, {"IsFolder", true}});
    items.push_back(json{{"Id", kAlbum}, {"Name", kEvilName}, {"Type", "MusicAlbum"}, {"ParentId", "music-lib"},
                         {"AlbumArtist", "The Testers"}, {"IsFolder", true}, {"ImageTags", {{"Primary", "albumtag"}}}});
    for (int i = 0; i < 4; ++i) {
        const std::string id = "music-track-" + std::to_string(i);
        items.push_back(json{
            {"Id", id},
            {"Name", "Track " + std::to_string(i + 1)},
            {"Type", "Audio"},
            {"MediaType", "Audio"},
            {"ParentId", kAlbum},
            {"AlbumId", kAlbum},
            {"Album", kEvilName},
            {"AlbumPrimaryImageTag", "albumtag"},
            {"AlbumArtist", "The Testers"},
            {"Artists", json::array({"The Testers", i == 1 ? kEvilName : "Guest"})},
            {"IndexNumber", i + 1},
            {"RunTimeTicks", 600'000'000LL},
            {"MediaSources",
             json::array({{{"Id", id},
                           {"Protocol", "File"},
                           {"Container", "mp4"},
                           {"SupportsDirectPlay", true},
                           {"SupportsDirectStream", true},
                           {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}, {"Index", 0},
                                                          {"Channels", 1}, {"SampleRate", 44100},
                                                          {"BitRate", 128000}}})}}})}});
    }
    return items;
}

json timedLyrics()
{
    json lines = json::array();
    for (int i = 0; i < 12; ++i)
        lines.push_back({{"Start", qint64(i) * 50'000'000LL}, {"Text", "Line " + std::to_string(i + 1) + " of the song"}});
    lines[3]["Text"] = kEvilName;
    return {{"Lyrics", lines}};
}

json plainLyrics()
{
    return {{"Lyrics", json::array({{{"Text", "A verse without times"}}, {{"Text", "and another one"}},
                                    {{"Text", "sung at its own pace"}}})}};
}

} // namespace

class MusicPlayerEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    bool m_emby = false;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *top() const { return topPageItem(*m_app); }
    QQuickItem *named(const QString &name) const { return visibleOnTop(*m_app, m_window, name); }
    QString textOf(const char *name) const
    {
        QQuickItem *item = named(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    AudioPlayerState *player() const
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("audioPlayerScreen"));
        return page ? qobject_cast<AudioPlayerState *>(page->property("st").value<QObject *>()) : nullptr;
    }
    std::shared_ptr<PlaybackManager> manager() { return m_app->registry().get<PlaybackManager>(); }
    int requestsEndingIn(QLatin1String tail) const
    {
        int count = 0;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.path.endsWith(tail))
                ++count;
        return count;
    }
    int playbackInfoRequests() const { return requestsEndingIn(QLatin1String("/PlaybackInfo")); }

    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    // Presses Tab until the named item has focus; false after 30 presses.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 30 && focusedName() != name; ++i)
            press(Qt::Key_Tab);
        return focusedName() == name;
    }
    void settle() { settleFrames(m_window); }
    void shot(const QString &name) { saveShot(m_window, "TARVO_MUSIC_SHOTS", m_form + QStringLiteral("_music_") + name); }
    // The album's tracks as the library hands them to the play start, from `start`.
    bool playAlbum(int start)
    {
        QList<AggregatedItem> tracks;
        for (const json &item : musicAlbum())
            if (item.value("Type", "") == "Audio")
                tracks << AggregatedItem(QString::fromStdString(item["Id"].get<std::string>()), m_server->serverId(), item);
        PlayRequest request;
        request.queue = tracks;
        request.startIndex = start;
        awaitTask(m_app->registry().get<PlayStartService>()->play(std::move(request)));
        return QTest::qWaitFor([this] { return manager()->state().isPlaying(); }, 20000);
    }
    bool openPlayer()
    {
        router().push(QStringLiteral("/player/audio"));
        return QTest::qWaitFor([this] { return player() != nullptr; }, 10000);
    }
    void leavePlayer()
    {
        awaitTask(manager()->stop());
        router().go(QStringLiteral("/home"));
        (void)QTest::qWaitFor([this] { return router().path() == QLatin1String("/home"); }, 10000);
        // Home's rows refresh on its return and move the focus when they
        // arrive, also under a page opened later: let them arrive first.
        settle();
    }

private slots:
    void initTestCase()
    {
        m_emby = qEnvironmentVariable("TARVO_E2E_FLAVOUR") == QLatin1String("emby");
        m_server = startServerWithTone(m_dir, 120, {.flavour = m_emby ? FakeFlavour::emby : FakeFlavour::jellyfin});
        QVERIFY(m_server);
        m_server->putItems(musicAlbum());
        m_server->putItems(json::array({json{{"Id", "music-series-1"}, {"Name", "Harbour Nights"}, {"Type", "Series"},
                                             {"Overview", "A series to look at while the music plays."},
                                             {"ProductionYear", 2020}}}));
        m_server->detail().lyrics[QStringLiteral("music-track-0")] = timedLyrics();
        m_server->detail().lyrics[QStringLiteral("music-track-1")] = plainLyrics();
        m_server->detail().lyrics[QStringLiteral("music-track-3")] = timedLyrics();
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        options.dependencies.mediaEngineOptions = {{"ao", "null"}};
        QVERIFY(startGuestAtHomeIn(options, m_form, m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Opened while the queue plays (the toolbar's music bar, the phone's
    // mini player), the player attaches: no second start.
    void reopensWithoutASecondStart()
    {
        QVERIFY(playAlbum(0));
        QTRY_COMPARE_WITH_TIMEOUT(playbackInfoRequests(), 1, 10000);
        if (m_form == QLatin1String("tv")) {
            QVERIFY(openPlayer());
        } else {
            // The phone's mini player where its bottom bar shows one, else the toolbar's music bar.
            const auto opener = [this] {
                QQuickItem *mini = named(QStringLiteral("BottomMiniPlayer"));
                return mini ? mini : named(QStringLiteral("TopMusicBar"));
            };
            // Clicked once it shows its title; a click that came while the
            // chrome was still laying it out is clicked again.
            QTRY_VERIFY_WITH_TIMEOUT(opener() && opener()->isVisible() && opener()->width() > 120, 10000);
            for (int i = 0; i < 3 && !player(); ++i) {
                QQuickItem *bar = opener();
                QTest::mouseClick(m_window, Qt::LeftButton, {}, bar->mapToScene(QPointF(80, bar->height() / 2)).toPoint());
                (void)QTest::qWaitFor([this] { return player() != nullptr; }, 5000);
            }
            QVERIFY(player());
        }
        QTRY_COMPARE_WITH_TIMEOUT(textOf("nowPlayingTitle"), QStringLiteral("Track 1"), 5000);
        QCOMPARE(textOf("nowPlayingArtist"), QStringLiteral("The Testers, Guest"));
        // Markup in a name is shown as its text.
        QCOMPARE(textOf("nowPlayingAlbum"), QString::fromLatin1(kEvilName));
        QCOMPARE(named(QStringLiteral("nowPlayingAlbum"))->property("textFormat").toInt(), int(Qt::PlainText));
        const qint64 before = manager()->state().positionMs();
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().positionMs() > before + 500, 10000);
        QCOMPARE(playbackInfoRequests(), 1);
        if (m_emby) {
            // Emby's client answers no lyrics without asking: no lyrics tab.
            QVERIFY(!player()->lyrics()->available());
            QCOMPARE(requestsEndingIn(QLatin1String("/Lyrics")), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(player()->lyrics()->available(), 5000);
        }
        shot(QStringLiteral("playing"));
        awaitTask(manager()->pause());
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 5000);
        shot(QStringLiteral("paused"));
        awaitTask(manager()->resume());
        leavePlayer();
    }

    // While a track plays, the toolbar's music bar lies over no page's title
    // or first button: an album's and a series' page start below it.
    void theMusicBarCoversNoPageTitle()
    {
        if (m_form == QLatin1String("phone"))
            QSKIP("the phone's mini player stands in its bottom bar");
        QVERIFY(playAlbum(0));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = named(QStringLiteral("TopMusicBar"))) && bar->isVisible() && bar->height() > 0, 10000);
        const auto below = [&](const QString &name) {
            QQuickItem *music = named(QStringLiteral("TopMusicBar"));
            QQuickItem *item = named(name);
            if (!music || !item)
                return false;
            const qreal barBottom = music->mapToScene(QPointF(0, music->height())).y();
            const qreal top = item->mapToScene(QPointF(0, 0)).y();
            if (top < barBottom)
                qWarning() << name << "at" << top << "under the music bar's bottom" << barBottom;
            return top >= barBottom;
        };
        for (const char *id : {kAlbum, "music-series-1"}) {
            router().push(Destinations::item(QString::fromLatin1(id)));
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 30000);
            settle();
            shot(QStringLiteral("page-") + QString::fromLatin1(id));
            QTRY_VERIFY_WITH_TIMEOUT(below(QStringLiteral("modernHero")) && below(QStringLiteral("detailPlayButton")), 5000);
            // The page's backdrop still reaches up under the bars: no black
            // band above the page where the music bar took its room.
            QQuickItem *backdrop = named(QStringLiteral("detailBackdrop"));
            QVERIFY(backdrop);
            QTRY_VERIFY2_WITH_TIMEOUT(backdrop->mapToScene(QPointF(0, 0)).y() <= 0.5,
                                      qPrintable(QString::number(backdrop->mapToScene(QPointF(0, 0)).y())), 5000);
        }
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        settle();
        settle();
        shot(QStringLiteral("home"));
        leavePlayer();
    }

    // Wide layouts: the lyrics tab by keys, the cursor list, Select seeking
    // to the cursor's line; Back to the tabs.
    void lyricsByKeys()
    {
        if (m_form == QLatin1String("phone"))
            QSKIP("the phone layout has no key areas");
        if (m_emby)
            QSKIP("an Emby server has no lyrics");
        QVERIFY(playAlbum(3));
        QVERIFY(openPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(player()->lyrics()->available(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioWideLayout")), 5000);
        press(Qt::Key_Up, 2);
        QCOMPARE(player()->keys()->focusArea(), AudioPlayerKeys::FocusArea::ViewTabs);
        press(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("timedLyrics")), 5000);
        shot(QStringLiteral("lyrics_timed"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("lyricCursorList")), 5000);
        // The cursor starts on the line being sung (a line every 5 s).
        const int sung = player()->keys()->lyricCursor();
        QVERIFY(sung >= 0 && sung < 4);
        press(Qt::Key_Down, 3);
        QCOMPARE(player()->keys()->lyricCursor(), sung + 3);
        shot(QStringLiteral("lyrics_cursor"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().positionMs() >= (sung + 3) * 5'000, 10000);
        press(Qt::Key_Escape);
        QCOMPARE(player()->keys()->focusArea(), AudioPlayerKeys::FocusArea::ViewTabs);
        QCOMPARE(router().path(), QStringLiteral("/player/audio"));
        // The queue tab on the last track: its only row, the current one.
        press(Qt::Key_Left);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioQueue")), 5000);
        QCOMPARE(player()->keys()->focusArea(), AudioPlayerKeys::FocusArea::PanelBody);
        QCOMPARE(player()->keys()->queueFocusRow(), 0);
        QQuickItem *row = findNamedItem(named(QStringLiteral("audioQueue")), QStringLiteral("queue-3"));
        QVERIFY(row);
        QVERIFY(row->property("focusShown").toBool());
        shot(QStringLiteral("queue"));
        press(Qt::Key_Escape);
        leavePlayer();
    }

    // Plain lyrics and a track without any, as they show.
    void plainAndMissingLyrics()
    {
        if (m_emby)
            QSKIP("an Emby server has no lyrics");
        QVERIFY(playAlbum(1));
        QVERIFY(openPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(player()->lyrics()->available(), 5000);
        QVERIFY(!player()->lyrics()->synced());
        if (m_form == QLatin1String("phone"))
            player()->toggleLyricsPanel();
        else
            player()->keys()->selectTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("plainLyrics")), 5000);
        shot(QStringLiteral("lyrics_plain"));
        awaitTask(manager()->playFromQueue(2));
        QTRY_COMPARE_WITH_TIMEOUT(textOf("nowPlayingTitle"), QStringLiteral("Track 3"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->lyrics()->available(), 5000);
        if (m_form != QLatin1String("phone")) {
            // A lone "Up Next" pill has no backdrop ringing it, which would
            // read as a second mark beside the focus on play.
            QQuickItem *tabs = named(QStringLiteral("audioViewTabs"));
            QVERIFY(tabs);
            QTRY_COMPARE_WITH_TIMEOUT(tabs->property("color").value<QColor>().alpha(), 0, 5000);
        }
        if (m_form == QLatin1String("phone")) {
            QVERIFY(!named(QStringLiteral("switchLyrics")));
            player()->toggleQueuePanel();
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioQueue")), 5000);
            shot(QStringLiteral("queue"));
            player()->toggleQueuePanel();
        }
        shot(QStringLiteral("no_lyrics"));
        leavePlayer();
    }

    // On an Emby server, as the library's end-to-end test does on Jellyfin:
    // the queue entered by keys from the tabs, its second row played, Back
    // to the tabs and out of the page while the song goes on.
    void queueByKeysOnEmby()
    {
        if (!m_emby || m_form == QLatin1String("phone"))
            QSKIP("the Jellyfin walk is the library's end-to-end test's");
        QVERIFY(playAlbum(0));
        QTRY_VERIFY_WITH_TIMEOUT(playbackInfoRequests() > 0, 10000);
        const int started = playbackInfoRequests();
        QVERIFY(openPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioWideLayout")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf("nowPlayingTitle"), QStringLiteral("Track 1"), 5000);
        // Without lyrics the tabs hold "Up Next" alone: Right stays on it.
        press(Qt::Key_Up, 2);
        QCOMPARE(player()->keys()->focusArea(), AudioPlayerKeys::FocusArea::ViewTabs);
        press(Qt::Key_Right);
        QCOMPARE(player()->keys()->tabIndex(), 0);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioQueue")), 5000);
        QCOMPARE(player()->keys()->focusArea(), AudioPlayerKeys::FocusArea::PanelBody);
        press(Qt::Key_Down);
        QCOMPARE(player()->keys()->queueFocusRow(), 1);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager()->queue().currentIndex(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf("nowPlayingTitle"), QStringLiteral("Track 2"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().isPlaying(), 20000);
        QCOMPARE(playbackInfoRequests(), started + 1); // the queue's row; none for the page
        press(Qt::Key_Escape);
        QCOMPARE(player()->keys()->focusArea(), AudioPlayerKeys::FocusArea::ViewTabs);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/audio"), 10000);
        QVERIFY(manager()->state().isPlaying());
        leavePlayer();
    }

    // The phone layout's queue panel: a long press picks the third song up,
    // dragging it one row up and letting go moves it before the second in
    // the manager's queue, the playing song staying current; Next then
    // plays the moved song, whose stream the server is asked for.
    void queueReorderByLongPressDrag()
    {
        if (m_form != QLatin1String("phone"))
            QSKIP("the wide layout's queue is a plain list without moves");
        QVERIFY(playAlbum(0));
        QVERIFY(openPlayer());
        const auto tap = [this](QQuickItem *item) {
            QTest::mouseClick(m_window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("switchQueue")), 5000);
        settle();
        tap(named(QStringLiteral("switchQueue")));
        QTRY_VERIFY_WITH_TIMEOUT(player()->showQueue(), 5000);
        shot(QStringLiteral("queue_drag"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("queue-2")), 5000);
        QQuickItem *row = named(QStringLiteral("queue-2"));
        QQuickItem *mouse = findNamedItem(row, QStringLiteral("queueRowMouse"));
        QVERIFY(mouse);
        const QPoint from = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        QTRY_VERIFY_WITH_TIMEOUT(mouse->property("held").toBool(), 5000);
        // In small steps, as a finger moves; the row follows the pointer.
        const int rowHeight = int(row->height());
        for (int dy = 8; dy <= rowHeight; dy += 8)
            QTest::mouseMove(m_window, from - QPoint(0, dy));
        QTest::mouseMove(m_window, from - QPoint(0, rowHeight));
        QCOMPARE(row->property("dragOffset").toReal(), -qreal(rowHeight));
        shot(QStringLiteral("queue_dragging"));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(0, rowHeight));
        const auto order = [this] {
            QStringList ids;
            for (const QueueEntry &entry : manager()->queue().items())
                ids << entry.id();
            return ids;
        };
        QTRY_COMPARE_WITH_TIMEOUT(order(), (QStringList{"music-track-0", "music-track-2", "music-track-1", "music-track-3"}),
                                  5000);
        QCOMPARE(manager()->queue().currentIndex(), 0);
        QVERIFY(manager()->state().isPlaying());
        // The list shows the new order.
        const auto rowTitle = [this](const QString &name) {
            QQuickItem *item = named(name);
            QObject *data = item ? item->property("model").value<QObject *>() : nullptr;
            return data ? data->property("title").toString() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(rowTitle(QStringLiteral("queue-1")), QStringLiteral("Track 3"), 5000);
        QCOMPARE(rowTitle(QStringLiteral("queue-2")), QStringLiteral("Track 2"));
        const int asked = requestsEndingIn(QLatin1String("/music-track-2/PlaybackInfo"));
        tap(named(QStringLiteral("transportNext")));
        QTRY_COMPARE_WITH_TIMEOUT(requestsEndingIn(QLatin1String("/music-track-2/PlaybackInfo")), asked + 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player()->title(), QStringLiteral("Track 3"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rowTitle(QStringLiteral("queue-1")), QStringLiteral("Track 3"), 5000);
        leavePlayer();
    }

    // The phone layout's cast button by keys: the play-to sheet lists the
    // server's other session, which is sent the queue from the current song
    // on; local playback pauses, the remote controls appear and Pause goes
    // to that session.
    void castControlsByKeys()
    {
        if (m_form != QLatin1String("phone"))
            QSKIP("the cast button belongs to the phone layout's top bar");
        // The chosen sheet is gone before its overlay finishes closing: the
        // overlay must not call into it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError")));
        QVERIFY(playAlbum(1));
        QVERIFY(openPlayer());
        QVERIFY(!named(QStringLiteral("castControlsButton")));
        QVERIFY(tabTo(QStringLiteral("castButton")));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("castTarget_0"), 10000);
        // The sheet stands inside the window.
        QQuickItem *sheet = named(QStringLiteral("castTargetSheet"));
        QVERIFY(sheet && sheet->width() > 200 && sheet->width() <= m_window->width());
        shot(QStringLiteral("cast_picker"));
        press(Qt::Key_Return);
        const auto sent = [this](const QString &path) {
            for (const FakeRequest &r : m_server->http().requests())
                if (r.method == "POST" && r.path == path)
                    return std::optional<FakeRequest>(r);
            return std::optional<FakeRequest>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("/Sessions/session-1/Playing")), 10000);
        const FakeRequest play = *sent(QStringLiteral("/Sessions/session-1/Playing"));
        QCOMPARE(play.queryValue(QStringLiteral("ItemIds")).value_or(QString()),
                 QStringLiteral("music-track-1,music-track-2,music-track-3"));
        QTRY_VERIFY_WITH_TIMEOUT(!manager()->state().isPlaying(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player()->cast()->kind(), AudioCastKind::ServerSession, 10000);
        // The closed sheet gives the focus back to the cast button.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("castTargetSheet")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("castButton"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("castControlsButton")), 5000);
        QVERIFY(tabTo(QStringLiteral("castControlsButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("castControlsContent")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("castPlayRow"), 5000);
        shot(QStringLiteral("cast_controls"));
        QVERIFY(tabTo(QStringLiteral("castPauseRow")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("/Sessions/session-1/Playing/Pause")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("castControlsContent")), 5000);
        // Casting ends with the session's Stop row.
        QVERIFY(tabTo(QStringLiteral("castControlsButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("castControlsContent")), 5000);
        QVERIFY(tabTo(QStringLiteral("castStopRow")));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(player()->cast()->kind(), AudioCastKind::None, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("castControlsButton")), 5000);
        leavePlayer();
    }

    // The phone layout's overflow sheet by keys: a speed chip, then saving
    // the queue under a name typed with spaces around it.
    void overflowSheetByKeys()
    {
        if (m_form != QLatin1String("phone"))
            QSKIP("the overflow sheet belongs to the phone layout");
        QVERIFY(playAlbum(0));
        QVERIFY(openPlayer());
        QVERIFY(tabTo(QStringLiteral("overflowButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioOverflowContent")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("speedChip0"), 5000);
        shot(QStringLiteral("overflow"));
        QVERIFY(tabTo(QStringLiteral("speedChip4")));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager()->state().speed(), 1.5, 5000);
        QCOMPARE(player()->selectedSpeedIndex(), 4);
        QVERIFY(tabTo(QStringLiteral("saveQueueAsPlaylist")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("playlistPromptContent")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("playlistNameField"), 5000);
        QCOMPARE(named(QStringLiteral("playlistNameField"))->property("text").toString(), QString::fromLatin1(kEvilName));
        shot(QStringLiteral("playlist_prompt"));
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const char c : std::string("  Mix  "))
            QTest::keyClick(m_window, c);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().createdPlaylists.size(), 1, 10000);
        const QString created = m_server->detail().createdPlaylists.first();
        QCOMPARE(m_server->detail().playlists[created].size(), std::size_t(4));
        bool named_ = false;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path == QLatin1String("/Playlists"))
                named_ = r.json().value("Name", "") == "Mix";
        QVERIFY(named_);
        awaitTask(manager()->setPlaybackSpeed(1.0));
        leavePlayer();
    }

    // In Arabic and in English: the toolbar's music bar starts with the title
    // at the reading side; the elapsed time stands at the reading side's
    // start and the total at its end, apart; the queue's rows show their
    // titles between the artwork, at the reading side's start, and the far end.
    void readsInBothDirections_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void readsInBothDirections()
    {
        QFETCH(QString, language);
        const bool rtl = language == u"ar";
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight, 5000);
        const auto box = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        // Where a text's letters stand, by its alignment in its box.
        const auto ink = [](const QQuickItem *text) {
            const double w = text->property("contentWidth").toDouble();
            const int align = text->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask;
            const double left = align == Qt::AlignRight ? text->width() - w : align == Qt::AlignHCenter ? (text->width() - w) / 2 : 0;
            return text->mapRectToScene(QRectF(left, 0, w, text->height()));
        };
        QVERIFY(playAlbum(0));
        if (m_form != QLatin1String("phone")) {
            // The toolbar's music bar: its title at the reading side's
            // start, the transport buttons beyond it in their own order.
            QQuickItem *title = nullptr;
            QQuickItem *transport = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((title = named(QStringLiteral("topMusicBarTitle")))
                                         && (transport = named(QStringLiteral("topMusicBarTransport"))) && title->width() > 0,
                                     10000);
            settle();
            const QRectF ti = box(title), tr = box(transport);
            const QString bar = QStringLiteral("title %1..%2, buttons %3..%4").arg(ti.left()).arg(ti.right()).arg(tr.left()).arg(tr.right());
            QVERIFY2(rtl ? ti.left() >= tr.right() : tr.left() >= ti.right(), qPrintable(bar));
            QList<QQuickItem *> buttons;
            for (QQuickItem *child : transport->childItems())
                if (child->width() > 0 && child->activeFocusOnTab())
                    buttons << child; // previous, play, next, stop
            QCOMPARE(buttons.size(), 4);
            QVERIFY(box(buttons.first()).center().x() < box(buttons.at(3)).center().x());
        }
        QVERIFY(openPlayer());
        QTRY_COMPARE_WITH_TIMEOUT(textOf("nowPlayingTitle"), QStringLiteral("Track 1"), 5000);
        QQuickItem *elapsed = named(QStringLiteral("audioPosition"));
        QQuickItem *total = named(QStringLiteral("audioTrailing"));
        QVERIFY(elapsed && total);
        QTRY_VERIFY_WITH_TIMEOUT(!total->property("text").toString().isEmpty(), 10000);
        settle();
        shot(QStringLiteral("player_") + language);
        const QRectF e = ink(elapsed), t = ink(total);
        const QString where = QStringLiteral("elapsed %1..%2, total %3..%4").arg(e.left()).arg(e.right()).arg(t.left()).arg(t.right());
        QVERIFY2(rtl ? e.left() > t.right() + 20 : t.left() > e.right() + 20, qPrintable(where));
        // The handle, at the start seconds into the song, stands above the
        // elapsed time, not over it.
        QQuickItem *slider = named(QStringLiteral("audioProgress"));
        QVERIFY(slider);
        auto *handle = slider->property("handle").value<QQuickItem *>();
        QVERIFY(handle);
        const QRectF h = box(handle);
        const QString overlap = QStringLiteral("handle %1,%2 %3x%4, elapsed %5,%6 %7x%8")
                                    .arg(h.x()).arg(h.y()).arg(h.width()).arg(h.height())
                                    .arg(e.x()).arg(e.y()).arg(e.width()).arg(e.height());
        QVERIFY2(!h.intersects(e) && h.bottom() <= e.top(), qPrintable(overlap));
        // The played part of the bar runs from the elapsed time's side to the handle.
        QQuickItem *played = findNamedItem(top(), QStringLiteral("audioProgressPlayed"));
        QVERIFY(played);
        const QRectF p = box(played), bar = box(played->parentItem());
        const QString fill = QStringLiteral("bar %1..%2, played %3..%4").arg(bar.left()).arg(bar.right()).arg(p.left()).arg(p.right());
        QVERIFY2(p.width() < bar.width() / 2, qPrintable(fill)); // seconds into a two-minute song
        QVERIFY2(rtl ? qAbs(p.right() - bar.right()) <= 1 : qAbs(p.left() - bar.left()) <= 1, qPrintable(fill));
        if (m_form == QLatin1String("phone"))
            player()->toggleQueuePanel();
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("queue-1")), 5000);
        settle();
        shot(QStringLiteral("queue_") + language);
        QQuickItem *row = named(QStringLiteral("queue-1"));
        QQuickItem *title = findNamedItem(row, QStringLiteral("queueRowTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Track 2"));
        const QRectF r = box(row), a = ink(title);
        const QString at = QStringLiteral("row %1..%2, title %3..%4").arg(r.left()).arg(r.right()).arg(a.left()).arg(a.right());
        QVERIFY2(a.width() > 20 && a.left() >= r.left() && a.right() <= r.right(), qPrintable(at));
        // The artwork keeps the reading side's start to itself (72 pixels, more on a TV's larger scale).
        const double start = rtl ? r.right() - a.right() : a.left() - r.left();
        QVERIFY2(start >= 72 && start < 160, qPrintable(at));
        if (m_form == QLatin1String("phone"))
            player()->toggleQueuePanel();
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
        leavePlayer();
    }
};

TARVO_TEST_MAIN(MusicPlayerEndToEndTest)
#include "test_music_player_e2e.moc"
