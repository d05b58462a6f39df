// How a film's stream ends, through the playback manager over the real libmpv
// backend (headless) and the loopback fake servers serving ffmpeg clips: a
// file served short is a failure where it stopped (not watched, the queue
// where it was, the catalogue's sentence); a stream that goes silent or whose
// server goes away shows the stall and plays on from its position once the
// server answers again; each film starts without the last one's delays. The
// manager's clock follows real time, and moves on at once over the stall's
// waits while the engine waits for data (nothing else happens then).
#include "di/adapters/stream_plugins.h"
#include "playback/services/playback_failure_text.h"
#include "l10n/app_localizations.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/engine/mpv_core.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "playback_rig.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_player_media.h"
#include "fakes/paced_clock.h"
#include "../player/engine_reads.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

constexpr int kEndClipSeconds = 10;

// One fake server of a kind serving the clips, a signed-in client and a
// manager over the kind's resolver and reporter with the libmpv engine.
struct EngineRig {
    EngineRig(FakeFlavour flavour, const QString &mediaDir)
        : server(FakeMediaServerOptions{.flavour = flavour, .mediaDir = mediaDir})
    {
        if (!server.start())
            qFatal("fake server did not start");
        client = signedInClient(server, flavour);
        MpvPlayerBackend::Options options;
        options.videoOutput = "null";
        options.audioOutput = "null";
        backend = std::make_shared<MpvPlayerBackend>(nullptr, options);
        manager = std::make_unique<PlaybackManager>(PlaybackManager::Collaborators{
            .clock = time.clock(), .failureWords = std::make_shared<PlaybackFailureText>()});
        manager->setBackend(backend);
        QObject::connect(manager.get(), &PlaybackManager::itemCompleted, manager.get(),
                         [this](const QueueEntry &) { ++completedHooks; });
        auto [resolver, reporter] = createServerPlaybackPair(client);
        manager->setStreamResolver(resolver, reporter);
    }

    QString film(int n) const { return server.itemIds(QStringLiteral("Movie")).value(n); }
    // The film as the queue holds it, with the clip's runtime.
    QueueEntry entry(const QString &id) const
    {
        json raw = json::object();
        for (const json &i : server.library()["Items"])
            if (i.value("Id", "") == id.toStdString())
                raw = i;
        raw["RunTimeTicks"] = qint64(kEndClipSeconds) * 10'000'000;
        return QueueEntry::item(id, server.serverId(), std::make_shared<const json>(raw));
    }
    QList<json> reports(const QString &kind) const
    {
        QList<json> out;
        for (const FakePlaybackReport &r : server.playbackReports())
            if (r.kind == kind)
                out << json::parse(r.body.toStdString());
        return out;
    }
    bool played(const QString &id) const
    {
        for (const json &i : server.library()["Items"])
            if (i.value("Id", "") == id.toStdString())
                return i["UserData"].value("Played", false);
        return false;
    }
    QVariant engine(const char *property) const { return engineProperty(backend->core(), QString::fromLatin1(property)); }

    PacedClock time;
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<MpvPlayerBackend> backend;
    std::unique_ptr<PlaybackManager> manager;
    int completedHooks = 0;
};

} // namespace

