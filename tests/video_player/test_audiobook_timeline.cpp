// The audiobook player's pure rules: chapters read from an item, the current
// chapter and where previous and next go, the resume rule, the three time
// texts, the zoomed window and the overview's markers, the speed texts and
// fine steps, the merged timeline and its CSV form and file name.

#include "data/models/aggregated_item.h"
#include "ui/screens/playback/audiobook/audiobook_timeline.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::audiobook;
using nlohmann::json;

namespace {

QList<Chapter> threeChapters() { return {{"One", 0}, {"Two", 60'000}, {"Three", 120'000}}; }

// Folds a whole list into one text such as "B@60000,A@0", so a single comparison checks names,
// starts and order together. An empty list gives an empty string, which is what the rows without
// chapters expect.
QString names(const QList<Chapter> &chapters)
{
    QStringList out;
    for (const Chapter &c : chapters)
        out << QStringLiteral("%1@%2").arg(c.name).arg(c.startMs);
    return out.join(QLatin1Char(','));
}

// Local time on a fixed day. exportNames relies on both: at(21, 7, 45) has to come out as
// 2025-03-01T21-07-45 in whichever time zone the test runs.
QDateTime at(int h, int m, int s) { return QDateTime(QDate(2025, 3, 1), QTime(h, m, s)); }

} // namespace

