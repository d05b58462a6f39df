// The favourites' view model against the loopback fake server: one list per
// type or one grid, paging with and without totals, the simpler retry after
// a server error, settings that change nothing, and an older load that
// answers last.

#include "data/viewmodels/favorites_view_model.h"
#include "preference/user_preferences.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// A signed-in fake server whose library starts without favourites. Tests add their own items,
// preferences and faults first, then build the view model and read back the requests the server
// recorded.
struct FavoritesRig : SignedInFakeServer {
    FavoritesRig() : SignedInFakeServer(FakeFlavour::jellyfin)
    {
        // The demo library's own favourites are taken away: each test names its own.
        json cleared = json::array();
        // Changed copies are gathered first and stored after the loop, so the library is not
        // altered while it is being walked. The item itself stays; only its favourite mark is
        // cleared.
        for (const json &item : server.library()["Items"]) {
            if (item.contains("UserData") && item["UserData"].value("IsFavorite", false)) {
                json copy = item;
                copy["UserData"]["IsFavorite"] = false;
                cleared.push_back(copy);
            }
        }
        server.putItems(cleared);
    }
    // The view model is built on the rig's own client and preferences. A preference set through
    // the rig before the load therefore decides which view and sort that load uses.
    std::unique_ptr<FavoritesViewModel> viewModel()
    {
        FavoritesCollaborators c;
        c.client = client;
        c.preferences = preferences;
        return std::make_unique<FavoritesViewModel>(std::move(c));
    }
    void favourites(const char *type, int count, const char *prefix)
    {
        json items = json::array();
        // Ids are the prefix plus an index: count 3 with "m" gives m0, m1 and m2. Two calls in one
        // test need different prefixes, or their ids would collide.
        for (int i = 0; i < count; ++i)
            items.push_back(json{{"Id", std::string(prefix) + std::to_string(i)},
                                 {"Name", std::string(prefix) + " " + std::to_string(i)}, {"Type", type},
                                 {"UserData", {{"IsFavorite", true}}}});
        server.putItems(items);
    }
    // The requests for lists of items, in the order they were recorded, which is why tests can
    // read first() and last() as the earliest and latest page. The closing $ leaves out paths that
    // go on after Items.
    QList<FakeRequest> pages() const { return requests(QStringLiteral("/Users/[^/]+/Items$")); }
};

// A page answer that deliberately has no total, so the view model has to work out from the page's
// length whether more follows. page(10, 75) holds ten movies, f75 to f84, and so continues
// page(75, 0) without repeating an id.
json page(int count, int from)
{
    json items = json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(json{{"Id", "f" + std::to_string(from + i)}, {"Name", "Fav " + std::to_string(from + i)}, {"Type", "Movie"}});
    return json{{"Items", items}};
}

} // namespace

class TestFavoritesViewModel : public QObject {
    Q_OBJECT

private slots:
    // Nine types asked at once, 30 each; only types with favourites show, and
    // the header counts what is loaded.
    void oneListPerType()
    {
        FavoritesRig rig;
        rig.favourites("Movie", 3, "m");
        rig.favourites("Series", 2, "s");
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        QCOMPARE(vm->state(), FavoritesState::ready);
        QCOMPARE(vm->visibleTypes(), (QStringList{"Movie", "Series"}));
        // 3 movies and 2 series make 5; the seven empty lists add nothing.
        QCOMPARE(vm->totalCount(), 5);
        QCOMPARE(rig.pages().size(), 9);
        QStringList types;
        for (const FakeRequest &r : rig.pages()) {
            // A missing parameter becomes an empty string, so it shows up as a failed comparison.
            // The flag below is lowercased because "True" and "true" are equally good.
            types << r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
            QCOMPARE(r.queryValue(QStringLiteral("Limit")).value_or(QString()), QStringLiteral("30"));
            QCOMPARE(r.queryValue(QStringLiteral("IsFavorite")).value_or(QString()).toLower(), QStringLiteral("true"));
        }
        // Both lists are sorted because the requests are made together and their order of arrival
        // is not part of the promise. What counts is that each type was asked for once.
        types.sort();
        QStringList expected = FavoritesViewModel::typeOrder();
        expected.sort();
        QCOMPARE(types, expected);
    }

    void noFavourites()
    {
        FavoritesRig rig;
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        QCOMPARE(vm->state(), FavoritesState::ready);
        QVERIFY(vm->visibleTypes().isEmpty());
        // The grid has to treat an empty library the same way as the lists do: ready with nothing
        // in it, not an error.
        awaitTask(vm->setViewStyle(pref::FavoritesViewStyle::library));
        QCOMPARE(vm->state(), FavoritesState::ready);
        QVERIFY(vm->gridItems().empty());
    }

