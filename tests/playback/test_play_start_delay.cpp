// The viewer's video start delay: a start played here whose queue is not all
// audio waits that long, once what played before stopped, before its stream
// is asked for (on the manager's clock); a stop meanwhile ends it, and a
// stored delay outside the setting's range is kept within it.
#include "playback/services/play_start_service.h"
#include "preference/user_preferences.h"

#include "fakes/await_task.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The first film of the fake library, as a detail page has it.
AggregatedItem delayFilm(const Rig &rig)
{
    const QString id = rig.server.itemIds(QStringLiteral("Movie")).value(0);
    return AggregatedItem(id, rig.server.serverId(), rig.item(id).sharedRaw());
}

AggregatedItem delayItemOfType(const QString &type)
{
    const nlohmann::json raw{{"Id", "i1"}, {"Type", type.toStdString()},
                             {"MediaType", type == QLatin1String("Audio") ? "Audio" : "Video"}};
    return AggregatedItem(QStringLiteral("i1"), QStringLiteral("s1"), raw);
}

// Plays the request, then marks it done.
QCoro::Task<void> playThenMark(PlayStartService *service, PlayRequest request, bool *done)
{
    co_await service->play(std::move(request));
    *done = true;
}

} // namespace

class TestPlayStartDelay : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
    std::shared_ptr<UserPreferences> m_preferences;

    void storeDelay(qint64 ms) { awaitTask(m_preferences->set(UserPreferences::videoStartDelay, ms)); }
    static std::shared_ptr<PlaybackManager> managerOf(Rig &rig)
    {
        return std::shared_ptr<PlaybackManager>(rig.manager.get(), [](PlaybackManager *) {});
    }

private slots:
    void init()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store->initBlocking();
        m_preferences = std::make_shared<UserPreferences>(*m_store);
    }
    void cleanup()
    {
        m_preferences.reset();
        m_store.reset();
    }

    void delayOfAStart_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("external");
        QTest::addColumn<qint64>("waits");
        QTest::newRow("film") << qint64(1500) << "Movie" << false << qint64(1500);
        QTest::newRow("episode") << qint64(250) << "Episode" << false << qint64(250);
        QTest::newRow("film, no delay") << qint64(0) << "Movie" << false << qint64(0);
        QTest::newRow("song") << qint64(1500) << "Audio" << false << qint64(0);
        QTest::newRow("channel") << qint64(1500) << "TvChannel" << false << qint64(1500);
        QTest::newRow("external player") << qint64(1500) << "Movie" << true << qint64(0);
        QTest::newRow("past the slider's end") << qint64(600000) << "Movie" << false << qint64(5000);
        QTest::newRow("below zero") << qint64(-40) << "Movie" << false << qint64(0);
    }
    void delayOfAStart()
    {
        QFETCH(qint64, stored);
        QFETCH(QString, type);
        QFETCH(bool, external);
        QFETCH(qint64, waits);
        Rig rig(FakeFlavour::jellyfin);
        storeDelay(stored);
        const PlayStartService service(managerOf(rig), m_preferences);
        PlayRequest request;
        request.queue = {delayItemOfType(type)};
        request.player = external ? PlayerChoice::external : PlayerChoice::internal;
        QCOMPARE(service.startDelayFor(request).count(), waits);
        // Without the viewer's settings a start never waits.
        QCOMPARE(PlayStartService(managerOf(rig)).startDelayFor(request).count(), 0);
    }

    // The stream is asked for once the clock has passed the delay, not a
    // millisecond before; the loading shows all along.
    void startWaitsForTheDelay()
    {
        Rig rig(FakeFlavour::jellyfin);
        storeDelay(1500);
        PlayStartService service(managerOf(rig), m_preferences);
        PlayRequest request;
        request.queue = {delayFilm(rig)};
        bool done = false;
        QCoro::Task<void> start = playThenMark(&service, request, &done);
        QTRY_COMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::stoppingPrevious);
        QTRY_VERIFY(rig.clock->pending() > 0);
        rig.clock->advance(1499);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::stoppingPrevious);
        QVERIFY(!rig.manager->currentItem());
        QVERIFY(rig.infoRequests().isEmpty());
        rig.clock->advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.infoRequests().size(), 1);
    }

    // Stopped while it waits (the viewer left the player): nothing starts.
    void stopEndsTheWait()
    {
        Rig rig(FakeFlavour::jellyfin);
        storeDelay(2000);
        PlayStartService service(managerOf(rig), m_preferences);
        PlayRequest request;
        request.queue = {delayFilm(rig)};
        bool done = false;
        QCoro::Task<void> start = playThenMark(&service, request, &done);
        QTRY_VERIFY(rig.clock->pending() > 0);
        awaitTask(rig.manager->stop(false));
        rig.clock->advance(2000);
        QTRY_VERIFY(done);
        QVERIFY(!rig.manager->currentItem());
        QVERIFY(rig.infoRequests().isEmpty());
        QVERIFY(!isInProgress(rig.manager->bringupState().phase));
    }
};

TARVO_TEST_GUILESS_MAIN(TestPlayStartDelay)
#include "test_play_start_delay.moc"
