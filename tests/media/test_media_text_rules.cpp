// The facts line, the path texts of the brand marks and the marquee's pacing
// on a clock stepped by hand.
#include "ui/components/media/facts_line.h"
#include "ui/components/media/marquee.h"
#include "ui/components/media/media_qml.h"
#include "ui/components/media/path_text.h"
#include "ui/components/media/word_bound_lines.h"

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

namespace {

// The ids are fixed because the rows vary only the JSON. Malformed JSON makes parse() throw, so a
// mistyped row cannot pass as an empty item.
AggregatedItem factsItem(const char *json)
{
    return AggregatedItem(QStringLiteral("i1"), QStringLiteral("s1"), nlohmann::json::parse(json));
}

} // namespace

// Most of the rules here are plain functions checked against rows of data. The two list models and
// the marquee keep state, so they are walked through a sequence of changes instead.
class MediaTextRulesTest : public QObject {
    Q_OBJECT

private slots:
    void facts_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("rating");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("line");
        // A tick is 100 nanoseconds: 75,000,000,000 ticks are 7,500 seconds or 125 minutes, hence
        // "2h 5m". Of the four genres the first three are shown. Square brackets stand for badges,
        // and the community rating is left out because it was not asked for.
        QTest::newRow("film")
            << QByteArray(R"({"Type":"Movie","ProductionYear":2019,"OfficialRating":"PG-13","RunTimeTicks":75000000000,
                 "Genres":["Action","Drama","Thriller","War"],
                 "MediaStreams":[{"Type":"Video","Width":1920,"Height":1080,"IsInterlaced":false}],"CommunityRating":7.1})")
            << false << "" << "2019 • [PG-13] • 2h 5m • [1080p] • Action, Drama, Thriller";
        // One decimal is kept, so 7.14 reads 7.1.
        QTest::newRow("rating chip asked for")
            << QByteArray(R"({"Type":"Movie","ProductionYear":2019,"CommunityRating":7.14})") << true << ""
            << "2019 • 7.1";
        QTest::newRow("episode code after the year")
            << QByteArray(R"({"Type":"Episode","ProductionYear":2021,"ParentIndexNumber":2,"IndexNumber":5})") << false
            << "" << "2021 • S2:E5";
        // Without a season number there is no episode code at all. 35,400,000,000 ticks are 59
        // minutes, and below an hour the hour part is missing.
        QTest::newRow("episode without season number")
            << QByteArray(R"({"Type":"Episode","IndexNumber":5,"RunTimeTicks":35400000000})") << false << "" << "59m";
        // The limit itself: 60 minutes already count as an hour, and the zero minutes are still
        // written.
        QTest::newRow("exactly an hour") << QByteArray(R"({"Type":"Movie","RunTimeTicks":36000000000})") << false << ""
                                         << "1h 0m";
        QTest::newRow("year as text") << QByteArray(R"({"Type":"Series","ProductionYear":"2008"})") << false << ""
                                      << "2008";
        // Asking for the rating adds nothing when the item has none.
        QTest::newRow("nothing") << QByteArray(R"({"Type":"Season"})") << true << "" << "";
        // The summary is split at its bullets and blank pieces are dropped, so doubled separators
        // vanish. The year is not shown beside it.
        QTest::newRow("summary replaces the facts")
            << QByteArray(R"({"Type":"CollectionFolder","ProductionYear":2019})") << false
            << "12 Series •  • 30 Seasons •   • 300 episodes" << "12 Series • 30 Seasons • 300 episodes";
        // Only separators and spaces: no piece remains, so this counts as no summary.
        QTest::newRow("blank summary keeps the facts")
            << QByteArray(R"({"Type":"Movie","ProductionYear":2019})") << false << " • " << "2019";
    }
    void facts()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, rating);
        QFETCH(QString, summary);
        QTEST(describeFactParts(factParts(factsItem(item.constData()), rating, summary)), "line");
    }

    void factsModel()
    {
        FactsLineModel model;
        // Checks the list model's own rules on each change below and reports a breach as a test
        // failure.
        QAbstractItemModelTester tester(model.parts(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItem({{QStringLiteral("Type"), QStringLiteral("Movie")},
                       {QStringLiteral("ProductionYear"), 1999},
                       {QStringLiteral("OfficialRating"), QStringLiteral("R")}});
        QCOMPARE(model.parts()->count(), 2);
        // The year is at index 0, so this is the official rating, the one drawn as a badge.
        QCOMPARE(model.parts()->get(1).value(QStringLiteral("kind")).toInt(), int(FactsLineModel::Badge));
        // Only the final part carries this flag, so it has to move whenever the number of parts
        // changes.
        QVERIFY(model.parts()->get(1).value(QStringLiteral("last")).toBool());
        QVERIFY(!model.parts()->get(0).value(QStringLiteral("last")).toBool());
        model.setSummary(QStringLiteral("1 Movie"));
        // The summary takes the place of both facts instead of joining them.
        QCOMPARE(model.parts()->count(), 1);
        model.setItem({});
        // Clearing the item alone would leave the summary's part standing, so both are emptied.
        model.setSummary({});
        QCOMPARE(model.parts()->count(), 0);
    }

    void pathText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("svg"); // "-" refused
        // The output form is normalised: one space between all pieces, no commas, and no needless
        // decimals.
        QTest::newRow("integers and decimals") << "M0,0 L10.5,-2 C1 2 3 4 5 6 Z" << "M 0 0 L 10.5 -2 C 1 2 3 4 5 6 Z";
        QTest::newRow("pair continues as a line") << "M1,1 2,2 3,3" << "M 1 1 L 2 2 L 3 3";
        // Here the syntax departs from SVG, where numbers left over after a curve begin another
        // curve: the pair 4 4 becomes a line.
        QTest::newRow("after a curve") << "M0 0 C1 1 2 2 3 3 4 4" << "M 0 0 C 1 1 2 2 3 3 L 4 4";
        // A number may end in its dot, so "1." reads as 1.
        QTest::newRow("trailing dot") << "M1. 2." << "M 1 2";
        QTest::newRow("two sub-paths") << "M0 0L1 1ZM2 2L3 3Z" << "M 0 0 L 1 1 Z M 2 2 L 3 3 Z";
        // A blank text is refused; it does not count as an empty path.
        QTest::newRow("empty") << "  " << "-";
        QTest::newRow("no move first") << "L1 1" << "-";
        // A curve takes six numbers and only three are there.
        QTest::newRow("incomplete curve") << "M0 0 C1 2 3" << "-";
        // The next letter arrives while the line still lacks its second number.
        QTest::newRow("incomplete before a command") << "M0 0 L1 Z" << "-";
        QTest::newRow("unknown command") << "M0 0 Q1 1 2 2" << "-";
        // SVG would read 1.2 and .3 here; this parser refuses a second dot in one number.
        QTest::newRow("double dot") << "M1.2.3 4" << "-";
        QTest::newRow("lone minus") << "M0 - 1" << "-";
        // The third number has no partner to form a pair with.
        QTest::newRow("odd number left") << "M0 0 1" << "-";
    }
    void pathText()
    {
        QFETCH(QString, text);
        QFETCH(QString, svg);
        // Must be registered before parsing. Qt Test also fails the row if the announced message
        // never comes, so each refusal has to log its warning.
        if (svg == QLatin1String("-"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^path text refused")));
        // A refusal is turned into "-", so both outcomes fit one comparison.
        const auto commands = parsePathText(text);
        QCOMPARE(commands ? svgPathText(*commands) : QStringLiteral("-"), svg);
    }

    // A name broken into lines at its spaces only, the last line cut after a
    // whole word (every character 10 wide here).
    void wordBoundLines_data()
    {
        QTest::addColumn<QString>("text");
        // With 10 per character, a width of 100 holds ten characters.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits on one line") << "Game Boy" << 100.0 << QStringList{"Game Boy"} << false;
        // The whole name needs 140. Split at the space, the words need 50 and 80, so both fit.
        QTest::newRow("two lines at a space")
            << "Super Nintendo" << 100.0 << QStringList{"Super", "Nintendo"} << false;
        // The word needs 110 of 80. It is neither split nor counted as cut, because no text is
        // lost.
        QTest::newRow("a word wider than a line stays whole")
            << "PlayStation" << 80.0 << QStringList{"PlayStation"} << false;
        // "Entertainment System" would need 200 of 150. With the ellipsis, "Entertainment…" needs
        // 140 and fits.
        QTest::newRow("cut after a whole word")
            << "Nintendo Entertainment System" << 150.0 << QStringList{"Nintendo", "Entertainment…"} << true;
        // "Drive Classic" fits exactly with 130, but the ellipsis would make it 140. "Classic"
        // therefore goes as a whole and "Drive…" remains.
        QTest::newRow("the cut word goes when the ellipsis has no room")
            << "Sega Mega Drive Classic Collection" << 130.0 << QStringList{"Sega Mega", "Drive…"} << true;
        QTest::newRow("spaces collapse") << "  Atari   2600 " << 200.0 << QStringList{"Atari 2600"} << false;
        // A width of 0 means the item has not been laid out, so the text is neither broken nor
        // cut.
        QTest::newRow("no width yet: one line") << "Neo Geo Pocket" << 0.0 << QStringList{"Neo Geo Pocket"} << false;
        // An empty name gives no lines, not one empty line.
        QTest::newRow("empty") << "" << 100.0 << QStringList() << false;
    }
    void wordBoundLines()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(QStringList, lines);
        QFETCH(bool, cut);
        // At most two lines. Measuring by character count keeps the rows free of real fonts, and
        // the ellipsis counts as one more character.
        const auto broken = WordBoundLines::breakAtWords(text, width, 2, [](const QString &line) { return 10.0 * line.size(); });
        QCOMPARE(broken.lines, lines);
        QCOMPARE(broken.cut, cut);
    }

    // Every mark parses, stays inside its design square and keeps its holes.
    void brandMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QPointF>("hole");   // a point left empty
        QTest::addColumn<QPointF>("filled"); // a point drawn
        QTest::newRow("jellyfin") << BrandMarks::kJellyfin << QRectF(0, 0, 256, 256) << QPointF(128, 90)
                                  << QPointF(128, 140);
        QTest::newRow("emby") << BrandMarks::kEmby << QRectF(0, 0, 740, 740) << QPointF(360, 369) << QPointF(200, 400);
        QTest::newRow("seerr crescent") << BrandMarks::kSeerrCrescent << QRectF(0, 0, 96, 96) << QPointF(38, 38)
                                        << QPointF(65, 65);
        QTest::newRow("seerr arc") << BrandMarks::kSeerrTopLeftArc << QRectF(0, 0, 96, 96) << QPointF(48, 48)
                                   << QPointF(19.7, 19.7);
        QTest::newRow("seerr ring") << BrandMarks::kSeerrShadowRing << QRectF(0, 0, 96, 96) << QPointF(52, 52)
                                    << QPointF(80.5, 54);
    }
    void brandMarks()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, bounds);
        QFETCH(QPointF, hole);
        QFETCH(QPointF, filled);
        const auto commands = parsePathText(text);
        // Stops here on a refused text, since the next line reads through the optional.
        QVERIFY(commands);
        QPainterPath path = painterPath(*commands);
        // With this rule an inner outline leaves a hole only if it runs against the outer one. The
        // default odd-even rule would also open holes for outlines running the same way and so
        // hide a wrong direction.
        path.setFillRule(Qt::WindingFill);
        // The edges belong to the rectangle, so a mark may touch its square but not cross it.
        QVERIFY(bounds.contains(path.boundingRect()));
        QVERIFY(!path.contains(hole));
        QVERIFY(path.contains(filled));
    }

    // At 24 pixels each mark stays inside its 24-pixel square, placed as the
    // icons place them; the request-service square spans 19.992 from 2.004.
    void marksAtTwentyFour()
    {
        // The path is mapped before its bounds are taken, so they are those of the finished
        // drawing in pixels.
        const auto drawn = [](const char *text, QTransform transform) {
            return transform.map(painterPath(*parsePathText(QString::fromLatin1(text)))).boundingRect();
        };
        const QRectF box(0, 0, 24, 24);
        QVERIFY(box.contains(drawn(BrandMarks::kJellyfin, QTransform::fromScale(24.0 / 256, 24.0 / 256))));
        const double unit = 24 / 712.601;
        // In a QTransform product the left factor applies first: shrink to 0.82, shift by 64, then
        // scale to pixels. The shift is therefore in design units; in another order the mark would
        // land elsewhere.
        const QTransform emby = QTransform::fromScale(0.82, 0.82) * QTransform::fromTranslate(64, 64)
                                * QTransform::fromScale(unit, unit);
        QVERIFY(box.contains(drawn(BrandMarks::kEmby, emby)));
        // The scale is 0.833 * 24 / 96 = 0.20825, so 96 units become 19.992 pixels. The shift is
        // half of what is left, 0.167 * 12 = 2.004, which centres the mark.
        const QTransform seerr = QTransform::fromScale(0.833 * 24 / 96, 0.833 * 24 / 96)
                                 * QTransform::fromTranslate((1 - 0.833) * 24 / 2, (1 - 0.833) * 24 / 2);
        const QRectF outer = drawn(BrandMarks::kSeerrOuterCircle, seerr);
        // A small tolerance, because the values pass through several floating-point products.
        QVERIFY(qAbs(outer.left() - 2.004) < 1e-6);
        QVERIFY(qAbs(outer.width() - 19.992) < 1e-6);
        // Twice the size is the same drawing twice as large.
        const QRectF twice = drawn(BrandMarks::kJellyfin, QTransform::fromScale(48.0 / 256, 48.0 / 256));
        QCOMPARE(twice.size(), drawn(BrandMarks::kJellyfin, QTransform::fromScale(24.0 / 256, 24.0 / 256)).size() * 2);
    }

    void marqueePasses_data()
    {
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("multiLine");
        // Milliseconds per unit of distance, so a larger value scrolls more slowly.
        QTest::addColumn<double>("pace");
        QTest::addColumn<double>("end");      // -1: fits
        QTest::addColumn<qint64>("duration");
        // The pass ends at the content plus the gap of 16: 200 + 16 = 216, and 216 * 50 gives
        // 10,800 ms.
        QTest::newRow("200 in 150") << 200.0 << 150.0 << false << 50.0 << 216.0 << qint64(10'800);
        // Equal width counts as fitting; only wider content moves.
        QTest::newRow("exactly as wide") << 150.0 << 150.0 << false << 50.0 << -1.0 << qint64(0);
        QTest::newRow("unbounded") << 200.0 << qInf() << false << 50.0 << -1.0 << qint64(0);
        // 116.3 * 55 is 6396.5, and the half millisecond is cut off, not rounded up.
        QTest::newRow("fraction dropped") << 100.3 << 50.0 << false << 55.0 << 116.3 << qint64(6396);
        // In the multi-line case an excess of 0.4 is still taken as fitting.
        QTest::newRow("block within half a pixel") << 60.4 << 60.0 << true << 55.0 << -1.0 << qint64(0);
        // A block ends at its own extent with no gap added: 90 * 55 = 4950 ms.
        QTest::newRow("block over") << 90.0 << 60.0 << true << 55.0 << 90.0 << qint64(4950);
    }
    void marqueePasses()
    {
        QFETCH(double, content);
        QFETCH(double, available);
        QFETCH(bool, multiLine);
        QFETCH(double, pace);
        QFETCH(double, end);
        QFETCH(qint64, duration);
        const auto pass = marqueePass(content, available, 16, pace, multiLine);
        // A negative end marks the rows in which no pass may come back at all.
        if (end < 0) {
            QVERIFY(!pass);
            return;
        }
        QVERIFY(pass);
        QCOMPARE(pass->endOffset, end);
        QCOMPARE(pass->durationMs, duration);
    }

    // Still for the pause, one linear pass, back to the start, still again.
    void marqueeOnSteppedClock()
    {
        MarqueeClock clock;
        // From here on, time moves only through advance(), which makes each offset below exact.
        clock.setManual(true);
        // Declared after the clock it points to, so it can still detach when it is destroyed.
        MarqueeState state(&clock);
        state.setContentExtent(200);
        state.setAvailableExtent(150);
        QVERIFY(state.overflowing());
        // The defaults match the first row of the table above: 216 units at 50 ms each.
        QCOMPARE(state.passDuration(), 10'800);
        // Only a marquee that has something to scroll is attached to the clock.
        QCOMPARE(clock.attached(), 1);
        const auto offsetAfter = [&](qint64 ms) {
            clock.advance(ms);
            return state.offset();
        };
        // The pause lasts 1500 ms, so at 1499 the text still rests.
        QCOMPARE(offsetAfter(1499), 0.0);
        // Exactly 1500: the pass begins here, at offset 0.
        QCOMPARE(offsetAfter(1), 0.0);
        // Half of the 10,800 ms, so half of 216.
        QCOMPARE(offsetAfter(5400), 108.0);
        // One millisecond before the end, to show that the offset is linear right up to the last
        // step.
        QCOMPARE(offsetAfter(5399), 216.0 * 10'799 / 10'800);
        QCOMPARE(offsetAfter(1), 0.0);      // the pass ended: back at the start
        QCOMPARE(offsetAfter(1499), 0.0);   // the next pause
        // The first millisecond completes the pause; the other 2700 are a quarter of the pass, and
        // a quarter of 216 is 54.
        QCOMPARE(offsetAfter(2701), 54.0);  // a quarter into the next pass

        // The same content measured again keeps the pass; new content restarts it.
        state.setAvailableExtent(150);
        QCOMPARE(state.offset(), 54.0);
        QSignalSpy restarted(&state, &MarqueeState::offsetChanged);
        // The extents are unchanged, so the new key alone restarts the marquee.
        state.setContentKey(QStringLiteral("new colour"));
        QCOMPARE(state.offset(), 0.0);
        // The restart begins with a full pause, and 1000 ms lie within it.
        QCOMPARE(offsetAfter(1000), 0.0);

        // Fitting stops it and lets the clock rest.
        state.setAvailableExtent(400);
        QVERIFY(!state.overflowing());
        QCOMPARE(clock.attached(), 0);
        // Time going by must not move a marquee that is detached.
        QCOMPARE(offsetAfter(5000), 0.0);

        // An inactive marquee stands still; a destroyed one lets go of the clock.
        state.setAvailableExtent(100);
        // At 100 the content of 200 overflows again, so disabling is what keeps it off the clock.
        state.setEnabled(false);
        QCOMPARE(clock.attached(), 0);
        {
            MarqueeState other(&clock);
            other.setContentExtent(300);
            other.setAvailableExtent(100);
            // The disabled marquee does not count, so this one is the new object.
            QCOMPARE(clock.attached(), 1);
        }
        // The end of the block destroyed it. A pointer left behind in the clock would dangle at
        // the next advance.
        QCOMPARE(clock.attached(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(MediaTextRulesTest)
#include "test_media_text_rules.moc"
