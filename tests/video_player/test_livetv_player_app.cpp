// The live TV channel player in the whole application as main composes it,
// against the loopback fake server whose channels stream a paced MPEG-TS
// (2 s between key frames) through libmpv under Xvfb: by keys a channel
// chosen in the guide plays, Page Down zaps twice (each channel's stop and
// live stream close reach the server before the next channel's playback
// information), a caption track chosen on one channel comes on again on the
// next, the guide's mini-player route form shows the running picture, and
// Back hides the overlay, then leaves the player for the guide, whose keys
// stand on the channel watched last and whose programme preview panel shows
// again.
//
// The overlay follows the layout's direction: its times apart at the
// timeline's ends, each programme under its heading, the controls from the
// start edge, and on TV every control reached by the arrows, each moving to
// the neighbour it points at.
//
// With TARVO_E2E_SHOTS=<folder> the player is saved as PNGs, with
// TARVO_E2E_LAYOUT=tv|phone|desktop (default desktop) the application starts
// in that layout, and with TARVO_E2E_LANGUAGE (he, ar) it shows that
// language, right to left.

#include "app/tarvo_application.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/livetv/channel_carousel.h"
#include "ui/screens/livetv/live_tv_guide_screen_model.h"
#include "ui/screens/livetv/live_tv_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../app/screen_sweep_checks.h"
#include "await_task.h"
#include "frame_counter.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

