// The classic detail layout's rules, without a window: the section chain of
// each page, the row keys along it, the texts of cards, tiles and header,
// the select key's long press, the track row's keys and thumbnail, the
// expandable text's keys, and the blurred backdrop's cache entry.

#include "fakes/fake_clock.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/classic_section_builder.h"
#include "ui/components/media/track_tile.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_sections.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "ui/components/media/expandable_text.h"
#include "ui/components/media/track_tile.h"

#include <server_core/api/image_api.h>

#include "detail_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using pref::DetailSection;

namespace {

// Image URLs that tell kind, item, bounds and tag apart.
class SpeltImageApi final : public ImageApi {
public:
    // An absent width or height is spelt 0 and an absent tag "-", so "primary/1/w0/h120/p" says
    // that only a height was asked for. The chained arg() calls also scan text already filled in,
    // so ids and tags in the rows must not contain a percent sign followed by a digit.
    QString getPrimaryImageUrl(const QString &id, std::optional<int> w, std::optional<int> h,
                               const std::optional<QString> &tag) const override
    {
        return QStringLiteral("primary/%1/w%2/h%3/%4").arg(id).arg(w.value_or(0)).arg(h.value_or(0)).arg(tag.value_or("-"));
    }
    // The image index stands between width and tag, so an expected "w120/0/b1" pins both the first
    // backdrop and its tag.
    QString getBackdropImageUrl(const QString &id, int w, int index, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("backdrop/%1/w%2/%3/%4").arg(id).arg(w).arg(index).arg(tag.value_or("-"));
    }
    QString getThumbImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("thumb/%1/w%2/%3").arg(id).arg(w).arg(tag.value_or("-"));
    }
    QString getLogoImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("logo/%1/w%2/%3").arg(id).arg(w).arg(tag.value_or("-"));
    }
    // The four kinds from here on give an empty URL. A thumbnail taken from one of them by mistake
    // would fail against every row that expects a picture.
    QString getBannerImageUrl(const QString &, int, const std::optional<QString> &) const override { return {}; }
    QString getChapterImageUrl(const QString &, int, int, const std::optional<QString> &) const override { return {}; }
    QString getUserImageUrl(const QString &) const override { return {}; }
    QString getTrickplayTileImageUrl(const QString &, int, const std::optional<QString> &, int) const override { return {}; }
};

// DetailSectionVisibility holds the layout ids of what is hidden. The default object hides
// nothing, so the data rows pass it plain where every section may show.
DetailSectionVisibility hiding(std::initializer_list<DetailSection> sections)
{
    QSet<QString> ids;
    for (DetailSection section : sections)
        ids.insert(pref::layoutId(section));
    return DetailSectionVisibility(ids);
}

// Fills in enough facts for nearly every section. When one is absent from a result, the page kind
// or the visibility has left it out and not a lack of content. The request service's tags, similar
// titles and collection stay unset; seerrPieces() adds them itself.
ClassicPageFacts fullFacts(ClassicPageKind kind)
{
    ClassicPageFacts facts;
    facts.kind = kind;
    facts.directorCount = 1;
    facts.studioCount = 1;
    facts.chapterCount = 3;
    // Trailers are given first, yet the expected chains list extras first: the order of the
    // feature rows does not follow the input.
    facts.extraCategories = {QStringLiteral("trailers"), QStringLiteral("extras")};
    facts.actorCount = 4;
    // The second collection has a count of 0. None of the expected chains contains
    // "detailMovieCollection:c2", so an empty collection gets no section.
    facts.parentCollections = {{QStringLiteral("c1"), QStringLiteral("Saga"), 2},
                               {QStringLiteral("c2"), QStringLiteral("Empty"), 0}};
    facts.similarCount = 5;
    facts.hasNextUp = true;
    facts.seasonCount = 2;
    facts.episodeCount = 6;
    facts.photoFactCount = 2;
    facts.seerrRecommendationCount = 2;
    facts.seerrStats = true;
    return facts;
}

// Keeps only the sections that take part in the focus chain. Compared with idsOfSections(), it
// tells a section that is shown but skipped from one that is absent.
QStringList stopsOf(const QList<ClassicSection> &sections)
{
    QStringList out;
    for (const ClassicSection &section : sections) {
        if (section.stop)
            out << section.id;
    }
    return out;
}

QStringList idsOfSections(const QList<ClassicSection> &sections)
{
    QStringList out;
    for (const ClassicSection &section : sections)
        out << section.id;
    return out;
}

// The cast cuts off anything below a microsecond. The text tests rely on fractions of a second
// getting through, as with 3599.9.
Micros secs(double s) { return Micros(qint64(s * 1'000'000)); }

// A column of sections as the page's Column lays them out: each a 40 high
// title over its body, whose height counts once it is built; the places move
// only when the column is laid out again, and laying out tells the builder
// (as the Column's positioningComplete does).
class StackedSections final : public SectionColumn {
public:
    // The second initializer reads the size from m_bodies, since the parameter has been moved from
    // by then. The places are computed here because bodyTop() may be asked for before any layout
    // pass.
    explicit StackedSections(QList<double> bodies) : m_bodies(std::move(bodies)), m_built(m_bodies.size(), false)
    {
        relayout();
    }
    int count() const override { return int(m_bodies.size()); }
    bool built(int index) const override { return m_built.at(index); }
    // Returns the place from the last layout, which is out of date after build() until layout()
    // runs. A builder that reads the next place too early sees the old value.
    double bodyTop(int index) const override { return m_tops.at(index); }
    // Marks the body as built without moving anything. Building one twice is reported as a test
    // failure, which guards against a layout pass that calls back into the builder.
    void build(int index) override
    {
        QVERIFY2(!m_built.at(index), "a body is built once");
        m_built[index] = true;
        order.append(index);
    }
    // Calls buildInView() while the builder may still be inside its own pass, as a real column
    // would. The builder must cope with being entered again. Without a builder set, this only
    // moves the places.
    void layout() override
    {
        relayout();
        if (builder)
            builder->buildInView();
    }
    int builtCount() const { return int(std::count(m_built.cbegin(), m_built.cend(), true)); }

    // The indexes in the order they were built, so tests can check the sequence as well as the
    // number.
    QList<int> order;
    // Not owned. The builder owns this column, so the pointer can be set only after the builder
    // exists.
    ClassicSectionBuilder *builder = nullptr;

private:
    // Starts at 200, adds 40 for each title and adds a body's height only once it is built. For
    // bodies of 300 and 600 the tops are 240 and 280 at first; building the first moves the second
    // to 240 + 300 + 40 = 580.
    void relayout()
    {
        m_tops.clear();
        double y = 200; // the header and the action row
        for (qsizetype i = 0; i < m_bodies.size(); ++i) {
            m_tops.append(y + 40);
            y += 40 + (m_built.at(i) ? m_bodies.at(i) : 0);
        }
    }

    // Must be declared before m_built, whose initial size is read from it; members are initialized
    // in the order of declaration.
    QList<double> m_bodies;
    QList<bool> m_built;
    QList<double> m_tops;
};

} // namespace

class DetailClassicTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the sections in page order and, separately, the ones that are focus stops.
    // Most rows hide something, so that one fact can be traced to the section it controls.
    void sectionChainPerPage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<DetailSectionVisibility>("visibility");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("stops");

        const QStringList movie{"detailMovieMetadata", "detailFirstChapter", "detailFeatureRow_extras",
                                "detailFeatureRow_trailers", "detailMovieCast", "detailMovieCollection:c1",
                                "detailMovieSimilar", "detailSeerrStats", "detailSeerrRecommendations"};
        QStringList movieStops = movie;
        // The stats are shown on a film's page but the focus chain passes over them, which is the
        // one difference between the two lists.
        movieStops.removeAll("detailSeerrStats");
        QTest::newRow("movie") << int(ClassicPageKind::movie) << DetailSectionVisibility() << movie << movieStops;
        // Hiding extras takes out both feature rows, trailers included, and the chain closes up
        // over the gap.
        QTest::newRow("movie, collections and extras hidden")
            << int(ClassicPageKind::movie) << hiding({DetailSection::collections, DetailSection::extras})
            << QStringList{"detailMovieMetadata", "detailFirstChapter", "detailMovieCast", "detailMovieSimilar",
                           "detailSeerrStats", "detailSeerrRecommendations"}
            << QStringList{"detailMovieMetadata", "detailFirstChapter", "detailMovieCast", "detailMovieSimilar",
                           "detailSeerrRecommendations"};
        const QStringList series{"detailSeriesMetadata", "detailSeriesNextUp", "detailSeriesSeasons",
                                 "detailSeriesCast", "detailSeriesSimilar", "detailFirstChapter",
                                 "detailFeatureRow_extras", "detailFeatureRow_trailers", "detailSeerrRecommendations"};
        // Directors and studios are the metadata section's content here. With both hidden the
        // section goes, and mid(1) drops it from the expected lists. The stats are hidden too, so
        // sections and stops are the same.
        QTest::newRow("series, crew and studios hidden: next up first")
            << int(ClassicPageKind::series) << hiding({DetailSection::crew, DetailSection::studios, DetailSection::seerrStats})
            << series.mid(1) << series.mid(1);
        const QStringList episode{"detailEpisodeMetadata", "detailFirstChapter", "detailFeatureRow_extras",
                                  "detailFeatureRow_trailers", "detailNextEpisode", "detailEpisodeSeasonEpisodes",
                                  "detailEpisodeCast", "detailEpisodeSimilar"};
        QTest::newRow("episode: next episode after extras, no request-service rows")
            << int(ClassicPageKind::episode) << DetailSectionVisibility() << episode << episode;
        // Each of the two settings removes its own row: upNext the next episode, and moreEpisodes
        // the season's episodes.
        QTest::newRow("episode, more episodes and up next hidden")
            << int(ClassicPageKind::episode) << hiding({DetailSection::moreEpisodes, DetailSection::upNext})
            << QStringList{"detailEpisodeMetadata", "detailFirstChapter", "detailFeatureRow_extras",
                           "detailFeatureRow_trailers", "detailEpisodeCast", "detailEpisodeSimilar"}
            << QStringList{"detailEpisodeMetadata", "detailFirstChapter", "detailFeatureRow_extras",
                           "detailFeatureRow_trailers", "detailEpisodeCast", "detailEpisodeSimilar"};
        // The sections exist but none is linked, so on this page the chain rules give no target.
        // The moves to a neighbouring section, tested in keyMoves(), are for sections like these.
        QTest::newRow("season: episodes, chapters and extras, none chained")
            << int(ClassicPageKind::season) << DetailSectionVisibility()
            << QStringList{"detailSeasonEpisodes", "detailFirstChapter", "detailFeatureRow_extras",
                           "detailFeatureRow_trailers"}
            << QStringList{};
        QTest::newRow("photo: its facts, not a stop")
            << int(ClassicPageKind::photo) << DetailSectionVisibility() << QStringList{"detailPhotoFacts"}
            << QStringList{};
        QTest::newRow("photo, facts hidden") << int(ClassicPageKind::photo) << hiding({DetailSection::photoExif})
                                            << QStringList{} << QStringList{};
    }

    void sectionChainPerPage()
    {
        QFETCH(int, kind);
        QFETCH(DetailSectionVisibility, visibility);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, stops);
        ClassicPageFacts facts = fullFacts(ClassicPageKind(kind));
        facts.visibility = visibility;
        // Both lists come from one call, so a section that is present with the wrong stop flag
        // fails on the second comparison alone.
        const QList<ClassicSection> list = classicSections(facts);
        QCOMPARE(idsOfSections(list), sections);
        QCOMPARE(stopsOf(list), stops);
    }

    void emptySectionsAreLeftOut()
    {
        // A series with no seasons yet links next up straight to the cast.
        ClassicPageFacts facts;
        facts.kind = ClassicPageKind::series;
        facts.hasNextUp = true;
        facts.actorCount = 2;
        const QList<ClassicSection> list = classicSections(facts);
        // With a season count of 0 no seasons section is made, not even an empty one, so the link
        // below has nothing to step over.
        QCOMPARE(stopsOf(list), (QStringList{"detailSeriesNextUp", "detailSeriesCast"}));
        QCOMPARE(sectionLinks(list, 0).down, QStringLiteral("detailSeriesCast"));
        // An item with nothing around it has no section at all.
        QVERIFY(classicSections(ClassicPageFacts{}).isEmpty());
        // Studios alone make a metadata section; with studios hidden there is none.
        facts = {};
        facts.studioCount = 1;
        // Resetting the facts also resets the page kind, and the id shows that the default kind is
        // the film page.
        QCOMPARE(idsOfSections(classicSections(facts)), QStringList{"detailMovieMetadata"});
        facts.visibility = hiding({DetailSection::studios});
        QVERIFY(classicSections(facts).isEmpty());
    }

    void linksSkipSectionsOutsideTheChain()
    {
        ClassicPageFacts facts = fullFacts(ClassicPageKind::movie);
        const QList<ClassicSection> list = classicSections(facts);
        // Positions are looked up by id, so the test keeps working when a section is added ahead
        // of them.
        const int similar = int(idsOfSections(list).indexOf("detailMovieSimilar"));
        const int stats = int(idsOfSections(list).indexOf("detailSeerrStats"));
        const int last = int(list.size() - 1);

        const SectionLinks first = sectionLinks(list, 0);
        // The first stop has no section above it. That is expressed by the upIsPrimary flag with
        // an empty id, so a caller must check the flag before it uses the id.
        QVERIFY(first.linked && first.upIsPrimary && first.up.isEmpty());
        QCOMPARE(first.down, QStringLiteral("detailFirstChapter"));
        // A section outside the chain gets default links, with the linked flag unset, instead of
        // links to its neighbours.
        QCOMPARE(sectionLinks(list, stats), SectionLinks{});
        // The stats lie between these two sections. Both directions skip them: down from the
        // similar titles and, two lines on, up from the recommendations.
        QCOMPARE(sectionLinks(list, similar).down, QStringLiteral("detailSeerrRecommendations"));
        const SectionLinks end = sectionLinks(list, last);
        QCOMPARE(end.up, QStringLiteral("detailMovieSimilar"));
        QVERIFY(end.isLast && end.down.isEmpty());
        QCOMPARE(firstStop(list), QStringLiteral("detailMovieMetadata"));
    }

    // What the movie and series pages show of the request service's record.
    void seerrPieces_data()
    {
        QTest::addColumn<QByteArray>("movie");
        QTest::addColumn<QByteArray>("tv");
        QTest::addColumn<int>("lists"); // recommendations and similar titles each
        QTest::addColumn<DetailSectionVisibility>("visibility");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<QString>("status");

        // The record has its edge cases built in: a revenue of 0 gives no fact, the keyword made
        // of a blank gives no chip, and "Drama" stays twice because it is once a genre and once a
        // keyword. The runtime of 170 minutes becomes 2h 50m.
        const QByteArray film = R"({"id": 949, "title": "Heat", "releaseDate": "1995-12-15", "runtime": 170,
            "budget": 60000000, "revenue": 0, "mediaInfo": {"status": 5},
            "genres": [{"id": 80, "name": "Crime"}, {"id": 18, "name": "Drama"}],
            "keywords": [{"id": 1, "name": "heist"}, {"id": 2, "name": "Drama"}, {"id": 3, "name": " "}],
            "collection": {"id": 8, "name": "Saga", "posterPath": "/s.jpg"}})";
        const QStringList all{"tags", "stats", "recommendations", "similar", "collection"};
        QTest::newRow("film: genres and keywords (a blank one left out), facts with content, its collection")
            << film << QByteArray() << 2 << DetailSectionVisibility() << all
            << QStringList{"genre:Crime", "genre:Drama", "keyword:heist", "keyword:Drama"}
            << QStringList{"Release Date=December 15, 1995", "Budget=$60,000,000.00", "Runtime=2h 50m"} << "Available";
        // Hiding clears the flags but not the data: chips, facts and status are still filled in.
        // Whoever shows the pieces has to go by the flags.
        QTest::newRow("film, every request-service section hidden")
            << film << QByteArray() << 2
            << hiding({DetailSection::seerrGenresTags, DetailSection::seerrStats, DetailSection::seerrRecommendations,
                       DetailSection::seerrSimilar, DetailSection::seerrCollection})
            << QStringList{} << QStringList{"genre:Crime", "genre:Drama", "keyword:heist", "keyword:Drama"}
            << QStringList{"Release Date=December 15, 1995", "Budget=$60,000,000.00", "Runtime=2h 50m"} << "Available";
        // For a series the keywords sit one level down, under "results". The air date without a
        // day gives no fact, and the collection is ignored, as only films have one here.
        QTest::newRow("series: keywords as results, seasons and episodes, no collection")
            << QByteArray() << QByteArray(R"({"id": 1396, "name": "Desert", "firstAirDate": "2008-01",
                "numberOfSeasons": 5, "numberOfEpisodes": 62, "networks": [{"id": 174, "name": "AMC"}],
                "keywords": {"results": [{"id": 4, "name": "desert"}]}, "collection": {"id": 3, "name": "No"}})")
            << 0 << DetailSectionVisibility() << QStringList{"tags", "stats"} << QStringList{"network:AMC", "keyword:desert"}
            << QStringList{"Seasons=5", "Episodes=62"} << "";
        // A runtime alone is not enough. With no tags and no titles to browse, even the facts and
        // the status are left out.
        QTest::newRow("a title with facts but nothing to browse shows nothing")
            << QByteArray(R"({"id": 5, "title": "Bare", "runtime": 90, "mediaInfo": {"status": 2}})") << QByteArray()
            << 0 << DetailSectionVisibility() << QStringList{} << QStringList{} << QStringList{} << "";
        // An id of 0 makes the whole record count for nothing, in spite of its genre and the two
        // listed titles.
        QTest::newRow("no title id") << QByteArray(R"({"id": 0, "title": "Zero", "genres": [{"id": 18, "name": "Drama"}]})") << QByteArray() << 2
                                     << DetailSectionVisibility() << QStringList{} << QStringList{} << QStringList{}
                                     << "";
        QTest::newRow("no record") << QByteArray() << QByteArray() << 0 << DetailSectionVisibility() << QStringList{}
                                   << QStringList{} << QStringList{} << "";
    }
    // A series without genres but with two networks: the network chips lead
    // and open the browse grid filtered by network, for series.
    void seerrTagRoutes()
    {
        SeerrTitleState state;
        state.tv = SeerrTvDetails::fromJson(nlohmann::json::parse(R"({"id": 77, "name": "S",
            "networks": [{"id": 49, "name": "H&O"}, {"id": 50, "name": "Two"}]})"));
        const SeerrDetailPieces pieces =
            seerrDetailPieces(&state, DetailSectionVisibility(), lookupAppLocalizations(LocaleTag::parse(u"en")));
        // The series has no genres or keywords, so the two networks are all the chips there are.
        QCOMPARE(pieces.tagChips.size(), 2);
        QCOMPARE(pieces.tagChips.at(0).kind, QStringLiteral("network"));
        // The ampersand in the name must be sent as %26. Left as it is, it would end filterName
        // after "H" and start a new parameter.
        QCOMPARE(pieces.tagChips.at(0).route,
                 QStringLiteral("/seerr/browse?filterId=49&filterName=H%26O&mediaType=tv&filterType=network"));
    }

    // Each quality whose download runs gets a bar under the action row, HD
    // first and labelled only beside a 4K bar; an available quality has none.
    void seerrDownloadRows()
    {
        SeerrMediaDetailState state;
        // In the first quality 250 of 1000 are left, so 750 are done and the share is 0.75. In the
        // second nothing is left, and a full bar of 400 out of 400 is still a row while its status
        // stays at 4.
        state.movie = SeerrMovieDetails::fromJson(nlohmann::json::parse(R"({"id": 5, "title": "F",
            "mediaInfo": {"id": 9, "status": 3, "status4k": 4,
                          "downloadStatus": [{"size": 1000, "sizeLeft": 250}],
                          "downloadStatus4k": [{"size": 400, "sizeLeft": 0}]}})"));
        const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));
        QList<SeerrDownloadRow> rows = seerrItemDownloadRows(&state, l10n);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0), (SeerrDownloadRow{QStringLiteral("HD"), 0.75, false, 750, 1000}));
        QCOMPARE(rows.at(1), (SeerrDownloadRow{QStringLiteral("4K"), 1.0, true, 400, 400}));
        // Status 5 removes the HD row although its download list is still in the record, so the
        // status decides and not the list.
        state.movie->mediaInfo->status = 5; // only 4K downloads
        rows = seerrItemDownloadRows(&state, l10n);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).label, QStringLiteral("4K"));
        state.movie->mediaInfo->status = 3;
        state.movie->mediaInfo->status4k = 5; // only HD: no label
        rows = seerrItemDownloadRows(&state, l10n);
        QCOMPARE(rows.size(), 1);
        // The label is there to tell two bars apart. The 4K bar keeps its label even when it is
        // alone, and the HD bar does not.
        QCOMPARE(rows.at(0).label, QString());
        QVERIFY(seerrItemDownloadRows(nullptr, l10n).isEmpty());
    }

    void seerrPieces()
    {
        QFETCH(QByteArray, movie);
        QFETCH(QByteArray, tv);
        QFETCH(int, lists);
        QFETCH(DetailSectionVisibility, visibility);
        QFETCH(QStringList, flags);
        SeerrTitleState state;
        if (!movie.isEmpty())
            state.movie = SeerrMovieDetails::fromJson(nlohmann::json::parse(movie.toStdString()));
        if (!tv.isEmpty())
            state.tv = SeerrTvDetails::fromJson(nlohmann::json::parse(tv.toStdString()));
        // Recommendations count from 100 and similar titles from 200, so the two lists never share
        // an id.
        for (int i = 0; i < lists; ++i) {
            state.recommendations.push_back(SeerrTitleEntry{QString::number(100 + i)});
            state.similar.push_back(SeerrTitleEntry{QString::number(200 + i)});
        }
        // Rows without a record pass a null pointer and not an empty state, which is the case of a
        // page the request service knows nothing about.
        const bool record = !movie.isEmpty() || !tv.isEmpty();
        const SeerrDetailPieces pieces = seerrDetailPieces(record ? &state : nullptr, visibility, lookupAppLocalizations(LocaleTag::parse(u"en")));
        QStringList set;
        // Collects the names of the set flags in a fixed order, the one the data rows use. The
        // first element spells out std::pair, which turns the literals into plain pointers, so
        // names of different length fit one type.
        for (const auto &[name, flag] : {std::pair{"tags", pieces.tags}, {"stats", pieces.stats},
                                         {"recommendations", pieces.recommendations}, {"similar", pieces.similar},
                                         {"collection", pieces.collection}}) {
            if (flag)
                set << QString::fromLatin1(name);
        }
        QCOMPARE(set, flags);
        // any() must follow the flags and not the content: in the row with everything hidden the
        // facts are still there, yet it has to be false.
        QCOMPARE(pieces.any(), !flags.isEmpty());
        QStringList chips;
        for (const SeerrTagChip &chip : pieces.tagChips)
            chips << chip.kind + u':' + chip.name;
        QTEST(chips, "tags");
        QStringList facts;
        for (const SeerrFact &fact : pieces.facts)
            facts << fact.label + u'=' + fact.value;
        QTEST(facts, "facts");
        QTEST(pieces.status, "status");
        // Only the film row with nothing hidden gets here. It carries on from the record to the
        // page's section chain.
        if (pieces.collection) {
            QCOMPARE(pieces.collectionName, QStringLiteral("Saga"));
            // The banner closes the film's chain, after the request-service rows.
            ClassicPageFacts page = fullFacts(ClassicPageKind::movie);
            page.seerrTags = true;
            page.seerrSimilarCount = 1;
            page.seerrCollection = true;
            const QList<ClassicSection> list = classicSections(page);
            // Looks at the last four stops only, so the sections ahead of them do not matter here.
            // The stats are shown but are again no stop.
            QCOMPARE(stopsOf(list).mid(stopsOf(list).size() - 4),
                     (QStringList{"detailSeerrChips", "detailSeerrRecommendations", "detailSeerrSimilar",
                                  "detailSeerrCollection"}));
            QVERIFY(sectionLinks(list, int(list.size() - 1)).isLast);
        }
    }

    // The two outcomes that move nothing differ: "handled" uses the key up, so focus stays where
    // it is, while "ignored" leaves it to the row or to the default keys.
    void rowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("last");
        QTest::addColumn<int>("action");

        QTest::newRow("left on the first card: sidebar") << int(Qt::Key_Left) << false << 0 << 3 << true << false
                                                         << int(RowKeyAction::focusSidebar);
        // Only a fresh press opens the sidebar. A Left held down to run back along the row
        // therefore ends at the first card.
        QTest::newRow("left held on the first card: nothing") << int(Qt::Key_Left) << true << 0 << 3 << true << false
                                                              << int(RowKeyAction::ignored);
        QTest::newRow("left inside the row") << int(Qt::Key_Left) << false << 1 << 3 << true << false
                                             << int(RowKeyAction::ignored);
        // Index 2 of 3 is the last card. The key is used up here, so focus cannot slip to
        // something outside the row.
        QTest::newRow("right on the last card stays") << int(Qt::Key_Right) << false << 2 << 3 << true << false
                                                      << int(RowKeyAction::handled);
        QTest::newRow("right inside the row") << int(Qt::Key_Right) << false << 1 << 3 << true << false
                                              << int(RowKeyAction::ignored);
        QTest::newRow("down to the next section") << int(Qt::Key_Down) << false << 1 << 3 << true << false
                                                  << int(RowKeyAction::focusDown);
        QTest::newRow("down on the last stop stays") << int(Qt::Key_Down) << false << 1 << 3 << true << true
                                                     << int(RowKeyAction::handled);
        QTest::newRow("up to the section above") << int(Qt::Key_Up) << false << 2 << 3 << true << false
                                                 << int(RowKeyAction::focusUp);
        QTest::newRow("select is the card's") << int(Qt::Key_Return) << false << 0 << 3 << true << false
                                              << int(RowKeyAction::ignored);
        // The same Down that would move on a TV is left alone here, although the links do name a
        // section below.
        QTest::newRow("off TV the default keys act") << int(Qt::Key_Down) << false << 0 << 3 << false << false
                                                     << int(RowKeyAction::ignored);
    }

    void rowKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, tv);
        QFETCH(bool, last);
        QFETCH(int, action);
        // Either the last-stop flag or a section below is set, never both, as in the links that
        // sectionLinks() builds. The section above is named in every row.
        SectionLinks links;
        links.linked = true;
        links.up = QStringLiteral("above");
        if (last)
            links.isLast = true;
        else
            links.down = QStringLiteral("below");
        QCOMPARE(int(classicRowKey(RowKeyInput{key, repeat, index, count, tv}, links)), action);
    }

    // The next-up card stands alone, so its rule takes no index or count: Right always stays. The
    // flag for the primary action is enough to send Up, with no section id set.
    void nextUpCardKeepsRightAndLastDown()
    {
        SectionLinks links;
        links.linked = true;
        links.upIsPrimary = true;
        links.isLast = true;
        QCOMPARE(nextUpCardKey(Qt::Key_Right, false, links), RowKeyAction::handled);
        QCOMPARE(nextUpCardKey(Qt::Key_Down, false, links), RowKeyAction::handled);
        QCOMPARE(nextUpCardKey(Qt::Key_Up, false, links), RowKeyAction::focusUp);
        QCOMPARE(nextUpCardKey(Qt::Key_Left, true, links), RowKeyAction::ignored);
        // Only the first pair of arguments gives 0.42; the other two rest at 0.2. scrollTargets()
        // shows what such a share means in the view.
        QCOMPARE(sectionFocusAlignment(true, false), 0.42);
        QCOMPARE(sectionFocusAlignment(true, true), 0.2);
        QCOMPARE(sectionFocusAlignment(false, false), 0.2);
    }

    // Where a key leads once the chain rules spoke: the chain's moves as
    // they are; otherwise Up and Down reach the neighbouring section (held
    // keys too on a row, fresh presses only on the next-up card), and the
    // episode list walks its cards before leaving at its ends.
    void keyMoves_data()
    {
        using Move = ClassicDetailPage::KeyMove;
        // Names the function under test: "row", "nextUp" or "episode". For episodes the action
        // column has no effect, since episodeMove() goes by the key and the index alone.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("index");
        QTest::addColumn<Move>("move");
        const int ignored = int(RowKeyAction::ignored);
        QTest::newRow("row: chain up") << "row" << int(RowKeyAction::focusUp) << int(Qt::Key_Up) << false << 0 << Move::ChainUp;
        QTest::newRow("row: chain down") << "row" << int(RowKeyAction::focusDown) << int(Qt::Key_Down) << false << 0 << Move::ChainDown;
        QTest::newRow("row: last stop stays") << "row" << int(RowKeyAction::handled) << int(Qt::Key_Down) << false << 0 << Move::Stay;
        QTest::newRow("row: sidebar") << "row" << int(RowKeyAction::focusSidebar) << int(Qt::Key_Left) << false << 0 << Move::Sidebar;
        QTest::newRow("row off the chain: up") << "row" << ignored << int(Qt::Key_Up) << false << 0 << Move::NeighbourUp;
        // A held Down does leave a row that is off the chain. The same held key on the next-up
        // card, four rows further on, leads nowhere.
        QTest::newRow("row off the chain: held down") << "row" << ignored << int(Qt::Key_Down) << true << 0 << Move::NeighbourDown;
        QTest::newRow("row off the chain: left is the row's") << "row" << ignored << int(Qt::Key_Left) << false << 1 << Move::None;
        QTest::newRow("next up: chain up") << "nextUp" << int(RowKeyAction::focusUp) << int(Qt::Key_Up) << false << 0 << Move::ChainUp;
        QTest::newRow("next up off the chain: down") << "nextUp" << ignored << int(Qt::Key_Down) << false << 0 << Move::NeighbourDown;
        QTest::newRow("next up off the chain: held down") << "nextUp" << ignored << int(Qt::Key_Down) << true << 0 << Move::None;
        QTest::newRow("episode: down to the next") << "episode" << ignored << int(Qt::Key_Down) << false << 0 << Move::NextCard;
        // The list has three cards, so index 2 is the last and Down goes on to the next section.
        // Up mirrors this at index 0.
        QTest::newRow("episode: down from the last") << "episode" << ignored << int(Qt::Key_Down) << false << 2 << Move::NeighbourDown;
        // The repeat flag is set here: a held key walks through the episode cards one by one.
        QTest::newRow("episode: up to the one before") << "episode" << ignored << int(Qt::Key_Up) << true << 1 << Move::PreviousCard;
        QTest::newRow("episode: up from the first") << "episode" << ignored << int(Qt::Key_Up) << false << 0 << Move::NeighbourUp;
        QTest::newRow("episode: select is the card's") << "episode" << ignored << int(Qt::Key_Return) << false << 0 << Move::None;
    }

    void keyMoves()
    {
        QFETCH(QString, rule);
        QFETCH(int, action);
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(int, index);
        QFETCH(ClassicDetailPage::KeyMove, move);
        DpadKeyInput input;
        input.key = key;
        input.phase = repeat ? KeyPhase::Repeat : KeyPhase::Down;
        const auto a = RowKeyAction(action);
        // The 3 passed to episodeMove() is the number of cards that the data rows count on.
        const ClassicDetailPage::KeyMove got = rule == QLatin1String("row")      ? ClassicDetailPage::rowMove(a, input)
                                               : rule == QLatin1String("nextUp") ? ClassicDetailPage::nextUpMove(a, input)
                                                                                 : ClassicDetailPage::episodeMove(input, index, 3);
        QCOMPARE(got, move);
        // No key (a release between repeats) leads nowhere off the chain.
        if (a == RowKeyAction::ignored)
            QCOMPARE(ClassicDetailPage::rowMove(a, std::nullopt), ClassicDetailPage::KeyMove::None);
    }

    // The bodies that start inside the view are built at once, each laid
    // out before the next section's place is read; the rest wait.
    void sectionsBuiltInView_data()
    {
        // The first row, traced: the body tops start at 240, 280, 320 and 360. Building the first
        // body (300) moves the second to 580, still above 1000, so it is built too. Its 600 then
        // move the third to 580 + 600 + 40 = 1220, below the view, and two stay built.
        QTest::addColumn<QList<double>>("bodies");
        QTest::addColumn<double>("viewBottom");
        QTest::addColumn<int>("built");
        // Unbuilt, all four would start above 1000; built, the second body
        // pushes the third below the view.
        QTest::newRow("tall bodies push the rest out") << QList<double>{300, 600, 300, 300} << 1000.0 << 2;
        // The tops come out at 240, 380 and 520, all above 1000, even with each body built before
        // the next is looked at.
        QTest::newRow("short bodies all fit") << QList<double>{100, 100, 100} << 1000.0 << 3;
        // After the first body the second starts at 240 + 520 + 40 = 800, exactly the view's
        // bottom. The comparison is strict, so a body that starts on the edge waits.
        QTest::newRow("a body starting at the bottom waits") << QList<double>{520, 300} << 800.0 << 1;
        // The first body starts at 240, just where the view ends, so not even that one is built.
        QTest::newRow("a view above every body") << QList<double>{100} << 240.0 << 0;
        QTest::newRow("no sections") << QList<double>{} << 1000.0 << 0;
    }

    void sectionsBuiltInView()
    {
        QFETCH(QList<double>, bodies);
        QFETCH(double, viewBottom);
        QFETCH(int, built);
        auto owned = std::make_unique<StackedSections>(bodies);
        // The reference is taken before ownership moves to the builder. It stays valid because the
        // object itself does not move, but only for as long as the builder lives.
        StackedSections &column = *owned;
        ClassicSectionBuilder builder(std::move(owned));
        // From here on each layout pass calls back into the builder. Without this line the test
        // would not cover a call that arrives in the middle of a pass.
        column.builder = &builder; // a layout pass asks again, within the pass
        builder.setViewBottom(viewBottom);
        QCOMPARE(column.builtCount(), built);
        for (int i = 0; i < built; ++i)
            QCOMPARE(column.order.at(i), i);

        // Scrolling on builds what comes into the view.
        builder.setViewBottom(100000);
        QCOMPARE(column.builtCount(), int(bodies.size()));
        // Building by view does not count as having shown a frame; that state needs start() or
        // frameShown().
        QVERIFY(!builder.firstFrameShown());
    }

    // After the first frame the remaining bodies follow in page order, one
    // per turn of the event loop; a focus request builds its section and
    // those above it at once; a section arriving later is built too.
    void sectionsFollowTheFirstFrame()
    {
        auto owned = std::make_unique<StackedSections>(QList<double>{900, 200, 200, 200, 200});
        StackedSections &column = *owned;
        ClassicSectionBuilder builder(std::move(owned));
        builder.setViewBottom(1000);
        // The first top is 240; with its 900 built the second comes to 240 + 900 + 40 = 1180,
        // below the view at 1000.
        QCOMPARE(column.order, QList<int>{0});

        // The index is inclusive. Section 0 is already built and must be passed over, or the
        // column would report a second build.
        builder.buildThrough(2);
        QCOMPARE(column.order, (QList<int>{0, 1, 2}));

        // Connected before start(), so that it sees the one change of the flag.
        QSignalSpy shown(&builder, &ClassicSectionBuilder::firstFrameShownChanged);
        builder.start(); // no window: nothing will show a frame
        // Without a window the flag still becomes true, but in a later turn of the event loop and
        // not inside start(). The polled check after it lets that turn happen.
        QVERIFY(!builder.firstFrameShown());
        QTRY_VERIFY(builder.firstFrameShown());
        QTRY_COMPARE(column.builtCount(), 5);
        QCOMPARE(column.order, (QList<int>{0, 1, 2, 3, 4}));

        builder.frameShown(); // once only
        // Each section is built already, so this request finds nothing to do. A needless rebuild
        // would fail in StackedSections::build().
        builder.sectionAdded();
        QCoreApplication::processEvents();
        // Still one signal: frameShown() came after the flag was set and must not announce it
        // again.
        QCOMPARE(shown.count(), 1);
    }

    // The page scrolls a focused section to its place in the view, within
    // its range; an overflowing action row rests low in the view.
    void scrollTargets_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("alignment");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("target");
        // The view is 1000 high, so a share of 0.42 puts the section 420 below the view's top and
        // the page scrolls to 1200 - 420 = 780.
        QTest::newRow("section below the action row at 42 %") << 1200.0 << 0.42 << 4000.0 << 1200.0 - 0.42 * 1000;
        // 100 - 200 would be -100, which is held at 0.
        QTest::newRow("near the top: the top") << 100.0 << 0.2 << 4000.0 << 0.0;
        // 3900 - 200 = 3700 is past the largest offset, 4000 - 1000 = 3000, and is cut to that.
        QTest::newRow("near the end: the end") << 3900.0 << 0.2 << 4000.0 << 3000.0;
        // Content of 600 in a view of 1000 would give a largest offset of -400. The range must end
        // at 0 in that case, or the page would be pushed down.
        QTest::newRow("a page shorter than the view") << 300.0 << 0.2 << 600.0 << 0.0;
    }

    void scrollTargets()
    {
        QFETCH(double, y);
        QFETCH(double, alignment);
        QFETCH(double, content);
        QFETCH(double, target);
        ClassicDetailPage page;
        QCOMPARE(page.scrollTarget(y, alignment, 1000, content), target);
        // The action row at 900, 120 high: its top 82 % of the remaining height up.
        QCOMPARE(page.actionRowScroll(900, 120, 1000, 4000), 900 - 0.82 * 880);
    }

    // Seconds are cut off and not rounded, so 3599.9 stays 59:59 and does not turn into an hour.
    // Minutes are padded only behind an hour: 65 s is 1:05, while 7505 s, two hours, five minutes
    // and five seconds, is 2:05:05.
    void chapterTimes_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("65 s") << 65.0 << "1:05";
        QTest::newRow("just under an hour") << 3599.9 << "59:59";
        QTest::newRow("an hour") << 3600.0 << "1:00:00";
        QTest::newRow("hours, minutes padded") << 7505.0 << "2:05:05";
    }

    void chapterTimes()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(chapterTimeText(secs(seconds)), text);
    }

    // A title is taken apart at its hyphens, its pieces are cleaned, and the chapter's start is
    // put at the end. The rows check that the start does not appear twice when the title already
    // carries it.
    void chapterCaptions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("caption");
        QTest::newRow("name and time") << "Chapter 1" << 0.0 << "Chapter 1 - 0:00";
        QTest::newRow("a time equal to the start is dropped") << "00:01:30" << 90.0 << "1:30";
        QTest::newRow("trailing time cleaned") << "Intro - 00:01:30" << 90.0 << "Intro - 1:30";
        // The leading piece is a time equal to the start, but only a last piece is dropped. It is
        // shortened to 1:30 and stays, so here the time does appear at both ends.
        QTest::newRow("only a last piece is dropped") << "00:01:30 - Intro" << 90.0 << "1:30 - Intro - 1:30";
        QTest::newRow("repeats shown once") << "A - A - B" << 5.0 << "A - B - 0:05";
        // No piece has any text, so the caption is the bare time without a separator in front.
        QTest::newRow("only hyphens and blanks") << " - - " << 65.0 << "1:05";
    }

    void chapterCaptions()
    {
        QFETCH(QString, title);
        QFETCH(double, seconds);
        QFETCH(QString, caption);
        QCOMPARE(chapterCaption(title, secs(seconds)), caption);
    }

    // Normalizing makes times from titles comparable with chapterTimeText(): outer blanks, an hour
    // of zero and the leading zero of the first part go.
    void timeTextsAreNormalized()
    {
        QCOMPARE(normalizeTimeText("05:30"), QStringLiteral("5:30"));
        QCOMPARE(normalizeTimeText(" 00:05:30 "), QStringLiteral("5:30"));
        QCOMPARE(normalizeTimeText("01:02:03"), QStringLiteral("1:02:03"));
        // The minutes are padded behind an hour, but the last part is left as it was written.
        QCOMPARE(normalizeTimeText("1:2:3"), QStringLiteral("1:02:3"));
        QCOMPARE(normalizeTimeText("0:7:05"), QStringLiteral("7:05"));
        // A text without a colon, or with parts that are not numbers, comes back unchanged, so
        // ordinary title pieces are not damaged.
        QCOMPARE(normalizeTimeText("12"), QStringLiteral("12"));
        QCOMPARE(normalizeTimeText("a:b"), QStringLiteral("a:b"));
        const AppLocalizations en = lookupAppLocalizations(LocaleTag::parse(u"en"));
        // The index counts from zero and the title from one, so index 2 is Chapter 3. A blank name
        // counts as none, while a real name keeps its leading blank.
        QCOMPARE(chapterTitle(QStringLiteral("  "), 2, en), QStringLiteral("Chapter 3"));
        QCOMPARE(chapterTitle(QStringLiteral(" Opening"), 0, en), QStringLiteral(" Opening"));
    }

    void cardTexts()
    {
        const AppLocalizations en = lookupAppLocalizations(LocaleTag::parse(u"en"));
        QCOMPARE(episodeCardTitle(QStringLiteral("Pilot"), 3, en), QStringLiteral("E3: Pilot"));
        QCOMPARE(episodeCardTitle(QStringLiteral("Pilot"), std::nullopt, en), QStringLiteral("Pilot"));
        // Without a name the number alone makes the title, in its long form. With neither, the
        // text is empty and the caller gets no placeholder.
        QCOMPARE(episodeCardTitle(QString(), 3, en), QStringLiteral("Episode 3"));
        QCOMPARE(episodeCardTitle(QString(), std::nullopt, en), QString());
        // Rounded down to full minutes: 59 min 59 s is 59m, and half a minute is 0m.
        QCOMPARE(runtimeLabel(secs(59 * 60 + 59)), QStringLiteral("59m"));
        QCOMPARE(runtimeLabel(secs(3600)), QStringLiteral("1h 0m"));
        QCOMPARE(runtimeLabel(secs(30)), QStringLiteral("0m"));
        QCOMPARE(seasonProgressText(detailItem({{"ChildCount", 10}})), QStringLiteral("10"));
        // Ten episodes less four unplayed leave six watched. When none are left, or the count is
        // unknown, only the total is shown; without a total there is no text at all.
        QCOMPARE(seasonProgressText(detailItem({{"ChildCount", 10}, {"UserData", {{"UnplayedItemCount", 4}}}})),
                 QStringLiteral("6 / 10"));
        QCOMPARE(seasonProgressText(detailItem({{"ChildCount", 10}, {"UserData", {{"UnplayedItemCount", 0}}}})),
                 QStringLiteral("10"));
        QCOMPARE(seasonProgressText(detailItem({{"Name", "S1"}})), std::nullopt);
        // Width and height make one fact and need each other, so a width alone gives none. The
        // date loses its time of day.
        QCOMPARE(photoFacts(detailItem({{"Width", 4000}, {"Height", 3000}, {"CameraMake", "Acme"},
                                        {"DateCreated", "2024-05-01T10:11:12Z"}})),
                 (QStringList{QStringLiteral("4000×3000"), "Acme", "2024-05-01"}));
        QCOMPARE(photoFacts(detailItem({{"Width", 4000}})), QStringList{});
        // No distance takes no time. The duration does not grow in proportion: from 20 to 100 the
        // distance is five times as long but the sweep not even twice.
        QCOMPARE(cardMarqueeSweepMs(0), 0);
        QCOMPARE(cardMarqueeSweepMs(20), 1800);
        QCOMPARE(cardMarqueeSweepMs(100), 3400);
        QCOMPARE(cardMarqueeSweepMs(400), 8000);
        // An argument of 10 gives a third of the width that 0 gives, so far fewer pixels have to
        // be decoded.
        QCOMPARE(backdropDecodeWidth(10), 640);
        QCOMPARE(backdropDecodeWidth(0), 1920);
    }

    void trackTileTexts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<bool>("audiobook");
        QTest::addColumn<bool>("showAlbum");
        QTest::addColumn<QStringList>("texts"); // number, title, subtitle

        // Run times are counted in ticks of 100 ns: 1850000000 of them are 185 s, shown as 3:05.
        QTest::newRow("audio track")
            << QByteArray(R"({"Type":"Audio","Name":"Song","IndexNumber":4,"Artists":["A","B"],"RunTimeTicks":1850000000})")
            << 1 << false << false << false << QStringList{"4", "Song", "A, B • 3:05"};
        // With no index the position 7 is shown, and the album artist stands in for the absent
        // list of artists. There is no run time either, so no separator is left at the end.
        QTest::newRow("no index: position")
            << QByteArray(R"({"Type":"Audio","Name":"Song","AlbumArtist":"X"})") << 7 << false << false << false
            << QStringList{"7", "Song", "X"};
        // In a playlist the position 2 wins over the track's own number 4, which refers to its
        // album.
        QTest::newRow("playlist numbers by position, album first")
            << QByteArray(R"({"Type":"Audio","Name":"Song","IndexNumber":4,"Album":"LP","Artists":["A"]})") << 2
            << true << false << true << QStringList{"2", "Song", "LP • A"};
        // 39000000000 ticks are 3900 s, written as 1h 5m and not as a clock time. The series takes
        // the title's place and the episode's name moves to the subtitle.
        QTest::newRow("episode in a playlist")
            << QByteArray(R"({"Type":"Episode","Name":"Pilot","SeriesName":"Show","ParentIndexNumber":1,"IndexNumber":2,"RunTimeTicks":39000000000})")
            << 1 << true << false << false << QStringList{"1", "Show", "S1:E2 - Pilot • 1h 5m"};
        // 35990000000 ticks are 3599 s, cut to 59 full minutes. The reader's name is in the record
        // but is left out.
        QTest::newRow("audiobook: only the duration")
            << QByteArray(R"({"Type":"AudioBook","Name":"Ch 1","Artists":["Reader"],"RunTimeTicks":35990000000})")
            << 1 << false << true << false << QStringList{"1", "Ch 1", "59m"};
    }

    void trackTileTexts()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, position);
        QFETCH(bool, playlist);
        QFETCH(bool, audiobook);
        QFETCH(bool, showAlbum);
        QFETCH(QStringList, texts);
        const TrackTileText text =
            trackTileText(detailItem(nlohmann::json::parse(raw.toStdString())), {position, playlist, audiobook, showAlbum});
        QCOMPARE((QStringList{text.number, text.title, text.subtitle}), texts);
    }

    // The keys of a track row: the signals each key gives, and whether the row used it.
    void trackTileKeys_data()
    {
        QTest::addColumn<bool>("reorderable");
        QTest::addColumn<bool>("hasUp");
        // Sets the move-up and the move-down action together. The rows tell "no action connected"
        // from "nowhere to move", both of which use up the key on a reorderable row.
        QTest::addColumn<bool>("hasMoves");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("mirrored");
        const int up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right;
        QTest::newRow("Up with an Up action") << false << true << false << 0 << up << true << QStringList{"up"} << false;
        QTest::newRow("Up without one travels on") << false << false << false << 2 << up << false << QStringList{} << false;
        QTest::newRow("Down travels on") << false << true << false << 0 << down << false << QStringList{} << false;
        QTest::newRow("Left on a plain row travels on") << false << false << true << 1 << left << false << QStringList{} << false;
        QTest::newRow("Right on a plain row travels on") << false << false << true << 1 << right << false << QStringList{} << false;
        QTest::newRow("Left on the first reorderable row: used, no move")
            << true << false << true << 0 << left << true << QStringList{} << false;
        // The row count is 4, so index 3 is the last. The key is used all the same, which keeps
        // focus from leaving while the user sorts.
        QTest::newRow("Right on the last reorderable row: used, no move")
            << true << false << true << 3 << right << true << QStringList{} << false;
        QTest::newRow("Right without a move action: used, no move")
            << true << false << false << 1 << right << true << QStringList{} << false;
        // The signal carries the entry's old index. The request to stay visible comes after it, so
        // the row can be scrolled to its new place.
        QTest::newRow("Left moves the entry up") << true << false << true << 2 << left << true
                                                 << QStringList{"moveUp 2", "keepVisible"} << false;
        QTest::newRow("Right moves the entry down") << true << false << true << 2 << right << true
                                                    << QStringList{"moveDown 2", "keepVisible"} << false;
        QTest::newRow("the context-menu key asks for the actions")
            << false << false << false << 0 << int(Qt::Key_Menu) << true << QStringList{"actions"} << false;
        // Right to left the move-up arrow stands at the right: Right moves
        // the entry up, Left down; the first row's Left moves it.
        QTest::newRow("mirrored: Right moves the entry up") << true << false << true << 2 << right << true
                                                            << QStringList{"moveUp 2", "keepVisible"} << true;
        // Mirroring swaps the meaning of the two keys, and the ends of the list go with it: on the
        // first row Left is now the key that can move, and Right the one that cannot.
        QTest::newRow("mirrored: Left on the first row moves it down") << true << false << true << 0 << left << true
                                                                       << QStringList{"moveDown 0", "keepVisible"} << true;
        QTest::newRow("mirrored: Right on the first row: used, no move") << true << false << true << 0 << right << true
                                                                         << QStringList{} << true;
    }

    void trackTileKeys()
    {
        QFETCH(bool, reorderable);
        QFETCH(bool, hasUp);
        QFETCH(bool, hasMoves);
        QFETCH(int, index);
        QFETCH(int, key);
        QFETCH(bool, used);
        QFETCH(QStringList, expected);
        QFETCH(bool, mirrored);
        TrackTileLogic tile;
        // Properties are set by name. A misspelt name would not stop the build: setProperty()
        // would just add a dynamic property and the row would keep its default.
        tile.setProperty("reorderable", reorderable);
        tile.setProperty("mirrored", mirrored);
        tile.setProperty("hasUp", hasUp);
        tile.setProperty("hasMoveUp", hasMoves);
        tile.setProperty("hasMoveDown", hasMoves);
        tile.setProperty("index", index);
        tile.setProperty("count", 4);
        QStringList seen;
        // All signals write into one list, so the comparison covers their order and also shows
        // that no other of them was sent.
        connect(&tile, &TrackTileLogic::up, this, [&] { seen << "up"; });
        connect(&tile, &TrackTileLogic::moveUp, this, [&](int i) { seen << QStringLiteral("moveUp %1").arg(i); });
        connect(&tile, &TrackTileLogic::moveDown, this, [&](int i) { seen << QStringLiteral("moveDown %1").arg(i); });
        connect(&tile, &TrackTileLogic::keepVisible, this, [&] { seen << "keepVisible"; });
        connect(&tile, &TrackTileLogic::actionsRequested, this, [&] { seen << "actions"; });
        connect(&tile, &TrackTileLogic::activated, this, [&] { seen << "activated"; });
        QCOMPARE(tile.handleKey(key, int(KeyPhase::Down)), used);
        QCOMPARE(seen, expected);
        // Auto-repeat acts like the key-down for the direction keys.
        if (DpadKeys::isDirectional(key)) {
            seen.clear();
            QCOMPARE(tile.handleKey(key, int(KeyPhase::Repeat)), used);
            QCOMPARE(seen, expected);
        }
    }

    void trackTileSelectAndPointer()
    {
        qint64 now = 0;
        FakeClock clock;
        // Takes absolute times and hands the clock the difference, so the steps below read as a
        // time line starting at 0.
        const auto advanceTo = [&](qint64 t) {
            const qint64 by = t - now;
            now = t;
            clock.advance(by);
        };
        // The timer belongs to the row after the move but runs on the fake clock. The clock is
        // declared first and therefore outlives the row.
        std::unique_ptr<Timer> owned = clock.createTimer();
        TrackTileLogic tile(std::move(owned));
        QSignalSpy activated(&tile, &TrackTileLogic::activated);
        QSignalSpy actions(&tile, &TrackTileLogic::actionsRequested);
        const int select = Qt::Key_Return;
        // Released within 500 ms: the row is activated on the key-up.
        QVERIFY(tile.handleKey(select, int(KeyPhase::Down)));
        advanceTo(200);
        // Nothing may happen on the key-down, because a long press can still follow.
        QCOMPARE(activated.count(), 0);
        QVERIFY(tile.handleKey(select, int(KeyPhase::Up)));
        QCOMPARE(activated.count(), 1);
        // Held 500 ms: the actions instead, and the release does nothing.
        QVERIFY(tile.handleKey(select, int(KeyPhase::Down)));
        // The second press began at 200, so 700 is exactly 500 ms later and the long press fires
        // at that very moment.
        advanceTo(700);
        QCOMPARE(actions.count(), 1);
        // The release is still used, though it activates nothing. Left unused, it could act on
        // something else after the actions have opened.
        QVERIFY(tile.handleKey(select, int(KeyPhase::Up)));
        QCOMPARE(activated.count(), 1);
        // A pointer's long press asks for the actions, except on a reorderable row.
        tile.pointerLongPress();
        QCOMPARE(actions.count(), 2);
        tile.setProperty("reorderable", true);
        tile.pointerLongPress();
        QCOMPARE(actions.count(), 2);
        // A phase that is neither down, repeat nor up is left unused, so it cannot end a press
        // early.
        QVERIFY(!tile.handleKey(select, -1)); // an auto-repeat release
    }

    // The rows take away one image kind after another, which fixes the order of preference. The
    // records carry no id, so the "1" in the URLs is the one detailItem() supplies.
    void trackTileThumbnails_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fitInside");
        QTest::newRow("thumb first")
            << QByteArray(R"({"ImageTags":{"Thumb":"t","Primary":"p"},"BackdropImageTags":["b"]})")
            << "thumb/1/w120/t" << false;
        QTest::newRow("then the first backdrop")
            << QByteArray(R"({"ImageTags":{"Primary":"p"},"BackdropImageTags":["b1","b2"]})")
            << "backdrop/1/w120/0/b1" << false;
        // This is the only kind bounded by height, hence w0 in the expected URL.
        QTest::newRow("then the primary, bounded by height")
            << QByteArray(R"({"ImageTags":{"Primary":"p","Logo":"l"}})") << "primary/1/w0/h120/p" << false;
        QTest::newRow("then the logo, fitted inside") << QByteArray(R"({"ImageTags":{"Logo":"l"}})") << "logo/1/w120/l" << true;
        // The picture can belong to another item, here the album. The URL must then use that
        // item's id, or the tag would not match.
        QTest::newRow("of the primary image's item")
            << QByteArray(R"({"PrimaryImageItemId":"album","ImageTags":{"Primary":"p"}})") << "primary/album/w0/h120/p" << false;
        // The backdrop tags are a plain string here and not a list. Such a record must count as
        // having none.
        QTest::newRow("none: the placeholder") << QByteArray(R"({"ImageTags":{},"BackdropImageTags":"x"})") << "" << false;
    }

    void trackTileThumbnails()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, url);
        QFETCH(bool, fitInside);
        const TrackThumbnail thumbnail = trackTileThumbnail(detailItem(nlohmann::json::parse(raw.toStdString())), SpeltImageApi());
        QCOMPARE(thumbnail, (TrackThumbnail{url, fitInside}));
    }

    void lyricsPanelLines()
    {
        LyricsData lyrics;
        QCOMPARE(lyricsPanelText(lyrics), QString());
        // Three kinds of blank: spaces, nothing at all and a tab. Together they must still give an
        // empty text.
        for (const char *text : {"   ", "", "\t"})
            lyrics.lines.push_back({{}, QString::fromLatin1(text)});
        QCOMPARE(lyricsPanelText(lyrics), QString()); // blank lines only: no panel
        lyrics.lines.push_back({{}, QStringLiteral("  Over the <i>harbour</i> ")});
        lyrics.lines.push_back({{}, QStringLiteral("")});
        lyrics.lines.push_back({{}, QStringLiteral("lights")});
        // Each line is trimmed and the blank one between is dropped, so no gap shows. Markup
        // characters stay as they are in the lyrics.
        QCOMPARE(lyricsPanelText(lyrics), QStringLiteral("Over the <i>harbour</i>\nlights"));
    }

    void headerSections()
    {
        const nlohmann::json episode = {{"Type", "Episode"}, {"Name", "Pilot"}, {"SeriesName", "Show"},
                                        {"IndexNumber", 5}, {"ImageTags", {{"Logo", "l"}}},
                                        {"Overview", "<b>Text</b>"}};
        // The third argument hides descriptions and the fourth shows ratings even when the item
        // has none; the calls further down switch on one at a time.
        HeaderContent header = headerContentFor(detailItem(episode), {}, false, false);
        QCOMPARE(header.seriesName, QStringLiteral("Show"));
        // The badge needs both numbers. The episode number alone gives none, and adding season 2
        // below gives S2E5.
        QCOMPARE(header.episodeBadge, QString()); // no season number
        QVERIFY(!header.showLogo);                // an episode shows its name
        // The tags of the overview are removed here, whereas the lyrics panel keeps them.
        QCOMPARE(header.overview, QStringLiteral("Text"));
        QCOMPARE(header.poster, HeaderPoster::episodeThumbnail);
        QVERIFY(!header.showRatings);
        nlohmann::json withSeason = episode;
        withSeason["ParentIndexNumber"] = 2;
        QCOMPARE(headerContentFor(detailItem(withSeason), {}, false, false).episodeBadge, QStringLiteral("S2E5"));
        // Hiding descriptions hides an episode's or a film's, never a series'.
        QCOMPARE(headerContentFor(detailItem(episode), {}, true, false).overview, std::nullopt);
        // A description that is not shown must not take focus either, or the user would land on
        // nothing.
        QVERIFY(!headerOverviewFocusable(detailItem(episode), true, false));
        nlohmann::json series = episode;
        series["Type"] = "Series";
        QCOMPARE(headerContentFor(detailItem(series), {}, true, false).overview, QStringLiteral("Text"));

        // In this notation {"Go"} becomes a list with one text, while the doubled braces of
        // ImageTags make an object. Taglines have to be a list.
        const nlohmann::json film = {{"Type", "Movie"}, {"Name", "Film"}, {"ImageTags", {{"Logo", "l"}}},
                                     {"Taglines", {"Go"}}, {"CriticRating", 80}};
        header = headerContentFor(detailItem(film), {}, false, false);
        QVERIFY(header.showLogo && header.showRatings);
        QCOMPARE(header.tagline, QStringLiteral("Go"));
        QCOMPARE(header.poster, HeaderPoster::poster);
        // Without an overview the field is unset, not an empty text, which is also how a hidden
        // description is reported.
        QCOMPARE(header.overview, std::nullopt);
        header = headerContentFor(detailItem(film), hiding({DetailSection::logo, DetailSection::tagline,
                                                            DetailSection::poster}), false, false);
        QVERIFY(!header.showLogo);
        QCOMPARE(header.tagline, std::nullopt);
        QCOMPARE(header.poster, HeaderPoster::none);
        QVERIFY(!headerContentFor(detailItem({{"Type", "Movie"}}), {}, false, false).showRatings);
        // A film without any rating shows the row only because of the last argument; the line
        // above checks the same film without it.
        QVERIFY(headerContentFor(detailItem({{"Type", "Movie"}}), {}, false, true).showRatings);
    }

    void expandableTextKeys()
    {
        // A larger text scale halves the number of lines, so the collapsed text does not take over
        // the page.
        QCOMPARE(collapsedLineLimit(1.0), 4);
        QCOMPARE(collapsedLineLimit(1.2), 2);
        QCOMPARE(expandedTextStep(0, 100, true), 40.0);
        // A step is 40: from 80 it would reach 120 and is held at the end, 100. In the other
        // direction 30 is held at 0.
        QCOMPARE(expandedTextStep(80, 100, true), 100.0);
        // An unset result means there is nowhere left to go, which differs from a target of 0.
        // Callers must not treat the two alike.
        QCOMPARE(expandedTextStep(100, 100, true), std::nullopt);
        QCOMPARE(expandedTextStep(30, 100, false), 0.0);
        QCOMPARE(expandedTextStep(0, 100, false), std::nullopt);

        ExpandableTextLogic text;
        text.setProperty("hasUp", true);
        QSignalSpy up(&text, &ExpandableTextLogic::up);
        QSignalSpy scroll(&text, &ExpandableTextLogic::scrollRequested);
        QSignalSpy collapsed(&text, &ExpandableTextLogic::backCollapsed);
        const int down = int(KeyPhase::Down);
        // A text that fits: select does nothing, Left and Right are consumed.
        QVERIFY(!text.handleKey(Qt::Key_Return, down));
        QVERIFY(text.handleKey(Qt::Key_Left, down));
        QVERIFY(text.handleKey(Qt::Key_Right, down));
        // Only a text that overflows can be expanded, which is why the same select key does
        // nothing a few lines above and works here.
        text.setOverflows(true);
        QVERIFY(text.handleKey(Qt::Key_Return, down));
        QVERIFY(text.expanded());
        // Expanded and at its top, Up is consumed and scrolls nowhere.
        text.setProperty("maxOffset", 100.0);
        QVERIFY(text.handleKey(Qt::Key_Up, down));
        QCOMPARE(up.count(), 0);
        QCOMPARE(scroll.count(), 0);
        QVERIFY(text.handleKey(Qt::Key_Down, down));
        // takeFirst() also removes the signal, so the list is empty again for later checks.
        QCOMPARE(scroll.takeFirst().at(0).toDouble(), 40.0);
        // Down without a Down neighbour while collapsed is left to the traversal.
        QVERIFY(text.handleKey(Qt::Key_Escape, down));
        QCOMPARE(collapsed.count(), 1);
        QVERIFY(!text.expanded());
        // The first Escape collapsed the text and was used up. This one is left unused, so it can
        // serve as an ordinary step back.
        QVERIFY(!text.handleKey(Qt::Key_Escape, down));
        QVERIFY(!text.handleKey(Qt::Key_Down, down));
        // Collapsed again, the text does not scroll, so Up goes to the neighbour above.
        QVERIFY(text.handleKey(Qt::Key_Up, down));
        QCOMPARE(up.count(), 1);
        // No Up neighbour: with the bar on the left Up is consumed, with the
        // bar on top it goes to the bar when one is reachable.
        text.setProperty("hasUp", false);
        QSignalSpy navbar(&text, &ExpandableTextLogic::navbarRequested);
        QVERIFY(text.handleKey(Qt::Key_Up, down));
        text.setProperty("navbarTop", true);
        // The bar is on top but cannot take focus yet, so the key is left to others instead of
        // being swallowed.
        QVERIFY(!text.handleKey(Qt::Key_Up, down));
        text.setProperty("navbarReachable", true);
        QVERIFY(text.handleKey(Qt::Key_Up, down));
        QCOMPARE(navbar.count(), 1);

        DetailBackGuard guard;
        QVERIFY(guard.allowsPop(0));
        // After a collapse at 1000 the page refuses to close for 350 ms: 1349 is still too early,
        // 1350 is allowed. One press of Back therefore cannot collapse the text and leave the page
        // together. Before any collapse there is no waiting time.
        guard.noteCollapse(1000);
        QVERIFY(!guard.allowsPop(1349));
        QVERIFY(guard.allowsPop(1350));
    }

    void blurredArtworkIsItsOwnEntry()
    {
        ArtworkRequest sharp;
        sharp.source = QStringLiteral("http://127.0.0.1/Items/1/Images/Backdrop");
        sharp.width = 640;
        ArtworkRequest blurred = sharp;
        blurred.blurSigma = 10;
        // The blur has to be part of the cache key. With one key for both, whichever picture was
        // loaded first would be shown in both places.
        QVERIFY(ArtworkPipeline::memoryKey(sharp) != ArtworkPipeline::memoryKey(blurred));
        // The image id must carry every field through writing and reading. The second request has
        // a blur but no width, so an unset width must come back unset.
        QCOMPARE(parseArtworkImageId(artworkImageId(blurred)), blurred);
        ArtworkRequest full;
        full.source = sharp.source;
        full.blurSigma = 4;
        QCOMPARE(parseArtworkImageId(artworkImageId(full)), full);

        // A black picture with one white column at x = 20. Any brightness elsewhere can only have
        // come from the blur.
        QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        for (int y = 0; y < 10; ++y)
            image.setPixel(20, y, qRgb(255, 255, 255));
        const QImage soft = blurArtworkImage(image, 3);
        QCOMPARE(soft.size(), image.size());
        // The column loses light, the pixels three to the side gain some, and at x = 0, twenty
        // pixels away, a blur of 3 has no visible effect.
        QVERIFY(qRed(soft.pixel(20, 5)) < 255);
        QVERIFY(qRed(soft.pixel(23, 5)) > 0);
        QCOMPARE(qRed(soft.pixel(0, 5)), 0);

        // An opaque picture stays opaque; one with transparency keeps it.
        QImage opaque = image.convertToFormat(QImage::Format_RGB32);
        const QImage softOpaque = blurArtworkImage(opaque, 3);
        QVERIFY(!softOpaque.hasAlphaChannel());
        // The same picture in two pixel formats must give the same colour, so the opaque path may
        // not blur differently.
        QCOMPARE(softOpaque.pixel(23, 5), soft.pixel(23, 5));
        // One transparent corner pixel is enough: the result must then keep its alpha channel,
        // while the opaque picture above must not gain one.
        image.setPixel(0, 0, qRgba(0, 0, 0, 0));
        QVERIFY(blurArtworkImage(image, 3).hasAlphaChannel());
    }
};

TARVO_TEST_GUILESS_MAIN(DetailClassicTest)
#include "test_detail_classic.moc"
