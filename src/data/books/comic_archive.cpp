/*
 * Opens a downloaded comic, hands out its pages and words the failures of opening a book.
 * extractComicBook chooses the way by extension: ZIP and TAR bytes stay in the ComicBook and are
 * only listed, while RAR and 7z go through an UnpackFolder and come back as pages with their bytes
 * loaded. Both ways check the declared sizes before page content is read. ComicPageCache reads
 * through ComicBook::readPage and guards its map of pages with one mutex. describeBookOpenFailure
 * sorts a caught exception by its type.
 */
#include "data/books/comic_archive.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <kindle_unpack/book_document_service.h>
#include <kindle_unpack/errors.h>

#include <archive_extract/archive_extract.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcComicArchive, "tarvotv.books.comics")

namespace {

// The declared sizes, before anything is unpacked.
void checkDeclaredSizes(const QList<ComicBook::Page> &pages)
{
    // Both limits are inclusive: eight pages of 64 MiB make exactly 512 MiB and pass, and a ninth
    // page of one byte throws.
    qint64 total = 0;
    for (const ComicBook::Page &page : pages) {
        if (page.size > kMaxComicEntryBytes)
            throw ComicTooLargeError(ComicTooLargeError::Limit::entry, kMaxComicEntryBytes);
        total += page.size;
        if (total > kMaxComicTotalBytes)
            throw ComicTooLargeError(ComicTooLargeError::Limit::total, kMaxComicTotalBytes);
    }
}

// Passed along with each page read from memory, with the same byte limits as the declared sizes
// above.
const archive::Limits kComicLimits{20000, kMaxComicEntryBytes, kMaxComicTotalBytes};


void sortPages(QList<ComicBook::Page> &pages)
{
    // Stable, so names that differ only in case, such as Page1.jpg and page1.jpg, keep the
    // archive's order.
    std::stable_sort(pages.begin(), pages.end(), [](const ComicBook::Page &a, const ComicBook::Page &b) {
        return a.name.toLower() < b.name.toLower();
    });
}

// Every regular file below the folder (links not followed), as pages
// ordered by full path.
QList<ComicBook::Page> readExtractedFolder(const QString &folder)
{
    QList<std::pair<QString, QString>> files; // full path, relative name
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A link could lead to a file outside the unpack folder, so links are left out by the
        // iterator's filter and again here.
        if (info.isSymLink() || !info.isFile() || !isComicImageFileName(path))
            continue;
        // With the folder /x/out, the path /x/out/a/1.jpg leaves /a/1.jpg and then a/1.jpg.
        QString name = path.mid(folder.size());
        while (name.startsWith(u'/'))
            name.remove(0, 1);
        files.append({path, name.replace(u'\\', u'/')});
    }
    // ComicBook::fromPages keeps the order it is given, so the page order of an unpacked comic is
    // settled here.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto &a, const auto &b) { return a.first.toLower() < b.first.toLower(); });
    // A first pass takes the sizes from the file system alone, so a comic over the limits is
    // refused before its files are loaded into memory.
    QList<ComicBook::Page> declared;
    for (const auto &[path, name] : files)
        declared.append({name, QFileInfo(path).size(), -1, {}});
    checkDeclaredSizes(declared);
    QList<ComicBook::Page> pages;
    for (const auto &[path, name] : files) {
        QFile file(path);
        // A file that cannot be opened is left out, and the pages after it move up by one index.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        pages.append({name, bytes.size(), -1, bytes});
    }
    return pages;
}

// A temporary folder holding the archive's bytes as `archiveName` and an
// empty "out" folder to unpack into; removed with the object.
struct UnpackFolder {
    // Built first: if a later step of the constructor throws, this finished member is still
    // destroyed and removes the folder.
    QTemporaryDir folder;
    QString archivePath;
    QString out;

