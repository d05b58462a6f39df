// The player's second half in the whole application as main composes it,
// against the loopback fake server streaming an ffmpeg clip with two audio
// tracks, subtitles and chapters: the title block with the series logo, the
// paused description, the skip prompt of an intro, the audio and subtitle
// pickers with the delay footer, the playback information, a seek thumbnail
// over the bar, next-up at the end of each episode and the still-watching
// question, reached by keys and pointer. One application per process: the
// test functions run in order on it.
//
// With TARVO_E2E_SHOTS=<folder> each state is saved as a PNG, and with
// TARVO_E2E_LAYOUT=tv|desktop (default desktop) the application starts in
// that layout.
#include "app/tarvo_application.h"
#include "di/app_state_providers.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/screens/playback/player_change_runner.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "ui/screens/playback/video_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <typed_preference_store/preference_store.h>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

constexpr int kClipSeconds = 40;

json episodeRecord(int number, const QString &serverId)
{
    const std::string id = "pe" + std::to_string(number);
    const json streams = json::array(
        {{{"Type", "Video"}, {"Index", 0}, {"Codec", "h264"}, {"Width", 320}, {"Height", 180}, {"RealFrameRate", 25}},
         {{"Type", "Audio"}, {"Index", 1}, {"Codec", "aac"}, {"Language", "eng"}, {"Channels", 1}, {"IsDefault", true}},
         {{"Type", "Audio"}, {"Index", 2}, {"Codec", "aac"}, {"Language", "fre"}, {"Channels", 1}},
         {{"Type", "Subtitle"}, {"Index", 3}, {"Codec", "subrip"}, {"Language", "eng"}, {"DeliveryMethod", "Embed"}}});
    return json{{"Id", id},
                {"ServerId", serverId.toStdString()},
                {"Name", "Episode " + std::to_string(number)},
                {"Type", "Episode"},
                {"MediaType", "Video"},
                {"SeriesName", "Player Show"},
                {"SeriesId", "pshow"},
                {"ParentLogoItemId", "pshow"},
                {"ParentLogoImageTag", "logo1"},
                {"ImageTags", {{"Primary", "prim"}}},
                {"IndexNumber", number},
                {"ParentIndexNumber", 1},
                {"Overview", "Somebody keeps watching the same test card, night after night."},
                {"RunTimeTicks", qint64(kClipSeconds) * 10'000'000},
                {"Chapters", json::array({{{"Name", "Opening"}, {"StartPositionTicks", 0}},
                                          {{"Name", "Middle"}, {"StartPositionTicks", 200'000'000}}})},
                {"MediaStreams", streams},
                {"MediaSources", json::array({{{"Id", id}, {"Container", "mkv"}, {"Path", "/media/show/" + id + ".mkv"},
                                               {"Bitrate", 900000}, {"SupportsDirectPlay", true},
                                               {"MediaStreams", streams}}})},
                {"Trickplay", {{id, {{"320", {{"Width", 320}, {"Height", 180}, {"TileWidth", 10}, {"TileHeight", 10},
                                               {"Interval", 1000}}}}}}}};
}

} // namespace

class TestPlayerPromptsApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    QString focusedName() const { return focusedItemName(m_window); }
    VideoPlayerState *playerState() { return playerStateIn(m_window); }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(m_window, k, modifiers); }
    void shot(const QString &name) { saveShot(m_window, m_layout, name); }
    QQuickItem *visible(const QString &name) { return findVisibleNamedItem(m_window->contentItem(), name); }
    QPoint centreOf(QQuickItem *item) const { return sceneCentre(item); }
    void play(const QStringList &ids)
    {
        json items = json::array();
        for (const QString &id : ids)
            items.push_back(id.toStdString());
        const json message{{"MessageType", "Play"}, {"Data", {{"ItemIds", items}, {"PlayCommand", "PlayNow"}}}};
        m_socket->broadcast(QString::fromStdString(message.dump()));
    }
    // Seeks close to the end by the manager (not the viewer: no interaction).
    void nearEnd()
    {
        // A seek on the bar holds the prompts back for a while.
        QTRY_VERIFY_WITH_TIMEOUT(!playerState()->prompts()->seekPromptsSuppressed(), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.durationMs() > 0, 20000);
        awaitTask(manager().seekTo(player.durationMs() - 1500));
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= player.durationMs() - 3000, 10000);
    }
    bool tv() const { return m_layout == QLatin1String("tv"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        QVERIFY(makeTracksClip(media + QStringLiteral("/default.mkv"), kClipSeconds));
        // The episodes list no people: the player shows the series' cast.
        const json people = json::array({{{"Id", "pp1"}, {"Name", "Ada Lead"}, {"Role", "The Watcher"},
                                          {"Type", "Actor"}, {"PrimaryImageTag", "pt1"}},
                                         {{"Id", "pp2"}, {"Name", "Bo Second"}, {"Role", "Neighbour"}, {"Type", "Actor"}},
                                         {{"Name", "Cy Uncredited"}, {"Type", "Writer"}}});
        json items = json::array({{{"Id", "pshow"}, {"Name", "Player Show"}, {"Type", "Series"}, {"People", people},
                                   {"ServerId", m_server->serverId().toStdString()}},
                                  {{"Id", "pp1"}, {"Name", "Ada Lead"}, {"Type", "Person"},
                                   {"ServerId", m_server->serverId().toStdString()}}});
        for (int n = 1; n <= 4; ++n) {
            items.push_back(episodeRecord(n, m_server->serverId()));
            const std::string id = "pe" + std::to_string(n);
            m_server->playerMedia().segments.insert(
                QString::fromStdString(id), json::array({{{"Id", id + "-intro"}, {"ItemId", id}, {"Type", "Intro"},
                                                          {"StartTicks", 10'000'000}, {"EndTicks", 50'000'000}}}));
        }
        m_server->putItems(items);

        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::showDescriptionOnPause, true));
        awaitTask(preferences->set(PreferenceDeclarations::stillWatchingBehavior, pref::StillWatchingBehavior::short_));
        awaitTask(preferences->set(PreferenceDeclarations::skipForwardLength, qint64(2000)));
        awaitTask(preferences->set(PreferenceDeclarations::skipBackLength, qint64(2000)));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void titleSkipPromptAndPausedPanel()
    {
        play({QStringLiteral("pe1"), QStringLiteral("pe2"), QStringLiteral("pe3"), QStringLiteral("pe4")});
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 30000);
        VideoPlayerState *state = playerState();
        QVERIFY(state);
        QCOMPARE(state->titles()->titleLine(), QStringLiteral("S1:E1 - Episode 1"));
        QVERIFY(state->titles()->logoSource().startsWith(QLatin1String("image://art/")));
        QVERIFY(state->titles()->titleUnderLogo());

        // The intro (1 s to 5 s) is offered; on TV the prompt takes the focus.
        QTRY_VERIFY_WITH_TIMEOUT(state->prompts()->skipPromptShown(), 20000);
        QQuickItem *pill = nullptr;
        QTRY_VERIFY((pill = visible(QStringLiteral("skipSegmentPill"))));
        shot(QStringLiteral("skip-segment"));
        if (tv()) {
            QTRY_COMPARE(focusedName(), QStringLiteral("skipSegmentPill"));
            key(Qt::Key_Return);
        } else {
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(pill));
        }
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().positionMs() >= 4900, 10000);
        QVERIFY(!state->prompts()->skipPromptPresent());

        // Paused: the series title and the description over the picture.
        key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!state->displayPlaying(), 10000);
        QTRY_VERIFY(visible(QStringLiteral("pausedDescription")));
        QTRY_COMPARE(visible(QStringLiteral("pausedDescription"))->opacity(), 1.0);
        QCOMPARE(state->titles()->pausedTitle(), QStringLiteral("Player Show"));
        state->showControls();
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), QStringLiteral("playerLogo"))->height() > 0, 10000);
        shot(QStringLiteral("title-paused"));
    }

    // The top bar's logo and its Latin episode line stand at the start of
    // the reading direction: at the block's left in English, at its right
    // in Arabic, and back at the left after the change back.
    void titleBlockStandsAtTheReadingSide()
    {
        VideoPlayerState *state = playerState();
        QVERIFY(state);
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto restore = qScopeGuard([&] { awaitTask(preferences->set(UserPreferences::languageOverride, QString())); });
        const auto box = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto show = [](const QRectF &a, const QRectF &b) {
            return QStringLiteral("%1..%2 in %3..%4").arg(a.left()).arg(a.right()).arg(b.left()).arg(b.right());
        };
        for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            const bool rtl = language == u"ar";
            awaitTask(preferences->set(UserPreferences::languageOverride, language));
            QTRY_COMPARE(QGuiApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
            state->showControls();
            QQuickItem *block = nullptr, *title = nullptr, *logo = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((block = visible(QStringLiteral("playerTitleBlock"))) && (title = visible(QStringLiteral("playerTitle")))
                                         && (logo = visible(QStringLiteral("playerLogoImage"))) && logo->property("status").toInt() == 1
                                         && logo->width() < block->width() - 20,
                                     10000);
            settleFrames(m_window);
            shot(QStringLiteral("title-") + language);
            const QRectF room = box(block);
            const double ink = title->property("contentWidth").toDouble();
            const bool inkRight = (title->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
            const QRectF t = box(title);
            const QRectF line = inkRight ? QRectF(t.right() - ink, t.top(), ink, t.height()) : QRectF(t.left(), t.top(), ink, t.height());
            const QRectF picture = box(logo);
            if (rtl) {
                QVERIFY2(qAbs(line.right() - room.right()) < 1.5, qPrintable(show(line, room)));
                QVERIFY2(qAbs(picture.right() - room.right()) < 1.5, qPrintable(show(picture, room)));
            } else {
                QVERIFY2(qAbs(line.left() - room.left()) < 1.5, qPrintable(show(line, room)));
                QVERIFY2(qAbs(picture.left() - room.left()) < 1.5, qPrintable(show(picture, room)));
            }
        }
    }

    // The paused panel's Latin overview stands at the reading side like
    // the title block: its lines at the right in Arabic, at the left in
    // English; the series title above it stays centred.
    void pausedDescriptionStandsAtTheReadingSide()
    {
        VideoPlayerState *state = playerState();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->displayPlaying(), 10000);
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto restore = qScopeGuard([&] { awaitTask(preferences->set(UserPreferences::languageOverride, QString())); });
        const auto alignment = [](const QQuickItem *text) {
            return Qt::Alignment(text->property("effectiveHorizontalAlignment").toInt()) & Qt::AlignHorizontal_Mask;
        };
        for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            const bool rtl = language == u"ar";
            awaitTask(preferences->set(UserPreferences::languageOverride, language));
            QTRY_COMPARE(QGuiApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
            QQuickItem *overview = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((overview = visible(QStringLiteral("pausedDescriptionText")))
                                         && !overview->property("text").toString().isEmpty(),
                                     10000);
            settleFrames(m_window);
            shot(QStringLiteral("paused-description-") + language);
            QTRY_COMPARE(alignment(overview), rtl ? Qt::AlignRight : Qt::AlignLeft);
            QQuickItem *title = visible(QStringLiteral("pausedDescriptionTitle"));
            QVERIFY(title);
            QCOMPARE(alignment(title), Qt::AlignHCenter);
        }
    }

    void pickersAndInformation()
    {
        VideoPlayerState *state = playerState();
        QVERIFY(state);
        // The audio picker from its button; the second stream is chosen.
        state->controls()->press(QStringLiteral("audio"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = visible(QStringLiteral("trackRow_1"))));
        shot(QStringLiteral("audio-picker"));
        if (tv()) {
            key(Qt::Key_Down);
            key(Qt::Key_Return);
        } else {
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(row));
        }
        QTRY_COMPARE_WITH_TIMEOUT(manager().audioStreamIndex(), std::optional<int>(2), 20000);
        QTRY_VERIFY(!state->changes().running());

        // The subtitle picker from its button, with the delay footer; plus
        // moves the subtitles by 100 ms.
        QTRY_VERIFY(!visible(QStringLiteral("trackRow_1")));
        state->controls()->press(QStringLiteral("subtitles"));
        QQuickItem *plus = nullptr;
        QTRY_VERIFY((plus = visible(QStringLiteral("delayPlus"))));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(plus));
        QTRY_COMPARE(state->panels()->subtitleDelay(), 0.1);
        QTRY_COMPARE(visible(QStringLiteral("delayValue"))->property("text").toString(), QStringLiteral("+100 ms"));
        shot(QStringLiteral("subtitle-picker-delay"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!visible(QStringLiteral("delayFooter")));

        // The playback information: its key on the desktop, its button on TV.
        if (tv())
            state->controls()->press(QStringLiteral("info"));
        else
            key(Qt::Key_I);
        QTRY_VERIFY(visible(QStringLiteral("streamInfoList")));
        QVERIFY(state->panels()->streamInfo()->rowCount() > 8);
        shot(QStringLiteral("stream-info"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!visible(QStringLiteral("streamInfoList")));

        // In a group the controls carry the group button; reached by keys it
        // opens the sheet, focus on its ignore-wait switch; back closes it.
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::syncPlayEnabled, true));
        const std::shared_ptr<SyncPlayManager> group = m_app->registry().get<SyncPlayManager>();
        SyncPlayGroupUpdate joined;
        joined.type = SyncPlayGroupUpdateType::groupJoined;
        joined.payload = SyncPlayGroupJoinedPayload{
            SyncPlayGroupInfo{QStringLiteral("g1"), QStringLiteral("<b>Evil</b>"), SyncPlayGroupState::idle,
                              {QStringLiteral("ann"), QStringLiteral("<b>Evil</b>")}, std::nullopt}};
        group->handleGroupUpdate(joined);
        QVERIFY(group->state().isInGroup);
        const auto leaveAtTheEnd = qScopeGuard([group] {
            if (group->state().isInGroup)
                awaitTask(group->leaveGroup());
        });
        // TV: Up shows the controls on the seek bar, Down reaches the
        // transport row, Right walks along it; the desktop walks by Tab.
        QStringList walked;
        state->showControls();
        QTRY_VERIFY(visible(QStringLiteral("osd_syncPlay")));
        if (tv() && !focusedName().startsWith(QLatin1String("osd_")) && focusedName() != u"playPauseButton") {
            key(Qt::Key_Up);
            QTRY_VERIFY2(focusedName() == u"seekBar", qPrintable(focusedName()));
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("playPauseButton"));
        }
        for (int i = 0; i < 30 && focusedName() != QLatin1String("osd_syncPlay"); ++i) {
            walked << focusedName();
            key(tv() ? Qt::Key_Right : Qt::Key_Tab);
            QTest::qWait(30);
        }
        QVERIFY2(focusedName() == QLatin1String("osd_syncPlay"), qPrintable(walked.join(QLatin1Char(','))));
        key(Qt::Key_Return);
        QTRY_VERIFY(visible(QStringLiteral("syncPlayPlayerSheet")));
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("syncPlaySheetIgnoreWait"));
        QCOMPARE(visible(QStringLiteral("syncPlaySheetGroupName"))->property("text").toString(),
                 QStringLiteral("<b>Evil</b>"));
        // Inside the window, whatever its form, once it has faded in.
        QQuickItem *sheet = visible(QStringLiteral("syncPlayPlayerSheet"));
        const QRectF onScreen = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        QVERIFY2(onScreen.left() >= 0 && onScreen.right() <= m_window->width(), qPrintable(QString::number(onScreen.left())));
        const auto shownOpacity = [sheet] {
            qreal o = 1;
            for (const QQuickItem *i = sheet; i; i = i->parentItem())
                o *= i->opacity();
            return o;
        };
        QTRY_COMPARE(shownOpacity(), 1.0);
        shot(QStringLiteral("syncplay-sheet"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!visible(QStringLiteral("syncPlayPlayerSheet")));
        QTRY_COMPARE(focusedName(), QStringLiteral("osd_syncPlay")); // the focus comes back

        // Leaving from the sheet closes it first; the player's transport is its own again.
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("syncPlaySheetIgnoreWait"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("syncPlaySheetLeave"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!visible(QStringLiteral("syncPlayPlayerSheet")));
        QTRY_VERIFY(!group->state().isInGroup);
        QTRY_VERIFY(!visible(QStringLiteral("osd_syncPlay")));
    }

    // The series' cast from its button; Enter on the first card pauses and
    // opens the person's page above the player, Back returns to it.
    void castAndCrew()
    {
        VideoPlayerState *state = playerState();
        QTRY_VERIFY_WITH_TIMEOUT(state->panels()->hasCastCrew(*manager().currentItem()), 20000);
        state->showControls();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = visible(QStringLiteral("osd_castAndCrew"))));
        if (tv()) {
            button->forceActiveFocus();
            key(Qt::Key_Return);
        } else {
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(button));
        }
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("castCard_2")), 10000);
        QTRY_VERIFY(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("castCrewRow"))->hasActiveFocus());
        QTest::qWait(300); // the avatars come from the pipeline: let the shot have them
        shot(QStringLiteral("cast-and-crew"));
        if (!manager().state().isPlaying())
            awaitTask(manager().resume());
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 10000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/pp1"), 10000);
        // The page opens at once; the player reports the pause a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(!manager().state().isPlaying(), 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        awaitTask(manager().resume());
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 10000);
    }

    void seekThumbnail()
    {
        VideoPlayerState *state = playerState();
        QTRY_VERIFY_WITH_TIMEOUT(state->trickplay()->available(), 20000);
        // A scrub held on the bar shows the tile of its position.
        state->showControls();
        state->seekBar()->dragStarted(3000);
        state->seekBar()->dragMoved(6000);
        QQuickItem *tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = visible(QStringLiteral("trickplayTile"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(tile->property("ready").toBool(), 20000);
        shot(QStringLiteral("trickplay-scrub"));
        QVERIFY(!m_server->http().requestsTo(QStringLiteral("/Videos/{itemId}/Trickplay/{width}/{index}.jpg")).isEmpty());
        state->seekBar()->dragEnded(6000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->seekBar()->isScrubbing(), 10000);

        auto preferences = m_app->registry().get<UserPreferences>();
        // The strip: neighbours a step apart either side of the framed tile;
        // the full picture: the frame over the whole video while scrubbing.
        for (const auto &[mode, name, shotName] :
             {std::tuple{pref::TrickplayMode::strip, "seekPreviewTile", "trickplay-strip"},
              std::tuple{pref::TrickplayMode::full, "fullPicturePreview", "trickplay-full"}}) {
            awaitTask(preferences->set(PreferenceDeclarations::trickPlayMode, mode));
            state->showControls();
            state->seekBar()->dragStarted(3000);
            state->seekBar()->dragMoved(12000);
            QTRY_VERIFY2_WITH_TIMEOUT(visible(QString::fromLatin1(name)), name, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("trickplayTile"))->property("ready").toBool(), 20000);
            shot(QString::fromLatin1(shotName));
            state->seekBar()->dragEnded(12000);
            QTRY_VERIFY_WITH_TIMEOUT(!state->seekBar()->isScrubbing(), 10000);
        }

        // Thumbnails turned off: the bar still scrubs, without a tile.
        awaitTask(preferences->set(PreferenceDeclarations::trickPlayMode, pref::TrickplayMode::disabled));
        state->showControls();
        state->seekBar()->dragStarted(3000);
        state->seekBar()->dragMoved(8000);
        QTRY_VERIFY(state->seekBar()->isScrubbing());
        QTest::qWait(100);
        QVERIFY(!visible(QStringLiteral("trickplayTile")));
        shot(QStringLiteral("bar-without-trickplay"));
        state->seekBar()->dragEnded(8000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->seekBar()->isScrubbing(), 10000);
        awaitTask(preferences->set(PreferenceDeclarations::trickPlayMode, pref::TrickplayMode::single));
        if (manager().state().isPlaying() == false)
            key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 10000);
    }

    void nextUpAndStillWatching()
    {
        VideoPlayerState *state = playerState();
        // Episode 1 ends: next-up offers episode 2; Play Next moves on.
        nearEnd();
        QTRY_VERIFY_WITH_TIMEOUT(state->prompts()->nextUpVisible(), 20000);
        QQuickItem *playNext = nullptr;
        QTRY_VERIFY((playNext = visible(QStringLiteral("nextUpPlay"))));
        QCOMPARE(state->prompts()->nextUpCode(), QStringLiteral("S1:E2"));
        QTRY_COMPARE_WITH_TIMEOUT(visible(QStringLiteral("nextUpArtwork"))->property("status").toInt(), 1, 5000); // Image.Ready
        shot(QStringLiteral("next-up"));
        QTRY_COMPARE(focusedName(), QStringLiteral("nextUpPlay"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager().currentItem()->id(), QStringLiteral("pe2"), 30000);

        // Episode 2 ends by itself after the next-up countdown; episode 3 is
        // the second item in a row without the viewer: asked on its end.
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 30000);
        nearEnd();
        QTRY_VERIFY_WITH_TIMEOUT(state->prompts()->nextUpVisible(), 20000);
        QTRY_COMPARE(focusedName(), QStringLiteral("nextUpPlay"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager().currentItem()->id(), QStringLiteral("pe3"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 30000);
        nearEnd();
        QTRY_VERIFY_WITH_TIMEOUT(state->prompts()->nextUpVisible(), 20000);
        QTRY_COMPARE(focusedName(), QStringLiteral("nextUpPlay"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("stillWatchingContinue")), 20000);
        // The question pauses the episode; the player reports it a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(!manager().state().isPlaying(), 10000);
        QTRY_COMPARE(focusedName(), QStringLiteral("stillWatchingContinue"));
        shot(QStringLiteral("still-watching"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager().currentItem()->id(), QStringLiteral("pe4"), 30000);
        QCOMPARE(state->prompts()->itemsSinceInteraction(), 1);
    }

    // A remote Play while the player shows replaces what plays in place.
    // The episode then ends while next-up shows: its last frame stays behind
    // the card, and Back dismisses the card, which ends the session and
    // leaves the player (no stopped black screen left behind).
    void nextUpDismissedAfterTheEnd()
    {
        QCOMPARE(router().path(), QStringLiteral("/player/video"));
        QCOMPARE(manager().currentItem()->id(), QStringLiteral("pe4"));
        play({QStringLiteral("pe2"), QStringLiteral("pe3")});
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(manager().currentItem()->id(), QStringLiteral("pe2"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 30000);
        VideoPlayerState *state = playerState();
        QVERIFY(state);
        QSignalSpy ended(&manager(), &PlaybackManager::sessionEnded);
        nearEnd();
        QTRY_VERIFY_WITH_TIMEOUT(state->prompts()->nextUpVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().heldAtEnd(), 20000);
        QVERIFY(state->prompts()->nextUpVisible());
        QCOMPARE(manager().queue().currentIndex(), 0);
        shot(QStringLiteral("next-up-held-end"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/player/video"), 10000);
        QVERIFY(!manager().heldAtEnd());
        QCOMPARE(manager().queue().size(), 0);
        QVERIFY(!manager().currentItem());
    }

    void placeholderScreens()
    {
        for (const QString &path : {QStringLiteral("/player/next-up/pe1"), QStringLiteral("/player/still-watching/pe1")}) {
            router().push(path);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), path, 10000);
            const QString name = path.contains(QLatin1String("next-up")) ? QStringLiteral("nextUpScreen")
                                                                         : QStringLiteral("stillWatchingScreen");
            QTRY_VERIFY(visible(name));
            shot(name);
            router().pop();
        }
    }
};

TARVO_TEST_MAIN(TestPlayerPromptsApp)
#include "test_player_prompts_app.moc"
