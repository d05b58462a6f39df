// The reader's stored marks: bookmarks in their one-line JSON form read back
// by a tolerant scan, highlights, and a chapter's reading time; and the
// chapter document made safe to show (nothing runs, nothing is fetched).

#include "data/books/reader_marks.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;

// Checks how stored marks and chapter HTML are read, written and cleaned, comparing exact results
// without a window. Qt Test runs the private slots, and a slot ending in _data supplies the rows
// for its namesake, which fetches the columns by name. The bookmark and highlight tests share
// m_now, the time handed to the readers for entries that carry no createdAt; its 250 milliseconds
// would expose a fallback cut to whole seconds.
class ReaderMarksTest : public QObject {
    Q_OBJECT

    const QDateTime m_now = QDateTime(QDate(2026, 12, 28), QTime(10, 0, 0, 250));

private slots:
    void bookmarkForm()
    {
        // The label holds a quote and a backslash to exercise escaping, and the 60 milliseconds
        // must be padded to 060.
        const ReaderBookmark bookmark{ReaderMode::pdf, 12, QStringLiteral("Page \"12\" \\ end"),
                                      QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 60))};
        TARVO_COMPARE_EQ(bookmark.toJson(),
                         QStringLiteral("{\"mode\":\"pdf\",\"position\":12,\"label\":\"Page \\\"12\\\" \\\\ end\",\"createdAt\":\"2026-01-02T03:04:05.060\"}"));
        // The bookmark's own time differs from m_now, so a reader that fell back to m_now would
        // fail here.
        TARVO_COMPARE_EQ(ReaderBookmark::fromJson(bookmark.toJson(), m_now), std::optional(bookmark));
    }

    void bookmarkScan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("mode");
        // A cell must have exactly its column's type, so the rows write qint64(0); a bare 0 would
        // be an int.
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("label");
        // Missing keys are not an error: mode becomes epub, position 0 and the label empty, even
        // when the text is no JSON at all.
        QTest::newRow("no key at all") << "garbage" << true << int(ReaderMode::epub) << qint64(0) << "";
        QTest::newRow("unknown mode") << "{\"mode\":\"scroll\",\"position\":4}" << true << int(ReaderMode::epub) << qint64(4) << "";
        QTest::newRow("comic, spaced") << " { \"mode\" : \"comic\" , \"position\" : 7 , \"label\":\"P 8\"} " << true
                                       << int(ReaderMode::comic) << qint64(7) << "P 8";
        QTest::newRow("later key wins") << "{\"position\":1,\"position\":9}" << true << int(ReaderMode::epub) << qint64(9) << "";
        // The number is above the qint64 maximum of 9223372036854775807; the whole bookmark is
        // refused, not clamped.
        QTest::newRow("too long for 64 bits") << "{\"position\":99999999999999999999}" << false << 0 << qint64(0) << "";
        // A known key with a value of the wrong type refuses the bookmark, while an unknown mode
        // name only falls back to epub.
        QTest::newRow("position as text") << "{\"position\":\"3\"}" << false << 0 << qint64(0) << "";
        QTest::newRow("mode as number") << "{\"mode\":3}" << false << 0 << qint64(0) << "";
        QTest::newRow("label as number") << "{\"label\":3}" << false << 0 << qint64(0) << "";
    }
    void bookmarkScan()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        const std::optional<ReaderBookmark> read = ReaderBookmark::fromJson(text, m_now);
        QCOMPARE(read.has_value(), readable);
        // An empty optional must not be dereferenced; the mode, position and label cells of such
        // rows are fillers.
        if (!readable)
            return;
        QFETCH(int, mode);
        QFETCH(qint64, position);
        QFETCH(QString, label);
        QCOMPARE(int(read->mode), mode);
        QCOMPARE(read->position, position);
        TARVO_COMPARE_EQ(read->label, label);
        QCOMPARE(read->createdAt, m_now);
    }

    void unreadableBookmarksAreSkipped()
    {
        const QList<ReaderBookmark> read = readBookmarks(
            {"{\"mode\":\"pdf\",\"position\":99999999999999999999}", "{\"mode\":\"pdf\",\"position\":3,\"label\":\"Page 3\"}"}, m_now);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().position, 3);
    }

    void highlights()
    {
        // The first two entries are dropped, one for not being JSON and one for a chapterIndex
        // given as text. The third has 2.7 cut to 2, and the last gets chapter 0 and m_now.
        const QList<ReaderHighlight> read = readHighlights(
            {"not json", "{\"chapterIndex\":\"2\",\"text\":\"x\"}", "{\"chapterIndex\":2.7,\"text\":\"A line\",\"createdAt\":\"2026-01-02T03:04:05.000\"}",
             "{\"text\":\"no chapter\"}"},
            m_now);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).chapterIndex, 2);
        TARVO_COMPARE_EQ(read.at(0).text, QStringLiteral("A line"));
        QCOMPARE(read.at(1).chapterIndex, 0);
        QCOMPARE(read.at(1).createdAt, m_now);
        TARVO_COMPARE_EQ(readHighlights(writeHighlights(read), m_now), read);
    }

    void readingTime_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("minutes");
        const auto words = [](int n) { return QStringList(n, QStringLiteral("word")).join(u' '); };
        // Minutes are words divided by 200, rounded up: 401 gives 3, 400 gives exactly 2.
        QTest::newRow("401 words") << "<p>" + words(401) + "</p>" << 3;
        QTest::newRow("400 words") << "<html><body>" + words(400) + "</body></html>" << 2;
        QTest::newRow("tags only") << "<html><body><br/></body></html>" << 0;
        // The body is empty, so the one minute comes from the style text p{}.
        QTest::newRow("a style element counts") << "<style>p{}</style><body></body>" << 1;
        // 140000 words would be 700 minutes; the result stops at 600.
        QTest::newRow("capped") << words(200 * 700) << 600;
    }
    void readingTime()
    {
        QFETCH(QString, document);
        QFETCH(int, minutes);
        QCOMPARE(estimateChapterMinutes(document), minutes);
    }

    void chapterIsMadeSafe_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("kept");
        QTest::newRow("remote image") << "<p>a<img src=\"http://evil/x.png\"/>b</p>" << "<p>ab</p>";
        QTest::newRow("inline image stays") << "<img src=\"data:image/png;base64,AAA\"/>" << "<img src=\"data:image/png;base64,AAA\"/>";
        // Script elements go with their content, whatever the case of the tag name.
        QTest::newRow("script") << "<p>a</p><script>alert(1)</script><SCRIPT src=x></SCRIPT>" << "<p>a</p>";
        QTest::newRow("style link") << "<link rel=\"stylesheet\" href=\"http://x/a.css\"/><p>a</p>" << "<p>a</p>";
        // Only the url(...) value is replaced, so the rule around it stays valid CSS.
        QTest::newRow("remote background") << "<style>body{background:url(http://x/a.png)}</style>"
                                           << "<style>body{background:none}</style>";
        QTest::newRow("import") << "<style>@import url(http://x/a.css);p{}</style>" << "<style>p{}</style>";
        QTest::newRow("frame") << "<iframe src=\"http://x\"></iframe><p>a</p>" << "<p>a</p>";
    }
    void chapterIsMadeSafe()
    {
        QFETCH(QString, html);
        QFETCH(QString, kept);
        TARVO_COMPARE_EQ(sanitizeChapterHtml(html), kept);
    }
};

TARVO_TEST_GUILESS_MAIN(ReaderMarksTest)
#include "test_reader_marks.moc"
