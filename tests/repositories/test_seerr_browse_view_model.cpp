// The request service's browse grid against the loopback fake of the
// plugin's proxy: the letter and availability filters, what the discover
// query sends, how many pages one load reads, and the requesters attached.

#include "data/viewmodels/seerr_browse_view_model.h"

#include "fakes/await_task.h"
#include "seerr_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The model under test on top of a signed-in fake service. Tests fill pages, and the route looks
// into that map when a request arrives, so pages added after construction are served too. The
// route captures this, so it is valid only while the rig stays at the address where it was built.
struct BrowseRig : SignedInSeerr {
    // Pages of the discover list by page number; the total is their count.
    std::map<int, json> pages;
    // Members go before the base class, so the model is destroyed while the repo and service it
    // works with still exist.
    std::unique_ptr<SeerrBrowseViewModel> model;

    explicit BrowseRig(const QString &mediaType = QStringLiteral("movie"), std::optional<QString> filterId = std::nullopt,
                       std::optional<QString> filterType = std::nullopt)
    {
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 2);
        // With an empty request list no title gains a requester unless a test replaces this
        // answer.
        service.answers[QStringLiteral("GET request")] = {{"results", json::array()}};
        service.route = [this](const QString &key, const FakeRequest &r) -> std::optional<std::pair<int, json>> {
            // The prefix also matches longer keys, so the check after it takes out the genre
            // slider and upcoming lists.
            if (!key.startsWith(QStringLiteral("GET discover/movies")) && !key.startsWith(QStringLiteral("GET discover/tv")))
                return std::nullopt;
            if (key.contains(QStringLiteral("genreslider")) || key.contains(QStringLiteral("upcoming")))
                return std::nullopt;
            // A query without a page counts as page 1. Text that is no number becomes 0, which
            // finds nothing in a map filled from 1.
            const int page = r.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
            const auto found = pages.find(page);
            // An unknown page answers 200 with an empty list, not an error. Since the reported
            // total is the size of the map, pages must be filled from 1 without gaps for the total
            // to be the last page number.
            const json results = found == pages.end() ? json::array() : found->second;
            return std::pair<int, json>{200, FakeSeerrService::discoverPage(results, page, int(pages.size()))};
        };
        // The model takes the route's id and type before the media type, while the rig takes the
        // media type first.
        model = std::make_unique<SeerrBrowseViewModel>(repo, filterId, filterType, mediaType);
    }
    // Blocks until the load has ended, so a test can check the state right after it without
    // settle.
    void load() { awaitTask(model->load()); }
    // Keeps the order of the grid, so comparing with a list checks order as well as content.
    QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const SeerrDiscoverItem &item : model->state().items)
            out << item.id;
        return out;
    }
    // The end anchor keeps out longer paths below movies or tv, so the counts in the tests are
    // pages of the main list.
    QList<FakeRequest> discoverReads() const { return service.requests(QStringLiteral("/Api/discover/(movies|tv)$")); }
    // Waits for the load a setter started.
    void settle()
    {
        // This passes at once if isLoading is already false, so it relies on the setter raising
        // the flag before it returns.
        QTRY_VERIFY(!model->state().isLoading);
    }
};

SeerrDiscoverItem seerrBrowseItem(std::optional<QString> title, std::optional<qint64> status = std::nullopt,
                                  std::optional<QString> name = std::nullopt)
{
    SeerrDiscoverItem item;
    item.title = std::move(title);
    item.name = std::move(name);
    // Without a status the item has no media record at all, which differs from a record whose
    // status is empty.
    if (status)
        item.mediaInfo = SeerrMediaInfo{.id = 1, .status = status};
    return item;
}

