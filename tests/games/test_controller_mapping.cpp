/*
 * Checks how controller mappings and player numbers are changed, written as JSON and loaded from
 * the save store. The first tests work on values alone: each with... call returns a changed copy,
 * and documents are read back to compare. The later ones go through an in-memory games client,
 * where loads must tell whether the stored document may be overwritten, and saves must retry on a
 * fake clock. Table-driven tests take their rows from the function of the same name ending in
 * _data.
 */
#include "data/games/native_controller_mapping.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "memory_saves.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using B = RetroPadButton;

using Players = QMap<int, QString>;
// Lets a Bindings value travel through the test table as a column type.
Q_DECLARE_METATYPE(tarvo::games::Bindings)

class TestControllerMapping : public QObject {
    Q_OBJECT

private slots:
    // The ids appear as numbers in stored mappings, so changing one would give saved bindings
    // another meaning. The list is in id order: position 8 holds A, whose id is 8.
    void retroPadIds()
    {
        QCOMPARE(int(B::b), 0);
        QCOMPARE(int(B::y), 1);
        QCOMPARE(int(B::a), 8);
        QCOMPARE(int(B::x), 9);
        QCOMPARE(retroPadButtons().size(), 16);
        QCOMPARE(retroPadButtons().first(), B::b);
        QCOMPARE(retroPadButtons().at(8), B::a);
        QCOMPARE(desktopGamepadButtonsByCode().value(1000), QStringLiteral("a"));
        QCOMPARE(desktopGamepadButtonsByCode().value(1017), QStringLiteral("touchpad"));
        QCOMPARE(desktopControllerDeviceId("7"), QStringLiteral("pad:7"));
    }

