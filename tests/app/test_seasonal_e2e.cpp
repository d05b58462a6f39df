// The seasonal effect as main composes the application, against the
// loopback fake server: the guest signs in, finds Seasonal Effects in the
// settings panel by typing, picks snow by keys, and home shows the snow layer
// over its rows, stepping with the window's frames, while the keys still
// move focus through the rows; an item page over home stands it still. TARVO_E2E_LAYOUT picks the layout (desktop by
// default); TARVO_E2E_SHOTS a folder for a picture of home with the snow.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/components/seasonal/seasonal_effects_layer.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/home/seasonal_effects_host.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class SeasonalEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    bool tv() const { return m_layout == QLatin1String("tv"); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(m_window, key); }
    SeasonalEffectsHost *host() const
    {
        return qobject_cast<SeasonalEffectsHost *>(findNamedItem(m_window->contentItem(), QStringLiteral("seasonalEffectsHost")));
    }
    HomeScreenModel *homeModel() const
    {
        QQuickItem *page = findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen"));
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }
    bool rowFocused() const { return focusedName().startsWith(QLatin1String("LockedFocusRow:")); }
    bool focusInside(QQuickItem *ancestor) const
    {
        for (QQuickItem *p = m_window->activeFocusItem(); p && ancestor; p = p->parentItem()) {
            if (p == ancestor)
                return true;
        }
        return false;
    }
    bool panelOpen() const { return named(QStringLiteral("settingsPanelPage")) != nullptr; }
    bool openPanel()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (focusToolbarEntry(m_window, QStringLiteral("toolbar_settings"))) {
                press(Qt::Key_Return);
                if (QTest::qWaitFor([this] { return panelOpen(); }, 5000))
                    return true;
            }
            QTest::qWait(1000); // home may still be placing its first focus
        }
        return false;
    }
    bool pressDownUntil(const QString &name, int limit)
    {
        for (int i = 0; i < limit && focusedName() != name; ++i) {
            press(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() == name; }, 300);
        }
        return focusedName() == name;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        m_layout = layout == QLatin1String("tv") || layout == QLatin1String("phone") ? layout : QStringLiteral("desktop");
        if (m_layout != QLatin1String("desktop"))
            presetInterfaceLayout(m_dir.filePath(QStringLiteral("preferences.json")), m_layout);
        m_app = std::make_unique<TarvoApplication>(applicationOptions(m_dir, m_server->origin()));
        m_window = openAtHomeInLayout(*m_app, m_layout);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void keysTurnSnowOnOverHome()
    {
        if (m_layout == QLatin1String("phone"))
            QSKIP("the phone opens settings from the bottom bar's hub by touch; TV and desktop walk it by keys");
        QTRY_VERIFY_WITH_TIMEOUT(host(), 10000);
        QVERIFY2(!host()->layerShown(), "no effect by default");

        // Settings: the search finds the Seasonal Effects screen, which opens.
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        // The panel opens with its first category focused; the search field is above.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
        press(Qt::Key_Up);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("settingsSearch")), qPrintable(focusedName()), 5000);
        if (tv()) {
            press(Qt::Key_Return);
            QTest::qWait(300);
        }
        for (const QChar c : QStringLiteral("seasonal effects"))
            QTest::keyClick(m_window, c.toLatin1());
        if (tv()) {
            QTest::qWait(200);
            press(Qt::Key_Escape);
        }
        const QString result = QStringLiteral("settingsResult_seasonal");
        QTRY_VERIFY_WITH_TIMEOUT(named(result), 5000);
        QVERIFY2(pressDownUntil(result, 6), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("seasonalEffectsScreen")), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusInside(named(QStringLiteral("seasonalEffectsScreen"))), qPrintable(focusedName()), 5000);

        // Its first tile is the effect: its picker, on "none", down to snow.
        // (A press while the screen still slides in is not taken: again.)
        for (int i = 0; i < 3 && !named(QStringLiteral("settingsPickerList")); ++i) {
            press(Qt::Key_Return);
            (void)QTest::qWaitFor([this] { return named(QStringLiteral("settingsPickerList")) != nullptr; }, 1500);
        }
        QVERIFY2(named(QStringLiteral("settingsPickerList")), qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_none"), 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("pickerOption_snow"), 3), qPrintable(focusedName()));
        press(Qt::Key_Return);
        auto preferences = m_app->registry().get<UserPreferences>();
        QTRY_COMPARE_WITH_TIMEOUT(preferences->get(UserPreferences::seasonalSurprise), QStringLiteral("snow"), 5000);
        // Back out of the picker, the screen and the panel: Back only while
        // the focus is still in them (one more would reach home's exit prompt).
        const auto focusInSettings = [this] {
            const QString name = focusedName();
            return name.startsWith(QLatin1String("picker")) || name.startsWith(QLatin1String("settings"))
                || focusInside(named(QStringLiteral("settingsPanelPage")));
        };
        for (int i = 0; i < 6 && focusInSettings(); ++i) {
            const QString before = focusedName();
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(!panelOpen(), qPrintable(focusedName()), 10000);

        // Home shows the snow over its rows and steps it with its frames.
        QTRY_VERIFY_WITH_TIMEOUT(host()->layerShown(), 5000);
        SeasonalEffectsLayer *layer = host()->layer();
        QCOMPARE(layer->config().effect, SeasonalEffect::snow);
        QCOMPARE(layer->config().density, SeasonalDensity::normal);
        QCOMPARE(layer->size(), host()->size());
        QVERIFY(layer->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(layer->simulation().time() > 1.0, 20000);
        QCOMPARE(layer->simulation().count() > 40, true);
        QCOMPARE(layer->atlasBuilds(), 1);
        saveSettledShot(m_window, qEnvironmentVariable("TARVO_E2E_SHOTS"), QStringLiteral("seasonal_snow_") + m_layout + QStringLiteral(".png"));

        // The keys still move through the rows under it.
        HomeScreenModel *model = homeModel();
        QVERIFY(model);
        for (int i = 0; i < 4 && !rowFocused(); ++i) {
            press(Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return rowFocused(); }, 1000);
        }
        QVERIFY2(rowFocused(), qPrintable(focusedName()));
        const int row = model->activeRow();
        QTest::qWait(200);
        press(Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(model->activeRow() != row, qPrintable(focusedName()), 5000);
        QVERIFY(rowFocused());
        QVERIFY(host()->layerShown());

        // A page over home stands the layer still; back on home it goes on.
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!layer->isVisible(), 10000);
        const int steps = layer->steps();
        // Frames of the page go on (the window is asked for them); none steps the layer.
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        for (int i = 1; i <= 5; ++i) {
            m_window->update();
            QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= i, 10000);
        }
        QCOMPARE(layer->steps(), steps);
        // (Back while the page still slides in is not taken: again.)
        for (int i = 0; i < 3 && !layer->isVisible(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([layer] { return layer->isVisible(); }, 5000);
        }
        QVERIFY(layer->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(layer->steps() > steps + 3, 10000);
        QCOMPARE(host()->layer(), layer);

        // Off again: the layer goes.
        awaitTask(preferences->set(UserPreferences::seasonalSurprise, QStringLiteral("none")));
        QTRY_VERIFY_WITH_TIMEOUT(!host()->layerShown(), 5000);
    }

    // With TARVO_E2E_SHOTS set: home with each kind of effect, to look at.
    void effectShots_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("density");
        QTest::newRow("snow") << "snow" << "normal";
        QTest::newRow("fireworks") << "fireworks" << "heavy";
        QTest::newRow("halloween") << "halloween" << "normal";
    }
    void effectShots()
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            QSKIP("no folder for screenshots");
        QFETCH(QString, effect);
        QFETCH(QString, density);
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::seasonalDensity, density));
        awaitTask(preferences->set(UserPreferences::seasonalSurprise, effect));
        QTRY_VERIFY_WITH_TIMEOUT(host() && host()->layerShown(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(host()->layer()->simulation().time() > 2.5, 20000);
        saveSettledShot(m_window, folder, QStringLiteral("seasonal_%1_%2.png").arg(effect, m_layout));
        awaitTask(preferences->set(UserPreferences::seasonalSurprise, QStringLiteral("none")));
    }
};

TARVO_TEST_MAIN(SeasonalEndToEndTest)
#include "test_seasonal_e2e.moc"
