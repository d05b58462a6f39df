// Comic archives: which entries are pages and in which order, ZIP and TAR
// read in memory, RAR through the 7z channel into a temporary folder that is
// always removed, 7z refused; the extraction's refusals (paths out of the
// folder, links); and the page cache around the page last read.

#include "data/books/comic_archive.h"

#include "archive_fixtures.h"
#include "compare_eq.h"
#include "test_registry.h"

#include "l10n/app_localizations.h"
#include <archive_extract/archive_extract.h>
#include <kindle_unpack/book_document_service.h>
#include <kindle_unpack/errors.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test::comics;

namespace {

// The names in the order the book gives its pages. The position in this list is the index readPage
// takes, which is how the tests tie names to bytes.
QStringList pageNames(const ComicBook &book)
{
    QStringList names;
    for (const ComicBook::Page &page : book.pages())
        names.append(page.name);
    return names;
}

// Stands in for the platform's extractor by unpacking with extract7z. For this reason even the
// "cbr" comics in these tests are written as 7z archives. The second member is the folder under
// which temporary folders are made; pointing it at a test's own directory lets leftovers() see
// what stays behind.
ComicExtraction libarchiveChannel(const QString &tempRoot)
{
    return {[](const QString &archivePath, const QString &destination) { archive::extract7z(archivePath, destination); },
            tempRoot};
}

// Lists one level, hidden entries included, so a temporary folder with a dotted name would be
// noticed. It does not descend; nested folders need a call of their own.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Lets a data column hold a list of archive items. The macro has to stand outside namespaces and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(QList<tarvo::test::comics::ArchiveItem>)

class ComicArchivesTest : public QObject {
    Q_OBJECT

private slots:
    void pagesAndOrder_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("format");
        QTest::newRow("cbz") << "cbz" << int(WriteFormat::zip);
        QTest::newRow("zip like cbz") << "zip" << int(WriteFormat::zip);
        QTest::newRow("cbt") << "cbt" << int(WriteFormat::tar);
    }
    void pagesAndOrder()
    {
        QFETCH(QString, extension);
        QFETCH(int, format);
        // The two pages differ in size and colour, and so in their bytes. Equal pictures would let
        // a read at the wrong index pass.
        const QByteArray p1 = pngPage(10, 10, Qt::red);
        const QByteArray p2 = pngPage(20, 10, Qt::green);
        // Stored out of order and mixed with a folder and other files, so that neither the
        // archive's order nor its entry numbers can pass for page numbers. Of the ten entries five
        // are pages; scan.bmp is left out although it is named as a picture.
        const QByteArray archiveBytes = writeArchive(
            {{"page2.jpg", p2},
             {"page10.jpg", pngPage()},
             {"images/", {}, ArchiveItem::folder},
             {"page1.jpg", p1},
             {"COVER.JPG", pngPage()},
             {"a/b/c.WebP", pngPage()},
             {"notes.txt", "text"},
             {"thumbs.db", "x"},
             {"scan.bmp", "x"},
             {"ComicInfo.xml", "<x/>"}},
            WriteFormat(format));
        const ComicBook book = extractComicBook(archiveBytes, extension, {});
        // Sorted by the whole path without regard to case: with case, COVER.JPG would come before
        // a/b/c.WebP. Digits are compared as characters, so page10 precedes page2.
        TARVO_COMPARE_EQ(pageNames(book),
                         (QStringList{"a/b/c.WebP", "COVER.JPG", "page1.jpg", "page10.jpg", "page2.jpg"}));
        // Each page decompressed when asked, the right one.
        TARVO_COMPARE_EQ(book.readPage(2), p1);
        // Index 4 is page2.jpg, the first entry in the archive: the index counts sorted pages, not
        // stored entries.
        TARVO_COMPARE_EQ(book.readPage(4), p2);
        // Five pages have the indices 0 to 4. One past the end and a negative index give empty
        // bytes, not an exception.
        QVERIFY(book.readPage(5).isEmpty());
        QVERIFY(book.readPage(-1).isEmpty());
    }

