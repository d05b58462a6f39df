/*
 * Draws book pages into images on a pool of worker threads and hands them to Qt Quick's
 * asynchronous image loading. A request id is split into source, page and invert flag; the source
 * is looked up in a table behind a mutex, and a job with a share in it is made together with the
 * response that waits for its signal. Sources that draw one page at a time go through a queue with
 * a lane per source, the others straight to the pool. Once a PDF is open, its document is used
 * under one mutex, and the long page-by-page jobs step aside there for waiting drawings.
 */
#include "ui/screens/books/book_page_sources.h"

#include "data/books/comic_archive.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfSelection>
#include <QRunnable>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThreadPool>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace tarvo {

namespace {

constexpr int kMaxDecodeWidth = 2048;
// In megabytes, as QImageReader counts it: a picture that needs more memory is refused and read as
// a null image.
constexpr int kDecodeAllocationMb = 256;

QList<PdfOutlineNode> outlineNodes(const QPdfBookmarkModel &model, const QModelIndex &parent)
{
    QList<PdfOutlineNode> nodes;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        PdfOutlineNode node;
        node.title = model.data(index, int(QPdfBookmarkModel::Role::Title)).toString();
        // A value of -1 from the model becomes 0 here, which flattenPdfOutline() leaves out as
        // having no destination.
        node.page = model.data(index, int(QPdfBookmarkModel::Role::Page)).toInt() + 1; // the model counts from 0
        node.children = outlineNodes(model, index);
        nodes.append(std::move(node));
    }
    return nodes;
}

// The drawing runs in the pool; the answer goes back to the response by a
// queued signal, so a response the engine dropped meanwhile gets nothing.
class PageJob final : public QObject, public QRunnable {
    Q_OBJECT
public:
    PageJob(std::shared_ptr<BookPageSource> source, int page, int width, bool invert)
        : m_source(std::move(source)), m_page(page), m_width(width), m_invert(invert)
    {
    }
    // An id that names no source still emits, with a null image, so the response finishes with an
    // error text instead of staying open.
    void run() override { emit drawn(m_source ? m_source->render(m_page, m_width, m_invert) : QImage()); }
    const BookPageSource *source() const { return m_source.get(); }
    int page() const { return m_page; }

signals:
    void drawn(const QImage &image);

private:
    // A share in the source: BookPageSources::remove() can drop its own while this job waits or
    // draws, and the document stays until the job is deleted.
    std::shared_ptr<BookPageSource> m_source;
    int m_page;
    int m_width;
    bool m_invert;
};

class PageResponse final : public QQuickImageResponse {
public:
    explicit PageResponse(PageJob *job)
    {
        connect(job, &PageJob::drawn, this, [this](const QImage &image) {
            m_image = image;
            emit finished();
        }, Qt::QueuedConnection);
    }
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override
    {
        return m_image.isNull() ? QStringLiteral("The page could not be drawn") : QString();
    }

private:
    QImage m_image;
};


} // namespace

// The drawings of the sources that draw one page at a time, one per source at
// a time on the reader's workers: of the pages waiting, the one nearest the
// reader's page goes first (the view asks for a page's neighbours with it,
// and Qt's image loader asks for the last one first), and no worker waits for
// a document's lock meanwhile. A source's first page waits for the others the
// view asks for at the same time: they are asked for on one thread in one go,
// so its start is queued behind them there. Drawings never started are
// deleted with the queue.
class PageDrawQueue final : public std::enable_shared_from_this<PageDrawQueue> {
public:
    PageDrawQueue() = default;
    PageDrawQueue(const PageDrawQueue &) = delete;
    PageDrawQueue &operator=(const PageDrawQueue &) = delete;
    // A drawing under way holds a share in the queue through its lambda, so this runs when none is
    // left and needs no lock. Jobs already taken out of a lane are deleted by that lambda.
    ~PageDrawQueue()
    {
        for (const Lane &lane : std::as_const(m_lanes))
            qDeleteAll(lane.waiting);
    }

