// The nouveau person page without a window: the works split into tabs
// (episodes of a listed series are no guest appearances, hidden sections
// leave their tabs and "all"), the tab kept across rebuilds, the sort by
// name or date with undated works last, the rails' measures per form
// factor, the hero's measures per window, and which picture a portrait or
// a work shows and where a card leads.

#include "l10n/app_localizations.h"
#include "ui/screens/detail/nouveau/nouveau_person.h"

#include "test_registry.h"
#include "text_image_api.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {

using Tab = NouveauPersonTab;

AggregatedItem personWork(const QString &id, const QString &raw)
{
    // Every work comes from the source "srv", which matters for the card routes further down.
    // json::parse throws on malformed text, so a typo in a row ends in an exception and not in an
    // empty work.
    return AggregatedItem(id, QStringLiteral("srv"), json::parse(raw.toStdString()));
}

QStringList personWorkNames(const QList<AggregatedItem> &items)
{
    QStringList out;
    for (const AggregatedItem &item : items)
        out << item.name();
    return out;
}

// Only id and title are set; a test that needs a job, character or media type fills it in
// afterwards.
SeerrDiscoverItem personCredit(qint64 id, const QString &title)
{
    SeerrDiscoverItem credit;
    credit.id = id;
    credit.title = title;
    return credit;
}

} // namespace

// The macro has to stand at global scope, hence the full name and its place after the unnamed
// namespace. It comes before the class because addColumn and QFETCH there need the list as a
// metatype.
Q_DECLARE_METATYPE(QList<tarvo::NouveauPersonTab>)

class NouveauPersonTest : public QObject {
    Q_OBJECT

private slots:
    void tabs_data()
    {
        // Both bars are required even when the series id is empty, because tabs() reads the parts
        // with at().
        QTest::addColumn<QStringList>("works"); // "id|type|seriesId"
        QTest::addColumn<int>("crewCredits");
        QTest::addColumn<bool>("guestsShown");
        QTest::addColumn<bool>("musicVideosShown");
        QTest::addColumn<QList<Tab>>("tabs");
        QTest::newRow("two films and a series") << QStringList{"m1|Movie|", "m2|Movie|", "s1|Series|"} << 0 << true
                                                << true << QList<Tab>{Tab::movies, Tab::series};
        // The SeriesId "s1" is the id of a work in the series list, so the episode is already
        // covered by that series.
        QTest::newRow("an episode of a listed series is no guest appearance")
            << QStringList{"s1|Series|", "e1|Episode|s1"} << 0 << true << true << QList<Tab>{Tab::series};
        // "s9" is not among the listed series and e2 names no series at all; neither can be
        // reached through a series card, so both count.
        QTest::newRow("an episode of another series or none is")
            << QStringList{"s1|Series|", "e1|Episode|s9", "e2|Episode|"} << 0 << true << true
            << QList<Tab>{Tab::series, Tab::guestAppearances};
        QTest::newRow("guest appearances hidden: no tab") << QStringList{"m1|Movie|", "e1|Episode|s9"} << 0 << false
                                                          << true << QList<Tab>{Tab::movies};
        // The hidden episode is still in the filmography that goes in. It must be taken out there
        // as well, or the "all" tab would bring it back.
        QTest::newRow("only hidden guests: nothing at all") << QStringList{"e1|Episode|s9"} << 0 << false << true
                                                            << QList<Tab>{};
        // The two credits alone are enough for a crew tab; no work in the filmography is needed
        // for it.
        QTest::newRow("music videos and the request service's crew")
            << QStringList{"v1|MusicVideo|"} << 2 << true << true << QList<Tab>{Tab::musicVideos, Tab::crew};
        QTest::newRow("hidden music videos leave everything")
            << QStringList{"v1|MusicVideo|"} << 0 << true << false << QList<Tab>{};
        // "Video" has no tab of its own. "All" appears here because no other tab does; the rows
        // above with a tab of their own don't get it.
        QTest::newRow("only other kinds: all") << QStringList{"x1|Video|"} << 0 << true << true
                                               << QList<Tab>{Tab::all};
    }
    void tabs()
    {
        QFETCH(QStringList, works);
        QFETCH(int, crewCredits);
        NouveauPersonSources sources;
        for (const QString &spec : works) {
            const QStringList parts = spec.split(u'|');
            json raw = {{"Type", parts.at(1).toStdString()}, {"Name", parts.at(0).toStdString()}};
            if (!parts.at(2).isEmpty())
                raw["SeriesId"] = parts.at(2).toStdString();
            const AggregatedItem item(parts.at(0), QStringLiteral("srv"), raw);
            // Each work goes into the full filmography as well as into the list of its kind, so
            // the code under test sees both.
            sources.filmography.append(item);
            // The chain picks the list by type and falls back to the filmography for a kind
            // without its own list.
            const QString type = parts.at(1);
            (type == u"Movie"       ? sources.movies
             : type == u"Series"    ? sources.series
             : type == u"Episode"   ? sources.episodes
             : type == u"MusicVideo" ? sources.musicVideos
                                     : sources.filmography)
                .append(item);
            // That fallback has just added the "Video" a second time, so the copy is removed
            // again. A new row with another kind that has no list needs the same treatment.
            if (type == u"Video")
                sources.filmography.removeLast();
        }
        // A count of 2 gives the ids 100 and 101, so the credits share a title but not an id.
        for (int i = 0; i < crewCredits; ++i)
            sources.crew.push_back(personCredit(100 + i, QStringLiteral("Credit")));
        QFETCH(bool, guestsShown);
        QFETCH(bool, musicVideosShown);
        sources.guestAppearancesShown = guestsShown;
        sources.musicVideosShown = musicVideosShown;
        // The two switches travel inside the sources. The tabs are worked out from the finished
        // lists alone, so hiding has to show in what nouveauPersonLists returns.
        QTEST(nouveauPersonTabs(nouveauPersonLists(sources)), "tabs");
    }

