/*
 * Keeps the page and zoom of an open comic and turns taps, keys, wheel steps and settled views
 * into changes of them. The state is counted in pages, the view in views; a spread holds two
 * pages, so moves pass through viewFromPage() and pageFromView() to land on a spread's first page.
 * In the paged layouts a move ends in pageChanged(), while the vertical strip takes its page
 * directly. The session supplies mode, viewport and services, and is told of changes through
 * announcePosition(). prepare() fills the page cache that page counts and clamping depend on.
 */
#include "ui/screens/books/comic_reader_state.h"

#include "data/books/book_fetcher.h"
#include "l10n/app_localizations.h"
#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/reader_worker.h"
#include "util/device/platform_detection.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <typed_preference_store/preference_store.h>

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr const char *kComicLayoutKey = "book_reader_comic_layout";
// Only read, as the fallback of loadPreferences(): setLayout() writes the layout key, and once
// that holds a string this one is not consulted.
constexpr const char *kComicSpreadKey = "book_reader_comic_two_page_spread";
constexpr const char *kComicDirectionKey = "book_reader_comic_direction";

void primeOnWorker(std::shared_ptr<ComicPageCache> cache, int page)
{
    // The lambda holds its own reference, so the cache outlives a releaseSource() that comes while
    // pages are still being read.
    if (cache)
        (void)QtConcurrent::run([cache, page] { cache->primeAround(page); });
}

} // namespace

ComicReaderState::ComicReaderState(BookReaderScreenModel &session) : QObject(&session), m_session(session) {}

ComicReaderState::~ComicReaderState()
{
    // prepare() tests its ticket from this lifetime after each await, before it touches a member
    // again.
    m_lifetime.close();
    m_saveTimer.reset();
}

void ComicReaderState::setSaveTimer(std::unique_ptr<Timer> timer) { m_saveTimer = std::move(timer); }

void ComicReaderState::loadPreferences()
{
    BookReaderServices *services = m_session.services();
    PreferenceStore *store = services ? services->store.get() : nullptr;
    if (!store)
        return;
    // The layout is assigned before the direction is read, so a direction of another kind still
    // leaves the stored layout in force. An unknown layout string gives Single.
    try {
        const std::optional<QString> layout = store->getString(QString::fromLatin1(kComicLayoutKey));
        if (!layout)
            m_layout = store->getBool(QString::fromLatin1(kComicSpreadKey)).value_or(false) ? Layout::Double : Layout::Single;
        else
            m_layout = *layout == u"double" ? Layout::Double : *layout == u"vertical" ? Layout::Vertical : Layout::Single;
        m_rtl = store->getString(QString::fromLatin1(kComicDirectionKey)).value_or(QString()) == u"rtl";
    } catch (const std::exception &error) {
        qCWarning(lcBookReader) << "reader preferences of another kind are ignored:" << error.what();
    }
}

// Layout, direction and thumbnails bar stay as they are; the cache is dropped separately by
// releaseSource().
void ComicReaderState::reset()
{
    m_currentPage = 0;
    m_zoom = 1.0;
}

QCoro::Task<> ComicReaderState::prepare(QList<QUrl> candidates, QMap<QString, QString> headers, QString extension)
{
    const FlowTicket ticket = m_lifetime.join(this);
    BookReaderServices *services = m_session.services();
    const std::shared_ptr<BookFetcher> fetcher = services->fetcher;
    QByteArray bytes = co_await fetcher->downloadBytes(candidates, headers);
    if (!ticket)
        co_return;
    const ComicExtraction extraction{m_session.services()->sevenZip, {}};
    // The future is a named local for the reason given in EpubReaderState::prepare().
    auto extracting =
        onReaderWorker([bytes, extension, extraction] { return extractComicBook(bytes, extension, extraction); });
    auto extracted = co_await extracting;
    const ComicBook book = extracted.take();
    if (!ticket)
        co_return;
    // Thrown before any member is replaced, so an archive without pages leaves the cache and the
    // session's source untouched.
    if (book.pageCount() == 0)
        throw EmptyComicError(currentAppLocalizations().noImagePagesFoundInArchive(extension).toStdString());
    // The order matters from here: restore() clamps to the page count of the new cache, and both
    // spreadActive() and save() require Comic mode. Reading ahead comes last because restore()
    // decides the page.
    m_cache = std::make_shared<ComicPageCache>(std::make_shared<const ComicBook>(book));
    m_session.showSource(std::make_shared<ComicPageSource>(m_cache));
    m_session.setMode(BookReaderScreenModel::Mode::Comic);
    restore();
    primeOnWorker(m_cache, m_currentPage);
}

