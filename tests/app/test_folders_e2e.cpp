// The folder browser as main composes it, against the loopback fake server,
// after a sign-in by keys: a folder opened from a library grid, walked down
// into a subfolder and back up by its breadcrumb trail, with keys only; the
// top level of "/folders"; the genre grid of the whole server, a genre
// opened by keys; the favourites by type, a card opened by keys. One
// application per process.

#include "frame_counter.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "ui/screens/browse/folder_browse_screen_model.h"
#include "ui/screens/browse/favorites_screen_model.h"
#include "ui/screens/browse/genre_grid_screen_model.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_server_frames.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// Runs every slot against one application, one window and one signed-in session, which
// initTestCase builds and cleanupTestCase takes down. Each test first sets its own route, so a
// page left open by an earlier slot does not matter. Keys go to the window, and results are read
// back from the router's path, the focused item's name and the models found on the router's
// current page. Those lookups start afresh from the current page on each call, because navigation
// changes it, and mostly sit inside polling checks that tolerate null until the page is there.
class FolderEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the temporary folder and before the application, so that members destroyed in
    // reverse order would also end the application first, then the server, then the folder.
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    // Set by initTestCase from the started application and never deleted here; the helpers that
    // send keys or take shots need it.
    QQuickWindow *m_window = nullptr;
    // Form name from the environment. It prefixes the shots' file names and decides which
    // form-dependent checks run.
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    // Root item of the router's current page, or null when there is no page. The page lookups
    // below begin here, so they do not search the whole window.
    QQuickItem *top() const
    {
        // router() is not a const method, so the cast lets the const lookups use it; nothing is
        // changed through it.
        RoutePage *page = const_cast<FolderEndToEndTest *>(this)->router().currentPage();
        return page ? page->item() : nullptr;
    }
    // Finds visible items only, so a negated check on it says that nothing by that name is shown,
    // not that the object is gone.
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(top(), name); }
    // Null whenever another page is on top, which is why the polls test folders() before they read
    // its body. The model is found as a QObject descendant of the page item.
    FolderBrowseScreenModel *folders() const
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("folderBrowseScreen"));
        return page ? page->findChild<FolderBrowseScreenModel *>() : nullptr;
    }
    // Unlike the folder page, the library page hands out its model through its "vm" property. A
    // property holding another type gives null through the cast.
    LibraryBrowseViewModel *grid() const
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("libraryBrowseScreen"));
        return page ? qobject_cast<LibraryBrowseViewModel *>(page->property("vm").value<QObject *>()) : nullptr;
    }
    // Sends the keys back to back without waiting for the focus to follow; callers poll the
    // focused name afterwards.
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    // The same child lookup as folders(), for a page name and a model type chosen by the caller.
    template <class Model>
    Model *findChildModel(const QString &pageName) const
    {
        QQuickItem *page = findNamedItem(top(), pageName);
        return page ? page->findChild<Model *>() : nullptr;
    }
    // Labels of the breadcrumb trail from the root down. Without a folder page the list is empty,
    // so a polled comparison just tries again.
    QStringList crumbs() const
    {
        QStringList labels;
        if (FolderBrowseScreenModel *f = folders()) {
            for (const FolderCrumbRow &row : f->crumbModel()->rows())
                labels << row.label;
        }
        return labels;
    }
    // Waits until the window draws no new frame for 400 ms. The limit of 60 rounds ends the wait
    // even when an animation never stops.
    void settle()
    {
        for (int i = 0; i < 60; ++i) {
            test::FrameCounter frame(m_window);
            if (!frame.waitForNext(400))
                break;
        }
    }
    // With TARVO_FOLDER_SHOTS naming a folder, saves the window as <form>_<name>.png.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_FOLDER_SHOTS");
        // An ordinary run leaves here before settle(), so no test may count on shot() to let the
        // page come to rest.
        if (folder.isEmpty())
            return;
        settle();
        QDir().mkpath(folder);
        m_window->grabWindow().save(QDir(folder).filePath(m_form + QLatin1Char('_') + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        // Under "homes" lie a video, the folder "extras" and the two favourites; "extras" holds
        // "featurettes", a video and a film; "featurettes" holds one video. The tests rely on
        // these ids, names and types: the trail, the card order and the "Series: 1" tab all follow
        // from them.
        m_server->putItems(json::array({
            json{{"Id", "homes"}, {"Name", "Home Videos"}, {"Type", "CollectionFolder"}, {"CollectionType", "homevideos"},
                 {"IsFolder", true}},
            json{{"Id", "party"}, {"Name", "Birthday"}, {"SortName", "Birthday"}, {"Type", "Video"}, {"ParentId", "homes"}},
            json{{"Id", "extras"}, {"Name", "Extras"}, {"SortName", "Extras"}, {"Type", "Folder"}, {"IsFolder", true},
                 {"ParentId", "homes"}, {"ChildCount", 2}},
            json{{"Id", "featurettes"}, {"Name", "Featurettes"}, {"Type", "Folder"}, {"IsFolder", true},
                 {"ParentId", "extras"}},
            json{{"Id", "clip1"}, {"Name", "Making Of"}, {"SortName", "Making Of"}, {"Type", "Video"}, {"ParentId", "extras"}},
            json{{"Id", "bonus"}, {"Name", "Gala Cut"}, {"SortName", "Gala Cut"}, {"Type", "Movie"}, {"ParentId", "extras"}},
            json{{"Id", "clip2"}, {"Name", "Set Tour"}, {"Type", "Video"}, {"ParentId", "featurettes"}},
            json{{"Id", "favfilm"}, {"Name", "Favourite Film"}, {"Type", "Movie"}, {"ParentId", "homes"},
                 {"ProductionYear", 1999}, {"UserData", {{"IsFavorite", true}}}},
            json{{"Id", "favshow"}, {"Name", "Favourite Show"}, {"Type", "Series"}, {"ParentId", "homes"},
                 {"ProductionYear", 2015}, {"Status", "Continuing"}, {"OfficialRating", "TV-14"},
                 {"BackdropImageTags", json::array({"favshow-backdrop"})}, {"UserData", {{"IsFavorite", true}}}},
        }));
        m_form = formFromEnvironment("TARVO_FOLDER_SHOT_FORM");
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        // Written before the application is constructed, so the layout is already in its
        // preference file when it starts. "desktop" is passed as an empty string.
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        // The window is resized only when a form was asked for by the variable; otherwise it keeps
        // the size it started with.
        if (qEnvironmentVariableIsSet("TARVO_FOLDER_SHOT_FORM"))
            QVERIFY(resizeToForm(m_window, m_form));
        // The later tests open server pages directly by route, so all of them need this sign-in to
        // have succeeded.
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        // Qt Test calls this slot even when initTestCase failed, possibly before the application
        // was made.
        if (m_app)
            m_app->shutdown();
        // Destroyed here, while the fake server and the temporary folder still exist.
        m_app.reset();
    }

    void topLevelListsTheLibraries()
    {
        router().go(QStringLiteral("/folders"));
        QTRY_VERIFY_WITH_TIMEOUT(folders() && folders()->body() == FolderBrowseScreenModel::Body::Grid, 20000);
        // At the top level the trail is its root alone.
        QCOMPARE(crumbs(), QStringList{"Folders"});
        // "homes" is the only library among the items put by initTestCase, so this count also
        // depends on the other libraries the fake server offers.
        QCOMPARE(folders()->cardModel()->rows().size(), 3);
        // No key was sent: the page itself must give its first card the focus.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCard_0"), 10000);
        shot(QStringLiteral("folders_top"));
    }

    // From a home videos library's grid into "Extras", down into "Featurettes", and back
    // up to "Extras" by its chip.
    void folderFromALibraryGridDownAndUp()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        router().go(QStringLiteral("/library/homes"));
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->state() == LibraryBrowseState::ready, 20000);
        // The card's position is looked up, not assumed, since it depends on how the grid orders
        // the four children of "homes". With "Birthday" alone before it, at is 1 and one Right
        // press is enough.
        int at = -1;
        for (int i = 0; i < int(grid()->loadedItems().size()); ++i) {
            if (grid()->loadedItems()[std::size_t(i)].id() == QLatin1String("extras"))
                at = i;
        }
        // Still -1 if "extras" is not among the items loaded so far.
        QVERIFY(at >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 10000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        // One step at a time, waiting for each card to take the focus before the next key. With at
        // = 2 the focus goes from libraryCard_0 to libraryCard_1 and then libraryCard_2.
        for (int i = 0; i < at; ++i) {
            press(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_%1").arg(i + 1), 5000);
        }
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/folder/extras"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(folders() && folders()->body() == FolderBrowseScreenModel::Body::Grid, 20000);
        // The trail names the library between the root and the folder, although the folder was
        // opened from the library's grid and not from "/folders".
        QCOMPARE(crumbs(), (QStringList{"Folders", "Home Videos", "Extras"}));
        QCOMPARE(folders()->cardModel()->rows().first().title, QStringLiteral("Featurettes"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCard_0"), 10000);
        shot(QStringLiteral("folder_level"));
        // A folder's card has no menu actions: the menu key opens nothing. The
        // film beside it opens its menu; Back closes it.
        press(Qt::Key_Menu);
        // The absence is checked directly after the key; the focus still on the card is the second
        // sign that no menu took over.
        QVERIFY(!named(QStringLiteral("folderContextMenu")));
        QCOMPARE(focusedName(), QStringLiteral("folderCard_0"));
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCard_1"), 5000);
        press(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("folderContextMenu")), 5000);
        press(Qt::Key_Escape);
        // The menu has to be gone before the focus is checked, and the focus must return to the
        // card that opened it, not to the first one.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("folderContextMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCard_1"), 5000);
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCard_0"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/folder/featurettes"), 10000);
        // Polled, unlike the first trail check, because the path can change before the new page
        // has its crumbs.
        QTRY_COMPARE_WITH_TIMEOUT(crumbs(), (QStringList{"Folders", "Home Videos", "Extras", "Featurettes"}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCard_0"), 10000);
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCrumb_0"), 5000);
        // The trail is Folders (0), Home Videos (1), Extras (2), Featurettes (3), so two steps
        // right from the first chip reach "Extras".
        press(Qt::Key_Right, 2);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("folderCrumb_2"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/folder/extras"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(crumbs(), (QStringList{"Folders", "Home Videos", "Extras"}), 20000);
        // The chip replaced the stack: nothing to go back to.
        QVERIFY(!router().canPop());
    }

    // "/genres": the server's genres as cards; select opens the genre's grid.
    void genreGridOpensAGenreByKeys()
    {
        router().go(QStringLiteral("/genres"));
        GenreGridScreenModel *genres = nullptr;
        // The assignment is inside the polled condition, so each try looks the model up again; the
        // pointer kept is the one whose body was already the grid.
        QTRY_VERIFY_WITH_TIMEOUT((genres = findChildModel<GenreGridScreenModel>(QStringLiteral("allGenresScreen")))
                                     && genres->body() == GenreGridScreenModel::Body::Grid,
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("genreCard_0"), 10000);
        QQuickItem *title = named(QStringLiteral("genresTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("All Genres"));
        // Plain text keeps a title with markup characters in it from being rendered as rich text.
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("genres"));
        // Once the focus rested on a genre, its picture is behind the page.
        if (m_form != QLatin1String("phone")) {
            // The picture expected for a card: its backdrop, or its own image when it has none. An
            // index past the end yields an empty row and so an empty address, which the poll below
            // waits out.
            const auto picture = [genres](int i) {
                const GenreCardRow card = genres->cardModel()->rows().value(i);
                return card.backdropUrl.isEmpty() ? card.imageUrl : card.backdropUrl;
            };
            // Waits for the address before moving the focus; otherwise an empty expected value
            // could match a backdrop with no source.
            QTRY_VERIFY_WITH_TIMEOUT(!genres->viewModel()->isLoading() && !picture(1).isEmpty(), 20000);
            press(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("genreCard_1"), 5000);
            QQuickItem *backdrop = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((backdrop = named(QStringLiteral("browsingBackdrop")))
                                         && backdrop->property("source").toString() == picture(1),
                                     10000);
            // Returns to the first card, where the menu and Up checks below begin.
            press(Qt::Key_Left);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("genreCard_0"), 5000);
        }
        // The menu has no action for a genre: the menu key opens nothing.
        press(Qt::Key_Menu);
        QVERIFY(!named(QStringLiteral("genreContextMenu")));
        QCOMPARE(focusedName(), QStringLiteral("genreCard_0"));
        // Up from the first row reaches Home; beside it the display settings
        // open the settings panel, and Back closes it over the page.
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("genresHome"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("genresDisplaySettings"), 5000);
        QCOMPARE(named(QStringLiteral("genresDisplaySettings"))->property("tooltip").toString(), QStringLiteral("Display Settings"));
        press(Qt::Key_Return);
        QObject *panel = nullptr;
        // Searched from the window rather than the top page, and polled for "opened", since the
        // object may exist while the panel is closed.
        QTRY_VERIFY_WITH_TIMEOUT((panel = m_window->findChild<QObject *>(QStringLiteral("settingsSheet")))
                                     && panel->property("opened").toBool(),
                                 10000);
        shot(QStringLiteral("genres_settings"));
        press(Qt::Key_Escape);
        // Waits on "visible" so that the panel has left the screen before the next key goes to the
        // page.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->property("visible").toBool(), 10000);
        QCOMPARE(router().path(), QStringLiteral("/genres"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("genreCard_0"), 5000);
        // Copied before Return, because the genre grid's model may not outlive the navigation.
        const QString first = genres->cardModel()->rows().first().name;
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/genre/")), 10000);
        // The genre's id travels in the query, so it is looked for in the full location and not in
        // the path.
        QVERIFY(router().location().contains(QStringLiteral("genreId=")));
        QVERIFY(!first.isEmpty());
    }

    // "/favorites": one tab per type; Down from the tabs to the first card,
    // select opens it; Right on the tabs shows the next type.
    void favouritesByKeys()
    {
        router().go(QStringLiteral("/favorites"));
        FavoritesScreenModel *favorites = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((favorites = findChildModel<FavoritesScreenModel>(QStringLiteral("favoritesScreen")))
                                     && favorites->body() == FavoritesScreenModel::Body::Tabs,
                                 20000);
        QVERIFY(favorites->tabLabels().contains(QStringLiteral("Series: 1")));
        // The tab bar has the focus as a whole, so moving between tabs shows in selectedTab() and
        // not in the focused name.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("favoritesTabs"), 10000);
        shot(QStringLiteral("favorites"));
        const QString firstTab = favorites->tabLabels().value(0);
        // Only the label's beginning is checked, which leaves the number of favourite films open.
        QVERIFY(firstTab.startsWith(QStringLiteral("Movies: ")));
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(favorites->selectedTab(), 1, 5000);
        // Tab 1 is Series, whose one favourite is "favshow". While the rows are being exchanged
        // value(0) may give an empty row, and the poll goes on.
        QTRY_COMPARE_WITH_TIMEOUT(favorites->cardModel()->rows().value(0).title, QStringLiteral("Favourite Show"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("favoriteCard_0"), 5000);
        if (m_form != QLatin1String("phone")) {
            // The header's panel names the focused card with its metadata line;
            // once the focus rested, its backdrop is behind the page.
            QQuickItem *title = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((title = named(QStringLiteral("focusedItemHudTitle")))
                                         && title->property("text").toString() == QLatin1String("Favourite Show"),
                                     5000);
            QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
            QQuickItem *status = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((status = named(QStringLiteral("focusedItemHudStatus"))), 5000);
            // Comes from the "Status" that initTestCase gave "favshow"; the rating checked next
            // has its "OfficialRating" to show.
            QCOMPARE(status->property("label").toString(), QStringLiteral("Continuing"));
            QVERIFY(named(QStringLiteral("focusedItemHudRating")));
            QQuickItem *backdrop = nullptr;
            // Only "favshow" has this text in its id and its backdrop tag, so a picture of another
            // item does not pass.
            QTRY_VERIFY_WITH_TIMEOUT((backdrop = named(QStringLiteral("browsingBackdrop")))
                                         && backdrop->property("source").toString().contains(QLatin1String("favshow")),
                                     10000);
            shot(QStringLiteral("favorites_focused"));
        }
        // The context-menu key opens the card's menu; Back closes it and the
        // card has the focus again.
        press(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("favoritesContextMenu")), 5000);
        QVERIFY(named(QStringLiteral("cardContextMenu")));
        shot(QStringLiteral("favorites_menu"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("favoritesContextMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("favoriteCard_0"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/item/favshow"), 10000);
    }

    // Pages drawn without a toolbar (the folders, search) are left by a
    // click on their round arrow, back to home below them; a TV's remote has
    // its Back key and such a page shows no arrow there.
    void pageLeftByItsArrow_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        // The row's tag also names its shot, here "folders_back".
        QTest::newRow("folders") << QStringLiteral("/folders") << QStringLiteral("folderBrowseScreen");
        QTest::newRow("folder") << QStringLiteral("/folder/extras") << QStringLiteral("folderBrowseScreen");
        QTest::newRow("search") << QStringLiteral("/search") << QStringLiteral("searchScreen");
    }
    void pageLeftByItsArrow()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        // Pushed, not gone to, so home stays beneath the page and there is something for the arrow
        // to go back to.
        router().push(location);
        QTRY_VERIFY_WITH_TIMEOUT(named(screen), 20000);
        QVERIFY(router().canPop());
        QQuickItem *back = nullptr;
        if (m_form == QLatin1String("tv")) {
            // Meaningful only because the page is already visible by now; an absent arrow on a
            // page not yet shown would prove nothing.
            QVERIFY(!named(QStringLiteral("floatingBackButton")));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT((back = named(QStringLiteral("floatingBackButton"))), 10000);
        // Inside the window, above what the page shows at its top.
        const QRectF arrow = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
        // The whole rectangle has to fit, not just its corner; the message gives the position on
        // failure.
        QVERIFY2(QRectF(0, 0, m_window->width(), m_window->height()).contains(arrow),
                 qPrintable(QStringLiteral("%1,%2").arg(arrow.x()).arg(arrow.y())));
        // The topmost named item differs by page: the search field on search, the first chip on
        // the folder pages.
        const QString firstName = screen == QLatin1String("searchScreen") ? QStringLiteral("searchField")
                                                                           : QStringLiteral("folderCrumb_0");
        QQuickItem *first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = named(firstName)), 20000);
        // The edges may touch: an arrow ending at y = 52 passes with the first item at 52 and
        // fails with it at 51.
        QVERIFY2(arrow.bottom() <= first->mapToScene(QPointF(0, 0)).y(), qPrintable(QString::number(arrow.bottom())));
        shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("_back"));
        // Clicked once the page has come to rest (it slides in).
        const auto centre = [back] { return back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint(); };
        // The centre is passed as a function so that it is measured anew while the page moves, and
        // once more for the click itself.
        QVERIFY(waitUntilHeldStill(m_window, centre, [] { return true; }));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre());
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        // The path alone could change while the old page stays on view, so the screen must be gone
        // from the top page as well.
        QVERIFY(!named(screen));
    }
};

// The class is declared in this source file with Q_OBJECT, so its generated meta-object code has
// to be included after it, below.
TARVO_TEST_MAIN(FolderEndToEndTest)
#include "test_folders_e2e.moc"
