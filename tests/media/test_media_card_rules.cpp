// The media card's layout and marking rules and the rows and controls built
// around it, as tables.
#include "ui/components/media/card_rules.h"
#include "ui/components/media/episode_controls.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::cards;
using Behavior = pref::WatchedIndicatorBehavior;

// Checks the card rules as plain function calls: known inputs go in and exact values are compared,
// with no window, QML or state carried from one slot to the next. Where a rule has many cases, a
// slot ending in _data fills a table, and Qt Test runs the slot of the same name once per row,
// with QFETCH and QTEST picking the cells by column name. A column renamed in one of the two must
// therefore be renamed in the other. The metatype declarations let the enums be column types in
// those tables.
Q_DECLARE_METATYPE(tarvo::cards::CornerMark)
Q_DECLARE_METATYPE(tarvo::pref::WatchedIndicatorBehavior)

class MediaCardRulesTest : public QObject {
    Q_OBJECT

private slots:
    void aspectAndDecodeWidth_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<int>("decodeWidth");
        QTest::newRow("episode wide") << "Episode" << 16.0 / 9 << 960;
        QTest::newRow("recording wide") << "Recording" << 16.0 / 9 << 960;
        QTest::newRow("album square") << "MusicAlbum" << 1.0 << 640;
        QTest::newRow("person square") << "Person" << 1.0 << 640;
        QTest::newRow("movie portrait") << "Movie" << 2.0 / 3 << 640;
        QTest::newRow("no type portrait") << "" << 2.0 / 3 << 640;
    }
    void aspectAndDecodeWidth()
    {
        QFETCH(QString, type);
        QFETCH(double, aspect);
        QFETCH(int, decodeWidth);
        QCOMPARE(aspectRatioForType(type), aspect);
        // The ratio is taken from the function again rather than from the table, so the two rules
        // are checked as a chain from type to decode width.
        QCOMPARE(maxDecodeWidth(aspectRatioForType(type)), decodeWidth);
    }

    void decodeWidthBoundary()
    {
        // The limit belongs to the narrow side: 1.2 itself still decodes at 640 and only a wider
        // ratio gets 960. Square (1.0) and portrait (2/3) art fall below it, 16:9 (about 1.78)
        // above.
        QCOMPARE(maxDecodeWidth(1.2), 640);
        QCOMPARE(maxDecodeWidth(1.21), 960);
    }

    void focusGrowth()
    {
        QCOMPARE(focusScale(true), 1.12);
        QCOMPARE(focusScale(false), 1.05);
        // The gap is half of the card's growth plus a base that defaults to 12: 150 × 0.12 / 2 +
        // 12 = 21, and 150 × 0.05 / 2 + 12 = 15.75. With a base of 0 only the half growth of 3.75
        // is left.
        QCOMPARE(focusGap(150, true), 21.0);
        QCOMPARE(focusGap(150, false), 15.75);
        QCOMPARE(focusGap(150, false, 0), 3.75);
    }

    void labelsAndHeights()
    {
        // A font size of 0 counts as 12, so a caller with no size set still gets a line of 16.4.
        QCOMPARE(labelLineHeight(0), 12 * 1.2 + 2);
        // The last argument multiplies the text height but not the extra 2: 14 × 1.0 × 2 + 2 = 30.
        QCOMPARE(labelLineHeight(14, 1.0, 2), 30.0);
        // 150 / (2/3) + 6 + title line at 13 + subtitle line at 12
        QCOMPARE(cardHeight(150, 2.0 / 3, 12, true), 225 + 6 + (13 * 1.2 + 2) + (12 * 1.2 + 2));
        QCOMPARE(cardHeight(160, 16.0 / 9, 0, false), 90 + 6 + (13 * 1.2 + 2));
        // The result is held between 14 and 24. 300 gives 21, which is 7 percent of it; the same
        // share of 100 would be 7 and of 1000 would be 70, so those two meet the bounds.
        QCOMPARE(genreLabelFontSize(100), 14.0);
        QCOMPARE(genreLabelFontSize(300), 21.0);
        QCOMPARE(genreLabelFontSize(1000), 24.0);
        // A finite first width wins even when it is larger than the second (200 over 180). An
        // infinite one gives way to the second, and 150 stands in when both are infinite, so the
        // layout never receives an infinite width.
        QCOMPARE(labelWidth(qInf(), 180), 180.0);
        QCOMPARE(labelWidth(qInf(), qInf()), 150.0);
        QCOMPARE(labelWidth(200, 180), 200.0);
        QCOMPARE(iconForType(QStringLiteral("Person")), QStringLiteral("person"));
        QCOMPARE(iconForType(QStringLiteral("Whatever")), QStringLiteral("movie"));
    }

    void cornerMarks_data()
    {
        QTest::addColumn<Behavior>("behavior");
        QTest::addColumn<bool>("played");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("unplayed"); // -1: none
        QTest::addColumn<int>("status");   // 0: none
        QTest::addColumn<CornerMark>("mark");
        using M = CornerMark;
        QTest::newRow("always: played") << Behavior::always << true << "Movie" << -1 << 0 << M::Watched;
        QTest::newRow("always: played wins over the pill") << Behavior::always << true << "Series" << 4 << 0 << M::Watched;
        QTest::newRow("always: unplayed children") << Behavior::always << false << "Series" << 4 << 0 << M::Unplayed;
        QTest::newRow("always: nothing") << Behavior::always << false << "Series" << 0 << 0 << M::None;
        QTest::newRow("hide unwatched: pill hidden") << Behavior::hideUnwatched << false << "Series" << 4 << 0 << M::None;
        QTest::newRow("hide unwatched: played") << Behavior::hideUnwatched << true << "Movie" << -1 << 0 << M::Watched;
        QTest::newRow("episodes only: episode") << Behavior::episodesOnly << true << "Episode" << -1 << 0 << M::Watched;
        QTest::newRow("episodes only: film") << Behavior::episodesOnly << true << "Movie" << -1 << 0 << M::None;
        // The behaviour looks at the card's own type, so a series loses its pill too, although it
        // is episodes that are counted there.
        QTest::newRow("episodes only: series") << Behavior::episodesOnly << false << "Series" << 3 << 0 << M::None;
        QTest::newRow("never") << Behavior::never << true << "Episode" << 2 << 0 << M::None;
        // A status from the accepted range is decided before the played state and before the
        // behaviour; the next row gets its dot even under "never". 1 and 6 lie just outside the
        // range and leave the ordinary rules in charge.
        QTest::newRow("status 5 beats played") << Behavior::always << true << "Movie" << -1 << 5 << M::StatusDot;
        QTest::newRow("status 2") << Behavior::never << false << "Movie" << -1 << 2 << M::StatusDot;
        QTest::newRow("status 1 ignored") << Behavior::always << true << "Movie" << -1 << 1 << M::Watched;
        QTest::newRow("status 6 ignored") << Behavior::always << true << "Movie" << -1 << 6 << M::Watched;
    }
    void cornerMarks()
    {
        QFETCH(Behavior, behavior);
        QFETCH(bool, played);
        QFETCH(QString, type);
        QFETCH(int, unplayed);
        QFETCH(int, status);
        QFETCH(CornerMark, mark);
        QCOMPARE(cornerMark(behavior, played, type, unplayed < 0 ? std::nullopt : std::optional<std::int64_t>(unplayed),
                            status == 0 ? std::nullopt : std::optional<int>(status)),
                 mark);
    }

    void badgeTextsAndProgress()
    {
        QCOMPARE(unplayedLabel(4), QStringLiteral("4"));
        QCOMPARE(unplayedLabel(99), QStringLiteral("99"));
        QCOMPARE(unplayedLabel(100), QStringLiteral("99+"));
        QCOMPARE(unplayedLabel(5000), QStringLiteral("99+"));
        QCOMPARE(progressFraction(std::nullopt), 0.0);
        QCOMPARE(progressFraction(0.0), 0.0);
        QCOMPARE(progressFraction(-3.0), 0.0);
        // NaN compares false with everything, so a plain clamp to 0..100 may let it through; the
        // rule needs it to end as an empty bar.
        QCOMPARE(progressFraction(qQNaN()), 0.0);
        QCOMPARE(progressFraction(42.0), 0.42);
        QCOMPARE(progressFraction(100.0), 1.0);
        QCOMPARE(progressFraction(250.0), 1.0);
    }

    void labelLines_data()
    {
        // The texts are QVariants so that a row can tell an absent text (an invalid variant) from
        // an empty one: an absent title has no line, an empty title keeps its line.
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<QVariant>("subtitle");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("titleLine");
        QTest::addColumn<bool>("subtitleLine");
        QTest::addColumn<QString>("bannerText");
        QTest::addColumn<double>("detailsGap");
        const QVariant none;
        QTest::newRow("no title: no lines") << none << QVariant("Sub") << false << false << false << true << "" << 0.0;
        QTest::newRow("empty title keeps its line") << QVariant("") << none << false << false << true << false << "" << 0.0;
        QTest::newRow("empty subtitle: no line") << QVariant("T") << QVariant("") << false << false << true << false << "" << 0.0;
        QTest::newRow("details hide the subtitle") << QVariant("T") << QVariant("S") << true << false << true << false << "" << 2.0;
        // The gap above the details depends on the title line: 2 below a title, 6 when there is
        // none and the details come first.
        QTest::newRow("details without title") << none << none << true << false << false << false << "" << 6.0;
        // A banner takes the subtitle into its own text, so the separate subtitle line goes. With
        // details shown the subtitle is dropped from the banner as well, as the last row has it.
        QTest::newRow("banner with subtitle") << QVariant("T") << QVariant("S") << false << true << true << false << "T  •  S" << 0.0;
        QTest::newRow("banner alone") << QVariant("T") << none << false << true << true << false << "T" << 0.0;
        QTest::newRow("banner with details") << QVariant("T") << QVariant("S") << true << true << true << false << "T" << 2.0;
    }
    void labelLines()
    {
        QFETCH(QVariant, title);
        QFETCH(QVariant, subtitle);
        QFETCH(bool, details);
        QFETCH(bool, banner);
        const auto text = [](const QVariant &v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        // The namespace is needed: inside this class the plain name finds the test slot, which
        // hides the free function.
        const LabelLines lines = cards::labelLines(text(title), text(subtitle), details, banner);
        QTEST(lines.title, "titleLine");
        QTEST(lines.subtitle, "subtitleLine");
        QTEST(lines.bannerText, "bannerText");
        QTEST(lines.detailsGap, "detailsGap");
    }

    void rowsAndTiles()
    {
        // 220 high, scale 1, expansion on the desktop: room 175 × 0.05.
        const LibraryRowMetrics desktop = libraryRowMetrics(std::nullopt, 1, true, false, false);
        // With no height given the row is 220 high, and the room is added to it: 220 + 8.75 =
        // 228.75. The top padding is 5 plus the same room.
        QCOMPARE(desktop.focusRoom, 8.75);
        QCOMPARE(desktop.contentHeight, 228.75);
        QCOMPARE(desktop.gap, focusGap(130, false, 12));
        QCOMPARE(desktop.topPadding, 13.75);
        // The fourth argument removes the focus room even though expansion is still on, and the
        // gap falls back to its base of 12.
        const LibraryRowMetrics phone = libraryRowMetrics(220, 1, true, true, false);
        QCOMPARE(phone.focusRoom, 0.0);
        QCOMPARE(phone.gap, 12.0);
        QCOMPARE(phone.bodyHeight, 230.0);
        // A short card still gets the least room; scaled rows scale the gap.
        QCOMPARE(libraryRowMetrics(80, 1, true, false, true).focusRoom, 60 * 0.12);
        QCOMPARE(libraryRowMetrics(220, 2, false, false, false).gap, 24.0);

        QCOMPARE(buttonContentScale(100, 100), 0.8);
        QCOMPARE(buttonContentScale(160, 200), 1.0);
        QCOMPARE(buttonContentScale(260, 260), 1.4);

        QCOMPARE(arrowScrollTarget(0, 2000, 480), std::optional<double>(480));
        // The target stops at the end of the range: 1800 + 480 would be 2280, so 2000 is returned.
        QCOMPARE(arrowScrollTarget(1800, 2000, 480), std::optional<double>(2000));
        // No value means there is nowhere to go in that direction, which is different from a
        // target equal to the current offset.
        QCOMPARE(arrowScrollTarget(2000, 2000, 480), std::nullopt);
        QCOMPARE(arrowScrollTarget(1999.6, 2000, 480), std::nullopt); // under half a pixel: at the end
        QCOMPARE(arrowScrollTarget(0, 2000, -480), std::nullopt);
        QCOMPARE(arrowScrollTarget(0, 0, 480), std::nullopt);
    }

    void episodeFilter_data()
    {
        QTest::addColumn<bool>("played");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("unwatched");
        QTest::addColumn<bool>("inProgress");
        // Played outranks the position: a finished episode with a stored position matches neither
        // filter. In the last row one episode matches both, since being in progress does not stop
        // it from being unwatched.
        QTest::newRow("played with a stored position") << true << qint64(5'000'000) << false << false;
        QTest::newRow("unplayed at zero") << false << qint64(0) << true << false;
        QTest::newRow("started one microsecond") << false << qint64(1) << true << true;
    }
    void episodeFilter()
    {
        QFETCH(bool, played);
        QFETCH(qint64, position);
        QVERIFY(matchesEpisodeFilter(EpisodeFilter::all, played, position));
        QTEST(matchesEpisodeFilter(EpisodeFilter::unwatched, played, position), "unwatched");
        QTEST(matchesEpisodeFilter(EpisodeFilter::inProgress, played, position), "inProgress");
    }

    void liveTvTexts()
    {
        // Loading is tested first, so a programme already known is not shown until the guide has
        // loaded.
        QCOMPARE(programmeLine(true, QStringLiteral("News")), QStringLiteral("Loading guide..."));
        QCOMPARE(programmeLine(false, QStringLiteral("News")), QStringLiteral("News"));
        QCOMPARE(programmeLine(false, QString()), QStringLiteral("Guide unavailable"));
        // The times are wrapped in a left-to-right isolate (U+2066 to U+2069), which keeps start
        // before end inside right-to-left text. Without times the heading has neither the spaces
        // nor the isolate marks.
        QCOMPARE(programmeHeading(QStringLiteral("Now"), QStringLiteral("20:00 - 21:00")),
                 QStringLiteral("Now  \u206620:00 - 21:00\u2069"));
        QCOMPARE(programmeHeading(QStringLiteral("Next"), QString()), QStringLiteral("Next"));
        QCOMPARE(previousChannelTooltip(QString()), QStringLiteral("Previous channel"));
        QCOMPARE(previousChannelTooltip(QStringLiteral("BBC One")), QStringLiteral("Previous channel: BBC One"));
        // The bound is inclusive: exactly 600 is already wide enough.
        QVERIFY(nowNextSideBySide(600));
        QVERIFY(!nowNextSideBySide(599.9));
    }
};

TARVO_TEST_GUILESS_MAIN(MediaCardRulesTest)
#include "test_media_card_rules.moc"
