// The glass renderer's quality follows what frames cost to draw: a slow run
// of frames drops it to minimal, a longer quick run raises it to standard
// again (longer after every drop), each quality it settles on is stored, and
// the next start begins from the stored one. With reduced glass (no glass
// renderer) nothing is judged and nothing stored.

#include "await_task.h"
#include "design/ui_idiom.h"
#include "preference/user_preferences.h"
#include "typed_preference_store/preference_store.h"
#include "ui/theme/glass_quality_governor.h"

#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;

namespace {

using Governor = GlassQualityGovernor;

// A run of frames at one cost.
struct Run {
    // A count of 0 or less feeds no frames, as the loop in render() then has nothing to do.
    int frames;
    double costMs;
};

// `n` judgements' worth of frames.
constexpr int samples(int n) { return n * Governor::kSampleFrames; }

// Feeds the runs back to back on the caller's thread. Nothing is reset between runs or between
// calls, so one judgement can span two runs and a quick streak carries over into the next call.
void render(Governor &governor, const QList<Run> &runs)
{
    for (const Run &run : runs)
        for (int i = 0; i < run.frames; ++i)
            governor.frameRendered(run.costMs);
}

// The folder is declared before the store that keeps its file there, so it outlives the store.
// Tests declare the governor after the fixture, so it goes before the preferences and the look it
// was given.
struct Fixture {
    QTemporaryDir dir;
    PreferenceStore store{dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<UserPreferences> prefs;
    InterfaceLook look;

    explicit Fixture(pref::GlassSettledQuality stored, GlassQualityMode mode = GlassQualityMode::Full)
    {
        store.initBlocking();
        prefs = std::make_shared<UserPreferences>(store);
        // For unset nothing is written, which leaves the preference file as on a first start.
        if (stored != pref::GlassSettledQuality::unset)
            test::awaitTask(prefs->set(PreferenceDeclarations::glassSettledQuality, stored));
        // The mode is set before a test builds its governor, so adapting() can be checked straight
        // after construction.
        look.applyGlass(mode);
    }
    pref::GlassSettledQuality stored() const { return prefs->get(PreferenceDeclarations::glassSettledQuality); }
};

// Milliseconds per frame, one value for each verdict the tests need: quick counts towards a rise,
// slow causes a drop, middling does neither. A change to the governor's limits must keep each
// value on its side.
constexpr double kQuick = 6.0;
constexpr double kMiddling = 24.0;
constexpr double kSlow = 45.0;

} // namespace

// Must stand at global scope, since the macro specialises a Qt template; the types are then usable
// as test data columns.
Q_DECLARE_METATYPE(pref::GlassSettledQuality)
Q_DECLARE_METATYPE(GlassPackageQuality)
Q_DECLARE_METATYPE(QList<Run>)

class GlassQualityGovernorTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheFrames_data()
    {
        using S = pref::GlassSettledQuality;
        using Q = GlassPackageQuality;
        QTest::addColumn<S>("stored");
        QTest::addColumn<QList<Run>>("runs");
        QTest::addColumn<Q>("quality");
        QTest::addColumn<S>("storedAfter");