class TestLiveTvPlayerApp : public QObject {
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
    void key(int k) { pressKey(m_window, k); }
    void shot(const QString &name) { saveShot(m_window, m_layout, QStringLiteral("livetv-") + name); }
    // The next frames are drawn (the player places its overlay's focus after one).
    void drawFrames(int count)
    {
        FrameCounter frames(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= count, 10000);
    }
    LiveTvPlayerState *player() const
    {
        QQuickItem *page = findNamedItem(m_window->contentItem(), QStringLiteral("liveTvPlayerScreen"));
        if (!page) // opened by a channel's link
            page = findNamedItem(m_window->contentItem(), QStringLiteral("liveTvChannelPlayerLoader"));
        return page ? qobject_cast<LiveTvPlayerState *>(page->property("st").value<QObject *>()) : nullptr;
    }
    LiveTvGuideScreenModel *guide() const
    {
        QQuickItem *page = findNamedItem(m_window->contentItem(), QStringLiteral("liveTvGuideScreen"));
        return page ? page->findChild<LiveTvGuideScreenModel *>() : nullptr;
    }
    // The guide over the player's picture.
    LiveTvGuideScreenModel *guideOverlay() const
    {
        QQuickItem *player = findNamedItem(m_window->contentItem(), QStringLiteral("liveTvPlayerScreen"));
        QQuickItem *page = player ? findNamedItem(player, QStringLiteral("liveTvGuideScreen")) : nullptr;
        return page ? page->findChild<LiveTvGuideScreenModel *>() : nullptr;
    }
    static QString describe(const QRectF &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    // The box of an item, or of a text as drawn, in the overlay's units.
    static QRectF boxIn(QQuickItem *frame, QQuickItem *item)
    {
        return frame->mapRectFromScene(item->inherits("QQuickText") ? drawnTextBox(item)
                                                                    : item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    }
    // The shown controls of `names`, from the left of the window to its right.
    QStringList fromTheLeft(const QStringList &names) const
    {
        QList<std::pair<qreal, QString>> shown;
        for (const QString &name : names) {
            if (QQuickItem *item = named(name))
                shown.append({item->mapToScene(QPointF(0, 0)).x(), name});
        }
        std::sort(shown.begin(), shown.end());
        QStringList out;
        for (const auto &entry : std::as_const(shown))
            out << entry.second;
        return out;
    }
    // An arrow from the focused control moves to `expected`, which stands on
    // the side the arrow points at.
    void arrowTo(int arrow, const QString &expected)
    {
        const QString from = focusedName();
        const qreal fromX = named(from)->mapToScene(QPointF(0, 0)).x();
        key(arrow);
        QTRY_COMPARE(focusedName(), expected);
        const qreal toX = named(expected)->mapToScene(QPointF(0, 0)).x();
        QVERIFY2(arrow == Qt::Key_Left ? toX < fromX : toX > fromX, qPrintable(from + u'>' + expected));
    }

    // Positions in the server's log of the requests to these paths.
    QList<int> positionsOf(const QString &path) const
    {
        QList<int> out;
        const QList<FakeRequest> &requests = m_server->http().requests();
        for (int i = 0; i < requests.size(); ++i)
            if (requests.at(i).path == path)
                out << i;
        return out;
    }
    bool playsChannel(const QString &id)
    {
        LiveTvPlayerState *st = player();
        return st && st->tuned() && !st->busy() && st->currentChannel() && st->currentChannel()->id == id
               && manager().state().isPlaying();
    }

    // Back on the guide from the player: its programme preview panel shows
    // the focused programme, and follows the keys on to the next row.
    void checkGuidePreview()
    {
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        QQuickItem *guidePage = findNamedItem(m_window->contentItem(), QStringLiteral("liveTvGuideScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(guidePage, QStringLiteral("guideHero")), 10000);
        QQuickItem *hero = findVisibleNamedItem(guidePage, QStringLiteral("guideHero"));
        QVERIFY(hero->height() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!guide()->heroTitle().isEmpty(), 10000);
        QCOMPARE(findVisibleNamedItem(hero, QStringLiteral("guideHeroTitle"))->property("text").toString(), guide()->heroTitle());
        shot(QStringLiteral("guide-after-player"));
        // With the grid focused, the next row's programme takes the panel.
        if (focusedName() != QLatin1String("guideGrid"))
            return;
        const int row = guide()->focus()->row();
        key(Qt::Key_Down);
        QTRY_COMPARE(guide()->focus()->row(), row + 1);
        QTRY_VERIFY(findVisibleNamedItem(guidePage, QStringLiteral("guideHero")));
        QTRY_VERIFY(!guide()->heroTitle().isEmpty());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        const QString clip = media + QStringLiteral("/default.ts");
        QVERIFY(makeLiveClip(clip, 90));
        // The fourth and fifth channels carry a caption track.
        QVERIFY(makeLiveCaptionClip(media + QStringLiteral("/ch-4.mkv"), 90));
        QVERIFY(QFile::copy(media + QStringLiteral("/ch-4.mkv"), media + QStringLiteral("/ch-5.mkv")));
        m_server->installLiveTvLibrary(6);
        // Markup in a channel name shows as it is.
        m_server->liveTv().channels[1]["Name"] = "<b>Bold</b> Sports";
        // Paced as a tuner sends it: the clip's bytes over its length.
        m_server->makeLiveChannelsPlayable(std::max<qint64>(64 * 1024, QFileInfo(clip).size() / 90));
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        if (const QString language = qEnvironmentVariable("TARVO_E2E_LANGUAGE"); !language.isEmpty()) {
            awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, language));
            QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        }
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // The guide's first channel, chosen by keys, plays through libmpv.
    void channelFromTheGuide()
    {
        router().push(QStringLiteral("/live-tv/guide"));
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideCategory_0"), 10000);
        key(Qt::Key_Down); // the control bar (on TV past the preview's band, which has nothing to focus)
        if (m_layout == QLatin1String("tv")) {
            // On TV the bar's first control, the return button; Right the search field.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideReturn"), 5000);
            key(Qt::Key_Right);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
        if (m_layout == QLatin1String("tv")) {
            // The header's bands: the facets below the control bar, the
            // grid below them; Up from the first row returns to the band
            // left last, and Up walks the bands back to the toolbar.
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideFacet_0"));
            key(Qt::Key_Down);
            QTRY_COMPARE(guide()->focus()->area(), GuideFocusController::Area::Channels);
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideFacet_0"));
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideSearch"));
            key(Qt::Key_Right); // the number field, whatever the cursor
            QTRY_COMPARE(focusedName(), QStringLiteral("guideChannelNumber"));
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideJump"));
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedName(), QStringLiteral("guidePreview"));
            key(Qt::Key_Left);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideJump"));
            key(Qt::Key_Left);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideChannelNumber"));
            key(Qt::Key_Up); // past the preview to the rail's chip
            QTRY_COMPARE(focusedName(), QStringLiteral("guideCategory_0"));
            key(Qt::Key_Up); // the toolbar
            QTRY_COMPARE(focusedName(), QStringLiteral("guideEarlier"));
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideCategory_0"));
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideChannelNumber")); // the control bar's last focus
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideFacet_0"));
            shot(QStringLiteral("guide-facets"));
            key(Qt::Key_Down); // the first channel
        } else {
            key(Qt::Key_Down); // the facets' band below the fields, where the guide has facets
            QTRY_VERIFY_WITH_TIMEOUT(focusedName() != QStringLiteral("guideSearch"), 5000);
            if (guide()->focus()->area() != GuideFocusController::Area::Channels)
                key(Qt::Key_Down); // the first channel
        }
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->area(), GuideFocusController::Area::Channels, 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/player"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player(), 10000);
        QCOMPARE(player()->channelCount(), 6);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(QStringLiteral("ch-1")), 30000);
        const qint64 from = manager().state().positionMs();
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().positionMs() >= from + 1000, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->programme()->loading(), 10000);
        player()->osd()->showInfo(); // the 5 s since the start may have hidden it
        QTRY_VERIFY(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("liveTvTopOverlay")));
        if (m_layout == QLatin1String("tv")) // focus on play/pause
            QTRY_COMPARE(focusedName(), QStringLiteral("liveTvPlayPause"));
        shot(QStringLiteral("overlay"));
    }

