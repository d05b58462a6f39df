// An emulator core's own options as the whole application runs them, reached
// by keys through the settings panel's Emulator Cores page: a core (the test
// libretro core, served by a loopback build server) installed, its settings
// button opening the options the core reports through the real game host, a
// choice saved in the server's save store, and the reset storing the empty
// set again. TARVO_E2E_LAYOUT picks the layout (desktop by default).
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/games/game_cores.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include "fakes/fake_games_plugin.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_core_builds.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "settings_keys.h"

#include <QFile>
#include <QQuickWindow>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

class CoreSettingsEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeGamesPlugin> m_games;
    FakeHttpServer m_builds;
    std::unique_ptr<FakeCoreBuilds> m_coreBuilds;
    GuestAtHome m_home;
    TarvoApplication *m_app = nullptr;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    std::unique_ptr<SettingsKeys> m_keys;

    QString focusedName() const { return m_keys->focusedName(); }
    QQuickItem *named(const QString &name) const { return m_keys->named(name); }
    void press(Qt::Key key) { m_keys->press(key); }
    void shot(const QString &name) { saveShot(m_window, "TARVO_SHOTS", m_form + QStringLiteral("_coresettings_") + name); }
    QByteArray stored() const
    {
        return m_games->saves().value(games::coreSettingsSaveId(QStringLiteral("fceumm")) + QStringLiteral("|settings"));
    }
    QString shownValue(const QString &option) const
    {
        QQuickItem *row = named(QStringLiteral("coreOption_") + option);
        return row ? row->property("subtitle").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        m_games = std::make_unique<FakeGamesPlugin>(*m_server);
        QVERIFY(m_server->start());
        QFile core(QStringLiteral(TARVO_FAKE_CORE));
        QVERIFY(core.open(QIODevice::ReadOnly));
        const QByteArray coreBytes = core.readAll();
        QVERIFY(m_builds.listen());
        m_coreBuilds = std::make_unique<FakeCoreBuilds>(m_builds, coreBytes);
        const QString builds = m_coreBuilds->base();
        m_home.adjustOptions = [builds](ApplicationOptions &options) {
            options.coreBuildServerBase = builds;
            options.gameHostProgram = QStringLiteral(TARVO_GAME_HOST);
        };
        QVERIFY(m_home.start(m_server->origin(), m_form));
        m_app = m_home.app.get();
        m_window = m_home.window;
        m_keys = std::make_unique<SettingsKeys>(*m_app, m_window, m_form);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
    }

    void cleanupTestCase() { m_home.stop(); }

    // The first core installed; its settings button, locked before, opens
    // the options the core itself reports.
    void theSettingsOfAnInstalledCore()
    {
        QVERIFY2(m_keys->openFromPlayback(QStringLiteral("emulatorCoresEntry")), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("emulatorCoresScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("first_core_tile"), 10000);
        QVERIFY(!named(QStringLiteral("coreSettings_fceumm"))->isEnabled());
        QTest::qWait(200);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("first_core_tile"))->property("installed").toBool(), 30000);
        QTRY_VERIFY(named(QStringLiteral("coreSettings_fceumm"))->isEnabled());
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("coreSettings_fceumm"), 5000);
        shot(QStringLiteral("cores"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("emulatorCoreSettingsScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("coreOption_fake_palette"), 30000);
        QCOMPARE(shownValue(QStringLiteral("fake_palette")), QStringLiteral("warm"));
        QCOMPARE(named(QStringLiteral("coreOption_fake_palette"))->property("title").toString(), QStringLiteral("Palette"));
        QVERIFY(!named(QStringLiteral("coreOption_fake_single"))); // one choice: nothing to pick
        QVERIFY(!named(QStringLiteral("coreSettingsMessage")));
        shot(QStringLiteral("page"));
    }

    // A choice from the sheet is shown and stored with every other value.
    void aChoiceIsStored()
    {
        QTest::qWait(200);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_warm"), 5000);
        QVERIFY(named(QStringLiteral("pickerOption_cold")));
        QTest::qWait(300);
        shot(QStringLiteral("sheet"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_cold"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(shownValue(QStringLiteral("fake_palette")), QStringLiteral("cold"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(games::parseCoreSettings(stored()),
                                  (games::CoreOptions{{QStringLiteral("fake_palette"), QStringLiteral("cold")}}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("coreOption_fake_palette"), 5000);
    }

    // Reset to defaults stores the empty set and shows the core's values.
    void aResetToDefaults()
    {
        QVERIFY2(m_keys->pressDownUntil(QStringLiteral("coreSettingsReset"), 4), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(stored(), QByteArray("\n"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownValue(QStringLiteral("fake_palette")), QStringLiteral("warm"), 5000);
        QCOMPARE(focusedName(), QStringLiteral("coreSettingsReset"));
        shot(QStringLiteral("reset"));
        // Back to the cores page.
        for (int i = 0; i < 3 && named(QStringLiteral("emulatorCoreSettingsScreen")); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return !named(QStringLiteral("emulatorCoreSettingsScreen")); }, 3000);
        }
        QVERIFY2(!named(QStringLiteral("emulatorCoreSettingsScreen")), qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("coreSettings_fceumm"), 5000);
    }
};

TARVO_TEST_MAIN(CoreSettingsEndToEndTest)
#include "test_core_settings_e2e.moc"
