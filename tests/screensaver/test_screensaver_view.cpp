/*
 * Runs the slideshow, the drawing helpers and the bouncing box with hand-fed time, so slide
 * changes and positions can be checked to the millisecond or frame. In the slideshow cases a
 * SlideFeed holds batches with delays and hands its source to a ScreensaverSlideshow. Both sit on
 * the rig's clock, so one advance() moves the pending batch and the slide timer together. The
 * source points back at its feed, so the feed is declared before the show and outlives it. The box
 * cases call tick() with absolute seconds, and the rest compare static helpers with fixed values.
 */
#include "ui/components/screensaver/screensaver_drawing.h"
#include "ui/components/screensaver/screensaver_slideshow.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "screensaver_rig.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "test_registry.h"

using namespace tarvo;
using tarvo::test::awaitTask;
using tarvo::test::FakeClock;
using tarvo::test::ScreensaverRig;
using D = tarvo::PreferenceDeclarations;

namespace {

QList<ScreensaverItem> slideBatch(const QString &prefix, int n)
{
    QList<ScreensaverItem> out;
    for (int i = 0; i < n; ++i)
        out << ScreensaverItem{prefix + QString::number(i), QStringLiteral("http://x/%1%2").arg(prefix).arg(i), {}};
    return out;
}

// Batches that arrive after a delay on the clock, one after the other.
struct SlideFeed {
    std::shared_ptr<FakeClock> clock;
    // Delay in milliseconds and the batch it delivers, used up in the order of the requests.
    QList<std::pair<qint64, QList<ScreensaverItem>>> batches;
    // Counts the requests and is also the index of the next batch, so tests read it to see when
    // the show asked.
    int asked = 0;

    // The callable captures this, so the feed must not move or die while a show may still call it.
    ScreensaverSlideSource source()
    {
        return [this]() -> QCoro::Task<QList<ScreensaverItem>> {
            // A request past the end gets an empty batch with no delay instead of an index error.
            // The pair is copied into the coroutine, so it survives the wait below.
            const auto [delay, batch] = batches.value(asked, {0, {}});
            // Raised before the wait, so a second request made while the first is pending takes
            // the next batch; newestBatchWins depends on that.
            ++asked;
            // The local copy keeps the clock alive while the coroutine is suspended.
            const std::shared_ptr<FakeClock> c = clock;
            co_await c->after(std::chrono::milliseconds(delay));
            co_return batch;
        };
    }
};

// Absolute tolerance, for values such as 0.79 that a double can't hold exactly.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

} // namespace

class ScreensaverViewTest : public QObject {
    Q_OBJECT

private slots:
    void firstSlide_data()
    {
        // The first slide comes at the later of 2 s and the batch's arrival: max(2000, 500) is
        // 2000 and max(2000, 5000) is 5000.
        QTest::addColumn<qint64>("batchAfter");
        QTest::addColumn<qint64>("shownAt");
        QTest::newRow("batch at 0.5 s: slide at 2 s") << qint64(500) << qint64(2000);
        QTest::newRow("batch at 5 s: slide at 5 s") << qint64(5000) << qint64(5000);
    }
    void firstSlide()
    {
        QFETCH(qint64, batchAfter);
        QFETCH(qint64, shownAt);
        ScreensaverRig rig;
        SlideFeed feed{rig.clock, {{batchAfter, slideBatch("a", 3)}}};
        ScreensaverSlideshow show({rig.preferences, rig.clock, feed.source()});
        rig.clock->advance(shownAt - 1);
        // One millisecond early there is no slide yet, which the show reports as index -1.
        QCOMPARE(show.index(), -1);
        rig.clock->advance(1);
        QCOMPARE(show.index(), 0);
        QCOMPARE(show.backdropUrl(), QStringLiteral("http://x/a0"));
        QCOMPARE(show.nextBackdropUrl(), QStringLiteral("http://x/a1"));
        // The 30-second rhythm counts from the first slide.
        rig.clock->advance(30000 - 1);
        // For the batch at 5 s the clock now stands at 34.999 s, so the second slide is due at 35
        // s and not 30 s after the start.
        QCOMPARE(show.index(), 0);
        rig.clock->advance(1);
        QCOMPARE(show.index(), 1);
    }

    void threeSlidesThenANewBatch()
    {
        ScreensaverRig rig;
        SlideFeed feed{rig.clock, {{0, slideBatch("a", 3)}, {1000, slideBatch("b", 2)}, {0, {}}}};
        ScreensaverSlideshow show({rig.preferences, rig.clock, feed.source()});
        rig.clock->advance(2000);
        QCOMPARE(show.name(), QStringLiteral("a0"));
        // Two ticks of 30 s: a1 at 32 s and a2 at 62 s.
        rig.clock->advance(60000);
        QCOMPARE(show.name(), QStringLiteral("a2"));
        // a2 is the last of its batch, so there is no next URL, and reaching it has not yet caused
        // a request.
        QCOMPARE(show.nextBackdropUrl(), QString());
        QCOMPARE(feed.asked, 1);
        // 30 s after slide 2: the next batch is asked for; slide 2 stays while it loads.
        rig.clock->advance(30000);
        QCOMPARE(feed.asked, 2);
        QCOMPARE(show.name(), QStringLiteral("a2"));
        // The request went out at 92 s and its batch takes 1 s, so b0 replaces a2 as soon as it
        // arrives.
        rig.clock->advance(1000);
        QCOMPARE(show.index(), 0);
        QCOMPARE(show.name(), QStringLiteral("b0"));
        // An empty batch plays the old one again.
        rig.clock->advance(60000);
        // b1 follows b0, and the tick after it makes the third request. That answer has no delay,
        // so b0 is already back on screen.
        QCOMPARE(feed.asked, 3);
        QCOMPARE(show.index(), 0);
        QCOMPARE(show.name(), QStringLiteral("b0"));
    }

