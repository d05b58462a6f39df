// The administration users page as main composes it, against the loopback
// fake server, by keys: the demo administrator opens the area, walks the
// drawer to Users, searches for "vis", disables "visitor" (Cancel first
// sends nothing) and enables it again, each time the stored policy keeping
// every key it had, then deletes it after a confirmation and adds "vis2"; the own card
// offers no Disable and no Delete, and each card tells a screen reader its
// name; on the devices page a blank rename clears a custom name and a
// device is removed after Cancel first; the user editor opens on "guest"
// (Right, Down and Enter from its name field never leave it),
// saves a permission and sets a password by keys (on a server that has
// only the described password route). With TARVO_E2E_SHOTS naming a folder the page is saved as
// screenshots, in the form TARVO_E2E_LAYOUT names.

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

class AdminUsersEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminUsersEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-users")) {}

private:
    // The keys are inside the named page (its search field or a card).
    bool focusInside(const QString &page) const
    {
        QQuickItem *root = named(page);
        return root && root->isAncestorOf(m_window->activeFocusItem());
    }
    json *visitor() const
    {
        for (json &u : m_admin->users())
            if (u.value("Name", "") == "visitor")
                return &u;
        return nullptr;
    }
    int policyPosts() const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == "POST" && r.path.endsWith(QLatin1String("/Policy"));
        return n;
    }
    // The card's focused control, the dialog's Cancel focused first; Enter
    // there closes it onto the control again.
    void cancelOnce(const QString &control)
    {
        QVERIFY(keyTo(Qt::Key_Right, control, 4));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUsersConfirmCancel"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), control, 5000);
    }
    void confirmOnce(const QString &control)
    {
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUsersConfirmCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUsersConfirmConfirm"), 5000);
        key(Qt::Key_Return);
    }

    // What a user's card tells of the password, as a screen reader hears it.
    QString passwordStateOf(const QString &user) const
    {
        QQuickItem *card = named(QStringLiteral("adminUserCard_") + user);
        QAccessibleInterface *accessible = card ? QAccessible::queryAccessibleInterface(card) : nullptr;
        return accessible ? accessible->text(QAccessible::Description) : QString();
    }
    // From the editor back to the users list by keys, through the editor's
    // own Back. Keys that ran up past it onto the frame's app bar (a closed
    // confirmation may give them back outside the page) come down into the
    // page again first.
    void backToList()
    {
        const auto upTo = [this](const QString &name) {
            for (int i = 0; i < 12 && focusedName() != name && focusedName() != QLatin1String("adminBack"); ++i) {
                const QString at = focusedName();
                key(Qt::Key_Up);
                (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
            }
        };
        upTo(QStringLiteral("adminUserEditBack"));
        if (focusedName() == QLatin1String("adminBack")) {
            key(Qt::Key_Down);
            QTRY_VERIFY2_WITH_TIMEOUT(focusInside(QStringLiteral("adminUserEditScreen")), qPrintable(focusedName()), 5000);
            upTo(QStringLiteral("adminUserEditBack"));
        }
        QCOMPARE(focusedName(), QStringLiteral("adminUserEditBack"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/users"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminUserCard_guest")), 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startServers());
        // A user to disable and delete, with keys no screen shows.
        m_admin->users().push_back(
            {{"Id", "0f1e2d3c4b5a69788796a5b4c3d2e1f0"}, {"Name", "visitor"}, {"HasPassword", false},
             {"Policy", {{"IsAdministrator", false}, {"IsDisabled", false}, {"EnableRemoteAccess", false},
                         {"AccessSchedules", json::array({{{"DayOfWeek", "Sunday"}, {"StartHour", 7.5}, {"EndHour", 20.0}}})},
                         {"BlockUnratedItems", json::array({"Movie"})}, {"LoginAttemptsBeforeLockout", 3},
                         {"AuthenticationProviderId", "Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider"},
                         {"PasswordResetProviderId", "Jellyfin.Server.Implementations.Users.DefaultPasswordResetProvider"}}},
             {"Configuration", json::object()}});
        QVERIFY(startAdministrator());
    }

    void cleanupTestCase() { stopApplication(); }

    void usersByKeys()
    {
        router().push(QStringLiteral("/admin"));
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        const bool wide = shellModel()->wide();
        if (!wide) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 10000);
            key(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 10000);
        // Down the drawer (on TV the dashboard behind it may take the keys
        // once it has loaded: Left gives them back to the drawer).
        for (int i = 0; i < 40 && focusedName() != QLatin1String("adminDrawer_users"); ++i) {
            const QString at = focusedName();
            key(at.startsWith(QLatin1String("adminDrawer_")) ? Qt::Key_Down : Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 500);
        }
        QCOMPARE(focusedName(), QStringLiteral("adminDrawer_users"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/users"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminUserCard_visitor")), 10000);
        QVERIFY(named(QStringLiteral("adminUserCard_guest")));
        // The own card: no Disable, no Delete.
        QVERIFY(named(QStringLiteral("adminUserManage_demo")));
        QVERIFY(!named(QStringLiteral("adminUserToggle_demo")));
        QVERIFY(!named(QStringLiteral("adminUserDelete_demo")));
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(named(QStringLiteral("adminUserCard_guest")));
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("guest"));
        shot(QStringLiteral("list"));

        // Into the page (past the entry's drag handle), then Up to the search field.
        QQuickItem *search = named(QStringLiteral("adminUsersSearch"));
        // Down from the menu button: the page at its first row, the search field.
        if (!wide) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 5000);
            key(Qt::Key_Down);
            QTRY_VERIFY2_WITH_TIMEOUT(search->hasActiveFocus(), qPrintable(focusedName()), 5000);
        }
        for (int i = 0; i < 3 && !focusInside(QStringLiteral("adminUsersScreen")); ++i) {
            const QString at = focusedName();
            key(wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        for (int i = 0; i < 6 && !search->hasActiveFocus(); ++i) {
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([search] { return search->hasActiveFocus(); }, 1000);
        }
        QVERIFY2(search->hasActiveFocus(), qPrintable(focusedName()));
        for (const char c : {'v', 'i', 's'})
            QTest::keyClick(m_window, c);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminUserCard_guest")), 5000);
        QVERIFY(named(QStringLiteral("adminUserCard_visitor")));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserManage_visitor"), 5000);
        shot(QStringLiteral("search"));

        // Disable: Cancel sends nothing; Disable changes only "IsDisabled".
        const json before = (*visitor())["Policy"];
        const QString toggle = QStringLiteral("adminUserToggle_visitor");
        cancelOnce(toggle);
        QTest::qWait(200);
        QCOMPARE(policyPosts(), 0);
        shot(QStringLiteral("confirm-open")); // (closed again: the focus back on the card)
        confirmOnce(toggle);
        QTRY_VERIFY_WITH_TIMEOUT((*visitor())["Policy"].value("IsDisabled", false), 10000);
        json after = (*visitor())["Policy"];
        for (const char *k : {"AccessSchedules", "BlockUnratedItems", "LoginAttemptsBeforeLockout", "EnableRemoteAccess"})
            QVERIFY2(after[k] == before[k], k);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("User \"visitor\" disabled"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(named(toggle)->property("text").toString(), QStringLiteral("Enable"), 10000);
        shot(QStringLiteral("disabled"));

        // Enable again, from the same card.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), toggle, 5000);
        confirmOnce(toggle);
        QTRY_VERIFY_WITH_TIMEOUT(!(*visitor())["Policy"].value("IsDisabled", true), 10000);
        QVERIFY((*visitor())["Policy"]["AccessSchedules"] == before["AccessSchedules"]);
        QCOMPARE(policyPosts(), 2);

        // Delete: Cancel first, then Delete.
        QTRY_COMPARE_WITH_TIMEOUT(named(toggle)->property("text").toString(), QStringLiteral("Disable"), 10000);
        const QString remove = QStringLiteral("adminUserDelete_visitor");
        cancelOnce(remove);
        QVERIFY(visitor());
        confirmOnce(remove);
        QTRY_VERIFY_WITH_TIMEOUT(!visitor(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminUsersEmpty")), 10000);
        QCOMPARE(named(QStringLiteral("adminUsersEmpty"))->property("text").toString(), QStringLiteral("No users match your search"));

        // Add User: the name trimmed, no "Password" when none is typed;
        // back on the list the new card shows.
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminAddUser"), 3), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/users/add"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTextInput"), 5000);
        shot(QStringLiteral("add"));
        for (const char c : {' ', 'v', 'i', 's', '2', ' '})
            QTest::keyClick(m_window, c);
        key(Qt::Key_Return); // on to the password
        key(Qt::Key_Return); // none: create
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/users"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminUserCard_vis2")), 10000);
        bool created = false;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path == QLatin1String("/Users/New"))
                created = QString::fromStdString(r.json().dump()) == QLatin1String(R"({"Name":"vis2"})");
        QVERIFY(created);
    }

    // The user editor from the list, by keys: "guest" found by a search,
    // a permission switched and saved (the stored policy keeps every other
    // key), a password set, and back to the list.
    void editorByKeys()
    {
        QQuickItem *search = named(QStringLiteral("adminUsersSearch"));
        QVERIFY(search);
        for (int i = 0; i < 8 && !search->hasActiveFocus(); ++i) {
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([search] { return search->hasActiveFocus(); }, 1000);
        }
        QVERIFY2(search->hasActiveFocus(), qPrintable(focusedName()));
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        for (const char c : {'g', 'u', 'e'})
            QTest::keyClick(m_window, c);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminUserCard_vis2")), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserManage_guest"), 5000);
        key(Qt::Key_Return);
        json *guest = nullptr;
        for (json &u : m_admin->users())
            if (u.value("Name", "") == "guest")
                guest = &u;
        QVERIFY(guest);
        const QString guestId = QString::fromStdString((*guest)["Id"].get<std::string>());
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/users/") + guestId, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserTab0"), 10000);
        shot(QStringLiteral("editor-profile"));

        // Right, Down and Enter from the name field stay in the editor: no
        // key runs off the field or the form onto the frame's Close.
        const QString editorPath = router().path();
        key(Qt::Key_Down);
        QQuickItem *nameField = named(QStringLiteral("adminUserName"));
        QTRY_VERIFY_WITH_TIMEOUT(nameField->isAncestorOf(m_window->activeFocusItem()), 5000);
        for (const Qt::Key k : {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return, Qt::Key_Right,
                                Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right}) {
            key(k);
            QTest::qWait(50);
            QVERIFY2(focusInside(QStringLiteral("adminUserEditScreen")), qPrintable(focusedName()));
        }
        QCOMPARE(router().path(), editorPath);

        // Down from the name field is Save Profile; below it there is no row,
        // and Delete User beside it is reached only by Right, along the row,
        // past which Right goes nowhere.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminUserTab0"), 8), qPrintable(focusedName()));
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(nameField->isAncestorOf(m_window->activeFocusItem()), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSaveProfile"), 5000);
        key(Qt::Key_Down);
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("adminSaveProfile"));
        const Qt::Key along = QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        key(along);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDeleteUser"), 5000);
        key(along);
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("adminDeleteUser"));
        key(Qt::Key_Up); // the row above: the name field, not Save Profile
        QTRY_VERIFY_WITH_TIMEOUT(nameField->isAncestorOf(m_window->activeFocusItem()), 5000);
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminUserTab0"), 8), qPrintable(focusedName()));

        // Permissions: one switch turned and saved.
        const json before = (*guest)["Policy"];
        QVERIFY(!before.value("EnableContentDeletion", true));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserTab1"), 5000);
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminPolicy_IsAdministrator"), 5000);
        shot(QStringLiteral("editor-permissions"));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminPolicy_EnableContentDeletion")), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSavePermissions"), 40), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT((*guest)["Policy"].value("EnableContentDeletion", false), 10000);
        const json after = (*guest)["Policy"];
        QCOMPARE(after.size(), before.size());
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != "EnableContentDeletion")
                QVERIFY2(after[it.key()] == it.value(), it.key().c_str());
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Permissions saved"), 40000); // after the list's

        // The other tabs, looked at on the way to the password.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminUserTab1"), 60), qPrintable(focusedName()));
        for (int tab = 2; tab <= 4; ++tab) {
            key(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserTab%1").arg(tab), 5000);
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminUserTab%1").arg(tab))->property("filled").toBool(), 5000);
            shot(QStringLiteral("editor-tab%1").arg(tab));
        }

        // Password: typed twice, set, on a server that has only the described
        // route (the older one answers 404).
        m_server->http().addFault("POST", QStringLiteral("^/Users/[^/]+/Password$"), FakeResponse::text("Not found", 404));
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminNewPassword"))->hasActiveFocus(), 5000);
        for (const char c : {'a', 'b', 'c'})
            QTest::keyClick(m_window, c);
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminConfirmPassword"))->hasActiveFocus(), 5000);
        for (const char c : {'a', 'b', 'c'})
            QTest::keyClick(m_window, c);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminSetPassword"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Password updated"), 40000); // after the queued ones
        QVERIFY((*guest)["Password"] == json("abc"));
        QVERIFY((*guest)["HasPassword"] == json(true));
        QCOMPARE(named(QStringLiteral("adminNewPassword"))->property("text").toString(), QString());
        int passwordPosts = 0;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path.endsWith(QLatin1String("Password"))) {
                ++passwordPosts;
                QCOMPARE(r.path, QStringLiteral("/Users/Password"));
                QCOMPARE(r.queryValue(QStringLiteral("userId")), std::optional<QString>(guestId));
            }
        QCOMPARE(passwordPosts, 1);
        m_server->http().clearFaults();

        // Back to the list: the card tells the new password state.
        backToList();
        QTRY_COMPARE_WITH_TIMEOUT(passwordStateOf(QStringLiteral("guest")), QStringLiteral("Password set"), 10000);
        shot(QStringLiteral("list-password-set"));

        // Reset Password, confirmed, in the editor opened again: the list
        // says no password is configured.
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminUserManage_guest"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/users/") + guestId, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserTab0"), 10000);
        QVERIFY2(keyTo(Qt::Key_Right, QStringLiteral("adminUserTab4"), 6), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminSetPassword"), 4), qPrintable(focusedName()));
        key(QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminResetPassword"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserEditConfirmCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminUserEditConfirmConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT((*guest)["HasPassword"] == json(false), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Password reset"), 40000);
        backToList();
        QTRY_COMPARE_WITH_TIMEOUT(passwordStateOf(QStringLiteral("guest")), QStringLiteral("No password configured"), 10000);
    }

    // The devices page from the drawer: a blank rename clears the custom
    // name; a device is removed after Cancel first.
    void devicesByKeys()
    {
        const bool wide = shellModel()->wide();
        if (wide) {
            key(Qt::Key_Left); // onto the entry, or its handle where the keys left it
            QTRY_VERIFY2_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer")), qPrintable(focusedName()), 10000);
            if (focusedName().startsWith(QLatin1String("adminDrawerHandle_")))
                key(Qt::Key_Left);
        } else {
            QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminMenu")), qPrintable(focusedName()));
            key(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 10000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminDrawer_devices")), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/devices"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminDeviceCard_dev-2")), 10000);
        shot(QStringLiteral("devices"));
        for (int i = 0; i < 3 && !focusInside(QStringLiteral("adminDevicesScreen")); ++i) {
            const QString at = focusedName();
            key(wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminDeviceRename_dev-2"), 8), qPrintable(focusedName()));

        // Rename to blanks: {"CustomName": null}, the name shown again.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTextInput"), 5000);
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        key(Qt::Key_Space);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_admin->devices()[1]["CustomName"].is_null(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Device name updated"), 40000); // after the queued ones

        // Remove "dev-1": Cancel first sends nothing.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminDeviceRename_dev-1"), 4), qPrintable(focusedName()));
        QVERIFY(keyTo(Qt::Key_Right, QStringLiteral("adminDeviceDelete_dev-1"), 2));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDevicesConfirmCancel"), 5000);
        shot(QStringLiteral("device-confirm"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDeviceDelete_dev-1"), 5000);
        QCOMPARE(m_admin->devices().size(), std::size_t(2));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminDevicesConfirmCancel"), 5000);
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_admin->devices().size(), std::size_t(1), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminDeviceCard_dev-1")), 10000);
        QCOMPARE(named(QStringLiteral("adminDeviceCard_dev-2"))->property("objectName").toString(),
                 QStringLiteral("adminDeviceCard_dev-2"));
    }
};

TARVO_TEST_MAIN(AdminUsersEndToEndTest)
#include "test_admin_users_e2e.moc"
