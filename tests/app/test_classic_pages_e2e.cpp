// The classic pages of music, people, collections and books as main composes
// them, against the loopback fake server, by keys: a person opened from a
// film's cast card with the display options, an artist with its albums, an
// album and a playlist with their tracks, a box set with its children and a
// removal, a book and its author. Every page's sections are walked down and
// back, and back leaves each page. Server texts show as typed.

#include "app/tarvo_application.h"
#include "auth/repositories/auth_repository.h"
#include "data/downloads/active_download_service.h"
#include "fakes/stand_in_download_service.h"
#include "server_core/media_server_client.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "application_start.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/fake_media_server.h"
#include "await_task.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"
#include "util/services/service_registry.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Collects the ids in list order, duplicates included, so that a whole collection can be checked
// with one comparison. It needs nothing of the elements but an id() that a QStringList takes.
template <class List>
QStringList idsOf(const List &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id();
    return out;
}

const QString kAlex = QStringLiteral("f4f38caa9523b89acf72665a85f25426"); // an actor of every demo film
// These ids share one fake server with the demo films, so each must stay distinct: an item put
// under an id already in use would collide with the other.
const QString kArtist = QStringLiteral("a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1");
const QString kAlbum = QStringLiteral("a2a2a2a2a2a2a2a2a2a2a2a2a2a2a2a2");
const QString kOtherAlbum = QStringLiteral("a3a3a3a3a3a3a3a3a3a3a3a3a3a3a3a3");
const QString kPlaylist = QStringLiteral("b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1");
const QString kEmptyAlbum = QStringLiteral("a4a4a4a4a4a4a4a4a4a4a4a4a4a4a4a4");
const QString kBoxSet = QStringLiteral("c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1");
const QString kBook = QStringLiteral("d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1");
const QString kAuthor = QStringLiteral("d9d9d9d9d9d9d9d9d9d9d9d9d9d9d9d9");
const QString kDeletableAlbum = QStringLiteral("a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5");

