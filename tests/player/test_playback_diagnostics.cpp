// What the player learns about the device and the server around a start: the
// audio capability profile and its cache, the decision record, the measured
// bandwidth and the companion's note on a failed provider stream.
#include "playback/profile/audio_capability_profile.h"
#include "playback/profile/device_profile_builder.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback/services/auto_bitrate_service.h"
#include "playback/services/device_capability_cache.h"
#include "playback/services/playback_failure_lookup.h"
#include "playback_core/playback_manager.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "typed_preference_store/preference_store.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_clock.h"

#include <QTemporaryDir>
#include <QTest>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// Checks what the player knows about the device and server by running the real classes against
// worked inputs and comparing their results. Slots ending in _data fill the table that the slot of
// the same name runs through row by row; decisionRecord and measuredBandwidth instead walk one
// sequence whose steps build on each other. Server calls go through a real client to a fake server
// that the slot starts itself, and time is a fake clock or one fixed instant, so ages and speeds
// come out exact. The declaration lets the profile travel in a QVariant, as a QTest column must.
Q_DECLARE_METATYPE(tarvo::AudioCapabilityProfile)

namespace {

// The token is issued by the same fake server that the client points at, so signed-in requests
// carry one that this server knows. providerFailure takes it away again for its row without a
// token.
std::shared_ptr<JellyfinMediaServerClient> signedInClient(FakeMediaServer &server)
{
    auto client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                              DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
    client->setAccessToken(server.issueToken(server.demoUserId()));
    return client;
}

// A positive ms lies in the past. The caller passes now, so the server's answer and the code under
// test measure from the same instant; the milliseconds stay in the text so that no rounding shifts
// an age.
QString isoAgo(const QDateTime &now, qint64 ms) { return now.addMSecs(-ms).toString(Qt::ISODateWithMs); }

} // namespace

// Holds no members: servers, stores and clocks are locals of the slots, so no test depends on
// another having run first.
class TestPlaybackDiagnostics : public QObject {
    Q_OBJECT

private slots:
    void audioCapabilityProfile_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<AudioCapabilityProfile>("expected");
        // With no keys in the map, the fields compared must equal the fallback's.
        QTest::newRow("empty: the fallback") << QVariantMap() << AudioCapabilityProfile::fallback();

