// The setup previews' items on a fake clock: the media bar asked up to four
// times with waits of 2, 4 and 8 s, the direct fetch after them (or at once
// when the bar is switched off), one run at a time, a failed load starting
// over; and the pure texts the miniatures show.
#include "ui/screens/setup/setup_preview_data.h"

#include "fakes/fake_clock.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QtTest>

#include <async_support/detached_task.h>

#include "test_registry.h"

using namespace tarvo;

Q_DECLARE_METATYPE(MediaBarSlideItem)

namespace {

Q_LOGGING_CATEGORY(lcPreviewTest, "tarvotv.test.setuppreview")

MediaBarSlideItem slide(const QString &name)
{
    MediaBarSlideItem item;
    item.id = name;
    item.name = name;
    return item;
}

// A media bar whose loads end as the test says, and a direct fetch.
class FakePreviewSources : public SetupPreviewSources {
public:
    bool bar = true;
    BarState state = BarState::other;
    std::vector<MediaBarSlideItem> slides;
    bool repository = true;
    std::vector<MediaBarSlideItem> fetched;
    QList<bool> loads; // force of each load
    int fetches = 0;
    int failLoads = 0;

    bool hasMediaBar() override { return bar; }
    BarState barState() override { return state; }
    std::vector<MediaBarSlideItem> barSlides() override { return state == BarState::ready ? slides : decltype(slides){}; }
    QCoro::Task<void> loadBar(bool force) override
    {
        loads << force;
        if (failLoads > 0) {
            --failLoads;
            throw std::runtime_error("the media bar failed");
        }
        co_return;
    }
    std::optional<QCoro::Task<std::vector<MediaBarSlideItem>>> fetchPreviewItems() override
    {
        if (!repository)
            return std::nullopt;
        ++fetches;
        return fetchNow();
    }
    QCoro::Task<std::vector<MediaBarSlideItem>> fetchNow() { co_return fetched; }
};

} // namespace

class TestSetupPreviewData : public QObject {
    Q_OBJECT

    std::shared_ptr<FakePreviewSources> m_sources;
    std::shared_ptr<test::FakeClock> m_clock;
    std::unique_ptr<SetupPreviewData> m_data;

    void start() { runDetached(m_data->ensureLoaded(), lcPreviewTest, "loading the preview items"); }

private slots:
    void init()
    {
        m_sources = std::make_shared<FakePreviewSources>();
        m_clock = std::make_shared<test::FakeClock>();
        m_data = std::make_unique<SetupPreviewData>(m_sources, m_clock);
    }

