// The nouveau page's discovery rails without a window: identity keys, the
// server's similar titles once each and never the item itself, the split
// between the related and the recommendations rails, the request
// service's titles as items, when the section is laid out, its measures,
// the placeholders' grace period and the fades on a fake clock, and over
// the loopback fake server and request service a film's two rails.

#include "ui/screens/detail/nouveau/nouveau_discovery.h"

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_title_records.h"
#include "data/viewmodels/detail_discovery.h"
#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

AggregatedItem server(const QString &id, json raw)
{
    return AggregatedItem(id, QStringLiteral("srv"), std::move(raw));
}
AggregatedItem film(const QString &id, const std::string &name, int year, const std::string &tmdb = {})
{
    json raw = {{"Type", "Movie"}, {"Name", name}, {"ProductionYear", year}};
    if (!tmdb.empty())
        raw["ProviderIds"] = {{"Tmdb", tmdb}};
    return server(id, raw);
}
AggregatedItem seerr(const QString &id, const std::string &name, int year, const std::string &type = "Movie")
{
    return AggregatedItem(id, QStringLiteral("seerr"),
                          json{{"Type", type}, {"Name", name}, {"ProductionYear", year},
                               {"ProviderIds", {{"Tmdb", id.toStdString()}}}});
}
QStringList ids(const QList<AggregatedItem> &items)
{
    QStringList out;
    for (const AggregatedItem &item : items)
        out << item.id();
    return out;
}
// Server titles s1..sN, s<at> sharing the movie-database id 900 with a
// recommendation.
QList<AggregatedItem> serverTitles(int count, int at)
{
    QList<AggregatedItem> out;
    for (int i = 1; i <= count; ++i)
        out << film(QStringLiteral("s%1").arg(i), "Server " + std::to_string(i), 2000 + i,
                    i == at ? "900" : std::to_string(100 + i));
    return out;
}

QStringList railIds(const NouveauDiscoveryRailModel *rail)
{
    QStringList out;
    for (const DetailCard &card : rail->cards().rows())
        out << card.id;
    return out;
}

// Every move of a rail's content area, as "to/fade".
struct OpacityLog {
    QStringList moves;
    explicit OpacityLog(NouveauDiscoveryRailModel *rail)
    {
        QObject::connect(rail, &NouveauDiscoveryRailModel::opacityMoved, rail, [this](double to, bool fade) {
            moves << QStringLiteral("%1/%2").arg(to).arg(fade ? "fade" : "set");
        });
    }
};

// The section alone on a fake clock, fed the page's state by hand.
struct DiscoveryBench {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    NouveauDiscoveryModel section{QStringLiteral("bench-")};
    NouveauDiscoveryModel::Inputs in;
    bool skeletonSeen = false;

    DiscoveryBench()
    {
        section.setClock(clock);
        section.setAvailableWidth(1600);
        in.item = film(QStringLiteral("me"), "Harbour", 2011, "7");
        in.sources.similarLoaded = false;
        QObject::connect(&section, &NouveauDiscoveryModel::changed, &section, [this] {
            skeletonSeen = skeletonSeen || section.related()->skeleton() || section.recommendations()->skeleton();
        });
    }
    void push() { section.update(in); }
    void similarArrive(int count)
    {
        in.sources.similarLoaded = true;
        in.sources.similar = serverTitles(count, 0);
        push();
    }
};

// A film of the fake server with a movie-database id, on a nouveau page
// whose request service is the loopback fake (its client over the page's
// fake clock for the placeholders).
constexpr qint64 kHarbourTmdb = 4242;
const char *const kHarbourId = "d15c0000000000000000000000000001";

struct DiscoveryPageRig : DetailScreenRig {
    FakeSeerrService service;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<SeerrRepository> repository;
    std::unique_ptr<NouveauPageModel> page = std::make_unique<NouveauPageModel>();

