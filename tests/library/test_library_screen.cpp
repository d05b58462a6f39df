// The library page's screen model without a window: the route's arguments,
// the title, the letter jump with its limit and generations, the backdrop
// after the focus rested, the paging trigger of a focused card, and the
// location a card opens (a folder on the page's own server).

#include "library_fixture.h"

#include "ui/navigation/route_page.h"
#include "ui/screens/browse/library_browse_screen_model.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The callbacks capture this, so a ScreenRig must stay where it was built and outlive the pages
// made from it. The tests declare it first, which destroys the pages before it.
struct ScreenRig {
    LibraryRig rig;
    LibraryBrowseServices services{nullptr};
    QList<QString> backdrops;

    ScreenRig()
    {
        services.preferences = rig.preferences;
        // Passes on the library id, the item types and the favourites flag. A test for a genre or
        // studio page would have to copy those fields here too, or its grid would load without
        // them.
        services.makeViewModel = [this](const LibraryScreenRoute &route) {
            LibraryBrowseRoute browse;
            browse.libraryId = route.libraryId;
            browse.includeItemTypes = route.itemTypes;
            browse.favoritesOnly = route.favoritesOnly;
            return rig.grid(browse);
        };
        services.showBackdrop = [this](const AggregatedItem &item) { backdrops << item.id(); };
        // Kept short so the tests need not wait long, yet long enough that calls made directly
        // after one another fall within one rest.
        services.backdropRest = std::chrono::milliseconds(50);
    }

    // The caller owns the returned model and gets the route through the reference parameter.
    std::unique_ptr<LibraryBrowseScreenModel> page(QVariantMap args, RoutePage *&route)
    {
        RoutePage::Data data;
        data.screen = QStringLiteral("LibraryBrowseScreen");
        data.args = std::move(args);
        route = new RoutePage(data, &services);
        auto model = std::make_unique<LibraryBrowseScreenModel>(&services);
        // Setting the route is what brings the page to life: the tests find a view model right
        // after it and wait for the ready state without calling load themselves.
        model->setRoute(route);
        return model;
    }
};

} // namespace

class LibraryScreenTest : public QObject {
    Q_OBJECT

private slots:
    void routeArguments()
    {
        const LibraryScreenRoute songs = LibraryBrowseScreenModel::routeFromArgs(
            {{"libraryId", "lib"}, {"serverId", "s1"}, {"itemTypes", QStringList{"Audio"}}, {"favoritesOnly", false}});
        QCOMPARE(songs.libraryId, QStringLiteral("lib"));
        QCOMPARE(songs.serverId, std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(songs.itemTypes, std::optional<QStringList>(QStringList{QStringLiteral("Audio")}));
        // Two ways of saying nothing are covered: itemTypes is present but holds a null pointer,
        // serverId is missing altogether. Both must become nullopt and not an empty list or
        // string.
        const LibraryScreenRoute studio = LibraryBrowseScreenModel::routeFromArgs(
            {{"libraryId", QString()}, {"studioName", "Acme"}, {"itemTypes", QVariant::fromValue(nullptr)}});
        QCOMPARE(studio.studioName, std::optional<QString>(QStringLiteral("Acme")));
        QCOMPARE(studio.itemTypes, std::nullopt);
        QCOMPARE(studio.serverId, std::nullopt);
    }

    void titleAndLayout_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<LibraryBrowseScreenModel::Layout>("layout");
        using Layout = LibraryBrowseScreenModel::Layout;
        QTest::newRow("library") << QVariantMap{{"libraryId", "lib"}} << "Library lib" << Layout::Vertical;
        // The library holds 20 movies and no songs, so the page becomes ready with nothing to
        // show, hence the Empty layout.
        QTest::newRow("songs") << QVariantMap{{"libraryId", "lib"}, {"itemTypes", QStringList{"Audio"}}} << "Songs" << Layout::Empty;
        // With both restrictions set, the title names the favourites and not the item type.
        QTest::newRow("favourites win") << QVariantMap{{"libraryId", "lib"}, {"itemTypes", QStringList{"Audio"}}, {"favoritesOnly", true}}
                                        << "Favorites" << Layout::Empty;
    }

