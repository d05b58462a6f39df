// The seasonal particle simulation on its own, with fixed seeds: the effect
// and density names, the caps and the prefill of each effect, the guards of
// step, resize and write, the fireworks' rockets and bursts, removal by swap,
// the colours and frames written, the flyers' path and the fade-in.

#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "ui/components/seasonal/seasonal_simulation.h"
#include "ui/components/seasonal/seasonal_sprite_atlas.h"

#include "seasonal_probe.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;


namespace {

// The expected numbers further down rest on this size: the flake's mean life, the rockets' start
// at 1088 and the flyers' far side at 1958.4. Changing either constant means working those out
// again.
constexpr double surfaceW = 1920;
constexpr double surfaceH = 1080;

// A simulation sized to the TV surface.
SeasonalSimulation sized(SeasonalEffect effect, SeasonalDensity density, std::uint64_t seed = 42)
{
    // The constructor only fixes the caps; resize() is what fills the table. A simulation returned
    // from here therefore already holds its prefill, with its clock still at 0.
    SeasonalSimulation sim(effect, density, SeasonalRandom(seed));
    sim.resize(surfaceW, surfaceH);
    return sim;
}

// Sprite buffers for one write.
struct Written {
    // Each sprite takes four floats of transform, four of atlas rectangle and one packed colour,
    // so entry k starts at 4 * k in the first two and at k in the third.
    std::vector<float> transforms;
    std::vector<float> rects;
    std::vector<std::uint32_t> colors;
    int n = 0;

    explicit Written(int sprites) : transforms(4 * std::size_t(sprites)), rects(4 * std::size_t(sprites)), colors(std::size_t(sprites)) {}
    static Written of(const SeasonalSimulation &sim)
    {
        // Sized by spriteCapacity() and not capacity(), because fireworks can write more sprites
        // than they have particles: 166 against 148 at normal density. Buffers cut to the particle
        // count could drop sprites from a full frame.
        Written out(sim.spriteCapacity());
        out.n = sim.write(SeasonalSpriteAtlas::layout(1), out.transforms, out.rects, out.colors);
        return out;
    }
    // Colours are packed as 0xAARRGGBB, so the top byte is the opacity: 0x80FFB7C5 gives 0x80, or
    // 128.
    std::uint32_t alphaByte(int k) const { return colors[std::size_t(k)] >> 24; }
    std::uint32_t rgb(int k) const { return colors[std::size_t(k)] & 0xFFFFFF; }
};

std::vector<double> agesOf(SeasonalSimulation &sim)
{
    // Takes a copy of the ages, since the probe reads the live table and a later step would change
    // the values it shows.
    SeasonalSimulationProbe probe{sim};
    std::vector<double> ages;
    for (int i = 0; i < sim.count(); ++i)
        ages.push_back(probe.age(i));
    return ages;
}

} // namespace

// Each case that runs a simulation builds its own from a fixed seed, so cases can run alone or in
// any order. SeasonalSimulationProbe hands out references into the live table, which lets a case
// set up a state directly that play would reach only by chance. After an age or path field is
// changed, place() has to be called for the position to follow.
class TestSeasonalSimulation : public QObject {
    Q_OBJECT

private slots:
    void namesNormalise_data()
    {
        // The raw preference text goes in, and the effect is held as an int so that -1 can stand
        // for an empty optional. Season names are aliases (winter gives snow), while an empty or
        // unknown density falls back to normal.
        QTest::addColumn<QString>("surprise");
        QTest::addColumn<int>("effect"); // -1: none
        QTest::addColumn<QString>("density");
        QTest::addColumn<SeasonalDensity>("expectedDensity");
        QTest::newRow("snow normal") << "snow" << int(SeasonalEffect::snow) << "normal" << SeasonalDensity::normal;
        QTest::newRow("winter is snow") << "winter" << int(SeasonalEffect::snow) << "light" << SeasonalDensity::light;
        QTest::newRow("fall is leaves") << "fall" << int(SeasonalEffect::leaves) << "heavy" << SeasonalDensity::heavy;
        QTest::newRow("spring is petals") << "spring" << int(SeasonalEffect::petals) << "" << SeasonalDensity::normal;
        QTest::newRow("summer is fireflies") << "summer" << int(SeasonalEffect::fireflies) << "dense" << SeasonalDensity::normal;
        QTest::newRow("halloween") << "halloween" << int(SeasonalEffect::halloween) << "light" << SeasonalDensity::light;
        QTest::newRow("fireworks") << "fireworks" << int(SeasonalEffect::fireworks) << "heavy" << SeasonalDensity::heavy;
        QTest::newRow("none") << "none" << -1 << "normal" << SeasonalDensity::normal;
        QTest::newRow("unknown") << "blizzard" << -1 << "normal" << SeasonalDensity::normal;
    }
    void namesNormalise()
    {
        QFETCH(QString, surprise);
        QFETCH(int, effect);
        QFETCH(QString, density);
        QFETCH(SeasonalDensity, expectedDensity);
        // Two stages are checked together: the reader turns free text into a known name, then the
        // lookup turns that name into an effect. "winter" becomes "snow" and then
        // SeasonalEffect::snow, while "blizzard" ends with no effect.
        const std::optional<SeasonalEffect> named = seasonalEffectNamed(PreferenceTextReaders::normalizeSeasonalSurprise(surprise));
        QCOMPARE(named ? int(*named) : -1, effect);
        // The way back has to agree as well: the effect's own name equals the normalised text, not
        // the typed alias. Without an effect there is nothing to dereference, so the check is
        // skipped.
        if (named)
            QCOMPARE(QString::fromLatin1(seasonalEffectName(*named)), PreferenceTextReaders::normalizeSeasonalSurprise(surprise));
        QCOMPARE(seasonalDensityNamed(PreferenceTextReaders::normalizeSeasonalDensity(density)), expectedDensity);
    }