// Each slot ending in _data fills a table, and Qt Test then runs the slot of the same name once
// per row. The column names and types there must match the QFETCH lines here, or the fetch fails
// at run time. The cases share no state, so they can be run singly or in another order.
class TestAudiobookTimeline : public QObject {
    Q_OBJECT

private slots:
    void chaptersFromTheItem_data()
    {
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not a list") << R"({"Name": "x"})" << "";
        // The text null parses to a JSON null, so the Chapters key is present here and holds no
        // list.
        QTest::newRow("missing") << "null" << "";
        // Starts arrive in ticks of 100 ns: 600000000 / 10000 = 60000 ms. B stays ahead of A, so
        // the order of the input is kept.
        QTest::newRow("server order, unsorted")
            << R"([{"Name": "B", "StartPositionTicks": 600000000}, {"Name": "A", "StartPositionTicks": 0}])"
            << "B@60000,A@0";
        // The 7 and the "x" are dropped before numbering. The nameless entry is fourth in the raw
        // list but second among the kept ones, hence "Chapter 2". Names are trimmed, and one of
        // blanks alone counts as missing.
        QTest::newRow("non-maps skipped, nameless counted among the kept")
            << R"([7, {"Name": "  Intro  ", "StartPositionTicks": 0}, "x", {"StartPositionTicks": 30000000},
                  {"Name": "   ", "StartPositionTicks": 90000000}])"
            << "Intro@0,Chapter 2@3000,Chapter 3@9000";
        QTest::newRow("no start") << R"([{"Name": "Only"}])" << "Only@0";
    }

    void chaptersFromTheItem()
    {
        QFETCH(QString, chapters);
        QFETCH(QString, expected);
        // json::parse throws on malformed text, so a row can hold the wrong kind of value but must
        // still be valid JSON.
        json raw = {{"Id", "b"}, {"Type", "AudioBook"}, {"Chapters", json::parse(chapters.toStdString())}};
        const AggregatedItem item(QStringLiteral("b"), QStringLiteral("srv"), raw);
        TARVO_COMPARE_EQ(names(chaptersOf(item)), expected);
    }

    void chapterNavigation_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("current");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("next"); // -1: the queue's next
        // 63000 - 60000 = 3000 ms into the chapter is still close enough to its start for previous
        // to go to the chapter before, at 0. One millisecond more, in the next row, restarts
        // chapter 2 at 60000 instead.
        QTest::newRow("3000 into chapter 2") << qint64(63'000) << 1 << qint64(0) << qint64(120'000);
        QTest::newRow("3001 into chapter 2") << qint64(63'001) << 1 << qint64(60'000) << qint64(120'000);
        QTest::newRow("exactly at chapter 2") << qint64(60'000) << 1 << qint64(0) << qint64(120'000);
        // No chapter lies before the first, so previous falls back to its own start even within
        // the first 3000 ms.
        QTest::newRow("chapter 1 restarts") << qint64(1'000) << 0 << qint64(0) << qint64(60'000);
        QTest::newRow("last chapter") << qint64(150'000) << 2 << qint64(120'000) << qint64(-1);
    }

    void chapterNavigation()
    {
        QFETCH(qint64, position);
        QFETCH(int, current);
        QFETCH(qint64, previous);
        QFETCH(qint64, next);
        TARVO_COMPARE_EQ(currentChapterIndex(threeChapters(), position), current);
        // An empty optional becomes -1, which cannot be mistaken for a target because the starts
        // in this list are 0 or more.
        TARVO_COMPARE_EQ(previousChapterTarget(threeChapters(), position).value_or(-1), previous);
        TARVO_COMPARE_EQ(nextChapterTarget(threeChapters(), position).value_or(-1), next);
    }

    void chapterEdges()
    {
        // Before the first chapter's start counts as chapter 0.
        const QList<Chapter> late{{"A", 5'000}, {"B", 10'000}};
        TARVO_COMPARE_EQ(currentChapterIndex(late, 1'000), 0);
        // Without chapters the index is -1, so a caller has to check it before using it on the
        // list.
        TARVO_COMPARE_EQ(currentChapterIndex({}, 1'000), -1);
        QVERIFY(!previousChapterTarget({}, 1'000));
        QVERIFY(!nextChapterTarget({}, 1'000));
    }

    void resumeRule_data()
    {
        QTest::addColumn<qint64>("stored"); // -1: none
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("applies");
        // The stored position has to be clearly ahead of the current one: a lead of 3000 or 1501
        // ms applies, one of 1000 ms does not. A stored position behind the current one does not
        // pull playback back.
        QTest::newRow("12000 at 9000") << qint64(12'000) << qint64(9'000) << true;
        QTest::newRow("10000 at 9000") << qint64(10'000) << qint64(9'000) << false;
        QTest::newRow("10501 at 9000") << qint64(10'501) << qint64(9'000) << true;
        QTest::newRow("behind") << qint64(5'000) << qint64(9'000) << false;
        QTest::newRow("none") << qint64(-1) << qint64(0) << false;
    }

    void resumeRule()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, position);
        QFETCH(bool, applies);
        // The optional type is spelled out so that both branches of the conditional convert to one
        // type.
        TARVO_COMPARE_EQ(resumeApplies(stored < 0 ? std::nullopt : std::optional<qint64>(stored), position), applies);
    }

    void timeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("countdown");
        QTest::newRow("0") << qint64(0) << "0:00" << "0s" << "00:00";
        // Part seconds are cut off, not rounded: 999 ms still reads as 0 in all three texts.
        QTest::newRow("999 ms") << qint64(999) << "0:00" << "0s" << "00:00";
        QTest::newRow("5 s") << qint64(5'000) << "0:05" << "5s" << "00:05";
        QTest::newRow("59 s") << qint64(59'000) << "0:59" << "59s" << "00:59";
        QTest::newRow("60 s") << qint64(60'000) << "1:00" << "1m" << "01:00";
        QTest::newRow("65 s") << qint64(65'000) << "1:05" << "1m" << "01:05";
        QTest::newRow("59:59") << qint64(3'599'000) << "59:59" << "59m" << "59:59";
        QTest::newRow("1 h") << qint64(3'600'000) << "1:00:00" << "1h0m" << "60:00";
        // 3723 s is 1 h 2 min 3 s. The compact text drops the seconds once there is a full minute,
        // and the countdown has no hours, so its minutes run on: 60 + 2 = 62.
        QTest::newRow("1:02:03") << qint64(3'723'000) << "1:02:03" << "1h2m" << "62:03";
        QTest::newRow("90 min 5 s") << qint64(5'405'000) << "1:30:05" << "1h30m" << "90:05";
        QTest::newRow("120 min") << qint64(7'200'000) << "2:00:00" << "2h0m" << "120:00";
        QTest::newRow("100 h") << qint64(360'000'000) << "100:00:00" << "100h0m" << "6000:00";
        QTest::newRow("minus 65 s") << qint64(-65'000) << "-1:05" << "" << ""; // only the clock prints negatives
    }

    void timeTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, clock);
        QFETCH(QString, compact);
        QFETCH(QString, countdown);
        // The formatters take microseconds while the table is in milliseconds, hence the factor of
        // 1000.
        TARVO_COMPARE_EQ(formatClock(ms * 1000), clock);
        if (ms >= 0) {
            TARVO_COMPARE_EQ(formatCompact(ms * 1000), compact);
            TARVO_COMPARE_EQ(formatCountdown(ms * 1000), countdown);
        }
    }

    void zoomWindows_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        const qint64 h = 3'600'000;
        const qint64 m = 60'000;
        // The window is one hour wide and stays within the item: at 10 min it begins at 0, and at
        // 2 h 50 it ends at 3 h.
        QTest::newRow("3 h at 10 min") << 3 * h << 10 * m << 0.0 << double(h);
        QTest::newRow("3 h at 2 h 50") << 3 * h << 2 * h + 50 * m << double(2 * h) << double(3 * h);
        QTest::newRow("3 h at 1 h 30") << 3 * h << h + 30 * m << double(h) << double(2 * h);
        QTest::newRow("3 h past the end") << 3 * h << 4 * h << double(2 * h) << double(3 * h);
        QTest::newRow("exactly 1 h") << h << 40 * m << 0.0 << double(h);
        // An item without length gets the window 0 to 1, so its width is not zero and can be
        // divided by.
        QTest::newRow("no length") << qint64(0) << qint64(0) << 0.0 << 1.0;
    }

    void zoomWindows()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, position);
        QFETCH(double, start);
        QFETCH(double, end);
        const ZoomWindow w = zoomWindow(total, position);
        TARVO_COMPARE_EQ(w.start, start);
        TARVO_COMPARE_EQ(w.end, end);
    }

    void overviewMarkers()
    {
        TARVO_COMPARE_EQ(overviewChapterMarkers(40).size(), qsizetype(40));
        // Up to 40 chapters each get a marker. With 41, every fifth index is kept, which leaves
        // nine, and with 100 every tenth. The parentheses keep the commas of the braced list from
        // splitting the macro's arguments.
        TARVO_COMPARE_EQ(overviewChapterMarkers(41), (QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40}));
        TARVO_COMPARE_EQ(overviewChapterMarkers(100), (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
        QVERIFY(overviewChapterMarkers(0).isEmpty());
    }

    void speeds_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");
        QTest::newRow("1.0") << 1.0 << "1.0x" << false;
        // Not a whole number, so it gets two decimals. The nearest double lies just below 1.005
        // and prints as 1.00, and so small a difference from 1 does not count as a changed speed.
        QTest::newRow("1.005") << 1.005 << "1.00x" << false;
        QTest::newRow("1.25") << 1.25 << "1.25x" << true;
        QTest::newRow("1.5") << 1.5 << "1.50x" << true;
        QTest::newRow("0.65") << 0.65 << "0.65x" << true;
        QTest::newRow("2.0") << 2.0 << "2.0x" << true;
        QTest::newRow("3.0") << 3.0 << "3.0x" << true;
    }

    void speeds()
    {
        QFETCH(double, speed);
        QFETCH(QString, text);
        QFETCH(bool, active);
        TARVO_COMPARE_EQ(speedText(speed), text);
        TARVO_COMPARE_EQ(speedActive(speed), active);
    }

    void fineTune_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("to");
        QTest::newRow("1.0 left") << 1.0 << -1 << 0.95;
        QTest::newRow("0.95 left") << 0.95 << -1 << 0.9;
        QTest::newRow("3.0 right stays") << 3.0 << 1 << 3.0;
        QTest::newRow("0.25 left stays") << 0.25 << -1 << 0.25;
        // 3.5 - 0.05 = 3.45 is still above the upper limit, so the result is clamped to 3.0. The
        // lower limit is 0.25.
        QTest::newRow("3.5 left clamps") << 3.5 << -1 << 3.0;
        QTest::newRow("1.3 right") << 1.3 << 1 << 1.35;
    }

    void fineTune()
    {
        QFETCH(double, from);
        QFETCH(int, direction);
        QFETCH(double, to);
        // QCOMPARE compares doubles with a tolerance, which steps of 0.05 need because they have
        // no exact binary form.
        QCOMPARE(fineTuneStep(from, direction), to);
    }

    void timelineMerge()
    {
        // The second bookmark shares its position with chapter 2 and with the note below, which
        // sets up a three-way tie at 60000.
        const QList<AudiobookBookmark> bookmarks{{5'000, "a", at(10, 0, 0)}, {60'000, "b", at(10, 1, 0)},
                                                 {90'000, "c", at(10, 2, 0)}};
        const QList<AudiobookNote> notes{{"n1", 60'000, "same place", at(11, 0, 0)}};
        const QList<TimelineEvent> events = timelineEvents(threeChapters(), bookmarks, notes);
        QStringList got;
        for (const TimelineEvent &e : events)
            got << QStringLiteral("%1 %2 %3").arg(e.id).arg(e.positionMs).arg(e.title);
        // Sorted by position; at 60000 the chapter comes first, then the bookmark, then the note.
        // Ids are built from the chapter's index, the bookmark's position and the note's own id,
        // and bookmarks are numbered from 1.
        TARVO_COMPARE_EQ(got, (QStringList{"chapter_0 0 One", "bookmark_5000 5000 Bookmark 1: a",
                                           "chapter_1 60000 Two", "bookmark_60000 60000 Bookmark 2: b",
                                           "note_n1 60000 Note: same place", "bookmark_90000 90000 Bookmark 3: c",
                                           "chapter_2 120000 Three"}));
        QVERIFY(!events[0].detail);
        TARVO_COMPARE_EQ(events[4].detail.value_or(QString()), QStringLiteral("same place"));
        // Chapters have no creation time, so their events carry the epoch.
        TARVO_COMPARE_EQ(events[0].time.toMSecsSinceEpoch(), qint64(0));
        // The bookmark export keeps the bare labels.
        TARVO_COMPARE_EQ(bookmarkEvents(bookmarks)[2].title, QStringLiteral("c"));
        QVERIFY(timelineEvents({}, {}, {}).isEmpty());
    }

    void csvCells_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "plain text" << "plain text";
        QTest::newRow("comma") << "a, b" << "\"a, b\"";
        QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "one\ntwo" << "\"one\ntwo\"";
        // A leading =, +, - or @ gets an apostrophe in front, so that a spreadsheet reads the cell
        // as text and not as a formula.
        QTest::newRow("formula =") << "=SUM(A1:A9)" << "'=SUM(A1:A9)";
        QTest::newRow("formula +") << "+1" << "'+1";
        QTest::newRow("formula -") << "-2" << "'-2";
        QTest::newRow("formula @") << "@cmd" << "'@cmd";
        // The apostrophe goes in before the quoting, so it ends up inside the quotes.
        QTest::newRow("formula with a comma") << "=A1,B1" << "\"'=A1,B1\"";
        QTest::newRow("empty") << "" << "";
    }

    void csvCells()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        TARVO_COMPARE_EQ(escapeCsv(value), cell);
    }

    void csvText()
    {
        // The namespace is needed because this slot has the same name and would hide the function.
        // No events still give the header line.
        TARVO_COMPARE_EQ(audiobook::csvText({}), QStringLiteral("Timestamp,Type,Content\n"));
        const QList<AudiobookNote> notes{{"n1", 65'000, "a, \"quoted\"\nnote", at(11, 0, 0)}};
        const QList<AudiobookBookmark> bookmarks{{3'723'000, "1:02:03", at(10, 0, 0)}};
        // The Content column holds the event's detail and not its title, so the chapter "Intro"
        // and the bookmark's label leave it empty.
        TARVO_COMPARE_EQ(audiobook::csvText(timelineEvents({{"Intro", 0}}, bookmarks, notes)),
                         QStringLiteral("Timestamp,Type,Content\n0:00,Chapter,\n1:05,Note,\"a, \"\"quoted\"\"\nnote\"\n"
                                        "1:02:03,Bookmark,\n"));
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("name"); // "<none>": no book
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("punctuation") << "My Book: Part 1" << "Bookmarks" << "My_Book_Part_1_bookmarks_2025-03-01T21-07-45.csv";
        QTest::newRow("no book") << "<none>" << "All" << "audiobook_all_2025-03-01T21-07-45.csv";
        // The Cyrillic letters are dropped and the two spaces become underscores. The separator
        // before the kind adds the third.
        QTest::newRow("non-Latin") << QString::fromUtf8("Война и мир") << "Notes" << "___notes_2025-03-01T21-07-45.csv";
        QTest::newRow("nameless book") << "" << "All" << "_all_2025-03-01T21-07-45.csv";
        // Dots, slashes, angle brackets and the equals sign are removed, so the name cannot lead
        // into another folder. Hyphens and underscores stay.
        QTest::newRow("path and markup") << "../<img src=x>-x_y" << "Notes" << "img_srcx-x_y_notes_2025-03-01T21-07-45.csv";
    }

    void exportNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, file);
        // Keeps a missing book apart from one with an empty name: the first is exported as
        // "audiobook", the second with nothing before "_all".
        const std::optional<QString> book = name == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(name);
        TARVO_COMPARE_EQ(exportFileName(book, kind, at(21, 7, 45)), file);
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below.
TARVO_TEST_GUILESS_MAIN(TestAudiobookTimeline)
#include "test_audiobook_timeline.moc"
