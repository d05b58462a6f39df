// The issues tab's view model against the loopback fake of the plugin's
// proxy: who may resolve or delete, the filter sent, paging, the summaries
// of issues without a title, the actions and the badge count, and an older
// load answering last.

#include "data/viewmodels/seerr_issues_view_model.h"

#include "fakes/await_task.h"
#include "seerr_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Feeds a real view model from scripted pages. A test fills the pages, calls load and compares the
// model's state with the requests the fake has counted; pages may be changed between two loads.
struct IssuesRig : SignedInSeerr {
    std::unique_ptr<SeerrIssuesViewModel> model;
    // Pages of "GET issue" by the asked offset.
    std::map<int, json> pages;

    // The signed-in user has id 7, the same as the default creator in seerrIssueJson, so issues
    // are the user's own unless a test says otherwise. The default mask 2 is the administrator's.
    explicit IssuesRig(qint64 permissions = 2)
    {
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, permissions);
        service.answers[QStringLiteral("GET issue/count")] = {{"total", 3}, {"open", 2}};
        // Handles the issue list alone; for other keys it returns nothing, which leaves them to
        // the answers set by key, such as the counts above.
        service.route = [this](const QString &key, const FakeRequest &r) -> std::optional<std::pair<int, json>> {
            if (key != QStringLiteral("GET issue"))
                return std::nullopt;
            // A request without an offset counts as one for the first page.
            const int skip = r.queryValue(QStringLiteral("skip")).value_or(QStringLiteral("0")).toInt();
            const auto page = pages.find(skip);
            // An offset without a scripted page is a successful empty page, not a failure.
            if (page == pages.end())
                return std::pair<int, json>{200, json{{"results", json::array()}}};
            // A page with a "status" at its top level is sent as a 500 with that body. The status
            // inside an issue does not matter here, as it lies deeper, under "results".
            return std::pair<int, json>{page->second.contains("status") ? 500 : 200, page->second};
        };
        model = std::make_unique<SeerrIssuesViewModel>(repo);
    }
    void load() { awaitTask(model->load()); }
    // Gives the ids in the order the model holds them, so a comparison checks order as well as
    // content.
    QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const SeerrIssue &issue : model->state().issues)
            out << issue.id;
        return out;
    }
    // The pattern ends at "issue", which keeps the count request and the requests on a single
    // issue out of this number.
    int pageReads() const { return service.count(QStringLiteral("/Api/issue$"), "GET"); }
    int countReads() const { return service.count(QStringLiteral("/Api/issue/count$"), "GET"); }
    // Needs at least one page read before it, because constLast must not be called on an empty
    // list.
    FakeRequest lastPage() const { return service.requests(QStringLiteral("/Api/issue$")).constLast(); }
};

// Builds an issue as the service sends it. Without a creator the "createdBy" field is left out
// altogether. Without media of its own the issue gets a complete one with title and poster, so
// issue 2 has media 502 and tmdbId 1002 and needs no summary.
json seerrIssueJson(qint64 id, int status = 1, std::optional<qint64> creator = 7, int comments = 0, json media = nullptr)
{
    json issue = {{"id", id}, {"issueType", 1}, {"status", status}};
    if (creator)
        issue["createdBy"] = FakeSeerrService::user(*creator, 32);
    json thread = json::array();
    // Ids start at ten times the issue's id: issue 2 with two comments has 20 and 21. Up to ten
    // comments stay distinct between issues.
    for (int i = 0; i < comments; ++i)
        thread.push_back({{"id", id * 10 + i}, {"message", "m"}});
    issue["comments"] = thread;
    if (media.is_null())
        media = {{"id", id + 500}, {"mediaType", "movie"}, {"tmdbId", id + 1000}, {"title", "T"}, {"posterPath", "/p.jpg"}};
    issue["media"] = media;
    return issue;
}

// Issues with consecutive ids: first 19 and count 20 give 19 to 38.
json seerrIssueRun(qint64 first, int count)
{
    json results = json::array();
    for (int i = 0; i < count; ++i)
        results.push_back(seerrIssueJson(first + i));
    return results;
}

// Goes through the real parser, so the permission checks see an issue with the same fields as a
// loaded one.
SeerrIssue seerrIssue(std::optional<qint64> creator, int comments)
{
    return SeerrIssue::fromJson(seerrIssueJson(1, 1, creator, comments));
}

} // namespace