    // Takes over the job. If pages 5, 4 and 6 are asked for in one go, the first finds the lane
    // idle and queues a start; the other two are only appended, and the start then chooses among
    // all three.
    void add(PageJob *job)
    {
        const BookPageSource *source = job->source();
        bool startSoon = false;
        {
            const QMutexLocker lock(&m_mutex);
            Lane &lane = m_lanes[source];
            lane.waiting.append(job);
            startSoon = !lane.running && !lane.startQueued;
            lane.startQueued = lane.startQueued || startSoon;
        }
        if (!startSoon)
            return;
        // Holds the queue weakly: a start still in the event queue when the provider is gone does
        // nothing and does not keep the queue alive.
        const auto start = [weak = weak_from_this(), source] {
            if (const std::shared_ptr<PageDrawQueue> queue = weak.lock())
                queue->startNext(source, true);
        };
        // Behind the events the asking thread has yet to handle (the other
        // pages of the same request); at once on a thread without events.
        QObject *asking = QAbstractEventDispatcher::instance();
        if (!asking || !QMetaObject::invokeMethod(asking, start, Qt::QueuedConnection))
            start();
    }

private:
    // Lives while its source has drawings waiting, running or about to start. startNext() erases
    // it after that, so closed books leave no entries behind.
    struct Lane {
        QList<PageJob *> waiting;
        bool running = false;
        bool startQueued = false;
    };

    // Starts the source's nearest waiting drawing, after the queued start
    // (queuedStart) or after the drawing before it ended.
    void startNext(const BookPageSource *source, bool queuedStart)
    {
        PageJob *job = nullptr;
        {
            const QMutexLocker lock(&m_mutex);
            const auto it = m_lanes.find(source);
            if (it == m_lanes.end())
                return;
            Lane &lane = *it;
            if (queuedStart)
                lane.startQueued = false;
            else
                lane.running = false;
            if (lane.running)
                return;
            if (lane.waiting.isEmpty()) {
                if (!lane.startQueued)
                    m_lanes.erase(it);
                return;
            }
            // The source is read only at this point, where a waiting job's share keeps it alive.
            // Elsewhere the pointer is a mere key, since the drawing that just ended may have held
            // the last share. Reading the focus this late lets a jump by the reader reorder pages
            // already waiting.
            const int focus = source->focusPage();
            qsizetype best = 0;
            for (qsizetype i = 1; i < lane.waiting.size(); ++i) {
                const int page = lane.waiting[i]->page();
                const int bestPage = lane.waiting[best]->page();
                const int distance = std::abs(page - focus);
                const int bestDistance = std::abs(bestPage - focus);
                // With the focus on 10 and pages 12, 8 and 9 waiting, 9 is taken first (distance
                // 1); 8 and 12 then tie at distance 2 and the lower page wins.
                if (distance < bestDistance || (distance == bestDistance && page < bestPage))
                    best = i;
            }
            job = lane.waiting.takeAt(best);
            lane.running = true;
        }
        job->setAutoDelete(false);
        bookPageWorkers().start([queue = shared_from_this(), job, source] {
            job->run();
            delete job;
            queue->startNext(source, false);
        });
    }

    QMutex m_mutex;
    QHash<const BookPageSource *, Lane> m_lanes;
};

QThreadPool &bookPageWorkers()
{
    // Made on first use and never deleted, so no static destructor meets running jobs at exit;
    // BookPageSources waits for them in its destructor instead.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4); // a drawing and a search each, mostly waiting for one document's lock
        return p;
    }();
    return *pool;
}

BookPageSources::~BookPageSources()
{
    // No page is drawn after the reader's objects are gone (at the end of a
    // run: while the application object still exists).
    bookPageWorkers().waitForDone();
}

std::shared_ptr<PdfPageSource> PdfPageSource::open(const QByteArray &bytes)
{
    // The constructor is private, out of reach for std::make_shared.
    std::shared_ptr<PdfPageSource> source(new PdfPageSource);
    source->m_file = std::make_unique<QTemporaryFile>();
    // The document is loaded by file name, so the bytes have to leave the file object's buffer
    // first. The file object is kept as a member because QTemporaryFile deletes the file when
    // destroyed.
    if (!source->m_file->open() || source->m_file->write(bytes) != bytes.size() || !source->m_file->flush())
        throw std::runtime_error("The PDF could not be written to a temporary file");
    source->m_document = std::make_unique<QPdfDocument>();
    const QPdfDocument::Error error = source->m_document->load(source->m_file->fileName());
    if (error != QPdfDocument::Error::None || source->m_document->pageCount() < 1)
        throw std::runtime_error("The PDF document could not be opened");
    source->m_pageCount = source->m_document->pageCount();
    // A page's size costs reading the page: the others' come later.
    source->m_firstPagePoints = source->m_document->pagePointSize(0);
    // The outline is copied into plain entries while the document is attached. It is not written
    // again after open(), nor are the page count and first page size, so their getters take no
    // lock.
    QPdfBookmarkModel model;
    model.setDocument(source->m_document.get());
    source->m_outline = flattenPdfOutline(outlineNodes(model, {}));
    model.setDocument(nullptr);
    return source;
}

