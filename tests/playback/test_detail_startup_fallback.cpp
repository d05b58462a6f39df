// A detail page's start whose direct start does not become ready, through
// the whole start path over a scripted engine and the fake server: the
// viewer is asked only for a direct Dolby Vision start while profile 7
// direct play is allowed; "retry" plays a transcode in the open player,
// "cancel" closes the player; every other case is retried as a transcode
// without a question.
#include "ui/navigation/router_player_pages.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "playback/services/detail_play_launcher.h"

#include "preference/user_preferences.h"

#include "await_task.h"
#include "detail_start_rig.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Answers the transcode question as the viewer would, counting the asks.
class CountedRetryQuestion : public TranscodeRetryQuestion {
public:
    explicit CountedRetryQuestion(bool retry) : m_retry(retry) {}
    QCoro::Task<bool> askTranscodeRetry() override
    {
        ++questions;
        co_return m_retry;
    }
    int questions = 0;

private:
    bool m_retry;
};

} // namespace

class TestDetailStartupFallback : public QObject {
    Q_OBJECT

private slots:
    void askedOnlyForDolbyVision_data()
    {
        QTest::addColumn<bool>("dolbyVision");
        QTest::addColumn<int>("behavior");      // the profile 7 direct play setting
        QTest::addColumn<QString>("answer");    // what the viewer would answer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("phase");     // where the start ends
        QTest::addColumn<int>("opens");

        using B = pref::DolbyVisionProfile7DirectPlayBehavior;
        QTest::newRow("Dolby Vision, retry") << true << int(B::auto_) << "retry" << true << "ready" << 2;
        QTest::newRow("Dolby Vision, cancel") << true << int(B::enabled) << "cancel" << true << "failed" << 1;
        QTest::newRow("profile 7 direct play off") << true << int(B::disabled) << "cancel" << false << "ready" << 2;
        QTest::newRow("not Dolby Vision") << false << int(B::auto_) << "cancel" << false << "ready" << 2;
    }
    void askedOnlyForDolbyVision()
    {
        QFETCH(bool, dolbyVision);
        QFETCH(int, behavior);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QString, phase);
        QFETCH(int, opens);

        Rig rig(FakeFlavour::jellyfin);
        json source = transcodingSource();
        if (dolbyVision)
            source["MediaStreams"][0]["VideoRangeType"] = "DOVI";
        rig.answerInfoWith(source);
        rig.backend->script(FakePlayerBackend::Outcome::fail, QStringLiteral("decoder error"));
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        const auto preferences = std::make_shared<UserPreferences>(store);
        awaitTask(preferences->set(PreferenceDeclarations::dolbyVisionProfile7DirectPlayBehavior,
                                   pref::DolbyVisionProfile7DirectPlayBehavior(behavior)));

        const std::shared_ptr<PlaybackManager> manager(rig.manager.get(), [](PlaybackManager *) {});
        AppRouter router;
        NavigationEnvironment environment;
        environment.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        router.setEnvironment(environment);
        router.go(QStringLiteral("/home"));
        const QueueEntry film = rig.item(QString::fromLatin1(kMovie));
        RoutePage *page = router.push(Destinations::item(film.id()));

        const auto question = std::make_shared<CountedRetryQuestion>(answer == u"retry");
        const int &questions = question->questions;
        DetailPlayLauncher::Collaborators c;
        c.manager = manager;
        c.playStart = std::make_shared<PlayStartService>(manager);
        c.pages = std::make_shared<RouterPlayerPages>(router, nullptr);
        c.preferences = preferences;
        c.clients = std::make_shared<OneServerClient>(rig.client);
        c.retryQuestion = question;
        DetailPlayLauncher starter(std::move(c));
        // A cap an earlier start left is cleared by this one.
        manager->setBitrateCap(4.0);
        QCoro::Task<void> start =
            starter.play(page, AggregatedItem(film.id(), film.serverId(), film.raw()), DetailPlayRequest{});

        QVERIFY(Rig::waitFor([&] {
            const PlaybackBringupPhase now = manager->bringupState().phase;
            return now == PlaybackBringupPhase::ready || now == PlaybackBringupPhase::failed;
        }));
        QCOMPARE(bringupPhaseName(manager->bringupState().phase), phase);
        QCOMPARE(questions, asked ? 1 : 0);
        QCOMPARE(rig.backend->opens.size(), opens);
        QVERIFY(!manager->bitrateMbps());
        if (phase == u"ready") {
            QCOMPARE(manager->currentResolution()->playMethod, StreamPlayMethod::transcode);
            QCOMPARE(router.path(), QStringLiteral("/player/video"));
            router.pop(); // the viewer leaves the player
        } else {
            QVERIFY(manager->bringupState().cancelled);
        }
        awaitTask(std::move(start));
        QCOMPARE(router.currentPage(), page);
    }
};

TARVO_TEST_MAIN(TestDetailStartupFallback)
#include "test_detail_startup_fallback.moc"