class TestStreamEnd : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_media;
    QByteArray m_clip;

    // The media folder serves one clip for every film, or a film's own file.
    void serve(const QString &id, const QByteArray &bytes)
    {
        QVERIFY(writeFile(m_media + QLatin1Char('/') + id + QStringLiteral(".mp4"), bytes));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(m_media));
        const QString clip = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(makeVideoClip(clip, 320, 180, kEndClipSeconds));
        QFile file(clip);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_clip = file.readAll();
        QVERIFY(writeFile(m_media + QStringLiteral("/default.mp4"), m_clip));
    }

    void cleanup()
    {
        // Films given a file of their own by a test.
        for (const QString &f : QDir(m_media).entryList({QStringLiteral("*.mp4")}, QDir::Files))
            if (f != QLatin1String("default.mp4"))
                QFile::remove(m_media + QLatin1Char('/') + f);
    }

    void servedShortIsAFailureWhereItStopped_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::newRow("jellyfin") << FakeFlavour::jellyfin;
        QTest::newRow("emby") << FakeFlavour::emby;
    }
    void servedShortIsAFailureWhereItStopped()
    {
        QFETCH(FakeFlavour, flavour);
        EngineRig rig(flavour, m_media);
        const QString film = rig.film(0);
        serve(film, m_clip.left(m_clip.size() * 2 / 5));
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        awaitTask(rig.manager->playItems({rig.entry(film), rig.entry(rig.film(1))}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QTRY_COMPARE_WITH_TIMEOUT(rig.manager->bringupState().phase, PlaybackBringupPhase::failed, 60000);

        const qint64 cutMs = kEndClipSeconds * 1000 * 2 / 5;
        const PlaybackBringupState state = rig.manager->bringupState();
        QCOMPARE(state.message, currentAppLocalizations().playbackStreamLost());
        QCOMPARE(state.itemId, film);
        QVERIFY2(std::abs(rig.manager->state().positionMs() - cutMs) < 2000,
                 qPrintable(QString::number(rig.manager->state().positionMs())));
        // Reported where it stopped, once; not watched; the queue where it was.
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports(QStringLiteral("stopped")).size(), 1, 10000);
        const qint64 stoppedTicks = rig.reports(QStringLiteral("stopped")).first().value("PositionTicks", qint64(0));
        QVERIFY2(std::abs(stoppedTicks / 10000 - cutMs) < 2000, qPrintable(QString::number(stoppedTicks)));
        QVERIFY(!rig.played(film));
        QCOMPARE(rig.completedHooks, 0);
        QCOMPARE(rig.manager->queue().currentIndex(), 0);
        QCOMPARE(rig.manager->queue().size(), 2);
        QCOMPARE(ended.count(), 0);
        QVERIFY(!rig.manager->streamStalled());
        QVERIFY(!rig.manager->state().isPlaying());
    }

    // The stream goes silent at 40 %: the stall is said, and the film plays on
    // from there once the server answers again, after it went away or not.
    void lostStreamPlaysOnWhenTheServerIsBack_data()
    {
        QTest::addColumn<bool>("serverGoesDown");
        QTest::newRow("stops answering") << false;
        QTest::newRow("goes down and comes back") << true;
    }
    void lostStreamPlaysOnWhenTheServerIsBack()
    {
        QFETCH(bool, serverGoesDown);
        EngineRig rig(FakeFlavour::jellyfin, m_media);
        const QString film = rig.film(0);
        const qint64 cutByte = m_clip.size() * 2 / 5;
        rig.server.playerMedia().silentFromByte.insert(film, cutByte);
        QSignalSpy stalls(rig.manager.get(), &PlaybackManager::streamStalledChanged);
        awaitTask(rig.manager->playItems({rig.entry(film)}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        // The engine runs out of data past the first second; the stall is
        // said once it has waited its time for more.
        QTRY_VERIFY_WITH_TIMEOUT(rig.manager->state().isBuffering() && rig.manager->state().positionMs() > 1000, 40000);
        QVERIFY(!rig.manager->streamStalled());
        rig.time.skip(PlaybackManager::kStreamStallMs + PlaybackManager::kTickMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.manager->streamStalled(), 40000);
        const qint64 stalledAt = rig.manager->state().positionMs();
        QVERIFY2(stalledAt > 1000 && stalledAt < kEndClipSeconds * 1000 * 3 / 5, qPrintable(QString::number(stalledAt)));
        QVERIFY(rig.manager->state().isBuffering());

        const quint16 port = rig.server.http().port();
        // The wait until the stream is opened again.
        const qint64 untilReopen = PlaybackManager::kStreamReopenMs - PlaybackManager::kStreamStallMs + 2 * PlaybackManager::kTickMs;
        if (serverGoesDown) {
            rig.server.http().stop();
            rig.time.skip(untilReopen);
            // The tries to open it again fail while it is away; the stall stays.
            QTRY_VERIFY_WITH_TIMEOUT(rig.manager->bringupState().phase == PlaybackBringupPhase::failed, 40000);
            QVERIFY(rig.manager->streamStalled());
        }
        rig.server.playerMedia().silentFromByte.remove(film);
        if (serverGoesDown)
            QVERIFY(rig.server.http().listen(port));
        else
            rig.time.skip(untilReopen);

        QTRY_VERIFY_WITH_TIMEOUT(!rig.manager->streamStalled() && rig.manager->state().isPlaying(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.manager->state().positionMs() > stalledAt + 1500, 20000);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.manager->queue().currentIndex(), 0);
        // No stop report between: the session went on.
        QVERIFY(rig.reports(QStringLiteral("stopped")).isEmpty());
        QVERIFY(stalls.size() >= 2);
        // And the film then ends as a film ends.
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QCOMPARE(rig.completedHooks, 1);
    }

    // Delays set on one film are gone on the engine when the next starts; a
    // new stream of the same film keeps them.
    void eachFilmStartsWithoutDelays()
    {
        EngineRig rig(FakeFlavour::jellyfin, m_media);
        awaitTask(rig.manager->playItems({rig.entry(rig.film(0)), rig.entry(rig.film(1))}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        rig.manager->setAudioDelay(0.3);
        rig.manager->setSubtitleDelay(-0.25);
        // (The engine keeps them as floats.)
        QVERIFY(std::abs(rig.engine("audio-delay").toDouble() - 0.3) < 1e-4);
        QVERIFY(std::abs(rig.engine("sub-delay").toDouble() + 0.25) < 1e-4);
        awaitTask(rig.manager->changeBitrate(std::nullopt)); // the same film again
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QVERIFY(std::abs(rig.engine("audio-delay").toDouble() - 0.3) < 1e-4);

        awaitTask(rig.manager->nextInQueue());
        QCOMPARE(rig.manager->queue().currentIndex(), 1);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.engine("audio-delay").toDouble(), 0.0);
        QCOMPARE(rig.engine("sub-delay").toDouble(), 0.0);
        QCOMPARE(rig.manager->audioDelay(), 0.0);
        QCOMPARE(rig.manager->subtitleDelay(), 0.0);
        // A new list starts at 0 as well.
        rig.manager->setAudioDelay(-0.1);
        awaitTask(rig.manager->playItems({rig.entry(rig.film(0))}));
        QCOMPARE(rig.engine("audio-delay").toDouble(), 0.0);
    }
};

TARVO_TEST_MAIN(TestStreamEnd)
#include "test_stream_end.moc"
