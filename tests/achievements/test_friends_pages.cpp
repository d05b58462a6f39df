// The friends, friend-request and find-people pages' screen models without a
// window, against the loopback plugin: what the friends page lists and when
// it shows its spinner or retry form, how requests are answered and taken
// back (the refresh following a write also when the page is gone), and which
// people the search offers.
#include "ui/screens/achievements/find_people_screen_model.h"
#include "ui/screens/achievements/friends_screen_model.h"

#include "social_rig.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Names come back in row order, so comparing the lists checks the order of the rows as well as who
// is in them.
QStringList friendsPageNames(const RecordListModel<FriendRow> *rows)
{
    QStringList names;
    for (const FriendRow &row : rows->rows())
        names.append(row.userName);
    return names;
}

QStringList personRowNames(const RecordListModel<SocialPersonRow> *rows)
{
    QStringList names;
    for (const SocialPersonRow &row : rows->rows())
        names.append(row.userName);
    return names;
}

// The id is the lower-cased name with "-id" added, inner spaces kept: "Anna Lee" gets "anna
// lee-id". Tests that put one of these people on a friends list must spell the id the same way, or
// the person is not recognised and stays among the matches.
std::vector<SocialUser> peopleNamed(const QStringList &names)
{
    std::vector<SocialUser> users;
    for (const QString &name : names)
        users.push_back({name.toLower() + QStringLiteral("-id"), name});
    return users;
}

} // namespace

// Tests that talk to the plugin build their own SocialRig, so a request accepted or a friend added
// in one does not reach the next.
class TestFriendsPages : public QObject {
    Q_OBJECT

private slots:
    void friendsPageGroupsByPresenceAndCounts()
    {
        SocialRig rig;
        // Appended behind the rig's own friends, guest and Ana, so guest keeps index 0, which the
        // presence change further down relies on.
        rig.plugin.friends["Friends"].push_back({{"UserId", "zoe-id"}, {"UserName", "Zoe"}, {"Online", true}});
        FriendsScreenModel page;
        // A page without services already counts as loading, so the spinner shows from the first
        // frame rather than after an empty page.
        QVERIFY(page.loading());
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.hasList());
        QVERIFY(!page.noFriends());
        QCOMPARE(friendsPageNames(page.online()), (QStringList{QStringLiteral("guest"), QStringLiteral("Zoe")}));
        QCOMPARE(friendsPageNames(page.offline()), QStringList{QStringLiteral("Ana")});
        // Used only up to the refresh below, which takes guest out of the online rows.
        const FriendRow &guest = page.online()->at(0);
        QCOMPARE(guest.status, QStringLiteral("Watching Big Buck Bunny"));
        QCOMPARE(guest.badgeIcons, (QStringList{QStringLiteral("movie"), QStringLiteral("rate_review")}));
        QCOMPARE(guest.badgeRarities, (QStringList{QStringLiteral("common"), QStringLiteral("epic")}));
        QVERIFY(page.offline()->at(0).status.startsWith(QLatin1String("Last seen")));
        QCOMPARE(page.requestsSubtitle(), QStringLiteral("1 waiting for you"));
        // Ana's two unread and the photo from guest.
        QCOMPARE(page.unreadSubtitle(), QStringLiteral("3 unread messages"));

