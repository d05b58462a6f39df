// The discover page's arithmetic without a window: where the panel, the rows
// and the requests button sit, the row sizes, the row that takes the first
// focus, where the vertical keys go, the info panel's texts, the image
// addresses, and the shortcuts with their backdrops and pages.

#include "data/requests/seerr_shortcuts.h"
#include "data/viewmodels/seerr_discover_view_model.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/seerr/seerr_discover_layout.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::seerr_discover;
using pref::NavbarPosition;
using pref::SeerrRowType;

namespace {

// A row of one type: "L" still loading, "E" loaded empty, "F" loaded with a
// title; "S" the shortcuts, still loading their titles.
std::vector<SeerrDiscoverRow> discoverRowsOf(const QString &shape, SeerrRowType type = SeerrRowType::trending)
{
    // Any character other than L, S or F gives a loaded row with nothing in it. "EFL" therefore
    // yields three rows: loaded and empty, loaded with one title, and still loading.
    std::vector<SeerrDiscoverRow> rows;
    for (const QChar c : shape) {
        SeerrDiscoverRow row;
        // An S sets its own type and ignores the type argument, so a shape can mix the shortcuts
        // row with rows of the given type.
        row.type = c == u'S' ? SeerrRowType::shortcuts : type;
        row.isLoading = c == u'L' || c == u'S';
        if (c == u'F') {
            SeerrDiscoverItem item;
            item.id = 1;
            row.items.push_back(item);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Each pair of slots shares one table: Qt Test runs the _data slot first, then calls its namesake
// once per row. Column names and types must match those the test fetches, and values are streamed
// in column order, so a column added to a table needs a value in each of its rows.
class TestSeerrDiscoverLayout : public QObject {
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<NavbarPosition>("navbar");
        QTest::addColumn<double>("panelTop");
        QTest::addColumn<double>("inset");
        QTest::addColumn<double>("panelLeft");
        QTest::addColumn<double>("entryTop");
        // With the bar on the left or at the bottom the panel starts at 28. A bar on top pushes it
        // down by 40 on a desktop (68), by 55 on a TV (83) and by 20 on a phone (48).
        QTest::newRow("desktop, bar on top") << false << false << NavbarPosition::top << 68.0 << 16.0 << 64.0 << 68.0;
        QTest::newRow("desktop, bar on the left") << false << false << NavbarPosition::left << 28.0 << 72.0 << 96.0 << 28.0;
        QTest::newRow("tv, bar on top") << true << false << NavbarPosition::top << 83.0 << 64.0 << 64.0 << 83.0;
        QTest::newRow("tv, bar on the left") << true << false << NavbarPosition::left << 28.0 << 72.0 << 96.0 << 28.0;
        // On a phone the button sits 40 below the panel's top instead of level with it: 48 + 40 =
        // 88 here, and 28 + 40 = 68 with the bar at the bottom. The left inset drops to 0, but the
        // panel keeps a padding of 48.
        QTest::newRow("phone, bar on top") << false << true << NavbarPosition::top << 48.0 << 0.0 << 48.0 << 88.0;
        QTest::newRow("phone, bar at the bottom") << false << true << NavbarPosition::bottom << 28.0 << 0.0 << 48.0 << 68.0;
    }
    void geometry()
    {
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        QFETCH(NavbarPosition, navbar);
        // The namespace must be spelled out: inside this slot a plain geometry would name the slot
        // itself and hide the free function. The braces hold two bools in the order tv, phone, so
        // the compiler would not notice a swap.
        const Geometry g = seerr_discover::geometry({tv, phone}, navbar, 0);
        QTEST(g.panelTop, "panelTop");
        QTEST(g.contentLeftInset, "inset");
        QTEST(g.panelLeftPadding, "panelLeft");
        QTEST(g.entryTop, "entryTop");
        QCOMPARE(g.entryRightInset, 24.0);
        // The last argument moves the panel down one for one: on a desktop with the bar on top, 30
        // takes it from 68 to 98.
        QCOMPARE(seerr_discover::geometry({tv, phone}, navbar, 30).panelTop, g.panelTop + 30);
    }

    // Media rows leave room for a card grown by focus (not on a phone); tile
    // rows are 90 high; the shortcuts row's section is scaled twice.
    void rowMetrics_data()
    {
        QTest::addColumn<SeerrDiscoverRowKind>("kind");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("expansion");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("body");
        using K = SeerrDiscoverRowKind;
        // Growth adds to a base height of 260 and a base gap of 12: here 9.75 and 3.25, the latter
        // being half of 5 % of the card's width of 130. The body is the row height plus 10 times
        // the scale, so 269.75 + 10 = 279.75.
        QTest::newRow("media, desktop") << K::Media << 1.0 << false << false << true << 130.0 << 269.75 << 15.25 << 279.75;
        // A TV card grows more: the height gains 23.4 and the gap 7.8, which is half of 12 % of
        // 130.
        QTest::newRow("media, tv") << K::Media << 1.0 << true << false << true << 130.0 << 283.4 << 19.8 << 293.4;
        QTest::newRow("media, phone") << K::Media << 1.0 << false << true << true << 130.0 << 260.0 << 12.0 << 270.0;
        // Without growth a desktop row falls back to the plain figures, 260 × 1.5 = 390 and 12 ×
        // 1.5 = 18. The width stays 130 because itemWidth is given before scaling, unlike the
        // height, the gap and the padding.
        QTest::newRow("media, no growth, scale 1.5") << K::Media << 1.5 << false << false << false << 130.0 << 390.0 << 18.0
                                                     << 405.0;
        // Growth is allowed here but changes nothing for tiles: the height is 90 × 1.5 = 135 and
        // the gap 12 × 1.5 = 18, with no extra on either.
        QTest::newRow("genres, scale 1.5") << K::Genres << 1.5 << false << false << true << 180.0 << 135.0 << 18.0 << 150.0;
        QTest::newRow("shortcuts") << K::Shortcuts << 1.0 << false << false << true << 180.0 << 90.0 << 12.0 << 110.0;
        // The second scaling shows when the scale is not 1: the figures fit (135 + 15 + 10) × 1.5
        // = 240. At scale 1 the same sum is 90 + 10 + 10 = 110, so the row above could not reveal
        // it.
        QTest::newRow("shortcuts, scale 1.5") << K::Shortcuts << 1.5 << false << false << true << 180.0 << 135.0 << 18.0
                                              << 240.0;
    }
    void rowMetrics()
    {
        QFETCH(SeerrDiscoverRowKind, kind);
        QFETCH(double, scale);
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        QFETCH(bool, expansion);
        const RowMetrics m = seerr_discover::rowMetrics(kind, scale, {tv, phone}, expansion);
        QTEST(m.itemWidth, "width");
        QTEST(m.rowHeight, "height");
        QTEST(m.spacing, "gap");
        QTEST(m.bodyHeight, "body");
        // The side padding depends on the scale alone, 20 at scale 1 and 30 at 1.5, so it needs no
        // column.
        QCOMPARE(m.sidePadding, 20 * scale);
    }

    // The first loaded row with something to focus; a row still loading
    // above it keeps the choice open.
    void initialRow_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("initial");
        QTest::newRow("first row ready") << "FF" << 0;
        QTest::newRow("two empty rows first") << "EEF" << 2;
        // Two rows are ready, yet the answer is -1: choosing row 1 now would put the focus below a
        // row that may still fill and deserve it. The caller has to ask again once loading moves
        // on.
        QTest::newRow("first row still loading") << "LFF" << -1;
        QTest::newRow("loading below the choice") << "EFL" << 1;
        // The empty row is passed over, but the search stops at the loading row and never reaches
        // the ready one beneath it. In "EFL" the choice is made before the loading row is met, so
        // it stands at 1.
        QTest::newRow("empty, then loading") << "ELF" << -1;
        // The result is -1 here as well, so that value alone does not tell "nothing to focus" from
        // "wait for a row".
        QTest::newRow("all empty") << "EEE" << -1;
        QTest::newRow("no rows") << "" << -1;
        // The shortcuts need no titles to be focusable, but their loading flag holds the choice
        // back like that of any other row.
        QTest::newRow("shortcuts while loading their titles") << "S" << -1;
    }
    void initialRow()
    {
        QFETCH(QString, shape);
        QTEST(initialRowIndex(discoverRowsOf(shape)), "initial");
    }
    void shortcutsAlwaysFocusable()
    {
        std::vector<SeerrDiscoverRow> rows = discoverRowsOf(QStringLiteral("S"));
        // Clearing the flag is the one difference from the "S" case in the table above: the row's
        // items are still empty, yet the result turns from -1 to 0.
        rows[0].isLoading = false;
        QVERIFY(hasFocusableContent(rows[0]));
        QCOMPARE(initialRowIndex(rows), 0);
        SeerrDiscoverRow genres;
        genres.type = SeerrRowType::movieGenres;
        genres.isLoading = false;
        genres.items.resize(3); // a genre row's content is its genres
        QVERIFY(!hasFocusableContent(genres));
        // One genre is enough, where three titles in items were not. Focus is judged by the list
        // that belongs to the row's type.
        genres.genres.resize(1);
        QVERIFY(hasFocusableContent(genres));
    }

    void verticalStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("built"); // one character per row: 1 built
        QTest::addColumn<bool>("entry");
        QTest::addColumn<NavbarPosition>("navbar");
        QTest::addColumn<VerticalMove>("move");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("restoreTop");
        const auto top = NavbarPosition::top;
        QTest::newRow("down to the next row") << 0 << false << "111" << true << top << VerticalMove::row << 1 << false;
        QTest::newRow("up to the row above") << 2 << true << "111" << true << top << VerticalMove::row << 1 << false;
        // The step looks no further than the neighbouring row: row 2 is built, but the result is
        // notHandled with target 1. Passing over a hidden row is the caller's job, and the target
        // tells it which row was in the way; past the last row the target is -1 instead.
        QTest::newRow("down onto a hidden row") << 0 << false << "101" << true << top << VerticalMove::notHandled << 1
                                                << false;
        QTest::newRow("down from the last row") << 2 << false << "111" << true << top << VerticalMove::notHandled << -1
                                                << false;
        // The requests button comes before the navigation bar, even with the bar on top. Going up
        // from the first row sets restoreTop in each of these cases, including the one where the
        // focus stays put.
        QTest::newRow("up from the first row") << 0 << true << "111" << true << top << VerticalMove::requestsEntry << -1
                                               << true;
        QTest::newRow("up, no button, bar on top") << 0 << true << "111" << false << top << VerticalMove::navigationBar
                                                   << -1 << true;
        // A bar on the left is not above the rows, so up has nowhere to go. The answer is stay,
        // not notHandled, which keeps it apart from a key the page leaves to others.
        QTest::newRow("up, no button, bar on the left")
            << 0 << true << "111" << false << NavbarPosition::left << VerticalMove::stay << -1 << true;
    }
    void verticalStep()
    {
        QFETCH(int, index);
        QFETCH(bool, up);
        QFETCH(QString, built);
        QFETCH(bool, entry);
        QFETCH(NavbarPosition, navbar);
        // The callback indexes the string directly, so verticalStep must check the range before
        // asking about a row: up from row 0 would ask for -1, and down from row 2 of three would
        // ask for 3.
        const VerticalStep step = seerr_discover::verticalStep(
            index, up, int(built.size()), [&built](int i) { return built.at(i) == u'1'; }, entry, navbar);
        QTEST(step.move, "move");
        QTEST(step.target, "target");
        QTEST(step.restoreTop, "restoreTop");
    }

    void panelTexts()
    {
        SeerrDiscoverItem film;
        film.releaseDate = QStringLiteral("2024-05-17");
        QCOMPARE(yearOf(film), std::optional<QString>(QStringLiteral("2024")));
        // The year is the first four characters of the date, so three characters give no year
        // rather than a partial one.
        film.releaseDate = QStringLiteral("202");
        QCOMPARE(yearOf(film), std::nullopt);
        SeerrDiscoverItem series;
        // With no release date set, the year comes from the first air date.
        series.firstAirDate = QStringLiteral("2019-01-02");
        QCOMPARE(yearOf(series), std::optional<QString>(QStringLiteral("2019")));
        // One decimal is kept in each case and the value is rounded, not cut: 7.26 gives 7.3, a
        // whole 8 keeps its zero, and 6.95 carries over into 7.0.
        QCOMPARE(voteText(7.26), QStringLiteral("7.3"));
        QCOMPARE(voteText(8), QStringLiteral("8.0"));
        QCOMPARE(voteText(6.95), QStringLiteral("7.0"));
    }

    // Only a path from "/" becomes an address on the image service; anything
    // else (an address, a file path, nothing) shows the placeholder.
    void imageAddresses_data()
    {
        QTest::addColumn<std::optional<QString>>("path");
        QTest::addColumn<QString>("url");
        // The base ends in a slash and the size part begins with one; the joined address must have
        // just one there. Path values are wrapped in std::optional because Qt Test checks a
        // streamed value's type against its column.
        QTest::newRow("path") << std::optional<QString>(QStringLiteral("/p1.jpg")) << "http://img/t/p/w300/p1.jpg";
        QTest::newRow("address") << std::optional<QString>(QStringLiteral("https://elsewhere/p.jpg")) << "";
        QTest::newRow("file") << std::optional<QString>(QStringLiteral("etc/passwd")) << "";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "";
        QTest::newRow("none") << std::optional<QString>() << "";
    }
    void imageAddresses()
    {
        QFETCH(std::optional<QString>, path);
        QFETCH(QString, url);
        // A missing address is turned into an empty string, so the expected column can be a plain
        // QString and the four refused inputs share one expected value.
        QCOMPARE(movieDatabaseImage(QStringLiteral("http://img/"), QStringLiteral("/t/p/w300"), path).value_or(QString()), url);
    }

    // Stable keys: one memory entry per row, whatever the visit.
    void memoryKeys()
    {
        // The key holds the kind, the row's index and its type, so a row moved to another place
        // gets a new key. The shortcuts key stops after the index.
        QCOMPARE(memoryKey(SeerrDiscoverRowKind::Media, 4, SeerrRowType::popularMovies),
                 QStringLiteral("seerr_discover_media_4_popularMovies"));
        QCOMPARE(memoryKey(SeerrDiscoverRowKind::Shortcuts, 0, SeerrRowType::shortcuts),
                 QStringLiteral("seerr_discover_shortcuts_0"));
        QCOMPARE(memoryKey(SeerrDiscoverRowKind::Genres, 6, SeerrRowType::movieGenres),
                 QStringLiteral("seerr_discover_genres_6_movieGenres"));
        QCOMPARE(rowKind(SeerrRowType::seriesGenres), SeerrDiscoverRowKind::Genres);
        QCOMPARE(rowKind(SeerrRowType::networks), SeerrDiscoverRowKind::Networks);
        QCOMPARE(rowKind(SeerrRowType::recentRequests), SeerrDiscoverRowKind::Media);
    }

    void shortcutNames()
    {
        QCOMPARE(seerrShortcutFromName(QStringLiteral("movies")), std::optional(SeerrShortcut::movies));
        // The match is case-sensitive: "movies" is the stored name, while "Movies" is a title for
        // display and finds nothing.
        QCOMPARE(seerrShortcutFromName(QStringLiteral("Movies")), std::nullopt);
        QCOMPARE(seerrShortcutFromName(QString()), std::nullopt);
        QCOMPARE(Destinations::seerrShortcut(SeerrShortcut::movies, QStringLiteral("Movies")),
                 QStringLiteral("/seerr/browse?filterName=Movies&mediaType=movie"));
        // The ampersand in the title must be escaped, or it would end filterName and begin another
        // parameter. The space becomes a plus sign.
        QCOMPARE(Destinations::seerrShortcut(SeerrShortcut::series, QStringLiteral("TV & Shows")),
                 QStringLiteral("/seerr/browse?filterName=TV+%26+Shows&mediaType=tv"));
        QCOMPARE(Destinations::seerrShortcut(SeerrShortcut::issues, {}), QStringLiteral("/seerr/requests?tab=issues"));
    }

    void shortcutBackdrops_data()
    {
        QTest::addColumn<QStringList>("movies");
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<QStringList>("picked"); // movies, series, requests, issues; "-" none
        // The films shortcut takes m1 and the series shortcut s1. Requests would take a series
        // next, but s1 is used, so it falls back to m2, and issues is left without a picture.
        QTest::newRow("two films, one series") << QStringList{"m1", "m2"} << QStringList{"s1"}
                                               << QStringList{"m1", "s1", "m2", "-"};
        // A path is handed out once, even if both lists hold it: after the films shortcut takes x,
        // the series shortcut finds nothing.
        QTest::newRow("one path in both lists") << QStringList{"x"} << QStringList{"x"} << QStringList{"x", "-", "-", "-"};
        QTest::newRow("series only") << QStringList{} << QStringList{"s1", "s2", "s3"}
                                     << QStringList{"s1", "s2", "s3", "-"};
        // With enough of both, requests takes s2 and issues m2, so the last two shortcuts prefer
        // opposite lists. m3 and s3 stay unused.
        QTest::newRow("series and films in turn") << QStringList{"m1", "m2", "m3"} << QStringList{"s1", "s2", "s3"}
                                                  << QStringList{"m1", "s1", "s2", "m2"};
        QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{"-", "-", "-", "-"};
    }
    void shortcutBackdrops()
    {
        QFETCH(QStringList, movies);
        QFETCH(QStringList, series);
        QFETCH(QStringList, picked);
        const std::vector<SeerrShortcut> shortcuts = seerrShortcutsWithoutDiscover();
        const std::map<SeerrShortcut, QString> result = pickShortcutBackdrops(movies, shortcuts, series);
        QStringList got;
        // Walking the shortcut list, not the map, puts the results in the order the picked column
        // expects. A shortcut without a picture has no entry in the map and is written as a dash.
        for (SeerrShortcut s : shortcuts) {
            const auto found = result.find(s);
            got << (found == result.end() ? QStringLiteral("-") : found->second);
        }
        QCOMPARE(got, picked);
    }
};

TARVO_TEST_MAIN(TestSeerrDiscoverLayout)
#include "test_seerr_discover_layout.moc"