        // Starts from the fallback, so a key that the map below leaves out, such as
        // passthroughAc3, is expected to keep its fallback value.
        AudioCapabilityProfile hdmi = AudioCapabilityProfile::fallback();
        hdmi.decodableCodecs = {"aac", "ac3"};
        hdmi.passthroughEac3 = true;
        hdmi.passthroughTrueHd = true;
        hdmi.iecSampleRates = {48000, 192000};
        hdmi.maxPcmChannels = 6;
        hdmi.routeType = "hdmi";
        hdmi.routeSupportsHdAudio = true;
        // Reading also tidies. Codec names are lower-cased and repeats dropped at their first
        // place, so AAC, ac3, aac gives aac, ac3; the rates 48000, 192000, 48000 give two entries;
        // the route " HDMI " becomes "hdmi".
        QTest::newRow("read")
            << QVariantMap{{"decodeCodecs", QStringList{"AAC", "ac3", "aac"}}, {"passthroughEac3", true},
                           {"passthroughTrueHd", true}, {"iecSampleRates", QVariantList{48000, 192000, 48000}},
                           {"maxPcmChannels", 6}, {"routeType", " HDMI "}, {"routeSupportsHdAudio", true}}
            << hdmi;
        // QVariant itself would turn "yes" and 1 into true, so the reader has to look at the
        // stored kind and not just convert. A channel count of 0 is the right kind but no usable
        // number, and falls back too.
        QTest::newRow("wrong kinds keep the fallback")
            << QVariantMap{{"decodeCodecs", "aac"}, {"passthroughAc3", "yes"}, {"maxPcmChannels", 0},
                           {"routeType", 3}, {"routeSupportsHdAudio", 1}}
            << AudioCapabilityProfile::fallback();
    }

    // The passthrough flags are compared through the codec list that passthroughCodecs() gives, so
    // a wrong flag shows up as a codec too many or too few.
    void audioCapabilityProfile()
    {
        QFETCH(QVariantMap, map);
        QFETCH(AudioCapabilityProfile, expected);
        const AudioCapabilityProfile profile = AudioCapabilityProfile::fromMap(map);
        QCOMPARE(profile.decodableCodecs, expected.decodableCodecs);
        QCOMPARE(profile.passthroughCodecs(), expected.passthroughCodecs());
        QCOMPARE(profile.iecSampleRates, expected.iecSampleRates);
        QCOMPARE(profile.maxPcmChannels, expected.maxPcmChannels);
        QCOMPARE(profile.routeType, expected.routeType);
        QCOMPARE(profile.routeSupportsHdAudio, expected.routeSupportsHdAudio);
    }

    void capabilityCache_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("found");
        // The one row that is found, so its two values are the ones capabilityCache() looks for.
        QTest::newRow("a map") << R"({"passthroughAc3":true,"maxPcmChannels":6})" << true;
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("not JSON") << "{passthrough" << false;
        // Valid JSON, but the root is an array, which cannot become a map.
        QTest::newRow("not an object") << "[1,2]" << false;
        // The text is a well-formed object of 70,008 characters, 70,000 in the value and 8 around
        // it, so its length is what gets it refused.
        QTest::newRow("too large") << QStringLiteral("{\"k\":\"%1\"}").arg(QString(70000, QLatin1Char('x'))) << false;
    }

    void capabilityCache()
    {
        QFETCH(QString, stored);
        QFETCH(bool, found);
        // Declared before the store, so the folder is removed after this slot has let go of the
        // store.
        QTemporaryDir dir;
        auto store = std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        const QString key = QString::fromLatin1(DeviceCapabilityCache::kAudioKey);
        // The row without text writes nothing, so readMap() meets a key that was not set, not one
        // holding an empty string.
        if (!stored.isEmpty())
            awaitTask(store->setString(key, stored));
        // The value goes in through the store and comes out through a separate cache object, so
        // the two share nothing but the store and the key.
        const std::optional<QVariantMap> map = DeviceCapabilityCache(store).readMap(key);
        QCOMPARE(map.has_value(), found);
        // fromMap() looks at the kind of each value, so the JSON number and boolean have to come
        // out of the cache as such and not as text.
        if (found) {
            QCOMPARE(map->value("maxPcmChannels").toInt(), 6);
            QVERIFY(AudioCapabilityProfile::fromMap(*map).passthroughAc3);
        }
    }

    void decisionRecord()
    {
        PlaybackProfileDiagnostics diagnostics;
        // Before the first logged decision there is no record, as opposed to an empty one.
        QVERIFY(!diagnostics.lastDecision());
        DeviceProfileInputs inputs;
        inputs.passthroughAudioCodecs = {"eac3"};
        PlaybackDecisionContext context;
        context.item = QueueEntry::itemMap({{"Id", "m1"}, {"Type", "Movie"}});
        context.backendName = "mpv";
        context.maxStreamingBitrate = 8'000'000;
        // build() hands over a JSON document that keeps its key order, while the context takes a
        // plain one, hence the explicit conversion.
        context.deviceProfile = json(DeviceProfileBuilder::build(inputs));
        // These are the server's Index values. In the array below they equal the positions, so 2
        // is the TrueHD stream and 3 the subtitle.
        context.audioStreamIndex = 2;
        context.subtitleStreamIndex = 3;
        context.result.mediaSourceId = "src-1";
        context.result.playMethod = StreamPlayMethod::transcode;
        context.result.transcodingReasons = {"AudioCodecNotSupported"};
        context.result.container = "mkv";
        // Two audio streams with different codec, profile and channel count, so that picking the
        // wrong one changes three fields of the record.
        const json streams = json::array(
            {{{"Index", 0}, {"Type", "Video"}, {"Codec", "hevc"}, {"Profile", "Main 10"}, {"Level", 150},
              {"VideoRangeType", "HDR10"}},
             {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"Channels", 2}},
             {{"Index", 2}, {"Type", "Audio"}, {"Codec", "truehd"}, {"Profile", "Atmos"}, {"Channels", 8}},
             {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "PGSSUB"}}});
        context.result.mediaStreams = mediaStreamsOf(&streams);
        AudioCapabilityProfile profile = AudioCapabilityProfile::fallback();
        profile.routeType = "hdmi";
        // The passthrough list is handed over on its own, next to the profile, and comes back as
        // audioSpdifCodecs.
        diagnostics.logPlaybackDecision(profile, {{"downmixToStereo", false}}, {"eac3"}, context, {});

        const QVariantMap d = diagnostics.lastDecision().value();
        // The twenty keys are read one by one below. A missing key reads as an empty value, which
        // would pass for false or an empty list, so the count is what proves that such keys are
        // present.
        QCOMPARE(d.size(), 20);
        QCOMPARE(d["mediaSourceId"].toString(), "src-1");
        QCOMPARE(d["maxStreamingBitrate"].toLongLong(), 8'000'000);
        QCOMPARE(d["backend"].toString(), "mpv");
        QCOMPARE(d["playMethod"].toString(), "transcode");
        QCOMPARE(d["transcodingReasons"].toStringList(), QStringList{"AudioCodecNotSupported"});
        QCOMPARE(d["container"].toString(), "mkv");
        QCOMPARE(d["videoCodec"].toString(), "hevc");
        QCOMPARE(d["videoProfile"].toString(), "Main 10");
        QCOMPARE(d["videoLevel"].toString(), "150");
        QCOMPARE(d["videoRange"].toString(), "HDR10");
        // The chosen audio stream, not the first one.
        QCOMPARE(d["audioCodec"].toString(), "truehd");
        QCOMPARE(d["audioProfile"].toString(), "Atmos");
        QCOMPARE(d["audioChannels"].toInt(), 8);
        QCOMPARE(d["subtitleCodec"].toString(), "PGSSUB");
        QVERIFY(d["allowedAudioCodecs"].toStringList().contains("eac3"));
        // The expected list comes from the same builder call for "aac", the codec of default
        // inputs, so this checks that the record reads the codecs back out of the device profile.
        QCOMPARE(d["hlsMpegTsAudioCodecs"].toStringList(), DeviceProfileBuilder::transcodeTargetAudioCodecs("aac", false));
        QCOMPARE(d["hlsFmp4AudioCodecs"].toStringList(), QStringList());
        QCOMPARE(d["audioSpdifCodecs"].toStringList(), QStringList{"eac3"});
        QCOMPARE(d["activeRouteType"].toString(), "hdmi");
        QCOMPARE(d["routeSupportsHdAudio"].toBool(), false);

        // Subtitles off: no subtitle codec.
        context.subtitleStreamIndex = -1;
        // A second decision replaces the first, so lastDecision() now describes this call. Index
        // -1 matches no stream, which leaves the subtitle codec null.
        diagnostics.logPlaybackDecision(profile, {}, {}, context, {});
        QVERIFY(diagnostics.lastDecision()->value("subtitleCodec").isNull());
    }

    // measuredBpsFor() does not wait: it returns what is known now and starts a probe in the
    // background when that is nothing or too old. So the test asks, lets the probe run, and asks
    // again.
    void measuredBandwidth()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = signedInClient(server);
        // The service's lookup captures this pointer by reference, so assigning it later signs the
        // server in without building a new service.
        std::shared_ptr<MediaServerClient> active;
        auto clock = std::make_shared<FakeClock>();
        // The figure of the server asked about only.
        AutoBitrateService service([&active](const QString &serverId) { return serverId.isEmpty() ? active : nullptr; },
                                   clock);
        auto probeCount = [&server] {
            int n = 0;
            for (const FakeRequest &r : server.http().requests())
                n += r.path == QLatin1String("/Playback/BitrateTest");
            return n;
        };
        QVERIFY(!service.measuredBpsFor(QString())); // no server

        active = client;
        QVERIFY(!service.measuredBpsFor(QStringLiteral("other-server"))); // a server without a client
        // Keeps the answer of one probe back until releaseAll(), so the test decides how long the
        // probe takes.
        auto held = server.http().hold("GET", QStringLiteral("/Playback/BitrateTest"), 1);
        QVERIFY(!service.measuredBpsFor(QString())); // measuring
        // The clock may move once the request has arrived; moved earlier, the 800 ms might not
        // count as part of the probe.
        QVERIFY(QTest::qWaitFor([&] { return held->arrived() == 1; }, 10000));
        QVERIFY(!service.measuredBpsFor(QString())); // one probe at a time
        clock->advance(800);
        held->releaseAll();
        // 1,000,000 bytes in 0.8 s.
        QVERIFY(QTest::qWaitFor([&] { return service.measuredBpsFor(QString()).has_value(); }, 10000));
        // 8,000,000 bits over 0.8 s make 10,000,000 bits per second, exactly, because the fake
        // clock moves only when told.
        QCOMPARE(*service.measuredBpsFor(QString()), qint64(10'000'000));
        const QList<FakeRequest> probes = server.http().requestsTo(QStringLiteral("/Playback/BitrateTest"));
        // One request in total, although the figure was asked for several times and also for a
        // server without a client.
        QCOMPARE(probes.size(), 1);
        QCOMPARE(probes[0].queryValue("size"), QString::number(AutoBitrateService::kProbeBytes));
        QVERIFY(probes[0].header("Authorization").contains("Token="));

        // An old figure is measured again; a failure leaves none, retried later.
        server.http().addFault("GET", QStringLiteral("/Playback/BitrateTest"), FakeResponse::text("down", 500));
        // Age equal to kFreshForMs already counts as old.
        clock->advance(AutoBitrateService::kFreshForMs);
        // The old figure is still handed out while the new probe, started by this very call, is on
        // its way.
        QCOMPARE(*service.measuredBpsFor(QString()), qint64(10'000'000));
        // The condition itself asks the service over and over. With the clock standing still, that
        // must not start further probes, which the count of two then confirms.
        QVERIFY(QTest::qWaitFor([&] { return !service.measuredBpsFor(QString()); }, 10000));
        QCOMPARE(probeCount(), 2);
        // One millisecond short of the retry time: asking again gives nothing and sends nothing.
        clock->advance(AutoBitrateService::kRetryAfterMs - 1);
        QVERIFY(!service.measuredBpsFor(QString()));
        QCOMPARE(probeCount(), 2);
        // The fault has to go before the last millisecond passes, or the retry would fail like the
        // probe before it.
        server.http().clearFaults();
        clock->advance(1);
        QVERIFY(!service.measuredBpsFor(QString()));
        // The clock does not move during this probe, so it takes 0 ms by the service's measure,
        // and a figure has to come out even then.
        QVERIFY(QTest::qWaitFor([&] { return service.measuredBpsFor(QString()).has_value(); }, 10000));
    }

    void providerFailure_data()
    {
        QTest::addColumn<QString>("answer"); // %1: 5 s ago, %2: 20 s ago, %3: 40 s ago
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("expected");
        // The newest entry for ch1 stands in the middle, so taking the first or the last would
        // give the wrong text. The ch2 entry is just as recent, so the item id has to decide
        // between them. The spaces around the expected message are trimmed.
        const QString list = QStringLiteral(
            R"([{"ItemId":"ch1","UserMessage":"older","OccurredAt":"%2"},)"
            R"({"ItemId":"ch1","UserMessage":" Provider limit reached ","OccurredAt":"%1"},)"
            R"({"ItemId":"ch2","UserMessage":"other channel","OccurredAt":"%1"}])");
        QTest::newRow("newest of the item") << list << true << "Provider limit reached";
        QTest::newRow("in an object") << R"({"Failures":)" + list + "}" << true << "Provider limit reached";
        // A note 5 s old is used and one 40 s old is not, so the age limit lies between the two.
        QTest::newRow("too old") << R"([{"ItemId":"ch1","UserMessage":"old","OccurredAt":"%3"}])" << true << QString();
        // Without a time the age cannot be judged, so the note is left out.
        QTest::newRow("no time") << R"([{"ItemId":"ch1","UserMessage":"when?"}])" << true << QString();
        QTest::newRow("not a list") << R"({"ItemId":"ch1"})" << true << QString();
        QTest::newRow("server error") << "500" << true << QString();
        QTest::newRow("slower than a second") << "slow" << true << QString();
        // The same answer as the first row would give a message, but without a token the server is
        // not even asked.
        QTest::newRow("no token") << list << false << QString();
    }

    void providerFailure()
    {
        QFETCH(QString, answer);
        QFETCH(bool, token);
        QFETCH(QString, expected);
        FakeMediaServer server;
        QVERIFY(server.start());
        auto client = signedInClient(server);
        if (!token)
            client->setAccessToken(std::nullopt);
        // Taken once and used for the answer's times as well as the lookup, so the ages are
        // exactly 5, 20 and 40 s however slow the run is.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        server.http().route("GET", QStringLiteral("/UserIptvProxy/PlaybackHealth/Mine"), [&](const FakeRequest &) {
            if (answer == QLatin1String("500"))
                return FakeResponse::text("down", 500);
            if (answer == QLatin1String("slow")) {
                FakeResponse late = FakeResponse::text("[]", 200, "application/json");
                late.delayMs = 2500;
                return late;
            }
            QString body = answer;
            // replace() leaves an answer without a marker as it is, where arg() would print a
            // warning for it.
            body.replace(QLatin1String("%1"), isoAgo(now, 5000))
                .replace(QLatin1String("%2"), isoAgo(now, 20000))
                .replace(QLatin1String("%3"), isoAgo(now, 40000));
            return FakeResponse::text(body.toUtf8(), 200, "application/json");
        });
        const std::optional<QString> message = awaitTask(tarvoPlaybackFailure(client, QStringLiteral("ch1"), now));
        // No message and an empty one compare alike here, which lets the rows write QString() for
        // "nothing to tell".
        QCOMPARE(message.value_or(QString()), expected);
        // Exactly one request even after an error or a slow answer: the lookup does not try again.
        QCOMPARE(server.http().requestsTo(QStringLiteral("/UserIptvProxy/PlaybackHealth/Mine")).size(), token ? 1 : 0);
    }
};

// Q_OBJECT sits in a .cpp, so the generated moc code is included below, after the class it refers
// to.
TARVO_TEST_GUILESS_MAIN(TestPlaybackDiagnostics)
#include "test_playback_diagnostics.moc"
