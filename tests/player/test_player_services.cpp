// The player's services without an engine: the key map, the device profile
// and transcode audio codecs, media-segment checks, the sleep timer on a fake
// clock, the mpv.conf allow-list and the server's transcode capabilities.
#include "playback/engine/mpv_conf.h"
#include "playback/hdr/native_hdr.h"
#include "playback/input/player_key_bindings.h"
#include "playback/profile/device_profile_builder.h"
#include "playback/profile/hdr_support.h"
#include "playback/services/media_segment_service.h"
#include "playback/services/server_transcode_capabilities.h"
#include "playback/services/external_player_service.h"
#include "playback/services/secondary_player.h"
#include "playback/services/sleep_timer_controller.h"
#include "playback/services/sponsor_block_skip_session.h"
#include "playback/services/theme_music_service.h"
#include "data/tracks/auto_hdr_switcher.h"
#include "data/tracks/subtitle_track_choice.h"
#include "playback_core/playback_arbiter.h"
#include "preference/user_preferences.h"
#include "typed_preference_store/preference_store.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_clock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using std::chrono::milliseconds;

// Checks the player's helper services by calling them directly, with doubles where they would
// touch time, network, audio or a native window. Rule-like functions are run from tables, while
// services with memory go through one sequence of calls in which a step starts from the state the
// step before it left, so their lines cannot be reordered freely. The recording doubles write each
// call as a line of text into a list, and the tests compare that list to see what was asked and in
// what order. The declaration lets an optional action serve as a QTest column.
Q_DECLARE_METATYPE(std::optional<tarvo::PlayerAction>)

namespace {

// Times are given in milliseconds for readable tables but stored in microseconds, so 10'000
// becomes 10,000,000.
MediaSegment segment(const char *id, MediaSegmentType type, qint64 startMs, qint64 endMs)
{
    MediaSegment s;
    s.id = QString::fromLatin1(id);
    s.type = type;
    s.start = std::chrono::microseconds(startMs * 1000);
    s.end = std::chrono::microseconds(endMs * 1000);
    return s;
}

// Ends 0.4 ms after 130 s.
MediaSegment outroSegment()
{
    // segment() takes whole milliseconds, so the remainder is added afterwards: the end is
    // 130,000.4 ms. segmentChecks() uses it to show how a skip target is rounded.
    MediaSegment s = segment("outro", MediaSegmentType::outro, 100'000, 130'000);
    s.end += std::chrono::microseconds(400);
    return s;
}

// Returns a pointer into the given document, so it is valid only as long as that document lives
// and stays unchanged. Null means that no entry is for this codec, which the AV1 check relies on;
// an entry without a Codec key is passed over.
const nlohmann::ordered_json *codecProfile(const nlohmann::ordered_json &profile, const char *codec)
{
    for (const auto &p : profile["CodecProfiles"]) {
        if (p.value("Codec", "") == codec)
            return &p;
    }
    return nullptr;
}

// Gives the value of the first condition on that property, or an empty string if there is none, so
// a missing condition fails the comparison instead of crashing. Property must be present in each
// condition looked at, and the matching Value must be text, as get() throws for a number.
std::string conditionValue(const nlohmann::ordered_json &codec, const char *property)
{
    for (const auto &c : codec["Conditions"]) {
        if (c["Property"] == property)
            return c["Value"].get<std::string>();
    }
    return {};
}

// Records what the theme-music service asks of its player.
class RecordingThemePlayer final : public ThemeSongPlayer {
public:
    // The list belongs to the test and is not owned here. The service makes its players through a
    // factory, and they write to the same list, so one log can span several players in order.
    explicit RecordingThemePlayer(QStringList *log) : m_log(log) {}
    // Writes "play", the second-to-last piece of the URL path, 1 or 0 for an Authorization header
    // with a token, the volume, and 1 or 0 for looping. "play song-of-s1 1 80 1" thus means the
    // song of s1, signed in, at volume 80, looping. An encoded slash in the id does not split it,
    // so the piece is the whole id.
    void play(const QString &url, const QMap<QString, QString> &headers, int volume, bool loop) override
    {
        // One arg() call: an encoded id ("%2F") is not a place marker.
        *m_log << QStringLiteral("play %1 %2 %3 %4")
                      .arg(url.section(QLatin1Char('/'), -2, -2),
                           QString::number(headers.value(QStringLiteral("Authorization")).contains(QLatin1String("Token="))),
                           QString::number(volume), QString::number(loop));
    }
    void setVolume(int volume) override { *m_log << QStringLiteral("volume %1").arg(volume); }
    void stop() override { *m_log << QStringLiteral("stop"); }

private:
    QStringList *m_log;
};

// A native HDR helper that answers and records each call; or, missing, raises
// as a channel without native side does.
class RecordingHdrChannel final : public NativeHdrChannel {
public:
    QString name() const override { return QStringLiteral("test"); }
    // The co_return makes this a coroutine, so the exception below is kept in the task and comes
    // out where the caller awaits it. The parameters are taken by value so that they live as long
    // as the coroutine.
    QCoro::Task<nlohmann::json> invokeMethod(QString method, nlohmann::json argument) override
    {
        // Counted before the check, so a call that fails counts as well, though it leaves no line
        // in the log.
        ++calls;
        if (missing)
            throw MissingNativeServiceError("missing");
        // A push carries pixel bytes, so only its position is written; other arguments are written
        // whole. Plain nlohmann JSON sorts its keys, which is why the expected lines have height
        // before width. A call without an argument shows as "null".
        log << method + QLatin1Char(' ') + QString::fromStdString(argument.is_object() && argument.contains("bytes")
                                                                    ? nlohmann::json{{"x", argument["x"]}, {"y", argument["y"]}}.dump()
                                                                    : argument.dump());
        co_return nlohmann::json();
    }
    // May be switched in the middle of a test, so one helper can first answer and then be gone.
    bool missing = false;
    int calls = 0;
    QStringList log;
};

// A producer of the arbiter that stands for another audio source.
class OtherAudio final : public AudioOwnable {
public:
    AudioProducer audioProducerId() const override { return AudioProducer::inlinePreview; }
    // Gives up the audio at once, so the arbiter has nothing to wait for on this side.
    QCoro::Task<void> onAudioRevoked(RevokeReason) override { co_return; }
};

} // namespace