    DiscoveryPageRig()
    {
        service.authenticated = true;
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 2);
        const QString path = QStringLiteral("GET movie/%1").arg(kHarbourTmdb);
        service.answers[path] = FakeSeerrService::movieDetails(kHarbourTmdb, "Harbour", "", 5);
        auto client = std::make_shared<JellyfinMediaServerClient>(
            service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                          QStringLiteral("0.1.0")});
        client->setAccessToken(service.token);
        client->setUserId(QStringLiteral("u1"));
        repository = std::make_shared<SeerrRepository>(
            *rig.store, [] { return std::optional<QString>(QStringLiteral("u1")); }, client);
        services.timers = clock;
    }
    NouveauDiscoveryModel *open()
    {
        // The film and two others of its genre, one of them the request
        // service's recommendation too.
        const std::string serverId = rig.server.serverId().toStdString();
        const auto film = [&](const std::string &id, const std::string &name, const std::string &tmdb) {
            return json{{"Id", id}, {"Name", name}, {"Type", "Movie"}, {"MediaType", "Video"}, {"ServerId", serverId},
                        {"Genres", {"Lighthouse drama"}}, {"ProductionYear", 2011}, {"ProviderIds", {{"Tmdb", tmdb}}}};
        };
        rig.server.putItems(json::array({film(kHarbourId, "Harbour", std::to_string(kHarbourTmdb)),
                                         film("d15c0000000000000000000000000002", "Beacon", "501"),
                                         film("d15c0000000000000000000000000003", "Keeper", "502")}));
        services.makeViewModel = [this](const ItemDetailRoute &r) {
            ItemDetailCollaborators c = rig.collaborators();
            const std::shared_ptr<SeerrRepository> seerr = repository;
            c.seerr = [seerr]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return seerr; };
            c.seerrPreferences = rig.seerrPreferences();
            c.plugin.seerrAvailable = [] { return true; };
            return std::make_unique<ItemDetailViewModel>(c, r);
        };
        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"), QString::fromLatin1(kHarbourId)}};
        route = std::make_unique<RoutePage>(data);
        screen = std::make_unique<ItemDetailScreenModel>(&services);
        page->setScreenWidth(1920);
        page->setScreenHeight(1080);
        screen->setRoute(route.get());
        page->setScreenModel(screen.get());
        return page->discovery();
    }
};

} // namespace

class NouveauDiscoveryTest : public QObject {
    Q_OBJECT

private slots:
    void identityKeys_data()
    {
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("film with an id and a title")
            << "srv" << R"({"Type":"Movie","Name":"  The  Long\tNight ","ProductionYear":1999,"ProviderIds":{"Tmdb":" 42 "}})"
            << QStringList{"tmdb:movie:42", "title:movie:the long night|year:1999"};
        QTest::newRow("series, year unknown") << "srv" << R"({"Type":"Series","Name":"Coast"})"
                                              << QStringList{"title:tv:coast|year:"};
        QTest::newRow("another type, lower case") << "srv" << R"({"Type":"MusicVideo","Name":"Song"})"
                                                  << QStringList{"title:musicvideo:song|year:"};
        QTest::newRow("no type") << "srv" << R"({"Name":"Thing","ProductionYear":"2004"})"
                                 << QStringList{"title:unknown:thing|year:2004"};
        QTest::newRow("nothing else: the server's id") << "srv" << R"({"Type":"Movie","Name":"  "})"
                                                       << QStringList{"server:srv|id:x1"};
    }
    void identityKeys()
    {
        QFETCH(QString, serverId);
        QFETCH(QString, raw);
        const AggregatedItem item(QStringLiteral("x1"), serverId, json::parse(raw.toStdString()));
        QTEST(nouveauIdentityKeys(item), "keys");
    }

    // The server's similar titles: the item itself (by any key) and repeats
    // (by title folded for case and spaces) go; unnamed titles stay apart.
    void dedupedRelated()
    {
        const AggregatedItem current = film(QStringLiteral("me"), "Harbour", 2011, "7");
        const QList<AggregatedItem> similar{film(QStringLiteral("a"), "Other", 2001),
                                            film(QStringLiteral("me2"), "Another cut", 2012, "7"),
                                            film(QStringLiteral("b"), "  OTHER ", 2001),
                                            server(QStringLiteral("u1"), json{{"Type", "Movie"}}),
                                            server(QStringLiteral("u2"), json{{"Type", "Movie"}}),
                                            film(QStringLiteral("c"), "Other", 2002)};
        QCOMPARE(ids(nouveauDedupedRelated(current, similar)),
                 (QStringList{"a", "u1", "u2", "c"}));
        QCOMPARE(ids(nouveauDedupedRelated(std::nullopt, similar)), (QStringList{"a", "me2", "u1", "u2", "c"}));
    }