int ComicReaderState::pageCount() const { return m_cache ? m_cache->pageCount() : 0; }

// Needs a landscape window at least 700 wide: 1024x768 shows spreads, 768x1024 and 690x400 show
// single pages even in the Double layout.
bool ComicReaderState::spreadActive() const
{
    const double width = m_session.viewportWidth();
    const double height = m_session.viewportHeight();
    return m_session.mode() == BookReaderScreenModel::Mode::Comic && m_layout == Layout::Double && width > 0
           && height > 0 && width > height && width >= 700;
}

// Rounded up, so that a lone last page gets a view: 11 pages make 6 spreads.
int ComicReaderState::viewportCount() const { return spreadActive() ? (pageCount() + 1) / 2 : pageCount(); }

// Going to a view and back snaps to a spread's first page: page 7 is in view 3, which starts at
// page 6.
int ComicReaderState::viewFromPage(int page) const { return spreadActive() ? page / 2 : page; }
int ComicReaderState::pageFromView(int view) const { return spreadActive() ? view * 2 : view; }

// Physical pixels for one page, capped at 2048. A 1200 wide viewport at ratio 2 gives 2400, so
// 2048 for a single page and 1200 for each half of a spread.
int ComicReaderState::decodeWidth() const
{
    const double viewport = m_session.viewportWidth();
    const double width = (viewport > 0 ? viewport : 1080) * m_session.devicePixelRatio();
    const double perPage = spreadActive() ? width / 2 : width;
    return int(std::lround(std::clamp(perPage, 1.0, 2048.0)));
}

QString ComicReaderState::pageLabel(int current, int count, bool spread)
{
    if (count <= 0)
        return QStringLiteral("0/0");
    if (!spread)
        return QStringLiteral("%1/%2").arg(current + 1).arg(count);
    // The one-based number of the spread's second page. For current 10 of 11 it is clamped from 12
    // to 11, the first page's own number, so no range is shown.
    const int q = std::clamp(current + 2, 1, count);
    if (q == current + 1)
        return QStringLiteral("%1/%2").arg(current + 1).arg(count);
    return QStringLiteral("%1-%2/%3").arg(current + 1).arg(q).arg(count);
}

void ComicReaderState::goToPage(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    const int c = std::clamp(page, 0, count - 1);
    // The strip keeps its zoom, and the view is asked for even when the page is already current.
    if (m_layout == Layout::Vertical) {
        m_currentPage = c;
        emit viewRequested(c, true);
        m_session.announcePosition();
        save();
        return;
    }
    // In a spread, page 9 of 10 becomes 8; if 8 is current, nothing moves. This is also what stops
    // nextPage() at the last spread.
    const int d = pageFromView(viewFromPage(c));
    if (d == m_currentPage)
        return;
    emit viewRequested(viewFromPage(d), true);
    pageChanged(d);
}

// The paged view has moved to another page: the zoom goes back to 1 (stored
// with its 250 ms debounce), the pages around it are read ahead, and the
// page is stored at once.
void ComicReaderState::pageChanged(int page)
{
    // Runs while m_currentPage is still the old page, so without a timer it stores that page; the
    // save() at the end then overwrites it.
    setZoom(kZoomMin);
    primeOnWorker(m_cache, page);
    m_currentPage = page;
    m_session.announcePosition();
    save();
}

void ComicReaderState::nextPage() { goToPage(m_currentPage + step()); }
void ComicReaderState::previousPage() { goToPage(m_currentPage - step()); }