    // Neither ready nor off: four loads (the first without force) with
    // waits of 2, 4 and 8 s, then one direct fetch whose items are kept.
    void fourLoadsThenTheFetch()
    {
        m_sources->fetched = {slide("A"), slide("B")};
        QSignalSpy changed(m_data.get(), &SetupPreviewData::itemsChanged);
        start();
        QCOMPARE(m_sources->loads, (QList<bool>{false}));
        QVERIFY(m_data->loading());
        const std::pair<int, int> steps[] = {{2000, 2}, {4000, 3}, {8000, 4}};
        for (const auto &[wait, loads] : steps) {
            m_clock->advance(wait - 1);
            QCOMPARE(m_sources->loads.size(), loads - 1);
            m_clock->advance(1);
            QTRY_COMPARE(m_sources->loads.size(), loads);
        }
        QCOMPARE(m_sources->loads, (QList<bool>{false, true, true, true}));
        QTRY_COMPARE(m_sources->fetches, 1);
        QTRY_VERIFY(!m_data->loading());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_data->items().size(), size_t(2));
        QVERIFY(m_data->live());
        QCOMPARE(m_clock->pending(), 0);
        // Items there: a later call asks nothing.
        start();
        QCOMPARE(m_sources->loads.size(), 4);
    }

    // Switched off: the direct fetch right after the first load.
    void theBarSwitchedOff()
    {
        m_sources->state = FakePreviewSources::BarState::disabled;
        m_sources->fetched = {slide("A")};
        start();
        QTRY_COMPARE(m_sources->fetches, 1);
        QCOMPARE(m_sources->loads.size(), 1);
        QCOMPARE(m_clock->pending(), 0);
        QTRY_VERIFY(!m_data->loading());
        QCOMPARE(m_data->items().front().name, QStringLiteral("A"));
    }

    // Ready with slides: they are the items; nothing is fetched. Ready
    // later: the bar's slides win over the fetched ones.
    void theBarsSlidesWin()
    {
        m_sources->state = FakePreviewSources::BarState::ready;
        m_sources->slides = {slide("Bar")};
        start();
        QCOMPARE(m_sources->loads.size(), 0);
        QCOMPARE(m_data->items().front().name, QStringLiteral("Bar"));

        m_sources->state = FakePreviewSources::BarState::disabled;
        m_sources->fetched = {slide("Fetched")};
        start();
        QTRY_COMPARE(m_sources->fetches, 1);
        QTRY_COMPARE(m_data->items().front().name, QStringLiteral("Fetched"));
        QSignalSpy changed(m_data.get(), &SetupPreviewData::itemsChanged);
        m_sources->state = FakePreviewSources::BarState::ready;
        emit m_sources->barChanged();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_data->items().front().name, QStringLiteral("Bar"));
    }

    // No media bar: nothing asked; an empty fetch or no repository leaves
    // the skeletons.
    void nothingToShow_data()
    {
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("repository");
        QTest::addColumn<int>("loads");
        QTest::addColumn<int>("fetches");
        QTest::newRow("no media bar") << false << true << 0 << 0;
        QTest::newRow("no repository") << true << false << 1 << 0;
        QTest::newRow("an empty fetch") << true << true << 1 << 1;
    }
    void nothingToShow()
    {
        QFETCH(bool, bar);
        QFETCH(bool, repository);
        QFETCH(int, loads);
        QFETCH(int, fetches);
        m_sources->bar = bar;
        m_sources->repository = repository;
        m_sources->state = FakePreviewSources::BarState::disabled;
        QSignalSpy changed(m_data.get(), &SetupPreviewData::itemsChanged);
        start();
        QTRY_VERIFY(!m_data->loading());
        QCOMPARE(m_sources->loads.size(), loads);
        QCOMPARE(m_sources->fetches, fetches);
        QVERIFY(m_data->items().empty());
        QCOMPARE(changed.size(), 0);
    }

    // A second call while one runs returns at once; a failed load clears
    // the flag and the next call starts over.
    void oneRunAtATime()
    {
        start();
        start();
        QCOMPARE(m_sources->loads.size(), 1);
        m_data = std::make_unique<SetupPreviewData>(m_sources, m_clock);
        m_sources->loads.clear();
        m_sources->failLoads = 1;
        start();
        QVERIFY(!m_data->loading());
        m_sources->state = FakePreviewSources::BarState::disabled;
        start();
        QCOMPARE(m_sources->loads, (QList<bool>{false, false}));
        QTRY_COMPARE(m_sources->fetches, 1);
    }

    // A run whose owner is gone asks nothing more.
    void closedWhileWaiting()
    {
        start();
        m_data.reset();
        m_clock->advance(20000);
        QCoreApplication::processEvents();
        QCOMPARE(m_sources->loads.size(), 1);
        QCOMPARE(m_sources->fetches, 0);
    }

    void theRuntimeText_data()
    {
        QTest::addColumn<qint64>("seconds"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(-1) << QString();
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("0m");
        QTest::newRow("59 min") << qint64(59 * 60) << QStringLiteral("59m");
        QTest::newRow("60 min") << qint64(60 * 60) << QStringLiteral("1h 0m");
        QTest::newRow("125 min") << qint64(125 * 60) << QStringLiteral("2h 5m");
    }
    void theRuntimeText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const std::optional<std::chrono::microseconds> runtime =
            seconds < 0 ? std::nullopt : std::optional(std::chrono::microseconds(std::chrono::seconds(seconds)));
        QCOMPARE(setup_preview::runtimeText(runtime), text);
    }

    void theItemIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("wrapped");
        QTest::newRow("7 of 3") << 7 << 3 << 1;
        QTest::newRow("within") << 2 << 3 << 2;
        QTest::newRow("negative") << -1 << 3 << 2;
        QTest::newRow("one item") << 5 << 1 << 0;
    }
    void theItemIndex()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, wrapped);
        QCOMPARE(setup_preview::itemIndex(index, count), wrapped);
    }

    void theMetaParts_data()
    {
        QTest::addColumn<MediaBarSlideItem>("item");
        QTest::addColumn<QStringList>("parts");
        MediaBarSlideItem yearOnly = slide("Y");
        yearOnly.productionYear = 2019;
        QTest::newRow("only a year") << yearOnly << QStringList{"2019"};
        MediaBarSlideItem full = yearOnly;
        full.officialRating = QStringLiteral("PG-13");
        full.runtime = std::chrono::minutes(98);
        full.genres = {"Drama", "Comedy", "War", "Music"};
        QTest::newRow("everything") << full << QStringList{"2019", "PG-13", "1h 38m", "Drama • Comedy • War"};
        QTest::newRow("nothing") << slide("N") << QStringList{};
    }
    void theMetaParts()
    {
        QFETCH(MediaBarSlideItem, item);
        QFETCH(QStringList, parts);
        QCOMPARE(setup_preview::metaParts(item), parts);
    }
};

TARVO_TEST_MAIN(TestSetupPreviewData)
#include "test_setup_preview_data.moc"
