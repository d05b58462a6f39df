// A system's games as the system screen browses them: words, letters, order,
// the debounced search, the letter filter, the heads-up display's delay and
// its details cache.

#include "data/games/game_browse.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "memory_games.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

namespace {

// Reads the titles in the order of the visible list, so one comparison checks both the filter and
// the sort. The result of titleFor is dereferenced unchecked, so each visible game must have a
// title.
QStringList titlesOf(const GameSystemBrowseViewModel &vm)
{
    QStringList out;
    for (const GameSummary &g : vm.visibleGames())
        out << *vm.titleFor(g.id);
    return out;
}

// The API and the clock are held by shared pointers and also handed to the model, so a test can
// swap games, set failure flags or advance time after the model exists. make() has to run before
// load(), since vm starts out null.
struct BrowseFixture {
    std::shared_ptr<MemoryGames> api = std::make_shared<MemoryGames>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<GameSystemBrowseViewModel> vm;

    void make(std::optional<QString> name = QStringLiteral("Super Nintendo"))
    {
        vm = std::make_unique<GameSystemBrowseViewModel>(
            GameSystemBrowseViewModel::Collaborators{api, clock, QStringLiteral("lib"), QStringLiteral("snes"), name});
    }
    // Waits for the whole task, so a test can check the outcome on the next line.
    void load() { awaitTask(vm->load()); }
};

} // namespace

