// The external-player hand-off page's decisions: the device profile it asks
// the server with, the file name and the finished rule of a hand-off, and
// its run over a scripted host with this platform's service, which answers
// every launch as unsupported, and with another platform's player that runs
// the queue item by item.
#include "data/models/aggregated_item.h"
#include "ui/screens/playback/external_handoff_state.h"

#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

// Test columns keep their values in a QVariant, so these types must be known to Qt's meta-type
// system. The macro has to stand at global scope, before the types are first used in a column.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(pref::MaxVideoResolution)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(tarvo::ExternalPlayerLaunchResult)

namespace {

// Stands in for the page around the hand-off. Methods that act write a line into the log, while
// plain queries leave no trace. The coroutines finish without waiting for anything, so the log
// shows the order in which the state asked for things.
class ScriptedHandoffHost final : public ExternalHandoffHost {
public:
    std::optional<QueueEntry> item;
    StreamPlayMethod method = StreamPlayMethod::directPlay;
    bool fallBackWorks = true;
    // The value is not cleared when taken. A second film that resolves at 0 therefore shows that
    // the state applies the deferred start to the first film only.
    qint64 deferred = 0;
    // Tests compare the whole list, so an extra, missing or reordered call fails just as a wrong
    // position does.
    QStringList calls;

    qint64 takeDeferredStart() override { return deferred; }
    std::optional<QueueEntry> currentItem() const override { return item; }
    QString componentPreference() const override { return component; }
    // The preference is really emptied as well as logged, so a later question for it gets the
    // answer that none is set.
    void clearComponentPreference() override
    {
        component.clear();
        calls << QStringLiteral("clear component");
    }
    // Without a scripted replacement this is the platform's own service. The replacement is only
    // pointed to, not owned, so it must live as long as the host is used.
    const ExternalPlayerService &players() const override { return otherPlayers ? *otherPlayers : service; }
    // The item is taken by value, which keeps it valid inside the coroutine whatever happens to
    // the queue meanwhile. The source id "s1" has to match the film's media source for a file name
    // to be found.
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry, qint64 startMs) override
    {
        calls << QStringLiteral("resolve at %1").arg(startMs);
        StreamResolutionResult result;
        result.streamUrl = QStringLiteral("http://server.test/Videos/x/stream");
        result.playMethod = method;
        result.mediaSourceId = QStringLiteral("s1");
        co_return result;
    }
    QCoro::Task<void> reportStart(QueueEntry, StreamResolutionResult) override
    {
        calls << QStringLiteral("start");
        co_return;
    }
    QCoro::Task<void> reportStop(QueueEntry, StreamResolutionResult, qint64 positionMs) override
    {
        calls << QStringLiteral("stop at %1").arg(positionMs);
        co_return;
    }
    // The call is logged before the queue is looked at, so "next" in the log means that the state
    // asked, not that there was a further item.
    bool next() override
    {
        calls << QStringLiteral("next");
        if (later.isEmpty())
            return false;
        item = later.takeFirst();
        return true;
    }
    // The answer tells the state whether the built-in player took over. On false it still has to
    // leave the page by itself.
    QCoro::Task<bool> fallBackToInternal(qint64 startMs) override
    {
        calls << QStringLiteral("built-in at %1").arg(startMs);
        co_return fallBackWorks;
    }
    void leave() override { calls << QStringLiteral("leave"); }

    QString component;
    ExternalPlayerService service;
    const ExternalPlayerService *otherPlayers = nullptr;
    QList<QueueEntry> later; // what next() moves on to
};

// Another platform's player: one installed app, and the answers it gives in turn.
class ScriptedPlayers final : public ExternalPlayerService {
public:
    // launch() is const in the interface, yet here it records the request and uses up an answer,
    // so both lists are mutable.
    mutable QList<ExternalPlayerLaunchResult> answers;
    mutable QList<ExternalPlayerLaunchRequest> handed;

