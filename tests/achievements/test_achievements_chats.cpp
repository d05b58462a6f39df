// The chats list, the person picker, the new group and the group details
// without a window: who may act on whom in a group and what they are offered,
// the names and titles shown, and each page's model against the loopback fake
// plugin (what it asks, what it shows after, what a failure leaves).
#include "ui/screens/achievements/achievements_page_model.h"
#include "ui/screens/achievements/chats_rules.h"
#include "ui/screens/achievements/chats_screen_model.h"
#include "ui/screens/achievements/group_info_screen_model.h"
#include "ui/screens/achievements/new_group_screen_model.h"
#include "ui/screens/achievements/person_picker_screen_model.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "l10n/app_localizations.h"
#include "signed_in_server.h"
#include "await_task.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The fake plugin with the demo content, the service and the pages'
// services for the signed-in demo user ("demo"; the demo group's owner is
// "guest", "demo" one of its admins).
struct ChatsRig {
    // Members initialise in declaration order and later ones use earlier ones: the plugin takes
    // `h.server`, the service takes the clock, the poller takes the service. Reordering these
    // lines would hand over objects that aren't built yet.
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    // A fixed start, noon UTC on 1 June 2026, so what the service reads as the time doesn't depend
    // on the day or time zone of the run.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{clock, {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    // Starts empty and is filled in the constructor. The page models get its address through
    // `setServices`, so the rig has to outlive them or their pending work.
    AchievementsScreenServices services{nullptr};
    // A second handle on the signed-in client. Resetting it signs the pages out, while `h.client`
    // stays alive for `refresh` and for signing in again later.
    std::shared_ptr<MediaServerClient> client = h.client;

    ChatsRig()
    {
        plugin.seedDemo();
        services.achievements = service;
        services.poller = poller;
        // Reads the member at call time instead of capturing the client, so a test that resets or
        // restores `client` changes what the pages see without another `setServices`. It captures
        // `this`, so the rig must stay where it was built.
        services.activeClient = [this] { return client; };
        // Availability is settled before a test body runs. A failure here aborts the run, because
        // a QCOMPARE or QVERIFY in a constructor would return from the constructor alone and let
        // the test go on with a half-built rig.
        if (!awaitTask(service->refreshAvailability(h.client)))
            qFatal("the fake plugin was not found");
    }
    QString me() const { return h.server.demoUserId(); }
    int count(const QString &route, const QByteArray &method = {}) const
    {
        // The route is a regular expression anchored at both ends: `messages/threads` doesn't
        // match a longer path, while `messages/[^/]+` matches the threads route as well. `.*`
        // takes in whatever was asked below the user's path, which is why tests compare it with an
        // earlier count instead of with zero.
        return h.count(QStringLiteral("^/Plugins/Plaudex/users/[^/]+/") + route + QLatin1Char('$'), method);
    }
    // Uses `h.client`, not `client`, so it works even while the pages are signed out. It returns
    // once the refresh has finished, so its results can be compared straight away without QTRY.
    void refresh() { awaitTask(poller->refreshSocial(h.client)); }
    // A group of the signed-in user with Ana and guest; "boss" runs it unless
    // the user does.
    void addGroup(const QString &id, bool mine, const json &title = json("Film club"))
    {
        // Indexing creates the entry when the id is new. The conversation is put into the plugin
        // directly, so the poller knows nothing of it until its next refresh.
        FakeAchievementsPlugin::Conversation &c = plugin.conversations[id];
        c.group = true;
        const std::string owner = mine ? me().toStdString() : "boss-id";
        // With `mine` the list is first me, ana-id, guest-user, me; without it, boss-id, ana-id,
        // guest-user, me. guest is an admin in both. Passing `json()` as the title gives a null
        // title, which stands for an unnamed group.
        c.conversation = {{"id", id.toStdString()}, {"title", title}, {"createdByUserId", owner},
                          {"participantIds", json::array({owner, "ana-id", "guest-user", me().toStdString()})},
                          {"adminIds", json::array({"guest-user"})}};
        // Drops the second copy of the user at index 3, leaving three members with the owner in
        // front. Someone else's group keeps four. Tests rely on both counts and on this order for
        // their row numbers.
        if (mine)
            c.conversation["participantIds"].erase(3);
        // Ana alone gets a name here. The boss has none, so a page showing "boss-id" has to find
        // its name elsewhere.
        c.participants = json::array({{{"UserId", "ana-id"}, {"UserName", "Ana"}}});
    }
};

// The smallest group that covers the pairs in the tables: one owner, two admins (for admin on
// admin) and two ordinary members (for member on member). The owner isn't listed in `adminIds`, so
// ownership has to be read from `createdByUserId`.
ChatConversation chatsGroup()
{
    ChatConversation c;
    c.id = QStringLiteral("g");
    c.createdByUserId = QStringLiteral("owner-1");
    c.participantIds = {QStringLiteral("owner-1"), QStringLiteral("admin-1"), QStringLiteral("admin-2"),
                        QStringLiteral("member-1"), QStringLiteral("member-2")};
    c.adminIds = {QStringLiteral("admin-1"), QStringLiteral("admin-2")};
    return c;
}

