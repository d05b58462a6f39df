// The item action dialogs as main composes them, against the loopback fake
// server, by keys only: a film rated from its page's Rate button, and a
// playlist holding a film created from a library card's menu (which offers
// no "Add to Collection" to a user without collection rights). With
// TARVO_E2E_SHOTS naming a folder, the dialogs are saved as screenshots
// (the rating dialog in each style and in the glass theme, the collection
// and playlist dialogs with the create field, an album track's sheet).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "preference/user_preferences.h"
#include "ui/components/focus/item_context_actions.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_action.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The library that the film added in initTestCase has as its parent and that the grid test opens.
// No library is put on the server here, so the id has to be one the fake server holds from the
// start.
const QString kFilms = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
// The one film the tests share: its page is opened by link, the rating requests are matched by
// this id in their path, and the new playlist must hold exactly this id.
const QString kDialogFilm = QStringLiteral("d1a1d1a1d1a1d1a1d1a1d1a1d1a1d1a1");
const QString kDialogAlbum = QStringLiteral("a1b2a1b2a1b2a1b2a1b2a1b2a1b2a1b2");

} // namespace

// One application and one signed-in session serve all the slots, which Qt Test runs in the order
// they are declared. initTestCase fills the server and starts the app; the tests then press keys,
// wait for named items and check what the server received in its request log or stored. State
// carries over: starsAndNumbers opens the rating dialog on the film's page that
// rateAFilmFromItsPage left on top, so the two cannot be swapped, and the preferences it changes
// are set again at its end.
class ItemDialogsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_app, so it is destroyed after it: the application has its server for as
    // long as it runs.
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    // Handed out by startApplicationWindow and never deleted here; not to be used once m_app is
    // reset.
    QQuickWindow *m_window = nullptr;
    // Empty when TARVO_E2E_LAYOUT is not set: the window then keeps its starting size and the
    // screenshots are named "desktop".
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *top()
    {
        // Null while the router has no page or the page has no item yet, which is why
        // firstTrackRow accepts null.
        RoutePage *page = router().currentPage();
        return page ? page->item() : nullptr;
    }
    // A visible item of the top page, else of the window (dialogs).
    QQuickItem *named(const QString &name)
    {
        // The top page goes first, so that an item of the same name elsewhere in the window is not
        // taken in its place.
        if (QQuickItem *found = findVisibleNamedItem(top(), name))
            return found;
        return findVisibleNamedItem(m_window->contentItem(), name);
    }
    // Presses and releases at once. A held key, as for the card's menu, needs keyPress and
    // keyRelease apart.
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    void shot(const QString &name)
    {
        // Without the folder this returns before the half-second wait, so ordinary runs lose no
        // time. With no layout set, "rating-stars" is saved as desktop-dialogs-rating-stars.png.
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // The dialog's opening transition has ended.
        QTest::qWait(500);
        // Saving an image does not create missing folders, so the folder is made first.
        QDir().mkpath(folder);
        m_window->grabWindow().save(folder + u'/' + (m_layout.isEmpty() ? QStringLiteral("desktop") : m_layout)
                                    + QStringLiteral("-dialogs-") + name + QStringLiteral(".png"));
    }
    // Built anew for each question, so it always starts from the router and window as they are now
    // and holds nothing from an earlier page.
    DetailRowWalk walk() { return DetailRowWalk(m_window, router()); }
    QStringList keysOf(const char *list) { return walk().keysOf(list); }
    QString focusedKey() { return walk().focusedKey(); }
    bool focusEntry(const QString &entry) { return walk().focusEntry(entry); }
    bool openFilmPage()
    {
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + kDialogFilm);
        // The route alone does not show that the page took the keys, so the focus on its play
        // button is waited for as well. Each wait may last 20 seconds, and the second is skipped
        // when the first fails.
        return QTest::qWaitFor([this] { return router().path() == QStringLiteral("/item/") + kDialogFilm; }, 20000)
               && QTest::qWaitFor([this] { return focusedName() == QLatin1String("detailPlayButton"); }, 20000);
    }
    QList<FakeRequest> ratingRequests()
    {
        // Searches the whole log since the start, as these tests never clear it. The path is
        // matched by its end, so whatever stands before /UserItems/ does not matter.
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path.endsWith(QStringLiteral("/UserItems/") + kDialogFilm + QStringLiteral("/Rating")))
                out << r;
        return out;
    }
    // Opens the rating dialog from the Rate button by keys.
    void openRatingDialog()
    {
        if (m_layout == u"phone") {
            // A phone is touched: its row is pressed, not walked.
            QTRY_VERIFY_WITH_TIMEOUT(walk().rowModel(), 10000);
            // The method and its argument type are matched by name at run time, so the type is
            // written with its namespace. A call that found no match would show up in the wait for
            // the dialog below.
            QMetaObject::invokeMethod(walk().rowModel(), "press",
                                      Q_ARG(tarvo::DetailActions::Action, DetailAction::PersonalRating));
        } else {
            // Return goes to whatever has the focus, so the entry must be reached before it is
            // pressed.
            QVERIFY(focusEntry(QStringLiteral("personalRating")));
            key(Qt::Key_Return);
        }
        // Tells that the dialog is visible, not that its first control has the focus; callers that
        // press keys next wait for that themselves.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("personalRatingDialog")), 5000);
    }
    void closeRatingDialog()
    {
        key(Qt::Key_Escape);
        // openRatingDialog waits for this same item to be visible. A dialog still on its way out
        // would satisfy that wait at once, so it must be gone before the next one is opened.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personalRatingDialog")), 5000);
    }
    // The first row of a page's track list ("track-" and its entry key).
    static QQuickItem *firstTrackRow(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        // An item counts as visible only if its parents are too, so rows inside a hidden page are
        // passed over although the search walks through them.
        if (item->isVisible() && item->objectName().startsWith(u"track-"))
            return item;
        // Depth first in child order: the first row is the first in the item tree, whatever its
        // place on screen.
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = firstTrackRow(child))
                return found;
        return nullptr;
    }
    LibraryBrowseViewModel *grid()
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("libraryBrowseScreen"));
        // Null unless the top page is a library grid whose "vm" property holds this type, so waits
        // test grid() before they ask for its state.
        return page ? qobject_cast<LibraryBrowseViewModel *>(page->property("vm").value<QObject *>()) : nullptr;
    }

