/*
 * Checks the notices and dialogs around the pages: server messages, floating cards, snack bars,
 * the offline banner, the exit and account dialogs, Quick Connect and the mini player. The models
 * and states are driven directly, with the test standing in for both the services and the view; it
 * emits the fakes' changed signals and also reports back what a view would, such as a closed
 * dialog or a finished exit animation. Timed behaviour runs on a FakeClock handed over before the
 * timers start. Results that arrive later are awaited with the QTRY macros, while plain
 * comparisons mark what must be true at once.
 */
#include "chrome_fixture.h"

#include "data/text/error_description.h"
#include "fakes/fake_clock.h"
#include "l10n/app_localizations.h"
#include "ui/components/chrome/account_dialog_state.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/now_playing_state.h"

#include <server_core/http_client_exception.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

// The slots share no state, as they build their own fixture or queue. Within a slot the steps do
// build on each other, and counters and spies keep their totals from one step to the next.
class TestChromeNotices : public QObject {
    Q_OBJECT

private slots:
    // The model updates on the source's changed signal. It compares ids to choose between changing
    // rows in place and a full reset.
    void serverMessagesFollowTheSource()
    {
        ChromeFixture f;
        ServerMessagesModel model(f.services);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ChromeServerMessage first;
        first.id = QStringLiteral("m1");
        first.title = QStringLiteral("Maintenance");
        ChromeServerMessage second;
        second.id = QStringLiteral("m2");
        second.title = QStringLiteral("Welcome");
        f.messages->list = {first, second};
        emit f.messages->changed();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(ServerMessagesModel::TitleRole).toString(), QStringLiteral("Welcome"));
        QVERIFY(!model.index(0).data(ServerMessagesModel::ReadRole).toBool());
        // The same messages again change the rows in place (an open inbox
        // keeps its cards and the focus on them).
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        f.messages->markRead(QStringLiteral("m1"));
        // The read mark already shows here, ahead of the changed signal sent on the next line.
        QVERIFY(model.index(0).data(ServerMessagesModel::ReadRole).toBool());
        emit f.messages->changed();
        QCOMPARE(resets.size(), 0);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(model.rowCount(), 2);
        f.messages->list.append(first);
        // A copy of the first message with a new id. The different id list is what makes the model
        // reset, once, where the unchanged list before only gave dataChanged.
        f.messages->list.last().id = QStringLiteral("m3");
        emit f.messages->changed();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        f.messages->list.clear();
        emit f.messages->changed();
        QCOMPARE(model.rowCount(), 0);
    }

    // show() returns an id by which a card is tapped, asked about and removed. A dismissed card is
    // first marked as leaving and stays until remove(), which the view calls when the exit
    // animation is over.
    void floatingNotificationsEachKeepTheirOwnTimer()
    {
        ChromeFixture f;
        FloatingNotifications &cards = f.system.notifications();
        QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int taps = 0;
        const int first = cards.show(QStringLiteral("Unlocked"), QString(), QString(), [&] { ++taps; });
        const int second = cards.show(QStringLiteral("Chat"), QStringLiteral("Hello"), QString());
        QCOMPARE(cards.count(), 2);
        // Tapping during the entrance runs the action once; a second tap does nothing.
        cards.tap(first);
        // The card is still in the model while it leaves, so a second tap can reach it and must
        // not run the action again.
        cards.tap(first);
        QCOMPARE(taps, 1);
        QVERIFY(cards.isLeaving(first));
        QVERIFY(!cards.isLeaving(second));
        cards.remove(first);
        QCOMPARE(cards.count(), 1);
        // Without an action a tap only dismisses.
        cards.tap(second);
        QVERIFY(cards.isLeaving(second));
        // Empties the list before the clock is exchanged, so no card from the first half is left
        // with a timer on the old clock.
        cards.clear();

        // On TV cards cannot be tapped; they leave on their timer.
        const auto clock = std::make_shared<FakeClock>();
        f.services.setClock(clock);
        f.chrome.setFormFactor(NavigationChrome::Tv);
        const int tv = cards.show(QStringLiteral("Unlocked"), QString(), QString(), [&] { ++taps; });
        // With D for kDismissMs, the first card is shown at 0 and the second at D/2. At D just the
        // first leaves, and at 3D/2 the second does. One timer shared by the cards would fail one
        // of these checks.
        clock->advance(FloatingNotifications::kDismissMs / 2);
        const int later = cards.show(QStringLiteral("Chat"), QString(), QString());
        cards.tap(tv);
        // Still the one tap from the first half: on TV neither the action nor the dismissal
        // happens.
        QCOMPARE(taps, 1);
        QVERIFY(!cards.isLeaving(tv));
        clock->advance(FloatingNotifications::kDismissMs / 2);
        QVERIFY(cards.isLeaving(tv));
        QVERIFY(!cards.isLeaving(later));
        clock->advance(FloatingNotifications::kDismissMs / 2);
        QVERIFY(cards.isLeaving(later));
    }

    // One bar shows at a time and the rest wait in order. hide() works on the id, so it can drop a
    // waiting bar as well as the one on screen.
    void snackBarsQueueInOrder()
    {
        const auto clock = std::make_shared<FakeClock>();
        SnackBarQueue bars(clock, nullptr);
        const int a = bars.show(QStringLiteral("Back online"), 60);
        bars.show(QStringLiteral("Download failed"), 60);
        const int c = bars.show(QStringLiteral("third"), 60);
        bars.show(QStringLiteral("fourth"), 100);
        QCOMPARE(bars.text(), QStringLiteral("Back online"));
        // The bar on screen is not counted: four were shown, three wait.
        QCOMPARE(bars.pending(), 3);
        // Takes "third" out of the middle of the queue. That is why "fourth" follows "Download
        // failed" further down.
        bars.hide(c);
        QCOMPARE(bars.pending(), 2);
        bars.hide(a);
        QCOMPARE(bars.text(), QStringLiteral("Download failed"));
        // Each bar stays for its own time, then the next one shows.
        clock->advance(59);
        QCOMPARE(bars.text(), QStringLiteral("Download failed"));
        clock->advance(1);
        QCOMPARE(bars.text(), QStringLiteral("fourth"));
        clock->advance(99);
        QVERIFY(bars.showing());
        clock->advance(1);
        QVERIFY(!bars.showing());
        bars.show(QStringLiteral("x"), 1000);
        // Clearing also takes away the bar on screen, well before its 1000 ms are over.
        bars.clear();
        QVERIFY(!bars.showing());
    }

    // The banner has three phases: shown, leaving (still shown, with the exit animation running)
    // and gone. It opens for a change of the connection and not for the state as such, so after a
    // dismissal it stays away until something changes again.
    void offlineBannerShowsPerChange()
    {
        ChromeFixture f;
        const auto clock = std::make_shared<FakeClock>();
        f.services.setClock(clock);
        OfflineBannerState banner(f.chrome);
        QVERIFY(!banner.shown());
        banner.setServerReachable(false);
        QVERIFY(banner.shown());
        QVERIFY(banner.serverDown());
        // Kept to check later that a new showing raises the counter, which tells two showings
        // apart even when the text is the same.
        const int counter = banner.showCounter();
        // It leaves by itself after its time.
        clock->advance(OfflineBannerState::kDismissMs - 1);
        QVERIFY(!banner.leaving());
        clock->advance(1);
        QVERIFY(banner.leaving());
        banner.setOnline(false);
        banner.setOnline(true);
        // The network came back but the server is still unreachable, so the banner is up again and
        // the earlier leaving phase has been cancelled.
        QVERIFY(banner.shown() && !banner.leaving());
        banner.dismiss();
        QVERIFY(banner.leaving());
        // Reported by the view once its animation ends. Until then the banner counts as shown.
        banner.leaveFinished();
        QVERIFY(!banner.shown());
        // Losing the network is a new change: shown again as the offline case.
        banner.setOnline(false);
        QVERIFY(banner.shown());
        // Being offline takes precedence: the server was last reported unreachable too, but
        // without a network that is not the message to give.
        QVERIFY(!banner.serverDown());
        QVERIFY(banner.showCounter() > counter);
        // The swipe has already moved the banner off the screen, so it is gone at once with no
        // leaving phase.
        banner.swipeDismiss();
        QVERIFY(!banner.shown());
        // Reconnecting hides it without an exit animation.
        banner.setOnline(true);
        banner.setServerReachable(true);
        QVERIFY(!banner.shown() && !banner.leaving());
    }

    // The show calls return true when they open the dialog and false when it is open already. The
    // view must report the closing, or the dialog could not be opened again.
    void exitAndMessagesDialogsAreSingletons()
    {
        ChromeFixture f;
        AppDialogs &dialogs = f.system.dialogs();
        QSignalSpy requested(&dialogs, &AppDialogs::exitConfirmationRequested);
        QSignalSpy quit(&dialogs, &AppDialogs::closeAppRequested);
        QVERIFY(dialogs.showExitConfirmation());
        QVERIFY(!dialogs.showExitConfirmation());
        QCOMPARE(requested.count(), 1);

        NavbarFocusBinding bar(f.chrome);
        bar.install();
        QSignalSpy avatar(&bar, &NavbarFocusBinding::focusAvatarRequested);
        dialogs.exitConfirmationClosed(false);
        QCOMPARE(quit.count(), 0);
        // The avatar is asked for after the call returns, so the count is awaited, while the
        // missing quit request can be checked at once.
        QTRY_COMPARE(avatar.count(), 1);
        QVERIFY(dialogs.showExitConfirmation());
        dialogs.exitConfirmationClosed(true);
        QCOMPARE(quit.count(), 1);

        QVERIFY(dialogs.showServerMessages());
        QVERIFY(!dialogs.showServerMessages());
        dialogs.serverMessagesClosed();
        QVERIFY(dialogs.showServerMessages());
        dialogs.serverMessagesClosed();

        QStringList launched;
        // Replaces the real launcher, so the test records the address and opens no browser.
        dialogs.setLauncher([&](const QString &a) { launched.append(a); });
        QSignalSpy qr(&dialogs, &AppDialogs::qrRequested);
        dialogs.showQrOrLaunch(QStringLiteral("Link"), QStringLiteral("https://example.org"));
        QCOMPARE(launched.size(), 1);
        f.chrome.setFormFactor(NavigationChrome::Tv);
        dialogs.showQrOrLaunch(QStringLiteral("Link"), QStringLiteral("https://example.org"));
        // On TV the address goes into a QR code for another device and the launcher is left alone,
        // so the count stays at 1.
        QCOMPARE(launched.size(), 1);
        QCOMPARE(qr.count(), 1);
    }

    // Cancel, or the sheet dismissed, gives the focus to the navigation
    // bar's avatar after the next frame, wherever it was when the prompt
    // opened; Exit asks the application to close and moves no focus.
    void exitCloseGivesTheFocusToTheAvatar_data()
    {
        // Expected counts per answer. The two columns exclude each other: either the focus moves
        // or the application is asked to close.
        QTest::addColumn<bool>("exit");
        QTest::addColumn<int>("avatarRequests");
        QTest::addColumn<int>("closeRequests");
        QTest::newRow("cancel") << false << 1 << 0;
        QTest::newRow("exit") << true << 0 << 1;
    }
    void exitCloseGivesTheFocusToTheAvatar()
    {
        QFETCH(bool, exit);
        QFETCH(int, avatarRequests);
        QFETCH(int, closeRequests);
        ChromeFixture f;
        AppDialogs &dialogs = f.system.dialogs();
        NavbarFocusBinding bar(f.chrome);
        bar.install();
        QSignalSpy avatar(&bar, &NavbarFocusBinding::focusAvatarRequested);
        QSignalSpy quit(&dialogs, &AppDialogs::closeAppRequested);
        QVERIFY(dialogs.showExitConfirmation());
        dialogs.exitConfirmationClosed(exit);
        QVERIFY(!dialogs.exitConfirmationOpen());
        QTRY_COMPARE(avatar.count() + quit.count(), 1);
        // The wait above ends with the first request. One more round of events gives a wrong
        // second one the chance to turn up before the exact counts are compared.
        QCoreApplication::processEvents();
        QCOMPARE(avatar.count(), avatarRequests);
        QCOMPARE(quit.count(), closeRequests);
    }

    // A route change under an open exit confirmation (a link started
    // playback) closes it, without moving focus to the navigation bar; a
    // change that keeps the location, or one while nothing is open, does not.
    void routeChangeClosesTheExitConfirmation()
    {
        ChromeFixture f;
        AppDialogs &dialogs = f.system.dialogs();
        QSignalSpy dismiss(&dialogs, &AppDialogs::exitConfirmationDismissRequested);
        QSignalSpy quit(&dialogs, &AppDialogs::closeAppRequested);
        NavbarFocusBinding bar(f.chrome);
        bar.install();
        QSignalSpy avatar(&bar, &NavbarFocusBinding::focusAvatarRequested);
        // Makes /home the known location while nothing is open. The next call with the same path
        // is then no change.
        dialogs.routeChanged(QStringLiteral("/home"));
        QCOMPARE(dismiss.count(), 0);
        QVERIFY(dialogs.showExitConfirmation());
        dialogs.routeChanged(QStringLiteral("/home"));
        QCOMPARE(dismiss.count(), 0);
        dialogs.routeChanged(QStringLiteral("/player/video"));
        dialogs.routeChanged(QStringLiteral("/item/x"));
        // Two route changes under the open dialog ask for one dismissal, as the dialog is still on
        // its way out when the second comes.
        QCOMPARE(dismiss.count(), 1);
        dialogs.exitConfirmationClosed(false); // the sheet closed as asked
        QVERIFY(!dialogs.exitConfirmationOpen());
        QCOMPARE(quit.count(), 0);
        // The focus request would be posted, so a count of 0 means something only after the event
        // loop has run.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(avatar.count(), 0);
        // The next prompt opens over the page now shown, and closes as before.
        QVERIFY(dialogs.showExitConfirmation());
        dialogs.exitConfirmationClosed(false);
        QTRY_COMPARE(avatar.count(), 1);
    }

    // Small text helpers at their edges. Markdown loses its marks and blank lines but keeps the
    // text of a link; the dialog width stops growing at 720 and leaves 60 beside it on a width of
    // 400.
    void messageFormatting()
    {
        const QString body = QStringLiteral("## Maintenance\n\n- See [the notes](https://x.org) for **details**");
        QCOMPARE(ChromeFormat::stripMarkdown(body), QStringLiteral("Maintenance\nSee the notes for details"));
        QCOMPARE(ChromeFormat::messagesDialogWidth(1000), 720.0);
        QCOMPARE(ChromeFormat::messagesDialogWidth(400), 340.0);
        // Surrounding spaces are trimmed. Another scheme, or a web address with no host, gives an
        // empty string, so a caller can test the result for emptiness.
        QCOMPARE(ChromeFormat::webLink(QStringLiteral(" https://example.org/a ")), QStringLiteral("https://example.org/a"));
        QCOMPARE(ChromeFormat::webLink(QStringLiteral("mailto:a@b.c")), QString());
        QCOMPARE(ChromeFormat::webLink(QStringLiteral("https://")), QString());
        QCOMPARE(ChromeFormat::initialOf(QStringLiteral("ada")), QStringLiteral("A"));
        QCOMPARE(ChromeFormat::initialOf(QString()), QStringLiteral("?"));
        // Spaces and dashes are dropped and the rest is cut at eight digits, so the final 9 is
        // lost.
        QCOMPARE(ChromeFormat::quickConnectCode(QStringLiteral("12-34 5678 9")), QStringLiteral("12345678"));
    }

    // Covers the account list from loading to signing out. The fake session is changed between the
    // steps to choose how the PIN prompt and the switch turn out.
    void accountsOrderAndActions()
    {
        ChromeFixture f;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        f.session->servers = {{QStringLiteral("s1"), QStringLiteral("One"), QStringLiteral("http://one/"), ChromeServerKind::Jellyfin},
                              {QStringLiteral("s2"), QStringLiteral("Two"), QStringLiteral("http://two"), ChromeServerKind::Emby},
                              {QStringLiteral("s3"), QStringLiteral("Empty"), QStringLiteral("http://three"), ChromeServerKind::Jellyfin}};
        // User A comes first here but was used a day earlier, so the dialog has to put u1 in
        // front. The order of the servers stays as given.
        f.session->users[QStringLiteral("s1")] = {{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("t"), now.addDays(-1), {}},
                                                   {QStringLiteral("u1"), QStringLiteral("B & C"), QStringLiteral("t"), now, QStringLiteral("tag")}};
        f.session->users[QStringLiteral("s2")] = {{QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("sec"), now, {}}};
        AccountDialogState dialog(f.services);
        QAbstractItemModelTester tester(&dialog, QAbstractItemModelTester::FailureReportingMode::QtTest);
        dialog.loadAccounts();
        QTRY_VERIFY(dialog.loaded());
        // Three accounts from three servers: two on s1, one on s2. The server without users adds
        // no row.
        QCOMPARE(dialog.count(), 3);
        QCOMPARE(dialog.accounts().at(0).user.name, QStringLiteral("B & C"));
        QCOMPARE(dialog.accounts().at(1).user.name, QStringLiteral("A"));
        QCOMPARE(dialog.accounts().at(2).user.name, QStringLiteral("C"));
        QCOMPARE(dialog.activeIndex(), 0);
        QVERIFY(dialog.showSignOutAll());
        // The slash at the end of the stored server address must not be doubled in the URL.
        QCOMPARE(storedAccountAvatarUrl(dialog.accounts().at(0)),
                 QStringLiteral("http://one/Users/u1/Images/Primary?quality=90&maxHeight=180&ApiKey=t&tag=tag"));
        // The token travels under a different parameter name depending on the server kind: ApiKey
        // for Jellyfin, api_key for Emby.
        QVERIFY(storedAccountAvatarUrl(dialog.accounts().at(2)).contains(QLatin1String("&api_key=sec")));

        QSignalSpy go(&dialog, &AccountDialogState::closeAndGo);
        QSignalSpy closed(&dialog, &AccountDialogState::closeRequested);
        dialog.switchAccount(0); // the active one just closes
        QCOMPARE(closed.count(), 1);
        f.session->pin = ChromePinOutcome::Cancelled;
        dialog.switchAccount(1); // the fake prompt answers at once
        // A cancelled PIN prompt leaves the viewer where they are, with no route change.
        QCOMPARE(go.count(), 0);
        f.session->pin = ChromePinOutcome::Verified;
        f.session->switchOk = false;
        dialog.switchAccount(1);
        QTRY_COMPARE(go.count(), 1);
        // The PIN was right but the switch failed, so the viewer is sent to the login page with
        // server and user filled in. The dialog must also stop being busy, or no further switch
        // could start.
        QCOMPARE(go.value(0).value(0).toString(), QStringLiteral("/login?serverId=s1&username=A"));
        QVERIFY(!dialog.busy());
        f.session->switchOk = true;
        dialog.switchAccount(2);
        QTRY_COMPARE(go.count(), 2);
        QCOMPARE(go.value(1).value(0).toString(), QStringLiteral("/?bootstrap=1"));
        // The name has to be percent-encoded: a bare & would end the username parameter after "B
        // ".
        QCOMPARE(AccountDialogState::loginRoute(QStringLiteral("s1"), QStringLiteral("B & C")),
                 QStringLiteral("/login?serverId=s1&username=B%20%26%20C"));

        dialog.signOutAll();
        QTRY_COMPARE(go.count(), 3);
        QCOMPARE(go.value(2).value(0).toString(), QStringLiteral("/server-select"));
        // The dialog is kept: the next session's opening finds it working.
        QVERIFY(!dialog.busy());
        // Servers are deleted in their stored order, including s3, which had no account to show in
        // the list.
        QCOMPARE(f.session->deleted, QStringList({"s1", "s2", "s3"}));
        QVERIFY(f.session->servers.isEmpty());
    }

    // The rows walk through how a failure becomes text. The plain literals for the QString column
    // are stored as QString by Qt Test.
    void quickConnectMessages_data()
    {
        QTest::addColumn<int>("status"); // 0: not an HTTP failure
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("401") << 401 << QByteArray() << "Quick Connect is disabled on this server.";
        // A server message is preferred on 403 when there is one. The key is accepted as Message
        // here and as message in later rows, and an empty value counts as none.
        QTest::newRow("403 message") << 403 << QByteArray(R"({"Message":"Not allowed"})") << "Not allowed";
        QTest::newRow("403 empty") << 403 << QByteArray(R"({"message":""})")
                                   << "Your account cannot authorize this Quick Connect request.";
        // The body is ignored here: "gone" does not appear in the text.
        QTest::newRow("404") << 404 << QByteArray("gone") << "Quick Connect code was not found. Try a new code.";
        QTest::newRow("500 text") << 500 << QByteArray("boom") << "Quick Connect failed: boom";
        // A number in the message field is written out as text. A JSON list, as in the next row,
        // has no message field, and the general sentence is used.
        QTest::newRow("500 number") << 500 << QByteArray(R"({"message":7})") << "Quick Connect failed: 7";
        QTest::newRow("500 list") << 500 << QByteArray(R"(["boom"])") << "Failed to authorize Quick Connect code.";
        QTest::newRow("500 empty") << 500 << QByteArray() << "Failed to authorize Quick Connect code.";
        QTest::newRow("other failure") << 0 << QByteArray() << "Failed to authorize Quick Connect code.";
    }

    void quickConnectMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Status 0 builds an exception that is not an HTTP one. Its own text, "socket closed",
        // must not reach the viewer.
        const std::exception_ptr error = status
            ? std::make_exception_ptr(HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("refused"),
                                                          status, body))
            : std::make_exception_ptr(std::runtime_error("socket closed"));
        QCOMPARE(describeQuickConnectError(error, currentAppLocalizations()), expected);
    }

    // The code is cleaned before it is sent, and finished carries the text to show as its first
    // argument.
    void quickConnectAuthorizer()
    {
        ChromeFixture f;
        QuickConnectAuthorizer authorizer(f.services);
        QSignalSpy done(&authorizer, &QuickConnectAuthorizer::finished);
        QString seen;
        f.session->quickConnect = [&](const QString &code) {
            seen = code;
            return false;
        };
        authorizer.authorize(QStringLiteral("abc"));
        // "abc" holds no digit, so nothing is left to send and no result is reported.
        QCOMPARE(done.count(), 0);
        authorizer.authorize(QStringLiteral("12 34"));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(seen, QStringLiteral("1234"));
        // The call itself worked but the session answered false, which is reported as a bad code
        // and not as a failure.
        QCOMPARE(done.value(0).value(0).toString(), QStringLiteral("Quick Connect code is invalid or expired."));
        // The session is exchanged under an existing authorizer, so it must be looked up on each
        // call. The plain ChromeAccountSession offers no Quick Connect, which has its own message.
        f.services.setSession(std::make_shared<ChromeAccountSession>());
        authorizer.authorize(QStringLiteral("1"));
        QTRY_COMPARE(done.count(), 2);
        QCOMPARE(done.value(1).value(0).toString(), QStringLiteral("Quick Connect is not supported on this server."));
    }

    // Dismissing stops the playback and hides the player, even though the item was not taken away
    // by the test.
    void miniPlayerDismissalLastsForTheSameItem()
    {
        ChromeFixture f;
        f.playback->item = NowPlayingItem{QStringLiteral("t1"), {}, QStringLiteral("Song"), QStringLiteral("Audio"), {},
                                          {QStringLiteral("A"), QStringLiteral("B")}};
        NowPlayingState state(f.services);
        QVERIFY(state.visible());
        // The artists are joined with commas and follow the title after a dash.
        QCOMPARE(state.titleLine(), QStringLiteral("Song - A, B"));
        state.dismiss();
        QCOMPARE(f.playback->stops, 1);
        QVERIFY(!state.visible());
        f.playback->item = NowPlayingItem{QStringLiteral("t1"), {}, QStringLiteral("Song"), QStringLiteral("Audio")};
        // The queue signal brings the player back, although the item's id is still t1. It is the
        // report of a new item that ends the dismissal, not a different id.
        emit f.playback->queueChanged();
        QVERIFY(state.visible());
        // Changed with no signal, so hasTrack() has to read the item when asked. An episode is not
        // a track for this player.
        f.playback->item->type = QStringLiteral("Episode");
        QVERIFY(!state.hasTrack());
    }
};

TARVO_TEST_MAIN(TestChromeNotices)
#include "test_chrome_notices.moc"
