// The start, progress and stop reports of a played item against the loopback
// fake servers of both kinds, with the real reporters and a fake clock: a
// report that fails does not silence the others, failed reports are tried
// again until the server takes them, the newest position wins, the stop is
// delivered after the server was away, and an exit gives the reports a
// bounded time and keeps what is left.

#include "playback_core/playback_manager.h"
#include "playback_core/playback_reports.h"
#include "playback_core/player_state.h"

#include "server_core/http_client_exception.h"

#include "fakes/await_task.h"
#include "playback_rig.h"

#include <QMap>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Keeps what an exit hands over.
class KeptReports final : public UnsentReportStore {
public:
    void keep(QList<PlaybackReport> reports) override { kept += reports; }
    QList<PlaybackReport> takeKept() override { return std::exchange(kept, {}); }
    QList<PlaybackReport> kept;
};

qint64 ticksOf(const FakePlaybackReport &report)
{
    return json::parse(report.body.toStdString()).value("PositionTicks", qint64(-1));
}

// The number of report requests of a kind the server saw, answered or not.
int reportRequests(Rig &rig, const QString &suffix)
{
    int n = 0;
    for (const FakeRequest &r : rig.server.http().requests())
        n += r.path.endsWith(suffix) ? 1 : 0;
    return n;
}

const QString kStartPath = QStringLiteral("/Sessions/Playing");
const QString kProgressPath = QStringLiteral("/Sessions/Playing/Progress");
const QString kStopPath = QStringLiteral("/Sessions/Playing/Stopped");

} // namespace

namespace {

// Records what it was told, in order ("start 2", "progress 1 at 5000",
// "stop 1"; the number is the play's, from the position's thousands), and
// fails the first tries of the kinds it is told to.
class OrderedReporter final : public PlayerService {
public:
    QStringList told;
    QMap<QString, int> failFirst; // "progress 1": how many tries fail
    int refusedStatus = 503;
    // Fails every try as a closed client does (the session was signed out).
    bool closed = false;
    ReportAccount who;

    ReportAccount account() const override { return who; }

    QCoro::Task<void> onPlaybackStart(QueueEntry item, StreamResolutionResult, std::optional<int>, std::int64_t ticks,
                                      std::optional<int>) override
    {
        take(QStringLiteral("start %1").arg(playOf(ticks / 10000)));
        co_return;
    }
    QCoro::Task<void> onPlaybackProgress(QueueEntry, StreamResolutionResult, ProgressState state) override
    {
        take(QStringLiteral("progress %1").arg(playOf(state.positionMs)));
        co_return;
    }
    QCoro::Task<void> onPlaybackStop(QueueEntry, StreamResolutionResult, qint64 positionMs, bool) override
    {
        take(QStringLiteral("stop %1").arg(playOf(positionMs)));
        co_return;
    }
    QCoro::Task<void> stopTranscoding(StreamResolutionResult) override { co_return; }
    QCoro::Task<void> closeLiveStream(QString) override { co_return; }

private:
    static qint64 playOf(qint64 positionMs) { return positionMs / 100000; }
    void take(const QString &what)
    {
        if (closed)
            throw HttpClientException(HttpClientException::Kind::connectionError, QStringLiteral("closed")).setClientClosed();
        if (int &left = failFirst[what]; left > 0) {
            --left;
            throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("no"), refusedStatus);
        }
        told << what;
    }
};

PlaybackReport reportOf(PlaybackReport::Kind kind, quint64 session)
{
    PlaybackReport report;
    report.kind = kind;
    report.session = session;
    report.item = QueueEntry::itemMap(json{{"Id", "film"}, {"Name", "Film"}, {"Type", "Movie"}});
    // The play's number in the hundred thousands of the position.
    report.positionMs = qint64(session) * 100000 + 5000;
    report.progress.positionMs = report.positionMs;
    return report;
}

} // namespace

class TestPlaybackReports : public QObject {
    Q_OBJECT

    static void flavours()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::newRow("jellyfin") << FakeFlavour::jellyfin;
        QTest::newRow("emby") << FakeFlavour::emby;
    }


