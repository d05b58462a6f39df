// A detail page's start handed to the playback manager over a scripted engine
// and the fake server: with an intro in front, the film's track choice waits
// until the film starts and reaches the film, never the intro; the queue
// played is the intro, then the film.
#include "playback/services/play_start_service.h"

#include "await_task.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class TestDetailHandOver : public QObject {
    Q_OBJECT

private slots:
    void choicesWaitForTheStartItem()
    {
        Rig rig(FakeFlavour::jellyfin);
        QList<PlaybackDecisionContext> decisions;
        rig.makeManager({.diagnostics = std::make_shared<DecisionsSeen>(decisions)});
        const QueueEntry film = rig.item(QString::fromLatin1(kMovie));
        const QString introId = rig.idOf("Movie", 1);
        json intro = rig.item(introId).raw();
        intro["__velkoraIsPreroll"] = true;

        PlayRequest plan;
        plan.queue = {AggregatedItem(film.id(), film.serverId(), film.raw())};
        plan.prerolls = {AggregatedItem(introId, film.serverId(), intro)};
        plan.subtitleStreamIndex = 3;
        plan.subtitleSelectionExplicit = true;
        const std::shared_ptr<PlaybackManager> manager(rig.manager.get(), [](PlaybackManager *) {});
        PlayStartService playStart(manager);
        awaitTask(playStart.play(plan));

        QStringList queued;
        for (const QueueEntry &e : manager->queue().items())
            queued << e.id();
        QCOMPARE(queued, (QStringList{introId, film.id()}));
        QCOMPARE(manager->currentItem()->id(), introId);
        QVERIFY(Rig::waitFor([&] { return !decisions.isEmpty(); }));
        QCOMPARE(decisions.first().item.id(), introId);
        QVERIFY(decisions.first().subtitleStreamIndex != std::optional<int>(3));

        // The intro ends: the film starts with the page's subtitle choice.
        rig.backend->complete();
        QVERIFY(Rig::waitFor([&] { return decisions.size() >= 2; }));
        QCOMPARE(decisions.last().item.id(), film.id());
        QCOMPARE(decisions.last().subtitleStreamIndex, std::optional<int>(3));
    }
};

TARVO_TEST_MAIN(TestDetailHandOver)
#include "test_detail_hand_over.moc"