// The slots share no members; each builds the services it needs and leaves nothing for the next
// one.
class TestPlayerServices : public QObject {
    Q_OBJECT

private slots:
    // QTest takes the type of a cell from the value streamed into it, and that has to match the
    // column. Hence the int() around the keys and the std::optional() around the actions.
    void keyBindings_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<std::optional<PlayerAction>>("action");
        QTest::newRow("space") << int(Qt::Key_Space) << false << std::optional(PlayerAction::playPause);
        QTest::newRow("k") << int(Qt::Key_K) << false << std::optional(PlayerAction::playPause);
        QTest::newRow("i") << int(Qt::Key_I) << false << std::optional(PlayerAction::playbackInfo);
        QTest::newRow("shift i: the Shift binding wins") << int(Qt::Key_I) << true << std::optional(PlayerAction::mpvStats);
        // Space has no Shift binding, so a held Shift is ignored and the key still works.
        QTest::newRow("shift space: the plain binding") << int(Qt::Key_Space) << true << std::optional(PlayerAction::playPause);
        QTest::newRow("h stops") << int(Qt::Key_H) << false << std::optional(PlayerAction::stop);
        QTest::newRow("left") << int(Qt::Key_Left) << false << std::optional(PlayerAction::seekBack);
        QTest::newRow("l") << int(Qt::Key_L) << false << std::optional(PlayerAction::seekForward);
        QTest::newRow("comma") << int(Qt::Key_Comma) << false << std::optional(PlayerAction::slowDown);
        QTest::newRow("media next") << int(Qt::Key_MediaNext) << false << std::optional(PlayerAction::next);
        QTest::newRow("rewind") << int(Qt::Key_AudioRewind) << false << std::optional(PlayerAction::skipBack);
        // Return and Select lead to the same action, which is the last entry of the table.
        QTest::newRow("return is enter") << int(Qt::Key_Return) << false << std::optional(PlayerAction::showControlsOrPlayPause);
        QTest::newRow("select") << int(Qt::Key_Select) << false << std::optional(PlayerAction::showControlsOrPlayPause);
        QTest::newRow("unbound") << int(Qt::Key_Z) << false << std::optional<PlayerAction>();
    }
    void keyBindings()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(std::optional<PlayerAction>, action);
        QCOMPARE(PlayerKeyBindings::actionFor(key, shift), action);
    }

    // The table's order is fixed as well as its size, so an action added, removed or moved to
    // either end has to be reflected here.
    void keyTableOrder()
    {
        const PlayerKeyBindings::Table &table = PlayerKeyBindings::table();
        QCOMPARE(table.size(), 21);
        QCOMPARE(table.first().first, PlayerAction::playPause);
        QCOMPARE(table.last().first, PlayerAction::showControlsOrPlayPause);
        // Counts Shift bindings over the whole table, not per action, so a second one anywhere
        // makes the sum 2.
        int shifted = 0;
        for (const auto &[action, bindings] : table) {
            for (const KeyBinding &b : bindings)
                shifted += b.shift ? 1 : 0;
        }
        QCOMPARE(shifted, 1); // only the statistics page
    }

    // With the codec named moved to the front, the rest keeps the order opus, aac, mp3, ac3, dts,
    // eac3, mp2, alac, flac. So "ac3" gives ac3, opus, aac, mp3, dts and so on. Container safe
    // then takes out mp3, dts and mp2 without changing the order.
    void transcodeTargetAudioCodecs_data()
    {
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<bool>("containerSafe");
        QTest::addColumn<QString>("codecs");
        QTest::newRow("aac") << "aac" << false << "aac,opus,mp3,ac3,dts,eac3,mp2,alac,flac";
        QTest::newRow("ac3") << "ac3" << false << "ac3,opus,aac,mp3,dts,eac3,mp2,alac,flac";
        // The exception to the simple move: eac3 brings ac3 along to second place, ahead of opus.
        QTest::newRow("eac3") << "eac3" << false << "eac3,ac3,opus,aac,mp3,dts,mp2,alac,flac";
        QTest::newRow("mp3") << "mp3" << false << "mp3,opus,aac,ac3,dts,eac3,mp2,alac,flac";
        QTest::newRow("opus") << "opus" << false << "opus,aac,mp3,ac3,dts,eac3,mp2,alac,flac";
        QTest::newRow("flac") << "flac" << false << "flac,opus,aac,mp3,ac3,dts,eac3,mp2,alac";
        // "auto" prefers no codec and has an order of its own, with opus at the end.
        QTest::newRow("auto") << "auto" << false << "aac,ac3,dts,eac3,mp2,mp3,alac,flac,opus";
        QTest::newRow("aac, container safe") << "aac" << true << "aac,opus,ac3,eac3,alac,flac";
        // The filter applies to the chosen codec too: mp3 was asked for, is not container safe,
        // and drops out, which leaves opus first.
        QTest::newRow("mp3, container safe") << "mp3" << true << "opus,aac,ac3,eac3,alac,flac";
        QTest::newRow("auto, container safe") << "auto" << true << "aac,ac3,eac3,alac,flac,opus";
    }
    void transcodeTargetAudioCodecs()
    {
        QFETCH(QString, fallback);
        QFETCH(bool, containerSafe);
        QFETCH(QString, codecs);
        // Joined into one text, the comparison covers order and content at once, and a failure
        // prints both lists in full.
        QCOMPARE(DeviceProfileBuilder::transcodeTargetAudioCodecs(fallback, containerSafe).join(QLatin1Char(',')), codecs);
    }

    // The first row is a DeviceProfileInputs left untouched, so it fixes the defaults themselves;
    // the second sets values that differ from them, so an input that does not reach the document
    // shows up.
    void deviceProfileInputs_data()
    {
        QTest::addColumn<DeviceProfileInputs>("inputs");
        QTest::addColumn<qint64>("bitrate");
        // Widths and levels are columns of text because the profile's conditions hold their values
        // as strings.
        QTest::addColumn<QString>("maxWidth");
        QTest::addColumn<QString>("h264Level");
        QTest::addColumn<bool>("av1");
        QTest::addColumn<bool>("dolbyVisionEl");
        QTest::addColumn<QString>("transcodeAudio");
        DeviceProfileInputs defaults;
        QTest::newRow("defaults") << defaults << qint64(120'000'000) << "4096" << "52" << true << true
                                  << "aac,opus,mp3,ac3,dts,eac3,mp2,alac,flac";
        DeviceProfileInputs capped;
        capped.maxStreamingBitrate = 8'000'000;
        capped.maxWidth = 1280;
        capped.maxHeight = 720;
        capped.h264Level = 41;
        capped.av1 = false;
        capped.dolbyVisionProfile7EnhancementLayer = false;
        capped.transcodeAudioCodec = QStringLiteral("ac3");
        // From the ac3 order this takes out mp3, dts and mp2, which leaves ac3, opus, aac, eac3,
        // alac, flac.
        capped.containerSafeAudioOnly = true;
        QTest::newRow("capped") << capped << qint64(8'000'000) << "1280" << "41" << false << false
                                << "ac3,opus,aac,eac3,alac,flac";
    }
    void deviceProfileInputs()
    {
        QFETCH(DeviceProfileInputs, inputs);
        QFETCH(qint64, bitrate);
        QFETCH(QString, maxWidth);
        QFETCH(QString, h264Level);
        QFETCH(bool, av1);
        QFETCH(bool, dolbyVisionEl);
        QFETCH(QString, transcodeAudio);
        const nlohmann::ordered_json profile = DeviceProfileBuilder::build(inputs);
        QCOMPARE(profile["MaxStreamingBitrate"].get<qint64>(), bitrate);
        const auto *h264 = codecProfile(profile, "h264");
        // Has to come before the pointer is used below; a failed QVERIFY leaves the slot at once.
        QVERIFY(h264);
        QCOMPARE(QString::fromStdString(conditionValue(*h264, "VideoLevel")), h264Level);
        QCOMPARE(QString::fromStdString(conditionValue(*h264, "Width")), maxWidth);
        // Turning AV1 off has to remove it in two places: its own codec profile and the
        // direct-play list checked next. Left in one of them, the document would contradict
        // itself.
        QCOMPARE(codecProfile(profile, "av1") != nullptr, av1);
        QCOMPARE(QString::fromStdString(profile["DirectPlayProfiles"][0]["VideoCodec"].get<std::string>()).contains(QLatin1String("av1")), av1);
        // The enhancement-layer input acts on the range condition of the H.264 profile, where the
        // name is looked for inside a longer text.
        QCOMPARE(QString::fromStdString(conditionValue(*h264, "VideoRangeType")).contains(QLatin1String("DOVIWithEL")),
                 dolbyVisionEl);
        // The codec order of transcodeTargetAudioCodecs() arrives in the first transcoding profile
        // as one comma-separated string.
        QCOMPARE(QString::fromStdString(profile["TranscodingProfiles"][0]["AudioCodec"].get<std::string>()), transcodeAudio);
        // PGS and ASS play inside the stream.
        bool pgs = false;
        // The result is carried along with ||, so a match stays true whatever entries follow it.
        for (const auto &s : profile["SubtitleProfiles"])
            pgs = pgs || (s["Format"] == "pgssub" && s["Method"] == "Embed");
        QVERIFY(pgs);
    }

    void segmentChecks()
    {
        // No collaborators are needed, because the segments are set by hand and checkPosition()
        // works on those alone.
        MediaSegmentService service(nullptr, nullptr);
        // Intro asks (long enough), outro skips, a short skip-recap is too short.
        service.setSegments({segment("intro", MediaSegmentType::intro, 10'000, 40'000),
                             segment("short-intro", MediaSegmentType::intro, 50'000, 52'000),
                             outroSegment(),
                             segment("recap", MediaSegmentType::recap, 60'000, 60'800)},
                            {{MediaSegmentType::intro, MediaSegmentAction::askToSkip},
                             {MediaSegmentType::outro, MediaSegmentAction::skip},
                             {MediaSegmentType::recap, MediaSegmentAction::skip}});
        // One row is a playback position and what the service should say about it. A null current
        // means that no segment is expected there.
        struct Step {
            qint64 positionMs;
            bool suppressed;
            MediaSegmentAction action;
            bool isNew;
            const char *current;
        };
        // The rows run in order on one service, and the outcome depends on the rows before:
        // 101'000 gives nothing because 100'500 has skipped already, and 100'200 skips again
        // because 99'000 lay outside the outro. The segment under the position is still reported
        // when it is too short for a prompt or a skip.
        const Step steps[] = {
            {5'000, false, MediaSegmentAction::nothing, false, nullptr},
            {10'000, false, MediaSegmentAction::askToSkip, true, "intro"},      // start is inside
            {20'000, false, MediaSegmentAction::askToSkip, false, "intro"},     // same segment, not new
            {40'000, false, MediaSegmentAction::nothing, false, nullptr},       // end is outside
            {51'000, false, MediaSegmentAction::nothing, false, "short-intro"}, // under 3 s: no prompt
            {60'100, false, MediaSegmentAction::nothing, false, "recap"},       // under 1 s: no skip
            {100'500, false, MediaSegmentAction::skip, true, "outro"},
            {101'000, false, MediaSegmentAction::nothing, false, "outro"},      // skipped once
            {99'000, false, MediaSegmentAction::nothing, false, nullptr},       // back before it
            {100'200, false, MediaSegmentAction::skip, true, "outro"},          // skips again
            {15'000, true, MediaSegmentAction::nothing, false, nullptr},        // prompts suppressed
        };
        for (const Step &step : steps) {
            // currentSegment() is read after this call, since checking a position is what brings
            // it up to date.
            const SegmentCheckResult r = service.checkPosition(milliseconds(step.positionMs), step.suppressed);
            // The position becomes the failure message, as a line number alone would not tell
            // which row went wrong.
            const QByteArray at = QByteArray::number(step.positionMs);
            QVERIFY2(r.action == step.action, at);
            QVERIFY2(r.isNew == step.isNew, at);
            const std::optional<MediaSegment> current = service.currentSegment();
            // While prompts are suppressed and the row names no segment, the current one is left
            // unchecked.
            if (step.current) {
                QVERIFY2(current && current->id == QLatin1String(step.current), at);
            } else if (!step.suppressed) {
                QVERIFY2(!current, at);
            }
            // An action comes with a target, the segment's end in whole milliseconds: 40,000 for
            // the intro.
            if (r.action != MediaSegmentAction::nothing)
                QVERIFY2(r.skipTarget && *r.skipTarget == std::chrono::ceil<milliseconds>(r.segment->end), at);
        }
        // The skip target is rounded up to a whole millisecond.
        const SegmentCheckResult outro = [&] {
            // The outro was skipped in the rows above. Position 0 lies before it, which clears
            // that memory; without this step, 110,000 might count as skipped already and carry no
            // target.
            service.checkPosition(milliseconds(0));
            return service.checkPosition(milliseconds(110'000));
        }();
        // The end is 130,000.4 ms. Cut to 130,000, the target would still lie inside the outro;
        // rounded up, it lands just behind it.
        QCOMPARE(outro.skipTarget, std::optional<milliseconds>(milliseconds(130'001)));
    }

    // Times are in seconds with fractions here, not milliseconds. The calls form one playback: the
    // session remembers the segment it skipped last and forgets it once a position lies outside.
    void trailerSkipSession()
    {
        SponsorBlockSkipSession session;
        // The middle segment lasts 0.5 s and is the one that is too short to skip.
        session.setSegments({{QStringLiteral("a"), QStringLiteral("intro"), 2.0, 6.0},
                             {QStringLiteral("b"), QStringLiteral("sponsor"), 10.0, 10.5},
                             {QStringLiteral("c"), QStringLiteral("outro"), 20.0, 25.0}});
        QCOMPARE(session.checkPosition(1.9).targetSeconds, std::nullopt);
        QCOMPARE(session.checkPosition(2.0).targetSeconds, std::optional(6.0)); // start inclusive
        QCOMPARE(session.checkPosition(3.0).targetSeconds, std::nullopt);       // skipped last
        // A skip lands exactly on 6.0. Because the end is outside, the landing does not start
        // another skip, and it clears the memory, so going back to 4.0 skips once more.
        QCOMPARE(session.checkPosition(6.0).targetSeconds, std::nullopt);       // end exclusive: outside
        QCOMPARE(session.checkPosition(4.0).targetSeconds, std::optional(6.0)); // forgotten, skips again
        QCOMPARE(session.checkPosition(10.1).targetSeconds, std::nullopt);      // under 0.8 s
        // 21.0 lies inside the third segment and would give 25.0, so no target shows that the list
        // is gone.
        session.clear();
        QCOMPARE(session.checkPosition(21.0).targetSeconds, std::nullopt);
    }

    void sleepTimerDuration()
    {
        // The manager and the timer get the same clock, so one advance() moves both together.
        auto clock = std::make_shared<FakeClock>();
        auto manager = std::make_shared<PlaybackManager>(clock);
        SleepTimerController timer(manager, clock);
        QSignalSpy completed(&timer, &SleepTimerController::completed);
        // A duration of zero starts nothing, so it does not complete at once either.
        timer.startDuration(0);
        QCOMPARE(timer.mode(), SleepTimerMode::off);

        timer.startDuration(3000);
        QCOMPARE(timer.mode(), SleepTimerMode::duration);
        QCOMPARE(timer.totalMs(), 3000);
        QCOMPARE(timer.lastDurationMs(), 3000);
        // The countdown follows playback, not the clock: 2,000 ms pass while nothing plays, and
        // 3,000 remain.
        clock->advance(2000); // not playing: no count
        QCOMPARE(timer.remainingMs(), 3000);
        manager->state().setPlaying(true);
        clock->advance(1000);
        QCOMPARE(timer.remainingMs(), 2000);
        // A pause of the timer is separate from playback, which is still running here; the 5,000
        // ms that pass meanwhile do not count.
        timer.pauseTimer();
        clock->advance(5000);
        QCOMPARE(timer.remainingMs(), 2000);
        QVERIFY(timer.isPaused());
        timer.resumeTimer();
        // Uses up the last 2,000 ms. Of the 10,000 ms the clock has moved in total, 3,000 counted,
        // and the timer ends exactly at zero.
        clock->advance(2000);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(timer.mode(), SleepTimerMode::off);
        QCOMPARE(timer.remainingMs(), 0);
        QCOMPARE(timer.totalMs(), 0);
        // Mode and duration of the last run outlive the run, while the running figures are back at
        // off and zero.
        QCOMPARE(timer.lastMode(), SleepTimerMode::duration);
        QCOMPARE(timer.lastDurationMs(), 3000);
        // Pausing an idle timer does nothing.
        timer.pauseTimer();
        QVERIFY(!timer.isPaused());
    }

    // This mode measures by playback position. No clock is advanced in this slot; setPosition()
    // alone moves the timer forward.
    void sleepTimerEndOfChapter()
    {
        auto clock = std::make_shared<FakeClock>();
        auto manager = std::make_shared<PlaybackManager>(clock);
        SleepTimerController timer(manager, clock);
        QSignalSpy completed(&timer, &SleepTimerController::completed);
        // The next start within 1.5 s counts as this chapter's: the one after it is the target.
        timer.startEndOfChapter({0, 11'000, 30'000}, 10'000, 60'000);
        QCOMPARE(timer.mode(), SleepTimerMode::endOfChapter);
        // At 10,000 the start at 11,000 is 1,000 ms away and is passed over, so the target is
        // 30,000 and 20,000 ms remain. Taking the nearer start would give 1,000.
        QCOMPARE(timer.totalMs(), 20'000);
        manager->state().setPosition(25'000);
        QCOMPARE(timer.remainingMs(), 5'000);
        // Reaching the target is enough; the position need not go past it.
        manager->state().setPosition(30'000);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(timer.mode(), SleepTimerMode::off);

        // No later start: the end of the item. Past it: nothing starts.
        timer.startEndOfChapter({}, 50'000, 60'000);
        // 60,000 minus 50,000: without chapter starts, the item's length is the target.
        QCOMPARE(timer.totalMs(), 10'000);
        // The timer started just above is still running at this point. A start with nothing left
        // to wait for ends it as well, instead of leaving the old target in force.
        timer.startEndOfChapter({}, 60'000, 60'000);
        QCOMPARE(timer.mode(), SleepTimerMode::off);

        // A queue change cancels it.
        timer.startEndOfChapter({}, 0, 60'000);
        // The target belongs to the item that was playing, so it means nothing for a new queue.
        manager->queue().setQueue({QueueEntry::offlineId(QStringLiteral("a"))}, 0);
        QCOMPARE(timer.mode(), SleepTimerMode::off);
    }

    // The applied column lists the accepted options as name=value joined with semicolons, in the
    // order of the text. Skipped counts entries that were left out; blank lines and comments are
    // not among them.
    void mpvConfAllowList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QByteArray>("applied");
        QTest::addColumn<int>("skipped");
        // Four spellings of an option: plain, with leading dashes, a bare flag that becomes "yes",
        // and with spaces around the equals sign. The comment line counts neither as applied nor
        // as skipped.
        QTest::newRow("allowed") << QByteArray("# look\nbrightness=5\n--sub-font-size=40\nsub-bold\nvolume = 80\n") << false
                                 << QByteArray("brightness=5;sub-font-size=40;sub-bold=yes;volume=80") << 0;
        // Four of the five lines are left out and the harmless one among them still applies, so
        // one refused option does not spoil the file.
        QTest::newRow("unsafe left out") << QByteArray("scripts=/tmp/x.lua\ninput-ipc-server=/tmp/s\nstream-dump=/tmp/out\n"
                                                        "contrast=3\ninclude=/etc/other.conf\n")
                                         << false << QByteArray("contrast=3") << 4;
        // The section header and the option under it count separately, which makes two. An option
        // inside a profile is not applied as if it stood at the top level.
        QTest::newRow("profiles skipped") << QByteArray("saturation=2\n[hq]\nscale=ewa_lanczos\n") << false
                                          << QByteArray("saturation=2") << 2;
        // The quotes are removed but the space inside them stays, and a comment behind a value is
        // cut off together with the space before it.
        QTest::newRow("quoted, comment") << QByteArray("sub-font=\"Noto Sans\"\nalang=eng # English first\n") << false
                                         << QByteArray("sub-font=Noto Sans;alang=eng") << 0;
        QTest::newRow("advanced takes all") << QByteArray("cache=yes\nhue=1\n") << true << QByteArray("cache=yes;hue=1") << 0;
    }
    void mpvConfAllowList()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, advanced);
        QFETCH(QByteArray, applied);
        QFETCH(int, skipped);
        const MpvConfFile conf = MpvConfFile::parse(text, advanced);
        QByteArrayList pairs;
        for (const auto &[name, value] : conf.options)
            pairs << name + '=' + value;
        QCOMPARE(pairs.join(';'), applied);
        QCOMPARE(conf.skipped.size(), skipped);
    }

    // One long sequence on one service: play, fade, lose the audio, forced stop, and the reasons
    // to stay quiet. The log is cleared between parts, so the counts start over there, while the
    // service keeps its state.
    void themeMusic()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        // The song id repeats the item id of the request, so the log shows for which item the
        // service asked the server.
        server.http().route("GET", QStringLiteral("/Items/{itemId}/ThemeMedia"), [](const FakeRequest &r) {
            return FakeResponse::json({{"ThemeSongsResult",
                                        {{"Items", nlohmann::json::array({{{"Id", "song-of-" + r.args.value(0).toStdString()}}})},
                                         {"TotalRecordCount", 1}}}});
        });
        auto client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                                  DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
        client->setAccessToken(server.issueToken(server.demoUserId()));
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        // 80 divides evenly over the 40 steps of the fade, which makes the volumes below whole
        // numbers, 2 apart.
        awaitTask(preferences->set(UserPreferences::themeMusicVolume, qint64(80)));
        auto clock = std::make_shared<FakeClock>();
        auto manager = std::make_shared<PlaybackManager>(clock);
        auto arbiter = std::make_shared<PlaybackArbiter>();
        QStringList log;
        // The last member is a factory: the service makes its player when it needs one, and the
        // player writes to the log of this slot.
        ThemeMusicService::Collaborators c{client, preferences, manager, arbiter, clock,
                                           [&log] { return std::make_unique<RecordingThemePlayer>(&log); }};
        ThemeMusicService theme(std::move(c));
        const nlohmann::json movie = {{"Id", "m1"}, {"Type", "Movie"}};

        awaitTask(theme.playForItem(movie)); // off by default
        QVERIFY(log.isEmpty());
        awaitTask(preferences->set(UserPreferences::themeMusicEnabled, true));
        awaitTask(theme.playForItem({{"Id", "a1"}, {"Type", "MusicAlbum"}})); // not a kind with theme songs
        QVERIFY(log.isEmpty());
        // An episode has no song of its own here; its SeriesId decides, so the request and
        // playingItemId() are both about s1.
        awaitTask(theme.playForItem({{"Id", "e1"}, {"Type", "Episode"}, {"SeriesId", "s1"}}));
        QCOMPARE(log, QStringList{QStringLiteral("play song-of-s1 1 80 1")});
        QCOMPARE(theme.playingItemId(), QStringLiteral("s1"));
        // The series resolves to the same id as the episode did, so moving between their pages
        // does not restart the song.
        awaitTask(theme.playForItem({{"Id", "s1"}, {"Type", "Series"}})); // same series keeps its song
        QCOMPARE(log.size(), 1);

        // The last detail page going away fades it out: 40 steps of 50 ms.
        QObject page;
        // The page serves as a mark of who is showing; once the last registered one is taken out,
        // the fade begins.
        theme.registerDetailScreen(&page);
        QSignalSpy stopped(&theme, &ThemeMusicService::stopped);
        theme.unregisterDetailScreen(&page);
        // One millisecond short of the first step: the volume has not been touched yet.
        clock->advance(49);
        QCOMPARE(log.size(), 1);
        clock->advance(1);
        // The first step takes 80 / 40 = 2 off the volume.
        QCOMPARE(log.last(), QStringLiteral("volume 78"));
        // With 19 more steps, 20 are done and half the volume is left; the song still counts as
        // playing.
        clock->advance(50 * 19);
        QCOMPARE(log.last(), QStringLiteral("volume 40"));
        QVERIFY(theme.isPlaying());
        clock->advance(50 * 20);
        // The volume reaches 0 before the player is stopped, so the song does not break off
        // audibly.
        QCOMPARE(log.mid(log.size() - 2), (QStringList{QStringLiteral("volume 0"), QStringLiteral("stop")}));
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!theme.isPlaying());
        // The signal comes even with nothing to fade, so that whoever waits for stopped() before
        // going on is not left waiting.
        theme.fadeOutAndStop(); // nothing plays: done at once
        QCOMPARE(stopped.size(), 2);

        // Another ambient producer takes the audio: the song fades out.
        log.clear();
        awaitTask(theme.playForItem(movie));
        QCOMPARE(log.size(), 1);
        auto other = std::make_shared<OtherAudio>();
        // The owner is registered before it asks for the audio, and the local pointer keeps it
        // alive while it holds it.
        arbiter->registerOwner(other);
        awaitTask(arbiter->acquire(AudioProducer::inlinePreview));
        // 2,000 ms are the full fade of 40 times 50 ms, so the last line is the stop.
        clock->advance(2000);
        QCOMPARE(log.last(), QStringLiteral("stop"));

        // A forced stop keeps it quiet for 800 ms; main playback and other audio keep it off.
        log.clear();
        // The other producer took the audio just before and has not given it back, yet the song
        // plays, so the theme music can take it over in turn.
        awaitTask(theme.playForItem(movie));
        theme.forceStop();
        QCOMPARE(log, (QStringList{QStringLiteral("play song-of-m1 1 80 1"), QStringLiteral("stop")}));
        // Still inside the quiet time, as the clock has not moved since the forced stop: the log
        // stays at two lines.
        awaitTask(theme.playForItem(movie));
        QCOMPARE(log.size(), 2);
        // Ends the quiet time exactly, so the silence that follows is due to main playback and no
        // longer to the forced stop.
        clock->advance(800);
        manager->state().setPlaying(true);
        awaitTask(theme.playForItem(movie));
        QCOMPARE(log.size(), 2);
        manager->state().setPlaying(false);
        theme.setExternalAudioActive(true);
        awaitTask(theme.playForItem(movie));
        QCOMPARE(log.size(), 2);
        // With each reason lifted again, the same call plays, which shows that the item itself was
        // not what kept it quiet.
        theme.setExternalAudioActive(false);
        awaitTask(theme.playForItem(movie));
        QCOMPARE(log.size(), 3);
        // A plain stop has no fade: the line is there without the clock moving.
        theme.stop();
        QCOMPARE(log.last(), QStringLiteral("stop"));
        // Writes pending changes out while the temporary folder still exists.
        store.flushBlocking();
    }

    // The session's theme music as the players, made once, tell it of their
    // own audio: a service made after a player said its audio plays stays
    // quiet too, and the next session's service starts without that word.
    void themeMusicSessionCarriesThePlayersAudio_data()
    {
        // A row is a small script; its words are carried out from left to right by the loop in the
        // test.
        QTest::addColumn<QStringList>("steps"); // "sound", "quiet", "made", "ended"
        QTest::addColumn<bool>("plays");        // the last service made plays a song
        QTest::newRow("told before made") << QStringList{"sound", "made"} << false;
        QTest::newRow("told after made") << QStringList{"made", "sound"} << false;
        QTest::newRow("quiet again") << QStringList{"sound", "quiet", "made"} << true;
        QTest::newRow("quiet after made") << QStringList{"sound", "made", "quiet"} << true;
        // "ended" clears what the players said, so the second service starts free although no
        // "quiet" was sent.
        QTest::newRow("next session") << QStringList{"sound", "made", "ended", "made"} << true;
    }
    void themeMusicSessionCarriesThePlayersAudio()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, plays);
        FakeMediaServer server;
        QVERIFY(server.start());
        server.http().route("GET", QStringLiteral("/Items/{itemId}/ThemeMedia"), [](const FakeRequest &) {
            return FakeResponse::json({{"ThemeSongsResult",
                                        {{"Items", nlohmann::json::array({{{"Id", "song"}}})}, {"TotalRecordCount", 1}}}});
        });
        auto client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                                  DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
        client->setAccessToken(server.issueToken(server.demoUserId()));
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        awaitTask(preferences->set(UserPreferences::themeMusicEnabled, true));
        auto clock = std::make_shared<FakeClock>();
        auto manager = std::make_shared<PlaybackManager>(clock);
        auto arbiter = std::make_shared<PlaybackArbiter>();
        QStringList log;
        // Outlives the services of the slot and holds what the players have said, so that it can
        // be told before any service exists.
        ThemeMusicSession session;
        std::shared_ptr<ThemeMusicService> theme;
        for (const QString &step : steps) {
            if (step == u"made") {
                // The session gets a way to make the service, not a finished one, and is then
                // asked for it with current(), which has to reflect what was said before.
                session.began([&] {
                    ThemeMusicService::Collaborators c{client, preferences, manager, arbiter, clock,
                                                       [&log] { return std::make_unique<RecordingThemePlayer>(&log); }};
                    return std::make_shared<ThemeMusicService>(std::move(c));
                });
                theme = session.current();
                // Asking again must return the same object. A second service would have its own
                // player and know nothing of the first one's song.
                QCOMPARE(session.current(), theme);
            } else if (step == u"ended") {
                session.ended();
            } else {
                // "sound" sets the flag and "quiet" clears it, whether or not a service has been
                // made yet.
                session.setExternalAudioActive(step == u"sound");
            }
        }
        // Needs a "made" step in the row, since theme stays null without one. It holds the last
        // service made, which is the one the row's result is about.
        awaitTask(theme->playForItem({{"Id", "m1"}, {"Type", "Movie"}}));
        QCOMPARE(log.size(), plays ? 1 : 0);
        theme->dispose();
        store.flushBlocking();
    }

    // The song id from the server is one path segment of the stream address.
    void themeSongIdIsOnePathSegment_data()
    {
        // The id is given as JSON text, quotes included, so that a row can also send a number.
        QTest::addColumn<QByteArray>("songId");
        QTest::addColumn<QString>("played"); // the stream path's item segment, empty: nothing plays
        QTest::newRow("plain") << QByteArray(R"("song-1")") << QStringLiteral("song-1");
        // The slashes, the question mark and the equals sign are encoded, so the server's text
        // cannot reach another path or add a query. The dots stay, which is harmless once the
        // slashes are gone.
        QTest::newRow("a path") << QByteArray(R"("../../Users/u1/Items?x=1")")
                                << QStringLiteral("..%2F..%2FUsers%2Fu1%2FItems%3Fx%3D1");
        // Encoding does not help here, as dots are left as they are and a segment of two dots
        // means the folder above. Such an id is refused and nothing plays.
        QTest::newRow("dot dot") << QByteArray(R"("..")") << QString();
        // A number is not turned into text: the id has to be a string.
        QTest::newRow("not text") << QByteArray("17") << QString();
    }
    void themeSongIdIsOnePathSegment()
    {
        QFETCH(QByteArray, songId);
        QFETCH(QString, played);
        FakeMediaServer server;
        QVERIFY(server.start());
        // Parsed once and captured by value in the handler, which sends it back with its JSON kind
        // unchanged.
        const nlohmann::json id = nlohmann::json::parse(songId.toStdString());
        server.http().route("GET", QStringLiteral("/Items/{itemId}/ThemeMedia"), [id](const FakeRequest &) {
            return FakeResponse::json({{"ThemeSongsResult", {{"Items", nlohmann::json::array({{{"Id", id}}})}}}});
        });
        auto client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                                  DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
        client->setAccessToken(server.issueToken(server.demoUserId()));
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        awaitTask(preferences->set(UserPreferences::themeMusicEnabled, true));
        auto clock = std::make_shared<FakeClock>();
        QStringList log;
        ThemeMusicService theme({client, preferences, std::make_shared<PlaybackManager>(clock),
                                 std::make_shared<PlaybackArbiter>(), clock,
                                 [&log] { return std::make_unique<RecordingThemePlayer>(&log); }});
        awaitTask(theme.playForItem({{"Id", "m1"}, {"Type", "Movie"}}));
        // 50 is the volume when no preference is set, as in this slot. The parts are joined with +
        // because the "%2F" in an encoded id would be a place marker for arg().
        QCOMPARE(log, played.isEmpty() ? QStringList() : QStringList{QStringLiteral("play ") + played + QStringLiteral(" 1 50 1")});
        theme.stop();
        store.flushBlocking();
    }

    void streamHelpers_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("dolbyVision");
        QTest::newRow("sdr") << QByteArray(R"({"Type":"Video","Codec":"h264","VideoRange":"SDR"})") << true << false;
        // The base layer named after DOVI does not matter; the stream still counts as Dolby
        // Vision.
        QTest::newRow("range type") << QByteArray(R"({"Type":"Video","VideoRangeType":"DOVIWithHDR10"})") << true << true;
        // Letter case of the type and the dash in the range name make no difference.
        QTest::newRow("spelt out") << QByteArray(R"({"Type":"video","ExtendedVideoType":"Dolby-Vision"})") << true << true;
        // The two fields disagree, and VideoRangeType wins over VideoRange, so this stream is not
        // Dolby Vision.
        QTest::newRow("first range wins") << QByteArray(R"({"Type":"Video","VideoRangeType":"HDR10","VideoRange":"DOVI"})")
                                          << true << false;
        // No range field is present, so the codec tag decides.
        QTest::newRow("codec tag") << QByteArray(R"({"Type":"Video","Codec":"hevc","CodecTag":"dvh1"})") << true << true;
        // A codec name that sounds right is not enough: a stream that is not video is not Dolby
        // Vision video.
        QTest::newRow("audio") << QByteArray(R"({"Type":"Audio","Codec":"dovi"})") << false << false;
    }
    void streamHelpers()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, video);
        QFETCH(bool, dolbyVision);
        const MediaStream s = MediaStream::fromJson(nlohmann::json::parse(stream.toStdString()));
        QCOMPARE(HdrStreamCapability::isVideoStream(s), video);
        QCOMPARE(HdrStreamCapability::isDolbyVisionVideoStream(s), dolbyVision);
        // Names are trimmed and lower-cased before the aliases apply, so " WebVTT " becomes vtt. A
        // missing codec is taken to be srt. These checks do not depend on the row and simply run
        // with each.
        QCOMPARE(canonicalSubtitleCodec(QStringLiteral(" WebVTT ")), QStringLiteral("vtt"));
        QCOMPARE(canonicalSubtitleCodec(QStringLiteral("SSA")), QStringLiteral("ass"));
        QCOMPARE(canonicalSubtitleCodec(std::nullopt), QStringLiteral("srt"));
        QVERIFY(KnownDefects::shouldAllowDolbyVisionProfile7ElDirectPlay(DolbyVisionProfile7DirectPlayBehavior::auto_));
        QVERIFY(!KnownDefects::shouldAllowDolbyVisionProfile7ElDirectPlay(DolbyVisionProfile7DirectPlayBehavior::disabled));
    }

    // Calls that have nothing to do here still return an ordinary result, a failure or an empty
    // list, so callers need no special case for the platform.
    void inertServices()
    {
        ExternalPlayerService external;
        const ExternalPlayerLaunchResult result = external.launch({});
        QVERIFY(result.failed);
        QCOMPARE(result.errorCode, QStringLiteral("UNSUPPORTED"));
        QCOMPARE(result.message, QStringLiteral("External player is only available on Android."));
        QVERIFY(external.chooseAndLaunch({}).failed);
        QVERIFY(external.listPlayers().isEmpty());
        QCOMPARE(external.findByComponent(QStringLiteral(" com.example/.Player ")).has_value(), false);
        // Both the item's type and its media type have to fit. A movie whose media type is " Audio
        // " is turned down, spaces and capital included, and an album fails by its type.
        QVERIFY(isExternalPlayerEligibleItem({{"Type", "Episode"}, {"MediaType", "Video"}}));
        QVERIFY(!isExternalPlayerEligibleItem({{"Type", "Movie"}, {"MediaType", " Audio "}}));
        QVERIFY(!isExternalPlayerEligibleItem({{"Type", "MusicAlbum"}}));

        // Secondary players open only http and https.
        for (const char *url : {"file:///etc/passwd", "data:video/mp4;base64,AAAA", "edl://a.mkv", "/tmp/a.mkv", "http://"})
            QVERIFY2(!SecondaryPlayer::isAllowedUrl(QUrl(QString::fromLatin1(url))), url);
        QVERIFY(SecondaryPlayer::isAllowedUrl(QUrl(QStringLiteral("https://127.0.0.1/v.mp4"))));
        SecondaryPlayer preview;
        // open() applies the same rule itself and reports the refusal as false, so a caller that
        // skips isAllowedUrl() gets no further.
        QVERIFY(!preview.open(QStringLiteral("file:///etc/passwd")));
    }

    void nativeHdrChannels()
    {
        // Overlay and window share this helper, so its log shows their calls in one common order.
        auto helper = std::make_shared<RecordingHdrChannel>();
        HdrOverlayChannel overlay(helper);
        HdrVideoWindow window(helper);
        QObject screen, otherScreen;
        // 10.6 and 3.2 are rounded to 11 and 3. An image of 2 by 1 pixels at 4 bytes each needs 8
        // bytes, which is what is passed; the 2 by 2 image after it would need 16.
        awaitTask(overlay.push(10.6, 3.2, 2, 1, QByteArray(8, 'x')));
        awaitTask(overlay.push(0, 0, 2, 2, QByteArray(8, 'x'))); // wrong byte count: not sent
        // Claiming sends the geometry first and then shows the window, so it does not appear at an
        // old place.
        awaitTask(window.claim(&screen, QRect(0, 0, 1920, 1080)));
        // A release from someone who does not hold the window is ignored: nothing is sent and the
        // holder stays.
        awaitTask(window.release(&otherScreen)); // not the holder
        QCOMPARE(window.holder(), &screen);
        awaitTask(window.release(&screen));
        QVERIFY(!window.holder());
        // The list is exact, so it also proves that the push with the wrong size and the foreign
        // release sent nothing.
        QCOMPARE(helper->log, QStringList({R"(push {"x":11,"y":3})",
                                           R"(setGeometry {"height":1080,"width":1920,"x":0,"y":0})", "show null",
                                           "hide null"}));

        // No native side: each goes quiet after its first call.
        helper->missing = true;
        // Starts the count afresh, leaving out the calls that succeeded above.
        helper->calls = 0;
        // 4 bytes fit 1 by 1 pixel, so this call does reach the helper and learns there that no
        // native side exists.
        awaitTask(overlay.push(0, 0, 1, 1, QByteArray(4, 'x')));
        awaitTask(overlay.hide());
        awaitTask(window.claim(&screen, QRect(0, 0, 10, 10)));
        awaitTask(window.release(&screen));
        QVERIFY(overlay.isQuiet() && window.isQuiet());
        // One call from the overlay and one from the window. hide() and release() were not sent,
        // and the claim ended at its first message.
        QCOMPARE(helper->calls, 2);

        // This platform's channels: no helper, no HDR formats.
        HdrOverlayChannel platformOverlay;
        // The missing native side does not surface as an exception; the await simply finishes and
        // the overlay goes quiet.
        awaitTask(platformOverlay.hide());
        QVERIFY(platformOverlay.isQuiet());
        const auto display = NativeHdrChannel::unavailable(QString::fromLatin1(NativeHdrChannel::kDisplay));
        // A display that cannot be asked gives an empty answer, which reads as no HDR support,
        // instead of an error.
        QVERIFY(awaitTask(probeDisplayHdrTypes(display)).isEmpty());
    }

    void transcodeCapabilities()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        // The handler captures this by reference, so the server's setting can change between
        // refreshes without a new route.
        bool allow = true;
        server.http().route("GET", QStringLiteral("/System/Configuration/{key}"), [&allow](const FakeRequest &r) {
            if (r.args.value(0) != QLatin1String("encoding"))
                return FakeResponse::text("no", 404);
            return FakeResponse::json({{"AllowHevcEncoding", allow}});
        });
        auto client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                                  DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
        client->setAccessToken(server.issueToken(server.demoUserId()));
        ServerTranscodeCapabilities capabilities;
        QCOMPARE(capabilities.refreshCount(), 0);
        // Before the first answer HEVC counts as not allowed, so nothing is promised that the
        // server may refuse.
        QVERIFY(!capabilities.mayEncodeHevc());
        awaitTask(capabilities.refresh(client));
        QCOMPARE(capabilities.refreshCount(), 1);
        QVERIFY(capabilities.mayEncodeHevc());

        // An older answer arriving after a newer refresh started is dropped.
        allow = false;
        server.http().setLatency(300);
        // Started but not awaited yet, so that a second refresh can begin while this one is under
        // way.
        auto older = capabilities.refresh(client);
        server.http().setLatency(0);
        awaitTask(capabilities.refresh(client));
        QVERIFY(!capabilities.mayEncodeHevc());
        // Back to yes, so an answer made from here on would differ from the stored one. The later
        // refresh has already said no, and that must stand once the older one is done.
        allow = true;
        // A task can be moved but not copied, hence std::move. It is awaited to its end, so its
        // late answer has had its chance to do damage.
        awaitTask(std::move(older));
        QVERIFY(!capabilities.mayEncodeHevc());
        // The count goes up for each refresh, including the one whose answer was dropped: one at
        // first, then the overlapping two.
        QCOMPARE(capabilities.refreshCount(), 3);

        // A failure leaves no.
        server.http().addFault("GET", QStringLiteral("/System/Configuration/encoding"), FakeResponse::text("down", 500));
        // The setting is yes at this point, so the no that follows comes from the failed request
        // and not from the server's answer.
        awaitTask(capabilities.refresh(client));
        QVERIFY(!capabilities.mayEncodeHevc());
    }
};

// The moc code is included last because it needs the full definition of the class, which lives in
// this .cpp and not in a header.
TARVO_TEST_GUILESS_MAIN(TestPlayerServices)
#include "test_player_services.moc"