    // Without totals the grid pages while pages come back full.
    void gridWithoutTotals()
    {
        FavoritesRig rig;
        awaitTask(rig.preferences->set(PreferenceDeclarations::favoritesViewStyle, pref::FavoritesViewStyle::library));
        // The fault added last is used first, so the short second page is registered before the
        // full first one. Each serves a single request; swapped, the first load would get 10 items
        // and stop there.
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(page(10, 75)), 1);
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(page(75, 0)), 1);
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        QCOMPARE(int(vm->gridItems().size()), 75);
        // With no total from the server, a full page of 75 counts as 75 + 1. The extra one stands
        // for "there is more" and keeps loadMoreGrid willing to ask.
        QCOMPARE(vm->gridTotal(), 76);
        QCOMPARE(rig.pages().first().queryValue(QStringLiteral("Limit")).value_or(QString()), QStringLiteral("75"));
        awaitTask(vm->loadMoreGrid());
        const FakeRequest next = rig.pages().last();
        QCOMPARE(next.queryValue(QStringLiteral("StartIndex")).value_or(QString()), QStringLiteral("75"));
        // Later pages are smaller than the first: 48 against 75. The 10 items that come back are
        // fewer than 48, so the end is known and the total settles at 75 + 10 = 85.
        QCOMPARE(next.queryValue(QStringLiteral("Limit")).value_or(QString()), QStringLiteral("48"));
        QCOMPARE(int(vm->gridItems().size()), 85);
        QCOMPARE(vm->gridTotal(), 85);
        // 85 loaded of 85, so this call must return without a third request.
        awaitTask(vm->loadMoreGrid());
        QCOMPARE(rig.pages().size(), 2);
    }

    // A 500 with a folder-first sort: asked by name without a total.
    void serverErrorRetry()
    {
        FavoritesRig rig;
        awaitTask(rig.preferences->set(PreferenceDeclarations::favoritesViewStyle, pref::FavoritesViewStyle::library));
        awaitTask(rig.preferences->set(UserPreferences::librarySortBy(QStringLiteral("favorites")), pref::LibrarySortBy::foldersFirst));
        rig.favourites("Movie", 2, "m");
        // The failure is used up by one request; the retry reaches the real library and finds the
        // two movies.
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(json::object(), 500), 1);
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        QCOMPARE(vm->state(), FavoritesState::ready);
        QCOMPARE(int(vm->gridItems().size()), 2);
        QCOMPARE(rig.pages().first().queryValue(QStringLiteral("SortBy")).value_or(QString()), QStringLiteral("IsFolder,SortName"));
        QCOMPARE(rig.pages().last().queryValue(QStringLiteral("SortBy")).value_or(QString()), QStringLiteral("SortName"));
        QCOMPARE(rig.pages().last().queryValue(QStringLiteral("EnableTotalRecordCount")).value_or(QString()).toLower(),
                 QStringLiteral("false"));
    }

    // The grid's failure is the page's error; 404 is not retried.
    void gridFailure()
    {
        FavoritesRig rig;
        awaitTask(rig.preferences->set(PreferenceDeclarations::favoritesViewStyle, pref::FavoritesViewStyle::library));
        // Nothing is retried here, so one recorded request is the proof: a second attempt would be
        // recorded too, whatever its answer.
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(json::object(), 404));
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        QCOMPARE(vm->state(), FavoritesState::error);
        // The server did answer, so this must not be reported as a connection problem.
        QVERIFY(!vm->isNetworkError());
        QCOMPARE(rig.pages().size(), 1);
    }

    // Choosing what is chosen already starts no load; image type and poster size never load.
    void settingsThatChangeNothing()
    {
        FavoritesRig rig;
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        // Counted after the first load, so that later checks see only what the setters themselves
        // cause.
        const int before = int(rig.pages().size());
        awaitTask(vm->setSortBy(vm->sortBy()));
        awaitTask(vm->setViewStyle(vm->viewStyle()));
        awaitTask(vm->setImageType(pref::ImageType::banner));
        awaitTask(vm->setPosterSize(pref::PosterSize::large));
        QCOMPARE(int(rig.pages().size()), before);
        // No request was made, yet the choice must still have reached the stored preferences.
        QCOMPARE(rig.preferences->get(UserPreferences::libraryImageType(QStringLiteral("favorites"))), pref::ImageType::banner);
        awaitTask(vm->toggleSortDirection());
        // Checked before the sort order, since last() would otherwise read a request left over
        // from the first load.
        QVERIFY(int(rig.pages().size()) > before);
        QCOMPARE(rig.pages().last().queryValue(QStringLiteral("SortOrder")).value_or(QString()), QStringLiteral("Descending"));
    }

    // An older load answering after a newer one started changes nothing.
    void olderLoadNeverWins()
    {
        FavoritesRig rig;
        rig.favourites("Movie", 3, "m");
        // One type's answer of the older load is held back; the load waits for it.
        auto hold = rig.server.http().hold("GET", QStringLiteral("/Users/[^/]+/Items$"), 1);
        auto vm = rig.viewModel();
        // The coroutine starts running at once. Its task is kept so that the test can let it
        // finish later.
        QCoro::Task<void> older = vm->load();
        // The held request must have reached the server before the newer load starts. Otherwise
        // the hold, good for one request, could catch the grid's request and block the wrong load.
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 20000);
        awaitTask(vm->setViewStyle(pref::FavoritesViewStyle::library));
        QCOMPARE(vm->state(), FavoritesState::ready);
        QCOMPARE(int(vm->gridItems().size()), 3);
        hold->releaseAll();
        // Waiting for the older load to end gives its late answer the chance to do damage. Checked
        // any earlier, the lines below would prove nothing.
        awaitTask(std::move(older));
        QCOMPARE(vm->viewStyle(), pref::FavoritesViewStyle::library);
        QVERIFY(vm->visibleTypes().isEmpty());
        QCOMPARE(int(vm->gridItems().size()), 3);
    }
};

TARVO_TEST_MAIN(TestFavoritesViewModel)
#include "test_favorites_view_model.moc"
