// The nouveau page's discovery rails without a window: identity keys, the
// server's similar titles once each and never the item itself, and the
// split between the related and the recommendations rails.

#include "ui/screens/detail/nouveau/nouveau_discovery.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using json = nlohmann::json;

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

TARVO_TEST_GUILESS_MAIN(NouveauDiscoveryTest)
#include "test_nouveau_discovery.moc"