class TestSeerrIssuesViewModel : public QObject {
    Q_OBJECT

private slots:
    // The rows pin these rules: a creator may resolve, and may delete while the issue has at most
    // one comment; an administrator or issue manager may do both regardless of creator and
    // comments; the right to view issues adds nothing for someone else's.
    void permissions_data()
    {
        QTest::addColumn<qint64>("mask");
        QTest::addColumn<std::optional<qint64>>("creator");
        QTest::addColumn<int>("comments");
        QTest::addColumn<bool>("resolve");
        QTest::addColumn<bool>("remove");
        // 7 is the id the rig signs in with, so "own" matches the current user; "nobody" stays
        // empty and yields an issue without a creator.
        const std::optional<qint64> own = 7, other = 9, nobody;
        QTest::newRow("creator, no comment") << qint64(32) << own << 0 << true << true;
        QTest::newRow("creator, one comment") << qint64(32) << own << 1 << true << true;
        QTest::newRow("creator, two comments") << qint64(32) << own << 2 << true << false;
        QTest::newRow("someone else's") << qint64(32) << other << 0 << false << false;
        QTest::newRow("administrator, anyone's") << qint64(2) << other << 5 << true << true;
        QTest::newRow("issue manager, anyone's") << qint64(1048576) << other << 5 << true << true;
        QTest::newRow("no creator, user") << qint64(32) << nobody << 0 << false << false;
        QTest::newRow("no creator, manager") << qint64(1048576) << nobody << 0 << true << true;
        QTest::newRow("viewer, own") << qint64(2097152) << own << 0 << true << true;
        QTest::newRow("viewer, someone else's") << qint64(2097152) << other << 0 << false << false;
    }
    void permissions()
    {
        QFETCH(qint64, mask);
        QFETCH(std::optional<qint64>, creator);
        QFETCH(int, comments);
        QFETCH(bool, resolve);
        QFETCH(bool, remove);
        IssuesRig rig(mask);
        const SeerrIssue issue = seerrIssue(creator, comments);
        // Before the first load the model knows no user, and both answers must be no even for an
        // administrator.
        QVERIFY(!rig.model->canResolve(issue)); // no user yet
        QVERIFY(!rig.model->canDelete(issue));
        rig.load();
        QCOMPARE(rig.model->canResolve(issue), resolve);
        QCOMPARE(rig.model->canDelete(issue), remove);
    }

    // Counts only for those who may view every issue (viewers included);
    // loadCounts alone learns the user.
    void counts_data()
    {
        QTest::addColumn<qint64>("mask");
        QTest::addColumn<bool>("counted");
        QTest::newRow("viewer") << qint64(2097152) << true;
        QTest::newRow("administrator") << qint64(2) << true;
        QTest::newRow("user") << qint64(32) << false;
    }
    void counts()
    {
        QFETCH(qint64, mask);
        QFETCH(bool, counted);
        IssuesRig rig(mask);
        // No page is loaded before or after, so the user found in the state can come only from
        // this call.
        awaitTask(rig.model->loadCounts());
        QVERIFY(rig.model->state().currentUser);
        // Without the right to view issues the counts stay unset rather than zero.
        QCOMPARE(rig.model->state().counts.has_value(), counted);
        QCOMPARE(rig.pageReads(), 0);
        if (counted)
            QCOMPARE(rig.model->state().counts->open, qint64(2));
    }

    // Open first; all sends no filter; the same filter does not reload.
    void filters()
    {
        IssuesRig rig;
        rig.pages[0] = json{{"results", seerrIssueRun(1, 2)}};
        rig.load();
        QCOMPARE(rig.model->state().filter, SeerrIssueFilter::open);
        QCOMPARE(rig.lastPage().queryValue(QStringLiteral("filter")), std::optional<QString>(QStringLiteral("open")));
        QCOMPARE(rig.lastPage().queryValue(QStringLiteral("take")), std::optional<QString>(QStringLiteral("20")));
        // The count is kept so that the next steps can tell a reload from a call that did nothing.
        const int reads = rig.pageReads();
        awaitTask(rig.model->setFilter(SeerrIssueFilter::open));
        QCOMPARE(rig.pageReads(), reads);
        awaitTask(rig.model->setFilter(SeerrIssueFilter::all));
        QCOMPARE(rig.pageReads(), reads + 1);
        // For "all" the parameter is missing from the request, not sent with an empty value.
        QVERIFY(!rig.lastPage().queryValue(QStringLiteral("filter")));
        awaitTask(rig.model->setFilter(SeerrIssueFilter::resolved));
        QCOMPARE(rig.lastPage().queryValue(QStringLiteral("filter")), std::optional<QString>(QStringLiteral("resolved")));
        QCOMPARE(seerrIssueFilterText(SeerrIssueFilter::resolved), QStringLiteral("SeerrIssueFilter.resolved"));
    }

