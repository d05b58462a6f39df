// The detail action row in the whole application as main composes it,
// against the loopback fake server streaming ffmpeg clips, by keys only: the
// audio button's picker sets the page's audio choice, the subtitle button's
// marks the track the start plays, select held on Play
// opens the playback options whose choice starts a capped transcode, the
// trailer button plays the film's local trailer in the video player, and
// with every button asked for in a narrow window the row scrolls sideways
// with the focus.
//
// With TARVO_E2E_SHOTS=<folder> the row is saved with a picker open and
// scrolled, and with TARVO_E2E_LAYOUT=tv|desktop (default desktop) the
// application starts in that layout.
#include "app/tarvo_application.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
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

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class TestDetailRowApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QString m_film;    // two audio streams, a local trailer
    QString m_trailer;

    AppRouter &router() { return m_app->navigation().router(); }
    PlaybackManager &manager() { return *m_app->registry().get<PlaybackManager>(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { pressKey(m_window, k); }
    QQuickItem *topPage()
    {
        RoutePage *page = router().currentPage();
        return page ? page->item() : nullptr;
    }
    ItemDetailViewModel *pageModel()
    {
        QQuickItem *page = topPage();
        QQuickItem *screen = page ? findNamedItem(page, QStringLiteral("itemDetailScreen")) : nullptr;
        return screen ? qobject_cast<ItemDetailViewModel *>(screen->property("vm").value<QObject *>()) : nullptr;
    }
    QQuickItem *picker()
    {
        QQuickItem *list = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("trackSelectorList"));
        return list;
    }
    bool primaryFocused() { return topPagePrimaryFocused(*m_app, m_window); }
    void openPage(const QString &itemId)
    {
        QVERIFY(openItemPage(*m_app, m_window, itemId));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(topPage(), QStringLiteral("detailAction_trailer")), 20000);
    }
    // Right from the primary button until `name` has the focus.
    void focusButton(const QString &name)
    {
        for (int i = 0; i < 12 && focusedName() != name; ++i)
            key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), name);
    }
    bool playbackInfoAsked()
    {
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path.endsWith(QStringLiteral("/PlaybackInfo")))
                return true;
        return false;
    }
    void leavePlayer()
    {
        for (int i = 0; i < 4 && router().path() == u"/player/video"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return router().path() != u"/player/video"; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + m_film, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        m_film = freshFilms(*m_server).value(0);
        QVERIFY(!m_film.isEmpty());
        // A second audio track in the film's file, and a trailer of its own.
        json film = m_server->storedItem(m_film);
        json &streams = film["MediaSources"][0]["MediaStreams"];
        streams.push_back({{"Type", "Audio"}, {"Index", 7}, {"Language", "deu"}, {"DisplayTitle", "Deutsch - AAC"},
                           {"Codec", "aac"}, {"Channels", 2}});
        // A French subtitle track after the film's English one.
        streams.push_back({{"Type", "Subtitle"}, {"Index", 8}, {"Language", "fre"}, {"DisplayTitle", "Français"},
                           {"Codec", "srt"}, {"DeliveryMethod", "Embed"}});
        film["LocalTrailerCount"] = 1;
        m_trailer = QStringLiteral("7a11e47a11e47a11e47a11e47a11e4aa");
        json trailer = {{"Id", m_trailer.toStdString()}, {"Name", "Trailer"}, {"Type", "Trailer"},
                        {"MediaType", "Video"}, {"RunTimeTicks", 200'000'000}, {"MediaSources", film["MediaSources"]}};
        trailer["MediaSources"][0]["Id"] = m_trailer.toStdString();
        m_server->putItems(json::array({film, trailer}));
        m_server->detail().localTrailers[m_film] = json::array({trailer});
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_film + QStringLiteral(".mp4"), 640, 360, 20));
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_trailer + QStringLiteral(".mp4"), 640, 360, 20));

        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        if (m_layout == u"tv")
            QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QStringLiteral("LockedFocusRow")), 20000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Audio: the picker lists the file's tracks; Down and Enter choose the last.
    void audioPicker()
    {
        openPage(m_film);
        focusButton(QStringLiteral("detailAction_audio"));
        // Moved there by keys: the button shows that it has the focus.
        QTRY_VERIFY(m_window->activeFocusItem()->property("highlighted").toBool());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(picker(), 10000);
        // The added track is the last.
        const int rows = picker()->property("count").toInt();
        QVERIFY(rows >= 2);
        saveShot(m_window, m_layout, QStringLiteral("row-audio-picker"));
        for (int i = 0; i < rows && focusedName() != QStringLiteral("trackRow_%1").arg(rows - 1); ++i)
            key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(rows - 1));
        key(Qt::Key_Return);
        QTRY_VERIFY(!picker());
        QTRY_COMPARE(pageModel()->streamChoices().selectedAudioIndex(), std::optional<qint64>(7));
        // The focus is back on the button.
        QTRY_COMPARE(focusedName(), QStringLiteral("detailAction_audio"));
        awaitTask(m_app->registry().get<UserPreferences>()->setItemAudioStreamIndex(m_film, std::nullopt));
    }

    // Subtitles: with no choice on the page the dialog marks the track the
    // start then plays (the English one, by the track settings), not "None".
    void subtitlePickerMarksTheStartsTrack()
    {
        router().pop();
        openPage(m_film);
        QVERIFY(!pageModel()->streamChoices().selectedSubtitleIndex());
        focusButton(QStringLiteral("detailAction_subtitles"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(picker(), 10000);
        int english = -1;
        for (const MediaStream &stream : pageModel()->item()->mediaStreams())
            if (stream.isSubtitle() && stream.displayTitle.startsWith(QLatin1String("English")))
                english = stream.index.value_or(-1);
        QVERIFY(english >= 0);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_1"));
        QVERIFY(findVisibleText(picker(), QStringLiteral("1 - English"), true));
        saveShot(m_window, m_layout, QStringLiteral("row-subtitle-picker"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!picker());
        QVERIFY(!pageModel()->streamChoices().selectedSubtitleIndex());
        QTRY_COMPARE(focusedName(), QStringLiteral("detailAction_subtitles"));

        for (int i = 0; i < 12 && !primaryFocused(); ++i)
            key(Qt::Key_Left);
        QTRY_VERIFY(primaryFocused());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(manager().state().isPlaying(), 30000);
        QCOMPARE(manager().subtitleStreamIndex(), std::optional<int>(english));
        leavePlayer();
    }

    // The audio track chosen in the player is the page's choice when the
    // player closes, and still when the film's page opens another time.
    void playerTrackKeptWhenThePageOpensAgain()
    {
        if (m_layout == u"tv")
            QSKIP("the pointer reaches the player's audio button on the desktop");
        router().pop();
        openPage(m_film);
        QVERIFY(!pageModel()->streamChoices().selectedAudioIndex());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 300, 30000);
        // The pointer shows the controls; their audio button opens the tracks.
        const QPoint middle(m_window->width() / 2, m_window->height() / 2);
        QQuickItem *audio = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTest::mouseMove(m_window, middle + QPoint(audio ? 1 : 0, 0));
                audio = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("osd_audio"));
                return audio && audio->opacity() > 0.99;
            }(),
            10000);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          audio->mapToScene(QPointF(audio->width() / 2, audio->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(picker(), 10000);
        const int rows = picker()->property("count").toInt();
        QVERIFY(rows >= 2);
        for (int i = 0; i < rows && focusedName() != QStringLiteral("trackRow_%1").arg(rows - 1); ++i)
            key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("trackRow_%1").arg(rows - 1));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager().audioStreamIndex(), std::optional<int>(7), 20000);
        leavePlayer();
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->streamChoices().selectedAudioIndex(), std::optional<qint64>(7), 10000);

        router().pop();
        openPage(m_film);
        QCOMPARE(pageModel()->streamChoices().selectedAudioIndex(), std::optional<qint64>(7));
        QCOMPARE(m_app->registry().get<UserPreferences>()->getItemAudioStreamIndex(m_film), qint64(7));
        awaitTask(m_app->registry().get<UserPreferences>()->setItemAudioStreamIndex(m_film, std::nullopt));
    }

    // Select held on Play opens the playback options; the first starts the
    // film as a transcode capped at 4 Mbps.
    void playbackOptions()
    {
        router().pop();
        openPage(m_film);
        QTest::sendKeyEvent(QTest::Press, m_window, Qt::Key_Return, QString(), Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(picker(), 5000);
        QTest::sendKeyEvent(QTest::Release, m_window, Qt::Key_Return, QString(), Qt::NoModifier);
        // The release chose nothing: the menu stays, nothing started.
        QTest::qWait(0);
        QVERIFY(picker());
        QCOMPARE(router().path(), QStringLiteral("/item/") + m_film);
        saveShot(m_window, m_layout, QStringLiteral("row-playback-options"));
        m_server->http().clearRequests();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(manager().bitrateMbps() == std::optional<double>(4), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(playbackInfoAsked(), 20000);
        leavePlayer();
        awaitTask(manager().changeBitrate(std::nullopt));
    }

    // Trailer: the film's local trailer plays in the video player by itself.
    void trailerPlays()
    {
        router().pop();
        openPage(m_film);
        focusButton(QStringLiteral("detailAction_trailer"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 10000);
        PlayerState &player = manager().state();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 300, 30000);
        QCOMPARE(manager().currentItem()->id(), m_trailer);
        QCOMPARE(manager().queue().items().size(), 1);
        leavePlayer();
    }

    // A photo's page offers View, which opens the photo viewer; nothing
    // starts over, nothing is rated, and no playback options wait behind it.
    void photoOffersView()
    {
        const QString photo = QStringLiteral("f0705f0705f0705f0705f0705f0705f1");
        m_server->putItems(json::array({{{"Id", photo.toStdString()}, {"Name", "Harbour at Dawn"}, {"Type", "Photo"},
                                         {"MediaType", "Photo"}, {"UserData", {{"PlaybackPositionTicks", 50'000'000}}}}}));
        router().push(Destinations::item(photo));
        QTRY_VERIFY_WITH_TIMEOUT(primaryFocused(), 30000);
        QQuickItem *row = findVisibleNamedItem(topPage(), QStringLiteral("detailActionButtons"));
        QVERIFY(row);
        auto *entries = qobject_cast<QAbstractItemModel *>(
            row->property("rowModel").value<QObject *>()->property("firstRow").value<QObject *>());
        QStringList keys;
        for (int i = 0; i < entries->rowCount(); ++i)
            keys << entries->data(entries->index(i, 0), entries->roleNames().key("key")).toString();
        QCOMPARE(keys, (QStringList{"play", "cast", "watched", "favorite", "playlist"}));
        const QModelIndex primary = entries->index(0, 0);
        QCOMPARE(entries->data(primary, entries->roleNames().key("label")).toString(), QStringLiteral("View"));
        QCOMPARE(entries->data(primary, entries->roleNames().key("longPress")).toString(), QString());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/photo/") + photo, 10000);
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + photo, 10000);
        router().pop();
    }

    // Every button in a narrow window: one line that follows the focus.
    void rowScrollsSideways()
    {
        if (m_layout == u"tv")
            QSKIP("the TV window is wide enough for every button");
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::detailButtonsMaxVisible, qint64(-1)));
        const QSize size = m_window->size();
        m_window->resize(640, size.height());
        router().pop();
        openPage(m_film);
        QQuickItem *line = findVisibleNamedItem(topPage(), QStringLiteral("detailActionLine"));
        QVERIFY(line);
        QTRY_VERIFY(line->property("hasOverflow").toBool());
        QCOMPARE(line->property("contentX").toDouble(), 0.0);
        focusButton(QStringLiteral("detailAction_personalRating"));
        // The focused button lies wholly inside the pill.
        QQuickItem *pill = findNamedItem(line, QStringLiteral("actionRowPill"));
        QQuickItem *focused = m_window->activeFocusItem();
        QTRY_VERIFY(line->property("contentX").toDouble() > 0);
        QTRY_VERIFY([&] {
            const QRectF box = focused->mapRectToItem(pill, QRectF(0, 0, focused->width(), focused->height()));
            return box.left() >= 13 && box.right() <= pill->width() - 13;
        }());
        saveShot(m_window, m_layout, QStringLiteral("row-sideways"));
        // Back to the first: the row returns to its start.
        for (int i = 0; i < 12 && !primaryFocused(); ++i)
            key(Qt::Key_Left);
        QTRY_COMPARE(line->property("contentX").toDouble(), 0.0);
        awaitTask(preferences->set(PreferenceDeclarations::detailButtonsMaxVisible, qint64(0)));
        m_window->resize(size);
    }
};

TARVO_TEST_MAIN(TestDetailRowApp)
#include "test_detail_row_app.moc"