    void capsAndPrefill_data()
    {
        QTest::addColumn<SeasonalEffect>("effect");
        QTest::addColumn<SeasonalDensity>("density");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("sprites");
        QTest::addColumn<int>("fallCap");
        QTest::addColumn<int>("flyerCap");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("flyers");
        QTest::addColumn<int>("rockets");
        using E = SeasonalEffect;
        using D = SeasonalDensity;
        // The prefill is nine tenths of the fall cap, rounded: 60 gives 54, 18 gives 16 (from
        // 16.2) and 72 gives 65 (from 64.8). Flyers have a cap of their own and are added on top,
        // both in the capacity (72 + 6 = 78) and in the count (65 + 4).
        QTest::newRow("snow normal") << E::snow << D::normal << 60 << 60 << 60 << 0 << 54 << 0 << 0;
        QTest::newRow("confetti light") << E::confetti << D::light << 30 << 30 << 30 << 0 << 27 << 0 << 0;
        QTest::newRow("christmas heavy") << E::christmas << D::heavy << 120 << 120 << 120 << 0 << 108 << 0 << 0;
        QTest::newRow("halloween light") << E::halloween << D::light << 20 << 20 << 18 << 2 << 16 + 1 << 1 << 0;
        QTest::newRow("halloween heavy") << E::halloween << D::heavy << 78 << 78 << 72 << 6 << 65 + 4 << 4 << 0;
        QTest::newRow("fireflies heavy") << E::fireflies << D::heavy << 60 << 60 << 60 << 0 << 54 << 0 << 0;
        QTest::newRow("petals heavy") << E::petals << D::heavy << 123 << 123 << 120 << 3 << 108 + 2 << 2 << 0;
        // Fireworks have no falling particles or flyers, so the count at the start is the rockets
        // alone. The capacity is a multiple of a whole burst of 37: four make 148, five make 185.
        // The sprite capacity is 18 higher in both rows.
        QTest::newRow("fireworks normal") << E::fireworks << D::normal << 148 << 148 + 18 << 0 << 0 << 2 << 0 << 2;
        QTest::newRow("fireworks heavy") << E::fireworks << D::heavy << 185 << 203 << 0 << 0 << 3 << 0 << 3;
    }
    void capsAndPrefill()
    {
        QFETCH(SeasonalEffect, effect);
        QFETCH(SeasonalDensity, density);
        SeasonalSimulation sim(effect, density, SeasonalRandom(7));
        // The caps must be right before any size is known, because a caller allocates its sprite
        // buffers from them. The table itself stays empty until resize().
        QTEST(sim.capacity(), "capacity");
        QTEST(sim.spriteCapacity(), "sprites");
        QTEST(sim.fallCap(), "fallCap");
        QTEST(sim.flyerCap(), "flyerCap");
        QCOMPARE(sim.count(), 0);

        sim.resize(surfaceW, surfaceH);
        QTEST(sim.count(), "count");
        QTEST(sim.flyers(), "flyers");
        QTEST(sim.rockets(), "rockets");
        SeasonalSimulationProbe probe{sim};
        for (int i = 0; i < sim.count(); ++i) {
            // The prefill starts particles part way through their lives. An age that had reached
            // the life would be removed in the first step, so the upper bound is strict.
            QVERIFY2(probe.age(i) >= 0 && probe.age(i) < probe.life(i), qPrintable(QString::number(i)));
        }
    }

