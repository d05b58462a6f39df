/*
 * Checks how game libraries are told from others, which route a library opens, what title and
 * colour a game gets, and how a GameLibraryRegistry refreshes its set. The table-driven tests call
 * plain functions and compare results. The registry test is asynchronous: LibrariesClient passes
 * getLibraries() on to a LibrariesApi, which holds its answer until the release signal, so the
 * test can look at the registry while a refresh is still pending.
 */
#include "data/games/game_library.h"
#include "ui/components/chrome/chrome_format.h"

#include "await_task.h"
#include "memory_saves.h"
#include "test_registry.h"

#include <QCoroSignal>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;

namespace {

// Answers the library list once per call, held until the test releases it.
class LibrariesApi final : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    bool fail = false;
    QList<GameLibrary> answer;

    QCoro::Task<QList<GameLibrary>> getLibraries()
    {
        // Counted before the wait, so a call is visible while its answer is still held.
        ++calls;
        co_await qCoro(this, &LibrariesApi::release);
        // `fail` and `answer` are read after the release, so the test may set them at any time
        // before it emits the signal.
        if (fail)
            throw std::runtime_error("offline");
        co_return answer;
    }
Q_SIGNALS:
    void release();
};

// Supplies the GamesApi that the registry asks for; everything but getLibraries() comes from
// MemorySaves.
class LibrariesClient final : public test::MemorySaves {
public:
    explicit LibrariesClient(LibrariesApi &api) : m_api(api) {}
    QCoro::Task<QList<GameLibrary>> getLibraries() override { return m_api.getLibraries(); }

private:
    // Not owned: the LibrariesApi must outlive this client, so the test declares it first.
    LibrariesApi &m_api;
};

} // namespace

