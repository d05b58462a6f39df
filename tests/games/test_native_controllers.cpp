// The controllers of a native game: a mapping edit, a controller type and a
// copy stored on the server with their messages, a stored mapping that could
// not be read, and the core's controller types cleaned up and pushed.

#include "playback/games/game_host_channel.h"
#include "playback/games/native_controllers.h"
#include "playback/games/native_game_player.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "memory_saves.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::awaitTask;

namespace {

// Answers the controller calls of a host and records them.
class ControllerHostScript : public GameHostChannel {
public:
    // Answer to getControllerTypes, a list of maps with port, id and label. It is read at the time
    // of the call, so a test can set it at any point before loadControllerTypes().
    QVariant types;
    QVariant descriptors;
    bool refuseTypes = false;
    // Arguments of each setControllerType call in order, refused ones included.
    QList<QVariantMap> typeCalls;

    // Methods without a branch here answer an empty QVariant, which is also what an accepted
    // setControllerType returns.
    QCoro::Task<QVariant> invoke(QString method, QVariantMap args) override
    {
        if (method == QLatin1String("setControllerType")) {
            typeCalls << args;
            if (refuseTypes)
                throw GameHostError(QStringLiteral("unsupported"), QStringLiteral("refused"));
        }
        if (method == QLatin1String("getControllerTypes"))
            co_return types;
        if (method == QLatin1String("getInputDescriptors"))
            co_return descriptors;
        co_return QVariant();
    }
};

// A pad with no port is connected but assigned to no player. The id is passed through
// desktopControllerDeviceId, which is why tests name pad "1" as "pad:1" afterwards.
NativeControllerDevice padAtPort(const QString &id, std::optional<int> port)
{
    NativeControllerDevice d;
    d.id = games::desktopControllerDeviceId(id);
    d.name = QStringLiteral("Pad ") + id;
    d.port = port;
    d.canPlay = true;
    return d;
}

// Order of the members matters: the player is built from the host, and the controllers keep a raw
// pointer to the player, so they are declared after it and destroyed before it.
struct ControllersRig {
    std::shared_ptr<test::MemorySaves> saves = std::make_shared<test::MemorySaves>();
    std::shared_ptr<ControllerHostScript> host = std::make_shared<ControllerHostScript>();
    NativeGamePlayer player{host};
    std::unique_ptr<NativeControllers> controllers;
    QStringList messages;

    explicit ControllersRig(const QString &coreId = QStringLiteral("fbneo"))
    {
        saves->writeStatus = 400; // failures are final, no back-off
        controllers = std::make_unique<NativeControllers>(NativeControllers::Collaborators{
            saves, &player, std::make_shared<test::FakeClock>(), coreId, QStringLiteral("g1")});
        // Connected before a test calls anything, so messages holds each message of the test in
        // the order sent.
        QObject::connect(controllers.get(), &NativeControllers::message,
                         [this](const QString &text) { messages << text; });
    }
    // Puts raw bytes where the controllers look for a pad's mapping, which lets a test store
    // something that is not a mapping at all. Call it before refresh(), which does the reading.
    void store(const QString &deviceId, const QByteArray &bytes)
    {
        saves->saves.insert(test::MemorySaves::key(controllerMappingSaveId(deviceId), "settings"), bytes);
    }
    // Parses what the server holds now, as opposed to mappingOf(), which gives the mapping in use.
    // The two differ after a failed write.
    NativeControllerMapping stored(const QString &deviceId) const
    {
        return NativeControllerMapping::fromJson(
            QString::fromUtf8(saves->saves.value(test::MemorySaves::key(controllerMappingSaveId(deviceId), "settings"))));
    }
};

} // namespace