    UnpackFolder(const QByteArray &bytes, const ComicExtraction &extraction, const QString &prefix,
                 const QString &archiveName)
        : folder((extraction.tempRoot.isEmpty() ? QDir::tempPath() : extraction.tempRoot) + u'/' + prefix
                 + QStringLiteral("XXXXXX"))
    {
        if (!folder.isValid())
            throw std::runtime_error("Could not create a temporary folder for the comic");
        archivePath = folder.path() + u'/' + archiveName;
        out = folder.path() + QStringLiteral("/out");
        // QSaveFile puts the file under its final name only on commit, so a write that fails
        // halfway leaves no partial archive there.
        QSaveFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error("Could not write the comic archive");
        if (!QDir().mkpath(out))
            throw std::runtime_error("Could not create a temporary folder for the comic");
    }
};

// A missing channel, a failed extraction and a result without pages all end in the same
// UnsupportedComicError; the cause of a failed extraction goes to the log only.
ComicBook extractCbr(const QByteArray &bytes, const ComicExtraction &extraction)
{
    UnpackFolder unpack(bytes, extraction, QStringLiteral("velkora_cbr_"), QStringLiteral("archive.cbr"));
    if (extraction.sevenZip) {
        try {
            extraction.sevenZip(unpack.archivePath, unpack.out);
            QList<ComicBook::Page> pages = readExtractedFolder(unpack.out);
            if (!pages.isEmpty())
                return ComicBook::fromPages(std::move(pages));
        } catch (const std::exception &error) {
            qCInfo(lcComicArchive) << "the 7z channel could not read the RAR comic:" << error.what();
        }
    }
    throw UnsupportedComicError(currentAppLocalizations().cbrExtractionPluginUnavailable().toStdString());
}

// A 7z comic, unpacked through the 7z channel and read whole; the archive
// reader's refusal passes through. An archive without pages gives a book
// without pages.
ComicBook extractCb7(const QByteArray &bytes, const ComicExtraction &extraction)
{
    if (!extraction.sevenZip)
        throw UnsupportedComicError(currentAppLocalizations().cb7ExtractionUnavailable().toStdString());
    UnpackFolder unpack(bytes, extraction, QStringLiteral("velkora_cb7_"), QStringLiteral("archive.cb7"));
    extraction.sevenZip(unpack.archivePath, unpack.out);
    // The pages carry their bytes, so they outlive the folder, which goes when `unpack` is
    // destroyed on return.
    return ComicBook::fromPages(readExtractedFolder(unpack.out));
}

} // namespace