private slots:
    // The order matters: the server needs its items and address, and the preference file its
    // layout, before the application is built. If a check fails here, Qt Test runs none of the
    // tests but still calls cleanupTestCase.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        json items = json::array();
        // First in the film library by its sort name; its name holds markup.
        items.push_back({{"Id", kDialogFilm.toStdString()}, {"Name", "Night <b>Train</b>"}, {"SortName", "!"},
                         {"Type", "Movie"}, {"MediaType", "Video"}, {"ParentId", kFilms.toStdString()},
                         {"ProductionYear", 2021}, {"RunTimeTicks", 60'000'000'000LL}});
        // Names with tags in them, here and below, show whether a dialog displays a name as it is:
        // the playlist test expects this label with its tags intact.
        items.push_back({{"Id", "dialog-list"}, {"Name", "Road <b>Trip</b>"}, {"Type", "Playlist"},
                         {"IsFolder", true}, {"MediaType", "Video"}});
        // Gives the collection dialog an entry to list.
        items.push_back({{"Id", "dialog-box"}, {"Name", "Heist <i>Films</i>"}, {"Type", "BoxSet"}, {"IsFolder", true}});
        items.push_back({{"Id", kDialogAlbum.toStdString()}, {"Name", "Coast"}, {"Type", "MusicAlbum"},
                         {"AlbumArtist", "The <b>Tides</b>"}});
        // Two tracks of 185 seconds each, at ten million ticks a second, so the album's page has
        // rows to open a sheet from.
        for (int i = 1; i <= 2; ++i)
            items.push_back({{"Id", "dialog-track-" + std::to_string(i)}, {"Name", "Wave <b>" + std::to_string(i) + "</b>"},
                             {"Type", "Audio"}, {"MediaType", "Audio"}, {"ParentId", kDialogAlbum.toStdString()},
                             {"IndexNumber", i}, {"RunTimeTicks", 1'850'000'000LL},
                             {"Artists", json::array({"The <b>Tides</b>"})}});
        m_server->putItems(items);
        // The playlist starts without members; its item above holds just the name and type.
        m_server->detail().playlists[QStringLiteral("dialog-list")] = {};
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        // Written to the preference file before the application is built, so that it starts in
        // this layout.
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (!m_layout.isEmpty())
            QVERIFY(resizeToForm(m_window, m_layout));
        // Comes after the resize for the layout, so a size set here is the one that stays.
        QVERIFY(applyScreenshotSize(m_window));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        // Null when initTestCase stopped before creating it.
        if (m_app)
            m_app->shutdown();
        // Destroyed here, while the server and the temporary folder, both members, still exist.
        m_app.reset();
    }

    // Rate on the film's page: the thumbs dialog with Like focused; Enter
    // sends the like and the dialog closes once the server took it.
    void rateAFilmFromItsPage()
    {
        // The page stays open at the end of this test, and the next one continues on it.
        QVERIFY(openFilmPage());
        // The Rate entry may stand in the row itself or in its overflow, depending on the room, so
        // both lists are searched.
        QTRY_VERIFY_WITH_TIMEOUT((keysOf("firstRow") + keysOf("overflow")).contains(QStringLiteral("personalRating")), 20000);
        openRatingDialog();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("personalRatingLike"), 5000);
        // The film has no rating yet, so there is nothing to clear. starsAndNumbers checks the
        // opposite once a number was saved.
        QVERIFY(!named(QStringLiteral("personalRatingClear")));
        shot(QStringLiteral("rating-thumbs"));
        key(Qt::Key_Return);
        // The request arrives some time after the key, so it is waited for; exactly one must come
        // from one press.
        QTRY_COMPARE_WITH_TIMEOUT(ratingRequests().size(), 1, 10000);
        QCOMPARE(ratingRequests().first().queryValue(QStringLiteral("likes")), std::optional<QString>("true"));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personalRatingDialog")), 10000);
        // Focus is back on the row.
        QTRY_COMPARE_WITH_TIMEOUT(focusedKey(), QStringLiteral("personalRating"), 5000);
    }

    // The stars take Right at once and Save sends the number; the numbers
    // then offer Clear for the rated film (and the glass theme's look, for
    // the screenshots).
    void starsAndNumbers()
    {
        const auto preferences = m_app->registry().get<UserPreferences>();
        // Set before the dialog opens, so that it opens in this style. Awaited, because the dialog
        // is opened right after.
        awaitTask(preferences->set(UserPreferences::personalRatingStyle, pref::PersonalRatingStyle::stars));
        openRatingDialog();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("personalRatingStars"), 5000);
        key(Qt::Key_Right);
        QQuickItem *text = named(QStringLiteral("personalRatingStarText"));
        QVERIFY(text);
        // One press of Right from an empty row is a quarter of a star. On the scale of ten that is
        // 0.25 x 2 = 0.5, the number the server must receive below.
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("0.25 / 5"));
        shot(QStringLiteral("rating-stars"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("personalRatingSave"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personalRatingDialog")), 10000);
        // The body counts only if it holds the rating 0.5; a request without a "Rating" reads as
        // -1 and is passed over. 0.5 has an exact binary form, so comparing with == is sound.
        const auto numberSent = [this] {
            for (const FakeRequest &r : m_server->http().requests())
                if (r.method == "POST" && r.path == QStringLiteral("/UserItems/") + kDialogFilm + QStringLiteral("/UserData")
                    && r.json().value("Rating", -1.0) == 0.5)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(numberSent(), 10000);

        awaitTask(preferences->set(UserPreferences::personalRatingStyle, pref::PersonalRatingStyle::numeric));
        openRatingDialog();
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("personalRatingClear")), 10000);
        // The same rating as the quarter star, now shown out of ten.
        QCOMPARE(named(QStringLiteral("personalRatingNumber"))->property("text").toString(), QStringLiteral("0.5 / 10"));
        shot(QStringLiteral("rating-numeric"));
        closeRatingDialog();
        if (qEnvironmentVariableIsSet("TARVO_E2E_SHOTS")) {
            awaitTask(preferences->set(UserPreferences::visualTheme, pref::VisualThemeId::glass));
            openRatingDialog();
            shot(QStringLiteral("rating-numeric-glass"));
            closeRatingDialog();
            // Leaves the glass theme, so that the screenshots of later tests do not show it.
            awaitTask(preferences->set(UserPreferences::visualTheme, pref::VisualThemeId::velkora));
        }
        // The style is a stored preference and would otherwise stay numeric for the tests that
        // follow.
        awaitTask(preferences->set(UserPreferences::personalRatingStyle, pref::PersonalRatingStyle::thumbs));
    }

    // From a library card's menu: no "Add to Collection" for this user; Add
    // to Playlist, Create New Playlist, a name and Enter make a playlist
    // holding the film.
    void playlistFromALibraryCardMenu()
    {
        router().go(QStringLiteral("/library/") + kFilms);
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->state() == LibraryBrowseState::ready, 20000);
        // A Down sent before the toolbar has the focus would start from somewhere else and miss
        // the first card.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        QVERIFY(!grid()->loadedItems().empty());
        // The sort name "!" puts the film first. This ties card 0, on which the menu opens, to the
        // id the new playlist is checked for.
        QCOMPARE(grid()->loadedItems().front().id(), kDialogFilm);
        // Held, not clicked: the menu opens while the key is down, so the release waits until the
        // menu is there.
        QTest::keyPress(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryContextMenu")), 5000);
        QTest::keyRelease(m_window, Qt::Key_Return);
        // The entry's name carries the enum's number, so the test follows if the values are
        // renumbered.
        const QString addToPlaylist = QStringLiteral("contextAction_%1").arg(int(ItemContextMenuModel::AddToPlaylist));
        QVERIFY(named(addToPlaylist));
        // Checked after an entry of the same menu was found, so it is not missing merely because
        // the menu has yet to appear.
        QVERIFY(!named(QStringLiteral("contextAction_%1").arg(int(ItemContextMenuModel::AddToCollection))));
        // Waits after each Down for the focus to move, so that no press is sent past the entry.
        // Twelve presses are the limit; the comparison below then reports where the focus stopped.
        for (int i = 0; i < 12 && focusedName() != addToPlaylist; ++i) {
            const QString at = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        QCOMPARE(focusedName(), addToPlaylist);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("listDialogCreate"), 5000);
        // The entries come in after the dialog has opened and its create button has the focus.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("listDialogEntry_0")), 10000);
        QQuickItem *entry = named(QStringLiteral("listDialogEntry_0"));
        QCOMPARE(entry->property("label").toString(), QStringLiteral("Road <b>Trip</b>"));
        shot(QStringLiteral("playlist-list"));
        // The focus is still on the create button, so this opens the panel and does not pick the
        // playlist.
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("listCreatePanel")), 5000);
        if (m_layout == u"tv") {
            // The on-screen keyboard's typing belongs to its own tests.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("listCreateName"), 5000);
            shot(QStringLiteral("playlist-create"));
            // The first Escape closes the panel and the second the dialog. The wait between them
            // keeps the second from reaching a panel still closing. No playlist is created in a TV
            // run.
            key(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("listCreatePanel")), 5000);
            key(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("addToListDialog")), 5000);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("listCreateNameField"), 5000);
        for (const QChar c : QStringLiteral("Night list"))
            QTest::keyClick(m_window, c.toLatin1());
        shot(QStringLiteral("playlist-create"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().createdPlaylists.size(), 1, 10000);
        const QString created = m_server->detail().createdPlaylists.first();
        QCOMPARE(QString::fromStdString(m_server->storedItem(created).value("Name", "")), QStringLiteral("Night list"));
        // The film goes in with the creation: the list has one member without a separate step by
        // the user.
        QCOMPARE(m_server->detail().playlists[created].size(), std::size_t(1));
        QCOMPARE(m_server->detail().playlists[created][0].itemId, kDialogFilm);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("addToListDialog")), 5000);
        // The card from which the menu was opened gets the focus back through both the menu and
        // the dialog.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
    }

    // Screenshots only: the collection dialog with its create field, and an
    // album track's sheet.
    void collectionDialogAndTrackSheetOnScreen()
    {
        if (!qEnvironmentVariableIsSet("TARVO_E2E_SHOTS"))
            QSKIP("screenshots only");
        // Called directly, because the card's menu does not offer this action to the signed-in
        // user.
        QVERIFY(m_app->itemDialogs()->addToCollection({kDialogFilm}, m_server->serverId()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("listDialogEntry_0")), 10000);
        shot(QStringLiteral("collection-list"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("listCreatePanel")), 5000);
        shot(QStringLiteral("collection-create"));
        // Back stays with a focused text field: from the buttons it closes.
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("listCreatePanel")), 5000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("addToListDialog")), 5000);

        m_app->openLink(QStringLiteral("tarvotv://open?id=") + kDialogAlbum);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + kDialogAlbum, 20000);
        QQuickItem *track = nullptr;
        // The assignment is the condition: each try searches again, and track keeps the row found
        // last.
        QTRY_VERIFY_WITH_TIMEOUT((track = firstTrackRow(top())), 20000);
        track->forceActiveFocus();
        // A Menu press may come before the row can answer it, so up to three are sent, and no more
        // once an entry of the sheet has the focus.
        for (int i = 0; i < 3 && !focusedName().startsWith(u"trackSheet_"); ++i) {
            key(Qt::Key_Menu);
            (void)QTest::qWaitFor([this] { return focusedName().startsWith(u"trackSheet_"); }, 3000);
        }
        QVERIFY(focusedName().startsWith(u"trackSheet_"));
        shot(QStringLiteral("track-sheet"));
        key(Qt::Key_Escape);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated moc code is included below;
// without it the program does not link.
TARVO_TEST_MAIN(ItemDialogsEndToEndTest)
#include "test_item_dialogs_e2e.moc"
