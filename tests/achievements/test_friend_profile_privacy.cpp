// The friend-profile and social-privacy pages' screen models without a
// window, against the loopback plugin: which actions a relationship offers,
// the profile's figures or its private note, what the actions send and
// leave behind, and the privacy switches with their refused saves, the
// banner mute and the blocked users.
#include "ui/screens/achievements/friend_profile_screen_model.h"
#include "ui/screens/achievements/social_privacy_screen_model.h"

#include "di/app_notice_services.h"
#include "preference/user_preferences.h"
#include "social_rig.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Returns the names in the order the page shows them, so a comparison fixes the order of the rows
// as well as their content.
QStringList blockedRowNames(const SocialPrivacyScreenModel &page)
{
    QStringList names;
    for (const SocialPersonRow &row : page.blockedRows()->rows())
        names.append(row.userName);
    return names;
}

} // namespace

// Each slot builds its own SocialRig and creates the pages after it. The pages hold pointers into
// the rig's services, and being declared later they are destroyed first.
class TestFriendProfilePrivacy : public QObject {
    Q_OBJECT

private slots:
    // The letters stand in the order in which the test appends them, so "mor" means message, open
    // and remove, and an empty string means no action. GUESTUSER must behave like guest-user: ids
    // are compared without regard to case or hyphens. A pending request in either direction offers
    // neither add nor remove, and simple mode leaves a friend only the message action.
    void profileActionsFollowTheRelationship_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("simpleMode");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("actions"); // m: message, o: open item, r: remove, a: add
        QTest::newRow("friend online, playing") << QStringLiteral("guest-user") << false << false << QStringLiteral("mor");
        QTest::newRow("friend id spelt otherwise") << QStringLiteral("GUESTUSER") << false << false << QStringLiteral("mor");
        QTest::newRow("offline friend, last playing still sent") << QStringLiteral("ana-id") << false << false << QStringLiteral("mr");
        QTest::newRow("blocked friend") << QStringLiteral("ana-id") << false << true << QStringLiteral("r");
        QTest::newRow("stranger") << QStringLiteral("noor-id") << false << false << QStringLiteral("a");
        QTest::newRow("blocked stranger") << QStringLiteral("noor-id") << false << true << QString();
        QTest::newRow("asked us") << QStringLiteral("milo-id") << false << false << QString();
        QTest::newRow("we asked") << QStringLiteral("sofia-id") << false << false << QString();
        QTest::newRow("simple mode friend") << QStringLiteral("ana-id") << true << false << QStringLiteral("m");
        QTest::newRow("simple mode stranger") << QStringLiteral("noor-id") << true << false << QString();
    }
    void profileActionsFollowTheRelationship()
    {
        QFETCH(QString, userId);
        QFETCH(bool, simpleMode);
        QFETCH(bool, blocked);
        QFETCH(QString, actions);
        SocialRig rig;
        rig.plugin.friends["SimpleMode"] = simpleMode;
        rig.plugin.friends["Outgoing"].push_back({{"UserId", "sofia-id"}, {"UserName", "Sofia"}});
        // The offline row relies on index 1 being Ana's entry. The plugin still sends an item for
        // her, yet no "o" may appear, because an offline friend is not playing anything.
        rig.plugin.friends["Friends"][1]["NowPlaying"] = {{"Id", "old"}, {"Name", "Old Film"}};
        // The blocked list spells the id in capitals.
        rig.plugin.blocked = blocked ? QStringList{userId.toUpper()} : QStringList{};
        // Comes after the changes to the fake and before the page is made, since the page judges
        // the relationship by the lists the poller has read.
        rig.refreshSocial();
        FriendProfileScreenModel page;
        page.setUserName(QStringLiteral("Someone"));
        page.setUserId(userId);
        QVERIFY(page.loading());
        // Starts the load, so the user id is set first. Until then the page counts as loading, as
        // the check before shows.
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.blocked(), blocked);
        QString shown;
        if (page.canMessage())
            shown += QLatin1Char('m');
        // The open action has no flag of its own here: an item id that is not empty means there is
        // something to open.
        if (!page.nowPlayingId().isEmpty())
            shown += QLatin1Char('o');
        if (page.canRemove())
            shown += QLatin1Char('r');
        if (page.canAdd())
            shown += QLatin1Char('a');
        QCOMPARE(shown, actions);
    }

    // Two pages on one rig: a user whose profile can be read, and one who keeps it private. The
    // second must show the note and no leftover figures.
    void profileFiguresOrPrivateNote()
    {
        SocialRig rig;
        rig.refreshSocial();
        FriendProfileScreenModel guest;
        guest.setUserId(QStringLiteral("guest-user"));
        guest.setUserName(QStringLiteral("guest"));
        guest.setServices(&rig.services);
        QTRY_VERIFY(!guest.loading());
        QVERIFY(guest.hasProfile());
        // Agrees with the badge count below: 6 of 9 is 66.67 percent, shown with one decimal.
        QCOMPARE(guest.completionText(), QStringLiteral("66.7%"));
        QCOMPARE(guest.badgeCountText(), QStringLiteral("6 of 9 badges"));
        QCOMPARE(guest.scoreText(), QStringLiteral("610 points"));
        QCOMPARE(guest.bestStreakText(), QStringLiteral("Best: 12 days"));
        QCOMPARE(guest.customTitle(), QStringLiteral("Night Owl"));
        QCOMPARE(guest.badgeTitles(), (QStringList{QStringLiteral("First Film"), QStringLiteral("Critic")}));
        QCOMPARE(guest.openItemText(), QStringLiteral("Open Big Buck Bunny"));
        QCOMPARE(guest.statusText(), QStringLiteral("Watching Big Buck Bunny"));
        QVERIFY(guest.isFriend() && guest.online());
        // Both reads at once.
        QCOMPARE(rig.h.count(QStringLiteral("/profiles/guest-user/summary$")), 1);
        QCOMPARE(rig.h.count(QStringLiteral("/blocked$")), 1);

        FriendProfileScreenModel ana;
        ana.setUserId(QStringLiteral("ana-id"));
        ana.setUserName(QStringLiteral("Ana"));
        ana.setServices(&rig.services);
        QTRY_VERIFY(!ana.loading());
        QVERIFY(!ana.hasProfile());
        // The note contains the name given to the page, so setUserName() matters even when no
        // profile can be read.
        QCOMPARE(ana.hiddenText(), QStringLiteral("Ana keeps their profile private."));
        QVERIFY(ana.completionText().isEmpty());
    }

    void profileActionsSendAndFollowUp()
    {
        SocialRig rig;
        rig.refreshSocial();
        FriendProfileScreenModel page;
        page.setUserId(QStringLiteral("noor-id"));
        page.setUserName(QStringLiteral("Noor"));
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        // The spies start after the load, so they hold only what the actions cause.
        QSignalSpy said(&page, &FriendProfileScreenModel::noticeRequested);
        QSignalSpy failures(&page, &FriendProfileScreenModel::writeFailed);
        QSignalSpy closes(&page, &FriendProfileScreenModel::closeRequested);

        // Add: the request is now pending, the action gone.
        QVERIFY(page.canAdd());
        page.add();
        // True as soon as add() returns, before the answer. The page stays busy until the request
        // and its follow-up are done.
        QVERIFY(page.busy());
        QTRY_VERIFY(!page.busy());
        QCOMPARE(said.first().at(0).toString(), QStringLiteral("Request sent to Noor"));
        QVERIFY(!page.canAdd());
        QVERIFY(!page.canRemove());

        // Block: message and add disappear without a refresh of the list.
        const int friendsReads = rig.h.count(QStringLiteral("/friends$"), "GET");
        // One call serves both directions: it blocks here because the user is not blocked, and
        // tries to unblock when called again below.
        page.toggleBlocked();
        QTRY_VERIFY(!page.busy());
        QVERIFY(page.blocked());
        QCOMPARE(rig.h.count(QStringLiteral("/block/noor-id$"), "POST"), 1);
        QCOMPARE(rig.h.count(QStringLiteral("/friends$"), "GET"), friendsReads);
        // A refused unblock leaves it blocked.
        rig.h.server.http().addFault("DELETE", QStringLiteral("/block/noor-id$"),
                                     FakeResponse::json({{"Success", false}, {"Message", "Not now."}}), 1);
        // The block before this went through without a failure, so the single failure counted
        // below belongs to the refused unblock.
        QCOMPARE(failures.count(), 0);
        page.toggleBlocked();
        QTRY_VERIFY(!page.busy());
        QVERIFY(page.blocked());
        QCOMPARE(failures.count(), 1);
        // The refusal carries Success false and a Message; the words are passed on as they came.
        QCOMPARE(failures.first().at(0).toString(), QStringLiteral("Not now."));
        // Adding, blocking and a refused unblock all leave the page open. Removing a friend,
        // below, is what closes it.
        QCOMPARE(closes.count(), 0);

        // Remove a friend: after the refresh the page asks to close.
        FriendProfileScreenModel ana;
        QSignalSpy anaCloses(&ana, &FriendProfileScreenModel::closeRequested);
        ana.setUserId(QStringLiteral("ana-id"));
        ana.setServices(&rig.services);
        QTRY_VERIFY(!ana.loading());
        ana.remove();
        QTRY_COMPARE(anaCloses.count(), 1);
        // Needs no waiting: the poller's list has been read again before the page asks to close,
        // so whoever handles the signal already finds the friend gone.
        QVERIFY(!rig.poller->friends()->isFriend(QStringLiteral("ana-id")));
        QVERIFY(!ana.isFriend());
    }

    void messageOpensTheDirectChat()
    {
        SocialRig rig;
        rig.refreshSocial();
        FriendProfileScreenModel page;
        page.setUserId(QStringLiteral("ana-id"));
        page.setUserName(QStringLiteral("Ana"));
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy chats(&page, &FriendProfileScreenModel::chatRequested);
        QSignalSpy said(&page, &FriendProfileScreenModel::noticeRequested);
        // Asks the plugin for the conversation with this user and then emits its id, the title and
        // the user id, which is what a chat page needs to open.
        page.message();
        QTRY_COMPARE(chats.count(), 1);
        QCOMPARE(chats.first().at(0).toString(), QStringLiteral("c-ana"));
        QCOMPARE(chats.first().at(1).toString(), QStringLiteral("Ana"));
        QCOMPARE(chats.first().at(2).toString(), QStringLiteral("ana-id"));
        // Busy while the chat is open.
        QVERIFY(page.busy());
        // Ignored because the page is busy; the count stays at 1. The opener has to call
        // chatClosed() when the chat ends, or the message action would stay blocked.
        page.message();
        page.chatClosed();
        QVERIFY(!page.busy());
        QCOMPARE(chats.count(), 1);

        // No conversation from the plugin: the failure notice, not busy.
        rig.h.server.http().addFault("GET", QStringLiteral("/messages/ana-id$"), FakeResponse::json({}, 500), 1);
        page.message();
        // The only notice in this test, so the successful opening gave none. After a failure no
        // chat is open and the page is free again without chatClosed().
        QTRY_COMPARE(said.count(), 1);
        QCOMPARE(said.first().at(0).toString(), QStringLiteral("That didn't work. Try again in a moment."));
        QVERIFY(!page.busy());
        QCOMPARE(chats.count(), 1);
    }

    // blockedUsers() is called without a page or a server. The result follows the order of the
    // blocked ids, not that of the directory, so "ef" comes first. "abcd" finds "AB-CD" and takes
    // the directory's spelling. An id the directory lacks is kept with the id as its name, so the
    // user can still be unblocked.
    void blockedUsersByTheDirectory()
    {
        const std::vector<SocialUser> directory{{QStringLiteral("AB-CD"), QStringLiteral("Ab")},
                                                {QStringLiteral("ef"), QStringLiteral("Ef")}};
        const std::vector<SocialUser> users =
            SocialPrivacyScreenModel::blockedUsers({QStringLiteral("ef"), QStringLiteral("abcd"), QStringLiteral("gone-1")}, directory);
        QCOMPARE(int(users.size()), 3);
        QCOMPARE(users[0].userName, QStringLiteral("Ef"));
        QCOMPARE(users[1].userName, QStringLiteral("Ab"));
        QCOMPARE(users[1].userId, QStringLiteral("AB-CD"));
        QCOMPARE(users[2].userId, QStringLiteral("gone-1"));
        QCOMPARE(users[2].userName, QStringLiteral("gone-1"));
    }

    void privacyLoadsSavesAndUnblocks()
    {
        SocialRig rig;
        // One id that the directory can name and one that it cannot, which the page then shows by
        // its id.
        rig.plugin.blocked = {QStringLiteral("kai-id"), QStringLiteral("left-the-server")};
        SocialPrivacyScreenModel page;
        QVERIFY(page.loading());
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.hasPrivacy());
        QVERIFY(!page.appearOffline());
        QVERIFY(page.messageNotifications());
        QVERIFY(page.muteDuringPlayback());
        QCOMPARE(blockedRowNames(page), (QStringList{QStringLiteral("Kai"), QStringLiteral("left-the-server")}));

        // A saved switch reaches the plugin with the others kept.
        page.setFlag(SocialPrivacyScreenModel::HideNowPlaying, true);
        // The switch moves at once, before the save is answered.
        QVERIFY(page.hideNowPlaying());
        // Waits for the stored value and then for the answer. Otherwise the fault added below
        // could meet this save instead of the next one.
        QTRY_VERIFY(rig.plugin.preferences.value("HideNowPlaying", false));
        QTRY_VERIFY(rig.answered(QStringLiteral("/preferences$")));
        // Theme is no switch of this page. Its value must survive, so a save may not drop
        // preferences that the page does not show.
        QCOMPARE(rig.plugin.preferences.value("Theme", ""), "kept");

        // A refused save flips back and says so.
        QSignalSpy said(&page, &SocialPrivacyScreenModel::noticeRequested);
        rig.h.server.http().addFault("POST", QStringLiteral("/preferences$"), FakeResponse::json({}, 500), 1);
        // The new value shows while the save runs and is taken back when it fails. Only the
        // refused switch returns; HideNowPlaying, saved earlier, stays on.
        page.setFlag(SocialPrivacyScreenModel::AppearOffline, true);
        QVERIFY(page.appearOffline());
        QTRY_COMPARE(said.count(), 1);
        QVERIFY(!page.appearOffline());
        QVERIFY(page.hideNowPlaying());
        QCOMPARE(said.first().at(0).toString(), QStringLiteral("Could not save your settings."));

        // The banner mute is local: nothing is sent.
        const int posts = rig.h.count(QStringLiteral("/preferences$"), "POST");
        QSignalSpy mute(&page, &SocialPrivacyScreenModel::muteDuringPlaybackChanged);
        page.setMuteDuringPlayback(false);
        QTRY_COMPARE(mute.count(), 1);
        QVERIFY(!page.muteDuringPlayback());
        // The value is kept in the local user preferences, which the banner services further down
        // read as well.
        QVERIFY(!rig.h.preferences->get(UserPreferences::muteChatBannersDuringPlayback));
        QCOMPARE(rig.h.count(QStringLiteral("/preferences$"), "POST"), posts);
        // The application's banners follow it.
        AppNoticeServices notices({}, {}, rig.h.preferences);
        QVERIFY(!notices.muteChatBannersDuringPlayback());
        // Without a preferences store the mute counts as on, the same as the page showed at first.
        QVERIFY(AppNoticeServices({}, {}).muteChatBannersDuringPlayback());

        // Unblocking removes the user; a refused one keeps them.
        page.unblock(QStringLiteral("kai-id"));
        QTRY_COMPARE(blockedRowNames(page), QStringList{QStringLiteral("left-the-server")});
        QVERIFY(!rig.plugin.blocked.contains(QStringLiteral("kai-id")));
        // The fault answers one request only. The first unblock is refused and the row stays; the
        // second call at the end of the test gets through and empties the list.
        rig.h.server.http().addFault("DELETE", QStringLiteral("/block/"), FakeResponse::json({}, 500), 1);
        QSignalSpy failures(&page, &SocialPrivacyScreenModel::writeFailed);
        page.unblock(QStringLiteral("left-the-server"));
        QTRY_COMPARE(failures.count(), 1);
        QCOMPARE(blockedRowNames(page), QStringList{QStringLiteral("left-the-server")});
        page.unblock(QStringLiteral("left-the-server"));
        QTRY_COMPARE(page.blockedRows()->count(), 0);
    }

    void privacyWithoutBlockedOrClient()
    {
        SocialRig rig;
        rig.plugin.blocked.clear();
        SocialPrivacyScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.blockedRows()->count(), 0);
        // No user directory is read for an empty blocked list.
        QCOMPARE(rig.h.count(QStringLiteral("/directory$")), 0);

        // The plugin fails: the retry form, then the retry loads.
        rig.h.server.http().addFault("GET", QStringLiteral("/preferences$"), FakeResponse::json({}, 500), 1);
        // The earlier load succeeded, so this also shows that a failed load hides the switches
        // again instead of leaving old values on screen.
        page.retry();
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.hasPrivacy());
        // The fault was used up by the retry, so this load succeeds and the switches return.
        page.reload();
        QTRY_VERIFY(page.hasPrivacy());

        // Set before the new page gets its services, so that its load already finds no client.
        rig.client = nullptr;
        SocialPrivacyScreenModel signedOut;
        // Counted over every plugin route before the load starts. The same number at the end
        // proves that neither the load nor the switch sent anything.
        const int before = rig.h.count(QStringLiteral("/Plugins/"));
        signedOut.setServices(&rig.services);
        QTRY_VERIFY(!signedOut.loading());
        QVERIFY(!signedOut.hasPrivacy());
        // Without loaded settings there is nothing to change, so the switch does not move even for
        // a moment.
        signedOut.setFlag(SocialPrivacyScreenModel::AppearOffline, true);
        QVERIFY(!signedOut.appearOffline());
        QCOMPARE(rig.h.count(QStringLiteral("/Plugins/")), before);
    }
};

TARVO_TEST_MAIN(TestFriendProfilePrivacy)
#include "test_friend_profile_privacy.moc"
