// The requests hub's screen model over its two view models on the loopback
// fake: which tab opens, the issues loaded on their first visit only, the
// cards as drawn, approve sent for a pending request, a request's title page,
// and the refresh of the shown tab when the page shows again.

#include "ui/screens/seerr/seerr_requests_screen_model.h"

#include "preference/user_preferences.h"

#include "seerr_screen_fixture.h"
#include "compare_eq.h"
#include "test_registry.h"

#include "l10n/app_localizations.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// A film request by the same user each time. The media object is passed in whole, so a caller can
// leave out "tmdbId" to get a request without a title page.
json hubRequestJson(qint64 id, int status, json media)
{
    return {{"id", id}, {"status", status}, {"type", "movie"}, {"media", media},
            {"requestedBy", FakeSeerrService::user(9, 32)}, {"createdAt", "2024-05-17T10:00:00.000Z"}};
}

// Tests adjust the answers, the routing or the services first and then call open(), which creates
// the model; until then model is null. It is declared after page, so it is destroyed before the
// page it was given.
struct HubRig : SeerrScreenRig {
    RoutePage page{RoutePage::Data{}};
    std::unique_ptr<SeerrRequestsScreenModel> model;

    HubRig()
    {
        json pending = hubRequestJson(1, 1, {{"id", 501}, {"tmdbId", 1001}, {"title", "Quiet <b>Harbour</b>"},
                                             {"posterPath", "/p1.jpg"}, {"status", 2}});
        // Has no "tmdbId", so its card is listed but requestLocation() has nowhere to lead.
        json orphan = hubRequestJson(2, 2, {{"id", 502}, {"title", "No id"}, {"status", 3}});
        service.answers[QStringLiteral("GET request")] = {{"results", json::array({pending, orphan})}};
        service.answers[QStringLiteral("GET request/count")] = {{"total", 2}, {"pending", 1}};
        // Request 1 as it stands after approval, with status 2. The list answer above keeps it at
        // status 1, so the "Requested" label awaited in cardsAndActions() can't come from loading
        // the list again.
        service.answers[QStringLiteral("GET request/1")] = hubRequestJson(1, 2, {{"id", 501}, {"tmdbId", 1001},
                                                                                 {"title", "Quiet <b>Harbour</b>"},
                                                                                 {"status", 3}});
        service.answers[QStringLiteral("GET issue/count")] = {{"total", 1}, {"open", 1}};
        // One audio issue with a season but no episode, which gives "AUDIO · Season 1". Its first
        // comment is the report itself, so two comments make one reply.
        service.answers[QStringLiteral("GET issue")] = {
            {"results", json::array({{{"id", 40}, {"issueType", 2}, {"status", 1}, {"problemSeason", 1},
                                      {"media", {{"id", 501}, {"tmdbId", 1001}, {"title", "Quiet"}}},
                                      {"createdBy", FakeSeerrService::user(9, 32)},
                                      {"comments", json::array({{{"id", 1}, {"message", "a"}}, {{"id", 2}, {"message", "b"}}})}}})}};
    }
    // Returns once the hub is set up and the requests are loaded. Issues and the counts are not
    // waited for, so tests that need them poll for themselves.
    void open(int tab)
    {
        RoutePage::Data data;
        data.args = {{"initialTab", tab}};
        page.update(data);
        page.setActive(true);
        model = std::make_unique<WithSeerrServices<SeerrRequestsScreenModel>>(services.get());
        model->setRoute(&page);
        QTRY_VERIFY_WITH_TIMEOUT(!model->initialising() && !model->requestsLoading(), 10000);
    }
    // The end anchor keeps "/Api/issue/count" out, so only fetches of the list are counted;
    // requestPages() does the same for the requests.
    int issuePages() const { return service.count(QStringLiteral("/Api/issue$"), "GET"); }
    int requestPages() const { return service.count(QStringLiteral("/Api/request$"), "GET"); }
};

} // namespace