// The document is closed here, before the members go and the temporary file it was loaded from is
// deleted.
PdfPageSource::~PdfPageSource()
{
    const QMutexLocker lock(&m_mutex);
    m_document.reset();
}

// Called with m_mutex held; the wait gives it up and takes it again. Unlocking between pages would
// not be enough, as the long job could win the lock back at once. Say render() raises the counter
// to 1 while a search holds the lock: at its next page the search sees the 1 and sleeps, render()
// gets the lock, draws and wakes it.
void PdfPageSource::giveWayToDraws()
{
    while (m_drawsWaiting.load() > 0)
        m_drawn.wait(&m_mutex);
}

// Takes the lock anew for each page so that drawings fit in between. If the document is gone
// midway the result is empty, not a partial list.
QList<QSizeF> PdfPageSource::readPagePoints()
{
    QList<QSizeF> points;
    points.reserve(m_pageCount);
    for (int page = 0; page < m_pageCount; ++page) {
        const QMutexLocker lock(&m_mutex);
        giveWayToDraws();
        if (!m_document)
            return {};
        points.append(m_document->pagePointSize(page));
    }
    return points;
}

QImage PdfPageSource::render(int page, int width, bool invert)
{
    // Raised before the lock is asked for, so a long job sees the wait. It is lowered under the
    // lock, so a job cannot miss the wake-up between its check and its sleep.
    ++m_drawsWaiting;
    const QMutexLocker lock(&m_mutex);
    --m_drawsWaiting;
    // Runs on the early returns too; without it a long job that slept for this drawing would not
    // be woken.
    const auto done = qScopeGuard([this] { m_drawn.wakeAll(); });
    if (!m_document || page < 1 || page > m_pageCount)
        return {};
    const QSizeF points = m_document->pagePointSize(page - 1);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    // Width 0 gives two pixels a point: a page of 595 x 842 points is drawn at 1190 x 1684. The
    // key below uses the limited width, so requests for 5000 and 4096 pixels share one entry.
    const int w = std::clamp(width > 0 ? width : int(points.width() * 2), 16, 4096);
    const QString key = QStringLiteral("%1/%2/%3").arg(page).arg(w).arg(invert);
    if (const QImage *cached = m_cache.object(key))
        return *cached;
    const QSize size(w, std::max(1, int(w * points.height() / points.width())));
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    QImage image = m_document->render(page - 1, size, options);
    if (image.isNull())
        return {};
    if (image.hasAlphaChannel()) { // pages are paper: no see-through background
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    // After the flattening, so that the white filled in behind the page turns black with the rest.
    if (invert)
        image.invertPixels(QImage::InvertRgb);
    // The cache owns its copy and may drop it at once if it is too large, hence the separate image
    // returned. At 4 bytes a pixel, 1190 x 1684 costs 7827 KiB, so 13 such pages fit.
    m_cache.insert(key, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
    return image;
}

QList<PdfTextMatch> PdfPageSource::search(const QString &text, std::stop_token stop)
{
    QList<PdfTextMatch> matches;
    // Also keeps the inner loop finite: an empty text would match everywhere without moving the
    // search on.
    if (text.trimmed().isEmpty())
        return matches;
    for (int page = 0; page < m_pageCount && !stop.stop_requested(); ++page) {
        const QMutexLocker lock(&m_mutex);
        giveWayToDraws();
        if (!m_document)
            break;
        const QSizeF points = m_document->pagePointSize(page);
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        const QString pageText = m_document->getAllText(page).text();
        // Goes on behind the end of each match, so matches do not overlap: "ana" is found once in
        // "banana".
        for (qsizetype at = pageText.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = pageText.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            PdfTextMatch match{page + 1, {}};
            for (const QPolygonF &line : m_document->getSelectionAtIndex(page, int(at), int(text.size())).bounds()) {
                const QRectF r = line.boundingRect();
                // Shares fit the page at whatever width it is drawn: x = 119 on a page 595 points
                // wide becomes 0.2.
                match.rects.append(QRectF(r.x() / points.width(), r.y() / points.height(), r.width() / points.width(),
                                          r.height() / points.height()));
            }
            matches.append(std::move(match));
        }
    }
    return matches;
}

qint64 PdfPageSource::cachedBytes() const
{
    const QMutexLocker lock(&m_mutex);
    return qint64(m_cache.totalCost()) * 1024;
}

ComicPageSource::ComicPageSource(std::shared_ptr<ComicPageCache> cache) : m_cache(std::move(cache)) {}

// Decodes again on each call and takes no lock here. Several workers may draw pages of one comic
// at once, so bytesAt() has to bear calls from several threads.
QImage ComicPageSource::render(int page, int width, bool invert)
{
    const std::optional<QByteArray> bytes = m_cache->bytesAt(page);
    if (!bytes || bytes->isEmpty())
        return {};
    QImage image = decodePicture(*bytes, width);
    if (invert && !image.isNull())
        image.invertPixels(QImage::InvertRgb);
    return image;
}

QImage decodePicture(const QByteArray &bytes, int width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kDecodeAllocationMb);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // If the size cannot be told beforehand its width is -1, and a request for width 0 ends at a
    // target of 1; the isValid() check below then keeps the picture unscaled.
    const int target = std::clamp(width > 0 ? width : size.width(), 1, kMaxDecodeWidth);
    // Only ever scales down: 3000 x 4500 asked for at 1000 gives 1000 x 1500, while a picture 800
    // wide stays 800. The 64-bit product keeps large heights from overflowing.
    if (size.isValid() && size.width() > target)
        reader.setScaledSize(QSize(target, std::max(1, int(qint64(size.height()) * target / size.width()))));
    return reader.read();
}

QList<PdfOutlineEntry> flattenPdfOutline(const QList<PdfOutlineNode> &nodes, int depth)
{
    QList<PdfOutlineEntry> out;
    for (const PdfOutlineNode &node : nodes) {
        if (node.page > 0)
            out.append({depth, node.page, node.title});
        // A heading without a page at depth 0 adds no entry, yet its child on page 5 still gets
        // depth 1.
        out.append(flattenPdfOutline(node.children, depth + 1));
    }
    return out;
}

QString BookPageSources::add(std::shared_ptr<BookPageSource> source)
{
    const QMutexLocker lock(&m_mutex);
    // The counter only goes up, so a closed book's id does not return and a picture Qt cached
    // under it cannot appear in another book.
    const QString id = QStringLiteral("b%1").arg(++m_next);
    m_sources.insert(id, std::move(source));
    return id;
}

void BookPageSources::remove(const QString &id)
{
    // Declared outside the locked block: if this is the last share, the document is closed after
    // the table's lock is released, and find() is not held up by it.
    std::shared_ptr<BookPageSource> gone;
    {
        const QMutexLocker lock(&m_mutex);
        gone = m_sources.take(id);
    }
}

std::shared_ptr<BookPageSource> BookPageSources::find(const QString &id) const
{
    const QMutexLocker lock(&m_mutex);
    return m_sources.value(id);
}

BookPageImageProvider::BookPageImageProvider(std::shared_ptr<BookPageSources> sources)
    : m_sources(std::move(sources)), m_queue(std::make_shared<PageDrawQueue>())
{
}

BookPageImageProvider::~BookPageImageProvider() = default;

QQuickImageResponse *BookPageImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // "b3/12/1" is page 12 of source b3, inverted. Missing parts read as empty, so the page
    // becomes 0, which a PDF source answers with a null image.
    const QStringList parts = id.split(u'/');
    const QString sourceId = parts.value(0);
    const int page = parts.value(1).toInt();
    const bool invert = parts.value(2) == u"1";
    std::shared_ptr<BookPageSource> source = m_sources->find(sourceId);
    // Asked before the source is moved into the job.
    const bool oneAtATime = source && source->drawsOnePageAtATime();
    auto *job = new PageJob(std::move(source), page, requestedSize.width(), invert);
    // Connected before the job is started, or a quick drawing could signal with nobody listening.
    auto *response = new PageResponse(job);
    if (oneAtATime)
        m_queue->add(job);
    else
        bookPageWorkers().start(job);
    return response;
}

} // namespace tarvo

#include "book_page_sources.moc"
