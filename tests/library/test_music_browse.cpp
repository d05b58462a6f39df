// The music library's view model against the loopback fake server: which
// rows the profile's switches load, the sort each row asks for, a failing
// row, an older load answered last, paging, and the card and header texts.

#include "data/services/row_data_source.h"
#include "data/viewmodels/music_browse_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/browse/music_browse_screen_model.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The folder's id doubles as the suffix of row ids. Several tests spell it out in literals such as
// "musicalbum_mlib", so a change here has to be made there too.
const QString kLibrary = QStringLiteral("mlib");

// Builds the fake server's items: one music folder, albumCount albums below it, four tracks that
// name album0 as parent, and two artists. Expected values in the tests rest on these numbers:
// album i is from 1990 + i, so the newest of six is album5 from 1995, and track2 is the one track
// marked played. A null name leaves the folder without a "Name" key, which differs from an empty
// name.
json musicLibrary(int albumCount, std::optional<QString> name = QStringLiteral("Tunes"))
{
    json items = json::array();
    json folder{{"Id", kLibrary.toStdString()}, {"Type", "CollectionFolder"}, {"CollectionType", "music"}, {"IsFolder", true}};
    if (name)
        folder["Name"] = name->toStdString();
    items.push_back(folder);
    for (int i = 0; i < albumCount; ++i) {
        const std::string id = "album" + std::to_string(i);
        const std::string title = "Album " + std::string(1, char('A' + i % 26)) + std::to_string(i);
        // Favourites are the albums with an even index, so 6 albums give 3 of them. The artist
        // names cycle through Band 0 to Band 2, though artist items exist for Band 0 and Band 1
        // only.
        items.push_back(json{{"Id", id}, {"Name", title}, {"SortName", title}, {"Type", "MusicAlbum"}, {"IsFolder", true},
                             {"ParentId", kLibrary.toStdString()}, {"ProductionYear", 1990 + i},
                             {"DateCreated", "2024-01-" + std::string(i < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "T00:00:00Z"},
                             {"Artists", json::array({"Band " + std::to_string(i % 3)})},
                             {"UserData", {{"IsFavorite", i % 2 == 0}, {"Played", false}}}});
    }
    for (int t = 0; t < 4; ++t) {
        const std::string id = "track" + std::to_string(t);
        items.push_back(json{{"Id", id}, {"Name", "Song " + std::to_string(t)}, {"Type", "Audio"}, {"ParentId", "album0"},
                             {"AlbumId", "album0"}, {"IndexNumber", t + 1},
                             {"UserData", {{"Played", t == 2}, {"IsFavorite", false}}}});
    }
    for (int a = 0; a < 2; ++a)
        items.push_back(json{{"Id", "artist" + std::to_string(a)}, {"Name", "Band " + std::to_string(a)},
                             {"SortName", "Band " + std::to_string(a)}, {"Type", "MusicArtist"},
                             {"ParentId", kLibrary.toStdString()}});
    return items;
}

// A signed-in server filled with the music library, plus the row source the view models read
// through. The items are put in place in the constructor, before a view model can ask for them.
struct MusicRig : SignedInFakeServer {
    std::shared_ptr<RowDataSource> rows;
    explicit MusicRig(int albumCount = 6, std::optional<QString> name = QStringLiteral("Tunes"))
        : SignedInFakeServer(FakeFlavour::jellyfin)
    {
        server.putItems(musicLibrary(albumCount, std::move(name)));
        rows = RowDataSource::create({client, preferences});
    }
    // Makes a new view model over the shared client, rows and preferences. It has loaded nothing
    // yet: the test calls load() itself, after setting switches or faults.
    std::unique_ptr<MusicBrowseViewModel> viewModel()
    {
        return std::make_unique<MusicBrowseViewModel>(MusicBrowseCollaborators{client, rows, preferences}, kLibrary);
    }
    // Waits until the preference is stored, so a load started on the next line sees the new value.
    void set(const Preference<bool> &p, bool on) { awaitTask(preferences->set(p, on)); }
    // The row requests sent since the last clear (everything but the folder itself).
    QList<FakeRequest> rowRequests() const
    {
        QList<FakeRequest> out;
        // The cast is there because this method is const while the server is reached through a
        // non-const reference. Requests are copied into the result, so clearing the server's log
        // later leaves the list intact.
        for (const FakeRequest &r : const_cast<FakeMediaServer &>(server).http().requests()) {
            if (!r.path.endsWith(QStringLiteral("/Items/") + kLibrary))
                out << r;
        }
        return out;
    }
};

// Maps the short names used in the test tables to the preference declarations. An unknown name
// yields a null pointer, which rowsFollowTheSwitches() would dereference, so a new name in its
// "off" column needs an entry here first.
const Preference<bool> *switchNamed(const QString &name)
{
    static const QMap<QString, const Preference<bool> *> all{
        {"latest", &PreferenceDeclarations::displayAudioLatest},
        {"lastPlayed", &PreferenceDeclarations::displayAudioLastPlayed},
        {"favorites", &PreferenceDeclarations::displayAudioFavorites},
        {"playlists", &PreferenceDeclarations::displayAudioPlaylists},
        {"albumArtists", &PreferenceDeclarations::displayAudioAlbumArtists},
        {"artists", &PreferenceDeclarations::displayAudioArtists},
        {"albums", &PreferenceDeclarations::displayAudioAlbums},
    };
    return all.value(name);
}

// Cuts the library suffix off: "musicalbum_mlib" becomes "musicalbum", while an id without an
// underscore, such as "playlists", stays whole.
QStringList idsOf(const QList<HomeRow> &rows)
{
    QStringList out;
    for (const HomeRow &row : rows)
        out << row.id.section(QLatin1Char('_'), 0, 0);
    return out;
}

// Wraps raw JSON as an item without a server. JSON without an "Id", as in the cardTexts() table,
// gets the id "x".
AggregatedItem itemOf(const json &raw) { return AggregatedItem(QString::fromStdString(raw.value("Id", "x")), "srv", raw); }

// The screen model's services over the rig's server: its view model, no play.
std::unique_ptr<MusicBrowseServices> screenServices(MusicRig &rig)
{
    auto services = std::make_unique<MusicBrowseServices>(nullptr);
    services->preferences = rig.preferences;
    services->play = [](RoutePage *, AggregatedItem, DetailPlayRequest) -> QCoro::Task<void> { co_return; };
    // The lambda keeps a reference to the rig, so the rig has to outlive the services and each
    // view model made through them.
    services->makeViewModel = [&rig](const QString &libraryId) {
        return std::make_unique<MusicBrowseViewModel>(MusicBrowseCollaborators{rig.client, rig.rows, rig.preferences},
                                                      libraryId);
    };
    return services;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the table for the
// slot of the same name. The tests build their own rigs, so switches, faults and held requests
// don't carry over from one to the next.
class MusicBrowseTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheSwitches_data()
    {
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QStringList>("rows");
        // Holds an item id, or one of two markers: "" means the first item of the first row, "-"
        // means that there is no featured item.
        QTest::addColumn<QString>("featured");
        const QStringList all{"latest", "lastPlayed", "favorites", "albumartist", "musicartist", "musicalbum"};
        // No playlist exists, so the playlists row never shows.
        QTest::newRow("every row on") << QStringList{} << all << "track2";
        QTest::newRow("without last played: the newest item leads")
            << QStringList{"lastPlayed"} << QStringList{"latest", "favorites", "albumartist", "musicartist", "musicalbum"}
            << "";
        // With the latest and last played rows gone the artists row comes first, and its first
        // item by name is Band 0, which is artist0.
        QTest::newRow("albums and artists only") << QStringList{"latest", "lastPlayed", "favorites", "playlists", "albumArtists"}
                                                 << QStringList{"musicartist", "musicalbum"} << "artist0";
        QTest::newRow("every row off") << QStringList{"latest", "lastPlayed", "favorites", "playlists", "albumArtists",
                                                      "artists", "albums"}
                                       << QStringList{} << "-";
    }
    void rowsFollowTheSwitches()
    {
        QFETCH(QStringList, off);
        QFETCH(QStringList, rows);
        QFETCH(QString, featured);
        MusicRig rig;
        // The switches are set before the view model exists, so its first load already works with
        // them.
        for (const QString &name : off)
            rig.set(*switchNamed(name), false);
        auto vm = rig.viewModel();
        // A new view model reports loading before load() is called, so a screen can show its
        // waiting state from the start.
        QVERIFY(vm->isLoading());
        // Drops what was sent while the rig was set up, so that the count below covers this load
        // alone.
        rig.server.http().clearRequests();
        awaitTask(vm->load());
        QVERIFY(!vm->isLoading());
        QCOMPARE(idsOf(vm->rows()), rows);
        QCOMPARE(vm->libraryName(), QStringLiteral("Tunes"));
        if (featured == QLatin1String("-")) {
            QVERIFY(!vm->featuredItem());
            QCOMPARE(rig.rowRequests().size(), 0); // the folder only
        } else if (!featured.isEmpty()) {
            QCOMPARE(vm->featuredItem()->id(), featured);
        } else {
            QCOMPARE(vm->featuredItem()->id(), vm->rows().first().items.front().id());
        }
        // Items carry the client's base URL as their server id. Reading front() relies on shown
        // rows having at least one item, as a row without items is left out.
        for (const HomeRow &row : vm->rows())
            QCOMPARE(row.items.front().serverId(), rig.client->baseUrl());
    }

    // The sort each row asks for under each option.
    void sortFollowsTheOption_data()
    {
        // Sorts are written as "SortBy SortOrder", with "-" standing for a parameter that was not
        // sent. The other columns name the expected sort per row.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("albums");
        QTest::addColumn<QString>("favorites");
        QTest::addColumn<QString>("artists");
        QTest::addColumn<QString>("albumArtists");
        QTest::newRow("name") << "name" << "SortName Ascending" << "SortName Ascending" << "SortName Ascending"
                              << "SortName Ascending";
        // Artists have no release year to sort by in this library, and their two rows stay on the
        // name, ascending.
        QTest::newRow("release year: albums and favourites only")
            << "release_year" << "ProductionYear,SortName Descending" << "ProductionYear,SortName Descending"
            << "SortName Ascending" << "SortName Ascending";
        QTest::newRow("date added: every sorted row")
            << "date_added" << "DateCreated Descending" << "DateCreated Descending" << "DateCreated Descending"
            << "DateCreated Descending";
        QTest::newRow("an unknown option sorts by name") << "popularity" << "SortName Ascending" << "SortName Ascending"
                                                         << "SortName Ascending" << "SortName Ascending";
    }
    void sortFollowsTheOption()
    {
        QFETCH(QString, option);
        QFETCH(QString, albums);
        QFETCH(QString, favorites);
        QFETCH(QString, artists);
        QFETCH(QString, albumArtists);
        MusicRig rig;
        awaitTask(rig.preferences->set(PreferenceDeclarations::audioSortOption, option));
        auto vm = rig.viewModel();
        rig.server.http().clearRequests();
        awaitTask(vm->load());
        // Filled from the requests the server really got. A row that sent none stays absent, and
        // value() then returns an empty string that matches no expected sort, so a missing request
        // fails the test as well.
        QMap<QString, QString> sorts;
        for (const FakeRequest &r : rig.rowRequests()) {
            const QString sort = r.queryValue("SortBy").value_or("-") + QLatin1Char(' ') + r.queryValue("SortOrder").value_or("-");
            const QString types = r.queryValue("IncludeItemTypes").value_or(QString());
            // Album artists are told by their path, the other rows by item type. The favourites
            // test has to come before the plain album test, since both rows ask for MusicAlbum and
            // only IsFavorite separates them.
            if (r.path.endsWith(QLatin1String("/Artists/AlbumArtists")))
                sorts["albumArtists"] = sort;
            else if (types == QLatin1String("MusicArtist"))
                sorts["artists"] = sort;
            else if (types == QLatin1String("MusicAlbum") && r.queryValue("IsFavorite") == QLatin1String("true"))
                sorts["favorites"] = sort;
            else if (types == QLatin1String("MusicAlbum"))
                sorts["albums"] = sort;
        }
        QCOMPARE(sorts.value("albums"), albums);
        QCOMPARE(sorts.value("favorites"), favorites);
        QCOMPARE(sorts.value("artists"), artists);
        QCOMPARE(sorts.value("albumArtists"), albumArtists);
        // Albums by year, newest first.
        if (option == QLatin1String("release_year")) {
            // Checks the order of the answer and not just the request: of the six albums from 1990
            // to 1995, album5 has to lead.
            const HomeRow &row = vm->rows().last();
            QCOMPARE(row.id, QStringLiteral("musicalbum_mlib"));
            QCOMPARE(row.items.front().id(), QStringLiteral("album5"));
        }
    }

    // The fallback name reaches further than the header: the title of the latest row is built from
    // it too.
    void folderWithoutANameIsMusic()
    {
        MusicRig rig(6, std::nullopt);
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        QCOMPARE(vm->libraryName(), QStringLiteral("Music"));
        QCOMPARE(vm->rows().first().title, QStringLiteral("Recently Added Music"));
    }

    // One row failing keeps every row of the load before, and the name.
    void aFailingRowKeepsThePreviousRows()
    {
        MusicRig rig;
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        const QStringList before = idsOf(vm->rows());
        // Makes sure the first load filled six rows, as two empty lists would also compare equal
        // below.
        QCOMPARE(before.size(), 6);
        // With the albums row off, a load that succeeded would leave five rows. Finding the same
        // six afterwards shows that the failed load published none of its results, not even the
        // changed selection.
        rig.set(PreferenceDeclarations::displayAudioAlbums, false);
        rig.server.http().addFault("GET", QStringLiteral("/Artists/AlbumArtists$"), FakeResponse::json(json{{"message", "no"}}, 400));
        // Has to be registered before the load. Qt Test also fails the test if the expected
        // warning does not appear, so this line checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to load music rows: .+")));
        awaitTask(vm->load());
        QVERIFY(!vm->isLoading());
        QCOMPARE(idsOf(vm->rows()), before);
        QCOMPARE(vm->libraryName(), QStringLiteral("Tunes"));
    }

    // Two loads in flight: the one started last decides, whichever answers last.
    void anOlderLoadAnsweredLastChangesNothing()
    {
        MusicRig rig;
        auto vm = rig.viewModel();
        // Holds back the album artists answer, which keeps the first load unfinished for as long
        // as the test needs.
        const auto held = rig.server.http().hold("GET", QStringLiteral("/Artists/AlbumArtists$"), 1);
        QCoro::Task<void> first = vm->load();
        // Waits until the first load has sent its album artists request. If the switch were turned
        // off earlier, that load might skip the row and there would be no late answer to test.
        QTRY_COMPARE(held->arrived(), 1);
        rig.set(PreferenceDeclarations::displayAudioAlbumArtists, false);
        // This load does not ask for album artists, so the hold does not touch it and it finishes
        // while the first is still waiting.
        awaitTask(vm->load());
        const QStringList newest = idsOf(vm->rows());
        QVERIFY(!newest.contains("albumartist"));
        // Loading is already over although the first load is still in flight: the flag follows the
        // newest load.
        QVERIFY(!vm->isLoading());
        held->releaseAll();
        // The older load now runs to its end with an album artists row in its answer. An unchanged
        // list shows that this result was dropped.
        awaitTask(std::move(first));
        QCOMPARE(idsOf(vm->rows()), newest);
        QVERIFY(!vm->isLoading());
    }

    // The first page asks from the row's count, the next 15 further; a
    // second ask while one is in flight, an index out of range or a full
    // row sends nothing.
    void loadMorePagesARow()
    {
        // Forty albums make three pages of 15, 15 and 10, so the test sees a full page, a short
        // last one and a full row.
        MusicRig rig(40);
        auto vm = rig.viewModel();
        awaitTask(vm->load());
        const int at = int(vm->rows().size()) - 1;
        QCOMPARE(vm->rows()[at].id, QStringLiteral("musicalbum_mlib"));
        QCOMPARE(vm->rows()[at].items.size(), 15);
        QCOMPARE(vm->rows()[at].totalCount, 40);
        // Collects the start offsets of album requests, in the order sent. Requests without a
        // StartIndex are passed over.
        const auto pages = [&rig] {
            QStringList starts;
            for (const FakeRequest &r : rig.rowRequests()) {
                if (r.queryValue("IncludeItemTypes") == QLatin1String("MusicAlbum") && r.queryValue("StartIndex"))
                    starts << *r.queryValue("StartIndex");
            }
            return starts;
        };
        rig.server.http().clearRequests();
        QCoro::Task<void> one = vm->loadMoreForRow(at);
        // Both calls are started before either is awaited, so the second finds the first one's
        // page still on its way. Had both sent a request, the list below would hold two entries.
        QCoro::Task<void> again = vm->loadMoreForRow(at);
        awaitTask(std::move(again));
        awaitTask(std::move(one));
        QCOMPARE(pages(), QStringList{"15"});
        QCOMPARE(vm->rows()[at].items.size(), 30);
        // Starts at 30 and brings the last 10 albums, which fills the row to its total of 40.
        awaitTask(vm->loadMoreForRow(at));
        QCOMPARE(pages(), (QStringList{"15", "30"}));
        QCOMPARE(vm->rows()[at].items.size(), 40);
        QVERIFY(!vm->rows()[at].hasMore());
        // Three asks that must send nothing: a full row, an index one past the last row and a
        // negative index. The page count staying at 2 covers them all.
        awaitTask(vm->loadMoreForRow(at));
        awaitTask(vm->loadMoreForRow(at + 1));
        awaitTask(vm->loadMoreForRow(-1));
        QCOMPARE(pages().size(), 2);
    }

    // The sort dialog's row switches name the latest row after the library,
    // and say so again once the load brought its name: a dialog made before
    // it read ", recently added".
    void rowSwitchesNameTheLoadedLibrary()
    {
        MusicRig rig(3);
        const std::unique_ptr<MusicBrowseServices> services = screenServices(rig);
        // The screen model gets a bare pointer, so the services are declared before it and are
        // destroyed after it.
        MusicBrowseScreenModel screen(services.get());
        // Nothing is loaded yet, so the label is the one made from an empty library name. The
        // first switch in the list belongs to the latest row.
        QCOMPARE(screen.rowSwitches().first().toMap().value("label").toString(),
                 currentAppLocalizations().latestLibraryName(QString()));
        // Connected before start(), so a change signalled at any point of the load is counted.
        QSignalSpy switches(&screen, &MusicBrowseScreenModel::choicesChanged);
        screen.start({{QStringLiteral("libraryId"), kLibrary}});
        QTRY_VERIFY(!screen.loading());
        QVERIFY(switches.count() > 0);
        QCOMPARE(screen.rowSwitches().first().toMap().value("label").toString(),
                 currentAppLocalizations().latestLibraryName(QStringLiteral("Tunes")));
    }

    // Focus on a card from the eighth before a row's end asks for its next
    // page; before that, nothing. See-all links exist on the sorted rows only.
    void loadMoreNearARowsEnd()
    {
        MusicRig rig(40);
        const std::unique_ptr<MusicBrowseServices> services = screenServices(rig);
        MusicBrowseScreenModel screen(services.get());
        screen.start({{QStringLiteral("libraryId"), kLibrary}});
        // start() returns nothing to await here, so the test polls the loading flag while the
        // event loop runs.
        QTRY_VERIFY(!screen.loading());
        const int albums = screen.rowCount() - 1;
        QCOMPARE(screen.viewModel()->rows()[albums].id, QStringLiteral("musicalbum_mlib"));
        const auto pages = [&rig] {
            int n = 0;
            for (const FakeRequest &r : rig.rowRequests())
                n += r.queryValue("IncludeItemTypes") == QLatin1String("MusicAlbum") && r.queryValue("StartIndex") ? 1 : 0;
            return n;
        };
        rig.server.http().clearRequests();
        // The row holds 15 cards at this point. Its eighth from the end has index 15 - 8 = 7, so
        // index 6 is the last one that asks for nothing.
        screen.loadMoreNear(albums, 6);
        // A request that should not be sent gives no signal to wait for, so the event loop gets
        // 100 ms in which a wrong one would show up.
        QTest::qWait(100);
        QCOMPARE(pages(), 0);
        screen.loadMoreNear(albums, 7);
        // The page arrives after the call has returned, hence the retry until the row has grown
        // from 15 to 30.
        QTRY_COMPARE(screen.viewModel()->rows()[albums].items.size(), 30);
        QCOMPARE(pages(), 1);
        const QStringList links{MusicBrowseScreenModel::seeAllLocation(QStringLiteral("latest_mlib"), kLibrary),
                                MusicBrowseScreenModel::seeAllLocation(QStringLiteral("lastPlayed_mlib"), kLibrary)};
        // An empty location means that the row has no see-all link.
        QCOMPARE(links, (QStringList{QString(), QString()}));
        QVERIFY(MusicBrowseScreenModel::seeAllLocation(QStringLiteral("favorites_mlib"), kLibrary).contains("favorites=1"));
        QVERIFY(MusicBrowseScreenModel::seeAllLocation(QStringLiteral("playlists"), kLibrary).contains("Playlist"));
    }

    void cardTexts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("header"); // "-" for none
        // The year is put in brackets in the header when there are names before it. The card's
        // subtitle leaves it out.
        QTest::newRow("album with artists and year")
            << QByteArray(R"({"Type":"MusicAlbum","Artists":["A","B"],"ProductionYear":1999})") << "A, B" << "A, B (1999)";
        QTest::newRow("track by its album artists, empty names dropped")
            << QByteArray(R"({"Type":"Audio","AlbumArtists":[{"Name":"X"},{"Name":""},{"Name":"Y"}]})") << "X, Y" << "X, Y";
        // A year given as a string is read like a number. Without names it stands alone in the
        // header, with no brackets.
        QTest::newRow("track with only a year") << QByteArray(R"({"Type":"Audio","ProductionYear":"2001"})") << "" << "2001";
        // Markup in a name comes through unchanged in both texts: it is neither stripped nor
        // escaped here.
        QTest::newRow("album artist field") << QByteArray(R"({"Type":"MusicAlbum","AlbumArtist":"<b>Evil</b>"})")
                                            << "<b>Evil</b>" << "<b>Evil</b>";
        // The count is cut, not rounded: 1.7 becomes 1, which also selects the singular "item".
        QTest::newRow("playlist count, a number truncated") << QByteArray(R"({"Type":"Playlist","ChildCount":1.7})") << "1 item" << "1 item";
        // A count of zero gives an empty subtitle and no header at all, not "0 items".
        QTest::newRow("empty playlist") << QByteArray(R"({"Type":"Playlist","ChildCount":0})") << "" << "-";
        QTest::newRow("artist's albums") << QByteArray(R"({"Type":"MusicArtist","RecursiveItemCount":"3"})") << "3 albums" << "3 albums";
        QTest::newRow("other type keeps the year") << QByteArray(R"({"Type":"Folder","ProductionYear":2020})") << "" << "2020";
    }
    void cardTexts()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, subtitle);
        QFETCH(QString, header);
        const AggregatedItem item = itemOf(json::parse(raw.toStdString()));
        QCOMPARE(music_browse::subtitleOf(item), subtitle);
        // The marker keeps a missing header apart from an empty one: nullopt turns into "-", while
        // an empty string would stay empty and fail.
        QCOMPARE(music_browse::headerSubtitleOf(item).value_or("-"), header);
    }

    void artworkChoice_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("owner"); // the item whose picture is used, "-" for none
        // The album's picture wins for a track even when the track has a primary image tag of its
        // own.
        QTest::newRow("a track's album") << QByteArray(R"({"Id":"t","Type":"Audio","AlbumId":"al","AlbumPrimaryImageTag":"g","ImageTags":{"Primary":"own"}})") << "al";
        QTest::newRow("its own") << QByteArray(R"({"Id":"t","Type":"MusicAlbum","ImageTags":{"Primary":"own"}})") << "t";
        QTest::newRow("the parent's tag in the tags") << QByteArray(R"({"Id":"t","Type":"Audio","ParentId":"p","ImageTags":{"ParentPrimary":"pt"}})") << "p";
        // When the parent's picture belongs to a named item, that id is used instead of ParentId:
        // the URL points to q, not p.
        QTest::newRow("the parent item named") << QByteArray(R"({"Id":"t","Type":"Audio","ParentId":"p","ParentPrimaryImageItemId":"q","ParentPrimaryImageTag":"pt"})") << "q";
        // A ParentId alone is not enough. Without an image tag for the parent there is no URL.
        QTest::newRow("nothing") << QByteArray(R"({"Id":"t","Type":"Audio","ParentId":"p"})") << "-";
    }
    void artworkChoice()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, owner);
        // Needs no albums: the rig is here for the image API that builds the URL, and the item
        // comes from the table's JSON.
        MusicRig rig(0);
        const std::optional<QString> url = music_browse::imageUrlOf(rig.rows->imageApi(), itemOf(json::parse(raw.toStdString())));
        if (owner == QLatin1String("-")) {
            QVERIFY(!url);
            return;
        }
        QVERIFY(url);
        // The URL's path has to name the item that owns the picture. A failure prints the whole
        // URL.
        QVERIFY2(url->contains(QStringLiteral("/Items/") + owner + QStringLiteral("/Images/Primary")), qPrintable(*url));
        QVERIFY(url->contains(QStringLiteral("maxHeight=300")));
    }
};

TARVO_TEST_GUILESS_MAIN(MusicBrowseTest)
#include "test_music_browse.moc"
