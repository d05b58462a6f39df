// The discover page's rows against the loopback fake of the plugin's proxy:
// which rows are built, which titles they keep, paging and the row
// configuration.

#include "data/viewmodels/seerr_discover_view_model.h"
#include "preference/seerr_preferences.h"

#include "fakes/await_task.h"
#include "seerr_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using pref::SeerrRowType;

namespace {

// The preferences are shared with the model, so a test can change them after the model is built.
// The model sees a change to the rows at its next load() or applyRowConfig(). The default
// permissions value, 2, is the administrator's.
struct DiscoverRig : SignedInSeerr {
    std::shared_ptr<SeerrPreferences> preferences;
    std::unique_ptr<SeerrDiscoverViewModel> model;

    explicit DiscoverRig(qint64 permissions = 2)
    {
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, permissions);
        preferences = std::make_shared<SeerrPreferences>(*store, [] { return QStringLiteral("u1"); });
        model = std::make_unique<SeerrDiscoverViewModel>(repo, preferences);
    }
    // Only these rows, in this order.
    void configure(const QList<SeerrRowType> &types)
    {
        // Every type gets an entry, and those not asked for are written as disabled, so no default
        // can slip a row in. With {trending, studios}, studios is enabled at order 1, while an
        // unlisted type of value 3 is disabled at order 103. The loop counts on the enum running
        // without gaps from 0 to networks; a type added after networks would be missed.
        QList<SeerrRowConfig> rows;
        for (int i = 0; i <= int(SeerrRowType::networks); ++i) {
            const auto type = SeerrRowType(i);
            const qsizetype at = types.indexOf(type);
            rows.append(SeerrRowConfig{type, at >= 0, at >= 0 ? int(at) : 100 + i});
        }
        awaitTask(preferences->setRowsConfig(rows));
    }
    QList<SeerrRowType> types() const
    {
        QList<SeerrRowType> out;
        for (const SeerrDiscoverRow &row : model->rows())
            out << row.type;
        return out;
    }
    // at() throws when the row does not exist, so a missing row fails the test instead of reading
    // past the end.
    QList<qint64> ids(int row) const
    {
        QList<qint64> out;
        for (const SeerrDiscoverItem &item : model->rows().at(std::size_t(row)).items)
            out << item.id;
        return out;
    }
};

// The overview is left empty, so the adult flag is what should get this title dropped.
json seerrAdultEntry(qint64 id)
{
    json entry = FakeSeerrService::discoverEntry(id, "movie", "Grown-ups only");
    entry["adult"] = true;
    return entry;
}

} // namespace

class TestSeerrDiscoverViewModel : public QObject {
    Q_OBJECT

private slots:
    // Recently added shows for the administrator or the recent-view bit; a
    // failed check lets it through.
    void recentlyAddedGate_data()
    {
        QTest::addColumn<qint64>("permissions");
        QTest::addColumn<bool>("userFails");
        QTest::addColumn<QList<SeerrRowType>>("built");
        // Both lists end with studios, which the check on the last row relies on.
        const QList<SeerrRowType> all{SeerrRowType::trending, SeerrRowType::recentlyAdded, SeerrRowType::studios};
        const QList<SeerrRowType> without{SeerrRowType::trending, SeerrRowType::studios};
        QTest::newRow("plain user") << qint64(32) << false << without;
        // 67108864 is 2 to the power of 26, the recent-view bit, added here to the plain user's
        // 32.
        QTest::newRow("recent view") << qint64(32 | 67108864) << false << all;
        QTest::newRow("admin") << qint64(2) << false << all;
        // The permissions are the plain user's, so the row can only appear because the lookup
        // failed.
        QTest::newRow("check fails") << qint64(32) << true << all;
    }
    void recentlyAddedGate()
    {
        QFETCH(qint64, permissions);
        QFETCH(bool, userFails);
        QFETCH(QList<SeerrRowType>, built);
        DiscoverRig rig(permissions);
        // The list is empty, yet the row is expected among the built ones: a row is not dropped
        // for having no titles.
        rig.service.answers[QStringLiteral("GET media")] = {{"results", json::array()}};
        if (userFails)
            rig.service.failures[QStringLiteral("GET auth/me")] = {500, json{{"message", "down"}}};
        rig.configure({SeerrRowType::trending, SeerrRowType::recentlyAdded, SeerrRowType::studios});
        awaitTask(rig.model->load());
        QCOMPARE(rig.types(), built);
        QVERIFY(!rig.model->isLoading());
        QVERIFY(!rig.model->error());
        const SeerrDiscoverRow &studios = rig.model->rows().back();
        // Tiles sit in the row's studios list, not in its items.
        QCOMPARE(studios.studios.size(), std::size_t(11));
        QVERIFY(!studios.isLoading);
    }