// The number fills the last two places in decimal, padded with a zero: trackId(3) ends in 03,
// which keeps the id at 32 characters. From 100 on the id would grow longer.
QString trackId(int i) { return QStringLiteral("e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0%1").arg(i, 2, 10, QLatin1Char('0')); }
// An album of 60 tracks, longer than a screen.
const QString kLongAlbum = QStringLiteral("a6a6a6a6a6a6a6a6a6a6a6a6a6a6a6a6");
constexpr int kLongTracks = 60;
// The prefix differs from trackId's, so track 1 of the long album and track 1 of the short one are
// two items on the server.
QString longTrackId(int i) { return QStringLiteral("f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0%1").arg(i, 2, 10, QLatin1Char('0')); }

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one server, one
// application and one window. A test therefore has to leave the window at m_base, and what it
// changes on the server or in the preferences stays for the tests after it.
class ClassicPagesEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order of declaration: the application before the socket
    // endpoint and the server it talks to, and the temporary directory after them all.
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    // Borrowed from startApplicationWindow, not owned. The helpers use it without a null check, so
    // they can run only after initTestCase has verified it.
    QQuickWindow *m_window = nullptr;
    // Replaced by TARVO_E2E_LAYOUT in initTestCase. The value "tv" changes what back,
    // albumActionRow and playlistMovesAnEntry expect, and the name becomes part of the
    // screenshots' file names.
    QString m_layout = QStringLiteral("desktop");
    // The page every test starts from and returns to: a film's, so that no
    // test comes back to home, whose return refresh places its own focus.
    QString m_base;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    // Null while the router has no current page. It is looked up again on each call, because a
    // navigation replaces the page and with it the item.
    QQuickItem *pageItem()
    {
        RoutePage *route = router().currentPage();
        return route ? route->item() : nullptr;
    }
    // Null while the route's page holds no itemDetailScreen. That is why shot falls back to
    // pageItem, and why the tests of the loading skeleton and the author's page search pageItem
    // directly.
    QQuickItem *currentPage()
    {
        QQuickItem *item = pageItem();
        return item ? findNamedItem(item, QStringLiteral("itemDetailScreen")) : nullptr;
    }
    // Belongs to the page now shown, so a pointer kept across a navigation would refer to the page
    // that was left. waitReady checks it for null; the tests use it after waitReady has passed.
    ItemDetailViewModel *pageModel() { return detailViewModelOf(currentPage()); }
    // The object behind the content's "page" property, reached through the meta-object system.
    // Callers read its properties and invoke its methods by name, so a renamed property shows up
    // here at run time and not when compiling.
    QObject *classicPage()
    {
        QQuickItem *page = currentPage();
        QQuickItem *content = page ? findNamedItem(page, QStringLiteral("classicDetailContent")) : nullptr;
        return content ? content->property("page").value<QObject *>() : nullptr;
    }
    // Climbs from the focused item to the first ancestor named like a section. A focused track row
    // inside detailAlbumTracks gives "detailAlbumTracks"; names such as detailCard_0 or
    // detailAction_shuffle do not match, so the climb passes them. Outside a section the focused
    // item's own name comes back, for example "detailPlayButton".
    QString focusedSection() const
    {
        static const QRegularExpression section(QStringLiteral("^detail(Album|Person|Artist|Book|BoxSet|Movie)"));
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (section.match(item->objectName()).hasMatch())
                return item->objectName();
        }
        return focusedName();
    }
    // Lists the ids of the sections flagged as stops, in model order. The roles are found by name,
    // so the test does not depend on their numbers. Without a model the list is empty, which is
    // why walkSections retries the comparison until the page has filled.
    QStringList stops()
    {
        QObject *model = classicPage();
        auto *sections = model ? qobject_cast<QAbstractItemModel *>(model->property("sections").value<QObject *>()) : nullptr;
        QStringList ids;
        for (int i = 0; sections && i < sections->rowCount(); ++i) {
            const QModelIndex index = sections->index(i, 0);
            if (sections->data(index, sections->roleNames().key("stop")).toBool())
                ids << sections->data(index, sections->roleNames().key("sectionId")).toString();
        }
        return ids;
    }
    // Sends a press and a release to the window, which passes them to the focused item. What the
    // page does later, such as loading, animating or moving the focus, has to be awaited by the
    // caller.
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    // The three waits build on each other: the path shows the navigation happened, the state that
    // the item arrived, and the focus that keys now go to this page. A key sent before the last
    // one could land on the page being left.
    void waitReady(const QString &itemId)
    {
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    // Does nothing unless TARVO_E2E_SHOTS names a folder, so an ordinary run does not spend time
    // here. The desktop album, for example, is saved as pages-desktop-album.png.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // The page has slid in (the stack's transition runs on the render
        // thread, so the page's place only shows once it ended) and its
        // artwork has come (or failed).
        const auto settled = [](QQuickItem *page) {
            // Asked first, because a page still in the stack's transition is not settled whatever
            // its scroll view says. A page without a detailScroll counts as settled once the
            // transition is over.
            if (inStackTransition(page))
                return false;
            QQuickItem *scroll = findNamedItem(page, QStringLiteral("detailScroll"));
            return !scroll || (!scroll->property("moving").toBool() && !scroll->property("scrolling").toBool());
        };
        (void)QTest::qWaitFor([this, settled] {
            // The page is looked up again on each round, since it may be replaced while waiting.
            // Its left edge has to lie at scene x 0. The result of the wait is dropped: after five
            // seconds the picture is taken anyway, and a slow image does not fail the test.
            QQuickItem *page = currentPage() ? currentPage() : pageItem();
            return page && settled(page) && qFuzzyIsNull(page->mapToScene(QPointF()).x()) && !artworkLoading(page);
        }, 5000);
        m_window->grabWindow().save(folder + QStringLiteral("/pages-") + m_layout + u'-' + name + QStringLiteral(".png"));
    }
    // Artwork on show that is still to come.
    static bool artworkLoading(QQuickItem *item)
    {
        if (!item)
            return false;
        // Comes before the visibility check below, so an image that is itself hidden while it
        // loads still counts. What decides is whether its parent is visible.
        if (item->objectName() == u"artworkImage") {
            const int status = item->property("status").toInt();
            // In QML's Image, status 2 is Loading and 0 is Null. Null counts as pending only when
            // a source is set, so a picture that was never given one does not hold up the
            // screenshot; Ready and Error end the wait.
            return item->parentItem() && item->parentItem()->isVisible()
                   && (status == 2 || (status == 0 && !item->property("source").toUrl().isEmpty()));
        }
        // A hidden branch is skipped whole, because its images may never be asked to load.
        if (!item->isVisible())
            return false;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](QQuickItem *child) { return artworkLoading(child); });
    }
    // Presses `k` until the focus is in section `id` (rows of tracks are
    // walked one by one).
    void stepTo(int k, const QString &id)
    {
        // The section is checked before a key is sent, so nothing is pressed when the focus is
        // already there. Thirty presses are the limit, too few for the album of 60 tracks, which
        // is walked by loops of its own.
        for (int i = 0; i < 30 && focusedSection() != id; ++i) {
            // Waits for the focus to move before the next press, so that one slow step is not
            // answered with two keys. The path is compared and not the section, because a step
            // from row to row stays within one section.
            const QString before = focusedPath();
            key(k);
            (void)QTest::qWaitFor([&] { return focusedPath() != before; }, 3000);
        }
        // A loop that ran out of presses ends up here and fails, naming the section where the
        // focus stopped.
        QTRY_COMPARE_WITH_TIMEOUT(focusedSection(), id, 5000);
        if (QTest::currentTestFailed())
            qWarning() << "focus at" << focusedPath();
    }
    // Joins the names from the focused item up to the root and adds the item's address. The
    // address tells apart items that have no name or share one. With no focus the result is "0".
    QString focusedPath() const
    {
        QString path;
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
            path += item->objectName() + u'/';
        return path + QString::number(quintptr(m_window->activeFocusItem()));
    }
    // Down from the primary button through every stop in order, then Up back.
    void walkSections(const QStringList &expected)
    {
        // Compares the complete list in order, so a missing, extra or misplaced section fails the
        // walk before a key is pressed. It retries because sections appear as their data arrives.
        QTRY_COMPARE_WITH_TIMEOUT(stops(), expected, 20000);
        for (const QString &id : expected) {
            stepTo(Qt::Key_Down, id);
            // A failing check inside stepTo returns from stepTo alone, so the failure has to be
            // looked up here to stop the walk.
            if (QTest::currentTestFailed())
                return;
        }
        // Goes up without naming the sections on the way, as long as Play is reached within thirty
        // presses. Callers rely on this end point: the next key after a walk starts from the Play
        // button.
        for (int i = 0; i < 30 && focusedName() != u"detailPlayButton"; ++i) {
            const QString before = focusedPath();
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedPath() != before; }, 3000);
        }
        QCOMPARE(focusedName(), QStringLiteral("detailPlayButton"));
    }
    // Back leaves the page; on TV a page scrolled away from its top first
    // returns there (and to its first control) unless that control already
    // holds the focus.
    void back(const QString &to)
    {
        // Everything that describes the page is read before Escape is sent, since the key may
        // scroll it or replace it. A page without a detailScroll counts as not scrolled, so a
        // single Escape is sent there.
        QQuickItem *page = currentPage();
        QQuickItem *scroll = page ? findNamedItem(page, QStringLiteral("detailScroll")) : nullptr;
        const QString here = router().path();
        const bool scrolled = scroll && scroll->property("contentY").toDouble() > 20;
        key(Qt::Key_Escape);
        if (m_layout == u"tv" && scrolled) {
            // Either outcome ends the wait: the page was left, or it came back to its top. The
            // path is tested first, so the scroll view is not read once the page it belongs to may
            // be gone.
            QTRY_VERIFY_WITH_TIMEOUT(router().path() != here || scroll->property("contentY").toDouble() < 1, 20000);
            // Still on the same page means the first Escape was spent on scrolling up, and a
            // second one leaves it. Sending two without asking would leave two pages when the
            // first already went back.
            if (router().path() == here)
                key(Qt::Key_Escape);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), to, 20000);
    }
    // The texts shown as plain text: of text items, and of the drawn track
    // rows (their title and subtitle).
    static QStringList plainTexts(QQuickItem *item)
    {
        QStringList texts;
        if (item->property("textFormat").toInt() == int(Qt::PlainText)) {
            // A property the item does not have gives an invalid value and is skipped, so one loop
            // serves both text items and track rows.
            for (const char *name : {"text", "title", "subtitle"}) {
                if (const QVariant value = item->property(name); value.isValid())
                    texts << value.toString();
            }
        }
        // Goes depth first through the children, hidden ones included. Finding a text here shows
        // that it exists in the tree; a test that needs the item on show checks isVisible as well.
        for (QQuickItem *child : item->childItems())
            texts << plainTexts(child);
        return texts;
    }

    // Fills the server with the items of the music tests in one call. Sign-in has already happened
    // by then, and the pages are opened later, so they load these items and not an earlier state.
    void putMusic()
    {
        json items = json::array();
        items.push_back({{"Id", kArtist.toStdString()}, {"Name", "The <b>Harbour</b> Band"}, {"Type", "MusicArtist"},
                         {"Overview", "A band from the harbour."}, {"Genres", {"Folk", "Rock"}}});
        // The albums and the three short tracks refer to the artist through this one array, so the
        // artist's page can find its albums by id.
        const json artists = json::array({{{"Id", kArtist.toStdString()}, {"Name", "The <b>Harbour</b> Band"}}});
        // The year 2021 puts this album before "Shore" of 2018 on the artist's page, and
        // artistToAlbumAndItsTracks opens the first card counting on that. It has three genres so
        // that the header's limit of two can be seen.
        items.push_back({{"Id", kAlbum.toStdString()}, {"Name", "Tides <i>Live</i>"}, {"Type", "MusicAlbum"},
                         {"AlbumArtist", "The <b>Harbour</b> Band"}, {"AlbumArtists", artists}, {"ProductionYear", 2021},
                         {"ChildCount", 3}, {"Genres", {"Folk", "Rock", "Live"}}});
        items.push_back({{"Id", kOtherAlbum.toStdString()}, {"Name", "Shore"}, {"Type", "MusicAlbum"},
                         {"AlbumArtists", artists}, {"ProductionYear", 2018}});
        // No item names this album as its parent, which is what albumWithoutTracks needs.
        items.push_back({{"Id", kEmptyAlbum.toStdString()}, {"Name", "Silence"}, {"Type", "MusicAlbum"}});
        // The one album here with CanDelete. kAlbum goes without it, and albumActionRow expects
        // its row to have no delete button.
        items.push_back(
            {{"Id", kDeletableAlbum.toStdString()}, {"Name", "Outtakes"}, {"Type", "MusicAlbum"}, {"CanDelete", true}});
        // Tracks 1 and 2 belong to disc 1 and track 3 to disc 2, so the album page has two disc
        // headings to show.
        for (int i = 1; i <= 3; ++i)
            items.push_back({{"Id", trackId(i).toStdString()}, {"Name", "Wave <b>" + std::to_string(i) + "</b>"},
                             {"Type", "Audio"}, {"MediaType", "Audio"}, {"ParentId", kAlbum.toStdString()},
                             {"IndexNumber", i}, {"ParentIndexNumber", i == 3 ? 2 : 1},
                             {"RunTimeTicks", 1850000000}, {"ArtistItems", artists}});
        items.push_back({{"Id", kLongAlbum.toStdString()}, {"Name", "Long Night"}, {"Type", "MusicAlbum"},
                         {"ChildCount", kLongTracks}});
        // These tracks carry no disc number, and their count matches the ChildCount given to the
        // album above.
        for (int i = 1; i <= kLongTracks; ++i)
            items.push_back({{"Id", longTrackId(i).toStdString()}, {"Name", "Hour " + std::to_string(i)},
                             {"Type", "Audio"}, {"MediaType", "Audio"}, {"ParentId", kLongAlbum.toStdString()},
                             {"IndexNumber", i}, {"RunTimeTicks", 1850000000}});
        items.push_back({{"Id", kPlaylist.toStdString()}, {"Name", "Road <b>Trip</b>"}, {"Type", "Playlist"},
                         {"MediaType", "Audio"}, {"ChildCount", 3}});
        m_server->putItems(items);
        // A playlist entry has an id of its own beside the track's. Playlist rows are named after
        // the entry (track-p1), album rows after the track, so the tests build the two names
        // differently.
        m_server->detail().playlists[kPlaylist] = {{trackId(1), QStringLiteral("p1")},
                                                   {trackId(2), QStringLiteral("p2")},
                                                   {trackId(3), QStringLiteral("p3")}};
    }

    // The context-menu key on the focused row opens its sheet (once the list
    // has settled after an edit: the server's answer rebuilds it).
    void openSheet()
    {
        // A key pressed while the rows are being rebuilt can find no row to act on, so it is sent
        // up to three times with three seconds for each. The function returns as soon as a row of
        // the sheet has the focus, and a sheet already open is not asked for again.
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_Menu);
            if (QTest::qWaitFor([this] { return focusedName().startsWith(u"trackSheet_"); }, 3000))
                return;
        }
        QFAIL(qPrintable(QStringLiteral("no track sheet; focus at ") + focusedPath()));
    }

    // Focuses the open sheet's row `name` (a pointer resting over the sheet
    // moves the focus to the row under it, so the rows are not walked).
    void sheetTo(const QString &name)
    {
        // The sheet takes the focus when it has opened, so this wait also covers its opening.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"trackSheet_"), 5000);
        QQuickItem *sheet = findNamedItem(m_window->contentItem(), QStringLiteral("trackActionSheetSurface"));
        // Searches inside the sheet's surface, so a missing row fails here with its name and not
        // later as a focus that does not arrive.
        QQuickItem *row = sheet ? findNamedItem(sheet, name) : nullptr;
        QVERIFY2(row, qPrintable(name));
        row->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), name, 5000);
    }

    // The context-menu key opens a track's sheet: no playlist edits on an
    // album; the favourite reaches the server; View Details opens the track.
    void trackSheetOfAnAlbumTrack()
    {
        // Expects the focus on the first track of kAlbum: the title, the favourite request and the
        // path checked below are all those of trackId(1). It is declared outside the slots, so Qt
        // Test does not run it alone; albumActionRow calls it.
        const QString track = focusedName();
        key(Qt::Key_Menu);
        QQuickItem *sheet = nullptr;
        // The search is part of the condition and runs again on each try, because the sheet may
        // not exist right after the key. The pointer is used again when the sheet is reopened
        // further down, so the item has to outlive its closing.
        QTRY_VERIFY_WITH_TIMEOUT((sheet = findNamedItem(m_window->contentItem(), QStringLiteral("trackActionSheetSurface")))
                                     && sheet->isVisible(), 5000);
        QVERIFY(plainTexts(sheet).contains(QStringLiteral("Wave <b>1</b>")));
        QVERIFY(plainTexts(sheet).contains(currentAppLocalizations().trackActionAddToQueue()));
        // These rows edit a playlist and would have no meaning on an album. playlistMovesAnEntry
        // checks that the deletion is there for a playlist's entry.
        QVERIFY(!findNamedItem(sheet, QStringLiteral("trackSheet_deleteFromPlaylist")));
        QVERIFY(!findNamedItem(sheet, QStringLiteral("trackSheet_moveDown")));
        shot(QStringLiteral("track-sheet"));
        sheetTo(QStringLiteral("trackSheet_favorite"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 5000);
        // The focus has to be back on the track before Menu is pressed again, or the key would
        // reach another item.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), track, 5000);
        // Searches the requests the server has recorded for a POST whose path holds both
        // "Favorite" and the track's id. The request leaves after the sheet has closed, so the
        // caller retries.
        const auto favoured = [this] {
            for (const FakeRequest &r : m_server->http().requests())
                if (r.method == "POST" && r.path.contains(u"Favorite") && r.path.contains(trackId(1)))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(favoured(), 10000);
        key(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 5000);
        sheetTo(QStringLiteral("trackSheet_viewDetails"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + trackId(1), 20000);
        back(QStringLiteral("/item/") + kAlbum);
    }

private slots:
    // The order matters: the server has to listen before its origin goes into the options, the
    // preferences have to be on file before the application is built, and the guest has to be
    // signed in before a page is opened.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // The guest may manage collections: a box set's card menu offers the removal.
        m_server->mergeUserPolicy(QStringLiteral("guest"), {{"EnableCollectionManagement", true}});
        if (const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT"); !layout.isEmpty())
            m_layout = layout;
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        options.dependencies.movieDatabaseImageRoot = m_server->origin() + QStringLiteral("/moviedb");
        // The presets write to the preference file that the application reads at its start. After
        // the constructor below they would come too late for this run.
        presetClassicDetailLayout(options.dependencies.preferenceFile);
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        // TARVO_E2E_LOCALE: a language stored before start (the album's
        // action row reads its texts from the catalogue and walks mirrored).
        presetLanguage(options.dependencies.preferenceFile, qEnvironmentVariable("TARVO_E2E_LOCALE"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(applyScreenshotSize(m_window));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        putMusic();
        // Takes the second film, because personFromACastCardAndTheDisplayOptions opens the first.
        // With the same film for both, going back from the one to the other could not be told by
        // the path.
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(1);
        router().push(QStringLiteral("/item/") + film);
        waitReady(film);
        m_base = router().path();
    }

    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase failed, and then there may be no application
        // yet. It is shut down before it is destroyed, while the server still answers.
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // A film's cast card opens the person, whose works fill their row; the
    // display options reorder it at once and are kept.
    void personFromACastCardAndTheDisplayOptions()
    {
        // The demo films name this person in their cast; this adds the item behind the card, with
        // the texts the page is searched for.
        m_server->putItems(json::array({{{"Id", kAlex.toStdString()}, {"Name", "Alex <b>Demo</b>"}, {"Type", "Person"},
                                         {"Overview", "An actor of the demo films."},
                                         {"PremiereDate", "1970-01-05T00:00:00.0000000Z"},
                                         {"ProductionLocations", {"Lisbon"}}}}));
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        router().push(QStringLiteral("/item/") + film);
        waitReady(film);
        stepTo(Qt::Key_Down, QStringLiteral("detailMovieCast"));
        key(Qt::Key_Return);
        waitReady(kAlex);
        walkSections({QStringLiteral("detailPersonMovies")});
        QQuickItem *page = currentPage();
        QTRY_VERIFY(plainTexts(page).contains(QStringLiteral("Alex <b>Demo</b>")));
        QVERIFY(plainTexts(page).contains(QStringLiteral("Lisbon")));
        shot(QStringLiteral("person"));

        // Asks the page for the card model of the films section by invoking "cards" by name, then
        // reads the title role of the first row. It gives an empty string until the row has
        // content, so the caller waits for a title before keeping it.
        const auto firstWork = [this] {
            QObject *model = classicPage();
            QObject *row = nullptr;
            if (model)
                QMetaObject::invokeMethod(model, "cards", Q_RETURN_ARG(QObject *, row),
                                          Q_ARG(QString, QStringLiteral("detailPersonMovies")));
            auto *list = qobject_cast<QAbstractItemModel *>(row);
            return list && list->rowCount() > 0 ? list->data(list->index(0, 0), list->roleNames().key("title")).toString()
                                                : QString();
        };
        QTRY_VERIFY(!firstWork().isEmpty());
        const QString alphabetical = firstWork();

        // Right reaches the display button; its dialog writes the order.
        key(Qt::Key_Right);
        // The walk above ended on Play, so one press to the right is enough to reach the display
        // button.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_display"), 5000);
        key(Qt::Key_Return);
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = findNamedItem(m_window->contentItem(), QStringLiteral("personDisplayDialog")))
                                     && dialog->isVisible(), 5000);
        shot(QStringLiteral("person-display"));
        // The dialog opens on the order in force, which shows that the title remembered above was
        // the first of the alphabetical order.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("personSort_alphabetical"), 5000);
        // The order by newest release is two rows below the alphabetical one. The focus is
        // compared after both presses, so a change in the options' order fails here and not at the
        // preference.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("personSort_releaseDateDesc"), 5000);
        key(Qt::Key_Return);
        const auto preferences = m_app->registry().get<UserPreferences>();
        QVERIFY(preferences);
        QTRY_COMPARE_WITH_TIMEOUT(preferences->get(UserPreferences::personPageSortOption), QStringLiteral("releaseDateDesc"),
                                  5000);
        // Checked while the dialog is still open, since the row reorders without waiting for it to
        // close. With fewer than two films there is nothing to reorder, and that is accepted too.
        QTRY_VERIFY_WITH_TIMEOUT(firstWork() != alphabetical || pageModel()->sections().filmographyMovies().size() < 2, 5000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_display"), 5000);
        // Two pages were opened on top of the base, the film and the person, so there are two
        // steps back.
        back(QStringLiteral("/item/") + film);
        back(m_base);
    }

    // The artist's page leads by keys to its album, whose tracks are walked
    // row by row; Up on the first track returns to Play.
    void artistToAlbumAndItsTracks()
    {
        router().push(QStringLiteral("/item/") + kArtist);
        waitReady(kArtist);
        walkSections({QStringLiteral("detailArtistOverview"), QStringLiteral("detailArtistAlbums")});
        QVERIFY(plainTexts(currentPage()).contains(QStringLiteral("The <b>Harbour</b> Band")));
        shot(QStringLiteral("artist"));
        // The walk ended on Play again, so the albums have to be reached a second time before a
        // card can be opened.
        stepTo(Qt::Key_Down, QStringLiteral("detailArtistAlbums"));
        // The newest album first.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailCard_0"), 5000);
        key(Qt::Key_Return);
        waitReady(kAlbum);
        QObject *page = classicPage();
        // Made of the year, the number of tracks and the first two of the album's three genres. It
        // is retried because it can fill in after the page counts as ready.
        QTRY_COMPARE_WITH_TIMEOUT(page->property("headerMeta").toString(), QStringLiteral("2021 • 3 tracks • Folk, Rock"),
                                  20000);
        walkSections({QStringLiteral("detailAlbumTracks")});
        QStringList shown = plainTexts(currentPage());
        QVERIFY2(shown.contains(QStringLiteral("Disc 1")) && shown.contains(QStringLiteral("Disc 2")),
                 qPrintable(shown.join(u',')));
        QVERIFY(shown.contains(QStringLiteral("Wave <b>2</b>")));
        QVERIFY(shown.contains(QStringLiteral("Tides <i>Live</i>")));
        shot(QStringLiteral("album"));
        // Down enters the first track, and walks on to the next.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + trackId(1), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + trackId(2), 5000);
        shot(QStringLiteral("album-track"));
        // Two steps up from the second track: the first track, then Play.
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);
        back(QStringLiteral("/item/") + kArtist);
        back(m_base);
    }

    // A long album opens with the rows near the view built; Down walks every
    // track to the last, building each as the focus comes, and Up walks back.
    void longAlbumBuildsItsRowsAsTheFocusComes()
    {
        router().push(QStringLiteral("/item/") + kLongAlbum);
        waitReady(kLongAlbum);
        QQuickItem *list = nullptr;
        // The list knows its 60 rows before their items exist, so this count tells that the tracks
        // have arrived and says nothing about what was built.
        QTRY_VERIFY_WITH_TIMEOUT((list = findNamedItem(currentPage(), QStringLiteral("detailTrackList")))
                                     && list->property("rowCount").toInt() == kLongTracks,
                                 20000);
        // Counts the rows that exist as items by searching for each track's name. A result between
        // 1 and 59 right after opening shows that the list builds in part.
        const auto builtRows = [this] {
            int n = 0;
            for (int i = 1; i <= kLongTracks; ++i)
                n += findNamedItem(currentPage(), QStringLiteral("track-") + longTrackId(i)) ? 1 : 0;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(builtRows() > 0, 10000);
        QVERIFY2(builtRows() < kLongTracks, qPrintable(QString::number(builtRows())));
        // The far end is the row that must not exist yet: without this check a gap in the middle
        // would satisfy the count as well.
        QVERIFY(!findNamedItem(currentPage(), QStringLiteral("track-") + longTrackId(kLongTracks)));
        stepTo(Qt::Key_Down, QStringLiteral("detailAlbumTracks"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + longTrackId(1), 5000);
        // Waits for each row by name before the next key, because the row has to be built before
        // it can take the focus.
        for (int i = 2; i <= kLongTracks; ++i) {
            key(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + longTrackId(i), 5000);
        }
        // The last keeps the focus; the page scrolled down to it.
        key(Qt::Key_Down);
        // Nothing is expected to change, so there is no condition to wait for. The pause gives a
        // wrong move time to happen before the focus is compared once.
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("track-") + longTrackId(kLongTracks));
        QQuickItem *scroll = findNamedItem(currentPage(), QStringLiteral("detailScroll"));
        QVERIFY(scroll && scroll->property("contentY").toDouble() > 0);
        QQuickItem *last = m_window->activeFocusItem();
        // Maps the row's top and bottom into the scroll view, where the visible part runs from 0
        // to its height. Both edges have to lie inside, so a row cut off at the bottom fails. It
        // retries while the page is still scrolling.
        QTRY_VERIFY_WITH_TIMEOUT(last->mapToItem(scroll, QPointF(0, 0)).y() >= 0
                                     && last->mapToItem(scroll, QPointF(0, last->height())).y() <= scroll->height(),
                                 5000);
        for (int i = kLongTracks - 1; i >= 1; --i) {
            key(Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + longTrackId(i), 5000);
        }
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);
        back(m_base);
    }

    // While the item is still to come the page shows its loading skeleton,
    // then the page once it arrived.
    void aPageWhileItLoads()
    {
        // Has to be in place before the page is opened, or the answer could arrive before it is
        // held. The pattern ends at the album's id, so requests to longer paths under the item are
        // answered as usual.
        const auto held = m_server->http().hold("GET", QStringLiteral("/Items/%1$").arg(kAlbum), 1);
        router().push(QStringLiteral("/item/") + kAlbum);
        // Once the request has reached the server and waits there, the page cannot become ready,
        // so the skeleton can be examined without a race.
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 20000);
        QQuickItem *skeleton = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((skeleton = findNamedItem(pageItem(), QStringLiteral("itemDetailLoading")))
                                     && skeleton->isVisible(), 10000);
        shot(QStringLiteral("album-loading"));
        held->releaseAll();
        waitReady(kAlbum);
        QVERIFY(!findNamedItem(pageItem(), QStringLiteral("itemDetailLoading")));
        back(m_base);
    }

    // An album without tracks shows no track section; Down stays on Play.
    void albumWithoutTracks()
    {
        router().push(QStringLiteral("/item/") + kEmptyAlbum);
        waitReady(kEmptyAlbum);
        // Looks for a recorded request that has the album as its ParentId. Before the tracks have
        // been asked for, an empty list of sections would only show that the page is not finished.
        const auto asked = [this] {
            for (const FakeRequest &r : m_server->http().requests()) {
                for (const auto &[name, value] : r.query) {
                    if (name == u"ParentId" && value == kEmptyAlbum)
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(asked(), 20000);
        QVERIFY(stops().isEmpty());
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        shot(QStringLiteral("album-empty"));
        back(m_base);
    }

    // The album's own row: Right walks it and stops at its end, Up stays;
    // Download queues the tracks; Delete Downloaded comes once a track is
    // downloaded, asks first and goes with the files; Down reaches the
    // first track.
    void albumActionRow()
    {
        // The page's download states are set by hand here: the stand-in in
        // place of the server's download service.
        ServiceRegistry &registry = m_app->registry();
        // Asks the registry for the client at each call and not once here, so it gets the one
        // registered at that moment. The registry is taken by reference and belongs to the
        // application, which outlives this test.
        auto standIn = std::make_shared<StandInDownloadService>(
            [&registry](const QString &) { return registry.get<MediaServerClient>(); });
        registry.get<ActiveDownloadService>()->setCurrent(standIn);
        // The shared pointer above stays in scope for the whole test, so this plain pointer
        // remains valid.
        StandInDownloadService *downloads = standIn.get();
        // The guest may download here.
        const std::shared_ptr<UserRepository> users = m_app->registry().get<UserRepository>();
        // Works on a copy of the signed-in user and stores it again. This has to happen before the
        // page opens, so that its row is built with the right to download, and the changed user
        // stays for the tests after this one.
        std::optional<PrivateUser> guest = users->currentUser();
        QVERIFY(guest);
        guest->canDownload = true;
        users->setCurrentUser(guest);
        router().push(QStringLiteral("/item/") + kAlbum);
        waitReady(kAlbum);
        // The download request checked below names the number of tracks, so all three have to be
        // there before the button is pressed.
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->sections().tracks().size() == 3, 20000);
        const bool tv = m_layout == u"tv";
        // Right to left the row runs from the right: Left goes on.
        const bool mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const int onward = mirrored ? Qt::Key_Left : Qt::Key_Right;
        const int backward = mirrored ? Qt::Key_Right : Qt::Key_Left;
        const AppLocalizations texts = currentAppLocalizations();
        // Records the row as the keys find it. A press that leaves the focus where it is marks the
        // end; six presses are more than the longest row of four buttons needs.
        QStringList walked{focusedName()};
        for (int i = 0; i < 6; ++i) {
            key(onward);
            if (focusedName() == walked.last())
                break;
            walked << focusedName();
        }
        // A TV offers no downloads' buttons.
        const QStringList row = tv ? QStringList{"detailPlayButton", "detailAction_shuffle", "detailAction_playlist"}
                                   : QStringList{"detailPlayButton", "detailAction_shuffle", "detailAction_download",
                                                 "detailAction_playlist"};
        QVERIFY2(walked == row, qPrintable(walked.join(u',')));
        key(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("detailAction_playlist"));
        // Adding to a playlist opens its dialog; Back closes it again.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("listDialogCreate"), 5000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_playlist"), 5000);
        SnackBarQueue &snacks = m_app->registry().get<ChromeSystem>()->snackBars();
        // The remaining checks concern downloads, whose buttons this layout does not have, so here
        // the test ends after the step down into the tracks.
        if (tv) {
            key(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + trackId(1), 5000);
            back(m_base);
            return;
        }

        key(backward);
        QCOMPARE(focusedName(), QStringLiteral("detailAction_download"));
        key(Qt::Key_Return);
        // The request names the album, the three tracks and the original quality, so it covers the
        // album as one order and not track by track.
        QTRY_VERIFY_WITH_TIMEOUT(downloads->requests().contains(QStringLiteral("items:") + kAlbum + QStringLiteral(":3:original")), 5000);
        // Told once the service runs one of the tracks: a queued one may still be refused.
        downloads->setRunning(trackId(1), 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(snacks.text(), texts.downloadingTitle(QStringLiteral("Tides <i>Live</i>"), 3), 5000);
        // Compares two truth values: the English sentence has to match when the language is
        // English and must not match in another one. A translation that still gave the English
        // text would fail here.
        QCOMPARE(texts.downloadingTitle(QStringLiteral("Tides <i>Live</i>"), 3) == QStringLiteral("Downloading Tides <i>Live</i> (3 items)..."),
                 texts.localeName() == QLatin1String("en"));
        // Drawn in the window (the page behind it has settled by now).
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), texts.downloadingTitle(QStringLiteral("Tides <i>Live</i>"), 3), 5000);
        // Grabbed directly, without the wait for a settled page that shot begins with.
        if (const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS"); !folder.isEmpty())
            m_window->grabWindow().save(folder + QStringLiteral("/pages-") + m_layout + QStringLiteral("-album-download-snack.png"));

        // One finished track out of three is enough for the button to appear; track 1 is still
        // running and track 3 has not started.
        downloads->setCompleted(trackId(2));
        QQuickItem *deleteDownloaded = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (deleteDownloaded = findNamedItem(currentPage(), QStringLiteral("detailAction_deleteDownloaded"))), 10000);
        shot(QStringLiteral("album-downloaded"));
        // The focus was on Download, so the new button comes right after it in the row.
        key(onward);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_deleteDownloaded"), 5000);
        key(Qt::Key_Return);
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = findNamedItem(m_window->contentItem(), QStringLiteral("deleteDownloadedDialog")))
                                     && dialog->isVisible(), 5000);
        QVERIFY(plainTexts(dialog).contains(texts.deleteDownloadedTracksMessage(QStringLiteral("Tides <i>Live</i>"))));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("deleteDownloadedDialogConfirm"), 5000);
        // Back answers no.
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_deleteDownloaded"), 5000);
        // Comes after the dialog has closed, to show that Escape did not delete anything. The
        // second round below confirms, and the same request is then expected.
        QVERIFY(!downloads->requests().contains(QStringLiteral("delete:") + trackId(2)));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("deleteDownloadedDialogConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(snacks.text(), texts.downloadedTracksDeleted(), 5000);
        QVERIFY(downloads->requests().contains(QStringLiteral("delete:") + trackId(2)));
        QTRY_VERIFY_WITH_TIMEOUT(!findNamedItem(currentPage(), QStringLiteral("detailAction_deleteDownloaded")), 10000);
        // The focus stayed in the row when its button went.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"detailAction_") || focusedName() == u"detailPlayButton", 5000);

        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-") + trackId(1), 5000);
        // Needs the focus on the first track, which the check above has just established, and
        // comes back to the album's page.
        trackSheetOfAnAlbumTrack();
        back(m_base);
    }

    // A playlist's entries are numbered by place; Right on the first moves it
    // one place down on the server.
    void playlistMovesAnEntry()
    {
        router().push(QStringLiteral("/item/") + kPlaylist);
        waitReady(kPlaylist);
        walkSections({QStringLiteral("detailAlbumTracks")});
        QObject *page = classicPage();
        // Right moves an entry only when the list may be edited, and that can become known after
        // the page is ready.
        QTRY_VERIFY_WITH_TIMEOUT(page->property("tracksEditable").toBool(), 20000);
        shot(QStringLiteral("playlist"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-p1"), 5000);
        key(Qt::Key_Right);
        // The order on the server is now p1 in second place: p2, p1, p3. The three checks follow
        // the move from the server to the view model and on to the focus, which stays with the
        // entry and not with the place.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().playlists[kPlaylist].at(1).entryId, QStringLiteral("p1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->sections().tracks().at(1).id(), trackId(1), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-p1"), 5000);

        // The entry's sheet moves it back up, and the focus goes with it.
        openSheet();
        sheetTo(QStringLiteral("trackSheet_moveUp"));
        QQuickItem *sheet = findNamedItem(m_window->contentItem(), QStringLiteral("trackActionSheetSurface"));
        // Checked while the sheet is open; the next key closes it by carrying out the move.
        QVERIFY(sheet && findNamedItem(sheet, QStringLiteral("trackSheet_deleteFromPlaylist")));
        key(Qt::Key_Return);
        // The entry is first again, so the order is back to p1, p2, p3.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().playlists[kPlaylist].at(0).entryId, QStringLiteral("p1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->sections().tracks().at(0).id(), trackId(1), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-p1"), 5000);
        // It removes the entry from the playlist; the focus stays in the list.
        openSheet();
        sheetTo(QStringLiteral("trackSheet_deleteFromPlaylist"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().playlists[kPlaylist].size(), std::size_t(2), 20000);
        // Without p1 the list is p2, p3, and the focus goes to the entry that took the first
        // place.
        QCOMPARE(m_server->detail().playlists[kPlaylist].at(0).entryId, QStringLiteral("p2"));
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->sections().tracks().size(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-p2"), 5000);

        // A pointer drags the first entry's handle below the second (no
        // handle on TV, whose rows have arrows for a pointer instead).
        if (m_layout != u"tv") {
            QQuickItem *row = findNamedItem(currentPage(), QStringLiteral("track-p2"));
            QQuickItem *handle = row ? findNamedItem(row, QStringLiteral("trackDragHandle")) : nullptr;
            QVERIFY(handle && handle->isVisible());
            // Mouse events take window coordinates, so the middle of the handle is mapped to the
            // scene first.
            const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
            QTest::mousePress(m_window, Qt::LeftButton, {}, start);
            // Moves in eight steps of 8 pixels, 64 in all, with a pause at each, so the list sees
            // a drag and not one jump. The release is at the last point reached, and the expected
            // order is then p3, p2.
            for (int dy = 8; dy <= 64; dy += 8)
                QTest::mouseMove(m_window, start + QPoint(0, dy), 10);
            QTest::mouseRelease(m_window, Qt::LeftButton, {}, start + QPoint(0, 64), 10);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().playlists[kPlaylist].at(1).entryId, QStringLiteral("p2"), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(pageModel()->sections().tracks().at(1).id(), trackId(2), 5000);
        }
        back(m_base);
    }

    // A box set shows its films; a film's menu removes it from the collection
    // after a confirmation.
    void boxSetRemovesAChild()
    {
        json items = json::array({{{"Id", kBoxSet.toStdString()}, {"Name", "Harbour <b>Films</b>"}, {"Type", "BoxSet"},
                                   {"ChildCount", 2}}});
        // The ids end in 0 and 1, and both films name the box set as their parent. The number at
        // the end tells below which of the two is left.
        for (int i = 0; i < 2; ++i)
            items.push_back({{"Id", ("c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c" + std::to_string(i))},
                             {"Name", "Boxed film " + std::to_string(i)}, {"Type", "Movie"},
                             {"ParentId", kBoxSet.toStdString()}, {"ProductionYear", 2000 + i}});
        m_server->putItems(items);
        router().push(QStringLiteral("/item/") + kBoxSet);
        waitReady(kBoxSet);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->collections().collectionItems().size(), 2, 20000);
        walkSections({QStringLiteral("detailBoxSetMovies")});
        shot(QStringLiteral("boxset"));
        stepTo(Qt::Key_Down, QStringLiteral("detailBoxSetMovies"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailCard_0"), 5000);
        key(Qt::Key_Menu);
        QQuickItem *menu = nullptr;
        // Waits for the menu to hold the focus as well as to be visible, because the Down keys
        // below would otherwise go to the cards behind it.
        QTRY_VERIFY_WITH_TIMEOUT((menu = findNamedItem(currentPage(), QStringLiteral("detailContextMenu"))) && menu->isVisible()
                                     && menu->hasActiveFocus(), 5000);
        // The menu offers the removal; Down reaches it.
        auto *actions = qobject_cast<QAbstractItemModel *>(menu->property("actions").value<QObject *>());
        QVERIFY(actions);
        int removal = -1;
        for (int i = 0; i < actions->rowCount(); ++i) {
            // Searches the model first, so a menu without this action fails on its own check and
            // is not mistaken for one the keys could not walk.
            if (actions->data(actions->index(i, 0), actions->roleNames().key("label")).toString()
                == u"Remove from Collection")
                removal = i;
        }
        QVERIFY(removal >= 0);
        const auto onRemoval = [this] {
            QQuickItem *focused = m_window->activeFocusItem();
            return focused && plainTexts(focused).contains(QStringLiteral("Remove from Collection"));
        };
        // Checks before each press, so an action that already has the focus is not passed. There
        // are at most as many presses as actions, which ends the loop even if the focus never gets
        // there.
        for (int i = 0; i < actions->rowCount() && !onRemoval(); ++i) {
            key(Qt::Key_Down);
        }
        QVERIFY(onRemoval());
        key(Qt::Key_Return);
        QQuickItem *confirm = nullptr;
        (void)QTest::qWaitFor([&] { return (confirm = findNamedItem(m_window->contentItem(), QStringLiteral("collectionRemovalDialog"))) && confirm->isVisible(); }, 5000);
        // A dialog that has not come after five seconds is recorded with a picture first, because
        // the check below may end the test.
        if (!confirm || !confirm->isVisible())
            shot(QStringLiteral("removal-wait"));
        QTRY_VERIFY_WITH_TIMEOUT((confirm = findNamedItem(m_window->contentItem(), QStringLiteral("collectionRemovalDialog")))
                                     && confirm->isVisible(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionRemovalConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->collections().collectionItems().size(), 1, 20000);
        // The first card was the film ending in 0, so the one ending in 1 has to remain. Comparing
        // ids shows that the right film went, which the count alone does not.
        QCOMPARE(idsOf(pageModel()->collections().collectionItems()), QStringList{QStringLiteral("c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c1")});
        QCOMPARE(router().path(), QStringLiteral("/item/") + kBoxSet);
        // Counts the DELETE requests sent to the collections. One confirmation has to lead to
        // exactly one of them, so a repeated request would show up as 2.
        const auto removals = [this] {
            int count = 0;
            for (const FakeRequest &r : m_server->http().requests())
                count += r.method == "DELETE" && r.path.startsWith(QStringLiteral("/Collections/"));
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(removals(), 1, 20000);
        back(m_base);
    }

    // The book's author line opens the author's page by keys: the person's
    // books, one edition of each, newest first; back returns to the book.
    void bookAndItsAuthor()
    {
        json items = json::array();
        // All three books refer to this one entry, which ties them to the author whose page is
        // opened from the first.
        const json people = json::array({{{"Id", kAuthor.toStdString()}, {"Name", "Ann <b>Writer</b>"}, {"Type", "Writer"}}});
        items.push_back({{"Id", kBook.toStdString()}, {"Name", "The Hobbit"}, {"Type", "Book"}, {"ProductionYear", 1937},
                         {"Overview", "There and back again."}, {"Genres", {"Fantasy"}}, {"People", people},
                         {"Path", "/books/hobbit.epub"}});
        // Differs from the first book by the article and the words in brackets, with the same year
        // and author, so the author's page has to treat it as another edition and leave it out.
        items.push_back({{"Id", "d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2"}, {"Name", "Hobbit [Illustrated]"}, {"Type", "Book"},
                         {"ProductionYear", 1937}, {"People", people}});
        items.push_back({{"Id", "d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3d3"}, {"Name", "Later Tales"}, {"Type", "Book"},
                         {"ProductionYear", 1950}, {"People", people}});
        items.push_back({{"Id", kAuthor.toStdString()}, {"Name", "Ann <b>Writer</b>"}, {"Type", "Person"},
                         {"Overview", "Wrote <i>books</i>."}});
        m_server->putItems(items);
        router().push(QStringLiteral("/item/") + kBook);
        waitReady(kBook);
        walkSections({QStringLiteral("detailBookOverview")});
        QTRY_VERIFY(plainTexts(currentPage()).contains(QStringLiteral("Ann <b>Writer</b>")));
        shot(QStringLiteral("book"));
        // From Play the author's line lies above, so it is reached with Up and does not belong to
        // the sections walked below.
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("classicPageSubline"), 5000);
        key(Qt::Key_Return);
        // Only the beginning is compared, because the path may go on after "/author".
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/item/") + kBook + QStringLiteral("/author")),
                                 20000);
        QQuickItem *author = nullptr;
        (void)QTest::qWaitFor([&] { return (author = findNamedItem(pageItem(), QStringLiteral("bookAuthorScroll"))) && author->isVisible(); }, 8000);
        // Keeps a picture of what is on screen when the page is slow, before the longer wait below
        // decides.
        if (!author || !author->isVisible())
            shot(QStringLiteral("author-wait"));
        QTRY_VERIFY_WITH_TIMEOUT((author = findNamedItem(pageItem(), QStringLiteral("bookAuthorScroll"))) && author->isVisible(),
                                 20000);
        // Collected once for all the checks, after the page has become visible. The missing
        // edition is looked for in the same list as the books that must be there, so an empty page
        // could not pass.
        const QStringList texts = plainTexts(pageItem());
        QVERIFY2(texts.contains(QStringLiteral("Ann <b>Writer</b>")), qPrintable(texts.join(u',')));
        QVERIFY(texts.contains(QStringLiteral("Wrote <i>books</i>.")));
        QVERIFY(texts.contains(QStringLiteral("Published 1950")));
        QVERIFY(!texts.contains(QStringLiteral("Hobbit [Illustrated]")));
        QVERIFY(texts.contains(QStringLiteral("The Hobbit")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("authorBook_0"), 5000);
        shot(QStringLiteral("author"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("authorBook_1"), 5000);
        // From the author's page back leads to the book it was opened from, and one more step to
        // the base.
        back(QStringLiteral("/item/") + kBook);
        back(m_base);
    }

    // Delete asks first, then the page gives way to home while the server
    // deletes the album; home says so. Last: it leaves the tests at home.
    void albumDeletedFromTheServer()
    {
        router().push(QStringLiteral("/item/") + kDeletableAlbum);
        waitReady(kDeletableAlbum);
        // Goes along the row until the button has the focus, whatever buttons come before it; the
        // check after the loop fails if six presses were not enough.
        for (int i = 0; i < 6 && focusedName() != u"detailAction_delete"; ++i)
            key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("detailAction_delete"));
        key(Qt::Key_Return);
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = findNamedItem(m_window->contentItem(), QStringLiteral("deleteItemDialog")))
                                     && dialog->isVisible(), 5000);
        QVERIFY(plainTexts(dialog).contains(QStringLiteral("Delete this item from the server?")));
        shot(QStringLiteral("album-delete"));
        // The confirming button has the focus when the dialog opens, so a single Return carries
        // out the deletion.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("deleteItemDialogConfirm"), 5000);
        key(Qt::Key_Return);
        // The way home is checked before the deletion, since the page does not wait for the
        // server. The other two checks retry for the same reason.
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->detail().deleted.contains(kDeletableAlbum), 20000);
        SnackBarQueue &snacks = m_app->registry().get<ChromeSystem>()->snackBars();
        QTRY_COMPARE_WITH_TIMEOUT(snacks.text(), QStringLiteral("Item deleted"), 10000);
    }
};

// The include after this line is needed because the class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code would be missing when linking.
TARVO_TEST_MAIN(ClassicPagesEndToEndTest)
#include "test_classic_pages_e2e.moc"
