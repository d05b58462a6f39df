// The home sections' discovery and probes against the loopback fake server:
// pages of 250 until the first page's total, rows that follow renames and
// deletions on the server, a failed discovery that keeps its rows, and the
// empty marking of the probes.
#include "home_sections_world.h"

#include "signed_in_server.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using pref::HomeSectionType;
using D = PreferenceDeclarations;
using tarvo::test::FakeRequest;
using tarvo::test::FakeResponse;

namespace {

// Ids and names carry the same number, padded to three digits: 7 gives "pl-007" and "List 007".
// The padding makes text order match number order, which a request sorted by SortName relies on:
// unpadded, "List 10" would come before "List 2", and the check on the first row would no longer
// stand for item 0. Three digits are enough here, as the largest count asked for is 500.
nlohmann::json playlistItems(int count, const char *prefix = "pl-")
{
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        items.push_back({{"Id", prefix + n}, {"Name", "List " + n}, {"Type", "Playlist"}, {"MediaType", "Video"}});
    }
    return items;
}

// Joins a signed-in fake server to the editor's world, with the real server source in place of a
// scripted one. The order of the members matters: source is built from signedIn.client, so
// signedIn has to be declared above it.
struct DiscoveryWorld {
    test::SignedInFakeServer signedIn{test::FakeFlavour::jellyfin};
    test::HomeSectionsWorld home;
    std::shared_ptr<HomeSectionsSource> source = home_sections::serverSource(signedIn.client);

    QList<FakeRequest> playlistPages() const
    {
        QList<FakeRequest> out;
        // The path alone is not enough to count pages, because a probe may ask the same /Items
        // path. Type and limit together narrow the list to the discovery's own requests, kept in
        // the order they were recorded.
        for (const FakeRequest &r : signedIn.requests(QStringLiteral("/Items$"))) {
            if (r.queryValue(QStringLiteral("IncludeItemTypes")) == QLatin1String("Playlist")
                && r.queryValue(QStringLiteral("Limit")) == QLatin1String("250"))
                out.append(r);
        }
        return out;
    }
    // Builds the editor, loads the stored list and then waits for one whole refresh, so a caller
    // sees the rows already merged. Each call replaces the editor in home, so a reference from an
    // earlier call dangles. The push callback holds this, so the world must stay where it is while
    // the editor lives.
    HomeSectionsEditor &open()
    {
        HomeSectionsEditor::Collaborators c;
        c.preferences = home.prefs;
        c.seerr = home.seerr;
        c.source = source;
        c.pluginAvailable = [] { return false; };
        c.seerrAvailable = [] { return false; };
        c.push = [this] { ++home.pushes; };
        home.editor = std::make_unique<HomeSectionsEditor>(std::move(c));
        home.editor->load();
        test::awaitTask(home.editor->refresh());
        return *home.editor;
    }
    // The id is worked out from a row with an empty display text, and still finds the row that
    // carries the server's name. So the stable id must not depend on the name, or a renamed
    // playlist would come back as a new row with its switch lost.
    QString rowId(const char *id) const
    {
        return HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::playlists, signedIn.client->baseUrl(),
                                                QStringLiteral("playlist"), QString::fromLatin1(id), {})
            .stableId();
    }
};

} // namespace

