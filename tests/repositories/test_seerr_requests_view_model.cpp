// The requests tab's view model against the loopback fake of the plugin's
// proxy, on the fake clock: which declined requests show, the restored
// filter, paging, polling while a request downloads, and the actions.

#include "data/viewmodels/seerr_requests_view_model.h"
#include "preference/seerr_preferences.h"

#include "fakes/await_task.h"
#include "seerr_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// A signed-in fixture with the view model on top. The fake looks into pages at each request, so a
// test can change what the next load, poll or further page receives.
struct RequestsRig : SignedInSeerr {
    std::shared_ptr<SeerrPreferences> preferences;
    std::unique_ptr<SeerrRequestsViewModel> model;
    // Pages of "GET request" by the asked offset.
    std::map<int, json> pages;

    // The permissions have to be given here, so that the account answer is in place before the
    // model exists. The route keeps a pointer to this rig, so the rig must stay where it was
    // built.
    explicit RequestsRig(qint64 permissions = 2)
    {
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, permissions);
        service.answers[QStringLiteral("GET request/count")] = {{"total", 3}, {"pending", 2}};
        // Returning nullopt leaves a key to the answers and failures set on the fake; only the
        // list of requests is served from pages.
        service.route = [this](const QString &key, const FakeRequest &r) -> std::optional<std::pair<int, json>> {
            if (key != QStringLiteral("GET request"))
                return std::nullopt;
            const int skip = r.queryValue(QStringLiteral("skip")).value_or(QStringLiteral("0")).toInt();
            const auto page = pages.find(skip);
            // An offset without a page answers 200 with no results, like reading past the end.
            if (page == pages.end())
                return std::pair<int, json>{200, json{{"results", json::array()}}};
            // A top-level "status" marks a page as a failure: {"status": 500, "message": "down"}
            // is sent with code 500. Pages made by seerrRequestPage have no such key at that
            // level.
            return std::pair<int, json>{page->second.contains("status") ? 500 : 200, page->second};
        };
        preferences = std::make_shared<SeerrPreferences>(*store, [] { return QStringLiteral("u1"); });
        model = std::make_unique<SeerrRequestsViewModel>(SeerrRequestsViewModel::Collaborators{repo, preferences, clock});
    }
    void load() { awaitTask(model->load()); }
    QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const SeerrRequest &r : model->state().requests)
            out << r.id;
        return out;
    }
    // The pattern ends at "request", so reads of the counts or of a single request are not
    // included.
    int pageReads() const { return service.count(QStringLiteral("/Api/request$"), "GET"); }
};

// Without media the request gets a complete one whose ids follow from its own: request 1 has media
// 501 and title 1001. As title and poster are present, such a request needs no summary.
json seerrRequestJson(qint64 id, int status, const QString &updatedAt = {}, json media = nullptr)
{
    json request = {{"id", id}, {"status", status}, {"type", "movie"}};
    if (!updatedAt.isEmpty())
        request["updatedAt"] = updatedAt.toStdString();
    if (media.is_null())
        media = {{"id", id + 500}, {"tmdbId", id + 1000}, {"title", "T"}, {"posterPath", "/p.jpg"}, {"status", 2}};
    request["media"] = media;
    return request;
}

// Without a total the page information is left out entirely, which makes the model judge by the
// length of the page.
json seerrRequestPage(const json &results, std::optional<int> total = std::nullopt)
{
    json page = {{"results", results}};
    if (total)
        page["pageInfo"] = {{"pages", 1}, {"pageSize", 20}, {"results", *total}, {"page", 1}};
    return page;
}

// Ids run from first to first + count - 1: (19, 20) gives 19 to 38.
json seerrRequestRun(qint64 first, int count)
{
    json results = json::array();
    for (int i = 0; i < count; ++i)
        results.push_back(seerrRequestJson(first + i, 2));
    return results;
}

} // namespace

