#include "ui/screens/books/pdf_reader_state.h"

#include "data/books/book_fetcher.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/reader_worker.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <typed_preference_store/preference_store.h>

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
constexpr double kPdfKeyScroll = 25;   // pixels an arrow key scrolls
constexpr double kPdfWheelShare = 0.2; // of a wheel turn's distance
// Zoom 1 shows the whole page; zoomed out, several pages stand in the view.
constexpr double kPdfZoomMin = 0.5;
constexpr double kPdfZoomMax = 4.0;

RecordListModel<PdfPageRow> *pdfPageRows(QObject *parent)
{
    using Rows = RecordListModel<PdfPageRow>;
    return new Rows({Rows::field("page", &PdfPageRow::page), Rows::field("box", &PdfPageRow::box),
                     Rows::field("marks", &PdfPageRow::marks)},
                    parent);
}
} // namespace

PdfReaderState::PdfReaderState(BookReaderScreenModel &session)
    : QObject(&session), m_session(session), m_pages(pdfPageRows(this))
{
    connect(this, &PdfReaderState::searchChanged, this, &PdfReaderState::refreshPages);
}

PdfReaderState::~PdfReaderState()
{
    m_lifetime.close();
    m_saveTimer.reset(); // a save still waiting is dropped
}

void PdfReaderState::setSaveTimer(std::unique_ptr<Timer> timer) { m_saveTimer = std::move(timer); }

void PdfReaderState::reset()
{
    m_outline.clear();
    clearSearch();
    m_searchOpen = false;
    m_page = 1;
    m_pageCount = 0;
    m_pagePoints.clear();
    m_layout = {};
    m_offset = 0;
    emit layoutChanged();
    refreshPages();
}

QCoro::Task<> PdfReaderState::prepare(QList<QUrl> candidates, QMap<QString, QString> headers)
{
    const FlowTicket ticket = m_lifetime.join(this);
    BookReaderServices *services = m_session.services();
    const std::shared_ptr<BookFetcher> fetcher = services->fetcher;
    const std::shared_ptr<PreferenceStore> store = services->store;
    const QByteArray bytes = co_await fetcher->downloadBytes(candidates, headers);
    if (!ticket)
        co_return;
    // An answer that holds nothing is no document: the reader says so where
    // the pages would stand, and keeps the stored page for a later opening.
    if (bytes.isEmpty()) {
        qCInfo(lcBookReader) << "the PDF came without any bytes";
        m_session.setMode(BookReaderScreenModel::Mode::Pdf);
        layOut();
        co_return;
    }
    auto opening = onReaderWorker([bytes] { return PdfPageSource::open(bytes); });
    auto opened = co_await opening;
    const std::shared_ptr<PdfPageSource> pdf = opened.take();
    if (!ticket)
        co_return;
    m_pdf = pdf;
    m_session.showSource(pdf);
    m_pageCount = pdf->pageCount();
    m_pagePoints = QList<QSizeF>(m_pageCount, pdf->firstPagePoints());
    m_outline.clear();
    for (const PdfOutlineEntry &entry : pdf->outline())
        m_outline.append({entry.page, {entry.depth, entry.title}});
    int start = m_session.initialPositionFor("pdf").value_or(0);
    if (!m_session.initialPositionFor("pdf") && store) {
        try {
            start = int(store->getInt(m_session.pdfProgressKey()).value_or(1));
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "stored page unreadable:" << error.what();
            start = 1;
        }
    }
    m_page = std::clamp(start, 1, m_pageCount);
    pdf->setFocusPage(m_page);
    m_zoom = 1.0;
    m_session.setMode(BookReaderScreenModel::Mode::Pdf);
    layOut(); // a view already there shows the start page
    runDetached(measurePages(pdf), lcBookReader, "reading the PDF's page sizes");
}

// Until every page's own size is read (behind the pages being drawn), the
// pages are laid out with the first one's; a document of several sizes is
// then laid out again, the place in the current page kept.
QCoro::Task<> PdfReaderState::measurePages(std::shared_ptr<PdfPageSource> pdf)
{
    const FlowTicket ticket = m_lifetime.join(this);
    auto measuring = onReaderWorker([pdf] { return pdf->readPagePoints(); }, &bookPageWorkers());
    auto measured = co_await measuring;
    if (!ticket || m_pdf != pdf)
        co_return;
    const QList<QSizeF> points = measured.take();
    if (points.size() != m_pageCount || points == m_pagePoints)
        co_return;
    m_pagePoints = points;
    layOut();
}

