// The music and book libraries as main composes them, against the loopback
// fake server, after a sign-in by keys: each opened from home's library
// tiles by keys, walked row by row, an album opened and a track started
// inside its album. One application per process.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "focus_frames.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "home_library_tiles.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/components/media/card_rules.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/browse/music_browse_screen_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/device/platform_detection.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "compare_eq.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

json playableSource(const std::string &id)
{
    return json::array({{{"Id", id}, {"Protocol", "File"}, {"Container", "mp4"}, {"SupportsDirectPlay", true},
                         {"SupportsDirectStream", true},
                         {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}, {"Index", 0}, {"Channels", 1},
                                                        {"SampleRate", 44100}}})}}});
}

// A music library: albums by "<b>Evil</b>" and others, the first album's
// tracks (the second one played), two artists.
json musicLibrary()
{
    json items = json::array();
    items.push_back(json{{"Id", "mlib"}, {"Name", "Tunes"}, {"Type", "CollectionFolder"}, {"CollectionType", "music"},
                         {"IsFolder", true}, {"DateCreated", "2020-01-01T00:00:00Z"}});
    for (int i = 0; i < 20; ++i) {
        const std::string name = i == 0 ? "<b>Evil</b>" : "Album " + std::to_string(100 + i);
        items.push_back(json{{"Id", "alb" + std::to_string(i)}, {"Name", name}, {"SortName", name}, {"Type", "MusicAlbum"},
                             {"IsFolder", true}, {"ParentId", "mlib"}, {"ProductionYear", 2000 + i},
                             {"DateCreated", "2025-02-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "T00:00:00Z"},
                             {"AlbumArtist", "<b>Evil</b>"}, {"Artists", json::array({"<b>Evil</b>"})}});
    }
    for (int t = 0; t < 3; ++t) {
        const std::string id = "trk" + std::to_string(t);
        items.push_back(json{{"Id", id}, {"Name", "Track " + std::to_string(t + 1)}, {"Type", "Audio"}, {"MediaType", "Audio"},
                             {"ParentId", "alb0"}, {"AlbumId", "alb0"}, {"IndexNumber", t + 1}, {"ParentIndexNumber", 1},
                             {"RunTimeTicks", 600000000LL}, {"Artists", json::array({"<b>Evil</b>"})},
                             {"MediaSources", playableSource(id)},
                             {"UserData", {{"Played", t == 1}, {"IsFavorite", false}, {"PlayCount", t == 1 ? 1 : 0}}}});
    }
    items.push_back(json{{"Id", "art0"}, {"Name", "<b>Evil</b>"}, {"SortName", "Evil"}, {"Type", "MusicArtist"}, {"ParentId", "mlib"}});
    items.push_back(json{{"Id", "art1"}, {"Name", "Quiet Band"}, {"SortName", "Quiet Band"}, {"Type", "MusicArtist"}, {"ParentId", "mlib"}});
    return items;
}

// A mixed book library: printed books (two of one series, one by "<b>Evil</b>",
// one by Ada Lane, whom the server knows by id),
// an audiobook half listened to, a comic; one genre.
json bookLibrary()
{
    json items = json::array();
    items.push_back(json{{"Id", "blib"}, {"Name", "Reading"}, {"Type", "CollectionFolder"}, {"CollectionType", "books"},
                         {"IsFolder", true}});
    const auto add = [&](const std::string &id, const std::string &name, const std::string &type, json extra) {
        json raw{{"Id", id}, {"Name", name}, {"SortName", name}, {"Type", type}, {"ParentId", "blib"},
                 {"DateCreated", "2025-03-01T00:00:00Z"}, {"Path", "/books/" + id + ".epub"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            raw[it.key()] = it.value();
        items.push_back(raw);
    };
    const json evil = json::array({{{"Name", "<b>Evil</b>"}, {"Type", "Author"}}});
    add("bk1", "Atlas", "Book", {{"SeriesName", "Maps"}, {"People", evil}});
    add("bk2", "Borders", "Book", {{"SeriesName", "Maps"}});
    add("bk3", "Compass", "Book", {{"Genres", json::array({"Fantasy"})},
                                   {"People", json::array({{{"Id", "p-ada"}, {"Name", "Ada Lane"}, {"Type", "Author"},
                                                            {"PrimaryImageTag", "ada-portrait"}}})}});
    add("ab1", "Told Aloud", "AudioBook", {{"RunTimeTicks", 36000000000LL}, {"Path", "/books/told.m4b"},
                                            {"UserData", {{"PlayedPercentage", 50.0}, {"PlaybackPositionTicks", 18000000000LL}}}});
    add("cm1", "Strip", "Book", {{"Container", "cbz"}, {"Path", "/books/strip.cbz"}});
    return items;
}

} // namespace

class MusicBookLibrariesEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *top() const { return topPageItem(*m_app); }
    QQuickItem *named(const QString &name) const { return visibleOnTop(*m_app, m_window, name); }
    // How the focused shelf card's artwork is cut by what clips it once it
    // has grown to its focused size; empty when it is drawn whole.
    QString focusedCoverCut() const
    {
        QList<QQuickItem *> artworks;
        const auto collect = [&artworks](auto &&self, QQuickItem *item) -> void {
            if (item->objectName() == QLatin1String("cardArtwork"))
                artworks.append(item);
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        if (QQuickItem *strip = named(focusedName()))
            collect(collect, strip);
        for (QQuickItem *art : artworks) {
            if (!art->parentItem() || !art->parentItem()->property("isFocused").toBool())
                continue;
            if (art->scale() < cards::focusScale(PlatformDetection::isTV()) - 0.001)
                return QStringLiteral("not grown yet: %1").arg(art->scale());
            const QRectF whole = art->mapRectToScene(QRectF(0, 0, art->width(), art->height()));
            const QRectF seen = seenPartOf(art, m_window);
            if (seen.top() > whole.top() + 0.5 || seen.bottom() < whole.bottom() - 0.5)
                return QStringLiteral("artwork %1..%2 drawn %3..%4").arg(whole.top()).arg(whole.bottom()).arg(seen.top()).arg(seen.bottom());
            return {};
        }
        return QStringLiteral("no focused card");
    }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    int focusedIndex() const
    {
        QQuickItem *item = m_window->activeFocusItem();
        return item ? item->property("focusedIndex").toInt() : -1;
    }
    void shot(const QString &name) { saveShot(m_window, "TARVO_MUSIC_BOOK_SHOTS", m_form + QLatin1Char('_') + name); }
    HomeScreenModel *home() const { return homeScreenModelOf(m_window); }
    bool openLibraryTile(const QString &libraryId) { return openLibraryTileByKeys(*m_app, m_window, libraryId); }

    // The "jump back in" hero stands whole inside the library's list,
    // under its top edge.
    bool heroInView() const
    {
        QQuickItem *hero = named(QStringLiteral("musicHero"));
        QQuickItem *list = named(QStringLiteral("musicRows"));
        if (!hero || !list || hero->height() <= 0)
            return false;
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF box = hero->mapRectToScene(QRectF(0, 0, hero->width(), hero->height()));
        return box.top() >= shown.top() - 1 && box.bottom() <= shown.bottom() + 1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        QVERIFY(makeAudioClip(media + QStringLiteral("/default.m4a"), 30));
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = media});
        QVERIFY(m_server->start());
        // The guest administers the server: a genre's menu offers its artwork.
        m_server->mergeUserPolicy(QStringLiteral("guest"), {{"IsAdministrator", true}});
        m_server->putItems(musicLibrary());
        m_server->putItems(bookLibrary());
        m_form = formFromEnvironment("TARVO_MUSIC_BOOK_SHOT_FORM");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        options.dependencies.mediaEngineOptions = {{"ao", "null"}};
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (qEnvironmentVariableIsSet("TARVO_MUSIC_BOOK_SHOT_FORM"))
            QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        // The pointer rests in the corner: nothing is drawn hovered.
        QTest::mouseMove(m_window, QPoint(m_window->width() - 1, m_window->height() - 1));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Home's tile opens the music library; Down walks the rows (left and
    // right stop at a row's ends), Select on an album opens its page, on a
    // track starts it inside its album.
    void musicLibraryByKeys()
    {
        QVERIFY(openLibraryTile(QStringLiteral("mlib")));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("musicRow_0")), 15000);
        if (PlatformDetection::isTV()) {
            // The first Back lands on the tile that opened the library.
            QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QLatin1String("musicHomeButton")
                                         || focusedName() == QLatin1String("musicHero"), 10000);
            QSignalSpy refreshed(home(), &HomeScreenModel::returnRefreshDone);
            press(Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
            const auto tileFocused = [this] {
                HomeScreenModel *m = home();
                if (!m || m->activeRow() < 0)
                    return QStringLiteral("no row focused: ") + focusedName();
                const HomeRowEntry &row = m->rows()->entries()[size_t(m->activeRow())];
                const int at = focusedIndex();
                return at >= 0 && at < row.cards.size() && row.cards[at].itemId == QLatin1String("mlib")
                           ? QString()
                           : QStringLiteral("card %1 of %2 focused").arg(at).arg(row.id);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(tileFocused().isEmpty(), qPrintable(tileFocused()), 10000);
            // The refresh of the progress rows on return leaves it there.
            QTRY_VERIFY_WITH_TIMEOUT(refreshed.size() > 0, 10000);
            QVERIFY2(tileFocused().isEmpty(), qPrintable(tileFocused()));
            press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("musicRow_0")), 15000);
        }
        QQuickItem *hero = named(QStringLiteral("musicHero"));
        QVERIFY(hero);
        // It opens with the hero in view, its rows under it.
        QTRY_VERIFY_WITH_TIMEOUT(heroInView(), 5000);
        // The last played track leads, its album artist shown literally.
        QQuickItem *heroTitle = findNamedItem(hero, QStringLiteral("musicHeroTitle"));
        QCOMPARE(heroTitle->property("text").toString(), QStringLiteral("Track 2"));
        QCOMPARE(heroTitle->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QLatin1String("musicHomeButton")
                                     || focusedName() == QLatin1String("musicCategory_0"), 10000);
        if (focusedName() == QLatin1String("musicCategory_0"))
            press(Qt::Key_Right); // the desktop's rail: into the page
        else
            press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicHero"), 5000);
        if (PlatformDetection::isTV()) {
            // With the keys on the category bar, a pointer resting on the
            // hero lights nothing on a TV: the one frame stays where the keys are.
            press(Qt::Key_Down);
            QTRY_VERIFY(focusedName() != QLatin1String("musicHero"));
            QTRY_VERIFY_WITH_TIMEOUT(heroInView(), 5000);
            QTest::mouseMove(m_window, hero->mapToScene(QPointF(hero->width() / 2, hero->height() / 2)).toPoint());
            settleFrames(m_window, SettleQuiet::byPace);
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
            QVERIFY(!hero->property("lit").toBool());
            QTest::mouseMove(m_window, QPoint(m_window->width() - 1, m_window->height() - 1));
        }
        // Down past the category bar (phone and TV) to the first row.
        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("musicRow_")); ++i) {
            press(Qt::Key_Down);
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicRow_0"), 5000);
        QQuickItem *title = named(QStringLiteral("musicRowTitle_0"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Recently Added Tunes"));
        // Left on the first card stays.
        press(Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("musicRow_0"));
        QCOMPARE(focusedIndex(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("musicFocusedTitle"))->property("text").toString().isEmpty(), false, 5000);
        shot(QStringLiteral("music"));
        // Down to the albums row, the last one.
        QString last;
        for (int i = 0; i < 8; ++i) {
            last = focusedName();
            press(Qt::Key_Down);
            QTest::qWait(120);
            if (focusedName() == last)
                break;
        }
        QQuickItem *albums = named(focusedName());
        QVERIFY(albums);
        const int rowNumber = focusedName().mid(QStringLiteral("musicRow_").size()).toInt();
        QCOMPARE(named(QStringLiteral("musicRowTitle_%1").arg(rowNumber))->property("text").toString(), QStringLiteral("Albums"));
        // The first album (by name) is "<b>Evil</b>": Select opens its page.
        // Its tracks first answer with wrong types (a text for the list, then
        // a number for a track, then a track without its id): each time the
        // page says it could not read the answer and offers Retry, which
        // shows the tracks once the server answers them again.
        const QList<json> wrongTracks{json{{"Items", "Track 1"}, {"TotalRecordCount", 3}},
                                      json{{"Items", json::array({5})}, {"TotalRecordCount", 1}},
                                      json{{"Items", json::array({{{"Id", json::array()}, {"Name", "Track 1"}}})}}};
        const auto tracksOfTheAlbum = [](const FakeRequest &r) {
            return r.queryValue(QStringLiteral("ParentId")).value_or(QString()) == QLatin1String("alb0")
                && r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()).contains(QLatin1String("Audio"));
        };
        // The track queries answered so far.
        const auto tracksAnswered = [this, tracksOfTheAlbum] {
            qsizetype n = 0;
            for (const FakeRequest &r : m_server->http().requests())
                n += r.answeredStatus != 0 && tracksOfTheAlbum(r);
            return n;
        };
        for (int i = 0; i < wrongTracks.size(); ++i) {
            m_server->http().clearFaults();
            FakeHttpServer::Fault fault;
            fault.method = "GET";
            fault.path = QRegularExpression(QStringLiteral("/Items$"));
            fault.response = FakeResponse::json(wrongTracks.at(i));
            fault.when = tracksOfTheAlbum;
            m_server->http().addFault(fault);
            const qsizetype answered = tracksAnswered();
            press(Qt::Key_Return); // the album, then Retry
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/alb0"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(tracksAnswered() > answered, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(detailViewModelOf(currentDetailScreen(router()))
                                         && detailViewModelOf(currentDetailScreen(router()))->state() == ItemDetailState::error,
                                     20000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("itemDetailRetry"), 5000);
            QQuickItem *message = findNamedItem(currentDetailScreen(router()), QStringLiteral("itemDetailMessage"));
            QVERIFY(message && message->isVisible());
            QCOMPARE(message->property("text").toString(), currentAppLocalizations().failureBadAnswer());
            QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
            if (i == 0)
                shot(QStringLiteral("album-tracks-unreadable"));
        }
        m_server->http().clearFaults();
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(detailViewModelOf(currentDetailScreen(router()))
                                     && detailViewModelOf(currentDetailScreen(router()))->sections().tracks().size() == 3,
                                 20000);
        QCOMPARE(detailViewModelOf(currentDetailScreen(router()))->state(), ItemDetailState::ready);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicRow_%1").arg(rowNumber), 5000);
        // Up to the last played row: its track starts inside its album.
        for (int i = 0; i < 8; ++i) {
            press(Qt::Key_Up);
            QTest::qWait(120);
            if (named(QStringLiteral("musicRowTitle_%1").arg(focusedName().mid(9).toInt()))
                && named(QStringLiteral("musicRowTitle_%1").arg(focusedName().mid(9).toInt()))->property("text").toString()
                       == QLatin1String("Last Played"))
                break;
        }
        QCOMPARE(named(QStringLiteral("musicRowTitle_%1").arg(focusedName().mid(9).toInt()))->property("text").toString(),
                 QStringLiteral("Last Played"));
        QQuickItem *library = findNamedItem(m_window->contentItem(), QStringLiteral("musicBrowseScreen"));
        QVERIFY(library);
        auto *libraryModel = library->property("screenModel").value<MusicBrowseScreenModel *>();
        QVERIFY(libraryModel);
        QSignalSpy starting(libraryModel, &MusicBrowseScreenModel::startingChanged);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/audio"), 15000);
        // The start's spinner (a modal layer) went once the player covers the
        // library, not when the player closes.
        QTRY_VERIFY_WITH_TIMEOUT(starting.size() >= 2 && !libraryModel->starting(), 10000);
        const std::shared_ptr<PlaybackManager> manager = m_app->registry().get<PlaybackManager>();
        QTRY_COMPARE_WITH_TIMEOUT(manager->queue().size(), 3, 10000);
        QCOMPARE(manager->queue().currentIndex(), 1);
        QCOMPARE(manager->queue().current()->id(), QStringLiteral("trk1"));
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        // Up to the hero, now the track just played: its Select plays it,
        // and back from the player the hero is in view with the focus.
        for (int i = 0; i < 4 && focusedName() != QLatin1String("musicHero"); ++i) {
            press(Qt::Key_Up);
            QTest::qWait(120);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicHero"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(heroInView(), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/audio"), 15000);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(heroInView(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicHero"), 5000);
        shot(QStringLiteral("music-after-player"));
        awaitTask(manager->stop());
    }

    // The row dialog's sort reloads the rows under a row that keeps the keys:
    // the header names the album now at the focused place, not the one before.
    void musicHeaderFollowsTheFocusedPlaceAfterASort()
    {
        QVERIFY(openLibraryTile(QStringLiteral("mlib")));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("musicRow_0")), 15000);
        // The page on top (the one before it may still be going).
        QQuickItem *library = nullptr;
        const auto onTop = [this] {
            RoutePage *route = router().currentPage();
            return route && route->item() ? findNamedItem(route->item(), QStringLiteral("musicBrowseScreen")) : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT((library = onTop()), 10000);
        QPointer<MusicBrowseScreenModel> libraryModel = library->property("screenModel").value<MusicBrowseScreenModel *>();
        QVERIFY(libraryModel);
        auto *rows = static_cast<RecordListModel<MusicRowEntry> *>(libraryModel->rows());
        const auto albumsRow = [rows] {
            for (int i = 0; i < rows->count(); ++i)
                if (rows->at(i).title == QLatin1String("Albums"))
                    return i;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(albumsRow() >= 0, 15000);
        const int albums = albumsRow();
        const QString rowName = QStringLiteral("musicRow_%1").arg(albums);
        const auto cardTitle = [&](int at) {
            return rows->count() > albums ? rows->at(albums).cards.value(at).toMap().value(QStringLiteral("title")).toString()
                                          : QString();
        };
        const auto header = [library] {
            return findVisibleNamedItem(library, QStringLiteral("musicFocusedTitle"))->property("text").toString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(library, rowName), 10000);
        findVisibleNamedItem(library, rowName)->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), rowName, 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedIndex(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(header(), QStringLiteral("Album 101"), 5000);
        // The dialog's "Release Year", the row keeping the keys.
        libraryModel->chooseSort(QStringLiteral("release_year"));
        QTRY_VERIFY_WITH_TIMEOUT(!libraryModel->loading() && cardTitle(1) != QLatin1String("Album 101") && !cardTitle(1).isEmpty(),
                                 15000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), rowName, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(header(), cardTitle(focusedIndex()), 5000);
        shot(QStringLiteral("music-sorted-header"));
        libraryModel->chooseSort(QStringLiteral("name"));
        QTRY_VERIFY_WITH_TIMEOUT(!libraryModel->loading() && cardTitle(0) == QLatin1String("<b>Evil</b>"), 15000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/music/mlib"), 10000);
    }

    // The music library's songs shortcut opens the song list; the menu key
    // on a song opens its sheet with the focus on its first entry, View
    // Details opens the song's page, and Back returns to the song.
    void songSheetByKeys()
    {
        QVERIFY(openLibraryTile(QStringLiteral("mlib")));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("musicRow_0")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QLatin1String("musicHomeButton")
                                     || focusedName() == QLatin1String("musicCategory_0"), 10000);
        // The desktop's rail takes the focus first; elsewhere the bar lies under the hero.
        const bool rail = focusedName() == QLatin1String("musicCategory_0");
        for (int i = 0; i < 3 && focusedName() != QLatin1String("musicCategory_0"); ++i) {
            const QString before = focusedName();
            press(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicCategory_0"), 5000);
        press(rail ? Qt::Key_Down : Qt::Key_Right, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("musicCategory_2"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySongList")), 10000);
        // The page's header first, then Down into the list.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QLatin1String("libraryFirstButton")
                                     || focusedName().startsWith(QLatin1String("song-track-")), 10000);
        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("song-track-")); ++i) {
            const QString before = focusedName();
            press(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QVERIFY2(focusedName().startsWith(QLatin1String("song-track-")), qPrintable(focusedName()));
        const QString song = focusedName();
        const QString listPath = router().path();

        press(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("trackActionSheetSurface")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trackSheet_play"), 5000);
        shot(QStringLiteral("song_sheet"));
        for (int i = 0; i < 4 && focusedName() != QLatin1String("trackSheet_viewDetails"); ++i) {
            const QString before = focusedName();
            press(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QCOMPARE(focusedName(), QStringLiteral("trackSheet_viewDetails"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + song.mid(int(qstrlen("song-track-"))), 10000);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), listPath, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), song, 5000);
    }

    // Home's tile opens the book library: the hero features the audiobook
    // in progress, the scope filter moves by Left and Right and stops at its
    // ends, the shelves follow the scope, and the audiobook opens its page.
    void bookLibraryByKeys()
    {
        QVERIFY(openLibraryTile(QStringLiteral("blib")));
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/books/blib")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookShelf_0")), 15000);
        QQuickItem *heroTitle = named(QStringLiteral("bookHeroTitle"));
        QVERIFY(heroTitle);
        QCOMPARE(heroTitle->property("text").toString(), QStringLiteral("Told Aloud"));
        QCOMPARE(heroTitle->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookHeroCta"), 10000);
        // The page shows the hero from its top.
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("bookHero"))->mapToScene(QPointF(0, 0)).y(), 0.0, 5000);
        // A part of the header that grows after that (counts or a scope
        // filter arriving late) leaves the hero's top where it is, and so
        // does one that shrinks.
        QQuickItem *band = named(QStringLiteral("bookStatsBand"));
        QQuickItem *shelves = named(QStringLiteral("bookShelves"));
        QVERIFY(band && shelves);
        const qreal padding = band->property("bottomPadding").toReal();
        const qreal origin = shelves->property("originY").toReal();
        for (const qreal grown : {100.0, 0.0}) {
            band->setProperty("bottomPadding", padding + grown);
            QTRY_COMPARE_WITH_TIMEOUT(shelves->property("originY").toReal(), origin - grown, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("bookHero"))->mapToScene(QPointF(0, 0)).y(), 0.0, 2000);
        }
        shot(QStringLiteral("books"));
        // The count tiles stand on the solid pane, and on the glass tier of
        // the glass theme while it is chosen.
        QQuickItem *tile = named(QStringLiteral("bookStat_0"));
        QVERIFY(tile);
        QCOMPARE(tile->property("tier").toString(), QStringLiteral("solid"));
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        const auto theme = preferences->get(UserPreferences::visualTheme);
        awaitTask(preferences->set(UserPreferences::visualTheme, pref::VisualThemeId::glass));
        QTRY_VERIFY_WITH_TIMEOUT(tile->property("tier").toString() != QLatin1String("solid"), 5000);
        shot(QStringLiteral("books_glass"));
        awaitTask(preferences->set(UserPreferences::visualTheme, theme));
        QTRY_COMPARE_WITH_TIMEOUT(tile->property("tier").toString(), QStringLiteral("solid"), 5000);
        QCOMPARE(focusedName(), QStringLiteral("bookHeroCta"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookScopeFilter"), 5000);
        QQuickItem *filter = named(QStringLiteral("bookScopeFilter"));
        QCOMPARE(filter->property("selected").toInt(), 0);
        press(Qt::Key_Left); // at the first scope: stays
        QCOMPARE(filter->property("selected").toInt(), 0);
        QCOMPARE(focusedName(), QStringLiteral("bookScopeFilter"));
        press(Qt::Key_Right, 5); // all, books, audiobooks, comics: stops at comics
        QTRY_COMPARE_WITH_TIMEOUT(filter->property("selected").toInt(), 3, 5000);
        QCOMPARE(focusedName(), QStringLiteral("bookScopeFilter"));
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("bookShelfTitle_0"))->property("text").toString(), QStringLiteral("Latest Comics"), 5000);
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(filter->property("selected").toInt(), 2, 5000);
        // Down past the tabs to the audiobooks' first shelf; Select opens the audiobook's page.
        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("bookShelf_")); ++i) {
            press(Qt::Key_Down);
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookShelf_0"), 5000);
        // The audiobook in progress leads its scope's shelves.
        QCOMPARE(named(QStringLiteral("bookShelfTitle_0"))->property("text").toString(), QStringLiteral("Continue Reading"));
        press(Qt::Key_Right); // one card: stays
        QCOMPARE(focusedIndex(), 0);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/ab1"), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/books/blib")), 10000);
        // Every title again: a printed book opens the reader.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookShelf_0"), 5000);
        for (int i = 0; i < 4 && focusedName() != QLatin1String("bookScopeFilter"); ++i) {
            press(Qt::Key_Up);
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookScopeFilter"), 5000);
        press(Qt::Key_Left, 3);
        QTRY_COMPARE_WITH_TIMEOUT(filter->property("selected").toInt(), 0, 5000);
        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("bookShelf_")); ++i) {
            press(Qt::Key_Down);
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookShelf_0"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookShelf_1"), 5000);
        QCOMPARE(named(QStringLiteral("bookShelfTitle_1"))->property("text").toString(), QStringLiteral("Latest Books"));
        // The focused cover, grown, is drawn whole: the shelf's clip leaves
        // room above it.
        QTRY_VERIFY2_WITH_TIMEOUT(focusedCoverCut().isEmpty(), qPrintable(focusedCoverCut()), 5000);
        const auto stripInView = [this]() -> QString {
            QQuickItem *strip = m_window->activeFocusItem();
            if (!strip || !focusedName().startsWith(QLatin1String("bookShelf_")))
                return QStringLiteral("focus on ") + focusedName();
            const double top = strip->mapToScene(QPointF(0, 0)).y();
            return top >= 0 && top + strip->height() <= m_window->height() + 1
                       ? QString()
                       : QStringLiteral("%1 at %2..%3 in a window %4 high (list at %5, origin %6, content %7)")
                             .arg(focusedName()).arg(top).arg(top + strip->height()).arg(m_window->height())
                             .arg(named(QStringLiteral("bookShelves"))->property("contentY").toDouble())
                             .arg(named(QStringLiteral("bookShelves"))->property("originY").toDouble())
                             .arg(named(QStringLiteral("bookShelves"))->property("contentHeight").toDouble());
        };
        shot(QStringLiteral("books_shelf_1"));
        QTRY_VERIFY2_WITH_TIMEOUT(stripInView().isEmpty(), qPrintable(stripInView()), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/player/book/bk1")), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/books/blib")), 10000);
        // Back from the reader: the focused shelf stands in the window, not
        // the page's top above it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookShelf_1"), 5000);
        QTest::qWait(300); // past the frames after the page came back
        QVERIFY2(stripInView().isEmpty(), qPrintable(stripInView()));
        shot(QStringLiteral("books_after_reader"));

        // The menu key on a printed book asks for its menu, which has no
        // entries for a book: nothing opens and the card keeps the focus.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookShelf_1"), 5000);
        press(Qt::Key_Menu);
        QTest::qWait(200);
        QVERIFY(!named(QStringLiteral("bookContextMenu")));
        QCOMPARE(focusedName(), QStringLiteral("bookShelf_1"));

        // Down shelf by shelf to the last one; Down there leaves the focus on it.
        QString last;
        for (int i = 0; i < 12 && focusedName() != last; ++i) {
            last = focusedName();
            press(Qt::Key_Down);
            QTest::qWait(150);
        }
        QVERIFY2(focusedName().startsWith(QLatin1String("bookShelf_")), qPrintable(focusedName()));
        QCOMPARE(focusedName(), last);
        // The page scrolled the focused shelf into the window.
        QQuickItem *lastStrip = m_window->activeFocusItem();
        const double stripTop = lastStrip->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(stripTop >= 0 && stripTop + lastStrip->height() <= m_window->height() + 1, qPrintable(QString::number(stripTop)));
        QVERIFY(router().path().startsWith(QStringLiteral("/books/blib")));
        // Up to the genres shelf above it: the administrator's menu of a genre
        // offers its artwork; Back closes the menu and gives the chip its focus again.
        press(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != last, 5000);
        last = focusedName();
        QCOMPARE(named(QStringLiteral("bookShelfTitle_") + last.mid(int(qstrlen("bookShelf_"))))->property("text").toString(),
                 QStringLiteral("Genres"));
        shot(QStringLiteral("book_genres"));
        press(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookContextMenu")), 5000);
        shot(QStringLiteral("book_menu"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("bookContextMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), last, 5000);
        QVERIFY(router().path().startsWith(QStringLiteral("/books/blib")));
    }

    // The authors shelf: Select on an author the server knows opens the page
    // of her books, which lists the one she wrote, its card holding the
    // keys; Select there opens the book, Back returns to her page.
    void authorShelfOpensTheAuthorsBooks()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QVERIFY(openLibraryTile(QStringLiteral("blib")));
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/books/blib")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookHeroCta"), 15000);
        const auto focusedShelfTitle = [this] {
            const QString name = focusedName();
            if (!name.startsWith(QLatin1String("bookShelf_")))
                return QString();
            QQuickItem *title = named(QStringLiteral("bookShelfTitle_") + name.mid(int(qstrlen("bookShelf_"))));
            return title ? title->property("text").toString() : QString();
        };
        for (int i = 0; i < 14 && focusedShelfTitle() != QLatin1String("Authors"); ++i) {
            const QString before = focusedName();
            press(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 1000);
        }
        QCOMPARE(focusedShelfTitle(), QStringLiteral("Authors"));
        // The shelf sorts by name: "<b>Evil</b>" then Ada Lane, whose round
        // card shows the portrait her book's entry names.
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedIndex(), 1, 5000);
        const auto portraitOf = [](auto &&self, QQuickItem *item, const QString &name) -> QString {
            if (item->property("title").toString() == name && item->property("imageUrl").isValid())
                return item->property("imageUrl").toString();
            for (QQuickItem *child : item->childItems()) {
                if (const QString found = self(self, child, name); !found.isEmpty())
                    return found;
            }
            return {};
        };
        const QString portrait = portraitOf(portraitOf, m_window->activeFocusItem(), QStringLiteral("Ada Lane"));
        QVERIFY2(portrait.contains(QLatin1String("/Items/p-ada/Images/Primary")) && portrait.contains(QLatin1String("ada-portrait")),
                 qPrintable(portrait));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/item/p-ada/author")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("authorBook_0")), 10000);
        QVERIFY(!named(QStringLiteral("bookAuthorNoBooks")));
        QVERIFY(!named(QStringLiteral("authorBook_1")));
        QCOMPARE(named(QStringLiteral("bookAuthorName"))->property("text").toString(), QStringLiteral("Ada Lane"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("authorBook_0"), 5000);
        QVERIFY(named(QStringLiteral("authorBook_0"))->property("semanticLabel").toString().startsWith(QLatin1String("Compass")));
        shot(QStringLiteral("book_author"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/item/bk3")), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/item/p-ada/author")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("authorBook_0"), 5000);
    }

    // The music page's hero in Arabic and in English: the cover at the
    // reading side's start, the title and secondary line beside it, clear of
    // the cover and of the play button at the far end.
    void musicHeroReadsInBothDirections_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void musicHeroReadsInBothDirections()
    {
        QFETCH(QString, language);
        const bool rtl = language == u"ar";
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QVERIFY(openLibraryTile(QStringLiteral("mlib")));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/music/mlib"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("musicRow_0")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("musicHero"))
                                     && !findNamedItem(named(QStringLiteral("musicHero")), QStringLiteral("musicHeroTitle"))
                                             ->property("text").toString().isEmpty(),
                                 10000);
        settleFrames(m_window);
        shot(QStringLiteral("music_hero_") + language);
        // Looked up after the page settled: a late answer may build the hero anew.
        QQuickItem *hero = named(QStringLiteral("musicHero"));
        QVERIFY(hero);
        QQuickItem *art = findNamedItem(hero, QStringLiteral("musicHeroArt"));
        QQuickItem *text = findNamedItem(hero, QStringLiteral("musicHeroText"));
        QQuickItem *title = findNamedItem(hero, QStringLiteral("musicHeroTitle"));
        QVERIFY(art && text && title);
        const auto box = [](const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const QRectF h = box(hero), a = box(art), c = box(text);
        const QString where = QStringLiteral("hero %1..%2, cover %3..%4, texts %5..%6")
                                  .arg(h.left()).arg(h.right()).arg(a.left()).arg(a.right()).arg(c.left()).arg(c.right());
        QVERIFY2(rtl ? qAbs(a.right() - h.right()) <= 1 : qAbs(a.left() - h.left()) <= 1, qPrintable(where));
        QVERIFY2(c.width() > 40, qPrintable(where));
        QVERIFY2(rtl ? c.right() <= a.left() : c.left() >= a.right(), qPrintable(where));
        QVERIFY2(c.left() >= h.left() && c.right() <= h.right(), qPrintable(where));
        // The title's letters start beside the cover, a Latin title too.
        const double ink = title->property("contentWidth").toDouble();
        const QRectF t = box(title);
        const int align = title->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask;
        const double start = rtl ? (align == Qt::AlignRight ? t.right() : t.left() + ink) : (align == Qt::AlignRight ? t.right() - ink : t.left());
        QVERIFY2(rtl ? qAbs(start - c.right()) <= 1 : qAbs(start - c.left()) <= 1,
                 qPrintable(where + QStringLiteral(", title starts at %1").arg(start)));
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
    }

    // The book library in Arabic, measured against the English run: the
    // hero's cover and texts, the stats band and the scope filter stand
    // where the English page has them, seen in a mirror; the scope filter's
    // indicator stands under the chosen scope, which Left moves on; the
    // hero's spaced capitals are not spaced in Arabic, whose letters join.
    void bookLibraryMirrorsRightToLeft()
    {
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        struct Boxes {
            QRectF cover, title, button, firstStat, filter, tabs, heading;
            QStringList statLabels;
            double eyebrowSpacing = -1;
        };
        const auto sceneBox = [](const QQuickItem *item) {
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        // Where a text's letters stand, by its alignment in its box.
        const auto inkBox = [](const QQuickItem *text) {
            if (!text)
                return QRectF();
            const double ink = text->property("contentWidth").toDouble();
            const int align = text->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask;
            const double left = align == Qt::AlignRight ? text->width() - ink : align == Qt::AlignHCenter ? (text->width() - ink) / 2 : 0;
            return text->mapRectToScene(QRectF(left, 0, ink, text->height()));
        };
        const auto measure = [&](const QString &tag) {
            Boxes boxes;
            awaitTask(preferences->set(UserPreferences::languageOverride, tag));
            router().go(QStringLiteral("/home"));
            [&] {
                QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(),
                                          tag == u"ar" ? Qt::RightToLeft : Qt::LeftToRight, 5000);
                QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
                QVERIFY(openLibraryTile(QStringLiteral("blib")));
                QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/books/blib")), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookShelf_0")) && named(QStringLiteral("bookScopeFilter"))
                                             && named(QStringLiteral("bookHeroCover")),
                                         15000);
                QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookHeroCta"), 10000);
            }();
            if (QTest::currentTestFailed())
                return boxes;
            settleFrames(m_window);
            shot(QStringLiteral("books_") + tag);
            boxes.cover = sceneBox(named(QStringLiteral("bookHeroCover")));
            boxes.title = inkBox(named(QStringLiteral("bookHeroTitle")));
            boxes.button = sceneBox(named(QStringLiteral("bookHeroCta")));
            boxes.tabs = sceneBox(named(QStringLiteral("bookTabs")));
            boxes.heading = inkBox(named(QStringLiteral("bookShelfTitle_0")));
            if (QQuickItem *eyebrow = named(QStringLiteral("bookHeroEyebrow")))
                boxes.eyebrowSpacing = eyebrow->property("font").value<QFont>().letterSpacing();
            boxes.firstStat = sceneBox(named(QStringLiteral("bookStat_0")));
            boxes.filter = sceneBox(named(QStringLiteral("bookScopeFilter")));
            for (int i = 0; QQuickItem *tile = named(QStringLiteral("bookStat_%1").arg(i)); ++i)
                boxes.statLabels << findNamedItem(tile, QStringLiteral("bookStatLabel"))->property("text").toString();
            // Down to the scope filter; the next scope lies to the reading side's far end.
            press(Qt::Key_Down);
            [&] {
                QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookScopeFilter"), 5000);
                QQuickItem *filter = named(QStringLiteral("bookScopeFilter"));
                press(tag == u"ar" ? Qt::Key_Left : Qt::Key_Right);
                QTRY_COMPARE_WITH_TIMEOUT(filter->property("selected").toInt(), 1, 5000);
                QQuickItem *thumb = findNamedItem(filter, QStringLiteral("bookScopeIndicator"));
                QQuickItem *segment = findNamedItem(filter, QStringLiteral("bookScope_books"));
                QVERIFY(thumb && segment);
                QTRY_VERIFY2_WITH_TIMEOUT(qAbs(sceneBox(thumb).center().x() - sceneBox(segment).center().x()) < 2,
                                          qPrintable(QStringLiteral("indicator at %1, segment at %2")
                                                         .arg(sceneBox(thumb).center().x())
                                                         .arg(sceneBox(segment).center().x())),
                                          5000);
                press(tag == u"ar" ? Qt::Key_Right : Qt::Key_Left);
                QTRY_COMPARE_WITH_TIMEOUT(filter->property("selected").toInt(), 0, 5000);
            }();
            return boxes;
        };
        const Boxes rtl = measure(QStringLiteral("ar"));
        const Boxes ltr = measure(QStringLiteral("en"));
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
        if (QTest::currentTestFailed())
            return;
        const double w = m_window->width();
        const auto mirrored = [w](const QRectF &a, const QRectF &l) {
            return qAbs(a.right() - (w - l.left())) <= 2 && qAbs(a.width() - l.width()) <= 2;
        };
        const auto show = [](const QRectF &a, const QRectF &l) {
            return QStringLiteral("Arabic %1..%2, English %3..%4").arg(a.left()).arg(a.right()).arg(l.left()).arg(l.right());
        };
        QVERIFY2(!ltr.cover.isEmpty() && !ltr.button.isEmpty(), "no hero");
        // Alike in both languages: the title "Told Aloud", the cover, the stats tile's box, the filter.
        for (const auto &[name, a, l] : {std::tuple{"cover", rtl.cover, ltr.cover}, {"title", rtl.title, ltr.title},
                                         {"stats tile", rtl.firstStat, ltr.firstStat}, {"scope filter", rtl.filter, ltr.filter}})
            QVERIFY2(mirrored(a, l), qPrintable(QString::fromLatin1(name) + u' ' + show(a, l)));
        // Worded apart: the button, the tabs and the shelf's heading start where the English ones end.
        for (const auto &[name, a, l] : {std::tuple{"button", rtl.button, ltr.button}, {"tabs", rtl.tabs, ltr.tabs},
                                         {"shelf heading", rtl.heading, ltr.heading}})
            QVERIFY2(qAbs(a.right() - (w - l.left())) <= 2, qPrintable(QString::fromLatin1(name) + u' ' + show(a, l)));
        // The spaced capitals of the hero's first line keep the Arabic letters joined.
        QVERIFY2(ltr.eyebrowSpacing > 1, qPrintable(QString::number(ltr.eyebrowSpacing)));
        QCOMPARE(rtl.eyebrowSpacing, 0.0);
    }

    // A scope chosen by a click takes the keys from the hero's button: one
    // focus frame, on the selector whose segment the click chose.
    void bookScopeClickedTakesTheKeys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << QString();
        QTest::newRow("Arabic") << QStringLiteral("ar");
        QTest::newRow("Hebrew") << QStringLiteral("he");
    }
    void bookScopeClickedTakesTheKeys()
    {
        QFETCH(QString, language);
        const auto restore = languageForThisScope(*m_app->registry().get<UserPreferences>(), language);
        if (!language.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QVERIFY(openLibraryTile(QStringLiteral("blib")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookShelf_0")) && named(QStringLiteral("bookScopeFilter")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookHeroCta"), 10000);
        QQuickItem *filter = named(QStringLiteral("bookScopeFilter"));
        const QVariantList scopes = filter->property("scopes").toList();
        QVERIFY(scopes.size() > 2);
        QQuickItem *segment = findNamedItem(filter, QStringLiteral("bookScope_") + scopes.at(2).toMap().value("name").toString());
        QVERIFY(segment);
        settleFrames(m_window);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(filter->property("selected").toInt(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookScopeFilter"), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("books_scope_clicked_") + (language.isEmpty() ? QStringLiteral("en") : language));
        // The keys go on from there.
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookHeroCta"), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
    }

    // With no toolbar over the book library, a click on its round arrow
    // leads back to home, which opened it; a TV's remote has its Back key
    // and the page shows no arrow there.
    void bookLibraryLeftByPointer()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QVERIFY(openLibraryTile(QStringLiteral("blib")));
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/books/blib")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("bookShelf_0")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("bookHeroCta"), 10000);
        QQuickItem *back = named(QStringLiteral("floatingBackButton"));
        if (PlatformDetection::isTV()) {
            QVERIFY(!back);
            press(Qt::Key_Escape);
        } else {
            QVERIFY(back);
            // It stands clear of the hero's cover, above it.
            const QRectF arrow = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
            QQuickItem *cover = named(QStringLiteral("bookHeroCover"));
            QVERIFY(cover);
            QVERIFY2(arrow.bottom() <= cover->mapToScene(QPointF(0, 0)).y(), qPrintable(QString::number(arrow.bottom())));
            settleFrames(m_window);
            shot(QStringLiteral("books_back"));
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, arrow.center().toPoint());
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }
};

TARVO_TEST_MAIN(MusicBookLibrariesEndToEndTest)
#include "test_music_book_libraries_e2e.moc"
