// The content analytics page as tables over fixed results (the tabs without
// live TV and collections, the scope's kinds and shares, the token cards'
// top eight in first-met order, the breakdown's title, a library gone), the
// library kinds, and the screen's model over a scanner against the loopback
// fake: progress, then the page; a tab; a rescan that removed the library.

#include "data/admin/analytics_page.h"
#include "data/admin/dashboard_load.h"
#include "data/admin/library_kinds.h"
#include "ui/screens/admin/dashboard/admin_content_analytics_screen_model.h"

#include "fakes/fake_admin_server.h"
#include "signed_in_server.h"

#include <async_support/co_return_copy.h>
#include <server_core/media_server_client.h>
#include <server_core/models/admin.h>

#include <QTest>

#include "admin_fixtures.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Seeds a count of zero for each key of mediaMetrics() before the given counts are added, so a
// test names just the kinds it cares about. The id doubles as the end of the name: "tv" gives
// "Library tv".
LibraryMediaAnalytics analyticsLibrary(const QString &id, const std::optional<QString> &type,
                                       const QList<std::pair<QString, qint64>> &counts)
{
    LibraryMediaAnalytics library;
    library.name = QStringLiteral("Library ") + id;
    library.itemId = id;
    library.collectionType = type;
    for (const MediaMetric &metric : mediaMetrics())
        library.counts.add(metric.key, 0);
    // Adding to the zero laid down above leaves the given number: movies 0 + 10 reads back as 10.
    for (const auto &[key, count] : counts)
        library.counts.add(key, count);
    return library;
}

// Flattens each line to one string, such as "Movies 10 100.0%", so a single comparison covers
// label, count, share and order. The label goes in first, so it must hold no place marker such as
// %2, which the later arg() calls would replace.
QStringList lineLabels(const QList<analytics::DistributionLine> &lines)
{
    QStringList out;
    for (const analytics::DistributionLine &line : lines)
        out << QStringLiteral("%1 %2 %3").arg(line.label).arg(line.count).arg(analytics::shareText(line.share));
    return out;
}

QStringList tabKeys(const analytics::AnalyticsPage &page)
{
    QStringList out;
    for (const analytics::ScopeTab &tab : page.tabs)
        out << tab.key;
    return out;
}