class TestGameBrowse : public QObject {
    Q_OBJECT

private slots:
    // Words are lower-cased, stripped of accents and cut at blanks and punctuation. "(USA).sfc"
    // gives "usa" and "sfc", and the curly apostrophe cuts "Tom’s" into "tom" and "s". Text with
    // only blanks gives an empty list, not a list holding an empty word.
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("file") << "Super Mario World (USA).sfc" << QStringList{"super", "mario", "world", "usa", "sfc"};
        QTest::newRow("accents") << "Pokémon – Édition Rouge" << QStringList{"pokemon", "edition", "rouge"};
        QTest::newRow("punctuation") << "Zelda: A Link/to_the-Past!" << QStringList{"zelda", "a", "link", "to", "the", "past"};
        QTest::newRow("quotes") << "Tom\u2019s \u201cHat\u201d+Co & Sons" << QStringList{"tom", "s", "hat", "co", "sons"};
        QTest::newRow("blank") << "   " << QStringList{};
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(gameSearchWords(text), words);
    }

    // The bucket is a letter from A to Z or "#", never empty. Accented letters fold to their base,
    // and so do "Ø" and "Æ", while "ß" and "Œ" go to "#" like digits, other scripts and emoji.
    // Leading blanks are skipped before the first character is judged.
    void buckets_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bucket");
        QTest::newRow("letter") << "zelda" << "Z";
        QTest::newRow("accent") << "éclair" << "E";
        QTest::newRow("stroke") << "Ørsted" << "O";
        QTest::newRow("ligature") << "Æon" << "A";
        QTest::newRow("leading blank") << "  mario" << "M";
        QTest::newRow("digit") << "3 Ninjas" << "#";
        QTest::newRow("sharp s") << "ßeta" << "#";
        QTest::newRow("oe") << "Œuvre" << "#";
        QTest::newRow("other script") << "ゼルダ" << "#";
        QTest::newRow("surrogate") << "\U0001F600 Smile" << "#";
        QTest::newRow("empty") << "" << "#";
    }
    void buckets()
    {
        QFETCH(QString, title);
        QFETCH(QString, bucket);
        QCOMPARE(gameAlphabeticalBucket(title), bucket);
    }

    // Each query word must begin some indexed word: "mar wor" passes through "mario" and "world",
    // "ario" fails because it starts inside one, and "mario kart" fails because nothing begins
    // with "kart". An empty letter or a blank query sets no condition, and when both are given
    // both must hold.
    void matching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("matches");
        QTest::newRow("two prefixes") << "mar wor" << "" << true;
        QTest::newRow("extension") << "sfc" << "" << true;
        QTest::newRow("inside a word") << "ario" << "" << false;
        QTest::newRow("one word missing") << "mario kart" << "" << false;
        QTest::newRow("letter") << "" << "s" << true;
        QTest::newRow("other letter") << "" << "M" << false;
        QTest::newRow("both") << "world" << "S" << true;
        QTest::newRow("spaces only") << "   " << "" << true;
    }
    void matching()
    {
        QFETCH(QString, query);
        QFETCH(QString, letter);
        QFETCH(bool, matches);
        // The title has no extension, so the "sfc" row can pass only through the file name.
        const auto index = GameBrowseTextIndex::of(QStringLiteral("Super Mario World"), QStringLiteral("Super Mario World (USA).sfc"));
        QCOMPARE(index.matches(letter, gameBrowseQueryWords(query)), matches);
    }

    void loadsSortedWithCleanTitles()
    {
        BrowseFixture f;
        // The title of "p" holds nothing but unprintable or replacement characters, so the name
        // comes from "Pac-Man.nes" without its extension. "Other system" is given "nes" while the
        // model is made for "snes", so it must not show up.
        f.api->games = {gameSummary("z", "Zelda"), gameSummary("a", "adventure"), gameSummary("e", "Éclair"),
                        gameSummary("t", "3D Tetris"), gameSummary("p", QStringLiteral("\x01\uFFFD\x7F"), "Pac-Man.nes"),
                        gameSummary("x", "Other system", {}, "nes")};
        f.make();
        // The model counts as loading from construction, before load() has been called.
        QVERIFY(f.vm->isLoading());
        f.load();
        QVERIFY(!f.vm->isLoading());
        QVERIFY(!f.vm->error());
        // Case and accents don't affect the order: "adventure" comes before "Éclair", and "Éclair"
        // before "Pac-Man". The title that starts with a digit comes first.
        QCOMPARE(titlesOf(*f.vm), (QStringList{"3D Tetris", "adventure", "Éclair", "Pac-Man", "Zelda"}));
        // The filter works on the cleaned title, as the raw one has no letter to file under "P".
        f.vm->selectLetter(QStringLiteral("P"));
        QCOMPARE(titlesOf(*f.vm), QStringList{"Pac-Man"});
        f.vm->selectLetter(QStringLiteral("#"));
        QCOMPARE(titlesOf(*f.vm), QStringList{"3D Tetris"});
        // The name was given: no lookup.
        QCOMPARE(f.api->systemsAsked, 0);
        QCOMPARE(f.vm->displaySystemName(), QStringLiteral("Super Nintendo"));
    }

    void systemNameFallsBack_data()
    {
        QTest::addColumn<QList<GameSystem>>("systems");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("shown");
        // System ids are matched without regard to case, so "SNES" answers for "snes". With no
        // match or a failed lookup, the id itself is shown.
        QTest::newRow("server name") << QList<GameSystem>{GameSystem{"SNES", "Super Famicom", 1, {}}} << false << "Super Famicom";
        QTest::newRow("no match") << QList<GameSystem>{GameSystem{"nes", "NES", 1, {}}} << false << "snes";
        QTest::newRow("lookup fails") << QList<GameSystem>{} << true << "snes";
    }
    void systemNameFallsBack()
    {
        QFETCH(QList<GameSystem>, systems);
        QFETCH(bool, fail);
        QFETCH(QString, shown);
        BrowseFixture f;
        f.api->systems = systems;
        f.api->failSystems = fail;
        // A name of blanks counts as no name, which is what makes load() ask for the systems once.
        f.make(QStringLiteral("   "));
        f.load();
        QCOMPARE(f.api->systemsAsked, 1);
        QCOMPARE(f.vm->displaySystemName(), shown);
    }

    void failuresKeepEarlierGames()
    {
        BrowseFixture f;
        f.api->games = {gameSummary("a", "Alpha")};
        f.make();
        f.load();
        // The second load fails after a good one: the error is set, yet the game from the first
        // load stays.
        f.api->failGames = true;
        f.load();
        QCOMPARE(f.vm->error(), std::optional(GameSystemBrowseError::loadFailed));
        QCOMPARE(f.vm->allGames().size(), 1);

        // With no games API, load() still completes and reports unsupported instead of loadFailed.
        GameSystemBrowseViewModel none({nullptr, f.clock, QStringLiteral("lib"), QStringLiteral("snes"), {}});
        awaitTask(none.load());
        QCOMPARE(none.error(), std::optional(GameSystemBrowseError::unsupported));
    }

    void searchIsDebouncedAndLeavesTheLetter()
    {
        BrowseFixture f;
        f.api->games = {gameSummary("m", "Super Mario World", "Super Mario World (USA).sfc"), gameSummary("k", "Mario Kart"),
                        gameSummary("d", "Donkey Kong")};
        f.make();
        f.load();
        // "Super Mario World" is filed under "S", so "M" leaves only "Mario Kart".
        f.vm->selectLetter(QStringLiteral("M"));
        QCOMPARE(titlesOf(*f.vm), QStringList{"Mario Kart"});
        // The first character leaves the letter at once; the words apply 150 ms after the last stroke.
        f.vm->updateSearch(QStringLiteral("m"));
        // An empty string stands for no selected letter.
        QCOMPARE(f.vm->selectedLetter(), QString());
        QCOMPARE(titlesOf(*f.vm).size(), 3);
        f.vm->updateSearch(QStringLiteral("mar wor"));
        f.clock->advance(std::chrono::milliseconds(149));
        QCOMPARE(titlesOf(*f.vm).size(), 3);
        f.clock->advance(std::chrono::milliseconds(1));
        QCOMPARE(titlesOf(*f.vm), QStringList{"Super Mario World"});
        // A letter keeps the search; both hold.
        f.vm->selectLetter(QStringLiteral("D"));
        // "Donkey Kong" fits the letter but not "mar wor", so nothing is left.
        QVERIFY(f.vm->visibleGames().isEmpty());
        f.vm->selectLetter(QString());
        // Emptying the field applies at once.
        f.vm->updateSearch(QString());
        // The clock isn't advanced here, so the full list shows that an empty search skips the
        // delay.
        QCOMPARE(titlesOf(*f.vm).size(), 3);
    }

    void hudWaitsAndSharesDetails()
    {
        BrowseFixture f;
        f.api->games = {gameSummary("a", "Alpha"), gameSummary("b", "Beta")};
        f.api->details.insert("a", GameDetail{.id = "a", .title = "Alpha"});
        f.api->details.insert("b", GameDetail{.id = "b", .title = "Beta"});
        f.make();
        f.load();
        const GameSummary a = f.vm->visibleGames().at(0);
        const GameSummary b = f.vm->visibleGames().at(1);
        // Moving on within 75 ms fetches nothing.
        f.vm->activateGame(a, true);
        f.clock->advance(std::chrono::milliseconds(74));
        f.vm->activateGame(b, true);
        // By now 148 ms have passed since "a" was activated but only 74 since "b", so the second
        // activation must have cancelled the wait of the first.
        f.clock->advance(std::chrono::milliseconds(74));
        QVERIFY(f.api->detailsAsked.isEmpty());
        QVERIFY(!f.vm->hudGame());
        f.clock->advance(std::chrono::milliseconds(1));
        // The fetch may finish after the timer fires, so this polls while events run. hudGame()
        // can still be empty on the first tries and is tested before its id is read.
        QTRY_COMPARE(f.vm->hudGame() ? f.vm->hudGame()->id : QString(), QStringLiteral("b"));
        QCOMPARE(f.api->detailsAsked, QStringList{"b"});
        // Back to a fetched game: its details come from the cache.
        f.vm->activateGame(a, true);
        f.clock->advance(std::chrono::milliseconds(75));
        QTRY_COMPARE(f.vm->hudGame()->id, QStringLiteral("a"));
        f.vm->activateGame(b, true);
        f.clock->advance(std::chrono::milliseconds(75));
        QTRY_COMPARE(f.vm->hudGame()->id, QStringLiteral("b"));
        // "b" was shown twice but asked for once; only "a" added a request.
        QCOMPARE(f.api->detailsAsked, (QStringList{"b", "a"}));
        QVERIFY(f.vm->detailFor("a"));
        // A search that hides the active game clears the display.
        f.vm->updateSearch(QStringLiteral("alp"));
        f.clock->advance(std::chrono::milliseconds(150));
        QVERIFY(!f.vm->activeGame());
        QVERIFY(!f.vm->hudGame());
    }

    void detailsCacheHoldsTheLast128()
    {
        BrowseFixture f;
        // That is one game more than the cache holds, so the last fetch has to push one out.
        for (int i = 0; i < 129; ++i) {
            const QString id = QString::number(i);
            f.api->games << gameSummary(id, QStringLiteral("Game ") + id);
            f.api->details.insert(id, GameDetail{.id = id});
        }
        f.make();
        f.load();
        // Lookup by id lets the loop below visit the games as 0, 1, 2 and so on, whatever order
        // the model lists them in.
        QHash<QString, GameSummary> byId;
        for (const GameSummary &g : f.vm->allGames())
            byId.insert(g.id, g);
        // Waits out the full delay and then for the display, so each fetch has ended before the
        // next game is activated. The eviction check depends on that order.
        auto rest = [&](const QString &id) {
            f.vm->activateGame(byId.value(id), true);
            f.clock->advance(std::chrono::milliseconds(75));
            QTRY_COMPARE(f.vm->hudGame() ? f.vm->hudGame()->id : QString(), id);
        };
        for (int i = 0; i < 129; ++i)
            rest(QString::number(i));
        QCOMPARE(f.api->detailsAsked.size(), 129);
        // After games 0 to 128, "0" is the oldest entry and is gone while "1" remains. Resting on
        // "0" again therefore costs request 130.
        QVERIFY(!f.vm->detailFor("0"));
        QVERIFY(f.vm->detailFor("1"));
        rest(QStringLiteral("0"));
        QCOMPARE(f.api->detailsAsked.size(), 130);
    }

    void disposedModelStaysQuiet()
    {
        BrowseFixture f;
        f.api->games = {gameSummary("a", "Alpha")};
        f.make();
        f.load();
        // The spy is attached after loading, so the signals of the load itself aren't counted.
        QSignalSpy changed(f.vm.get(), &GameSystemBrowseViewModel::changed);
        f.vm->updateSearch(QStringLiteral("al"));
        f.vm->dispose();
        // Far longer than the 150 ms search delay: the search still pending at dispose() must not
        // fire, and the letter chosen afterwards must not signal either.
        f.clock->advance(std::chrono::milliseconds(500));
        f.vm->selectLetter(QStringLiteral("A"));
        QCOMPARE(changed.count(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestGameBrowse)
#include "test_game_browse.moc"