    void newestBatchWins()
    {
        ScreensaverRig rig;
        // One slide: every tick asks again. The first reload is slow, the second fast.
        SlideFeed feed{rig.clock, {{0, slideBatch("a", 1)}, {45000, slideBatch("slow", 1)}, {1000, slideBatch("fast", 1)}}};
        ScreensaverSlideshow show({rig.preferences, rig.clock, feed.source()});
        // The first slide shows at 2 s. The tick at 32 s asks for the slow batch, due at 77 s, and
        // the tick at 62 s for the fast one, due at 63 s, which is where this advance ends.
        rig.clock->advance(2000 + 30000 + 30000 + 1000);
        QCOMPARE(feed.asked, 3);
        QCOMPARE(show.name(), QStringLiteral("fast0"));
        rig.clock->advance(20000); // the slow one arrives now, too late
        QCOMPARE(show.name(), QStringLiteral("fast0"));
    }

    void emptyFirstBatchAndOtherBackdrops()
    {
        ScreensaverRig rig;
        SlideFeed feed{rig.clock, {{0, {}}}};
        // Stored before the show is built, so the show starts out with this value.
        awaitTask(rig.preferences->set(D::screensaverDimming, qint64(95)));
        ScreensaverSlideshow show({rig.preferences, rig.clock, feed.source()});
        rig.clock->advance(2000);
        QVERIFY(show.noContent());
        QCOMPARE(show.index(), -1);
        QCOMPARE(show.dimming(), 90); // 95 is drawn as 90
        // Two more minutes bring no second request, so an empty first batch is not retried at the
        // 30-second rhythm.
        rig.clock->advance(120000);
        QCOMPARE(feed.asked, 1);

        // Not the library: no slideshow at all.
        awaitTask(rig.preferences->set(D::screensaverBackdrop, pref::ScreensaverBackdrop::aurora));
        SlideFeed unused{rig.clock, {}};
        ScreensaverSlideshow aurora({rig.preferences, rig.clock, unused.source()});
        rig.clock->advance(5000);
        // The feed would have counted a request even though it has no batches.
        QCOMPARE(unused.asked, 0);
        QCOMPARE(aurora.backdrop(), int(ScreensaverChoices::Aurora));
    }

