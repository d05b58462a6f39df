// The skip prompt, next-up and still-watching decisions over a playback
// manager with a scripted engine and a clock the test moves.

#include "playback/services/media_segment_service.h"
#include "ui/screens/playback/player_prompts.h"

#include "screen_rig.h"

#include "test_registry.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// 6'000'000'000 ticks are 600 s, the same length as the 600000 ms the tests give to play(). The
// number does not fit in 32 bits, hence the LL. The two index numbers are what next-up shows as
// "S1:E2".
json episodeRaw(const QString &id, int index)
{
    return json{{"Id", id.toStdString()}, {"Type", "Episode"}, {"Name", "Episode " + std::to_string(index)},
                {"IndexNumber", index}, {"ParentIndexNumber", 1}, {"RunTimeTicks", 6000000000LL},
                {"MediaSources", json::array({{{"Id", id.toStdString()}}})}};
}

// Keys in extra replace those of the plain episode, at the top level only. The entry's own id
// comes from the argument, so a test that overrides "Id" must pass the same id here too.
QueueEntry episode(const QString &id, int index, json extra = json::object())
{
    json raw = episodeRaw(id, index);
    raw.update(extra);
    return QueueEntry::item(id, QStringLiteral("srv"), std::make_shared<const json>(std::move(raw)));
}

// Takes seconds and stores microseconds, so an end can fall between two milliseconds: 100.0004 s
// becomes about 100'000'400 µs.
MediaSegment segment(const char *id, MediaSegmentType type, double startS, double endS)
{
    return MediaSegment{QString::fromLatin1(id), type, std::chrono::microseconds(qint64(startS * 1e6)),
                        std::chrono::microseconds(qint64(endS * 1e6))};
}

// The prompts over the rig's manager, every item with the rig's segments;
// the signals record what they asked for.
struct PromptRig final : PlayerSegmentSource {
    ScreenRig rig;
    RigScreenFacts facts;
    QList<MediaSegment> segments;
    // Read when the prompts ask for an item's segments, so a test changes these, like the
    // segments, before it calls queue().
    MediaSegmentActions actions{{MediaSegmentType::intro, MediaSegmentAction::askToSkip},
                                {MediaSegmentType::outro, MediaSegmentAction::askToSkip}};
    // Keeps the signals in the order they came; several tests depend on that order, not only on
    // what was asked for.
    QStringList calls;
    std::unique_ptr<PlayerPrompts> prompts;

    PromptRig()
    {
        prompts = std::make_unique<PlayerPrompts>(*rig.manager, rig.prefs, rig.clock, nullptr, *this, facts);
        PlayerPrompts *p = prompts.get();
        QObject::connect(p, &PlayerPrompts::seekRequested, p, [this](qint64 ms) { calls << QStringLiteral("seek %1").arg(ms); });
        QObject::connect(p, &PlayerPrompts::exitRequested, p, [this] { calls << QStringLiteral("exit"); });
        QObject::connect(p, &PlayerPrompts::hideControlsRequested, p, [this] { calls << QStringLiteral("hide"); });
        QObject::connect(p, &PlayerPrompts::seekBarControlsRequested, p, [this] { calls << QStringLiteral("controls"); });
        // The id is taken from the manager while the signal is handled, so it names the item that
        // is current at that moment.
        QObject::connect(p, &PlayerPrompts::currentItemWatched, p,
                         [this] { calls << QStringLiteral("played ") + rig.manager->currentItem()->id(); });
    }

    // Builds a new service at each call and hands it the rig's segments directly, so nothing has
    // to be loaded.
    std::shared_ptr<MediaSegmentService> segmentsFor(const QueueEntry &) override
    {
        auto service = std::make_shared<MediaSegmentService>(nullptr, rig.prefs);
        service->setSegments(segments, actions);
        return service;
    }

    // Changes the queue first and then tells the prompts, which look at the manager's current
    // item. Tests that move the index by hand call itemChanged() themselves for the same reason.
    void queue(QList<QueueEntry> entries, int index = 0)
    {
        rig.manager->queue().setQueue(std::move(entries), index);
        prompts->itemChanged();
    }
    // Moves the position but not the clock: time limits such as auto-hide pass only through
    // clock->advance(). The manager's state is set before the prompts are told, so both agree on
    // the position.
    void at(double seconds)
    {
        // Rounded, because a product such as 598.9 * 1000 may come out just under the whole number
        // and would lose a millisecond if cut off.
        const qint64 ms = std::llround(seconds * 1000);
        rig.manager->state().setPosition(ms);
        prompts->positionUpdate(ms);
    }
};

} // namespace