    // Flat and nested documents read alike; odd values are read or dropped.
    void readingBindings_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<Bindings>("bindings");
        const Bindings two{{1000, B::b}, {1001, B::a}};
        QTest::newRow("flat") << R"({"1000":0,"1001":8,"controllerTypes":{"fbneo":5}})" << two;
        // Once there is a bindings object only its entries count, so the outer 1002 is left out.
        QTest::newRow("under bindings") << R"({"bindings":{"1000":0,"1001":8},"1002":9})" << two;
        QTest::newRow("number as text") << R"({"1000":"0","1001":8})" << two;
        // Valid ids run from 0 to 15, so 16 and -1 fall just outside at either end.
        QTest::newRow("unknown button id dropped") << R"({"1000":0,"1001":8,"1003":16,"1004":-1})" << two;
        QTest::newRow("key not a number") << R"({"a":0,"1000":0,"1001":8})" << two;
        QTest::newRow("not an object") << R"([1,2])" << Bindings{};
        QTest::newRow("broken") << R"({"1000":)" << Bindings{};
    }
    void readingBindings()
    {
        QFETCH(QString, document);
        QFETCH(Bindings, bindings);
        QCOMPARE(NativeControllerMapping::fromJson(document).defaultBindings, bindings);
    }

    void rebindingAndGameOverrides()
    {
        NativeControllerMapping m = NativeControllerMapping().withBinding(1000, B::b).withBinding(1001, B::a);
        // B has one code at a time: giving it 1005 removes 1000.
        m = m.withBinding(1005, B::b);
        QCOMPARE(m.defaultBindings, (Bindings{{1001, B::a}, {1005, B::b}}));
        m = m.withBinding(1001, B::x); // a code bound elsewhere is rebound
        QCOMPARE(m.defaultBindings, (Bindings{{1001, B::x}, {1005, B::b}}));

        QVERIFY(!m.hasGameOverride("g"));
        // The first change for a game starts from a copy of the defaults, here 1001 and 1005, and
        // adds 1002. From then on the game no longer follows the defaults, which is why 1003 below
        // is missing from "g" but present for "other".
        m = m.withBindingForGame("g", 1002, B::y);
        QCOMPARE(m.bindingsForGame("g"), (Bindings{{1001, B::x}, {1002, B::y}, {1005, B::b}}));
        m = m.withBinding(1003, B::start);
        QVERIFY(!m.bindingsForGame("g").contains(1003));
        QVERIFY(m.bindingsForGame("other").contains(1003));
        // An empty game id means no game, so the binding goes to the defaults.
        QCOMPARE(m.withBindingForGame(QString(), 1009, B::l1).defaultBindings.value(1009), B::l1);
    }

    void writingDropsDefaults()
    {
        NativeControllerMapping m = NativeControllerMapping()
                                        .withBinding(1000, B::b)
                                        .withControllerType("fbneo", 261)
                                        .withControllerType("snes9x", 5)
                                        .withSnap("g1", StickSnapMode::fourWay)
                                        .withSnap("g2", StickSnapMode::eightWay)
                                        .withBindingsForGame("g3", Bindings{});
        // Writing and reading must give an equal mapping, including the game whose bindings are
        // empty.
        const NativeControllerMapping back = NativeControllerMapping::fromJson(m.toJson());
        QCOMPARE(back, m);
        // An empty set of bindings is still an override: it differs from a game that has none and
        // uses the defaults.
        QVERIFY(back.hasGameOverride("g3"));
        QCOMPARE(back.controllerTypeForCore("fbneo"), 261);

        // Type 1 and snap off are the defaults, so setting them removes the entries and neither
        // name is left in the text.
        m = m.withControllerType("snes9x", 1).withSnap("g2", StickSnapMode::off);
        const QString text = m.toJson();
        QVERIFY(!text.contains("snes9x"));
        QVERIFY(!text.contains("g2"));
        // An absent core reads as type 1, so dropping the entry loses nothing.
        QCOMPARE(NativeControllerMapping::fromJson(text).controllerTypeForCore("snes9x"), 1);
        QCOMPARE(NativeControllerMapping::fromJson(text).snapForGame("g1"), StickSnapMode::fourWay);
        // Stored entries naming type 1 or off are dropped on reading.
        const auto odd = NativeControllerMapping::fromJson(
            R"({"controllerTypes":{"a":1,"b":"5","":7},"snapByGame":{"x":"off","y":"sideways","":"four"}})");
        // The text "5" is read as a number, while the entry with the empty key is dropped.
        QCOMPARE(odd.controllerTypes, (QMap<QString, int>{{"b", 5}}));
        QVERIFY(odd.snapByGame.isEmpty());
    }

    void playerMoves_data()
    {
        QTest::addColumn<Players>("before");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("player"); // 0: none
        QTest::addColumn<Players>("after");
        using P = QMap<int, QString>;
        QTest::newRow("swap with the holder") << P{{1, "pad:a"}, {2, "pad:b"}} << "pad:b" << 1
                                              << P{{1, "pad:b"}, {2, "pad:a"}};
        // The newcomer had no number to give in exchange, so the former holder is left without
        // one.
        QTest::newRow("newcomer displaces") << P{{1, "pad:a"}} << "pad:c" << 1 << P{{1, "pad:c"}};
        // Numbers run from 1 to 4; one outside that range leaves the assignments alone.
        QTest::newRow("player 5 changes nothing") << P{{1, "pad:a"}} << "pad:a" << 5 << P{{1, "pad:a"}};
        QTest::newRow("free number") << P{{1, "pad:a"}} << "pad:a" << 3 << P{{3, "pad:a"}};
        QTest::newRow("same number") << P{{2, "pad:a"}} << "pad:a" << 2 << P{{2, "pad:a"}};
        QTest::newRow("none frees") << P{{1, "pad:a"}, {2, "pad:b"}} << "pad:a" << 0 << P{{2, "pad:b"}};
    }
    void playerMoves()
    {
        // The alias is needed because the comma in QMap<int, QString> would split the macro's
        // arguments.
        QFETCH(Players, before);
        QFETCH(QString, device);
        QFETCH(int, player);
        QFETCH(Players, after);
        const NativeControllerPlayerAssignments a{before};
        // The table's 0 becomes an empty optional, which takes the device's number away.
        const auto moved = a.withPlayer(device, player ? std::optional<int>(player) : std::nullopt);
        QCOMPARE(moved.players, after);
        QCOMPARE(NativeControllerPlayerAssignments::tryFromJson(moved.toJson()), std::optional(moved));
    }

    void assignmentDocuments()
    {
        // A document of the wrong shape gives no value at all, which is not the same as an empty
        // set of assignments.
        QCOMPARE(NativeControllerPlayerAssignments::tryFromJson(R"({"players":[1]})"),
                 std::optional<NativeControllerPlayerAssignments>());
        QCOMPARE(NativeControllerPlayerAssignments::tryFromJson("nope"), std::optional<NativeControllerPlayerAssignments>());
        const auto read = NativeControllerPlayerAssignments::tryFromJson(
            R"({"players":{"1":"pad:a","5":"pad:b","x":"pad:c","2":null,"3":""}})");
        QVERIFY(read);
        // Single bad entries are skipped without refusing the document: 5 is out of range, x is no
        // number, and null or empty devices count as none.
        QCOMPARE(read->players, (QMap<int, QString>{{1, "pad:a"}}));
    }

    // Whether a caller may write over what is stored.
    void checkedLoads()
    {
        test::MemorySaves api;
        // Nothing stored yet counts as readable, so a first save is allowed.
        QVERIFY(test::awaitTask(loadControllerMappingChecked(api, "pad:a")).readable);
        QCOMPARE(api.reads, QStringList{"velkora-native-controller-pad:a|settings"});
        api.saves.insert("velkora-native-controller-pad:a|settings", R"({"1000":8})");
        auto load = test::awaitTask(loadControllerMappingChecked(api, "pad:a"));
        QVERIFY(load.readable);
        QCOMPARE(load.mapping.defaultBindings, (Bindings{{1000, B::a}}));
        // Text that is no valid JSON still counts as readable and may be replaced; the next
        // document is not even valid UTF-8 and is refused.
        api.saves.insert("velkora-native-controller-pad:a|settings", "[garbage");
        QVERIFY(test::awaitTask(loadControllerMappingChecked(api, "pad:a")).readable);
        api.saves.insert("velkora-native-controller-pad:a|settings", QByteArray("\xff\xfe{", 3));
        QVERIFY(!test::awaitTask(loadControllerMappingChecked(api, "pad:a")).readable);
        // A failed request says nothing about what is stored, so the result must not permit a
        // write.
        api.failReads = 1;
        QVERIFY(!test::awaitTask(loadControllerMappingChecked(api, "pad:a")).readable);

        QVERIFY(test::awaitTask(loadControllerPlayerAssignmentsChecked(api)).readable);
        // Stricter than for mappings: valid JSON whose players are a list is already unreadable
        // here.
        api.saves.insert("velkora-native-controller-players|settings", R"({"players":[]})");
        QVERIFY(!test::awaitTask(loadControllerPlayerAssignmentsChecked(api)).readable);
        api.saves.insert("velkora-native-controller-players|settings", R"({"players":{"2":"pad:a"}})");
        const auto players = test::awaitTask(loadControllerPlayerAssignmentsChecked(api));
        QVERIFY(players.readable);
        QCOMPARE(players.assignments.playerFor("pad:a"), std::optional<int>(2));
    }

    void savesRetryTransientFailuresOnTheClock_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("attempts");
        // Two failures and the write that succeeds make three attempts. Four is the limit, and 403
        // is not retried because it is not a passing failure.
        QTest::newRow("503 twice then saved") << 503 << 2 << true << 3;
        QTest::newRow("429 four times gives up") << 429 << 4 << false << 4;
        QTest::newRow("403 at once") << 403 << 1 << false << 1;
    }
    void savesRetryTransientFailuresOnTheClock()
    {
        QFETCH(int, status);
        QFETCH(int, failures);
        QFETCH(bool, saved);
        QFETCH(int, attempts);
        test::MemorySaves api;
        api.failWrites = failures;
        api.writeStatus = status;
        auto clock = std::make_shared<test::FakeClock>();
        bool done = false;
        bool failed = false;
        const auto mapping = NativeControllerMapping().withBinding(1000, B::a);
        // The lambda has to outlive the coroutine, which reaches the captured variables through
        // it; both stay in this scope until done is set.
        auto run = [&]() -> QCoro::Task<void> {
            try {
                co_await saveControllerMapping(api, clock, "pad:a", mapping);
            } catch (...) {
                failed = true;
            }
            done = true;
        };
        auto task = run();
        // Events are handled first so that the save can reach its wait before the clock moves past
        // it. The limit of ten steps keeps a save that never ends from looping here.
        for (int step = 0; step < 10 && !done; ++step) {
            QCoreApplication::processEvents();
            clock->advance(3000);
        }
        QTRY_VERIFY(done);
        QCOMPARE(failed, !saved);
        // Failed writes are recorded too, so the size is the number of attempts.
        QCOMPARE(api.writes.size(), attempts);
        QCOMPARE(api.saves.contains("velkora-native-controller-pad:a|settings"), saved);
    }
};

TARVO_TEST_GUILESS_MAIN(TestControllerMapping)
#include "test_controller_mapping.moc"