class TestNativeControllers : public QObject {
    Q_OBJECT

private slots:
    // The pad count in a message covers the pads a write was tried for. With pad:4 unreadable only
    // pad:2 and pad:3 remain, hence "1 of 2", and the unreadable pad is told first in a message of
    // its own.
    void copyStoresTargetsAndTells_data()
    {
        QTest::addColumn<int>("failedWrites");
        QTest::addColumn<bool>("oneUnreadable");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all stored") << 0 << false << QStringList{};
        QTest::newRow("two of three fail") << 2 << false
                                           << QStringList{"Copied, but 2 of 3 pads were not saved to the server."};
        QTest::newRow("all fail") << 3 << false << QStringList{"Copied for now, but not saved to the server."};
        QTest::newRow("one unreadable") << 0 << true
                                        << QStringList{"Saved mapping could not be read; not overwriting it."};
        QTest::newRow("unreadable and one of two fails")
            << 1 << true
            << QStringList{"Saved mapping could not be read; not overwriting it.",
                           "Copied, but 1 of 2 pads were not saved to the server."};
    }
    // Copies from pad:1 at port 0 to the pads at ports 1, 2 and 3. The fifth pad has no port and
    // must stay as it was.
    void copyStoresTargetsAndTells()
    {
        QFETCH(int, failedWrites);
        QFETCH(bool, oneUnreadable);
        QFETCH(QStringList, messages);
        ControllersRig rig;
        // Type 5 is offered at ports 0 and 1 only, so of the three targets just pad:2 can take it
        // over.
        rig.host->types = QVariantList{QVariantMap{{"port", 0}, {"id", 5}}, QVariantMap{{"port", 1}, {"id", 5}}};
        const NativeControllerMapping source = NativeControllerMapping()
                                                   .withBindingForGame("g1", 1002, RetroPadButton::a)
                                                   .withControllerType("fbneo", 5);
        rig.store("pad:1", source.toJson().toUtf8());
        if (oneUnreadable)
            rig.store("pad:4", "\xff\xfe{");
        awaitTask(rig.controllers->refresh({padAtPort("1", 0), padAtPort("2", 1), padAtPort("3", 2),
                                            padAtPort("4", 3), padAtPort("5", std::nullopt)}));
        awaitTask(rig.controllers->loadControllerTypes());
        QCOMPARE(rig.controllers->canPersist("pad:4"), !oneUnreadable);
        // Dropped so that the count below covers the copy alone and not anything stored while the
        // pads and types were loaded.
        rig.saves->writes.clear();
        rig.saves->failWrites = failedWrites;
        awaitTask(rig.controllers->copyMapping("pad:1"));
        QCOMPARE(rig.messages, messages);
        // A failed write is counted here as well: the row where all fail still expects 3. Only the
        // unreadable pad is left out, because no write is tried for it.
        QCOMPARE(rig.saves->writes.size(), oneUnreadable ? 2 : 3);
        // Every target plays this game's bindings; the type only where the port offers it.
        for (const QString &id : {QStringLiteral("pad:2"), QStringLiteral("pad:3"), QStringLiteral("pad:4")}) {
            // pad:4 is checked in the unreadable rows too. It plays with the copied bindings even
            // though its stored mapping is left alone. Pads 3 and 4 keep type 1, since their ports
            // list no type 5.
            const NativeControllerMapping m = *rig.controllers->mappingOf(id);
            QCOMPARE(m.bindingsForGame("g1"), source.bindingsForGame("g1"));
            QCOMPARE(m.controllerTypeForCore("fbneo"), id == QLatin1String("pad:2") ? 5 : 1);
        }
        // Compared with a default mapping: the pad without a port was read, found to have nothing
        // stored, and not touched by the copy.
        QCOMPARE(rig.controllers->mappingOf("pad:5"), std::optional(NativeControllerMapping{}));
        // Read back from the server only in the row where all three writes succeed. In the others,
        // pad:3 may be the one whose write failed.
        if (failedWrites == 0 && !oneUnreadable)
            QCOMPARE(rig.stored("pad:3").bindingsForGame("g1"), source.bindingsForGame("g1"));
    }

