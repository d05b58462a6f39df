// The seasonal layer drawn for real under a virtual display: its sprites
// reach the screen (the shaders' batching input and the atlas upload both
// fail without a word, so the window's pixels are read), and on the reduced
// tier it steps on the Clock's 33 ms timer, stands still while covered or
// while the window is hidden, and takes no leap on its return.

#include "ui/components/seasonal/seasonal_effects_layer.h"

#include "fakes/fake_clock.h"
#include "seasonal_probe.h"
#include "test_registry.h"

#include <async_support/clock.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;


namespace {

// A black window with a page item and the layer over it.
struct LayerWindow {
    QQuickWindow window;
    QQuickItem *page = nullptr;
    SeasonalEffectsLayer *layer = nullptr;

    LayerWindow(SeasonalEffectsLayer::Config config, std::shared_ptr<Clock> clock, QSize size = QSize(960, 540))
    {
        window.setColor(Qt::black);
        window.resize(size);
        page = new QQuickItem(window.contentItem());
        page->setSize(size);
        layer = new SeasonalEffectsLayer(config, std::move(clock), SeasonalRandom(21), page);
        layer->setSize(size);
        window.show();
        window.requestActivate();
    }

    // Pixels of the grabbed frame that are not the black ground.
    int litPixels()
    {
        const QImage frame = window.grabWindow();
        int lit = 0;
        for (int y = 0; y < frame.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                lit += qGray(line[x]) > 40;
        }
        return lit;
    }
};

} // namespace

class TestSeasonalLayer : public QObject {
    Q_OBJECT

private slots:
    // Small effects are merged into the batch renderer's shared geometry
    // (the batchable shader), large ones drawn on their own; both show.
    void spritesReachTheScreen_data()
    {
        QTest::addColumn<SeasonalEffect>("effect");
        QTest::addColumn<SeasonalDensity>("density");
        QTest::newRow("fireworks heavy") << SeasonalEffect::fireworks << SeasonalDensity::heavy;
        QTest::newRow("snow light") << SeasonalEffect::snow << SeasonalDensity::light;
        QTest::newRow("halloween normal") << SeasonalEffect::halloween << SeasonalDensity::normal;
    }
    void spritesReachTheScreen()
    {
        QFETCH(SeasonalEffect, effect);
        QFETCH(SeasonalDensity, density);
        LayerWindow shown({effect, density, false}, Clock::system());
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCOMPARE(shown.layer->simulation().width(), 960.0);
        // Past most of the fade-in, by frames.
        QTRY_VERIFY2_WITH_TIMEOUT(shown.layer->simulation().time() > 1.2, qPrintable(QStringLiteral("steps %1, last %2, time %3").arg(shown.layer->steps()).arg(shown.layer->lastStep()).arg(shown.layer->simulation().time())), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(shown.litPixels() > 150, 20000);
        QCOMPARE(shown.layer->atlasBuilds(), 1);
    }

    void reducedTierStepsOnTheClock()
    {
        auto clock = std::make_shared<FakeClock>();
        LayerWindow shown({SeasonalEffect::snow, SeasonalDensity::normal, true}, clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.layer->timerRunning());
        clock->advance(SeasonalEffectsLayer::reducedStepMs);
        QCOMPARE(shown.layer->steps(), 1);
        QCOMPARE(shown.layer->lastStep(), 0.033);
        clock->advance(10 * SeasonalEffectsLayer::reducedStepMs);
        QCOMPARE(shown.layer->steps(), 11);
        const double time = shown.layer->simulation().time();
        QVERIFY(std::abs(time - 11 * 0.033) < 1e-9);

        // A page over home hides it: no timer, no steps.
        shown.page->setVisible(false);
        QVERIFY(!shown.layer->timerRunning());
        clock->advance(5000);
        QCOMPARE(shown.layer->steps(), 11);

        // Back: a fresh reading, so the first step is one period long.
        shown.page->setVisible(true);
        QVERIFY(shown.layer->timerRunning());
        clock->advance(SeasonalEffectsLayer::reducedStepMs);
        QCOMPARE(shown.layer->steps(), 12);
        QVERIFY(shown.layer->lastStep() <= 0.05);
        QVERIFY(std::abs(shown.layer->simulation().time() - (time + 0.033)) < 1e-9);

        // A hidden window stops it too.
        shown.window.hide();
        QTRY_VERIFY(!shown.layer->timerRunning());
        clock->advance(2000);
        QCOMPARE(shown.layer->steps(), 12);
        shown.window.show();
        QTRY_VERIFY(shown.layer->timerRunning());
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        clock->advance(SeasonalEffectsLayer::reducedStepMs);
        QVERIFY(shown.layer->lastStep() <= 0.05);
    }

    // Frame-driven: covered for a while, the first frame back brings a long
    // step, which is skipped; the particles resume where they were.
    void frameDrivenSkipsTheReturn()
    {
        LayerWindow shown({SeasonalEffect::leaves, SeasonalDensity::normal, false}, Clock::system());
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QTRY_VERIFY_WITH_TIMEOUT(shown.layer->simulation().time() > 0.2, 20000);
        shown.page->setVisible(false);
        const int steps = shown.layer->steps();
        const double time = shown.layer->simulation().time();
        QTest::qWait(400); // the time covered is the point: frames must not count it
        QCOMPARE(shown.layer->steps(), steps);
        QElapsedTimer back;
        back.start();
        shown.page->setVisible(true);
        QTRY_VERIFY_WITH_TIMEOUT(shown.layer->steps() > steps + 3, 20000);
        // The simulation moved on by the time since the return at most.
        QVERIFY(shown.layer->simulation().time() - time <= back.elapsed() / 1000.0 + 0.001);
    }

    // Removed with its window still showing: no tick comes afterwards.
    void disposedLayerStops()
    {
        auto clock = std::make_shared<FakeClock>();
        LayerWindow shown({SeasonalEffect::fireflies, SeasonalDensity::light, true}, clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        clock->advance(SeasonalEffectsLayer::reducedStepMs);
        delete shown.layer;
        shown.layer = nullptr;
        clock->advance(1000);
        QTest::qWait(50);
    }
};

TARVO_TEST_MAIN(TestSeasonalLayer)
#include "test_seasonal_layer.moc"