class TestPlayerPrompts : public QObject {
    Q_OBJECT

private slots:
    // Both limits include their own value: a segment is offered from 3 s on, and skipped
    // automatically from 1 s on.
    void shortSegmentsAreNotOffered_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("action");   // skip instead of ask
        QTest::addColumn<bool>("offered");
        QTest::newRow("ask 2.5 s") << 2.5 << false << false;
        QTest::newRow("ask 3 s") << 3.0 << false << true;
        QTest::newRow("skip 0.9 s") << 0.9 << true << false;
        QTest::newRow("skip 1 s") << 1.0 << true << true;
    }
    void shortSegmentsAreNotOffered()
    {
        QFETCH(double, length);
        QFETCH(bool, action);
        QFETCH(bool, offered);
        PromptRig p;
        if (action)
            p.actions[MediaSegmentType::intro] = MediaSegmentAction::skip;
        p.segments = {segment("i", MediaSegmentType::intro, 10, 10 + length)};
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2)});
        // 0.2 s after the start, which is inside even the shortest segment here, 10 to 10.9 s.
        p.at(10.2);
        // An automatic skip shows as a seek to the segment's end, 11000 for the 1 s row; an offer
        // shows as the prompt itself.
        if (action)
            QCOMPARE(p.calls.contains(QStringLiteral("seek %1").arg(std::llround((10 + length) * 1000))), offered);
        else
            QCOMPARE(p.prompts->skipPromptShown(), offered);
    }

    void promptLifetime()
    {
        PromptRig p;
        p.segments = {segment("i", MediaSegmentType::intro, 10, 100)};
        p.rig.setPreference(PreferenceDeclarations::mediaSegmentAutoHide, pref::MediaSegmentAutoHide::s5);
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1)});
        // 89 s are left of a segment that ends at 100 s, hence the 1:29 below.
        p.at(11);
        QVERIFY(p.prompts->skipPromptShown());
        QCOMPARE(p.prompts->skipLabel(), QStringLiteral("Skip Intro"));
        // Its countdown stands at the position of its first update, and
        // follows positions reported while the bar is dragged.
        QCOMPARE(p.prompts->skipEndsIn(), QStringLiteral("Ends in 1:29"));
        // 45 s remain of the segment's 90 s, so progress is one half.
        p.prompts->setPosition(55'000);
        QCOMPARE(p.prompts->skipSeconds(), 45);
        QCOMPARE(p.prompts->skipProgress(), 0.5);
        QVERIFY(p.calls.contains(QStringLiteral("hide")));
        // Exactly the five seconds of the auto-hide preference; the position then goes to 16 s,
        // still well inside the segment.
        p.rig.clock->advance(5000);
        p.at(16);
        // Hidden by its auto-hide while the segment goes on; gone when it ends.
        QVERIFY(!p.prompts->skipPromptShown());
        // Shown and present differ: a prompt hidden by its timer is still present until the
        // segment ends or the viewer acts on it.
        QVERIFY(p.prompts->skipPromptPresent());
        p.at(101);
        QVERIFY(!p.prompts->skipPromptPresent());

        // Without auto-hide it stays until the viewer acts; dismissing it for
        // good, skipping it seeks to its end and shows the controls.
        PromptRig q;
        // The end lies just past a whole millisecond. The seek must round up to 100001, since
        // 100000 would land inside the segment again.
        q.segments = {segment("i", MediaSegmentType::intro, 10, 100.0004)};
        q.rig.play(0, 600000);
        q.queue({episode(QStringLiteral("e1"), 1)});
        q.at(11);
        q.rig.clock->advance(60000);
        q.at(71);
        QVERIFY(q.prompts->skipPromptShown());
        q.prompts->dismissSkipSegment();
        // Still inside the segment, so only the dismissal can have removed the prompt.
        q.at(72);
        QVERIFY(!q.prompts->skipPromptPresent());
        // Going back before the start and entering again brings the prompt back, even after a
        // dismissal.
        q.at(5);
        q.at(11);
        QVERIFY(q.prompts->skipPromptShown());
        q.prompts->skipSegment();
        // Only the last two calls count here; the prompt's appearances have already left others in
        // the list.
        QCOMPARE(q.calls.mid(q.calls.size() - 2), (QStringList{QStringLiteral("seek 100001"), QStringLiteral("controls")}));
        QVERIFY(!q.prompts->skipPromptPresent());
    }

    void automaticSkipAgainOnlyAfterSeekingBack()
    {
        PromptRig p;
        p.actions[MediaSegmentType::intro] = MediaSegmentAction::skip;
        p.segments = {segment("i", MediaSegmentType::intro, 10, 40)};
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1)});
        // The very first millisecond of the segment already counts as inside.
        p.at(10);
        // The whole list is compared, so an automatic skip also leaves the controls alone: neither
        // "hide" nor "controls" is asked for.
        QCOMPARE(p.calls, QStringList{QStringLiteral("seek 40000")});
        p.at(20);   // back into its middle: not again
        QCOMPARE(p.calls.size(), 1);
        // A position before the start makes the segment eligible again; a jump back into its
        // middle does not.
        p.at(5);
        p.at(11);
        QCOMPARE(p.calls, (QStringList{QStringLiteral("seek 40000"), QStringLiteral("seek 40000")}));
    }

    void outros()
    {
        // An automatically skipped outro of the last item leaves the player.
        PromptRig last;
        last.actions[MediaSegmentType::outro] = MediaSegmentAction::skip;
        last.segments = {segment("o", MediaSegmentType::outro, 500, 590)};
        last.rig.play(0, 600000);
        last.queue({episode(QStringLiteral("e1"), 1)});
        last.at(501);
        // Nothing follows in the queue, so the player is left instead of seeking to 590000.
        QCOMPARE(last.calls, QStringList{QStringLiteral("exit")});

        // Asked to skip with next-up in its place: the next episode is offered.
        PromptRig p;
        p.segments = {segment("o", MediaSegmentType::outro, 500, 590)};
        p.rig.setPreference(PreferenceDeclarations::replaceSkipOutroWithNextUp, true);
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2)});
        // 99 s before the end of the item, far too early for next-up by its own timing, so the
        // outro must have caused the card.
        p.at(501);
        QVERIFY(!p.prompts->skipPromptPresent());
        QVERIFY(p.prompts->nextUpVisible());
        QCOMPARE(p.prompts->nextUpName(), QStringLiteral("Episode 2"));
        QCOMPARE(p.prompts->nextUpCode(), QStringLiteral("S1:E2"));
        // The manager is held from advancing by itself while the card is up.
        QVERIFY(p.rig.manager->nextUpHold());

        // The skip button on an outro marks the item played.
        PromptRig s;
        s.segments = {segment("o", MediaSegmentType::outro, 500, 590)};
        s.rig.play(0, 600000);
        s.queue({episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2)});
        s.at(501);
        s.prompts->skipSegment();
        // mid(1) leaves out the call made when the prompt appeared. The item is marked played
        // before the seek is asked for.
        QCOMPARE(s.calls.mid(1), (QStringList{QStringLiteral("played e1"), QStringLiteral("seek 590000"),
                                              QStringLiteral("controls")}));
    }

    // The limits include their own value: 1000 ms before the end for the extended card, 500 ms for
    // the minimal one. The rows 100 ms earlier must show nothing.
    void nextUpTiming_data()
    {
        QTest::addColumn<pref::NextUpBehavior>("behavior");
        QTest::addColumn<qint64>("leftMs");
        QTest::addColumn<bool>("shown");
        QTest::newRow("extended 1 s") << pref::NextUpBehavior::extended << qint64(1000) << true;
        QTest::newRow("extended 1.1 s") << pref::NextUpBehavior::extended << qint64(1100) << false;
        QTest::newRow("minimal 0.5 s") << pref::NextUpBehavior::minimal << qint64(500) << true;
        QTest::newRow("minimal 0.6 s") << pref::NextUpBehavior::minimal << qint64(600) << false;
        QTest::newRow("disabled") << pref::NextUpBehavior::disabled << qint64(100) << false;
    }
    void nextUpTiming()
    {
        QFETCH(pref::NextUpBehavior, behavior);
        QFETCH(qint64, leftMs);
        QFETCH(bool, shown);
        PromptRig p;
        p.rig.setPreference(PreferenceDeclarations::nextUpBehavior, behavior);
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2)});
        // With 1100 ms left, for example, this is 598.9 s, which at() turns into 598900 ms.
        p.at((600000 - leftMs) / 1000.0);
        QCOMPARE(p.prompts->nextUpVisible(), shown);
        // Follows the preference whether or not a card is shown.
        QCOMPARE(p.prompts->nextUpMinimal(), behavior == pref::NextUpBehavior::minimal);
    }

    void nextUpEligibility_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("preroll");
        QTest::addColumn<bool>("offered");
        // The plain case has to be offered, so that the other rows are known to fail for the one
        // thing they change.
        QTest::newRow("next episode") << R"({})" << false << true;
        QTest::newRow("virtual") << R"({"LocationType":"Virtual"})" << false << false;
        // Far enough ahead to stay in the future whenever the test runs.
        QTest::newRow("premiering tomorrow") << R"({"PremiereDate":"2999-01-01T00:00:00Z"})" << false << false;
        QTest::newRow("same item again") << R"({"Id":"e1"})" << false << false;
        QTest::newRow("pre-roll playing") << R"({})" << true << false;
    }
    void nextUpEligibility()
    {
        QFETCH(QString, next);
        QFETCH(bool, preroll);
        QFETCH(bool, offered);
        PromptRig p;
        const json extra = json::parse(next.toStdString());
        // Uses the id from the row, if it has one, for the entry as well as for its record;
        // otherwise the repeated item would still be queued as "e2".
        const QString nextId = QString::fromStdString(extra.value("Id", std::string("e2")));
        p.rig.play(0, 600000);
        // The pre-roll mark goes on the item being played, while the row's JSON goes on the one
        // after it.
        p.queue({episode(QStringLiteral("e1"), 1, preroll ? json{{"__velkoraIsPreroll", true}} : json::object()),
                 episode(nextId, 2, extra)});
        // 500 ms before the end, within the limits of both the extended and the minimal card.
        p.at(599.5);
        QCOMPARE(p.prompts->nextUpVisible(), offered);
    }

    void seekSuppressionHidesNextUpWithoutDismissing()
    {
        PromptRig p;
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2)});
        p.at(599.5);
        QVERIFY(p.prompts->nextUpVisible());
        // Takes effect at once, without waiting for a position update, and also lifts the hold on
        // the queue.
        p.prompts->suppressSeekPrompts(true, 4000);
        QVERIFY(!p.prompts->nextUpVisible());
        QVERIFY(!p.prompts->nextUpDismissed());
        QVERIFY(!p.rig.manager->nextUpHold());
        // A shorter suppression does not shorten the running one.
        p.prompts->suppressSeekPrompts(false, 100);
        // 3000 of the 4000 ms have passed. Had the later 100 ms replaced the first period, the
        // card would be back by now.
        p.rig.clock->advance(3000);
        p.at(599.5);
        QVERIFY(!p.prompts->nextUpVisible());
        // The full 4000 ms are reached, and the next position update shows the card again.
        p.rig.clock->advance(1000);
        p.at(599.5);
        QVERIFY(p.prompts->nextUpVisible());
        // Dismissed: the queue advances by itself, and no offer for this item.
        p.prompts->nextUpDismiss();
        QVERIFY(!p.rig.manager->nextUpHold());
        p.at(599.6);
        QVERIFY(!p.prompts->nextUpVisible());
    }

    // Play Next on the card of an item whose own start is still finishing
    // (its report to the server not yet answered) moves on all the same; a
    // second press on one card starts nothing more.
    void nextUpWhileThePreviousStartFinishes()
    {
        PromptRig p;
        // An active timer, so that the wait really waits; start(0) opens it.
        QTimer gate;
        gate.setSingleShot(true);
        gate.start(std::chrono::hours(1));
        // asked counts the moves that were begun and done those that finished, so the gap between
        // them is the starts still running.
        int asked = 0;
        int done = 0;
        // Uses gate and both counters by reference after it has been suspended, so every started
        // coroutine has to finish before the slot returns; the last check waits for that. It does
        // not move the queue, which the test does by hand.
        p.rig.interceptor->take = [&](TransportAction action, std::optional<qint64>,
                                      TransportOrigin) -> QCoro::Task<bool> {
            if (action == TransportAction::next) {
                ++asked;
                co_await qCoro(gate).waitForTimeout();
                ++done;
            }
            co_return true;
        };
        p.rig.play(0, 600000);
        p.queue({episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2), episode(QStringLiteral("e3"), 3)});
        p.at(599.5);
        QVERIFY(p.prompts->nextUpVisible());
        p.prompts->nextUpPlay();
        p.prompts->nextUpPlay();
        QCOMPARE(asked, 1);

        // The second item is up while the start that brought it still runs.
        p.rig.manager->queue().setCurrentIndex(1);
        p.prompts->itemChanged();
        // The new item is first seen early in its run and only then near its end.
        p.at(10);
        p.at(599.5);
        QVERIFY(p.prompts->nextUpVisible());
        QCOMPARE(p.prompts->nextUpItemId(), QStringLiteral("e3"));
        p.prompts->nextUpPlay();
        // The second start began although the first is still waiting at the gate: the guard
        // against a double press belongs to one card, not to the whole player.
        QCOMPARE(asked, 2);
        QVERIFY(!p.prompts->nextUpVisible());
        p.prompts->nextUpPlay();
        QCOMPARE(asked, 2);
        // While its start runs the item is not offered again.
        p.at(599.8);
        QVERIFY(!p.prompts->nextUpVisible());
        // Restarts the timer with no delay, and its timeout releases both waiting starts together.
        gate.start(0);
        QTRY_COMPARE(done, 2);
    }

    void stillWatching()
    {
        PromptRig p;
        p.rig.setPreference(PreferenceDeclarations::stillWatchingBehavior, pref::StillWatchingBehavior::short_);
        const QList<QueueEntry> entries{episode(QStringLiteral("e1"), 1), episode(QStringLiteral("e2"), 2),
                                        episode(QStringLiteral("e3"), 3)};
        p.rig.play(0, 600000);
        p.queue(entries, 0);
        // The first item counts too, so the number is one as soon as playback begins.
        QCOMPARE(p.prompts->itemsSinceInteraction(), 1);
        // The queue changing around the same entry is not another item.
        p.rig.manager->queue().setQueue(entries, 0);
        p.prompts->itemChanged();
        QCOMPARE(p.prompts->itemsSinceInteraction(), 1);
        p.rig.manager->queue().setCurrentIndex(1);
        p.prompts->itemChanged();
        // Two items without interaction are enough for the short setting to ask, as the next press
        // shows.
        QCOMPARE(p.prompts->itemsSinceInteraction(), 2);

        p.at(599.5);
        QVERIFY(p.prompts->nextUpVisible());
        p.prompts->nextUpPlay();
        // The question comes up before the queue moves on, and playback is paused meanwhile.
        QTRY_VERIFY(p.prompts->stillWatchingShown());
        QVERIFY(p.rig.transport.contains(QStringLiteral("pause")));
        p.prompts->nextUpPlay();   // a second press while the first starts
        p.prompts->answerStillWatching(1);
        QTRY_VERIFY(!p.prompts->stillWatchingShown());
        // Answering to go on counts as interaction and starts the count again from zero.
        QCOMPARE(p.prompts->itemsSinceInteraction(), 0);
        // No exit has been asked for up to here, so the one found at the end can only come from
        // the unanswered question.
        QVERIFY(!p.calls.contains(QStringLiteral("exit")));

        // Two more items without interaction: asked again; no answer stops.
        p.rig.manager->queue().setCurrentIndex(2);
        p.prompts->itemChanged();
        p.rig.manager->queue().setCurrentIndex(1);
        p.prompts->itemChanged();
        bool answered = false;
        // Starts as true so that the false expected below must have come from
        // checkStillWatching().
        bool result = true;
        auto ask = [&]() -> QCoro::Task<void> {
            result = co_await p.prompts->checkStillWatching();
            answered = true;
        };
        // Runs up to its first suspension and returns; the test then answers the question while
        // the coroutine waits for it.
        ask();
        QTRY_VERIFY(p.prompts->stillWatchingShown());
        p.prompts->answerStillWatching(-1);
        QTRY_VERIFY(answered);
        QVERIFY(!result);
        QVERIFY(p.calls.contains(QStringLiteral("exit")));
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlayerPrompts)
#include "test_player_prompts.moc"