    // Page Down twice: each channel is stopped and its live stream closed
    // before the next one's playback information is asked for.
    void zapsWithPageDown()
    {
        for (const char *next : {"ch-2", "ch-3"}) {
            key(Qt::Key_PageDown);
            QTRY_VERIFY_WITH_TIMEOUT(playsChannel(QString::fromLatin1(next)), 30000);
            if (qstrcmp(next, "ch-2") == 0) {
                // The name's markup is shown as text.
                QQuickItem *name = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("liveTvChannelName"));
                QVERIFY(name);
                QCOMPARE(name->property("text").toString(), QStringLiteral("<b>Bold</b> Sports"));
                QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
            }
        }
        const QList<int> infos = positionsOf(QStringLiteral("/Items/ch-2/PlaybackInfo"))
                                 + positionsOf(QStringLiteral("/Items/ch-3/PlaybackInfo"));
        const QList<int> closes = positionsOf(QStringLiteral("/LiveStreams/Close"));
        const QList<int> stops = positionsOf(QStringLiteral("/Sessions/Playing/Stopped"));
        QVERIFY2(infos.size() >= 2 && closes.size() >= 2 && stops.size() >= 2,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(infos.size()).arg(closes.size()).arg(stops.size())));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(stops.at(i) < infos.at(i));
            QVERIFY(closes.at(i) < infos.at(i));
        }
        const FakeRequest close = m_server->http().requests().at(closes.first());
        QCOMPARE(close.queryValue(QStringLiteral("LiveStreamId")).value_or(QString()), QStringLiteral("live-ch-1"));
    }

    // A caption track chosen on one channel is switched on again on the next
    // channel as soon as the engine lists a track of that number.
    void captionFollowsToTheNextChannel()
    {
        LiveTvPlayerState *st = player();
        MpvPlayerBackend &engine = *m_app->registry().get<MpvPlayerBackend>();
        const auto captionNumber = [&engine]() -> int {
            for (const EmbeddedCaptionTrack &t : engine.embeddedCaptionTracks())
                if (t.language == QStringLiteral("eng"))
                    return t.number;
            return 0;
        };
        key(Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(QStringLiteral("ch-4")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(captionNumber() > 0, 10000);
        QTRY_VERIFY(st->panels()->subtitleChoices());
        const int number = captionNumber();
        // The subtitle button's picker: Off, then the engine's tracks; the
        // keys take the caption track's row.
        QSignalSpy asked(st->panels()->picker(), &TrackPicker::pickerRequested);
        st->panels()->openSubtitlePicker();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(2).toList().size(), 1 + engine.embeddedCaptionTracks().size());
        QCOMPARE(asked.at(0).at(3).toInt(), 0);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_0"));
        // The overlay shown with it leaves the keys to the picker, also
        // once the frames after the opening are drawn.
        drawFrames(3);
        QCOMPARE(focusedName(), QStringLiteral("trackRow_0"));
        for (int row = 1; row <= number; ++row) {
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(row));
        }
        key(Qt::Key_Return);
        QTRY_COMPARE(st->panels()->captionTrackNumber(), std::optional<int>(number));
        QTRY_COMPARE_WITH_TIMEOUT(engine.activeSubtitleServerIndex(), std::optional<int>(2), 10000);

        key(Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(QStringLiteral("ch-5")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(engine.activeSubtitleServerIndex(), std::optional<int>(2), 10000);
        QCOMPARE(st->panels()->captionTrackNumber(), std::optional<int>(number));
        asked.clear();
        st->panels()->openSubtitlePicker();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(3).toInt(), number);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(number));
        drawFrames(3);
        QCOMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(number));
        shot(QStringLiteral("subtitle-picker"));
        // Dismissed: nothing changes, and its Escape does not leave the player.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("trackSelectorList")));
        QCOMPARE(st->panels()->captionTrackNumber(), std::optional<int>(number));
        QCOMPARE(router().path(), QStringLiteral("/live-tv/player"));
    }

    // The guide's route form beside a small live picture: its mini player
    // shows the engine's running picture (the same output, no second
    // stream), not the channel's image; leaving it finds the channel still
    // playing in the player.
    void miniPlayerGuideShowsTheRunningPicture()
    {
        const QString playing = player()->currentChannel()->id;
        const int infos = int(positionsOf(QStringLiteral("/Items/") + playing + QStringLiteral("/PlaybackInfo")).size());
        router().push(QStringLiteral("/live-tv/guide"), QVariantMap{{QStringLiteral("miniPlayerMode"), true}});
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/guide"), 10000);
        QQuickItem *video = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((video = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("liveTvMiniPlayerVideo"))),
                                 20000);
        // The engine's own output, the one the full player shows.
        QCOMPARE(video->property("output").value<QObject *>(),
                 static_cast<QObject *>(m_app->registry().get<MpvPlayerBackend>()->videoOutput()));
        const QRectF box = video->mapRectToScene(QRectF(0, 0, video->width(), video->height()));
        // The window may be drawn at a share of its size. The channel's
        // image (none here) would leave the card black with a small mark.
        const auto picture = [&] {
            const QImage frame = m_window->grabWindow();
            const qreal f = qreal(frame.width()) / m_window->width();
            return frame.copy(QRectF(box.topLeft() * f, box.size() * f).toAlignedRect());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(litShare(picture()) > 0.15, qPrintable(QString::number(litShare(picture()))), 20000);
        shot(QStringLiteral("mini-guide"));
        QVERIFY(manager().state().isPlaying());
        QCOMPARE(int(positionsOf(QStringLiteral("/Items/") + playing + QStringLiteral("/PlaybackInfo")).size()), infos);
        QVERIFY(router().pop());
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/player"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(playing), 20000);
    }

    // The channels control opens the guide over the running picture: the
    // picture moves into the mini player's place, a channel chosen in the
    // guide plays while it stays open, and Back closes it (the picture full
    // screen again, the chosen channel still playing, the player still open).
    void guideOverThePicture()
    {
        LiveTvPlayerState *st = player();
        st->osd()->showInfo();
        QQuickItem *channels = nullptr;
        QTRY_VERIFY((channels = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("liveTvChannels"))));
        if (m_layout == QLatin1String("tv")) {
            // After the frames that place the overlay's focus.
            drawFrames(2);
            QTRY_COMPARE(focusedName(), QStringLiteral("liveTvPlayPause"));
            key(Qt::Key_Right); // the channels control
            QTRY_COMPARE(focusedName(), QStringLiteral("liveTvChannels"));
            key(Qt::Key_Return);
        } else {
            QTest::mouseClick(m_window, Qt::LeftButton, {}, sceneCentre(channels));
        }
        QTRY_VERIFY(st->overlays()->guideOpen());
        LiveTvGuideScreenModel *overlay = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((overlay = guideOverlay()) && overlay->overlayMode()
                                     && overlay->body() == LiveTvGuideScreenModel::Body::Grid,
                                 20000);
        const QString playing = st->currentChannel()->id;
        QTRY_COMPARE_WITH_TIMEOUT(overlay->focus()->area(), GuideFocusController::Area::Channels, 10000);
        QCOMPARE(overlay->grid()->channelAt(overlay->focus()->row())->id, playing);
        QQuickItem *mini = findVisibleNamedItem(findNamedItem(m_window->contentItem(), QStringLiteral("liveTvPlayerScreen")),
                                                QStringLiteral("liveTvMiniPlayer"));
        QVERIFY(mini);
        QQuickItem *video = findNamedItem(m_window->contentItem(), QStringLiteral("liveTvVideo"));
        QQuickItem *page = video->parentItem(); // in the page's own units (the TV scales the window)
        const QRectF miniRect = page->mapRectFromItem(mini, QRectF(0, 0, mini->width(), mini->height()));
        QTRY_COMPARE(QRectF(video->x(), video->y(), video->width(), video->height()), miniRect);
        QCOMPARE(miniRect.topLeft(), QPointF(40, 32));
        QCOMPARE(miniRect.width(), 300.0);

        key(Qt::Key_Down); // the next row
        QTRY_VERIFY(overlay->grid()->channelAt(overlay->focus()->row())->id != playing);
        const QString chosen = overlay->grid()->channelAt(overlay->focus()->row())->id;
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(chosen), 30000);
        QVERIFY(st->overlays()->guideOpen());
        QTRY_COMPARE(overlay->panels()->miniName(), st->channelName());
        shot(QStringLiteral("guide-overlay"));

        key(Qt::Key_Escape);
        QTRY_VERIFY(!st->overlays()->guideOpen());
        QTRY_COMPARE(video->width(), page->width());
        QCOMPARE(router().path(), QStringLiteral("/live-tv/player"));
        QVERIFY(playsChannel(chosen));
    }

    // On TV, Up with the overlay hidden opens the channel carousel; Right
    // and Select tune the next card's channel and close it.
    void carouselOnTv()
    {
        if (m_layout != QLatin1String("tv"))
            QSKIP("the carousel is the TV layout's");
        LiveTvPlayerState *st = player();
        st->osd()->hideInfo();
        key(Qt::Key_Up);
        LiveTvChannelOverlays *overlays = st->overlays();
        QTRY_VERIFY_WITH_TIMEOUT(overlays->carouselOpen() && overlays->carousel() && overlays->carousel()->loaded(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("channelCarouselStrip")), 10000);
        const QString centred = overlays->carousel()->centredId();
        QCOMPARE(centred, st->currentChannel()->id);
        key(Qt::Key_Right);
        QTRY_VERIFY(overlays->carousel()->centredId() != centred);
        const QString chosen = overlays->carousel()->centredId();
        QTRY_VERIFY_WITH_TIMEOUT(!overlays->carousel()->headerTitle().isEmpty(), 10000);
        // The centred card shows its programme's facts line.
        {
            QStringList shown;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (i->objectName() == QLatin1String("carouselCardMeta") && i->isVisible() && i->parentItem()->isVisible()
                    && i->parentItem()->height() > 0)
                    shown << i->property("text").toString();
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("channelCarouselStrip")));
            const ChannelCarouselEntry centredEntry = overlays->carousel()->entryList().at(overlays->carousel()->centredIndex());
            QVERIFY(!centredEntry.meta.isEmpty());
            QVERIFY2(shown.contains(centredEntry.meta), qPrintable(shown.join(u'|')));
        }
        shot(QStringLiteral("carousel"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(chosen) && !overlays->carouselOpen(), 30000);
    }

    // Back hides the overlay first, then stops the channel and leaves for
    // the guide, whose keys stand on the channel watched last (Page Up and
    // Page Down zapped away from the one the guide opened), its preview
    // naming that channel.
    void backLeaves()
    {
        LiveTvPlayerState *st = player();
        // Up the list, or down it from its first two (the first is the one opened).
        const bool up = st->currentIndex() >= 2;
        const int target = st->currentIndex() + (up ? -1 : 1);
        QVERIFY(target < st->channelCount());
        const QString watched = st->channels().at(target).id;
        key(up ? Qt::Key_PageUp : Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(watched), 30000);
        QVERIFY(watched != QLatin1String("ch-1")); // the channel the guide opened
        st->osd()->showInfo();
        QVERIFY(st->osd()->infoVisible());
        QTRY_VERIFY(!st->backNavigationSuppressed()); // 700 ms after the carousel or the guide closed
        key(Qt::Key_Escape);
        QTRY_VERIFY(!st->osd()->infoVisible());
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/guide"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager().state().isPlaying(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideGrid"), 10000);
        QCOMPARE(guide()->focus()->area(), GuideFocusController::Area::Channels);
        QCOMPARE(guide()->grid()->channelAt(guide()->focus()->row())->id, watched);
        QTRY_COMPARE(guide()->heroTitle(), guide()->grid()->channelAt(guide()->focus()->row())->name);
        checkGuidePreview();
    }

    // Off TV the overlay's back arrow leaves the player by pointer (a phone
    // user has no other way out), with or without a zap before it.
    void backArrowLeavesByPointer_data()
    {
        QTest::addColumn<bool>("zap");
        QTest::newRow("at once") << false;
        QTest::newRow("after a zap") << true;
    }
    void backArrowLeavesByPointer()
    {
        if (m_layout == QLatin1String("tv"))
            QSKIP("TV leaves by the back key; the overlay has no back arrow there");
        QFETCH(bool, zap);
        router().push(QStringLiteral("/live-tv/player?channelId=ch-2"));
        QTRY_VERIFY_WITH_TIMEOUT(player(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(QStringLiteral("ch-2")), 30000);
        if (zap) {
            key(Qt::Key_PageDown);
            QTRY_VERIFY_WITH_TIMEOUT(!playsChannel(QStringLiteral("ch-2")) && manager().state().isPlaying(), 30000);
        }
        player()->osd()->showInfo();
        QQuickItem *back = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((back = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("liveTvBack"))),
                                 10000);
        // A plain click: after the first row the pointer rests on the arrow
        // and its tooltip is open, which the still-pointer tap would count
        // as covering it.
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        QTRY_VERIFY2_WITH_TIMEOUT(router().path() != u"/live-tv/player", qPrintable(router().path()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager().state().isPlaying(), 10000);
    }

    // The control bar's Preview opens the focused channel with the guide
    // over its picture; there the bar offers the preview's stop instead,
    // which stops the channel and leaves the player for the guide.
    void previewFromTheControlBar()
    {
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        QQuickItem *grid = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideGrid"));
        QVERIFY(grid);
        guide()->focus()->focusChannel(0);
        grid->forceActiveFocus();
        key(Qt::Key_Up); // from the first row to the header
        if (m_layout == QLatin1String("tv")) { // the band left last (the facets), then the control bar's last focus
            for (int i = 0; i < 3 && focusedName() != QLatin1String("guideChannelNumber"); ++i) {
                key(Qt::Key_Up);
                QTest::qWait(100);
            }
        } else { // the rail's first chip, Down the search field
            QTRY_COMPARE(focusedName(), QStringLiteral("guideCategory_0"));
            key(Qt::Key_Down);
        }
        for (int i = 0; i < 4 && focusedName() != QLatin1String("guidePreview"); ++i) {
            key(Qt::Key_Right);
            QTest::qWait(100);
        }
        QTRY_COMPARE(focusedName(), QStringLiteral("guidePreview"));
        guide()->focus()->focusChannel(1); // the channel the viewer looked at last
        const QString focused = guide()->grid()->channelAt(1)->id;
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/player"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player() && player()->overlays()->guideOpen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(playsChannel(focused), 30000);
        LiveTvGuideScreenModel *overlay = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((overlay = guideOverlay()) && overlay->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        QTRY_VERIFY(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideStopPreview")));
        QVERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guidePreview")));
        QTRY_COMPARE_WITH_TIMEOUT(overlay->focus()->area(), GuideFocusController::Area::Channels, 10000);
        // Up from the playing row to the header's control bar, then along it to the stop.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideGrid"), 10000);
        while (overlay->focus()->row() > 0) {
            const int row = overlay->focus()->row();
            key(Qt::Key_Up);
            QTRY_COMPARE(overlay->focus()->row(), row - 1);
        }
        const auto inTheBar = [this] { return focusedName() == QLatin1String("guideReturn") || focusedName() == QLatin1String("guideSearch"); };
        // Up from the first row: the band left last on TV (the mini player,
        // whose Down is the bar, or the facets, whose Up is), else the search field.
        key(Qt::Key_Up);
        QTRY_VERIFY2(inTheBar() || focusedName() == QLatin1String("liveTvMiniPlayer") || focusedName().startsWith(QLatin1String("guideFacet_")),
                     qPrintable(focusedName()));
        if (focusedName() == QLatin1String("liveTvMiniPlayer"))
            key(Qt::Key_Down);
        else if (!inTheBar())
            key(Qt::Key_Up);
        QTRY_VERIFY2(inTheBar(), qPrintable(focusedName()));
        for (int i = 0; i < 6 && focusedName() != QLatin1String("guideStopPreview"); ++i) {
            key(Qt::Key_Right);
            QTest::qWait(100);
        }
        QTRY_COMPARE(focusedName(), QStringLiteral("guideStopPreview"));
        shot(QStringLiteral("guide-preview"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/guide"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager().state().isPlaying(), 10000);
        checkGuidePreview();
    }

    // The overlay as the layout's direction lays it out (right to left in
    // Hebrew or Arabic): the timeline's times apart at its two ends, the
    // programme titles each under its heading, the title beside its number
    // and the controls from the start edge; on TV each arrow along the
    // controls moves to the neighbour it points at, every control (the audio
    // track's among them) is reached, and the audio control opens its picker.
    void overlayFollowsTheDirection()
    {
        const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        // Two audio streams on the channel with captions: every control shows.
        nlohmann::json item = m_server->storedItem(QStringLiteral("ch-4"));
        QVERIFY(item.contains("MediaSources"));
        item["MediaSources"][0]["MediaStreams"].push_back({{"Type", "Audio"}, {"Index", 2}, {"Codec", "aac"},
                                                           {"Language", "fra"}, {"DisplayTitle", "Français"}});
        m_server->putItems(nlohmann::json::array({item}));
        router().push(QStringLiteral("/live-tv/player?channelId=ch-4")); // a channel's link
        QTRY_VERIFY_WITH_TIMEOUT(player(), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(playsChannel(QStringLiteral("ch-4")),
                                  qPrintable(QStringLiteral("%1 %2 %3 %4").arg(player()->tuned()).arg(player()->busy())
                                                 .arg(player()->currentChannel() ? player()->currentChannel()->id : QString())
                                                 .arg(manager().state().isPlaying())),
                                  30000);
        LiveTvPlayerState *st = player();
        QTRY_VERIFY_WITH_TIMEOUT(!st->programme()->loading() && !st->programme()->nowTitle().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(st->panels()->audioChoices() && st->panels()->subtitleChoices(), 10000);
        st->osd()->showInfo();
        QQuickItem *top = nullptr;
        QQuickItem *bottom = nullptr;
        QTRY_VERIFY((top = named(QStringLiteral("liveTvTopOverlay"))) && (bottom = named(QStringLiteral("liveTvBottomOverlay"))));
        QTRY_VERIFY(named(QStringLiteral("liveTvAudio")) && named(QStringLiteral("liveTvSubtitle")));
        drawFrames(2); // the rows laid out as the overlay shows
        shot(QStringLiteral("overlay-direction"));

        // No texts over each other; the times at the timeline's two ends, the
        // start at the left as the bar runs.
        QCOMPARE(overlappingTexts(top), QStringList());
        QCOMPARE(overlappingTexts(bottom), QStringList());
        const QRectF start = boxIn(bottom, named(QStringLiteral("liveTvTimelineStart")));
        const QRectF end = boxIn(bottom, named(QStringLiteral("liveTvTimelineEnd")));
        QVERIFY2(start.right() < end.left() && start.left() < 20 && end.right() > bottom->width() - 20,
                 qPrintable(describe(start) + u' ' + describe(end)));

        // Each programme title under its heading, from the start edge of its block.
        QQuickItem *nowNext = named(QStringLiteral("liveTvNowNext"));
        QVERIFY(nowNext);
        QList<QRectF> blocks;
        for (const QString &name : {QStringLiteral("nowBlock"), QStringLiteral("nextBlock")}) {
            QQuickItem *block = findVisibleNamedItem(nowNext, name);
            QVERIFY(block);
            const QRectF frame = boxIn(top, block);
            const QRectF heading = boxIn(top, findVisibleNamedItem(block, QStringLiteral("heading")));
            const QRectF title = boxIn(top, findVisibleNamedItem(block, QStringLiteral("programme")));
            const qreal edge = rtl ? frame.right() : frame.left();
            for (const QRectF &line : {heading, title})
                QVERIFY2(std::abs((rtl ? line.right() : line.left()) - edge) <= 2,
                         qPrintable(name + u' ' + describe(frame) + u' ' + describe(heading) + u' ' + describe(title)));
            blocks << frame;
        }
        if (blocks.at(0).top() == blocks.at(1).top()) // side by side: Now first from the start edge
            QVERIFY2(rtl ? blocks.at(0).left() > blocks.at(1).right() : blocks.at(0).right() < blocks.at(1).left(),
                     qPrintable(describe(blocks.at(0)) + u' ' + describe(blocks.at(1))));
        // The channel's name beside its number, on the number's inner side.
        if (QQuickItem *badge = named(QStringLiteral("liveTvChannelNumber"))) {
            const QRectF number = boxIn(top, badge);
            const QRectF name = boxIn(top, named(QStringLiteral("liveTvChannelName")));
            QVERIFY2(rtl ? name.right() <= number.left() && name.right() >= number.left() - 16
                         : name.left() >= number.right() && name.left() <= number.right() + 16,
                     qPrintable(describe(number) + u' ' + describe(name)));
        }

        // The controls in their order from the start edge.
        QStringList order{QStringLiteral("liveTvPlayPause"), QStringLiteral("liveTvChannels"), QStringLiteral("liveTvAudio"),
                          QStringLiteral("liveTvSubtitle"), QStringLiteral("liveTvBitrate"), QStringLiteral("liveTvPlaybackInfo")};
        QStringList channelOrder{QStringLiteral("liveTvPrevious"), QStringLiteral("liveTvNext"), QStringLiteral("liveTvLast")};
        const QRectF playPause = boxIn(bottom, named(order.first()));
        QVERIFY2(rtl ? std::abs(playPause.right() - (bottom->width() - 16)) <= 2 : std::abs(playPause.left() - 16) <= 2,
                 qPrintable(describe(playPause)));
        if (rtl) {
            std::reverse(order.begin(), order.end());
            std::reverse(channelOrder.begin(), channelOrder.end());
        }
        QCOMPARE(fromTheLeft(order), order);
        QStringList channelsShown;
        for (const QString &name : std::as_const(channelOrder)) {
            if (named(name))
                channelsShown << name;
        }
        QCOMPARE(fromTheLeft(channelOrder), channelsShown);
        if (rtl)
            std::reverse(order.begin(), order.end());
        if (m_layout != QLatin1String("tv"))
            return;

        // By keys: on along the row from play/pause to the information
        // control, which the arrow does not leave, and back.
        const int onward = rtl ? Qt::Key_Left : Qt::Key_Right;
        const int backward = rtl ? Qt::Key_Right : Qt::Key_Left;
        st->osd()->showInfo();
        drawFrames(2);
        QTRY_COMPARE(focusedName(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i)
            arrowTo(onward, order.at(i));
        key(onward);
        QTRY_VERIFY(st->osd()->focusedControl() == LiveTvPlayerOsd::Control::Info);
        QCOMPARE(focusedName(), order.last());
        for (qsizetype i = order.size() - 2; i >= 0; --i)
            arrowTo(backward, order.at(i));
        // Past play/pause the channel controls, along their row the same way.
        key(backward);
        QTRY_VERIFY(channelOrder.contains(focusedName()));
        for (QString at = focusedName(); at != QLatin1String("liveTvPrevious"); at = focusedName()) {
            const QStringList row = fromTheLeft(channelOrder);
            const qsizetype i = row.indexOf(at);
            QVERIFY(i >= 0);
            arrowTo(backward, row.value(rtl ? i + 1 : i - 1));
        }
        key(backward);
        QTRY_COMPARE(st->osd()->focusedControl(), LiveTvPlayerOsd::Control::Previous);

        // The audio control by keys, and its picker by Return.
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), order.first());
        arrowTo(onward, order.at(1));
        arrowTo(onward, QStringLiteral("liveTvAudio"));
        QSignalSpy asked(st->panels()->picker(), &TrackPicker::pickerRequested);
        key(Qt::Key_Return);
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("audio"));
        QCOMPARE(asked.at(0).at(2).toList().size(), 2);
        QTRY_VERIFY(named(QStringLiteral("liveTvAudioPicker")) || findVisibleNamedItem(m_window->contentItem(), QStringLiteral("trackSelectorList")));
        shot(QStringLiteral("audio-picker"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("trackSelectorList")));
        QCOMPARE(router().path(), QStringLiteral("/live-tv/player"));

        // The subtitle picker by keys takes its own: Down moves in its list,
        // Return chooses the caption track.
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), order.first());
        for (const QString &next : {order.at(1), order.at(2), order.at(3)})
            arrowTo(onward, next);
        QCOMPARE(focusedName(), QStringLiteral("liveTvSubtitle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_0"));
        drawFrames(3);
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_1"));
        key(Qt::Key_Return);
        QTRY_VERIFY(st->panels()->captionTrackNumber().has_value());
        QTRY_VERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("trackSelectorList")));
        QVERIFY(manager().state().isPlaying());
        QCOMPARE(router().path(), QStringLiteral("/live-tv/player"));
    }
};

TARVO_TEST_MAIN(TestLiveTvPlayerApp)
#include "test_livetv_player_app.moc"
