/*
 * Loads one book for the reader screen and supplies the frame around it: title, progress, slider,
 * bars, bookmarks and errors. Loading starts once, when the component is complete and has a route;
 * it fetches the item, settles the format and hands the addresses to the EPUB, PDF or comic part,
 * or shows a fallback panel. The frame's getters and page commands switch on m_mode and ask the
 * part that holds the position. The coroutines take a ticket from m_lifetime and test it after
 * waiting, before they touch the model again. Page pictures come from a source registered with the
 * services, which is released before the next preparation and at destruction.
 */
#include "ui/screens/books/book_reader_screen_model.h"

#include "auth/services/media_server_client_factory.h"
#include "data/books/book_fetcher.h"
#include "data/books/book_reader_service.h"
#include "data/models/aggregated_item.h"
#include "data/repositories/offline_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "server_core/media_server_client.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/reader_worker.h"
#include "util/window/system_ui.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcBookReader, "tarvotv.ui.books")

// ---- services --------------------------------------------------------------

BookReaderServices::BookReaderServices(QObject *parent) : QObject(parent), pages(std::make_shared<BookPageSources>()) {}

BookReaderServices::~BookReaderServices() = default;

BookReaderServices *BookReaderServices::create(QQmlEngine *engine, QJSEngine *)
{
    BookReaderServices *services =
        qmlSingletonFor<BookReaderServices>(engine, [engine] { return new BookReaderServices(engine); });
    services->installInto(engine);
    return services;
}

void BookReaderServices::installInto(QQmlEngine *engine) const
{
    const QString name = QString::fromLatin1(BookPageImageProvider::kName);
    // An engine gets the provider once and then owns it. If one of this name is there already it
    // stays, with the page sources it was made with.
    if (engine && !engine->imageProvider(name))
        engine->addImageProvider(name, new BookPageImageProvider(pages));
}

// ---- construction ----------------------------------------------------------

BookReaderScreenModel::BookReaderScreenModel(QObject *parent) : BookReaderScreenModel(nullptr, parent) {}

BookReaderScreenModel::BookReaderScreenModel(BookReaderServices *services, QObject *parent)
    : TakesEngineParts(parent),
      m_services(services),
      m_look(std::make_unique<ReaderLookState>(*this)),
      m_epub(std::make_unique<EpubReaderState>(*this)),
      m_pdf(std::make_unique<PdfReaderState>(*this)),
      m_comic(std::make_unique<ComicReaderState>(*this)),
      m_hub(std::make_unique<ReaderHubState>(*this))
{
    // The part is the receiver, so the connection ends when the destructor resets m_epub.
    connect(this, &BookReaderScreenModel::positionChanged, m_epub.get(), &EpubReaderState::refreshChapterView);
}

BookReaderScreenModel::~BookReaderScreenModel()
{
    // Closed first, so that a coroutine resumed from here on finds its ticket void and leaves the
    // members alone. The sources follow while the PDF and comic parts still exist, because
    // releaseSources() calls both.
    m_lifetime.close();
    releaseSources();
    // The parts go before the members they use.
    m_hub.reset();
    // The reverse of the order in which the constructor made them.
    m_comic.reset();
    m_pdf.reset();
    m_epub.reset();
    m_look.reset();
    // Only if toggleOverlay() still holds the claim; m_claimHeld keeps each hold matched by one
    // release.
    if (m_claimHeld)
        SystemUi::release(this);
}

// Services already given, such as those from the constructor, win over the engine's. This does not
// start the load: start() returns without services, so they have to be here before
// componentComplete() or setRoute() calls it.
void BookReaderScreenModel::takeFromEngine(BookReaderServices *services)
{
    if (m_services || !services)
        return;
    m_services = services;
    m_services->installInto(engineOf(this));
}

void BookReaderScreenModel::componentComplete()
{
    // A route set while QML was still assigning properties was only stored; it is started here,
    // when the others have their values too.
    m_complete = true;
    if (m_route)
        start(m_route->args());
}

void BookReaderScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    // Before completion the route just waits in m_route for componentComplete().
    if (m_complete && m_route)
        start(m_route->args());
}