// Turns the choices into words so that a failed comparison prints something readable. The last
// branch takes whatever is neither promote nor demote, so a new choice needs its own branch here.
QStringList choiceNames(const std::vector<chats_rules::MemberChoice> &choices)
{
    QStringList out;
    for (const chats_rules::MemberChoice c : choices)
        out.append(c == chats_rules::MemberChoice::promote ? QStringLiteral("promote")
                   : c == chats_rules::MemberChoice::demote ? QStringLiteral("demote")
                                                            : QStringLiteral("remove"));
    return out;
}

// Reads one role from each row, in row order. Values pass through `toString`, so a bool comes out
// as "true" or "false", and a role name the row doesn't have comes out as an empty string rather
// than as an error.
QStringList rowTexts(const RecordListModelBase &model, const char *role)
{
    QStringList out;
    for (int i = 0; i < model.count(); ++i)
        out.append(model.get(i).value(QLatin1String(role)).toString());
    return out;
}

} // namespace

// The first tests call the `chats_rules` functions directly on `chatsGroup`; those from
// `chatsListFollowsTheService` on build a `ChatsRig` each, so no requests, faults or conversations
// carry over between them. Slots ending in `_data` fill the table for the slot of the same name.
class TestAchievementsChats : public QObject {
    Q_OBJECT

private slots:
    // Admins act on ordinary members, only the owner on admins, nobody on the
    // owner or on themselves; the choices follow the member's role.
    void whoManagesWhom_data()
    {
        // Column names are matched as strings by QFETCH in the test slot, so a rename has to be
        // made in both places, with the type unchanged.
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("manages");
        QTest::addColumn<QStringList>("choices");
        const QStringList none;
        const QStringList promote{QStringLiteral("promote"), QStringLiteral("remove")};
        const QStringList demote{QStringLiteral("demote"), QStringLiteral("remove")};
        QTest::newRow("owner, own tile") << "owner-1" << "owner-1" << false << none;
        QTest::newRow("owner on an admin") << "owner-1" << "admin-1" << true << demote;
        QTest::newRow("owner on a member") << "owner-1" << "member-1" << true << promote;
        // User ids are compared without regard to case and dashes: "OWNER1" must count as the
        // owner "owner-1", and "Member-1" as the ordinary member "member-1".
        QTest::newRow("owner, id spelt otherwise") << "OWNER1" << "Member-1" << true << promote;
        QTest::newRow("admin on the owner") << "admin-1" << "owner-1" << false << none;
        QTest::newRow("admin on another admin") << "admin-1" << "admin-2" << false << none;
        QTest::newRow("admin on a member") << "admin-1" << "member-1" << true << promote;
        QTest::newRow("admin, own tile") << "admin-1" << "admin-1" << false << none;
        QTest::newRow("member on a member") << "member-1" << "member-2" << false << none;
        QTest::newRow("member on the owner") << "member-1" << "owner-1" << false << none;
        QTest::newRow("member on an admin") << "member-1" << "admin-1" << false << none;
        // An empty id stands for nobody signed in. It must match no member, so nothing can be
        // managed.
        QTest::newRow("signed out") << "" << "member-1" << false << none;
    }
    void whoManagesWhom()
    {
        QFETCH(QString, me);
        QFETCH(QString, member);
        QFETCH(bool, manages);
        QFETCH(QStringList, choices);
        const ChatConversation group = chatsGroup();
        QCOMPARE(chats_rules::canManage(group, me, member), manages);
        // The choices are asked for only where `canManage` says yes; in the other rows the empty
        // list just fills the column.
        if (manages)
            QCOMPARE(choiceNames(chats_rules::memberChoices(group, me, member)), choices);
    }

