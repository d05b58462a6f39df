// The library grid's layout arithmetic and card rules as tables: columns of
// the vertical grid, rows of the horizontal grid, the focus headroom, the
// scroll targets, and what a card shows (subtitle, progress, artwork).

#include "ui/components/media/library_grid_layout.h"
#include "preference/preference_enums.h"

#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

// Calls the library grid's free functions with literal geometry, key presses and item JSON and
// compares their results with worked-out numbers; no window is built and no request is awaited. Qt
// Test runs each slot ending in _data first, then calls the slot of the same name once per row,
// handing over that row through QFETCH. Column names and types must therefore match between the
// two, and row values must follow the order of the addColumn calls. The slots share no state, so
// they can run alone or in any order. Declaring LibraryKeyMove as a metatype is what lets it be a
// column.
Q_DECLARE_METATYPE(tarvo::LibraryKeyMove)

class LibraryLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void verticalColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");
        // The usable width is 1000 - 2 * 60 = 880. Six 140-wide posters with five gaps of 12 would
        // need 900, so five fit, and they grow to share the width: (880 - 4 * 12) / 5 = 166.4.
        QTest::newRow("1000 wide, 140 posters") << 1000.0 << 140.0 << false << false << 5 << 166.4;
        // Compact padding is 16 a side, which leaves 500 - 32 = 468. A banner may fill that alone,
        // while the next row shows that a poster may not.
        QTest::newRow("banner in 500: one column") << 500.0 << kBannerCardWidth << true << true << 1 << 468.0;
        // Not even one 594-wide card fits into 468, yet posters keep a minimum of two columns and
        // shrink: (468 - 12) / 2 = 228.
        QTest::newRow("poster too wide for 500: two") << 500.0 << 594.0 << false << true << 2 << 228.0;
        // By width alone 88 columns of 100 would fit into 9880, so the limit of 20 decides and the
        // cells stretch to 482.6.
        QTest::newRow("very wide: at most 20") << 10000.0 << 100.0 << false << false << 20 << (10000.0 - 120 - 19 * 12) / 20;
    }

    void verticalColumns()
    {
        QFETCH(double, width);
        QFETCH(double, cardWidth);
        QFETCH(bool, banner);
        QFETCH(bool, compact);
        QFETCH(int, columns);
        QFETCH(double, cellWidth);
        // The ratio and the banner flag are separate arguments and have to agree, so both come
        // from the same column.
        const LibraryGridGeometry g =
            verticalLibraryGrid(width, cardWidth, banner ? kBannerRatio : kPosterRatio, banner, {compact, false, false, false, 1.0});
        QCOMPARE(g.count, columns);
        QCOMPARE(g.cellWidth, cellWidth);
        QCOMPARE(g.gap, 12.0);
        QCOMPARE(g.sidePadding, compact ? 16.0 : 60.0);
        // The image height follows from the stretched cell width, not from the requested card
        // width; 26 is added below it for the text. At 166.4 wide and a 2:3 poster that is 249.6 +
        // 26 = 275.6.
        QCOMPARE(g.cellHeight, 26 + cellWidth / (banner ? kBannerRatio : kPosterRatio));
    }

    // The width is chosen so that nothing stretches: 5 * 200 + 4 * 24 + 2 * 60 = 1216. That leaves
    // the cell at exactly 200 and lets the gaps and the headroom be checked as whole numbers.
    void focusHeadroomOnTv()
    {
        // Five 200-wide posters with the TV's focus growth: 24 between columns.
        const LibraryGridGeometry g = verticalLibraryGrid(1216, 200, kPosterRatio, false, {false, true, true, true, 1.0});
        QCOMPARE(g.count, 5);
        QCOMPARE(g.cellWidth, 200.0);
        QCOMPARE(g.gap, 24.0);
        QCOMPARE(g.headroom, 36.0);
        // The padding before the first row and the spacing between rows both contain the headroom
        // of 36: 54 = 36 + 18 and 52 = 36 + 16. A change to the headroom has to move all three
        // expectations.
        QCOMPARE(g.leadingPadding, 54.0);
        QCOMPARE(g.mainSpacing, 52.0);
        QCOMPARE(g.cellHeight, 300.0 + 50);
    }

    void horizontalRows_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("cellHeight");
        QTest::addColumn<double>("cellWidth");
        // A 100-wide poster: image 150, text 30, cell 180, gap 12.
        QTest::newRow("fits 1.7 times: two rows") << 355.0 << 100.0 << 2 << (315.0 - 12) / 2 << ((315.0 - 12) / 2 - 30) * kPosterRatio;
        // 40 of the height is not available to rows, so 335.2 leaves 295.2. With one gap added,
        // (295.2 + 12) / 192 = 1.6 rows, which stays at one row of natural size; the row above
        // gives (315 + 12) / 192 = 1.7 and is squeezed into two. The switch to a further row lies
        // between these two values.
        QTest::newRow("fits 1.6 times: one natural row") << 335.2 << 100.0 << 1 << 180.0 << 100.0;
        QTest::newRow("very tall: at most 8") << 5000.0 << 100.0 << 8 << (4960.0 - 7 * 12) / 8 << ((4960.0 - 7 * 12) / 8 - 30) * kPosterRatio;
        // Only 20 is left for the cell, and taking off 30 for text would make the image height
        // -10. The lower limit of 40 keeps the width positive, while the cell height itself stays
        // at 20.
        QTest::newRow("image at least 40 high") << 60.0 << 100.0 << 1 << 20.0 << 40 * kPosterRatio;
        // Two rows of (2960 - 12) / 2 = 1474 would leave an image 1444 high. The limit of 1000
        // narrows the card only; the cell keeps its full height.
        QTest::newRow("image at most 1000 high") << 3000.0 << 1000.0 << 2 << 1474.0 << 1000 * kPosterRatio;
    }

    void horizontalRows()
    {
        QFETCH(double, height);
        QFETCH(double, cardWidth);
        QFETCH(int, rows);
        QFETCH(double, cellHeight);
        QFETCH(double, cellWidth);
        const LibraryGridGeometry g = horizontalLibraryGrid(height, cardWidth, kPosterRatio, {false, false, false, false, 1.0});
        QCOMPARE(g.count, rows);
        // An absolute tolerance absorbs the rounding of the chained divisions and ratio products,
        // which the function may carry out in another order than the table.
        QVERIFY(qAbs(g.cellHeight - cellHeight) < 1e-9);
        QVERIFY(qAbs(g.cellWidth - cellWidth) < 1e-9);
    }

    void cardSizes()
    {
        // The medium size gives a height, and the width is derived from it by the ratio. Square
        // cards keep that height, so their width equals it and the ratio becomes 1. Banners start
        // from their own fixed width instead, which the scale multiplies.
        LibraryCardInputs poster;
        poster.posterSize = pref::PosterSize::medium;
        QCOMPARE(libraryCardWidth(poster), pref::posterHeight(pref::PosterSize::medium) * kPosterRatio);
        LibraryCardInputs music = poster;
        music.squareCards = true;
        QCOMPARE(libraryCardWidth(music), double(pref::posterHeight(pref::PosterSize::medium)));
        QCOMPARE(libraryGridBaseRatio(music), 1.0);
        LibraryCardInputs banner = poster;
        banner.imageType = pref::ImageType::banner;
        banner.scale = 2;
        QCOMPARE(libraryCardWidth(banner), 2 * kBannerCardWidth);
    }

    void scrollTargets()
    {
        // Only the fields these functions need are set. Rows repeat every cellHeight + mainSpacing
        // = 216, and position 17 lies in row 17 / 5 = 3, which spans 666 to 866.
        LibraryGridGeometry g;
        g.count = 5;
        g.leadingPadding = 18;
        g.cellHeight = 200;
        g.mainSpacing = 16;
        // Row 3 (positions 15-19) starts at 18 + 3 * 216 = 666.
        QCOMPARE(scrollOffsetForRow(g, 17, 1000, 600), 648.0);         // above the view: to the top
        // The view ends at 600 and the row at 866, so the offset becomes 866 + 52 - 600 = 318.
        QCOMPARE(scrollOffsetForRow(g, 17, 0, 600), 666 + 200 + 52 - 600.0); // below: it and 52 under it
        QCOMPARE(scrollOffsetForRow(g, 17, 600, 600), 600.0);          // in view: stays
        // A letter jump puts the row's own start at the top, without the 18 that the scroll above
        // leaves. With the last argument true the columns no longer matter: each position counts
        // 56, so 17 gives 952.
        QCOMPARE(letterJumpOffset(g, 17, false), 666.0);
        QCOMPARE(letterJumpOffset(g, 17, true), 17 * 56.0);
    }

    // Keys at the grids' edges: Right at a row's end stays, Up from the
    // first row leaves on TV, Down from the last row pages while there is
    // more; a playlist's sections hand Up and Down to their neighbours at
    // the same column, the last card of a shorter row where that column is
    // missing.
    void keyMoves_data()
    {
        using Kind = LibraryKeyMove::Kind;
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("tv");
        // A default LibraryKeyMove is expected wherever none of the special edge moves applies.
        // The key column is an int, so the Qt::Key values are cast; a value streamed with another
        // type than its column fails the test run.
        QTest::addColumn<LibraryKeyMove>("move");
        // Grids of 4 columns holding 10 cards; sections of 6, 2 and 5 cards.
        QTest::newRow("grid: right at a row's end") << "grid" << int(Qt::Key_Right) << 0 << 3 << true << LibraryKeyMove{Kind::stay};
        QTest::newRow("grid: right on the last card") << "grid" << int(Qt::Key_Right) << 0 << 9 << false << LibraryKeyMove{Kind::stay};
        QTest::newRow("grid: right inside a row") << "grid" << int(Qt::Key_Right) << 0 << 1 << true << LibraryKeyMove{};
        QTest::newRow("grid: up from the first row on TV") << "grid" << int(Qt::Key_Up) << 0 << 2 << true << LibraryKeyMove{Kind::up};
        QTest::newRow("grid: up from the first row off TV") << "grid" << int(Qt::Key_Up) << 0 << 2 << false << LibraryKeyMove{};
        // What counts is whether a card lies directly below, not whether the row is the last: 7 +
        // 4 = 11 is beyond the 10 cards, although 8 and 9 form a further row. While more can be
        // loaded this asks for a page; in the "complete" row the same press gives the default
        // move.
        QTest::newRow("grid: down from the last row pages") << "grid" << int(Qt::Key_Down) << 0 << 7 << true << LibraryKeyMove{Kind::loadMore};
        QTest::newRow("grid: down inside") << "grid" << int(Qt::Key_Down) << 0 << 2 << true << LibraryKeyMove{};
        QTest::newRow("grid, nothing more: down from the last row") << "complete" << int(Qt::Key_Down) << 0 << 7 << true << LibraryKeyMove{};
        QTest::newRow("sections: down into the next at its column") << "sections" << int(Qt::Key_Down) << 0 << 5 << false << LibraryKeyMove{Kind::card, 1, 1};
        // Position 3 has nothing below it in its own section, since 3 + 4 = 7 is beyond its 6
        // cards. The move passes over cards 4 and 5 to the next section, where column 3 is missing
        // and the last card, 1, is taken.
        QTest::newRow("sections: down to a shorter row's last card") << "sections" << int(Qt::Key_Down) << 0 << 3 << false << LibraryKeyMove{Kind::card, 1, 1};
        QTest::newRow("sections: down inside a section") << "sections" << int(Qt::Key_Down) << 0 << 1 << false << LibraryKeyMove{};
        QTest::newRow("sections: down from the last section") << "sections" << int(Qt::Key_Down) << 2 << 4 << false << LibraryKeyMove{};
        QTest::newRow("sections: up into the last row above") << "sections" << int(Qt::Key_Up) << 2 << 1 << false << LibraryKeyMove{Kind::card, 1, 1};
        // Going up lands in the last row of the section above, not its first: cards 4 and 5 form
        // that row, so column 1 is position 4 + 1 = 5.
        QTest::newRow("sections: up, the row above shorter") << "sections" << int(Qt::Key_Up) << 1 << 1 << false << LibraryKeyMove{Kind::card, 0, 5};
        // Sections hand Up on from their first row without regard to TV, as librarySectionKey
        // takes no such flag.
        QTest::newRow("sections: up from the first section") << "sections" << int(Qt::Key_Up) << 0 << 2 << false << LibraryKeyMove{Kind::up};
        QTest::newRow("sections: right at a section's end") << "sections" << int(Qt::Key_Right) << 1 << 1 << false << LibraryKeyMove{Kind::stay};
        QTest::newRow("row: right on the last card") << "row" << int(Qt::Key_Right) << 0 << 9 << false << LibraryKeyMove{Kind::stay};
        QTest::newRow("row: up on TV") << "row" << int(Qt::Key_Up) << 0 << 4 << true << LibraryKeyMove{Kind::up};
        QTest::newRow("row: up off TV") << "row" << int(Qt::Key_Up) << 0 << 4 << false << LibraryKeyMove{};
    }

    void keyMoves()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, section);
        QFETCH(int, position);
        QFETCH(bool, tv);
        QFETCH(LibraryKeyMove, move);
        LibraryKeyMove got;
        // "grid" and "complete" differ only in the last argument, which says whether more can be
        // loaded. The section column is used by "sections" alone.
        if (where == QLatin1String("grid") || where == QLatin1String("complete"))
            got = libraryGridKey(key, position, 4, 10, tv, where == QLatin1String("grid"));
        else if (where == QLatin1String("sections"))
            got = librarySectionKey(key, section, position, 4, {6, 2, 5});
        else
            got = libraryRowKey(key, position, 10, tv);
        // All three fields are compared, so a default or stay move must also leave section and
        // position at their defaults.
        QCOMPARE(got.kind, move.kind);
        QCOMPARE(got.section, move.section);
        QCOMPARE(got.position, move.position);
    }

    // A focused card of the sections stays in view with room around it.
    void revealScroll_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("scrolled");
        QTest::newRow("in view: stays") << 300.0 << 100.0 << 100.0;
        QTest::newRow("above: 24 above it") << 100.0 << 200.0 << 76.0;
        // 24 above the card would be 10 - 24 = -14, which lies before the origin of 0 and is held
        // there.
        QTest::newRow("above the origin: the origin") << 10.0 << 200.0 << 0.0;
        // The card ends at 1100 and the view at 900, so the scroll becomes 1100 + 52 - 800 = 352.
        QTest::newRow("below: 52 below it") << 900.0 << 100.0 << 900.0 + 200 + 52 - 800;
    }

    void revealScroll()
    {
        QFETCH(double, top);
        QFETCH(double, contentY);
        QFETCH(double, scrolled);
        // The fixed arguments are a card 200 high, a view 800 high and an origin of 0.
        QCOMPARE(libraryRevealScroll(top, 200, contentY, 800, 0), scrolled);
    }

    // The horizontal grid's arrows move it by their step within its ends.
    void nudgeScroll_data()
    {
        QTest::addColumn<double>("contentX");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("contentWidth");
        QTest::addColumn<double>("moved");
        QTest::newRow("a step right") << 100.0 << 480.0 << 3000.0 << 580.0;
        // The 16 after the content is part of the range, so the end is 3000 + 16 - 800 = 2216,
        // short of the 2480 a full step would reach.
        QTest::newRow("right, held at the end") << 2000.0 << 480.0 << 3000.0 << 3000.0 + 16 - 800;
        QTest::newRow("left, held at the start") << 100.0 << -480.0 << 3000.0 << -24.0;
        // Here the end, 500 + 16 - 800 = -284, falls before the start at -24. The start has to
        // win, or short content would be pushed out of place.
        QTest::newRow("narrower than the view: the start") << 0.0 << 480.0 << 500.0 << -24.0;
    }

    void nudgeScroll()
    {
        QFETCH(double, contentX);
        QFETCH(double, delta);
        QFETCH(double, contentWidth);
        QFETCH(double, moved);
        QCOMPARE(libraryNudgeScroll(contentX, delta, 0, 24, contentWidth, 16, 800), moved);
    }

    void cardTexts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("year") << QByteArray(R"({"Type":"Movie","ProductionYear":1999})") << false << "1999";
        QTest::newRow("no year") << QByteArray(R"({"Type":"Movie"})") << false << "<none>";
        // Run times are in ticks of 100 ns: 36000000000 is 3600 seconds, shown as "1h 0m" with its
        // zero minutes, while 35400000000 below is 59 minutes and drops the hours. The rating 7.26
        // is rounded to one decimal.
        QTest::newRow("detailed, one hour")
            << QByteArray(R"({"Type":"Movie","ProductionYear":1999,"OfficialRating":"PG","RunTimeTicks":36000000000,"CommunityRating":7.26})")
            << true << "1999  PG  1h 0m  ★ 7.3";
        QTest::newRow("detailed, 59 minutes") << QByteArray(R"({"Type":"Movie","RunTimeTicks":35400000000})") << true << "59m";
        // The artist with an empty name is left out, so no stray comma appears between A and B.
        QTest::newRow("album artists") << QByteArray(R"({"Type":"MusicAlbum","AlbumArtists":[{"Name":"A"},{"Name":""},{"Name":"B"}]})")
                                       << false << "A, B";
        QTest::newRow("album without artists falls back")
            << QByteArray(R"({"Type":"MusicAlbum","ProductionYear":2001})") << false << "2001";
        QTest::newRow("playlist") << QByteArray(R"({"Type":"Playlist","RecursiveItemCount":4})") << false << "4 items";
        QTest::newRow("playlist without counts") << QByteArray(R"({"Type":"Playlist"})") << false << "<none>";
    }

    void cardTexts()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, detailed);
        QFETCH(QString, subtitle);
        const AggregatedItem item(QStringLiteral("1"), QStringLiteral("s"), json::parse(raw.toStdString()));
        const auto text = libraryCardSubtitle(item, {false, false, detailed, QStringLiteral("Folder")});
        QCOMPARE(text.value_or(QStringLiteral("<none>")), subtitle);
    }

    void progressAndRatio()
    {
        // The item has a position but no run time, so no share can be worked out; it still counts
        // as started and gets 3.0. An item without user data yields no value rather than 0.
        const AggregatedItem started(QStringLiteral("1"), QStringLiteral("s"),
                                     json{{"Type", "Episode"}, {"UserData", {{"PlaybackPositionTicks", 10}}}});
        QCOMPARE(libraryCardProgress(started), std::optional<double>(3.0));
        const AggregatedItem unstarted(QStringLiteral("2"), QStringLiteral("s"), json{{"Type", "Movie"}});
        QCOMPARE(libraryCardProgress(unstarted), std::nullopt);
        const LibraryCardInputs poster;
        // With default inputs an episode takes the wide thumb shape; the first flag turns the same
        // item to the poster shape.
        QCOMPARE(libraryItemRatio(started, poster, false, false), kThumbRatio);
        QCOMPARE(libraryItemRatio(started, poster, true, false), kPosterRatio);
    }

    void episodeArtwork()
    {
        // The client is needed only for its imageApi, which builds the addresses; the checks read
        // the resulting text.
        JellyfinMediaServerClient client(QStringLiteral("http://127.0.0.1:9"),
                                               DeviceInfo{QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("1")});
        const AggregatedItem episode(QStringLiteral("ep"), QStringLiteral("s"),
                                     json{{"Type", "Episode"}, {"ImageTags", {{"Primary", "p1"}, {"Thumb", "t1"}}}});
        LibraryArtworkInputs library;
        QVERIFY(libraryCardImageUrl(episode, library, client.imageApi())
                    .contains(QStringLiteral("/Images/Thumb")));
        LibraryArtworkInputs genre;
        // The episode has both images, so this flag alone makes the primary image win over the
        // thumb.
        genre.filterBrowse = true;
        QVERIFY(libraryCardImageUrl(episode, genre, client.imageApi())
                    .contains(QStringLiteral("/Images/Primary")));
        // A thumb tag that is empty or not text counts as none: the card falls back to the primary image.
        for (const json &thumb : {json(""), json(5)}) {
            const AggregatedItem odd(QStringLiteral("ep2"), QStringLiteral("s"),
                                     json{{"Type", "Episode"}, {"ImageTags", {{"Primary", "p1"}, {"Thumb", thumb}}}});
            QVERIFY(libraryCardImageUrl(odd, library, client.imageApi()).contains(QStringLiteral("/Images/Primary")));
        }
        // Without image tags there is nothing to address, and the result is an empty string rather
        // than a link to a missing image.
        const AggregatedItem bare(QStringLiteral("b"), QStringLiteral("s"), json{{"Type", "Movie"}});
        QVERIFY(libraryCardImageUrl(bare, library, client.imageApi()).isEmpty());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after its
// definition; without it the meta-object code would be missing at link time.
TARVO_TEST_GUILESS_MAIN(LibraryLayoutTest)
#include "test_library_layout.moc"
