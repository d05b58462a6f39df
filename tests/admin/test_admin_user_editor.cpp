// The user editor: its pure pieces (rating options, providers, schedule
// hours, tags, the number fields, the password decision, the policy body
// keeping every key), and, against the loopback fake server, the load, the
// policy save from its tabs (each switch writes its key, the keys no tab
// shows stay stored, a refusal is told with the form as typed), the
// password set and reset, the profile's name save and the deletion.

#include "data/admin/admin_policy_draft.h"
#include "ui/screens/admin/users/admin_user_edit_screen_model.h"

#include "admin_fixtures.h"
#include "admin_users_rig.h"
#include "await_task.h"

#include <server_core/api/admin_users_api.h>
#include <server_core/media_server_client.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

// Lets a test column hold a list of JSON values, as ratingOptions_data needs. The macro
// specializes a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<nlohmann::json>)

namespace {

// Builds one rating as the server would send it. A missing part leaves its key out instead of
// writing null, and a sub-score without a score is dropped, since it lives inside the RatingScore
// object.
json rating(const char *name, std::optional<int> score, std::optional<int> sub, std::optional<int> value = std::nullopt)
{
    json r = {{"Name", name}};
    if (score) {
        r["RatingScore"] = {{"Score", *score}};
        if (sub)
            r["RatingScore"]["SubScore"] = *sub;
    }
    if (value)
        r["Value"] = *value;
    return r;
}

// Flattens the options to "name=score:sub", with "-" for no sub-score, so one string comparison
// checks order, scores and sub-scores together.
QString names(const QList<PolicyRatingOption> &options)
{
    QStringList out;
    for (const PolicyRatingOption &o : options)
        out << QStringLiteral("%1=%2:%3").arg(o.name).arg(o.score).arg(o.subScore ? QString::number(*o.subScore) : "-");
    return out.join(' ');
}

// Lets a case name just the policy keys it is about; the others are absent from the draft, not
// defaulted in its JSON.
PolicyDraft draftOf(const json &policy) { return PolicyDraft(UserPolicy::fromJson(policy)); }

// The editor of one user over the rig, loaded.
struct EditorRig : UsersRig {
    // A member of the derived struct is destroyed before its base, so the editor goes away while
    // the client, server and snack bars it uses are still there.
    std::unique_ptr<AdminUserEditScreenModel> editor;
    QString userId;

    // Loads the named user and tells whether that worked; a load that fails or takes over 10 s
    // gives false. It may be called again on the same rig: the new editor replaces the old one and
    // userId follows, so spies and pointers taken from the old editor must not be used after it.
    bool open(const char *name)
    {
        userId = userIdNamed(admin, name);
        editor = std::make_unique<WithAdminServices<AdminUserEditScreenModel>>(parts(), &snackBars);
        editor->setUserId(userId);
        return QTest::qWaitFor([this] { return !editor->loading(); }, 10000) && !editor->failed();
    }
    // The policy as the server holds it, not the editor's draft, so a test can tell what was
    // really saved. The user must still exist.
    json stored() { return (*admin.user(userId))["Policy"]; }
    // Needs at least one policy POST to have arrived. It shows what was sent even when the server
    // refused it, where stored() would show the old policy.
    json lastPolicyBody() { return fake.requests(QStringLiteral("^/Users/[^/]+/Policy$"), "POST").last().json(); }
    // Waits until exactly this many policy POSTs have arrived since the rig was made and the
    // editor has finished with the last. Refused ones count as well, so true means answered, not
    // accepted. Once the number is passed it can only time out.
    bool saved(int posts)
    {
        return QTest::qWaitFor([&] { return policyPosts() == posts && !editor->saving(); }, 10000);
    }
    // The pattern takes the password path with or without a user id in it, so a request in either
    // form is counted.
    int passwordPosts() const { return fake.count(QStringLiteral("^/Users/([^/]+/)?Password$"), "POST"); }
};

} // namespace

// The first tests work on PolicyDraft and the free functions alone, without a server. From
// savedPolicyKeepsUnshownKeys on, most open an EditorRig, change something on a tab, save, and
// then look on both sides: at the requests and stored user in the fake, and at the editor's
// messages and fields. The tabs share one draft, so a change made on one is sent by a save on
// another. Answers come asynchronously and are awaited; refusals decided in the editor are checked
// at once.
class TestAdminUserEditor : public QObject {
    Q_OBJECT

private slots:
    void ratingOptions_data()
    {
        QTest::addColumn<QList<nlohmann::json>>("ratings");
        QTest::addColumn<QString>("expected");
        // G moves to the front by its score of 0, while A, B and C share 10 and keep the server's
        // order although their sub-scores run 1, 2, 0. Sorting by sub-score as well would put C
        // first.
        QTest::newRow("sub-scores kept, stable by score")
            << QList<json>{rating("A", 10, 1), rating("B", 10, 2), rating("C", 10, 0), rating("G", 0, std::nullopt)}
            << QStringLiteral("G=0:- A=10:1 B=10:2 C=10:0");
        QTest::newRow("value when no score object")
            << QList<json>{rating("R", std::nullopt, std::nullopt, 17), rating("PG", std::nullopt, std::nullopt, 10)}
            << QStringLiteral("PG=10:- R=17:-");
        // Options are told apart by score and sub-score together, and a missing sub-score equals
        // 0. All three are therefore 13:0, and X, the first, gives the name.
        QTest::newRow("same pair: first name wins; no sub counts as 0")
            << QList<json>{rating("X", 13, 0), rating("Y", 13, std::nullopt), rating("Z", 13, 0)}
            << QStringLiteral("X=13:0");
        QTest::newRow("neither score nor value, or no name: skipped")
            << QList<json>{json{{"Name", "Unrated"}}, json{{"Value", 5}}, rating("PG", 10, std::nullopt)}
            << QStringLiteral("PG=10:-");
    }
    void ratingOptions()
    {
        QFETCH(QList<nlohmann::json>, ratings);
        // QTEST fetches the named column itself and compares, so "expected" needs no QFETCH here.
        QTEST(names(parentalRatingOptions(ratings)), "expected");
    }

