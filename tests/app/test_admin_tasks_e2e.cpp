// The administration's scheduled tasks, API keys, backups and logs as main
// composes them, against the loopback fake server, by keys: the demo
// administrator walks the drawer to Scheduled Tasks, opens "Scan Media
// Library", runs it and adds a daily trigger with a 2-hour limit (the whole
// trigger list written back); creates a key and copies it from the dialog
// that shows it once, then revokes it (Cancel first sends nothing); opens a
// backup's manifest; opens the older log, filters it to its errors. With
// TARVO_E2E_SHOTS naming a folder the pages are saved as screenshots, in
// the form TARVO_E2E_LAYOUT names.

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
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

// Checks the tasks, API keys, backups and logs pages by pressing keys and then reading the focus,
// the items shown and the fake server's request log. The walks share one signed-in application:
// each goes through openEntry, which finds its way to the drawer from wherever the focus was left,
// picks the entry and moves into the page. Row numbers and names in the checks rest on the
// server's prepared data, so a change there reaches into these steps. A last slot opens the pages
// by route instead and takes pictures of them, when these are asked for.
class AdminTasksEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminTasksEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-tasks")) {}

private:
    // Counts exact paths over the whole log. The paths used name one task, key or action, so
    // requests from other steps do not add to them.
    int count(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == method && r.path == path;
        return n;
    }
    // Runs through the whole log, so the latest match wins. The result is null when nothing
    // matches, which is why the caller waits for count() to reach 1 first.
    const FakeRequest *last(const QByteArray &method, const QString &path) const
    {
        const FakeRequest *found = nullptr;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == method && r.path == path)
                found = &r;
        return found;
    }
    // The drawer's entry by keys, then into its page until a control whose
    // name starts with the prefix holds the focus.
    void openEntry(const QString &id, const QString &route, const QString &prefix, const QString &ready = {})
    {
        // Opens the administration when its frame is not there yet, so a slot can be the first to
        // run, or the only one.
        if (!shellModel()) {
            router().push(QStringLiteral("/admin"));
            QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        }
        const bool wide = shellModel()->wide();
        if (wide) {
            // Left may have to cross several controls of the page and a drag handle before it
            // reaches a drawer entry, hence up to six presses, each given half a second to move
            // the focus.
            for (int i = 0; i < 6 && !focusedName().startsWith(QLatin1String("adminDrawer_")); ++i) {
                const QString at = focusedName();
                key(Qt::Key_Left);
                (void)QTest::qWaitFor([&] { return focusedName() != at; }, 500);
            }
        } else {
            // On a narrow frame the drawer is reached through the menu button above the page, so
            // the way there is Up.
            for (int i = 0; i < 8 && focusedName() != QLatin1String("adminMenu"); ++i) {
                const QString at = focusedName();
                key(Qt::Key_Up);
                (void)QTest::qWaitFor([&] { return focusedName() != at; }, 500);
            }
            // Checked before Return, since the loop may have used up its eight presses on another
            // control, and Return would then set that one off.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 10000);
            key(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminDrawer_")), 10000);
        const QString entry = QStringLiteral("adminDrawer_") + id;
        // The focus may enter the drawer above or below the entry looked for, depending on the
        // page left, so both directions are tried.
        QVERIFY2(pressEitherWayUntilFocused(m_window, Qt::Key_Down, Qt::Key_Up, entry, 30), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), route, 5000);
        // The route changes before the page has its data. Callers that name an item of the list
        // have it waited for here; an empty name skips the wait.
        if (!ready.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(named(ready), 10000); // the page's list has arrived
        enterPage(prefix);
    }
    void enterPage(const QString &prefix)
    {
        const bool wide = shellModel()->wide();
        // Presses nothing when a matching control already has the focus, so it can also be called
        // on a page that has placed the focus itself.
        for (int i = 0; i < 6 && !focusedName().startsWith(prefix); ++i) {
            const QString at = focusedName();
            key(wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        QVERIFY2(focusedName().startsWith(prefix), qPrintable(focusedName()));
    }

private slots:
    void initTestCase()
    {
        // Starts the servers alone and not the application, so that the task below can be altered
        // before the application reads the list.
        QVERIFY(startServers());
        // A task running at 42.6 %, as on a busy server.
        m_admin->tasks()[1]["State"] = "Running";
        // Not a whole number on purpose: the row's description must round it.
        m_admin->tasks()[1]["CurrentProgressPercentage"] = 42.6;
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        // Written to the preference file before the application is constructed from the same
        // options, so that it starts in this form.
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        // An empty layout name leaves the window at the size it started with.
        if (!m_layout.isEmpty())
            QVERIFY(resizeToForm(m_window, m_layout));
        QVERIFY(applyScreenshotSize(m_window));
        // Comes last, as signing in needs the running application and its window.
        QVERIFY(signInDemoAdministratorAtHome(*m_app, m_window));
    }

    void cleanupTestCase() { stopApplication(); }

    void taskRunAndTriggerAdded()
    {
        // Taken from the server's first task and reused for the row's name, the page's route and
        // the paths of the requests.
        const QString id = QString::fromStdString((*m_admin).tasks()[0]["Id"].get<std::string>());
        openEntry(QStringLiteral("scheduled-tasks"), QStringLiteral("/admin/tasks"), QStringLiteral("adminTask"),
                  QStringLiteral("adminTaskCategory_all"));
        // A failed check inside openEntry returns from that helper alone, so the slot has to ask
        // for itself. Going on would send keys to the wrong page.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminTaskRow_") + id), 10000);
        // The list need not make all its rows in one frame: the first row
        // shown does not mean the second is.
        const QString runningName = QStringLiteral("adminTaskRow_bea9b218c97bbf98c5dc1303bdb9a0ca");
        QTRY_VERIFY_WITH_TIMEOUT(named(runningName), 10000);
        QQuickItem *running = named(runningName);
        QVERIFY(running);
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(running);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Refresh Guide"));
        // 42.6 is rounded to the nearest whole number; cutting the fraction off would give 42%.
        QCOMPARE(row->text(QAccessible::Description), QStringLiteral("43%"));
        const QString scan = QStringLiteral("adminTaskRow_") + id;
        QVERIFY2(keyTo(Qt::Key_Down, scan, 4), qPrintable(focusedName()));
        shot(QStringLiteral("list"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/tasks/") + id, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminTaskRunNow")), 10000);
        enterPage(QStringLiteral("adminTaskRunNow"));
        // The button of the trigger that the task has from the start. Its presence shows that the
        // list is there before another trigger is added to it.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminTaskRemoveTrigger_0")), 10000);
        shot(QStringLiteral("detail"));

        // The focus is on the run button, so this starts the task. The server must log one such
        // request before the walk moves on.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(count("POST", QStringLiteral("/ScheduledTasks/Running/") + id), 1, 5000);

        QVERIFY(keyTo(Qt::Key_Down, QStringLiteral("adminTaskAddTrigger"), 3));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTriggerKind"), 5000);
        key(Qt::Key_Left);
        key(Qt::Key_Left); // on an interval → weekly → daily
        // The fields follow the kind chosen: the time field has to come up and the interval field
        // has to be gone.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminTriggerTime")), 5000);
        QVERIFY(!named(QStringLiteral("adminTriggerInterval")));
        QVERIFY(keyTo(Qt::Key_Down, QStringLiteral("adminTriggerTime"), 2));
        key(Qt::Key_Return); // the tumblers open at 03:00
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTriggerHours"), 5000);
        shot(QStringLiteral("trigger-dialog"));
        // Takes the time as it stands, 03:00, and gives the focus back to the time field.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTriggerTime"), 5000);
        QVERIFY(keyTo(Qt::Key_Down, QStringLiteral("adminTriggerLimit"), 2));
        key(Qt::Key_Right);
        key(Qt::Key_Right); // no limit → 1 hour → 2 hours
        // The two buttons are side by side: Down arrives at Cancel, and Right goes on to Save.
        QVERIFY(keyTo(Qt::Key_Down, QStringLiteral("adminTriggerCancel"), 2));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTriggerSave"), 5000);
        key(Qt::Key_Return);
        const QString triggers = QStringLiteral("/ScheduledTasks/") + id + QStringLiteral("/Triggers");
        QTRY_COMPARE_WITH_TIMEOUT(count("POST", triggers), 1, 5000);
        // Ticks are ten million to the second. The old trigger's 432000000000 is 43200 s, or 12
        // hours; the limit of 2 hours is 7200 s, or 72000000000; 03:00 is 10800 s after midnight,
        // or 108000000000. The old trigger must be in the list too, as the request replaces all of
        // it. dump() writes keys in alphabetical order without spaces, so the literal has to do
        // the same.
        QCOMPARE(QString::fromStdString(last("POST", triggers)->json().dump()),
                 QStringLiteral(R"([{"IntervalTicks":432000000000,"Type":"IntervalTrigger"},)"
                                R"({"MaxRuntimeTicks":72000000000,"TimeOfDayTicks":108000000000,"Type":"DailyTrigger"}])"));
        // Number 1 is the second trigger, so the page shows the new one beside the old.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminTaskRemoveTrigger_1")), 10000);
        shot(QStringLiteral("trigger-added"));
    }

    void keyCreatedCopiedAndRevoked()
    {
        // Waits for the second key's revoke button, so the key created below becomes number 2.
        openEntry(QStringLiteral("api-keys"), QStringLiteral("/admin/keys"), QStringLiteral("adminCreateKey"),
                  QStringLiteral("adminRevokeKey_1"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminRevokeKey_1")), 10000);
        QVERIFY(keyTo(Qt::Key_Up, QStringLiteral("adminCreateKey"), 4));
        shot(QStringLiteral("keys"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTextInput"), 5000);
        for (const char c : {'K', 'o', 'd', 'i'})
            QTest::keyClick(m_window, c);
        // Return in the name field submits the dialog. The focus on the copy button then tells
        // that the key has come back from the server.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminKeyCopy"), 10000);
        // The new key is the last in the server's list. Its token is copied into a string, because
        // it is still needed for the path after the key has been revoked.
        const std::string token = m_admin->apiKeys().back()["AccessToken"].get<std::string>();
        QCOMPARE(named(QStringLiteral("adminKeyCreatedText"))->property("text").toString(), QString::fromStdString(token));
        shot(QStringLiteral("key-created"));
        key(Qt::Key_Return);
        // Polled against the server's token and not the text on screen, so it proves that the full
        // value was copied.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString::fromStdString(token), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminKeyDone"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminCreateKey"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminRevokeKey_2")), 10000);

        const QString revoke = QStringLiteral("adminRevokeKey_2");
        QVERIFY2(keyTo(Qt::Key_Down, revoke, 4), qPrintable(focusedName()));
        // The server identifies a key by its token, so the token itself is the last part of the
        // path.
        const QString path = QStringLiteral("/Auth/Keys/") + QString::fromStdString(token);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRevokeConfirmCancel"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), revoke, 5000);
        // Read after the focus has returned to the revoke button, that is, once the question has
        // closed.
        QCOMPARE(count("DELETE", path), 0);
        // Asks again from the same button. The question opens on Cancel this time too, so
        // confirming takes a deliberate Right.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRevokeConfirmCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRevokeConfirmConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(count("DELETE", path), 1, 5000);
        // The row goes as well: after the request, the page has to show the shorter list.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminRevokeKey_2")), 10000);
    }

    void backupManifestShown()
    {
        openEntry(QStringLiteral("backups"), QStringLiteral("/admin/backups"), QStringLiteral("adminCreateBackup"),
                  QStringLiteral("adminBackupDetails_0"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminBackupDetails_0")), 10000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminBackupDetails_0"), 4), qPrintable(focusedName()));
        shot(QStringLiteral("backups"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminBackupManifestClose"), 5000);
        // The quotes are part of the text searched for, so this looks for a JSON key and not for
        // the mere word.
        QVERIFY(named(QStringLiteral("adminBackupManifestText"))->property("text").toString().contains(QStringLiteral("\"Path\"")));
        shot(QStringLiteral("manifest"));
        key(Qt::Key_Return);
        // Closing has to return the focus to the button that opened the manifest, since the next
        // press moves on from there.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminBackupDetails_0"), 5000);
        // Restore: Cancel at the first question sends nothing.
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminBackupRestore_0"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRestoreConfirmCancel"), 5000);
        shot(QStringLiteral("restore-question"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminBackupRestore_0"), 5000);
        // No restore may have been requested by opening the question and leaving it on Cancel.
        QCOMPARE(count("POST", QStringLiteral("/Backup/Restore")), 0);
    }

    void logOpenedAndFiltered()
    {
        // The page opens on its list of files.
        openEntry(QStringLiteral("logs"), QStringLiteral("/admin/logs"), QStringLiteral("adminLogFile_"),
                  QStringLiteral("adminLogFile_1"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLogFile_1")), 10000);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminLogFile_1"), 4), qPrintable(focusedName()));
        shot(QStringLiteral("logs"));
        key(Qt::Key_Return);
        // The route carries the file's name, which shows that row 1 is the log of 30 April.
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/logs/log_20240430.log"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLogSearch")), 10000);
        // The viewer opens with the keys in its search field.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                // The focus may be on an item inside the search field, so the parents are followed
                // upwards until the field is found. With no field yet, nothing matches and the
                // result is false. The lambda is called within the macro, so each poll looks
                // everything up afresh.
                QQuickItem *search = named(QStringLiteral("adminLogSearch"));
                for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
                    if (item == search)
                        return true;
                return false;
            }(),
            qPrintable(focusedName()), 10000);
        QVERIFY(keyTo(Qt::Key_Down, QStringLiteral("adminLogLevel_All"), 4));
        key(Qt::Key_Right); // ERR
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLogLevel_ERR"), 5000);
        key(Qt::Key_Return);
        // The list may be out of view for a moment while the filtered lines
        // arrive: looked up again until it shows the one error line.
        const auto errorLines = [this] {
            // Returns -1 while the list is missing, which no real count can be, so the wait goes
            // on instead of reading through a null pointer.
            QQuickItem *lines = named(QStringLiteral("adminLogLines"));
            return lines ? lines->property("count").toInt() : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(errorLines(), 1, 10000);
        shot(QStringLiteral("log-viewer"));
    }

    // Each page and dialog as a screenshot, opened by its path (the form's
    // own walk by keys is the desktop's above); only when shots are asked.
    void pagesShown()
    {
        // Reported as skipped rather than passed, as nothing has been checked.
        if (qEnvironmentVariable("TARVO_E2E_SHOTS").isEmpty())
            QSKIP("no screenshots asked for");
        // The third task, chosen with the wait below in mind: its page must have a second trigger
        // to be ready.
        const QString id = QString::fromStdString((*m_admin).tasks()[2]["Id"].get<std::string>());
        // One row for each picture: the route, an item that proves the page has loaded, the
        // picture's name, and the dialog to open afterwards. An empty dialog name means that the
        // page is shown alone.
        const struct {
            QString route, ready, name, dialog;
        } pages[] = {
            {QStringLiteral("/admin/tasks"), QStringLiteral("adminTaskCategory_all"), QStringLiteral("page-tasks"), {}},
            {QStringLiteral("/admin/tasks/") + id, QStringLiteral("adminTaskRemoveTrigger_1"), QStringLiteral("page-task"),
             QStringLiteral("adminTriggerDialogPopup")},
            {QStringLiteral("/admin/keys"), QStringLiteral("adminRevokeKey_0"), QStringLiteral("page-keys"),
             QStringLiteral("adminCreateKeyDialog")},
            {QStringLiteral("/admin/backups"), QStringLiteral("adminBackupDetails_0"), QStringLiteral("page-backups"),
             QStringLiteral("adminBackupOptions")},
            {QStringLiteral("/admin/logs"), QStringLiteral("adminLogFile_1"), QStringLiteral("page-logs"), {}},
            {QStringLiteral("/admin/logs/log_20240430.log"), QStringLiteral("adminLogLevel_ERR"), QStringLiteral("page-log"), {}},
        };
        for (const auto &page : pages) {
            router().go(page.route);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), page.route, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(named(page.ready), 10000);
            shot(page.name);
            if (page.dialog.isEmpty())
                continue;
            // A dialog is a QObject and not necessarily an item on view, so it is sought by object
            // name, first below the window and then below its content item. The first hit is kept.
            QObject *dialog = nullptr;
            for (QObject *root : {static_cast<QObject *>(m_window), static_cast<QObject *>(m_window->contentItem())})
                if (!dialog)
                    dialog = root->findChild<QObject *>(page.dialog);
            // Still not found: the direct children of each item below the content item are
            // compared by name.
            if (!dialog)
                for (QQuickItem *item : m_window->contentItem()->findChildren<QQuickItem *>())
                    for (QObject *child : item->children())
                        if (!dialog && child->objectName() == page.dialog)
                            dialog = child;
            QVERIFY2(dialog, qPrintable(page.dialog));
            // The dialog is known here as a plain QObject, so open is called by name; the call
            // returns false if there is no such method.
            QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
            // "opened" turns true once the opening transition has finished, so the picture does
            // not show a half-faded dialog.
            QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 5000);
            shot(page.name + QStringLiteral("-dialog"));
            QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
            // Waits until the closing transition is over too, or the dialog could still be in the
            // next page's picture.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 5000);
        }
    }
};

TARVO_TEST_MAIN(AdminTasksEndToEndTest)
#include "test_admin_tasks_e2e.moc"
