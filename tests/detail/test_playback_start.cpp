// The start path's own waits: the series' episode list is waited for at most
// its limit, and the transcode question of a failed Dolby Vision start
// answers once, with false for a question that was replaced, dismissed or
// outlived its prompt.

#include "detail_fixture.h"

#include "data/async/bounded_concurrency.h"
#include "ui/screens/detail/detail_play_start.h"
#include "ui/screens/detail/startup_fallback_prompt.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class DetailPlaybackStartTest : public QObject {
    Q_OBJECT

private slots:
    void seriesEpisodesHaveALimit()
    {
        DetailRig rig;
        rig.server.putItems(json::array({{{"Id", "ser"}, {"Type", "Series"}, {"Name", "Series"}}}));
        const std::shared_ptr<FakeHold> hold = rig.server.http().hold("GET", QStringLiteral("/Shows/ser/Episodes"));
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        inputs.seriesEpisodesLimit = std::chrono::milliseconds(200);
        const AggregatedItem series = detailItem({{"Type", "Series"}}, QStringLiteral("ser"));
        QVERIFY_THROWS_EXCEPTION(OperationTimeout, awaitTask(detail_start::buildPlan(series, {}, inputs)));
        QCOMPARE(hold->arrived(), 1);
        hold->releaseAll();
    }

    void promptAnswersOnce()
    {
        StartupFallbackPrompt prompt(nullptr);
        QSignalSpy opened(&prompt, &StartupFallbackPrompt::openChanged);
        std::optional<bool> first;
        std::optional<bool> second;
        const auto run = [](StartupFallbackPrompt &p, std::optional<bool> &out) -> QCoro::Task<void> {
            out = co_await p.ask();
        };
        QCoro::Task<void> a = run(prompt, first);
        QVERIFY(prompt.isOpen());
        // A newer question takes the older one's place: the older gives up.
        QCoro::Task<void> b = run(prompt, second);
        QTRY_COMPARE(first, std::optional<bool>(false));
        QVERIFY(prompt.isOpen());
        prompt.answer(true);
        QTRY_COMPARE(second, std::optional<bool>(true));
        QVERIFY(!prompt.isOpen());
        // An answer with no question open changes nothing.
        prompt.answer(false);
        QCOMPARE(second, std::optional<bool>(true));

        // A prompt that goes away answers its open question with false.
        std::optional<bool> orphan;
        auto gone = std::make_unique<StartupFallbackPrompt>(nullptr);
        QCoro::Task<void> c = run(*gone, orphan);
        gone.reset();
        QTRY_COMPARE(orphan, std::optional<bool>(false));
    }
};

TARVO_TEST_MAIN(DetailPlaybackStartTest)
#include "test_playback_start.moc"
