#pragma once

// The bytes of an EPUB archive turned into what the book reader shows: a
// table of contents, and one self-contained HTML document per chapter with
// the book's style sheets, the reader's style and every local image (as a
// data URI) inlined. The package files are searched with regular
// expressions, not parsed as XML. The functions of BookDocumentService read
// the archive again at every call; an EpubBook reads it once and builds each
// chapter when it is asked for. The Kindle conversion runs on a worker of its
// own.

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvo::kindle {

struct TocEntry {
    int chapterIndex = 0; // the position in the spine, from 0
    int depth = 0;
    QString title;
    bool operator==(const TocEntry &) const = default;
};

struct BookDocumentStyle {
    QString fontFamilyCss;
    int fontSizePx = 18;
    double lineHeight = 1.5;
    int paddingPx = 16;
    int maxWidthPx = 720;
    bool justify = false;
    bool bold = false;
    std::optional<QString> backgroundCss;
    std::optional<QString> foregroundCss;
    std::optional<QString> linkCss;
    bool operator==(const BookDocumentStyle &) const = default;
};

enum class BookDocumentTheme { light, dark };

// A book that cannot be read: not a ZIP, text that is not UTF-8, a bad
// escape, a missing container or package, no chapter, an archive over its
// limits.
class EpubError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits on what an archive may unpack to (against ZIP bombs).
inline constexpr qint64 kMaxEpubEntryBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxEpubTotalBytes = 512LL * 1024 * 1024;
// An image larger than this is left out of its chapter.
inline constexpr qint64 kMaxInlinedImageBytes = 10'485'760;

// The archive's regular files by name, in archive order (a later entry of a
// name replaces the earlier one's bytes). Directories, links and names that
// are absolute or hold ".." are left out. Throws EpubError.
class EpubArchiveIndex {
public:
    static EpubArchiveIndex read(QByteArrayView zip);
    const QByteArray *find(const QString &name) const;
    const QStringList &names() const { return m_order; }

private:
    QHash<QString, QByteArray> m_entries;
    QStringList m_order;
};

// An EPUB read once: its package, its style sheets and the chapters the
// archive holds (the spine's documents, in spine order). Nothing changes it
// once it is open, so its chapters can be built on several threads at once.
class EpubBook {
public:
    // Throws EpubError for every book extractEpubChapterHtml refuses: each
    // chapter's text is checked here, before any is built.
    static EpubBook open(QByteArrayView epub);
    int chapterCount() const { return int(m_chapters.size()); }
    // The chapter's self-contained document, as extractEpubChapterHtml makes it.
    QString chapterHtml(int index, const BookDocumentStyle &style, BookDocumentTheme theme) const;
    // Never fails: any error gives an empty list.
    QList<TocEntry> tocEntries() const;

private:
    EpubArchiveIndex m_index;
    QString m_bookStyle;   // the package's style sheets, one after another
    QStringList m_chapters; // archive names
};

// Strict percent decoding of UTF-8: none for a bad escape or bad UTF-8.
std::optional<QString> decodeUriComponent(const QString &text);

namespace BookDocumentService {
// Never fails: any error gives an empty list.
QList<TocEntry> extractEpubTocEntries(QByteArrayView epub);
// Throws EpubError.
QStringList extractEpubChapterHtml(QByteArrayView epub, const BookDocumentStyle &style, BookDocumentTheme theme);
// The EPUB bytes of a Kindle book; the converter's errors pass through.
QByteArray convertKindleToEpub(QByteArray book);
// The same on a one-shot worker thread.
QFuture<QByteArray> convertKindleToEpubOnWorker(QByteArray book);

// Parts, for tests.
QString resolveZipPath(const QString &folder, const QString &reference);
std::optional<QString> imageMimeFor(const QString &name);
QString inlineLocalImages(const QString &html, const QString &chapterFolder, const EpubArchiveIndex &index);
} // namespace BookDocumentService

} // namespace tarvo::kindle
