// The trailer page's decisions over a scripted player on the fake clock:
// which source it plays, how each failure ends (the browser hand-off, the
// failure panel, a close with false), the route's result, and what it tells
// the rest of the application while it is open.
#include "playback/services/secondary_player.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/trailer_player_state.h"
#include "ui/screens/playback/trailer_stream.h"

#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Opens what the real player opens (http and https) and plays as scripted.
class ScriptedTrailerStream final : public TrailerStream {
public:
    // Grows in step with headers: both get an entry only when an address is accepted, so entry i
    // of one belongs to entry i of the other.
    QStringList opened;
    QList<QMap<QString, QString>> headers;
    int stops = 0;
    bool open(const QString &url, const QMap<QString, QString> &sent) override
    {
        // A refused address returns before anything is recorded. The file, data and smb rows take
        // this path and end in "Playback failed for this trailer." with no browser launch.
        if (!SecondaryPlayer::isAllowedUrl(QUrl(url)))
            return false;
        opened << url;
        headers << sent;
        return true;
    }
    void stop() override { ++stops; }
    QObject *videoOutput() const override { return nullptr; }
    using TrailerStream::completed;
    using TrailerStream::failed;
    using TrailerStream::loaded;
    using TrailerStream::positionChanged;
};

// What the page tells while open, as "playing"/"stopped" and "sound"/"quiet".
struct RecordedActivity final : PlayerActivity {
    // Both calls write to one list, so a comparison checks the order between playback and sound
    // reports as well as their values.
    QStringList told;
    void playbackActive(bool active) override { told << (active ? QStringLiteral("playing") : QStringLiteral("stopped")); }
    void externalAudioActive(bool active) override { told << (active ? QStringLiteral("sound") : QStringLiteral("quiet")); }
};

// Builds a TrailerPlayerState from scripted collaborators and records what it asks of them.
// Members are destroyed in reverse order: the spy goes first, then the state, and only then the
// stream, the flags and the lists that the state's callbacks reach through this.
struct TrailerRig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<ScriptedTrailerStream> owned;
    // Stays null until the state asks for a stream. failureMatrix reads that as proof that the
    // embedded path never touched the player.
    ScriptedTrailerStream *stream = nullptr;
    QStringList launched;
    bool launchOk = true;
    bool kidsMode = false;
    std::shared_ptr<RecordedActivity> activity = std::make_shared<RecordedActivity>();
    int pauses = 0;
    std::unique_ptr<TrailerPlayerState> state;
    std::unique_ptr<QSignalSpy> closes;

    void make(const QString &videoId, const QString &url, bool closeOnFailure)
    {
        TrailerPlayerCollaborators c;
        c.clock = clock;
        // Creates the stream on the first request and hands out the same one afterwards. The rig
        // owns it, so it outlives the state and its counters can still be read once the state is
        // gone.
        c.stream = [this]() -> TrailerStream * {
            if (!owned)
                owned = std::make_unique<ScriptedTrailerStream>();
            stream = owned.get();
            return stream;
        };
        // Only the host server.test gets a credential; for any other host the map comes back
        // empty.
        c.requestHeaders = [](const QUrl &address) {
            QMap<QString, QString> headers;
            if (address.host() == u"server.test")
                headers.insert(QStringLiteral("Authorization"), QStringLiteral("MediaBrowser Token=\"t\""));
            return headers;
        };
        // The address is noted before the answer is given, so a refused launch (launchOk false)
        // still counts in launched.
        c.launchExternally = [this](QString address) -> QCoro::Task<bool> {
            launched << address;
            co_return launchOk;
        };
        // Reads kidsMode when called, not when the rig is built.
        c.canAutoFallback = [this] { return !kidsMode; };
        c.activity = activity;
        c.pauseMainPlayback = [this] { ++pauses; };
        state = std::make_unique<TrailerPlayerState>(c, TrailerPlayerState::Route{videoId, url, closeOnFailure});
        // The spy has to be attached before start(): with nothing to play and closeOnFailure set,
        // no script step follows, so start() alone leads to the close.
        closes = std::make_unique<QSignalSpy>(state.get(), &TrailerPlayerState::closeRequested);
        state->start();
    }
    // One step of a script: see run().
    void step(const QString &s)
    {
        // A plus sign moves the fake clock by that many milliseconds: "+25000" is 25 seconds, with
        // no real waiting.
        if (s.startsWith(u'+'))
            clock->advance(s.mid(1).toLongLong());
        else if (s == u"loaded")
            emit stream->loaded();
        else if (s == u"pos")
            emit stream->positionChanged(500);
        else if (s == u"complete")
            emit stream->completed();
        else if (s == u"fail")
            emit stream->failed(QStringLiteral("engine said no"));
        else if (s == u"embedStart")
            state->embeddedStarted();
        else if (s == u"embedEnd")
            state->embeddedEnded();
        else if (s == u"embedFail")
            state->embeddedFellBack();
        else if (s == u"back")
            state->back();
        else if (s == u"openPanel")
            state->openInBrowser();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + s));
    }
    // "none" while the page stays, else the result it closed with.
    QString outcome() const
    {
        if (closes->isEmpty())
            return QStringLiteral("none");
        // Only the first close is looked at here; failureMatrix checks separately that there was
        // no second one. An invalid QVariant means the page left without a result, which differs
        // from closing with false.
        const QVariant result = closes->constFirst().constFirst();
        return result.isValid() ? (result.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                : QStringLiteral("no value");
    }
};