// The folder list is read when a scan asks for it, so a change made through the test's own pointer
// shows up in the next scan. The pointer is taken by value to keep the list alive in the
// coroutine's frame, and the copy leaves the shared list whole for later calls.
QCoro::Task<QList<VirtualFolderInfo>> heldFolders(std::shared_ptr<QList<VirtualFolderInfo>> folders)
{
    co_return copyOf(*folders);
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestAnalyticsPage : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The screen model takes no texts argument, unlike
    // analyticsPageOf(), and its texts are compared with English literals below.
    void initTestCase() { setLanguageOverride(QStringLiteral("en")); }

    // Asks for the scope "tv", a library that exists but is left out, so the page has to fall back
    // to "all". "BoxSets" in mixed case shows that the type is matched without regard to case.
    void liveTvAndCollectionsAreNotShown()
    {
        MediaAnalyticsDetail detail;
        detail.libraries = {analyticsLibrary("tv", QStringLiteral("livetv"), {{"episodes", 4}}),
                            analyticsLibrary("sets", QStringLiteral("BoxSets"), {{"collections", 3}})};
        const analytics::AnalyticsPage page = analytics::analyticsPageOf(detail, QStringLiteral("tv"), englishTexts());
        QCOMPARE(tabKeys(page), QStringList({"all"}));
        QCOMPARE(page.scopeKey, QStringLiteral("all"));
        QCOMPARE(page.libraryCount, 0);
        // The 4 episodes and 3 collections of the left-out libraries must not leak into the sum.
        QCOMPARE(page.total, 0);
        QVERIFY(page.distribution.isEmpty());
        QVERIFY(page.breakdown.isEmpty());
        QCOMPARE(page.breakdownTitle, QStringLiteral("Library Breakdown"));
        QCOMPARE(page.cards.size(), 3); // the server-wide codecs and containers, empty
        QVERIFY(page.cards.at(0).lines.isEmpty());
    }

    void oneMovieLibrary()
    {
        MediaAnalyticsDetail detail;
        detail.libraries = {analyticsLibrary("m", QStringLiteral("movies"), {{"movies", 10}})};
        const analytics::AnalyticsPage all = analytics::analyticsPageOf(detail, QStringLiteral("all"), englishTexts());
        QCOMPARE(lineLabels(all.distribution), QStringList({"Movies 10 100.0%"}));
        // The title depends on the number of libraries shown: exactly one gives "Library Details",
        // while none gives "Library Breakdown" in the test above.
        QCOMPARE(all.breakdownTitle, QStringLiteral("Library Details"));
        QCOMPARE(all.breakdown.size(), 1);
        QCOMPARE(all.breakdown.at(0).total, 10);
        QCOMPARE(all.breakdown.at(0).kindLabel, QStringLiteral("Movies"));
        QCOMPARE(all.total, 10);
        QCOMPARE(all.libraryCount, 1);
    }

    void scopeKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("total");
        const QList<std::pair<QString, qint64>> everything{{"movies", 1}, {"series", 2}, {"episodes", 3}, {"videos", 4},
                                                           {"collections", 9}};
        QTest::newRow("homevideos: videos only") << "homevideos" << QStringList({"Videos 4 100.0%"}) << qint64(4);
        // Shares are taken over the kinds this type shows, not over all the counts: 2 / (2 + 3) is
        // 40% and 3 / 5 is 60%.
        QTest::newRow("tvshows: series and episodes") << "tvshows" << QStringList({"Series 2 40.0%", "Episodes 3 60.0%"})
                                                      << qint64(5);
        // The total is 1 + 2 + 3 + 4 = 10. The 9 collections stay out of the lines and also out of
        // the sum that the shares divide by.
        QTest::newRow("unknown type: all but collections")
            << "weird" << QStringList({"Movies 1 10.0%", "Series 2 20.0%", "Episodes 3 30.0%", "Videos 4 40.0%"}) << qint64(10);
        // The fixture counts nothing that a music library shows. Kinds at zero give no line, so
        // the list is empty instead of holding lines of 0%.
        QTest::newRow("all zero") << "music" << QStringList() << qint64(0);
    }
    void scopeKinds()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, lines);
        QFETCH(qint64, total);
        MediaAnalyticsDetail detail;
        // Each row gets the same counts, so the library's type alone decides which lines and total
        // come out.
        detail.libraries = {analyticsLibrary("x", type, {{"movies", 1}, {"series", 2}, {"episodes", 3}, {"videos", 4},
                                                         {"collections", 9}})};
        const analytics::AnalyticsPage page = analytics::analyticsPageOf(detail, QStringLiteral("x"), englishTexts());
        QCOMPARE(page.scopeKey, QStringLiteral("x"));
        QVERIFY(!page.allLibraries);
        QCOMPARE(lineLabels(page.distribution), lines);
        QCOMPARE(page.total, total);
        QVERIFY(page.cards.isEmpty()); // no insights gathered
    }

    // The cards come in a fixed order that depends on the library's type, and the contributors of
    // a music library are titled as artists. A rating is added to show that gathered data alone
    // does not bring up a card.
    void insightCardsOfALibrary()
    {
        LibraryMediaAnalytics music = analyticsLibrary("mu", QStringLiteral("music"), {{"songs", 5}});
        music.insights.genres.add(QStringLiteral("Rock"), 3);
        music.insights.contributors.add(QStringLiteral("Band"), 2);
        music.insights.containers.add(QStringLiteral("flac"), 4);
        music.insights.ratings.add(QStringLiteral("PG"), 1); // not a card for music
        MediaAnalyticsDetail detail;
        detail.libraries = {music};
        const analytics::AnalyticsPage page = analytics::analyticsPageOf(detail, QStringLiteral("mu"), englishTexts());
        QStringList titles;
        for (const analytics::TokenCard &card : page.cards)
            titles << card.title;
        QCOMPARE(titles, QStringList({"Top Genres", "Top Artists", "File Formats"}));
        // Container names are shown in capitals, "flac" as "FLAC", while a genre keeps its
        // spelling.
        QCOMPARE(page.cards.at(2).lines.at(0).label, QStringLiteral("FLAC"));
        QCOMPARE(page.cards.at(0).lines.at(0).label, QStringLiteral("Rock"));
    }

    void topEightInFirstMetOrder()
    {
        OrderedCounts counts;
        // t0 to t3 count 1 each; from t4 on, even numbers count 10 and odd ones 11. That gives two
        // groups of equal counts to test the order within a tie, and four tokens that must fall
        // off the end.
        for (int i = 0; i < 12; ++i)
            counts.add(QStringLiteral("t%1").arg(i), i < 4 ? 1 : 10 + (i % 2));
        const QList<analytics::DistributionLine> lines = analytics::topTokens(counts, false, englishTexts());
        QStringList labels;
        double shares = 0;
        for (const analytics::DistributionLine &line : lines) {
            labels << line.label;
            shares += line.share;
        }
        // Highest count first, and within a tie the order in which the tokens were added: the four
        // with 11, then the four with 10.
        QCOMPARE(labels, QStringList({"t5", "t7", "t9", "t11", "t4", "t6", "t8", "t10"}));
        // Shares are taken over the eight shown, 4 * 11 + 4 * 10 = 84, so t5 has 11 / 84. Dividing
        // by all twelve (88) would make the sum about 0.955. The tolerance covers floating point
        // rounding.
        QVERIFY(qAbs(shares - 1.0) < 1e-9);
        QCOMPARE(analytics::shareText(1.0 / 3), QStringLiteral("33.3%"));
    }

    void chosenLibraryGoneFallsBackToAll()
    {
        MediaAnalyticsDetail detail;
        detail.libraries = {analyticsLibrary("a", QStringLiteral("movies"), {{"movies", 2}})};
        const analytics::AnalyticsPage page = analytics::analyticsPageOf(detail, QStringLiteral("gone"), englishTexts());
        QCOMPARE(page.scopeKey, QStringLiteral("all"));
        QCOMPARE(page.title, QStringLiteral("All Libraries"));
    }

    void libraryKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("label");
        // A missing type and an empty one are separate rows because they reach the functions as
        // different values, nullopt and an empty string, yet must read the same.
        QTest::newRow("absent") << "" << true << "folder" << "Mixed Content";
        QTest::newRow("empty") << "" << false << "folder" << "Mixed Content";
        QTest::newRow("TvShows") << "TvShows" << false << "tv" << "TV Shows";
        QTest::newRow("boxsets") << "boxsets" << false << "collections_bookmark" << "Collections";
        QTest::newRow("homevideos") << "homevideos" << false << "videocam" << "Home Videos";
        // An unknown type keeps its own spelling as the label and takes the folder icon.
        QTest::newRow("unknown") << "Podcasts" << false << "folder" << "Podcasts";
    }
    void libraryKinds()
    {
        QFETCH(QString, type);
        QFETCH(bool, absent);
        QFETCH(QString, icon);
        QFETCH(QString, label);
        // The table's type column holds a plain string, so a second column tells when to pass no
        // type at all.
        const std::optional<QString> kind = absent ? std::nullopt : std::optional<QString>(type);
        QCOMPARE(libraryKindIcon(kind), icon);
        QCOMPARE(libraryKindLabel(kind, englishTexts()), label);
    }

    // The screen over a real scan: progress first, then the page; a tab;
    // after a rescan without that library, all libraries again.
    void screenOverAScan()
    {
        // Declared first and so destroyed last: the lambdas below hold a reference to it, and the
        // scanner gets a bare pointer to its store.
        SignedInFakeServer fake{FakeFlavour::jellyfin};
        FakeAdminServer admin{fake.server};
        auto folders = std::make_shared<QList<VirtualFolderInfo>>();
        VirtualFolderInfo films;
        films.name = QStringLiteral("Films");
        films.collectionType = QStringLiteral("movies");
        films.itemId = QStringLiteral("lib-films");
        VirtualFolderInfo shows = films;
        shows.name = QStringLiteral("Shows");
        shows.collectionType = QStringLiteral("tvshows");
        shows.itemId = QStringLiteral("lib-shows");
        *folders = {films, shows};
        // Both screen models in this test get this one scanner through the source. It outlives a
        // single screen, which lets the second one show the earlier result.
        auto scanner = std::make_shared<MediaAnalyticsScanner>(MediaAnalyticsScanner::Collaborators{
            [&fake] { return fake.client; }, [folders] { return heldFolders(folders); }, fake.store.get()});
        auto source = std::make_shared<AdminDashboardSource>();
        source->activeClient = [&fake] { return fake.client; };
        source->analytics = [scanner] { return scanner; };

        AdminCollaborators parts;
        parts.dashboard = source;
        WithAdminServices<AdminContentAnalyticsScreenModel> model(parts);
        QCOMPARE(model.state(), AdminContentAnalyticsScreenModel::State::Waiting);
        model.componentComplete();
        // Checked without returning to the event loop, so the progress state has to be set within
        // componentComplete() itself.
        QCOMPARE(model.state(), AdminContentAnalyticsScreenModel::State::Progress);
        QVERIFY(model.progressText().startsWith(QStringLiteral("Loading Server Analytics... ")));
        QTRY_COMPARE_WITH_TIMEOUT(model.state(), AdminContentAnalyticsScreenModel::State::Ready, 20000);
        // Waited for apart from Ready, since a page can be shown while a scan is still running, as
        // the refresh below does.
        QTRY_VERIFY_WITH_TIMEOUT(!model.scanning(), 20000);
        // "All" comes first, then the libraries in folder order: 0 is all, 1 is Films, 2 is Shows.
        QCOMPARE(model.tabRows().rowCount(), 3);
        QCOMPARE(model.tabRows().rows().at(1).label, QStringLiteral("Films"));
        QCOMPARE(model.selectedTab(), 0);
        QCOMPARE(model.title(), QStringLiteral("All Libraries"));
        QCOMPARE(model.librariesText(), QStringLiteral("2 Libraries"));
        const QList<AnalyticsBlock> blocks = model.blockRows().rows();
        QCOMPARE(blocks.first().text, QStringLiteral("Media Distribution"));
        QVERIFY(blocks.first().first);
        QCOMPARE(blocks.last().kind, int(AdminContentAnalyticsScreenModel::BlockKind::Library));
        QVERIFY(blocks.last().last);

        model.selectTab(2);
        QCOMPARE(model.scopeKey(), QStringLiteral("lib-shows"));
        QCOMPARE(model.title(), QStringLiteral("Shows"));
        QCOMPARE(model.subtitle(), QStringLiteral("TV Shows"));
        QCOMPARE(model.librariesText(), QStringLiteral("1 Library"));

        // Shows removed on the server; the page stays shown during the rescan.
        folders->removeLast();
        // The chosen scope is still lib-shows here. Once the scan ends without that library, the
        // tabs drop from 3 to 2 and the selection has to move back to index 0, or it would point
        // past the last tab.
        model.refresh();
        QCOMPARE(model.state(), AdminContentAnalyticsScreenModel::State::Ready);
        QTRY_VERIFY_WITH_TIMEOUT(!model.scanning(), 20000);
        QCOMPARE(model.tabRows().rowCount(), 2);
        QCOMPARE(model.scopeKey(), QStringLiteral("all"));
        QCOMPARE(model.selectedTab(), 0);

        // Reopened: the last result at once, no new scan.
        const int asked = fake.count(QStringLiteral("Items"), "GET");
        // Built from the same parts while the first model still exists, so it shares the scanner
        // and its finished result. It goes straight to Ready without passing through Progress.
        WithAdminServices<AdminContentAnalyticsScreenModel> again(parts);
        again.componentComplete();
        QCOMPARE(again.state(), AdminContentAnalyticsScreenModel::State::Ready);
        QVERIFY(!again.scanning());
        QCOMPARE(fake.count(QStringLiteral("Items"), "GET"), asked);
    }
};

TARVO_TEST_MAIN(TestAnalyticsPage)
#include "test_analytics_page.moc"
