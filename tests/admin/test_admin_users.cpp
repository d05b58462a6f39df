// The users page: its rows read from the server's users (absent and blank
// names, no policy, the signed-in administrator's own card), the name
// search, the pure policy edits (list membership, the number fields), and,
// against the loopback fake server, enabling and disabling (the stored
// policy keeps every key it had), a user whose answer held no policy, adding
// and deleting, each through the page's confirmation (Cancel sends nothing).

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_user_records.h"
#include "data/admin/admin_users_repository.h"
#include "data/text/error_description.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/users/admin_user_add_screen_model.h"
#include "ui/screens/admin/users/admin_users_screen_model.h"

#include "admin_users_rig.h"
#include "await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

// Makes ServerUser a Qt meta-type, so that rows_data() can put one in a table column and QFETCH
// can take it out again. The macro specialises a template of Qt's own, which is why it stands
// outside every namespace and spells the type in full.
Q_DECLARE_METATYPE(tarvo::ServerUser)

namespace {

// Leaves the policy unset when withPolicy is false. An absent name (nullopt) stays distinct from a
// blank one, since the rows treat the two differently.
ServerUser namedUser(const char *id, std::optional<QString> name, bool withPolicy = true)
{
    ServerUser user;
    user.id = QString::fromLatin1(id);
    user.name = std::move(name);
    if (withPolicy)
        user.policy = UserPolicy::defaultPolicy();
    return user;
}

// Gives a position among the cards shown at this moment, or -1. A search or a reload can move a
// card, so a row is good only until the next one.
int rowNamed(const AdminUsersScreenModel &model, const QString &name)
{
    for (int i = 0; i < model.cards().count(); ++i)
        if (model.cards().at(i).user.name == name)
            return i;
    return -1;
}

} // namespace