    // A server title equal to a recommendation: among the first seven it
    // stays in Similar and leaves the recommendations; later it moves there.
    void railSplit_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QStringList>("related");
        QTest::addColumn<QStringList>("recommendations");
        QTest::newRow("the 5th stays in Similar")
            << 5 << QStringList{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "q2"}
            << QStringList{"r1"};
        QTest::newRow("the 9th moves to Recommendations")
            << 9 << QStringList{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "q2"}
            << QStringList{"900", "r1"};
    }
    void railSplit()
    {
        QFETCH(int, at);
        NouveauDiscoveryInputs in;
        in.current = film(QStringLiteral("me"), "Harbour", 2011, "7");
        in.baseRelated = serverTitles(9, at);
        in.hasSeerrState = true;
        in.seerrRecommendations = {seerr(QStringLiteral("900"), "Shared", 2009), seerr(QStringLiteral("r1"), "Rec", 2003),
                                   seerr(QStringLiteral("7"), "Harbour again", 2011)};
        // Similar from the request service: the item, a title folded like a
        // server one, a recommendation, and a new one.
        in.seerrSimilar = {seerr(QStringLiteral("7"), "Harbour", 2011), seerr(QStringLiteral("q1"), " server   1", 2001),
                           seerr(QStringLiteral("r1"), "Rec", 2003), seerr(QStringLiteral("q2"), "New", 2020)};
        const NouveauDiscoveryLists lists = nouveauDiscoveryLists(in);
        QTEST(ids(lists.related), "related");
        QTEST(ids(lists.recommendations), "recommendations");
    }

    // A request-service title as an item of the server "seerr".
    void seerrTitleAsItem_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<int>("year"); // 0: none
        QTest::addColumn<QString>("name");
        QTest::newRow("a film") << R"({"id":12,"mediaType":"movie","title":"Harbour","releaseDate":"2019-04-01"})"
                                << "Movie" << "movie" << 2019 << "Harbour";
        QTest::newRow("a series by its first air date")
            << R"({"id":13,"mediaType":"tv","name":"Coast","firstAirDate":"2004-09-12"})" << "Series" << "tv" << 2004
            << "Coast";
        QTest::newRow("no kind: a film; a date too short for a year")
            << R"({"id":14,"title":"Short","releaseDate":"201"})" << "Movie" << "movie" << 0 << "Short";
        QTest::newRow("a date without a year") << R"({"id":15,"title":"Odd","releaseDate":"soon-ish"})" << "Movie"
                                               << "movie" << 0 << "Odd";
    }
    void seerrTitleAsItem()
    {
        QFETCH(QString, raw);
        const AggregatedItem item = seerrDiscoveryItem(SeerrDiscoverItem::fromJson(json::parse(raw.toStdString())));
        QCOMPARE(item.serverId(), QStringLiteral("seerr"));
        QCOMPARE(item.tmdbId().value_or(QString()), item.id());
        QTEST(item.type().value_or(QString()), "type");
        QTEST(item.seerrMediaType().value_or(QString()), "mediaType");
        QFETCH(int, year);
        QCOMPARE(item.productionYear().value_or(0), std::int64_t(year));
        QTEST(item.name(), "name");
        QVERIFY(!item.isPlayed() && !item.isFavorite());
        // Its identity keys meet a server copy of the same title.
        QVERIFY(nouveauIdentityKeys(item).contains(QStringLiteral("tmdb:%1:%2").arg(
            item.type() == u"Series" ? QStringLiteral("tv") : QStringLiteral("movie"), item.id())));
    }

    void included_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("state"); // similar:loading|empty|some, seerr:none|waiting|failed|recs|similar
        QTest::addColumn<QString>("hidden"); // base, similar, recs
        QTest::addColumn<bool>("included");
        QTest::newRow("an album never") << "MusicAlbum" << "loading none" << "" << false;
        QTest::newRow("an episode never") << "Episode" << "some none" << "" << false;
        QTest::newRow("a box set never") << "BoxSet" << "some recs" << "" << false;
        QTest::newRow("a film whose similar titles load") << "Movie" << "loading none" << "" << true;
        QTest::newRow("loading but hidden, nothing else") << "Movie" << "loading none" << "base" << false;
        QTest::newRow("none similar, no request service") << "Movie" << "empty none" << "" << false;
        QTest::newRow("the request service awaited") << "Series" << "empty waiting" << "" << true;
        QTest::newRow("awaited but both its rails hidden") << "Movie" << "empty waiting" << "similar recs" << false;
        QTest::newRow("the request service failed") << "Movie" << "empty failed" << "" << false;
        QTest::newRow("recommendations only") << "Movie" << "empty recs" << "" << true;
        QTest::newRow("recommendations hidden") << "Movie" << "empty recs" << "recs" << false;
        QTest::newRow("similar of the service") << "Movie" << "empty similar" << "recs" << true;
    }
    void included()
    {
        QFETCH(QString, type);
        QFETCH(QString, state);
        QFETCH(QString, hidden);
        const AggregatedItem item(QStringLiteral("me"), QStringLiteral("srv"),
                                  json{{"Type", type.toStdString()}, {"Name", "Me"}});
        DetailDiscoverySources sources;
        const QString similar = state.section(u' ', 0, 0);
        const QString service = state.section(u' ', 1, 1);
        sources.similarLoaded = similar != u"loading";
        if (similar == u"some")
            sources.similar = serverTitles(2, 0);
        sources.seerrExpected = service != u"none";
        sources.seerrResolved = service != u"waiting";
        sources.hasSeerrState = service == u"recs" || service == u"similar";
        if (service == u"recs")
            sources.seerrRecommendations = {seerr(QStringLiteral("r1"), "Rec", 2003)};
        if (service == u"similar")
            sources.seerrSimilar = {seerr(QStringLiteral("q1"), "New", 2020)};
        NouveauDiscoveryShown shown;
        shown.baseRelated = !hidden.contains(u"base");
        shown.seerrSimilar = !hidden.contains(u"similar");
        shown.seerrRecommendations = !hidden.contains(u"recs");
        QTEST(nouveauDiscoveryIncluded(item, sources, shown), "included");
    }

    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("poster");
        QTest::addColumn<double>("railHeight");
        QTest::addColumn<int>("skeletons");
        // (1600 − 6 × 40) / 6.15; eight placeholders (ceil(6.15) + 1).
        QTest::newRow("wide") << 1600.0 << false << 1360 / 6.15 << 1.5 * (1360 / 6.15) << 8;
        QTest::newRow("TV at 1920") << 1856.0 << false << 1616 / 6.15 << 1.5 * (1616 / 6.15) << 8;
        // Two posters and 22 % of a third, 126 to 172 px; room for a caption.
        QTest::newRow("phone") << 380.0 << true << 356 / 2.22 << 9 + 1.5 * (356 / 2.22) + 42
                               << int(std::ceil(380 / (356 / 2.22 + 12))) + 1;
    }
    void layout()
    {
        QFETCH(double, width);
        QFETCH(bool, compact);
        const NouveauDiscoveryLayout l = nouveauDiscoveryLayout(width, compact);
        QTEST(l.posterWidth, "poster");
        QCOMPARE(l.posterHeight, 1.5 * l.posterWidth);
        QTEST(l.railHeight, "railHeight");
        QTEST(l.skeletonCount, "skeletons");
        QCOMPARE(l.gap, compact ? 12.0 : 40.0);
    }

    // Results within the grace period: no placeholder is ever drawn and the
    // titles fade in; later ones replace the placeholders at full opacity.
    void skeletonGrace_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("skeleton");
        QTest::addColumn<QStringList>("moves");
        QTest::newRow("within 450 ms") << 449 << false << QStringList{"0/set", "1/fade"};
        QTest::newRow("after 450 ms") << 450 << true << QStringList{"0/set", "1/fade", "1/set"};
    }
    void skeletonGrace()
    {
        QFETCH(int, waitMs);
        DiscoveryBench bench;
        OpacityLog log(bench.section.related());
        bench.push();
        QVERIFY(bench.section.related()->built()); // title and room reserved
        QVERIFY(!bench.section.recommendations()->built()); // no request service
        QCOMPARE(bench.section.related()->opacity(), 0.0);
        bench.clock->advance(waitMs);
        QTEST(bench.section.related()->skeleton(), "skeleton");
        bench.similarArrive(3);
        QVERIFY(!bench.section.related()->skeleton());
        QTEST(log.moves, "moves");
        QCOMPARE(bench.section.related()->opacity(), 1.0);
        QCOMPARE(railIds(bench.section.related()), (QStringList{"s1", "s2", "s3"}));
        QFETCH(bool, skeleton);
        QCOMPARE(bench.skeletonSeen, skeleton);
        bench.clock->advance(1000);
        QCOMPARE(log.moves.size(), skeleton ? 3 : 2); // nothing more moves
    }

    // Waiting that ends without titles removes the placeholders at once and
    // the rail; the request service failing leaves the server's titles alone.
    void waitingEnds()
    {
        DiscoveryBench bench;
        bench.in.sources.seerrExpected = true;
        bench.in.sources.seerrResolved = false;
        bench.push();
        QVERIFY(bench.section.recommendations()->built());
        bench.clock->advance(450);
        QVERIFY(bench.section.related()->skeleton() && bench.section.recommendations()->skeleton());
        OpacityLog log(bench.section.recommendations());
        bench.in.sources.seerrResolved = true; // failed: no state
        bench.similarArrive(2);
        QVERIFY(!bench.section.recommendations()->built());
        QVERIFY(!bench.section.recommendations()->skeleton());
        QCOMPARE(log.moves, QStringList{"0/set"});
        QCOMPARE(railIds(bench.section.related()), (QStringList{"s1", "s2"}));
        // No similar titles at all: the section lays nothing out.
        DiscoveryBench empty;
        empty.push();
        empty.clock->advance(450);
        QVERIFY(empty.section.related()->skeleton());
        empty.in.sources.similarLoaded = true;
        empty.push();
        QVERIFY(!empty.section.related()->skeleton() && !empty.section.shown());
    }

    // The item's first similar list stays as it came while the item stays;
    // another item starts afresh (the grace period too) under the same keys.
    void anotherItem()
    {
        DiscoveryBench bench;
        const QString key = bench.section.related()->memoryKey();
        QVERIFY(key.startsWith(u"bench-nouveau-discovery-related-"));
        bench.similarArrive(3);
        QList<AggregatedItem> reordered = serverTitles(3, 0);
        std::reverse(reordered.begin(), reordered.end());
        bench.in.sources.similar = reordered;
        bench.push();
        QCOMPARE(railIds(bench.section.related()), (QStringList{"s1", "s2", "s3"}));

        bench.in.item = film(QStringLiteral("other"), "Other", 2012, "8");
        bench.in.sources.similarLoaded = false;
        bench.in.sources.similar.clear();
        bench.push();
        QCOMPARE(bench.section.related()->count(), 0);
        QCOMPARE(bench.section.related()->opacity(), 0.0);
        QVERIFY(!bench.section.graceElapsed());
        bench.clock->advance(449);
        QVERIFY(!bench.section.related()->skeleton());
        bench.clock->advance(1);
        QVERIFY(bench.section.related()->skeleton());
        bench.in.sources.similarLoaded = true;
        bench.in.sources.similar = reordered;
        bench.push();
        QCOMPARE(railIds(bench.section.related()), (QStringList{"s3", "s2", "s1"}));
        QCOMPARE(bench.section.related()->memoryKey(), key);
    }

    // A card opens the request service's page of its title (a series
    // without a media type as "tv") or the item's page; its poster is the
    // server's picture, else the movie database's, else none (the icon).
    void cards()
    {
        DiscoveryBench bench;
        bench.in.movieDatabaseRoot = QStringLiteral("http://127.0.0.1:9/moviedb");
        bench.in.sources.similarLoaded = true;
        bench.in.sources.similar = {
            AggregatedItem(QStringLiteral("s1"), QStringLiteral("srv"),
                           json{{"Type", "Movie"}, {"Name", " Tide "}, {"UserData", {{"Played", true}, {"PlayedPercentage", 40}}}})};
        bench.in.sources.seerrExpected = true;
        bench.in.sources.hasSeerrState = true;
        bench.in.sources.seerrSimilar = {
            AggregatedItem(QStringLiteral("77"), QStringLiteral("seerr"),
                           json{{"Type", "Series"}, {"Name", "Coast"}, {"PosterPath", "/coast.jpg"}}),
            AggregatedItem(QStringLiteral("78"), QStringLiteral("seerr"), json{{"Type", "Movie"}, {"Name", "Bare"}})};
        bench.push();
        const auto &rows = bench.section.related()->cards().rows();
        QCOMPARE(rows.size(), qsizetype(3));
        QCOMPARE(rows[0].title, QStringLiteral("Tide"));
        QVERIFY(rows[0].route.startsWith(u"/item/s1"));
        QVERIFY(rows[0].played);
        QCOMPARE(rows[0].playedPercentage, 40.0);
        QCOMPARE(rows[1].route, QStringLiteral("/seerr/media/77?mediaType=tv"));
        QCOMPARE(rows[1].imageUrl, QStringLiteral("http://127.0.0.1:9/moviedb/t/p/w500/coast.jpg"));
        QCOMPARE(rows[1].serverId, QStringLiteral("seerr"));
        QCOMPARE(rows[2].route, QStringLiteral("/seerr/media/78?mediaType=movie"));
        QVERIFY(rows[2].imageUrl.isEmpty());
        // The watched mark follows the setting.
        bench.in.watched = pref::WatchedIndicatorBehavior::never;
        bench.push();
        QVERIFY(!bench.section.related()->cards().rows()[0].played);
    }

    // Over the fake server and request service: the film's similar titles
    // from the server, the service's similar titles after them (one the
    // server holds is listed once), its recommendations without the one
    // among the server's first seven; no placeholder while the answers
    // come within the grace period.
    void pageOverTheFakes()
    {
        DiscoveryPageRig rig;
        const QString path = QStringLiteral("GET movie/%1").arg(kHarbourTmdb);
        rig.service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(501, "movie", "Beacon"),
                         FakeSeerrService::discoverEntry(9001, "movie", "Far Shore")}));
        rig.service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(502, "movie", "Keeper"),
                         FakeSeerrService::discoverEntry(6001, "tv", "Harbour Watch")}));
        NouveauDiscoveryModel *section = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(rig.page->sectionRows().rows().size() > 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(railIds(section->recommendations()), QStringList{"6001"}, 20000);
        QCOMPARE(railIds(section->related()).mid(2), QStringList{"9001"});
        QCOMPARE(section->related()->count(), 3);
        QVERIFY(!section->graceElapsed());
        rig.clock->advance(450);
        QVERIFY(!section->related()->skeleton() && !section->recommendations()->skeleton());
        QCOMPARE(section->recommendations()->cards().rows().first().serverId, QStringLiteral("seerr"));
        bool listed = false;
        for (const NouveauSectionRow &row : rig.page->sectionRows().rows())
            listed = listed || row.kind == int(NouveauDetailPage::Section::discovery);
        QVERIFY(listed);
    }

    // The service's answers held past the grace period: placeholders in
    // both rails; its failure ends the wait: the recommendations go and
    // the related rail holds the server's titles alone.
    void pageWithAFailingService()
    {
        DiscoveryPageRig rig;
        const QString path = QStringLiteral("GET movie/%1").arg(kHarbourTmdb);
        rig.service.answers.erase(path);
        const auto held = rig.service.http().hold("GET", QStringLiteral("/movie/%1$").arg(kHarbourTmdb));
        NouveauDiscoveryModel *section = rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() > 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(section->related()->count(), 2, 20000);
        QVERIFY(section->recommendations()->built());
        rig.clock->advance(450);
        QVERIFY(section->recommendations()->skeleton());
        rig.service.failures[path] = {500, json{{"message", "down"}}};
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!section->recommendations()->built(), 20000);
        QCOMPARE(section->related()->count(), 2);
        QVERIFY(!section->related()->skeleton());
    }

    // The plugin says the service is there but none can be reached: the
    // page settles without waiting for it.
    void pageWithoutAReachableService()
    {
        DiscoveryPageRig rig;
        rig.repository.reset();
        NouveauDiscoveryModel *section = rig.open();
        QTRY_COMPARE_WITH_TIMEOUT(section->related()->count(), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.screen->viewModel()->seerr().overlaySettled(), 20000);
        QVERIFY(!section->recommendations()->built());
        rig.clock->advance(450);
        QVERIFY(!section->related()->skeleton());
    }

    // Without the request service's answer (a failure, or none asked) the
    // related rail holds the server's titles alone; hidden request-service
    // rails take nothing.
    void withoutTheRequestService()
    {
        NouveauDiscoveryInputs in;
        in.baseRelated = serverTitles(9, 9);
        in.seerrRecommendations = {seerr(QStringLiteral("900"), "Shared", 2009)};
        NouveauDiscoveryLists lists = nouveauDiscoveryLists(in);
        QCOMPARE(lists.related.size(), 9);
        QVERIFY(lists.recommendations.isEmpty());
        in.hasSeerrState = true;
        in.showsSeerrRecommendations = false;
        in.showsSeerrSimilar = false;
        in.seerrSimilar = {seerr(QStringLiteral("q2"), "New", 2020)};
        lists = nouveauDiscoveryLists(in);
        QCOMPARE(lists.related.size(), 9);
        QVERIFY(lists.recommendations.isEmpty());
    }
};

TARVO_TEST_MAIN(NouveauDiscoveryTest)
#include "test_nouveau_discovery.moc"
