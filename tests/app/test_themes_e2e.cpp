// The theme picker and the saved plugin themes as the whole application
// runs them against the loopback server, whose companion plugin provides two
// themes: reached by keys through Personalization and General Style, a card
// applies its theme and the page recolours; the saved themes page lists the
// server's themes and deletes the applied one's local copy (the built-in
// theme back). TARVO_E2E_LAYOUT picks the layout (desktop by default).
#include "app/tarvo_application.h"
#include "auth/repositories/session_repository.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include <design/theme_registry.h>
#include <design/theme_spec.h>

#include "fakes/fake_content_plugin.h"
#include "fakes/fake_media_server.h"
#include "focus_frames.h"
#include "quick_items.h"
#include "settings_keys.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;

class ThemesEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    GuestAtHome m_home;
    TarvoApplication *m_app = nullptr;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    std::unique_ptr<SettingsKeys> m_keys;

    QString focusedName() const { return m_keys->focusedName(); }
    QQuickItem *named(const QString &name) const { return m_keys->named(name); }
    void press(Qt::Key key) { m_keys->press(key); }
    bool pressDownUntil(const QString &name, int limit) { return m_keys->pressDownUntil(name, limit); }
    ThemeRegistry &themes() const { return *m_app->registry().get<ThemeRegistry>(); }
    // The server's plugin-theme folder as the plugin sync keeps it.
    QString themeFile(const QString &stem) const
    {
        const auto sessions = m_app->registry().get<SessionRepository>();
        const QString folder =
            awaitTask(m_app->registry().get<PluginSyncService>()->currentThemeFolder(sessions->currentServerId()));
        return QDir(folder).filePath(stem + QStringLiteral(".json"));
    }
    void shot(const QString &name) { saveShot(m_window, "TARVO_SHOTS", m_form + QStringLiteral("_themes_") + name); }

