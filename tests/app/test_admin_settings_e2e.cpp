// The server settings forms as main composes them, against the loopback
// fake server, by keys: the demo administrator opens the area, walks the
// drawer to General, renames the server, picks the cache path in the
// server's folder browser and saves (the server keeps every
// key the form does not show: "CastReceiverApplications" and
// "TrickplayOptions" come back as they were), then opens Networking, where
// a port typed "80a" is marked and holds the save until fixed, and
// Transcoding, whose VA-API rows appear once that kind is chosen; on
// Branding the splash screen is removed only once confirmed. With
// TARVO_E2E_SHOTS naming a folder the pages are saved as screenshots, in the
// form TARVO_E2E_LAYOUT names.

#include "app/tarvo_application.h"
#include "admin_e2e_base.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class AdminSettingsEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminSettingsEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-settings")) {}

private:
    // The settings pages are long: up to forty presses.
    bool keyTo(int k, const QString &name, int times = 40) { return pressUntilFocused(m_window, k, name, times); }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window, *c);
    }
    // What the open file browser shows, for a failure's message.
    QString browserState() const
    {
        QQuickItem *panel = named(QStringLiteral("filesystemBrowser"));
        QObject *browser = panel ? panel->property("browser").value<QObject *>() : nullptr;
        QQuickItem *field = named(QStringLiteral("filesystemPathField"));
        if (!browser || !field)
            return QStringLiteral("no browser");
        QStringList asked;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.path.startsWith(QLatin1String("/Environment/")))
                asked << QString::fromLatin1(r.method + ' ' + r.target + ' ') + QString::number(r.answeredStatus);
        return QStringLiteral("field \"%1\", typed \"%2\", loading %3, failed %4, error \"%5\", focus %6; asked %7")
            .arg(field->property("text").toString(), browser->property("fieldText").toString(),
                 browser->property("loading").toString(), browser->property("failed").toString(),
                 browser->property("pathError").toString(), focusedName(), asked.join(QStringLiteral(", ")));
    }
    int posts(const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == "POST" && r.path == path;
        return n;
    }
    // A narrow window's drawer has closed (its closing hands the focus on).
    void settle()
    {
        if (shellModel()->wide())
            return;
        (void)QTest::qWaitFor([this] { return !focusedName().startsWith(QLatin1String("adminDrawer")); }, 5000);
    }
    // Into the page shown, wherever the frame left the focus: from the
    // drawer to the right (below it on a narrow window), from the app bar
    // down.
    void enterPage(QQuickItem *field)
    {
        const bool wide = shellModel()->wide();
        for (int i = 0; i < 8 && !field->hasActiveFocus(); ++i) {
            const QString at = focusedName();
            key(at.startsWith(QLatin1String("adminDrawer")) && wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return field->hasActiveFocus() || focusedName() != at; }, 3000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(field->hasActiveFocus(), qPrintable(focusChain()), 5000);
    }
    QString focusChain() const
    {
        QStringList chain;
        for (QQuickItem *p = m_window->activeFocusItem(); p; p = p->parentItem())
            if (!p->objectName().isEmpty())
                chain << p->objectName() + (p->isVisible() ? QString() : QStringLiteral("(hidden)"));
        return chain.join(QStringLiteral(" < "));
    }
    // From the page to the drawer's entry, Enter, and into the page opened.
    void openFromDrawer(const QString &entry, const QString &path, const QString &firstField)
    {
        const bool wide = shellModel()->wide();
        if (wide) {
            for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("adminDrawer")); ++i) {
                key(Qt::Key_Left);
                (void)QTest::qWaitFor([this] { return focusedName().startsWith(QLatin1String("adminDrawer")); }, 1000);
            }
            if (focusedName().startsWith(QLatin1String("adminDrawerHandle_")))
                key(Qt::Key_Left);
        } else {
            QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminMenu")), qPrintable(focusedName()));
            key(Qt::Key_Return);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), qPrintable(focusedName()), 10000);
        QVERIFY2(pressEitherWayUntilFocused(m_window, Qt::Key_Down, Qt::Key_Up, entry, 40), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), path, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(firstField), 10000);
        settle();
        enterPage(named(firstField));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startServers());
        QVERIFY(startAdministrator());
    }

    void cleanupTestCase() { stopApplication(); }

    void generalByKeys()
    {
        router().push(QStringLiteral("/admin"));
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        if (!shellModel()->wide()) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 10000);
            key(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 10000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminDrawer_settings")), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/settings"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminSettingField_ServerName")), 10000);
        QQuickItem *name = named(QStringLiteral("adminSettingField_ServerName"));
        QCOMPARE(name->property("text").toString(), m_server->serverName());
        settle();
        enterPage(name);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(name);
        QVERIFY(field);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Server name"));
        shot(QStringLiteral("general"));

        const json before = m_admin->serverConfiguration();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        type("Tarvo Home");
        // The cache path from the server's folder browser.
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSettingBrowse_CachePath"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemBrowser")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemPathField")) &&
                                     named(QStringLiteral("filesystemPathField"))->hasActiveFocus(), 5000);
        // The drive list has come: its listing sets the field, so a path
        // typed while the browser still loads would be wiped.
        QTRY_VERIFY2_WITH_TIMEOUT(named(QStringLiteral("filesystemEntry_0")), qPrintable(browserState()), 10000);
        shot(QStringLiteral("general-browser"));
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        type("/media/movies");
        key(Qt::Key_Return);
        QTRY_VERIFY2_WITH_TIMEOUT(!named(QStringLiteral("filesystemBrowser")), qPrintable(browserState()), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("adminSettingField_CachePath"))->property("text").toString(),
                                  QStringLiteral("/media/movies"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSettingBrowse_CachePath"), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSettingsSave"), 60), qPrintable(focusedName()));
        shot(QStringLiteral("general-save"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_admin->serverConfiguration()["ServerName"] == json("Tarvo Home"), 10000);
        QVERIFY(m_admin->serverConfiguration()["CachePath"] == json("/media/movies"));
        const json after = m_admin->serverConfiguration();
        QVERIFY(after["CastReceiverApplications"] == before["CastReceiverApplications"]);
        QVERIFY(after["TrickplayOptions"] == before["TrickplayOptions"]);
        QCOMPARE(after.size(), before.size() + 1); // and the cache path, which it had not
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != "ServerName" && it.key() != "CachePath")
                QVERIFY2(after[it.key()].dump() == it.value().dump(), it.key().c_str());
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Settings saved"), 10000);
    }

    // Networking: "80a" marks the port and holds the save; fixed, it goes out.
    void networkingByKeys()
    {
        openFromDrawer(QStringLiteral("adminDrawer_networking"), QStringLiteral("/admin/settings/networking"),
                       QStringLiteral("adminSettingSwitch_EnableRemoteAccess"));
        shot(QStringLiteral("networking"));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminTextInput"), 3), qPrintable(focusedName()));
        QQuickItem *port = named(QStringLiteral("adminSettingField_InternalHttpPort"));
        QVERIFY(port && port->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        type("80a");
        QTRY_VERIFY_WITH_TIMEOUT(!port->property("errorText").toString().isEmpty(), 5000);
        shot(QStringLiteral("networking-invalid"));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSettingsSave"), 80), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(snackBarText(m_window).startsWith(QLatin1String("Failed to save settings")), 10000);
        QCOMPARE(posts(QStringLiteral("/System/Configuration/network")), 0);
        for (int i = 0; i < 80 && !port->hasActiveFocus(); ++i) {
            const QString at = focusedName();
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return port->hasActiveFocus() || focusedName() != at; }, 1000);
        }
        QVERIFY2(port->hasActiveFocus(), qPrintable(focusedName()));
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        type("8097");
        QTRY_VERIFY_WITH_TIMEOUT(port->property("errorText").toString().isEmpty(), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSettingsSave"), 80), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_admin->namedConfiguration(QStringLiteral("network"))["InternalHttpPort"] == json(8097), 10000);
        QVERIFY(m_admin->namedConfiguration(QStringLiteral("network"))["EnableHttps"] == json(false));
    }

    // Branding: no picture yet shows its absence; removing the splash
    // screen asks first, Cancel sends nothing; while it is removed the
    // upload button spins.
    void brandingByKeys()
    {
        openFromDrawer(QStringLiteral("adminDrawer_branding"), QStringLiteral("/admin/settings/branding"),
                       QStringLiteral("adminSettingText_LoginDisclaimer"));
        QQuickItem *disclaimer = named(QStringLiteral("adminSettingText_LoginDisclaimer"));
        QVERIFY(disclaimer);
        QCOMPARE(disclaimer->property("text").toString(), QStringLiteral("<b>Authorised users only</b>"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminSplashMissing")), 10000);
        shot(QStringLiteral("branding"));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSplashDelete"), 20), qPrintable(focusedName()));
        const auto deletes = [this] {
            int n = 0;
            for (const FakeRequest &r : m_server->http().requests())
                n += r.method == "DELETE" && r.path == QLatin1String("/Branding/Splashscreen");
            return n;
        };
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSplashConfirmCancel"), 5000);
        shot(QStringLiteral("branding-confirm"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSplashDelete"), 5000);
        QCOMPARE(deletes(), 0);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSplashConfirmCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSplashConfirmConfirm"), 5000);
        // While the removal is on its way the upload button spins in place
        // of its icon; the answer stops it.
        const std::shared_ptr<FakeHold> removal = m_server->http().hold("DELETE", QStringLiteral("/Branding/Splashscreen"), 1);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(removal->arrived(), 1, 10000);
        QQuickItem *upload = named(QStringLiteral("adminSplashUpload"));
        QVERIFY(upload);
        QQuickItem *ring = upload->findChild<QQuickItem *>(QStringLiteral("adminPanelButtonBusy"));
        QVERIFY(ring);
        QTRY_VERIFY_WITH_TIMEOUT(ring->isVisible(), 5000);
        shot(QStringLiteral("branding-busy"));
        removal->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!ring->isVisible(), 10000);
        QCOMPARE(deletes(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSplashDelete"), 5000);
    }

    // Transcoding: the VA-API device shows once that kind is chosen.
    void transcodingByKeys()
    {
        openFromDrawer(QStringLiteral("adminDrawer_transcoding"), QStringLiteral("/admin/settings/playback"),
                       QStringLiteral("adminSettingChoice_HardwareAccelerationType"));
        QVERIFY(!named(QStringLiteral("adminSettingField_VaapiDevice")));
        // Hardware encoding, right under the acceleration kind, in this page's own words.
        QQuickItem *encoding = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((encoding = named(QStringLiteral("adminSettingSwitch_EnableHardwareEncoding"))), 5000);
        QCOMPARE(encoding->property("title").toString(), QStringLiteral("Enable hardware encoding"));
        shot(QStringLiteral("transcoding"));
        QQuickItem *combo = named(QStringLiteral("adminSettingChoice_HardwareAccelerationTypeCombo"));
        QVERIFY(combo);
        QTest::mouseMove(m_window, QPoint(2, 2)); // no hovered entry takes the highlight
        key(Qt::Key_Return); // the popup
        QTRY_VERIFY_WITH_TIMEOUT(combo->property("popup").value<QObject *>()->property("opened").toBool(), 5000);
        for (int i = 0; i < 2; ++i)
            key(Qt::Key_Down); // "none" → "amf" → "vaapi"
        QTRY_COMPARE_WITH_TIMEOUT(combo->property("highlightedIndex").toInt(), 2, 5000);
        shot(QStringLiteral("transcoding-kinds"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminSettingField_VaapiDevice")), 5000);
        // The choice's list has closed: a list still on its way out hands the
        // focus back to its choice when it has gone, wherever the keys moved
        // it meanwhile (on a loaded machine, several rows further down).
        QTRY_VERIFY_WITH_TIMEOUT(!combo->property("popup").value<QObject *>()->property("visible").toBool(), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSettingsSave"), 120), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_admin->namedConfiguration(QStringLiteral("encoding"))["HardwareAccelerationType"] == json("vaapi"), 10000);
        QVERIFY(m_admin->namedConfiguration(QStringLiteral("encoding"))["EncodingThreadCount"] == json(-1));
    }
};

TARVO_TEST_MAIN(AdminSettingsEndToEndTest)
#include "test_admin_settings_e2e.moc"
