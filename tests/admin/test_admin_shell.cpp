// The administration frame's models: the drawer's order from the stored
// preference, its headings after a move and the order kept for the next
// start; the frame's widths, toolbar, back arrow and menu; a server without
// administration; the code dropdown's items.

#include "data/admin/admin_data_hub.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/admin/admin_form_rules.h"
#include "ui/screens/admin/shell/admin_drawer_model.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "await_task.h"

#include <typed_preference_store/preference_store.h>

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;

// Exercises the administration frame from stored text to what is shown. A comma-separated
// preference is turned into the drawer's order, moves in the drawer write it back, and reopening
// the store on the same file stands for a restart. The frame's model is then driven by window
// width and stack depth, and its lifetime is checked against the data hub it keeps open. The last
// tests cover the dropdown that falls back to a text field when it has no usable options.
Q_DECLARE_METATYPE(QList<tarvo::CodeOption>)

namespace {

QStringList drawerIds(const AdminDrawerModel &model)
{
    QStringList ids;
    for (const AdminDrawerRow &row : model.rows())
        ids << row.id;
    return ids;
}

// Lists only the rows that carry a heading, as "section@id". One comparison thus checks both the
// heading's text and the row it stands over.
QStringList drawerHeadings(const AdminDrawerModel &model)
{
    QStringList headings;
    for (const AdminDrawerRow &row : model.rows())
        if (row.heading)
            headings << row.section + u'@' + row.id;
    return headings;
}

// Taken from the same localizations and defaults the model starts from, so the expected orders
// below are not a second hand-kept list.
QStringList defaultIds()
{
    QStringList ids;
    for (const AdminNavEntry &e : defaultAdminNavEntries(currentAppLocalizations()))
        ids << e.id;
    return ids;
}

// A preference file in a temporary directory. Members are destroyed in reverse order: the
// preferences go before the store they were built on, and the directory goes last, after the store
// has let go of its file.
struct Preferences {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    Preferences() { open(); }
    void open()
    {
        // Pending writes must reach the file before the store is dropped, or the next store would
        // read an older order. On the call from the constructor there is no store yet.
        if (store)
            store->flushBlocking();
        // Released before the store, since it was built on it. A model sharing these preferences
        // has to be gone by the time open() is called again.
        preferences.reset();
        store.reset();
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
    }
};

} // namespace