const QString kId = QStringLiteral("abcDEF12345");
const QString kClip = QStringLiteral("https://cdn.test/trailer.mp4");

} // namespace

class TestTrailerPlayer : public QObject {
    Q_OBJECT

private slots:
    void failureMatrix_data()
    {
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("closeOnFailure");
        QTest::addColumn<bool>("kidsMode");
        QTest::addColumn<bool>("launchOk");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("launches");
        const QString unable = QStringLiteral("Unable to load trailer stream.");
        const QString failed = QStringLiteral("Playback failed for this trailer.");
        const QString timedOut = QStringLiteral("Trailer timed out while loading.");
        // Direct links.
        QTest::newRow("nothing to play") << "" << "" << false << false << true << "" << "none" << unable << 0;
        QTest::newRow("nothing to play, close on failure") << "" << "" << true << false << true << "" << "false" << unable << 0;
        QTest::newRow("player error") << "" << kClip << false << false << true << "loaded,pos,fail" << "none" << failed << 0;
        QTest::newRow("player error, close on failure") << "" << kClip << true << false << true << "fail" << "false" << failed << 0;
        // Loading alone does not end the wait. The stream reports loaded at 0 but no position
        // follows, so the limit runs out at 25 s.
        QTest::newRow("no picture within 25 s") << "" << kClip << false << false << true << "loaded,+25000" << "none" << timedOut << 0;
        QTest::newRow("open over 12 s") << "" << kClip << false << false << true << "+12000" << "none" << timedOut << 0;
        // 61 seconds pass in total, beyond both limits, yet no error appears because a position
        // was reported after the first second.
        QTest::newRow("a later stall is no time-out") << "" << kClip << false << false << true << "+1000,loaded,pos,+60000"
                                                      << "none" << "" << 0;
        // The second complete must not close the page again: the expected close count is 1.
        QTest::newRow("played to the end") << "" << kClip << false << false << true << "loaded,pos,complete,complete"
                                           << "true" << "" << 0;
        // Addresses the player refuses are never handed to the system.
        QTest::newRow("file address") << "" << "file:///etc/passwd" << false << false << true << "" << "none" << failed << 0;
        QTest::newRow("data address") << "" << "data:video/mp4;base64,AAAA" << false << false << true << "" << "none" << failed << 0;
        QTest::newRow("custom scheme") << "" << "smb://nas/trailer.mkv" << true << false << true << "" << "false" << failed << 0;
        // Video-site trailers in the loopback page.
        QTest::newRow("embedded plays to its end") << kId << "" << false << false << true << "embedStart,embedEnd,embedEnd"
                                                   << "true" << "" << 0;
        // The video id is empty here and comes out of the link, so the embedded page is used
        // although only an address was given.
        QTest::newRow("site link plays embedded") << "" << "https://youtu.be/abcDEF12345" << false << false << true
                                                  << "embedStart,embedEnd" << "true" << "" << 0;
        // A successful hand-off closes with true even though closeOnFailure is set, while the
        // error text of the failed embed stays in place.
        QTest::newRow("embedded failure opens the browser") << kId << "" << true << false << true << "embedFail"
                                                            << "true" << failed << 1;
        QTest::newRow("browser refused, close on failure") << kId << "" << true << false << false << "embedFail"
                                                           << "false" << failed << 1;
        // The second embedFail must not launch again, hence one launch for two failures.
        QTest::newRow("browser refused, panel") << kId << "" << false << false << false << "embedFail,embedFail"
                                                << "none" << failed << 1;
        QTest::newRow("kids mode shows the panel") << kId << "" << false << true << true << "embedFail" << "none" << failed << 0;
        QTest::newRow("kids mode, close on failure") << kId << "" << true << true << true << "embedFail" << "false" << failed << 0;
        // Kids mode is off and the launch would succeed, so only the shape of the id keeps the
        // launch count at 0.
        QTest::newRow("malformed id is not handed out") << "abc" << "" << false << false << true << "embedFail"
                                                        << "none" << failed << 0;
        // Kids mode blocks only the automatic hand-off. After embedFail nothing is launched; the
        // button then makes the single launch and closes with no value.
        QTest::newRow("panel's button leaves without a result") << kId << "" << false << true << true << "embedFail,openPanel"
                                                                 << "no value" << failed << 1;
        // The fail after back comes too late: the error stays empty and no second close with false
        // follows, despite closeOnFailure.
        QTest::newRow("back leaves without a result") << "" << kClip << true << false << true << "loaded,back,fail"
                                                      << "no value" << "" << 0;
    }

