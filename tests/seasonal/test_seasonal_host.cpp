// Home's seasonal host: which layer the preferences ask for (effect and
// density names, reduced motion, the performance tier, the screensaver),
// and that the layer is made anew whenever that changes, is gone while the
// screensaver shows and takes neither input nor focus.

#include "platform/screensaver_controller.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/seasonal_effects_host.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "seasonal_probe.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;


namespace {

// Preferences of a test's own, kept in a temporary directory. Members are destroyed in reverse
// order: this reference to prefs goes first, then the store it was built on, then the directory
// with the file, so keep them in this order. prefs is shared with the host, so declare a host
// after this struct; it then lets go of prefs while the store still exists.
struct HostPreferences {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;

    HostPreferences()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json")));
        // Loaded before UserPreferences is built on it. The directory is new and has no file yet,
        // so each test begins from the defaults.
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store);
    }
    // Waits for each write in turn, so later code runs with both stored. The effect goes first, so
    // between the two writes the new effect stands beside the old density.
    void setEffect(const QString &effect, const QString &density = QStringLiteral("normal"))
    {
        awaitTask(prefs->set(UserPreferences::seasonalSurprise, effect));
        awaitTask(prefs->set(UserPreferences::seasonalDensity, density));
    }
};

} // namespace

class TestSeasonalHost : public QObject {
    Q_OBJECT

private slots:
    void wantedLayer_data()
    {
        QTest::addColumn<QString>("surprise");
        QTest::addColumn<QString>("density");
        QTest::addColumn<bool>("reducedMotion");
        QTest::addColumn<QString>("performance");
        QTest::addColumn<bool>("screensaver");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<SeasonalEffect>("effect");
        QTest::addColumn<SeasonalDensity>("expectedDensity");
        QTest::addColumn<bool>("reduced");
        using E = SeasonalEffect;
        using D = SeasonalDensity;
        QTest::newRow("snow") << "snow" << "normal" << false << "standard" << false << true << E::snow << D::normal << false;
        // A second name for an effect: winter gives the same layer as snow, which
        // layerKeyedByItsConfig() relies on.
        QTest::newRow("winter, heavy") << "winter" << "heavy" << false << "standard" << false << true << E::snow << D::heavy << false;
        // An unknown density falls back to normal and the layer still shows, whereas an unknown
        // effect, further down, gives no layer.
        QTest::newRow("unknown density") << "fireworks" << "thick" << false << "standard" << false << true << E::fireworks << D::normal << false;
        QTest::newRow("reduced tier") << "halloween" << "light" << false << "reduced" << false << true << E::halloween << D::light << true;
        // From this row on no layer is wanted. The last three columns are only fillers, since the
        // test returns before it reads them.
        QTest::newRow("none") << "none" << "normal" << false << "standard" << false << false << E::snow << D::normal << false;
        QTest::newRow("unknown effect") << "aurora" << "normal" << false << "standard" << false << false << E::snow << D::normal << false;
        QTest::newRow("animations off") << "snow" << "normal" << true << "standard" << false << false << E::snow << D::normal << false;
        QTest::newRow("screensaver shows") << "petals" << "normal" << false << "standard" << true << false << E::snow << D::normal << false;
    }
    void wantedLayer()
    {
        QFETCH(QString, surprise);
        QFETCH(QString, density);
        QFETCH(bool, reducedMotion);
        QFETCH(QString, performance);
        QFETCH(bool, screensaver);
        QFETCH(bool, shown);
        HostPreferences p;
        p.setEffect(surprise, density);
        awaitTask(p.prefs->set(UserPreferences::reducedMotion, reducedMotion));
        // Any text other than reduced selects the standard tier, so a row for the reduced tier
        // must spell it exactly.
        awaitTask(p.prefs->set(UserPreferences::performanceMode, performance == QLatin1String("reduced")
                                                                     ? pref::DevicePerformanceMode::reduced
                                                                     : pref::DevicePerformanceMode::standard));
        // A static call, so the choice is checked without making a host or a layer; the
        // screensaver's state goes in as a plain bool.
        const std::optional<SeasonalEffectsLayer::Config> config = SeasonalEffectsHost::wantedLayer(*p.prefs, screensaver);
        QCOMPARE(config.has_value(), shown);
        if (!config)
            return;
        QTEST(config->effect, "effect");
        QTEST(config->density, "expectedDensity");
        QTEST(config->reducedPerformance, "reduced");
    }

