// A game page's rules: summary and size texts, related games, the player and
// core rows offered, and the order and staleness of a written choice.

#include "data/games/game_detail_rules.h"

#include "await_task.h"
#include "memory_games.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

// The coreRows table passes a whole GameDetail through QVariant, which needs the type known to
// Qt's meta system. The macro specialises a global template, so it stays outside the namespaces
// and ahead of its first use.
Q_DECLARE_METATYPE(tarvo::GameDetail)

namespace {

// "N:core*" native, "E:core" EmulatorJS; "*" marks the recommended row, "!" a warning.
QStringList describeRows(const QList<CoreRow> &rows)
{
    QStringList out;
    for (const CoreRow &row : rows) {
        // "b" and "c" mark the rows that write the backend and the core. The warning is an
        // optional, so a warning that is set but empty would still print "!". A full example is
        // "N:fceumm*!bc".
        out << QString(row.emulatorJs ? "E:" : "N:") + row.core + (row.recommended ? "*" : "") + (row.warning ? "!" : "")
                + (row.applyBackend ? "b" : "") + (row.applyCore ? "c" : "");
    }
    return out;
}

GameDetail arcadeDetail()
{
    // recommendedCore stays empty on purpose: the star on "E:arcade*bc" must then come from the
    // game's own core.
    GameDetail d;
    d.id = "g";
    d.core = "arcade";
    d.availableCores = {"arcade"};
    d.availableCoresProvided = true;
    return d;
}

} // namespace

