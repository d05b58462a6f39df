// The carousel's prewarm over the guide view model of the loopback fake
// server on the fake clock: one warm-up a second after the last of several
// tunes, the carousel's readiness on a cold, a warm and an overdue prewarm,
// the neighbourhood dropped during other work, an hourly refresh queued
// behind a warm-up, and nothing after disposal.

#include "livetv_fixture.h"

#include "ui/screens/livetv/channel_carousel_prewarm.h"

#include "fakes/await_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kPrograms = QStringLiteral("^/LiveTv/Programs$");

QList<GuideChannel> channelsOf(LiveTvRig &rig, int n)
{
    QList<GuideChannel> out;
    for (int i = 0; i < n && i < int(rig.server.liveTv().channels.size()); ++i)
        out << GuideChannel::fromRawItem(rig.server.liveTv().channels[std::size_t(i)]);
    return out;
}

QStringList requestedChannelIds(const LiveTvRig &rig)
{
    QStringList ids;
    for (const FakeRequest &r : rig.requests(kPrograms)) {
        if (r.method == "GET") {
            ids << r.queryValue(QStringLiteral("ChannelIds")).value_or(QString()).split(u',');
        } else {
            for (const nlohmann::json &id : r.json()["ChannelIds"])
                ids << QString::fromStdString(id.get<std::string>());
        }
    }
    return ids;
}

struct Prewarmed {
    LiveTvRig rig{FakeFlavour::jellyfin, 8};
    ChannelCarouselPrewarm prewarm{rig.guide(), rig.clock};

    // Tuned to the first n channels and warmed.
    void warmWith(int n)
    {
        prewarm.tuned(channelsOf(rig, n));
        rig.clock->advance(1000);
        // Done once the hourly refresh is armed, after the load's slot is free.
        QTRY_VERIFY(prewarm.isWarm() && !prewarm.workInFlight() && prewarm.hourlyDueAt());
    }
};

} // namespace

class TestCarouselPrewarm : public QObject {
    Q_OBJECT

private slots:
    // Three tunes within 800 ms warm once, a second after the third; a list
    // naming a channel twice asks for it once; an empty list changes nothing.
    void oneWarmUpAfterTheLastTune()
    {
        Prewarmed p;
        QList<GuideChannel> list = channelsOf(p.rig, 3);
        list << list.first();
        for (int i = 0; i < 3; ++i) {
            p.prewarm.tuned(list);
            p.rig.clock->advance(400);
        }
        p.prewarm.tuned({});
        QCOMPARE(p.prewarm.channels().size(), 4);
        p.rig.clock->advance(599);
        QVERIFY(!p.prewarm.workInFlight());
        QCOMPARE(p.rig.count(kPrograms), 0);
        p.rig.clock->advance(1);
        QVERIFY(p.prewarm.workInFlight());
        QTRY_VERIFY(p.prewarm.isWarm() && !p.prewarm.workInFlight() && p.prewarm.hourlyDueAt());
        QStringList asked = requestedChannelIds(p.rig);
        asked.sort();
        QCOMPARE(asked, (QStringList{"ch-1", "ch-2", "ch-3"}));
        QCOMPARE(*p.prewarm.hourlyDueAt(), p.rig.clock->now().addSecs(3600));
    }

    // Cold: at once, without the 1 s wait, done when the first load is.
    void readyWhenCold()
    {
        Prewarmed p;
        p.prewarm.tuned(channelsOf(p.rig, 2));
        awaitTask(p.prewarm.ensureReady());
        QVERIFY(p.prewarm.isWarm());
        QVERIFY(!p.prewarm.viewModel()->unfilteredProgramsForChannel(QStringLiteral("ch-1")).isEmpty());
        const int programs = p.rig.count(kPrograms);
        p.rig.clock->advance(1000); // the cancelled warm timer does not load again
        QCOMPARE(p.rig.count(kPrograms), programs);
    }

    // Warm with the hourly refresh ahead: no load. Overdue (the computer
    // slept): the programmes are read again first.
    void readyWhenWarm()
    {
        Prewarmed p;
        p.warmWith(3);
        const int programs = p.rig.count(kPrograms);
        awaitTask(p.prewarm.ensureReady());
        QCOMPARE(p.rig.count(kPrograms), programs);
        p.rig.clock->setNow(p.rig.clock->now().addSecs(2 * 3600));
        awaitTask(p.prewarm.ensureReady());
        QVERIFY(p.rig.count(kPrograms) > programs);
        QVERIFY(!p.prewarm.workInFlight());
        QCOMPARE(*p.prewarm.hourlyDueAt(), p.rig.clock->now().addSecs(3600));
    }

    // While a warm-up runs the carousel's neighbourhood loads nothing; an
    // hourly refresh falling due then runs right after it and is armed again
    // an hour after it ended.
    void workCollapsesBehindAWarmUp()
    {
        Prewarmed p;
        p.warmWith(2);
        const std::shared_ptr<FakeHold> held = p.rig.server.http().hold("GET", kPrograms);
        p.prewarm.tuned(channelsOf(p.rig, 6)); // four channels not loaded yet
        p.rig.clock->advance(1000);
        QTRY_VERIFY(held->arrived() >= 1);
        QVERIFY(p.prewarm.workInFlight());
        const int arrived = held->arrived();
        awaitTask(p.prewarm.ensureVisibleChannels({QStringLiteral("ch-8")}));
        QVERIFY(!requestedChannelIds(p.rig).contains(QStringLiteral("ch-8")));

        p.rig.clock->advance(3600 * 1000 - 1000); // the hour since the first warm-up
        QVERIFY(!p.prewarm.hourlyDueAt());
        QCOMPARE(held->arrived(), arrived); // queued, not started
        held->releaseAll();
        QTRY_VERIFY(held->arrived() > arrived); // the refresh, right after
        // The refresh may ask in several steps: each is let through as it comes.
        QTRY_VERIFY((held->releaseAll(), !p.prewarm.workInFlight() && p.prewarm.hourlyDueAt()));
        held->releaseAll();
        QCOMPARE(*p.prewarm.hourlyDueAt(), p.rig.clock->now().addSecs(3600));
    }

    void nothingAfterDisposal()
    {
        Prewarmed p;
        p.warmWith(2);
        const int programs = p.rig.count(kPrograms);
        p.prewarm.dispose();
        QVERIFY(!p.prewarm.hourlyDueAt());
        p.prewarm.tuned(channelsOf(p.rig, 5));
        awaitTask(p.prewarm.ensureReady());
        awaitTask(p.prewarm.ensureVisibleChannels({QStringLiteral("ch-5")}));
        p.rig.clock->advance(3 * 3600 * 1000); // a load would be in flight from here
        QVERIFY(!p.prewarm.workInFlight());
        QCOMPARE(p.rig.count(kPrograms), programs);
    }
};

TARVO_TEST_MAIN(TestCarouselPrewarm)
#include "test_carousel_prewarm.moc"