class TestSeerrRequestsScreen : public QObject {
    Q_OBJECT

private slots:
    // The requests open first; the issues only count until their tab shows,
    // and load once.
    void issuesLoadOnFirstVisit()
    {
        HubRig rig;
        rig.open(0);
        QCOMPARE(rig.model->selectedTab(), 0);
        // The open count comes from "issue/count", so it can be 1 while the list has not been
        // asked for at all.
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->openCount(), 1, 10000);
        QCOMPARE(rig.issuePages(), 0);
        rig.model->selectTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->issueCards().size(), 1, 10000);
        const SeerrIssueCard &issue = rig.model->issueCards().at(0);
        QCOMPARE(issue.kindLine, QStringLiteral("AUDIO · Season 1"));
        QCOMPARE(issue.replies, 1);
        QVERIFY(issue.canResolve); // the signed-in user is an administrator
        rig.model->selectTab(0);
        rig.model->selectTab(1);
        // A second load would be sent without blocking, so the test waits a little before checking
        // that the count is still 1.
        QTest::qWait(50);
        QCOMPARE(rig.issuePages(), 1);
    }
    void opensOnIssues()
    {
        HubRig rig;
        // Opening straight on the issues counts as their first visit: the list loads with no call
        // to selectTab().
        rig.open(1);
        QCOMPARE(rig.model->selectedTab(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.issuePages(), 1, 10000);
    }

    // Follows request 1 from pending to approved. Cards are addressed in two ways here:
    // requestLocation() takes the position in the list, while approve() takes the request's id, so
    // requestLocation(0) and approve(1) mean the same request.
    void cardsAndActions()
    {
        HubRig rig;
        rig.open(0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().size(), 2, 10000);
        const SeerrRequestCard &pending = rig.model->requestCards().at(0);
        QCOMPARE(pending.title, QStringLiteral("Quiet <b>Harbour</b>"));
        QCOMPARE(pending.statusLabel, QStringLiteral("Pending"));
        QCOMPARE(pending.actions, int(SeerrCardActions::ApproveDecline));
        QCOMPARE(pending.requester, QStringLiteral("Ada"));
        QCOMPARE(pending.posterUrl, QStringLiteral("http://127.0.0.1:9/img/t/p/w342/p1.jpg"));
        QCOMPARE(rig.model->requestLocation(0), QStringLiteral("/seerr/media/1001?mediaType=movie"));
        QCOMPARE(rig.model->requestLocation(1), QString()); // no movie-database id
        // The pending count is a separate request to the service, so it may arrive after the cards
        // and is polled for.
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->pendingCount(), 1, 10000);

        rig.model->approve(1);
        // The POST reaching the service and the card changing are two moments, so each has its own
        // wait. Once the label reads "Requested" the buttons must be gone too.
        QTRY_COMPARE_WITH_TIMEOUT(rig.service.count(QStringLiteral("/Api/request/1/approve$"), "POST"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().at(0).statusLabel, QStringLiteral("Requested"), 10000);
        QCOMPARE(rig.model->requestCards().at(0).actions, int(SeerrCardActions::None));
    }

    // A refused or failed approve, decline or retry says so (in the snack
    // bar, through the screen's signal) in words, and leaves the card as it
    // was with its buttons.
    void failedActionsSaySo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // The expected texts are built from the same localizations the app uses, the reason placed
        // inside the action's sentence, so the rows check which message is chosen and not its
        // exact wording.
        const AppLocalizations l10n = currentAppLocalizations();
        QTest::newRow("approve, server error") << "approve" << 500 << l10n.requestApproveFailed(l10n.failureServerProblem());
        QTest::newRow("decline, not found") << "decline" << 404 << l10n.requestDeclineFailed(l10n.failureNotFound());
    }
    void failedActionsSaySo()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QString, expected);
        HubRig rig;
        // Only the action under test fails; nullopt leaves every other request to the rig's
        // answers, so the list still loads. The body is a page of markup, and the exact comparison
        // below proves that none of it reaches the user.
        rig.service.route = [action, status](const QString &key, const FakeRequest &) -> std::optional<std::pair<int, json>> {
            if (key == QStringLiteral("POST request/1/") + action)
                return std::pair<int, json>{status, json("<html><body><h1>Error</h1></body></html>")};
            return std::nullopt;
        };
        rig.open(0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().size(), 2, 10000);
        // The spy must exist before the action starts, as it records only signals emitted after it
        // is made.
        QSignalSpy failed(rig.model.get(), &SeerrRequestsScreenModel::actionFailed);
        if (action == QLatin1String("approve"))
            rig.model->approve(1);
        else
            rig.model->decline(1);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        TARVO_COMPARE_EQ(failed.at(0).at(0).toString(), expected);
        // Polled, so the test does not depend on the buttons being back at the very moment the
        // signal arrives.
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().at(0).actions, int(SeerrCardActions::ApproveDecline), 10000);
        QCOMPARE(rig.model->requestCards().at(0).statusLabel, QStringLiteral("Pending"));
    }

    // Coming back from a page opened over the hub refreshes the tab shown.
    void refreshOnReturn()
    {
        HubRig rig;
        rig.open(0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().size(), 2, 10000);
        // Taken after the first load has finished, so the one extra fetch can only come from the
        // page turning active again.
        const int before = rig.requestPages();
        rig.page.setActive(false);
        rig.page.setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.requestPages(), before + 1, 10000);
        QCOMPARE(rig.issuePages(), 0);
    }

    // One malformed request on the page shows the tab's error (with its
    // Retry), never an empty list.
    void malformedRequestShowsTheError()
    {
        HubRig rig;
        json page = rig.service.answers[QStringLiteral("GET request")];
        // Only the second request is broken, a string where a number belongs. The first is still
        // readable, yet no card may show, since a partial list would hide that something is
        // missing.
        page["results"][1]["status"] = "approved";
        rig.service.answers[QStringLiteral("GET request")] = page;
        rig.open(0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->requestsError().isEmpty(), 10000);
        // In words, not the record's own complaint ("SeerrRequest: ...").
        TARVO_COMPARE_EQ(rig.model->requestsError(), currentAppLocalizations().failureBadAnswer());
        QVERIFY(rig.model->requestCards().isEmpty());
        // The answer is mended before the retry, which would otherwise meet the same malformed
        // page.
        rig.service.answers[QStringLiteral("GET request")]["results"][1]["status"] = 2;
        rig.model->retry(0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().size(), 2, 10000);
        QVERIFY(rig.model->requestsError().isEmpty());
    }

    // A pull's refresh keeps the list while it runs and says so; a card
    // plays its entrance only the first time its id shows (requests and
    // issues apart), and none plays with reduced motion.
    void refreshKeepsTheListAndCardsEnterOnce()
    {
        HubRig rig;
        auto preferences = std::make_shared<UserPreferences>(*rig.store);
        // Must come before open(), because the model is built from these services there.
        rig.services->preferences = preferences;
        rig.open(0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->requestCards().size(), 2, 10000);
        QVERIFY(!rig.model->requestsRefreshing());
        // Holds the refresh's list request at the fake, so the refreshing state lasts until
        // releaseAll(). Without it the answer could arrive before the checks that the flag is set
        // and both cards are still there.
        const auto held = rig.service.http().hold("GET", QStringLiteral("/Api/request$"), 1);
        rig.model->refresh(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->requestsRefreshing(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        QCOMPARE(rig.model->requestCards().size(), 2);
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->requestsRefreshing(), 10000);

        // The arguments are the tab and the card's id. Id 1 plays once under tab 0, then not
        // again, yet still plays under tab 1, because each tab remembers its own ids.
        QVERIFY(rig.model->takeEntrance(0, 1));
        QVERIFY(!rig.model->takeEntrance(0, 1));
        QVERIFY(rig.model->takeEntrance(1, 1));
        QVERIFY(rig.model->takeEntrance(0, 2));
        // Awaited so that the preference is stored before the next checks. Ids 3 and 40 have not
        // been taken on their tabs, so the false results come from reduced motion and not from an
        // earlier entrance.
        awaitTask(preferences->set(UserPreferences::reducedMotion, true));
        QVERIFY(!rig.model->takeEntrance(0, 3));
        QVERIFY(!rig.model->takeEntrance(1, 40));
    }

    void gridFollowsWidth()
    {
        HubRig rig;
        rig.open(0);
        rig.model->setGridWidth(1000);
        QCOMPARE(rig.model->columns(), 5);
        QVERIFY(rig.model->tileLayout());
    }
};

TARVO_TEST_MAIN(TestSeerrRequestsScreen)
#include "test_seerr_requests_screen.moc"