    void signedOut()
    {
        DiscoverRig rig;
        rig.service.authenticated = false;
        awaitTask(rig.model->load());
        QCOMPARE(rig.model->errorText(), std::optional<QString>(QStringLiteral("Sign in to Seerr to see recommendations")));
        QVERIFY(rig.model->rows().empty());
        awaitTask(rig.model->applyRowConfig()); // nothing to reorder
        QVERIFY(rig.model->rows().empty());

        // The service is signed out here as well, so this also fixes the precedence: a disabled
        // service is reported ahead of a missing sign-in.
        DiscoverRig off;
        off.service.authenticated = false;
        off.service.enabled = false;
        awaitTask(off.model->load());
        QCOMPARE(off.model->errorText(), std::optional<QString>(QStringLiteral("Seerr is not configured or unavailable")));
    }

    // Available, blocklisted and (when blocked) adult titles are left out.
    void titleFilter_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<QList<qint64>>("kept");
        // Titles 2 (status 5) and 3 (status 6) go in both cases. Blocking also removes 4 for its
        // adult flag and 6 for a word in its overview. Title 5 stays, because "sex" inside Sussex
        // and Essex is no match.
        QTest::newRow("blocking on") << true << QList<qint64>{1, 5};
        QTest::newRow("blocking off") << false << QList<qint64>{1, 4, 5, 6};
    }
    void titleFilter()
    {
        QFETCH(bool, block);
        QFETCH(QList<qint64>, kept);
        DiscoverRig rig;
        awaitTask(rig.preferences->setBlockNsfw(block));
        // The title is harmless and the word is in capitals, so the filter has to read the
        // overview and ignore case.
        json sexual = FakeSeerrService::discoverEntry(6, "movie", "Quiet", "A SEXUAL awakening.");
        rig.service.answers[QStringLiteral("GET discover/trending")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(1, "movie", "Plain"), FakeSeerrService::discoverEntry(2, "movie", "Here", "", 5),
                         FakeSeerrService::discoverEntry(3, "movie", "Blocked", "", 6), seerrAdultEntry(4),
                         FakeSeerrService::discoverEntry(5, "movie", "Sussex Tales", "Essex and Sussex."), sexual}),
            1, 3);
        rig.configure({SeerrRowType::trending});
        awaitTask(rig.model->load());
        QCOMPARE(rig.ids(0), kept);
        // The page count is the service's own and does not shrink with the titles filtered out.
        QCOMPARE(rig.model->rows().front().totalPages, 3);
    }

    // More of a paged row; tiles, loading rows and the last page take none;
    // the watchlist's further titles are completed, not filtered.
    void loadMore()
    {
        DiscoverRig rig;
        rig.service.answers[QStringLiteral("GET discover/watchlist")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(1, "movie", "Mine")}), 1, 2);
        // The list entry has no backdrop, so the path checked below can only come from these
        // details.
        rig.service.answers[QStringLiteral("GET movie/1")] = FakeSeerrService::movieDetails(1, "Mine", "");
        rig.configure({SeerrRowType::yourWatchlist, SeerrRowType::studios, SeerrRowType::trending});
        awaitTask(rig.model->load());
        QCOMPARE(rig.types(), (QList<SeerrRowType>{SeerrRowType::yourWatchlist, SeerrRowType::studios, SeerrRowType::trending}));
        QCOMPARE(rig.model->rows().front().items.front().backdropPath, std::optional<QString>(QStringLiteral("/b1.jpg")));
        // Taken after the first load; the three calls that follow must not add a single request.
        const int asked = rig.service.http().requests().size();
        awaitTask(rig.model->loadMore(1)); // studios
        awaitTask(rig.model->loadMore(2)); // trending: one page only
        awaitTask(rig.model->loadMore(9)); // no such row
        QCOMPARE(rig.service.http().requests().size(), asked);

        // The key holds no page number, so the second page has to replace the first under the same
        // key, and only once the first has been loaded.
        rig.service.answers[QStringLiteral("GET discover/watchlist")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(7, "movie", "Had", "", 5)}), 2, 2);
        rig.service.answers[QStringLiteral("GET movie/7")] = FakeSeerrService::movieDetails(7, "Had", "");
        awaitTask(rig.model->loadMore(0));
        // The new title is appended to the first page's. Status 5 would remove it from trending,
        // as titleFilter shows.
        QCOMPARE(rig.ids(0), (QList<qint64>{1, 7})); // available, yet kept
        QCOMPARE(rig.model->rows().front().page, 2);
        QCOMPARE(rig.model->rows().front().items.back().backdropPath, std::optional<QString>(QStringLiteral("/b7.jpg")));
        QVERIFY(!rig.model->rows().front().isLoading);
    }

    // A watchlist title without a backdrop or a rating takes from its
    // details a missing title (and a series' name), the artwork, overview
    // and rating they have; what they lack stays as it came.
    void titlesTakeWhatTheirDetailsAdd_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QByteArray>("expected"); // keys of the entry as written
        // An empty title counts as missing and is filled in. The poster is replaced although the
        // entry has one: artwork from the details wins.
        QTest::newRow("film without a title")
            << QByteArray(R"({"id": 5, "mediaType": "movie", "title": "", "posterPath": "/own.jpg"})")
            << QByteArray(R"({"id": 5, "title": "From Details", "posterPath": "/p5.jpg", "backdropPath": "/b5.jpg",
                             "overview": "Told", "voteAverage": 6.5})")
            << QByteArray(R"({"title": "From Details", "posterPath": "/p5.jpg", "backdropPath": "/b5.jpg",
                             "overview": "Told", "voteAverage": 6.5})");
        // The entry's own title stays. Artwork and overview are only replaced when the details
        // have them, and what neither side has is written as null.
        QTest::newRow("film details without artwork")
            << QByteArray(R"({"id": 6, "mediaType": "movie", "title": "Kept", "posterPath": "/own.jpg", "overview": "Mine"})")
            << QByteArray(R"({"id": 6, "title": "Other"})")
            << QByteArray(R"({"title": "Kept", "posterPath": "/own.jpg", "backdropPath": null, "overview": "Mine",
                             "voteAverage": null})");
        // A series takes name and title separately, each from the key of the same name.
        QTest::newRow("series without names")
            << QByteArray(R"({"id": 8, "mediaType": "tv"})")
            << QByteArray(R"({"id": 8, "name": "Show", "title": "Shown", "backdropPath": "/b8.jpg", "voteAverage": 8.0})")
            << QByteArray(R"({"name": "Show", "title": "Shown", "backdropPath": "/b8.jpg", "voteAverage": 8.0})");
        // The entry's name is kept and its missing title filled in, while the overview gives way
        // to the one in the details.
        QTest::newRow("series keeps its name")
            << QByteArray(R"({"id": 9, "mediaType": "tv", "name": "Own", "overview": "Mine"})")
            << QByteArray(R"({"id": 9, "name": "Other", "title": "T", "overview": "Theirs"})")
            << QByteArray(R"({"name": "Own", "title": "T", "overview": "Theirs"})");
    }
    void titlesTakeWhatTheirDetailsAdd()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, details);
        QFETCH(QByteArray, expected);
        const json item = json::parse(entry.toStdString());
        DiscoverRig rig;
        rig.service.answers[QStringLiteral("GET discover/watchlist")] = FakeSeerrService::discoverPage(json::array({item}));
        // Built from the entry itself, so film and series rows share the code: the first row gives
        // "GET movie/5", the third "GET tv/8".
        rig.service.answers[QStringLiteral("GET %1/%2").arg(QString::fromStdString(item["mediaType"].get<std::string>()))
                                .arg(item["id"].get<qint64>())] = json::parse(details.toStdString());
        rig.configure({SeerrRowType::yourWatchlist});
        awaitTask(rig.model->load());
        QCOMPARE(rig.model->rows().size(), std::size_t(1));
        QCOMPARE(rig.model->rows().front().items.size(), std::size_t(1));
        // Written out and parsed again, so both sides of the comparison are plain json values.
        const json written = json::parse(rig.model->rows().front().items.front().toJson().dump());
        const json wanted = json::parse(expected.toStdString());
        // Only the keys named in the row are compared. An expected null still needs the key to be
        // written, since at() throws on a missing one.
        for (const auto &[key, value] : wanted.items())
            QVERIFY2(written.at(key) == value, (key + ": " + written.at(key).dump()).c_str());
    }

    // A reordering moves the rows without a request; a newly enabled row
    // loads everything again.
    void rowConfiguration()
    {
        DiscoverRig rig;
        rig.configure({SeerrRowType::trending, SeerrRowType::networks});
        awaitTask(rig.model->load());
        const int asked = rig.service.http().requests().size();
        // This only stores the new order; the rows move when applyRowConfig() runs.
        rig.configure({SeerrRowType::networks, SeerrRowType::trending});
        awaitTask(rig.model->applyRowConfig());
        QCOMPARE(rig.types(), (QList<SeerrRowType>{SeerrRowType::networks, SeerrRowType::trending}));
        QCOMPARE(rig.service.http().requests().size(), asked);
        // The networks row keeps its 22 tiles when it moves to the front.
        QCOMPARE(rig.model->rows().front().networks.size(), std::size_t(22));

        rig.configure({SeerrRowType::networks, SeerrRowType::trending, SeerrRowType::upcomingMovies});
        // Prepared before the configuration is applied, since that is when the row is fetched. The
        // page is empty, and the row still counts among the three.
        rig.service.answers[QStringLiteral("GET discover/movies/upcoming")] = FakeSeerrService::discoverPage(json::array());
        awaitTask(rig.model->applyRowConfig());
        QCOMPARE(rig.types().size(), 3);
        QVERIFY(rig.service.http().requests().size() > asked);
    }

    // With every type disabled, load() has to finish with an empty page, which is not an error and
    // brings no message.
    void noRows()
    {
        DiscoverRig rig;
        rig.configure({});
        awaitTask(rig.model->load());
        QVERIFY(rig.model->rows().empty());
        QVERIFY(!rig.model->isLoading());
        QVERIFY(!rig.model->error());
        QVERIFY(!rig.model->errorText());
    }

    // A second load while one runs returns at once: the rows are built once.
    void oneLoadAtATime()
    {
        DiscoverRig rig;
        rig.configure({SeerrRowType::trending});
        // Holds the answer back at the service so the first load stays unfinished. It has to be
        // set up before load() is called.
        const auto held = rig.service.http().hold("GET", QStringLiteral("/Api/discover/trending$"));
        auto first = rig.model->load();
        // Makes sure the first load is really waiting on the service before the second one starts.
        QTRY_COMPARE(held->arrived(), 1);
        // The held answer is released only further down, so this await could not finish if the
        // second load waited for the row.
        awaitTask(rig.model->load());
        // The early return must leave the flag alone, as it belongs to the load still running.
        QVERIFY(rig.model->isLoading());
        held->releaseAll();
        awaitTask(std::move(first));
        // Checked again after the release: the second load sent no trending request of its own,
        // not even a late one.
        QCOMPARE(held->arrived(), 1);
        QVERIFY(!rig.model->isLoading());
        QVERIFY(!rig.model->rows().front().isLoading);
    }
};

TARVO_TEST_MAIN(TestSeerrDiscoverViewModel)
#include "test_seerr_discover_view_model.moc"
