// An EPUB archive turned into its table of contents and its chapter
// documents: the package found through the container, the NCX before the
// navigation document, targets resolved to spine positions, local images
// inlined as data URIs (up to their limit), other local links made inert,
// and the failures; archives over their limits fail with a typed error.

#include "kindle_fixtures.h"

#include "kindle_unpack/book_document_service.h"
#include "kindle_unpack/epub_builder.h"
#include "kindle_unpack/kindle_book.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo::kindle;
namespace fx = tarvo::test::kindle;

#include "epub_fixtures.h"

using namespace tarvo::test::epub;

// The tests edit the list returned by book() by position: 1 is the container, 2 the package, 4 and
// 5 the chapters, 6 the PNG, 8 the NCX and 9 the navigation document. A change to that order in
// the fixture breaks them. zipOf() then packs the list into the bytes that the service reads.
class BookDocumentsTest : public QObject {
    Q_OBJECT

private slots:
    void tableOfContents_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QList<TocEntry>>("toc");
        // The spine: ch1 (0), ch2 (1); "missing" names no manifest item.
        const QList<TocEntry> fromNcx{{0, 0, "One &amp; only"}, {1, 1, "Inner"}, {1, -1, "Page 7"}};
        QTest::newRow("NCX first") << zipOf(book(opf(true, true))) << fromNcx;
        // The navigation document steps in when the NCX is absent from the archive. An NCX that is
        // present but has no points is still used, as the next row shows, and gives an empty list.
        QTest::newRow("NCX declared but missing: navigation")
            << zipOf(book(opf(true, true), false, true))
            << QList<TocEntry>{{0, 0, "First"}, {1, 1, "Second"}, {1, 0, "Start"}};
        Entries emptyNcx = book(opf(true, true));
        emptyNcx[8].second = "<ncx><navMap/></ncx>";
        QTest::newRow("an empty NCX wins") << zipOf(emptyNcx) << QList<TocEntry>{};
        // ch1 stands at 0 and again at 2, so its entry points to 2.
        QTest::newRow("a spine href twice: its later position")
            << zipOf(book(opf(true, false, true))) << QList<TocEntry>{{2, 0, "One &amp; only"}, {1, 1, "Inner"}, {1, -1, "Page 7"}};
        Entries badEscape = book(opf(true, false));
        // %zz is no hex escape. In the contents it costs the whole list without an error, while a
        // bad escape in the manifest fails the book, as failures_data() expects.
        badEscape[8].second = R"(<ncx><navPoint><text>A</text><content src="Text/ch%zz.xhtml"/></navPoint></ncx>)";
        QTest::newRow("a malformed escape empties it") << zipOf(badEscape) << QList<TocEntry>{};
        QTest::newRow("neither") << zipOf(book(opf(false, false))) << QList<TocEntry>{};
        QTest::newRow("not a ZIP") << QByteArray("plain text") << QList<TocEntry>{};
    }
    void tableOfContents()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QList<TocEntry>, toc);
        const QList<TocEntry> got = BookDocumentService::extractEpubTocEntries(zip);
        QStringList printed;
        for (const TocEntry &e : got)
            printed << QStringLiteral("%1/%2/%3").arg(e.chapterIndex).arg(e.depth).arg(e.title);
        QVERIFY2(got == toc, qPrintable(printed.join(u' ')));
    }

    void navigationDepthIsBounded()
    {
        QByteArray nav = "<nav epub:type=\"toc\">";
        // Fourteen open lists would put the link at depth 13, counting from 0; the expected depth
        // is 10. None of the tags is closed, so the reader has to cope with that as well.
        for (int i = 0; i < 14; ++i)
            nav += "<ol><li>";
        nav += "<a href=\"Text/ch1.xhtml\">Deep</a>";
        Entries e = book(opf(false, true));
        e[9].second = nav;
        QCOMPARE(BookDocumentService::extractEpubTocEntries(zipOf(e)), (QList<TocEntry>{{0, 10, "Deep"}}));
    }

    void chapters()
    {
        BookDocumentStyle style;
        style.fontFamilyCss = "Georgia, serif";
        style.fontSizePx = 20;
        style.lineHeight = 1.65;
        style.bold = true;
        style.linkCss = "#ff0000";
        const QStringList docs =
            BookDocumentService::extractEpubChapterHtml(zipOf(book(opf(true, true))), style, BookDocumentTheme::dark);
        // The spine also names an item that the manifest lacks; it gives no document and no error.
        QCOMPARE(docs.size(), 2);
        const QString &first = docs[0];
        // The chapter's own CSS comes first and the reader's rules follow, which lets them win
        // where both are equally strong in the cascade.
        QVERIFY(first.startsWith("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                                 "content=\"width=device-width, initial-scale=1.0\"><style>p { color: red }\n\n* {"));
        QVERIFY(first.contains("font-family: Georgia, serif !important; font-size: 20px !important; font-weight: 600; "
                               "line-height: 1.65 !important; text-align: initial;"));
        QVERIFY(first.contains("background: #121212 !important;"));
        QVERIFY(first.contains("color: #e7e7e7 !important;"));
        QVERIFY(first.contains("a, a * { color: #ff0000 !important;"));
        // The hex escape ends at P, which is no hex digit, so the image is the four bytes 89, P, N
        // and G.
        const QString png = "data:image/png;base64," + QString::fromLatin1(QByteArray("\x89PNG").toBase64());
        QCOMPARE(first.count(png), 3); // img, the data-src img's first match, the SVG image
        QVERIFY(first.contains("<img src=\"" + png + "\" alt=\"a\"/>"));
        QVERIFY(!first.contains("no source"));
        QVERIFY(first.contains("<img src=\"http://x/y.png\"/>"));
        // The picture goes into data-src, the first match, and src is made inert with #.
        QVERIFY(first.contains("<img data-src=\"" + png + "\" src=\"#\"/>"));
        QVERIFY(first.contains("data:image/gif;base64,"));
        QVERIFY(!first.contains("missing.png"));
        QVERIFY(first.contains("<image xlink:href=\"" + png + "\"/>"));
        QVERIFY(first.contains("<image width=\"3\"/>"));
        // A link to another file turns into #, as each chapter is a document of its own. A
        // fragment and a mailto address stay.
        QVERIFY(first.contains("<a href=\"#\">next</a> <a href=\"#local\">here</a> <a href=\"mailto:a@b\">mail</a>"));
        QVERIFY(first.endsWith("</p>\n</body></html>"));
        QVERIFY(!first.contains("<title>"));
        // A chapter without a body element is used whole.
        QVERIFY(docs[1].endsWith("<body>\nNo body here\n</body></html>"));
    }

    void imageLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("inlined");
        QTest::newRow("at the limit") << kMaxInlinedImageBytes << true;
        QTest::newRow("one byte more") << kMaxInlinedImageBytes + 1 << false;
    }
    void imageLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, inlined);
        Entries e = book(opf(false, false));
        // The content is no real PNG: the type in the data URI comes from the file name.
        e[6].second = QByteArray(size, 'p');
        const QByteArray zip = zipOf(e);
        const EpubArchiveIndex index = EpubArchiveIndex::read(zip);
        const QString html = BookDocumentService::inlineLocalImages("<img src=\"../Images/a.png\">", "OEBPS/Text", index);
        QCOMPARE(html.startsWith("<img src=\"data:image/png;base64,"), inlined);
        // Over the limit the whole img tag goes, and as it was the only input, nothing is left.
        QCOMPARE(html.isEmpty(), !inlined);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("entry");
        QTest::newRow("up one") << "OEBPS/Text" << "../Images/a.png" << "OEBPS/Images/a.png";
        QTest::newRow("root") << "OEBPS/Text" << "/Images/a.png" << "Images/a.png";
        // Empty and single-dot segments are dropped, and the double dot removes x.
        QTest::newRow("dots and empties") << "OEBPS//Text" << "./x/../y.png" << "OEBPS/Text/y.png";
        // With nothing left to remove, a double dot has no effect, so the reference ends at the
        // root of the archive.
        QTest::newRow("above the root") << "" << "../../a.png" << "a.png";
    }
    void paths()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reference);
        QFETCH(QString, entry);
        QCOMPARE(BookDocumentService::resolveZipPath(folder, reference), entry);
        // The extension is matched without regard to case, and an unknown one gives no type.
        // Neither check depends on the row.
        QCOMPARE(BookDocumentService::imageMimeFor("A.JPEG"), std::optional<QString>("image/jpeg"));
        QCOMPARE(BookDocumentService::imageMimeFor("a.tiff"), std::nullopt);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("failure");
        Entries noContainer = book(opf(true, true));
        noContainer.removeAt(1);
        QTest::newRow("no container") << zipOf(noContainer) << "Invalid EPUB: missing META-INF/container.xml";
        Entries noRoot = book(opf(true, true));
        noRoot[1].second = "<container/>";
        QTest::newRow("no rootfile") << zipOf(noRoot) << "Invalid EPUB: no rootfile in container.xml";
        Entries noOpf = book(opf(true, true));
        noOpf.removeAt(2);
        QTest::newRow("no package") << zipOf(noOpf) << "Invalid EPUB: missing OPF at OEBPS/content.opf";
        Entries noChapter = book(opf(true, true));
        // Index 5 goes first: removing 4 first would move the later entries down, and 5 would then
        // be the PNG.
        noChapter.removeAt(5);
        noChapter.removeAt(4);
        QTest::newRow("no chapter") << zipOf(noChapter) << "Invalid EPUB: no readable chapters found in spine";
        Entries latin1 = book(opf(true, true));
        latin1[4].second = "<body>caf\xE9</body>";
        QTest::newRow("not UTF-8") << zipOf(latin1) << "Invalid UTF-8 in OEBPS/Text/ch1.xhtml";
        Entries laterLatin1 = book(opf(true, true));
        // ch1 is valid here, so the expected error requires that opening the book decodes later
        // chapters too, not just the first.
        laterLatin1[5].second = "caf\xE9";
        QTest::newRow("a later chapter not UTF-8") << zipOf(laterLatin1) << "Invalid UTF-8 in OEBPS/Text/ch2.xhtml";
        QByteArray escape = opf(true, true);
        // %32 is the escape for the digit 2, so the href means ch2. Cut to %2 and followed by a
        // dot, it has one hex digit and is malformed.
        escape.replace("ch%32", "ch%2");
        QTest::newRow("bad escape in the manifest") << zipOf(book(escape)) << "Malformed escape in manifest href: Text/ch%2.xhtml";
        QTest::newRow("not a ZIP") << QByteArray("nothing") << "Not a ZIP archive:";
    }
    // The book is refused when it is opened, before any chapter is built.
    void failures()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, failure);
        QVERIFY2(failureOf(zip).startsWith(failure), qPrintable(failureOf(zip)));
        // If open() does not throw, this stays empty and the check below fails.
        QString atOpen;
        try {
            EpubBook::open(zip);
        } catch (const EpubError &error) {
            atOpen = QString::fromUtf8(error.what());
        }
        QVERIFY2(atOpen.startsWith(failure), qPrintable(atOpen));
    }

    // A ZIP bomb fails the book with a typed error; unsafe names are left out.
    void archiveLimits()
    {
        Entries bomb = book(opf(true, true));
        bomb.append({"OEBPS/zeros.bin", QByteArray(kMaxEpubEntryBytes + 1, '\0')});
        QVERIFY(failureOf(zipOf(bomb)).contains("unpacks to more than 67108864 bytes"));
        Entries many = book(opf(true, true));
        // Each file has 60 MiB and so passes the 64 MiB limit per entry; nine of them make 540
        // MiB, above the total of 512 MiB.
        for (int i = 0; i < 9; ++i)
            many.append({QStringLiteral("OEBPS/z%1.bin").arg(i), QByteArray(60 * 1024 * 1024, '\0')});
        QVERIFY(failureOf(zipOf(many)).contains("ZIP archive unpacks to more than 536870912 bytes"));
        Entries unsafe = book(opf(true, true));
        unsafe.append(std::pair<QString, QByteArray>{"../outside.png", "x"});
        unsafe.append(std::pair<QString, QByteArray>{"/etc/abs.png", "x"});
        // Reading still succeeds: the two names are missing from the index, while the chapter can
        // be found.
        const EpubArchiveIndex index = EpubArchiveIndex::read(zipOf(unsafe));
        QVERIFY(!index.names().contains("../outside.png"));
        QVERIFY(!index.names().contains("/etc/abs.png"));
        QVERIFY(index.find("OEBPS/Text/ch1.xhtml"));
    }

    // A chapter that is not UTF-8 fails the book, while its contents are
    // simply empty.
    void badChapterEmptiesOnlyTheChapters()
    {
        Entries latin1 = book(opf(true, true));
        latin1[4].second = "<body>caf\xE9</body>";
        QVERIFY(!failureOf(zipOf(latin1)).isEmpty());
        // The three NCX entries are still there, since the contents do not depend on the chapter's
        // text.
        QCOMPARE(BookDocumentService::extractEpubTocEntries(zipOf(latin1)).size(), 3);
    }

    // A Kindle book converts on a worker and reads as an EPUB.
    void kindleBookOnAWorker()
    {
        fx::Record0 r0;
        // These two fields must agree with the file: 2 is the PalmDOC coding that
        // palmDocCompress() writes, and one text record follows record 0.
        r0.compression = 2;
        r0.textRecordCount = 1;
        const QByteArray file = fx::palmDatabase({r0.bytes(), fx::palmDocCompress("<html><body><p>Chapter one</p></body></html>")});
        QFuture<QByteArray> future = BookDocumentService::convertKindleToEpubOnWorker(file);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000);
        const QByteArray epub = future.result();
        const QStringList docs = BookDocumentService::extractEpubChapterHtml(epub, {}, BookDocumentTheme::light);
        QCOMPARE(docs.size(), 1);
        QVERIFY(docs[0].contains("<p>Chapter one</p>"));
        // Without contents of its own, the book gets a single entry named Part 1.
        QCOMPARE(BookDocumentService::extractEpubTocEntries(epub), (QList<TocEntry>{{0, 0, "Part 1"}}));
        // Errors pass through the worker.
        QFuture<QByteArray> failing = BookDocumentService::convertKindleToEpubOnWorker(QByteArray(10, '\0'));
        QTRY_VERIFY_WITH_TIMEOUT(failing.isFinished(), 20000);
        // result() throws in this thread what the worker threw. The input of ten bytes is shorter
        // than the 78-byte Palm header.
        QVERIFY_THROWS_EXCEPTION(PdbException, failing.result());
    }
};

TARVO_TEST_MAIN(BookDocumentsTest)
#include "test_book_documents.moc"
