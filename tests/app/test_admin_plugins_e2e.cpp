// The administration plugins page as main composes it, against the loopback
// fake server, by keys: the demo administrator walks the drawer to Plugins,
// opens the catalogue tab, installs "Fanart" (the request names the package,
// its guid and release), goes back to the installed tab and disables
// "Quorvane" from its menu (Cancel of the uninstall question first sends
// nothing), opens its page, and reaches the repositories page from the drawer,
// where the add dialog keeps Add off while the address is blank and then
// appends the new repository to the whole list. With TARVO_E2E_SHOTS naming a
// folder the pages are saved as screenshots, in the form TARVO_E2E_LAYOUT names.

#include "app/tarvo_application.h"
#include "admin_e2e_base.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "fakes/fake_admin_server.h"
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

// Walks the plugins page and the repositories page by key presses, and holds what the screen shows
// against what the fake server has stored and logged. Both walks share one application, one window
// and one server, which the set-up slot starts and the clean-up slot stops. The focus is the
// thread through the steps: a press acts on whatever item the step before left focused, so the
// code waits for the expected name before it goes on. Request counts are taken over the server's
// whole log, so an expected 0 or 1 covers the earlier steps too.
class AdminPluginsEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminPluginsEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-plugins")) {}

private:
    // Searches the fake server's own list, first match first, and returns a pointer into it, or
    // null when no entry has the name. Callers look the entry up again at each poll instead of
    // keeping the pointer, because an install adds to the list.
    json *plugin(const char *name) const
    {
        // An entry without a "Name" reads as the empty string, so it is passed over without an
        // exception.
        for (json &p : m_admin->plugins())
            if (p.value("Name", "") == name)
                return &p;
        return nullptr;
    }
    int requests(const QByteArray &method, const QString &prefix) const
    {
        // Each match adds true, that is 1. Matching by prefix lets "/Plugins/" count a request for
        // whichever plugin and version, which makes an expected 0 a wide check.
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == method && r.path.startsWith(prefix);
        return n;
    }
    // From the drawer's entry into the page (past the entry's drag handle),
    // then Up to the page's first control.
    void enterPage(const QString &prefix, const QString &first)
    {
        // On a wide frame the page lies to the right of the drawer; on a narrow one it lies below
        // the menu button.
        const bool wide = shellModel()->wide();
        // Two names end the loop, as the first control need not carry the prefix: "adminTextInput"
        // does not start with "adminPlugin", and a further press would lead away from it.
        for (int i = 0; i < 4 && !focusedName().startsWith(prefix) && focusedName() != first; ++i) {
            // The wait's result is dropped on purpose: a press that moves nothing within a second
            // is simply followed by the next one, and the check after the loop decides.
            const QString at = focusedName();
            key(wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        QVERIFY2(keyTo(Qt::Key_Up, first, 6), qPrintable(focusedName()));
    }

private slots:
    void initTestCase()
    {
        // When a check fails here, Qt Test runs neither of the walks.
        QVERIFY(startServers());
        QVERIFY(startAdministrator());
    }

    void cleanupTestCase() { stopApplication(); }

    // One long walk whose steps build on each other: the install leaves "Fanart" pending on the
    // installed tab, and the disabling of "Quorvane" is what its own page must show later. Moving
    // a step means checking both the focus it starts from and the state it expects.
    void pluginsByKeys()
    {
        router().push(QStringLiteral("/admin"));
        // The model is null until the administration's frame has been built, so nothing may ask it
        // for its width before this wait.
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        // The narrow frame starts with its drawer closed and the focus on the menu button; Return
        // there opens the drawer.
        if (!shellModel()->wide()) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 10000);
            key(Qt::Key_Return);
        }
        // The underscore is part of the test: an entry's drag handle is named "adminDrawerHandle_"
        // and more, which this prefix does not match.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 10000);
        // Down the drawer (the dashboard behind it may take the keys once it
        // has loaded: Left gives them back to the drawer).
        for (int i = 0; i < 40 && focusedName() != QLatin1String("adminDrawer_plugins"); ++i) {
            // The name from before the press tells when the focus has moved. Without the wait, a
            // second press could go out on a stale name and run past the entry looked for.
            const QString at = focusedName();
            key(at.startsWith(QLatin1String("adminDrawer_")) ? Qt::Key_Down : Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        // The loop also ends after forty presses, so arrival is checked on its own before Return
        // is sent.
        QCOMPARE(focusedName(), QStringLiteral("adminDrawer_plugins"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/plugins"), 5000);
        // A narrow frame's drawer gives the focus to its menu button once it has closed.
        if (!shellModel()->wide())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginTile_Quorvane")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginUpdate_Playback Reporting")), 10000);
        // Looked up after the waits for the list. If the tile were missing, the interface would be
        // null too and the next check would stop the walk before the role is read.
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(named(QStringLiteral("adminPluginTile_Trakt")));
        QVERIFY(tile);
        QCOMPARE(tile->role(), QAccessible::ListItem);
        QCOMPARE(tile->text(QAccessible::Name), QStringLiteral("Trakt"));
        // Whatever control named "adminPlugin..." takes the focus first, the Up presses lead to
        // the text input. From that fixed start a single Down reaches the tabs.
        enterPage(QStringLiteral("adminPlugin"), QStringLiteral("adminTextInput"));
        shot(QStringLiteral("installed"));

        // The catalogue: install "Fanart" with its first release.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginsTab_installed"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginsTab_catalog"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPackageTile_Fanart")), 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginsCategory_all"), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminPackageInstall_Fanart"), 6), qPrintable(focusedName()));
        shot(QStringLiteral("catalog"));
        // Taken just before Return, this zero shows that opening the catalogue and moving through
        // it asked for no install.
        QCOMPARE(requests("POST", QStringLiteral("/Packages/Installed/")), 0);
        key(Qt::Key_Return);
        // The server's list is the sign that the install was handled, so the request can be looked
        // for in the log without another wait.
        QTRY_VERIFY_WITH_TIMEOUT(plugin("Fanart"), 10000);
        // Overwritten at each matching request, so the last one decides: a right request followed
        // by one with another version would leave this false.
        bool sent = false;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path == QLatin1String("/Packages/Installed/Fanart"))
                sent = r.queryValue(QStringLiteral("assemblyGuid")) == QStringLiteral("170a157f-ac6c-437a-abdd-ca9c25cebd39") &&
                       r.queryValue(QStringLiteral("version")) == QStringLiteral("12.0.0.0");
        QVERIFY(sent);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("\"Fanart\" is being installed..."), 10000);

        // Back to the installed tab: the new plugin waits for the restart.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminPluginsTab_catalog"), 8), qPrintable(focusedName()));
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginsTab_installed"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginPending_Fanart")), 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginsFilter_all"), 5000);
        // Counts on "Quorvane" being the tile right below the filter.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginTile_Quorvane"), 5000);

        // Uninstall from the menu: the question opens on Cancel, which sends nothing.
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginMore_Quorvane"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginMenuToggle"), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminPluginMenuUninstall"), 3), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginsConfirmCancel"), 5000);
        shot(QStringLiteral("uninstall-question"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginMore_Quorvane"), 5000);
        // That something is not sent cannot be waited for, so a request on its way gets 200 ms to
        // reach the log. Counting at once could read 0 too early.
        QTest::qWait(200);
        QCOMPARE(requests("DELETE", QStringLiteral("/Plugins/")), 0);

        // Disable from the menu.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginMenuToggle"), 5000);
        // The entry names the action and not the state, so "Disable" means that the plugin is
        // still enabled.
        QCOMPARE(named(QStringLiteral("adminPluginMenuToggle"))->property("text").toString(), QStringLiteral("Disable"));
        shot(QStringLiteral("menu"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString((*plugin("Quorvane"))["Status"].get<std::string>()),
                                  QStringLiteral("Disabled"), 10000);
        // The path carries the plugin's id and then its version, 1.2.3.4. The count of 1 shows
        // that one press sent one request.
        QCOMPARE(requests("POST", QStringLiteral("/Plugins/0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0/1.2.3.4/Disable")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginMore_Quorvane"), 5000);
        // Closing the menu gave the focus back to its button, so the same key opens it again, now
        // with the opposite action.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("adminPluginMenuToggle"))->property("text").toString(),
                                  QStringLiteral("Enable"), 10000);
        // Leaves the menu without choosing; Return would enable the plugin again and the check on
        // its page would fail.
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginMore_Quorvane"), 5000);

        // The plugin's page.
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginTile_Quorvane"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/plugins/0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginDetailEnable")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginDetailEnable"), 5000);
        // Off, because the plugin was disabled from the menu above.
        QVERIFY(!named(QStringLiteral("adminPluginDetailEnable"))->property("checked").toBool());
        shot(QStringLiteral("detail"));
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/plugins"), 5000);

        // A plugin with a newer release: its update row and release history.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginTile_Playback Reporting")), 10000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminPluginTile_Playback Reporting"), 6), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/plugins/5c534381-91a3-43cb-907a-35aa02eb9d2c"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginRelease_15.0.0.0")), 10000);
        // The update row is expected in every form but "tv", where it must be missing. Both sides
        // are made bool, as the comparison takes two values of one type.
        QCOMPARE(bool(named(QStringLiteral("adminPluginDetailUpdate"))), m_layout != QLatin1String("tv"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginDetailEnable"), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminPluginRelease_15.0.0.0"), 5), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Reports by library; faster charts")), 5000);
        shot(QStringLiteral("detail-history"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginRelease_14.0.0.0"), 5000);
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPluginDetailUninstall"), 5000);
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/plugins"), 5000);

        // The bundled, superseded plugin: its banner and no actions.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminPluginTile_TMDb"), 6), qPrintable(focusedName()));
        key(Qt::Key_Return);
        // The banner is waited for first: the enable switch is also missing while the page is
        // still empty, so its absence proves something only once the page has its content.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminPluginDetailBanner")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminPluginDetailEnable")), 5000);
        QVERIFY(findVisibleText(m_window->contentItem(), QStringLiteral("Bundled")));
        shot(QStringLiteral("detail-bundled"));
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/plugins"), 5000);
    }

    void repositoriesByKeys()
    {
        // Goes by route, so this walk does not depend on the page where the one before it ended.
        router().go(QStringLiteral("/admin/repositories"));
        // Rows are numbered from 0, so this waits for the second one.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminRepository_1")), 10000);
        shot(QStringLiteral("repositories"));
        // Opened by its route: into the page as a click would.
        named(QStringLiteral("adminRepositoriesScreen"))->forceActiveFocus();
        // The shortened prefix fits both spellings in use, "adminRepository..." and
        // "adminRepositories...".
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminRepositor")), 5000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminRepositoryToggle_0"), 3), qPrintable(focusedName()));
        QVERIFY2(keyTo(Qt::Key_Right, QStringLiteral("adminRepositoryAdd"), 6), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTextInput"), 5000);
        // Looked up while the dialog is open, and used for the checks below before the dialog is
        // saved.
        QQuickItem *confirm = named(QStringLiteral("adminRepositoryConfirm"));
        QVERIFY(confirm);
        for (const char c : {'M', 'i', 'n', 'e'})
            QTest::keyClick(m_window, c);
        key(Qt::Key_Down); // the address
        // A lone space makes the address not empty, yet it must count as blank. The name is
        // already filled in, so the address is what keeps the button off.
        QTest::keyClick(m_window, ' ');
        QVERIFY(!confirm->isEnabled());
        for (const char c : QByteArrayLiteral("https://mine.example/manifest.json"))
            QTest::keyClick(m_window, c);
        QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), 5000);
        shot(QStringLiteral("repository-dialog"));
        // A copy, so that it keeps the old list while the server's own grows.
        const json before = m_admin->repositories();
        key(Qt::Key_Return); // saves
        QTRY_COMPARE_WITH_TIMEOUT(int(m_admin->repositories().size()), int(before.size()) + 1, 10000);
        const json &added = m_admin->repositories().back();
        // Compares the whole object: the order of its keys does not matter, but a missing or
        // additional key fails.
        QVERIFY(added == json({{"Name", "Mine"}, {"Url", "https://mine.example/manifest.json"}, {"Enabled", true}}));
        // The request replaces the whole list, so the old entries must come back unchanged and in
        // their old places.
        for (size_t i = 0; i < before.size(); ++i)
            QVERIFY(m_admin->repositories()[i] == before[i]);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminRepository_2")), 10000);
    }
};

TARVO_TEST_MAIN(AdminPluginsEndToEndTest)
#include "test_admin_plugins_e2e.moc"