// Only the ending counts: "Cover.JPG" is a page, "page.jpg.txt" is not.
bool isComicImageFileName(const QString &name)
{
    const QString lower = name.toLower();
    for (const char *suffix : {".jpg", ".jpeg", ".png", ".webp", ".gif"}) {
        if (lower.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

QString ComicBook::pageName(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).name : QString();
}

QByteArray ComicBook::readPage(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return {};
    const Page &page = m_pages.at(index);
    // Pages from fromPages already hold their content; for the other sources `bytes` is empty and
    // the entry is decompressed on each call, as nothing is kept here.
    if (m_source == Source::none)
        return page.bytes;
    try {
        return archive::readMemoryEntry(m_archive, m_source == Source::zip ? archive::MemoryFormat::zip
                                                                            : archive::MemoryFormat::tar,
                                        page.archiveIndex, kComicLimits);
    } catch (const archive::ArchiveError &error) {
        // One broken entry costs only its own page. Exceptions other than ArchiveError still reach
        // the caller.
        qCWarning(lcComicArchive) << "page" << index << "could not be read:" << error.what();
        return {};
    }
}

// describeBookOpenFailure builds its sentence from limit() and limitBytes(), not from this text.
ComicTooLargeError::ComicTooLargeError(Limit limit, qint64 limitBytes)
    : std::runtime_error(limit == Limit::entry ? "a comic page declares more than the reader unpacks"
                                               : "the comic's pages declare more than the reader unpacks"),
      m_limit(limit), m_limitBytes(limitBytes)
{
}


// `source` must be zip or tar: with none, readPage would return the pages' own `bytes`, which stay
// empty here.
ComicBook ComicBook::fromMemoryArchive(QByteArray bytes, Source source)
{
    ComicBook book;
    const auto format = source == Source::tar ? archive::MemoryFormat::tar : archive::MemoryFormat::zip;
    for (const archive::MemoryEntry &entry : archive::listMemoryArchive(bytes, format)) {
        // The entry's index is kept because sorting moves the pages away from their places in the
        // archive, and readPage finds the entry by it.
        if (isComicImageFileName(entry.name))
            book.m_pages.append({entry.name, entry.size, entry.index, {}});
    }
    checkDeclaredSizes(book.m_pages);
    sortPages(book.m_pages);
    // Moved only now, since the listing above reads from these bytes.
    book.m_archive = std::move(bytes);
    book.m_source = source;
    return book;
}

// Takes the pages as they are, without sorting or checking sizes; readExtractedFolder has done
// both.
ComicBook ComicBook::fromPages(QList<Page> pages)
{
    ComicBook book;
    book.m_pages = std::move(pages);
    return book;
}

// A ZIP, TAR or 7z archive without images gives a book of no pages and no error, so callers have
// to look at pageCount().
ComicBook extractComicBook(QByteArray bytes, const QString &extension, const ComicExtraction &extraction)
{
    if (extension == u"cbz" || extension == u"zip")
        return ComicBook::fromMemoryArchive(std::move(bytes), ComicBook::Source::zip);
    if (extension == u"cbt")
        return ComicBook::fromMemoryArchive(std::move(bytes), ComicBook::Source::tar);
    if (extension == u"cbr")
        return extractCbr(bytes, extraction);
    if (extension == u"cb7")
        return extractCb7(bytes, extraction);
    throw UnsupportedComicError(currentAppLocalizations().unsupportedComicArchiveFormat(extension).toStdString());
}

// A null book is replaced by an empty one, so m_book can be dereferenced everywhere without a
// test.
ComicPageCache::ComicPageCache(std::shared_ptr<const ComicBook> book, qint64 byteBudget)
    : m_book(book ? std::move(book) : std::make_shared<const ComicBook>()), m_byteBudget(byteBudget)
{
}

qint64 ComicPageCache::cachedBytes() const
{
    const QMutexLocker lock(&m_mutex);
    qint64 bytes = 0;
    for (const QByteArray &page : m_pages)
        bytes += page.size();
    return bytes;
}

std::optional<QByteArray> ComicPageCache::bytesAt(int index) { return fetch(index, index); }

// `centre` is the page the cache is trimmed around, which differs from `index` when neighbours are
// read ahead. The mutex is released while the page is decompressed, so other threads can still get
// cached pages. Two threads missing the same page may both read it; the later insert then replaces
// equal bytes.
std::optional<QByteArray> ComicPageCache::fetch(int index, int centre)
{
    {
        const QMutexLocker lock(&m_mutex);
        // A hit returns without trimming, so the kept range moves only when a page is newly read
        // or trim is called.
        if (const auto it = m_pages.constFind(index); it != m_pages.constEnd())
            return *it;
    }
    if (index < 0 || index >= m_book->pageCount())
        return std::nullopt;
    QByteArray bytes = m_book->readPage(index);
    const QMutexLocker lock(&m_mutex);
    // The empty bytes of an unreadable page are cached too, so it is not tried again while it
    // stays in the range.
    m_pages.insert(index, bytes);
    trimLocked(centre);
    return bytes;
}

// The page itself first, then its neighbours nearest first, each kept
// around it: within the budget the nearest pages are the ones that stay.
void ComicPageCache::primeAround(int index)
{
    fetch(index, index);
    for (int distance = 1; distance <= 3; ++distance) {
        // For index 10 the order is 10, 11, 9, 12, 8, 13, 7. Neighbours outside the book return at
        // once and cache nothing.
        fetch(index + distance, index);
        fetch(index - distance, index);
    }
    // Needed when every page was already cached: no fetch has trimmed then, and pages around an
    // earlier index would stay.
    trim(index);
}

void ComicPageCache::trim(int centre)
{
    const QMutexLocker lock(&m_mutex);
    trimLocked(centre);
}

// The caller must hold m_mutex. It is not recursive, so fetch has to call this and not trim, which
// would lock it a second time.
void ComicPageCache::trimLocked(int centre)
{
    qint64 bytes = 0;
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (std::abs(it.key() - centre) > 3) {
            it = m_pages.erase(it);
        } else {
            bytes += it->size();
            ++it;
        }
    }
    // Over the budget: the farthest pages go first, the centre stays.
    while (bytes > m_byteBudget && m_pages.size() > 1) {
        // With a budget of 96 MiB and seven pages of 20 MiB around page 10, 140 MiB shrink to 100
        // by dropping 7 and 13, then to 80 by dropping 8 or 12. Between equally far pages the hash
        // order decides. The last page stays even when it alone is over the budget.
        auto farthest = m_pages.end();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it.key() != centre
                && (farthest == m_pages.end() || std::abs(it.key() - centre) > std::abs(farthest.key() - centre)))
                farthest = it;
        if (farthest == m_pages.end())
            break;
        bytes -= farthest->size();
        m_pages.erase(farthest);
    }
}

