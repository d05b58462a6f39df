// Local recommendation rules without a server: the score's components and
// caps, the franchise title test, which candidates may be shown, the order of
// equal scores, and the 64-search cache.
#include "data/catalogue/parental_filter.h"
#include "data/services/recommendation_cache.h"
#include "data/services/recommendation_scoring.h"

#include "test_registry.h"

#include <QtTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {

// Builds one People entry. The id is optional, and the scoring rows leave it out, so their matches
// can only come from name and type.
json person(const char *name, const char *type, const char *id = "")
{
    json p = {{"Name", name}, {"Type", type}};
    // Without an id the key is left out altogether rather than stored as empty text.
    if (*id)
        p["Id"] = id;
    return p;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name, and once if there is
// none. Q_OBJECT on a class defined in a .cpp file is why the .moc file has to be included at the
// end.
class TestRecommendationScoring : public QObject {
    Q_OBJECT

private slots:
    // Each row fills in just the fields of the component it checks, on both sides, so a missing
    // field must add nothing or the exact totals break. The last row fills in everything.
    void scoreComponents_data()
    {
        QTest::addColumn<json>("source");
        QTest::addColumn<json>("candidate");
        QTest::addColumn<double>("expected");

        // Six shared values go past both limits they are used for: as genres 6 x 7 = 42 stops at
        // 35, and as tags 6 x 4 = 24 stops at 20.
        const json sixGenres = {"A", "B", "C", "D", "E", "F"};
        QTest::newRow("genres 7 each") << json{{"Genres", {"A", "B", "X"}}} << json{{"Genres", {"B", "A"}}} << 14.0;
        QTest::newRow("genres capped at 35") << json{{"Genres", sixGenres}} << json{{"Genres", sixGenres}} << 35.0;
        // The count goes over the source's list: both A entries find the candidate's single A, so
        // 2 x 7 = 14.
        QTest::newRow("source genre repeats count") << json{{"Genres", {"A", "A"}}} << json{{"Genres", {"A"}}} << 14.0;
        QTest::newRow("tags 4 each") << json{{"Tags", {"t1", "t2"}}} << json{{"Tags", {"t2"}}} << 4.0;
        QTest::newRow("tags capped at 20") << json{{"Tags", sixGenres}} << json{{"Tags", sixGenres}} << 20.0;

        // Further shared actors add less: 10 for one, 16 for two, 20 for three. The fourth entry
        // in the "one twice" row, a repeat of a3, must not lift the score above 20.
        const json threeActors = {person("a1", "Actor"), person("a2", "Actor"), person("a3", "Actor")};
        QTest::newRow("one actor") << json{{"People", threeActors}} << json{{"People", {person("a2", "Actor")}}} << 10.0;
        QTest::newRow("two actors") << json{{"People", threeActors}}
                                    << json{{"People", {person("a1", "Actor"), person("a3", "Actor")}}} << 16.0;
        QTest::newRow("three actors, one twice")
            << json{{"People", threeActors}}
            << json{{"People", {person("a1", "Actor"), person("a2", "Actor"), person("a3", "Actor"), person("a3", "Actor")}}}
            << 20.0;
        // The name a1 is on both sides but in different roles, so a match needs name and type
        // together.
        QTest::newRow("actor as director does not count")
            << json{{"People", threeActors}} << json{{"People", {person("a1", "Director")}}} << 0.0;
        // Directors and writers are scored apart from each other. One director gives 15, but three
        // give 30 and not 45.
        const json crew = {person("d1", "Director"), person("d2", "Director"), person("d3", "Director"),
                           person("w1", "Writer"), person("w2", "Writer")};
        QTest::newRow("one director") << json{{"People", crew}} << json{{"People", {person("d1", "Director")}}} << 15.0;
        QTest::newRow("three directors, two writers")
            << json{{"People", crew}} << json{{"People", crew}} << 30.0 + 25.0;

        // A studio may be an object with a Name or plain text, and the two forms must match each
        // other by name.
        QTest::newRow("one studio, map or text") << json{{"Studios", {json{{"Name", "S1"}}, "S2"}}}
                                                 << json{{"Studios", {"S1"}}} << 12.0;
        // The second studio adds 8 to the first one's 12.
        QTest::newRow("two studios") << json{{"Studios", {"S1", "S2", "S3"}}}
                                     << json{{"Studios", {json{{"Name", "S1"}}, json{{"Name", "S3"}}}}} << 20.0;

        // The gap counts in both directions: 1997 is before the source year and 2015 after it. A
        // candidate without a year gets nothing, even though the source has one.
        QTest::newRow("same year") << json{{"ProductionYear", 2000}} << json{{"ProductionYear", 2000}} << 10.0;
        QTest::newRow("three years apart") << json{{"ProductionYear", 2000}} << json{{"ProductionYear", 1997}} << 8.0;
        QTest::newRow("fifteen years apart") << json{{"ProductionYear", 2000}} << json{{"ProductionYear", 2015}} << 0.0;
        QTest::newRow("candidate year unknown") << json{{"ProductionYear", 2000}} << json::object() << 0.0;

        QTest::newRow("sequel title") << json{{"Name", "Alien"}} << json{{"Name", "Aliens"}} << 25.0;

        // With no source rating to compare to, the candidate's own rating is the score.
        QTest::newRow("rating without source rating") << json::object() << json{{"CommunityRating", 7.5}} << 7.5;
        // With both ratings known the closeness counts, not the height: a gap of 2 gives 10 - 2 =
        // 8, though the candidate is rated only 6.
        QTest::newRow("rating near the source's") << json{{"CommunityRating", 8.0}} << json{{"CommunityRating", 6.0}} << 8.0;
        // A source rating of 0 is a real rating. Taken as missing, it would let the candidate
        // score its own 10.
        QTest::newRow("rating far from the source's") << json{{"CommunityRating", 0.0}} << json{{"CommunityRating", 10.0}}
                                                      << 0.0;
        // The gap of 16 would give -6, so the score stops at 0. Pulling the rating back to 10
        // first would give 9 instead.
        QTest::newRow("rating above the scale is clamped") << json{{"CommunityRating", 9.0}}
                                                           << json{{"CommunityRating", 25.0}} << 0.0;

        const json everything = {{"Name", "The Matrix"},
                                 {"Genres", sixGenres},
                                 {"Tags", sixGenres},
                                 {"People", {person("a1", "Actor"), person("a2", "Actor"), person("a3", "Actor"),
                                             person("d1", "Director"), person("d2", "Director"), person("d3", "Director"),
                                             person("w1", "Writer"), person("w2", "Writer"), person("w3", "Writer")}},
                                 {"Studios", {"S1", "S2"}},
                                 {"ProductionYear", 1999},
                                 {"CommunityRating", 10.0}};
        // Genres 35, tags 20, actors 20, directors 30, studios 20, year 10, title 25 and rating 10
        // make 170, which leaves 30 for the three writers. A change to any cap shows up here too.
        QTest::newRow("every component at its top is 200") << everything << everything << 200.0;
    }

    // QCOMPARE allows doubles a small relative difference, which is no allowance at all around
    // zero: the 0.0 rows need exactly zero.
    void scoreComponents()
    {
        QFETCH(json, source);
        QFETCH(json, candidate);
        QFETCH(double, expected);
        const RecommendationSource profile = RecommendationSource::fromRaw(source, QStringLiteral("source"));
        QCOMPARE(scoreRecommendationCandidate(candidate, profile), expected);
    }

    // Covers two ways to be similar: one title is the other with a letter added, in either order,
    // or the words left in one are all found in the other.
    void sequelTitles_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("similar");
        QTest::newRow("Alien / Aliens") << "Alien" << "Aliens" << true;
        QTest::newRow("Aliens / Alien") << "Aliens" << "Alien" << true;
        QTest::newRow("Up / Upgrade") << "Up" << "Upgrade" << false;
        QTest::newRow("subset") << "The Matrix" << "The Matrix Reloaded" << true;
        QTest::newRow("Halloween / Halloween Kills") << "Halloween" << "Halloween Kills" << true;
        QTest::newRow("three letters longer") << "Alien" << "Alienate" << false;
        // Sharing a word is not enough: "wars" and "trek" each stay unmatched, so neither title
        // contains the other.
        QTest::newRow("two words each, one shared") << "Star Wars" << "Star Trek" << false;
        QTest::newRow("punctuation splits, short words go") << "Spider-Man: Homecoming" << "SPIDER MAN" << true;
        QTest::newRow("punctuation, subset") << "Mission: Impossible" << "Mission Impossible - Fallout" << true;
        // Nothing is left to compare here, so even identical titles are not similar. An empty word
        // list must not pass as a subset of everything.
        QTest::newRow("stop and short words only") << "The Part of It" << "The Part of It" << false;
        // The accented letter cuts the title into "am" and "lie", both too short to keep, so this
        // also ends with no words.
        QTest::newRow("letters outside ASCII split words") << "Amélie" << "Amélie" << false;
        QTest::newRow("unrelated") << "Heat" << "Casino" << false;
    }

    void sequelTitles()
    {
        QFETCH(QString, source);
        QFETCH(QString, candidate);
        QFETCH(bool, similar);
        QCOMPARE(isSequelOrSimilarTitle(source, candidate), similar);
    }

    // Rows that expect a rejection are set up so that one rule alone can cause it. For instance,
    // "blocked rating" turns the cap off and has an unrated source.
    void candidateFilter_data()
    {
        QTest::addColumn<json>("source");
        QTest::addColumn<json>("candidate");
        QTest::addColumn<bool>("includeWatched");
        QTest::addColumn<bool>("cap");
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("passes");

        const json pg13 = {{"OfficialRating", "PG-13"}};
        const json played = {{"Id", "c"}, {"UserData", {{"Played", true}}}};
        QTest::newRow("plain") << json::object() << json{{"Id", "c"}} << false << true << "" << true;
        QTest::newRow("no id") << json::object() << json{{"Id", ""}} << false << true << "" << false;
        // The id equals the one candidateFilter() gives the profile.
        QTest::newRow("the source itself") << json::object() << json{{"Id", "source"}} << false << true << "" << false;
        QTest::newRow("watched") << json::object() << played << false << true << "" << false;
        QTest::newRow("watched, included") << json::object() << played << true << true << "" << true;
        // UserData is present but null, which must be read like a missing one and not as an
        // object.
        QTest::newRow("no user data counts unwatched") << json::object() << json{{"Id", "c"}, {"UserData", nullptr}}
                                                       << false << true << "" << true;
        QTest::newRow("blocked rating") << json::object() << json{{"Id", "c"}, {"OfficialRating", "R"}} << false
                                        << false << "R" << false;
        QTest::newRow("PG-13 source drops R") << pg13 << json{{"Id", "c"}, {"OfficialRating", "R"}} << false << true << ""
                                              << false;
        // Once the source sets a cap, a candidate without a rating cannot be shown to be within it
        // and is dropped.
        QTest::newRow("PG-13 source drops unrated") << pg13 << json{{"Id", "c"}} << false << true << "" << false;
        QTest::newRow("PG-13 source keeps PG") << pg13 << json{{"Id", "c"}, {"OfficialRating", "PG"}} << false << true
                                               << "" << true;
        QTest::newRow("cap off keeps R") << pg13 << json{{"Id", "c"}, {"OfficialRating", "R"}} << false << false << ""
                                         << true;
        // NR names no level to compare with, so it sets no cap and even NC-17 passes.
        QTest::newRow("NR source has no cap") << json{{"OfficialRating", "NR"}}
                                              << json{{"Id", "c"}, {"OfficialRating", "NC-17"}} << false << true << ""
                                              << true;
        QTest::newRow("unrated source has no cap") << json::object() << json{{"Id", "c"}, {"OfficialRating", "X"}}
                                                   << false << true << "" << true;
    }

    void candidateFilter()
    {
        QFETCH(json, source);
        QFETCH(json, candidate);
        QFETCH(bool, includeWatched);
        QFETCH(bool, cap);
        QFETCH(QString, blocked);
        QFETCH(bool, passes);
        const RecommendationSource profile = RecommendationSource::fromRaw(source, QStringLiteral("source"));
        const auto filter = ParentalFilter::fromCsv(blocked);
        // The rules hold only a raw pointer to the filter, so the filter has to stay alive until
        // the check has run.
        const RecommendationRules rules{includeWatched, cap, filter.get()};
        // A candidate without an Id gives an empty id here, the same as the "no id" row.
        const std::string id = candidate.value("Id", std::string());
        QCOMPARE(passesRecommendationFilter(candidate, id, profile, rules), passes);
    }

    void equalScoresByLaterPremiere()
    {
        const json undated = {{"Id", "undated"}};
        const json older = {{"Id", "older"}, {"PremiereDate", "2001-05-01T00:00:00Z"}};
        const json newer = {{"Id", "newer"}, {"PremiereDate", "2019-05-01T00:00:00Z"}};
        const json best = {{"Id", "best"}};
        // The entries point at the json objects above, which must outlive them. The undated one
        // comes first among the tens, so leaving ties in input order would fail. "best" has no
        // date either and still leads, because score goes before date.
        std::vector<ScoredRecommendation> entries{{&undated, 10}, {&older, 10}, {&best, 30}, {&newer, 10}};
        rankRecommendations(entries);
        QStringList order;
        for (const auto &entry : entries)
            order << QString::fromStdString((*entry.candidate)["Id"].get<std::string>());
        QCOMPARE(order, (QStringList{"best", "newer", "older", "undated"}));
    }

    // Directors come first, then writers, then actors, whatever their order in the source, and the
    // list ends at 12. Of the 14 people here d1, w1 and a0 to a9 remain, and a10 and a11 are cut.
    void personIdsAndSearchKeys()
    {
        json people = json::array();
        for (int i = 0; i < 12; ++i)
            people.push_back(person("actor", "Actor", ("a" + std::to_string(i)).c_str()));
        people.push_back(person("w", "Writer", "w1"));
        people.push_back(person("d", "Director", "d1"));
        const auto profile = RecommendationSource::fromRaw(json{{"People", people}}, QStringLiteral("s"));
        const QStringList ids = profile.personIds();
        QCOMPARE(ids.size(), 12);
        QCOMPARE(ids.mid(0, 3), (QStringList{"d1", "w1", "a0"}));
        QCOMPARE(ids.last(), QStringLiteral("a9"));

        QCOMPARE(recommendationSearchKey("srv", "lib1,lib2", "genres", {"Movie", "Series"}, {"Drama", "Action"}),
                 QStringLiteral("srv:lib1,lib2:genres:Movie,Series:Drama,Action"));
        // The genres are not sorted for the key, so the same two in another order are a separate
        // search.
        QVERIFY(recommendationSearchKey("srv", "", "genres", {"Movie"}, {"Drama", "Action"})
                != recommendationSearchKey("srv", "", "genres", {"Movie"}, {"Action", "Drama"}));
    }

    void searchCacheKeepsTheNewest64()
    {
        RecommendationCache cache;
        // Fills the cache exactly, with keys 0 to 63.
        for (int i = 0; i < 64; ++i)
            cache.storeSearch(QString::number(i), {json{{"Id", i}}});
        cache.storeSearch(QStringLiteral("0"), {json{{"Id", "again"}}}); // the oldest becomes the newest
        // The 65th key pushes out "1", now the oldest since "0" was stored again. Its empty result
        // is still an entry, so search() must return a pointer to it and not null.
        cache.storeSearch(QStringLiteral("64"), {});
        QCOMPARE(cache.searchCount(), 64);
        QVERIFY(cache.search(QStringLiteral("1")) == nullptr);
        QVERIFY(cache.search(QStringLiteral("0")) != nullptr);
        QCOMPARE(cache.search(QStringLiteral("0"))->front()["Id"], json("again"));
        QVERIFY(cache.search(QStringLiteral("64")) != nullptr);

        // clear() has to drop the row lists as well as the searches.
        cache.setRowList(QStringLiteral("sinceYouWatched1"), {});
        cache.clear();
        QCOMPARE(cache.searchCount(), 0);
        QVERIFY(cache.rowList(QStringLiteral("sinceYouWatched1")) == nullptr);
    }
};

TARVO_TEST_GUILESS_MAIN(TestRecommendationScoring)
#include "test_recommendation_scoring.moc"
