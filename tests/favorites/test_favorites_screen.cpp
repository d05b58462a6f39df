// The favourites page's screen model without a window: its tabs follow the
// visible types, the grid's column rules, the card texts, the focused card's
// panel, backdrop and context menu.

#include "data/services/background_service.h"
#include "data/viewmodels/favorites_view_model.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/screens/browse/favorites_screen_model.h"
#include "ui/screens/browse/focused_item_panel.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// The column and panel tests call their classes directly, without a server. The other two run the
// whole screen model against a signed-in fake server and first replace its favourites with their
// own.
class TestFavoritesScreen : public QObject {
    Q_OBJECT

private slots:
    void gridColumns_data()
    {
        // "card" is the width of one card and "fewest" the least number of columns the caller
        // accepts.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("card");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("columns");
        // The card is wider than the page, so not even one fits, and the result comes from the
        // minimum alone: 1 here and 2 in the next row.
        QTest::newRow("banner below 600 allows one") << 500.0 << 594.6 << 1 << 1;
        QTest::newRow("otherwise at least two") << 500.0 << 594.6 << 2 << 2;
        QTest::newRow("posters on a desktop") << 1280.0 << 133.3 << 2 << 8;
        // By width alone far more than twenty cards of 100 would fit into 9000, so the upper limit
        // decides.
        QTest::newRow("never more than twenty") << 9000.0 << 100.0 << 2 << 20;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(double, card);
        QFETCH(int, fewest);
        QFETCH(int, columns);
        QCOMPARE(FavoritesScreenModel::gridColumns(width, 60, 12, card, fewest), columns);
    }

