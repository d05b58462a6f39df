// The favourites page's screen model without a window: its tabs follow the
// visible types, the grid's column rules, and the card texts.

#include "data/viewmodels/favorites_view_model.h"
#include "preference/user_preferences.h"
#include "ui/screens/browse/favorites_screen_model.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

class TestFavoritesScreen : public QObject {
    Q_OBJECT

private slots:
    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("card");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("columns");
        QTest::newRow("banner below 600 allows one") << 500.0 << 594.6 << 1 << 1;
        QTest::newRow("otherwise at least two") << 500.0 << 594.6 << 2 << 2;
        QTest::newRow("posters on a desktop") << 1280.0 << 133.3 << 2 << 8;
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
        json cleared = json::array();
        for (const json &item : rig.server.library()["Items"]) {
            if (item.contains("UserData") && item["UserData"].value("IsFavorite", false)) {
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
        awaitTask(rig.preferences->set(PreferenceDeclarations::useDetailedSubHeadings, false));
        FavoritesServices services(nullptr);
        services.preferences = rig.preferences;
        services.makeViewModel = [&rig] {
            FavoritesCollaborators c;
            c.client = rig.client;
            c.preferences = rig.preferences;
            return std::make_unique<FavoritesViewModel>(std::move(c));
        };
        FavoritesScreenModel screen(&services);
        screen.start();
        QTRY_COMPARE_WITH_TIMEOUT(screen.body(), FavoritesScreenModel::Body::Tabs, 20000);
        QCOMPARE(screen.tabLabels(), (QStringList{"Movies: 1", "Songs: 1"}));
        QCOMPARE(screen.countText(), QStringLiteral("2 Items"));
        QCOMPARE(screen.cardModel()->rows().first().subtitle, QStringLiteral("2001"));
        screen.selectTab(1);
        QCOMPARE(screen.cardModel()->rows().first().title, QStringLiteral("Song"));
        QCOMPARE(screen.cardModel()->rows().first().aspectRatio, 1.0);
        rig.server.putItems(json::array({json{{"Id", "a1"}, {"Name", "Song"}, {"Type", "Audio"}, {"UserData", {{"IsFavorite", false}}}}}));
        screen.retry();
        QTRY_COMPARE_WITH_TIMEOUT(screen.tabLabels(), QStringList{"Movies: 1"}, 20000);
        QCOMPARE(screen.selectedTab(), 0);
        QCOMPARE(screen.cardModel()->rows().first().title, QStringLiteral("Film"));
    }
};

TARVO_TEST_MAIN(TestFavoritesScreen)
#include "test_favorites_screen.moc"