class TestGameLibrary : public QObject {
    Q_OBJECT

private slots:
    // With no known set, type and name decide. A mixed, untyped or unknown library counts when its
    // name hints at games in any letter case, but a definite type such as movies outweighs the
    // name.
    void guessesBeforeTheRegistryLoads_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("games");
        QTest::newRow("mixed ROM") << "mixed" << "My ROMs" << true;
        QTest::newRow("untyped emulat") << "" << "Emulation" << true;
        QTest::newRow("unknown game") << "Unknown" << "GAMES" << true;
        QTest::newRow("movies named game") << "movies" << "Game Night" << false;
        QTest::newRow("empty name") << "mixed" << "" << false;
        QTest::newRow("mixed films") << "mixed" << "Films" << false;
    }
    void guessesBeforeTheRegistryLoads()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, games);
        QCOMPARE(isGameLibrary("lib", type, name, std::nullopt), games);
    }

    // Type and name point the wrong way in both checks, so only membership in the set can give
    // these answers.
    void theLoadedSetDecidesAlone()
    {
        const QSet<QString> known{QStringLiteral("listed")};
        QVERIFY(!isGameLibrary("other", "mixed", "Emulators", known));
        QVERIFY(isGameLibrary("listed", "movies", "Films", known));
    }

    void libraryRoutes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("route");
        // The title travels in the query, where a space becomes + and & must become %26, or it
        // would end the parameter.
        QTest::newRow("games, query-encoded name")
            << "g1" << "mixed" << "Retro Games & more" << "" << "/games/g1?title=Retro+Games+%26+more";
        QTest::newRow("music") << "m1" << "music" << "Music" << "" << "/music/m1";
        // The type is matched without regard to case and written in lower case in the route.
        QTest::newRow("audiobooks with capitals") << "b1" << "AudioBooks" << "Listen" << ""
                                                   << "/books/b1?collectionType=audiobooks";
        // This route carries no library id.
        QTest::newRow("live tv") << "t1" << "livetv" << "Live TV" << "" << "/live-tv/guide";
        // The same rule as for the guesses: the word "game" in a movie library's name does not
        // send it to the games screen.
        QTest::newRow("movies named game") << "f1" << "movies" << "Game films" << "" << "/library/f1";
        QTest::newRow("generic with server") << "f2" << "tvshows" << "Shows" << "http://s" << "/library/f2?serverId=http%3A%2F%2Fs";
    }
    void libraryRoutes()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, serverId);
        QFETCH(QString, route);
        QCOMPARE(ChromeFormat::libraryRoute(id, type, name, serverId), route);
    }

    void displayTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("clean") << "Super Game" << "x.nes" << "Super Game";
        QTest::newRow("replacement and control chars")
            << QString::fromUtf8("\xef\xbf\xbd Mega\x01 Game\x7f ") << "x.nes" << "Mega Game";
        // Nothing readable is left of the title, so the file name steps in without its last
        // extension: "Some.Game.sfc" gives "Some.Game".
        QTest::newRow("only control chars") << QString::fromLatin1("\x01\x02") << "Some.Game.sfc" << "Some.Game";
        // A dot in first place does not start an extension; cutting there would leave an empty
        // title.
        QTest::newRow("leading dot file") << "" << ".hidden" << ".hidden";
        QTest::newRow("no extension") << "  " << "README" << "README";
    }
    void displayTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QCOMPARE(gameDisplayTitle(title, file), shown);
    }

    void fallbackColours()
    {
        // hslHue() is -1 for a grey, so 0 shows that an empty key still gets a real hue.
        // Saturation and lightness stay fixed and the key sets the hue: 3105 mod 360 is 225 below.
        QCOMPARE(gameFallbackColor(QString()).hslHue(), 0);
        QCOMPARE(gameFallbackColor(QString()), QColor::fromHslF(0, 0.45f, 0.32f));
        // "ab": h = 97 * 31 + 98 = 3105, hue 225.
        QCOMPARE(gameFallbackColor("ab"), QColor::fromHslF(225.0f / 360.0f, 0.45f, 0.32f));
        // A long text wraps within 31 bits and stays the same on every call.
        const QString longKey(500, QLatin1Char('z'));
        QCOMPARE(gameFallbackColor(longKey), gameFallbackColor(longKey));
    }

    void registrySharesOneRefreshAndKeepsTheLastSet()
    {
        LibrariesApi api;
        LibrariesClient client(api);
        GameLibraryRegistry registry([&]() -> GamesApi * { return &client; });
        QVERIFY(!registry.loaded());
        QCOMPARE(registry.knownIds(), std::optional<QSet<QString>>());
        api.answer = {GameLibrary{QStringLiteral("a"), QStringLiteral("A")}};
        auto first = registry.refresh();
        // Asked for while the first refresh is pending, so it joins that one and the call count
        // stays at 1.
        auto second = registry.refresh();
        QCOMPARE(api.calls, 1);
        // Runs from the event loop while awaitTask() waits; this one release completes both tasks.
        QTimer::singleShot(0, &api, &LibrariesApi::release);
        test::awaitTask(std::move(first));
        test::awaitTask(std::move(second));
        QVERIFY(registry.loaded());
        QVERIFY(registry.contains("a"));

        // A failed refresh ends without an exception and leaves the earlier set in place. The
        // count of 2 shows that a finished refresh is not reused.
        api.fail = true;
        auto failing = registry.refresh();
        QTimer::singleShot(0, &api, &LibrariesApi::release);
        test::awaitTask(std::move(failing));
        QCOMPARE(api.calls, 2);
        QVERIFY(registry.loaded());
        QVERIFY(registry.contains("a"));

        // With no source for a client, refresh() completes at once or later without error, and the
        // registry stays unloaded.
        GameLibraryRegistry signedOut;
        test::awaitTask(signedOut.refresh());
        QVERIFY(!signedOut.loaded());
    }
};

TARVO_TEST_GUILESS_MAIN(TestGameLibrary)
#include "test_game_library.moc"
