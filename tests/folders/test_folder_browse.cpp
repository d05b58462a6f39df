// The folder browser against the loopback fake server: the top level, the
// breadcrumb trail (left-out names, a looping chain, a failed lookup), pages
// of 100 with and without totals, the simpler retry after a server error, the
// card rules, and one open for two quick presses.

#include "data/viewmodels/folder_browse_view_model.h"
#include "data/repositories/user_views_repository.h"
#include "ui/screens/browse/folder_browse_screen_model.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The id under which the fake server lists its "Movies" library. Test folders name it as their
// parent so that their trail ends at a library.
const QString kMovies = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");

// An item as the server would send it. IsFolder is true whatever the type, and an empty parent is
// sent as an empty ParentId, not left out, which marks the top of a chain.
json folderItem(const QString &id, const QString &name, const QString &parent, const char *type = "Folder")
{
    return json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", type}, {"IsFolder", true},
                {"ParentId", parent.toStdString()}};
}

// A signed-in fake Jellyfin server together with view models that talk to it. A rig must outlive
// the screens whose factory lambda refers to it.
struct FolderRig : SignedInFakeServer {
    FolderRig() : SignedInFakeServer(FakeFlavour::jellyfin) {}

    std::unique_ptr<FolderBrowseViewModel> viewModel()
    {
        FolderBrowseCollaborators c;
        c.client = client;
        const auto shared = client;
        // The callback holds its own shared pointer to the client, so it stays usable after the
        // collaborators have been moved into the view model.
        c.libraries = [shared] { return loadUserViews(shared); };
        return std::make_unique<FolderBrowseViewModel>(std::move(c));
    }
    QStringList trailNames(const FolderBrowseViewModel &vm) const
    {
        QStringList names;
        for (const BreadcrumbEntry &e : vm.breadcrumbs())
            names << e.name;
        return names;
    }
    // The pattern ends at Items, so a lookup of one item, such as /Users/u1/Items/a, is not
    // counted as a page. The faults below use the same pattern and leave such lookups alone too.
    QList<FakeRequest> pages() const { return requests(QStringLiteral("/Users/[^/]+/Items$")); }
};

// Ids count from 0 within the parent, such as big-0 to big-99, so two calls with the same parent
// repeat ids.
json clips(int count, const QString &parent)
{
    json items = json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(json{{"Id", QStringLiteral("%1-%2").arg(parent).arg(i).toStdString()},
                             {"Name", QStringLiteral("Clip %1").arg(i).toStdString()}, {"Type", "Video"},
                             {"ParentId", parent.toStdString()}});
    return items;
}

} // namespace