    void failureMatrix()
    {
        QFETCH(QString, videoId);
        QFETCH(QString, url);
        QFETCH(bool, closeOnFailure);
        QFETCH(bool, kidsMode);
        QFETCH(bool, launchOk);
        QFETCH(QString, script);
        QFETCH(QString, outcome);
        QFETCH(QString, error);
        QFETCH(int, launches);
        TrailerRig rig;
        // The switches are set before make(), which already runs start().
        rig.kidsMode = kidsMode;
        rig.launchOk = launchOk;
        rig.make(videoId, url, closeOnFailure);
        // An empty script gives no steps, so those rows show what start() does by itself.
        for (const QString &s : script.split(u',', Qt::SkipEmptyParts)) {
            rig.step(s);
            // QFAIL inside step() returns from step() only, so the failure has to be checked here
            // to stop the script.
            if (QTest::currentTestFailed())
                return;
        }
        // The launch is a coroutine, so the close may need the event loop to run before it
        // arrives.
        QTRY_COMPARE(rig.outcome(), outcome);
        QCOMPARE(rig.closes->count(), outcome == u"none" ? 0 : 1);
        QCOMPARE(rig.state->errorText(), error);
        QCOMPARE(rig.launched.size(), launches);
        for (const QString &address : std::as_const(rig.launched))
            QCOMPARE(address, QStringLiteral("https://www.youtube.com/watch?v=") + kId);
        // The panel offers the browser whenever an id is known, well-formed or not.
        QCOMPARE(rig.state->canOpenInBrowser(), !videoId.isEmpty() || url.contains(u"youtu"));
        // The stream path and the loopback page never both run.
        QCOMPARE(rig.state->useEmbeddedPlayer(), rig.state->canOpenInBrowser());
        // A direct link must have asked for the stream, and an embedded trailer must not have.
        QCOMPARE(rig.stream != nullptr, !rig.state->useEmbeddedPlayer());
        if (!error.isEmpty() && outcome == u"none")
            QVERIFY(!rig.state->loading());
    }

    void directLinksCarryCredentialsOnlyToTheServer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("authorized");
        QTest::newRow("the server's own trailer") << "http://server.test/Videos/t/stream" << true;
        QTest::newRow("another host") << "https://cdn.test/trailer.mp4" << false;
    }

    void directLinksCarryCredentialsOnlyToTheServer()
    {
        QFETCH(QString, url);
        QFETCH(bool, authorized);
        TrailerRig rig;
        rig.make({}, url, false);
        QVERIFY(rig.stream);
        QCOMPARE(rig.stream->opened, QStringList{url});
        // The single opened address checked above guarantees that a first header map exists.
        QCOMPARE(rig.stream->headers.constFirst().contains(QStringLiteral("Authorization")), authorized);
    }

    void theRestOfTheApplicationHearsOfTheTrailer()
    {
        TrailerRig rig;
        rig.make({}, kClip, false);
        QCOMPARE(rig.activity->told, (QStringList{"playing", "sound"}));
        QCOMPARE(rig.pauses, 1);
        QVERIFY(rig.state->loading());
        rig.step(QStringLiteral("loaded"));
        QVERIFY(!rig.state->loading());
        // Counted beforehand, so that only the stop caused by destroying the state is measured,
        // whatever stops came earlier.
        const int stops = rig.stream->stops;
        rig.state.reset();
        QCOMPARE(rig.activity->told, (QStringList{"playing", "sound", "stopped", "quiet"}));
        QCOMPARE(rig.stream->stops, stops + 1); // the player stops with the page and stays for the next
    }

    void watchPageAddressKeepsTheIdInItsValue()
    {
        QCOMPARE(TrailerPlayerState::watchPageAddress(QStringLiteral("https://www.youtube.com/"), kId),
                 QStringLiteral("https://www.youtube.com/watch?v=abcDEF12345"));
        // The base's own path and query are replaced, and the id is percent-encoded. A raw & would
        // begin another parameter and a raw # would cut the rest off as a fragment.
        QCOMPARE(TrailerPlayerState::watchPageAddress(QStringLiteral("http://127.0.0.1:9/x?y=1"), QStringLiteral("a&b=c#d")),
                 QStringLiteral("http://127.0.0.1:9/watch?v=a%26b%3Dc%23d"));
    }
};

TARVO_TEST_MAIN(TestTrailerPlayer)
#include "test_trailer_player.moc"
