// An issue's thread as its dialog reads it from the requests hub's issues
// view model on the loopback fake: the issue fetched again when it opens,
// the comments' authors, what the user may do, sends (trimmed, one at a
// time), resolve, and delete.

#include "ui/screens/seerr/seerr_issue_thread.h"

#include "seerr_screen_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

json threadIssue(int status, json comments)
{
    return {{"id", 40}, {"issueType", 1}, {"status", status}, {"problemSeason", 2}, {"problemEpisode", 5},
            {"media", {{"id", 501}, {"tmdbId", 1001}, {"title", "Quiet <b>Harbour</b>"}}},
            {"createdBy", FakeSeerrService::user(9, 32)}, {"comments", comments}};
}

struct ThreadRig : SeerrScreenRig {
    RoutePage page{RoutePage::Data{}};
    std::unique_ptr<SeerrRequestsScreenModel> hub;
    json comments = json::array({{{"id", 1}, {"message", "No <b>sound</b>"}},
                                 {{"id", 2}, {"user", FakeSeerrService::user(3, 2)}, {"message", "Which file?"}},
                                 {{"id", 3}, {"message", "Lost author"}}});

    explicit ThreadRig(qint64 permissions = 2) : SeerrScreenRig(permissions)
    {
        service.answers[QStringLiteral("GET request")] = {{"results", json::array()}};
        service.answers[QStringLiteral("GET request/count")] = {{"total", 0}, {"pending", 0}};
        service.answers[QStringLiteral("GET issue/count")] = {{"total", 1}, {"open", 1}};
        // The list holds only the report; the issue itself the whole thread.
        service.answers[QStringLiteral("GET issue")] = {
            {"results", json::array({threadIssue(1, json::array({{{"id", 1}, {"message", "No <b>sound</b>"}}}))})}};
        service.answers[QStringLiteral("GET issue/40")] = threadIssue(1, comments);
        json answered = comments;
        answered.push_back({{"id", 4}, {"user", FakeSeerrService::user(7, permissions)}, {"message", "Fixed"}});
        service.answers[QStringLiteral("POST issue/40/comment")] = threadIssue(1, answered);
        service.answers[QStringLiteral("POST issue/40/resolved")] = threadIssue(2, comments);
        RoutePage::Data data;
        data.args = {{"initialTab", 1}};
        page.update(data);
        page.setActive(true);
        hub = std::make_unique<WithSeerrServices<SeerrRequestsScreenModel>>(services.get());
        hub->setRoute(&page);
        QTRY_VERIFY_WITH_TIMEOUT(!hub->initialising() && hub->issueCards().size() == 1, 10000);
    }
    std::unique_ptr<SeerrIssueThreadModel> thread()
    {
        auto t = std::make_unique<SeerrIssueThreadModel>();
        t->setHub(hub.get());
        t->setIssueId(40);
        return t;
    }
};

QStringList authors(const QVariantList &comments)
{
    QStringList out;
    for (const QVariant &c : comments)
        out << c.toMap().value("author").toString();
    return out;
}

} // namespace

class TestSeerrIssueThread : public QObject {
    Q_OBJECT

private slots:
    // Opening fetches the issue again; the first comment without a user is
    // the reporter's, a later one "Unknown".
    void thread()
    {
        ThreadRig rig;
        const auto thread = rig.thread();
        QVERIFY(thread->present());
        QTRY_COMPARE_WITH_TIMEOUT(thread->comments().size(), 3, 10000);
        QCOMPARE(thread->title(), QStringLiteral("Quiet <b>Harbour</b>"));
        QCOMPARE(thread->kindLine(), QStringLiteral("Video · S2 E5"));
        QVERIFY(thread->open());
        const QString reporter = thread->comments().at(0).toMap().value("author").toString();
        QVERIFY2(!reporter.isEmpty() && reporter != QLatin1String("Unknown"), qPrintable(reporter));
        QCOMPARE(authors(thread->comments()).at(2), QStringLiteral("Unknown"));
        QCOMPARE(thread->comments().at(0).toMap().value("message").toString(), QStringLiteral("No <b>sound</b>"));
        QVERIFY(thread->canResolve());
        QVERIFY(thread->canDelete());
    }

    // Only text is sent, trimmed and one send at a time; sent() after it.
    void send()
    {
        ThreadRig rig;
        const auto thread = rig.thread();
        QTRY_COMPARE_WITH_TIMEOUT(thread->comments().size(), 3, 10000);
        QSignalSpy sent(thread.get(), &SeerrIssueThreadModel::sent);
        QVERIFY(!thread->send(QStringLiteral("   ")));
        QVERIFY(thread->send(QStringLiteral("  Fixed \n")));
        QVERIFY(!thread->send(QStringLiteral("again")));
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 10000);
        QVERIFY(!thread->sending());
        QCOMPARE(thread->comments().size(), 4);
        const QList<FakeRequest> posts = rig.service.requests(QStringLiteral("/Api/issue/40/comment$"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(json::parse(posts.at(0).body.toStdString()).value("message", std::string()), std::string("Fixed"));
    }

    // Resolve goes to the service; Delete removes the issue from the list.
    void resolveAndDelete()
    {
        ThreadRig rig;
        const auto thread = rig.thread();
        QTRY_COMPARE_WITH_TIMEOUT(thread->comments().size(), 3, 10000);
        thread->toggleStatus();
        QVERIFY(thread->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!thread->open() && !thread->busy(), 10000);
        QCOMPARE(rig.service.count(QStringLiteral("/Api/issue/40/resolved$"), "POST"), 1);
        thread->deleteIssue();
        QTRY_VERIFY_WITH_TIMEOUT(!thread->present(), 10000);
        QCOMPARE(rig.service.count(QStringLiteral("/Api/issue/40$"), "DELETE"), 1);
    }

    // A user who may not manage issues and did not report this one may do nothing.
    void withoutRights()
    {
        ThreadRig rig(0);
        const auto thread = rig.thread();
        QTRY_COMPARE_WITH_TIMEOUT(thread->comments().size(), 3, 10000);
        QVERIFY(!thread->canResolve());
        QVERIFY(!thread->canDelete());
        thread->toggleStatus();
        QTest::qWait(50);
        QCOMPARE(rig.service.count(QStringLiteral("/Api/issue/40/resolved$")), 0);
    }
};

TARVO_TEST_MAIN(TestSeerrIssueThread)
#include "test_seerr_issue_thread.moc"