void PdfReaderState::setView(double width, double height)
{
    if (width == m_viewWidth && height == m_viewHeight)
        return;
    m_viewWidth = width;
    m_viewHeight = height;
    layOut();
}

// Lays the pages out for the view and the zoom, keeping the place in the
// current page, or with an anchor (a height in the view) the point of the
// page at the anchor.
void PdfReaderState::layOut(std::optional<double> anchor)
{
    const int page = m_page;
    const double share = m_layout.isEmpty() ? 0 : m_layout.shareAt(page, m_offset);
    const auto [anchorPage, anchorShare] = m_layout.placeAt(m_offset + anchor.value_or(0));
    const bool anchored = anchor && !m_layout.isEmpty();
    m_layout = PdfPageLayout(m_pagePoints, QSizeF(m_viewWidth, m_viewHeight), m_zoom);
    // A view bounding its offset to the new size reports in between: the
    // pages are built for the place kept, not for that one.
    m_layingOut = true;
    emit layoutChanged();
    m_layingOut = false;
    if (m_layout.isEmpty()) {
        refreshPages();
        return;
    }
    if (anchored) {
        m_offset = std::clamp(m_layout.heightAt(anchorPage, anchorShare) - *anchor, 0.0, m_layout.maxOffset());
        emit scrollRequested(m_offset);
        refreshPages();
        setPage(m_layout.currentPage(m_offset));
        return;
    }
    scrollTo(page, share);
    setPage(page);
}

void PdfReaderState::scrollTo(int page, double share)
{
    m_offset = m_layout.offsetFor(page, share);
    emit scrollRequested(m_offset); // its report comes back unchanged
    refreshPages();
}

// Only the pages within a screen of the view are built (and drawn).
void PdfReaderState::refreshPages()
{
    if (m_layingOut)
        return;
    QList<PdfPageRow> rows;
    const auto [first, last] = m_layout.pagesNear(m_offset, m_viewHeight);
    for (int page = first; page <= last; ++page)
        rows.append({page, m_layout.pageRect(page), marksOn(page)});
    m_pages->setRowsByKey(rows, &PdfPageRow::page);
}

void PdfReaderState::setScroll(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    if (!m_layout.isEmpty())
        setPage(m_layout.currentPage(offset));
    refreshPages();
}

// The current page; stored 300 ms after the last change, so a burst of
// changes stores only its last page.
void PdfReaderState::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    if (m_pdf)
        m_pdf->setFocusPage(page);
    m_session.announcePosition();
    emit pageShown(page);
    if (!m_saveTimer) {
        m_session.writeInt(m_session.pdfProgressKey(), page);
        return;
    }
    const QString key = m_session.pdfProgressKey();
    QPointer<PdfReaderState> self(this);
    m_saveTimer->stop();
    m_saveTimer->start(std::chrono::milliseconds(300), false, [self, key] {
        if (self)
            self->m_session.writeInt(key, self->m_page);
    });
}

void PdfReaderState::goToPage(int page)
{
    if (m_pageCount <= 0)
        return;
    const int bounded = std::clamp(page, 1, m_pageCount);
    if (!m_layout.isEmpty())
        scrollTo(bounded, 0);
    setPage(bounded);
}

bool PdfReaderState::handleKey(int key, int modifiers, bool autoRepeat)
{
    Q_UNUSED(modifiers)
    Q_UNUSED(autoRepeat)
    if (m_session.mode() != BookReaderScreenModel::Mode::Pdf)
        return false;
    switch (key) {
    case Qt::Key_Down: emit scrollByRequested(0, kPdfKeyScroll); return true;
    case Qt::Key_Up: emit scrollByRequested(0, -kPdfKeyScroll); return true;
    // Across, the arrows move a zoomed page that is wider than the view and
    // otherwise turn a page.
    case Qt::Key_Right:
        if (m_layout.contentWidth() > m_viewWidth + 0.5)
            emit scrollByRequested(kPdfKeyScroll, 0);
        else
            goToPage(m_page + 1);
        return true;
    case Qt::Key_Left:
        if (m_layout.contentWidth() > m_viewWidth + 0.5)
            emit scrollByRequested(-kPdfKeyScroll, 0);
        else
            goToPage(m_page - 1);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Space: goToPage(m_page + 1); return true;
    case Qt::Key_PageUp: goToPage(m_page - 1); return true;
    case Qt::Key_Home: goToPage(1); return true;
    case Qt::Key_End: goToPage(m_pageCount); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomBy(1); return true;
    case Qt::Key_Minus: zoomBy(-1); return true;
    default: return false;
    }
}

