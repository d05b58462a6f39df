// The video player in the whole application as main composes it, against the
// loopback fake server streaming an ffmpeg clip: a remote "Play" command from
// the server's socket opens "/player/video", which shows the start, plays the
// clip through libmpv under Xvfb and obeys the keys; a start that fails says
// why on the screen, with Retry and Back. One application per process: the test
// functions run in order on it.
//
// With TARVO_E2E_SHOTS=<folder> each state is saved as a PNG, and with
// TARVO_E2E_LAYOUT=tv|phone|desktop (default desktop) the application starts
// in that layout; the desktop key checks run in the desktop layout only.
// The playback manager's clock follows real time, and moves on at once over
// a stalled stream's waits (before the stall is said, before it is opened
// again, between tries while the server is away), where nothing else happens.
#include "app/tarvo_application.h"
#include "playback/backend/mpv_player_backend.h"
#include "di/app_state_providers.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/playback/video_player_state.h"

#include <custom_tv_text_field/tv_text_field_state.h>
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "fakes/paced_clock.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../player/engine_reads.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"
#include "l10n/app_localizations.h"
#include "platform/single_instance.h"

#include <async_support/clock.h>

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <typed_preference_store/preference_store.h>

using namespace tarvo;
using namespace tarvo::test;

class TestPlayerApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    PacedClock m_time; // the playback manager's
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_movie;
    QString m_missing;
    QString m_lost;  // its stream goes silent at 40 % until the test lets it go on
    QString m_short; // its file is served cut at 40 %
    QString m_cut;   // its server goes away at 40 % and comes back
    QString m_linked; // opened by play links, from its start: a minute long
    qint64 m_cutBytes = 0;
    QString m_layout;
    // Later starts reach the application through it, as main wires it.
    std::unique_ptr<SingleInstance> m_instance;
    QString m_instanceName;

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    bool desktop() const { return m_layout == QLatin1String("desktop"); }
    QString focusedName() const { return focusedItemName(m_window); }
    VideoPlayerState *playerState() { return playerStateIn(m_window); }
    // Media keys have no text: sent without one.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(m_window, k, modifiers); }
    void shot(const QString &name) { saveShot(m_window, m_layout, name); }
    void play(const QString &id)
    {
        const nlohmann::json message{{"MessageType", "Play"},
                                     {"Data", {{"ItemIds", {id.toStdString()}}, {"PlayCommand", "PlayNow"}}}};
        m_socket->broadcast(QString::fromStdString(message.dump()));
    }

    // Plays the film until its stream runs dry; the player's state, else null.
    void playUntilStalled(const QString &id, VideoPlayerState *&state)
    {
        play(id);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY(playerState());
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        // The engine runs out of data past the first second; the stall is
        // said once it has waited its time for more.
        QTRY_VERIFY_WITH_TIMEOUT(player.isBuffering() && player.positionMs() > 1000, 40000);
        QVERIFY(!playerState()->streamStalled());
        m_time.skip(PlaybackManager::kStreamStallMs + PlaybackManager::kTickMs);
        QTRY_VERIFY_WITH_TIMEOUT(playerState()->streamStalled(), 40000);
        state = playerState();
    }
    int stoppedReports(const QString &id) const
    {
        int n = 0;
        for (const FakePlaybackReport &r : m_server->playbackReports())
            n += r.kind == QLatin1String("stopped") && r.body.contains(id.toUtf8());
        return n;
    }
    // From the stall said to the stream opened again.
    static qint64 untilReopen()
    {
        return PlaybackManager::kStreamReopenMs - PlaybackManager::kStreamStallMs + 2 * PlaybackManager::kTickMs;
    }
    qint64 lastStoppedTicks(const QString &id) const
    {
        qint64 ticks = -1;
        for (const FakePlaybackReport &r : m_server->playbackReports())
            if (r.kind == QLatin1String("stopped") && r.body.contains(id.toUtf8()))
                ticks = nlohmann::json::parse(r.body.toStdString()).value("PositionTicks", qint64(0));
        return ticks;
    }
    QQuickItem *visible(const QString &name) { return findVisibleNamedItem(m_window->contentItem(), name); }
    static bool isInside(const QQuickItem *item, const QString &ancestor)
    {
        for (; item; item = item->parentItem())
            if (item->objectName() == ancestor)
                return true;
        return false;
    }
    QPoint centreOf(QQuickItem *item) const { return sceneCentre(item); }
    // Where the keys go: the focused item and its ancestors.
    static QString focusChain(QQuickWindow *window)
    {
        QStringList chain;
        for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem())
            chain << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName());
        return QStringLiteral("keys on: ") + (chain.isEmpty() ? QStringLiteral("nothing") : chain.join(QStringLiteral(" < ")));
    }
    // A tap on the picture away from the middle: shows a hidden display.
    void revealControls()
    {
        VideoPlayerState *state = playerState();
        if (!state || state->osd()->osdShown())
            return;
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 4, m_window->height() * 2 / 5));
        QTRY_VERIFY(state->osd()->osdShown());
    }
    void click(const QString &name)
    {
        revealControls();
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = visible(name)), qPrintable(name));
        // A button of a row that scrolls is brought into view first.
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            const double x = item->mapToItem(up->property("contentItem").value<QQuickItem *>(), QPointF()).x();
            up->setProperty("contentX", std::max(0.0, x - up->width() / 2));
            break;
        }
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
    }
    void wheel(int angle)
    {
        const QPoint at(m_window->width() / 2, m_window->height() / 3);
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &event);
    }

    void drivesByPointer(VideoPlayerState &state, PlayerState &player)
    {
        // Pointer movement brings the display up; play/pause in the middle.
        QTest::mouseMove(m_window, QPoint(m_window->width() / 2, m_window->height() / 3));
        QTRY_VERIFY(state.osd()->osdShown());
        click(QStringLiteral("playPauseButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        QTRY_VERIFY(!state.displayPlaying());
        shot(QStringLiteral("controls-paused"));
        click(QStringLiteral("playPauseButton"));
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
        shot(QStringLiteral("controls-playing"));
        const qint64 before = player.positionMs();
        click(QStringLiteral("skipForwardButton"));
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= before + 2500, 10000);

        // A scrub: press at a fifth, drag past the end and back to 60 %.
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = visible(QStringLiteral("seekBar"))));
        const auto at = [&](double fraction) {
            return bar->mapToScene(QPointF(7 + fraction * (bar->width() - 14), bar->height() / 2)).toPoint();
        };
        SeekBarState &seek = *state.seekBar();
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at(0.2));
        QVERIFY(seek.isScrubbing());
        QTest::mouseMove(m_window, at(1.0) + QPoint(80, 0));
        QCOMPARE(seek.value(), seek.maximum());
        QTest::mouseMove(m_window, at(0.6));
        shot(QStringLiteral("mid-scrub"));
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at(0.6));
        const double target = 0.6 * seek.maximum();
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player.positionMs() - target) < 1500, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!seek.isScrubbing(), 5000);

        if (desktop()) {
            // The wheel steps the volume by 5.
            const double volume = state.volume();
            wheel(-120);
            QTRY_COMPARE(state.volume(), std::max(0.0, volume - 5));
            QTest::mouseMove(m_window, QPoint(m_window->width() / 2, m_window->height() / 3 + 10));
        }

        // The secondary row stays inside the window; a row wider than it
        // scrolls each of its buttons wholly into view, and shows no button
        // cut at its edge, at the start or wherever the focus took it.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = visible(QStringLiteral("osdSecondaryRow"))));
        const auto inWindow = [&](QQuickItem *item) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return box.left() >= 0 && box.right() <= m_window->width() && box.bottom() <= m_window->height();
        };
        QVERIFY(inWindow(row));
        auto *flick = row->findChild<QQuickItem *>(QStringLiteral("osdSecondaryFlick"));
        QVERIFY(flick);
        const auto viewport = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
        QList<QQuickItem *> buttons;
        for (QQuickItem *item : flick->property("contentItem").value<QQuickItem *>()->childItems().first()->childItems())
            if (item->objectName().startsWith(QLatin1String("osd_")) && item->isVisible())
                buttons << item;
        QVERIFY(buttons.size() >= 5);
        if (m_layout == QLatin1String("phone"))
            QVERIFY(flick->property("interactive").toBool());
        const auto cutAtTheEdge = [&] {
            QStringList cut;
            for (QQuickItem *button : std::as_const(buttons)) {
                const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
                if (box.intersects(viewport) && !viewport.adjusted(-0.5, 0, 0.5, 0).contains(box))
                    cut << button->objectName();
            }
            return cut.join(u", ");
        };
        QTRY_VERIFY2(cutAtTheEdge().isEmpty(), qPrintable(cutAtTheEdge()));
        for (QQuickItem *button : std::as_const(buttons)) {
            revealControls();
            button->forceActiveFocus();
            QTRY_VERIFY2(viewport.contains(button->mapRectToScene(QRectF(0, 0, button->width(), button->height()))),
                         qPrintable(button->objectName()));
            QVERIFY(inWindow(button));
            QTRY_VERIFY2(cutAtTheEdge().isEmpty(), qPrintable(button->objectName() + QStringLiteral(": ") + cutAtTheEdge()));
        }
        shot(QStringLiteral("secondary-row-end"));

        // The speed picker: the current speed is marked and focused; Down and
        // Enter take the next one.
        const int current = state.controls()->speedPreselected();
        QVERIFY(current >= 0 && current < 6);
        const double faster = OsdControls::speedChoices().at(current + 1);
        click(QStringLiteral("osd_speed"));
        QTRY_VERIFY(visible(QStringLiteral("trackSelectorList")));
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(current));
        shot(QStringLiteral("speed-picker"));
        // The same panel in the glass theme.
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::visualTheme, pref::VisualThemeId::glass));
        QTRY_VERIFY(visible(QStringLiteral("styledDialogGlass")));
        shot(QStringLiteral("speed-picker-glass"));
        awaitTask(preferences->set(PreferenceDeclarations::visualTheme, pref::VisualThemeId::velkora));
        QTRY_VERIFY(!visible(QStringLiteral("styledDialogGlass")));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(current + 1));
        key(Qt::Key_Return);
        QTRY_COMPARE(player.speed(), faster);
        QTRY_VERIFY(!visible(QStringLiteral("trackSelectorList")));
        click(QStringLiteral("osd_speed"));
        QTRY_VERIFY(visible(QStringLiteral("trackSelectorList")));
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(current + 1));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!visible(QStringLiteral("trackSelectorList")));
        QCOMPARE(player.speed(), faster);
        QCOMPARE(router().path(), QStringLiteral("/player/video"));

        const QString zoom = state.zoom()->modeName();
        click(QStringLiteral("osd_zoom"));
        QTRY_VERIFY(state.zoom()->modeName() != zoom);
        click(QStringLiteral("osd_zoom"));
        click(QStringLiteral("osd_zoom"));
        QTRY_COMPARE(state.zoom()->modeName(), zoom);

        click(QStringLiteral("backButton"));
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
    }

    void drivesTheTvRow(VideoPlayerState &state, PlayerState &player)
    {
        // Controls hidden: Up shows them with the seek bar focused.
        QTRY_VERIFY_WITH_TIMEOUT(!state.controlsVisible(), 15000);
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("seekBar"));
        // Right on the bar steps forward; the release lands it (no thumbnails).
        const qint64 before = player.positionMs();
        key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= before + 2500, 10000);
        // Down to play/pause, then along the row into the secondary buttons.
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("playPauseButton"));
        // The focused button's label floats 8 px above it; TV has no pointer tooltips.
        QQuickItem *playPause = m_window->activeFocusItem();
        QQuickItem *bubble = nullptr;
        QTRY_VERIFY((bubble = findVisibleNamedItem(playPause, QStringLiteral("osdButtonBubble"))));
        QCOMPARE(bubble->mapRectToItem(playPause, QRectF(0, 0, bubble->width(), bubble->height())).bottom(), -8.0);
        QList<QQuickItem *> todo{m_window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeLast();
            todo << item->childItems();
            // Popups (a tooltip among them) show through their items.
            QVERIFY2(!(item->inherits("QQuickPopupItem") && item->isVisible()), qPrintable(item->objectName()));
        }
        shot(QStringLiteral("tv-row-focused"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        QTRY_VERIFY(!state.displayPlaying()); // the button follows its face
        shot(QStringLiteral("controls-paused"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
        // A seek button seeks and keeps the keys, also once the frames
        // after the seek are drawn (a focus move waits for one).
        const auto drawThreeFrames = [&] {
            QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
            QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 10000);
        };
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedName(), QStringLiteral("skipBackButton"));
        const qint64 beforeBack = player.positionMs();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() <= beforeBack - 1000, 10000);
        drawThreeFrames();
        QCOMPARE(focusedName(), QStringLiteral("skipBackButton"));
        shot(QStringLiteral("tv-seek-back-pressed"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("playPauseButton"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("skipForwardButton"));
        const qint64 beforeForward = player.positionMs();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= beforeForward + 2500, 10000);
        drawThreeFrames();
        QCOMPARE(focusedName(), QStringLiteral("skipForwardButton"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("nextButton"));
        key(Qt::Key_Right);
        QTRY_VERIFY(focusedName().startsWith(QStringLiteral("osd_")));
        for (int i = 0; i < 10 && focusedName() != QStringLiteral("osd_speed"); ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("osd_speed"));
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("seekBar"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("playPauseButton"));
        for (int i = 0; i < 10 && focusedName() != QStringLiteral("osd_speed"); ++i)
            key(Qt::Key_Right);
        const int current = state.controls()->speedPreselected();
        QVERIFY(current >= 1);
        key(Qt::Key_Return);
        QTRY_VERIFY(visible(QStringLiteral("trackSelectorList")));
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(current));
        shot(QStringLiteral("speed-picker"));
        // With a TV text field's keyboard up the panel keeps 360 px free below.
        QQuickItem *screen = findNamedItem(m_window->contentItem(), QStringLiteral("videoPlayerScreen"));
        auto *keyboard = qmlEngine(screen)->singletonInstance<TvTextFieldRegistry *>(
            qmlTypeId("TarvoTV.TvTextField", 1, 0, "TvKeyboardState"));
        QVERIFY(keyboard);
        keyboard->setKeyboardVisible(true);
        QQuickItem *panel = visible(QStringLiteral("styledPlayerDialogPanel"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->mapToScene(QPointF(0, panel->height())).y() <= m_window->height() - 360 + 0.5);
        QTRY_VERIFY(panel->mapToScene(QPointF(0, 0)).y() <= 80); // near the top
        shot(QStringLiteral("speed-picker-keyboard"));
        keyboard->setKeyboardVisible(false);
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(current - 1));
        key(Qt::Key_Return);
        QTRY_COMPARE(player.speed(), OsdControls::speedChoices().at(current - 1));
        QTRY_COMPARE(focusedName(), QStringLiteral("osd_speed"));
        key(Qt::Key_MediaStop);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        const QStringList movies = m_server->itemIds(QStringLiteral("Movie"));
        QVERIFY(movies.size() >= 2);
        m_movie = movies[0];
        m_missing = movies[1]; // no file: its stream answers 404
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_movie + QStringLiteral(".mp4"), 640, 360, 20));
        QVERIFY(movies.size() >= 4);
        m_lost = movies[2];
        m_short = movies[3];
        QVERIFY(movies.size() >= 5);
        m_cut = movies[4];
        QFile clip(media + QLatin1Char('/') + m_movie + QStringLiteral(".mp4"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray bytes = clip.readAll();
        QVERIFY(writeFile(media + QLatin1Char('/') + m_lost + QStringLiteral(".mp4"), bytes));
        QVERIFY(writeFile(media + QLatin1Char('/') + m_short + QStringLiteral(".mp4"), bytes.left(bytes.size() * 2 / 5)));
        QVERIFY(writeFile(media + QLatin1Char('/') + m_cut + QStringLiteral(".mp4"), bytes));
        m_cutBytes = bytes.size();
        m_server->playerMedia().silentFromByte.insert(m_lost, bytes.size() * 2 / 5);
        // Long enough to outlast the key checks on a loaded machine: a clip
        // that ends far before the film's runtime reads as a cut stream.
        for (const QString &film : freshFilms(*m_server)) {
            if (!QStringList{m_movie, m_missing, m_lost, m_short, m_cut}.contains(film)) {
                m_linked = film;
                break;
            }
        }
        QVERIFY(!m_linked.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_linked + QStringLiteral(".mp4"), 320, 180, 90));

        // The stored layout; short skips (below) keep seeks inside the clip.
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin(), m_time.clock());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        m_instanceName = QStringLiteral("tarvotv-test-%1").arg(QCoreApplication::applicationPid());
        m_instance = std::make_unique<SingleInstance>(m_instanceName);
        QVERIFY(m_instance->listen());
        connect(m_instance.get(), &SingleInstance::linkReceived, m_app.get(), &TarvoApplication::openLink);
        auto preferences = m_app->registry().get<UserPreferences>();
        preferences->set(PreferenceDeclarations::skipForwardLength, qint64(3000));
        preferences->set(PreferenceDeclarations::skipBackLength, qint64(2000));
    }

    void cleanupTestCase()
    {
        m_instance.reset();
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // The start shows the bring-up overlay, then the clip plays with the
    // display up, which hides after 5 s; the keys pause, seek, change the
    // speed and volume, and go full screen and back; Escape leaves.
    void playsAndObeysKeys()
    {
        auto infoHold = m_server->http().hold("POST", QStringLiteral("/PlaybackInfo$"), 1);
        play(m_movie);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY(playerState());
        VideoPlayerState *state = playerState();
        QTRY_VERIFY_WITH_TIMEOUT(infoHold->arrived() == 1, 20000);
        QTRY_VERIFY(state->loading()->bringupVisible());
        QCOMPARE(state->loading()->bringupText(), QStringLiteral("Loading Stream..."));
        QQuickItem *bringup = findNamedItem(m_window->contentItem(), QStringLiteral("bringupOverlay"));
        QVERIFY(bringup && bringup->isVisible());
        shot(QStringLiteral("bringup"));
        infoHold->releaseAll();

        PlayerState &player = manager().state();
        // The display is up when playback starts and hides 5 s later: it is
        // checked as playback starts, not once the clip has run a while
        // (which may take longer than that on a loaded machine).
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 30000);
        QVERIFY(state->osd()->osdShown());
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() > 500, 30000);
        QTRY_VERIFY(!state->loading()->bringupVisible());
        QCOMPARE(state->titles()->name(), QString::fromStdString(
                                     [&] {
                                         for (const auto &i : m_server->library()["Items"])
                                             if (i.value("Id", "") == m_movie.toStdString())
                                                 return i.value("Name", std::string());
                                         return std::string();
                                     }()));
        // The subtitles sit 4 % above the picture's bottom; on the desktop
        // the bar over the picture lifts them while it shows, on the phone
        // it lies in the black bar below the picture.
        const auto subtitlePosition = [this] {
            auto *mpv = dynamic_cast<MpvPlayerBackend *>(manager().backend());
            return mpv ? engineProperty(mpv->core(), QStringLiteral("sub-pos")).toInt() : -1;
        };
        if (desktop())
            QTRY_VERIFY_WITH_TIMEOUT(subtitlePosition() < 90, 10000);
        else if (m_layout == QLatin1String("phone"))
            QTRY_COMPARE_WITH_TIMEOUT(subtitlePosition(), 96, 10000);
        // Their size follows the upright phone's small picture, and the
        // window on the other forms.
        const auto sizedToWindow = [this] {
            auto *mpv = dynamic_cast<MpvPlayerBackend *>(manager().backend());
            return mpv ? engineProperty(mpv->core(), QStringLiteral("sub-scale-with-window")).toBool() : true;
        };
        if (m_layout == QLatin1String("phone"))
            QTRY_VERIFY_WITH_TIMEOUT(!sizedToWindow(), 10000);
        else
            QVERIFY(sizedToWindow());
        shot(QStringLiteral("playing-controls"));
        QTRY_VERIFY_WITH_TIMEOUT(!state->controlsVisible(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(subtitlePosition(), 96, 10000);
        shot(QStringLiteral("playing-hidden"));

        if (m_layout == QLatin1String("tv"))
            key(Qt::Key_MediaTogglePlayPause);
        else
            key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        QTRY_VERIFY(!state->displayPlaying());
        shot(QStringLiteral("paused"));
        if (!desktop()) {
            key(Qt::Key_MediaStop);
            QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
            return;
        }

        key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
        const qint64 before = player.positionMs();
        key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= before + 2500, 10000);
        key(Qt::Key_Period);
        QTRY_COMPARE(player.speed(), 1.25);
        key(Qt::Key_Down);
        QCOMPARE(state->volume(), 95.0);
        QTRY_COMPARE(manager().volume(), 95);
        QVERIFY(state->volumeIndicatorVisible());
        key(Qt::Key_A); // unbound: nothing happens
        QVERIFY(player.isPlaying());

        key(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->windowStates() & Qt::WindowFullScreen, 10000);
        QVERIFY(state->window().isFullscreen());
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window->windowStates() & Qt::WindowFullScreen), 10000);
        QCOMPARE(router().path(), QStringLiteral("/player/video"));
        QVERIFY(!state->window().isFullscreen());

        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        // Written when the screen goes, or by the 400 ms debounce before.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->registry().get<UserPreferences>()->get(PreferenceDeclarations::playerVolume), 95.0, 10000);
    }

    // The on-screen controls by pointer and keys: the centre transport, a
    // scrub across the seek bar, the wheel, the speed picker (a choice, then
    // Escape which answers nothing), the zoom button, and leaving. On TV the
    // same by the remote's keys through the bottom row.
    void drivesTheControls()
    {
        play(m_movie);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY(playerState());
        VideoPlayerState *state = playerState();
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500 && player.durationMs() > 0, 30000);
        if (m_layout == QLatin1String("tv"))
            drivesTheTvRow(*state, player);
        else
            drivesByPointer(*state, player);
    }

    // A stream that goes silent part-way: the player says so and shows the
    // stall on its play/pause button instead of a pause; once the server
    // answers again the film plays on from where it stopped.
    void lostStreamShowsTheStallAndPlaysOn()
    {
        VideoPlayerState *state = nullptr;
        playUntilStalled(m_lost, state);
        QVERIFY(state);
        PlayerState &player = manager().state();
        QQuickItem *stalled = nullptr;
        QTRY_VERIFY((stalled = visible(QStringLiteral("streamLossPanel"))));
        QVERIFY(state->streamLoss()->waiting());
        QCOMPARE(state->streamLoss()->text(), currentAppLocalizations().playbackConnectionLost());
        QVERIFY(!state->displayPlaying());
        QVERIFY(!state->loading()->bringupVisible());
        state->showControls();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = visible(QStringLiteral("playPauseButton"))));
        QCOMPARE(button->property("icon").toString(), QStringLiteral("cloud_off"));
        shot(QStringLiteral("stream-stalled"));
        const qint64 stalledAt = player.positionMs();

        m_server->playerMedia().silentFromByte.remove(m_lost);
        m_time.skip(untilReopen());
        QTRY_VERIFY_WITH_TIMEOUT(!state->streamStalled() && player.isPlaying(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() > stalledAt + 1500, 20000);
        QVERIFY(!visible(QStringLiteral("streamLossPanel")));
        QCOMPARE(manager().currentItem()->id(), m_lost);
        state->showControls();
        shot(QStringLiteral("stream-recovered"));
        key(Qt::Key_MediaStop);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
    }

    // A film served short: where it ends is a failure, said in the
    // catalogue's words over its last picture with a Retry; the screen and
    // its queue stay, and Retry opens it there again.
    void shortStreamFailsWhereItStopped()
    {
        play(m_short);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY(playerState());
        VideoPlayerState *state = playerState();
        QTRY_COMPARE_WITH_TIMEOUT(manager().bringupState().phase, PlaybackBringupPhase::ready, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(manager().bringupState().phase, PlaybackBringupPhase::failed, 60000);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = visible(QStringLiteral("streamLossPanel"))));
        QCOMPARE(manager().bringupState().message, currentAppLocalizations().playbackStreamLost());
        QVERIFY(manager().streamLost());
        QCOMPARE(findNamedItem(panel, QStringLiteral("streamLossText"))->property("text").toString(),
                 currentAppLocalizations().playbackStreamLost());
        // Said once, by the panel: no second message at the bottom.
        QVERIFY(!visible(QStringLiteral("playerMessage")));
        const qint64 stoppedAt = manager().state().positionMs();
        QVERIFY(std::abs(stoppedAt - 8000) < 2500);
        QCOMPARE(router().path(), QStringLiteral("/player/video"));
        QCOMPARE(manager().queue().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(stoppedReports(m_short) == 1, 10000);
        shot(QStringLiteral("stream-lost"));

        QSignalSpy phases(&manager(), &PlaybackManager::bringupStateChanged);
        QQuickItem *retry = visible(QStringLiteral("streamRetryButton"));
        QVERIFY(retry);
        QCOMPARE(retry->property("label").toString(), currentAppLocalizations().retry());
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(retry));
        // Opened again where it stopped; the file still ends there, so it is
        // lost again, reported again.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(phases.begin(), phases.end(), [](const QList<QVariant> &args) {
            return args.at(0).value<PlaybackBringupState>().phase == PlaybackBringupPhase::ready;
        }), 30000);
        QVERIFY(std::abs(manager().state().positionMs() - stoppedAt) < 2500);
        QTRY_VERIFY_WITH_TIMEOUT(manager().streamLost() && stoppedReports(m_short) == 2, 60000);
        QVERIFY(state->streamLoss()->shown());
        key(Qt::Key_MediaStop);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
    }

    // The server goes away while the film is at 40 % and comes back a while
    // later: the player says it waits, over the last picture, and the film
    // plays on from 40 %, by itself or at once by Retry.
    void serverAwayThenBack_data()
    {
        QTest::addColumn<bool>("byRetry");
        QTest::newRow("by itself") << false;
        QTest::newRow("by retry") << true;
    }
    void serverAwayThenBack()
    {
        QFETCH(bool, byRetry);
        const qint64 cutByte = m_cutBytes * 2 / 5;
        m_server->playerMedia().silentFromByte.insert(m_cut, cutByte);
        // The stream runs dry at 40 %, then the server goes.
        VideoPlayerState *state = nullptr;
        playUntilStalled(m_cut, state);
        QVERIFY(state);
        PlayerState &player = manager().state();
        const qint64 cutAt = player.positionMs();
        const quint16 port = m_server->http().port();
        QSignalSpy phases(&manager(), &PlaybackManager::bringupStateChanged);
        m_server->http().stop();
        m_server->playerMedia().silentFromByte.remove(m_cut);
        auto failedTries = [&] {
            return std::count_if(phases.begin(), phases.end(), [](const QList<QVariant> &args) {
                return args.at(0).value<PlaybackBringupState>().phase == PlaybackBringupPhase::failed;
            });
        };
        // Tried again and again while it is away (waits of 1, 2, 4 s...): the
        // waiting is said, nothing given up.
        m_time.skip(untilReopen());
        (void)m_time.skipUntil([&] { return failedTries() >= 3; }, 4 * PlaybackManager::kStreamRetryCapMs);
        QTRY_VERIFY_WITH_TIMEOUT(failedTries() >= 3, 60000);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = visible(QStringLiteral("streamLossPanel"))));
        QVERIFY(state->streamLoss()->waiting());
        QCOMPARE(state->streamLoss()->text(), currentAppLocalizations().playbackConnectionLost());
        QVERIFY(!manager().streamLost());
        QVERIFY(visible(QStringLiteral("streamRetryButton")));
        QCOMPARE(router().path(), QStringLiteral("/player/video"));
        if (!byRetry)
            shot(QStringLiteral("stream-waiting"));

        qint64 reopenedAt = -1;
        const QMetaObject::Connection watch = connect(&manager(), &PlaybackManager::bringupStateChanged, this,
                                                      [&](const PlaybackBringupState &s) {
                                                          if (s.phase == PlaybackBringupPhase::ready && reopenedAt < 0)
                                                              reopenedAt = player.positionMs();
                                                      });
        QVERIFY(m_server->http().listen(port));
        QSignalSpy afterBack(&manager(), &PlaybackManager::bringupStateChanged);
        if (byRetry)
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(visible(QStringLiteral("streamRetryButton"))));
        else // over the wait before the next try (at most the cap)
            m_time.skip(PlaybackManager::kStreamRetryCapMs + PlaybackManager::kTickMs);
        // Named: a condition in the macro's time-out argument would also set
        // its polling step (to the whole time-out, one look at the end).
        const int reopenLimitMs = byRetry ? 15000 : 40000;
        QTRY_VERIFY_WITH_TIMEOUT(!state->streamStalled() && player.isPlaying(), reopenLimitMs);
        disconnect(watch);
        // Retry's own try opened it: the server that is back is used at once,
        // not refused as still away until the next check finds it.
        if (byRetry)
            QVERIFY(std::none_of(afterBack.begin(), afterBack.end(), [](const QList<QVariant> &args) {
                return args.at(0).value<PlaybackBringupState>().phase == PlaybackBringupPhase::failed;
            }));
        // Opened again where it was cut.
        QVERIFY2(std::abs(reopenedAt - cutAt) < 1500, qPrintable(QStringLiteral("%1 after a cut at %2").arg(reopenedAt).arg(cutAt)));
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() > cutAt + 1000, 20000);
        QVERIFY(!visible(QStringLiteral("streamLossPanel")));
        QCOMPARE(manager().currentItem()->id(), m_cut);
        key(Qt::Key_MediaStop);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
        // The stop reports the position really reached, past the cut.
        QTRY_VERIFY_WITH_TIMEOUT(lastStoppedTicks(m_cut) > cutAt * 10000, 10000);
    }

    // A start that fails (its stream missing, or its stream redirected to
    // another server, which the player refuses to follow with the
    // credentials): the player says why in its place, with Retry and Back,
    // in the catalogue's words; Retry by keys starts it again, and Escape or
    // the route's back leaves the player at once.
    void failedStartSaysWhyAndLeaves_data()
    {
        QTest::addColumn<bool>("redirected");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("stream missing, Escape") << false << true;
        QTest::newRow("stream redirected, back") << true << false;
    }
    void failedStartSaysWhyAndLeaves()
    {
        QFETCH(bool, redirected);
        QFETCH(bool, byEscape);
        const QString film = redirected ? m_movie : m_missing;
        if (redirected) {
            const QString elsewhere = QStringLiteral("http://localhost:%1/Videos/%2/stream.mp4?Static=true")
                                          .arg(QUrl(m_server->origin()).port())
                                          .arg(film);
            m_server->http().addFault("GET", QStringLiteral("^/Videos/%1/stream").arg(film),
                                      FakeResponse::redirect(302, elsewhere.toUtf8()));
        }
        play(film);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY(playerState());
        VideoPlayerState *state = playerState();
        QTRY_COMPARE_WITH_TIMEOUT(manager().bringupState().phase, PlaybackBringupPhase::failed, 30000);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = visible(QStringLiteral("startFailurePanel"))), 10000);
        // In the catalogue's words, not the engine's.
        QCOMPARE(findNamedItem(panel, QStringLiteral("startFailureText"))->property("text").toString(),
                 currentAppLocalizations().playbackStartFailed());
        QCOMPARE(findNamedItem(panel, QStringLiteral("startFailureText"))->property("textFormat").toInt(),
                 int(Qt::PlainText));
        QVERIFY(visible(QStringLiteral("startBackButton")));
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("startRetryButton"))
                                     && visible(QStringLiteral("startRetryButton"))->hasActiveFocus(),
                                 10000);
        QVERIFY(!visible(QStringLiteral("playerMessage")));
        QVERIFY(!state->loading()->bringupVisible());
        QCOMPARE(manager().queue().size(), 1);
        shot(redirected ? QStringLiteral("failed-redirected") : QStringLiteral("failed"));

        // Retry by keys: the same film starts again, and fails again.
        QSignalSpy phases(&manager(), &PlaybackManager::bringupStateChanged);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(phases.count() > 0 && manager().bringupState().phase == PlaybackBringupPhase::failed, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("startFailurePanel")), 10000);
        QCOMPARE(router().path(), QStringLiteral("/player/video"));

        // One step leaves, however the display stands.
        state->showControls();
        QPointer<VideoPlayerState> guarded(state);
        if (byEscape)
            key(Qt::Key_Escape);
        else
            QVERIFY(!router().pop());
        QTRY_VERIFY_WITH_TIMEOUT(!guarded || guarded->exitRequested(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
        m_server->http().clearFaults();
    }

    // The exit confirmation asked for at home, or the settings panel opened
    // there, then a play link, given to this process or handed over by a
    // second start of the program: the player opens, the confirmation or the
    // panel, pointless over it, closes, and the player takes the keys.
    void playLinkClosesTheExitConfirmation_data()
    {
        QTest::addColumn<bool>("secondStart");
        QTest::addColumn<bool>("settingsPanel");
        QTest::newRow("exit prompt, link given to this process") << false << false;
        QTest::newRow("exit prompt, link from a second start") << true << false;
        QTest::newRow("settings panel, link given to this process") << false << true;
        QTest::newRow("settings panel, link from a second start") << true << true;
    }
    void playLinkClosesTheExitConfirmation()
    {
        QFETCH(bool, secondStart);
        QFETCH(bool, settingsPanel);
        // Back home from the page the last link opened.
        for (int i = 0; i < 4 && router().path() != QLatin1String("/home"); ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QLatin1String("/home"); }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        AppDialogs &dialogs = m_app->registry().get<ChromeSystem>()->dialogs();
        QObject *panel = m_window->findChild<QObject *>(QStringLiteral("settingsSheet"));
        if (settingsPanel) {
            QVERIFY(panel);
            dialogs.requestPanel(QStringLiteral("settings"));
            QTRY_VERIFY_WITH_TIMEOUT(panel->property("opened").toBool(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(isInside(m_window->activeFocusItem(), QStringLiteral("SettingsPanelTrap")), 10000);
        } else {
            // Asked for by Back at home, as a viewer asks for it.
            for (int i = 0; i < 4 && !dialogs.exitConfirmationOpen(); ++i) {
                key(Qt::Key_Escape);
                (void)QTest::qWaitFor([&] { return dialogs.exitConfirmationOpen(); }, 2000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("ExitDialogCancel")), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ExitDialogCancel"), 10000);
        }
        const QString link = QStringLiteral("tarvotv://play?id=%1&serverId=%2").arg(m_linked, m_server->serverId());
        QProcess second;
        if (secondStart) {
            // The hand-over of a later start: this process answers it.
            second.setProcessChannelMode(QProcess::ForwardedChannels);
            second.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("TestPlayerApp"), QStringLiteral("--second-start"), m_instanceName, link});
            QVERIFY(second.waitForStarted(20000));
        } else {
            m_app->openLink(link);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs.exitConfirmationOpen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!visible(QStringLiteral("ExitDialogCancel")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(panel && !panel->property("visible").toBool(), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        shot(QStringLiteral("played-over-%1%2")
                 .arg(settingsPanel ? QStringLiteral("settings") : QStringLiteral("exit-prompt"),
                      secondStart ? QStringLiteral("-second-start") : QString()));
        // The player has the keys: Tab moves among its controls, Space pauses
        // and plays on, Escape leaves.
        QTRY_VERIFY2_WITH_TIMEOUT(m_window->activeFocusItem() && playerState()
                                      && isInside(m_window->activeFocusItem(), QStringLiteral("videoPlayerScreen")),
                                  qPrintable(focusChain(m_window)), 10000);
        if (desktop()) {
            key(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
            key(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
            const QString before = focusedName();
            key(Qt::Key_Tab);
            QTRY_VERIFY_WITH_TIMEOUT(focusedName() != before, 5000);
            QVERIFY(isInside(m_window->activeFocusItem(), QStringLiteral("videoPlayerScreen")));
        }
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
        if (secondStart) {
            QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 60000);
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
        }
    }
};

namespace {

// "TestPlayerApp --second-start NAME LINK": a later start of the program,
// which hands its link to the running instance listening on NAME and ends;
// status 0 once that instance took it.
int runPlayerAppOrSecondStart(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], "--second-start") == 0) {
        const bool taken = SingleInstance::sendToRunning(QString::fromLocal8Bit(argv[2]), {QString::fromLocal8Bit(argv[3])},
                                                         *Clock::system(), 30000);
        return taken ? 0 : 1;
    }
    return runTestClass<TestPlayerApp>(argc, argv);
}

const TestClassRegistration playerAppRegistration("TestPlayerApp", &QTest::Internal::callInitMain<TestPlayerApp>,
                                                  &makeTestApp<QGuiApplication>, &runPlayerAppOrSecondStart);

} // namespace

#include "test_player_app.moc"