    // With a total, the number held is compared with it: 5 of 6 leaves more, while 20 of 20 does
    // not although the page is full. Without one, a full page of 20 is taken to mean that more
    // follow, and 19 that the end is reached.
    void paging_data()
    {
        QTest::addColumn<int>("returned");
        QTest::addColumn<std::optional<int>>("total");
        QTest::addColumn<bool>("more");
        QTest::newRow("20 without page information") << 20 << std::optional<int>() << true;
        QTest::newRow("19 without page information") << 19 << std::optional<int>() << false;
        QTest::newRow("total above") << 5 << std::optional<int>(6) << true;
        QTest::newRow("total reached") << 20 << std::optional<int>(20) << false;
    }
    void paging()
    {
        QFETCH(int, returned);
        QFETCH(std::optional<int>, total);
        QFETCH(bool, more);
        IssuesRig rig;
        json page = {{"results", seerrIssueRun(1, returned)}};
        // Here "results" is the total over the pages. "pages" stays 1 even in the row with 5 of 6,
        // so a true hasMore there has to come from the total.
        if (total)
            page["pageInfo"] = {{"pages", 1}, {"pageSize", 20}, {"results", *total}, {"page", 1}};
        rig.pages[0] = page;
        rig.load();
        QCOMPARE(rig.model->state().hasMore, more);
    }

    // The next page starts at the count held and drops issues already held;
    // a failing page stops paging without an error; a failing first page keeps
    // the error.
    void nextPagesAndFailures()
    {
        IssuesRig rig;
        rig.pages[0] = json{{"results", seerrIssueRun(1, 20)}};
        // Starts at 19, so issues 19 and 20 come a second time: 20 held plus 20 received less 2
        // duplicates makes 38.
        rig.pages[20] = json{{"results", seerrIssueRun(19, 20)}};
        rig.load();
        awaitTask(rig.model->loadMore());
        QCOMPARE(rig.ids().size(), 38);
        // The second page was full as received, and that counts, although just 18 of its issues
        // were new.
        QVERIFY(rig.model->state().hasMore);
        // Keyed by 38, the number held after the duplicates were dropped; a request at another
        // offset would get the rig's empty page instead of this failure.
        rig.pages[38] = json{{"status", 500}, {"message", "down"}};
        awaitTask(rig.model->loadMore());
        QVERIFY(!rig.model->state().hasMore);
        QVERIFY(!rig.model->state().error);

        // A refresh asks for offset 0 again, so the failure has to replace the first page.
        rig.pages[0] = json{{"status", 500}, {"message", "down"}};
        awaitTask(rig.model->refresh());
        QVERIFY(rig.model->state().error);
        QVERIFY(!rig.model->state().isRefreshing);
        QCOMPARE(rig.ids().size(), 38); // a refresh keeps the list it showed
    }

    // Issues without a title or poster get the title's summary, under
    // "movie" when their media names no kind.
    void summaries()
    {
        IssuesRig rig;
        rig.service.answers[QStringLiteral("GET movie/1001")] = FakeSeerrService::movieDetails(1001, "Heat", "");
        // The first issue's media has an id and a tmdbId but no kind, title or poster; the second
        // gets the complete media of the helper.
        rig.pages[0] = json{{"results", json::array({seerrIssueJson(1, 1, 7, 0, json{{"id", 501}, {"tmdbId", 1001}}),
                                                     seerrIssueJson(2)})}};
        rig.load();
        // The summary may come after the load itself has ended, so the test waits for it.
        QTRY_VERIFY(rig.model->state().summaryFor(rig.model->state().issues.front()));
        QCOMPARE(rig.model->state().summaryFor(rig.model->state().issues.front())->title, QStringLiteral("Heat"));
        // One request for the film and none for a series: a missing kind is not tried both ways.
        QCOMPARE(rig.service.count(QStringLiteral("/Api/movie/1001$")), 1);
        QCOMPARE(rig.service.count(QStringLiteral("/Api/tv/")), 0);
        QVERIFY(!rig.model->state().summaryFor(rig.model->state().issues.back()));
    }