    void keptTab_data()
    {
        // Tabs travel as ints so that -1 can stand for an empty optional, both for the choice
        // going in and for the result.
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<QList<Tab>>("available");
        QTest::addColumn<int>("kept");
        // With nothing chosen the first available tab is taken, so the order of the list decides
        // what opens.
        QTest::newRow("none yet: the first") << -1 << QList<Tab>{Tab::series, Tab::crew} << int(Tab::series);
        QTest::newRow("still there: kept") << int(Tab::crew) << QList<Tab>{Tab::movies, Tab::crew} << int(Tab::crew);
        // The chosen tab has vanished after a rebuild, for example because its works were hidden;
        // the choice falls back instead of pointing at a missing tab.
        QTest::newRow("gone: the first") << int(Tab::musicVideos) << QList<Tab>{Tab::movies} << int(Tab::movies);
        // An empty list must be caught before its first entry is read.
        QTest::newRow("nothing left: none") << int(Tab::movies) << QList<Tab>{} << -1;
    }
    void keptTab()
    {
        QFETCH(int, selected);
        QFETCH(QList<Tab>, available);
        const std::optional<Tab> kept =
            nouveauKeptPersonTab(selected < 0 ? std::nullopt : std::optional(Tab(selected)), available);
        QTEST(kept ? int(*kept) : -1, "kept");
    }