    void roleAndName_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        // The test passes the user as "MEMBER-1", so this row also shows that "You" is found
        // despite the different case. An ordinary member has an empty role label.
        QTest::newRow("the user") << "member-1" << "" << "You";
        QTest::newRow("owner, known to the service") << "owner-1" << "Owner" << "Olga";
        QTest::newRow("admin, from the directory by the same user key") << "admin-1" << "Admin" << "Adam";
        QTest::newRow("unknown everywhere: the id") << "admin-2" << "Admin" << "admin-2";
        QTest::newRow("known beats the directory") << "member-2" << "" << "Mia";
    }
    void roleAndName()
    {
        QFETCH(QString, member);
        QFETCH(QString, role);
        QFETCH(QString, name);
        // Pinned to English because the expected labels ("You", "Owner", "Admin") are the English
        // ones.
        const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));
        // Plays the names the service knows. `nullopt` means unknown and sends the lookup on to
        // the directory, and from there to the bare id.
        const chats_rules::KnownName known = [](const QString &id) -> std::optional<QString> {
            if (sameUserId(id, QStringLiteral("owner-1")))
                return QStringLiteral("Olga");
            if (sameUserId(id, QStringLiteral("member-2")))
                return QStringLiteral("Mia");
            return std::nullopt;
        };
        // "admin-1" has to find the entry "ADMIN1". member-2 is in both sources under different
        // names, so the expected "Mia" proves which one is asked first.
        const QHash<QString, QString> directory{{QStringLiteral("ADMIN1"), QStringLiteral("Adam")},
                                                {QStringLiteral("member-2"), QStringLiteral("Directory Mia")}};
        QCOMPARE(chats_rules::roleLabel(chatsGroup(), member, l10n), role);
        QCOMPARE(chats_rules::memberName(member, QStringLiteral("MEMBER-1"), known, directory, l10n), name);
    }

    // The directory is read only when a member other than the user has no
    // name the service knows.
    void directoryOnlyForUnknownMembers_data()
    {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<bool>("needed");
        QTest::newRow("all known") << QStringList{"owner-1", "admin-1", "admin-2", "member-1", "member-2"} << false;
        // Two members are missing from this list, admin-2 and member-1, but member-1 is the user
        // and is shown as "You". admin-2 alone makes the directory necessary; the next row removes
        // that reason and expects no read.
        QTest::newRow("one unknown") << QStringList{"owner-1", "admin-1", "member-2"} << true;
        QTest::newRow("only the user unknown") << QStringList{"owner-1", "admin-1", "admin-2", "member-2"} << false;
    }
    void directoryOnlyForUnknownMembers()
    {
        QFETCH(QStringList, known);
        QFETCH(bool, needed);
        // The returned name is a throwaway, the id in capitals: what counts is whether there is a
        // value. Capturing `known` by reference is fine because the lookup is used within this
        // call.
        const chats_rules::KnownName lookup = [&known](const QString &id) -> std::optional<QString> {
            return known.contains(id) ? std::optional<QString>(id.toUpper()) : std::nullopt;
        };
        QCOMPARE(chats_rules::needsDirectory(chatsGroup(), QStringLiteral("member-1"), lookup), needed);
    }

    void newGroupTitles_data()
    {
        // `sent` tells whether a title goes out at all, `returned` is the title the created
        // conversation comes back with, and `chatTitle` is what the chat opens under.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("chatTitle");
        QTest::newRow("a name, trimmed") << "  Film club " << true << "Film club" << "Film club";
        QTest::newRow("blank: no title, the friends in list order") << "   " << false << "" << "guest, Ana";
        QTest::newRow("empty") << "" << false << "" << "guest, Ana";
    }
    void newGroupTitles()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        QFETCH(QString, returned);
        QFETCH(QString, chatTitle);
        // No value means the user gave no name, which differs from sending an empty title. Text
        // made of spaces counts as no name.
        const std::optional<QString> title = chats_rules::groupTitleToSend(typed);
        QCOMPARE(title.has_value(), sent);
        ChatConversation created;
        if (title)
            created.title = returned;
        // Milo is in the list but not picked, so he must be left out. With ANA-ID and guest-user
        // picked, walking the list gives guest, then Ana: "guest, Ana". Ana is matched although
        // her id is in capitals.
        FriendsList friends;
        friends.friends.push_back({QStringLiteral("guest-user"), QStringLiteral("guest")});
        friends.friends.push_back({QStringLiteral("milo-id"), QStringLiteral("Milo")});
        friends.friends.push_back({QStringLiteral("ana-id"), QStringLiteral("Ana")});
        // Picked Ana first: the friends list's order still holds.
        QCOMPARE(chats_rules::newGroupChatTitle(created, {QStringLiteral("ANA-ID"), QStringLiteral("guest-user")}, friends),
                 chatTitle);
    }

    // The list shows the service's threads in its order and redraws when
    // the service notifies; opening asks for one refresh.
    void chatsListFollowsTheService()
    {
        ChatsRig rig;
        // Received before the list opens, with the signed-in user as the sender, which is why the
        // preview below starts with "You: ".
        rig.plugin.receive(QStringLiteral("c-ana"), rig.me(), QStringLiteral("demo"), QStringLiteral("See you there"));
        ChatsScreenModel list;
        QVERIFY(list.empty());
        list.setServices(&rig.services);
        // `setServices` starts the refresh and returns before the answer, so this waits with the
        // event loop running. The count after it shows that opening sent a single threads request.
        QTRY_COMPARE(list.threads()->count(), 3);
        QCOMPARE(rig.count(QStringLiteral("messages/threads")), 1);
        QVERIFY(!list.empty());
        // The same model object is kept for the whole test. The later checks through `rows`
        // therefore prove that it was updated in place.
        const RecordListModelBase &rows = *list.threads();
        QCOMPARE(rowTexts(rows, "otherUserName"), (QStringList{"Ana", "guest", "Movie night 🍿"}));
        QCOMPARE(rowTexts(rows, "previewText"), (QStringList{"You: See you there", "Photo", "Friday works, 8 pm"}));
        QCOMPARE(rowTexts(rows, "conversationId"), (QStringList{"c-ana", "c-guest", "g-movie-night"}));
        QCOMPARE(rows.get(1).value(QStringLiteral("unreadCount")).toInt(), 1);
        QCOMPARE(rows.get(2).value(QStringLiteral("isGroup")).toBool(), true);
        // A person's row has an image address containing the user id; the group's row has none.
        QVERIFY(rows.get(0).value(QStringLiteral("imageUrl")).toString().contains(QLatin1String("ana-id")));
        QVERIFY(rows.get(2).value(QStringLiteral("imageUrl")).toString().isEmpty());

        // A poll elsewhere brings a new message: the list redraws by itself.
        rig.plugin.receive(QStringLiteral("c-guest"), QStringLiteral("guest-user"), QStringLiteral("guest"),
                           QStringLiteral("Popcorn ready"));
        // Goes through the poller and not through the list, so the new preview can reach the rows
        // only by notification. guest's unread count goes from 1 to 2.
        rig.refresh();
        QCOMPARE(rowTexts(rows, "previewText").at(1), QStringLiteral("Popcorn ready"));
        QCOMPARE(rows.get(1).value(QStringLiteral("unreadCount")).toInt(), 2);
        // One request from opening and one from `refresh`. A third would mean that the list
        // answers a notification with a refresh of its own.
        QCOMPARE(rig.count(QStringLiteral("messages/threads")), 2);
    }

    void chatsListWithoutThreadsOrClient()
    {
        ChatsRig rig;
        rig.plugin.conversations.clear();
        rig.client.reset();
        // Taken after the rig is built, so requests made during its set-up don't count against the
        // list.
        const int asked = rig.count(QStringLiteral(".*"));
        ChatsScreenModel list;
        list.setServices(&rig.services);
        QVERIFY(list.empty());
        QCOMPARE(rig.count(QStringLiteral(".*")), asked);
        // Signed in: the refresh brings no threads either.
        rig.client = rig.h.client;
        ChatsScreenModel again;
        again.setServices(&rig.services);
        // `empty()` is already true before an answer arrives, so checking it at once would prove
        // nothing. Waiting for the request and then for the friends to be stored makes sure the
        // refresh has brought its results.
        QTRY_COMPARE(rig.count(QStringLiteral("messages/threads")), 1);
        QTRY_VERIFY(rig.poller->friends().has_value());
        QVERIFY(again.empty());
    }

    // A new chat: the friends in order; a pick opens (or finds) the
    // conversation and hands it on; a second pick while the first runs is
    // ignored; a failed lookup says so and leaves the picker as it was.
    void newChatPicksAFriend()
    {
        ChatsRig rig;
        PersonPickerScreenModel empty;
        // Nothing has been refreshed yet, so the poller has no friends to give and the picker
        // shows its empty text.
        empty.setServices(&rig.services);
        QCOMPARE(empty.people()->count(), 0);
        QCOMPARE(empty.title(), QStringLiteral("New message"));
        QCOMPARE(empty.emptyText(), QStringLiteral("No friends yet. Add people from this server to see them here."));

        rig.refresh();
        PersonPickerScreenModel picker;
        picker.setServices(&rig.services);
        QCOMPARE(rowTexts(*picker.people(), "userName"), (QStringList{"guest", "Ana"}));
        QSignalSpy opened(&picker, &PersonPickerScreenModel::chatOpened);
        QSignalSpy notices(&picker, &PersonPickerScreenModel::noticeRequested);
        // Keeps the lookup for Ana unanswered until `releaseAll`, so the picker is certain to be
        // busy during the next picks. Waiting for `arrived` makes sure the request has reached the
        // server first.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/messages/ana-id$"), 1);
        picker.pick(1);
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(picker.busy());
        // One repeat of the same person and one pick of someone else: both must be dropped, not
        // queued, or `chatOpened` would come more than once.
        picker.pick(1);
        picker.pick(0);
        hold->releaseAll();
        QTRY_COMPARE(opened.count(), 1);
        // The arguments are the conversation id, the name to show and the other user's id.
        QCOMPARE(opened.at(0), (QVariantList{"c-ana", "Ana", "ana-id"}));
        QVERIFY(!picker.busy());
        // The first pattern also matches `messages/threads`, so those requests are subtracted.
        // What remains is the one lookup for Ana.
        QCOMPARE(rig.count(QStringLiteral("messages/[^/]+"), "GET") - rig.count(QStringLiteral("messages/threads")), 1);
        QCOMPARE(notices.count(), 0);

        // The fault matches guest's lookup alone, so picking Ana further down still gets through.
        rig.h.server.http().addFault("GET", QStringLiteral("/messages/guest-user$"), FakeResponse::text("", 500));
        // Awaits the task itself instead of calling `pick`, so the notice and the busy state can
        // be checked as soon as it returns.
        awaitTask(picker.pickPerson(picker.peopleRows().rows().at(0)));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("That didn't work. Try again in a moment."));
        QCOMPARE(opened.count(), 1);
        QVERIFY(!picker.busy());
        // Another person can be picked.
        picker.pick(1);
        QTRY_COMPARE(opened.count(), 2);

        // Signed out: nothing is asked.
        rig.client.reset();
        const int asked = rig.count(QStringLiteral(".*"));
        awaitTask(picker.pickPerson(picker.peopleRows().rows().at(1)));
        QCOMPARE(rig.count(QStringLiteral(".*")), asked);
        QCOMPARE(opened.count(), 2);
    }

    // A picker or new-group page closed while its request runs: the answer
    // changes nothing (under the sanitizers: touches nothing gone).
    void pagesClosedWhileTheirWriteRuns()
    {
        ChatsRig rig;
        rig.refresh();
        // Both requests are held, so that their answers come after the models that sent them have
        // been destroyed.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/messages/ana-id$"), 1);
        auto picker = std::make_unique<PersonPickerScreenModel>();
        picker->setServices(&rig.services);
        picker->pick(1);
        QTRY_COMPARE(hold->arrived(), 1);
        picker.reset();
        const std::shared_ptr<FakeHold> creating = rig.h.server.http().hold("POST", QStringLiteral("/conversations$"), 1);
        auto group = std::make_unique<NewGroupScreenModel>();
        group->setServices(&rig.services);
        // Two friends are the least a group can be created with; with fewer, `create` would have
        // nothing to send and the wait below would time out.
        group->toggle(0);
        group->toggle(1);
        group->create();
        QTRY_COMPARE(creating->arrived(), 1);
        group.reset();
        hold->releaseAll();
        creating->releaseAll();
        // The size is checked first because `all_of` is true for an empty list. A nonzero
        // `answeredStatus` marks a request that has had its reply.
        const auto answered = [&rig] {
            const QList<FakeRequest> all = rig.h.requests(QStringLiteral("/(messages/ana-id|conversations)$"));
            return all.size() == 2
                   && std::all_of(all.begin(), all.end(), [](const FakeRequest &r) { return r.answeredStatus != 0; });
        };
        QTRY_VERIFY(answered());
        // A round trip after theirs: the gone page started no refresh of its own.
        rig.refresh();
        // These are the two refreshes made by the test itself. Creating a group normally refreshes
        // the threads afterwards, so a 3 here would mean the destroyed page's work had carried on.
        QCOMPARE(rig.count(QStringLiteral("messages/threads")), 2);
    }

    // Adding to a group offers the friends not in it; a pick adds and closes,
    // a failure is reported and the picker stays.
    void addPeoplePicker()
    {
        ChatsRig rig;
        rig.refresh();
        rig.addGroup(QStringLiteral("g1"), true);
        PersonPickerScreenModel picker;
        picker.setPurpose(PersonPickerScreenModel::AddMember);
        picker.setConversationId(QStringLiteral("g1"));
        // The picker goes by the ids it is given, not by the group's members: `addGroup` puts Ana
        // in g1, yet she is offered because she isn't listed here. guest is left out although the
        // id is in capitals.
        picker.setExcludedIds({rig.me(), QStringLiteral("GUEST-USER")});
        picker.setServices(&rig.services);
        QCOMPARE(picker.title(), QStringLiteral("Add people"));
        QCOMPARE(rowTexts(*picker.people(), "userId"), QStringList{"ana-id"});
        QSignalSpy failures(&picker, &PersonPickerScreenModel::writeFailed);
        QSignalSpy closes(&picker, &PersonPickerScreenModel::closeRequested);

        // The refusal is in the body, as `Success` false, and must be treated as a failure. The
        // fault is used up after one request, so the same pick succeeds the next time.
        rig.h.server.http().addFault("POST", QStringLiteral("/members/ana-id$"), FakeResponse::json({{"Success", false}, {"Message", "Group is full."}}), 1);
        awaitTask(picker.pickPerson(picker.peopleRows().rows().at(0)));
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("Group is full."));
        QCOMPARE(closes.count(), 0);
        awaitTask(picker.pickPerson(picker.peopleRows().rows().at(0)));
        QCOMPARE(failures.count(), 1);
        QCOMPARE(closes.count(), 1);
        // The refused request and the successful one. Since the first failure left the picker
        // open, no new picker was needed for the second.
        QCOMPARE(rig.count(QStringLiteral("conversations/g1/members/ana-id"), "POST"), 2);

        // Changing the exclusions on a picker in use filters its rows at once. The empty text
        // differs from the one for a new chat, because here there are friends but none left to
        // add.
        picker.setExcludedIds({QStringLiteral("ana-id"), QStringLiteral("guest-user")});
        QCOMPARE(picker.people()->count(), 0);
        QCOMPARE(picker.emptyText(), QStringLiteral("No one left to add."));
    }

    // Two friends at least; the selection's order is sent, a blank name
    // sends no title and the chat opens under the friends' names; a failure
    // keeps the name and the selection.
    void newGroupFromPickedFriends()
    {
        ChatsRig rig;
        NewGroupScreenModel page;
        page.setServices(&rig.services);
        QVERIFY(!page.hasFriends());
        rig.refresh();
        QCOMPARE(rowTexts(*page.friends(), "userName"), (QStringList{"guest", "Ana"}));
        // The selection goes {Ana}, {Ana, guest}, {guest}, {guest, Ana}, and `canCreate` follows
        // its size: no, yes, no, yes. Taking Ana out and picking her again moves her to the end,
        // hence guest-user before ana-id.
        page.toggle(1);
        QVERIFY(!page.canCreate());
        page.toggle(0);
        QVERIFY(page.canCreate());
        page.toggle(1);
        QVERIFY(!page.canCreate());
        page.toggle(1);
        QCOMPARE(page.selectedIds(), (QStringList{"guest-user", "ana-id"}));
        QCOMPARE(page.friends()->get(1).value(QStringLiteral("selected")).toBool(), true);

        QSignalSpy failures(&page, &NewGroupScreenModel::writeFailed);
        QSignalSpy opened(&page, &NewGroupScreenModel::chatOpened);
        page.setName(QStringLiteral("  Film club  "));
        // An error status this time, and the plugin's message must still reach the user. It
        // applies to one request, so the later `create` goes through.
        rig.h.server.http().addFault("POST", QStringLiteral("/conversations$"), FakeResponse::json({{"Message", "Slow down."}}, 429), 1);
        awaitTask(page.createGroup());
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("Slow down."));
        QCOMPARE(opened.count(), 0);
        // The name stays exactly as typed, spaces included; trimming applies to what is sent, not
        // to the field.
        QCOMPARE(page.name(), QStringLiteral("  Film club  "));
        QCOMPARE(page.selectedCount(), 2);
        QVERIFY(page.canCreate());

        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("POST", QStringLiteral("/conversations$"), 1);
        page.setName(QStringLiteral("   "));
        page.create();
        QTRY_COMPARE(hold->arrived(), 1);
        // While a request runs, `canCreate` is false even with enough friends selected, and the
        // second `create` below is ignored, so a single chat opens.
        QVERIFY(page.busy());
        QVERIFY(!page.canCreate());
        page.create();
        hold->releaseAll();
        QTRY_COMPARE(opened.count(), 1);
        // The list also holds the earlier refused request, so the one from this attempt is the
        // last.
        const QList<FakeRequest> posts = rig.h.requests(QStringLiteral("/conversations$"), "POST");
        QVERIFY(posts.last().json()["Title"].is_null());
        QCOMPARE(posts.last().json()["ParticipantIds"], json::array({"guest-user", "ana-id"}));
        QCOMPARE(opened.at(0).at(1).toString(), QStringLiteral("guest, Ana"));
        // The new conversation's id is taken from the signal, then looked up both in the plugin
        // and in the poller's threads.
        const QString id = opened.at(0).at(0).toString();
        QVERIFY(rig.plugin.conversations.contains(id));
        // The threads were refreshed before the chat opened.
        QVERIFY(std::any_of(rig.poller->threads().begin(), rig.poller->threads().end(),
                            [&id](const ChatThread &t) { return t.conversationId == id; }));
    }

    // The details load the conversation, read the directory only for
    // members nobody knows, and show names, roles and who may be managed.
    void groupDetailsLoad()
    {
        ChatsRig rig;
        rig.refresh();
        rig.addGroup(QStringLiteral("g1"), true);
        // The name for "boss-id" exists in the directory only. It isn't needed for the first
        // group, where the user is the owner.
        rig.plugin.directory.push_back({{"Id", "boss-id"}, {"Name", "Boss"}});
        GroupInfoScreenModel page;
        // A new page counts as loading even before it has an id or services, so it can't show a
        // failed or empty state first.
        QVERIFY(page.loading());
        page.setConversationId(QStringLiteral("g1"));
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.hasConversation());
        QCOMPARE(page.name(), QStringLiteral("Film club"));
        QCOMPARE(page.memberCountText(), QStringLiteral("3 members"));
        // Rows follow the order of `participantIds`: the user, Ana, guest. The user is shown as
        // "You" and not by name.
        QCOMPARE(rowTexts(*page.members(), "name"), (QStringList{"You", "Ana", "guest"}));
        QCOMPARE(rowTexts(*page.members(), "roleLabel"), (QStringList{"Owner", "", "Admin"}));
        // The user's own row can't be managed even as the owner. The other two can, guest
        // included, because an owner may act on admins.
        QCOMPARE(page.members()->get(0).value(QStringLiteral("manageable")).toBool(), false);
        QCOMPARE(page.members()->get(1).value(QStringLiteral("manageable")).toBool(), true);
        QCOMPARE(page.members()->get(2).value(QStringLiteral("manageable")).toBool(), true);
        // Every member is a friend: no directory read.
        QCOMPARE(rig.count(QStringLiteral("directory")), 0);
        // Each option is a map; the labels alone are compared, in the order they would be offered.
        const auto labels = [&page](int row) {
            QStringList out;
            for (const QVariant &option : page.memberOptions(row))
                out.append(option.toMap().value(QStringLiteral("label")).toString());
            return out;
        };
        QCOMPARE(labels(0), QStringList());
        QCOMPARE(labels(1), (QStringList{"Make admin", "Remove from group"}));
        QCOMPARE(labels(2), (QStringList{"Remove admin", "Remove from group"}));

        // Someone else's group without a title: the owner is known only to
        // the directory; the user, an ordinary member, manages nobody.
        rig.addGroup(QStringLiteral("g2"), false, json());
        GroupInfoScreenModel other;
        // Set before the load to show that loading replaces it: the group has no title, so the
        // name ends up empty instead of keeping this text.
        other.setName(QStringLiteral("typed before"));
        other.setConversationId(QStringLiteral("g2"));
        other.setServices(&rig.services);
        QTRY_VERIFY(!other.loading());
        QVERIFY(other.hasConversation());
        QCOMPARE(other.name(), QString());
        // The count is for the whole rig and was 0 before, so this one read belongs to the second
        // page. "boss-id" is the single member without a known name.
        QCOMPARE(rig.count(QStringLiteral("directory")), 1);
        QCOMPARE(rowTexts(*other.members(), "name"), (QStringList{"Boss", "Ana", "guest", "You"}));
        QCOMPARE(rowTexts(*other.members(), "manageable"), (QStringList{"false", "false", "false", "false"}));
        QCOMPARE(other.memberOptions(1), QVariantList());
    }

    void groupDetailsFailures()
    {
        ChatsRig rig;
        rig.addGroup(QStringLiteral("g1"), true);
        // Leaves the user as the only member, so no other name has to be found and the directory
        // plays no part until a stranger is added below.
        rig.plugin.conversations[QStringLiteral("g1")].conversation["participantIds"] = json::array({rig.me().toStdString()});
        rig.client.reset();
        const int asked = rig.count(QStringLiteral(".*"));
        GroupInfoScreenModel signedOut;
        signedOut.setConversationId(QStringLiteral("g1"));
        signedOut.setServices(&rig.services);
        // Without a client the load must still end, with no conversation and no request, or the
        // page would show its spinner for good.
        QTRY_VERIFY(!signedOut.loading());
        QVERIFY(!signedOut.hasConversation());
        QCOMPARE(rig.count(QStringLiteral(".*")), asked);
        rig.client = rig.h.client;

        GroupInfoScreenModel page;
        // Fails the first load only; the retry then gets a real answer.
        rig.h.server.http().addFault("GET", QStringLiteral("/conversations/g1$"), FakeResponse::text("", 500), 1);
        page.setConversationId(QStringLiteral("g1"));
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.hasConversation());
        QCOMPARE(page.members()->count(), 0);
        // The retry shows the spinner until the answer.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/conversations/g1$"), 1);
        page.retry();
        // Checked right after `retry`, with no wait: the page has to be loading as soon as the
        // call returns.
        QVERIFY(page.loading());
        QTRY_COMPARE(hold->arrived(), 1);
        hold->releaseAll();
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.hasConversation());
        QCOMPARE(page.memberCountText(), QStringLiteral("1 member"));

        // A failed directory read leaves the ids.
        rig.plugin.conversations[QStringLiteral("g1")].conversation["participantIds"].push_back("stranger-id");
        // "stranger-id" is known to nobody, which forces a directory read, and that read fails.
        // Names are an extra: the page still shows the conversation, with the id in place of the
        // name.
        rig.h.server.http().addFault("GET", QStringLiteral("/directory$"), FakeResponse::text("", 500), 1);
        page.reload();
        QTRY_COMPARE(page.members()->count(), 2);
        QCOMPARE(rowTexts(*page.members(), "name"), (QStringList{"You", "stranger-id"}));
        QVERIFY(page.hasConversation());
    }

    // A failed write is reported with the plugin's text; a success
    // refreshes the threads and loads the details again without the
    // spinner; one write at a time.
    void groupDetailsWrites()
    {
        ChatsRig rig;
        // Makes the friends known before the page loads, so names don't depend on the directory in
        // this test.
        rig.refresh();
        rig.addGroup(QStringLiteral("g1"), true);
        GroupInfoScreenModel page;
        page.setConversationId(QStringLiteral("g1"));
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy failures(&page, &GroupInfoScreenModel::writeFailed);
        // Created after the first load has ended. Its count staying at 0 to the end shows that the
        // reloads after writes don't bring the spinner back.
        QSignalSpy loading(&page, &AchievementsPageModel::loadingChanged);
        // The pattern ends after the id, so requests such as `g1/rename` aren't counted. Each
        // count stands for one load of the details.
        const auto loads = [&rig] { return rig.count(QStringLiteral("conversations/g1"), "GET"); };

        page.setName(QStringLiteral("  Late shows "));
        int before = loads();
        // `write` is awaited up to the end of the reload that follows it, so the load count and
        // the new name can be compared without waiting.
        awaitTask(page.write({GroupInfoScreenModel::Write::Kind::rename, {}, page.name().trimmed()}));
        QCOMPARE(failures.count(), 0);
        QCOMPARE(rig.h.requests(QStringLiteral("/g1/rename$"), "POST").last().json()["Title"], "Late shows");
        QCOMPARE(loads(), before + 1);
        // The field now holds the title that came back from the plugin, without the spaces typed
        // above.
        QCOMPARE(page.name(), QStringLiteral("Late shows"));
        QCOMPARE(loading.count(), 0);

        // The plugin refuses an empty name; the page keeps its data.
        page.setName(QStringLiteral("   "));
        before = loads();
        page.rename();
        QTRY_COMPARE(failures.count(), 1);
        // `takeFirst` also empties the spy, so the later checks for zero failures cover just the
        // writes after this one.
        QCOMPARE(failures.takeFirst().at(0).toString(), QStringLiteral("A group needs a name."));
        // The failure may be signalled before the write is over. Without this wait the next
        // `manage` could come while the page is busy and be ignored.
        QTRY_VERIFY(!page.busy());
        QCOMPARE(loads(), before);
        QCOMPARE(page.members()->count(), 3);

        // Ana (row 1) is made an admin, guest (row 2) stops being one.
        page.manage(1, GroupInfoScreenModel::MakeAdmin);
        QTRY_COMPARE(rowTexts(*page.members(), "roleLabel"), (QStringList{"Owner", "Admin", "Admin"}));
        QTRY_VERIFY(!page.busy());
        // Holds guest's demotion so that the page stays busy while two more writes are tried.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("DELETE", QStringLiteral("/admins/guest-user$"), 1);
        page.manage(2, GroupInfoScreenModel::RemoveAdmin);
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(page.busy());
        page.manage(1, GroupInfoScreenModel::RemoveMember); // ignored while busy
        page.clear();
        hold->releaseAll();
        // Ana is still a member and still an admin, and guest has lost the role: only the held
        // write took effect. The two zero counts below confirm that the others were dropped, not
        // sent later.
        QTRY_COMPARE(rowTexts(*page.members(), "roleLabel"), (QStringList{"Owner", "Admin", ""}));
        QCOMPARE(rig.count(QStringLiteral("conversations/g1/members/ana-id"), "DELETE"), 0);
        QCOMPARE(rig.count(QStringLiteral("conversations/g1/clear"), "DELETE"), 0);

        // Remove guest, then clear the messages.
        page.manage(2, GroupInfoScreenModel::RemoveMember);
        QTRY_COMPARE(page.members()->count(), 2);
        QCOMPARE(page.memberCountText(), QStringLiteral("2 members"));
        // Gives the clear a message to delete; otherwise the check for empty messages could pass
        // without it.
        rig.plugin.receive(QStringLiteral("g1"), QStringLiteral("ana-id"), QStringLiteral("Ana"), QStringLiteral("hi"));
        // Read again here because the writes since the last reading each loaded the details.
        before = loads();
        page.clear();
        QTRY_COMPARE(loads(), before + 1);
        QCOMPARE(rig.count(QStringLiteral("conversations/g1/clear"), "DELETE"), 1);
        QVERIFY(rig.plugin.conversations[QStringLiteral("g1")].messages.empty());
        QCOMPARE(failures.count(), 0);
        QCOMPARE(loading.count(), 0);

        // Leaving: the group leaves the threads, then the page closes.
        QSignalSpy left(&page, &GroupInfoScreenModel::left);
        awaitTask(page.leaveGroup());
        QCOMPARE(left.count(), 1);
        QCOMPARE(failures.count(), 0);
        // Leaving is sent as the removal of one's own id from the members, the same route that
        // removes others.
        QCOMPARE(rig.count(QStringLiteral("conversations/g1/members/") + rig.me(), "DELETE"), 1);
        QVERIFY(std::none_of(rig.poller->threads().begin(), rig.poller->threads().end(),
                             [](const ChatThread &t) { return t.conversationId == QLatin1String("g1"); }));
    }

    void leavingFailsInPlace()
    {
        ChatsRig rig;
        // Someone else's group, so the user is an ordinary member among four.
        rig.addGroup(QStringLiteral("g1"), false);
        GroupInfoScreenModel page;
        page.setConversationId(QStringLiteral("g1"));
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy left(&page, &GroupInfoScreenModel::left);
        QSignalSpy failures(&page, &GroupInfoScreenModel::writeFailed);
        // An error with an empty body, so the plugin gives no text to pass on.
        rig.h.server.http().addFault("DELETE", QStringLiteral("/members/.*$"), FakeResponse::text("", 500), 1);
        awaitTask(page.leaveGroup());
        QCOMPARE(failures.count(), 1);
        // The failure is signalled even without a text; the empty string tells the receiver that
        // the plugin gave no reason.
        QCOMPARE(failures.at(0).at(0).toString(), QString());
        QCOMPARE(left.count(), 0);
        // The page neither closes nor drops its data: boss, Ana, guest and the user are still
        // listed.
        QCOMPARE(page.members()->count(), 4);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output is included below, after the full class
// definition it needs. QtTest finds the test slots through that output.
TARVO_TEST_MAIN(TestAchievementsChats)
#include "test_achievements_chats.moc"