    void componentBoxes_data()
    {
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("clock medium") << int(ScreensaverChoices::ClockComponent) << int(ScreensaverChoices::Medium)
                                      << QSizeF(200, 56);
        QTest::newRow("logo large") << int(ScreensaverChoices::Logo) << int(ScreensaverChoices::Large) << QSizeF(480, 210);
        QTest::newRow("runner thumbnail") << int(ScreensaverChoices::Runner) << int(ScreensaverChoices::Thumbnail)
                                          << QSizeF(54, 54);
        // A default QSizeF is -1 by -1, not 0 by 0, so the helper must return an invalid size
        // here.
        QTest::newRow("none") << int(ScreensaverChoices::NoComponent) << int(ScreensaverChoices::Medium) << QSizeF();
    }
    void componentBoxes()
    {
        QFETCH(int, component);
        QFETCH(int, size);
        QFETCH(QSizeF, box);
        const QSizeF got = ScreensaverChoices::componentBox(component, size);
        // QVERIFY2 doesn't print the compared values itself, so the size received is passed as its
        // message.
        QVERIFY2(near(got.width(), box.width()) && near(got.height(), box.height()),
                 qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
    }

    void clockAndDimming()
    {
        const QDateTime fivePast(QDate(2024, 1, 1), QTime(0, 5));
        QCOMPARE(ScreensaverChoices::clockText(fivePast, false), QStringLiteral("12:05 AM"));
        QCOMPARE(ScreensaverChoices::clockText(fivePast, true), QStringLiteral("00:05"));
        // Dimming is held between 0 and 90: 95 becomes 90 and -5 becomes 0.
        QCOMPARE(ScreensaverChoices::drawnDimming(95), 90);
        QCOMPARE(ScreensaverChoices::drawnDimming(-5), 0);
        // Both points lie on 1 - 0.007 * dimming: 1 - 0.21 = 0.79 and 1 - 0.63 = 0.37.
        QVERIFY(near(ScreensaverChoices::clockOpacity(30), 0.79));
        QVERIFY(near(ScreensaverChoices::clockOpacity(90), 0.37));
        // StaticCorner is not a speed, so it falls back to Fast, while a real speed passes through
        // unchanged.
        QCOMPARE(ScreensaverChoices::runnerSpeed(ScreensaverChoices::StaticCorner), int(ScreensaverChoices::Fast));
        QCOMPARE(ScreensaverChoices::runnerSpeed(ScreensaverChoices::Slow), int(ScreensaverChoices::Slow));
    }

    void gradientAtAQuarter()
    {
        const GradientFrame calm = gradientFrameAt(ScreensaverChoices::Calm, 0.25);
        QVERIFY(near(calm.from.x(), 0) && near(calm.from.y(), 1.15));
        QVERIFY(near(calm.to.x(), 0) && near(calm.to.y(), -1.15));
        QVERIFY(near(calm.scale, 1.12));
        QVERIFY(near(calm.glowOpacityCentre, 0.58));
        QVERIFY(near(calm.glowOpacityMiddle, 0));
        QVERIFY(near(calm.glowRadius, 1.6));
        QCOMPARE(calm.colors.size(), 8);
        QCOMPARE(calm.accent, QColor::fromRgba(0xFF68D388));

        const GradientFrame neon = gradientFrameAt(ScreensaverChoices::NeonPulse, 0.125);
        QVERIFY(near(neon.glowOpacityCentre, 0.47));
        // The third colour is mixed channel by channel with halves rounded up: red (196 + 255) / 2
        // = 225.5 becomes 226, which is 0xE2.
        QCOMPARE(neon.colors.size(), 7);
        // Halfway between 0xFFC41264 and 0xFFFF78BD.
        QCOMPARE(neon.colors[2], QColor(0xE2, 0x45, 0x91));
        QCOMPARE(gradientFrameAt(ScreensaverChoices::Aurora, 0).colors.size(), 6);
        QCOMPARE(gradientFrameAt(ScreensaverChoices::Black, 0).accent.alpha(), 0);
    }

    void bouncingBox()
    {
        // Fixed draws: right and down, placed in the middle of the room.
        QList<double> draws{0.9, 0.9, 0.5, 0.5};
        // The lambda takes from draws by reference, so the list must outlive the box. Once it is
        // empty, further draws give 0.5.
        BouncingBoxState box([&draws] { return draws.isEmpty() ? 0.5 : draws.takeFirst(); });
        box.setBoxWidth(120);
        box.setBoxHeight(120);
        box.setSpeed(1.0);
        box.setAreaWidth(1920);
        box.setAreaHeight(1080);
        QVERIFY(box.placed());
        // The box keeps 20 from each edge: 1920 - 120 - 20 = 1780 and 1080 - 120 - 20 = 940.
        QCOMPARE(box.maxX(), 1780.0);
        QCOMPARE(box.maxY(), 940.0);
        // The draw of 0.5 is scaled over the free range 1780 - 20 = 1760, which puts the box at
        // 900.
        QVERIFY(near(box.x(), 20 + 0.5 * 1760));
        QVERIFY(!box.movingLeft());
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        QSignalSpy turned(&box, &BouncingBoxState::movingLeftChanged);
        for (int frame = 1; frame <= 60 * 200; ++frame) { // 200 s at 60 frames a second
            // tick() takes the time since the start, not the length of the frame.
            box.tick(frame / 60.0);
            minX = std::min(minX, box.x());
            maxX = std::max(maxX, box.x());
            minY = std::min(minY, box.y());
            maxY = std::max(maxY, box.y());
        }
        // The extremes equal the limits, so a step that would cross an edge must end on it.
        QCOMPARE(minX, 20.0);
        QCOMPARE(maxX, 1780.0);
        QCOMPARE(minY, 20.0);
        QCOMPARE(maxY, 940.0);
        QVERIFY(turned.count() >= 2);

        // A stall of 3 s moves nothing; the next frame moves again.
        const double x = box.x();
        // The last tick was at 200 s. The stalled tick still becomes the new reference, so 203.5
        // counts as a step of 0.5 s and not 3.5 s.
        box.tick(203.0);
        QCOMPARE(box.x(), x);
        box.tick(203.5);
        QVERIFY(box.x() != x);
    }

    void boxWithoutRoomStays()
    {
        BouncingBoxState box([] { return 0.3; });
        box.setBoxWidth(320);
        box.setBoxHeight(140);
        box.setSpeed(1.6);
        box.setAreaWidth(340);
        box.setAreaHeight(1080);
        // 340 - 320 - 20 = 0 lies below the left margin of 20, so there is no valid x although the
        // height has plenty of room.
        QVERIFY(!box.placed());
        for (int frame = 1; frame < 120; ++frame)
            box.tick(frame / 60.0);
        // Without a place the ticks change nothing, and both coordinates keep their starting value
        // of 0.
        QCOMPARE(box.x(), 0.0);
        QCOMPARE(box.y(), 0.0);
        // More room later places it.
        box.setAreaWidth(1920);
        QVERIFY(box.placed());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it for
// the meta-object code to be built.
TARVO_TEST_GUILESS_MAIN(ScreensaverViewTest)
#include "test_screensaver_view.moc"