// QtTest runs the private slots in the order declared and feeds each one from the slot of the same
// name ending in _data, where there is one. The first four pairs are pure functions over tables;
// the later tests each build their own UsersRig and wait on the event loop for answers.
class TestAdminUsers : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<ServerUser>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("self");
        QTest::addColumn<bool>("remote");

        // The name is trimmed before its first letter is taken and upper-cased, so " émile " gives
        // "É" and not a space. The letter is outside ASCII on purpose.
        QTest::newRow("named") << namedUser("u1", QStringLiteral(" émile ")) << QStringLiteral("émile") << QStringLiteral("É")
                               << false << true;
        // With no name the caller's placeholder is shown, and the initial comes from it: "Unknown"
        // gives "U".
        QTest::newRow("absent name") << namedUser("u2", std::nullopt) << QStringLiteral("Unknown") << QStringLiteral("U")
                                     << false << true;
        // A blank name is still a name, so no placeholder steps in: it trims to nothing, and "?"
        // stands where there is no first letter.
        QTest::newRow("blank name") << namedUser("u3", QStringLiteral("  ")) << QString() << QStringLiteral("?") << false
                                    << true;
        // Without a policy remote access reads as false, while the default policy of the other
        // rows gives true.
        QTest::newRow("no policy") << namedUser("u4", QStringLiteral("bob"), false) << QStringLiteral("bob")
                                   << QStringLiteral("B") << false << false;
        // Only the id decides here: "self" equals the signed-in id that rows() passes.
        QTest::newRow("signed-in") << namedUser("self", QStringLiteral("demo")) << QStringLiteral("demo") << QStringLiteral("D")
                                   << true << true;
    }
    void rows()
    {
        QFETCH(ServerUser, user);
        const QList<AdminUserRow> rows = adminUserRows({user}, QStringLiteral("Unknown"), QStringLiteral("self"));
        // A failed QCOMPARE returns from the test, so rows[0] is read only when it exists.
        QCOMPARE(rows.size(), 1);
        QTEST(rows[0].name, "name");
        QTEST(rows[0].initial, "initial");
        QTEST(rows[0].isSelf, "self");
        QTEST(rows[0].remoteAccess, "remote");
        // Holds for every row of the table: the default policy sets none of these flags, and a
        // missing policy reads as none set.
        QVERIFY(!rows[0].isAdministrator && !rows[0].isDisabled && !rows[0].isHidden);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // An empty query lets every user through, the one without a name included.
        QTest::newRow("empty") << QString() << QStringList{"a", "b", "c"};
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringList{"a", "b", "c"};
        // The query is trimmed and compared without regard to case: " GU " finds "Guest".
        QTest::newRow("case") << QStringLiteral(" GU ") << QStringList{"b"};
        // User c is shown as "Unknown", yet "unk" does not find it: the search goes by the name
        // the user has, not by the placeholder.
        QTest::newRow("absent name matches nothing") << QStringLiteral("unk") << QStringList{};
        QTest::newRow("server order kept") << QStringLiteral("e") << QStringList{"a", "b"};
    }
    void search()
    {
        QFETCH(QString, query);
        const QList<AdminUserRow> rows =
            adminUserRows({namedUser("a", QStringLiteral("demo")), namedUser("b", QStringLiteral("Guest")),
                           namedUser("c", std::nullopt)},
                          QStringLiteral("Unknown"), {});
        QStringList ids;
        for (const AdminUserRow &row : filterAdminUsers(rows, query))
            ids << row.id;
        QTEST(ids, "ids");
    }

    void membership_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("add") << QStringList{"a"} << true << QStringList{"a", "x"};
        QTest::newRow("already listed") << QStringList{"x", "a"} << true << QStringList{"x", "a"};
        // One call takes out one entry, the first: x, a, x becomes a, x.
        QTest::newRow("remove first of two") << QStringList{"x", "a", "x"} << false << QStringList{"a", "x"};
        QTest::newRow("remove absent") << QStringList{"a"} << false << QStringList{"a"};
    }
    void membership()
    {
        QFETCH(QStringList, list);
        QFETCH(bool, checked);
        const QStringList before = list;
        QTEST(toggledMembership(list, QStringLiteral("x"), checked), "expected");
        QCOMPARE(list, before); // a copy: a list shared with another holder stays
    }

    void policyNumbers_data()
    {
        using S = PolicyNumberReading::State;
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepWhenEmpty");
        // The state travels as an int, so the enum needs no meta-type of its own.
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("value");
        QTest::newRow("empty limit is no limit") << QString() << false << int(S::number) << qint64(0);
        // The same empty field reads differently by mode: under noLimit it is the number 0, under
        // keepLoaded it is the state keep. The value is 0 in both, so a caller has to look at the
        // state first.
        QTest::newRow("empty lockout keeps") << QStringLiteral("  ") << true << int(S::keep) << qint64(0);
        QTest::newRow("letters") << QStringLiteral("abc") << false << int(S::invalid) << qint64(0);
        QTest::newRow("fraction") << QStringLiteral("1.5") << false << int(S::invalid) << qint64(0);
        // A minus sign is accepted: -1 is a number here, not invalid input.
        QTest::newRow("minus one") << QStringLiteral("-1") << true << int(S::number) << qint64(-1);
        QTest::newRow("trimmed") << QStringLiteral(" 8000000 ") << false << int(S::number) << qint64(8000000);
    }
    void policyNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, keepWhenEmpty);
        const PolicyNumberReading r =
            readPolicyNumber(text, keepWhenEmpty ? EmptyPolicyNumber::keepLoaded : EmptyPolicyNumber::noLimit);
        QTEST(int(r.state), "state");
        QTEST(r.value, "value");
    }

    // Disabling reads the user afresh and changes only "IsDisabled": the demo
    // user's keys no screen shows stay stored; enabling turns it back.
    void disableKeepsEveryKey()
    {
        UsersRig rig;
        const QString demo = rig.fake.server.demoUserId();
        // A copy of the stored policy, so the changes below do not reach it. It is const, and
        // operator[] on a const json may only be given keys that exist, so each key named in the
        // loop has to be in the demo user's policy.
        const json before = (*rig.admin.user(demo))["Policy"];
        awaitTask(rig.users->setDisabled(demo, true));
        json after = (*rig.admin.user(demo))["Policy"];
        QVERIFY(after["IsDisabled"] == json(true));
        for (const char *key : {"AccessSchedules", "BlockUnratedItems", "AllowedTags", "SyncPlayAccess"})
            QVERIFY2(after[key] == before[key], key);
        QVERIFY(after["LoginAttemptsBeforeLockout"] == json(5));
        awaitTask(rig.users->setDisabled(demo, false));
        // Read again because "after" is a copy as well. The fresh copy also matters for the size
        // check: operator[] on a non-const json adds a missing key, which would distort the count.
        after = (*rig.admin.user(demo))["Policy"];
        QVERIFY(after["IsDisabled"] == json(false));
        QCOMPARE(after.size(), before.size());
    }

    void userWithoutPolicyGetsNoneSent()
    {
        UsersRig rig;
        // The stored policy is then set to null, so the read that setDisabled() makes first finds
        // nothing to edit.
        const QString guest = userIdNamed(rig.admin, "guest");
        (*rig.admin.user(guest))["Policy"] = nullptr;
        // Keeps the exception beyond the catch block, so that it can be described below; it stays
        // null if nothing was thrown, and the first check then fails.
        std::exception_ptr failure;
        try {
            awaitTask(rig.users->setDisabled(guest, true));
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        QCOMPARE(describeError(failure, currentAppLocalizations()), currentAppLocalizations().failureBadAnswer());
        // The failure comes before any write: no policy made up from defaults was posted in place
        // of the missing one.
        QCOMPARE(rig.policyPosts(), 0);
    }

    void createTrimsAndOmitsEmptyPassword()
    {
        UsersRig rig;
        const ServerUser created = awaitTask(rig.users->createUser(QStringLiteral("  newbie "), QString()));
        QCOMPARE(created.name, std::optional<QString>(QStringLiteral("newbie")));
        const FakeRequest post = rig.fake.requests(QStringLiteral("^/Users/New$"), "POST").last();
        // Comparing the whole body shows that an empty password leaves the key out altogether,
        // rather than sending it as "".
        QCOMPARE(QString::fromStdString(post.json().dump()), QStringLiteral("{\"Name\":\"newbie\"}"));
        awaitTask(rig.users->deleteUser(created.id));
        QVERIFY(!rig.admin.user(created.id));
    }

    // The page: cards in the server's order, the own card without disable
    // or delete, a search, and the confirmations (Cancel sends nothing).
    void pageConfirmsThenChanges()
    {
        UsersRig rig;
        // Declared after the rig, so it is destroyed before the snack bars it holds a pointer to.
        WithAdminServices<AdminUsersScreenModel> model(rig.parts(), &rig.snackBars);
        // Checks the item model's signals and row counts through every load, search and deletion
        // below, and reports a breach as a test failure.
        QAbstractItemModelTester tester(model.users(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The answer cannot have been handled yet, because the event loop first runs in the wait
        // below.
        QVERIFY(model.loading());
        QTRY_VERIFY_WITH_TIMEOUT(model.cards().count() >= 2, 10000);
        QVERIFY(!model.loading());
        const int demo = rowNamed(model, QStringLiteral("demo"));
        const int guest = rowNamed(model, QStringLiteral("guest"));
        QVERIFY(demo >= 0 && guest >= 0);
        QVERIFY(model.cards().at(demo).user.isSelf);
        QVERIFY(model.cards().at(demo).user.isAdministrator);

        // Both requests are ignored on the signed-in user's card, so no confirmation opens.
        model.requestToggle(demo);
        model.requestDelete(demo);
        QCOMPARE(model.confirmation(), AdminUsersScreenModel::Confirmation::None);

        model.requestToggle(guest);
        QCOMPARE(model.confirmation(), AdminUsersScreenModel::Confirmation::Disable);
        QCOMPARE(model.confirmMessage(), QStringLiteral("Disable guest? They will not be able to sign in."));
        model.cancelConfirmation();
        model.confirm(); // nothing left to confirm
        QCOMPARE(rig.policyPosts(), 0);

        model.requestToggle(guest);
        model.confirm();
        QVERIFY(model.busy());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("User \"guest\" disabled"), 10000);
        QCOMPARE(rig.policyPosts(), 1);
        // The macro evaluates its expression anew on each try, so the row is looked up again if
        // the cards have been replaced meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(model.cards().at(rowNamed(model, QStringLiteral("guest"))).user.isDisabled, 10000);
        QVERIFY(!model.busy());

        // The search works on the cards already loaded, so the count is right at once, with no
        // wait.
        model.setQuery(QStringLiteral(" zz "));
        QCOMPARE(model.cards().count(), 0);
        QCOMPARE(model.emptyText(), QStringLiteral("No users match your search"));
        model.setQuery(QStringLiteral("GUE"));
        QCOMPARE(model.cards().count(), 1);

        rig.snackBars.clear();
        // The index counts the cards the search left, so 0 is guest, the one match for "GUE".
        model.requestDelete(0);
        QCOMPARE(model.confirmation(), AdminUsersScreenModel::Confirmation::Delete);
        QCOMPARE(model.confirmMessage(), QStringLiteral("Are you sure you want to delete guest?"));
        model.confirm();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("User \"guest\" deleted"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(userIdNamed(rig.admin, "guest").isEmpty(), 10000);
        // The query outlives the deletion: "GUE" now matches nobody, so no card is shown although
        // demo still exists, and the empty text is the one for a search.
        QTRY_COMPARE_WITH_TIMEOUT(model.cards().count(), 0, 10000);
        QCOMPARE(model.emptyText(), QStringLiteral("No users match your search"));
    }

    // A refused change is told with the server's reason; the list stays.
    void refusedChangeIsTold()
    {
        UsersRig rig;
        WithAdminServices<AdminUsersScreenModel> model(rig.parts(), &rig.snackBars);
        // The card has to be loaded before the policy is removed below, so that the page offers
        // the change and it fails only after the confirmation.
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(model, QStringLiteral("guest")) >= 0, 10000);
        (*rig.admin.user(userIdNamed(rig.admin, "guest")))["Policy"] = nullptr;
        model.requestToggle(rowNamed(model, QStringLiteral("guest")));
        model.confirm();
        // A failed change has to end the busy state as well.
        QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to update user policy: ")), 10000);
        QCOMPARE(rig.policyPosts(), 0);
    }

    // Closed before the server answers: no snack bar, no failure.
    void closedPageTellsNothing()
    {
        UsersRig rig;
        // Held by pointer so that the test can destroy the page while its request is under way.
        auto model = std::make_unique<WithAdminServices<AdminUsersScreenModel>>(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(*model, QStringLiteral("guest")) >= 0, 10000);
        model->requestDelete(rowNamed(*model, QStringLiteral("guest")));
        model->confirm();
        model.reset();
        // Closing the page does not call the deletion back: it still takes effect on the server.
        QTRY_VERIFY_WITH_TIMEOUT(userIdNamed(rig.admin, "guest").isEmpty(), 10000);
        // Keeps the event loop running a little longer, so that a late message would have time to
        // show up before the check.
        QTest::qWait(50);
        QVERIFY(rig.snackBars.text().isEmpty());
    }

    // Add user: a blank name asks for one and sends nothing; the name goes
    // trimmed, the password as typed; a second press while the first runs
    // does nothing; a taken name is told and the form stays.
    void addUser()
    {
        UsersRig rig;
        WithAdminServices<AdminUserAddScreenModel> model(rig.parts(), &rig.snackBars);
        QSignalSpy created(&model, &AdminUserAddScreenModel::created);
        const auto posts = [&rig] { return rig.fake.count(QStringLiteral("^/Users/New$"), "POST"); };
        model.setUserName(QStringLiteral("   "));
        model.submit(QString());
        QCOMPARE(model.nameError(), QStringLiteral("Username is required"));
        QCOMPARE(posts(), 0);

        model.setUserName(QStringLiteral(" newbie "));
        model.submit(QStringLiteral(" pw "));
        QVERIFY(model.saving());
        // Saving is already true, so this call returns without posting; the count of one below
        // proves it.
        model.submit(QStringLiteral(" pw "));
        QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, 10000);
        QCOMPARE(posts(), 1);
        QCOMPARE(QString::fromStdString(rig.fake.requests(QStringLiteral("^/Users/New$"), "POST").last().json().dump()),
                 QStringLiteral("{\"Name\":\"newbie\",\"Password\":\" pw \"}"));
        // The error from the blank attempt is gone once a valid name is submitted.
        QVERIFY(model.nameError().isEmpty());

        // The field still holds " newbie ", so the same trimmed name goes out again and is
        // refused.
        model.submit(QString()); // "newbie" exists now
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to create user: ")), 10000);
        QCOMPARE(created.count(), 1);
        // Trimming applies to what is sent; the field keeps the text as typed.
        QCOMPARE(model.userName(), QStringLiteral(" newbie "));
        QVERIFY(!model.saving());
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminUsers)
#include "test_admin_users.moc"
