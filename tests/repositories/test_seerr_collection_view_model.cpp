// The request service's collection and person pages against the loopback
// fake of the plugin's proxy: which films are shown, available and still
// requestable, a request run's outcome, and a person's rows.

#include "data/viewmodels/seerr_collection_view_model.h"

#include "fakes/await_task.h"
#include "seerr_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Without a status the part carries no mediaInfo at all, and status4k is then ignored, since it is
// only written inside mediaInfo. The media id differs from the film's id so the two cannot be
// mixed up unnoticed: seerrPart(3, 2) gives id 3, tmdbId 3 and media id 103.
json seerrPart(qint64 id, std::optional<int> status, std::optional<int> status4k = std::nullopt)
{
    json part = FakeSeerrService::discoverEntry(id, "movie", "Part " + std::to_string(id));
    if (status) {
        part["mediaInfo"] = {{"id", id + 100}, {"tmdbId", id}, {"status", *status}};
        if (status4k)
            part["mediaInfo"]["status4k"] = *status4k;
    }
    return part;
}

// The answers are in place before the model is built. As a member of the derived struct, the model
// is destroyed before the base's service and repo, which it works on.
struct CollectionRig : SignedInSeerr {
    std::unique_ptr<SeerrCollectionViewModel> model;

    CollectionRig()
    {
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 2);
        service.answers[QStringLiteral("GET user/7/quota")] = {{"movie", {{"limit", 5}, {"used", 1}, {"remaining", 4}}}};
        service.answers[QStringLiteral("GET collection/10")] = {
            {"id", 10},
            {"name", "Saga"},
            {"parts", json::array({seerrPart(1, 5), seerrPart(2, 4), seerrPart(3, 2), seerrPart(4, 6), seerrPart(5, std::nullopt),
                                   seerrPart(6, 7), seerrPart(7, 5, 1)})}};
        service.answers[QStringLiteral("POST request")] = {{"id", 1}, {"status", 1}, {"type", "movie"}};
        model = std::make_unique<SeerrCollectionViewModel>(repo, 10);
    }
    // Keeps the order of the items, so one comparison checks both which films are listed and how
    // they are sorted.
    static QList<qint64> ids(const std::vector<SeerrDiscoverItem> &items)
    {
        QList<qint64> out;
        for (const SeerrDiscoverItem &item : items)
            out << item.id;
        return out;
    }
    // Counts every request that reached the service, refused ones included. The closing $ keeps
    // longer paths out of the count.
    int requestsSent() const { return service.count(QStringLiteral("/Api/request$"), "POST"); }
};

} // namespace

class TestSeerrCollectionViewModel : public QObject {
    Q_OBJECT

private slots:
    void parts()
    {
        CollectionRig rig;
        awaitTask(rig.model->load());
        const SeerrCollectionState &state = rig.model->state();
        QVERIFY(!state.error);
        // Only part 4, with status 6, is hidden.
        QCOMPARE(CollectionRig::ids(state.visibleParts()), (QList<qint64>{1, 2, 3, 5, 6, 7}));
        // Six parts are shown and two are requestable, yet only three count as available: a film
        // can be neither, so one number cannot be worked out from the other.
        QCOMPARE(state.availableCount(), 3);
        // Part 5 has no mediaInfo and part 6 has status 7; both can be asked for.
        QCOMPARE(CollectionRig::ids(state.requestableParts(false)), (QList<qint64>{5, 6}));
        // 4K: an absent or unknown 4K status is requestable; blocklisted never.
        QCOMPARE(CollectionRig::ids(state.requestableParts(true)), (QList<qint64>{1, 2, 3, 5, 6, 7}));
        QVERIFY(rig.model->canRequestMovies());
        // Polled, because the end of load() does not promise that the quota has arrived.
        QTRY_VERIFY(rig.model->state().quota);
    }