    void ratingChoice()
    {
        const QList<PolicyRatingOption> options =
            parentalRatingOptions({rating("A", 10, 1), rating("B", 10, 2), rating("C", 10, 0)});
        // Picking B writes its score and the first sub-score of that score.
        PolicyDraft draft = draftOf({{"MaxParentalRating", 99}, {"MaxParentalSubRating", 7}});
        QCOMPARE(draft.ratingChoice(options), -1); // 99 has no option: "None" shown
        QVERIFY(draft.toJson()["MaxParentalRating"] == json(99)); // and sent back untouched
        QVERIFY(draft.toJson()["MaxParentalSubRating"] == json(7));
        // Index 1 is B with sub-score 2, yet 1 is written, the sub-score of A, the first option
        // with score 10. Reading the choice back therefore gives index 0.
        draft.chooseRating(options, 1);
        QVERIFY(draft.toJson()["MaxParentalRating"] == json(10));
        QVERIFY(draft.toJson()["MaxParentalSubRating"] == json(1));
        QCOMPARE(draft.ratingChoice(options), 0);
        // Choosing none writes null to both keys instead of removing them, so the body states that
        // there is no limit.
        draft.chooseRating(options, -1);
        QVERIFY(draft.toJson()["MaxParentalRating"].is_null());
        QVERIFY(draft.toJson()["MaxParentalSubRating"].is_null());
    }