    void sort_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("order");
        // Plain character order would put "Beta" and "Gamma" before "alpha", as capitals sort
        // ahead of small letters.
        QTest::newRow("alphabetical, ignoring case") << "alphabetical" << QStringList{"alpha", "Beta", "delta", "Gamma"};
        // Beta has only the year 1999 and counts as 1999-01-01, so it comes before Gamma's
        // 1999-03-02.
        QTest::newRow("oldest first, a year as 1 January, undated last by name")
            << "releaseDateAsc" << QStringList{"Beta", "Gamma", "alpha", "delta"};
        // This is not the ascending order reversed: only the dated works swap, while alpha and
        // delta keep both their place at the end and their order by name.
        QTest::newRow("newest first, undated still last") << "releaseDateDesc"
                                                         << QStringList{"Gamma", "Beta", "alpha", "delta"};
    }
    void sort()
    {
        QFETCH(QString, option);
        NouveauPersonSources sources;
        sources.sortOption = option;
        // The works go in as delta, Gamma, Beta, alpha, which matches none of the expected orders,
        // so a sort that does nothing fails every row.
        sources.movies = {personWork("1", R"({"Type":"Movie","Name":"delta"})"),
                          personWork("2", R"({"Type":"Movie","Name":"Gamma","PremiereDate":"1999-03-02T00:00:00Z"})"),
                          personWork("3", R"({"Type":"Movie","Name":"Beta","ProductionYear":1999})"),
                          personWork("4", R"({"Type":"Movie","Name":"alpha"})")};
        // Sorting is part of building the lists; the option is read from the sources and there is
        // no separate call for it.
        QTEST(personWorkNames(nouveauPersonLists(sources).movies), "order");
    }

    void railMeasures_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("episodes");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("posterHeight");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<bool>("titleBelow");
        // Five gaps of 40 leave 1600 - 200 = 1400 for six cards, about 233.3 each; the poster is
        // 1.5 times as high, 350.
        QTest::newRow("films on a desktop: six, gaps of 40") << 1600.0 << false << false << false << 1400.0 / 6
                                                            << 350.0 << 350.0 << false;
        // Five gaps of 32 leave 1440, so a card is 240 wide and 360 high.
        QTest::newRow("films on TV: gaps of 32") << 1600.0 << true << false << false << 240.0 << 360.0 << 360.0 << false;
        // Three gaps of 40 leave 1480, so a card is 370 wide, and 370 * 9 / 16 = 208.125.
        QTest::newRow("episodes: four at 16:9") << 1600.0 << false << false << true << 370.0 << 208.125 << 208.125
                                                << false;
        // The poster is 148 * 1.5 = 222 high and the row 273, so 51 remain for the titles. In the
        // other rows the row is exactly as high as the picture.
        QTest::newRow("a phone: clamped to 148, titles under") << 360.0 << false << true << false << 148.0 << 222.0
                                                               << 273.0 << true;
        // The compact flag is set, yet every figure equals the plain TV row, titles included.
        QTest::newRow("TV is never compact") << 1600.0 << true << true << false << 240.0 << 360.0 << 360.0 << false;
    }
    void railMeasures()
    {
        QFETCH(double, width);
        QFETCH(bool, tv);
        QFETCH(bool, compact);
        QFETCH(bool, episodes);
        const NouveauFilmographyMeasures m = nouveauFilmographyMeasures(width, tv, compact, episodes);
        QTEST(m.cardWidth, "cardWidth");
        QTEST(m.posterHeight, "posterHeight");
        QTEST(m.rowHeight, "rowHeight");
        QTEST(m.titleBelow, "titleBelow");
    }

    void heroFigures_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("compactLandscape");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<double>("avatar");
        QTest::addColumn<int>("nameLines");
        QTest::addColumn<int>("biographyLines");
        QTest::newRow("a short desktop window: compact landscape") << QSizeF(1000, 560) << false << true << false
                                                                    << 104.0 << 1 << 2;
        QTest::newRow("a phone upright: stacked") << QSizeF(580, 900) << false << false << true << 116.0 << 2 << 4;
        QTest::newRow("a desktop") << QSizeF(1280, 800) << false << false << false << 152.0 << 2 << 3;
        // The window is the same 1000 by 560 as in the first row; only the TV flag differs, and it
        // brings back the desktop's figures.
        QTest::newRow("a small TV is no phone") << QSizeF(1000, 560) << true << false << false << 152.0 << 2 << 3;
    }
    void heroFigures()
    {
        QFETCH(QSizeF, window);
        QFETCH(bool, tv);
        // The first two arguments both get the window's width, so no row covers a case where they
        // differ.
        const NouveauPersonHeroFigures f = nouveauPersonHeroFigures(window.width(), window.width(), window.height(), tv);
        QTEST(f.compactLandscape, "compactLandscape");
        QTEST(f.stacked, "stacked");
        QTEST(f.avatarSize, "avatar");
        QTEST(f.nameLines, "nameLines");
        QTEST(f.biographyLines, "biographyLines");
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QString>("url");
        // The fake image API answers with text that names the picture, the id and the tag. A wrong
        // choice of picture therefore shows up directly in the failed comparison.
        QTest::newRow("a server person") << "p1" << R"({"Type":"Person","ImageTags":{"Primary":"t"}})" << true
                                         << "primary:p1:-:500:t";
        // The work has an image tag too, so this row fixes the order: the profile path is tried
        // before the tag.
        QTest::newRow("a movie-database person's profile first") << "tmdb:5"
            << R"({"Type":"Person","ImageTags":{"Primary":"t"},"ProfilePath":"/face.jpg"})" << true
            << "http://db/t/p/w500/face.jpg";
        QTest::newRow("no picture at all") << "p2" << R"({"Type":"Person"})" << true << "";
        // Only a path below the image root is accepted. A full address is dropped and not appended
        // to the root, and with no tag to fall back on the result is empty.
        QTest::newRow("a profile path that is an address: none") << "tmdb:6"
            << R"({"Type":"Person","ProfilePath":"http://elsewhere/x.jpg"})" << true << "";
        QTest::newRow("a film's poster") << "m1" << R"({"Type":"Movie","ImageTags":{"Primary":"t"}})" << false
                                         << "primary:m1:-:750:t";
        QTest::newRow("an episode's still") << "e1" << R"({"Type":"Episode","ImageTags":{"Primary":"t"}})" << false
                                            << "primary:e1:-:420:t";
        QTest::newRow("no tag: the database's poster") << "m2" << R"({"Type":"Movie","PosterPath":"/p.jpg"})" << false
                                                       << "http://db/t/p/w500/p.jpg";
        // Both paths are present, so the row proves that an episode prefers the wide picture; the
        // film above gets its poster instead. The size in the address changes with it, from w500
        // to w780.
        QTest::newRow("an episode without a tag: the backdrop") << "e2"
            << R"({"Type":"Episode","BackdropPath":"/b.jpg","PosterPath":"/p.jpg"})" << false
            << "http://db/t/p/w780/b.jpg";
    }
    void pictures()
    {
        QFETCH(QString, id);
        QFETCH(QString, raw);
        QFETCH(bool, portrait);
        const test::TextImageApi images;
        const AggregatedItem item = personWork(id, raw);
        // This root ends in a slash while the card tests pass it without one. The expected
        // addresses have a single slash in both cases, so the join must cope with either form.
        const QString root = QStringLiteral("http://db/");
        QTEST(portrait ? nouveauPersonPortraitUrl(item, images, root) : nouveauFilmographyImageUrl(item, images, root),
              "url");
    }

    void seerrCards_data()
    {
        QTest::addColumn<bool>("crew");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("route");
        // The job wins over the department "Writing" and is trimmed before it is shown.
        QTest::newRow("crew: the job") << true << " Writer " << "Writing" << "" << "tv" << "Writer"
                                       << "/seerr/media/7?mediaType=tv";
        QTest::newRow("crew without a job: the department") << true << "" << "Directing" << "" << "movie"
                                                            << "Directing" << "/seerr/media/7?mediaType=movie";
        // The job is filled in on purpose: for an appearance only the character may be shown, so
        // "Writer" must not slip in as a substitute.
        QTest::newRow("an appearance without a character: none") << false << "Writer" << "" << "" << "movie" << ""
                                                                 << "/seerr/media/7?mediaType=movie";
        // A missing type still needs a value in the route, and "movie" is the default.
        QTest::newRow("no media type: a film") << false << "" << "" << "Ada" << "" << "Ada"
                                               << "/seerr/media/7?mediaType=movie";
    }
    void seerrCards()
    {
        QFETCH(bool, crew);
        QFETCH(QString, job);
        QFETCH(QString, department);
        QFETCH(QString, character);
        QFETCH(QString, mediaType);
        SeerrDiscoverItem credit = personCredit(7, QStringLiteral(" Harbour "));
        // An empty column becomes a missing value, so the rows test absent fields and not fields
        // that are present but empty.
        const auto set = [](const QString &v) { return v.isEmpty() ? std::nullopt : std::optional(v); };
        credit.job = set(job);
        credit.department = set(department);
        credit.character = set(character);
        credit.mediaType = set(mediaType);
        credit.posterPath = QStringLiteral("/c.jpg");
        const DetailCard card = nouveauSeerrFilmographyCard(credit, crew, QStringLiteral("http://db"));
        QCOMPARE(card.title, QStringLiteral("Harbour"));
        QCOMPARE(card.imageUrl, QStringLiteral("http://db/t/p/w500/c.jpg"));
        QTEST(card.subtitle, "subtitle");
        QTEST(card.route, "route");
    }

    // A server work: its year under the title, its progress clamped, and a
    // title mapped from the request service opens the service's page.
    void serverCards()
    {
        const test::TextImageApi images;
        // Stray spaces around the name are trimmed, and 140 percent is cut to 100 so that a
        // progress bar can't run past its end.
        const DetailCard film = nouveauFilmographyCard(
            personWork("m1", R"({"Type":"Movie","Name":" Dune ","ProductionYear":2021,"UserData":{"PlayedPercentage":140}})"),
            images, QStringLiteral("http://db"), WatchedIndicatorBehavior::always);
        QCOMPARE(film.title, QStringLiteral("Dune"));
        QCOMPARE(film.subtitle, QStringLiteral("2021"));
        QCOMPARE(film.playedPercentage, 100.0);
        // Only the start of the route is checked, so whatever may follow the id is left open by
        // this test.
        QVERIFY(film.route.startsWith(u"/item/m1"));
        // The source "seerr" makes the difference here: the id 55 goes into the service's route
        // and the type "Series" turns into "tv". The same work from "srv" would be opened as a
        // server item.
        const DetailCard mapped = nouveauFilmographyCard(
            AggregatedItem(QStringLiteral("55"), QStringLiteral("seerr"), json{{"Type", "Series"}, {"Name", "Coast"}}),
            images, QStringLiteral("http://db"), WatchedIndicatorBehavior::always);
        QCOMPARE(mapped.route, QStringLiteral("/seerr/media/55?mediaType=tv"));
        // There is no production year in this work, so the line under the title stays empty.
        QVERIFY(mapped.subtitle.isEmpty());
    }
};

// The .moc included below carries this source file's own name; if the file is renamed, the include
// has to change with it.
TARVO_TEST_GUILESS_MAIN(NouveauPersonTest)
#include "test_nouveau_person.moc"