    ExternalPlayerLaunchResult launch(const ExternalPlayerLaunchRequest &request) const override
    {
        handed << request;
        // When the answers run out, a default result is given: neither completed nor failed. The
        // 90 % row relies on this for its second film.
        return answers.isEmpty() ? ExternalPlayerLaunchResult{} : answers.takeFirst();
    }
    QList<ExternalPlayerApp> listPlayers() const override
    {
        // The id is the one the queue test sets as its preference, so that choice is found and its
        // label becomes "Example Player".
        return {{QStringLiteral("org.example.player"), QStringLiteral("Example Player")}};
    }
};

// An empty failure text means success, so the failed flag and the error code cannot disagree.
ExternalPlayerLaunchResult answer(bool completed, qint64 lastMs, const QString &failure = {})
{
    ExternalPlayerLaunchResult result;
    result.completed = completed;
    result.lastPositionMs = lastMs;
    result.failed = !failure.isEmpty();
    result.errorCode = failure;
    return result;
}

// Media servers count in ticks of 100 ns, 10 000 to the millisecond, so 60 000 000 000 ticks are 6
// 000 000 ms. The film has no media sources; a test that needs a file name adds them.
QueueEntry film()
{
    return QueueEntry::itemMap(json{{"Id", "f1"}, {"Name", "Harbour"}, {"Type", "Movie"}, {"MediaType", "Video"},
                                    {"RunTimeTicks", 60'000'000'000LL}});
}

} // namespace

class TestExternalHandoff : public QObject {
    Q_OBJECT

private slots:
    void deviceProfileArguments_data()
    {
        QTest::addColumn<QString>("maxBitrate");
        QTest::addColumn<std::optional<double>>("forced");
        QTest::addColumn<pref::MaxVideoResolution>("resolution");
        QTest::addColumn<qint64>("bitrate");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // A typed empty value is needed because a row's value must have exactly the column's type,
        // which a bare std::nullopt does not.
        const std::optional<double> none;
        // The preference is text in megabits per second: "120" gives 120 000 000. With the
        // automatic resolution the limit is 4096 by 2160.
        QTest::newRow("defaults") << "120" << none << pref::MaxVideoResolution::auto_ << qint64(120'000'000) << 4096 << 2160;
        QTest::newRow("8 Mbps at 1080p") << "8" << none << pref::MaxVideoResolution::res1080p << qint64(8'000'000) << 1920
                                         << 1080;
        // The forced 3.5 gives 3 500 000 and replaces the preference of 120, while the resolution
        // limit still comes from its own setting.
        QTest::newRow("forced maximum wins") << "120" << std::optional<double>(3.5) << pref::MaxVideoResolution::res720p
                                             << qint64(3'500'000) << 1280 << 720;
        // "12.5" is neither rounded nor used as 12 500 000. Text that is not a whole number falls
        // back to the default of 120 000 000.
        QTest::newRow("not a whole number") << "12.5" << none << pref::MaxVideoResolution::res2160p << qint64(120'000'000)
                                            << 3840 << 2160;
    }

    void deviceProfileArguments()
    {
        QFETCH(QString, maxBitrate);
        QFETCH(std::optional<double>, forced);
        QFETCH(pref::MaxVideoResolution, resolution);
        QFETCH(qint64, bitrate);
        QFETCH(int, width);
        QFETCH(int, height);
        const DeviceProfileInputs inputs = externalPlayerProfileInputs(maxBitrate, forced, resolution);
        // QCOMPARE wants the same type on both sides, hence the cast.
        QCOMPARE(qint64(inputs.maxStreamingBitrate), bitrate);
        QCOMPARE(inputs.maxWidth, width);
        QCOMPARE(inputs.maxHeight, height);
        // What every capable external player gets.
        QCOMPARE(inputs.decodableAudioCodecs, (QStringList{"ac3", "eac3", "dts", "dtshd", "truehd", "flac"}));
        // These expectations are the same in each row, so neither the bitrate nor the resolution
        // may change what the player is said to support.
        QVERIFY(inputs.passthroughAudioCodecs.isEmpty());
        QCOMPARE(inputs.maxAudioChannels, 8);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(inputs.directSubtitleCodecs, (QStringList{"pgssub", "ass"}));
        QCOMPARE(inputs.h264Level, 52);
        QCOMPARE(inputs.hevcLevel, 186);
        QVERIFY(inputs.h264High10 && inputs.hevcMain10 && inputs.av1 && inputs.av1Main10 && inputs.vc1);
        QCOMPARE(inputs.dolbyVisionProfiles, (QList<int>{5, 7, 8}));
        QVERIFY(inputs.dolbyVisionProfile7EnhancementLayer && inputs.hdr10 && inputs.hdr10Plus);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sourceId");
        QTest::addColumn<std::optional<QString>>("fileName");
        QTest::newRow("path") << "/media/films/Harbour.mkv" << "" << "s1" << std::optional<QString>("Harbour.mkv");
        // A backslash separates folders as well, whatever system the test runs on, because the
        // path comes from the server's machine.
        QTest::newRow("windows path") << "D:\\films\\Harbour.mkv" << "" << "s1" << std::optional<QString>("Harbour.mkv");
        // Nothing follows the last slash, so the whole path is used, without the spaces around it.
        QTest::newRow("path ending in a slash") << " /media/films/ " << "" << "s1" << std::optional<QString>("/media/films/");
        // The source's name is used only when the path is empty, and it is trimmed too.
        QTest::newRow("name when no path") << "" << " Harbour (2019) " << "s1" << std::optional<QString>("Harbour (2019)");
        // The only source has the id "s1". Asking for "s2" gives no name at all rather than that
        // of some other source.
        QTest::newRow("another source") << "/x/a.mkv" << "" << "s2" << std::optional<QString>();
        QTest::newRow("nothing") << "" << "" << "s1" << std::optional<QString>();
    }

    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, sourceId);
        QFETCH(std::optional<QString>, fileName);
        // Blank columns become keys with empty text, not missing keys, so the rows test how empty
        // values are handled.
        const json item{{"MediaSources", json::array({{{"Id", "s1"}, {"Path", path.toStdString()}, {"Name", name.toStdString()}}})}};
        QCOMPARE(handoffFileName(AggregatedItem(QStringLiteral("i"), QStringLiteral("srv"), item).mediaSources(), sourceId), fileName);
    }

    void finishedRule_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<qint64>("lastMs");
        QTest::addColumn<std::optional<qint64>>("runtimeMs");
        QTest::addColumn<bool>("finished");
        const std::optional<qint64> hour = 3'600'000;
        // The player's own word is enough, even with position 0 and no known running time.
        QTest::newRow("said so") << true << qint64(0) << std::optional<qint64>() << true;
        // The limit is included: 3 240 000 of 3 600 000 ms is exactly 90 %. One millisecond less,
        // in the next row, is not finished.
        QTest::newRow("at 90 %") << false << qint64(3'240'000) << hour << true;
        QTest::newRow("just short of 90 %") << false << qint64(3'239'999) << hour << false;
        // Without a running time there is no share to work out, so the position alone, however
        // far, does not make the item finished.
        QTest::newRow("no running time") << false << qint64(3'500'000) << std::optional<qint64>() << false;
    }

    void finishedRule()
    {
        QFETCH(bool, completed);
        QFETCH(qint64, lastMs);
        QFETCH(std::optional<qint64>, runtimeMs);
        QFETCH(bool, finished);
        ExternalPlayerLaunchResult result;
        result.completed = completed;
        result.lastPositionMs = lastMs;
        QCOMPARE(handoffFinished(result, runtimeMs), finished);
    }

    void runs_data()
    {
        QTest::addColumn<StreamPlayMethod>("method");
        QTest::addColumn<bool>("fallBackWorks");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("label");
        // This platform: the start and stop are reported, and the page leaves.
        QTest::newRow("unsupported here") << StreamPlayMethod::directPlay << true << ""
                                          << QStringList{"resolve at 42000", "start", "stop at 42000", "leave"}
                                          << "External player is only available on Android." << "Ask each time";
        // The stored player is not among those the service lists, so the preference is cleared
        // before anything is resolved, and the label ends as "Ask each time".
        QTest::newRow("a chosen player that is gone")
            << StreamPlayMethod::directPlay << true << "org.example.player"
            << QStringList{"clear component", "resolve at 42000", "start", "stop at 42000", "leave"}
            << "External player is only available on Android." << "Ask each time";
        // A transcoded stream is never handed out.
        QTest::newRow("transcoded") << StreamPlayMethod::transcode << true << ""
                                    << QStringList{"resolve at 42000", "built-in at 42000"}
                                    << "External playback requires a direct stream. Falling back to built-in player."
                                    << "Ask each time";
        // No start or stop is reported for a transcoded stream. When the built-in player refuses,
        // the page leaves as well, and the message tells of the refusal and no longer of the
        // transcoding.
        QTest::newRow("transcoded, built-in refused")
            << StreamPlayMethod::transcode << false << ""
            << QStringList{"resolve at 42000", "built-in at 42000", "leave"}
            << "Failed to fall back to built-in player: Something went wrong. Please try again." << "Ask each time";
    }

    void runs()
    {
        QFETCH(StreamPlayMethod, method);
        QFETCH(bool, fallBackWorks);
        QFETCH(QString, component);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        QFETCH(QString, label);
        ScriptedHandoffHost host;
        host.item = film();
        // This start position must come back in the resolve, the stop and the built-in call, as
        // nothing has moved playback on.
        host.deferred = 42000;
        host.method = method;
        host.fallBackWorks = fallBackWorks;
        host.component = component;
        ExternalHandoffState state(host);
        // These are the texts before run() is called. The label only turns into the real choice
        // during the run.
        QCOMPARE(state.statusText(), QStringLiteral("Preparing external playback..."));
        QCOMPARE(state.playerLabel(), QStringLiteral("External player"));
        bool done = false;
        // The state is the context object, so the callback is tied to its lifetime. QTRY_VERIFY
        // then runs the event loop until the task is done or the wait times out.
        QCoro::connect(state.run(), &state, [&done] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(host.calls, calls);
        QCOMPARE(state.message(), message);
        QCOMPARE(state.playerLabel(), label);
        QCOMPARE(state.statusText(), QStringLiteral("Choose an external player for Harbour..."));
    }

    // Each film runs 6 000 000 ms; the hand-off starts at 42 000 ms.
    void anotherPlatformsPlayerRunsTheQueue_data()
    {
        QTest::addColumn<QList<ExternalPlayerLaunchResult>>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        // The first answer says completed at position 0, so the stop is reported at the full 6 000
        // 000 ms. The second film is left at 600 000 ms, only 10 %, so the queue ends there.
        QTest::newRow("finished by its word, the next left midway")
            << QList<ExternalPlayerLaunchResult>{answer(true, 0), answer(false, 600'000)}
            << QStringList{"resolve at 42000", "start", "stop at 6000000", "next",
                           "resolve at 0",     "start", "stop at 600000",  "leave"}
            << "";
        // 5 400 000 of 6 000 000 ms is 90 %. The stop keeps the player's position and is not
        // raised to the full length as it is for a completed answer. The second film gets the
        // default answer and stops at 0.
        QTest::newRow("90 % is finished")
            << QList<ExternalPlayerLaunchResult>{answer(false, 5'400'000)}
            << QStringList{"resolve at 42000", "start", "stop at 5400000", "next", "resolve at 0", "start",
                           "stop at 0", "leave"}
            << "";
        // The start was already reported when the launch failed, so a stop follows at the 42 000
        // ms it began with, not at the answer's 0. The built-in player continues from the same
        // place.
        QTest::newRow("the player is gone: the built-in player takes over")
            << QList<ExternalPlayerLaunchResult>{answer(false, 0, QStringLiteral("PLAYER_NOT_FOUND"))}
            << QStringList{"resolve at 42000", "start", "stop at 42000", "built-in at 42000"}
            << "External player is unavailable. Falling back to built-in player.";
        // Any progress the player gives along with the error is kept: the stop is at 90 000 ms.
        // There is neither a next film nor a switch to the built-in player.
        QTest::newRow("another error ends the hand-off")
            << QList<ExternalPlayerLaunchResult>{answer(false, 90'000, QStringLiteral("CRASHED"))}
            << QStringList{"resolve at 42000", "start", "stop at 90000", "leave"}
            << "External player returned an error for Harbour.";
    }

    void anotherPlatformsPlayerRunsTheQueue()
    {
        QFETCH(QList<ExternalPlayerLaunchResult>, answers);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        // Declared before the host, which only points to it, so the players are still there for as
        // long as the host is.
        ScriptedPlayers players;
        players.answers = answers;
        ScriptedHandoffHost host;
        host.otherPlayers = &players;
        host.component = QStringLiteral("org.example.player");
        host.deferred = 42000;
        json first = film().raw();
        // The id matches the source id that the host's resolve() answers with. That match leads to
        // this path and so to the file name "Harbour.mkv" checked below.
        first["MediaSources"] = json::array({{{"Id", "s1"}, {"Path", "/media/films/Harbour.mkv"}}});
        host.item = QueueEntry::itemMap(first);
        // The second film lists no media sources, so the hand-off must also work for an item with
        // no file name to offer.
        host.later = {QueueEntry::itemMap(json{{"Id", "f2"}, {"Name", "Lighthouse"}, {"Type", "Movie"},
                                               {"MediaType", "Video"}, {"RunTimeTicks", 60'000'000'000LL}})};
        ExternalHandoffState state(host);
        bool done = false;
        QCoro::connect(state.run(), &state, [&done] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(host.calls, calls);
        QCOMPARE(state.message(), message);
        QCOMPARE(state.playerLabel(), QStringLiteral("Example Player"));
        // What the player was handed for the first film.
        QVERIFY(!players.handed.isEmpty());
        const ExternalPlayerLaunchRequest &request = players.handed.constFirst();
        QCOMPARE(request.url, QStringLiteral("http://server.test/Videos/x/stream"));
        QCOMPARE(request.mimeType, QStringLiteral("video/*"));
        QCOMPARE(request.component, QStringLiteral("org.example.player"));
        QCOMPARE(request.title, QStringLiteral("Harbour"));
        QCOMPARE(request.fileName, std::optional<QString>(QStringLiteral("Harbour.mkv")));
        QCOMPARE(request.startPositionMs, qint64(42000));
        // The running time is handed over in microseconds: 60 000 000 000 ticks are 6 000 000 ms,
        // or 6 000 000 000 µs. The start position beside it is in milliseconds.
        QCOMPARE(request.durationUs, std::optional<qint64>(6'000'000'000LL));
        // Only the rows whose first film counts as finished reach a second launch, so the list may
        // hold a single request. The second film starts at 0 although the host still offers 42
        // 000.
        if (players.handed.size() > 1) {
            QCOMPARE(players.handed.at(1).title, QStringLiteral("Lighthouse"));
            QCOMPARE(players.handed.at(1).startPositionMs, qint64(0));
        }
    }

    void audioAndNothingEndTheQueue()
    {
        ScriptedHandoffHost host;
        // The queue does have a current item, but it is audio. It is not resolved or reported, and
        // no next item is asked for: the page simply leaves.
        host.item = QueueEntry::itemMap(json{{"Id", "a1"}, {"Name", "Song"}, {"Type", "Audio"}, {"MediaType", "Audio"}});
        ExternalHandoffState state(host);
        bool done = false;
        QCoro::connect(state.run(), &state, [&done] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(host.calls, QStringList{"leave"});
    }
};

TARVO_TEST_MAIN(TestExternalHandoff)
#include "test_external_handoff.moc"