    void providers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("listed") << QStringLiteral("b") << 2;
        QTest::newRow("no longer listed: first with an id") << QStringLiteral("gone") << 1;
    }
    void providers()
    {
        // The id is read from "Id" or "id". The first entry has none and stays in the list, but it
        // cannot be the fallback: an unlisted stored id selects index 1.
        const QList<AdminProvider> providers =
            adminProviders({json{{"Name", "No id"}}, json{{"id", "a"}}, json{{"Id", "b"}, {"Name", "Bee"}}});
        QCOMPARE(providers[1].name, QStringLiteral("a")); // named by its id
        QCOMPARE(providers[2].name, QStringLiteral("Bee"));
        QFETCH(QString, stored);
        QTEST(providerChoice(providers, stored), "shown");
        // With no entry that has an id there is nothing to fall back to, and -1 means no
        // selection.
        QCOMPARE(providerChoice({AdminProvider{{}, QStringLiteral("x")}}, stored), -1);
    }

    void scheduleHours_data()
    {
        QTest::addColumn<double>("hour");
        QTest::addColumn<bool>("start");
        QTest::addColumn<int>("shown");
        // Stored hours may have fractions, but the choice is of whole ones: 7.5 shows as 8 and
        // 7.49 as 7.
        QTest::newRow("7.5 rounds up") << 7.5 << true << 8;
        QTest::newRow("7.49") << 7.49 << true << 7;
        QTest::newRow("end 0 clamps to 1") << 0.0 << false << 1;
        QTest::newRow("start 24 clamps to 23") << 24.0 << true << 23;
    }
    void scheduleHours()
    {
        QFETCH(double, hour);
        QFETCH(bool, start);
        // A start runs from 0 to 23 and an end from 1 to 24, so a start can never be the end of
        // the day nor an end its beginning.
        QTEST(start ? scheduleHour(hour, 0, 23) : scheduleHour(hour, 1, 24), "shown");
        QCOMPARE(scheduleHourLabel(8), QStringLiteral("08:00"));
        // The end of the day reads 24:00, not 00:00, which would look like its start.
        QCOMPARE(scheduleHourLabel(24), QStringLiteral("24:00"));
    }

    void schedules()
    {
        PolicyDraft draft = draftOf({{"AccessSchedules",
                                      json::array({{{"DayOfWeek", "Sunday"}, {"StartHour", 7.5}, {"EndHour", 20}, {"Id", 3}},
                                                   {{"DayOfWeek", "Someday"}, {"StartHour", 1}, {"EndHour", 2}}})}});
        // False picks the end hour. Just that field changes: the 7.5 is not rounded to the hour
        // shown, and the row's Id, which the tab does not show, goes back too.
        draft.setScheduleHour(0, false, 21);
        json rows = draft.toJson()["AccessSchedules"];
        QVERIFY(rows[0] == json({{"DayOfWeek", "Sunday"}, {"StartHour", 7.5}, {"EndHour", 21}, {"Id", 3}}));
        QVERIFY(rows[1]["DayOfWeek"] == json("Someday")); // an unknown day stays until one is picked
        // The later row goes first, because removing row 0 would move row 1 into its place.
        draft.removeSchedule(1);
        draft.removeSchedule(0);
        // A list emptied by hand is sent as [], so the server clears it. Below, a policy that came
        // without the key stays without it until a schedule is added.
        QVERIFY(draft.toJson()["AccessSchedules"] == json::array());

        PolicyDraft fresh = draftOf(json::object());
        QVERIFY(!fresh.toJson().contains("AccessSchedules"));
        fresh.addSchedule();
        // A new schedule covers the whole day, every day, until it is narrowed.
        QVERIFY(fresh.toJson()["AccessSchedules"] == json::array({{{"DayOfWeek", "Everyday"}, {"StartHour", 0}, {"EndHour", 24}}}));
    }

    void tags()
    {
        PolicyDraft draft = draftOf({{"AllowedTags", json::array({"family"})}});
        QVERIFY(!draft.addTag(PolicyTagKey::allowed, QStringLiteral("   ")));
        // Blanks are trimmed first, so this is the tag already there: the call answers true but
        // adds nothing. False is kept for a tag that is blank, as above.
        QVERIFY(draft.addTag(PolicyTagKey::allowed, QStringLiteral(" family ")));
        // Tags differ by case, so "Family" is a second tag, and removing "family" below leaves it.
        QVERIFY(draft.addTag(PolicyTagKey::allowed, QStringLiteral("Family")));
        QCOMPARE(draft.tags(PolicyTagKey::allowed), (QStringList{"family", "Family"}));
        draft.addTag(PolicyTagKey::blocked, QStringLiteral("gore"));
        draft.removeTag(PolicyTagKey::allowed, QStringLiteral("family"));
        const json body = draft.toJson();
        QVERIFY(body["AllowedTags"] == json::array({"Family"}));
        QVERIFY(body["BlockedTags"] == json::array({"gore"}));
    }

    void lists()
    {
        PolicyDraft draft = draftOf({{"BlockUnratedItems", json::array({"Game"})}, {"EnabledFolders", json::array({"a", "a"})}});
        // Switching an item on twice adds it once, and "Game", which was stored before, stays in
        // front.
        draft.toggle(PolicyListKey::blockUnratedItems, QStringLiteral("Movie"), true);
        draft.toggle(PolicyListKey::blockUnratedItems, QStringLiteral("Movie"), true);
        // The stored list held "a" twice, and switching it off takes out one of them, so ["a"] is
        // what remains.
        draft.toggle(PolicyListKey::enabledFolders, QStringLiteral("a"), false);
        // A list the policy did not have is made by its first entry.
        draft.toggle(PolicyListKey::contentDeletionFolders, QStringLiteral("lib"), true);
        const json body = draft.toJson();
        QVERIFY(body["BlockUnratedItems"] == json::array({"Game", "Movie"}));
        QVERIFY(body["EnabledFolders"] == json::array({"a"}));
        QVERIFY(body["EnableContentDeletionFromFolders"] == json::array({"lib"}));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<QString>("lockout");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("expected"); // bitrate sessions lockout as sent
        // Empty means different things per field: no limit, sent as 0, for bitrate and sessions,
        // but "leave it" for the lockout, whose stored 5 goes back. A field of blanks counts as
        // empty.
        QTest::newRow("empty limits are no limit, empty lockout kept") << "" << " " << "" << true << "0 0 5";
        QTest::newRow("minus one lockout") << "8000000" << "2" << "-1" << true << "8000000 2 -1";
        QTest::newRow("letters send nothing") << "abc" << "" << "" << false << "";
        QTest::newRow("bad lockout") << "" << "" << "x" << false << "";
    }
    void numbers()
    {
        QFETCH(QString, bitrate);
        QFETCH(QString, sessions);
        QFETCH(QString, lockout);
        PolicyDraft draft = draftOf({{"RemoteClientBitrateLimit", 100}, {"LoginAttemptsBeforeLockout", 5}});
        const PolicyNumbersReading reading = draft.applyNumbers(bitrate, sessions, lockout);
        QTEST(reading.valid(), "valid");
        // Each field carries its own flag, so a bad lockout must not mark the bitrate as wrong.
        QCOMPARE(reading.bitrateInvalid, bitrate == QLatin1String("abc"));
        // An invalid reading is not meant to be sent, so there is no body to compare.
        if (!reading.valid())
            return;
        const json body = draft.toJson();
        QTEST(QStringLiteral("%1 %2 %3")
                  .arg(body["RemoteClientBitrateLimit"].get<qint64>())
                  .arg(body["MaxActiveSessions"].get<qint64>())
                  .arg(body["LoginAttemptsBeforeLockout"].get<qint64>()),
              "expected");
    }

    void password_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("decision");
        // The enum goes through int, so it needs no metatype of its own to be a column.
        QTest::newRow("both empty") << "" << "" << int(PasswordDecision::confirmReset);
        // The new password is looked at first: when it is empty the confirmation does not matter
        // and a reset is asked for.
        QTest::newRow("empty new, confirm ignored") << "" << "x" << int(PasswordDecision::confirmReset);
        // Passwords are compared as typed. Trimming, as done for tags, would quietly accept a
        // different one.
        QTest::newRow("trailing blank") << "abc" << "abc " << int(PasswordDecision::mismatch);
        QTest::newRow("same") << "abc" << "abc" << int(PasswordDecision::set);
    }
    void password()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QTEST(int(passwordDecision(newPassword, confirmation)), "decision");
    }

    // The demo user's policy through the editor: keys no tab shows stay
    // stored, the number fields go as the table says.
    void savedPolicyKeepsUnshownKeys()
    {
        EditorRig rig;
        QVERIFY(rig.open("demo"));
        // A copy taken before any change, to compare the stored policy with after the save.
        const json before = rig.stored();
        AdminUserPermissionsModel *perms = rig.editor->permissions();
        QCOMPARE(perms->lockoutText(), QStringLiteral("5"));
        QCOMPARE(perms->syncPlayIndex(), 1); // "JoinGroups"
        QVERIFY(perms->authProviders().isEmpty()); // one provider: no choice offered
        perms->setBitrateText(QString());
        // One bad field holds back the whole save: it is marked and no POST goes out, not even for
        // the emptied bitrate.
        perms->setLockoutText(QStringLiteral("abc"));
        perms->save();
        QVERIFY(perms->lockoutInvalid());
        QCOMPARE(rig.policyPosts(), 0);
        // Typing again takes the mark away at once, without waiting for the next save.
        perms->setLockoutText(QStringLiteral("-1"));
        QVERIFY(!perms->lockoutInvalid());
        rig.editor->parental()->save(); // any tab's save sends the whole policy
        QVERIFY(rig.saved(1));
        QCOMPARE(rig.snackBars.text(), QStringLiteral("Permissions saved"));
        const json after = rig.stored();
        QVERIFY(after["LoginAttemptsBeforeLockout"] == json(-1));
        // The emptied field arrives as 0, no limit, and not as null, which the server refuses.
        QVERIFY(after["RemoteClientBitrateLimit"] == json(0));
        for (const char *key : {"AccessSchedules", "BlockUnratedItems", "AllowedTags", "SyncPlayAccess",
                                "EnableUserPreferenceAccess", "InvalidLoginAttemptCount", "BlockedChannels"})
            QVERIFY2(after[key] == before[key], key);
        // The same number of keys before and after: the save neither lost one nor added one of its
        // own.
        QCOMPARE(after.size(), before.size());
    }

    // Every switch of the permissions and access tabs writes its own key.
    void eachSwitchWritesItsKey()
    {
        EditorRig rig;
        QVERIFY(rig.open("guest"));
        // In this mode a broken model rule is recorded as a failure of this test. The tester stays
        // attached while the loop below changes the rows.
        QAbstractItemModelTester tester(rig.editor->permissions()->rows(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList keys;
        // Gathers the switches the tabs really show instead of a list kept here. A key is taken
        // once, even if more than one list has it.
        const auto collect = [&keys](const RecordListModel<AdminPolicyRow> &rows) {
            for (int i = 0; i < rows.count(); ++i)
                if (rows.at(i).kind == AdminPolicyRowKind::Switch && !keys.contains(rows.at(i).key))
                    keys << rows.at(i).key;
        };
        collect(rig.editor->permissions()->rowList());
        collect(rig.editor->permissions()->featureRowList());
        collect(rig.editor->access()->rowList());
        keys.removeAll(QStringLiteral("IsDisabled")); // asks first: below
        // Pins the number, because the loop would pass just as well over fewer keys if a row
        // vanished. Adding a switch to a tab means raising it.
        QCOMPARE(keys.size(), 21);
        int posts = 0;
        for (const QString &key : keys) {
            // The key must already be stored as a boolean; otherwise get throws and the test stops
            // here.
            const bool was = rig.stored()[key.toStdString()].get<bool>();
            // Keys from the access tab are set through the permissions too, which works because
            // both write to the same draft.
            rig.editor->permissions()->setSwitch(key, !was);
            rig.editor->permissions()->save();
            // The expected count rises by one per key, so each round waits for its own save.
            // Earlier switches stay flipped, as the draft is not reloaded.
            QVERIFY2(rig.saved(++posts), qPrintable(key));
            QVERIFY2(rig.stored()[key.toStdString()] == json(!was), qPrintable(key));
        }
    }

    // Disabling through the permissions asks first; Cancel sends nothing.
    void disablingAsksFirst()
    {
        EditorRig rig;
        QVERIFY(rig.open("guest"));
        rig.editor->permissions()->setSwitch(QStringLiteral("IsDisabled"), true);
        // Flipping the switch asks nothing; the question comes with the save.
        rig.editor->permissions()->save();
        QCOMPARE(rig.editor->confirmation(), AdminUserEditScreenModel::Confirmation::DisableUser);
        QCOMPARE(rig.editor->confirmMessage(), QStringLiteral("Disable guest? They will not be able to sign in."));
        rig.editor->cancelConfirmation();
        QCOMPARE(rig.policyPosts(), 0);
        // Cancel drops the question but not the change, so saving again asks again without the
        // switch being touched.
        rig.editor->permissions()->save();
        rig.editor->confirm();
        QVERIFY(rig.saved(1));
        QVERIFY(rig.stored()["IsDisabled"] == json(true));
    }

    // Dropping a user's administrator flag asks first, after the question
    // about disabling them when the save does both; Cancel at either sends
    // nothing.
    void droppingAdministratorAsksFirst_data()
    {
        QTest::addColumn<bool>("disable");
        // Counted from 1, so that 0 can mean no cancel at all; the loop compares it with i + 1.
        QTest::addColumn<int>("cancelAt"); // 0: confirm every question
        QTest::newRow("dropped") << false << 0;
        QTest::newRow("dropped, cancelled") << false << 1;
        QTest::newRow("disabled and dropped") << true << 0;
        QTest::newRow("disabled and dropped, cancelled at the second") << true << 2;
    }
    void droppingAdministratorAsksFirst()
    {
        QFETCH(bool, disable);
        QFETCH(int, cancelAt);
        using C = AdminUserEditScreenModel::Confirmation;
        EditorRig rig;
        (*rig.admin.user(userIdNamed(rig.admin, "guest")))["Policy"]["IsAdministrator"] = true;
        // The flag is put on the server before the editor opens, since the question depends on the
        // loaded policy having it.
        QVERIFY(rig.open("guest"));
        rig.editor->permissions()->setSwitch(QStringLiteral("IsAdministrator"), false);
        if (disable)
            rig.editor->permissions()->setSwitch(QStringLiteral("IsDisabled"), true);
        rig.editor->permissions()->save();
        // The questions expected, in order. Disabling is asked before the rights are dropped, so
        // it goes in front when the save does both.
        QList<C> questions{C::DropAdministrator};
        if (disable)
            questions.prepend(C::DisableUser);
        for (int i = 0; i < questions.size(); ++i) {
            QCOMPARE(rig.editor->confirmation(), questions.at(i));
            // In the last row the first question was confirmed and the second is cancelled.
            // Nothing may be stored then, the confirmed part included.
            if (cancelAt == i + 1) {
                rig.editor->cancelConfirmation();
                QCOMPARE(rig.editor->confirmation(), C::None);
                QCOMPARE(rig.policyPosts(), 0);
                QVERIFY(rig.stored()["IsAdministrator"] == json(true));
                return;
            }
            rig.editor->confirm();
        }
        // No question is left open after the last yes, and the two changes go out in a single
        // POST.
        QCOMPARE(rig.editor->confirmMessage(), QString());
        QVERIFY(rig.saved(1));
        QVERIFY(rig.stored()["IsAdministrator"] == json(false));
        QVERIFY(rig.stored()["IsDisabled"] == json(disable));
    }

    // The question names the user and offers Remove.
    void droppingAdministratorQuestionText()
    {
        EditorRig rig;
        (*rig.admin.user(userIdNamed(rig.admin, "guest")))["Policy"]["IsAdministrator"] = true;
        QVERIFY(rig.open("guest"));
        // The disabled switch is left alone, so this is the first and sole question of the save.
        rig.editor->permissions()->setSwitch(QStringLiteral("IsAdministrator"), false);
        rig.editor->permissions()->save();
        QCOMPARE(rig.editor->confirmTitle(), QStringLiteral("Remove Administrator"));
        QCOMPARE(rig.editor->confirmMessage(),
                 QStringLiteral("Remove administrator rights from guest? They will no longer be able to manage the server."));
        QCOMPARE(rig.editor->confirmLabel(), QStringLiteral("Remove"));
    }

    // A policy the server refuses (an empty provider id) is told with its
    // reason; the tabs keep what was typed, so saving again resends it.
    void refusedSaveIsTold()
    {
        EditorRig rig;
        (*rig.admin.user(userIdNamed(rig.admin, "guest")))["Policy"]["AuthenticationProviderId"] = "";
        QVERIFY(rig.open("guest"));
        // Two kinds of edit, a switch and a typed number, both made on the permissions tab but
        // saved from the access tab.
        rig.editor->permissions()->setSwitch(QStringLiteral("IsHidden"), true);
        rig.editor->permissions()->setBitrateText(QStringLiteral("123"));
        rig.editor->access()->save();
        // The refused POST counts, so this waits for the answer and says nothing about success;
        // the snack bar does that.
        QVERIFY(rig.saved(1));
        QVERIFY2(rig.snackBars.text().startsWith(QLatin1String("Failed to save: ")), qPrintable(rig.snackBars.text()));
        QVERIFY(rig.stored()["IsHidden"] == json(false));
        // The draft keeps the change although the server did not take it, so nothing has to be
        // entered twice.
        QVERIFY(rig.editor->draft().policy().isHidden);
        QCOMPARE(rig.editor->permissions()->bitrateText(), QStringLiteral("123"));
        // This is refused again, as the provider id is still empty. That is why the request is
        // checked below and not the stored policy.
        rig.editor->permissions()->save();
        QVERIFY(rig.saved(2));
        QVERIFY(rig.lastPolicyBody()["IsHidden"] == json(true));
        QVERIFY(rig.lastPolicyBody()["RemoteClientBitrateLimit"] == json(123));

        // Without a server the save fails before anything is sent.
        rig.client.reset();
        // The earlier refusal left a text with the same prefix, which would satisfy the wait at
        // once.
        rig.snackBars.clear();
        rig.editor->permissions()->save();
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to save: ")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.editor->saving(), 10000);
        // Still the two from before: without a client nothing reached the server, and the editor
        // did not stay in its saving state.
        QCOMPARE(rig.policyPosts(), 2);
    }

    // Checks the fake itself, past the editor, through the API client. The other tests rely on it
    // to turn down policies with a null number or without a provider id, and would otherwise
    // accept a bad body.
    void fakeRefusesNullNumbers()
    {
        EditorRig rig;
        QVERIFY(rig.open("guest"));
        json body = rig.stored();
        body["MaxActiveSessions"] = nullptr;
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(rig.client->adminUsersApi().updateUserPolicy(rig.userId, body)));
        // The number is made good again, so the missing provider key alone must cause the second
        // refusal.
        body["MaxActiveSessions"] = 0;
        body.erase("PasswordResetProviderId");
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(rig.client->adminUsersApi().updateUserPolicy(rig.userId, body)));
        // A refused body leaves the stored policy whole; it is not merged or partly written.
        QVERIFY(rig.stored().contains("PasswordResetProviderId"));
    }

    // A user whose answer held no policy: the tabs open, no save is sent.
    void userWithoutPolicy()
    {
        EditorRig rig;
        (*rig.admin.user(userIdNamed(rig.admin, "guest")))["Policy"] = nullptr;
        // The missing policy does not fail the load, so the editor must cope with having nothing
        // to fill its fields from.
        QVERIFY(rig.open("guest"));
        QVERIFY(rig.editor->permissions()->bitrateText().isEmpty());
        rig.editor->permissions()->save();
        // Read without a wait, since the editor refuses by itself. Sending a body made from
        // nothing would replace the user's policy with defaults.
        QCOMPARE(rig.snackBars.text(), QStringLiteral("Failed to save: ") + englishTexts().failureBadAnswer());
        QCOMPARE(rig.policyPosts(), 0);
    }

    void parentalTabEdits()
    {
        EditorRig rig;
        QVERIFY(rig.open("demo"));
        AdminUserParentalModel *parental = rig.editor->parental();
        QCOMPARE(parental->ratingChoices(), (QStringList{"None", "PG", "PG-13"}));
        // Index 0 is "None", so the ratings start at 1 and index 2 below is PG-13.
        QCOMPARE(parental->ratingIndex(), 0);
        QCOMPARE(parental->scheduleList().count(), 1);
        // The value is an index into the ends, which run from 1 to 24: 23.5 rounds to 24, and 24 -
        // 1 = 23. Starts begin at 0, so there index and hour are the same.
        QCOMPARE(parental->scheduleList().at(0).end, 23); // 23.5 shows 24:00
        QCOMPARE(parental->allowedTags(), QStringList{"family"});
        parental->chooseRating(2);
        QCOMPARE(parental->ratingIndex(), 2);
        parental->toggleUnrated(QStringLiteral("Movie"), true);
        parental->setScheduleStart(0, 8);
        parental->addSchedule();
        // True picks the blocked tags. The blanks are gone in the stored list.
        QVERIFY(parental->addTag(true, QStringLiteral(" gore ")));
        parental->save();
        QVERIFY(rig.saved(1));
        const json stored = rig.stored();
        QVERIFY(stored["MaxParentalRating"] == json(13));
        // PG-13 comes without a sub-score, and null is written so that none from an earlier rating
        // stays behind.
        QVERIFY(stored["MaxParentalSubRating"].is_null());
        QVERIFY(stored["BlockUnratedItems"] == json::array({"Game", "Movie"}));
        // The start changed and the end did not, so 23.5 is stored as it was, not as the 24:00
        // shown.
        QVERIFY(stored["AccessSchedules"][0] == json({{"DayOfWeek", "Everyday"}, {"StartHour", 8}, {"EndHour", 23.5}}));
        QVERIFY(stored["AccessSchedules"][1] == json({{"DayOfWeek", "Everyday"}, {"StartHour", 0}, {"EndHour", 24}}));
        QVERIFY(stored["BlockedTags"] == json::array({"gore"}));
    }

    void accessTabRows()
    {
        EditorRig rig;
        QVERIFY(rig.open("guest"));
        AdminUserAccessModel *access = rig.editor->access();
        // The titles of the library and device rows. Those for content deletion are check rows too
        // and are left out by their list number, as they show under a switch of their own.
        const auto items = [access] {
            QStringList out;
            for (int i = 0; i < access->rowList().count(); ++i)
                if (access->rowList().at(i).kind == AdminPolicyRowKind::Check
                    && access->rowList().at(i).list != int(PolicyListKey::contentDeletionFolders))
                    out << access->rowList().at(i).title;
            return out;
        };
        QVERIFY(items().isEmpty()); // every library and device allowed: no lists
        QCOMPARE(access->rowList().at(access->rowList().count() - 1).subtitle,
                 QStringLiteral("Allow content deletion from")); // deletion not everywhere: per library
        // Each list appears as soon as its "all" switch goes off; the rows are made again without
        // a save.
        access->setSwitch(QStringLiteral("EnableAllFolders"), false);
        access->setSwitch(QStringLiteral("EnableAllDevices"), false);
        // Libraries come before devices, so the first two are fixed, while the number of devices
        // is left open.
        QCOMPARE(items().mid(0, 2), (QStringList{"Movies", "Shows"}));
        QVERIFY(items().size() >= 4); // and the devices
        access->toggle(int(PolicyListKey::enabledFolders), QStringLiteral("7058485de9c4974d49dd77d6c86786a5"), true);
        // The "all" switch hides the list but does not empty it. The chosen id is sent along,
        // ready for when the switch goes off again.
        access->setSwitch(QStringLiteral("EnableAllFolders"), true); // the chosen ids stay
        access->save();
        QVERIFY(rig.saved(1));
        QVERIFY(rig.stored()["EnabledFolders"] == json::array({"7058485de9c4974d49dd77d6c86786a5"}));
        QVERIFY(rig.stored()["EnableAllFolders"] == json(true));
    }

    // Set and reset: an empty new password asks first; Cancel sends
    // nothing; a mismatch sends nothing; the fields are emptied by a
    // confirmed reset before it is sent and after a password is saved.
    void passwordSaves()
    {
        EditorRig rig;
        QVERIFY(rig.open("guest"));
        AdminUserPasswordModel *password = rig.editor->password();
        // clearFields tells the page to empty its inputs; the count shows at which steps that
        // happens.
        QSignalSpy cleared(password, &AdminUserPasswordModel::clearFields);

        password->setPassword(QString(), QString());
        QCOMPARE(rig.editor->confirmation(), AdminUserEditScreenModel::Confirmation::ResetPassword);
        QCOMPARE(rig.editor->confirmLabel(), QStringLiteral("Reset"));
        rig.editor->cancelConfirmation();
        // A cancelled reset must leave the fields as typed.
        QCOMPARE(cleared.count(), 0);

        password->setPassword(QStringLiteral("abc"), QStringLiteral("abc "));
        QCOMPARE(rig.snackBars.text(), QStringLiteral("Passwords do not match"));
        // The mismatch is found before anything is sent, and the cancelled reset above sent
        // nothing either.
        QCOMPARE(rig.passwordPosts(), 0);

        rig.snackBars.clear();
        password->setPassword(QStringLiteral("abc"), QStringLiteral("abc"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Password updated"), 10000);
        QVERIFY(rig.fake.requests(QStringLiteral("/Password$"), "POST").last().json()
                == json({{"NewPw", "abc"}, {"ResetPassword", false}}));
        QCOMPARE(cleared.count(), 1);
        QVERIFY((*rig.admin.user(rig.userId))["HasPassword"] == json(true));

        rig.snackBars.clear();
        // The reset button leads to the same question as an empty new password, so both share what
        // follows.
        password->requestReset();
        QVERIFY(rig.editor->confirmMessage().startsWith(QLatin1String("This will remove the password.")));
        rig.editor->confirm();
        QCOMPARE(cleared.count(), 2); // before the request
        // The fields are emptied and the request is under way as soon as confirm returns, before
        // any answer has come.
        QVERIFY(rig.editor->saving());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Password reset"), 10000);
        // The whole body: a reset carries no NewPw, not even an empty one.
        QVERIFY(rig.fake.requests(QStringLiteral("/Password$"), "POST").last().json() == json({{"ResetPassword", true}}));
        QCOMPARE(rig.passwordPosts(), 2);
        QVERIFY((*rig.admin.user(rig.userId))["HasPassword"] == json(false));
    }

    // The name: blanks around it count as no change, blanks alone and a
    // taken name are refused; a rename keeps the user's configuration and
    // moves the header.
    void profile()
    {
        EditorRig rig;
        QVERIFY(rig.open("guest"));
        QCOMPARE(rig.editor->title(), QStringLiteral("guest"));
        // Anchored at both ends, so password and policy posts under a user's path are not counted
        // as profile saves.
        const auto userPosts = [&rig] { return rig.fake.count(QStringLiteral("^/Users$"), "POST"); };
        rig.editor->setUserName(QStringLiteral("  guest "));
        rig.editor->saveProfile();
        // Read at once: the trimmed name equals the loaded one, so the editor answers by itself.
        QCOMPARE(rig.snackBars.text(), QStringLiteral("No profile changes to save"));
        rig.snackBars.clear();
        rig.editor->setUserName(QStringLiteral("   "));
        rig.editor->saveProfile();
        QCOMPARE(rig.snackBars.text(), QStringLiteral("Username cannot be empty"));
        QCOMPARE(userPosts(), 0);
        (*rig.admin.user(rig.userId))["Configuration"] = {{"CastReceiverId", "F007D354"}, {"OrderedViews", json::array({"x"})}};
        // Opened again to load the configuration just put on the server. The editor can send back
        // only what it has read.
        QVERIFY(rig.open("guest"));
        rig.snackBars.clear();
        // A name another user has is refused by the server, in its words; the
        // header keeps the saved name.
        rig.editor->setUserName(QStringLiteral("Demo"));
        rig.editor->saveProfile();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to save: A user with the name 'Demo' already exists."), 10000);
        // The text may show before the save has ended, and the next one should start from an idle
        // editor.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.editor->saving(), 10000);
        QCOMPARE(rig.editor->title(), QStringLiteral("guest"));
        QVERIFY((*rig.admin.user(rig.userId))["Name"] == json("guest"));
        rig.snackBars.clear();
        // Attached after the refused save, so the single signal counted below can come only from
        // the rename.
        QSignalSpy titleMoved(rig.editor.get(), &AdminUserEditScreenModel::titleChanged);
        rig.editor->setUserName(QStringLiteral(" visitor "));
        rig.editor->saveProfile();
        QVERIFY(rig.editor->saving());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Profile saved"), 10000);
        QCOMPARE(rig.editor->title(), QStringLiteral("visitor")); // the header follows the saved profile
        QCOMPARE(titleMoved.count(), 1);
        const json body = rig.fake.requests(QStringLiteral("^/Users$"), "POST").last().json();
        // The name goes out trimmed, and the configuration travels with it whole, though the
        // profile edits neither of the keys checked.
        QVERIFY(body["Name"] == json("visitor"));
        QVERIFY(body["Configuration"]["CastReceiverId"] == json("F007D354"));
        QVERIFY(body["Configuration"]["OrderedViews"] == json::array({"x"}));
        rig.snackBars.clear();
        // The field still holds " visitor ", but the name it is compared with is now the saved
        // one, so there is nothing to send.
        rig.editor->saveProfile();
        QCOMPARE(rig.snackBars.text(), QStringLiteral("No profile changes to save"));
    }

    void deletion()
    {
        EditorRig rig;
        QVERIFY(rig.open("demo"));
        QVERIFY(!rig.editor->canDelete()); // the signed-in administrator
        // The request itself checks canDelete, so no question opens even if a page calls it
        // anyway.
        rig.editor->requestDelete();
        QCOMPARE(rig.editor->confirmation(), AdminUserEditScreenModel::Confirmation::None);

        QVERIFY(rig.open("guest"));
        // The spy belongs to the editor that open has just made; one attached earlier would have
        // watched the replaced one.
        QSignalSpy deleted(rig.editor.get(), &AdminUserEditScreenModel::userDeleted);
        rig.editor->requestDelete();
        QCOMPARE(rig.editor->confirmMessage(), QStringLiteral("Are you sure you want to delete guest?"));
        rig.editor->cancelConfirmation();
        // A cancelled question can be asked again, and the deletion goes out once, after the yes.
        rig.editor->requestDelete();
        rig.editor->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, 10000);
        // The fake gives null for an id it no longer has, so the user is gone on the server and
        // not just from the page.
        QVERIFY(!rig.admin.user(rig.userId));
    }

    void loadFailure()
    {
        EditorRig rig;
        // Built by hand because open reports a failed load as false, and here the failure is what
        // is awaited.
        rig.editor = std::make_unique<WithAdminServices<AdminUserEditScreenModel>>(rig.parts(), &rig.snackBars);
        rig.editor->setUserId(QStringLiteral("nobody"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.editor->failed(), 10000);
        QVERIFY(!rig.editor->errorText().isEmpty());
        // Taken as a base, so that the check is on what retry adds: exactly one request more.
        const int asked = rig.fake.count(QStringLiteral("^/Users/nobody$"), "GET");
        rig.editor->retry();
        // Retry returns to the loading state before it comes back, so the wait below cannot be met
        // by the old failure.
        QVERIFY(rig.editor->loading());
        QTRY_VERIFY_WITH_TIMEOUT(rig.editor->failed(), 10000);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Users/nobody$"), "GET"), asked + 1);
    }

    // The lists the tabs offer may fail: the editor opens without them.
    void optionalListsMayFail()
    {
        EditorRig rig;
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Localization/ParentalRatings$"),
                                        FakeResponse::text("down", 500));
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Devices$"), FakeResponse::text("down", 500));
        // Both faults are in place before the load starts. Open gives true just when the editor
        // did not fail, so a 500 on either list must not count as a failed load.
        QVERIFY(rig.open("guest"));
        // With no ratings to offer, "None" is still there, since it does not come from the server.
        QCOMPARE(rig.editor->parental()->ratingChoices(), QStringList{"None"});
        QVERIFY(rig.editor->data().devices.isEmpty());
    }

    // Closed while loading: nothing is touched afterwards.
    void closedWhileLoading()
    {
        EditorRig rig;
        rig.editor = std::make_unique<WithAdminServices<AdminUserEditScreenModel>>(rig.parts(), &rig.snackBars);
        rig.editor->setUserId(userIdNamed(rig.admin, "guest"));
        // Destroyed right after the load was started, with no turn of the event loop between, so
        // the answers find no editor.
        rig.editor.reset();
        // Waits for a request of that load to reach the fake, which shows that it ran on after the
        // editor was gone. An answer that still used the editor would do so on a destroyed object.
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.count(QStringLiteral("^/Devices$"), "GET") == 1, 10000);
        QVERIFY(rig.snackBars.text().isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminUserEditor)
#include "test_admin_user_editor.moc"