void BookReaderScreenModel::start(const QVariantMap &args)
{
    // One load for each model: a later route is stored and announced by setRoute(), but its
    // arguments are not read. Without services m_started stays false, so a later call can still
    // start.
    if (m_started || !m_services)
        return;
    m_started = true;
    m_itemId = args.value(QStringLiteral("itemId")).toString();
    const QVariant serverId = args.value(QStringLiteral("serverId"));
    // A missing or empty id leaves m_routeServerId unset, and resolveClient() then goes straight
    // to the active server.
    if (serverId.isValid() && !serverId.isNull() && !serverId.toString().isEmpty())
        m_routeServerId = serverId.toString();
    const QVariant position = args.value(QStringLiteral("initialPosition"));
    if (position.isValid() && !position.isNull())
        m_initialPosition = position.toLongLong();
    const QVariant mode = args.value(QStringLiteral("initialMode"));
    if (mode.isValid() && !mode.isNull())
        m_initialMode = mode.toString();
    // Without a clock the PDF and comic parts are given no save timer.
    if (m_services->clock) {
        m_pdf->setSaveTimer(m_services->clock->createTimer(TimerAccuracy::precise));
        m_comic->setSaveTimer(m_services->clock->createTimer(TimerAccuracy::precise));
    }
    // Before the load, so that the preferences are in place when a part prepares its book.
    loadDisplayPreferences();
    runDetached(loadAndPrepare(), lcBookReader, "book reader load");
}

// ---- load and preparation ----------------------------------------------------

std::shared_ptr<MediaServerClient> BookReaderScreenModel::resolveClient() const
{
    // Failure gives a null client instead of an exception. loadItem() and runSetPlayed() turn that
    // into an error message, while prepareContent() can still open a downloaded copy.
    if (!m_services || !m_services->clients)
        return {};
    try {
        if (m_routeServerId) {
            if (auto client = m_services->clients->getClientIfExists(*m_routeServerId))
                return client;
        }
        // Reached when the route names no server or no client exists for the one it names.
        return m_services->clients->clientForServerOrActive(QString());
    } catch (const std::exception &error) {
        qCInfo(lcBookReader) << "no client for the book:" << error.what();
        return {};
    }
}

void BookReaderScreenModel::loadDisplayPreferences()
{
    // Relies on m_services being set, which start() checks before it calls this.
    if (!m_services->store)
        return;
    m_look->loadPreferences();
    m_comic->loadPreferences();
    announcePosition();
}

// The downloaded copy is looked up while the item is fetched: looked up
// after it, its answer waited behind the reader's first frame on the UI
// thread, and the book's own download started 12-25 ms later.
QCoro::Task<> BookReaderScreenModel::loadAndPrepare()
{
    const FlowTicket ticket = m_lifetime.join(this);
    std::optional<QCoro::Task<std::optional<DownloadedItem>>> downloaded;
    // Not awaited here: a QCoro task runs at once up to its first suspension, so the lookup is
    // under way while loadItem() fetches.
    if (m_services->offline)
        downloaded = m_services->offline->getItem(m_itemId);
    const bool loaded = co_await loadItem(false);
    // The ticket is tested first, since m_error must not be read once the model is gone.
    if (!ticket || !loaded || m_error)
        co_return;
    // Needs the item: the keys of the stored marks contain its server and id, and without one they
    // would say "unknown".
    loadMarks();
    co_await prepareContent(std::move(downloaded));
}

// Returns whether an item of a usable or still unknown format was loaded; failures end in m_error,
// not in an exception. With refreshing set, the loading state is not shown and an existing error
// is not cleared, so an open book stays on screen while its item is renewed.
QCoro::Task<bool> BookReaderScreenModel::loadItem(bool refreshing)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = resolveClient();
    // A copy in the coroutine's frame, as is the client: the fetch may outlast the model and must
    // not depend on its members.
    const QString itemId = m_itemId;
    if (!refreshing) {
        m_loading = true;
        m_error.reset();
        emit spineChanged();
    }
    try {
        // Thrown inside the try so that a missing client is reported the same way as a failed
        // fetch.
        if (!client)
            throw std::runtime_error("No server is signed in for this book");
        const QString serverId = m_routeServerId.value_or(client->baseUrl());
        AggregatedItem fetched = co_await BookReaderService::fetchItem(client, itemId, serverId);
        if (!ticket)
            co_return false;
        auto item = std::make_shared<AggregatedItem>(std::move(fetched));
        const std::optional<QString> extension = BookReaderService::detectExtension(*item);
        // A new object replaces the old one instead of changing it, so a preparation that still
        // holds the earlier item is not disturbed.
        m_item = item;
        m_extension = extension;
        m_loading = false;
        // No extension at all is not an error yet: prepareContent() can still take it from the
        // file's name or probe the server.
        if (extension && !BookReaderService::isSupportedExtension(extension)) {
            m_error = currentAppLocalizations().unsupportedBookFormat(*extension);
            emit spineChanged();
            co_return false;
        }
        if (!refreshing)
            m_error.reset();
        emit spineChanged();
        co_return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!ticket)
            co_return false;
        m_loading = false;
        m_error = currentAppLocalizations().failedToLoadBookDetails(describeError(failure, currentAppLocalizations()));
        emit spineChanged();
        co_return false;
    }
}

