// The administration libraries pages as main composes them, against the
// loopback fake server, by keys: the demo administrator walks the drawer to
// Libraries, adds a home-videos library through the wizard with two "/media"
// folders chosen in the server's folder browser, renames it from its card's
// menu, deletes it (Cancel first sends nothing), then opens the films'
// editor, turns an option off and saves it: the server keeps every key the
// editor does not show. With TARVO_E2E_SHOTS naming a folder the pages are
// saved as screenshots, in the form TARVO_E2E_LAYOUT names.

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

// Drives one running application with key presses through two test slots that share its state and
// depend on their order. addRenameDelete takes the router to the libraries list and finishes
// there; editOptions starts from that list, wherever the focus was left, and does not navigate to
// it. What a key did is read back from the focused item's object name, the router's path, the
// snack bar, and the fake server's library records and request log. Pages and replies arrive in
// their own time, so steps wait for the expected focus or item before pressing on. menuAction is
// the way into a card's menu for both renaming and deleting.
class AdminLibrariesEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminLibrariesEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-libraries")) {}

private:
    // The keys go to the window, so whatever item holds the focus receives them, after any text it
    // already has. Only Latin-1 text works: toLatin1 gives 0 for other characters.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    // Gives a pointer to the first match in the container that libraries() hands out, not a copy,
    // and null when no name matches. Look the library up again after a step that adds, renames or
    // deletes one instead of keeping the pointer.
    json *libraryNamed(const char *name) const
    {
        for (json &l : m_admin->libraries())
            if (l.value("Name", "") == name)
                return &l;
        return nullptr;
    }
    // Each comparison adds 0 or 1. The whole log is counted and this test never clears it, so
    // results add up over both slots.
    int requests(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == method && r.path == path;
        return n;
    }
    // From anywhere on the list: the card's menu opened, then its entry.
    void menuAction(const QString &library, const QString &action)
    {
        const QString card = QStringLiteral("adminLibraryCard_") + library;
        // The menu button lies to the right of its card, and Up and Down are to run from card to
        // card, so the focus goes back to the card first.
        if (focusedName().startsWith(QLatin1String("adminLibraryMenu_")))
            key(Qt::Key_Left);
        // Any card will do as a starting point. The wait's result is dropped because the walk
        // below fails by itself if the focus is still elsewhere.
        if (!focusedName().startsWith(QLatin1String("adminLibraryCard_"))) {
            const QString at = focusedName();
            key(Qt::Key_Up); // from the buttons below the list
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        // The wanted card may lie above or below the one in focus, so both directions are tried.
        QVERIFY2(pressEitherWayUntilFocused(m_window, Qt::Key_Down, Qt::Key_Up, card, 8), qPrintable(focusedName()));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryMenu_") + library, 5000);
        key(Qt::Key_Return);
        const QString entry = QStringLiteral("adminLibraryAction_") + action;
        // Whichever entry the menu focuses first is accepted; the walk to the wanted one comes
        // after the checks of the menu's looks.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminLibraryAction_")), 5000);
        // The menu lies inside the window, on a phone too.
        QQuickItem *first = m_window->activeFocusItem();
        // The focused entry's rectangle is measured in scene coordinates, which start at the
        // window's top left. In a window 360 wide, an entry at x 200 that is 180 wide would end at
        // 380 and fail.
        const QRectF box = first->mapRectToScene(first->boundingRect());
        QVERIFY2(QRectF(0, 0, m_window->width(), m_window->height()).contains(box),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // Its rows' text stands out from the surface under it.
        QQuickItem *menu = first->parentItem();
        // The background belongs to the popup, not to the entry, so the parents are climbed up to
        // the popup's item, recognised by its class name. If there is none, the climb ends at null
        // and the next check stops here.
        while (menu && !menu->inherits("QQuickPopupItem"))
            menu = menu->parentItem();
        QVERIFY(menu);
        const QObject *surface = menu->property("background").value<QObject *>();
        // The label is taken to be the second child of the entry's content item, so a change to
        // the row's layout has to be followed here. value(1) gives null for a shorter list, which
        // the check below reports.
        const QObject *label = first->property("contentItem").value<QQuickItem *>()
                                   ? first->property("contentItem").value<QQuickItem *>()->childItems().value(1)
                                   : nullptr;
        QVERIFY(surface && label);
        const QColor under = surface->property("color").value<QColor>();
        const QColor text = label->property("color").value<QColor>();
        // A mostly transparent surface would make its colour meaningless, hence the alpha check.
        // Lightness runs from 0 to 1: text at 1.0 on a surface at 0.2 differs by 0.8 and passes,
        // text at 0.5 differs by 0.3 and fails.
        QVERIFY2(under.alphaF() > 0.5 && qAbs(text.lightnessF() - under.lightnessF()) > 0.4,
                 qPrintable(under.name(QColor::HexArgb) + QLatin1Char(' ') + text.name(QColor::HexArgb)));
        if (action == QLatin1String("rename"))
            shot(QStringLiteral("menu"));
        QVERIFY2(keyTo(Qt::Key_Down, entry, 5), qPrintable(focusedName()));
        key(Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        // When either start fails, Qt Test skips the test slots.
        QVERIFY(startServers());
        QVERIFY(startAdministrator());
    }

    // Runs even after a failed initTestCase, so it can meet an application that never started.
    void cleanupTestCase() { stopApplication(); }

    void addRenameDelete()
    {
        router().push(QStringLiteral("/admin"));
        QTRY_VERIFY_WITH_TIMEOUT(shellModel(), 10000);
        // Decides the route twice: whether the drawer must first be opened from the menu button,
        // and which key later leads into the page.
        const bool wide = shellModel()->wide();
        if (!wide) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMenu"), 10000);
            key(Qt::Key_Return);
        }
        // On TV the dashboard's first control takes the keys (maybe after
        // the drawer had them): Left reaches the drawer, Down its entry.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("admin")), 10000);
        const QString entry = QStringLiteral("adminDrawer_libraries");
        // The next key is chosen from where the focus is now, so the walk recovers if the page
        // takes the focus midway. Forty rounds of at most a second bound it, and the comparison
        // after the loop gives the verdict.
        for (int i = 0; i < 40 && focusedName() != entry; ++i) {
            const QString at = focusedName();
            key(at.startsWith(QLatin1String("adminDrawer_")) ? Qt::Key_Down : Qt::Key_Left);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 1000);
        }
        QCOMPARE(focusedName(), entry);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/libraries"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLibraryCard_Movies")), 10000);
        QVERIFY(named(QStringLiteral("adminLibraryCard_Shows")));
        // Checks what a screen reader is told about a card: its role and the bare library name.
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(named(QStringLiteral("adminLibraryCard_Shows")));
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("Shows"));

        // Into the page (past the entry's drag handle); each key's move is
        // waited for, so that a slow one is not pressed past the card.
        for (int i = 0; i < 3 && !focusedName().startsWith(QLatin1String("adminLibrary")); ++i) {
            const QString at = focusedName();
            key(wide ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 5000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryCard_Movies"), 5000);
        // The page opens at its top: the list rests at its start, its header whole.
        QQuickItem *list = named(QStringLiteral("adminLibrariesList"));
        QVERIFY(list);
        // A list with a top margin rests at a negative contentY: with origin 0 and margin 24 that
        // is -24, and up to -23.5 passes. The half pixel allows for fractional positions.
        QTRY_VERIFY2_WITH_TIMEOUT(list->property("contentY").toDouble()
                                      <= list->property("originY").toDouble() - list->property("topMargin").toDouble() + 0.5,
                                  qPrintable(QString::number(list->property("contentY").toDouble())), 5000);
        shot(QStringLiteral("list"));

        // The wizard: Home Videos, its name kept, two folders typed into the browser.
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminRefreshAllLibraries"), 4), qPrintable(focusedName()));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminAddLibrary"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/libraries/add"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryKind_movies"), 5000);
        shot(QStringLiteral("wizard-kind"));
        // The kinds may lie in a row or in a column. If Right does not reach the wanted one, Down
        // goes on from where that walk stopped.
        QVERIFY2(keyTo(Qt::Key_Right, QStringLiteral("adminLibraryKind_homevideos"), 8) ||
                     keyTo(Qt::Key_Down, QStringLiteral("adminLibraryKind_homevideos"), 8),
                 qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTextInput"), 5000);
        shot(QStringLiteral("wizard-name"));
        // Return accepts the suggested name untouched, which is why the summary later has to read
        // "Home Videos".
        key(Qt::Key_Return);
        // The browser's path field takes the keys.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemPathField")) &&
                                     named(QStringLiteral("filesystemPathField"))->hasActiveFocus(),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("filesystemEntry_0")), 10000);
        for (const QString &folder : {QStringLiteral("/media/movies"), QStringLiteral("/media/shows")}) {
            // The field may still hold a path, as after the first folder, and typing would add to
            // it. The second round also relies on the focus staying in this field after Return.
            QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(folder);
            key(Qt::Key_Return);
            // The folder's own remove button is the sign that it was added, and the next path is
            // typed only after that.
            QTRY_VERIFY2_WITH_TIMEOUT(named(QStringLiteral("adminLibraryPathRemove_") + folder),
                                      qPrintable(focusedName() + u' ' + named(QStringLiteral("filesystemPathField"))->property("text").toString()),
                                      10000);
        }
        shot(QStringLiteral("wizard-folders"));
        // Down and Right from the browser stay on the page: the frame's
        // Close is never reached so, nor is the wizard left.
        for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) {
            key(k);
            // A fixed pause, because a key that rightly moves nothing gives no change to wait for.
            QTest::qWait(50);
            QVERIFY2(named(QStringLiteral("adminContent"))->isAncestorOf(m_window->activeFocusItem()), qPrintable(focusedName()));
        }
        QCOMPARE(router().path(), QStringLiteral("/admin/libraries/add"));
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminLibraryFoldersNext"), 20), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryCreate"), 5000);
        QCOMPARE(named(QStringLiteral("adminLibrarySummaryName"))->property("text").toString(), QStringLiteral("Home Videos"));
        shot(QStringLiteral("wizard-confirm"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/libraries"), 10000);
        // The server is read without waiting: the return to the list is taken as the sign that the
        // library was created.
        QVERIFY(libraryNamed("Home Videos"));
        QVERIFY((*libraryNamed("Home Videos"))["CollectionType"] == "homevideos");
        // Array comparison respects order, so the folders must be stored in the order they were
        // typed.
        QVERIFY((*libraryNamed("Home Videos"))["Locations"] == json::array({"/media/movies", "/media/shows"}));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLibraryCard_Home Videos")), 10000);

        // Rename from the card's menu.
        menuAction(QStringLiteral("Home Videos"), QStringLiteral("rename"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminTextInput"), 5000);
        // The dialog opens with the present name filled in, so it has to be cleared before typing.
        QCOMPARE(m_window->activeFocusItem()->property("text").toString(), QStringLiteral("Home Videos"));
        shot(QStringLiteral("rename"));
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        type(QStringLiteral("Family"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(libraryNamed("Family"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Library renamed to \"Family\""), 10000);
        // Cards are named after their library, so this one appears only once the list shows the
        // new name.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLibraryCard_Family")), 10000);

        // Delete: Cancel first sends nothing, then Delete.
        const QString library = QStringLiteral("/Library/VirtualFolders");
        menuAction(QStringLiteral("Family"), QStringLiteral("delete"));
        // Cancel holds the focus when the dialog opens, so the Return below presses it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryDeleteCancel"), 5000);
        QCOMPARE(named(QStringLiteral("adminLibraryDeleteName"))->property("text").toString(), QStringLiteral("Family?"));
        shot(QStringLiteral("delete"));
        key(Qt::Key_Return);
        // An absent request cannot be waited for, so a wrongly sent one gets 200 ms to show up in
        // the log.
        QTest::qWait(200);
        QCOMPARE(requests("DELETE", library), 0);
        menuAction(QStringLiteral("Family"), QStringLiteral("delete"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryDeleteCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryDeleteConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!libraryNamed("Family"), 10000);
        // The log still covers the cancelled round, so exactly one means that Cancel sent nothing
        // and Delete was not sent twice.
        QCOMPARE(requests("DELETE", library), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("adminLibraryCard_Family")), 10000);
    }

    // The films' editor by keys: the folders tab first, then an option
    // turned off and saved; the server keeps every key it had.
    void editOptions()
    {
        // The deletion may have left the focus on the buttons below the list; one Up brings it
        // back among the cards.
        if (!focusedName().startsWith(QLatin1String("adminLibraryCard_"))) {
            const QString at = focusedName();
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminLibraryCard_Movies"), 8), qPrintable(focusedName()));
        // A copy, taken before anything is saved, since the record on the server changes
        // underneath.
        const json before = (*libraryNamed("Movies"))["LibraryOptions"];
        // Return will toggle this option, so it must start on for the test to see it turned off.
        QVERIFY(before.value("EnableRealtimeMonitor", false));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/admin/libraries/7058485de9c4974d49dd77d6c86786a5"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryTab_0"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLibraryPathRemove_/media/movies")), 5000);
        shot(QStringLiteral("editor-paths"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryTab_1"), 5000);
        // Return shows the focused tab's content, then Down enters it at its first option.
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryOption_EnableRealtimeMonitor"), 5000);
        shot(QStringLiteral("editor-options"));
        key(Qt::Key_Return);
        QVERIFY2(keyTo(Qt::Key_Down, QStringLiteral("adminLibrarySaveOptions"), 40), qPrintable(focusedName()));
        key(Qt::Key_Return);
        // The message marks the save as answered, so the server's record is read straight after
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(m_window), QStringLiteral("Library options saved"), 10000);
        const json after = (*libraryNamed("Movies"))["LibraryOptions"];
        QVERIFY(after["EnableRealtimeMonitor"] == false);
        // Walks the keys stored before the save and wants each value unchanged. The toggled option
        // and four others are exempt; of those, TypeOptions is compared in part below.
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != "EnableRealtimeMonitor" && it.key() != "TypeOptions" && it.key() != "MetadataSavers" &&
                it.key() != "SubtitleFetcherOrder" && it.key() != "DisabledSubtitleFetchers")
                QVERIFY2(after[it.key()] == it.value(), it.key().c_str());
        QVERIFY(after["TypeOptions"][0]["ImageOptions"] == before["TypeOptions"][0]["ImageOptions"]);
        QVERIFY(after["TypeOptions"][0]["MetadataFetchers"] == before["TypeOptions"][0]["MetadataFetchers"]);

        // The downloaders tab, looked at.
        QVERIFY2(keyTo(Qt::Key_Up, QStringLiteral("adminLibraryTab_1"), 60), qPrintable(focusedName()));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminLibraryTab_2"), 5000);
        key(Qt::Key_Return);
        // The rows must exist before Down is pressed, or the key could find nothing under the tabs
        // to move to.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("adminLibraryProvider_TheMovieDb")), 5000);
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("adminLibraryProvider_")), 5000);
        shot(QStringLiteral("editor-downloaders"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included here, after its
// definition.
TARVO_TEST_MAIN(AdminLibrariesEndToEndTest)
#include "test_admin_libraries_e2e.moc"