QList<int> ComicPageCache::cachedPages() const
{
    const QMutexLocker lock(&m_mutex);
    // QHash gives its keys in no fixed order, hence the sort.
    QList<int> pages = m_pages.keys();
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace tarvo

namespace tarvo {

BookOpenFailure describeBookOpenFailure(std::exception_ptr failure, const QString &extension,
                                        const AppLocalizations &l10n)
{
    using Kind = BookOpenFailure::Kind;
    // Rethrown only to be sorted by type. The first clause that fits wins, so HeaderException
    // stands ahead of the other kindle clauses to have its message looked at.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ComicTooLargeError &e) {
        // The limits are whole mebibytes, so the division is exact: 64 for one page, 512 for the
        // whole comic.
        const int megabytes = int(e.limitBytes() / (1024 * 1024));
        return {Kind::tooLarge, e.limit() == ComicTooLargeError::Limit::entry ? l10n.bookEntryTooLarge(megabytes)
                                                                               : l10n.bookTooLarge(megabytes)};
    } catch (const UnsupportedComicError &e) {
        // Its message is the catalogue's sentence of what this platform lacks.
        const QString lacks = QString::fromStdString(e.what());
        return {Kind::unsupported,
                lacks.isEmpty() ? l10n.bookFormatNotSupported(extension) : l10n.failedToOpenInAppReader(lacks)};
    } catch (const kindle::HeaderException &e) {
        // Protection is recognised by this word in the message, in lower case. Without it the book
        // counts as damaged, and offerElsewhere() is then false.
        if (e.message().contains(QLatin1String("encrypted")))
            return {Kind::unsupported, l10n.bookEncrypted()};
        return {Kind::damaged, l10n.bookFileDamaged()};
    } catch (const kindle::KindleUnpackException &) {
        return {Kind::damaged, l10n.bookFileDamaged()};
    } catch (const kindle::EpubError &) {
        return {Kind::damaged, l10n.bookFileDamaged()};
    } catch (const kindle::InflateError &) {
        return {Kind::damaged, l10n.bookFileDamaged()};
    } catch (const archive::ArchiveError &) {
        return {Kind::damaged, l10n.bookFileDamaged()};
    } catch (const EmptyComicError &) {
        return {Kind::damaged, l10n.bookFileDamaged()};
    } catch (...) {
        return {Kind::other, l10n.failedToOpenInAppReader(describeError(std::current_exception(), l10n))};
    }
    // Reached only when `failure` is null, since each clause above returns.
    return {Kind::other, l10n.failedToOpenInAppReader(describeError(failure, l10n))};
}

} // namespace tarvo