        // A group thread's unread messages count too; the page follows the poll.
        FakeAchievementsPlugin::Conversation &group = rig.plugin.conversations[QStringLiteral("c-group")];
        // The thread is described before the message arrives. Its one message on top of the three
        // already unread gives the four expected after the refresh.
        group.group = true;
        group.conversation = {{"id", "c-group"}, {"title", "Film club"}, {"participantIds", json::array({"ana-id", "noor-id"})}};
        rig.plugin.receive(QStringLiteral("c-group"), QStringLiteral("noor-id"), QStringLiteral("Noor"), QStringLiteral("Tonight?"));
        // Index 0 is guest. Once offline it stands before Ana, which is the plugin's order and not
        // the alphabet's.
        rig.plugin.friends["Friends"][0]["Online"] = false;
        // The checks that follow do not wait, so they need the refreshed data to be in the page's
        // rows when this call returns.
        rig.refreshSocial();
        QCOMPARE(page.unreadSubtitle(), QStringLiteral("4 unread messages"));
        QCOMPARE(friendsPageNames(page.online()), QStringList{QStringLiteral("Zoe")});
        QCOMPARE(friendsPageNames(page.offline()), (QStringList{QStringLiteral("guest"), QStringLiteral("Ana")}));
    }

    // The demo's friend "guest" is the server's user: renamed there, the
    // friends list reads the new name; a user the server does not know
    // keeps the plugin's.
    void aRenamedUserShowsItsNewName()
    {
        SocialRig rig;
        QString guestId;
        // The id is looked up by name in the server's library because the callback below is asked
        // by id. The default values keep an entry without "Name" or "Id" from throwing.
        for (const auto &u : rig.h.server.library().value("Users", nlohmann::json::array())) {
            if (u.value("Name", std::string()) == "guest")
                guestId = QString::fromStdString(u.value("Id", std::string()));
        }
        QVERIFY(!guestId.isEmpty());
        // An empty string stands for a user the server does not know. Ana gets one and so keeps
        // the name the plugin gave.
        rig.plugin.followUserNames([guestId](const QString &userId) {
            return userId == guestId ? QStringLiteral("Guesthouse") : QString();
        });
        // Goes straight to the service, with no page or poller between. The optional is empty when
        // no list came, hence the check before it is dereferenced.
        const std::optional<FriendsList> list = awaitTask(rig.service->fetchFriends(rig.client));
        QVERIFY(list);
        QStringList names;
        for (const Friend &f : list->friends)
            names << f.userName;
        QCOMPARE(names, (QStringList{QStringLiteral("Guesthouse"), QStringLiteral("Ana")}));
    }

    void requestCountReads_data()
    {
        QTest::addColumn<int>("incoming");
        QTest::addColumn<QString>("subtitle");
        // Zero has a text of its own instead of "0 waiting for you".
        QTest::newRow("none") << 0 << QStringLiteral("Nothing waiting");
        QTest::newRow("one") << 1 << QStringLiteral("1 waiting for you");
        QTest::newRow("three") << 3 << QStringLiteral("3 waiting for you");
    }
    void requestCountReads()
    {
        QFETCH(int, incoming);
        QFETCH(QString, subtitle);
        SocialRig rig;
        // Made an array explicitly: a default json value is null, and with no askers the loop
        // would leave it null instead of an empty list.
        json list = json::array();
        for (int i = 0; i < incoming; ++i)
            list.push_back({{"UserId", "asker-" + std::to_string(i)}, {"UserName", "Asker " + std::to_string(i)}});
        // Replaces the rig's own incoming request instead of adding to it, so the count is exactly
        // the row's number.
        rig.plugin.friends["Incoming"] = list;
        FriendsScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.requestsSubtitle(), subtitle);
    }

    void friendsPageLoadingAndRetry()
    {
        // Signed out: no request, the retry form at once.
        SocialRig rig;
        // Cleared before the page gets its services, so even its first load finds no client.
        rig.client = nullptr;
        // Taken as a baseline because the rig may already have made plugin requests. Only an
        // unchanged count shows that the page sent none.
        const int probed = rig.h.count(QStringLiteral("/Plugins/Plaudex/"));
        FriendsScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.hasList());
        QCOMPARE(rig.h.count(QStringLiteral("/Plugins/Plaudex/")), probed);

        // The plugin fails: still the retry form; then the retry shows the spinner until the list came.
        rig.client = rig.h.client;
        // The fault is good for one request. The next retry reaches the real list again.
        rig.h.server.http().addFault("GET", QStringLiteral("/friends$"), FakeResponse::json({}, 500), 1);
        page.retry();
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.hasList());
        // Holding the answer keeps the load in flight long enough to look at it. The wait for
        // arrived() makes sure that the spinner is checked with the request already at the server.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/friends$"), 1);
        page.retry();
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(page.loading());
        hold->releaseAll();
        QTRY_VERIFY(page.hasList());
        QVERIFY(!page.loading());

        // A second page over a service that holds the list: no spinner while its refresh runs.
        const std::shared_ptr<FakeHold> second = rig.h.server.http().hold("GET", QStringLiteral("/friends$"), 1);
        FriendsScreenModel again;
        again.setServices(&rig.services);
        QVERIFY(!again.loading());
        QVERIFY(again.hasList());
        QCOMPARE(again.online()->count(), 1);
        // The held request is let go and answered before the test ends, so none is left hanging
        // while the rig is torn down.
        second->releaseAll();
        QTRY_VERIFY(rig.answered(QStringLiteral("/friends$")));
    }

    void simpleModeAndNoFriends()
    {
        SocialRig rig;
        rig.plugin.friends = {{"Friends", json::array()}, {"Incoming", json::array()}, {"Outgoing", json::array()},
                              {"SimpleMode", true}};
        FriendsScreenModel page;
        page.setServices(&rig.services);
        // An empty answer is still a list: hasList() and noFriends() are both true here, while a
        // failed load leaves hasList() false. That difference decides between the "no friends"
        // page and the retry form.
        QTRY_VERIFY(page.hasList());
        QVERIFY(page.simpleMode());
        QVERIFY(page.noFriends());
        QCOMPARE(page.online()->count() + page.offline()->count(), 0);
    }

    void requestsAreAnsweredAndWithdrawn()
    {
        SocialRig rig;
        rig.plugin.friends["Incoming"].push_back({{"UserId", "noor-id"}, {"UserName", "Noor"}});
        rig.plugin.friends["Outgoing"].push_back({{"UserId", "sofia-id"}, {"UserName", "Sofia"}});
        // The model shows what the poller last read, so the test has to call refreshSocial()
        // before rows appear.
        FriendRequestsScreenModel requests;
        requests.setServices(&rig.services);
        // It loads nothing itself: no list yet.
        QVERIFY(requests.empty());
        rig.refreshSocial();
        QCOMPARE(personRowNames(requests.incoming()), (QStringList{QStringLiteral("Milo"), QStringLiteral("Noor")}));
        QCOMPARE(personRowNames(requests.outgoing()), QStringList{QStringLiteral("Sofia")});

        QSignalSpy reports(&requests, &FriendRequestsScreenModel::writeReported);
        // The flag is the answer: true accepts the request, false declines it.
        requests.answer(QStringLiteral("milo-id"), true);
        QVERIFY(requests.busy());
        // A second tap while busy is ignored.
        requests.answer(QStringLiteral("noor-id"), false);
        QTRY_VERIFY(!requests.busy());
        // Two taps but one report, since the ignored tap neither queues nor reports a failure.
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.first().at(0).toBool(), true);
        QCOMPARE(personRowNames(requests.incoming()), QStringList{QStringLiteral("Noor")});
        // Read from the poller, not from the page: the refresh after the write has reached the
        // shared list too.
        QVERIFY(rig.poller->friends()->isFriend(QStringLiteral("milo-id")));
        // Without a "$" and without a method the pattern also covers the accept address, so
        // neither an accept nor a decline went out for Noor.
        QCOMPARE(rig.h.count(QStringLiteral("/friends/noor-id")), 0);

        // Declining sends what removing a friend sends.
        requests.answer(QStringLiteral("noor-id"), false);
        QTRY_VERIFY(!requests.busy());
        QCOMPARE(rig.h.count(QStringLiteral("/friends/noor-id$"), "DELETE"), 1);
        requests.withdraw(QStringLiteral("sofia-id"));
        // Both lists have to be empty: Milo was accepted and Noor declined above, and Sofia's
        // withdrawn request was the last row left. busy() is awaited separately, as the rows may
        // change before it falls.
        QTRY_VERIFY(requests.empty());
        QTRY_VERIFY(!requests.busy());
        QCOMPARE(rig.h.count(QStringLiteral("/friends/sofia-id$"), "DELETE"), 1);

        // A refused answer is reported with the plugin's message; the list is refreshed anyway.
        rig.plugin.friends["Incoming"].push_back({{"UserId", "kai-id"}, {"UserName", "Kai"}});
        rig.refreshSocial();
        // The refusal is in the body, as "Success" false with a message, so the model must read
        // the answer and not just see that one came.
        rig.h.server.http().addFault("POST", QStringLiteral("/friends/kai-id/accept$"),
                                     FakeResponse::json({{"Success", false}, {"Message", "Kai withdrew the request."}}), 1);
        reports.clear();
        // The "$" keeps the accept address out of this count, so the difference afterwards is
        // reads of the list alone.
        const int friendsReads = rig.h.count(QStringLiteral("/friends$"), "GET");
        requests.answer(QStringLiteral("kai-id"), true);
        QTRY_VERIFY(!requests.busy());
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.first().at(0).toBool(), false);
        QCOMPARE(reports.first().at(1).toString(), QStringLiteral("Kai withdrew the request."));
        QCOMPARE(rig.h.count(QStringLiteral("/friends$"), "GET"), friendsReads + 1);
    }

    void leavingDuringAWriteStillRefreshes()
    {
        SocialRig rig;
        rig.refreshSocial();
        // Held by pointer so that it can be destroyed in the middle of the write.
        auto requests = std::make_unique<FriendRequestsScreenModel>();
        requests->setServices(&rig.services);
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("POST", QStringLiteral("/accept$"), 1);
        // Counted after refreshSocial(), so the one extra read expected below can only follow from
        // the write.
        const int friendsReads = rig.h.count(QStringLiteral("/friends$"), "GET");
        requests->answer(QStringLiteral("milo-id"), true);
        // The model may go only once the POST has reached the server. Destroyed earlier, it might
        // never have sent it, and the test would check something else.
        QTRY_COMPARE(hold->arrived(), 1);
        requests.reset();
        hold->releaseAll();
        // With the model gone, this read has to be started by something that outlives it. The
        // friends list would otherwise still show Milo as waiting.
        QTRY_COMPARE(rig.h.count(QStringLiteral("/friends$"), "GET"), friendsReads + 1);
        QTRY_VERIFY(rig.poller->friends()->isFriend(QStringLiteral("milo-id")));
    }

    void findPeopleMatches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // An empty search offers everyone who is not excluded. The order is that of the users
        // given, not sorted: "annabel" stays behind "Bo".
        QTest::newRow("everyone") << QString() << QStringList{"Anna Lee", "Bo", "annabel", "Leo Anna"};
        QTest::newRow("case ignored") << QStringLiteral("ANNA") << QStringList{"Anna Lee", "annabel", "Leo Anna"};
        QTest::newRow("spaces around dropped") << QStringLiteral("  bo ") << QStringList{"Bo"};
        // Trimming applies to the ends only. "a l" occurs in "Anna Lee", but "Leo Anna" has "o a"
        // around its space and "annabel" has no space at all.
        QTest::newRow("inner space exact") << QStringLiteral("a l") << QStringList{"Anna Lee"};
        QTest::newRow("nobody") << QStringLiteral("zz") << QStringList{};
    }
    void findPeopleMatches()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        std::vector<SocialUser> users = peopleNamed({"Anna Lee", "Bo", "annabel", "Leo Anna", "Friend", "Asked", "Asker"});
        // The signed-in user, spelt otherwise.
        users.push_back({QStringLiteral("ME-12-34"), QStringLiteral("Me Anna")});
        // One person for each of the three lists: a friend, somebody already asked and somebody
        // who asked are all left out of the search.
        FriendsList friends;
        friends.friends.push_back(Friend{QStringLiteral("friend-id"), QStringLiteral("Friend")});
        friends.outgoing.push_back({QStringLiteral("asked-id"), QStringLiteral("Asked")});
        friends.incoming.push_back({QStringLiteral("asker-id"), QStringLiteral("Asker")});
        QStringList names;
        for (const SocialUser &user : FindPeopleScreenModel::matchesOf(users, QStringLiteral("me1234"), friends, search))
            names.append(user.userName);
        QCOMPARE(names, expected);
    }

    void findPeopleStopsAtTwentyFive()
    {
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names.append(QStringLiteral("Person %1").arg(i));
        const std::vector<SocialUser> matches =
            FindPeopleScreenModel::matchesOf(peopleNamed(names), QString(), std::nullopt, QString());
        // Forty people match and the first 25 are kept, numbers 0 to 24, so the last one is
        // "Person 24". The empty user id excludes nobody.
        QCOMPARE(int(matches.size()), 25);
        QCOMPARE(matches.back().userName, QStringLiteral("Person 24"));
        // Without a friends list nobody is left out for being a friend.
        FriendsList friends;
        friends.friends.push_back(Friend{QStringLiteral("person 0-id"), QStringLiteral("Person 0")});
        QCOMPARE(FindPeopleScreenModel::matchesOf(peopleNamed(names), QString(), friends, QString()).front().userName,
                 QStringLiteral("Person 1"));
    }

    void findPeopleSendsARequest()
    {
        SocialRig rig;
        // The friends list has to be known before the page opens, since it decides who is left out
        // of the directory.
        rig.refreshSocial();
        FindPeopleScreenModel page;
        QVERIFY(page.loading());
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        // guest and Ana are friends, Milo asked: the directory's others remain.
        QCOMPARE(personRowNames(page.matches()),
                 (QStringList{QStringLiteral("Noor"), QStringLiteral("Rafael"), QStringLiteral("Sofia"), QStringLiteral("Kai")}));
        // The leading space and the capitals are dropped, leaving "ra", which only Rafael's name
        // contains.
        page.setSearchText(QStringLiteral(" RA"));
        QCOMPARE(personRowNames(page.matches()), QStringList{QStringLiteral("Rafael")});

        QSignalSpy said(&page, &FindPeopleScreenModel::noticeRequested);
        QSignalSpy failures(&page, &FindPeopleScreenModel::writeFailed);
        page.add(QStringLiteral("rafael-id"), QStringLiteral("Rafael"));
        QVERIFY(page.busy());
        // Ignored because the first request is still running. The single POST counted below proves
        // it.
        page.add(QStringLiteral("rafael-id"), QStringLiteral("Rafael"));
        QTRY_VERIFY(!page.busy());
        QCOMPARE(rig.h.count(QStringLiteral("/friends/rafael-id$"), "POST"), 1);
        QCOMPARE(said.count(), 1);
        QCOMPARE(said.first().at(0).toString(), QStringLiteral("Request sent to Rafael"));
        QCOMPARE(failures.count(), 0);
        // Pending now: no longer offered.
        QVERIFY(page.noMatches());

        // A refused request says nothing of success.
        page.setSearchText(QStringLiteral("noor"));
        rig.h.server.http().addFault("POST", QStringLiteral("/friends/noor-id$"), FakeResponse::json({}, 500), 1);
        said.clear();
        page.add(QStringLiteral("noor-id"), QStringLiteral("Noor"));
        QTRY_VERIFY(!page.busy());
        QCOMPARE(said.count(), 0);
        QCOMPARE(failures.count(), 1);
        // The failed write left nothing pending, so Noor stays on offer and can be asked again.
        QCOMPARE(personRowNames(page.matches()), QStringList{QStringLiteral("Noor")});
    }

    void findPeopleWithoutAClientOrUsers()
    {
        SocialRig rig;
        rig.client = nullptr;
        FindPeopleScreenModel page;
        page.setServices(&rig.services);
        // Loading has to end without a client too, or the page would keep its spinner for good. No
        // directory request is sent.
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.noMatches());
        QCOMPARE(rig.h.count(QStringLiteral("/directory$")), 0);
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included here,
// after the class.
TARVO_TEST_MAIN(TestFriendsPages)
#include "test_friends_pages.moc"
