// The friends pages as main composes the application: the navigation bar's
// friends entry shows the count of requests and unread messages and opens
// the friends page; a request is accepted, a person found and asked, a
// friend's profile opened and a privacy switch changed, by keys (on a TV
// the person rows too; elsewhere those rows are tapped), then back out.
#include "achievements_walk.h"
#include "application_start.h"

#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "await_task.h"
#include "fakes/fake_media_server.h"
#include "preference/user_preferences.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

// Walks one running application through the friends pages, with the media server and the plugin
// behind it played by fakes in the same process. Qt Test runs the slots in the order they are
// declared, and they share one application: each starts on the page, and often the focus, that the
// one before left, so they cannot be reordered or run alone. The helpers find items by name and
// choose a person row in the way the form calls for. Results are checked on the page and, where
// state changes, in the poller or the fake plugin too.
class AchievementsFriendsEndToEndTest : public AchievementsWalk {
    Q_OBJECT

    bool tv() const { return m_form == QLatin1String("tv"); }
    // An item that is not there reads as an empty string, so a comparison with the expected text
    // fails with a message instead of reading through a null pointer.
    QString textOf(const QString &name, const char *property) const
    {
        QQuickItem *item = named(name);
        return item ? item->property(property).toString() : QString();
    }
    // An empty form counts as the desktop, so the first page is saved under the name
    // friends_desktop.
    void shot(const QString &page) { saveShot(window(), "TARVO_FRIENDS_SHOTS", page + QLatin1Char('_') + (m_form.isEmpty() ? QStringLiteral("desktop") : m_form)); }

