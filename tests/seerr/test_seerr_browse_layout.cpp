// The browse grid's arithmetic: when the page is compact, columns, gaps and
// cells for a width and poster size, a card's subtitle, the dialogs' width,
// and what a tap on a sort row chooses.

#include "ui/screens/seerr/seerr_browse_layout.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
namespace layout = tarvo::seerr_browse;

class TestSeerrBrowseLayout : public QObject {
    Q_OBJECT

private slots:
    void compact_data()
    {
        // A TV is never compact, even at 400 wide, and a phone is compact even at 1000. For a
        // desktop the width decides, with 600 itself already on the wide side.
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("desktop 599") << false << false << 599.0 << true;
        QTest::newRow("desktop 600") << false << false << 600.0 << false;
        QTest::newRow("phone wide") << false << true << 1000.0 << true;
        QTest::newRow("tv narrow") << true << false << 400.0 << false;
    }
    void compact()
    {
        QFETCH(bool, tv);
        QFETCH(bool, phone);
        QFETCH(double, width);
        QFETCH(bool, compact);
        QCOMPARE(layout::isCompact(tv, phone, width), compact);
    }

    void grid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("poster");
        QTest::addColumn<bool>("expansion");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("inset");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("headroom");
        // Medium posters, expansion on, 1280 wide: usable 1160, 10 columns.
        QTest::newRow("desktop medium") << 1280.0 << false << 100.0 << true << false << 60.0 << 14.5 << 10
                                        << (1160 - 9 * 14.5) / 10 * 1.5 * 0.05;
        // Without expansion the gap is 12 and no headroom is needed. Expansion adds half the
        // growth of a poster to the gap: 12 + 100 * 0.05 / 2 = 14.5 on a desktop, 12 + 120 * 0.12
        // / 2 = 19.2 on a TV. A compact page ignores expansion.
        QTest::newRow("desktop no expansion") << 1280.0 << false << 100.0 << false << false << 60.0 << 12.0 << 10 << 0.0;
        QTest::newRow("compact") << 599.0 << true << 100.0 << true << false << 16.0 << 12.0 << 5 << 0.0;
        // The last column needs no gap after it, so one gap is added before dividing: (1800 +
        // 19.2) / (120 + 19.2) is 13.07, giving 13 columns. Dividing 1800 alone would give 12.
        QTest::newRow("tv large") << 1920.0 << false << 120.0 << true << true << 60.0 << 19.2 << 13
                                  << (1800 - 12 * 19.2) / 13 * 1.5 * 0.12;
        // Only 80 is usable, less than one poster, yet two columns remain and the cells shrink to
        // 34. At the other end 85 columns would fit and 20 are used.
        QTest::newRow("too narrow: 2") << 200.0 << false << 140.0 << false << false << 60.0 << 12.0 << 2 << 0.0;
        QTest::newRow("very wide: 20") << 8000.0 << false << 80.0 << false << false << 60.0 << 12.0 << 20 << 0.0;
    }
    void grid()
    {
        QFETCH(double, width);
        QFETCH(bool, compact);
        QFETCH(double, poster);
        QFETCH(bool, expansion);
        QFETCH(bool, tv);
        QFETCH(double, inset);
        QFETCH(double, gap);
        QFETCH(int, columns);
        QFETCH(double, headroom);
        const layout::Grid g = layout::grid(width, compact, poster, expansion, tv, false);
        QCOMPARE(g.inset, inset);
        QVERIFY2(qAbs(g.gap - gap) < 1e-9, qPrintable(QString::number(g.gap)));
        QCOMPARE(g.columns, columns);
        // Cells stretch until they and the gaps fill the usable width, so the poster size is a
        // guide for the column count and not the final width.
        QVERIFY(qAbs(g.cellWidth * g.columns + g.gap * (g.columns - 1) - g.usable) < 1e-6);
        QCOMPARE(g.posterHeight, g.cellWidth * 1.5);
        QVERIFY2(qAbs(g.headroom - headroom) < 1e-9, qPrintable(QString::number(g.headroom)));
        // One label line takes 24. Two take 42, which a text scale of 1.5 turns into 63.
        QCOMPARE(g.labelHeight, 24.0);
        // A subtitle anywhere gives every card two label lines, scaled with the text.
        QCOMPARE(layout::grid(width, compact, poster, expansion, tv, true, 1.5).labelHeight, 63.0);
    }

    void subtitle_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("firstAir");
        QTest::addColumn<double>("vote");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("badge");
        // Year, rating and status are joined by two spaces, and a missing part leaves no gap
        // behind. The badge is 2 for available, 1 for requested and 0 for none.
        QTest::newRow("full") << "2024-05-01" << "" << 7.3 << 5 << QString::fromUtf8("2024  ★ 7.3  Available") << 2;
        QTest::newRow("series, requested") << "" << "2019-01-02" << 0.0 << 3 << "2019  Requested" << 1;
        // A date shorter than four characters has no year to show, so that part is left out.
        QTest::newRow("three characters") << "202" << "" << 0.0 << 2 << "Requested" << 1;
        QTest::newRow("nothing") << "" << "" << 0.0 << 0 << "" << 0;
        QTest::newRow("blocklisted: no badge") << "" << "" << 8.0 << 6 << QString::fromUtf8("★ 8.0") << 0;
    }
    void subtitle()
    {
        QFETCH(QString, release);
        QFETCH(QString, firstAir);
        QFETCH(double, vote);
        QFETCH(int, status);
        QFETCH(QString, subtitle);
        QFETCH(int, badge);
        SeerrDiscoverItem item;
        // Fields are set only when the row gives a value, so an empty column tests an item that
        // lacks the field and not one holding an empty date or a zero rating.
        if (!release.isEmpty())
            item.releaseDate = release;
        if (!firstAir.isEmpty())
            item.firstAirDate = firstAir;
        if (vote > 0)
            item.voteAverage = vote;
        if (status > 0)
            item.mediaInfo = SeerrMediaInfo{.id = 1, .status = status};
        QCOMPARE(layout::cardSubtitle(item), subtitle);
        QCOMPARE(int(layout::badgeOf(item)), badge);
    }

    void dialogWidth()
    {
        // The width less 32, kept between 280 and 380: 300 would give 268 and is raised, 350 gives
        // 318, and 500 would give 468 and is cut.
        QCOMPARE(layout::dialogWidth(300), 280.0);
        QCOMPARE(layout::dialogWidth(350), 318.0);
        QCOMPARE(layout::dialogWidth(500), 380.0);
    }

    // The selected row flips its direction; another row comes with its own.
    void sortTaps_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("after");
        QTest::newRow("title asc flips") << "original_title.asc" << "original_title.asc" << true << "original_title.desc";
        // The current value and the row differ in direction here and still count as selected: the
        // part before the dot decides. The flip starts from the current direction, not from the
        // one the row carries.
        QTest::newRow("title desc flips") << "original_title.desc" << "original_title.asc" << true << "original_title.asc";
        QTest::newRow("rating from title asc") << "original_title.asc" << "vote_average.desc" << false << "vote_average.desc";
        QTest::newRow("popularity flipped") << "popularity.asc" << "popularity.desc" << true << "popularity.desc";
    }
    void sortTaps()
    {
        QFETCH(QString, current);
        QFETCH(QString, row);
        QFETCH(bool, selected);
        QFETCH(QString, after);
        // The current label differs from the row's on purpose, so the last check shows that the
        // label comes from the tapped row even when only the direction changes.
        const SeerrSortOption now{QStringLiteral("x"), current};
        const SeerrSortOption option{QStringLiteral("Row"), row};
        QCOMPARE(layout::sortSelected(now, option), selected);
        const SeerrSortOption next = layout::sortAfterTap(now, option);
        QCOMPARE(next.value, after);
        QCOMPARE(next.label, QStringLiteral("Row"));
    }
};

TARVO_TEST_MAIN(TestSeerrBrowseLayout)
#include "test_seerr_browse_layout.moc"