// Tests await the tasks they start themselves. QTRY checks are for work the model does on its own,
// such as a poll or a summary, where the test holds no task.
class TestSeerrRequestsViewModel : public QObject {
    Q_OBJECT

private slots:
    // A declined request changed more than 3 whole days ago is hidden under
    // "all" only; one without a readable date stays.
    void declinedRequests_data()
    {
        QTest::addColumn<QString>("filter"); // stored
        QTest::addColumn<QList<qint64>>("shown");
        // Request 1 is 4 whole days old and hidden. Request 2, at 3 days and 23 hours, counts as 3
        // whole days and stays.
        QTest::newRow("all") << "all" << QList<qint64>{2, 3, 4};
        QTest::newRow("pending") << "pending" << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("failed") << "failed" << QList<qint64>{1, 2, 3, 4};
    }
    void declinedRequests()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, shown);
        RequestsRig rig;
        // Stored before the load, because the load is what restores it.
        awaitTask(rig.preferences->setRequestsFilter(filter));
        const QDateTime now = rig.clock->now().toUTC();
        // Ages are counted from the fake clock, which the model shares, so the result does not
        // depend on the day the test runs.
        const auto ago = [&now](qint64 minutes) { return now.addSecs(-minutes * 60).toString(Qt::ISODateWithMs); };
        // Status 3 means declined. Request 4 has status 1 and stays although it is 30 days old,
        // since age hides declined requests only.
        rig.pages[0] = seerrRequestPage(json::array({seerrRequestJson(1, 3, ago(4 * 24 * 60)),
                                                     seerrRequestJson(2, 3, ago(3 * 24 * 60 + 23 * 60)),
                                                     seerrRequestJson(3, 3, QStringLiteral("not a date")),
                                                     seerrRequestJson(4, 1, ago(30 * 24 * 60))}));
        rig.load();
        QCOMPARE(rig.ids(), shown);
        QVERIFY(!rig.model->state().error);
    }

    // The stored filter wins; without one a manager starts on pending.
    void restoredFilter_data()
    {
        QTest::addColumn<qint64>("permissions");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked"); // "" for no filter
        QTest::newRow("manager, nothing stored") << qint64(16) << QString() << "pending";
        QTest::newRow("admin, nothing stored") << qint64(2) << QString() << "pending";
        QTest::newRow("user, nothing stored") << qint64(32) << QString() << "";
        QTest::newRow("stored wins") << qint64(16) << "approved" << "approved";
        // A stored name that matches no filter is treated like an empty one, so the manager starts
        // on pending.
        QTest::newRow("unknown name") << qint64(16) << "bogus" << "pending";
    }
    void restoredFilter()
    {
        QFETCH(qint64, permissions);
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        RequestsRig rig(permissions);
        // Rows without a stored filter skip the write, so the preference is really unset and not
        // merely empty.
        if (!stored.isEmpty())
            awaitTask(rig.preferences->setRequestsFilter(stored));
        rig.load();
        QCOMPARE(rig.model->state().error, nullptr);
        const FakeRequest page = rig.service.requests(QStringLiteral("/Api/request$")).constLast();
        // A query without a filter reads as an empty text, which is what the row for the plain
        // user expects.
        QCOMPARE(page.queryValue(QStringLiteral("filter")).value_or(QString()), asked);
        // Users who see only their own requests ask for theirs, and no counts.
        const bool own = permissions == 32;
        QCOMPARE(page.queryValue(QStringLiteral("requestedBy")).has_value(), own);
        QCOMPARE(rig.model->state().counts.has_value(), !own);
        // Holds for "bogus" too: the unusable name stays stored although another filter is in
        // effect.
        QCOMPARE(rig.preferences->requestsFilter(), stored); // the default is not written back
    }

    void paging_data()
    {
        QTest::addColumn<int>("returned");
        QTest::addColumn<std::optional<int>>("total");
        QTest::addColumn<bool>("more");
        // With no total to go by, a full page of 20 suggests that more follow and a shorter one is
        // taken as the last.
        QTest::newRow("20 without page information") << 20 << std::optional<int>() << true;
        QTest::newRow("19 without page information") << 19 << std::optional<int>() << false;
        // A total takes precedence over the length: 5 held of 6 leaves more, while 20 of 20 leaves
        // none although the page is full.
        QTest::newRow("total above") << 5 << std::optional<int>(6) << true;
        QTest::newRow("total reached") << 20 << std::optional<int>(20) << false;
    }
    void paging()
    {
        QFETCH(int, returned);
        QFETCH(std::optional<int>, total);
        QFETCH(bool, more);
        RequestsRig rig;
        rig.pages[0] = seerrRequestPage(seerrRequestRun(1, returned), total);
        rig.load();
        QCOMPARE(rig.model->state().hasMore, more);
    }

    // The next page starts at the count held; requests already held are
    // dropped by id; a failing page stops paging without an error.
    void nextPages()
    {
        RequestsRig rig;
        rig.pages[0] = seerrRequestPage(seerrRequestRun(1, 20));
        // The second page brings 19 to 38. With 19 and 20 dropped, 18 are new, so 38 are held.
        // There is still more to come, because the page itself was a full 20.
        rig.pages[20] = seerrRequestPage(seerrRequestRun(19, 20)); // 19 and 20 again
        rig.load();
        awaitTask(rig.model->loadMore());
        QCOMPARE(rig.ids().size(), 38);
        QCOMPARE(rig.ids().last(), qint64(38));
        QVERIFY(rig.model->state().hasMore);
        // The offset is 38, the number held, and not 40. A model counting pages would miss this
        // entry and get an empty answer.
        rig.pages[38] = json{{"status", 500}, {"message", "down"}};
        awaitTask(rig.model->loadMore());
        QVERIFY(!rig.model->state().hasMore);
        QVERIFY(!rig.model->state().isLoadingMore);
        QVERIFY(!rig.model->state().error);
        const int reads = rig.pageReads();
        awaitTask(rig.model->loadMore()); // no more pages: nothing asked
        QCOMPARE(rig.pageReads(), reads);
    }

    // A listed download is polled every 15 s; the timer stops with the last one.
    void downloadPolling()
    {
        RequestsRig rig;
        // Half of the download is left. This makes request 1 the only one of the two that calls
        // for polling.
        const json downloading = {{"id", 501}, {"tmdbId", 1001}, {"title", "T"}, {"posterPath", "/p"}, {"status", 3},
                                  {"downloadStatus", json::array({{{"size", 100}, {"sizeLeft", 50}}})}};
        rig.pages[0] = seerrRequestPage(json::array({seerrRequestJson(1, 2, {}, downloading), seerrRequestJson(2, 2)}));
        rig.load();
        QVERIFY(rig.model->isPolling());
        const int reads = rig.pageReads();
        // The polled page lists request 1 alone, now with status 5 and no download. The model
        // updates it in place and keeps request 2, which the answer does not mention.
        rig.pages[0] = seerrRequestPage(json::array({seerrRequestJson(1, 5)}));
        // Advancing the fake clock only triggers the poll; its request and answer still need the
        // event loop, hence the QTRY checks.
        rig.clock->advance(15s);
        QTRY_COMPARE(rig.pageReads(), reads + 1);
        QTRY_VERIFY(!rig.model->isPolling());
        QCOMPARE(rig.model->state().requests.front().status, qint64(5));
        QCOMPARE(rig.ids(), (QList<qint64>{1, 2}));

        // The counterpart: with no download listed, the timer is never started by the load.
        RequestsRig idle;
        idle.pages[0] = seerrRequestPage(seerrRequestRun(1, 2));
        idle.load();
        QVERIFY(!idle.model->isPolling());
    }

    // An action patches its request and reloads the counts; a failing one
    // changes nothing but the marker.
    void actions()
    {
        RequestsRig rig;
        rig.pages[0] = seerrRequestPage(seerrRequestRun(1, 2));
        rig.load();
        const int countReads = rig.service.count(QStringLiteral("/Api/request/count$"));
        rig.service.answers[QStringLiteral("GET request/2")] = seerrRequestJson(2, 2);
        // Read by itself, request 2 now has status 3, while the listed page still gives 2. The
        // list can therefore show 3 only through the action.
        rig.service.answers[QStringLiteral("GET request/2")]["status"] = 3;
        awaitTask(rig.model->declineRequest(2));
        QCOMPARE(rig.service.count(QStringLiteral("/Api/request/2/decline$"), "POST"), 1);
        QCOMPARE(rig.model->state().requests.at(1).status, qint64(3));
        QVERIFY(!rig.model->state().actioningRequestId);
        QCOMPARE(rig.service.count(QStringLiteral("/Api/request/count$")), countReads + 1);

        rig.service.failures[QStringLiteral("POST request/1/approve")] = {500, json{{"message", "no"}}};
        auto approving = rig.model->approveRequest(1);
        // Checked before the event loop runs again, so the marker has to be set before the action
        // first suspends.
        QCOMPARE(rig.model->state().actioningRequestId, std::optional<qint64>(1));
        awaitTask(std::move(approving));
        QVERIFY(!rig.model->state().actioningRequestId);
        // After the failure the request keeps status 2, the marker is gone and the counts are not
        // read again.
        QCOMPARE(rig.model->state().requests.at(0).status, qint64(2));
        QCOMPARE(rig.service.count(QStringLiteral("/Api/request/count$")), countReads + 1);
    }

    // Requests whose media lacks a title or poster get the title's summary.
    void summaries()
    {
        RequestsRig rig;
        rig.service.answers[QStringLiteral("GET movie/1001")] = FakeSeerrService::movieDetails(1001, "Heat", "");
        // Request 1 has neither title nor poster and must be looked up under its tmdbId 1001;
        // request 2 has both.
        rig.pages[0] = seerrRequestPage(
            json::array({seerrRequestJson(1, 2, {}, json{{"id", 501}, {"tmdbId", 1001}, {"status", 2}}), seerrRequestJson(2, 2)}));
        rig.load();
        // The summary can arrive after the load has finished, so awaiting the load is not enough.
        QTRY_VERIFY(rig.model->state().summaryFor(rig.model->state().requests.front()));
        QCOMPARE(rig.model->state().summaryFor(rig.model->state().requests.front())->title, QStringLiteral("Heat"));
        QVERIFY(!rig.model->state().summaryFor(rig.model->state().requests.back()));
        // A single movie read in all shows that request 2 was not looked up.
        QCOMPARE(rig.service.count(QStringLiteral("/Api/movie/")), 1);
    }

    void sortAndFilterChanges()
    {
        RequestsRig rig;
        rig.pages[0] = seerrRequestPage(seerrRequestRun(1, 2));
        rig.load();
        const int reads = rig.pageReads();
        // This is the sort already in effect, so choosing it again must not read the page.
        const QString same = QStringLiteral("added");
        awaitTask(rig.model->setSort(same));
        QCOMPARE(rig.pageReads(), reads);
        const QString modified = QStringLiteral("modified");
        awaitTask(rig.model->setSort(modified));
        QCOMPARE(rig.pageReads(), reads + 1);
        QCOMPARE(rig.service.requests(QStringLiteral("/Api/request$")).constLast().queryValue(QStringLiteral("sort")),
                 std::optional<QString>(modified));
        // A change of filter is stored for the user and reads the list anew, which makes two reads
        // since the first load.
        awaitTask(rig.model->setFilter(SeerrRequestFilter::failed));
        QCOMPARE(rig.preferences->requestsFilter(), QStringLiteral("failed"));
        QCOMPARE(rig.model->state().filter, SeerrRequestFilter::failed);
        QCOMPARE(rig.pageReads(), reads + 2);
    }

    // An older load's page that answers after a newer load's is dropped.
    void overlappingLoads()
    {
        RequestsRig rig;
        rig.pages[0] = seerrRequestPage(seerrRequestRun(1, 2));
        rig.load();
        // Holds back the answer to the next page request, which has to be the older load's.
        const auto held = rig.service.http().hold("GET", QStringLiteral("/Api/request$"), 1);
        auto older = rig.model->load();
        // The older request must have arrived before the refresh starts; otherwise the refresh
        // could be the one that is held.
        QTRY_COMPARE(held->arrived(), 1);
        rig.pages[0] = seerrRequestPage(seerrRequestRun(7, 1));
        awaitTask(rig.model->refresh());
        QCOMPARE(rig.ids(), QList<qint64>{7});
        // Only now does the older load get its answer. It is awaited to its end, so that a late
        // overwrite of the list would show in the last check.
        held->releaseAll();
        awaitTask(std::move(older));
        QCOMPARE(rig.ids(), QList<qint64>{7});
    }
};

TARVO_TEST_MAIN(TestSeerrRequestsViewModel)
#include "test_seerr_requests_view_model.moc"