void PdfReaderState::wheel(double pixels, int modifiers)
{
    if (m_session.mode() != BookReaderScreenModel::Mode::Pdf || pixels == 0)
        return;
    if (modifiers & Qt::ControlModifier)
        zoomBy(pixels > 0 ? 1 : -1);
    else
        emit scrollByRequested(0, -pixels * kPdfWheelShare); // turning it away scrolls down
}

QString PdfReaderState::searchCounter() const
{
    if (m_matches.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1/%2").arg(std::max(0, m_matchIndex) + 1).arg(m_matches.size());
}

QVariantList PdfReaderState::marksOn(int page) const
{
    QVariantList marks;
    for (int i = 0; i < m_matches.size(); ++i) {
        const PdfTextMatch &match = m_matches.at(i);
        if (match.page != page)
            continue;
        for (const QRectF &r : match.rects)
            marks.append(QVariantMap{{QStringLiteral("x"), r.x()},
                                     {QStringLiteral("y"), r.y()},
                                     {QStringLiteral("width"), r.width()},
                                     {QStringLiteral("height"), r.height()},
                                     {QStringLiteral("current"), i == m_matchIndex}});
    }
    return marks;
}

void PdfReaderState::clearSearch()
{
    m_searches.cancel();
    m_searchStop.request_stop();
    m_matches.clear();
    m_matchIndex = -1;
}

void PdfReaderState::toggleSearch()
{
    m_searchOpen = !m_searchOpen;
    if (!m_searchOpen)
        clearSearch();
    emit searchChanged();
}

void PdfReaderState::runSearch(const QString &text)
{
    if (!m_pdf)
        return;
    if (text.trimmed().isEmpty()) {
        clearSearch();
        emit searchChanged();
        return;
    }
    m_searches.start(this); // an earlier search still running is dropped
    // and stops at its next page, so that typing a word does not leave a
    // search per letter queued on the workers.
    m_searchStop.request_stop();
    m_searchStop = std::stop_source();
    runDetached(search(text), lcBookReader, "searching the PDF");
}

QCoro::Task<> PdfReaderState::search(QString text)
{
    const FlowTicket ticket = m_searches.join(this);
    const std::shared_ptr<PdfPageSource> pdf = m_pdf;
    const std::stop_token stop = m_searchStop.get_token();
    auto searching = onReaderWorker([pdf, text, stop] { return pdf->search(text, stop); }, &bookPageWorkers());
    auto found = co_await searching;
    if (!ticket)
        co_return;
    m_matches = found.take();
    m_matchIndex = -1;
    emit searchChanged();
}

// Goes to the match's page, the match a third of the way down the view.
void PdfReaderState::showMatch(int index)
{
    m_matchIndex = index;
    const PdfTextMatch &match = m_matches.at(index);
    goToPage(match.page);
    const QRectF page = m_layout.pageRect(match.page);
    if (!page.isEmpty() && !match.rects.isEmpty()) {
        const double at = page.top() + match.rects.first().top() * page.height() - m_viewHeight / 3;
        m_offset = std::clamp(at, 0.0, m_layout.maxOffset());
        emit scrollRequested(m_offset);
    }
    emit searchChanged();
}

void PdfReaderState::nextMatch()
{
    if (!m_matches.isEmpty())
        showMatch((m_matchIndex + 1) % int(m_matches.size()));
}

void PdfReaderState::previousMatch()
{
    if (!m_matches.isEmpty())
        showMatch(m_matchIndex <= 0 ? int(m_matches.size()) - 1 : m_matchIndex - 1);
}

void PdfReaderState::zoomBy(int steps) { setZoom(m_zoom + 0.25 * steps); }

void PdfReaderState::setZoom(double zoom) { applyZoom(zoom, std::nullopt); }

void PdfReaderState::pinch(double zoom, double viewY)
{
    applyZoom(zoom, std::isfinite(viewY) ? std::optional<double>(std::clamp(viewY, 0.0, m_viewHeight)) : std::nullopt);
}

void PdfReaderState::applyZoom(double zoom, std::optional<double> anchor)
{
    const double z = std::isfinite(zoom) ? std::clamp(zoom, kPdfZoomMin, kPdfZoomMax) : m_zoom;
    if (z == m_zoom)
        return;
    m_zoom = z;
    m_session.announcePosition();
    layOut(anchor);
}

} // namespace tarvo