private slots:
    // The server refuses every start report with a 500: progress and stop
    // still arrive, and the start is not sent after the stop.
    void failedStartSilencesNothing_data() { flavours(); }
    void failedStartSilencesNothing()
    {
        QFETCH(FakeFlavour, flavour);
        Rig rig(flavour);
        rig.server.http().addFault("POST", QStringLiteral("/Sessions/Playing$"), FakeResponse::text("boom", 500));
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QCOMPARE(rig.phases.last().phase, PlaybackBringupPhase::ready);
        QVERIFY(Rig::waitFor([&] { return reportRequests(rig, kStartPath) == 1 && !rig.manager->reportOutbox().sending(); }));

        QVERIFY(advanceReportsUntil(rig, [&] { return rig.reports("progress").size() >= 2; }, 12000));
        QVERIFY(reportRequests(rig, kStartPath) >= 2); // tried again meanwhile
        QCOMPARE(rig.reports("start").size(), 0);

        awaitTask(rig.manager->seekTo(300000));
        awaitTask(rig.manager->stop());
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        QCOMPARE(ticksOf(rig.reports("stopped").first()), qint64(300000) * 10000);
        // Once the stop is in, nothing of that play goes out any more.
        QVERIFY(Rig::waitFor([&] { return !rig.manager->reportOutbox().sending(); }));
        QCOMPARE(rig.manager->reportOutbox().pendingCount(), 0);
        const int starts = reportRequests(rig, kStartPath);
        rig.clock->advance(60000);
        QCOMPARE(reportRequests(rig, kStartPath), starts);
    }

    // Progress answered 500 twice, then taken: the third try delivers it,
    // with the newest position, and no second copy follows.
    void progressRetriedUntilTaken_data() { flavours(); }
    void progressRetriedUntilTaken()
    {
        QFETCH(FakeFlavour, flavour);
        Rig rig(flavour);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1 && !rig.manager->reportOutbox().sending(); }));
        rig.server.http().addFault("POST", QStringLiteral("/Sessions/Playing/Progress$"),
                                   FakeResponse::text("busy", 503), 2);
        QSignalSpy tries(&rig.manager->reportOutbox(), &PlaybackReportOutbox::attempted);

        rig.clock->advance(PlaybackManager::kProgressIntervalMs);
        QVERIFY(Rig::waitFor([&] { return tries.count() == 1; }));
        QCOMPARE(tries.at(0).at(1).toBool(), false);
        // The first retry comes a second later, the second two more later.
        rig.clock->advance(PlaybackReportOutbox::kFirstRetryMs);
        QVERIFY(Rig::waitFor([&] { return tries.count() == 2; }));
        QCOMPARE(tries.at(1).at(1).toBool(), false);
        rig.clock->advance(PlaybackReportOutbox::kFirstRetryMs);
        QVERIFY(Rig::waitFor([&] { return !rig.manager->reportOutbox().sending(); }));
        QCOMPARE(tries.count(), 2);
        const qint64 newest = rig.manager->state().positionMs();
        rig.manager->reportVolumeState(false, 40, true); // a newer progress replaces the waiting one
        rig.clock->advance(PlaybackReportOutbox::kFirstRetryMs);
        QVERIFY(Rig::waitFor([&] { return rig.reports("progress").size() == 1; }));
        const json body = json::parse(rig.reports("progress").first().body.toStdString());
        QCOMPARE(body.value("VolumeLevel", 0), 40);
        QVERIFY(body.value("PositionTicks", qint64(0)) >= newest * 10000);
        QCOMPARE(reportRequests(rig, kProgressPath), 3);
        QVERIFY(Rig::waitFor([&] { return tries.count() == 3; }));
        QCOMPARE(rig.manager->reportOutbox().pendingCount(), 0);
    }

    // The server goes away for ten seconds while the viewer stops: the stop
    // is tried meanwhile, arrives once the server is back, with the position.
    void stopDeliveredAfterOutage_data() { flavours(); }
    void stopDeliveredAfterOutage()
    {
        QFETCH(FakeFlavour, flavour);
        Rig rig(flavour);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1 && !rig.manager->reportOutbox().sending(); }));
        awaitTask(rig.manager->seekTo(420000));
        const quint16 port = rig.server.http().port();
        rig.server.http().stop();
        awaitTask(rig.manager->stop());
        QCOMPARE(rig.manager->queue().size(), 0);
        QCOMPARE(rig.manager->reportOutbox().pendingCount(), 1);

        QSignalSpy tries(&rig.manager->reportOutbox(), &PlaybackReportOutbox::attempted);
        QVERIFY(!advanceReportsUntil(rig, [&] { return rig.reports("stopped").size() == 1; }, 10000));
        QVERIFY(tries.count() >= 3);
        QCOMPARE(rig.manager->reportOutbox().pendingCount(), 1);

        QVERIFY(rig.server.http().listen(port));
        QVERIFY(advanceReportsUntil(rig, [&] { return rig.reports("stopped").size() == 1; },
                             PlaybackReportOutbox::kMaxRetryMs));
        QCOMPARE(ticksOf(rig.reports("stopped").first()), qint64(420000) * 10000);
        QCOMPARE(rig.manager->reportOutbox().pendingCount(), 0);
        QCOMPARE(rig.reports("progress").size(), 0);
    }

    // Leaving the application while playing: the stop goes out at the
    // position reached; a server that does not answer gets the exit's limit,
    // and the stop it did not take is kept for the next run.
    void exitReportsTheStop_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("answered");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            QTest::addRow("%s answers", qPrintable(flavourName(f))) << f << true;
            QTest::addRow("%s holds the answer", qPrintable(flavourName(f))) << f << false;
        }
    }
    void exitReportsTheStop()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, answered);
        Rig rig(flavour);
        auto store = std::make_shared<KeptReports>();
        rig.manager->reportOutbox().setUnsentStore(store);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        rig.clock->advance(7000);
        const qint64 position = rig.manager->state().positionMs();
        QVERIFY(position >= 7000);
        std::shared_ptr<FakeHold> hold;
        if (!answered)
            hold = rig.server.http().hold("POST", QStringLiteral("/Sessions/Playing/Stopped$"));

        bool done = false;
        markWhenDone(rig.manager->stopForExit(PlaybackManager::kExitReportLimitMs), &done);
        if (answered) {
            QVERIFY(Rig::waitFor([&] { return done; }));
            QCOMPARE(rig.reports("stopped").size(), 1);
            QCOMPARE(ticksOf(rig.reports("stopped").first()), position * 10000);
            QVERIFY(store->kept.isEmpty());
        } else {
            QVERIFY(Rig::waitFor([&] { return hold->arrived() == 1; }));
            rig.clock->advance(PlaybackManager::kExitReportLimitMs - 1);
            QVERIFY(!done);
            rig.clock->advance(1);
            QVERIFY(Rig::waitFor([&] { return done; }));
            QCOMPARE(store->kept.size(), 1);
            QCOMPARE(store->kept.first().kind, PlaybackReport::Kind::stop);
            QCOMPARE(store->kept.first().positionMs, position);
            QCOMPARE(store->kept.first().item.id(), QString::fromLatin1(kMovie));
        }
        // Nothing is sent after the exit.
        QVERIFY(!rig.manager->state().isPlaying());
        const int before = rig.server.http().requests().size();
        rig.clock->advance(60000);
        QCOMPARE(rig.server.http().requests().size(), before);
        if (hold)
            hold->releaseAll();
    }

    // The viewer leaves the player, or plays another film, while the server
    // holds its answer to the stop report or to a progress report still on
    // its way before it (a server that takes connections and never answers):
    // the session ends, or the other film plays, at once; the stop reaches
    // the server once it answers, with the position left, before the other
    // film's start.
    void leavingDoesNotWaitForTheServer_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("playsAnother");
        QTest::newRow("stop held, leaving") << "stop" << false;
        QTest::newRow("progress held, leaving") << "progress" << false;
        QTest::newRow("stop held, another film") << "stop" << true;
        QTest::newRow("progress held, another film") << "progress" << true;
    }
    void leavingDoesNotWaitForTheServer()
    {
        QFETCH(QString, held);
        QFETCH(bool, playsAnother);
        Rig rig(FakeFlavour::jellyfin);
        const QStringList ids = rig.server.itemIds(QStringLiteral("Movie"));
        QVERIFY(ids.size() >= 2);
        awaitTask(rig.manager->playItems({rig.item(ids[0])}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1 && !rig.manager->reportOutbox().sending(); }));
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        const std::shared_ptr<FakeHold> hold = rig.server.http().hold(
            "POST", held == QLatin1String("stop") ? QStringLiteral("/Sessions/Playing/Stopped$")
                                                  : QStringLiteral("/Sessions/Playing/Progress$"),
            1);
        if (held == QLatin1String("progress")) {
            rig.clock->advance(PlaybackManager::kProgressIntervalMs);
            QVERIFY(Rig::waitFor([&] { return hold->arrived() == 1; }));
        }
        awaitTask(rig.manager->seekTo(300000));

        bool done = false;
        if (playsAnother)
            markWhenDone(rig.manager->playItems({rig.item(ids[1])}), &done);
        else
            markWhenDone(rig.manager->stop(false), &done);
        QVERIFY(Rig::waitFor([&] { return done; }));
        if (held == QLatin1String("stop"))
            QVERIFY(Rig::waitFor([&] { return hold->arrived() == 1; }));
        QVERIFY(rig.manager->reportOutbox().sending());
        if (playsAnother) {
            QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
            QCOMPARE(rig.manager->currentItem()->id(), ids[1]);
        } else {
            QCOMPARE(rig.manager->queue().size(), 0);
            QVERIFY(!rig.manager->currentItem());
            QCOMPARE(ended.count(), 1);
        }
        // A held stop reached the server unanswered; behind a held progress
        // it waits.
        QCOMPARE(rig.reports("stopped").size(), held == QLatin1String("stop") ? 1 : 0);
        QCOMPARE(rig.reports("start").size(), 1);

        hold->releaseAll();
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        QCOMPARE(ticksOf(rig.reports("stopped").first()), qint64(300000) * 10000);
        QCOMPARE(QString::fromStdString(json::parse(rig.reports("stopped").first().body.toStdString()).value("ItemId", "")),
                 ids[0]);
        if (playsAnother) {
            QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 2; }));
            QCOMPARE(QString::fromStdString(json::parse(rig.reports("start").last().body.toStdString()).value("ItemId", "")),
                     ids[1]);
            QStringList seen;
            for (const FakeRequest &r : rig.server.http().requests())
                if (r.path.endsWith(kStopPath) || r.path.endsWith(kStartPath))
                    seen << r.path.section(QLatin1Char('/'), -1);
            QCOMPARE(seen, QStringList({"Playing", "Stopped", "Playing"}));
        } else {
            QVERIFY(Rig::waitFor([&] {
                return rig.manager->reportOutbox().pendingCount() == 0 && !rig.manager->reportOutbox().sending();
            }));
        }
    }

    // The viewer leaves a live stream's player and starts the next item while
    // the stop, which lets the live stream go, is still on its way (that one
    // stop waits for the server, as the next item may need the tuner): the
    // late end of the stop leaves the new start alone (no session end for
    // its player, its preparation kept).
    void stopAnsweredAfterTheNextStartBegan()
    {
        Rig rig(FakeFlavour::jellyfin);
        rig.answerInfoWith(transcodingSource(QStringLiteral("live-1")));
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        const std::shared_ptr<FakeHold> hold = rig.server.http().hold("POST", QStringLiteral("/Sessions/Playing/Stopped$"), 1);
        bool stopped = false;
        markWhenDone(rig.manager->stop(false), &stopped);
        QVERIFY(Rig::waitFor([&] { return hold->arrived() == 1; }));
        rig.manager->beginPlaybackPreparation();
        hold->releaseAll();
        QVERIFY(Rig::waitFor([&] { return stopped; }));
        QCOMPARE(ended.count(), 0);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::preparing);
        QCOMPARE(rig.manager->queue().size(), 0);
        QCOMPARE(rig.reports("stopped").size(), 1);
        // The start that follows plays.
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
    }

    // The server holds its answer to the stop report while the queue moves
    // to another song: the song plays and the move ends without that answer,
    // and the server still hears the stop of the song left before the start
    // of the next. A stop that lets a live stream go is the exception: the
    // next item is asked for once the server has taken it.
    void switchDoesNotWaitForTheStopReport_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("live");
        QTest::newRow("next") << "next" << false;
        QTest::newRow("previous") << "previous" << false;
        QTest::newRow("chosen from the queue") << "queue" << false;
        QTest::newRow("at the end of the song") << "end" << false;
        QTest::newRow("next from a live stream") << "next" << true;
    }
    void switchDoesNotWaitForTheStopReport()
    {
        QFETCH(QString, action);
        QFETCH(bool, live);
        Rig rig(FakeFlavour::jellyfin);
        if (live)
            rig.answerInfoWith(transcodingSource(QStringLiteral("live-1")));
        const QStringList ids = rig.server.itemIds(QStringLiteral("Movie"));
        QVERIFY(ids.size() >= 2);
        awaitTask(rig.manager->playItems({rig.item(ids[0], {{"Type", "Audio"}}), rig.item(ids[1], {{"Type", "Audio"}})}));
        if (action == QLatin1String("previous"))
            awaitTask(rig.manager->next());
        const int from = rig.manager->queue().currentIndex();
        const QString left = ids[from];
        const QString next = ids[1 - from];
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == from + 1 && !rig.manager->reportOutbox().sending(); }));
        const int startsBefore = int(rig.reports("start").size());
        const int stopsBefore = int(rig.reports("stopped").size());
        const int logBefore = int(rig.server.http().requests().size());

        const std::shared_ptr<FakeHold> hold = rig.server.http().hold("POST", QStringLiteral("/Sessions/Playing/Stopped$"), 1);
        bool moved = action == QLatin1String("end");
        if (action == QLatin1String("next"))
            markWhenDone(rig.manager->next(), &moved);
        else if (action == QLatin1String("previous"))
            markWhenDone(rig.manager->previous(), &moved);
        else if (action == QLatin1String("queue"))
            markWhenDone(rig.manager->playFromQueue(1 - from), &moved);
        else
            rig.backend->complete();
        const auto playsNext = [&] {
            return moved && rig.manager->bringupState().phase == PlaybackBringupPhase::ready
                && rig.manager->currentItem() && rig.manager->currentItem()->id() == next;
        };
        QVERIFY(Rig::waitFor([&] { return hold->arrived() == 1; }));
        if (live) {
            QVERIFY(!playsNext());
        } else {
            QVERIFY(Rig::waitFor(playsNext));
            // The next start waits behind the stop.
            QCOMPARE(rig.reports("start").size(), startsBefore);
        }
        hold->releaseAll();
        QVERIFY(Rig::waitFor(playsNext));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == startsBefore + 1; }));
        QCOMPARE(rig.reports("stopped").size(), stopsBefore + 1);
        QCOMPARE(QString::fromStdString(json::parse(rig.reports("stopped").last().body.toStdString()).value("ItemId", "")), left);
        QCOMPARE(QString::fromStdString(json::parse(rig.reports("start").last().body.toStdString()).value("ItemId", "")), next);

        // What the server saw from the move on, in order.
        QStringList seen;
        const QList<FakeRequest> requests = rig.server.http().requests();
        for (int i = logBefore; i < requests.size(); ++i) {
            const QString &path = requests[i].path;
            if (path.endsWith(kStopPath))
                seen << QStringLiteral("stop");
            else if (path.endsWith(kStartPath))
                seen << QStringLiteral("start");
            else if (live && path.endsWith(QLatin1String("/PlaybackInfo")))
                seen << QStringLiteral("info");
        }
        QCOMPARE(seen, live ? QStringList({"stop", "info", "start"}) : QStringList({"stop", "start"}));
    }

    // A lost stream opened again starts a new play of the same film: what
    // the old play still has to send (a progress or its stop, tried again
    // after a failure) goes out, or is dropped by its rule, before the new
    // play's first report, so the server's position never goes back.
    void reportsOfAnEndedPlayGoFirst_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("progress tried again")
            << "progress" << 2 << 503 << QStringList{"progress 1", "start 2", "progress 2"};
        QTest::newRow("stop tried again") << "stop" << 3 << 503 << QStringList{"stop 1", "start 2", "progress 2"};
        QTest::newRow("progress refused: dropped") << "progress" << 1 << 400 << QStringList{"start 2", "progress 2"};
        QTest::newRow("delivered at once") << "progress" << 0 << 503 << QStringList{"progress 1", "start 2", "progress 2"};
    }
    void reportsOfAnEndedPlayGoFirst()
    {
        QFETCH(QString, old);
        QFETCH(int, failures);
        QFETCH(int, status);
        QFETCH(QStringList, told);
        auto clock = std::make_shared<FakeClock>();
        PlaybackReportOutbox outbox(clock);
        auto reporter = std::make_shared<OrderedReporter>();
        reporter->failFirst[old + QStringLiteral(" 1")] = failures;
        reporter->refusedStatus = status;
        QSignalSpy tries(&outbox, &PlaybackReportOutbox::attempted);
        outbox.post(reportOf(old == QLatin1String("stop") ? PlaybackReport::Kind::stop : PlaybackReport::Kind::progress, 1),
                    reporter);
        QTRY_VERIFY(tries.count() >= 1);
        outbox.post(reportOf(PlaybackReport::Kind::start, 2), reporter);
        outbox.post(reportOf(PlaybackReport::Kind::progress, 2), reporter);
        for (int i = 0; i < 10 && outbox.pendingCount() > 0; ++i) {
            QTRY_VERIFY(!outbox.sending());
            clock->advance(PlaybackReportOutbox::kMaxRetryMs);
        }
        QTRY_COMPARE(outbox.pendingCount(), 0);
        QCOMPARE(reporter->told, told);
    }

    // Which failures are worth another try, and which end the report's
    // session with its server (it waits for the next sign-in).
    void retryableFailures_data()
    {
        using K = HttpClientException::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closedClient");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("sessionEnded");
        QTest::newRow("no connection") << int(K::connectionError) << 0 << false << false << true << false;
        QTest::newRow("receive time-out") << int(K::receiveTimeout) << 0 << false << false << true << false;
        QTest::newRow("500") << int(K::badResponse) << 500 << false << false << true << false;
        QTest::newRow("503") << int(K::badResponse) << 503 << false << false << true << false;
        QTest::newRow("429") << int(K::badResponse) << 429 << false << false << true << false;
        QTest::newRow("401") << int(K::badResponse) << 401 << false << false << false << true;
        QTest::newRow("404") << int(K::badResponse) << 404 << false << false << false << false;
        QTest::newRow("bad certificate") << int(K::badCertificate) << 0 << false << false << false << false;
        QTest::newRow("cancelled") << int(K::cancel) << 0 << false << false << false << false;
        QTest::newRow("closed part-way") << int(K::unknown) << 0 << false << true << true << false;
        QTest::newRow("closed client") << int(K::connectionError) << 0 << true << false << false << true;
    }
    void retryableFailures()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(bool, closedClient);
        QFETCH(bool, broken);
        QFETCH(bool, retry);
        QFETCH(bool, sessionEnded);
        HttpClientException error(HttpClientException::Kind(kind), QStringLiteral("x"),
                                  status ? std::optional<int>(status) : std::nullopt);
        if (closedClient)
            error.setClientClosed();
        if (broken)
            error.setConnectionBroken();
        QCOMPARE(isRetryableReportFailure(std::make_exception_ptr(error)), retry);
        QCOMPARE(isSessionEndedReportFailure(std::make_exception_ptr(error)), sessionEnded);
        QVERIFY(!isRetryableReportFailure(std::make_exception_ptr(std::runtime_error("ours"))));
        QVERIFY(!isSessionEndedReportFailure(std::make_exception_ptr(std::runtime_error("ours"))));
    }

    // A report whose session ended (its client closed by the sign-out, or
    // its token refused) is not tried again through its reporter, holds
    // back neither the exit nor a later play's reports, and goes with the
    // reporter of the same server and user once that one signs in; a
    // reporter of another user or server does not take it.
    void endedSessionWaitsForItsSignIn_data()
    {
        QTest::addColumn<bool>("closedClient");
        QTest::newRow("client closed") << true;
        QTest::newRow("token refused") << false;
    }
    void endedSessionWaitsForItsSignIn()
    {
        QFETCH(bool, closedClient);
        auto clock = std::make_shared<FakeClock>();
        PlaybackReportOutbox outbox(clock);
        const ReportAccount guest{QStringLiteral("server-1"), QStringLiteral("guest")};
        auto ended = std::make_shared<OrderedReporter>();
        ended->who = guest;
        ended->closed = closedClient;
        ended->failFirst[QStringLiteral("stop 1")] = closedClient ? 0 : 1000;
        ended->refusedStatus = 401;
        QSignalSpy tries(&outbox, &PlaybackReportOutbox::attempted);
        outbox.post(reportOf(PlaybackReport::Kind::stop, 1), ended);
        QTRY_COMPARE(outbox.waitingCount(), 1);
        QCOMPARE(tries.count(), 1);
        // A later play of another server's user goes meanwhile.
        auto other = std::make_shared<OrderedReporter>();
        other->who = ReportAccount{QStringLiteral("server-2"), QStringLiteral("guest")};
        outbox.post(reportOf(PlaybackReport::Kind::start, 2), other);
        QTRY_COMPARE(other->told, QStringList{QStringLiteral("start 2")});
        clock->advance(10 * PlaybackReportOutbox::kMaxRetryMs);
        QTRY_VERIFY(!outbox.sending());
        QCOMPARE(tries.count(), 2);
        QVERIFY(!awaitTask(outbox.flush(PlaybackManager::kExitReportLimitMs)));

        // Another user of the same server, then the same user again.
        auto someoneElse = std::make_shared<OrderedReporter>();
        someoneElse->who = ReportAccount{guest.serverId, QStringLiteral("demo")};
        outbox.reporterSignedIn(someoneElse);
        QCOMPARE(outbox.waitingCount(), 1);
        auto signedIn = std::make_shared<OrderedReporter>();
        signedIn->who = guest;
        outbox.reporterSignedIn(signedIn);
        QTRY_COMPARE(signedIn->told, QStringList{QStringLiteral("stop 1")});
        QTRY_COMPARE(outbox.pendingCount(), 0);
        QVERIFY(someoneElse->told.isEmpty());
        QVERIFY(ended->told.isEmpty());
        // A report of the ended session posted since goes with the new one.
        outbox.post(reportOf(PlaybackReport::Kind::start, 3), ended);
        QTRY_COMPARE(signedIn->told.size(), 2);
        QCOMPARE(signedIn->told.last(), QStringLiteral("start 3"));
    }

    // What an exit left waiting is kept; the next run's outbox sends it when
    // its server and user sign in, and keeps it again when they never did.
    void keptReportsGoAtTheirSignIn()
    {
        auto clock = std::make_shared<FakeClock>();
        auto store = std::make_shared<KeptReports>();
        const ReportAccount guest{QStringLiteral("server-1"), QStringLiteral("guest")};
        {
            PlaybackReportOutbox first(clock);
            first.setUnsentStore(store);
            auto ended = std::make_shared<OrderedReporter>();
            ended->who = guest;
            ended->closed = true;
            first.post(reportOf(PlaybackReport::Kind::start, 1), ended);
            QTRY_COMPARE(first.waitingCount(), 1);
            first.keepUnsent();
        }
        QCOMPARE(store->kept.size(), 1);
        QCOMPARE(store->kept.first().account, guest);

        {
            // Nobody of that server signs in: kept again.
            PlaybackReportOutbox second(clock);
            second.setUnsentStore(store);
            auto other = std::make_shared<OrderedReporter>();
            other->who = ReportAccount{QStringLiteral("server-2"), QStringLiteral("guest")};
            second.reporterSignedIn(other);
            QCOMPARE(second.pendingCount(), 0);
            second.keepUnsent();
            QVERIFY(other->told.isEmpty());
        }
        QCOMPARE(store->kept.size(), 1);

        PlaybackReportOutbox third(clock);
        third.setUnsentStore(store);
        auto signedIn = std::make_shared<OrderedReporter>();
        signedIn->who = guest;
        third.reporterSignedIn(signedIn);
        QTRY_COMPARE(signedIn->told, QStringList{QStringLiteral("start 1")});
        QTRY_COMPARE(third.pendingCount(), 0);
        third.keepUnsent();
        QVERIFY(store->kept.isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlaybackReports)
#include "test_playback_reports.moc"