    // A duplicate counts as done; a quota refusal ends the run; another
    // refusal skips its film and is the kind reported.
    void requestRuns_data()
    {
        QTest::addColumn<QList<int>>("refusals"); // per film: 0 none, else the status of the refusal
        // Matches refusals index by index; the text beside a 0 is not used.
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("sent");
        QTest::addColumn<std::optional<SeerrRequestErrorKind>>("kind");
        // The 409 in the middle still adds to done, 1 + 1 + 1 = 3, and leaves no error kind
        // behind.
        QTest::newRow("a duplicate") << QList<int>{0, 409, 0} << QList<QByteArray>{"", "", ""} << 3 << 3
                                     << std::optional<SeerrRequestErrorKind>();
        // The run stops at the first film, so the other two are never sent.
        QTest::newRow("quota first") << QList<int>{403, 0, 0} << QList<QByteArray>{"Quota exceeded", "", ""} << 0 << 1
                                     << std::optional<SeerrRequestErrorKind>(SeerrRequestErrorKind::quotaExceeded);
        // Both refusals are 403, so only the message tells them apart. The first kind is kept when
        // a second follows, and the third film still goes through: three sent, one done.
        QTest::newRow("permission, then blocklisted")
            << QList<int>{403, 403, 0} << QList<QByteArray>{"No permission", "This title is blocklisted", ""} << 1 << 3
            << std::optional<SeerrRequestErrorKind>(SeerrRequestErrorKind::permission);
    }
    void requestRuns()
    {
        QFETCH(QList<int>, refusals);
        QFETCH(QList<QByteArray>, messages);
        QFETCH(int, done);
        QFETCH(int, sent);
        QFETCH(std::optional<SeerrRequestErrorKind>, kind);
        CollectionRig rig;
        awaitTask(rig.model->load());
        // The quota must be there before the run starts, or the check that it survives the reload
        // would prove nothing.
        QTRY_VERIFY(rig.model->state().quota);
        int call = 0;
        // Returning nullopt hands the request on to the prepared answers. Only POSTs are counted,
        // so the reload's reads do not shift the index; value() gives 0 past the end, so a surplus
        // POST would be accepted and show up in the sent count.
        rig.service.route = [&](const QString &key, const FakeRequest &) -> std::optional<std::pair<int, json>> {
            if (key != QStringLiteral("POST request"))
                return std::nullopt;
            const int at = call++;
            if (refusals.value(at) == 0)
                return std::nullopt;
            return std::pair<int, json>{refusals.at(at), json{{"message", messages.at(at).toStdString()}}};
        };
        // Film 8 is not part of the collection: the run takes the ids it is given and does not
        // check them against the loaded parts.
        const QList<qint64> films{5, 6, 8};
        const SeerrCollectionViewModel::RequestChoices choices{.is4k = false, .serverId = 2};
        // Not awaited yet, because the progress fields are set as soon as the call is made and are
        // cleared again by the time the run ends.
        auto running = rig.model->requestParts(films, choices);
        QVERIFY(rig.model->state().isRequesting);
        QCOMPARE(rig.model->state().requestProgressTotal, 3);
        const SeerrCollectionRequestResult result = awaitTask(std::move(running));
        QCOMPARE(result.done, done);
        QCOMPARE(result.total, 3);
        QCOMPARE(result.errorKind, kind);
        QCOMPARE(rig.requestsSent(), sent);
        QVERIFY(!rig.model->state().isRequesting);
        QCOMPARE(rig.model->state().requestProgressTotal, 0);
        QVERIFY(rig.model->state().quota); // kept through the reload
        // The one read comes from the first load; the reload after the run adds none.
        QCOMPARE(rig.service.count(QStringLiteral("/Api/user/7/quota$")), 1);
    }

    void emptyRun()
    {
        CollectionRig rig;
        awaitTask(rig.model->load());
        const QList<qint64> none;
        const SeerrCollectionViewModel::RequestChoices choices;
        const SeerrCollectionRequestResult result = awaitTask(rig.model->requestParts(none, choices));
        QCOMPARE(result.done, 0);
        QCOMPARE(result.total, 0);
        QCOMPARE(rig.requestsSent(), 0);
    }

    // The page's Retry keeps the load as a value: after a failed load it
    // loads again; once the model is gone it does nothing.
    void retryCallback()
    {
        CollectionRig rig;
        // The rig already has an answer for this key. A failure takes precedence over it, and
        // clearing the failures brings it back.
        rig.service.failures[QStringLiteral("GET collection/10")] = {500, json{{"message", "down"}}};
        awaitTask(rig.model->load());
        QVERIFY(rig.model->state().error);
        QVERIFY(!rig.model->state().collection);
        const std::function<void()> retry = rig.model->loadCallback();
        rig.service.failures.clear();
        // The callback returns nothing to await, so the loading flag is checked at once and the
        // result is polled for.
        retry();
        QVERIFY(rig.model->state().isLoading);
        QTRY_VERIFY(rig.model->state().collection);
        QVERIFY(!rig.model->state().error);
        const int reads = rig.service.count(QStringLiteral("/Api/collection/10$"));
        rig.model.reset();
        retry(); // nothing starts: no request can be on its way
        QCOMPARE(rig.service.count(QStringLiteral("/Api/collection/10$")), reads);
    }

    // Credits with a poster and not blocklisted, by title in character order.
    void personRows()
    {
        SignedInSeerr rig;
        // Leaves the optional keys out altogether instead of writing null.
        const auto credit = [](qint64 id, const char *title, bool poster, std::optional<int> status = std::nullopt) {
            json entry = {{"id", id}, {"mediaType", "movie"}, {"title", title}, {"character", "Someone"}};
            if (poster)
                entry["posterPath"] = "/p.jpg";
            if (status)
                entry["mediaInfo"] = {{"id", id}, {"status", *status}};
            return entry;
        };
        rig.service.answers[QStringLiteral("GET person/5")] = {{"id", 5}, {"name", "Ada Lane"}};
        rig.service.answers[QStringLiteral("GET person/5/combined_credits")] = {
            {"cast", json::array({credit(1, "B", true), credit(2, "a", true), credit(3, "A", true), credit(4, "No poster", false),
                                  credit(5, "Blocked", true, 6)})},
            {"crew", json::array()}};
        SeerrPersonViewModel person(rig.repo);
        awaitTask(person.load(5));
        QVERIFY(!person.state().error);
        QCOMPARE(person.state().person->name, QStringLiteral("Ada Lane"));
        QList<qint64> ids;
        for (const SeerrDiscoverItem &item : person.state().cast)
            ids << item.id;
        // Upper case sorts before lower case: "A" (3), "B" (1), "a" (2). Ignoring case would put
        // "B" last. Credit 4 lacks a poster and credit 5 has status 6, so both drop out.
        QCOMPARE(ids, (QList<qint64>{3, 1, 2}));

        // The same model is used again, so a failed load has to clear the person and the cast left
        // from the first one.
        awaitTask(person.load(99)); // unknown to the service
        QVERIFY(person.state().error);
        QVERIFY(person.state().cast.empty());
        QVERIFY(!person.state().person);
    }
};

TARVO_TEST_MAIN(TestSeerrCollectionViewModel)
#include "test_seerr_collection_view_model.moc"
