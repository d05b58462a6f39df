// The games screens' arithmetic (the system cards' and the posters' grids,
// the artwork band) and a game page's player route.

#include "ui/screens/games/game_detail_screen_model.h"
#include "ui/screens/games/game_grid_layout.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "games_fixture.h"
#include "memory_games.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

class TestGameScreens : public QObject {
    Q_OBJECT

private slots:
    // The expected widths are spelled out as (inner width - gaps) / columns. At 1000 the paddings
    // of 60 leave 880, and six columns have five gaps of 12, so 60 goes off. Six cards of 120 with
    // their gaps need 780, while a seventh would need 912.
    void systemGrid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("expansion");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("itemWidth");
        QTest::newRow("1000 wide") << 1000.0 << false << false << 6 << (880.0 - 60) / 6;
        QTest::newRow("599 is compact") << 599.0 << false << true << 4 << (567.0 - 36) / 4;
        // One pixel more than the row above, yet a column fewer: the side padding jumps from 16 to
        // 60, and the inner width falls from 567 to 480.
        QTest::newRow("600 is not") << 600.0 << false << false << 3 << (480.0 - 24) / 3;
        QTest::newRow("never below two") << 200.0 << false << true << 2 << (168.0 - 12) / 2;
        QTest::newRow("never above twenty") << 9000.0 << false << false << 20 << (8880.0 - 19 * 12) / 20;
        // With focus growth the gap is 12 + 120 × 0.05 / 2.
        QTest::newRow("growth") << 1000.0 << true << false << 6 << (880.0 - 5 * 15) / 6;
    }
    void systemGrid()
    {
        QFETCH(double, width);
        QFETCH(bool, expansion);
        QFETCH(bool, compact);
        QFETCH(int, columns);
        QFETCH(double, itemWidth);
        GameGridInputs in;
        in.width = width;
        in.focusExpansion = expansion;
        const GameGridLayout g = systemGridLayout(in, 120);
        QCOMPARE(g.compact, compact);
        QCOMPARE(g.sidePadding, compact ? 16.0 : 60.0);
        QCOMPARE(g.columns, columns);
        QCOMPARE(g.itemWidth, itemWidth);
        QCOMPARE(g.posterHeight, 1.34 * itemWidth);
        // At 1000 wide the item is about 136.7 wide, its poster about 183.1 high and the whole
        // item about 231.1.
        QCOMPARE(g.itemHeight, 6 + 1.34 * itemWidth + 42);
        // The grid's cells fill the width exactly, at the cards' ratio.
        QCOMPARE(g.columns * g.tileWidth + (g.columns - 1) * g.crossSpacing, width - 2 * g.sidePadding);
        QCOMPARE(g.tileWidth / g.tileHeight, g.itemWidth / g.itemHeight);
    }

    // Text scale changes the height and not the columns: 1.5 takes the card from 126 to 174 with
    // four columns still. Even a width of 100 keeps one column.
    void libraryGrid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cardHeight");
        QTest::newRow("1280 wide") << 1280.0 << 1.0 << 4 << 126.0;
        QTest::newRow("599 compact") << 599.0 << 1.0 << 2 << 116.0;
        QTest::newRow("larger text") << 1280.0 << 1.5 << 4 << 174.0;
        QTest::newRow("narrow") << 100.0 << 1.0 << 1 << 116.0;
    }
    void libraryGrid()
    {
        QFETCH(double, width);
        QFETCH(double, textScale);
        QFETCH(int, columns);
        QFETCH(double, cardHeight);
        GameGridInputs in;
        in.width = width;
        in.textScale = textScale;
        // Pinned to 1, so that only the width and the text scale of the row affect the result.
        in.scale = 1;
        const GameGridLayout g = libraryGridLayout(in);
        QCOMPARE(g.columns, columns);
        QCOMPARE(g.itemHeight, cardHeight);
    }

    // The band puts the given index first, then its surroundings in order without repeating it.
    // For index 40 and six columns it covers 16 to 63: four rows of six before it, and 24 entries
    // from it onwards, 48 in all.
    void artworkBand()
    {
        QStringList ids;
        for (int i = 0; i < 100; ++i)
            ids << QString::number(i);
        const QStringList band = artworkPriorityBand(ids, 40, 6);
        QCOMPARE(band.first(), QStringLiteral("40"));
        QCOMPARE(band.size(), 48);
        QCOMPARE(band.at(1), QStringLiteral("16"));
        QCOMPARE(band.last(), QStringLiteral("63"));
        QVERIFY(!band.mid(1).contains(QStringLiteral("40")));
        // Near the start the band is cut at 0, so it covers 0 to 25, which is 26 entries.
        QCOMPARE(artworkPriorityBand(ids, 2, 6).size(), 26);
    }

    void playRoute_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("override");
        QTest::addColumn<bool>("hardware");
        QTest::addColumn<QString>("route");
        // The ids sit in the path, where a space becomes %20 and the slash must become %2F, or it
        // would split the segment. In the query a space becomes +. Of the two BIOS entries the
        // first is used.
        QTest::newRow("full") << "My Game" << false << true
                              << "/game-player/L%201/g%2F1?core=psx&romFile=a+b.bin&bios=scph1&name=My+Game";
        // An empty title leaves out the name parameter; backend appears for the override, and hw=0
        // when hardware rendering is off.
        QTest::newRow("no title, web player, software")
            << "" << true << false << "/game-player/L%201/g%2F1?core=psx&romFile=a+b.bin&bios=scph1&backend=emulatorjs&hw=0";
    }
    void playRoute()
    {
        QFETCH(QString, title);
        QFETCH(bool, override);
        QFETCH(bool, hardware);
        QFETCH(QString, route);
        GamesPreferences prefs;
        awaitTask(prefs.preferences->set(UserPreferences::useHardwareRendering, hardware));
        auto api = std::make_shared<MemoryGames>();
        GameDetail detail{.id = "g/1", .title = title, .system = "psx", .core = "psx"};
        detail.fileName = "a b.bin";
        detail.bios = {GameBios{"scph1", "one.bin"}, GameBios{"scph2", "two.bin"}};
        if (override)
            detail.userBackendOverride = "emulatorjs";
        api->details.insert(detail.id, detail);
        GamesScreenServices services(nullptr);
        services.source = [api] { return std::make_shared<GamesSource>(api); };
        services.clock = std::make_shared<FakeClock>();
        // The empty deleter keeps `prefs` the sole owner; a normal one would delete the
        // preferences twice. `prefs` is declared earlier and so outlives the services.
        services.preferences = std::shared_ptr<UserPreferences>(prefs.preferences.get(), [](UserPreferences *) {});
        GameDetailScreenModel model(&services);
        model.start({{"libraryId", "L 1"}, {"gameId", "g/1"}});
        QTRY_VERIFY(model.detail());
        // While the save check runs there is nothing to play.
        if (model.saveReadiness() == GameDetailScreenModel::Checking)
            QCOMPARE(model.play(false), QString());
        // No save exists for this game, so the check ends at Absent and play() starts to return a
        // route.
        QTRY_COMPARE(model.saveReadiness(), GameDetailScreenModel::Absent);
        QCOMPARE(model.play(false), route);
        QVERIFY(model.play(true).contains(QLatin1String("&fresh=1")));
    }

    // Two causes, two messages: a source that yields null means the server has no games support,
    // while a working source without the requested id means the game is missing.
    void pageErrors()
    {
        GamesScreenServices services(nullptr);
        services.clock = std::make_shared<FakeClock>();
        services.source = [] { return std::shared_ptr<GamesSource>(); };
        GameDetailScreenModel none(&services);
        none.start({{"libraryId", "L"}, {"gameId", "x"}});
        QTRY_COMPARE(none.errorText(), QStringLiteral("This server does not support games."));
        auto api = std::make_shared<MemoryGames>();
        // Replaced only after the first model has shown its error, since both models use the same
        // services object.
        services.source = [api] { return std::make_shared<GamesSource>(api); };
        GameDetailScreenModel missing(&services);
        missing.start({{"libraryId", "L"}, {"gameId", "x"}});
        QTRY_COMPARE(missing.errorText(), QStringLiteral("Game not found."));
    }
};

TARVO_TEST_GUILESS_MAIN(TestGameScreens)
#include "test_game_screens.moc"
