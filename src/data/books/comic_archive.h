#pragma once

// A comic's pages from its archive. ZIP (cbz, zip) and TAR (cbt) archives
// stay in memory as downloaded and each page is decompressed when it is
// first read; RAR (cbr) comics are unpacked through the 7z extraction
// channel into a temporary folder, read whole and the folder removed; 7z
// (cb7) comics are refused on this platform. Pages are the entries whose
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
#include <stdexcept>

namespace tarvo {

// A comic format this platform cannot open (its message is shown).
class UnsupportedComicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
// side of it. Safe to use from several threads.
class ComicPageCache {
public:
    explicit ComicPageCache(std::shared_ptr<const ComicBook> book);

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
    void trimLocked(int centre);

    std::shared_ptr<const ComicBook> m_book;
    mutable QMutex m_mutex;
    QHash<int, QByteArray> m_pages;
};

} // namespace tarvo