class TestHomeSectionsDiscovery : public QObject {
    Q_OBJECT
private slots:
    // The cases sit on the edges of the paging. With 500 items the second page reaches the total,
    // so no third, empty page is fetched. With exactly 250 a full page is no reason to go on,
    // since the total is already met. With none, one request is still needed to learn that the
    // total is 0.
    void pagesOf250UntilTheTotal_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("requests");
        QTest::newRow("500 in two full pages") << 500 << 2;
        QTest::newRow("260: a short second page") << 260 << 2;
        QTest::newRow("250: the total is reached") << 250 << 1;
        QTest::newRow("none") << 0 << 1;
    }
    void pagesOf250UntilTheTotal()
    {
        QFETCH(int, count);
        QFETCH(int, requests);
        DiscoveryWorld world;
        world.signedIn.server.putItems(playlistItems(count));
        // Drops what was recorded before this point, so the pages counted below come from
        // discover() alone.
        world.signedIn.server.http().clearRequests();
        const std::optional<QList<DiscoveredRow>> rows
            = test::awaitTask(world.source->discover(pref::HomeSectionPluginSource::playlists, {}));
        QVERIFY(rows);
        QCOMPARE(int(rows->size()), count);
        const QList<FakeRequest> pages = world.playlistPages();
        QCOMPARE(int(pages.size()), requests);
        for (int i = 0; i < pages.size(); ++i) {
            // Each page starts where the last one ended: StartIndex is 0 for the first and 250 for
            // the second. Equal sorting on every page keeps items from being skipped or doubled
            // between pages.
            QCOMPARE(pages[i].queryValue(QStringLiteral("StartIndex")).value_or(QString()), QString::number(i * 250));
            QCOMPARE(pages[i].queryValue(QStringLiteral("SortBy")).value_or(QString()), QStringLiteral("SortName"));
            QCOMPARE(pages[i].queryValue(QStringLiteral("Recursive")).value_or(QString()), QStringLiteral("true"));
        }
        if (count > 0)
            QCOMPARE(rows->first(), (DiscoveredRow{QStringLiteral("pl-000"), QStringLiteral("List 000")}));
    }

    void itemsWithoutIdOrNameGetNoRow()
    {
        DiscoveryWorld world;
        // The second item has a valid id but an empty name, which would show as a blank row; the
        // exact comparison also proves that it does not turn up under a substitute text.
        world.signedIn.server.putItems(nlohmann::json::array(
            {{{"Id", "pl-a"}, {"Name", "Kept"}, {"Type", "Playlist"}}, {{"Id", "pl-b"}, {"Name", ""}, {"Type", "Playlist"}}}));
        const std::optional<QList<DiscoveredRow>> rows
            = test::awaitTask(world.source->discover(pref::HomeSectionPluginSource::playlists, {}));
        QVERIFY(rows);
        QCOMPARE(*rows, (QList<DiscoveredRow>{{QStringLiteral("pl-a"), QStringLiteral("Kept")}}));
    }

    void rowsFollowTheServer()
    {
        DiscoveryWorld world;
        // The editor asks for playlists while this preference is on, so it is set before the page
        // opens.
        test::awaitTask(world.home.prefs->set(D::displayPlaylistsRows, true));
        world.signedIn.server.putItems(playlistItems(3));
        HomeSectionsEditor &editor = world.open();
        const QString first = world.rowId("pl-000");
        QVERIFY(editor.indexOf(first) >= 0);
        editor.toggle(editor.indexOf(first), true);
        // Read after the switch, not before, because switching an entry can move it. Later checks
        // compare with this settled place.
        const int place = editor.indexOf(first);
        QVERIFY(editor.sections()[place].enabled);

        // Renamed on the server: the switch and the place stay.
        world.signedIn.server.putItems(
            nlohmann::json::array({{{"Id", "pl-000"}, {"Name", "Renamed"}, {"Type", "Playlist"}}}));
        // Putting pl-000 again overwrites that one item and leaves pl-001 in the library, so a
        // deletion needs its own call.
        QVERIFY(world.signedIn.server.removeItem(QStringLiteral("pl-002")));
        test::awaitTask(editor.refresh());
        QCOMPARE(editor.indexOf(first), place);
        QVERIFY(editor.sections()[place].enabled);
        QCOMPARE(editor.sections()[place].pluginDisplayText.value_or(QString()), QStringLiteral("Renamed"));
        // Deleted on the server: its row goes, and the list is stored so.
        QCOMPARE(editor.indexOf(world.rowId("pl-002")), -1);
        QVERIFY(!world.home.storedText().contains(QStringLiteral("pl-002")));
        QVERIFY(world.home.storedText().contains(QStringLiteral("Renamed")));

        // A failed discovery keeps the rows and their switches.
        world.signedIn.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("down", 500));
        // An answer that lacks a row removes it, as pl-002 just showed. A failure therefore has to
        // stay distinct from an answer with no rows, or one server error would wipe the list and
        // the user's switches.
        test::awaitTask(editor.refresh());
        QCOMPARE(editor.indexOf(first), place);
        QVERIFY(editor.sections()[place].enabled);
        QVERIFY(editor.indexOf(world.rowId("pl-001")) >= 0);
        QVERIFY(!editor.loading());
        QCOMPARE(world.home.pushes, 1); // only the user's switch pushed
    }

    void probesMarkEmptySections()
    {
        DiscoveryWorld world;
        const QString collectionId = QStringLiteral("bs-1");
        const QList<HomeSectionConfig> sections{
            HomeSectionConfig::builtin(HomeSectionType::collections, true, 0),
            HomeSectionConfig::builtin(HomeSectionType::playlists, true, 1),
            HomeSectionConfig::builtin(HomeSectionType::latestMedia, true, 2),
            HomeSectionConfig::builtin(HomeSectionType::genres, true, 3),
            HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::collections, world.signedIn.client->baseUrl(),
                                             QStringLiteral("collection"), collectionId, QStringLiteral("Box"), true, 4),
        };
        // Probes the same five sections afresh on each call, so the two results below differ by
        // the fault alone.
        const auto emptyNow = [&] { return test::awaitTask(world.source->emptySections(sections, {})); };
        world.signedIn.server.putItems(nlohmann::json::array({{{"Id", "pl-x"}, {"Name", "X"}, {"Type", "Playlist"}}}));
        QSet<QString> empty = emptyNow();
        // No box set in the library: the collections row and the collection are empty.
        QVERIFY(empty.contains(sections[0].stableId()));
        QVERIFY(!empty.contains(sections[1].stableId()));
        QVERIFY(!empty.contains(sections[2].stableId())); // never probed
        QVERIFY(empty.contains(sections[4].stableId()));
        // A failed probe counts as not empty.
        world.signedIn.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("down", 500));
        // The new result replaces the first one. Sections 0 and 4 were empty a moment ago and are
        // not now: a section is marked on a positive answer of "nothing there", not on an earlier
        // result or an error.
        empty = emptyNow();
        QVERIFY(!empty.contains(sections[0].stableId()));
        QVERIFY(!empty.contains(sections[4].stableId()));
    }

    void probesReachThePageInOneUpdate()
    {
        DiscoveryWorld world;
        HomeSectionsEditor::Collaborators c;
        c.preferences = world.home.prefs;
        c.source = world.source;
        HomeSectionsEditor editor(std::move(c));
        editor.load();
        // The spy starts after load(), so it counts what the refresh alone emits. Several probes
        // run, yet the page may hear of their results at most once, which keeps rows from changing
        // one by one.
        QSignalSpy empty(&editor, &HomeSectionsEditor::emptyChanged);
        test::awaitTask(editor.refresh());
        QVERIFY(empty.size() <= 1);
        QVERIFY(!editor.emptyIds().isEmpty()); // the demo library has no box sets, favourites or recordings
        QVERIFY(world.signedIn.count(QStringLiteral("/Studios$")) >= 1);
    }
};

TARVO_TEST_MAIN(TestHomeSectionsDiscovery)
#include "test_home_sections_discovery.moc"