    // Any change of effect, density or tier makes a new layer; a change that
    // keeps all three keeps the layer.
    void layerKeyedByItsConfig()
    {
        HostPreferences p;
        auto screensaver = std::make_shared<ScreensaverController>();
        SeasonalEffectsHost host({p.prefs, screensaver, std::make_shared<FakeClock>()});
        host.setSize(QSizeF(1280, 800));
        // Nothing has been stored yet, and the default effect asks for no layer.
        QVERIFY(!host.layerShown());

        p.setEffect(QStringLiteral("snow"));
        QVERIFY(host.layerShown());
        // A QPointer turns null when its object is destroyed, which is how the checks below tell a
        // replaced layer from one that was kept.
        QPointer<SeasonalEffectsLayer> first = host.layer();
        QCOMPARE(first->size(), QSizeF(1280, 800));
        QCOMPARE(first->simulation().count(), 54);
        // The layer is decoration: no input, no focus, no accessible role.
        QCOMPARE(first->acceptedMouseButtons(), Qt::NoButton);
        QVERIFY(!first->activeFocusOnTab());
        QVERIFY(!first->acceptHoverEvents());

        awaitTask(p.prefs->set(UserPreferences::seasonalSurprise, QStringLiteral("winter"))); // still snow
        // If the layer had been remade, first would be null here, even if the new one had landed
        // at the old address. Equality therefore shows that the same object stayed.
        QCOMPARE(host.layer(), first.data());

        awaitTask(p.prefs->set(UserPreferences::seasonalDensity, QStringLiteral("heavy")));
        QVERIFY(first.isNull());
        QCOMPARE(host.layer()->config().density, SeasonalDensity::heavy);
        // Taken afresh, because first is null by now and can't show whether the change of tier
        // replaces this layer too.
        QPointer<SeasonalEffectsLayer> second = host.layer();

        awaitTask(p.prefs->set(UserPreferences::performanceMode, pref::DevicePerformanceMode::reduced));
        QVERIFY(second.isNull());
        QVERIFY(host.layer()->config().reducedPerformance);

        awaitTask(p.prefs->set(UserPreferences::seasonalSurprise, QStringLiteral("none")));
        QVERIFY(!host.layerShown());
    }

    // While the screensaver shows there is no layer; afterwards a new one
    // starts afresh.
    void goneWhileTheScreensaverShows()
    {
        HostPreferences p;
        p.setEffect(QStringLiteral("fireworks"), QStringLiteral("heavy"));
        auto screensaver = std::make_shared<ScreensaverController>();
        SeasonalEffectsHost host({p.prefs, screensaver, std::make_shared<FakeClock>()});
        host.setSize(QSizeF(1920, 1080));
        QPointer<SeasonalEffectsLayer> before = host.layer();
        QVERIFY(before);
        // Set up after the first layer exists, so the count starts at zero: one signal for the
        // layer's removal, a second for its return.
        QSignalSpy changed(&host, &SeasonalEffectsHost::layerChanged);

        screensaver->setVisible(true);
        // The test runs no event loop between the call and this check, so the layer must be
        // destroyed before setVisible() returns; a deletion left for later would fail here.
        QVERIFY(before.isNull());
        QVERIFY(!host.layerShown());
        QCOMPARE(changed.count(), 1);

        screensaver->setVisible(false);
        QVERIFY(host.layerShown());
        // A clock at zero shows that the simulation began again and did not resume the earlier
        // run.
        QCOMPARE(host.layer()->simulation().time(), 0.0);
        QCOMPARE(changed.count(), 2);
    }

    // Without preferences (no session) the host shows nothing.
    void nothingWithoutPreferences()
    {
        // All three dependencies are null, so the host has to be built, asked for its layer and
        // destroyed without preferences, screensaver or clock.
        SeasonalEffectsHost host({nullptr, nullptr, nullptr});
        QVERIFY(!host.layerShown());
    }
};

TARVO_TEST_MAIN(TestSeasonalHost)
#include "test_seasonal_host.moc"
