// The flow guard's staleness rules and the detached-task helper.

#include "test_registry.h"

#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>

#include <QLoggingCategory>
#include <QObject>
#include <QTest>

#include <QCoroSignal>

#include <memory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcFlowGuardTest, "tarvotv.test.flows")

using namespace tarvo;

namespace {

// Completes when its signal is emitted.
class Gate : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

// The throw comes after the suspension, when the starter has long returned, so the exception can't
// reach it as an ordinary one would.
QCoro::Task<void> failAfter(Gate *gate)
{
    co_await qCoro(gate, &Gate::opened);
    throw std::runtime_error("the server went away");
}

// `finished` is written on resumption, so the caller's flag must still exist when the gate opens.
QCoro::Task<void> finishAfter(Gate *gate, bool *finished)
{
    co_await qCoro(gate, &Gate::opened);
    *finished = true;
}

} // namespace

class TestFlowGuard : public QObject {
    Q_OBJECT
private slots:
    // Each row names one event and whether tickets bound to both the owner and the generation
    // survive it.
    void ticketTurnsStale_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("valid");
        QTest::newRow("nothing happened") << "none" << true;
        QTest::newRow("a newer flow started") << "start" << false;
        QTest::newRow("the flow was cancelled") << "cancel" << false;
        QTest::newRow("the generation was closed") << "close" << false;
        QTest::newRow("the owner was destroyed") << "destroy owner" << false;
        QTest::newRow("the generation was destroyed") << "destroy generation" << false;
    }
    void ticketTurnsStale()
    {
        QFETCH(QString, event);
        QFETCH(bool, valid);
        auto owner = std::make_unique<QObject>();
        auto flows = std::make_unique<FlowGeneration>();
        const FlowTicket ticket = flows->start(owner.get());
        // Joining takes a ticket for the flow already running and supersedes nothing: in the row
        // where nothing happens, `ticket` is still valid after both joins.
        const FlowTicket joined = flows->join(owner.get());
        // With no owner to watch, this ticket differs from the others in one row: destroying the
        // owner leaves it valid.
        const FlowTicket ownerless = flows->join();
        if (event == u"start")
            flows->start(owner.get());
        else if (event == u"cancel")
            flows->cancel();
        else if (event == u"close")
            flows->close();
        else if (event == u"destroy owner")
            owner.reset();
        else if (event == u"destroy generation")
            flows.reset();
        QCOMPARE(ticket.valid(), valid);
        QCOMPARE(joined.valid(), valid);
        // A ticket without an owner follows the generation alone.
        QCOMPARE(ownerless.valid(), event == u"destroy owner" || valid);
    }

    void closedGenerationGivesOnlyStaleTickets()
    {
        QObject owner;
        FlowGeneration lifetime;
        QVERIFY(lifetime.join(&owner));
        lifetime.close();
        QVERIFY(lifetime.isClosed());
        // After the close, neither joining nor starting reopens the generation, even though the
        // owner is still alive.
        QVERIFY(!lifetime.join(&owner));
        QVERIFY(!lifetime.start(&owner));
        // A default-made ticket belongs to no flow and counts as stale.
        QVERIFY(!FlowTicket());
    }

    void ownerOnlyTicketWatchesTheOwnerAlone()
    {
        auto owner = std::make_unique<QObject>();
        // No generation object is involved, so there is nothing a later ticket could supersede;
        // the owner's end makes both stale together.
        const FlowTicket first = FlowGeneration::ownerOnly(owner.get());
        const FlowTicket second = FlowGeneration::ownerOnly(owner.get());
        QVERIFY(first);
        QVERIFY(second); // overlapping flows do not supersede each other
        owner.reset();
        QVERIFY(!first);
        QVERIFY(!second);
    }

    void detachedTaskRunsOnAndLogsItsFailure()
    {
        Gate gate;
        bool finished = false;
        // Both tasks run up to their await inside these calls, so they are connected before the
        // gate opens. A signal emitted earlier would be lost and the tasks would wait forever.
        runDetached(finishAfter(&gate, &finished), lcFlowGuardTest, "a write");
        runDetached(failAfter(&gate), lcFlowGuardTest, "a refresh");
        QVERIFY(!finished);
        // Registered before the gate opens, since the warning may be logged during the emit. The
        // text joins the name given to runDetached with the exception's message, and the test
        // fails if it never appears.
        QTest::ignoreMessage(QtWarningMsg, "a refresh failed: the server went away");
        gate.open();
        QTRY_VERIFY(finished);
    }
};

TARVO_TEST_GUILESS_MAIN(TestFlowGuard)
#include "test_flow_guard.moc"