    // Snow at 1080 px: the mean life of a flake and the spawn rate that keeps
    // the prefill's population.
    void snowRates()
    {
        const SeasonalSimulation sim = sized(SeasonalEffect::snow, SeasonalDensity::normal);
        // In a steady population the spawn rate is the count divided by the mean life, so dividing
        // the 54 prefilled flakes by the rate gives that life back: 54 / 3.53 is about 15.3 s. A
        // rate out of step with the prefill would let the snow thin out or thicken after the
        // start.
        const double meanLife = 54 / sim.spawnRate();
        QVERIFY2(std::abs(meanLife - 15.3) < 0.05, qPrintable(QString::number(meanLife)));
        QVERIFY(std::abs(sim.spawnRate() - 3.53) < 0.01);
        const SeasonalSimulation fireflies = sized(SeasonalEffect::fireflies, SeasonalDensity::heavy);
        QCOMPARE(54 / fireflies.spawnRate(), 10.5);
        const SeasonalSimulation halloween = sized(SeasonalEffect::halloween, SeasonalDensity::light);
        // Flyers have a rate separate from the falling particles; here it comes to 0.16 a second,
        // one about every 6.25 s.
        QCOMPARE(halloween.flyerRate(), 0.8 * 2 / 10);
    }

    // The fireworks start with their rockets staggered along the climb.
    void fireworksStart()
    {
        // With two rockets the first starts at age 0 and the second half way through its life, so
        // they don't burst together. y grows downwards, so surfaceH + 8 = 1088 lies just below the
        // lower edge, out of sight.
        SeasonalSimulation sim = sized(SeasonalEffect::fireworks, SeasonalDensity::normal);
        SeasonalSimulationProbe probe{sim};
        QCOMPARE(probe.kind(0), SeasonalSimulation::Kind::rocket);
        QCOMPARE(probe.age(0), 0.0);
        QCOMPARE(probe.age(1), probe.life(1) / 2);
        QCOMPARE(probe.y(0), surfaceH + 8);
    }

    // However long they run, at most six rockets fly, the table never
    // overflows and a write stays within the sprites the layer holds.
    void fireworksBounded_data()
    {
        QTest::addColumn<SeasonalDensity>("density");
        QTest::newRow("light") << SeasonalDensity::light;
        QTest::newRow("heavy") << SeasonalDensity::heavy;
    }
    void fireworksBounded()
    {
        QFETCH(SeasonalDensity, density);
        SeasonalSimulation sim = sized(SeasonalEffect::fireworks, density, 3);
        Written out(sim.spriteCapacity());
        int mostRockets = 0;
        int mostSprites = 0;
        // One simulated minute at 60 frames a second, long enough for many rockets to climb and
        // burst. The buffers are made once and overwritten by each write, and the count is checked
        // after every step because a peak may last only a few frames.
        for (int frame = 0; frame < 60 * 60; ++frame) {
            sim.step(1.0 / 60);
            mostRockets = std::max(mostRockets, sim.rockets());
            QVERIFY(sim.count() <= sim.capacity());
            mostSprites = std::max(mostSprites, sim.write(SeasonalSpriteAtlas::layout(1), out.transforms, out.rects, out.colors));
        }
        QVERIFY(mostRockets <= SeasonalSimulation::maxRockets);
        QVERIFY(mostSprites <= sim.spriteCapacity());
        // The upper bounds would also hold for a show that never burst. Reaching 37 sprites, one
        // flash and its 36 sparks, shows that the limits were tried under load.
        QVERIFY2(mostSprites >= 37, "a whole burst was drawn");
    }

