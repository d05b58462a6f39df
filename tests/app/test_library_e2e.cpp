// The library grid as main composes it, against the loopback fake server,
// after a sign-in by keys: a movie, a series, a music and a book library
// opened by their links, then sorted, filtered, grouped and jumped through
// with keys only; the songs of a music library walked and played by keys;
// the placeholder pages of a library; the genre link without its id. One
// application per process.

#include "frame_counter.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "di/app_state_providers.h"
#include "platform/load_metrics.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/components/media/media_card_item.h"
#include "util/services/service_registry.h"


#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDir>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// This library and the shows below are not among those added in initTestCase: the fake server has
// to hold them from the start.
const QString kFilms = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
const QString kShows = QStringLiteral("d847b4563f75bf8885b31fcf619f5f04");

// Builds a library folder and its items as one array: element 0 is the folder and the items follow
// from 1, so callers that adjust the items start at 1. A count of 0 gives the folder alone.
json extraLibrary(const QString &id, const QString &collectionType, const QString &type, int count)
{
    json items = json::array();
    items.push_back(json{{"Id", id.toStdString()}, {"Name", ("Library " + id).toStdString()}, {"Type", "CollectionFolder"},
                         {"CollectionType", collectionType.toStdString()}, {"IsFolder", true}});
    for (int i = 0; i < count; ++i) {
        // The letter runs through the alphabet and starts over after Z: item 27 becomes "B 027".
        // By name the order is therefore A 000, A 026, B 001, B 027, not the order of creation.
        const QString name = QStringLiteral("%1 %2").arg(QChar(QLatin1Char('A' + i % 26))).arg(i, 3, 10, QLatin1Char('0'));
        items.push_back(json{{"Id", QStringLiteral("%1-%2").arg(id).arg(i).toStdString()},
                             {"Name", name.toStdString()},
                             {"SortName", name.toStdString()},
                             {"Type", type.toStdString()},
                             {"ParentId", id.toStdString()},
                             {"ProductionYear", 1960 + i}});
    }
    return items;
}

} // namespace

// All slots share one application, one server and one signed-in guest, and run in the order they
// are declared. A test usually enters a library through open(), which passes by home so that each
// starts on a fresh grid, then sends keys and compares three sides: the item with the focus, the
// page's view model and the requests the server logged. Sorting, filters, scroll direction,
// language and the letter bar are kept by the application across pages, so a test that changes one
// puts it back before the next begins.
class LibraryEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_app and so destroyed after it: the application never outlives its server.
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    // Comes from startApplicationWindow and is not deleted here.
    QQuickWindow *m_window = nullptr;
    // "tv", "phone" or "desktop": the interface layout this run started with.
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    // The item of the page on top, looked up at each call because the tests keep changing pages.
    QQuickItem *top() const { return topPageItem(*m_app); }
    QQuickItem *named(const QString &name) const { return visibleOnTop(*m_app, m_window, name); }
    // Whether a clipping item above `item` cuts part of it away.
    static bool clippedByAnAncestor(QQuickItem *item)
    {
        // Compared in scene coordinates, as the item and its ancestors each have their own. A ring
        // from -4 to 104 in a clipping parent from 0 to 500 is cut on the left, so the answer is
        // true; edges that just touch count as inside.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Starts at the parent: the item's own clipping does not cut the item itself.
        for (QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
            if (above->clip() && !above->mapRectToScene(above->clipRect()).contains(box))
                return true;
        }
        return false;
    }
    LibraryBrowseViewModel *grid() const
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("libraryBrowseScreen"));
        // Null when the top page is not a library grid, so waits write grid() && before asking for
        // its state.
        return page ? qobject_cast<LibraryBrowseViewModel *>(page->property("vm").value<QObject *>()) : nullptr;
    }
    QList<FakeRequest> pageRequests() const
    {
        // Static, so the pattern is compiled once. The $ leaves out longer paths that go on after
        // /Items.
        static const QRegularExpression listPath(QStringLiteral("/Items$"));
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_server->http().requests()) {
            // StartIndex tells a request for a page of a grid from other lists read from the same
            // path.
            if (listPath.match(r.path).hasMatch() && r.queryValue(QStringLiteral("StartIndex")))
                out << r;
        }
        return out;
    }
    // Opens a location as a link does and waits for its grid to be ready.
    LibraryBrowseViewModel *open(const QString &location)
    {
        router().go(QStringLiteral("/home"));
        // Waits until the old grid is gone. Otherwise its ready state could end the next wait
        // before the new page exists.
        if (!QTest::qWaitFor([this] { return router().path() == QLatin1String("/home") && !grid(); }, 10000))
            return nullptr;
        router().go(location);
        // A library that fails to load never becomes ready and ends in null after 20 seconds, so
        // the tests of the error page use the router directly.
        if (!QTest::qWaitFor([this] { return grid() && grid()->state() == LibraryBrowseState::ready; }, 20000))
            return nullptr;
        (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("libraryFirstButton"); }, 5000);
        // The wait for the focus above does not decide the result: a grid that is ready is
        // returned even if its first button has no focus yet. Tests that send keys check the focus
        // first.
        return grid();
    }
    void settle() { settleFrames(m_window); }
    // With TARVO_LIBRARY_SHOTS naming a folder, saves the window as <form>_<name>.png once the drawing settled.
    void shot(const QString &name) { saveShot(m_window, "TARVO_LIBRARY_SHOTS", m_form + QLatin1Char('_') + name); }
    // The presses follow one another without a wait, so the caller waits for the item on which the
    // last one should land.
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    // Presses Down (or another key) until the named item has focus; false after 40 presses.
    bool walkDownTo(const QString &name, Qt::Key key = Qt::Key_Down)
    {
        // Sends nothing if the item already has the focus. After each press it waits for some
        // named item to have the focus, as there can be none for a moment while rows are created
        // during scrolling.
        for (int i = 0; i < 40 && focusedName() != name; ++i) {
            press(key);
            (void)QTest::qWaitFor([this] { return !focusedName().isEmpty(); }, 2000);
        }
        return focusedName() == name;
    }

