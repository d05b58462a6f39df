// The home row list's sizes, offsets and row shift as tables: card and row
// sizes per layout and style, paddings, texts, the focus targets the rows
// rest at, and how rows fade, lift and clip under the pinned band.

#include "home_samples.h"
#include "test_registry.h"
#include "ui/screens/home/home_row_entries.h"
#include "ui/screens/home/home_row_geometry.h"
#include "ui/screens/home/home_row_measure.h"
#include "ui/screens/home/home_row_shift.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::home;
using namespace tarvo::test;

// Declared before the data tables below name them as column types.
Q_DECLARE_METATYPE(tarvo::home::RowShiftInput)
Q_DECLARE_METATYPE(tarvo::home::HomeRowShift)

namespace {

// Rows of 300 from 0 down, some of them built, in a view 600 high.
struct BuiltRows final : HomeRowPlaces {
    // Indices of the rows that count as built. The list may have gaps or start past 0, so a row
    // that exists by position need not have a top to measure from.
    QList<int> built;
    double scrolledTo = 0;
    std::optional<double> builtRowTop(int row) const override
    {
        // A built row's top follows from its index alone, so row 4 is at 1200. A row missing from
        // the list gives nullopt, which tells the code under test to look for another anchor.
        return built.contains(row) ? std::optional<double>(300.0 * row) : std::nullopt;
    }
    // The sign is tested first because the cast to int truncates toward zero: -150 / 300 would
    // otherwise become row 0. There is no upper end, so the row returned may be one that is not
    // built.
    int rowAt(double y) const override { return y >= 0 ? int(y / 300) : -1; }
    double contentY() const override { return scrolledTo; }
    // Half of this is added to contentY to find the middle of the view, so scrolled to 900 the
    // middle is at 1200, in row 4.
    double viewHeight() const override { return 600; }
};

// Settings shared by the tables. The size passed in counts for the classic style; in the modern
// style the false flag, meaning no stored size, makes posterSizeInUse choose small posters
// instead. A test that needs other heights must set s.poster itself afterwards.
Settings settingsFor(Layout layout, bool modern, pref::PosterSize size = pref::PosterSize::medium)
{
    Settings s;
    s.layout = layout;
    s.modernStyle = modern;
    s.poster = posterHeights(posterSizeInUse(modern, false, size));
    // A portrait phone of 400 x 800, and 1920 x 1080 for the other layouts. Expected values
    // further down are built on that 1080, such as the bottom inset and the height of full-screen
    // rows.
    s.screenWidth = layout == Layout::phone ? 400 : 1920;
    s.screenHeight = layout == Layout::phone ? 800 : 1080;
    return s;
}

// An album that exercises the metadata line: the artist has spaces around it, there is one genre
// more than the line shows, and the runtime is in ticks of 100 ns. 45 minutes are 27,000,000,000
// ticks, too many for 32 bits, hence the LL.
AggregatedItem album()
{
    return homeItem(QStringLiteral("a1"), "MusicAlbum",
                    {{"AlbumArtist", " X "}, {"ProductionYear", 2001}, {"Genres", {"Rock", "Pop", "Jazz"}},
                     {"RunTimeTicks", 45LL * 60 * 10'000'000}});
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot X with X_data, calling X once per row
// of that table. QFETCH finds a column by its name and type, so both must agree with addColumn. As
// the class has Q_OBJECT inside a .cpp file, the .moc include at the end has to stay.
class TestHomeGeometry : public QObject {
    Q_OBJECT

private slots:
    // Offsets are measured from a built row: the active one, else the one in
    // the middle of the view, else the first; with none built, from the top.
    void measuringRow_data()
    {
        QTest::addColumn<QList<int>>("built");
        QTest::addColumn<int>("active");
        QTest::addColumn<double>("contentY");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("top");
        QTest::newRow("the active row, built") << QList<int>{3, 4, 5} << 4 << 900.0 << 4 << 1200.0;
        // Row 9 is not built, so the middle decides: 900 + 600 / 2 = 1200, which is row 4.
        QTest::newRow("the active row gone: the middle of the view") << QList<int>{3, 4, 5} << 9 << 900.0 << 4 << 1200.0;
        QTest::newRow("no active row") << QList<int>{0, 1, 2} << -1 << 0.0 << 1 << 300.0;
        // A negative active row is never looked up as a built one; -2 ends like -1, at the middle
        // of the view, 0 + 300, which is row 1.
        QTest::newRow("the media bar active (below -1)") << QList<int>{0, 1, 2} << -2 << 0.0 << 1 << 300.0;
        // Both earlier choices fail here: row 5 is active but not built, and the middle, 1200 +
        // 300 = 1500, is in row 5 again. The first built row, 0, is left.
        QTest::newRow("the middle not built: the first") << QList<int>{0} << 5 << 1200.0 << 0 << 0.0;
        // Row -1 with top 0 is the answer when there is nothing to measure, whatever the scroll
        // position.
        QTest::newRow("nothing built") << QList<int>{} << 2 << 600.0 << -1 << 0.0;
    }
    void measuringRow()
    {
        QFETCH(QList<int>, built);
        QFETCH(int, active);
        QFETCH(double, contentY);
        QFETCH(int, row);
        QFETCH(double, top);
        BuiltRows rows;
        rows.built = built;
        rows.scrolledTo = contentY;
        // The slot has the same name as the function it tests and hides it, so the call needs
        // home::. The parentheses around RowAnchor keep the macro from splitting its arguments at
        // the comma within the braces.
        QCOMPARE(home::measuringRow(rows, active), (RowAnchor{row, top}));
    }

    // Widths follow from the height and the shape: a poster is 2:3, a thumb 16:9 and a banner
    // 1000:185. The TV heights are 0.8 of the desktop ones, for example 150 and 120. An expanded
    // width of 0 belongs to the classic rows, where it is not compared, and a row height of -1
    // means the row height is not checked.
    void cardAndRowSizes_data()
    {
        // Enum values go through the table as ints and are cast back in the test, so the columns
        // need no metatype of their own.
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("modern");
        QTest::addColumn<int>("imageType");
        QTest::addColumn<double>("cardHeight");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("expandedWidth");
        QTest::addColumn<double>("rowHeight");
        const int poster = int(pref::ImageType::poster), thumb = int(pref::ImageType::thumb),
                  banner = int(pref::ImageType::banner);
        const int desktop = int(Layout::desktop), tv = int(Layout::tv);
        QTest::newRow("desktop classic poster") << desktop << false << poster << 150.0 << 100.0 << 0.0 << 291.5;
        QTest::newRow("tv classic poster") << tv << false << poster << 120.0 << 80.0 << 0.0 << 268.4;
        // 110 x 16 / 9 = 195.56, and for the TV below 88 x 16 / 9 = 156.44.
        QTest::newRow("desktop classic thumb") << desktop << false << thumb << 110.0 << 195.56 << 0.0 << -1.0;
        QTest::newRow("tv classic thumb") << tv << false << thumb << 88.0 << 156.44 << 0.0 << -1.0;
        // 110 x 1000 / 185 = 594.59, more than three times as wide as a thumb of the same height.
        QTest::newRow("desktop classic banner") << desktop << false << banner << 110.0 << 594.59 << 0.0 << -1.0;
        QTest::newRow("tv classic banner") << tv << false << banner << 88.0 << 475.68 << 0.0 << -1.0;
        // A modern card has two widths at one height: collapsed it is a poster, 240 x 2 / 3 = 160,
        // and expanded it is 16:9, 240 x 16 / 9 = 426.67.
        QTest::newRow("desktop modern") << desktop << true << poster << 240.0 << 160.0 << 426.67 << 524.0;
        QTest::newRow("tv modern") << tv << true << poster << 192.0 << 128.0 << 341.33 << 487.04;
    }
    void cardAndRowSizes()
    {
        QFETCH(int, layout);
        QFETCH(bool, modern);
        QFETCH(int, imageType);
        QFETCH(double, cardHeight);
        QFETCH(double, cardWidth);
        QFETCH(double, expandedWidth);
        QFETCH(double, rowHeight);
        Settings s = settingsFor(Layout(layout), modern);
        s.universalImageOverride = true;
        s.universalImageType = pref::ImageType(imageType);
        const HomeRow row = homeRow(QStringLiteral("latest"), HomeRowType::latestMedia, movies(3));
        // The table holds two decimals, while QCOMPARE allows doubles only a tiny relative
        // difference. Unrounded, 195.5555... would not match 195.56.
        const auto rounded = [](double v) { return std::round(v * 100) / 100; };
        // The two styles are measured by different functions: a modern row has one set of sizes
        // for its cards, while a classic size is asked for per item, here the first.
        if (modern) {
            const ModernCardSizes sizes = modernCardSizes(row, s);
            QCOMPARE(rounded(sizes.height), cardHeight);
            QCOMPARE(rounded(sizes.collapsedWidth), cardWidth);
            QCOMPARE(rounded(sizes.expandedWidth), expandedWidth);
        } else {
            const CardSize size = classicCardSize(row.items.front(), row, s);
            QCOMPARE(rounded(size.height), cardHeight);
            QCOMPARE(rounded(size.width), cardWidth);
        }
        // Negative heights mark the table rows whose row height is left out of the check.
        if (rowHeight >= 0)
            QCOMPARE(rounded(staticRowHeight(row, s, false)), rowHeight);
    }

    void squareTilesAndPosterSizeInUse()
    {
        // The sides equal the heights of medium posters on the same layout, 150 and 120 in the
        // size table above.
        QCOMPARE(squareTileSide(settingsFor(Layout::desktop, false)), 150.0);
        QCOMPARE(squareTileSide(settingsFor(Layout::tv, false)), 120.0);
        // The modern style uses small posters until the user stores a size.
        QCOMPARE(posterSizeInUse(true, false, pref::PosterSize::medium), pref::PosterSize::small);
        // With the flag saying that a size was stored, the same medium is taken as it is.
        QCOMPARE(posterSizeInUse(true, true, pref::PosterSize::medium), pref::PosterSize::medium);
        // The classic style takes the size given even though nothing was stored.
        QCOMPARE(posterSizeInUse(false, false, pref::PosterSize::large), pref::PosterSize::large);
    }

    // The added column is the change against a row with no padding, not against the default. The
    // lower limit therefore makes the row 40 shorter than that bare height.
    void modernRowPadding_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<double>("added");
        QTest::newRow("lower limit") << 300 << -40.0;
        QTest::newRow("default") << 460 << 60.0;
        QTest::newRow("upper limit") << 700 << 200.0;
    }
    void modernRowPadding()
    {
        QFETCH(int, padding);
        QFETCH(double, added);
        Settings s = settingsFor(Layout::desktop, true);
        const HomeRow row = homeRow(QStringLiteral("latest"), HomeRowType::latestMedia, movies(2));
        // The settings still hold the default padding here, which adds 60, so taking 60 off leaves
        // the bare height. A row of 524 gives a base of 464, and the lower limit then has to give
        // 424. The base must be read before the padding is changed below.
        const double base = staticRowHeight(row, s, false) - 60;
        s.modernPadding = padding;
        QCOMPARE(staticRowHeight(row, s, false) - base, added);
        // Full-screen rows add no padding at all.
        s.fullScreenRowsPreference = true;
        // The padding from the table is still set, so this shows for 300, 460 and 700 alike that
        // the full-screen preference wins over it.
        QCOMPARE(staticRowHeight(row, s, false), base);
    }

    void aspectRatiosByRowKind_data()
    {
        QTest::addColumn<HomeRow>("row");
        QTest::addColumn<bool>("modern");
        QTest::addColumn<int>("imageType");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("ratio");
        HomeRow audio = homeRow(QStringLiteral("audio"), HomeRowType::latestMedia,
                                {homeItem(QStringLiteral("a"), "Movie")});
        // The item in this row is a Movie, just as in the films row. The square shape expected
        // below can thus come only from the row and its flag, not from the item's type.
        audio.isAudio = true;
        const HomeRow films = homeRow(QStringLiteral("f"), HomeRowType::latestMedia, {homeItem(QStringLiteral("m"), "Movie")});
        const HomeRow studios = homeRow(QStringLiteral("studios"), HomeRowType::studios,
                                        {homeItem(QStringLiteral("st"), "Studio")});
        const int poster = int(pref::ImageType::poster), thumb = int(pref::ImageType::thumb),
                  banner = int(pref::ImageType::banner);
        // The height depends on the image type as well as the ratio: thumbs and banners start from
        // 110, posters from 150.
        QTest::newRow("thumb movies") << films << false << thumb << 110.0 << 16.0 / 9.0;
        QTest::newRow("poster movies") << films << false << poster << 150.0 << 2.0 / 3.0;
        QTest::newRow("banner") << films << false << banner << 110.0 << 1000.0 / 185.0;
        // An audio row does not follow the thumb setting: it stays square and has the poster
        // height of 150 instead of 110.
        QTest::newRow("audio thumb") << audio << false << thumb << 150.0 << 1.0;
        // Studios stay classic in the modern style, 2.5 times larger.
        QTest::newRow("studios modern") << studios << true << poster << 110.0 * 2.5 << 16.0 / 9.0;
    }
    void aspectRatiosByRowKind()
    {
        QFETCH(HomeRow, row);
        QFETCH(bool, modern);
        QFETCH(int, imageType);
        QFETCH(double, height);
        QFETCH(double, ratio);
        Settings s = settingsFor(Layout::desktop, modern, pref::PosterSize::medium);
        // In the modern style settingsFor leaves the heights of small posters. Setting the medium
        // ones for both styles gives the table one basis, so the studios row is 110 x 2.5 = 275
        // high.
        s.poster = posterHeights(pref::PosterSize::medium);
        s.universalImageOverride = true;
        s.universalImageType = pref::ImageType(imageType);
        // The classic size below is meaningful only for a row drawn in the classic style. For the
        // studios row this also checks that the modern setting does not reach it.
        QVERIFY(!isRowModern(row, s));
        const CardSize size = classicCardSize(row.items.front(), row, s);
        QCOMPARE(size.height, height);
        QCOMPARE(size.aspectRatio, ratio);
    }

    // Runtimes under a minute give an empty text, not "0m", and so do zero and negative ones. A
    // part that is zero is dropped, so 7200 s is "2h", while 3900 s = 3600 + 300 is "1h 5m".
    void formatRuntime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << 59LL << QString();
        QTest::newRow("zero") << 0LL << QString();
        QTest::newRow("negative") << -60LL << QString();
        QTest::newRow("one minute") << 60LL << QStringLiteral("1m");
        QTest::newRow("two hours") << 7200LL << QStringLiteral("2h");
        QTest::newRow("65 minutes") << 3900LL << QStringLiteral("1h 5m");
    }
    void formatRuntime()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        // The table counts in seconds and the function takes microseconds, hence the factor of a
        // million. An unknown runtime, below, ends as the same empty text.
        QCOMPARE(home::formatRuntime(Micros(seconds * 1'000'000)), text);
        QCOMPARE(home::formatRuntime(std::nullopt), QString());
    }

    void metadataLineAndSubtitles()
    {
        // The artist is trimmed, the year stands in brackets behind it, and of the three genres
        // the first two are shown.
        QCOMPARE(modernMetadataLine(album()), QStringLiteral("X (2001) • Rock • Pop • 45m"));
        // Without an artist the year has no brackets, and the missing genres and runtime leave no
        // separators behind.
        QCOMPARE(modernMetadataLine(homeItem(QStringLiteral("m"), "Movie", {{"ProductionYear", 1999}})),
                 QStringLiteral("1999"));

        struct Case {
            // Kept optional so that a section with no data at all can be told from one whose data
            // is text that names no source.
            std::optional<QString> data;
            QString subtitle;
        };
        // The subtitle is read from the section's JSON: source and type together give "Letterboxd
        // Watchlist", a source alone gives the name of its list. An array such as [1,2] is valid
        // JSON but has no source, and ends at the same fallback text as no data.
        const QList<Case> cases = {
            {QStringLiteral("{\"source\":\"letterboxd\",\"type\":\"watchlist\"}"), QStringLiteral("Letterboxd Watchlist")},
            {QStringLiteral("{\"source\":\"mdblist\"}"), QStringLiteral("MDBList")},
            {QStringLiteral("[1,2]"), QStringLiteral("IMDb List from URL")},
            {QStringLiteral("{\"source\":\"tmdb\"}"), QStringLiteral("TMDB List")},
            {std::nullopt, QStringLiteral("IMDb List from URL")},
        };
        for (const Case &c : cases) {
            Settings s;
            const HomeSectionConfig config = HomeSectionConfig::pluginDynamic(
                pref::HomeSectionPluginSource::custom, QStringLiteral("custom"), QStringLiteral("list1"), c.data, {});
            s.sections = {config};
            // The row is given only an id and a type, so the section's data can be found only
            // through the stable id. The section has to be in s.sections under that same id.
            const HomeRow row = homeRow(config.stableId(), HomeRowType::pluginDynamic);
            QCOMPARE(rowSubtitle(row, s, QStringLiteral("Seerr"), QStringLiteral("Seasonal")), c.subtitle);
        }
        Settings plain;
        // The calendar row gets its subtitle from its id alone; the settings here hold no sections
        // that could supply one.
        QCOMPARE(rowSubtitle(homeRow(QStringLiteral("radarr_calendar"), HomeRowType::pluginDynamic), plain, {}, {}),
                 QStringLiteral("Radarr and Sonarr Calendars"));
        QCOMPARE(rowSubtitle(homeRow(QStringLiteral("latest"), HomeRowType::latestMedia), plain, {}, {}), QString());
    }

    // Request-service cards lead to the screens of the service: shortcut
    // tiles to theirs, filter tiles to the browse screen with their filter,
    // titles to their page.
    void seerrCardRoutes_data()
    {
        QTest::addColumn<QString>("id");
        // The JSON is wrapped in QByteArray in each row because Qt Test turns a bare string
        // literal into a QString, which would not match this column's type.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("route");
        QTest::newRow("discover") << "seerr_shortcut_discover"
                                  << QByteArray(R"({"Name":"Discover","Type":"Folder","SeerrShortcut":"discover"})")
                                  << "/seerr/discover";
        // The shortcut's name becomes the filter name and its kind the media type. There is no
        // filter id, so that parameter is left out instead of being sent empty. Routes are
        // compared as whole strings, so the order of the parameters counts too.
        QTest::newRow("movies") << "seerr_shortcut_movies"
                                << QByteArray(R"({"Name":"Movies","Type":"Folder","SeerrShortcut":"movies"})")
                                << "/seerr/browse?filterName=Movies&mediaType=movie";
        QTest::newRow("series") << "seerr_shortcut_series"
                                << QByteArray(R"({"Name":"Series","Type":"Folder","SeerrShortcut":"series"})")
                                << "/seerr/browse?filterName=Series&mediaType=tv";
        QTest::newRow("requests") << "seerr_shortcut_requests"
                                  << QByteArray(R"({"Name":"Requests","Type":"Folder","SeerrShortcut":"requests"})")
                                  << "/seerr/requests";
        // Issues have no screen of their own: the route is the requests screen with a tab chosen.
        QTest::newRow("issues") << "seerr_shortcut_issues"
                                << QByteArray(R"({"Name":"Issues","Type":"Folder","SeerrShortcut":"issues"})")
                                << "/seerr/requests?tab=issues";
        // The item's own id, 18, becomes the filter id, so the id column is part of the expected
        // route here.
        QTest::newRow("genre") << "18"
                               << QByteArray(R"({"Name":"Drama","Type":"Genre","FilterType":"genre","FilterName":"Drama","MediaType":"tv"})")
                               << "/seerr/browse?filterId=18&filterName=Drama&mediaType=tv&filterType=genre";
        // There is no FilterName, so Name is used. Its ampersand has to be escaped as %26, or it
        // would end the parameter early; spaces become plus signs.
        QTest::newRow("studio") << "2"
                                << QByteArray(R"({"Name":"Big & Small","Type":"Studio","FilterType":"studio","MediaType":"movie"})")
                                << "/seerr/browse?filterId=2&filterName=Big+%26+Small&mediaType=movie&filterType=studio";
        // No MediaType is given for this network, and the route falls back to movie.
        QTest::newRow("network") << "213"
                                 << QByteArray(R"({"Name":"Net","Type":"Network","FilterType":"network","FilterName":"Net"})")
                                 << "/seerr/browse?filterId=213&filterName=Net&mediaType=movie&filterType=network";
        // A title's page is addressed by the item's id, with the type Series turned into the media
        // type tv.
        QTest::newRow("series title") << "1399" << QByteArray(R"({"Name":"Thrones","Type":"Series"})")
                                      << "/seerr/media/1399?mediaType=tv&title=Thrones";
        QTest::newRow("film title") << "949" << QByteArray(R"({"Name":"Heat","Type":"Movie"})")
                                    << "/seerr/media/949?mediaType=movie&title=Heat";
    }
    void seerrCardRoutes()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, raw);
        QFETCH(QString, route);
        const AggregatedItem item(id, QStringLiteral("seerr"), nlohmann::json::parse(raw.toStdString()));
        QCOMPARE(seerrItemRoute(item), route);
    }

    // Genre tiles: the genres row's cards of wide or unknown shape, and the
    // request service's genre filters; other cards stay posters.
    void genreTiles()
    {
        // Fills only the id, type and items of a row and leaves the other fields at their
        // defaults, so what buildRowEntry decides rests on these three and the context.
        const auto row = [](HomeRowType type, const QString &id, AggregatedItemList items) {
            HomeRow r;
            r.id = id;
            r.rowType = type;
            r.items = std::move(items);
            return r;
        };
        EntryContext c;
        c.settings = settingsFor(Layout::desktop, false);
        // The three cards cover the shapes: no ratio known, wide at 1.78, and upright at 0.67.
        // Only the upright one stays a poster.
        const HomeRowEntry genres = buildRowEntry(
            row(HomeRowType::genres, QStringLiteral("genres"),
                {homeItem(QStringLiteral("g1"), "Genre"), homeItem(QStringLiteral("g2"), "Genre", {{"PrimaryImageAspectRatio", 1.78}}),
                 homeItem(QStringLiteral("g3"), "Genre", {{"PrimaryImageAspectRatio", 0.67}})}),
            0, c);
        QList<bool> tiles;
        for (const HomeCard &card : genres.cards)
            tiles << card.genreTile;
        QCOMPARE(tiles, (QList<bool>{true, true, false}));
        // The row's id names genres, yet its cards are judged one by one: the Genre item becomes a
        // tile, the Movie beside it does not.
        const HomeRowEntry filters = buildRowEntry(
            row(HomeRowType::pluginDynamic, QStringLiteral("seerr_movie_genres"),
                {AggregatedItem(QStringLiteral("18"), QStringLiteral("seerr"), {{"Name", "Drama"}, {"Type", "Genre"}}),
                 AggregatedItem(QStringLiteral("949"), QStringLiteral("seerr"), {{"Name", "Heat"}, {"Type", "Movie"}})}),
            0, c);
        // A failed QCOMPARE leaves the test, so the two cards are known to exist before they are
        // indexed.
        QCOMPARE(filters.cards.size(), 2);
        QVERIFY(filters.cards[0].genreTile);
        QVERIFY(!filters.cards[1].genreTile);
        const HomeRowEntry latest = buildRowEntry(row(HomeRowType::latestMedia, QStringLiteral("latestMedia"),
                                                      {homeItem(QStringLiteral("m1"), "Movie")}),
                                                  0, c);
        QVERIFY(!latest.cards.value(0).genreTile);
    }

    void mediaBarHeights_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("bar");
        // 368 is 46 % of the height of 800. The same mode on a landscape phone, below, takes the
        // whole height of 400.
        QTest::newRow("tovrin portrait phone") << int(Layout::phone) << "tovrin" << 400.0 << 800.0 << 368.0;
        QTest::newRow("tovrin landscape phone") << int(Layout::phone) << "tovrin" << 800.0 << 400.0 << 400.0;
        // 440 is 55 % of 800, so on a portrait phone the mode matters as well as the orientation.
        QTest::newRow("other portrait phone") << int(Layout::phone) << "velkora" << 400.0 << 800.0 << 440.0;
        QTest::newRow("banner tv") << int(Layout::tv) << "banner" << 1920.0 << 1080.0 << 320.0;
        QTest::newRow("banner desktop") << int(Layout::desktop) << "banner" << 1920.0 << 1080.0 << 240.0;
        // The screen is 1000 high here, not 1080, which makes the share easy to read: 650 is 65 %.
        QTest::newRow("quastel") << int(Layout::desktop) << "quastel" << 1920.0 << 1000.0 << 650.0;
        QTest::newRow("desktop") << int(Layout::desktop) << "velkora" << 1920.0 << 1080.0 << 1080.0;
    }
    void mediaBarHeights()
    {
        QFETCH(int, layout);
        QFETCH(QString, mode);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, bar);
        Settings s;
        s.layout = Layout(layout);
        s.mediaBarMode = mode;
        s.screenWidth = width;
        s.screenHeight = height;
        QCOMPARE(mediaBarHeight(s), bar);
    }

    void insetsAndFocusTargets()
    {
        Settings tv = settingsFor(Layout::tv, false);
        tv.topInset = 10;
        // A focused row rests 45 + top inset + 32 x F below the viewport top.
        QCOMPARE(rowFocusTargetTop(tv, 0, 1080), 45 + 10 + 32.0);
        // Only the 32 grows with the scale: 45 + 10 + 36.8 = 91.8. The 45 and the top inset stay
        // as they are.
        tv.uiScale = 1.15;
        QCOMPARE(rowFocusTargetTop(tv, 0, 1080), 45 + 10 + 32 * 1.15);
        // A viewport with no height yet gives 0 instead of a target outside it.
        QCOMPARE(rowFocusTargetTop(tv, 0, 0), 0.0);
        // Never lower than 85 % of the viewport.
        QCOMPARE(rowFocusTargetTop(tv, 0, 100), 85.0);
        // The scale is still 1.15 here, so the 64 is not multiplied by it.
        QCOMPARE(rowLeftInset(tv), 64.0);
        Settings phone = settingsFor(Layout::phone, false);
        QCOMPARE(rowLeftInset(phone), 0.0);
        Settings left = settingsFor(Layout::desktop, false);
        left.navbar = pref::NavbarPosition::left;
        QCOMPARE(rowLeftInset(left), 72.0);
        // The flag says whether a media bar heads the list. With one, the list starts at the very
        // top; without one, 56 are kept free.
        QCOMPARE(listTopInset(left, true), 0.0);
        QCOMPARE(listTopInset(left, false), 56.0);
        // The bottom inset lets the last row scroll up to the band.
        QCOMPARE(listBottomInset(left, 0, 300, 0), 1080 - 8 - 300.0);
        // On the phone the last row's height of 300 plays no part: the inset is 32 plus the 70
        // passed in.
        QCOMPARE(listBottomInset(phone, 0, 300, 70), 32 + 70.0);
    }

    void rowOffsets()
    {
        Settings tv = settingsFor(Layout::tv, false);
        const std::vector<double> extents = {100, 200, 300};
        // The active row of the TV layout is 20 taller at each edge.
        const RowOffsets active = computeRowOffsets(extents, tv, true, false, 1);
        // Offsets start below the media bar, which takes the full 1080, and add up the extents:
        // 1080, then + 100, then + 200. With row 1 active its own offset stays at 1180 and only
        // the row after it moves, by 2 x 20, to 1420.
        const RowOffsets none = computeRowOffsets(extents, tv, true, false, std::nullopt);
        QCOMPARE(none.offsets, (std::vector<double>{1080, 1180, 1380}));
        QCOMPARE(active.offsets, (std::vector<double>{1080, 1180, 1420}));
        // Without a media bar the classic list starts under its top inset.
        const RowOffsets bare = computeRowOffsets(extents, tv, false, false, std::nullopt);
        QCOMPARE(bare.offsets.front(), 56.0);
        QCOMPARE(bare.overlayBandTop, 0.0);
        // Full-screen rows fill the window below their header.
        Settings full = settingsFor(Layout::desktop, true);
        full.fullScreenRowsPreference = true;
        const HomeRow row = homeRow(QStringLiteral("r"), HomeRowType::latestMedia, movies(2));
        // The row's own 300 is raised to 1080 - 88 = 992. A row taller than that, such as the 1500
        // below, keeps its height.
        QCOMPARE(estimatedRowExtent(row, full, 300), 1080 - 88.0);
        QCOMPARE(estimatedRowExtent(row, full, 1500), 1500.0);
        QCOMPARE(computeRowOffsets(extents, full, false, false, std::nullopt).overlayBandTop, 80.0);
        // A modern full-screen row is centred, never above 8 below the band.
        QCOMPARE(fullScreenTargetTop(&row, full, 80, 1080, 500), 290.0);
        // Centring would give (1080 - 1200) / 2 = -60, under the band, so the limit of 80 + 8
        // applies. The row of 500 above fits: (1080 - 500) / 2 = 290.
        QCOMPARE(fullScreenTargetTop(&row, full, 80, 1080, 1200), 88.0);
        QCOMPARE(clampScroll(-5, 100), 0.0);
        QCOMPARE(clampScroll(150, 100), 100.0);
        // Ties go to the earlier candidate (the media bar before row 0).
        QCOMPARE(nearestCandidate({0, 100, 200}, 50), std::optional<int>(0));
        // 160 is 40 away from 200 and 60 away from 100, so index 2 wins. With no candidates,
        // below, there is no index at all.
        QCOMPARE(nearestCandidate({0, 100, 200}, 160), std::optional<int>(2));
        QCOMPARE(nearestCandidate({}, 160), std::nullopt);
    }

    void rowShift_data()
    {
        QTest::addColumn<RowShiftInput>("input");
        QTest::addColumn<HomeRowShift>("shift");
        const double band = 100, extent = 300;
        // The input is filled by position, so the order of the values must follow the fields of
        // RowShiftInput. The clip is computed afterwards from the same band, extent and top, since
        // homeRowShiftFor takes it as part of its input.
        const auto classic = [&](bool focused, double rowTop) {
            RowShiftInput in{true, false, true, focused, 1, 0, band, extent, rowTop, 1080};
            in.clipTop = classicHomeRowOverlayClipTop(focused, band, extent, rowTop);
            return in;
        };
        // A distance of 0 is the focused row, so the focused flag is derived and the two cannot
        // disagree.
        const auto full = [&](int distance, double rowTop) {
            return RowShiftInput{false, true, false, distance == 0, distance, 0, band, extent, rowTop, 1080};
        };
        // A row whose top is at 70 under a band ending at 100 has its first 30 covered, and that
        // is what is cut away. The focused row at the same place is left whole.
        HomeRowShift clipped;
        clipped.clipTop = 30;
        QTest::newRow("classic above band") << classic(false, band - 30) << clipped;
        QTest::newRow("classic focused") << classic(true, band - 30) << HomeRowShift::unchanged();
        QTest::newRow("classic below band") << classic(false, band + 10) << HomeRowShift::unchanged();
        QTest::newRow("full focused") << full(0, -500) << HomeRowShift::unchanged();
        QTest::newRow("full neighbour on screen") << full(1, 400) << HomeRowShift::hidden();
        QTest::newRow("full far off screen") << full(3, 2000) << HomeRowShift::removed();
        // The fade begins here: 20 below the band the progress is still 0, at the band it is 0.5,
        // and 20 above the band it is 1.
        QTest::newRow("full at band + 20") << full(2, band + 20) << HomeRowShift::unchanged();
        HomeRowShift atBand;
        atBand.opacity = 1 - 1.4 * 0.5;
        // 0.125 is the progress of 0.5 cubed, so the lift starts slowly. The 410 it is multiplied
        // by is the row's bottom edge, 400, plus 10, which makes the lift 76.875.
        atBand.translateY = 1.5 * 0.125 * (extent + band + 10);
        QTest::newRow("full at band") << full(2, band) << atBand;
        // The row's bottom is at 108 here and at 109 in the lifted case, and that one pixel
        // decides: at 8 below the band the row is hidden, at 9 it is still moved, by (109 + 10) x
        // 1.5 = 178.5, with opacity 0.
        QTest::newRow("full bottom at band + 8") << full(2, band + 8 - extent) << HomeRowShift::hidden();
        HomeRowShift lifted;
        lifted.opacity = 0;
        lifted.translateY = (band + 9 + 10) * 1.5;
        QTest::newRow("full bottom at band + 9") << full(2, band + 9 - extent) << lifted;
        // The top is far above the band at -200, but with the pinned flag off there is nothing to
        // fade, lift or clip under.
        QTest::newRow("nothing pinned") << RowShiftInput{true, false, false, false, 2, 50, band, extent, -200, 1080}
                                        << HomeRowShift::unchanged();
    }
    void rowShift()
    {
        QFETCH(RowShiftInput, input);
        QFETCH(HomeRowShift, shift);
        const HomeRowShift got = homeRowShiftFor(input);
        QCOMPARE(got.offstage, shift.offstage);
        QCOMPARE(got.ignorePointer, shift.ignorePointer);
        // Compared in whole thousandths, because 1 - 1.4 x 0.5 is not exactly 0.3 in floating
        // point and a relative comparison leaves no room around an expected 0.
        QCOMPARE(std::round(got.opacity * 1000), std::round(shift.opacity * 1000));
        QCOMPARE(std::round(got.translateY * 1000), std::round(shift.translateY * 1000));
        QCOMPARE(got.clipTop, shift.clipTop);
        // Opacity reaches 0 once the top is 20 above the band.
        QCOMPARE(overlayProgress(band() - 20, band()), 1.0);
    }

private:
    // The same 100 as the local band in rowShift_data, which the test slot cannot see. It is a
    // plain private function and not a slot, so Qt Test does not run it as a test.
    static double band() { return 100; }
};


TARVO_TEST_GUILESS_MAIN(TestHomeGeometry)
#include "test_home_geometry.moc"