    // The last column tells whether the edit reached the server, and the message column what the
    // player is told if it did not. A refused type differs from a failed write: it is neither
    // applied nor stored.
    void editsAndTheirMessages_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("written");
        QTest::newRow("button stored") << "button" << false << false << QStringList{} << true;
        QTest::newRow("button not stored") << "button" << false << true
                                           << QStringList{"Button saved for now, but not to the server."} << false;
        QTest::newRow("button over unreadable") << "button" << true << false
                                                << QStringList{"Saved mapping could not be read; not overwriting it."}
                                                << false;
        QTest::newRow("type stored") << "type" << false << false << QStringList{} << true;
        QTest::newRow("type not stored")
            << "type" << false << true << QStringList{"Controller type applied for now, but not saved to the server."}
            << false;
        QTest::newRow("type refused") << "refused" << false << false
                                      << QStringList{"Controller type not supported by this core."} << false;
    }
    // Runs one edit on one pad at port 0. Both "type" and "refused" go through
    // updateControllerType(), and only the host's answer differs.
    void editsAndTheirMessages()
    {
        QFETCH(QString, edit);
        QFETCH(bool, unreadable);
        QFETCH(bool, writeFails);
        QFETCH(QStringList, messages);
        QFETCH(bool, written);
        ControllersRig rig;
        if (unreadable)
            rig.store("pad:1", "\xff");
        awaitTask(rig.controllers->refresh({padAtPort("1", 0)}));
        rig.saves->writes.clear();
        // One failure is enough, because the rig's write status is final and the write is not
        // tried again.
        rig.saves->failWrites = writeFails ? 1 : 0;
        rig.host->refuseTypes = edit == QLatin1String("refused");
        const NativeControllerMapping edited = NativeControllerMapping().withBinding(1003, RetroPadButton::start);
        if (edit == QLatin1String("button"))
            awaitTask(rig.controllers->updateMapping("pad:1", edited));
        else
            awaitTask(rig.controllers->updateControllerType("pad:1", 261));
        QCOMPARE(rig.messages, messages);
        // A write that failed may still be listed in writes, so the list alone cannot show that
        // something was stored.
        QCOMPARE(!rig.saves->writes.isEmpty() && !writeFails, written);
        if (edit == QLatin1String("button")) {
            // The edit is in use whether it was stored or not.
            QCOMPARE(rig.controllers->mappingOf("pad:1"), std::optional(edited));
        } else if (edit == QLatin1String("type")) {
            // value(0) gives an empty map when no call was made, so a missing push fails the
            // comparison instead of reading past the end of the list.
            QCOMPARE(rig.host->typeCalls.value(0), (QVariantMap{{"port", 0}, {"deviceType", 261}}));
            QCOMPARE(rig.controllers->mappingOf("pad:1")->controllerTypeForCore("fbneo"), 261);
        } else {
            // 1 is the type a mapping reports when none is set for the core, so the refused 261
            // left no trace.
            QCOMPARE(rig.controllers->mappingOf("pad:1")->controllerTypeForCore("fbneo"), 1);
        }
    }

    // A stored mapping first unreadable, then read by a later refresh.
    void unreadableThenReadable()
    {
        ControllersRig rig;
        rig.store("pad:1", NativeControllerMapping().withBinding(1000, RetroPadButton::y).toJson().toUtf8());
        // The stored bytes are a valid mapping; it is the read that fails, and just once. The next
        // refresh() can therefore succeed with the same bytes.
        rig.saves->failReads = 1;
        awaitTask(rig.controllers->refresh({padAtPort("1", std::nullopt)}));
        QVERIFY(!rig.controllers->canPersist("pad:1"));
        // No mapping at all rather than a default one: an empty mapping would look like a pad that
        // has nothing stored.
        QVERIFY(!rig.controllers->mappingOf("pad:1"));
        // Refreshing the same pad again must repeat the read. A result kept from the first attempt
        // would leave the pad unwritable for the rest of the game.
        awaitTask(rig.controllers->refresh({padAtPort("1", std::nullopt)}));
        QVERIFY(rig.controllers->canPersist("pad:1"));
        QCOMPARE(rig.controllers->mappingOf("pad:1")->defaultBindings.value(1000), RetroPadButton::y);
    }

    // A stored type the core no longer offers at the port goes back to 1
    // and is stored so; the types and the core's names arrive.
    void controllerTypesCleanedAndPushed()
    {
        ControllersRig rig;
        rig.host->types = QVariantList{QVariantMap{{"port", 0}, {"id", 1}, {"label", "Joypad"}},
                                       QVariantMap{{"port", 0}, {"id", 261}, {"label", "Neo Geo"}}};
        rig.host->descriptors = QVariantList{QVariantMap{{"port", 0}, {"device", 1}, {"id", 8}, {"description", "Jump"}}};
        // 517 is not among the two types offered at port 0 and falls back to 1, while pad:2's 261
        // is offered and stays.
        rig.store("pad:1", NativeControllerMapping().withControllerType("fbneo", 517).toJson().toUtf8());
        rig.store("pad:2", NativeControllerMapping().withControllerType("fbneo", 261).toJson().toUtf8());
        awaitTask(rig.controllers->refresh({padAtPort("1", 0), padAtPort("2", 0), padAtPort("3", std::nullopt)}));
        // Created after refresh(), so it counts only what loadControllerTypes() signals.
        QSignalSpy changed(rig.controllers.get(), &NativeControllers::changed);
        awaitTask(rig.controllers->loadControllerTypes());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(rig.controllers->typesByPort().value(0).size(), 2);
        QCOMPARE(rig.controllers->mappingOf("pad:1")->controllerTypeForCore("fbneo"), 1);
        QCOMPARE(rig.stored("pad:1").controllerTypeForCore("fbneo"), 1);
        QCOMPARE(rig.controllers->mappingOf("pad:2")->controllerTypeForCore("fbneo"), 261);
        // The whole list is compared: one push per pad with a port, in pad order, with the cleaned
        // value for pad:1. Nothing is pushed during refresh() or for pad:3, which has no port.
        QCOMPARE(rig.host->typeCalls, (QList<QVariantMap>{{{"port", 0}, {"deviceType", 1}},
                                                          {{"port", 0}, {"deviceType", 261}}}));
        // Looked up by port 0, id 8 and device 1, the values of the descriptor above.
        QCOMPARE(rig.controllers->inputDescriptors().describe(0, 8, 1), std::optional<QString>("Jump"));
    }
};

TARVO_TEST_MAIN(TestNativeControllers)
#include "test_native_controllers.moc"