private slots:
    void initTestCase()
    {
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        FakeContentPlugin &plugin = m_server->contentPlugin();
        plugin.ping = {{"installed", true}, {"settingsSyncEnabled", true}};
        ThemeRegistry builtIn;
        nlohmann::ordered_json dusk = builtIn.resolveById(QStringLiteral("neon_pulse"))->toJson();
        dusk["id"] = "plugin_dusk";
        dusk["displayName"] = "Dusk <b>Road</b>";
        dusk["description"] = "The server's evening colours";
        nlohmann::ordered_json ember = builtIn.resolveById(QStringLiteral("glass"))->toJson();
        ember["id"] = "plugin_ember";
        ember["displayName"] = "Ember";
        plugin.themes = nlohmann::json::array({nlohmann::json::parse(dusk.dump()), nlohmann::json::parse(ember.dump())});

        m_home.adjustOptions = [this](ApplicationOptions &options) {
            // The plugin's theme files live in this run's own folder.
            PreferenceStore store(options.dependencies.preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("download_custom_path"), m_home.dir.filePath(QStringLiteral("offline"))));
            store.flushBlocking();
        };
        QVERIFY(m_home.start(m_server->origin(), m_form));
        m_app = m_home.app.get();
        m_window = m_home.window;
        m_keys = std::make_unique<SettingsKeys>(*m_app, m_window, m_form);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
        // The first sign-in's sync registered the plugin's themes and kept their files.
        QTRY_VERIFY_WITH_TIMEOUT(themes().isAvailable(QStringLiteral("plugin_dusk")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(themeFile(QStringLiteral("plugin_dusk"))), 10000);
    }

    void cleanupTestCase() { m_home.stop(); }

    // App Theme: the default card first, the card of the look the app
    // shows checked (a fresh installation's store theme: nothing stored
    // yet), the server's themes below it; activating one applies it and the
    // page takes its colours.
    void aCardAppliesItsTheme()
    {
        QVERIFY2(m_keys->openFromGeneralStyle(QStringLiteral("appThemeTile")), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("appearanceThemeScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("themeCard_velkora"), 10000);
        QQuickItem *velkora = named(QStringLiteral("themeCard_velkora"));
        QCOMPARE(velkora->property("selected").toBool(), false);
        QCOMPARE(themes().active()->id, QStringLiteral("tarvoa-style"));
        const auto *cards = qobject_cast<const QAbstractItemModel *>(
            named(QStringLiteral("appearanceThemeList"))->property("model").value<QObject *>());
        QVERIFY(cards);
        QStringList checked;
        for (int i = 0; i < cards->rowCount(); ++i) {
            const QModelIndex at = cards->index(i, 0);
            if (at.data(cards->roleNames().key("selected")).toBool())
                checked << at.data(cards->roleNames().key("themeId")).toString();
        }
        QCOMPARE(checked, QStringList{QStringLiteral("tarvoa-style")});
        QCOMPARE(velkora->property("title").toString(), QStringLiteral("Velkora"));
        QQuickItem *dusk = named(QStringLiteral("themeCard_plugin_dusk"));
        QVERIFY(dusk);
        QCOMPARE(dusk->property("title").toString(), QStringLiteral("Dusk <b>Road</b>"));
        QVERIFY(!named(QStringLiteral("themeCard_neon_pulse")));
        const QColor before = findNamedItem(dusk, QStringLiteral("themeCardSurface"))->property("color").value<QColor>();
        shot(QStringLiteral("picker"));

        QVERIFY2(pressDownUntil(QStringLiteral("themeCard_plugin_dusk"), 10), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(themes().active()->id, QStringLiteral("plugin_dusk"), 10000);
        QCOMPARE(m_app->registry().get<UserPreferences>()->get(D::customThemeId), QStringLiteral("plugin_dusk"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("themeCard_plugin_dusk"))->property("selected").toBool(), 5000);
        QVERIFY(!named(QStringLiteral("themeCard_velkora"))->property("selected").toBool());
        const QColor surface = themes().active()->colors.surface.toQColor();
        QTRY_COMPARE_WITH_TIMEOUT(
            findNamedItem(named(QStringLiteral("themeCard_plugin_dusk")), QStringLiteral("themeCardSurface"))
                ->property("color").value<QColor>(),
            surface, 5000);
        QVERIFY(before != surface);
        QCOMPARE(focusedName(), QStringLiteral("themeCard_plugin_dusk"));
        shot(QStringLiteral("applied"));

        // Back on the first card by keys, then a click on the chosen one: the
        // keys follow the click, and no card is outlined but by the keys.
        for (int i = 0; i < 10 && focusedName() != QLatin1String("themeCard_velkora"); ++i) {
            const QString before = focusedName();
            press(Qt::Key_Up);
            QTRY_VERIFY(focusedName() != before);
        }
        QCOMPARE(focusedName(), QStringLiteral("themeCard_velkora"));
        const auto outline = [this](const char *card) {
            return findNamedItem(named(QLatin1String(card)), QStringLiteral("themeCardSurface"))->property("border")
                .value<QObject *>()->property("width").toReal();
        };
        QCOMPARE(outline("themeCard_velkora"), 2.0);
        QQuickItem *chosen = named(QStringLiteral("themeCard_plugin_dusk"));
        // In sight for the click (a phone's window shows a few cards), the
        // keys left where they are.
        QMetaObject::invokeMethod(named(QStringLiteral("appearanceThemeList")), "positionViewAtIndex",
                                  Q_ARG(int, chosen->property("index").toInt()), Q_ARG(int, 4 /* Contain */));
        QTRY_VERIFY(QRectF(0, 0, m_window->width(), m_window->height())
                        .contains(chosen->mapToScene(QPointF(chosen->width() / 2, chosen->height() / 2))));
        QCOMPARE(focusedName(), QStringLiteral("themeCard_velkora"));
        // A press on a list still scrolling only stops it.
        QTRY_VERIFY(!named(QStringLiteral("appearanceThemeList"))->property("moving").toBool());
        settleFrames(m_window);
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          chosen->mapToScene(QPointF(chosen->width() / 2, chosen->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("themeCard_plugin_dusk"), 5000);
        QCOMPARE(outline("themeCard_velkora"), 1.0);
        // (On TV the keys' look stays on whatever moved the focus.)
        QCOMPARE(outline("themeCard_plugin_dusk"), m_form == QLatin1String("tv") ? 2.0 : 1.0);
        QCOMPARE(themes().active()->id, QStringLiteral("plugin_dusk"));
        // The next keys go on from the clicked card, its one frame with them.
        press(Qt::Key_Up);
        QTRY_VERIFY(focusedName() != QLatin1String("themeCard_plugin_dusk"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("themeCard_plugin_dusk"), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        QCOMPARE(outline("themeCard_plugin_dusk"), 2.0);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));

        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("appearanceThemeScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("appThemeTile"), 5000);
    }

    // Saved themes: the server's two themes by name, the applied one
    // marked; deleting it asks first, removes its file and row, and the
    // built-in theme comes back.
    void savedThemesDeletesTheAppliedOne()
    {
        QVERIFY2(pressDownUntil(QStringLiteral("savedThemesTile"), 6), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedThemesScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("saved_themes_first_item"), 10000);
        QQuickItem *first = named(QStringLiteral("saved_themes_first_item"));
        QCOMPARE(first->property("title").toString(), QStringLiteral("Dusk <b>Road</b>"));
        QCOMPARE(first->property("subtitle").toString(), QStringLiteral("plugin_dusk • Currently active"));
        QCOMPARE(named(QStringLiteral("savedTheme_1"))->property("title").toString(), QStringLiteral("Ember"));
        shot(QStringLiteral("saved"));

        if (m_form == QLatin1String("tv")) {
            // The row's dialog: applied, so Delete comes first.
            QTest::qWait(200);
            press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedMediaMenuAction_1"), 5000);
            QVERIFY(!named(QStringLiteral("savedMediaMenuAction_0")));
            QTest::qWait(400);
            shot(QStringLiteral("dialog"));
            press(Qt::Key_Return);
        } else if (m_form == QLatin1String("phone")) {
            // Tapped once the page has slid in and the button holds still.
            QQuickItem *remove = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((remove = named(QStringLiteral("savedThemeDelete_0"))), 5000);
            QVERIFY(tapWhenStill(m_window, remove));
        } else {
            // The focused row draws its delete button in the row's focused
            // ink (not the page's, which its light fill would hide); Right
            // reaches the button, Left comes back, Tab reaches it too.
            QQuickItem *remove = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((remove = named(QStringLiteral("savedThemeDelete_0"))), 5000);
            QQuickItem *rowLook = nullptr;
            for (QQuickItem *item : first->findChildren<QQuickItem *>()) {
                if (item->property("inverted").isValid() && item->property("textColor").isValid())
                    rowLook = item;
            }
            QVERIFY(rowLook);
            QTRY_VERIFY_WITH_TIMEOUT(rowLook->property("inverted").toBool(), 5000);
            QCOMPARE(remove->property("ink").value<QColor>(), rowLook->property("textColor").value<QColor>());
            press(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedThemeDelete_0"), 5000);
            shot(QStringLiteral("delete_focused"));
            press(Qt::Key_Left);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("saved_themes_first_item"), 5000);
            press(Qt::Key_Tab);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedThemeDelete_0"), 5000);
            press(Qt::Key_Return);
        }
        // The confirmation: Cancel first; the delete button answers yes.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("savedThemeDeleteConfirm")), 5000);
        QTest::qWait(300);
        shot(QStringLiteral("confirm"));
        if (m_form == QLatin1String("tv")) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("savedThemeDeleteConfirmCancel"), 5000);
            for (int i = 0; i < 3 && focusedName() != QLatin1String("savedThemeDeleteConfirmConfirm"); ++i) {
                press(Qt::Key_Right);
                QTest::qWait(100);
            }
            QCOMPARE(focusedName(), QStringLiteral("savedThemeDeleteConfirmConfirm"));
            press(Qt::Key_Return);
        } else {
            QQuickItem *yes = named(QStringLiteral("savedThemeDeleteConfirmConfirm"));
            QVERIFY(yes);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, yes->mapToScene(QPointF(yes->width() / 2, yes->height() / 2)).toPoint());
        }

        QQuickItem *status = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((status = named(QStringLiteral("savedThemesStatus"))), 10000);
        QCOMPARE(status->property("text").toString(), QStringLiteral("Deleted \"Dusk <b>Road</b>\" from this device."));
        QVERIFY(!QFile::exists(themeFile(QStringLiteral("plugin_dusk"))));
        QVERIFY(QFile::exists(themeFile(QStringLiteral("plugin_ember"))));
        QVERIFY(!themes().isAvailable(QStringLiteral("plugin_dusk")));
        QTRY_COMPARE_WITH_TIMEOUT(themes().active()->id, QStringLiteral("velkora"), 10000);
        QCOMPARE(m_app->registry().get<UserPreferences>()->get(D::customThemeId), QString());
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("saved_themes_first_item"))->property("title").toString(),
                                  QStringLiteral("Ember"), 5000);
        QVERIFY(!named(QStringLiteral("savedTheme_1")));
        shot(QStringLiteral("deleted"));
    }
};

TARVO_TEST_MAIN(ThemesEndToEndTest)
#include "test_themes_e2e.moc"