void ComicReaderState::viewSettled(int view)
{
    // The upper bound is kept at 0 or more because std::clamp is undefined when its bounds are
    // reversed, as they would be with no pages.
    const int page =
        std::clamp(m_layout == Layout::Vertical ? view : pageFromView(view), 0, std::max(0, pageCount() - 1));
    // A view requested by goToPage() settles on a page that is already current, so it is not
    // handled twice.
    if (page == m_currentPage)
        return;
    if (m_layout != Layout::Vertical) {
        pageChanged(page);
        return;
    }
    // Scrolling the strip passes many pages, so the zoom is kept and the write is debounced.
    m_currentPage = page;
    m_session.announcePosition();
    primeOnWorker(m_cache, page);
    scheduleSave();
}

void ComicReaderState::tap(double x, double width)
{
    // On a zoomed page the side zones turn no pages. The margin above 1 lets a pinch that ends at
    // 1.005 count as not zoomed.
    if (m_zoom > 1.01) {
        m_session.toggleOverlay();
        return;
    }
    if (x < 0.3 * width)
        m_rtl ? nextPage() : previousPage();
    else if (x > width - 0.3 * width)
        m_rtl ? previousPage() : nextPage();
    else
        m_session.toggleOverlay();
}

bool ComicReaderState::handleKey(int key, int modifiers, bool autoRepeat)
{
    Q_UNUSED(modifiers)
    Q_UNUSED(autoRepeat)
    // The keys turn pages in every form (a phone-sized window has a
    // keyboard too, a TV its remote's arrows).
    if (m_session.mode() != BookReaderScreenModel::Mode::Comic)
        return false;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space: nextPage(); return true;
    case Qt::Key_Left:
    case Qt::Key_PageUp: previousPage(); return true;
    case Qt::Key_Home: goToPage(0); return true;
    case Qt::Key_End: goToPage(pageCount() - 1); return true;
    case Qt::Key_Equal:
    case Qt::Key_Plus: setZoom(m_zoom + 0.2); return true;
    case Qt::Key_Minus: setZoom(m_zoom - 0.2); return true;
    case Qt::Key_0: setZoom(1.0); return true;
    default: return false;
    }
}

// Only the sign of the angle counts: each event is one step, however large deltaY is.
void ComicReaderState::wheel(double deltaY, int modifiers)
{
    if (PlatformDetection::hasMobileFormFactor() || PlatformDetection::isTV())
        return;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        deltaY > 0 ? setZoom(m_zoom - 0.2) : setZoom(m_zoom + 0.2);
        return;
    }
    // A wheel turned towards the reader (a negative angle) reads on.
    if (deltaY < 0)
        nextPage();
    else if (deltaY > 0)
        previousPage();
}

double ComicReaderState::boundedZoom(double zoom)
{
    // std::clamp would let NaN through; NaN and infinity both become the minimum.
    return std::isfinite(zoom) ? std::clamp(zoom, kZoomMin, kZoomMax) : kZoomMin;
}

double ComicReaderState::zoomFromScales(double scaleX, double scaleY)
{
    // Each scale is replaced on its own, so NaN and 2.5 still give 2.5.
    const double x = std::isfinite(scaleX) ? scaleX : kZoomMin;
    const double y = std::isfinite(scaleY) ? scaleY : kZoomMin;
    return boundedZoom(std::max(x, y));
}

// Steps of 0.2 are kept to two decimals, so that 4.8 + 0.2 is 5.
void ComicReaderState::setZoom(double zoom)
{
    const double z = boundedZoom(std::round(zoom * 100.0) / 100.0);
    if (z != m_zoom) {
        m_zoom = z;
        m_session.announcePosition();
    }
    // Emitted even when the zoom is unchanged, since the view may have been panned and must return
    // to its top-left corner.
    emit zoomApplied(z);
    scheduleSave();
}

// No zoomApplied here: the view already stands at these scales, and the signal would undo its pan.
void ComicReaderState::interactionEnded(double scaleX, double scaleY)
{
    const double z = zoomFromScales(scaleX, scaleY);
    if (z != m_zoom) {
        m_zoom = z;
        m_session.announcePosition();
    }
    save();
}