    // Resolving patches the issue, forgets the badge count and reloads the
    // counts; a comment does neither; a failing action changes only the marker.
    void statusAndComments()
    {
        IssuesRig rig;
        rig.pages[0] = json{{"results", seerrIssueRun(1, 2)}};
        rig.load();
        // Fills the repository's cached badge count first. Later calls then show by the request
        // count whether the cache was kept or forgotten.
        awaitTask(rig.repo->getActionableBadgeCount());
        const int badgeReads = rig.service.count(QStringLiteral("/Api/request/count$"));
        const int counts = rig.countReads();

        // The service answers with the whole issue, now with one comment, and the model takes its
        // new state from that answer.
        rig.service.answers[QStringLiteral("POST issue/2/comment")] = seerrIssueJson(2, 1, 7, 1);
        awaitTask(rig.model->addComment(2, QStringLiteral("Still broken")));
        QCOMPARE(rig.model->state().issues.at(1).comments.size(), std::size_t(1));
        QCOMPARE(rig.countReads(), counts);
        awaitTask(rig.repo->getActionableBadgeCount());
        QCOMPARE(rig.service.count(QStringLiteral("/Api/request/count$")), badgeReads); // still cached

        rig.service.answers[QStringLiteral("POST issue/2/resolved")] = seerrIssueJson(2, 2, 7, 1);
        // Not awaited at once, because the marker exists only while the action runs: it must be
        // set as soon as the call returns and be gone when the task ends.
        auto resolving = rig.model->resolveIssue(2);
        QCOMPARE(rig.model->state().actioningIssueId, std::optional<qint64>(2));
        awaitTask(std::move(resolving));
        QVERIFY(!rig.model->state().actioningIssueId);
        QCOMPARE(rig.model->state().issues.at(1).status, qint64(2));
        QCOMPARE(rig.countReads(), counts + 1);
        awaitTask(rig.repo->getActionableBadgeCount());
        QCOMPARE(rig.service.count(QStringLiteral("/Api/request/count$")), badgeReads + 1); // asked again

        rig.service.failures[QStringLiteral("POST issue/1/open")] = {500, json{{"message", "no"}}};
        awaitTask(rig.model->reopenIssue(1));
        QVERIFY(!rig.model->state().actioningIssueId);
        QCOMPARE(rig.model->state().issues.at(0).status, qint64(1));
        QVERIFY(!rig.model->state().error);

        // The details replace the entry in the list: issue 1 goes from no comments to three.
        rig.service.answers[QStringLiteral("GET issue/1")] = seerrIssueJson(1, 1, 7, 3);
        awaitTask(rig.model->loadIssueDetails(1));
        QCOMPARE(rig.model->state().issues.at(0).comments.size(), std::size_t(3));
    }

    // Deleting the last issue leaves an empty list and hasMore as it was; a
    // failing delete keeps the issue.
    void deletion()
    {
        IssuesRig rig;
        // One issue held against a total of 5 makes hasMore true, which the end of the test relies
        // on.
        rig.pages[0] = json{{"results", seerrIssueRun(1, 1)}, {"pageInfo", {{"pages", 1}, {"pageSize", 20}, {"results", 5}, {"page", 1}}}};
        rig.load();
        QVERIFY(rig.model->state().hasMore);
        rig.service.failures[QStringLiteral("DELETE issue/1")] = {403, json{{"message", "no"}}};
        awaitTask(rig.model->deleteIssue(1));
        QCOMPARE(rig.ids(), QList<qint64>{1});
        rig.service.failures.clear();
        // Taken after the refused delete, so the one extra read below belongs to the successful
        // one.
        const int counts = rig.countReads();
        awaitTask(rig.model->deleteIssue(1));
        // Both attempts reached the service, the refused one and the accepted one.
        QCOMPARE(rig.service.count(QStringLiteral("/Api/issue/1$"), "DELETE"), 2);
        QVERIFY(rig.ids().isEmpty());
        QVERIFY(rig.model->state().hasMore);
        QVERIFY(!rig.model->state().actioningIssueId);
        QCOMPARE(rig.countReads(), counts + 1);
    }

    // An older load's page that answers after a newer load's is dropped.
    void overlappingLoads()
    {
        IssuesRig rig;
        rig.pages[0] = json{{"results", seerrIssueRun(1, 2)}};
        rig.load();
        // Holds back one page request, so that the older load can be kept waiting while the
        // refresh is answered.
        const auto held = rig.service.http().hold("GET", QStringLiteral("/Api/issue$"), 1);
        auto older = rig.model->load();
        // The older request must have arrived before the refresh starts; otherwise the refresh
        // could be the one held, and the order under test would be reversed.
        QTRY_COMPARE(held->arrived(), 1);
        rig.pages[0] = json{{"results", seerrIssueRun(7, 1)}};
        awaitTask(rig.model->refresh());
        QCOMPARE(rig.ids(), QList<qint64>{7});
        // The older load now gets its answer and runs to its end, and the list must still be the
        // one from the refresh.
        held->releaseAll();
        awaitTask(std::move(older));
        QCOMPARE(rig.ids(), QList<qint64>{7});
    }
};

TARVO_TEST_MAIN(TestSeerrIssuesViewModel)
#include "test_seerr_issues_view_model.moc"