private slots:
    // Everything the application reads at its start is prepared first: empty folders, the sound
    // file, the server's libraries and the layout preference. A failed check here keeps all the
    // tests from running, while cleanupTestCase is still called.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The entry's home is kept between runs: every run starts without
        // what an earlier one cached (the home rows, downloads' folders).
        for (const auto location : {QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
            // Removed before the application is built, as it would otherwise already be using
            // these folders. A folder that does not exist is fine; one that cannot be removed
            // stops the run.
            QDir kept(QStandardPaths::writableLocation(location));
            QVERIFY(!kept.exists() || kept.removeRecursively());
        }
        // The songs play a tone made with ffmpeg.
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        // Needed by the song test, but checked here: without the sound file no test runs at all.
        QVERIFY(makeAudioClip(media + QStringLiteral("/default.m4a"), 60));
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = media});
        QVERIFY(m_server->start());
        // Thirty albums go once through the alphabet and on to D, so the letter C, to which a test
        // jumps, has two: "C 002" and "C 028".
        m_server->putItems(extraLibrary(QStringLiteral("music"), QStringLiteral("music"), QStringLiteral("MusicAlbum"), 30));
        m_server->putItems(extraLibrary(QStringLiteral("books"), QStringLiteral("books"), QStringLiteral("Book"), 12));
        // More films than the first page holds.
        m_server->putItems(extraLibrary(QStringLiteral("many"), QStringLiteral("movies"), QStringLiteral("Movie"), 100));
        // Songs by three artists, 3 minutes and more long; every other one has a track number.
        json songs = extraLibrary(QStringLiteral("songs"), QStringLiteral("music"), QStringLiteral("Audio"), 40);
        // Element 0 is the library folder, so the song's own number n is i - 1.
        for (std::size_t i = 1; i < songs.size(); ++i) {
            const int n = int(i) - 1;
            // The artists take turns: songs 0, 1 and 2 are by Artist 0, 1 and 2, and song 3 is by
            // Artist 0 again.
            songs[i]["Artists"] = json::array({"Artist " + std::to_string(n % 3)});
            // Ten million ticks are one second. Song 0 lasts 180 seconds, shown as 3:00, and song
            // 1 lasts 181, shown as 3:01.
            songs[i]["RunTimeTicks"] = (180LL + n) * 10'000'000LL;
            // Describes a one-channel AAC file that may be played directly, so that the player can
            // take the sound file as it is.
            songs[i]["MediaSources"] = json::array({{{"Id", songs[i]["Id"]}, {"Protocol", "File"}, {"Container", "mp4"},
                                                     {"SupportsDirectPlay", true}, {"SupportsDirectStream", true},
                                                     {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"},
                                                                                    {"Index", 0}, {"Channels", 1},
                                                                                    {"SampleRate", 44100}}})}}});
            // Odd songs get a track number, 11 for song 1 and 13 for song 3. Even ones get none,
            // and the list then has to show the row's own number.
            if (n % 2)
                songs[i]["IndexNumber"] = n + 10;
        }
        m_server->putItems(songs);
        json playlists = extraLibrary(QStringLiteral("lists"), QStringLiteral("playlists"), QStringLiteral("Playlist"), 9);
        for (std::size_t i = 1; i < playlists.size(); ++i) {
            // Every third playlist is for photos, elements 3, 6 and 9. That makes three photo
            // playlists and six book playlists, the counts playlistSectionsByKeys relies on.
            playlists[i]["MediaType"] = i % 3 ? "Book" : "Photo";
            playlists[i]["ChildCount"] = 4;
        }
        m_server->putItems(playlists);
        // Screenshots of the TV and phone forms choose the interface layout before the start.
        m_form = formFromEnvironment("TARVO_LIBRARY_SHOT_FORM");
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        // A null audio output, so that songs also play on a machine without a sound device.
        options.dependencies.mediaEngineOptions = {{"ao", "null"}};
        // The desktop form is passed as an empty name; the TV and phone forms go by their own.
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        // Without the variable the window keeps the size it started with.
        if (qEnvironmentVariableIsSet("TARVO_LIBRARY_SHOT_FORM"))
            QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        // Null when initTestCase stopped early.
        if (m_app)
            m_app->shutdown();
        // Destroyed here explicitly, while the server and the temporary folder still exist.
        m_app.reset();
    }

    void movieLibraryOpensACardByKeys()
    {
        LibraryBrowseViewModel *films = open(QStringLiteral("/library/") + kFilms);
        QVERIFY(films);
        QCOMPARE(films->libraryName(), QStringLiteral("Movies"));
        QVERIFY(films->loadedCount() > 0);
        const QString pageMetric = QStringLiteral("library-page ms=");
        // Opening the library must have recorded how long its page took; the value itself is not
        // checked.
        QVERIFY(!TarvoLoadMetrics::samples().filter(pageMetric).isEmpty());
        QQuickItem *title = named(QStringLiteral("libraryTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Movies"));
        // Plain text, so a library's name with tags in it would be shown as it is and not
        // formatted.
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 10000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        // The first column's focus ring reaches into the side padding, uncut.
        QQuickItem *ring = nullptr;
        // Looked up inside the card on each try, because the ring is found only once it is
        // visible. The assignment keeps the one found.
        QTRY_VERIFY_WITH_TIMEOUT((ring = findVisibleNamedItem(named(QStringLiteral("libraryCard_0")),
                                                              QStringLiteral("cardFocusRing"))), 5000);
        QVERIFY(!clippedByAnAncestor(ring));
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_1"), 5000);
        // The view model learns of the focus separately from the window, so it gets a wait of its
        // own.
        QTRY_COMPARE_WITH_TIMEOUT(films->focusedItemId(), films->loadedItems()[1].id(), 5000);
        // Read while the grid is on top, to compare with the route once the card's page has
        // opened.
        const QString second = films->loadedItems()[1].id();
        // Select held: the card's context menu; Back closes it and the card has the focus again.
        QTest::keyPress(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryContextMenu")), 5000);
        // The release comes when the menu is up. It must not count as a Select on the card, which
        // the unchanged route below confirms.
        QTest::keyRelease(m_window, Qt::Key_Return);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("libraryContextMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_1"), 5000);
        QCOMPARE(router().path(), QStringLiteral("/library/") + kFilms);
        // The same key pressed briefly opens the card's page, where holding it opened the menu.
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + second, 10000);
    }

    // A click in the search field takes the focus there: the card the keys
    // were on gives up its focus frame (the pointer passed over another card
    // on its way), so the field's ring is the only one, also once typing
    // has narrowed the grid.
    void aClickInTheSearchFieldLeavesOneFocusFrame()
    {
        QVERIFY(open(QStringLiteral("/library/") + kFilms));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 10000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_1"), 5000);
        auto *card = qobject_cast<MediaCardItem *>(named(QStringLiteral("libraryCard_1")));
        QVERIFY(card);
        // The frame is seen first, so that its absence after the click means something.
        QTRY_VERIFY_WITH_TIMEOUT(card->ringShown(), 5000);
        QQuickItem *search = named(QStringLiteral("librarySearch"));
        auto *other = qobject_cast<MediaCardItem *>(named(QStringLiteral("libraryCard_3")));
        QVERIFY(search && other);
        // The mouse functions take window coordinates, so the item's middle is mapped out of its
        // own.
        const auto middle = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
        // Gives a second card a ring on the way, where the form draws one for the pointer. A ring
        // left behind by either card would then be caught.
        QTest::mouseMove(m_window, middle(other));
        if (m_form != QLatin1String("tv")) // on a TV the pointer draws no ring
            QTRY_VERIFY_WITH_TIMEOUT(other->ringShown(), 5000);
        QTest::mouseMove(m_window, middle(search));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, middle(search));
        QTRY_VERIFY_WITH_TIMEOUT(search->hasActiveFocus(), 5000);
        // Collects the names of visible cards that show a ring or the focused look, over the whole
        // window and not just the two cards used here. The names go into the failure message.
        const auto framed = [this] {
            QStringList out;
            for (auto *shown : m_window->contentItem()->findChildren<MediaCardItem *>()) {
                if (shown->isVisible() && (shown->ringShown() || shown->focusLook()))
                    out << shown->objectName();
            }
            return out;
        };
        // The rings may take a moment to go, so this is tried for up to five seconds. After
        // typing, the same check is made once, with the drawing settled.
        QTRY_VERIFY2_WITH_TIMEOUT(framed().isEmpty(), qPrintable(framed().join(u' ')), 5000);
        shot(QStringLiteral("search_clicked"));
        press(Qt::Key_I);
        QTRY_VERIFY_WITH_TIMEOUT(!grid() || grid()->state() == LibraryBrowseState::ready, 10000);
        settle();
        // The grid was loaded again with other cards, and none of them may have taken the focus
        // from the field.
        QVERIFY(search->hasActiveFocus());
        QVERIFY2(framed().isEmpty(), qPrintable(framed().join(u' ')));
        // Takes the letter out again, so that no search text is left behind.
        press(Qt::Key_Backspace);
    }

    // Down on the last row asks for the next page; while it loads, the
    // grid ends in the ring with 24 pixels above and below it.
    void loadingFooterWhileTheNextPageLoads()
    {
        LibraryBrowseViewModel *many = open(QStringLiteral("/library/many"));
        QVERIFY(many);
        // The library holds 100 films and the first page brings 75, which leaves 25 for the page
        // asked for below.
        QCOMPARE(many->loadedCount(), 75);
        QQuickItem *footer = findNamedItem(top(), QStringLiteral("libraryLoadingFooter"));
        QVERIFY(footer);
        // At rest the footer takes no room at the end of the grid.
        QCOMPARE(footer->height(), 0.0);
        // Set once the first page has arrived, so that the request held back is the one for the
        // second. Held, it keeps the loading state on screen for as long as the checks need.
        const auto held = m_server->http().hold("GET", QStringLiteral("/Items$"), 1);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        // How many rows lie above the end depends on the window's width, so Down is repeated until
        // the request reaches the server, thirty times at most. The short wait lets the grid
        // follow each press.
        for (int i = 0; i < 30 && held->arrived() == 0; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(many->isLoadingMore(), 5000);
        // The ring is the footer's first child; value(0) gives null instead of failing if there is
        // none.
        QQuickItem *ring = footer->childItems().value(0);
        QVERIFY(ring);
        // 48 is the 24 pixels above the ring plus the 24 below it.
        QTRY_COMPARE_WITH_TIMEOUT(footer->height(), ring->height() + 48, 5000);
        QCOMPARE(ring->y(), 24.0);
        // The ring's middle lies within 12 pixels of the window's middle, which leaves room for
        // uneven padding.
        QVERIFY(std::abs(ring->mapToScene(QPointF(ring->width() / 2, 0)).x() - m_window->width() / 2.0) < 12);
        QVERIFY(ring->isVisible());
        held->releaseAll();
        // The held answer brings the remaining 25 films, and the footer closes again.
        QTRY_COMPARE_WITH_TIMEOUT(many->loadedCount(), 100, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(footer->height(), 0.0, 5000);
    }

    // The dialog stays open through all three choices, as each is applied at once and loads the
    // grid anew behind it. Every step is checked twice: in the view model's choices and in the
    // request the server received.
    void sortAndFilterByKeys()
    {
        LibraryBrowseViewModel *films = open(QStringLiteral("/library/") + kFilms);
        QVERIFY(films);
        // Empties the log, so that a page request found later comes from the new order and not
        // from opening the library.
        m_server->http().clearRequests();
        press(Qt::Key_Right); // the sort button
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librarySortButton"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySortFilterDialog")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryLetterSwitch"), 5000);
        // Down: the sort heading, then name, then date added.
        press(Qt::Key_Down, 3);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librarySort_%1").arg(int(pref::LibrarySortBy::dateAdded)), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(films->choices()->sortBy(), pref::LibrarySortBy::dateAdded, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!pageRequests().isEmpty(), 10000);
        // The sort name stands second, so titles added at the same moment still have a fixed
        // order.
        QCOMPARE(pageRequests().last().queryValue(QStringLiteral("SortBy")), std::optional<QString>(QStringLiteral("DateCreated,SortName")));
        // The played section: filter to watched titles.
        QVERIFY(walkDownTo(QStringLiteral("librarySection_played")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("library_played_1")), 5000);
        // The first Down reaches the entry before this one, the second the watched titles.
        press(Qt::Key_Down, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("library_played_1"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(films->choices()->filters().played, pref::PlayedStatusFilter::watched, 5000);
        // The log holds at least the request for the new order, so last() is valid; the wait is
        // for a newer one that carries the filter.
        QTRY_COMPARE_WITH_TIMEOUT(pageRequests().last().queryValue(QStringLiteral("Filters")),
                                  std::optional<QString>(QStringLiteral("IsPlayed")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(films->state() == LibraryBrowseState::ready, 10000);
        // The genres the library holds: open their section, go past its search field, tick the first.
        QVERIFY(walkDownTo(QStringLiteral("librarySection_genres")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("library_genres_0")), 5000);
        QVERIFY(walkDownTo(QStringLiteral("library_genres_0")));
        // The genre is read from the dialog, not written here, since it depends on the films the
        // server holds.
        const QString genre = named(QStringLiteral("library_genres_0"))->property("label").toString();
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(films->choices()->filters().genres, QStringList{genre}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(pageRequests().last().queryValue(QStringLiteral("Genres")), std::optional<QString>(genre), 10000);
        // The closed section tells how many of its values are ticked: one.
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("librarySection_genres"))->property("summary").toString(),
                                  QStringLiteral("1"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(films->state() == LibraryBrowseState::ready, 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("librarySortFilterDialog")), 5000);
        // Watched films of one genre may be none at all. The page must then say so and not just
        // stay blank.
        if (films->loadedCount() == 0)
            QVERIFY(named(QStringLiteral("libraryEmpty")));
        // The choices outlive the page, so the filters and then the order are put back for later
        // tests. Each call is awaited until the grid has loaded again.
        awaitTask(films->reloadAfter(films->choices()->clearFilters()));
        awaitTask(films->reloadAfter(films->choices()->setSortBy(pref::LibrarySortBy::name)));
    }

    void seriesLibraryGroupsByKeys()
    {
        LibraryBrowseViewModel *shows = open(QStringLiteral("/library/") + kShows);
        QVERIFY(shows);
        press(Qt::Key_Right, 2); // sort, then the category button
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryGroupButton"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryGroupByDialog")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryGroupBy_0"), 5000);
        press(Qt::Key_Down); // decade
        // The number in the name is the value of the choice, not its place in the dialog: one Down
        // leads from 0 to 3.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryGroupBy_3"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("libraryGroupByDialog")), 5000);
        // The dialog closes as soon as a choice is made, and the grid groups what it shows.
        QTRY_VERIFY_WITH_TIMEOUT(shows->isGrouping(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryCategoryTabs")), 5000);
        QVERIFY(!shows->groupedCategories().isEmpty());
        // Grouping is switched off again, so that the series library opens as a plain grid next
        // time.
        shows->setGroupBy(pref::LibraryGroupBy::none);
    }

    void musicLibraryJumpsToALetter()
    {
        // The letter bar depends on this preference. It is set before the page opens and switched
        // off at the end.
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::showAlphabeticalFilters, true));
        LibraryBrowseViewModel *music = open(QStringLiteral("/library/music"));
        QVERIFY(music);
        QVERIFY(music->isMusicBrowse());
        QVERIFY(!findVisibleNamedItem(top(), QStringLiteral("librarySettingsButton"))); // a music browse has no settings
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryLetterBar")), 5000);
        // Right from the sort button reaches the letter bar ("#"), then "A", "B", "C".
        press(Qt::Key_Right, 2);
        // With no settings button in a music library, the second Right already leads from the sort
        // button to the bar.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryLetter_hash"), 5000);
        press(Qt::Key_Right, 3);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryLetter_C"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(music->letterFilter(), QStringLiteral("C"), 5000);
        // Searched for whether visible or not: the item has to exist for its being hidden to show
        // that the jump is over.
        QQuickItem *busy = findNamedItem(m_window->contentItem(), QStringLiteral("libraryLetterJumpBusy"));
        QVERIFY(busy);
        QTRY_VERIFY_WITH_TIMEOUT(!busy->isVisible(), 10000);
        awaitTask(m_app->registry().get<UserPreferences>()->set(PreferenceDeclarations::showAlphabeticalFilters, false));
    }

    void bookLibraryAndItsSettings()
    {
        LibraryBrowseViewModel *books = open(QStringLiteral("/library/books"));
        QVERIFY(books);
        QVERIFY(books->kind().isBookLibrary());
        // The direction is a setting of the user: later tests expect the vertical grid.
        const auto vertical = qScopeGuard([books] { books->display()->setScrollDirection(pref::LibraryScrollDirection::vertical); });
        // A book library asks for audio as well as books, so that its audiobooks are listed too.
        QCOMPARE(pageRequests().last().queryValue(QStringLiteral("IncludeItemTypes")),
                 std::optional<QString>(QStringLiteral("Book,Audio,AudioBook")));
        press(Qt::Key_Right, 2); // sort, then settings
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librarySettingsButton"), 5000);
        press(Qt::Key_Return);
        // The dialog opens on the direction in use, so a single Down leads to the horizontal one.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryScroll_vertical"), 5000);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        // Applies on Select, with the dialog still open; the horizontal grid is looked for once it
        // is closed.
        QTRY_COMPARE_WITH_TIMEOUT(books->display()->scrollDirection(), pref::LibraryScrollDirection::horizontal, 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryHorizontalGrid")), 5000);
        // On the desktop two arrows move the grid; they never take the focus. TV and phone have none.
        if (m_form == QLatin1String("desktop")) {
            QVERIFY(named(QStringLiteral("libraryHorizontalArrows")));
            QVERIFY(!named(QStringLiteral("libraryArrow_right"))->activeFocusOnTab());
        } else {
            QVERIFY(!named(QStringLiteral("libraryHorizontalArrows")));
        }
    }

    void playlistSectionsByKeys()
    {
        LibraryBrowseViewModel *lists = open(QStringLiteral("/library/lists"));
        QVERIFY(lists);
        // The kind of library decides on sections: this one is divided by the media type of its
        // playlists.
        QVERIFY(lists->isPlaylistBrowse());
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySections")), 5000);
        // Six book playlists come first (cards 0 to 5), then three photo playlists (6 to 8).
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        {
            // A playlist without artwork: its placeholder fades from the top-left
            // corner to the bottom-right one, so the two other corners match.
            QQuickItem *art = findVisibleNamedItem(named(QStringLiteral("libraryCard_2")), QStringLiteral("cardArtwork"));
            QVERIFY(art);
            // The picture is read pixel by pixel, so anything still fading would falsify the
            // colours.
            settle();
            const QRectF box = art->mapRectToScene(QRectF(0, 0, art->width(), art->height()));
            const QImage frame = m_window->grabWindow();
            // The picture has the screen's own pixels. If it is 1920 wide for a window of 1280,
            // the ratio is 1.5 and window positions are multiplied by it.
            const qreal ratio = frame.width() / qreal(m_window->width());
            // Takes a point as fractions of the artwork's width and height. The corners are read a
            // tenth inside, away from the edges.
            const auto at = [&](qreal fx, qreal fy) {
                return QColor(frame.pixel(QPointF(box.x() + fx * box.width(), box.y() + fy * box.height()).toPoint() * ratio));
            };
            // The sum of the differences in red, green and blue: (10, 20, 30) and (12, 19, 33) are
            // 2 + 1 + 3 = 6 apart, which still counts as equal below.
            const auto distance = [](const QColor &a, const QColor &b) {
                return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
            };
            const QColor topLeft = at(0.1, 0.1), topRight = at(0.9, 0.1), bottomLeft = at(0.1, 0.9);
            // Along the diagonal both corners lie equally far, 0.9 + 0.1 and 0.1 + 0.9, so they
            // share a colour but for rounding. The top left lies at 0.2 and must differ clearly,
            // or there would be no fade at all.
            QVERIFY2(distance(topRight, bottomLeft) <= 6, qPrintable(topRight.name() + QLatin1Char(' ') + bottomLeft.name()));
            QVERIFY2(distance(topLeft, bottomLeft) > 12, qPrintable(topLeft.name() + QLatin1Char(' ') + bottomLeft.name()));
        }
        QVERIFY(walkDownTo(QStringLiteral("libraryCard_6")));
        // From the first card of the second section, Up must lead to a card of the first one and
        // not skip to the toolbar.
        press(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("libraryCard_")) && focusedName() != QLatin1String("libraryCard_6"), 5000);
        // The settings dialog hides the photo playlists.
        QVERIFY(walkDownTo(QStringLiteral("libraryFirstButton"), Qt::Key_Up));
        press(Qt::Key_Right, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("librarySettingsButton"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryScroll_vertical"), 5000);
        // The dialog also holds the scroll direction, so the playlist types are reached by walking
        // down.
        QVERIFY(walkDownTo(QStringLiteral("libraryPlaylistType_Photo")));
        press(Qt::Key_Return);
        // The filter lists the types that are shown, so taking Photo out hides its section.
        QTRY_VERIFY_WITH_TIMEOUT(!lists->playlistTypeFilter().contains(QStringLiteral("Photo")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("librarySettingsDialog")), 5000);
        // The six book playlists remain as cards 0 to 5, so there is no card 6 any more.
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(top(), QStringLiteral("libraryCard_6")), 5000);
        // Switches the photo playlists on again, as this choice also outlives the page and later
        // tests open the same library.
        lists->togglePlaylistTypeFilter(QStringLiteral("Photo"));
    }

    // A playlist section's heading stands at the reading side's start, over
    // the section's first card, in Arabic and in English.
    void playlistHeadingsStartAtTheReadingSide_data()
    {
        // Qt Test runs the test once for each row below, with the language as its data.
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void playlistHeadingsStartAtTheReadingSide()
    {
        QFETCH(QString, language);
        const bool rtl = language == u"ar";
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        // Runs on leaving the test, also when a check fails and returns early, so the other tests
        // never run in Arabic. The empty string removes the override.
        const auto restore = qScopeGuard([&] { awaitTask(preferences->set(UserPreferences::languageOverride, QString())); });
        // The direction follows the language with a delay. The page is opened after it has
        // changed, so that it is laid out for that side from the start.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight, 5000);
        QVERIFY(open(QStringLiteral("/library/lists")));
        QQuickItem *heading = nullptr;
        QQuickItem *card = nullptr;
        // Both items are found anew in each try, and the card must have been given a width, as its
        // edges are compared below.
        QTRY_VERIFY_WITH_TIMEOUT((heading = named(QStringLiteral("librarySectionHeading_0")))
                                     && (card = named(QStringLiteral("libraryCard_0"))) && card->width() > 0, 5000);
        settle();
        // Where the heading's letters stand, by its alignment in its box.
        const double w = heading->property("contentWidth").toDouble();
        // The alignment in effect, with mirroring taken into account; the mask drops the vertical
        // bits.
        const int align = heading->property("effectiveHorizontalAlignment").toInt() & Qt::AlignHorizontal_Mask;
        // The heading's box can be wider than its text. In a box of 800 with 120 of text, the
        // letters stand at 680 to 800 when aligned right and at 0 to 120 otherwise.
        const QRectF ink = heading->mapRectToScene(QRectF(align == Qt::AlignRight ? heading->width() - w : 0, 0, w, heading->height()));
        const QRectF first = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QString where = QStringLiteral("heading %1..%2, first card %3..%4").arg(ink.left()).arg(ink.right())
                                  .arg(first.left()).arg(first.right());
        // A heading without text would have no letters to compare, so it fails here first.
        QVERIFY2(w > 0, qPrintable(where));
        // Right edges are compared in Arabic and left edges in English, with less than 24 pixels
        // between heading and card.
        QVERIFY2(rtl ? qAbs(ink.right() - first.right()) < 24 : qAbs(ink.left() - first.left()) < 24, qPrintable(where));
    }

    // The song list: rows walked by keys, the first row's Up back to the
    // toolbar, select playing the list from the chosen song.
    void songListWalksAndPlaysByKeys()
    {
        // The types in the link turn the music library into a list of songs; the albums' grid has
        // no such rows.
        LibraryBrowseViewModel *songs = open(QStringLiteral("/library/songs?types=Audio"));
        QVERIFY(songs);
        QVERIFY(songs->isSongsBrowse());
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySongList")), 5000);
        // Kept as the test's own list, because rows, queue and player are compared with it after
        // the page is no longer on top.
        const AggregatedItemList loaded = songs->loadedItems();
        QCOMPARE(int(loaded.size()), 40);
        // Rows are named by the song's id, not by their position, so a row's name is derived from
        // the loaded order.
        const auto row = [&loaded](int i) { return QStringLiteral("song-track-") + loaded[std::size_t(i)].id(); };
        // By name: "A 000" (no track number), "A 026", "B 001" (track number 11).
        QCOMPARE(loaded[0].id(), QStringLiteral("songs-0"));
        QCOMPARE(loaded[2].id(), QStringLiteral("songs-1"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), row(0), 5000);
        QQuickItem *first = named(row(0));
        QCOMPARE(first->property("number").toString(), QStringLiteral("1")); // the row number stands in
        QCOMPARE(first->property("title").toString(), QStringLiteral("A 000"));
        QCOMPARE(first->property("subtitle").toString(), QStringLiteral("Artist 0 • 3:00"));
        // The row height from which the scroll check below takes its 28, half of 56.
        QCOMPARE(first->height(), 56.0);
        press(Qt::Key_Down, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), row(2), 5000);
        QCOMPARE(named(row(2))->property("number").toString(), QStringLiteral("11"));
        // Song 1 is by Artist 1 and lasts 181 seconds.
        QCOMPARE(named(row(2))->property("subtitle").toString(), QStringLiteral("Artist 1 • 3:01"));
        QTRY_COMPARE_WITH_TIMEOUT(songs->focusedItemId(), loaded[2].id(), 5000);
        // A focused row further down scrolls to the middle of the list.
        QVERIFY(walkDownTo(row(14)));
        QQuickItem *list = named(QStringLiteral("librarySongList"));
        // Maps the middle of the row into the list and compares it with the list's own middle,
        // allowing two pixels for rounding.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(named(row(14))->mapToItem(list, QPointF(0, 28)).y() - list->height() / 2) < 2, 5000);
        QVERIFY(walkDownTo(row(0), Qt::Key_Up));
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 5000);
        // From the toolbar the first Down reaches row 0 and the second row 1, which is then
        // played.
        press(Qt::Key_Down, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), row(1), 5000);
        // This page's own song list: an earlier library page left in the
        // window has a list of the same name.
        const QPointer<QQuickItem> songRows = named(QStringLiteral("librarySongList"));
        // Guarded by a QPointer: if the page were destroyed behind the player, the later check
        // would read null and not a dangling pointer.
        QVERIFY(songRows);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/audio"), 10000);
        const std::shared_ptr<PlaybackManager> manager = m_app->registry().get<PlaybackManager>();
        // Select queues the whole list, not just the chosen song, and starts at the chosen place.
        QTRY_COMPARE_WITH_TIMEOUT(manager->queue().size(), int(loaded.size()), 10000);
        QCOMPARE(manager->queue().currentIndex(), 1);
        QCOMPARE(manager->queue().current()->id(), loaded[1].id());

        // The music player shows the started song; Up twice reaches the tabs,
        // Select the queue, whose second row plays.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audioWideLayout")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("nowPlayingTitle"))->property("text").toString(), loaded[1].name(), 5000);
        QCOMPARE(named(QStringLiteral("nowPlayingArtist"))->property("text").toString(), loaded[1].artists().join(", "));
        // The file has to be opened and decoded first, which is why this wait is longer than those
        // for the interface.
        QTRY_VERIFY_WITH_TIMEOUT(manager->state().isPlaying(), 20000);
        // Once the player's push is over the library page below is hidden;
        // its list keeps the song it had focused for the return.
        QVERIFY(songRows);
        QTRY_VERIFY_WITH_TIMEOUT(!songRows->isVisible(), 10000);
        // The position of the row that was chosen, to which the focus must return.
        QCOMPARE(songRows->property("currentIndex").toInt(), 1);
        press(Qt::Key_Up, 2);
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager->queue().currentIndex(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("nowPlayingTitle"))->property("text").toString(), loaded[2].name(), 5000);
        // Back leaves the panel for the tabs, then the page for the song row; playback goes on.
        press(Qt::Key_Escape);
        // Checked at once, without a wait: the first Back must not leave the player.
        QCOMPARE(router().path(), QStringLiteral("/player/audio"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/library/songs")), 10000);
        // The focus returns to the row from which playback began, although the player has since
        // moved on to another song.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), row(1), 5000);
        QVERIFY(manager->queue().current());
        // Leaving the player does not stop the song, so it is stopped here and does not play on
        // into later tests.
        awaitTask(manager->stop());
    }

    // Only with TARVO_LIBRARY_SHOTS: every state of the page, for looking at.
    void screenshots()
    {
        // Skipped before anything is opened or changed, so an ordinary run goes on from the same
        // state.
        if (qEnvironmentVariableIsEmpty("TARVO_LIBRARY_SHOTS"))
            QSKIP("screenshots are taken only when asked for");
        auto preferences = m_app->registry().get<UserPreferences>();
        // The pointer rests in the corner: no card is drawn hovered.
        QTest::mouseMove(m_window, QPoint(m_window->width() - 1, m_window->height() - 1));
        router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(!grid(), 10000);
        {
            // Holding back the list's answer keeps the page in its loading state, so that the
            // placeholder cards can be pictured.
            const auto held = m_server->http().hold("GET", QStringLiteral("/Items$"), 1);
            router().go(QStringLiteral("/library/") + kFilms);
            QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
            shot(QStringLiteral("skeleton"));
            held->releaseAll();
        }
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->state() == LibraryBrowseState::ready, 10000);
        press(Qt::Key_Down);
        shot(QStringLiteral("vertical"));
        // Changed with the page open: the bar appears without opening the library again.
        awaitTask(preferences->set(PreferenceDeclarations::showAlphabeticalFilters, true));
        shot(QStringLiteral("letterbar"));
        awaitTask(preferences->set(PreferenceDeclarations::showAlphabeticalFilters, false));
        grid()->display()->setScrollDirection(pref::LibraryScrollDirection::horizontal);
        shot(QStringLiteral("horizontal"));
        // Set back to vertical before the toolbar is walked below, and because the direction is
        // kept for later pages.
        grid()->display()->setScrollDirection(pref::LibraryScrollDirection::vertical);
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 5000);
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySortFilterDialog")), 5000);
        shot(QStringLiteral("sort_dialog"));
        QVERIFY(walkDownTo(QStringLiteral("librarySection_genres")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("library_genres_0")), 5000);
        shot(QStringLiteral("sort_dialog_genres"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("librarySortFilterDialog")), 5000);
        // A genre no film has, so the answer is an empty list and the page shows its message for
        // that.
        awaitTask(grid()->reloadAfter(grid()->choices()->toggleValueFilter(LibraryFilterGroup::genres, QStringLiteral("No Such Genre"))));
        shot(QStringLiteral("empty"));
        awaitTask(grid()->reloadAfter(grid()->choices()->clearFilters()));

        LibraryBrowseViewModel *shows = open(QStringLiteral("/library/") + kShows);
        QVERIFY(shows);
        shows->setGroupBy(pref::LibraryGroupBy::decade);
        shot(QStringLiteral("grouped_tabs"));
        // With grouping on, the horizontal direction shows the groups as rows in place of tabs.
        shows->display()->setScrollDirection(pref::LibraryScrollDirection::horizontal);
        shot(QStringLiteral("grouped_rows"));
        // Direction and grouping are both stored, so both are put back.
        shows->display()->setScrollDirection(pref::LibraryScrollDirection::vertical);
        shows->setGroupBy(pref::LibraryGroupBy::none);

        QVERIFY(open(QStringLiteral("/library/lists")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySections")), 5000);
        press(Qt::Key_Down);
        shot(QStringLiteral("playlist_sections"));
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 5000);
        press(Qt::Key_Right, 2);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySettingsDialog")), 5000);
        shot(QStringLiteral("settings_dialog"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("librarySettingsDialog")), 5000);

        QVERIFY(open(QStringLiteral("/library/songs?types=Audio")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySongList")), 5000);
        shot(QStringLiteral("songs"));
        press(Qt::Key_Down, 3);
        shot(QStringLiteral("songs_focused"));

        // Two requests for a list are answered with status 500, after which the server answers as
        // before. The fault is set before the library is opened, so that its load runs into it.
        m_server->http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("broken", 500), 2);
        router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(!grid(), 10000);
        // Goes through the router, not open(), which would wait for a ready state that does not
        // come.
        router().go(QStringLiteral("/library/books"));
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->state() == LibraryBrowseState::error, 10000);
        shot(QStringLiteral("error"));

        router().go(QStringLiteral("/library/") + kFilms + QStringLiteral("/letters"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryLettersScreenText")), 10000);
        shot(QStringLiteral("letters_page"));
        router().go(QStringLiteral("/library/") + kFilms + QStringLiteral("/suggestions"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySuggestionsScreenText")), 10000);
        shot(QStringLiteral("suggestions_page"));
        // No collection of this id is needed: the page shows the same placeholder text for an
        // unknown one.
        router().go(QStringLiteral("/collection/c1"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("collectionPlaceholderText")), 10000);
        shot(QStringLiteral("collection_page"));
    }

    void placeholderPagesAndBadLinks()
    {
        router().go(QStringLiteral("/library/") + kFilms + QStringLiteral("/letters"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryLettersScreenText")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("libraryLettersScreenTitle"))->property("text").toString(),
                                  QStringLiteral("Browse by Letter"), 5000);
        // The library does not exist, but the page shows a fixed text and does not depend on it.
        router().go(QStringLiteral("/library/nowhere/suggestions"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("librarySuggestionsScreenText")), 10000);
        router().go(QStringLiteral("/collection/does-not-exist"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("collectionPlaceholderText")), 10000);
        QCOMPARE(named(QStringLiteral("collectionPlaceholderText"))->property("text").toString(),
                 QStringLiteral("Collection items will appear here"));
        // A library the server does not know: the error with the server's sentence, not an empty grid.
        router().go(QStringLiteral("/library/nowhere"));
        // The page must reach the error state by itself, so it is not opened through open(), which
        // waits for ready.
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->state() == LibraryBrowseState::error, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryErrorText")), 5000);
        QCOMPARE(named(QStringLiteral("libraryErrorText"))->property("text").toString(), QStringLiteral("Item not found"));
        // An unknown library and one without items must not look alike: the message for an empty
        // grid stays away.
        QVERIFY(!named(QStringLiteral("libraryEmpty")));
        // A genre link without its id is the route's error page, not a grid.
        router().go(QStringLiteral("/genre/Drama"));
        QTRY_VERIFY_WITH_TIMEOUT(!grid(), 10000);
        // grid() is null when there is no view model; this also rules out a grid screen shown
        // without one.
        QVERIFY(!findVisibleNamedItem(top(), QStringLiteral("libraryBrowseScreen")));
    }

    // With the companion plugin on the server the grid can follow the user's own ratings.
    void myRatingOrderFromThePlugin()
    {
        LibraryBrowseViewModel *films = open(QStringLiteral("/library/") + kFilms);
        QVERIFY(films);
        // Without the plugin the order is not offered. This is checked first, so that its presence
        // later is due to the plugin.
        QVERIFY(!films->sortOptions().contains(pref::LibrarySortBy::myRating));
        const AggregatedItemList shown = films->loadedItems();
        // The ratings below are given to the first three films, so there must be that many.
        QVERIFY(shown.size() >= 3);
        m_server->contentPlugin().ping = {{"Installed", true}, {"settingsSyncEnabled", true}};
        // The answer lists the films as 0, 2, 1 with ratings 4, 9 and 6.5. That follows neither
        // direction of the rating, so a grid that took over the answer's order would fail.
        m_server->contentPlugin().myRatings = {
            {"Items", json::array({json{{"ItemId", shown[0].id().toStdString()}, {"Rating", 4}},
                                   json{{"ItemId", shown[2].id().toStdString()}, {"Rating", 9}},
                                   json{{"ItemId", shown[1].id().toStdString()}, {"Rating", 6.5}}})}};
        ServiceRegistry &registry = m_app->registry();
        // Asks the server again about the plugin, as the application was started before the server
        // claimed to have it.
        QCOMPARE(awaitTask(registry.get<PluginSyncService>()->refreshAvailability(registry.get<MediaServerClient>())),
                 PluginSyncService::Availability::available);
        QVERIFY(films->sortOptions().contains(pref::LibrarySortBy::myRating));
        awaitTask(films->reloadAfter(films->choices()->setSortBy(pref::LibrarySortBy::myRating)));
        // In this order the grid holds the rated films alone: three, however many the library has.
        QTRY_COMPARE_WITH_TIMEOUT(films->loadedCount(), 3, 10000);
        // The direction is read, not set, so the check holds for whichever one this order uses.
        const bool ascending = int(films->choices()->sortDirection()) == int(pref::SortDirection::ascending);
        const QStringList byRating{shown[0].id(), shown[1].id(), shown[2].id()}; // 4, 6.5, 9
        // Brought to ascending order in either case: a grid showing 9, 6.5, 4 is turned round by
        // putting each film in front, which gives 4, 6.5, 9.
        QStringList order;
        for (const AggregatedItem &item : films->loadedItems())
            ascending ? order.append(item.id()) : order.prepend(item.id());
        QCOMPARE(order, byRating);
        // Back to the order by name, which the other tests expect and which works without the
        // plugin.
        awaitTask(films->reloadAfter(films->choices()->setSortBy(pref::LibrarySortBy::name)));
    }
};

// The moc code for this class is included below, because a class with Q_OBJECT in a .cpp file is
// not covered by a header's.
TARVO_TEST_MAIN(LibraryEndToEndTest)
#include "test_library_e2e.moc"