// Tests of loading rules await the view model's tasks directly, so their checks can follow at
// once. Tests of what the user sees go through the screen model, whose start() is not awaited, and
// poll its body instead.
class TestFolderBrowse : public QObject {
    Q_OBJECT

private slots:
    // The top level: the libraries as folder cards under one current chip.
    void topLevelListsTheLibraries()
    {
        FolderRig rig;
        FolderBrowseServices services(nullptr);
        // The lambda refers to the rig and the screen gets a pointer to the services. Both are
        // declared before the screen and so are destroyed after it.
        services.makeViewModel = [&rig](const std::optional<QString> &) { return rig.viewModel(); };
        FolderBrowseScreenModel screen(&services);
        screen.start({{QStringLiteral("folderId"), QStringLiteral("root")}});
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), FolderBrowseScreenModel::Body::Grid, 20000);
        QStringList titles;
        for (const FolderCardRow &card : screen.cardModel()->rows())
            titles << card.title;
        QCOMPARE(titles, (QStringList{"Movies", "Shows"}));
        QCOMPARE(screen.cardModel()->rows().first().itemType, QStringLiteral("Folder"));
        // Only the start is compared, which leaves open what the location carries after the id.
        QVERIFY(screen.cardModel()->rows().first().location.startsWith(QStringLiteral("/folder/") + kMovies));
        QCOMPARE(screen.crumbModel()->rows().size(), 1);
        QCOMPARE(screen.crumbModel()->rows().first().label, QStringLiteral("Folders"));
        QVERIFY(screen.crumbModel()->rows().first().isCurrent);
        // The current chip has no location, as it stands for the page already open.
        QVERIFY(screen.crumbModel()->rows().first().location.isEmpty());
        QVERIFY(!screen.hasMore());
    }

    // The trail walks up to the library and leaves out the server's own levels.
    void trail_data()
    {
        // Each row gives the items put on the server, the id to open and the expected names from
        // the outermost level inwards. "Folders" leads every trail.
        QTest::addColumn<json>("items");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QStringList>("trail");
        // The walk goes from b to its parent a and then to the library, and the names are shown in
        // the reverse order.
        QTest::newRow("library and two levels")
            << json::array({folderItem("a", "Extras", kMovies), folderItem("b", "Behind", "a")}) << "b"
            << QStringList{"Folders", "Movies", "Extras", "Behind"};
        // Both upper levels have the type Folder, just like Extras, so the type alone cannot
        // decide what is left out.
        QTest::newRow("media folders and root left out")
            << json::array({folderItem("top", "ROOT", ""), folderItem("mf", "Media Folders", "top"),
                            folderItem("a", "Extras", "mf")})
            << "a" << QStringList{"Folders", "Extras"};
        // From b the walk reaches a, whose parent is b again. It must end there, with each name
        // listed once.
        QTest::newRow("a looping chain stops")
            << json::array({folderItem("a", "Loop A", "b"), folderItem("b", "Loop B", "a")}) << "b"
            << QStringList{"Folders", "Loop A", "Loop B"};
        // The view has a parent of its own, but the walk ends at the UserView, so "Above" must not
        // appear.
        QTest::newRow("the library view ends the walk")
            << json::array({folderItem("view", "Films", "a", "UserView"), folderItem("a", "Above", ""),
                            folderItem("c", "Child", "view")})
            << "c" << QStringList{"Folders", "Films", "Child"};
        // Nothing is on the server, so the lookup of the name fails. The trail still gets an entry
        // for the folder, with an empty name.
        QTest::newRow("unknown folder") << json::array() << "nothere" << QStringList{"Folders", ""};
    }
    void trail()
    {
        QFETCH(json, items);
        QFETCH(QString, open);
        QFETCH(QStringList, trail);
        FolderRig rig;
        rig.server.putItems(items);
        auto vm = rig.viewModel();
        awaitTask(vm->loadFolder(open));
        QCOMPARE(rig.trailNames(*vm), trail);
        QCOMPARE(vm->currentFolderId(), open);
        // Holds for the unknown folder as well: a failed name lookup does not turn the page into
        // an error.
        QCOMPARE(vm->state(), FolderBrowseState::ready);
    }

    // Pages of 100 as the server numbers them; without a total a full page
    // means more, and a short one ends the paging.
    void pagingWithoutTotals()
    {
        FolderRig rig;
        rig.server.putItems(json::array({folderItem("big", "Big", kMovies)}));
        // Neither answer carries a total, so the length has to decide: 100 items fill the limit
        // and mean more, while 30 fall short and end the paging.
        json first{{"Items", clips(100, "big")}};
        json second{{"Items", clips(30, "big")}};
        // The fault added last is served first, so the second page is registered before the first.
        // Each is used up after one request.
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(second), 1);
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(first), 1);
        auto vm = rig.viewModel();
        awaitTask(vm->loadFolder(QStringLiteral("big")));
        QCOMPARE(int(vm->items().size()), 100);
        QVERIFY(vm->hasMore());
        const FakeRequest asked = rig.pages().first();
        QCOMPARE(asked.queryValue(QStringLiteral("Limit")).value_or(QString()), QStringLiteral("100"));
        QCOMPARE(asked.queryValue(QStringLiteral("SortBy")).value_or(QString()), QStringLiteral("IsFolder,SortName"));
        QCOMPARE(asked.queryValue(QStringLiteral("Recursive")).value_or(QString()).toLower(), QStringLiteral("false"));
        awaitTask(vm->loadMore());
        // The next page starts at the number of items already held.
        QCOMPARE(rig.pages().last().queryValue(QStringLiteral("StartIndex")).value_or(QString()), QStringLiteral("100"));
        // The second page repeats the ids big-0 to big-29, so 130 also shows that items are
        // appended without dropping equal ids.
        QCOMPARE(int(vm->items().size()), 130);
        QVERIFY(!vm->hasMore());
        // Once the end is known, a further call sends nothing and the request count stays at two.
        awaitTask(vm->loadMore());
        QCOMPARE(rig.pages().size(), 2);
    }

    // A server error of 500 or more: asked once more by name, without a total.
    void serverErrorRetriesSimply()
    {
        FolderRig rig;
        rig.server.putItems(json::array({folderItem("a", "Extras", kMovies)}));
        rig.server.putItems(clips(3, "a"));
        // The fault lasts for one request, so the retry gets the fake server's own list with the
        // three clips.
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(json::object(), 503), 1);
        auto vm = rig.viewModel();
        awaitTask(vm->loadFolder(QStringLiteral("a")));
        QCOMPARE(vm->state(), FolderBrowseState::ready);
        QCOMPARE(int(vm->items().size()), 3);
        const FakeRequest retried = rig.pages().last();
        // The first request sorts by IsFolder and SortName; the retry keeps only the name and
        // turns the total off.
        QCOMPARE(retried.queryValue(QStringLiteral("SortBy")).value_or(QString()), QStringLiteral("SortName"));
        QCOMPARE(retried.queryValue(QStringLiteral("EnableTotalRecordCount")).value_or(QString()).toLower(), QStringLiteral("false"));
    }

    // A failing first page is the page's error; a 404 is not retried.
    void failedFirstPage()
    {
        FolderRig rig;
        rig.server.putItems(json::array({folderItem("a", "Extras", kMovies)}));
        rig.server.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(json::object(), 404));
        FolderBrowseServices services(nullptr);
        services.makeViewModel = [&rig](const std::optional<QString> &) { return rig.viewModel(); };
        FolderBrowseScreenModel screen(&services);
        screen.start({{QStringLiteral("folderId"), QStringLiteral("a")}});
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), FolderBrowseScreenModel::Body::Error, 20000);
        QVERIFY(screen.errorText().startsWith(QStringLiteral("Failed to load folder: ")));
        // One request in all: 404 is below 500, so the simpler retry that follows a 503 must not
        // happen here.
        QCOMPARE(rig.pages().size(), 1);
    }

    void cards_data()
    {
        QTest::addColumn<json>("raw");
        QTest::addColumn<bool>("navigable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("series is a folder") << json{{"Type", "Series"}, {"Name", "Show"}, {"ProductionYear", 2001}}
                                            << true << "Show" << "Series \u00b7 2001";
        // The subtitle joins the type and a detail with a middle dot: the child count here, the
        // year in the row above.
        QTest::newRow("box set with children") << json{{"Type", "BoxSet"}, {"Name", "Set"}, {"ChildCount", 4},
                                                       {"ImageTags", {{"Primary", "t"}}}}
                                               << true << "Set" << "BoxSet \u00b7 4 items";
        // With neither a year nor a child count the subtitle is the type alone, without a dot.
        QTest::newRow("album is a folder") << json{{"Type", "MusicAlbum"}, {"Name", "Album"}} << true << "Album" << "MusicAlbum";
        QTest::newRow("film is not") << json{{"Type", "Movie"}, {"Name", "Film"}} << false << "Film" << "Movie";
        // The title is the last part of the path. The path uses backslashes and ends with one,
        // which must not yield an empty name.
        QTest::newRow("a bare series is named by its path")
            << json{{"Type", "Series"}, {"Name", "Wrong"}, {"Path", "D:\\media\\shows\\Real Name\\"}} << true << "Real Name" << "Series";
        // Without a path the file name replaces the name as it stands, extension included.
        QTest::newRow("else by its file name")
            << json{{"Type", "Season"}, {"Name", "Wrong"}, {"FileName", "season.nfo"}} << true << "season.nfo" << "Season";
    }
    void cards()
    {
        QFETCH(json, raw);
        QFETCH(bool, navigable);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        // Added here for all rows, so that the raw data carries the same id as the item built from
        // it.
        raw["Id"] = "x";
        const AggregatedItem item(QStringLiteral("x"), QStringLiteral("s"), raw);
        QCOMPARE(FolderBrowseViewModel::isNavigableFolder(item), navigable);
        const FolderCardText card = FolderBrowseViewModel::cardOf(item, nullptr, 200);
        QCOMPARE(card.title, title);
        QCOMPARE(card.subtitle, subtitle);
        // A navigable card reports "Folder" whatever the server's type, so a MusicAlbum becomes
        // "Folder" while a film stays "Movie". Both branches yield a QString, made while the
        // temporary std::string still exists.
        QCOMPARE(card.itemType, navigable ? QStringLiteral("Folder") : raw["Type"].get<std::string>().c_str());
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("phone") << 400.0 << 2;
        QTest::newRow("desktop") << 1280.0 << 6;
        // The first two rows come to roughly 200 per column, which would give about 20 here. Ten
        // shows that the count does not keep growing at that rate.
        QTest::newRow("wide") << 4000.0 << 10;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(FolderBrowseScreenModel::gridColumns(width), columns);
    }

    // Two presses of one card within 500 ms open it once; two cards both open.
    void quickSecondOpenIgnored()
    {
        FolderRig rig;
        FolderBrowseServices services(nullptr);
        // Time moves only through advance(), so the edge of the 500 ms window can be tested
        // exactly and without waiting.
        auto clock = std::make_shared<FakeClock>();
        services.clock = clock;
        services.makeViewModel = [&rig](const std::optional<QString> &) { return rig.viewModel(); };
        FolderBrowseScreenModel screen(&services);
        screen.start({{QStringLiteral("folderId"), QStringLiteral("root")}});
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), FolderBrowseScreenModel::Body::Grid, 20000);
        // open() returns the location to go to, or an empty string when the press is ignored.
        QVERIFY(!screen.open(0).isEmpty());
        clock->advance(499);
        QVERIFY(screen.open(0).isEmpty());
        // Card 1 opens at the same instant at which card 0 is refused, so the wait applies to
        // repeats of one card.
        QVERIFY(!screen.open(1).isEmpty());
        clock->advance(500);
        // Card 1 was opened at 499 ms and it is now 999 ms: a gap of exactly 500 is already long
        // enough.
        QVERIFY(!screen.open(1).isEmpty());
    }
};

TARVO_TEST_MAIN(TestFolderBrowse)
#include "test_folder_browse.moc"
