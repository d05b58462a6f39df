#pragma once

// A comic's pages from its archive. ZIP (cbz, zip) and TAR (cbt) archives
// stay in memory as downloaded and each page is decompressed when it is
// first read; RAR (cbr) and 7z (cb7) comics are unpacked through the 7z
// extraction channel into a temporary folder, read whole and the folder
// removed (without a channel they are refused). Pages are the entries whose
// lower-cased name ends in .jpg, .jpeg, .png, .webp or .gif, ordered by that
// lower-cased name code unit by code unit (page10 before page2).
//
// The extraction blocks: run it on a worker. A ComicBook is immutable and
// may be read from any thread.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <exception>
#include <stdexcept>

namespace tarvo {

// A comic format this platform cannot open (its message is shown).
class UnsupportedComicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A comic whose pages declare more than the reader unpacks: one page over
// kMaxComicEntryBytes, or all of them together over kMaxComicTotalBytes
// (the same limits as an EPUB's). Refused before any page is read.
class ComicTooLargeError : public std::runtime_error {
public:
    enum class Limit { entry, total };
    ComicTooLargeError(Limit limit, qint64 limitBytes);
    Limit limit() const { return m_limit; }
    qint64 limitBytes() const { return m_limitBytes; }

private:
    Limit m_limit;
    qint64 m_limitBytes;
};

// An archive with no image pages in it.
class EmptyComicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr qint64 kMaxComicEntryBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxComicTotalBytes = 512LL * 1024 * 1024;

class ComicBook {
public:
    struct Page {
        QString name;
        qint64 size = 0;
        int archiveIndex = -1; // in-memory archives: the entry's header position
        QByteArray bytes;      // unpacked archives: the content
    };
    enum class Source { none, zip, tar };

    ComicBook() = default;
    int pageCount() const { return int(m_pages.size()); }
    const QList<Page> &pages() const { return m_pages; }
    QString pageName(int index) const;
    // The content of page index; empty bytes for an index outside the book
    // or an entry that cannot be read.
    QByteArray readPage(int index) const;

    static ComicBook fromMemoryArchive(QByteArray bytes, Source source);
    static ComicBook fromPages(QList<Page> pages);

private:
    QByteArray m_archive;
    Source m_source = Source::none;
    QList<Page> m_pages;
};

bool isComicImageFileName(const QString &name);

// How an archive is extracted into a folder (the 7z channel); absent: no
// native extractor answers. Throws on failure.
using SevenZipChannel = std::function<void(const QString &archivePath, const QString &destinationPath)>;

struct ComicExtraction {
    SevenZipChannel sevenZip;
    QString tempRoot; // empty: the system's temporary folder
};

// The pages of the archive for a lower-case extension (cbz, zip, cbt, cbr,
// cb7). Throws UnsupportedComicError, or the archive reader's error.
ComicBook extractComicBook(QByteArray bytes, const QString &extension, const ComicExtraction &extraction);

// The pages read recently, around the page last read: at most 3 on either
// side of it, and together at most `byteBudget` bytes (the pages farthest
// from the one last read go first; that one always stays). Safe to use from
// several threads.
class ComicPageCache {
public:
    static constexpr qint64 kDefaultByteBudget = 96LL * 1024 * 1024;
    explicit ComicPageCache(std::shared_ptr<const ComicBook> book, qint64 byteBudget = kDefaultByteBudget);
    qint64 cachedBytes() const;

    // The page's bytes (read and cached when not yet), or none outside the book.
    std::optional<QByteArray> bytesAt(int index);
    // Reads the pages index-3 … index+3 in ascending order, then trims
    // around index.
    void primeAround(int index);
    void trim(int centre);
    QList<int> cachedPages() const;
    int pageCount() const { return m_book->pageCount(); }
    const ComicBook &book() const { return *m_book; }

private:
    std::optional<QByteArray> fetch(int index, int centre);
    void trimLocked(int centre);

    std::shared_ptr<const ComicBook> m_book;
    qint64 m_byteBudget;
    mutable QMutex m_mutex;
    QHash<int, QByteArray> m_pages;
};

} // namespace tarvo

namespace tarvo {

class AppLocalizations;

// What the reader tells of a book it could not open: a damaged file, a
// format (or protection) it cannot show, one larger than it unpacks, or any
// other failure (the download, the server) in describeError's words.
struct BookOpenFailure {
    enum class Kind { damaged, unsupported, tooLarge, other };
    Kind kind = Kind::other;
    QString sentence;
    // Only a format the reader cannot show is handed to another program.
    bool offerElsewhere() const { return kind == Kind::unsupported; }
};
BookOpenFailure describeBookOpenFailure(std::exception_ptr failure, const QString &extension,
                                        const AppLocalizations &l10n);

} // namespace tarvo