// Builds entries with consecutive ids: first 100 and count 3 give 100, 101 and 102, titled "Title
// 100" and so on. Every title begins with T, which the "#" filter drops.
json seerrBrowseRun(qint64 first, int count)
{
    json results = json::array();
    for (int i = 0; i < count; ++i)
        results.push_back(FakeSeerrService::discoverEntry(first + i, "movie", "Title " + std::to_string(first + i)));
    return results;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Tests that need the service build their own rig, so no requests or filters carry over
// between them.
class TestSeerrBrowseViewModel : public QObject {
    Q_OBJECT

private slots:
    void pageFilter_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<qint64>>("status");
        QTest::addColumn<SeerrBrowseFilter>("filter");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("kept");
        // A streamed value must have exactly the type of its column, so the empty cells need typed
        // variables; a bare std::nullopt would not match.
        const std::optional<QString> none;
        const std::optional<qint64> noStatus;
        const auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
        const auto all = SeerrBrowseFilter::all;
        // "#" stands for titles that do not begin with a plain A to Z: the digit 9 and the
        // accented É stay, Alien goes.
        QTest::newRow("# keeps a digit") << text("9 Songs") << none << noStatus << all << "#" << true;
        QTest::newRow("# keeps an accented capital") << text("Émile") << none << noStatus << all << "#" << true;
        QTest::newRow("# drops A") << text("Alien") << none << noStatus << all << "#" << false;
        // The leading blank is skipped and case is ignored, so " alien" is filed under A.
        QTest::newRow("A keeps a blank and a small a") << text(" alien") << none << noStatus << all << "A" << true;
        QTest::newRow("A drops B") << text("Brazil") << none << noStatus << all << "A" << false;
        QTest::newRow("the name without a title") << none << text("Andor") << noStatus << all << "A" << true;
        // Without title and name there is no first letter, so a letter filter drops the item,
        // while an empty letter lets it through.
        QTest::newRow("nothing to read, a letter") << none << none << noStatus << all << "#" << false;
        QTest::newRow("nothing to read, no letter") << none << none << noStatus << all << "" << true;
        // Status 6 is dropped even under the widest filter.
        QTest::newRow("blocklisted under all") << text("X") << none << std::optional<qint64>(6) << all << "" << false;
        QTest::newRow("available keeps 4") << text("X") << none << std::optional<qint64>(4) << SeerrBrowseFilter::available
                                           << "" << true;
        QTest::newRow("available drops no record") << text("X") << none << noStatus << SeerrBrowseFilter::available << ""
                                                   << false;
        QTest::newRow("requested keeps 3") << text("X") << none << std::optional<qint64>(3) << SeerrBrowseFilter::requested
                                           << "" << true;
        QTest::newRow("requested drops 5") << text("X") << none << std::optional<qint64>(5) << SeerrBrowseFilter::requested
                                           << "" << false;
    }
    void pageFilter()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<qint64>, status);
        QFETCH(SeerrBrowseFilter, filter);
        QFETCH(QString, letter);
        QFETCH(bool, kept);
        // The columns run title, name, status, but the helper takes the status second.
        QCOMPARE(seerrBrowseKeeps(seerrBrowseItem(title, status, name), filter, letter), kept);
    }

    // What the discover query carries for a route and the chosen filters.
    void query()
    {
        BrowseRig films(QStringLiteral("movie"), QStringLiteral("18"), QStringLiteral("genre"));
        films.load();
        // Genre 35 joins the route's 18. Toggling 18 as well then names the route's genre a second
        // time, yet the query must carry it once: "18,35".
        films.model->toggleGenre(35);
        films.settle();
        films.model->toggleGenre(18);
        films.settle();
        FakeRequest last = films.discoverReads().constLast();
        QCOMPARE(last.queryValue(QStringLiteral("genre")), std::optional<QString>(QStringLiteral("18,35")));
        films.model->setReleased(SeerrReleaseWindow::twenties);
        films.settle();
        films.model->setRuntime(SeerrRuntimeFilter::overTwoHours);
        films.settle();
        last = films.discoverReads().constLast();
        QCOMPARE(last.queryValue(QStringLiteral("primaryReleaseDateGte")), std::optional<QString>(QStringLiteral("2020-01-01")));
        QVERIFY(!last.queryValue(QStringLiteral("primaryReleaseDateLte")));
        QCOMPARE(last.queryValue(QStringLiteral("withRuntimeGte")), std::optional<QString>(QStringLiteral("120")));
        QVERIFY(!last.queryValue(QStringLiteral("withRuntimeLte")));
        // Going from twenties to older has to remove the lower date bound as well as set the upper
        // one, or the two windows would mix.
        films.model->setReleased(SeerrReleaseWindow::older);
        films.settle();
        last = films.discoverReads().constLast();
        QVERIFY(!last.queryValue(QStringLiteral("primaryReleaseDateGte")));
        QCOMPARE(last.queryValue(QStringLiteral("primaryReleaseDateLte")), std::optional<QString>(QStringLiteral("1979-12-31")));

        // A route id that is no number sends no route filter; a network id
        // for films is dropped.
        BrowseRig odd(QStringLiteral("movie"), QStringLiteral("abc"), QStringLiteral("genre"));
        odd.load();
        QVERIFY(!odd.discoverReads().constLast().queryValue(QStringLiteral("genre")));
        // The filters are read from a freshly built model, so no load is needed. The same id 213
        // is left out for films and becomes the companyId for series.
        BrowseRig network(QStringLiteral("movie"), QStringLiteral("213"), QStringLiteral("network"));
        QVERIFY(!network.model->discoverFilters().companyId);
        BrowseRig series(QStringLiteral("tv"), QStringLiteral("213"), QStringLiteral("network"));
        QCOMPARE(series.model->discoverFilters().companyId, std::optional<QString>(QStringLiteral("213")));
    }

    // One load reads pages until 10 titles pass, at most 6; loadMore goes on
    // from there.
    void pagesPerLoad()
    {
        BrowseRig rig;
        // The letter is set while pages is still empty, so the load it starts finds nothing, and
        // its reads fall before the count taken below.
        rig.model->setLetterFilter(QStringLiteral("#"));
        rig.settle();
        for (int page = 1; page <= 8; ++page) {
            json results = seerrBrowseRun(page * 100, 3); // "Title …": dropped under "#"
            // Even pages add one title that passes "#", such as "2 Days" with id 250 on page 2.
            if (page % 2 == 0)
                results.push_back(FakeSeerrService::discoverEntry(page * 100 + 50, "movie", std::to_string(page) + " Days"));
            rig.pages[page] = results;
        }
        const int before = int(rig.discoverReads().size());
        rig.load();
        // Six pages yield three passing titles, far below ten, so it is the page limit that ends
        // this load.
        QCOMPARE(int(rig.discoverReads().size()) - before, 6);
        QCOMPARE(rig.ids(), (QList<qint64>{250, 450, 650}));
        QCOMPARE(rig.model->state().currentPage, 6);
        QCOMPARE(rig.model->state().totalPages, 8);
        // Goes on with pages 7 and 8, gains 850 and stops there because the total is 8.
        awaitTask(rig.model->loadMore());
        QCOMPARE(rig.ids(), (QList<qint64>{250, 450, 650, 850}));
        QCOMPARE(rig.model->state().currentPage, 8);
        const int reads = int(rig.discoverReads().size());
        awaitTask(rig.model->loadMore()); // the last page was read
        QCOMPARE(int(rig.discoverReads().size()), reads);
    }

    void gatherStopsAtTen()
    {
        BrowseRig rig;
        rig.pages[1] = seerrBrowseRun(1, 6);
        rig.pages[2] = seerrBrowseRun(11, 6);
        rig.pages[3] = seerrBrowseRun(21, 6);
        rig.load();
        // Page 1 gives 6 titles, which is too few; page 2 makes 12 and ends the load before page
        // 3. The two above ten are kept, since cutting them would lose titles of a page already
        // counted as read.
        QCOMPARE(rig.ids().size(), 12);
        QCOMPARE(rig.model->state().currentPage, 2);
    }

    // Same values do not reload; toggling twice reloads twice.
    void setters()
    {
        BrowseRig rig;
        rig.load();
        // The spy starts after the first load, so the signals of that load are not counted.
        QSignalSpy changes(rig.model.get(), &SeerrBrowseViewModel::changed);
        const int reads = int(rig.discoverReads().size());
        // The first sort option is the model's starting value and an empty language means none
        // chosen, so these calls change nothing.
        rig.model->setSortBy(getSortOptionsFor(QStringLiteral("movie")).constFirst());
        rig.model->setLanguage(QString());
        rig.model->clearDiscoverFilters();
        QCOMPARE(changes.count(), 0);
        rig.model->toggleGenre(28);
        rig.settle();
        rig.model->toggleGenre(28);
        rig.settle();
        // The rig has no pages, so each reload costs one read and the two toggles add two.
        QCOMPARE(int(rig.discoverReads().size()), reads + 2);
        QVERIFY(rig.model->state().genreIds.isEmpty());
        rig.model->setMinRating(SeerrMinRating::seven);
        rig.settle();
        QVERIFY(rig.model->state().hasDiscoverFilters());
        rig.model->clearDiscoverFilters();
        rig.settle();
        QVERIFY(!rig.model->state().hasDiscoverFilters());
        QCOMPARE(int(rig.discoverReads().size()), reads + 4);
    }

    // A pending title without requests gets the user's requests of it.
    void requesters()
    {
        BrowseRig rig;
        // The requests differ in status: 31 for title 5 has status 1, and 32 for title 6 has
        // status 3. Both titles are pending and carry no requests of their own.
        rig.service.answers[QStringLiteral("GET request")] = {
            {"results", json::array({{{"id", 31}, {"status", 1}, {"type", "movie"}, {"media", {{"id", 900}, {"tmdbId", 5}}}},
                                     {{"id", 32}, {"status", 3}, {"type", "movie"}, {"media", {{"id", 901}, {"tmdbId", 6}}}}})}};
        json pending = FakeSeerrService::discoverEntry(5, "movie", "Pending");
        pending["mediaInfo"] = {{"id", 900}, {"tmdbId", 5}, {"status", 2}};
        json declined = FakeSeerrService::discoverEntry(6, "movie", "Other");
        declined["mediaInfo"] = {{"id", 901}, {"tmdbId", 6}, {"status", 2}};
        rig.pages[1] = json::array({pending, declined});
        rig.load();
        const std::vector<SeerrDiscoverItem> &items = rig.model->state().items;
        QCOMPARE(items.size(), std::size_t(2));
        // A failed QVERIFY leaves the test, so the next line never reads an unset list.
        QVERIFY(items.at(0).mediaInfo->requests);
        QCOMPARE(items.at(0).mediaInfo->requests->front().id, qint64(31));
        // The request with status 3 is not attached, and the list stays unset instead of becoming
        // empty.
        QVERIFY(!items.at(1).mediaInfo->requests);
        // An administrator reads every user's requests.
        QVERIFY(!rig.service.requests(QStringLiteral("/Api/request$")).constFirst().queryValue(QStringLiteral("requestedBy")));
    }

    void failedLoad()
    {
        BrowseRig rig;
        // The rig's route would answer the discover read with 200, so it is removed to let the 500
        // through.
        rig.service.route = {};
        rig.service.failures[QStringLiteral("GET discover/movies")] = {500, json{{"message", "down"}}};
        rig.load();
        // The load ends normally and reports the failure through the state. The loading flag must
        // drop as well, or the grid would go on waiting.
        QVERIFY(rig.model->state().error);
        QVERIFY(rig.model->state().items.empty());
        QVERIFY(!rig.model->state().isLoading);
    }
};

TARVO_TEST_MAIN(TestSeerrBrowseViewModel)
#include "test_seerr_browse_view_model.moc"