    void titleAndLayout()
    {
        QFETCH(QVariantMap, args);
        QFETCH(QString, title);
        QFETCH(LibraryBrowseScreenModel::Layout, layout);
        ScreenRig s;
        s.rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 20));
        RoutePage *route = nullptr;
        auto page = s.page(args, route);
        QVERIFY(page->viewModel());
        // The title and layout are read only once the load is over, since both depend on what it
        // brought.
        QTRY_COMPARE_WITH_TIMEOUT(page->viewModel()->state(), LibraryBrowseState::ready, 10000);
        QCOMPARE(page->title(), title);
        QCOMPARE(page->layout(), layout);
    }

    void focusPagesAndBackdrop()
    {
        ScreenRig s;
        // 200 titles leave plenty beyond the first page of 75, so a missing request cannot be put
        // down to the end of the list.
        s.rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 200));
        RoutePage *route = nullptr;
        auto page = s.page({{"libraryId", "lib"}}, route);
        LibraryBrowseViewModel *vm = page->viewModel();
        QTRY_COMPARE_WITH_TIMEOUT(vm->state(), LibraryBrowseState::ready, 10000);
        QCOMPARE(page->cardModel()->count(), 75);
        s.rig.forget();
        // The 13th card from the end asks for nothing; the 12th asks for the next page.
        page->cardFocused(75 - 13);
        page->cardFocused(75 - 14);
        QCOMPARE(vm->isLoadingMore(), false);
        // Index 63, with 11 cards after it. The load has to start within this call, as the next
        // line checks without waiting.
        page->cardFocused(75 - 12);
        QVERIFY(vm->isLoadingMore());
        // The second page is smaller than the first: 75 + 48 = 123.
        QTRY_COMPARE_WITH_TIMEOUT(page->cardModel()->count(), 123, 10000);
        // The backdrop follows only the card the focus rested on; the header's item at once.
        QCOMPARE(vm->focusedItemId(), vm->loadedItems()[75 - 12].id());
        // Three cards were focused, but the first two were left before the 50 ms were up, so a
        // single backdrop is shown.
        QTRY_COMPARE_WITH_TIMEOUT(s.backdrops.size(), 1, 5000);
        QCOMPARE(s.backdrops.first(), vm->loadedItems()[75 - 12].id());
        // The end of a hover clears the header's item even though that item came from another
        // card.
        page->cardHovered(3, false);
        QCOMPARE(vm->focusedItemId(), QString());
    }

    void letterJumps()
    {
        ScreenRig s;
        // Titles 0 to 59 are "Alpha 1000" to "Alpha 1059" and 60 to 119 are "Bravo 1060" to "Bravo
        // 1119". All numbers have four digits, so sorting as text keeps the generated order and
        // the first B sits at index 60.
        s.rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 120,
                                               [](json &item, int i) {
                                                   const std::string name = (i < 60 ? "Alpha " : "Bravo ") + std::to_string(1000 + i);
                                                   item["Name"] = item["SortName"] = name;
                                               }));
        RoutePage *route = nullptr;
        auto page = s.page({{"libraryId", "lib"}}, route);
        QTRY_COMPARE_WITH_TIMEOUT(page->viewModel()->state(), LibraryBrowseState::ready, 10000);
        // The spy is attached after the load, so only scrolls caused by letter jumps are counted.
        QSignalSpy scrolls(page.get(), &LibraryBrowseScreenModel::scrollToIndex);
        // Two letters in quick succession: only the second scrolls.
        page->jumpToLetter(QStringLiteral("A"));
        page->jumpToLetter(QStringLiteral("B"));
        // Busy is set within the call, so the page can show its layer before any answer arrives.
        QVERIFY(page->letterJumpBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!page->letterJumpBusy(), 10000);
        QCOMPARE(scrolls.count(), 1);
        // Index 60 belongs to B. A scroll from the overtaken jump to A would have gone to 0.
        QCOMPARE(scrolls.first().first().toInt(), 60);
        // "#": no title begins outside A-Z: the busy layer goes, nothing scrolls.
        page->jumpToLetter(QStringLiteral("#"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->letterJumpBusy(), 10000);
        QCOMPARE(scrolls.count(), 1);

        // A loading step that does not answer within the limit counts as not found.
        s.services.letterJumpLimit = std::chrono::milliseconds(200);
        auto again = s.page({{"libraryId", "lib"}}, route);
        QTRY_COMPARE_WITH_TIMEOUT(again->viewModel()->state(), LibraryBrowseState::ready, 10000);
        // The next items request is received but not answered. No loaded title begins with Z and
        // 45 of the 120 are still to come, so the jump has to load on and runs into this hold.
        const auto held = s.rig.server.http().hold("GET", QStringLiteral("/Items$"), 1);
        QSignalSpy later(again.get(), &LibraryBrowseScreenModel::scrollToIndex);
        again->jumpToLetter(QStringLiteral("Z"));
        QTRY_VERIFY_WITH_TIMEOUT(!again->letterJumpBusy(), 5000);
        // Giving up ends the busy state without scrolling anywhere.
        QCOMPARE(later.count(), 0);
        // Lets the held request finish before the rig is torn down.
        held->releaseAll();
    }

    void cardsOpenTheirPages()
    {
        ScreenRig s;
        // One folder and one video, so both kinds of location can be checked on one page.
        s.rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("homevideos"), QStringLiteral("Video"), 2,
                                               [](json &item, int i) {
                                                   if (i == 0) {
                                                       item["Type"] = "Folder";
                                                       item["IsFolder"] = true;
                                                   }
                                               }));
        RoutePage *route = nullptr;
        auto page = s.page({{"libraryId", "lib"}, {"serverId", "other-server"}}, route);
        QTRY_COMPARE_WITH_TIMEOUT(page->viewModel()->state(), LibraryBrowseState::ready, 10000);
        QCOMPARE(page->cardModel()->count(), 2);
        // Looks up which of the two cards is the folder instead of relying on the sort order; 1 -
        // folder is then the video.
        int folder = page->cardModel()->at(0).itemType == QLatin1String("Folder") ? 0 : 1;
        // A folder opens in the folder browser on the page's own server.
        QCOMPARE(page->locationOf(folder), QStringLiteral("/folder/lib-00000?serverId=other-server"));
        QVERIFY(page->locationOf(1 - folder).startsWith(QStringLiteral("/item/lib-00001")));
        // An index past the last card gives an empty location.
        QCOMPARE(page->locationOf(5), QString());

        // Closed with true, the page opened from a card reloads the grid; with anything else it does not.
        s.rig.forget();
        RoutePage::Data opened;
        opened.screen = QStringLiteral("ItemDetailScreen");
        auto *detail = new RoutePage(opened, &s.services);
        page->watchOpened(detail);
        auto *other = new RoutePage(opened, &s.services);
        page->watchOpened(other);
        // The text "true" is not the boolean true. A result converted loosely to bool would reload
        // here.
        other->markClosed(QStringLiteral("true"));
        QCOMPARE(page->viewModel()->state(), LibraryBrowseState::ready);
        detail->markClosed(true);
        // The reload starts within markClosed, so the loading state can be checked at once. That
        // is also what gives the earlier check for ready its meaning.
        QCOMPARE(page->viewModel()->state(), LibraryBrowseState::loading);
        QTRY_COMPARE_WITH_TIMEOUT(page->viewModel()->state(), LibraryBrowseState::ready, 10000);
        // Two pages were closed but only one asked for a reload, so exactly one request may have
        // gone out since forget().
        QCOMPARE(s.rig.pageRequests().size(), 1);
    }
};

TARVO_TEST_GUILESS_MAIN(LibraryScreenTest)
#include "test_library_screen.moc"