// Each test calls the rule functions directly on a hand-built GameDetail. The choice tests add
// MemoryGames, which logs the override requests it is sent and can fail them or hold them back.
class TestGameDetailRules : public QObject {
    Q_OBJECT

private slots:
    void sizeLabels_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing") << qint64(0) << "";
        QTest::newRow("bytes") << qint64(512) << "512 B";
        QTest::newRow("one decimal") << qint64(1536) << "1.5 KB";
        QTest::newRow("ten") << qint64(10240) << "10 KB";
        // 10239 / 1024 is 9.999, so it still counts as below ten and gets a decimal, which then
        // rounds up to "10.0". One byte more takes the form without a decimal.
        QTest::newRow("just below ten") << qint64(10239) << "10.0 KB";
        QTest::newRow("gigabyte") << qint64(1) * 1024 * 1024 * 1024 << "1.0 GB";
        // GB is the largest unit: 3 * 1024 GB stays 3072. The qint64 first factor keeps the
        // product out of int arithmetic, where it would overflow.
        QTest::newRow("stays in GB") << qint64(3) * 1024 * 1024 * 1024 * 1024 << "3072 GB";
    }
    void sizeLabels()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(gameSizeLabel(bytes), label);
    }

    void summaries()
    {
        GameDetail d;
        // An untouched detail gives an empty text: unset fields add neither a zero nor a
        // separator.
        QCOMPARE(gameMetaSummary(d), QString());
        d.genre = "Platformer";
        d.year = 1991;
        d.players = 2;
        QCOMPARE(gameMetaSummary(d), QStringLiteral("Platformer · 1991 · 2 players"));
        d.players = 1;
        d.genre = "";
        QCOMPARE(gameMetaSummary(d), QStringLiteral("1991 · 1 player"));
        d.players = 0;
        QCOMPARE(gameMetaSummary(d), QStringLiteral("1991"));
        QCOMPARE(coreLabel("arcade"), QStringLiteral("FBNeo"));
        QCOMPARE(coreLabel("mame"), QStringLiteral("MAME"));
        // A core without a display name of its own is shown by its id.
        QCOMPARE(coreLabel("snes9x"), QStringLiteral("snes9x"));
    }

    void relatedGamesLeaveTheGameOut()
    {
        QList<GameSummary> games;
        for (int i = 0; i < 25; ++i)
            games << gameSummary(QString::number(i), QString::number(i));
        // Ids 0 to 24 without "3" leave 24 games, cut to 20: 0, 1, 2, then 4 to 20. Cutting before
        // removing would give 19.
        const QList<GameSummary> related = relatedGamesOf(games, "3");
        QCOMPARE(related.size(), 20);
        QCOMPARE(related.at(2).id, QStringLiteral("2"));
        QCOMPARE(related.at(3).id, QStringLiteral("4"));
        QCOMPARE(related.last().id, QStringLiteral("20"));
    }

    void coreRows_data()
    {
        QTest::addColumn<GameDetail>("detail");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("rows");
        GameDetail plain;
        plain.core = "fceumm";
        // Neither a provided core list nor backend support means there is nothing to choose, so no
        // rows are built, even with the core installed.
        QTest::newRow("no choice at all") << plain << QStringList{"fceumm"} << QStringList{};
        GameDetail web = plain;
        web.recommendedCore = "fceumm";
        web.availableCores = {"fceumm", "nestopia"};
        web.availableCoresProvided = true;
        QTest::newRow("nothing installed") << web << QStringList{} << QStringList{"E:fceumm*bc", "E:nestopiabc"};
        GameDetail single = plain;
        single.availableCoresProvided = true;
        // The list is marked as provided but is empty; the game's own core fills in as the single
        // candidate.
        QTest::newRow("one candidate") << single << QStringList{} << QStringList{"E:fceumm*bc"};
        GameDetail native = web;
        native.backendOverrideSupported = true;
        native.coreCompatibilityReason = "Verified";
        // With a native row present the star moves to it from the web row of the same core. The
        // compatibility reason becomes a warning on the native row alone.
        QTest::newRow("native recommended")
            << native << QStringList{"fceumm"} << QStringList{"N:fceumm*!bc", "E:fceummbc", "E:nestopiabc"};
        GameDetail backendOnly = plain;
        backendOnly.backendOverrideSupported = true;
        // Without a provided core list a choice writes the backend and leaves the core alone,
        // hence no "c".
        QTest::newRow("backend only") << backendOnly << QStringList{"fceumm"} << QStringList{"N:fceumm*b", "E:fceummb"};
        // The detail lists just "arcade"; the rule itself adds the mame row, with a warning.
        QTest::newRow("arcade adds mame") << arcadeDetail() << QStringList{} << QStringList{"E:arcade*bc", "E:mame!bc"};
    }
    void coreRows()
    {
        QFETCH(GameDetail, detail);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, rows);
        const QList<CoreRow> built = buildCoreRows(detail, [&](const QString &core) { return installed.contains(core); });
        QCOMPARE(describeRows(built), rows);
    }

    void arcadeWarningNamesMame()
    {
        // No installed check is passed here: these rows are built without one.
        const QList<CoreRow> rows = buildCoreRows(arcadeDetail(), {});
        QCOMPARE(rows.at(1).warning,
                 std::optional<QString>("This archive is not validated for MAME and may not launch correctly."));
    }

    void selectionFollowsTheOverride()
    {
        GameDetail d;
        d.core = "fceumm";
        d.recommendedCore = "fceumm";
        d.backendOverrideSupported = true;
        d.availableCoresProvided = true;
        d.userBackendOverride = "emulatorjs";
        const auto rows = buildCoreRows(d, [](const QString &) { return true; });
        QCOMPARE(describeRows(rows), (QStringList{"N:fceumm*bc", "E:fceummbc"}));
        // The override is in use: the web row is the selected one.
        QCOMPARE(selectedCoreRow(rows, d, false), 1);
        // Choosing the native row clears the override and names the core.
        QCOMPARE(rows.at(0).selection(), (CoreSelection{QStringLiteral("fceumm"), std::nullopt, true, true}));
        // Both rows name the same core; the backend value tells them apart. The two flags at the
        // end say that backend and core are both to be written.
        QCOMPARE(rows.at(1).selection(), (CoreSelection{QStringLiteral("fceumm"), QStringLiteral("emulatorjs"), true, true}));
    }

    void choiceWritesBackendThenCore()
    {
        MemoryGames api;
        api.details.insert("g", GameDetail{.id = "g", .core = "fceumm"});
        // Each start() begins a new generation, and the token it returns ties a request to the
        // choice that made it.
        FlowGeneration choices;
        QStringList applied;
        const CoreSelection selection{QStringLiteral("nestopia"), QStringLiteral("emulatorjs"), true, true};
        const CoreChoiceOutcome outcome = awaitTask(applyCoreSelection(
            api, "lib", "g", selection, choices.start(), [&](const GameDetail &d) { applied << d.core; }));
        QCOMPARE(api.overrides, (QStringList{"backend:emulatorjs", "core:nestopia"}));
        // The callback runs after each answer: the backend answer still carries the old core, the
        // core answer the new one.
        QCOMPARE(applied, (QStringList{"fceumm", "nestopia"}));
        QVERIFY(!outcome.failure);
        QCOMPARE(outcome.detail->core, QStringLiteral("nestopia"));

        // A failed backend request sends no core and reports the failure.
        api.overrides.clear();
        api.failBackend = true;
        const CoreChoiceOutcome failed = awaitTask(applyCoreSelection(api, "lib", "g", selection, choices.start(), {}));
        QVERIFY(failed.failure);
        // The request is logged although it fails, so one entry proves that the core request was
        // never sent.
        QCOMPARE(api.overrides, QStringList{"backend:emulatorjs"});
    }

    void aLateAnswerNeverOverwritesANewerChoice()
    {
        MemoryGames api;
        api.details.insert("g", GameDetail{.id = "g", .core = "fceumm"});
        // Held requests stay open until the test answers them, which lets it choose the order of
        // the answers.
        api.holdOverrides = true;
        FlowGeneration choices;
        QStringList applied;
        auto record = [&](const GameDetail &d) { applied << d.core; };
        auto first = applyCoreSelection(api, "lib", "g", CoreSelection{QStringLiteral("nestopia"), {}, false, true},
                                        choices.start(), record);
        // Starting this choice makes the first one stale while its request is still open.
        auto second = applyCoreSelection(api, "lib", "g", CoreSelection{QStringLiteral("mesen"), {}, false, true},
                                         choices.start(), record);
        QCOMPARE(api.held.asked(), 2);
        // The newer request, index 1, is answered first, so the older answer arrives last and
        // would win if staleness were not checked.
        api.held.answer(1, 0);
        QCOMPARE(awaitTask(std::move(second)).detail->core, QStringLiteral("mesen"));
        api.held.answer(0, 0);
        // A stale choice ends without a detail, and its callback is not run.
        QVERIFY(!awaitTask(std::move(first)).detail);
        QCOMPARE(applied, QStringList{"mesen"});
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code is included
// below, after the full definition.
TARVO_TEST_GUILESS_MAIN(TestGameDetailRules)
#include "test_game_detail_rules.moc"