// Brings the reader back to a blank state, finds the book's file or its addresses, settles the
// format and lets the matching part open it. The lookup passed in is the one loadAndPrepare()
// started early; reload() passes none.
QCoro::Task<> BookReaderScreenModel::prepareContent(std::optional<QCoro::Task<std::optional<DownloadedItem>>> downloaded)
{
    // Two preparations must not overlap, as each resets the parts and replaces the page source.
    // m_preparing holds until the end, and canReload() is false meanwhile.
    if (!m_item || m_preparing)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    m_preparing = true;
    m_error.reset();
    m_fallbackMessage.reset();
    m_fallbackUri = QUrl();
    // Before the resets, so that a running search is stopped and the old page source is out of the
    // table before the parts are cleared.
    releaseSources();
    m_epub->reset();
    m_comic->reset();
    m_pdf->reset();
    // The bars come back for each preparation, and the claim taken when they were hidden is given
    // up with them, as toggleOverlay() would do.
    if (!m_overlayVisible) {
        m_overlayVisible = true;
        emit overlayVisibleChanged();
    }
    if (m_claimHeld) {
        SystemUi::release(this);
        m_claimHeld = false;
    }
    emit spineChanged();
    announcePosition();
    emit m_pdf->searchChanged();

    // Held locally over the waits below: loadItem() may put another object into m_item meanwhile.
    const std::shared_ptr<AggregatedItem> item = m_item;
    const std::shared_ptr<MediaServerClient> client = resolveClient();
    const std::shared_ptr<OfflineRepository> offline = m_services->offline;
    QList<QUrl> candidates;
    QMap<QString, QString> headers;
    QUrl fallback;
    // Repeats for the outer catch what localPath says inside the try, where that variable is no
    // longer in scope.
    bool localFile = false;
    try {
        std::optional<QString> localPath;
        if (offline) {
            const QString id = item->id();
            std::optional<DownloadedItem> record;
            // The early lookup used the route's id; its record counts only if the fetched item has
            // the same one. Otherwise the item's own id is looked up now.
            if (downloaded && id == m_itemId)
                record = co_await std::move(*downloaded);
            else
                record = co_await offline->getItem(id);
            if (!ticket)
                co_return;
            // A record alone is not enough: it needs status 2, a path and a file that is really on
            // the disk. If one is missing, the book comes from the server.
            if (record && record->downloadStatus == 2 && record->localFilePath
                && QFileInfo(*record->localFilePath).isFile())
                localPath = record->localFilePath;
        }
        if (localPath) {
            // The headers stay empty for a file on the disk; only the server's addresses get them.
            candidates = {QUrl::fromLocalFile(*localPath)};
            fallback = candidates.first();
            localFile = true;
        } else if (client) {
            candidates = BookReaderService::buildDownloadUris(*client, *item);
            headers = BookReaderService::buildAuthHeaders(*client);
            fallback = candidates.isEmpty() ? QUrl() : candidates.first();
        }
        // The format is sought in three steps, cheapest first: the item's details, the name of the
        // downloaded file, then a probe of the addresses. Only the probe's answer goes into
        // m_extension, and with it into the format chip and the error texts.
        QString extension = m_extension.value_or(QString());
        if (extension.isEmpty() && localPath)
            extension = BookReaderService::extractExtensionFromFileName(*localPath).value_or(QString());
        if (extension.isEmpty()) {
            // A share of its own keeps the fetcher alive during the probe, whatever becomes of the
            // services.
            const std::shared_ptr<BookFetcher> fetcher = m_services->fetcher;
            const std::optional<QString> probed = co_await fetcher->probeExtension(candidates, headers);
            if (!ticket)
                co_return;
            if (probed) {
                extension = *probed;
                m_extension = probed;
                emit spineChanged();
            }
        }
        const AppLocalizations tr = currentAppLocalizations();
        if (extension == u"cbz" || extension == u"zip" || extension == u"cbt" || extension == u"cbr" || extension == u"cb7") {
            co_await m_comic->prepare(candidates, headers, extension);
        } else if (extension == u"pdf") {
            co_await m_pdf->prepare(candidates, headers);
        } else if (extension == u"epub") {
            co_await m_epub->prepare(candidates, headers, false);
        } else if (extension == u"mobi" || extension == u"azw" || extension == u"azw3") {
            // Caught here and not by the outer handler because a Kindle book gets two texts: the
            // panel says the format cannot be shown, and the error line gives the reason.
            try {
                co_await m_epub->prepare(candidates, headers, true);
            } catch (const std::exception &error) {
                if (!ticket)
                    co_return;
                qCInfo(lcBookReader) << "the Kindle book could not be opened:" << error.what();
                const BookOpenFailure told = describeBookOpenFailure(std::current_exception(), extension, tr);
                m_mode = Mode::Fallback;
                // The panel names the format; the error line says why.
                m_fallbackMessage = tr.formatCannotRenderInApp(extension);
                m_error = told.sentence;
                // Only the downloaded file, never an address with the token.
                m_fallbackUri = told.offerElsewhere() && localPath ? fallback : QUrl();
            }
        } else {
            // Also reached when no extension was found. No file is offered for opening elsewhere
            // in this case.
            m_mode = Mode::Fallback;
            m_fallbackMessage = tr.embeddedRenderingUnavailable();
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!ticket)
            co_return;
        const BookOpenFailure told
            = describeBookOpenFailure(failure, m_extension.value_or(QString()), currentAppLocalizations());
        // Rethrown only to get at the text for the log; the exception itself stays in failure.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "the book could not be opened:" << error.what();
        } catch (...) {
            qCInfo(lcBookReader) << "the book could not be opened: a failure of an unknown kind";
        }
        m_mode = Mode::Fallback;
        m_fallbackMessage = told.sentence;
        m_error = told.sentence;
        // Only the downloaded file, never an address with the token.
        m_fallbackUri = told.offerElsewhere() && localFile ? fallback : QUrl();
    }
    // Covers the waits on the parts above: if the model went away while one was preparing, nothing
    // below may run. m_preparing then stays set, which no longer matters.
    if (!ticket)
        co_return;
    // Before the signals, because views that read canReload() in answer to them must find it true
    // again.
    m_preparing = false;
    // The position first: the bars it shows have their size when the view
    // the spine's change shows is laid out.
    announcePosition();
    emit spineChanged();
    emit prepared();
}