    void rocketSpawnDroppedAtSix()
    {
        SeasonalSimulation sim = sized(SeasonalEffect::fireworks, SeasonalDensity::heavy);
        SeasonalSimulationProbe probe{sim};
        // spawnRocket() only fills a slot, so the particle count and the rocket count are both
        // raised by hand to keep the table consistent. Heavy density starts with three rockets,
        // which leaves three to add.
        while (sim.rockets() < SeasonalSimulation::maxRockets) {
            probe.spawnRocket(probe.count());
            ++probe.count();
            ++probe.rockets();
        }
        // Six particles are far below the capacity of 185, so if spawn() adds nothing the rocket
        // limit is the reason and not a full table.
        const int before = sim.count();
        probe.spawn();
        QCOMPARE(sim.count(), before);
        QCOMPARE(sim.rockets(), SeasonalSimulation::maxRockets);
    }

    void stepGuards_data()
    {
        // A step that is zero, negative, not finite or as long as 0.3 s is dropped whole, and the
        // clock stays put. An accepted one moves time by 0.05 s at most, so 0.1 and 0.25 both
        // advance 0.05 while 0.016 passes unchanged.
        QTest::addColumn<double>("dt");
        QTest::addColumn<double>("advanced");
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("negative") << -0.1 << 0.0;
        QTest::newRow("long stall") << 0.3 << 0.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
        QTest::newRow("shortened") << 0.1 << 0.05;
        QTest::newRow("at the limit") << 0.25 << 0.05;
        QTest::newRow("a frame") << 0.016 << 0.016;
    }
    void stepGuards()
    {
        QFETCH(double, dt);
        QFETCH(double, advanced);
        SeasonalSimulation sim = sized(SeasonalEffect::snow, SeasonalDensity::normal);
        SeasonalSimulationProbe probe{sim};
        // With no spawning and every flake at the start of its life, nothing joins or leaves the
        // table during the step. Slots then keep their particles, and the ages can be compared
        // index by index.
        probe.spawnRate() = 0;
        for (int i = 0; i < sim.count(); ++i) {
            probe.age(i) = 0.001; // just in at the top: none leaves in this step
            probe.place(i);
        }
        const std::vector<double> before = agesOf(sim);
        sim.step(dt);
        // The simulation is fresh and resize() leaves the clock at 0, so the time after one step
        // is exactly the amount accepted.
        QCOMPARE(sim.time(), advanced);
        const std::vector<double> after = agesOf(sim);
        QCOMPARE(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(after[i], before[i] + advanced);
    }

    void unsizedDoesNothing()
    {
        // The step is a valid one, so the missing size alone stops it. The clock must wait too, or
        // the fade-in would be partly used up before anything could be drawn. The buffers in
        // Written have room, so a count of 0 comes from the empty table.
        SeasonalSimulation sim(SeasonalEffect::confetti, SeasonalDensity::normal, SeasonalRandom(1));
        sim.step(0.016);
        QCOMPARE(sim.time(), 0.0);
        QCOMPARE(Written::of(sim).n, 0);
    }

    void resizeGuards_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<bool>("refilled");
        const double inf = std::numeric_limits<double>::infinity();
        // Unusable sizes are ignored and the old one stays. A change of half a pixel is ignored as
        // well, so that layout rounding doesn't restart the particles, while a whole pixel in
        // either direction refills the table.
        QTest::newRow("zero width") << 0.0 << surfaceH << false;
        QTest::newRow("negative height") << surfaceW << -5.0 << false;
        QTest::newRow("infinite width") << inf << surfaceH << false;
        QTest::newRow("not a number") << surfaceW << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("half a pixel both ways") << surfaceW + 0.5 << surfaceH + 0.5 << false;
        QTest::newRow("one pixel wider") << surfaceW + 1 << surfaceH << true;
        QTest::newRow("one pixel lower") << surfaceW << surfaceH - 1 << true;
        QTest::newRow("phone") << 412.0 << 915.0 << true;
    }
    void resizeGuards()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(bool, refilled);
        SeasonalSimulation sim = sized(SeasonalEffect::snow, SeasonalDensity::normal);
        // Moves the clock off 0 first; otherwise the check that resize() keeps the time could not
        // tell a kept clock from a reset one.
        sim.step(0.05);
        SeasonalSimulationProbe probe{sim};
        const double x0 = probe.x0(0);
        const double time = sim.time();
        sim.resize(w, h);
        QCOMPARE(sim.width() != surfaceW || sim.height() != surfaceH, refilled);
        // The first particle's starting x serves as the mark of a refill: a refill draws new
        // random values, and a refused resize leaves it as it was. The count can't show this,
        // since it is 54 before and after, on the phone size too.
        QCOMPARE(probe.x0(0) != x0, refilled);
        QCOMPARE(sim.time(), time); // the fade-in clock goes on
        if (refilled)
            QCOMPARE(sim.count(), 54);
    }

    // A rocket that passes its life by 0.01 s bursts in that step; its flash
    // and sparks start 0.01 s old and are not advanced again.
    void rocketBurstsLate()
    {
        SeasonalSimulation sim = sized(SeasonalEffect::fireworks, SeasonalDensity::normal);
        SeasonalSimulationProbe probe{sim};
        // Cuts the table down to the first rocket. The particle count and rocket count must change
        // together, and spawning is off, so whatever is there after the step came from this one
        // burst.
        probe.count() = 1;
        probe.rockets() = 1;
        probe.spawnRate() = 0;
        // 0.04 s before the end, a step of 0.05 s overshoots by 0.01 s. Sparks advanced a second
        // time in the same step would read 0.06.
        probe.age(0) = probe.life(0) - 0.04;
        // Worked out before the step, because the rocket's slot is reused by the flash. The burst
        // belongs where the rocket's life ended, not where 0.01 s more flight would have taken it.
        const double apexX = probe.x0(0) + probe.vx(0) * probe.life(0);
        sim.step(0.05);
        QCOMPARE(sim.rockets(), 0);
        QCOMPARE(sim.count(), 37);
        int flashes = 0;
        for (int i = 0; i < sim.count(); ++i) {
            QVERIFY2(std::abs(probe.age(i) - 0.01) < 1e-9, qPrintable(QString::number(probe.age(i))));
            flashes += probe.kind(i) == SeasonalSimulation::Kind::flash;
        }
        QCOMPARE(flashes, 1);
        QCOMPARE(probe.kind(0), SeasonalSimulation::Kind::flash);
        QCOMPARE(probe.x(0), apexX);
    }

    // A burst that finds room for ten adds its flash and nine sparks.
    void burstIntoRoomForTen()
    {
        SeasonalSimulation sim = sized(SeasonalEffect::fireworks, SeasonalDensity::normal);
        SeasonalSimulationProbe probe{sim};
        // The burst is queued from the rocket in slot 0, which the filling below leaves alone
        // since it starts after the live particles. At normal density slots 2 to 137 are filled,
        // leaving 138 to 147 free: the flash takes 138 and nine sparks the rest.
        probe.queueBurstOf(0, 0);
        const int first = sim.capacity() - 10;
        for (int i = sim.count(); i < first; ++i)
            probe.spawnRocket(i);
        probe.count() = first;
        probe.fireBurst();
        QCOMPARE(sim.count(), sim.capacity());
        QCOMPARE(probe.kind(first), SeasonalSimulation::Kind::flash);
        for (int i = first + 1; i < sim.capacity(); ++i)
            QCOMPARE(probe.kind(i), SeasonalSimulation::Kind::spark);
        // Full: nothing more.
        probe.fireBurst();
        QCOMPARE(sim.count(), sim.capacity());
    }

    // The same seed runs the same way, bursts included.
    void sameSeedSameFrames()
    {
        SeasonalSimulation a = sized(SeasonalEffect::fireworks, SeasonalDensity::normal, 5);
        SeasonalSimulation b = sized(SeasonalEffect::fireworks, SeasonalDensity::normal, 5);
        // Both runs take the same steps in the same order, which matters as much as the seed:
        // random values are drawn as particles spawn and burst, so a different step sequence would
        // draw them at other moments. 300 frames are five seconds.
        for (int frame = 0; frame < 300; ++frame) {
            a.step(1.0 / 60);
            b.step(1.0 / 60);
        }
        const Written wa = Written::of(a);
        const Written wb = Written::of(b);
        QCOMPARE(wa.n, wb.n);
        QCOMPARE(wa.transforms, wb.transforms);
        QCOMPARE(wa.colors, wb.colors);
    }

    // Removing slot 3 of 10 moves slot 9 there, advanced in the same step.
    void removalSwapsWithLast()
    {
        SeasonalSimulation sim(SeasonalEffect::snow, SeasonalDensity::light, SeasonalRandom(9));
        sim.resize(surfaceW, surfaceH);
        SeasonalSimulationProbe probe{sim};
        probe.count() = 10;
        probe.spawnRate() = 0;
        // Half-lived particles can't expire within 0.02 s, so slot 3, put at the end of its life,
        // is the only one to leave.
        for (int i = 0; i < 10; ++i)
            probe.age(i) = probe.life(i) / 2;
        probe.age(3) = probe.life(3);
        const double lastX0 = probe.x0(9);
        const double lastAge = probe.age(9);
        sim.step(0.02);
        QCOMPARE(sim.count(), 9);
        QCOMPARE(probe.x0(3), lastX0);
        // The loop has to look at slot 3 again after the swap. If it went straight on to slot 4,
        // the particle moved in from slot 9 would miss this step and lag by 0.02 s.
        QVERIFY(std::abs(probe.age(3) - (lastAge + 0.02)) < 1e-12);
    }

    // Confetti and petals show their back side darker; flip frame from the
    // cosine's size; opacities to alpha bytes.
    void colourBytes_data()
    {
        QTest::addColumn<SeasonalEffect>("effect");
        QTest::addColumn<int>("sprite");
        QTest::addColumn<quint32>("color");
        QTest::addColumn<bool>("backSide");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("drawnSprite");
        QTest::addColumn<quint32>("written");
        // The back side scales each colour channel and leaves the alpha: confetti by about 0.72
        // (229 to 165), petals by about 0.86 (255 to 219). The drawn sprite is the base plus the
        // flip frame, here always 3, so 5 becomes 8.
        QTest::newRow("confetti back side") << SeasonalEffect::confetti << 5 << 0xFFE53935u << true << 1.0 << 8 << 0xFFA52926u;
        QTest::newRow("confetti front side") << SeasonalEffect::confetti << 11 << 0xFFE53935u << false << 1.0 << 14 << 0xFFE53935u;
        QTest::newRow("petal back side") << SeasonalEffect::petals << 17 << 0xFFFFB7C5u << true << 1.0 << 20 << 0xFFDB9DA9u;
        // 0.5 * 255 is 127.5, which rounds to 128, or 0x80. In the next row an opacity of 1.7 is
        // held at 1, so the byte stays 0xFF instead of wrapping.
        QTest::newRow("half opacity") << SeasonalEffect::petals << 17 << 0xFFFFB7C5u << false << 0.5 << 20 << 0x80FFB7C5u;
        QTest::newRow("above one") << SeasonalEffect::confetti << 5 << 0xFF1E88E5u << false << 1.7 << 8 << 0xFF1E88E5u;
    }
    void colourBytes()
    {
        QFETCH(SeasonalEffect, effect);
        QFETCH(int, sprite);
        QFETCH(quint32, color);
        QFETCH(bool, backSide);
        QFETCH(double, opacity);
        SeasonalSimulation sim = sized(effect, SeasonalDensity::light);
        SeasonalSimulationProbe probe{sim};
        probe.count() = 1;
        probe.time() = 2; // past the fade-in
        probe.sprite(0) = std::uint8_t(sprite);
        probe.color(0) = color;
        probe.alpha(0) = opacity;
        // At age 0 the flip has not turned yet, so the angle is exactly the starting one set
        // below. The clock at 2 s puts the overall fade at 1, which leaves the opacity from the
        // row as the only factor in the alpha byte.
        probe.age(0) = 0;
        probe.flipRate(0) = 1;
        // Cosines of −0.5 and 0.5: frame round(2.5) = 3 either way.
        probe.flip0(0) = backSide ? 2 * std::numbers::pi / 3 : std::numbers::pi / 3;
        probe.place(0);
        const Written out = Written::of(sim);
        QCOMPARE(out.n, 1);
        QTEST(quint32(out.colors[0]), "written");
        const SeasonalSpriteSheet sheet = SeasonalSpriteAtlas::layout(1);
        QFETCH(int, drawnSprite);
        QCOMPARE(out.rects[0], sheet.rects[4 * std::size_t(drawnSprite)]);
        QCOMPARE(out.rects[1], sheet.rects[4 * std::size_t(drawnSprite) + 1]);
    }

    // A sprite's transform turns and scales its cell about the centre, which
    // lands on the particle.
    void transformCentresTheCell()
    {
        SeasonalSimulation sim = sized(SeasonalEffect::leaves, SeasonalDensity::light);
        sim.step(0.05);
        const Written out = Written::of(sim);
        SeasonalSimulationProbe probe{sim};
        // The cell spans 0 to 32 and a transform holds cosine and sine, both times the scale, then
        // the offset. Sending the point (16, 16) through it must give the particle's position. The
        // tolerance leaves room for the transforms being floats while positions are doubles.
        const double h = 16; // half a cell at ratio 1
        for (int k = 0; k < 3; ++k) {
            const double c = out.transforms[4 * k], s = out.transforms[4 * k + 1];
            const double cx = c * h - s * h + out.transforms[4 * k + 2];
            const double cy = s * h + c * h + out.transforms[4 * k + 3];
            QVERIFY(std::abs(cx - probe.x(k)) < 1e-2);
            QVERIFY(std::abs(cy - probe.y(k)) < 1e-2);
        }
    }

    // A flyer heading right enters at −38.4 and expires exactly as it
    // reaches the far side.
    void flyerCrossesTheSurface()
    {
        SeasonalSimulation sim = sized(SeasonalEffect::halloween, SeasonalDensity::heavy);
        SeasonalSimulationProbe probe{sim};
        // One past the last slot a live particle can use, so filling it over and over disturbs
        // nothing. The count is not raised, and the table must keep this extra slot.
        const int slot = sim.capacity(); // scratch
        bool sawRight = false;
        bool sawLeft = false;
        // The direction is drawn at random, so flyers are drawn until both have been seen, within
        // 64 tries. The seed is fixed, so the outcome is the same on each run.
        for (int attempt = 0; attempt < 64 && !(sawRight && sawLeft); ++attempt) {
            probe.fillFlyer(slot);
            const bool right = probe.vx(slot) > 0;
            QCOMPARE(probe.x0(slot), right ? -38.4 : surfaceW + 38.4);
            // Age equal to life is the last point of the path. Speed times life must therefore
            // cover the surface and both margins, 1920 + 2 * 38.4 = 1996.8, or a flyer would
            // vanish in view or linger out of sight.
            probe.age(slot) = probe.life(slot);
            probe.place(slot);
            QVERIFY(std::abs(probe.x(slot) - (right ? surfaceW + 38.4 : -38.4)) < 1e-9);
            (right ? sawRight : sawLeft) = true;
        }
        QVERIFY(sawRight && sawLeft);
    }

    // The whole effect fades in over its first 1.5 s.
    void fadeIn_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("fade");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("half way") << 0.75 << 0.5;
        QTest::newRow("done") << 1.5 << 1.0;
        QTest::newRow("later") << 4.0 << 1.0;
    }
    void fadeIn()
    {
        QFETCH(double, time);
        QFETCH(double, fade);
        SeasonalSimulation sim = sized(SeasonalEffect::snow, SeasonalDensity::light);
        SeasonalSimulationProbe probe{sim};
        // Set directly, because a step adds 0.05 s at most and would also move and spawn
        // particles.
        probe.time() = time;
        const Written out = Written::of(sim);
        // At time 0 every sprite is still written, only with alpha 0: the fade changes opacity,
        // not the number of sprites. Snow writes one sprite per particle in table order, so sprite
        // k can be compared with particle k.
        QCOMPARE(out.n, sim.count());
        for (int k = 0; k < out.n; ++k)
            QCOMPARE(out.alphaByte(k), std::uint32_t(std::lround(std::min(probe.alpha(k) * fade, 1.0) * 255)));
    }

    // Buffers shorter than the table get what fits, never more.
    void writeStopsAtTheShortestBuffer()
    {
        SeasonalSimulation sim = sized(SeasonalEffect::snow, SeasonalDensity::heavy);
        std::vector<float> transforms(4 * 200, -1.f);
        // Room for five whole rectangles and three loose floats: 23 / 4 gives 5, so this buffer
        // sets the limit for all three. The fill values -1 and 7 reveal any write past the fifth
        // sprite, whose successor would start at float 20 and colour 5.
        std::vector<float> rects(4 * 5 + 3, -1.f);
        std::vector<std::uint32_t> colors(200, 7u);
        const int n = sim.write(SeasonalSpriteAtlas::layout(1), transforms, rects, colors);
        QCOMPARE(n, 5);
        QCOMPARE(rects[20], -1.f);
        QCOMPARE(transforms[20], -1.f);
        QCOMPARE(colors[5], 7u);
        QCOMPARE(sim.write(SeasonalSpriteAtlas::layout(1), {}, {}, {}), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestSeasonalSimulation)
#include "test_seasonal_simulation.moc"
