// The playback manager against the loopback fake servers of both kinds, with
// the real stream resolvers and reporters, a scripted engine and a fake clock:
// bring-up phases, reports and their bodies, the startup-failure decisions,
// the next-up hold, live recovery, stream formats and bad inputs.

#include "playback/services/playback_failure_text.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "server_core/http_client_exception.h"

#include "fakes/await_task.h"
#include "fakes/fake_playback_collaborators.h"
#include "playback_rig.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

AppLocalizations english()
{
    // The locale is looked up by its place in the supported list, so the catalogue stays right if
    // that list is reordered. "en" has to be in it, as indexOf gives -1 otherwise.
    return appLocalizationsForLocaleIndex(int(AppLocalizations::supportedLocales().indexOf(QStringLiteral("en"))));
}

} // namespace

// Most slots follow one pattern: script the fake engine and server, start through the manager,
// then compare phases, opens and reports. Time moves only by rig.clock->advance(), while network
// answers arrive on the event loop, so checks on them go through Rig::waitFor.
class TestPlaybackManager : public QObject {
    Q_OBJECT

    static void flavours()
    {
        // Shared by tests whose rows are just the two server kinds. It stands above the private
        // slots so that Qt Test does not run it as a test of its own.
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::newRow("jellyfin") << FakeFlavour::jellyfin;
        QTest::newRow("emby") << FakeFlavour::emby;
    }

private slots:
    // An external subtitle whose flags or index the server sends with another
    // type still lets the stream play; the odd field keeps its default.
    void oddSubtitleFieldsKeepTheStream_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<int>("index");
        // The value column holds JSON text, which is why the word keeps its own quotes. Text is no
        // flag, so isDefault falls back to false while the untouched index stays 3.
        QTest::newRow("flag as text") << QByteArray("IsDefault") << QByteArray(R"("yes")") << false << 3;
        QTest::newRow("forced as a number") << QByteArray("IsForced") << QByteArray("1") << true << 3;
        // 4294967299 is 2^32 + 3 and would wrap to 3, the very index the subtitle normally has.
        // Expecting -1 proves that the value was refused and not cut down to int.
        QTest::newRow("index past int") << QByteArray("Index") << QByteArray("4294967299") << true << -1;
        QTest::newRow("index far past int, as a real") << QByteArray("Index") << QByteArray("1e300") << true << -1;
        // Text holding a whole number is still read as that number, unlike text in a flag.
        QTest::newRow("index as text") << QByteArray("Index") << QByteArray(R"("3")") << true << 3;
    }
    void oddSubtitleFieldsKeepTheStream()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(bool, isDefault);
        QFETCH(int, index);
        Rig rig(FakeFlavour::jellyfin);
        json source = transcodingSource();
        json subtitle = {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "srt"}, {"DeliveryMethod", "External"},
                         {"DeliveryUrl", "/Videos/x/src-1/Subtitles/3/Stream.srt"}, {"IsDefault", true}};
        // The subtitle is valid as written above; this overwrites or adds the one field of the
        // row, so any difference in the result comes from that field.
        subtitle[field.toStdString()] = json::parse(value.toStdString());
        source["MediaStreams"].push_back(subtitle);
        rig.answerInfoWith(source);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}, PlayOptions{}));
        QVERIFY(rig.manager->currentResolution());
        const QList<ExternalSubtitle> subtitles = rig.manager->currentResolution()->externalSubtitles;
        QCOMPARE(subtitles.size(), 1);
        QCOMPARE(subtitles[0].isDefault, isDefault);
        // Holds for all rows: four never set the flag, and the one that does sends the number 1,
        // which is not read as true.
        QVERIFY(!subtitles[0].isForced);
        QCOMPARE(subtitles[0].index, index);
    }

    // A default stream index past int is no index: the resolution has none,
    // rather than the index it wraps round to.
    void defaultStreamIndexPastIntIsNone()
    {
        Rig rig(FakeFlavour::emby);
        json source = transcodingSource();
        // 2^32 + 1, so a plain cast would quietly select the first audio stream.
        source["DefaultAudioStreamIndex"] = 4294967297LL; // 1 once wrapped
        source["DefaultSubtitleStreamIndex"] = 2;
        rig.answerInfoWith(source);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}, PlayOptions{}));
        QVERIFY(rig.manager->currentResolution());
        QCOMPARE(rig.manager->currentResolution()->defaultAudioStreamIndex, std::nullopt);
        // The valid neighbour is still read: one field out of range must not cost the resolution
        // its other defaults.
        QCOMPARE(rig.manager->currentResolution()->defaultSubtitleStreamIndex, std::optional<int>(2));
    }

    void bringupPhases_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<QStringList>("expected");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            // A phase name is followed by the number of its attempt. Stopping the previous item
            // comes before the first attempt, so it has none.
            QTest::addRow("%s from the start", qPrintable(flavourName(f)))
                << f << qint64(0)
                << QStringList{"stoppingPrevious", "resolving1", "opening1", "waitingForReady1", "ready1"};
            // A start position adds one step, the seek, after the engine is ready to be positioned
            // and before the item counts as ready.
            QTest::addRow("%s resumed", qPrintable(flavourName(f)))
                << f << qint64(60000)
                << QStringList{"stoppingPrevious", "resolving1", "opening1", "waitingForReady1", "seekingResume1", "ready1"};
        }
    }

    void bringupPhases()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(qint64, startMs);
        QFETCH(QStringList, expected);
        Rig rig(flavour);
        // The held open keeps the start in the middle of its bring-up, so the test can look at the
        // buffering state before finishLoading() lets it go on.
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        QSignalSpy queueChanged(&rig.manager->queue(), &QueueService::queueChanged);
        bool done = false;
        PlayOptions o;
        o.startPositionMs = startMs;
        // Starts the play without waiting for it; awaiting it here would never return, because the
        // engine is released only further down.
        playThenMark(rig.manager.get(), {rig.item(kMovie)}, o, &done);
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 1; }));
        QVERIFY(!done);
        QVERIFY(rig.manager->state().isBuffering());
        rig.backend->finishLoading();
        QVERIFY(Rig::waitFor([&] { return done; }));
        QCOMPARE(rig.phaseNames(), expected);
        QCOMPARE(rig.phases.last().playMethod, QStringLiteral("directPlay"));
        QCOMPARE(rig.phases.last().itemId, QString::fromLatin1(kMovie));
        QCOMPARE(rig.phases.last().backendName, QStringLiteral("fake"));
        QVERIFY(!rig.manager->state().isBuffering());
        // A start changes the queue in one step. Listeners rebuilding on each signal would
        // otherwise see a half-set queue.
        QCOMPARE(queueChanged.count(), 1);

        // The engine got a token-free address and the authorization as a header.
        const MediaOpenRequest open = rig.backend->opens.first();
        QVERIFY(open.url.startsWith(rig.server.baseUrl() + QStringLiteral("/Videos/") + kMovie + QStringLiteral("/stream")));
        QVERIFY(!open.url.contains(QLatin1String("api_key"), Qt::CaseInsensitive));
        QVERIFY(open.headers.value(QStringLiteral("Authorization")).contains(QLatin1String("Token=")));
        // In the scheme of the server's kind.
        const QString scheme = flavour == FakeFlavour::emby ? QStringLiteral("Emby ") : QStringLiteral("MediaBrowser ");
        QVERIFY2(open.headers.value(QStringLiteral("Authorization")).startsWith(scheme),
                 qPrintable(open.headers.value(QStringLiteral("Authorization"))));
        QCOMPARE(open.startMs, startMs);
        // The length comes from the item: 6660000 ms is 111 minutes.
        QCOMPARE(rig.manager->state().durationMs(), 6660000);

        // The request body and the start report.
        const json body = rig.infoRequests().first().json();
        QCOMPARE(body.value("EnableDirectPlay", false), true);
        QCOMPARE(body.value("AutoOpenLiveStream", false), true);
        // A start from 0 leaves the field out of the body instead of sending 0.
        QCOMPARE(body.contains("StartTimeTicks"), startMs > 0);
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        const json start = json::parse(rig.reports("start").first().body.toStdString());
        QCOMPARE(start.value("ItemId", ""), std::string(kMovie));
        QCOMPARE(start.value("PlayMethod", ""), std::string("DirectPlay"));
        // Ticks are 100 ns each, so milliseconds times 10000: a resume at 60000 ms reports
        // 600000000. The null fallback makes get() throw when the field is missing, so a start at
        // 0 cannot pass by default.
        QCOMPARE(start.value("PositionTicks", json()).get<qint64>(), startMs * 10000);
        QVERIFY(!start.value("PlaySessionId", "").empty());
    }

    void refusedStartItem()
    {
        Rig rig(FakeFlavour::jellyfin);
        const QueueEntry other = rig.item(rig.idOf("Movie", 1));
        auto gate = std::make_shared<FakeContentGate>();
        gate->refusedNow << QString::fromLatin1(kMovie);
        rig.manager->setContentGate(gate);
        // The start entry itself is refused, so the whole list is dropped: no phase is announced,
        // the engine and the server hear nothing, and the other, allowed movie is not played in
        // its place.
        awaitTask(rig.manager->playItems({other, rig.item(kMovie)}, PlayOptions{{.startIndex = 1}}));
        QCOMPARE(rig.phases.size(), 0);
        QCOMPARE(rig.backend->opens.size(), 0);
        QCOMPARE(rig.manager->queue().size(), 0);
        QCOMPARE(rig.infoRequests().size(), 0);

        // A refused entry other than the start item leaves the list; the start item follows.
        PlayOptions o;
        // Index 1 refers to the list as given. Once the refused entry before it is removed, the
        // same item stands at index 0, and that is where the queue must point.
        o.startIndex = 1;
        awaitTask(rig.manager->playItems({rig.item(kMovie), other}, o));
        QCOMPARE(rig.manager->queue().size(), 1);
        QCOMPARE(rig.manager->queue().currentIndex(), 0);
        QCOMPARE(rig.phases.last().phase, PlaybackBringupPhase::ready);
    }

    // The track memory picks the streams a start begins with (an explicit
    // choice still wins) and hears each pick of the viewer; without one the
    // server's default streams play.
    void trackMemoryChoosesAndHearsPicks()
    {
        Rig rig(FakeFlavour::jellyfin);
        auto memory = std::make_shared<FakeTrackMemory>();
        memory->audio = 1;
        memory->subtitle = -1;
        rig.manager->setTrackMemory(memory);
        json source = transcodingSource();
        // A server default that differs from the memory's -1; without it the subtitle check could
        // not tell the memory's answer from the server's.
        source["DefaultSubtitleStreamIndex"] = 3;
        rig.answerInfoWith(source);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QCOMPARE(rig.manager->audioStreamIndex(), std::optional<int>(1));
        QCOMPARE(rig.manager->subtitleStreamIndex(), std::optional<int>(-1));

        // The audio picked is the one already playing. The memory must still hear of it, since a
        // viewer confirming a track is a choice worth remembering.
        awaitTask(rig.manager->changeAudioTrack(1));
        awaitTask(rig.manager->disableSubtitles());
        const QString movie = QString::fromLatin1(kMovie);
        // One entry each: the streams chosen by the memory at the start are not told back to it as
        // picks of the viewer.
        QCOMPARE(memory->audioPicks, (QList<std::pair<QString, int>>{{movie, 1}}));
        QCOMPARE(memory->subtitlePicks, (QList<std::pair<QString, int>>{{movie, -1}}));

        rig.manager->setTrackMemory(nullptr);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        // With the memory removed, the server's default subtitle 3 plays, so neither the memory's
        // old answer nor the earlier switch-off carries over into a new list.
        QCOMPARE(rig.manager->subtitleStreamIndex(), std::optional<int>(3));
    }

    // The server's streams reach the resolution, the track memory and the
    // remembered choice as records read once from the answer: the type read
    // without case, the gain of the first audio stream that has one, an
    // entry of the wrong kind of value read as missing.
    void streamsArriveAsRecords()
    {
        Rig rig(FakeFlavour::emby);
        auto memory = std::make_shared<FakeTrackMemory>();
        rig.manager->setTrackMemory(memory);
        json source = transcodingSource();
        // Each odd value has its check below: "audio" in lower case still counts as audio, the
        // text "six" leaves channels empty, and the number 7 as a language is kept as the text
        // "7".
        source["MediaStreams"] = json::array(
            {{{"Index", 0}, {"Type", "Video"}, {"Codec", "hevc"}, {"VideoRangeType", "HDR10"}},
             {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "eng"}, {"DisplayTitle", "English"}},
             {{"Index", 2}, {"Type", "audio"}, {"Codec", "ac3"}, {"Language", "fre"}, {"DisplayTitle", "Francais"},
              {"NormalizationGain", -4.5}, {"Channels", "six"}},
             {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "srt"}, {"Language", 7}, {"IsForced", true}}});
        rig.answerInfoWith(source);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        const std::optional<StreamResolutionResult> &resolution = rig.manager->currentResolution();
        QVERIFY(resolution);
        QCOMPARE(resolution->mediaStreams.size(), std::size_t(4));
        QCOMPARE(resolution->mediaStreams[0].videoRangeType, QStringLiteral("HDR10"));
        QCOMPARE(resolution->mediaType, MediaKind::video);
        // The first audio stream has no gain, so the -4.5 of the second is used; looking only at
        // the first stream would lose it.
        QCOMPARE(resolution->normalizationGainDb, std::optional<double>(-4.5));
        QCOMPARE(resolution->mediaStreams[2].channels, std::nullopt);
        QCOMPARE(memory->startAudio.size(), std::size_t(2));
        QCOMPARE(memory->startAudio[1].codec, QStringLiteral("ac3"));
        QCOMPARE(memory->startSubtitles.size(), std::size_t(1));
        QCOMPARE(memory->startSubtitles[0].language, QStringLiteral("7"));
        QVERIFY(memory->startSubtitles[0].isForced);

        awaitTask(rig.manager->changeAudioTrack(2));
        // The records given with a pick equal those given at the start, so a memory can compare
        // streams between the two calls.
        QCOMPARE(memory->pickedFrom, memory->startAudio);
        // Language and title are remembered beside the index, taken from the picked record: stream
        // 2 is "fre" and "Francais".
        QCOMPARE(rig.manager->rememberedTracks().audioLanguage, std::optional<QString>(QStringLiteral("fre")));
        QCOMPARE(rig.manager->rememberedTracks().audioTitle, std::optional<QString>(QStringLiteral("Francais")));
        awaitTask(rig.manager->changeSubtitleTrack(3));
        QCOMPARE(memory->pickedFrom, memory->startSubtitles);
        QCOMPARE(rig.manager->rememberedTracks().subtitleLanguage, std::optional<QString>(QStringLiteral("7")));
    }

    void progressAndStop_data() { flavours(); }

    void progressAndStop()
    {
        QFETCH(FakeFlavour, flavour);
        Rig rig(flavour);
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        QSignalSpy positions(&rig.manager->state(), &PlayerState::positionChanged);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        // 140 is out of range and is held at 100. The second report then replaces both values, and
        // the progress body below must carry that later pair.
        rig.manager->reportVolumeState(true, 140);
        QCOMPARE(rig.manager->volume(), 100);
        rig.manager->reportVolumeState(false, 35);
        QCOMPARE(rig.backend->volume(), 35);

        positions.clear();
        // 4800 ms hold 24 steps of 200 ms; asking for 20 leaves some room. The time also stops 200
        // ms short of the 5 s progress interval, so no progress report may exist yet.
        rig.clock->advance(4800);
        QVERIFY(positions.count() >= 20); // every 200 ms while playing
        QCOMPARE(rig.reports("progress").size(), 0);
        // Reaches exactly 5000 ms, where the first progress report is due. The next advance of
        // 5000 gives the second and no more.
        rig.clock->advance(200);
        QVERIFY(Rig::waitFor([&] { return rig.reports("progress").size() == 1; }));
        rig.clock->advance(5000);
        QVERIFY(Rig::waitFor([&] { return rig.reports("progress").size() == 2; }));
        const json progress = json::parse(rig.reports("progress").last().body.toStdString());
        QCOMPARE(progress.value("VolumeLevel", 0), 35);
        QCOMPARE(progress.value("IsMuted", true), false);
        QCOMPARE(progress.value("IsPaused", true), false);
        // The clock stands at 10000 ms, and the position may lag by one 200 ms step, hence 9800.
        QVERIFY(progress.value("PositionTicks", qint64(0)) >= qint64(9800) * 10000);

        // A seek shows at once.
        awaitTask(rig.manager->seekTo(120000));
        QCOMPARE(rig.manager->state().positionMs(), 120000);

        awaitTask(rig.manager->stop());
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        const json stopped = json::parse(rig.reports("stopped").first().body.toStdString());
        // The clock has not moved since the seek, so the stop must report the sought position,
        // 120000 ms or 1200000000 ticks, and not the roughly 10 s played before it.
        QCOMPARE(stopped.value("PositionTicks", qint64(0)), qint64(120000) * 10000);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(rig.manager->queue().size(), 0);
        QVERIFY(!rig.manager->currentResolution());
        QVERIFY(!rig.manager->state().isPlaying());
        // No more reports once stopped; a second stop ends no second session.
        rig.clock->advance(20000);
        // Stopping with nothing playing is allowed and has no effect. The advance before it would
        // have brought several progress reports had the timer kept running.
        awaitTask(rig.manager->stop());
        QCOMPARE(rig.reports("progress").size(), 2);
        QCOMPARE(ended.count(), 1);
    }

    void startupFailureDecisions_data()
    {
        QTest::addColumn<QString>("hook");   // none, retry, abort, throws
        QTest::addColumn<bool>("transcodingAllowed");
        QTest::addColumn<bool>("startAsTranscode");
        QTest::addColumn<bool>("localFile");
        QTest::addColumn<int>("failures");   // opens that fail
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("hookCalls");
        QTest::addColumn<QString>("finalPhase");
        QTest::addColumn<bool>("aborted");

        // Without a hook the default answer to a failed direct play is one more try as a
        // transcode: one failure, two opens.
        QTest::newRow("no hook retries as transcode") << "none" << true << false << false << 1 << 2 << 0 << "ready" << false;
        QTest::newRow("hook retries") << "retry" << true << false << false << 1 << 2 << 1 << "ready" << false;
        QTest::newRow("hook aborts") << "abort" << true << false << false << 1 << 1 << 1 << "failed" << true;
        QTest::newRow("failing hook retries") << "throws" << true << false << false << 1 << 2 << 1 << "ready" << false;
        // The second failure is that of a transcode, for which there is no further fallback. So
        // the hook is asked once and there is no third open.
        QTest::newRow("retry fails as well") << "retry" << true << false << false << 2 << 2 << 1 << "failed" << false;
        // In this row and the two after it a retry as a transcode is not possible or would change
        // nothing, so the hook is not asked at all and the first failure is final.
        QTest::newRow("no transcoding allowed") << "retry" << false << false << false << 1 << 1 << 0 << "failed" << false;
        QTest::newRow("already a transcode") << "retry" << true << true << false << 1 << 1 << 0 << "failed" << false;
        QTest::newRow("local file") << "retry" << true << false << true << 1 << 1 << 0 << "failed" << false;
    }

    void startupFailureDecisions()
    {
        QFETCH(QString, hook);
        QFETCH(bool, transcodingAllowed);
        QFETCH(bool, startAsTranscode);
        QFETCH(bool, localFile);
        QFETCH(int, failures);
        QFETCH(int, opens);
        QFETCH(int, hookCalls);
        QFETCH(QString, finalPhase);
        QFETCH(bool, aborted);

        Rig rig(FakeFlavour::jellyfin);
        rig.answerInfoWith(transcodingSource());
        // Puts the local-file resolver around the server's one and keeps the server's reporter, so
        // the item counts as a local file while reports go out as usual.
        if (localFile)
            rig.manager->setStreamResolver(std::make_shared<LocalFileResolver>(createServerPlaybackPair(rig.client).first),
                                           createServerPlaybackPair(rig.client).second);
        // Each scripted outcome is used up by one open, so this fails exactly the first opens and
        // lets later ones succeed.
        for (int i = 0; i < failures; ++i)
            rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("decoder error"));
        int calls = 0;
        PlayOptions o;
        if (hook != QLatin1String("none")) {
            o.startupFailure = [&](PlaybackStartupFailureContext context)
                -> QCoro::Task<PlaybackStartupRecoveryDecision> {
                ++calls;
                // The hook is to be asked about the direct attempt, with the engine's own message.
                // An exception here would be taken for a failing hook and retried, so a wrong
                // context ends the program instead.
                if (context.result.playMethod == StreamPlayMethod::transcode || context.message != QLatin1String("decoder error"))
                    qFatal("unexpected context");
                if (hook == QLatin1String("throws"))
                    throw std::runtime_error("hook broke");
                co_return hook == QLatin1String("abort") ? PlaybackStartupRecoveryDecision::abortPlayback
                                                         : PlaybackStartupRecoveryDecision::retryWithTranscode;
            };
        }
        o.methods.transcoding = transcodingAllowed;
        o.methods.directPlay = !startAsTranscode;
        o.methods.directStream = !startAsTranscode;
        o.startPositionMs = 30000;
        bool threw = false;
        // Only an abort by the hook leaves playItems as an exception. A start that simply fails
        // returns normally and shows in the phase, so callers need both checks.
        try {
            awaitTask(rig.manager->playItems({rig.item(kMovie)}, o));
        } catch (const PlayStartCancelled &) {
            threw = true;
        }
        QCOMPARE(threw, aborted);
        QCOMPARE(calls, hookCalls);
        QCOMPARE(rig.backend->opens.size(), opens);
        QCOMPARE(bringupPhaseName(rig.manager->bringupState().phase), finalPhase);
        if (aborted)
            QVERIFY(rig.manager->bringupState().cancelled);
        // Two opens mean that the fallback ran. Its request must turn both direct methods off, or
        // the server could offer the stream that has just failed.
        if (opens == 2) {
            // The same item at the same position, direct play and direct stream off.
            const json retry = rig.infoRequests().last().json();
            QCOMPARE(retry.value("EnableDirectPlay", true), false);
            QCOMPARE(retry.value("EnableDirectStream", true), false);
            QCOMPARE(rig.backend->opens.last().startMs, 30000);
            QVERIFY(rig.backend->opens.last().url.contains(QLatin1String("master.m3u8")));
            QVERIFY(!rig.backend->opens.last().url.contains(QLatin1String("secret-token")));
            // Each attempt has its own number.
            QCOMPARE(rig.manager->bringupState().attempt, 2);
        }
        // The play-method name stays on the final state.
        QVERIFY(!rig.manager->bringupState().playMethod.isEmpty());
        // The start report is not waited for.
        QVERIFY(Rig::waitFor([&] { return !rig.manager->reportOutbox().sending(); }));
        // A failed attempt reports no start, and a start that came up on the second attempt
        // reports one, not two.
        QCOMPARE(rig.reports("start").size(), finalPhase == QLatin1String("ready") ? 1 : 0);
    }

    // Retry after a failed start (the engine's or the server's) starts the
    // entry as that start would have: at its position, with its tracks and
    // version; the failure itself reported nothing, so the server keeps the
    // saved position. A start that did not fail starts again from 0.
    void retryStartsAsTheFailedStart_data()
    {
        // Both rows must end alike: it makes no difference to the retry whether the resolution was
        // there when the start failed or was never received.
        QTest::addColumn<bool>("engineFails");
        QTest::newRow("the engine failed") << true;
        QTest::newRow("the server failed") << false;
    }
    void retryStartsAsTheFailedStart()
    {
        QFETCH(bool, engineFails);
        Rig rig(FakeFlavour::jellyfin);
        rig.answerInfoWith(transcodingSource());
        // Either fault hits a single request or open, so the retry afterwards meets a working
        // engine and server.
        if (engineFails)
            rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("decoder error"));
        else
            rig.server.http().addFault("POST", QStringLiteral("/PlaybackInfo$"), FakeResponse::text("down", 503), 1);
        PlayOptions o;
        o.startPositionMs = 30000;
        o.audioStreamIndex = 1;
        o.subtitleStreamIndex = 3;
        o.mediaSourceId = QStringLiteral("src-1");
        // Keeps the manager from retrying as a transcode by itself, which would bring the item up
        // before retryFailedStart() is tested.
        o.methods.transcoding = false;
        awaitTask(rig.manager->playItems({rig.item(kMovie)}, o));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::failed);
        QVERIFY(Rig::waitFor([&] { return !rig.manager->reportOutbox().sending(); }));
        // No report of any kind: a stop report for an item that did not play would overwrite the
        // position saved on the server.
        QCOMPARE(rig.server.playbackReports().size(), 0);

        awaitTask(rig.manager->retryFailedStart());
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.backend->opens.last().startMs, 30000);
        const json asked = rig.infoRequests().last().json();
        QCOMPARE(asked.value("StartTimeTicks", qint64(0)), qint64(30000) * 10000);
        // The fallbacks in these reads match none of the expected values, so a retry that forgot a
        // track or the version fails here.
        QCOMPARE(asked.value("AudioStreamIndex", -1), 1);
        QCOMPARE(asked.value("SubtitleStreamIndex", -1), 3);
        QCOMPARE(asked.value("MediaSourceId", ""), std::string("src-1"));
        QCOMPARE(rig.manager->audioStreamIndex(), std::optional<int>(1));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        QCOMPARE(json::parse(rig.reports("start").first().body.toStdString()).value("PositionTicks", qint64(0)),
                 qint64(30000) * 10000);
        QCOMPARE(rig.reports("stopped").size(), 0);

        // Up now: a retry asked again is a start from the beginning.
        awaitTask(rig.manager->retryFailedStart());
        // The remembered start options belong to the failed start only; once the item is up they
        // no longer apply.
        QCOMPARE(rig.backend->opens.last().startMs, 0);
    }

    void switchesRunOneAtATime()
    {
        Rig rig(FakeFlavour::emby);
        rig.answerInfoWith(transcodingSource());
        PlayOptions o;
        // With both direct methods off the server has to transcode. There an audio switch cannot
        // be done inside the engine and needs a new stream, which makes it slow enough for a
        // second switch to overlap.
        o.methods.directPlay = false;
        o.methods.directStream = false;
        awaitTask(rig.manager->playItems({rig.item(kMovie)}, o));
        QCOMPARE(rig.manager->currentResolution()->playMethod, StreamPlayMethod::transcode);
        const std::optional<int> subtitleBefore = rig.manager->subtitleStreamIndex();

        // An audio switch on a transcode resolves again; a subtitle refresh
        // asked meanwhile waits until that re-resolve is up.
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        // One held open for each of the two switches, so each stays pending until the test
        // releases it.
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        bool audioDone = false;
        bool subtitleDone = false;
        // Both switches are started without waiting. The second must queue behind the first; if
        // they ran together, two resolves would race and the later answer would win by chance.
        markWhenDone(rig.manager->changeAudioTrack(1), &audioDone);
        markWhenDone(rig.manager->changeSubtitleTrack(3, true), &subtitleDone);
        QCOMPARE(rig.manager->subtitleStreamIndex(), subtitleBefore);
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 2; }));
        // Two requests so far, the start and the audio switch: the subtitle switch has not yet
        // asked the server anything.
        QCOMPARE(rig.infoRequests().size(), 2);
        QCOMPARE(rig.manager->subtitleStreamIndex(), subtitleBefore);
        rig.backend->finishLoading();
        QVERIFY(Rig::waitFor([&] { return audioDone; }));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);

        // Only after the audio switch is up does the subtitle switch open its own stream, the
        // third in all.
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 3; }));
        QVERIFY(!subtitleDone);
        rig.backend->finishLoading();
        QVERIFY(Rig::waitFor([&] { return subtitleDone; }));

        // Each re-resolve came up in turn, the second with both choices.
        QList<int> ready;
        // A ready state without an attempt number would enter the list as 0 and break the
        // comparison, so the numbering is checked along with the order.
        for (const PlaybackBringupState &s : rig.phases)
            if (s.phase == PlaybackBringupPhase::ready)
                ready << s.attempt.value_or(0);
        QCOMPARE(ready, QList<int>({1, 2, 3}));
        // The last request carries both picks. A subtitle switch built from the state before the
        // audio switch would have lost audio 1.
        const json last = rig.infoRequests().last().json();
        QCOMPARE(last.value("AudioStreamIndex", -1), 1);
        QCOMPARE(last.value("SubtitleStreamIndex", -1), 3);
        QCOMPARE(rig.manager->subtitleStreamIndex(), 3);
    }

    void prerollDoesNotConsumeTheHook()
    {
        Rig rig(FakeFlavour::jellyfin);
        rig.answerInfoWith(transcodingSource());
        // Outcomes are used in order, one per open. The pre-roll's failure moves on to the film
        // without a transcode try; otherwise that try would take the second scripted failure and
        // the film would not fail.
        rig.backend->script(FakePlayerBackend::Outcome::fail); // the pre-roll
        rig.backend->script(FakePlayerBackend::Outcome::fail); // the start item's first try
        int calls = 0;
        PlayOptions options;
        options.startupFailure = [&](PlaybackStartupFailureContext) -> QCoro::Task<PlaybackStartupRecoveryDecision> {
            ++calls;
            co_return PlaybackStartupRecoveryDecision::retryWithTranscode;
        };
        const QueueEntry preroll = rig.item(QStringLiteral("trailer-1"), {{"__velkoraIsPreroll", true}});
        awaitTask(rig.manager->playItems({preroll, rig.item(kMovie)}, options));
        // One call for two failures: the hook answers for the start item only. Spending it on the
        // pre-roll would leave the film's failure without an answer.
        QCOMPARE(calls, 1);
        QCOMPARE(rig.manager->queue().currentIndex(), 1);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.manager->lastStartedItem()->id(), QString::fromLatin1(kMovie));
    }

    // A start's answer to a failed start is its own: a list started while an
    // earlier one's pre-roll plays is retried as a transcode without asking
    // the earlier start.
    void startupAnswerBelongsToItsStart()
    {
        Rig rig(FakeFlavour::jellyfin);
        rig.answerInfoWith(transcodingSource());
        int calls = 0;
        PlayOptions first;
        first.startupFailure = [&](PlaybackStartupFailureContext) -> QCoro::Task<PlaybackStartupRecoveryDecision> {
            ++calls;
            co_return PlaybackStartupRecoveryDecision::abortPlayback;
        };
        const QueueEntry preroll = rig.item(QStringLiteral("trailer-1"), {{"__velkoraIsPreroll", true}});
        awaitTask(rig.manager->playItems({preroll, rig.item(kMovie)}, first));
        // The first start is not over yet, as its film still waits with the aborting hook
        // attached. That is the state in which a second list could pick up the wrong hook.
        QCOMPARE(rig.manager->queue().currentIndex(), 0); // the pre-roll plays; the film waits
        rig.backend->script(FakePlayerBackend::Outcome::fail); // the second list's first try
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        // Had the older hook been asked, it would have aborted and playItems would have thrown;
        // the second list gets the default, a transcode.
        QCOMPARE(calls, 0);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.manager->currentResolution()->playMethod, StreamPlayMethod::transcode);
    }

    void nextUpHold_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::newRow("advances") << false;
        QTest::newRow("held") << true;
    }

    void nextUpHold()
    {
        QFETCH(bool, hold);
        Rig rig(FakeFlavour::emby);
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        const QStringList episodes = rig.server.itemIds(QStringLiteral("Episode"));
        awaitTask(rig.manager->playItems({rig.item(episodes[0]), rig.item(episodes[1])}));
        rig.manager->setNextUpHold(hold);
        // The position the next entry's start shows from its first step on.
        std::optional<qint64> nextStartsAt;
        // Connected after the first episode is up, so it sees the states of the change to the
        // second one. Only the first state naming that episode is recorded, as later ones could
        // hide a position corrected too late.
        connect(rig.manager.get(), &PlaybackManager::bringupStateChanged, this,
                [&](const PlaybackBringupState &s) {
                    if (!nextStartsAt && s.itemId == episodes[1])
                        nextStartsAt = rig.manager->state().positionMs();
                });
        // Puts the position near the end, so a next entry that showed the old position in its
        // first step would give a large number instead of 0.
        rig.manager->state().setPosition(rig.manager->state().durationMs() - 500);
        rig.backend->complete();
        // The finished episode is reported as stopped in both rows; holding delays the next entry,
        // not the report.
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        if (hold) {
            QCOMPARE(rig.manager->queue().currentIndex(), 0);
            QCOMPARE(rig.manager->queue().size(), 2);
            // Held, the queue stays on the finished entry and no second stream is opened. The
            // session is still open, although the finished item's resolution is already dropped.
            QCOMPARE(rig.backend->opens.size(), 1);
            QCOMPARE(ended.count(), 0);
            QVERIFY(!rig.manager->currentResolution());
            // The last frame stays on the engine while next-up shows.
            QVERIFY(rig.manager->heldAtEnd());
            QCOMPARE(rig.backend->log.filter(QStringLiteral("stop")).size(), 0);
            // Next-up dismissed after that end: the session ends, the engine stops.
            rig.manager->releaseNextUpHold();
            QCOMPARE(ended.count(), 1);
            QVERIFY(!rig.manager->heldAtEnd());
            QCOMPARE(rig.backend->log.last(), QStringLiteral("stop"));
            QCOMPARE(rig.manager->queue().size(), 0);
            // The release ends the session without a second stop report, since the episode was
            // reported when it finished.
            QCOMPARE(rig.reports("stopped").size(), 1);
            return;
        }
        QVERIFY(Rig::waitFor([&] { return rig.manager->bringupState().phase == PlaybackBringupPhase::ready
                                       && rig.backend->opens.size() == 2; }));
        QCOMPARE(rig.manager->queue().currentIndex(), 1);
        QCOMPARE(rig.manager->bringupState().itemId, episodes[1]);
        // The position is back at 0 before the first state of the next entry is sent, so a
        // listener does not see the new title with the old time.
        QCOMPARE(nextStartsAt, std::optional<qint64>(0));
        QCOMPARE(ended.count(), 0);
        // The end of the last entry ends the session once.
        rig.backend->complete();
        QVERIFY(Rig::waitFor([&] { return ended.count() == 1; }));
        QCOMPARE(rig.manager->queue().size(), 0);
    }

    // The engine gives up after the item was up: a film stops with a stop
    // report at its last position and a failed state, keeping queue and
    // session; a pre-roll moves on; a live channel goes into recovery.
    void failureWhilePlaying_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("first");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby})
            QTest::addRow("%s film", qPrintable(flavourName(f))) << f << "film";
        QTest::newRow("pre-roll") << FakeFlavour::jellyfin << "preroll";
        QTest::newRow("live") << FakeFlavour::jellyfin << "live";
    }

    void failureWhilePlaying()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, first);
        Rig rig(flavour);
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        QueueEntry head = rig.item(kMovie);
        if (first == QLatin1String("preroll")) {
            rig.answerInfoWith(transcodingSource());
            head = rig.item(QStringLiteral("trailer-1"), {{"__velkoraIsPreroll", true}});
        }
        if (first == QLatin1String("live")) {
            rig.answerInfoWith(transcodingSource(QStringLiteral("live-1")));
            // The type TvChannel and the live stream id make this a live item. It is a raw map, so
            // the entry has to be recognised as live from its data alone.
            head = QueueEntry::itemMap({{"Id", kMovie}, {"Type", "TvChannel"}});
        }
        const QString second = rig.idOf("Episode");
        awaitTask(rig.manager->playItems({head, rig.item(second)}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.manager->queue().currentIndex(), 0);
        // 7 s give one progress report, at 5 s, and a position clearly away from 0, so a reopening
        // at the start of the film would be noticed.
        rig.clock->advance(7000);
        QVERIFY(Rig::waitFor([&] { return rig.reports("progress").size() == 1; }));

        rig.backend->failLoading(QStringLiteral("stream lost"));
        // A lost channel is opened again in place: two opens and the same queue entry. The episode
        // behind it must not start.
        if (first == QLatin1String("live")) {
            QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 2
                                           && rig.manager->bringupState().phase == PlaybackBringupPhase::ready; }));
            QCOMPARE(rig.manager->queue().currentIndex(), 0);
            return;
        }
        if (first == QLatin1String("preroll")) {
            QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 2
                                           && rig.manager->bringupState().phase == PlaybackBringupPhase::ready; }));
            QCOMPARE(rig.manager->queue().currentIndex(), 1);
            QCOMPARE(rig.manager->bringupState().itemId, second);
            return;
        }
        // The film is opened again where it stopped, with no stop report between.
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 2
                                       && rig.manager->bringupState().phase == PlaybackBringupPhase::ready; }));
        // 7000 ms played less one 200 ms step of the position timer. The same margin is used for
        // the stop report further down.
        QVERIFY(rig.backend->opens[1].startMs >= 6800);
        QCOMPARE(rig.manager->queue().currentIndex(), 0);
        QVERIFY(Rig::waitFor([&] { return !rig.manager->streamStalled(); }));
        QVERIFY(rig.reports("stopped").isEmpty());
        // Lost again before it played on: it fails there.
        rig.backend->failLoading(QStringLiteral("stream lost"));
        // The film gets one reopening per loss only if it has played on since. This second loss
        // follows directly, so it is final and an endless loop of reopenings is avoided.
        QVERIFY(Rig::waitFor([&] { return rig.manager->bringupState().phase == PlaybackBringupPhase::failed; }));
        const PlaybackBringupState state = rig.manager->bringupState();
        QCOMPARE(state.message, QStringLiteral("stream lost"));
        QCOMPARE(state.itemId, QString::fromLatin1(kMovie));
        QCOMPARE(state.attempt, std::optional<int>(2));
        QVERIFY(!state.playMethod.isEmpty());
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        const json stopped = json::parse(rig.reports("stopped").first().body.toStdString());
        QVERIFY(stopped.value("PositionTicks", qint64(0)) >= qint64(6800) * 10000);
        QCOMPARE(rig.manager->queue().currentIndex(), 0);
        // A failure is not the end of the session: queue, index and session stay, which is what
        // allows playFromQueue(0) below to start the film again.
        QCOMPARE(rig.manager->queue().size(), 2);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(rig.backend->opens.size(), 2);
        QVERIFY(!rig.manager->currentResolution());
        QVERIFY(!rig.manager->state().isPlaying());
        // Nothing more is reported for the failed item.
        rig.clock->advance(20000);
        QCOMPARE(rig.reports("progress").size(), 1);
        // The viewer may start it again.
        awaitTask(rig.manager->playFromQueue(0));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
    }

    // No sound device, found only once the film was up (the engine opened
    // the stream first): the film fails with that said, and is not opened
    // again, which would play on no sound device either; no stall or lost
    // stream is told.
    void noSoundDeviceWhilePlayingFails()
    {
        Rig rig(FakeFlavour::jellyfin);
        const AppLocalizations l10n = english();
        rig.makeManager({.failureWords = std::make_shared<PlaybackFailureText>(&l10n)});
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        // Switched on only after the item is ready, so the start itself succeeds and the failure
        // takes the path of a stream lost while playing.
        rig.backend->noSound = true;
        rig.backend->failLoading(QStringLiteral("audio output initialization failed"));
        QVERIFY(Rig::waitFor([&] { return rig.manager->bringupState().phase == PlaybackBringupPhase::failed; }));
        QCOMPARE(rig.manager->bringupState().message, l10n.playbackNoSoundDevice());
        QCOMPARE(rig.manager->bringupState().itemId, QString::fromLatin1(kMovie));
        // Runs past the delay after which a lost stream would be reopened. Checking at once would
        // pass even if a reopening were still pending.
        rig.clock->advance(PlaybackManager::kStreamReopenMs + 1000);
        QCOMPARE(rig.backend->opens.size(), 1);
        QVERIFY(!rig.manager->streamStalled());
        QVERIFY(!rig.manager->streamLost());
        QVERIFY(!rig.manager->state().isPlaying());
    }

    // A film's stream ends at 40 % while its server is away: no stop report,
    // the stall is said and tries go on after waits; the server back 10 s
    // later, the film plays on from 40 %, at the next try or at once by a
    // retry; the stop later reports the position really reached.
    void lostStreamWaitsForTheServer_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("byRetry");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            QTest::addRow("%s by itself", qPrintable(flavourName(f))) << f << false;
            QTest::addRow("%s by retry", qPrintable(flavourName(f))) << f << true;
        }
    }
    void lostStreamWaitsForTheServer()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, byRetry);
        Rig rig(flavour);
        // 100'000 ms times 10000 gives a run time of 100 s, which makes the end at 40000 ms fall
        // at 40 %.
        awaitTask(rig.manager->playItems({rig.item(kMovie, {{"RunTimeTicks", qint64(100'000) * 10000}})}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        // The start report has to be through before the server goes away. One still in the outbox
        // would be sent later and upset the count of start reports below.
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1 && !rig.manager->reportOutbox().sending(); }));
        rig.clock->advance(40000);
        // The port is kept so that the server can come back at the same address; the client knows
        // only that one.
        const quint16 port = rig.server.http().port();
        rig.server.http().stop();
        // The engine says the stream completed, but at 40 s of 100 s. An end this early is taken
        // as a lost stream, not as a film watched to its end, so no stop report follows.
        rig.backend->complete(40000);
        // True between tries. A stall alone does not show it, since a try that is resolving leaves
        // the manager stalled as well.
        auto settled = [&] { return !isInProgress(rig.manager->bringupState().phase); };
        QVERIFY(Rig::waitFor([&] { return rig.manager->streamStalled() && settled(); }));
        // Twenty steps of 500 ms. After each the test lets a try begun by the clock fail over the
        // network before time moves on; one jump of 10 s would not let the tries follow each other
        // as they do in use.
        for (int waited = 0; waited < 10000; waited += 500) {
            rig.clock->advance(500);
            QVERIFY(Rig::waitFor(settled));
        }
        QVERIFY(rig.manager->streamStalled());
        QVERIFY(!rig.manager->streamLost());
        // Still the first open: with the server away the tries fail before the engine is given a
        // stream. The position shown stays at 40 s meanwhile.
        QCOMPARE(rig.backend->opens.size(), 1);
        QCOMPARE(rig.manager->state().positionMs(), qint64(40000));
        QVERIFY(rig.server.http().listen(port));
        QVERIFY(rig.reports("stopped").isEmpty());

        // The retry goes ahead without the clock moving, so it does not depend on the current
        // wait. The other row advances by the cap on the waits, after which the next try must have
        // come.
        if (byRetry)
            awaitTask(rig.manager->retryLostStream());
        else
            rig.clock->advance(PlaybackManager::kStreamRetryCapMs);
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 2
                                       && rig.manager->bringupState().phase == PlaybackBringupPhase::ready; }));
        QCOMPARE(rig.backend->opens[1].startMs, qint64(40000));
        QVERIFY(!rig.manager->streamStalled());
        QVERIFY(rig.manager->state().isPlaying());
        // The reopened stream is reported as a new start, with no stop report between the two.
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 2; }));
        QVERIFY(rig.reports("stopped").isEmpty());

        rig.clock->advance(3000);
        awaitTask(rig.manager->stop());
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        const json stopped = json::parse(rig.reports("stopped").first().body.toStdString());
        // 40000 ms before the loss plus 3000 ms after it. The time spent waiting for the server is
        // not counted.
        QCOMPARE(stopped.value("PositionTicks", qint64(0)), qint64(43000) * 10000);
    }

    // The server answers and the stream still does not open: the item fails
    // at 40 %, reported there, its picture kept (paused, not stopped); a
    // retry opens it there again as a new play.
    void lostStreamOpensAgainByRetry()
    {
        Rig rig(FakeFlavour::jellyfin);
        awaitTask(rig.manager->playItems({rig.item(kMovie, {{"RunTimeTicks", qint64(100'000) * 10000}})}));
        rig.clock->advance(40000);
        // The server stays up in this test and only the reopening fails in the engine. That is
        // what makes the loss final here, in contrast to the waiting tries of the test above.
        rig.backend->script(FakePlayerBackend::Outcome::fail);
        rig.backend->complete(40000);
        QVERIFY(Rig::waitFor([&] { return rig.manager->streamLost(); }));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::failed);
        QVERIFY(!rig.manager->streamStalled());
        // Paused as the last engine call: a stop would clear the picture that stays on screen
        // while the viewer decides.
        QCOMPARE(rig.backend->log.last(), QStringLiteral("pause"));
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));
        const json stopped = json::parse(rig.reports("stopped").first().body.toStdString());
        QCOMPARE(stopped.value("PositionTicks", qint64(0)), qint64(40000) * 10000);
        QCOMPARE(rig.manager->queue().size(), 1);

        awaitTask(rig.manager->retryLostStream());
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QVERIFY(!rig.manager->streamLost());
        // Three opens: the start, the reopening that failed and the retry.
        QCOMPARE(rig.backend->opens.size(), 3);
        QCOMPARE(rig.backend->opens.last().startMs, qint64(40000));
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 2; }));
        // Leaving a lost item stops the engine.
        rig.backend->script(FakePlayerBackend::Outcome::fail);
        rig.backend->complete(41000);
        QVERIFY(Rig::waitFor([&] { return rig.manager->streamLost(); }));
        // The item was already reported when it was lost a second time, so leaving it only has to
        // stop the paused engine; the count of stop reports ends at two, one per loss.
        awaitTask(rig.manager->stop(false));
        QVERIFY(!rig.manager->streamLost());
        QCOMPARE(rig.backend->log.last(), QStringLiteral("stop"));
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 2; }));
    }

    void liveRecovery_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<qint64>("stallMs");
        QTest::addColumn<QString>("code");
        // The two stalls have separate limits and separate codes: a position that stands still,
        // and an engine that keeps saying it is buffering.
        QTest::newRow("position stall") << "position" << PlaybackManager::kLivePositionStallMs << "live-stream-lost";
        QTest::newRow("cache stall") << "cache" << PlaybackManager::kLiveCacheStallMs << "stream-starved";
    }

    void liveRecovery()
    {
        QFETCH(QString, stall);
        QFETCH(qint64, stallMs);
        QFETCH(QString, code);
        Rig rig(FakeFlavour::jellyfin);
        rig.answerInfoWith(transcodingSource(QStringLiteral("live-1")));
        QList<std::optional<LiveRecoveryStatus>> statuses;
        connect(rig.manager.get(), &PlaybackManager::liveRecoveryStatusChanged, this,
                [&](std::optional<LiveRecoveryStatus> s) { statuses << s; });
        // The run time in the item is there to be ignored: a channel shows a duration of 0,
        // whatever its data says.
        const QueueEntry channel = QueueEntry::itemMap({{"Id", kMovie}, {"Type", "TvChannel"}, {"RunTimeTicks", 100}});
        awaitTask(rig.manager->playItems({channel}));
        QCOMPARE(rig.manager->state().durationMs(), 0);

        // Brings on the stall of the row and stops 400 ms before its limit. The 800 ms added by
        // the callers end 400 ms past it, so both sides of the limit are tested with room for the
        // timer's step.
        auto stallOnce = [&]() {
            if (stall == QLatin1String("position"))
                rig.backend->freezePosition(true);
            else
                rig.backend->setBufferingFlag(true);
            rig.clock->advance(stallMs - 400);
        };
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const int opens = rig.backend->opens.size();
            stallOnce();
            QCOMPARE(rig.backend->opens.size(), opens); // not yet
            rig.clock->advance(800);
            // Each recovery sends two states, one when it begins and an empty one when it ends.
            // For attempt 2 they are statuses[2] and statuses[3], and the size must be 4.
            QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == opens + 1 && statuses.size() == attempt * 2; }));
            QCOMPARE(statuses[attempt * 2 - 2]->attempt, attempt);
            QCOMPARE(statuses[attempt * 2 - 2]->budget, 3);
            QVERIFY(!statuses[attempt * 2 - 1]); // recovered: the status ends
            // The stream has to run again before the next round, or the next stall would already
            // be partly used up.
            rig.backend->freezePosition(false);
            rig.backend->setBufferingFlag(false);
        }
        // The live stream was closed before each new resolve.
        QStringList order;
        for (const FakeRequest &r : rig.server.http().requests())
            if (r.path.endsWith(QLatin1String("/PlaybackInfo")) || r.path.endsWith(QLatin1String("/LiveStreams/Close")))
                order << (r.path.endsWith(QLatin1String("/Close")) ? QStringLiteral("close") : QStringLiteral("info"));
        // The start asks once, then each of the three recoveries closes the old live stream before
        // it asks for a new one. Asking first would hold two live streams on the server at a time.
        QCOMPARE(order, QStringList({"info", "close", "info", "close", "info", "close", "info"}));

        // A fourth stall gives the channel up.
        stallOnce();
        rig.clock->advance(800);
        QVERIFY(Rig::waitFor([&] { return rig.manager->bringupState().phase == PlaybackBringupPhase::failed; }));
        QCOMPARE(rig.manager->bringupState().message, code);
        // Four opens: the start and three recoveries. The budget of 3 is used up, so the fourth
        // stall opens nothing and fails with the code of its kind of stall.
        QCOMPARE(rig.backend->opens.size(), 4);
        QVERIFY(!rig.manager->liveRecoveryStatus());
        QVERIFY(Rig::waitFor([&] { return rig.reports("stopped").size() == 1; }));

        // A viewer's stop abandons a recovery in progress.
        rig.phases.clear();
        awaitTask(rig.manager->playItems({channel}));
        // Holds the recovery's open, so the stop arrives while the recovery is still waiting for
        // the engine.
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        stallOnce();
        rig.clock->advance(800);
        QVERIFY(Rig::waitFor([&] { return rig.manager->liveRecoveryStatus().has_value(); }));
        awaitTask(rig.manager->stop(false));
        QVERIFY(!rig.manager->liveRecoveryStatus());
        // The held open finishes after the stop. That late answer must not bring the abandoned
        // recovery back, so the phase stays idle.
        rig.backend->finishLoading();
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::idle);
    }

    // A stream the engine does not open is told in the catalogue's words,
    // never the engine's; one that never becomes ready fails at the start's
    // limit and the engine lets it go.
    void openFailureIsTold_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("engineAnswers");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            QTest::addRow("%s engine fails", qPrintable(flavourName(f))) << f << true;
            QTest::addRow("%s engine never answers", qPrintable(flavourName(f))) << f << false;
        }
    }
    void openFailureIsTold()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, engineAnswers);
        Rig rig(flavour);
        const AppLocalizations l10n = english();
        rig.makeManager({.failureWords = std::make_shared<PlaybackFailureText>(&l10n)});
        PlayOptions o;
        o.methods.transcoding = false; // no second try as a transcode
        bool done = false;
        if (engineAnswers) {
            // Technical words from the engine that must not reach the viewer; the message compared
            // below is the catalogue's general one.
            rig.backend->script(FakePlayerBackend::Outcome::fail,
                                QStringLiteral("audio output initialization failed (vaapi: libva error)"));
            awaitTask(rig.manager->playItems({rig.item(kMovie)}, o));
            done = true;
        } else {
            rig.backend->script(FakePlayerBackend::Outcome::hold);
            playThenMark(rig.manager.get(), {rig.item(kMovie)}, o, &done);
            QVERIFY(Rig::waitFor([&] { return rig.manager->bringupState().phase == PlaybackBringupPhase::waitingForReady; }));
            // One millisecond short of the limit the start is still pending, and the next one ends
            // it. The wait for waitingForReady before this makes sure the limit is already running
            // when the clock moves.
            rig.clock->advance(PlaybackManager::kOpenLimitMs - 1);
            QVERIFY(!done);
            rig.clock->advance(1);
            QVERIFY(Rig::waitFor([&] { return done; }));
            // Giving up on the start must also stop the engine, which could otherwise finish
            // loading later and play an item shown as failed.
            QVERIFY(!rig.backend->isPlaying());
        }
        const PlaybackBringupState &state = rig.manager->bringupState();
        QCOMPARE(state.phase, PlaybackBringupPhase::failed);
        QCOMPARE(state.message, engineAnswers ? l10n.playbackStartFailed() : l10n.playbackStartTimedOut());
        QCOMPARE(rig.reports("start").size(), 0);
        QVERIFY(!rig.manager->currentResolution());
    }

    void badInputs_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("fault"); // none, errorCode, malformed, status500
        QTest::addColumn<QString>("message");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            const QByteArray n = flavourName(f).toLatin1();
            QTest::addRow("%s unknown item", n.constData()) << f << "0000000000000000000000000000dead" << "none" << "Item not found";
            // "series" stands for the id of the rig's series, filled in by the test since the rig
            // does not exist yet when the rows are made. A series has no media of its own, so
            // there is nothing to play.
            QTest::addRow("%s no media sources", n.constData())
                << f << "series" << "none" << english().playbackNoCompatibleStream();
            QTest::addRow("%s error code", n.constData()) << f << kMovie << "errorCode" << english().playbackNotAllowed();
            QTest::addRow("%s empty sources", n.constData()) << f << kMovie << "noSources" << english().playbackStartFailed();
            // "*" leaves the wording open: the test then only asks that some text was produced and
            // that the manager shows exactly that text.
            QTest::addRow("%s malformed answer", n.constData()) << f << kMovie << "malformed" << "*";
            QTest::addRow("%s server error", n.constData()) << f << kMovie << "status500" << "*";
        }
    }

    void badInputs()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, itemId);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Rig rig(flavour);
        if (itemId == QLatin1String("series"))
            itemId = rig.idOf("Series");
        const QRegularExpression info(QStringLiteral("/PlaybackInfo$"));
        if (fault == QLatin1String("errorCode"))
            rig.server.http().addFault({"POST", info, FakeResponse::json({{"ErrorCode", "NotAllowed"}}), -1});
        else if (fault == QLatin1String("noSources"))
            rig.server.http().addFault({"POST", info, FakeResponse::json({{"MediaSources", json::array()}}), -1});
        else if (fault == QLatin1String("malformed"))
            rig.server.http().addFault({"POST", info, FakeResponse::text("{\"MediaSources\": [", 200, "application/json"), -1});
        else if (fault == QLatin1String("status500"))
            rig.server.http().addFault({"POST", info, FakeResponse::text("boom", 500), -1});
        const AppLocalizations l10n = english();
        // The lambda stores the text and returns it in one step, so the test can compare what was
        // described with what the manager shows.
        QString described;
        rig.makeManager({.failureWords = std::make_shared<FailureWordsOf>(
                             [&](std::exception_ptr e) { return described = describePlaybackFailure(e, l10n); })});

        // An ordinary entry in front of the bad one, so a manager that moved to another entry
        // after the failure would show in the index.
        const QueueEntry other = rig.item(rig.idOf("Movie", 1));
        awaitTask(rig.manager->playItems({other, rig.item(itemId)}, PlayOptions{{.startIndex = 1}}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::failed);
        QVERIFY(!described.isEmpty());
        QCOMPARE(rig.manager->bringupState().message, described);
        if (message != QLatin1String("*"))
            QCOMPARE(described, message);
        // Nothing else moved: the queue as given, no engine, no report.
        QCOMPARE(rig.manager->queue().size(), 2);
        QCOMPARE(rig.manager->queue().currentIndex(), 1);
        QCOMPARE(rig.backend->opens.size(), 0);
        QVERIFY(rig.server.playbackReports().isEmpty());
        QVERIFY(!rig.manager->currentResolution());
        // Bounds the tries: a server that keeps failing may be asked again, but at most three
        // times for one start.
        QVERIFY(rig.infoRequests().size() <= 3);
    }

    // The authorization goes with the stream only to the signed-in server's
    // own origin; a stream address the server names elsewhere gets none.
    void streamCredentialsStayWithTheirOrigin_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("directStreamUrl"); // "{origin}" is the server's
        QTest::addColumn<bool>("authorized");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            // Origin means scheme, host and port together. The rows change one part at a time
            // where they can: another port on the same host, or https on the same host, is already
            // a different origin.
            const QString name = flavourName(f);
            QTest::addRow("%s relative", qPrintable(name)) << f << "/Videos/x/stream.mkv?Static=true" << true;
            QTest::addRow("%s same origin", qPrintable(name)) << f << "{origin}/Videos/x/stream.mkv" << true;
            QTest::addRow("%s another host", qPrintable(name)) << f << "http://media.example.net/Videos/x/stream.mkv" << false;
            QTest::addRow("%s another port", qPrintable(name)) << f << "http://127.0.0.1:9/Videos/x/stream.mkv" << false;
            QTest::addRow("%s https on the server's host", qPrintable(name)) << f << "https://127.0.0.1/stream.mkv" << false;
        }
    }

    void streamCredentialsStayWithTheirOrigin()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, directStreamUrl);
        QFETCH(bool, authorized);
        Rig rig(flavour);
        json item = rig.server.storedItem(QString::fromLatin1(kMovie));
        // Checked before the reference is taken, as the next line needs a first media source to
        // edit.
        QVERIFY(item.contains("MediaSources") && !item["MediaSources"].empty());
        json &source = item["MediaSources"][0];
        // With direct play off and direct stream on, the server's own DirectStreamUrl is the
        // address used; direct play would go by an address built by the client.
        source["SupportsDirectPlay"] = false;
        source["SupportsDirectStream"] = true;
        source["DirectStreamUrl"] = QString(directStreamUrl).replace(QStringLiteral("{origin}"), rig.server.baseUrl()).toStdString();
        rig.server.putItems(json::array({item}));
        // The open is held because only the request handed to the engine matters here; no stream
        // has to be readable at these addresses.
        rig.backend->script(FakePlayerBackend::Outcome::hold);
        bool done = false;
        playThenMark(rig.manager.get(), {rig.item(kMovie)}, PlayOptions{}, &done);
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 1; }));
        const MediaOpenRequest open = rig.backend->opens.first();
        // Makes sure the engine really got the address of the row. Otherwise the header check
        // could pass on some other stream.
        QVERIFY2(open.url.endsWith(QLatin1String("stream.mkv")) || open.url.contains(QLatin1String("Static=true")),
                 qPrintable(open.url));
        QCOMPARE(open.headers.contains(QStringLiteral("Authorization")), authorized);
        // Looks at all headers, so a token sent under a name other than Authorization is caught
        // too.
        for (const QString &value : open.headers)
            QVERIFY(!value.contains(QLatin1String("Token=")) || authorized);
        // The start is brought to its end before the slot returns, because its completion writes
        // to the local done.
        rig.backend->finishLoading();
        QVERIFY(Rig::waitFor([&] { return done; }));
    }

    void deliveredFormat_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("expected"); // container|video|vbr|audio|abr|total, "none" when absent

        QTest::newRow("direct play has none") << "http://h/Videos/1/stream?Static=true" << int(StreamPlayMethod::directPlay) << "none";
        // The total is the sum of both bitrates: 4000000 + 192000 = 4192000.
        QTest::newRow("full transcode") << "http://h/master.m3u8?SegmentContainer=ts&VideoCodec=h264&VideoBitrate=4000000&AudioCodec=aac&AudioBitrate=192000"
                                        << int(StreamPlayMethod::transcode) << "ts|h264|4000000|aac|192000|4192000";
        // Two rules in one row: container is used when SegmentContainer is missing, and keys match
        // in any case. With no video bitrate the total is the audio's 128000 alone.
        QTest::newRow("keys in any case, container fallback") << "http://h/x?container=mp4&audiobitrate=128000"
                                                              << int(StreamPlayMethod::transcode) << "mp4|-|-|-|128000|128000";
        // The cap serves as the total only because neither stream names a bitrate; in the next row
        // a cap of 0 is no bitrate, and the total stays absent.
        QTest::newRow("total from the cap") << "http://h/x?MaxStreamingBitrate=8000000" << int(StreamPlayMethod::transcode)
                                            << "-|-|-|-|-|8000000";
        QTest::newRow("cap below one is ignored") << "http://h/x?MaxStreamingBitrate=0" << int(StreamPlayMethod::transcode)
                                                  << "-|-|-|-|-|-";
    }

    void deliveredFormat()
    {
        QFETCH(QString, url);
        QFETCH(int, method);
        QFETCH(QString, expected);
        // The format is read from the address and the play method alone, so a bare result is
        // enough and no rig is needed.
        StreamResolutionResult r;
        r.streamUrl = url;
        r.playMethod = StreamPlayMethod(method);
        const std::optional<DeliveredFormat> f = r.deliveredFormat();
        if (expected == QLatin1String("none")) {
            QVERIFY(!f);
            return;
        }
        QVERIFY(f);
        // Absent values become "-", which keeps them apart from an empty text or a bitrate of 0 in
        // the joined string.
        auto t = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("-")); };
        auto n = [](const std::optional<std::int64_t> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QCOMPARE(QStringList({t(f->container), t(f->videoCodec), n(f->videoBitrate), t(f->audioCodec), n(f->audioBitrate),
                              n(f->totalBitrate)})
                     .join(QLatin1Char('|')),
                 expected);
    }

    // A new list forgets the chapters of the item played before: Next on the
    // first song goes to the second, not to a chapter time of the film.
    void nextAfterAFilmWithChapters()
    {
        Rig rig(FakeFlavour::jellyfin);
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        // With the film at its start, a Next that still knew these chapters would seek to 60 s
        // instead of moving to the next entry.
        rig.manager->setChapterStarts({60'000, 120'000});
        const QStringList songs = rig.server.itemIds(QStringLiteral("Movie"));
        QVERIFY(songs.size() >= 2);
        // Two library movies passed off as songs by overriding their type, since only the kind of
        // item matters for what Next does.
        awaitTask(rig.manager->playItems({rig.item(songs[0], {{"Type", "Audio"}}), rig.item(songs[1], {{"Type", "Audio"}})}));
        QVERIFY(rig.manager->chapterStarts().isEmpty());
        awaitTask(rig.manager->next());
        // Waits for the index to move; had Next turned into a seek, the queue would stay at 0 and
        // this would fail.
        QVERIFY(Rig::waitFor([&] { return rig.manager->queue().currentIndex() == 1; }));
        QCOMPARE(rig.manager->currentItem()->id(), songs[1]);
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlaybackManager)
#include "test_playback_manager.moc"