        QTest::newRow("nothing stored, no frames: the renderer's own start")
            << S::unset << QList<Run>{} << Q::Standard << S::unset;
        QTest::newRow("a stored quality is where it starts") << S::minimal << QList<Run>{} << Q::Minimal << S::minimal;
        QTest::newRow("a slow run drops to minimal and is stored")
            << S::unset << QList<Run>{{samples(1), kSlow}} << Q::Minimal << S::minimal;
        // The two runs add up to exactly one judgement, so the 100 ms frame falls inside it.
        QTest::newRow("one slow frame among quick ones is no slow run")
            << S::unset << QList<Run>{{Governor::kSampleFrames - 1, kQuick}, {1, 100.0}} << Q::Standard << S::unset;
        QTest::newRow("middling frames keep standard, nothing stored")
            << S::unset << QList<Run>{{samples(4), kMiddling}} << Q::Standard << S::unset;
        QTest::newRow("eight quick judgements raise minimal to standard")
            << S::minimal << QList<Run>{{samples(Governor::kQuickSamplesToRise), kQuick}} << Q::Standard << S::standard;
        QTest::newRow("seven are not enough")
            << S::minimal << QList<Run>{{samples(Governor::kQuickSamplesToRise - 1), kQuick}} << Q::Minimal << S::minimal;
        // 7 quick, 1 middling, 7 quick: 14 quick judgements in total, but never 8 in a row, so
        // minimal stays.
        QTest::newRow("a middling judgement breaks the quick run")
            << S::minimal
            << QList<Run>{{samples(Governor::kQuickSamplesToRise - 1), kQuick}, {samples(1), kMiddling},
                          {samples(Governor::kQuickSamplesToRise - 1), kQuick}}
            << Q::Minimal << S::minimal;
        // A middling judgement neither drops nor raises, so the move to standard comes from the
        // range alone, and the stored premium is replaced too.
        QTest::newRow("premium from another device comes down into the range")
            << S::premium << QList<Run>{{samples(1), kMiddling}} << Q::Standard << S::standard;
    }
    void followsTheFrames()
    {
        QFETCH(pref::GlassSettledQuality, stored);
        QFETCH(QList<Run>, runs);
        QFETCH(GlassPackageQuality, quality);
        QFETCH(pref::GlassSettledQuality, storedAfter);

        Fixture f(stored);
        Governor governor(f.prefs, f.look);
        QVERIFY(governor.adapting());
        render(governor, runs);
        QCOMPARE(f.look.packageQuality(), quality);
        // The look is compared at once, while the stored value is polled because the write may
        // finish later.
        QTRY_COMPARE(f.stored(), storedAfter);
    }

    void everyDropLengthensTheNextRise()
    {
        Fixture f(pref::GlassSettledQuality::unset);
        Governor governor(f.prefs, f.look);
        const int rise = Governor::kQuickSamplesToRise;

        render(governor, {{samples(1), kSlow}, {samples(rise), kQuick}});
        QCOMPARE(f.look.packageQuality(), GlassPackageQuality::Standard);
        // The second drop: the 8 quick judgements that were enough after the first one now leave
        // it at minimal.
        render(governor, {{samples(1), kSlow}, {samples(rise), kQuick}});
        QCOMPARE(f.look.packageQuality(), GlassPackageQuality::Minimal);
        // These 8 join the 8 before them, as no other frame came between: 16 in a row are enough
        // after two drops.
        render(governor, {{samples(rise), kQuick}});
        QCOMPARE(f.look.packageQuality(), GlassPackageQuality::Standard);
        QTRY_COMPARE(f.stored(), pref::GlassSettledQuality::standard);
    }

    void reducedGlassIsLeftAlone()
    {
        Fixture f(pref::GlassSettledQuality::minimal, GlassQualityMode::Reduced);
        Governor governor(f.prefs, f.look);
        QVERIFY(!governor.adapting());
        // With full glass, 2 slow judgements would drop the quality and 20 quick ones could raise
        // it; here neither may show.
        render(governor, {{samples(2), kSlow}, {samples(20), kQuick}});
        QCOMPARE(f.look.packageQuality(), GlassPackageQuality::Standard);
        QCOMPARE(f.stored(), pref::GlassSettledQuality::minimal);

        // Turning the glass renderer on starts it from the stored quality.
        f.look.applyGlass(GlassQualityMode::Full);
        // The same governor picks up the mode change at once, without being built anew.
        QVERIFY(governor.adapting());
        QCOMPARE(f.look.packageQuality(), GlassPackageQuality::Minimal);
        render(governor, {{samples(1), kSlow}});
        f.look.applyGlass(GlassQualityMode::Reduced);
        // 8 quick judgements raise a stored minimal under full glass; after the switch to reduced
        // they are ignored, and the look keeps minimal instead of going back to standard.
        render(governor, {{samples(Governor::kQuickSamplesToRise), kQuick}});
        QCOMPARE(f.look.packageQuality(), GlassPackageQuality::Minimal);
    }
};

TARVO_TEST_GUILESS_MAIN(GlassQualityGovernorTest)
#include "test_glass_quality_governor.moc"