    // A person row: by keys on a TV and the desktop, a tap on the phone.
    bool choosePersonRow(const QString &name)
    {
        if (m_form != QLatin1String("phone")) {
            if (!pressUntilFocused(window(), Qt::Key_Down, name, 16))
                return false;
            // True here, as after the tap below, says only that the row was chosen; the caller
            // waits for what it opens.
            press(Qt::Key_Return);
            return true;
        }
        QQuickItem *row = nullptr;
        // Each poll looks the row up again and keeps the result, so the pointer is set once the
        // wait succeeds.
        if (!QTest::qWaitFor([&] { return (row = named(name)) != nullptr; }, 5000))
            return false;
        // The page slides in: tap once the row rests inside the window.
        // (unmoved for 150 ms: the slide's frames come further apart than the polls).
        QPointF last(-1, -1);
        QElapsedTimer still;
        const auto centre = [row] { return row->mapToScene(QPointF(row->width() / 2, row->height() / 2)); };
        const bool rests = QTest::qWaitFor([&] {
            const QPointF now = centre();
            // The first poll always starts the timer, since (-1, -1) lies outside the window, so
            // elapsed() is not read before that. A row that rests beyond the window's edge
            // restarts it at each poll and times out. For example, a row last seen moving at 200
            // ms is tapped at 350 ms or later.
            if (now != last || !window()->contentItem()->contains(now)) {
                last = now;
                still.start();
                return false;
            }
            return still.elapsed() >= 150;
        }, 5000);
        if (!rests)
            return false;
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre().toPoint());
        return true;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_plugin = std::make_unique<FakeAchievementsPlugin>(*m_server);
        m_plugin->seedDemo();
        // The plugin is seeded before the server starts, so the application's first requests
        // already find the demo data. The application comes last, as it needs the address of the
        // running server. A failure here makes Qt Test skip the other slots.
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_FRIENDS_FORM");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
    }

    // No page of these walks may log a QML warning while it opens: a
    // property assigned that the page lacks, or a binding loop.
    void init()
    {
        // Qt Test forgets these patterns when a test function ends, so they are set again before
        // each one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot assign to non-existent property|[Bb]inding loop")));
    }

    // The application stops while the fake server and plugin it talks to still exist.
    void cleanupTestCase() { m_guest.stop(); }

    void friendsOpenFromTheNavigationBar()
    {
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        // The entry is the user's choice ("Show friends button", off at first).
        awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::showFriendsButton, true));
        // One request waiting and three unread messages.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("toolbar_friends")), 15000);
        // The badge adds up what the two tiles below show apart: 3 unread messages + 1 request =
        // 4.
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("toolbar_friends"))->property("badgeCount").toInt(), 4, 15000);
        QTest::qWait(500); // home settles its first focus
        // Again when home's first focus took the key from the entry (a loaded machine).
        for (int attempt = 0; attempt < 3 && !named(QStringLiteral("friendsScreen")); ++attempt) {
            if (m_form == QLatin1String("phone")) {
                QVERIFY(tapWhenStill(window(), named(QStringLiteral("toolbar_friends"))));
            } else {
                QVERIFY2(focusToolbarEntry(window(), QStringLiteral("toolbar_friends")), qPrintable(focused()));
                press(Qt::Key_Return);
            }
            (void)QTest::qWaitFor([&] { return named(QStringLiteral("friendsScreen")) != nullptr; }, 15000);
        }
        // The waits inside the loop drop their result, so this check decides whether one of the
        // three attempts opened the page.
        QVERIFY2(named(QStringLiteral("friendsScreen")), qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendTile_guest-user")), 10000);
        QCOMPARE(textOf(QStringLiteral("friendsMessagesTile"), "subtitle"), QStringLiteral("3 unread messages"));
        QCOMPARE(textOf(QStringLiteral("friendsRequestsTile"), "subtitle"), QStringLiteral("1 waiting for you"));
        QCOMPARE(textOf(QStringLiteral("friendTile_guest-user"), "statusText"), QStringLiteral("Watching Big Buck Bunny"));
        // The next slot walks Down from this tile.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("friendsMessagesTile"), 5000);
        shot(QStringLiteral("friends"));
    }

    void acceptARequest()
    {
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("friendsRequestsTile")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendRequestsScreen")), 5000);
        QVERIFY(choosePersonRow(QStringLiteral("incomingRequest_milo-id")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsChooseDialogOption1")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(window()->contentItem(), QStringLiteral("Milo wants to be friends")), 5000);
        shot(QStringLiteral("friend_request_choice"));
        // The dialog is answered by keys in every form, the phone too.
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsChooseDialogOption1"), 4), qPrintable(focused()));
        press(Qt::Key_Return);
        // Milo's was the one request, so accepting it empties the list.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendsNoRequests")), 10000);
        QVERIFY(poller()->friends()->isFriend(QStringLiteral("milo-id")));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("friendRequestsScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendTile_milo-id")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("friendsRequestsTile"), "subtitle"), QStringLiteral("Nothing waiting"), 5000);
    }

    void findAPersonAndSendARequest()
    {
        // Closing the requests page gives the focus back to the tile that opened it, and the walk
        // Down to the add tile starts there.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("friendsRequestsTile"), 5000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("friendsAddTile")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("findPeopleScreen")), 5000);
        // Sofia's row shows that the list has loaded; without this wait the absence check below
        // would also pass on a list still empty.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("findPerson_sofia-id")), 10000);
        // guest, Ana and now Milo are friends: not offered.
        QVERIFY(!named(QStringLiteral("findPerson_milo-id")));
        if (!tv()) {
            // Off the TV the text field takes the keys at once. Typing narrows the list: Noor's
            // row goes, while Sofia's stays to be chosen below.
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("socialTextFieldInput"), 5000);
            for (const char c : {'S', 'O', 'F'})
                QTest::keyClick(window(), c);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("findPerson_noor-id")), 5000);
        }
        shot(QStringLiteral("find_people"));
        QVERIFY(choosePersonRow(QStringLiteral("findPerson_sofia-id")));
        QTRY_COMPARE_WITH_TIMEOUT(snackBarText(window()), QStringLiteral("Request sent to Sofia"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("findPerson_sofia-id")), 10000);
        // A person asked is only pending, not yet a friend, until they accept.
        QVERIFY(poller()->friends()->isPending(QStringLiteral("sofia-id")));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("findPeopleScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendsScreen")), 5000);
    }

    void openAProfile()
    {
        QVERIFY(choosePersonRow(QStringLiteral("friendTile_guest-user")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendProfileScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("profileChips")), 10000);
        QCOMPARE(textOf(QStringLiteral("profileBadgeChip"), "label"), QStringLiteral("6 of 9 badges"));
        // The two chips agree: 6 of 9 is 66.7 percent, rounded.
        QCOMPARE(textOf(QStringLiteral("profileCompletionChip"), "label"), QStringLiteral("66.7%"));
        QCOMPARE(textOf(QStringLiteral("profileOpenItemTile"), "title"), QStringLiteral("Open Big Buck Bunny"));
        // A friend's profile offers removal and not adding.
        QVERIFY(named(QStringLiteral("profileRemoveTile")));
        QVERIFY(!named(QStringLiteral("profileAddTile")));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("profileMessageTile"), 5000);
        shot(QStringLiteral("friend_profile"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("friendProfileScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("friendsScreen")), 5000);
    }

    void changeAPrivacySetting()
    {
        // With keys, the last slot went down to a friend's row, so the privacy tile is reached by
        // going Up; the phone tapped that row and goes Down instead.
        QVERIFY2(pressUntilFocused(window(), m_form != QLatin1String("phone") ? Qt::Key_Up : Qt::Key_Down,
                                   QStringLiteral("friendsPrivacyTile"), 16),
                 qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("socialPrivacyScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("privacyAppearOffline"), 10000);
        QVERIFY(named(QStringLiteral("blockedUser_kai-id")));
        // The row must be here first, or its absence further down would prove nothing.
        QVERIFY(named(QStringLiteral("privacyMuteDuringPlayback")));
        press(Qt::Key_Return);
        // A missing key reads as false, so the wait ends only once the plugin has stored the
        // switch as on.
        QTRY_VERIFY_WITH_TIMEOUT(m_plugin->preferences.value("AppearOffline", false), 10000);
        QVERIFY(named(QStringLiteral("privacyAppearOffline"))->property("checked").toBool());
        shot(QStringLiteral("privacy"));
        // Message banners off: their mute during playback goes with them.
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("privacyMessageNotifications")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("privacyMuteDuringPlayback")), 5000);
        // Here a missing key reads as true, so only a stored false ends the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!m_plugin->preferences.value("MessageNotifications", true), 10000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("socialPrivacyScreen")), 5000);
        press(Qt::Key_Escape);
        // The first Escape went back to the friends page; this second one must leave no friends
        // page or settings panel behind.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPanelPage")) && !named(QStringLiteral("friendsScreen")), 5000);
    }
};

TARVO_TEST_MAIN(AchievementsFriendsEndToEndTest)
#include "test_achievements_friends_e2e.moc"