class TestAdminShell : public QObject {
    Q_OBJECT

private slots:
    void storedOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("head"); // the first ids; the rest follow in default order
        QTest::newRow("empty") << "" << QStringList{};
        // The blank, the second "users" and the unknown "bogus" fall out, which leaves users,
        // dashboard. The other 21 entries follow in default order.
        QTest::newRow("blanks, repeats and unknown ids") << "users, ,users,bogus,dashboard" << QStringList{"users", "dashboard"};
        QTest::newRow("trimmed") << "  live-tv ,nfo" << QStringList{"live-tv", "nfo"};
        QTest::newRow("only unknown") << "bogus,,," << QStringList{};
    }
    void storedOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, head);
        const QList<AdminNavEntry> ordered = orderedAdminNavEntries(defaultAdminNavEntries(currentAppLocalizations()), stored);
        QStringList ids;
        for (const AdminNavEntry &e : ordered)
            ids << e.id;
        QStringList expected = head;
        for (const QString &id : defaultIds())
            if (!head.contains(id))
                expected << id;
        QCOMPARE(ids, expected);
        // However damaged the stored text is, no entry may vanish or appear twice.
        QCOMPARE(ids.size(), 23);
    }

    // The 23 entries under the six headings, each with its route.
    void defaultsUnderSixHeadings()
    {
        Preferences p;
        AdminDrawerModel model(p.preferences);
        // In QtTest mode a broken model signal or index is reported as a failure of the running
        // test. The tester is declared after the model, so it is destroyed first.
        QAbstractItemModelTester tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rows().size(), 23);
        QCOMPARE(drawerHeadings(model), (QStringList{"Server@dashboard", "Playback@transcoding", "Devices@devices",
                                                     "Advanced@networking", "Plugins@plugins", "Live TV@live-tv"}));
        QCOMPARE(model.rows().at(0).route, QStringLiteral("/admin"));
        // Fixed positions are checked here because other tests address rows by number, such as 4
        // for "users" and 22 for "live-tv".
        QCOMPARE(model.rows().at(16).label, QStringLiteral("API Keys"));
        QCOMPARE(model.rows().at(16).route, QStringLiteral("/admin/keys"));
        QCOMPARE(model.rows().at(8).label, QStringLiteral("NFO Settings"));
        QCOMPARE(model.rows().at(5).icon, QString()); // the libraries' own image
    }

    // Moves by drag index (one down moves one), by keys, and the order read
    // again after a restart; headings follow the neighbours.
    void movesAreKeptWithTheirHeadings()
    {
        Preferences p;
        {
            // The inner scope ends the model and its tester before the preferences are reopened
            // below.
            AdminDrawerModel model(p.preferences);
            QAbstractItemModelTester tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            // "users" (4) dropped before "resume" (10): it lands below "transcoding".
            model.move(4, 10);
            // The drop index is counted before the row is taken out. Removing row 4 shifts
            // "resume" from 10 to 9, so "users" ends at 9, just after "transcoding" at 8.
            QStringList ids = drawerIds(model);
            QCOMPARE(ids.indexOf("users"), ids.indexOf("transcoding") + 1);
            // A heading appears wherever the section differs from the row above. "users" splits
            // Playback in two, so its own section and Playback are both named a second time.
            QCOMPARE(drawerHeadings(model), (QStringList{"Server@dashboard", "Playback@transcoding", "Server@users",
                                                         "Playback@resume", "Devices@devices", "Advanced@networking",
                                                         "Plugins@plugins", "Live TV@live-tv"}));
            // Target 2 means before the row at 2. With row 0 taken out, that is index 1.
            model.move(0, 2); // one down is one place
            QCOMPARE(drawerIds(model).mid(0, 2), (QStringList{"analytics", "dashboard"}));
            // Swaps "dashboard" back to the top, which the check after the two edge moves relies
            // on.
            model.moveUp(1);
            model.moveDown(22); // the last stays
            model.moveUp(0);    // the first stays
            QCOMPARE(drawerIds(model).first(), QStringLiteral("dashboard"));
            // Moving up needs no correction of the target, as the removed row lies behind it.
            model.move(22, 0); // live-tv to the top
            QCOMPARE(drawerHeadings(model).mid(0, 2), (QStringList{"Live TV@live-tv", "Server@dashboard"}));
            QVERIFY(!model.rows().last().heading);
        }
        // Polled, because the preference may be written after the move returns. Only once it holds
        // the new order is the store reopened.
        QTRY_VERIFY(p.preferences->get(PreferenceDeclarations::adminDrawerOrder).startsWith(QStringLiteral("live-tv,dashboard")));
        p.open(); // a restart
        AdminDrawerModel again(p.preferences);
        QCOMPARE(drawerIds(again).mid(0, 3), (QStringList{"live-tv", "dashboard", "analytics"}));
        // The first move must have survived as well, not just the last one at the top of the list.
        QCOMPARE(drawerIds(again).indexOf("users"), drawerIds(again).indexOf("transcoding") + 1);
    }

    // Only the exact route is selected, and choosing the page shown opens nothing.
    void selectionFollowsThePath()
    {
        Preferences p;
        AdminDrawerModel model(p.preferences);
        model.setCurrentPath(QStringLiteral("/admin/users"));
        QCOMPARE(model.selectedIndex(), 4);
        QVERIFY(model.rows().at(4).selected);
        // An empty route means there is nothing to open. It is returned for the page already shown
        // and, further down, for an index outside the list.
        QCOMPARE(model.routeToOpen(4), QString());
        QCOMPARE(model.routeToOpen(0), QStringLiteral("/admin"));
        // A page below "/admin/users" must not mark the "users" row; a prefix match would select
        // row 4 here.
        model.setCurrentPath(QStringLiteral("/admin/users/42"));
        QCOMPARE(model.selectedIndex(), -1);
        QCOMPARE(model.routeToOpen(99), QString());
    }

    void layoutByWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("toolbar");
        // Both limits are inclusive: 900 is already wide and 430 is not yet compact. Only below
        // 430 does the toolbar shrink from 64 to 56.
        QTest::newRow("900") << 900.0 << true << false << 64;
        QTest::newRow("899") << 899.0 << false << false << 64;
        QTest::newRow("430") << 430.0 << false << false << 64;
        QTest::newRow("429") << 429.0 << false << true << 56;
    }
    void layoutByWidth()
    {
        QFETCH(qreal, width);
        QFETCH(bool, wide);
        QFETCH(bool, compact);
        QFETCH(int, toolbar);
        // Width and stack depth need no hub, so the collaborators can stay empty.
        WithAdminServices<AdminShellModel> shell(AdminCollaborators{});
        shell.setWindowWidth(width);
        // Depth 1 is the bottom page, with nothing to go back to.
        shell.setStackDepth(1);
        QCOMPARE(shell.wide(), wide);
        QCOMPARE(shell.compact(), compact);
        QCOMPARE(shell.toolbarHeight(), toolbar);
        QCOMPARE(shell.showMenu(), !wide); // on a wide window nothing leads
        QVERIFY(!shell.showBack());
        shell.setStackDepth(2); // the back arrow replaces the menu
        QVERIFY(shell.showBack());
        QVERIFY(!shell.showMenu());
    }

    // The frame holds the hub open while it lives, only where the server
    // offers administration; without it, it says so.
    void holdsTheHubOpen()
    {
        auto hub = std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{});
        // Captured by reference below, so setting it to false later reaches the next shell through
        // the same collaborators. It has to outlive them both.
        bool offered = true;
        AdminCollaborators parts;
        parts.hub = [hub] { return hub; };
        parts.administrationSupported = [&offered] { return offered; };
        {
            WithAdminServices<AdminShellModel> shell(parts);
            QVERIFY(shell.supported());
            QVERIFY(hub->isOpen());
        }
        // The test holds its own pointer to the hub, so the hub still exists here. What ended with
        // the shell is its hold on it, not the object.
        QVERIFY(!hub->isOpen());
        offered = false;
        WithAdminServices<AdminShellModel> unsupported(parts);
        QVERIFY(!unsupported.supported());
        QVERIFY(!hub->isOpen());
        QCOMPARE(unsupported.unsupportedText(), QStringLiteral("Admin not supported on Emby yet"));
    }

    void codeChoices_data()
    {
        using Opt = std::optional<QString>;
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<CodeOption>>("options");
        QTest::addColumn<QStringList>("items"); // code=caption; empty: a text field
        // Only pairs with both code and caption are usable, and the first of a repeated code wins.
        // "Englisch", the pair without a code and "fr" without a caption are dropped.
        const QList<CodeOption> languages{{Opt("en"), Opt("English")}, {Opt("de"), Opt("German")},
                                          {Opt("en"), Opt("Englisch")}, {std::nullopt, Opt("None")},
                                          {Opt("fr"), std::nullopt}};
        QTest::newRow("empty value") << "" << languages << QStringList{"=(none)", "en=English", "de=German"};
        QTest::newRow("listed value") << "de" << languages << QStringList{"=(none)", "en=English", "de=German"};
        // A value the list does not know is added at the end with its code as caption, so opening
        // the dropdown cannot lose it.
        QTest::newRow("unlisted value kept last") << "pt" << languages
                                                  << QStringList{"=(none)", "en=English", "de=German", "pt=pt"};
        // With no usable pair there are no items at all: neither the empty choice nor the unlisted
        // "x" is offered, and a text field takes over.
        QTest::newRow("no named pair") << "x" << QList<CodeOption>{{Opt("a"), std::nullopt}, {std::nullopt, Opt("b")}}
                                       << QStringList{};
    }
    void codeChoices()
    {
        QFETCH(QString, value);
        QFETCH(QList<CodeOption>, options);
        QFETCH(QStringList, items);
        QStringList got;
        // The qualification is needed: inside this class the plain name finds the test slot
        // codeChoices() and hides the function.
        for (const CodeChoice &c : tarvo::codeChoices(value, QStringLiteral("(none)"), options))
            got << c.code + u'=' + c.caption;
        QCOMPARE(got, items);
    }

    // The QML-facing form: the selected item is the value's.
    void codeChoicesForQml()
    {
        AdminCodeChoices choices;
        choices.setEmptyLabel(QStringLiteral("Any"));
        // "de" has an invalid QVariant for a caption and is dropped. That leaves "Any" at 0 and
        // "English" at 1, so the unlisted "pt" set below lands at 2.
        choices.setOptions({QVariantList{"en", "English"}, QVariantList{"de", QVariant()}});
        QVERIFY(!choices.textField());
        QCOMPARE(choices.selectedIndex(), 0); // the empty value: the empty choice
        choices.setValue(QStringLiteral("pt"));
        QCOMPARE(choices.selectedIndex(), 2);
        QCOMPARE(choices.codeAt(2), QStringLiteral("pt"));
        // Built with append and an explicit QVariant, because braces around a single QVariantList
        // can copy that list instead of nesting it.
        QVariantList unnamed;
        unnamed.append(QVariant(QVariantList{"de", QVariant()}));
        choices.setOptions(unnamed);
        QVERIFY(choices.textField());
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminShell)
#include "test_admin_shell.moc"