    // Tabs name the visible types with their counts; a reload that leaves the
    // selected tab past the end selects the last one; cards carry the year.
    void tabsFollowTheVisibleTypes()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        // The fake library brings favourites of its own. They are switched off first, so that the
        // tabs and counts below depend only on the items this test adds.
        json cleared = json::array();
        for (const json &item : rig.server.library()["Items"]) {
            if (item.contains("UserData") && item["UserData"].value("IsFavorite", false)) {
                // A copy is changed and collected, because the loop is still reading the library;
                // putItems stores the copies over the items with the same ids afterwards.
                json copy = item;
                copy["UserData"]["IsFavorite"] = false;
                cleared.push_back(copy);
            }
        }
        rig.server.putItems(cleared);
        rig.server.putItems(json::array({
            json{{"Id", "m1"}, {"Name", "Film"}, {"Type", "Movie"}, {"ProductionYear", 2001}, {"UserData", {{"IsFavorite", true}}}},
            json{{"Id", "a1"}, {"Name", "Song"}, {"Type", "Audio"}, {"UserData", {{"IsFavorite", true}}}},
        }));
        // Set before the screen loads: the card's subtitle is expected to be the bare year below.
        awaitTask(rig.preferences->set(PreferenceDeclarations::useDetailedSubHeadings, false));
        FavoritesServices services(nullptr);
        services.preferences = rig.preferences;
        // The model is made on demand by the screen. The lambda refers to rig, which is declared
        // before the screen and so outlives it.
        services.makeViewModel = [&rig] {
            FavoritesCollaborators c;
            c.client = rig.client;
            c.preferences = rig.preferences;
            return std::make_unique<FavoritesViewModel>(std::move(c));
        };
        FavoritesScreenModel screen(&services);
        screen.start();
        // Loading is asynchronous, so the check is repeated until the tabs are there, for at most
        // 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), FavoritesScreenModel::Body::Tabs, 20000);
        // Types without a favourite get no tab, so two items of different types give exactly two
        // labels.
        QCOMPARE(screen.tabLabels(), (QStringList{"Movies: 1", "Songs: 1"}));
        QCOMPARE(screen.countText(), QStringLiteral("2 Items"));
        QCOMPARE(screen.cardModel()->rows().first().subtitle, QStringLiteral("2001"));
        screen.selectTab(1);
        QCOMPARE(screen.cardModel()->rows().first().title, QStringLiteral("Song"));
        // A song's card is square, unlike a film's poster.
        QCOMPARE(screen.cardModel()->rows().first().aspectRatio, 1.0);
        // Sending a1 again under the same id replaces it. It was the only favourite song, so the
        // Songs tab, which is selected at this moment, has to disappear on the reload.
        rig.server.putItems(json::array({json{{"Id", "a1"}, {"Name", "Song"}, {"Type", "Audio"}, {"UserData", {{"IsFavorite", false}}}}}));
        screen.retry();
        QTRY_COMPARE_WITH_TIMEOUT(screen.tabLabels(), QStringList{"Movies: 1"}, 20000);
        // Tab 1 was selected and only one tab is left, so the selection falls back to 0 and the
        // cards have to follow it.
        QCOMPARE(screen.selectedTab(), 0);
        QCOMPARE(screen.cardModel()->rows().first().title, QStringLiteral("Film"));
    }

    // The panel's metadata line: year and run time (none for a series), a
    // series' status chip, the age rating and the resolution chips.
    void focusedPanel_data()
    {
        // The status is held as an int in the table, and the test converts the panel's value in
        // the same way before comparing.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("resolution");
        using S = FocusedItemPanel::Status;
        // There are 10,000,000 ticks in a second: 57,000,000,000 are 5,700 seconds, or 95 minutes,
        // shown as 1h 35m.
        QTest::newRow("film of 95 minutes in 1080p")
            << QByteArray(R"({"Type":"Movie","ProductionYear":2001,"RunTimeTicks":57000000000,"OfficialRating":"PG-13",
                             "MediaStreams":[{"Type":"Video","Width":1920,"Height":1080}]})")
            << QStringList{"2001", "1h 35m"} << int(S::None) << "PG-13" << "1080p";
        // 72,000,000,000 ticks are 7,200 seconds. The minutes are written even when they are 0.
        QTest::newRow("exactly two hours") << QByteArray(R"({"Type":"Movie","RunTimeTicks":72000000000})")
                                           << QStringList{"2h 0m"} << int(S::None) << "" << "";
        // 27,000,000,000 ticks are 45 minutes; below an hour the hour part is left out instead of
        // being shown as 0h.
        QTest::newRow("under an hour") << QByteArray(R"({"Type":"Episode","RunTimeTicks":27000000000})")
                                       << QStringList{"45m"} << int(S::None) << "" << "";
        // The item does have a run time, but for a series it must not appear, so the year is the
        // only fact.
        QTest::newRow("continuing series, no run time")
            << QByteArray(R"({"Type":"Series","ProductionYear":2010,"RunTimeTicks":27000000000,"Status":"Continuing"})")
            << QStringList{"2010"} << int(S::Continuing) << "" << "";
        QTest::newRow("ended series") << QByteArray(R"({"Type":"Series","Status":"Ended"})") << QStringList{}
                                      << int(S::Ended) << "" << "";
        QTest::newRow("series without status") << QByteArray(R"({"Type":"Series"})") << QStringList{} << int(S::None)
                                               << "" << "";
        // The status field is set here as well, yet it counts only for a series.
        QTest::newRow("a film never has a status") << QByteArray(R"({"Type":"Movie","Status":"Ended"})") << QStringList{}
                                                   << int(S::None) << "" << "";
    }
    void focusedPanel()
    {
        QFETCH(QByteArray, item);
        QFETCH(QStringList, facts);
        QFETCH(int, status);
        QFETCH(QString, rating);
        QFETCH(QString, resolution);
        json raw = json::parse(item.toStdString());
        // The id and name are added here, so that the rows list only the fields that affect their
        // result.
        raw["Id"] = "i1";
        raw["Name"] = "Focused";
        FocusedItemPanel panel(nullptr);
        // Attached before the first show(), so that the counts of 1 and 2 cover both calls.
        QSignalSpy changed(&panel, &FocusedItemPanel::itemChanged);
        panel.show(AggregatedItem(QStringLiteral("i1"), QStringLiteral("srv"), raw), {{QStringLiteral("imdb"), 7.5}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(panel.title(), QStringLiteral("Focused"));
        QCOMPARE(panel.facts(), facts);
        QCOMPARE(int(panel.status()), status);
        QCOMPARE(panel.officialRating(), rating);
        QCOMPARE(panel.resolution(), resolution);
        QCOMPARE(panel.ratings().value(QStringLiteral("imdb")).toDouble(), 7.5);
        // Nothing focused: an empty panel.
        panel.show(std::nullopt, {});
        // Emptying the panel is announced too, since anything bound to it would otherwise go on
        // showing the last item.
        QCOMPARE(changed.count(), 2);
        QVERIFY(panel.itemId().isEmpty());
        QVERIFY(panel.facts().isEmpty());
        QVERIFY(panel.ratings().isEmpty());
    }

    // A focused card fills the header's panel at once; its backdrop goes
    // behind the page only once the focus has rested 250 ms on it (a card
    // passed over on the way is never asked for); the pointer leaving empties
    // the panel; the card's context menu names the item.
    void focusedCardPanelBackdropAndMenu()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        // As in the tabs test, the library's own favourites are cleared, which leaves Alpha and
        // Beta as the only two cards.
        json cleared = json::array();
        for (const json &item : rig.server.library()["Items"]) {
            if (item.contains("UserData") && item["UserData"].value("IsFavorite", false)) {
                json copy = item;
                copy["UserData"]["IsFavorite"] = false;
                cleared.push_back(copy);
            }
        }
        rig.server.putItems(cleared);
        // The sort names put Alpha in row 0 and Beta in row 1, which the calls below rely on. The
        // backdrop tags differ, so the final address shows whose picture was asked for.
        rig.server.putItems(json::array({
            json{{"Id", "m1"}, {"Name", "Alpha"}, {"Type", "Movie"}, {"SortName", "alpha"}, {"ProductionYear", 2001},
                 {"BackdropImageTags", json::array({"b1"})}, {"UserData", {{"IsFavorite", true}, {"Played", true}}}},
            json{{"Id", "m2"}, {"Name", "Beta"}, {"Type", "Movie"}, {"SortName", "beta"},
                 {"BackdropImageTags", json::array({"b2"})}, {"UserData", {{"IsFavorite", true}}}},
        }));
        // The background service and the screen share this clock, so advance() drives the timers
        // of both and the test does not wait in real time for the focus delay.
        auto clock = std::make_shared<FakeClock>();
        BackgroundService::Collaborators bc;
        bc.clientFor = [&rig](const QString &) { return rig.client; };
        bc.timers = clock;
        auto background = std::make_shared<BackgroundService>(std::move(bc));
        FavoritesServices services(nullptr);
        services.preferences = rig.preferences;
        services.background = background;
        services.clock = clock;
        services.makeViewModel = [&rig] {
            FavoritesCollaborators c;
            c.client = rig.client;
            c.preferences = rig.preferences;
            return std::make_unique<FavoritesViewModel>(std::move(c));
        };
        FavoritesScreenModel screen(&services);
        screen.start();
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), FavoritesScreenModel::Body::Tabs, 20000);
        QCOMPARE(screen.cardModel()->rows().size(), 2);
        // Loading the cards does not focus one by itself.
        QVERIFY(screen.focused()->itemId().isEmpty());

        // Attached after loading, so that it counts only what the focus changes below cause.
        QSignalSpy published(background.get(), &BackgroundService::backgroundPublished);
        screen.cardFocused(0);
        QCOMPARE(screen.focused()->title(), QStringLiteral("Alpha"));
        QCOMPARE(screen.focused()->facts(), QStringList{"2001"});
        // Alpha is left after 200 ms, before its 250 are over, so its backdrop must not be
        // published.
        clock->advance(200);
        screen.cardFocused(1);
        QCOMPARE(screen.focused()->title(), QStringLiteral("Beta"));
        // The new focus starts the delay again: 200 + 249 makes 449 ms since the first focus, but
        // only 249 on Beta, so nothing is published yet.
        clock->advance(249);
        QCOMPARE(published.count(), 0);
        // The last millisecond completes Beta's 250, and a single publication shows that Alpha's
        // was dropped and not merely late.
        clock->advance(1);
        QCOMPARE(published.count(), 1);
        // The expected address is built by the client itself from Beta's id and tag, so the test
        // does not repeat the format of the address.
        const QString beta = rig.client->imageApi().getBackdropImageUrl(QStringLiteral("m2"), BackgroundService::kMaxWidth, 0,
                                                                         QStringLiteral("b2"));
        QCOMPARE(screen.backdrop()->url(), beta);

        screen.cardLeft();
        QVERIFY(screen.focused()->itemId().isEmpty());
        QCOMPARE(screen.backdrop()->url(), beta); // the picture stays until another card rests

        // The menu goes by row, not by focus: it works for row 0 although the pointer has just
        // left the cards.
        const QVariantMap menu = screen.contextItem(0);
        QCOMPARE(menu.value(QStringLiteral("id")).toString(), QStringLiteral("m1"));
        QCOMPARE(menu.value(QStringLiteral("name")).toString(), QStringLiteral("Alpha"));
        QCOMPARE(menu.value(QStringLiteral("type")).toString(), QStringLiteral("Movie"));
        // In this setup the item's server id is the client's base address.
        QCOMPARE(menu.value(QStringLiteral("serverId")).toString(), rig.client->baseUrl());
        QCOMPARE(menu.value(QStringLiteral("played")).toBool(), true);
        // The valid rows are 0 and 1, so 2 lies just past the end and gives an empty map.
        QVERIFY(screen.contextItem(2).isEmpty());
    }
};

TARVO_TEST_MAIN(TestFavoritesScreen)
#include "test_favorites_screen.moc"