    void onlyComicInfoGivesNoPages()
    {
        // A readable archive without pictures is a book with no pages here, not an exception;
        // judging an empty book is left to the caller.
        const ComicBook book = extractComicBook(writeArchive({{"ComicInfo.xml", "<x/>"}}, WriteFormat::zip), "cbz", {});
        QCOMPARE(book.pageCount(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // empty: the archive reader's own error
        // With an empty message the test checks just that some error with a text was thrown, since
        // the wording belongs to the archive reader.
        QTest::newRow("cb7 that is no archive") << "cb7" << QByteArray("7z not really") << "";
        QTest::newRow("cbr that is no archive") << "cbr" << QByteArray("Rar!not really")
                                                << "CBR extraction plugin is not available on this platform.";
        // For cbr an archive that opens but holds no pictures ends with the same sentence as one
        // that cannot be read. A cb7 in that state gives a book with no pages instead.
        QTest::newRow("cbr without images") << "cbr" << writeArchive({{"a.txt", "x"}}, WriteFormat::sevenZip)
                                            << "CBR extraction plugin is not available on this platform.";
        QTest::newRow("another extension") << "pdf" << QByteArray("x") << "Unsupported comic archive format: .pdf";
        // TAR is made of 512-byte blocks, so 600 bytes fill a whole header block. The refusal then
        // comes from what the block holds, not from the input being too short.
        QTest::newRow("cbt that is no TAR") << "cbt" << QByteArray(600, 'z') << "";
        // The archive itself is a valid ZIP with one page; the extension alone causes the refusal.
        // It has to arrive in lower case.
        QTest::newRow("capitals are not matched") << "CBZ" << writeArchive(numberedPages(1), WriteFormat::zip)
                                                  << "Unsupported comic archive format: .CBZ";
    }
    void refusals()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir temp;
        QString error;
        try {
            extractComicBook(bytes, extension, libarchiveChannel(temp.path()));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // The text stays empty when nothing was thrown, so this also catches an archive that was
        // opened against expectation.
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty())
            TARVO_COMPARE_EQ(error, message);
        // No temporary folder is left behind, whatever happened.
        TARVO_COMPARE_EQ(leftovers(temp.path()), QStringList());
    }

    void cbrOpensThroughTheChannel()
    {
        QTemporaryDir temp;
        const QByteArray second = pngPage(30, 40, Qt::blue);
        // The pages are stored in reverse, p02 before p01, so index 1 gives the blue page only if
        // the names were sorted after unpacking.
        const QByteArray bytes =
            writeArchive({{"Vol/p02.png", second}, {"Vol/p01.png", pngPage()}, {"Vol/info.txt", "x"}}, WriteFormat::sevenZip);
        const ComicBook book = extractComicBook(bytes, "cbr", libarchiveChannel(temp.path()));
        TARVO_COMPARE_EQ(pageNames(book), (QStringList{"Vol/p01.png", "Vol/p02.png"}));
        TARVO_COMPARE_EQ(book.readPage(1), second);
        // The book is still alive here and its folder is already gone: the pages are held in
        // memory and do not depend on files on disk.
        TARVO_COMPARE_EQ(leftovers(temp.path()), QStringList());
        // Without a channel the same comic is refused.
        QVERIFY_THROWS_EXCEPTION(UnsupportedComicError, extractComicBook(bytes, "cbr", {{}, temp.path()}));
    }

    // A 7z comic: its pages unpacked through the channel in name order,
    // folders and other files aside; one without pages has none; without
    // a channel it is refused with the catalogue's sentence. No temporary
    // folder stays behind.
    void cb7OpensThroughTheChannel()
    {
        QTemporaryDir temp;
        const QByteArray second = pngPage(30, 40, Qt::blue);
        const QByteArray bytes = writeArchive({{"Issue 1/", {}, ArchiveItem::folder},
                                               {"Issue 1/p02.png", second},
                                               {"Issue 1/P01.jpg", pngPage()},
                                               {"ComicInfo.xml", "<x/>"}},
                                              WriteFormat::sevenZip);
        const ComicBook book = extractComicBook(bytes, "cb7", libarchiveChannel(temp.path()));
        TARVO_COMPARE_EQ(pageNames(book), (QStringList{"Issue 1/P01.jpg", "Issue 1/p02.png"}));
        TARVO_COMPARE_EQ(book.readPage(1), second);
        TARVO_COMPARE_EQ(leftovers(temp.path()), QStringList());

        // No pictures in a 7z comic means zero pages and no exception, unlike the same archive
        // opened as cbr.
        const ComicBook empty = extractComicBook(writeArchive({{"a.txt", "x"}}, WriteFormat::sevenZip), "cb7",
                                                 libarchiveChannel(temp.path()));
        QCOMPARE(empty.pageCount(), 0);

        QString error;
        try {
            // The same bytes that opened above, now with an empty channel, so the missing channel
            // is the sole cause. Only UnsupportedComicError is caught; another type would leave
            // the function and fail the test.
            extractComicBook(bytes, "cb7", {{}, temp.path()});
        } catch (const UnsupportedComicError &e) {
            error = QString::fromUtf8(e.what());
        }
        TARVO_COMPARE_EQ(error, QStringLiteral("CB7 extraction is not available on this platform."));
        TARVO_COMPARE_EQ(leftovers(temp.path()), QStringList());
    }

    void extractionWritesNothingOutside_data()
    {
        QTest::addColumn<QList<ArchiveItem>>("items");
        // The good entry comes first and may already be unpacked when the bad one is met, which is
        // why the check below allows ok.jpg in the target folder.
        QTest::newRow("parent segment") << QList<ArchiveItem>{{"ok.jpg", pngPage()}, {"../x.jpg", pngPage()}};
        // Starts inside the target but climbs out: "a", back to the target, then one level above
        // it. A check for a leading ".." alone would miss it.
        QTest::newRow("nested parent") << QList<ArchiveItem>{{"a/../../x.jpg", pngPage()}};
        QTest::newRow("absolute path") << QList<ArchiveItem>{{"/tmp/x.jpg", pngPage()}};
        QTest::newRow("a link") << QList<ArchiveItem>{{"x.jpg", {}, ArchiveItem::symlink, "../outside.jpg"}};
    }
    void extractionWritesNothingOutside()
    {
        QFETCH(QList<ArchiveItem>, items);
        QTemporaryDir sandbox;
        const QString archivePath = sandbox.filePath("archive.7z");
        QFile file(archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(writeArchive(items, WriteFormat::sevenZip));
        file.close();
        // The target lies two levels down, so that a path climbing out of it, such as "../x.jpg",
        // would land in "deep", still inside the sandbox. There it can be seen by the checks and
        // is removed with the directory.
        const QString out = sandbox.filePath("deep/out");
        QVERIFY(QDir().mkpath(out));
        QVERIFY_THROWS_EXCEPTION(archive::ArchiveError, archive::extract7z(archivePath, out));
        // The sandbox must hold just what the test put there, and "deep" nothing but the target.
        // These two lists would show a file that had climbed out by one or two levels.
        TARVO_COMPARE_EQ(leftovers(sandbox.path()), (QStringList{"archive.7z", "deep"}));
        TARVO_COMPARE_EQ(leftovers(sandbox.filePath("deep")), QStringList{"out"});
        for (const QString &name : leftovers(out))
            QVERIFY2(name == u"ok.jpg", qPrintable(name));
        QVERIFY(!QFile::exists("/tmp/x.jpg"));
    }

    void extractionCapsBytes()
    {
        QTemporaryDir sandbox;
        const QString archivePath = sandbox.filePath("archive.7z");
        QFile file(archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(writeArchive({{"big.jpg", QByteArray(200000, 'a')}}, WriteFormat::sevenZip));
        file.close();
        archive::Limits limits;
        // Half of the entry's 200000 bytes. The entry has to be refused, and the last check makes
        // sure that no first part of it is left on disk either.
        limits.maxEntryBytes = 100000;
        QVERIFY_THROWS_EXCEPTION(archive::ArchiveError, archive::extract7z(archivePath, sandbox.path(), limits));
        QVERIFY(!QFile::exists(sandbox.filePath("big.jpg")));
    }

    void pageCache()
    {
        QList<ComicBook::Page> pages;
        // Thirty pages, 0 to 29, each holding its own number as text, so that bytesAt(12) must
        // give "12" and a shifted index would show.
        for (int i = 0; i < 30; ++i)
            pages.append({QStringLiteral("p%1").arg(i), 1, -1, QByteArray::number(i)});
        ComicPageCache cache(std::make_shared<const ComicBook>(ComicBook::fromPages(pages)));
        cache.primeAround(10);
        // Priming loads the page and three on either side: 10 gives 7 to 13. Repeating it for the
        // same page must change nothing.
        TARVO_COMPARE_EQ(cache.cachedPages(), (QList<int>{7, 8, 9, 10, 11, 12, 13}));
        cache.primeAround(10);
        TARVO_COMPARE_EQ(cache.cachedPages(), (QList<int>{7, 8, 9, 10, 11, 12, 13}));
        // Outside the book: none, the cache unchanged.
        QVERIFY(!cache.bytesAt(-1));
        // 30 is the first index past the end. A refused read must not trim either, or a stray
        // index would empty the cache around the current page.
        QVERIFY(!cache.bytesAt(30));
        TARVO_COMPARE_EQ(cache.cachedPages(), (QList<int>{7, 8, 9, 10, 11, 12, 13}));
        TARVO_COMPARE_EQ(cache.bytesAt(12).value_or(QByteArray()), QByteArray("12"));
        // A read trims around the page read.
        cache.bytesAt(20);
        // The pages held before lay between 7 and 13, the nearest of them seven pages away, so
        // they are dropped. A read does not load neighbours; that is left to primeAround.
        TARVO_COMPARE_EQ(cache.cachedPages(), (QList<int>{20}));
    }

    // Pages are refused on their declared sizes before any is read: one
    // over 64 MiB, or all over 512 MiB together (a few hundred KB of zeros
    // on the wire).
    void declaredSizesOverTheLimitsAreRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<int>("limit");
        QTest::newRow("one page over 64 MiB") << 1 << 70 << int(ComicTooLargeError::Limit::entry);
        // Every page is 60 MiB and so within the limit for one entry, but nine make 540 MiB, over
        // 512. The row can therefore fail on the total alone.
        QTest::newRow("nine pages over 512 MiB") << 9 << 60 << int(ComicTooLargeError::Limit::total);
    }

    void declaredSizesOverTheLimitsAreRefused()
    {
        QFETCH(int, count);
        QFETCH(int, megabytes);
        QFETCH(int, limit);
        const QByteArray zeros(megabytes * 1024 * 1024, '\0');
        QList<ArchiveItem> items;
        for (int i = 0; i < count; ++i)
            items.append({QStringLiteral("page%1.png").arg(i), zeros});
        const QByteArray zip = writeArchive(items, WriteFormat::zip);
        // Zeros compress so well that the archive stays under 8 MiB. The refusal must thus come
        // from the sizes after unpacking, not from the size of the file.
        QVERIFY(zip.size() < 8 * 1024 * 1024);
        try {
            extractComicBook(zip, QStringLiteral("cbz"), {});
            // Reached only if the oversized comic was opened; without it the test would pass with
            // no check made.
            QFAIL("the comic was opened");
        } catch (const ComicTooLargeError &error) {
            QCOMPARE(int(error.limit()), limit);
            // std::current_exception() gives the exception being handled, so this has to be called
            // inside the catch block.
            const BookOpenFailure told
                = describeBookOpenFailure(std::current_exception(), QStringLiteral("cbz"), currentAppLocalizations());
            QCOMPARE(told.kind, BookOpenFailure::Kind::tooLarge);
            // Another program is not offered for a comic that is too large, and the sentence must
            // name the limit that was hit: 64 MB for one page, 512 MB for the total.
            QVERIFY(!told.offerElsewhere());
            QVERIFY2(told.sentence.contains(limit == int(ComicTooLargeError::Limit::entry) ? QLatin1String("64 MB")
                                                                                           : QLatin1String("512 MB")),
                     qPrintable(told.sentence));
        }
    }

    // The cache keeps what it holds within its byte budget, dropping the
    // pages farthest from the one last read; that one always stays.
    void pageCacheIsBoundedByBytes()
    {
        QList<ComicBook::Page> pages;
        // Twelve pages of 10 MiB against a budget of 25 MiB: two fit with 20 MiB, a third would
        // make 30. The cache must therefore drop pages from the third read on.
        const int pageBytes = 10 * 1024 * 1024;
        for (int i = 0; i < 12; ++i)
            pages.append({QStringLiteral("p%1").arg(i), pageBytes, -1, QByteArray(pageBytes, char('a' + i))});
        ComicPageCache cache(std::make_shared<const ComicBook>(ComicBook::fromPages(pages)), 25 * 1024 * 1024);
        for (int i = 0; i < 12; ++i) {
            QVERIFY(cache.bytesAt(i));
            // Checked after every read, not just at the end, so that going over the budget for a
            // while is noticed too. The page just read must be among those kept.
            QVERIFY(cache.cachedBytes() <= 25 * 1024 * 1024);
            QVERIFY(cache.cachedPages().contains(i));
        }
        // Three pages on either side would be seven, or 70 MiB. The byte budget outranks that
        // window, and the page in the middle has to survive the trimming.
        cache.primeAround(6);
        QVERIFY(cache.cachedBytes() <= 25 * 1024 * 1024);
        QVERIFY(cache.cachedPages().contains(6));
        // A page larger than the whole budget is still shown.
        ComicPageCache tight(std::make_shared<const ComicBook>(ComicBook::fromPages(pages)), 1024);
        TARVO_COMPARE_EQ(tight.bytesAt(3).value_or(QByteArray()).size(), qsizetype(pageBytes));
        // The budget is 1024 bytes and the page 10 MiB: the page last read stays although it alone
        // exceeds the budget, and nothing else is kept beside it.
        TARVO_COMPARE_EQ(tight.cachedPages(), (QList<int>{3}));
    }

    // What the reader says of a book it could not open, and whether it
    // offers another program: only for a format it cannot show.
    void openFailuresInWords_data()
    {
        // Names the way the failure is produced in the test below, not a file extension, though
        // for cb7, cbr and cbx the two are the same.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        // For damaged files the reader's own sentence replaces the exception's text, and no other
        // program is offered. The rows for unsupported comics instead keep the exception's text
        // after a fixed beginning, and do offer one.
        QTest::newRow("a broken zip") << "zip" << "This book's file is damaged and cannot be opened." << false;
        QTest::newRow("a broken epub") << "epub" << "This book's file is damaged and cannot be opened." << false;
        QTest::newRow("a broken kindle book") << "kindle" << "This book's file is damaged and cannot be opened." << false;
        QTest::newRow("no pages") << "empty" << "This book's file is damaged and cannot be opened." << false;
        QTest::newRow("a 7z comic without the channel")
            << "cb7" << "Failed to open in-app reader: CB7 extraction is not available on this platform." << true;
        QTest::newRow("a RAR comic no extractor reads")
            << "cbr" << "Failed to open in-app reader: CBR extraction plugin is not available on this platform." << true;
        QTest::newRow("another extension")
            << "cbx" << "Failed to open in-app reader: Unsupported comic archive format: .cbx" << true;
        QTest::newRow("an encrypted kindle book")
            << "drm" << "This book is protected by copy protection (DRM), which the reader cannot open." << true;
    }

    void openFailuresInWords()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, offered);
        // Used as it is by the "zip" and "empty" kinds; the others set their own before they fail,
        // because the description is given the extension along with the exception.
        QString extension = QStringLiteral("cbz");
        std::exception_ptr failure;
        try {
            if (kind == u"zip") {
                QByteArray zip = writeArchive({{QStringLiteral("a.png"), QByteArray(4096, 'x')}}, WriteFormat::zip);
                // Garbles the middle and keeps 40 bytes at both ends. The local header of 30 bytes
                // with its 5-byte name and the closing 22-byte record stay readable, so the file
                // still looks like a ZIP. XOR with a value other than zero changes every byte it
                // touches.
                for (int i = 40; i < zip.size() - 40; ++i)
                    zip[i] = char(zip[i] ^ 0x5a);
                // The damage may show when the comic is opened or only when its first entry is
                // unpacked. Both steps are inside the try, so either one supplies the failure.
                const ComicBook book = extractComicBook(zip, extension, {});
                (void)archive::readMemoryEntry(zip, archive::MemoryFormat::zip, 0);
            } else if (kind == u"epub") {
                extension = QStringLiteral("epub");
                // Thrown directly, without a broken file: what is tested here is how the exception
                // is put into words, not how it comes about. The other direct throws below do the
                // same.
                throw kindle::EpubError("ZIP decompression failed (-5)");
            } else if (kind == u"kindle") {
                extension = QStringLiteral("mobi");
                throw kindle::PdbException(QStringLiteral("not a Palm database"));
            } else if (kind == u"empty") {
                throw EmptyComicError("No image pages found inside .cbz archive.");
            } else if (kind == u"cb7" || kind == u"cbr" || kind == u"cbx") {
                extension = kind;
                // The channel is empty, so cb7 and cbr are refused for lack of an extractor, and
                // cbx because its extension is unknown. The two bytes of content play no part.
                extractComicBook(QByteArray("7z"), extension, {});
            } else {
                extension = QStringLiteral("azw3");
                // A Kindle failure too, but one that tells of encryption: it must be described as
                // copy protection and offer another program, unlike the damaged Kindle file above.
                throw kindle::HeaderException(QStringLiteral("cannot decompress encrypted MOBI (encryption=2)"));
            }
            QFAIL("nothing failed");
        } catch (...) {
            // Keeps the exception alive beyond the catch block, so that one set of checks below
            // can serve all kinds.
            failure = std::current_exception();
        }
        const BookOpenFailure told = describeBookOpenFailure(failure, extension, currentAppLocalizations());
        QCOMPARE(told.sentence, text);
        QCOMPARE(told.offerElsewhere(), offered);
    }
};

TARVO_TEST_MAIN(ComicArchivesTest)
#include "test_comic_archives.moc"
