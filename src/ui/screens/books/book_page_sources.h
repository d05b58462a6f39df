#pragma once

// The pictures of the open fixed-layout books (PDF pages, comic pages),
// drawn off the UI thread for the image provider "bookpages": an address
// "image://bookpages/<source id>/<page>/<invert 0|1>" with the requested
// size as the width to draw at. Sources are added by the reader while a
// book is open and removed when it closes.

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QSizeF>
#include <QThreadPool>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <stop_token>

class QPdfDocument;
class QTemporaryFile;

namespace tarvo {

class ComicPageCache;

class BookPageSource {
public:
    virtual ~BookPageSource() = default;
    // The page drawn to the width (0: its own), colours inverted when asked;
    // a null image when it cannot be drawn.
    virtual QImage render(int page, int width, bool invert) = 0;
    // Whether the source draws one page at a time (one document behind one
    // lock): the provider then draws its pages one after another, of those
    // asked for the one nearest the reader's page first.
    virtual bool drawsOnePageAtATime() const { return false; }
    // The page the reader is on (from 1).
    void setFocusPage(int page) { m_focusPage = page; }
    int focusPage() const { return m_focusPage; }

private:
    std::atomic<int> m_focusPage{1};
};

struct PdfOutlineEntry {
    int depth = 0;
    int page = 1; // from 1
    QString title;
    bool operator==(const PdfOutlineEntry &) const = default;
};

// Where a searched text stands on a PDF page: the page (from 1) and the
// outline of each line of the match, as shares of the page's width and height.
struct PdfTextMatch {
    int page = 1;
    QList<QRectF> rects;
    bool operator==(const PdfTextMatch &) const = default;
};

// A PDF held in memory: opened once, pages drawn (annotations included) into
// a cache of at most 100 MiB of pictures, least recently used out first.
class PdfPageSource final : public BookPageSource {
public:
    // Blocks: call it on a worker. Throws std::runtime_error when the
    // document cannot be opened.
    static std::shared_ptr<PdfPageSource> open(const QByteArray &bytes);
    ~PdfPageSource() override;

    int pageCount() const { return m_pageCount; }
    // The first page's size in points: what most documents have throughout.
    QSizeF firstPagePoints() const { return m_firstPagePoints; }
    // Each page's size in points, in page order. Blocks, and long: each page
    // is read for it (call it on a worker); a page to be drawn goes first.
    QList<QSizeF> readPagePoints();
    const QList<PdfOutlineEntry> &outline() const { return m_outline; }
    QImage render(int page, int width, bool invert) override;
    bool drawsOnePageAtATime() const override { return true; }
    qint64 cachedBytes() const;
    // Every place the text occurs, in page order, case not minded; none for
    // a blank text. Blocks (call it on a worker); pages are drawn between
    // the pages searched, and a search whose stop was requested ends before
    // its next page with what it found so far.
    QList<PdfTextMatch> search(const QString &text, std::stop_token stop = {});

    static constexpr qint64 kCacheBytes = 100LL * 1024 * 1024;

private:
    PdfPageSource() = default;
    // Holding the lock between the pages read by a long job: waits while a
    // page is to be drawn.
    void giveWayToDraws();

    mutable QMutex m_mutex;
    std::atomic<int> m_drawsWaiting{0};
    QWaitCondition m_drawn;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QPdfDocument> m_document;
    int m_pageCount = 0;
    QSizeF m_firstPagePoints;
    QList<PdfOutlineEntry> m_outline;
    QCache<QString, QImage> m_cache{int(kCacheBytes / 1024)}; // cost in KiB
};

// A comic's pages through its page cache, decoded to the width asked (at
// most 2048 pixels) under an allocation limit.
class ComicPageSource final : public BookPageSource {
public:
    explicit ComicPageSource(std::shared_ptr<ComicPageCache> cache);
    QImage render(int page, int width, bool invert) override;
    ComicPageCache &cache() const { return *m_cache; }

private:
    std::shared_ptr<ComicPageCache> m_cache;
};

// The workers of the reader's pages and of the long jobs that wait for a
// document's lock (a PDF's search and its page sizes). Never the process-wide
// pool: Qt draws and converts large pictures in segments on that pool's
// threads, so a job waiting there for the lock of a drawing that waits for
// those threads stopped both (and the window's renderer with them) on a
// two-core machine.
QThreadPool &bookPageWorkers();

// Flattens a PDF outline: each node before its children, children one level
// deeper whether or not their parent has a page.
struct PdfOutlineNode {
    QString title;
    int page = 0; // from 1; 0 or less: no destination
    QList<PdfOutlineNode> children;
};
QList<PdfOutlineEntry> flattenPdfOutline(const QList<PdfOutlineNode> &nodes, int depth = 0);

// Decodes picture bytes scaled to a width (keeping the aspect ratio).
QImage decodePicture(const QByteArray &bytes, int width);

class BookPageSources {
public:
    BookPageSources() = default;
    ~BookPageSources();
    BookPageSources(const BookPageSources &) = delete;
    BookPageSources &operator=(const BookPageSources &) = delete;
    QString add(std::shared_ptr<BookPageSource> source);
    void remove(const QString &id);
    std::shared_ptr<BookPageSource> find(const QString &id) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<BookPageSource>> m_sources;
    quint64 m_next = 0;
};

class PageDrawQueue;

class BookPageImageProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char *kName = "bookpages";
    explicit BookPageImageProvider(std::shared_ptr<BookPageSources> sources);
    ~BookPageImageProvider() override;
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    std::shared_ptr<BookPageSources> m_sources;
    std::shared_ptr<PageDrawQueue> m_queue;
};

} // namespace tarvo