std::optional<int> BookReaderScreenModel::initialPositionFor(const char *mode) const
{
    // The route's position counts only for the mode it was given with: one meant for a PDF is not
    // applied to a comic. Values beyond an int are limited, so 3000000000 becomes 2147483647.
    if (m_initialMode && *m_initialMode == QLatin1String(mode) && m_initialPosition)
        return int(std::clamp<qint64>(*m_initialPosition, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return std::nullopt;
}

void BookReaderScreenModel::showSource(std::shared_ptr<BookPageSource> source)
{
    // Overwrites the id without removing the source it stood for, so releaseSources() has to have
    // run before; prepareContent() calls it first.
    m_pageSourceId = m_services->pages->add(std::move(source));
}

void BookReaderScreenModel::releaseSources()
{
    m_pdf->releaseSource(); // a search under way stops first
    m_comic->releaseSource();
    // The destructor comes through here too, and a model that never got its services has nothing
    // to remove.
    if (m_services && m_services->pages && !m_pageSourceId.isEmpty())
        m_services->pages->remove(m_pageSourceId);
    // With the id empty, pageImage() gives no address for a source that is gone.
    m_pageSourceId.clear();
}

// The position is spread over the model and its parts, each with a signal of its own, so a change
// that may touch several of them is announced on all four.
void BookReaderScreenModel::announcePosition()
{
    emit positionChanged();
    emit m_epub->positionChanged();
    emit m_pdf->positionChanged();
    emit m_comic->positionChanged();
}

// ---- keys of the store ------------------------------------------------------

namespace {
// Server "s1" and item "42" give "book_reader_pdf_s1_42_page". The server is part of the key so
// that equal ids on two servers stay apart. Positions and marks are found again by these strings,
// so a changed form would lose those already stored.
QString perBook(const char *stem, const std::shared_ptr<AggregatedItem> &item, const char *suffix)
{
    if (!item)
        return QLatin1String(stem) + QStringLiteral("unknown") + QLatin1String(suffix);
    return QLatin1String(stem) + item->serverId() + u'_' + item->id() + QLatin1String(suffix);
}
} // namespace

QString BookReaderScreenModel::epubProgressKey() const { return perBook("book_reader_epub_", m_item, "_chapter"); }
QString BookReaderScreenModel::pdfProgressKey() const { return perBook("book_reader_pdf_", m_item, "_page"); }
QString BookReaderScreenModel::comicKeyPrefix() const { return perBook("book_reader_comic_", m_item, ""); }
QString BookReaderScreenModel::bookmarkKey() const { return perBook("book_reader_bookmarks_", m_item, ""); }
QString BookReaderScreenModel::highlightKey() const { return perBook("book_reader_highlights_", m_item, ""); }

// Starts the write and does not wait for it; without a store the value is dropped silently.
// writeDouble() and writeString() work the same way.
void BookReaderScreenModel::writeInt(const QString &key, qint64 value) const
{
    if (m_services && m_services->store)
        runDetached(m_services->store->setInt(key, value), lcBookReader, "storing a reader position");
}

void BookReaderScreenModel::writeDouble(const QString &key, double value) const
{
    if (m_services && m_services->store)
        runDetached(m_services->store->setDouble(key, value), lcBookReader, "storing a reader value");
}

void BookReaderScreenModel::writeString(const QString &key, const QString &value) const
{
    if (m_services && m_services->store)
        runDetached(m_services->store->setString(key, value), lcBookReader, "storing a reader setting");
}

// ---- texts of the frame ------------------------------------------------------

QString BookReaderScreenModel::fallbackMessage() const
{
    if (m_fallbackMessage)
        return *m_fallbackMessage;
    // Used when the preparation left no message. "djvu" goes in as ".djvu", an unknown format as
    // an empty text.
    return currentAppLocalizations().platformCannotHostDocumentEngine(m_extension ? u'.' + *m_extension : QString());
}

QString BookReaderScreenModel::title() const
{
    if (m_item && !m_item->name().isEmpty())
        return m_item->name();
    return currentAppLocalizations().bookReader();
}

QString BookReaderScreenModel::formatChip() const
{
    return m_extension ? currentAppLocalizations().formatExtension(*m_extension) : QString();
}

QString BookReaderScreenModel::progressChip() const
{
    if (!m_item)
        return {};
    const std::optional<double> percentage = m_item->playedPercentage();
    // A share read above zero comes before the played flag, so "finished" appears only for a
    // played item without one.
    if (percentage && *percentage > 0) {
        QString chip = currentAppLocalizations().percentRead(QString::number(std::lround(*percentage)));
        if (const auto ticks = m_item->playbackPositionTicks(); ticks && *ticks > 0) {
            // Ten million ticks make a second. Below an hour the clock shows minutes and seconds,
            // from an hour on hours and minutes: 27,000,000,000 ticks are 2700 s, "45:00", and
            // 54,000,000,000 are 5400 s, "1:30".
            const qint64 seconds = *ticks / 10'000'000;
            const QString clock = seconds < 3600 ? QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                                 : QStringLiteral("%1:%2").arg(seconds / 3600).arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'));
            chip += QStringLiteral(" (") + clock + u')';
        }
        return chip;
    }
    return m_item->isPlayed() ? currentAppLocalizations().finished() : QString();
}

bool BookReaderScreenModel::played() const { return m_item && m_item->isPlayed(); }

bool BookReaderScreenModel::canReload() const
{
    // An unknown format may be tried again, since a new preparation probes for it; a known but
    // unsupported one may not.
    return !m_preparing && m_item && (!m_extension || BookReaderService::isSupportedExtension(m_extension));
}

QString BookReaderScreenModel::pageImage(int page, bool inverted) const
{
    if (m_pageSourceId.isEmpty())
        return {};
    // The part behind the provider's name, such as "b3/12/1", is what requestImageResponse() takes
    // apart, so the order of the fields has to match there.
    return QStringLiteral("image://%1/%2/%3/%4")
        .arg(QLatin1String(BookPageImageProvider::kName), m_pageSourceId)
        .arg(page)
        .arg(inverted ? 1 : 0);
}

// ---- the bars ------------------------------------------------------------------

double BookReaderScreenModel::progressFraction() const
{
    double fraction = 0;
    // Comic pages and chapters count from 0, PDF pages from 1, hence the + 1 in two of the cases:
    // comic page index 4 and PDF page 5 of 10 both give 0.5. A book with fewer than two pages or
    // chapters stays at 0.
    if (m_mode == Mode::Comic && m_comic->pageCount() >= 2)
        fraction = double(m_comic->currentPage() + 1) / m_comic->pageCount();
    else if (m_mode == Mode::Pdf && m_pdf->pageCount() >= 2)
        fraction = double(m_pdf->page()) / m_pdf->pageCount();
    else if (m_mode == Mode::Epub && m_epub->chapterCount() >= 2)
        fraction = double(m_epub->chapterIndex() + 1) / double(m_epub->chapterCount());
    return std::clamp(fraction, 0.0, 1.0);
}

QString BookReaderScreenModel::progressCaption() const
{
    return QString::number(std::lround(progressFraction() * 100)) + u'%';
}

QString BookReaderScreenModel::positionLabel() const
{
    const AppLocalizations tr = currentAppLocalizations();
    switch (m_mode) {
    case Mode::Epub: return tr.chapterNumber(m_epub->chapterIndex() + 1);
    case Mode::Pdf: return tr.pageLabel(m_pdf->page());
    case Mode::Comic: return tr.pageLabel(m_comic->currentPage() + 1);
    default: return tr.position();
    }
}

QString BookReaderScreenModel::leadingLabel() const
{
    switch (m_mode) {
    case Mode::Epub: return QStringLiteral("%1 / %2").arg(m_epub->chapterIndex() + 1).arg(m_epub->chapterCount());
    case Mode::Pdf: return QStringLiteral("%1 / %2").arg(m_pdf->page()).arg(m_pdf->pageCount());
    case Mode::Comic:
        // A comic's label also depends on whether two pages are shown side by side, so the part
        // builds it.
        return ComicReaderState::pageLabel(m_comic->currentPage(), m_comic->pageCount(), m_comic->spreadActive());
    default: return {};
    }
}

double BookReaderScreenModel::sliderValue() const
{
    switch (m_mode) {
    case Mode::Epub: return m_epub->chapterIndex() + 1;
    case Mode::Pdf: return m_pdf->page();
    // Counts views, not pages: in a spread one step of the slider can stand for two pages.
    // sliderMax() and slideTo() count the same way, and all three have to agree.
    case Mode::Comic: return m_comic->currentView() + 1;
    default: return 1;
    }
}

double BookReaderScreenModel::sliderMax() const
{
    switch (m_mode) {
    // At least 1, so the slider's range does not end below its start while nothing is loaded.
    case Mode::Epub: return std::max(1, m_epub->chapterCount());
    case Mode::Pdf: return std::max(1, m_pdf->pageCount());
    case Mode::Comic: return std::max(1, m_comic->viewportCount());
    default: return 1;
    }
}

bool BookReaderScreenModel::hasPrevious() const
{
    switch (m_mode) {
    case Mode::Epub: return m_epub->chapterIndex() > 0;
    case Mode::Pdf: return m_pdf->page() > 1;
    case Mode::Comic: return m_comic->currentPage() >= 1;
    default: return false;
    }
}

bool BookReaderScreenModel::hasNext() const
{
    switch (m_mode) {
    // With no chapters this is 1 < 0 and so false; the comic case below ends the same way with 0 <
    // -1.
    case Mode::Epub: return m_epub->chapterIndex() + 1 < m_epub->chapterCount();
    case Mode::Pdf: return m_pdf->page() < m_pdf->pageCount();
    case Mode::Comic: return m_comic->currentPage() < m_comic->pageCount() - 1;
    default: return false;
    }
}

bool BookReaderScreenModel::showBottomBar() const
{
    switch (m_mode) {
    case Mode::Epub: return m_epub->chapterCount() >= 2;
    case Mode::Pdf: return m_pdf->pageCount() > 1;
    // A comic gets the bar even with a single page, the other modes only from two on.
    case Mode::Comic: return m_comic->pageCount() > 0;
    default: return false;
    }
}

void BookReaderScreenModel::previous()
{
    switch (m_mode) {
    case Mode::Epub: if (hasPrevious()) m_epub->loadChapter(m_epub->chapterIndex() - 1); break;
    // Only the chapter case is checked for its limits here. On page 1 this passes 0 on, so
    // goToPage() and the comic's steps have to deal with the ends themselves; next() relies on the
    // same.
    case Mode::Pdf: m_pdf->goToPage(m_pdf->page() - 1); break;
    case Mode::Comic: m_comic->previousPage(); break;
    default: break;
    }
}

void BookReaderScreenModel::next()
{
    switch (m_mode) {
    case Mode::Epub: if (hasNext()) m_epub->loadChapter(m_epub->chapterIndex() + 1); break;
    case Mode::Pdf: m_pdf->goToPage(m_pdf->page() + 1); break;
    case Mode::Comic: m_comic->nextPage(); break;
    default: break;
    }
}

void BookReaderScreenModel::slideTo(double value)
{
    const int v = int(std::lround(value));
    switch (m_mode) {
    // The slider counts from 1, chapters from 0: 3.4 rounds to 3 and means index 2. Small
    // movements within the same chapter do not load it again.
    case Mode::Epub: if (v - 1 != m_epub->chapterIndex()) m_epub->loadChapter(v - 1); break;
    case Mode::Pdf: m_pdf->goToPage(v); break;
    // The value names a view, which is first turned into a page: 3 means view 2, and
    // pageFromView() tells which page that is.
    case Mode::Comic: m_comic->goToPage(m_comic->pageFromView(v - 1)); break;
    default: break;
    }
}

void BookReaderScreenModel::setViewportWidth(double width)
{
    if (width == m_viewportWidth)
        return;
    // Asked before the new width is stored, because the answer can change with it; the comic part
    // compares the old answer with the new one. setViewportHeight() keeps the same order.
    const bool spread = m_comic->spreadActive();
    m_viewportWidth = width;
    m_comic->spreadMayHaveChanged(spread);
    announcePosition();
}

void BookReaderScreenModel::setViewportHeight(double height)
{
    if (height == m_viewportHeight)
        return;
    const bool spread = m_comic->spreadActive();
    m_viewportHeight = height;
    m_comic->spreadMayHaveChanged(spread);
    announcePosition();
}

void BookReaderScreenModel::setDevicePixelRatio(double ratio)
{
    // A ratio of zero or less is ignored and the former one stays.
    if (ratio <= 0 || ratio == m_devicePixelRatio)
        return;
    m_devicePixelRatio = ratio;
    announcePosition();
}

// ---- frame actions -----------------------------------------------------------

void BookReaderScreenModel::close()
{
    AppRouter *router = m_services ? m_services->router : nullptr;
    // On the bottom page of the stack, or without a router, closing does nothing.
    if (router && router->canPop())
        router->pop();
}

void BookReaderScreenModel::toggleOverlay()
{
    m_overlayVisible = !m_overlayVisible;
    emit overlayVisibleChanged();
    // The claim on the system's bars is held exactly while the overlay is hidden. The flag keeps
    // hold and release in pairs, also when prepareContent() has already given the claim up.
    if (!m_overlayVisible && !m_claimHeld) {
        SystemUi::hold(this);
        m_claimHeld = true;
    } else if (m_overlayVisible && m_claimHeld) {
        SystemUi::release(this);
        m_claimHeld = false;
    }
}

void BookReaderScreenModel::reload()
{
    // Passes no early lookup, so the downloaded copy is looked up afresh and a download finished
    // since the last attempt is used.
    if (canReload())
        runDetached(prepareContent(), lcBookReader, "reloading the reader");
}

void BookReaderScreenModel::setPlayed(bool played)
{
    // A second press while the first is on its way is ignored. The item must exist because
    // runSetPlayed() reads its id without asking again.
    if (!m_item || m_updatingPlayed)
        return;
    runDetached(runSetPlayed(played), lcBookReader, "read state");
}

// Tells the server first and then fetches the item again, so the state shown is the one the server
// reports.
QCoro::Task<> BookReaderScreenModel::runSetPlayed(bool played)
{
    const FlowTicket ticket = m_lifetime.join(this);
    m_updatingPlayed = true;
    m_error.reset();
    emit spineChanged();
    // The book's own server, also when another one is active.
    const std::shared_ptr<MediaServerClient> client = resolveClient();
    const QString itemId = m_item->id();
    try {
        if (!client)
            throw std::runtime_error("No server is signed in for this book");
        co_await BookReaderService::setReadState(client, itemId, played);
        if (!ticket)
            co_return;
        // A failed refresh does not throw; it leaves its message in m_error, and the confirmation
        // below still appears because the server took the change.
        co_await loadItem(true);
        if (!ticket)
            co_return;
        showSnack(played ? currentAppLocalizations().markedAsRead() : currentAppLocalizations().markedAsUnread());
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!ticket)
            co_return;
        m_error = currentAppLocalizations().failedToUpdateReadState(describeError(failure, currentAppLocalizations()));
    }
    // Reached after success and failure alike, or the flag would block later changes.
    m_updatingPlayed = false;
    emit spineChanged();
}

void BookReaderScreenModel::openExternally()
{
    // The dialogs are checked here because the coroutine uses them unchecked.
    if (!canOpenExternally() || !m_services || !m_services->dialogs)
        return;
    runDetached(openFallbackElsewhere(), lcBookReader, "opening the book elsewhere");
}

QCoro::Task<> BookReaderScreenModel::openFallbackElsewhere()
{
    const FlowTicket ticket = m_lifetime.join(this);
    // Only the downloaded file is offered, never an address with the token.
    const QString path = m_fallbackUri.toLocalFile();
    // The path is a local of the coroutine, so it lasts as long as the dialog may need it.
    const bool opened = co_await m_services->dialogs->openFile(path, BookReaderService::supportedExtensions());
    if (!ticket)
        co_return;
    if (!opened)
        showSnack(currentAppLocalizations().couldNotOpenExternalViewer());
}

void BookReaderScreenModel::showSnack(const QString &text) const
{
    if (m_services && m_services->snackBars)
        m_services->snackBars->show(text);
}

// ---- bookmarks, highlights and the hub ---------------------------------------

void BookReaderScreenModel::loadMarks()
{
    if (!m_services->store)
        return;
    const QDateTime now = m_services->clock ? m_services->clock->now() : QDateTime::currentDateTime();
    try {
        // Unreadable marks do not stop the book from opening. Each list is replaced only when its
        // own reading succeeded, so bookmarks already read survive a failure in the highlights.
        m_bookmarks = readBookmarks(m_services->store->getStringList(bookmarkKey()).value_or(QStringList()), now);
        m_highlights = readHighlights(m_services->store->getStringList(highlightKey()).value_or(QStringList()), now);
    } catch (const std::exception &error) {
        qCInfo(lcBookReader) << "stored marks unreadable:" << error.what();
    }
    emit bookmarksChanged();
}

void BookReaderScreenModel::saveBookmarks()
{
    // Writes the whole list each time, under a key made from the current item.
    if (m_services && m_services->store)
        runDetached(m_services->store->setStringList(bookmarkKey(), writeBookmarks(m_bookmarks)), lcBookReader,
                    "storing bookmarks");
}

void BookReaderScreenModel::saveHighlights()
{
    if (m_services && m_services->store)
        runDetached(m_services->store->setStringList(highlightKey(), writeHighlights(m_highlights)), lcBookReader,
                    "storing highlights");
}

void BookReaderScreenModel::addBookmark()
{
    ReaderBookmark bookmark;
    // The positions keep each mode's own counting: chapters and comic pages from 0, PDF pages from
    // 1. The last two modes set none, so each of them can have one bookmark at most.
    switch (m_mode) {
    case Mode::Epub: bookmark.mode = ReaderMode::epub; bookmark.position = m_epub->chapterIndex(); break;
    case Mode::Pdf: bookmark.mode = ReaderMode::pdf; bookmark.position = m_pdf->page(); break;
    case Mode::Comic: bookmark.mode = ReaderMode::comic; bookmark.position = m_comic->currentPage(); break;
    case Mode::Web: bookmark.mode = ReaderMode::web; break;
    case Mode::Fallback: bookmark.mode = ReaderMode::fallback; break;
    }
    // Stored as text in the language of the moment; the check for duplicates below therefore
    // compares mode and position, not the label.
    bookmark.label = positionLabel();
    bookmark.createdAt = m_services && m_services->clock ? m_services->clock->now() : QDateTime::currentDateTime();
    for (const ReaderBookmark &existing : m_bookmarks) {
        if (existing.mode == bookmark.mode && existing.position == bookmark.position) {
            showSnack(currentAppLocalizations().bookmarkAlreadySaved(bookmark.label));
            return;
        }
    }
    QList<ReaderBookmark> next = m_bookmarks;
    next.append(bookmark);
    // Ordered by position alone. Bookmarks of different modes at the same position keep the order
    // in which they were added.
    std::stable_sort(next.begin(), next.end(),
                     [](const ReaderBookmark &a, const ReaderBookmark &b) { return a.position < b.position; });
    m_bookmarks = next;
    emit bookmarksChanged();
    saveBookmarks();
    showSnack(currentAppLocalizations().bookmarkAdded(bookmark.label));
}

void BookReaderScreenModel::removeBookmark(const ReaderBookmark &bookmark)
{
    // Found by value; a bookmark no longer in the list changes nothing and causes no write.
    const qsizetype at = m_bookmarks.indexOf(bookmark);
    if (at < 0)
        return;
    QList<ReaderBookmark> next = m_bookmarks;
    next.removeAt(at);
    m_bookmarks = next;
    emit bookmarksChanged();
    saveBookmarks();
}

void BookReaderScreenModel::removeHighlight(const ReaderHighlight &highlight)
{
    // Compared by value as well, and an unknown highlight is left without a write.
    const qsizetype at = m_highlights.indexOf(highlight);
    if (at < 0)
        return;
    m_highlights.removeAt(at);
    saveHighlights();
}

} // namespace tarvo