void ComicReaderState::toggleZoom() { setZoom(m_zoom > 1.01 ? 1.0 : 2.2); }

void ComicReaderState::setLayout(int layout)
{
    // Brings any int into the enum's range: -1 becomes Single, 7 Vertical.
    const auto l = Layout(std::clamp(layout, 0, 2));
    if (l == m_layout)
        return;
    const int page = m_currentPage;
    m_layout = l;
    m_session.writeString(QString::fromLatin1(kComicLayoutKey),
                          l == Layout::Double     ? QStringLiteral("double")
                          : l == Layout::Vertical ? QStringLiteral("vertical")
                                                  : QStringLiteral("single"));
    // Uses the layout just set: from Single at page 5, a spread starts at page 4 and view 2 is
    // requested.
    if (l != Layout::Vertical) {
        m_currentPage = pageFromView(viewFromPage(page));
        emit viewRequested(viewFromPage(m_currentPage), false);
    }
    m_session.announcePosition();
}

void ComicReaderState::setRtl(bool rtl)
{
    if (rtl == m_rtl)
        return;
    m_rtl = rtl;
    m_session.writeString(QString::fromLatin1(kComicDirectionKey), rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    m_session.announcePosition();
}

void ComicReaderState::toggleThumbnails()
{
    m_thumbnailsVisible = !m_thumbnailsVisible;
    m_session.announcePosition();
}

// The caller passes spreadActive() as it was before the window changed. Entering spreads moves
// page 5 to 4; leaving them keeps page 4 but requests view 4 instead of 2.
void ComicReaderState::spreadMayHaveChanged(bool spreadBefore)
{
    if (spreadBefore != spreadActive() && m_session.mode() == BookReaderScreenModel::Mode::Comic) {
        m_currentPage = pageFromView(viewFromPage(m_currentPage));
        emit viewRequested(viewFromPage(m_currentPage), false);
    }
}

void ComicReaderState::restore()
{
    BookReaderServices *services = m_session.services();
    // A position given by the session wins over the stored page; -1 marks that there is none. The
    // zoom comes from the store in either case.
    int page = m_session.initialPositionFor("comic").value_or(-1);
    double zoom = 1.0;
    if (services->store) {
        try {
            if (page < 0)
                page = int(services->store->getInt(m_session.comicKeyPrefix() + QStringLiteral("_page")).value_or(0));
            zoom = services->store->getDouble(m_session.comicKeyPrefix() + QStringLiteral("_zoom")).value_or(1.0);
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "stored comic state unreadable:" << error.what();
        }
    }
    const int count = pageCount();
    // The stored page may lie past the end: 12 in a book of 10 pages becomes 9, then 8 in a
    // spread.
    m_currentPage = count > 0 ? std::clamp(std::max(page, 0), 0, count - 1) : 0;
    if (m_layout != Layout::Vertical)
        m_currentPage = pageFromView(viewFromPage(m_currentPage));
    setZoom(zoom);
    emit viewRequested(viewFromPage(m_currentPage), false);
}

void ComicReaderState::scheduleSave()
{
    if (!m_saveTimer) {
        save();
        return;
    }
    // Each call restarts the wait, so zoom steps at 0, 100 and 200 ms lead to one write at about
    // 450 ms. It stores the state of that moment, not of the call.
    QPointer<ComicReaderState> self(this);
    m_saveTimer->stop();
    m_saveTimer->start(std::chrono::milliseconds(250), false, [self] {
        if (self)
            self->save();
    });
}

void ComicReaderState::save()
{
    // A delayed write that fires after the book was closed or another mode was entered stores
    // nothing.
    if (!m_session.hasItem() || m_session.mode() != BookReaderScreenModel::Mode::Comic)
        return;
    m_session.writeInt(m_session.comicKeyPrefix() + QStringLiteral("_page"), m_currentPage);
    m_session.writeDouble(m_session.comicKeyPrefix() + QStringLiteral("_zoom"), m_zoom);
}

} // namespace tarvo
