#include "ui/screens/books/book_reader_screen_model.h"

#include "auth/services/media_server_client_factory.h"
#include "data/books/book_fetcher.h"
#include "data/books/book_reader_service.h"
#include "data/models/aggregated_item.h"
#include "data/repositories/offline_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "server_core/api/user_library_api.h"
#include "server_core/media_server_client.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/books/book_page_sources.h"
#include "util/device/platform_detection.h"
#include "util/window/system_ui.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <kindle_unpack/book_document_service.h>
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QCoroFuture>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcBookReader, "tarvotv.ui.books")

namespace {

constexpr const char *kInvertKey = "book_reader_fixed_layout_invert";
constexpr const char *kComicLayoutKey = "book_reader_comic_layout";
constexpr const char *kComicSpreadKey = "book_reader_comic_two_page_spread";
constexpr const char *kComicDirectionKey = "book_reader_comic_direction";

QColor argb(quint32 value) { return QColor::fromRgba(value); }

ReaderThemeColors themeColors(ReaderPageTheme theme, bool appDark)
{
    switch (theme) {
    case ReaderPageTheme::paper: return {argb(0xFFF4ECD8), argb(0xFF3E3023), argb(0xFF6B4E2A), false};
    case ReaderPageTheme::quiet: return {argb(0xFFE8E4DA), argb(0xFF413E37), argb(0xFF5A4B33), false};
    case ReaderPageTheme::calm: return {argb(0xFF2A2C2E), argb(0xFFCBCED1), argb(0xFF8AB4F8), true};
    case ReaderPageTheme::night: return {argb(0xFF000000), argb(0xFFB8B8B8), argb(0xFF6FA8FF), true};
    case ReaderPageTheme::original: break;
    }
    return appDark ? ReaderThemeColors{argb(0xFF121212), argb(0xFFE7E7E7), argb(0xFF8AB4F8), true}
                   : ReaderThemeColors{argb(0xFFFAFAFA), argb(0xFF222222), argb(0xFF1B4F9C), false};
}

kindle::BookDocumentStyle epubStyle(const ReaderSettings &raw, const ReaderThemeColors &colors)
{
    const ReaderSettings s = raw.forLayout();
    kindle::BookDocumentStyle style;
    switch (s.fontFamily) {
    case ReaderFontFamily::system: style.fontFamilyCss = QStringLiteral("-apple-system, system-ui, 'Segoe UI', Roboto, sans-serif"); break;
    case ReaderFontFamily::serif: style.fontFamilyCss = QStringLiteral("Georgia, 'Times New Roman', serif"); break;
    case ReaderFontFamily::sans: style.fontFamilyCss = QStringLiteral("system-ui, 'Helvetica Neue', Arial, sans-serif"); break;
    case ReaderFontFamily::mono: style.fontFamilyCss = QStringLiteral("'SF Mono', Menlo, Consolas, monospace"); break;
    }
    style.fontSizePx = s.fontSizePx();
    style.lineHeight = s.lineSpacing == ReaderLineSpacing::tight ? 1.4 : s.lineSpacing == ReaderLineSpacing::relaxed ? 1.95 : 1.65;
    style.paddingPx = s.margin == ReaderMargin::narrow ? 12 : s.margin == ReaderMargin::wide ? 40 : 22;
    style.maxWidthPx = s.margin == ReaderMargin::narrow ? 920 : s.margin == ReaderMargin::wide ? 620 : 760;
    style.justify = s.justify;
    style.bold = s.bold;
    style.backgroundCss = colors.backgroundCss();
    style.foregroundCss = colors.foregroundCss();
    style.linkCss = colors.linkCss();
    return style;
}

// Chapter documents built and made safe off the UI thread.
QStringList buildChapters(const QByteArray &epub, const kindle::BookDocumentStyle &style, kindle::BookDocumentTheme theme)
{
    QStringList chapters = kindle::BookDocumentService::extractEpubChapterHtml(epub, style, theme);
    // The chapters are independent: they are made safe side by side (the
    // calling worker takes its share).
    QtConcurrent::blockingMap(chapters, [](QString &chapter) { chapter = sanitizeChapterHtml(chapter); });
    return chapters;
}

// Work for a worker thread whose failure comes back as itself (a plain
// QtConcurrent run would wrap it into an exception without its message).
template <typename T>
struct WorkerResult {
    std::optional<T> value;
    std::exception_ptr error;
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <typename F>
auto onWorker(F work, QThreadPool *pool = QThreadPool::globalInstance()) -> QFuture<WorkerResult<std::invoke_result_t<F>>>
{
    using T = std::invoke_result_t<F>;
    return QtConcurrent::run(pool, [work = std::move(work)]() {
        WorkerResult<T> result;
        try {
            result.value = work();
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
}

void primeOnWorker(std::shared_ptr<ComicPageCache> cache, int page)
{
    if (cache)
        (void)QtConcurrent::run([cache, page] { cache->primeAround(page); });
}

} // namespace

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
    if (engine && !engine->imageProvider(name))
        engine->addImageProvider(name, new BookPageImageProvider(pages));
}

// ---- construction ----------------------------------------------------------

namespace {
RecordListModel<ReaderHubRow> *hubRows(QObject *parent)
{
    using Rows = RecordListModel<ReaderHubRow>;
    return new Rows({Rows::field("title", &ReaderHubRow::title), Rows::field("subtitle", &ReaderHubRow::subtitle),
                     Rows::field("depth", &ReaderHubRow::depth), Rows::field("current", &ReaderHubRow::current),
                     Rows::field("deletable", &ReaderHubRow::deletable)},
                    parent);
}
RecordListModel<PdfPageRow> *pdfPageRows(QObject *parent)
{
    using Rows = RecordListModel<PdfPageRow>;
    return new Rows({Rows::field("page", &PdfPageRow::page), Rows::field("box", &PdfPageRow::box),
                     Rows::field("marks", &PdfPageRow::marks)},
                    parent);
}
} // namespace

BookReaderScreenModel::BookReaderScreenModel(QObject *parent) : BookReaderScreenModel(nullptr, parent) {}

BookReaderScreenModel::BookReaderScreenModel(BookReaderServices *services, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_pdfPages(pdfPageRows(this)),
      m_hubChapters(hubRows(this)),
      m_hubBookmarks(hubRows(this)),
      m_hubHighlights(hubRows(this))
{
    connect(this, &BookReaderScreenModel::positionChanged, this, &BookReaderScreenModel::refreshChapterView);
    connect(this, &BookReaderScreenModel::searchChanged, this, &BookReaderScreenModel::refreshPdfPages);
}

BookReaderScreenModel::~BookReaderScreenModel()
{
    m_lifetime.close();
    m_chapterStyling.close();
    m_chapterPrefetch.close();
    m_pdfSaveTimer.reset(); // a save still waiting is dropped
    m_comicSaveTimer.reset();
    releaseSources();
    if (m_claimHeld)
        SystemUi::release(this);
}

void BookReaderScreenModel::classBegin()
{
    if (!m_services) {
        m_services = qmlSingleton<BookReaderServices>(qmlEngine(this));
        if (m_services)
            m_services->installInto(qmlEngine(this));
    }
}

void BookReaderScreenModel::componentComplete()
{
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
    if (m_complete && m_route)
        start(m_route->args());
}

void BookReaderScreenModel::start(const QVariantMap &args)
{
    if (m_started || !m_services)
        return;
    m_started = true;
    m_itemId = args.value(QStringLiteral("itemId")).toString();
    const QVariant serverId = args.value(QStringLiteral("serverId"));
    if (serverId.isValid() && !serverId.isNull() && !serverId.toString().isEmpty())
        m_routeServerId = serverId.toString();
    const QVariant position = args.value(QStringLiteral("initialPosition"));
    if (position.isValid() && !position.isNull())
        m_initialPosition = position.toLongLong();
    const QVariant mode = args.value(QStringLiteral("initialMode"));
    if (mode.isValid() && !mode.isNull())
        m_initialMode = mode.toString();
    if (m_services->clock) {
        m_pdfSaveTimer = m_services->clock->createTimer(TimerAccuracy::precise);
        m_comicSaveTimer = m_services->clock->createTimer(TimerAccuracy::precise);
    }
    loadDisplayPreferences();
    runDetached(loadAndPrepare(), lcBookReader, "book reader load");
}

// ---- load and preparation ----------------------------------------------------

std::shared_ptr<MediaServerClient> BookReaderScreenModel::resolveClient() const
{
    if (!m_services || !m_services->clients)
        return {};
    try {
        if (m_routeServerId) {
            if (auto client = m_services->clients->getClientIfExists(*m_routeServerId))
                return client;
        }
        return m_services->clients->clientForServerOrActive(QString());
    } catch (const std::exception &error) {
        qCInfo(lcBookReader) << "no client for the book:" << error.what();
        return {};
    }
}

void BookReaderScreenModel::loadDisplayPreferences()
{
    PreferenceStore *store = m_services->store.get();
    if (!store)
        return;
    try {
        m_invert = store->getBool(QString::fromLatin1(kInvertKey)).value_or(false);
        const QString settings = store->getString(QString::fromLatin1(kReaderSettingsKey)).value_or(QString());
        m_settings = settings.isEmpty() ? ReaderSettings() : ReaderSettings::decode(settings);
        const std::optional<QString> layout = store->getString(QString::fromLatin1(kComicLayoutKey));
        if (!layout)
            m_comicLayout = store->getBool(QString::fromLatin1(kComicSpreadKey)).value_or(false) ? ComicLayout::Double
                                                                                                  : ComicLayout::Single;
        else
            m_comicLayout = *layout == u"double" ? ComicLayout::Double
                            : *layout == u"vertical" ? ComicLayout::Vertical : ComicLayout::Single;
        m_comicRtl = store->getString(QString::fromLatin1(kComicDirectionKey)).value_or(QString()) == u"rtl";
    } catch (const std::exception &error) {
        qCWarning(lcBookReader) << "reader preferences of another kind are ignored:" << error.what();
    }
    emit appearanceChanged();
    emit positionChanged();
}

QCoro::Task<> BookReaderScreenModel::loadAndPrepare()
{
    const FlowTicket ticket = m_lifetime.join(this);
    const bool loaded = co_await loadItem(false);
    if (!ticket || !loaded || m_error)
        co_return;
    loadMarks();
    co_await prepareContent();
}

QCoro::Task<bool> BookReaderScreenModel::loadItem(bool refreshing)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = resolveClient();
    const QString itemId = m_itemId;
    if (!refreshing) {
        m_loading = true;
        m_error.reset();
        emit spineChanged();
    }
    try {
        if (!client)
            throw std::runtime_error("No server is signed in for this book");
        const QString serverId = m_routeServerId.value_or(client->baseUrl());
        AggregatedItem fetched = co_await BookReaderService::fetchItem(client, itemId, serverId);
        if (!ticket)
            co_return false;
        auto item = std::make_shared<AggregatedItem>(std::move(fetched));
        const std::optional<QString> extension = BookReaderService::detectExtension(*item);
        m_item = item;
        m_extension = extension;
        m_loading = false;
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

QCoro::Task<> BookReaderScreenModel::prepareContent()
{
    if (!m_item || m_preparing)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    m_preparing = true;
    m_error.reset();
    m_fallbackMessage.reset();
    m_fallbackUri = QUrl();
    releaseSources();
    setChapters({});
    m_chapterCache.clear();
    m_toc.clear();
    m_outline.clear();
    clearPdfSearch();
    m_pdfSearchOpen = false;
    m_currentComicPage = 0;
    m_comicZoom = 1.0;
    m_pdfPage = 1;
    m_pdfPageCount = 0;
    m_pdfPagePoints.clear();
    m_pdfLayout = {};
    m_pdfOffset = 0;
    emit pdfLayoutChanged();
    refreshPdfPages();
    m_chapterIndex = 0;
    m_epubBytes.clear();
    if (!m_overlayVisible) {
        m_overlayVisible = true;
        emit overlayVisibleChanged();
    }
    if (m_claimHeld) {
        SystemUi::release(this);
        m_claimHeld = false;
    }
    emit spineChanged();
    emit positionChanged();
    emit searchChanged();

    const std::shared_ptr<AggregatedItem> item = m_item;
    const std::shared_ptr<MediaServerClient> client = resolveClient();
    const std::shared_ptr<OfflineRepository> offline = m_services->offline;
    QList<QUrl> candidates;
    QMap<QString, QString> headers;
    QUrl fallback;
    bool localFile = false;
    try {
        std::optional<QString> localPath;
        if (offline) {
            const QString id = item->id();
            const std::optional<DownloadedItem> record = co_await offline->getItem(id);
            if (!ticket)
                co_return;
            if (record && record->downloadStatus == 2 && record->localFilePath
                && QFileInfo(*record->localFilePath).isFile())
                localPath = record->localFilePath;
        }
        if (localPath) {
            candidates = {QUrl::fromLocalFile(*localPath)};
            fallback = candidates.first();
            localFile = true;
        } else if (client) {
            candidates = BookReaderService::buildDownloadUris(*client, *item);
            headers = BookReaderService::buildAuthHeaders(*client);
            fallback = candidates.isEmpty() ? QUrl() : candidates.first();
        }
        QString extension = m_extension.value_or(QString());
        if (extension.isEmpty() && localPath)
            extension = BookReaderService::extractExtensionFromFileName(*localPath).value_or(QString());
        if (extension.isEmpty()) {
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
            co_await prepareComic(candidates, headers, extension);
        } else if (extension == u"pdf") {
            co_await preparePdf(candidates, headers);
        } else if (extension == u"epub") {
            co_await prepareEpub(candidates, headers, false);
        } else if (extension == u"mobi" || extension == u"azw" || extension == u"azw3") {
            try {
                co_await prepareEpub(candidates, headers, true);
            } catch (const std::exception &error) {
                if (!ticket)
                    co_return;
                qCInfo(lcBookReader) << "the Kindle book could not be opened:" << error.what();
                const BookOpenFailure told = describeBookOpenFailure(std::current_exception(), extension, tr);
                m_mode = Mode::Fallback;
                m_fallbackMessage = told.sentence;
                m_error = told.sentence;
                // Only the downloaded file, never an address with the token.
                m_fallbackUri = told.offerElsewhere() && localPath ? fallback : QUrl();
            }
        } else {
            m_mode = Mode::Fallback;
            m_fallbackMessage = tr.embeddedRenderingUnavailable();
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!ticket)
            co_return;
        const BookOpenFailure told
            = describeBookOpenFailure(failure, m_extension.value_or(QString()), currentAppLocalizations());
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
    if (!ticket)
        co_return;
    m_preparing = false;
    // The position first: the bars it shows have their size when the view
    // the spine's change shows is laid out.
    emit positionChanged();
    emit spineChanged();
    emit prepared();
}

std::optional<int> BookReaderScreenModel::initialPositionFor(const char *mode) const
{
    if (m_initialMode && *m_initialMode == QLatin1String(mode) && m_initialPosition)
        return int(std::clamp<qint64>(*m_initialPosition, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return std::nullopt;
}

QCoro::Task<> BookReaderScreenModel::prepareEpub(QList<QUrl> candidates, QMap<QString, QString> headers, bool kindle)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<BookFetcher> fetcher = m_services->fetcher;
    QByteArray bytes = co_await fetcher->downloadBytes(candidates, headers);
    if (!ticket)
        co_return;
    if (kindle) {
        QFuture<QByteArray> converting = kindle::BookDocumentService::convertKindleToEpubOnWorker(bytes);
        bytes = co_await converting;
        if (!ticket)
            co_return;
    }
    const ReaderThemeColors colors = pageColors();
    const kindle::BookDocumentStyle style = epubStyle(m_settings, colors);
    const auto theme = colors.isDark ? kindle::BookDocumentTheme::dark : kindle::BookDocumentTheme::light;
    int wanted = initialPositionFor("epub").value_or(0);
    if (!initialPositionFor("epub") && m_services->store) {
        try {
            wanted = int(m_services->store->getInt(epubProgressKey()).value_or(0));
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "stored chapter unreadable:" << error.what();
        }
    }
    const ChapterLook look = chapterLook();
    struct Built {
        QStringList chapters;
        QList<kindle::TocEntry> toc;
        int start = 0;
        StyledChapter first; // the start chapter, styled for the view
    };
    // Futures and their work are named: g++ 12 may destroy temporaries of an
    // awaited expression twice. The contents are read beside the chapters,
    // and the chapter the book opens at is styled in the same pass.
    auto building = onWorker([bytes, style, theme, wanted, look] {
        QFuture<QList<kindle::TocEntry>> toc =
            QtConcurrent::run([bytes] { return kindle::BookDocumentService::extractEpubTocEntries(bytes); });
        Built built;
        built.chapters = buildChapters(bytes, style, theme);
        if (!built.chapters.isEmpty()) {
            built.start = std::clamp(wanted, 0, int(built.chapters.size()) - 1);
            built.first = styledChapter(built.chapters.at(built.start), look);
        }
        built.toc = toc.result();
        return built;
    });
    auto builtResult = co_await building;
    Built built = builtResult.take();
    if (!ticket)
        co_return;
    m_toc.clear();
    for (const kindle::TocEntry &entry : built.toc)
        m_toc.append({entry.chapterIndex, {entry.depth, entry.title}});
    const int start = built.start;
    m_epubBytes = bytes;
    setChapters(built.chapters);
    if (built.first)
        m_styledChapters.append({start, m_chaptersVersion, look, built.first});
    m_chapterCache.insert(m_settings.forLayout().epubStyleKey(), built.chapters);
    m_chapterIndex = start;
    m_landAtBottom = false;
    m_mode = Mode::Epub;
    writeInt(epubProgressKey(), start);
}

QCoro::Task<> BookReaderScreenModel::preparePdf(QList<QUrl> candidates, QMap<QString, QString> headers)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<BookFetcher> fetcher = m_services->fetcher;
    const QByteArray bytes = co_await fetcher->downloadBytes(candidates, headers);
    if (!ticket)
        co_return;
    auto opening = onWorker([bytes] { return PdfPageSource::open(bytes); });
    auto opened = co_await opening;
    const std::shared_ptr<PdfPageSource> pdf = opened.take();
    if (!ticket)
        co_return;
    m_pdf = pdf;
    m_pageSourceId = m_services->pages->add(pdf);
    m_pdfPageCount = pdf->pageCount();
    m_pdfPagePoints = QList<QSizeF>(m_pdfPageCount, pdf->firstPagePoints());
    m_outline.clear();
    for (const PdfOutlineEntry &entry : pdf->outline())
        m_outline.append({entry.page, {entry.depth, entry.title}});
    int start = initialPositionFor("pdf").value_or(0);
    if (!initialPositionFor("pdf") && m_services->store) {
        try {
            start = int(m_services->store->getInt(pdfProgressKey()).value_or(1));
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "stored page unreadable:" << error.what();
            start = 1;
        }
    }
    m_pdfPage = std::clamp(start, 1, m_pdfPageCount);
    m_pdfZoom = 1.0;
    m_mode = Mode::Pdf;
    layOutPdf(); // a view already there shows the start page
    runDetached(measurePdfPages(pdf), lcBookReader, "reading the PDF's page sizes");
}

// Until every page's own size is read (behind the pages being drawn), the
// pages are laid out with the first one's; a document of several sizes is
// then laid out again, the place in the current page kept.
QCoro::Task<> BookReaderScreenModel::measurePdfPages(std::shared_ptr<PdfPageSource> pdf)
{
    const FlowTicket ticket = m_lifetime.join(this);
    auto measuring = onWorker([pdf] { return pdf->readPagePoints(); }, &bookPageWorkers());
    auto measured = co_await measuring;
    if (!ticket || m_pdf != pdf)
        co_return;
    const QList<QSizeF> points = measured.take();
    if (points.size() != m_pdfPageCount || points == m_pdfPagePoints)
        co_return;
    m_pdfPagePoints = points;
    layOutPdf();
}

QCoro::Task<> BookReaderScreenModel::prepareComic(QList<QUrl> candidates, QMap<QString, QString> headers,
                                                  QString extension)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<BookFetcher> fetcher = m_services->fetcher;
    QByteArray bytes = co_await fetcher->downloadBytes(candidates, headers);
    if (!ticket)
        co_return;
    const ComicExtraction extraction{m_services->sevenZip, {}};
    auto extracting = onWorker([bytes, extension, extraction] { return extractComicBook(bytes, extension, extraction); });
    auto extracted = co_await extracting;
    const ComicBook book = extracted.take();
    if (!ticket)
        co_return;
    if (book.pageCount() == 0)
        throw EmptyComicError(currentAppLocalizations().noImagePagesFoundInArchive(extension).toStdString());
    m_comic = std::make_shared<ComicPageCache>(std::make_shared<const ComicBook>(book));
    m_pageSourceId = m_services->pages->add(std::make_shared<ComicPageSource>(m_comic));
    m_mode = Mode::Comic;
    restoreComicState();
    primeOnWorker(m_comic, m_currentComicPage);
}

void BookReaderScreenModel::releaseSources()
{
    m_pdfSearchStop.request_stop();
    if (m_services && m_services->pages && !m_pageSourceId.isEmpty())
        m_services->pages->remove(m_pageSourceId);
    m_pageSourceId.clear();
    m_pdf.reset();
    m_comic.reset();
}

// ---- keys of the store ------------------------------------------------------

namespace {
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
    if (percentage && *percentage > 0) {
        QString chip = currentAppLocalizations().percentRead(QString::number(std::lround(*percentage)));
        if (const auto ticks = m_item->playbackPositionTicks(); ticks && *ticks > 0) {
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
    return !m_preparing && m_item && (!m_extension || BookReaderService::isSupportedExtension(m_extension));
}

// ---- appearance ---------------------------------------------------------------

ReaderThemeColors BookReaderScreenModel::pageColors() const { return themeColors(m_settings.pageTheme, m_appDark); }

ReaderThemeColors BookReaderScreenModel::chromeColors() const
{
    if (m_mode == Mode::Pdf || m_mode == Mode::Comic)
        return m_invert ? ReaderThemeColors{argb(0xFFF2F2F2), argb(0xFF1A1A1A), argb(0xFF6FA8FF), false}
                        : ReaderThemeColors{argb(0xFF0A0A0A), argb(0xFFFFFFFF), argb(0xFF6FA8FF), true};
    return pageColors();
}

double BookReaderScreenModel::lineHeight() const
{
    switch (m_settings.lineSpacing) {
    case ReaderLineSpacing::tight: return 1.4;
    case ReaderLineSpacing::relaxed: return 1.95;
    case ReaderLineSpacing::normal: break;
    }
    return 1.65;
}

int BookReaderScreenModel::paddingPx() const
{
    return m_settings.margin == ReaderMargin::narrow ? 12 : m_settings.margin == ReaderMargin::wide ? 40 : 22;
}

QString BookReaderScreenModel::fontFamilyName() const
{
    switch (m_settings.fontFamily) {
    case ReaderFontFamily::system: return {};
    case ReaderFontFamily::serif: return QStringLiteral("serif");
    case ReaderFontFamily::sans: return QStringLiteral("sans-serif");
    case ReaderFontFamily::mono: return QStringLiteral("monospace");
    }
    return {};
}

double BookReaderScreenModel::dimOpacity() const
{
    const double dim = 1.0 - brightness();
    return dim > 0.001 ? dim * 0.7 : 0.0;
}

double BookReaderScreenModel::warmthOpacity() const
{
    const double w = warmth();
    return w > 0.001 ? w * 0.28 : 0.0;
}

void BookReaderScreenModel::setAppDark(bool dark)
{
    if (dark == m_appDark)
        return;
    m_appDark = dark;
    emit appearanceChanged();
    if (m_settings.pageTheme == ReaderPageTheme::original && m_mode == Mode::Epub)
        runDetached(refreshEpubTheme(), lcBookReader, "re-styling the book");
}

void BookReaderScreenModel::applyReaderSettings(const ReaderSettings &settings)
{
    const bool styleChanged = settings.forLayout().epubStyleKey() != m_settings.forLayout().epubStyleKey();
    m_settings = settings;
    emit appearanceChanged();
    if (styleChanged && m_mode == Mode::Epub)
        runDetached(refreshEpubTheme(), lcBookReader, "re-styling the book");
    writeString(QString::fromLatin1(kReaderSettingsKey), settings.encode());
}

QCoro::Task<> BookReaderScreenModel::refreshEpubTheme()
{
    if (m_epubBytes.isEmpty() || m_mode != Mode::Epub)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const QString key = m_settings.forLayout().epubStyleKey();
    QStringList chapters = m_chapterCache.value(key);
    if (chapters.isEmpty()) {
        const ReaderThemeColors colors = pageColors();
        const kindle::BookDocumentStyle style = epubStyle(m_settings, colors);
        const auto theme = colors.isDark ? kindle::BookDocumentTheme::dark : kindle::BookDocumentTheme::light;
        const QByteArray bytes = m_epubBytes;
        try {
            auto building = onWorker([bytes, style, theme] { return buildChapters(bytes, style, theme); });
            auto built = co_await building;
            chapters = built.take();
        } catch (const std::exception &error) {
            qCWarning(lcBookReader) << "the chapters could not be re-styled:" << error.what();
            co_return;
        }
        if (!ticket)
            co_return;
        m_chapterCache.insert(key, chapters);
        if (m_settings.forLayout().epubStyleKey() != key) // a newer style came meanwhile
            co_return;
    }
    setChapters(chapters);
    m_chapterIndex = chapters.isEmpty() ? 0 : std::clamp(m_chapterIndex, 0, int(chapters.size()) - 1);
    m_landAtBottom = false;
    emit positionChanged();
}

namespace {
ReaderSettings::Changes none() { return {}; }
} // namespace

void BookReaderScreenModel::setPageTheme(int theme)
{
    auto c = none();
    c.pageTheme = ReaderPageTheme(std::clamp(theme, 0, 4));
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setFontFamily(int family)
{
    auto c = none();
    c.fontFamily = ReaderFontFamily(std::clamp(family, 0, 3));
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setFontScale(double scale)
{
    auto c = none();
    c.fontScale = std::round(scale * 10.0) / 10.0;
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setLineSpacing(int spacing)
{
    auto c = none();
    c.lineSpacing = ReaderLineSpacing(std::clamp(spacing, 0, 2));
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setMargin(int margin)
{
    auto c = none();
    c.margin = ReaderMargin(std::clamp(margin, 0, 2));
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setJustify(bool on)
{
    auto c = none();
    c.justify = on;
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setBold(bool on)
{
    auto c = none();
    c.bold = on;
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setBrightness(double value)
{
    auto c = none();
    c.brightness = value;
    applyReaderSettings(m_settings.copyWith(c));
}
void BookReaderScreenModel::setWarmth(double value)
{
    auto c = none();
    c.warmth = value;
    applyReaderSettings(m_settings.copyWith(c));
}

// ---- EPUB --------------------------------------------------------------------

QString BookReaderScreenModel::chapterHtml() const
{
    if (m_mode != Mode::Epub || m_chapters.isEmpty())
        return {};
    return m_chapters.at(std::clamp(m_chapterIndex, 0, int(m_chapters.size()) - 1));
}

QString BookReaderScreenModel::chapterSubtitle() const
{
    return m_chapters.size() >= 2 ? currentAppLocalizations().chapterNumber(m_chapterIndex + 1) : QString();
}

QString BookReaderScreenModel::minutesLabel() const
{
    if (m_chapterIndex < 0 || m_chapterIndex >= m_chapters.size())
        return {};
    const int minutes = estimateChapterMinutes(m_chapters.at(m_chapterIndex));
    return minutes >= 1 ? QStringLiteral("~%1 min").arg(minutes) : QString();
}

void BookReaderScreenModel::setEpubScroll(double offset, double maxExtent, double viewport, bool attached)
{
    m_epubOffset = offset;
    m_epubMaxExtent = std::max(0.0, maxExtent);
    m_epubViewport = viewport;
    m_epubAttached = attached;
}

void BookReaderScreenModel::setChapter(int index, bool landAtBottom)
{
    if (m_chapters.isEmpty())
        return;
    m_chapterIndex = std::clamp(index, 0, int(m_chapters.size()) - 1);
    m_landAtBottom = landAtBottom;
    m_landPending = landAtBottom;
    m_epubOffset = 0;
    emit positionChanged();
    writeInt(epubProgressKey(), m_chapterIndex);
}

void BookReaderScreenModel::loadChapter(int index) { setChapter(index, false); }

void BookReaderScreenModel::setChapters(const QStringList &chapters)
{
    m_chapters = chapters;
    ++m_chaptersVersion;
    m_styledChapters.clear();
    m_shownChapter.reset();
    m_chapterStyling.cancel();
    m_chapterPrefetch.cancel();
    m_stylingFor.reset();
}

ChapterLook BookReaderScreenModel::chapterLook() const
{
    const ReaderSettings s = m_settings.forLayout();
    const ReaderThemeColors colors = pageColors();
    return {s.fontSizePx(), fontFamilyName(), lineHeight(), s.justify, s.bold, colors.foreground, colors.link};
}

void BookReaderScreenModel::attachChapterView(QQuickTextDocument *document)
{
    m_chapterView = document;
    m_shownChapter.reset();
    refreshChapterView();
}

// Shows the current chapter in the text view once it is styled; a chapter
// not styled yet goes to a worker, and the view keeps what it shows until
// the styled one comes back. A shown chapter has its neighbours styled next.
void BookReaderScreenModel::refreshChapterView()
{
    if (!m_chapterView || m_mode != Mode::Epub || m_chapters.isEmpty())
        return;
    const int index = std::clamp(m_chapterIndex, 0, int(m_chapters.size()) - 1);
    const ChapterLook look = chapterLook();
    if (m_shownChapter == std::pair(index, m_chaptersVersion) && m_shownLook == look)
        return;
    const auto styled = [&](int i) {
        return std::find_if(m_styledChapters.cbegin(), m_styledChapters.cend(), [&](const ChapterReady &c) {
            return c.index == i && c.chapters == m_chaptersVersion && c.look == look;
        });
    };
    const auto ready = styled(index);
    if (ready == m_styledChapters.cend()) {
        const std::tuple wanted(index, m_chaptersVersion, look);
        if (m_stylingFor != wanted) {
            m_stylingFor = wanted;
            runDetached(styleChapters({index}, true), lcBookReader, "styling the chapter");
        }
        return;
    }
    // What covers the view goes in now; paging back lands at the end, so the
    // whole chapter does.
    QObject::disconnect(m_chapterFrames);
    const QQuickItem *view = qobject_cast<QQuickItem *>(m_chapterView->parent());
    const qreal viewport = m_epubViewport > 0 ? m_epubViewport : (view && view->window() ? view->window()->height() : 0);
    m_chapterFill.start(m_chapterView->textDocument(), ready->text, look, m_landPending ? 0 : viewport);
    fillChapterAfterFrames();
    m_shownChapter = std::pair(index, m_chaptersVersion);
    m_shownLook = look;
    emit chapterShown(std::exchange(m_landPending, false));
    QList<int> neighbours;
    for (const int i : {index + 1, index - 1}) {
        if (i >= 0 && i < m_chapters.size() && styled(i) == m_styledChapters.cend())
            neighbours.append(i);
    }
    if (!neighbours.isEmpty())
        runDetached(styleChapters(neighbours, false), lcBookReader, "styling the next chapters");
}

// The chapter's next slice goes in once the frame that shows the last one
// has taken it from the view. A view in no window shown draws no frames: it
// takes the rest at once.
void BookReaderScreenModel::fillChapterAfterFrames()
{
    if (m_chapterFill.done())
        return;
    const QQuickItem *view = m_chapterView ? qobject_cast<QQuickItem *>(m_chapterView->parent()) : nullptr;
    QQuickWindow *window = view ? view->window() : nullptr;
    if (!window || !window->isExposed()) {
        m_chapterFill.finish();
        return;
    }
    // Emitted on the render thread while the UI thread waits for it; queued,
    // the slice goes in after the frame's scene has been taken.
    m_chapterFrames = connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [this] {
            if (!m_chapterFill.step())
                QObject::disconnect(m_chapterFrames);
        },
        Qt::QueuedConnection);
}

void BookReaderScreenModel::completeChapter()
{
    QObject::disconnect(m_chapterFrames);
    m_chapterFill.finish();
}

QCoro::Task<> BookReaderScreenModel::styleChapters(QList<int> indexes, bool current)
{
    const FlowTicket ticket = current ? m_chapterStyling.start(this) : m_chapterPrefetch.start(this);
    const quint64 version = m_chaptersVersion;
    const ChapterLook look = chapterLook();
    QStringList chapters;
    for (const int i : indexes)
        chapters.append(m_chapters.at(i));
    auto styling = styledChaptersOnWorker(chapters, look);
    const QList<StyledChapter> styled = co_await styling;
    if (!ticket)
        co_return;
    if (current)
        m_stylingFor.reset();
    if (version != m_chaptersVersion || look != chapterLook())
        co_return;
    // Kept: these, and what is still beside the chapter shown.
    const int at = m_chapterIndex;
    m_styledChapters.removeIf([&](const ChapterReady &c) {
        return c.chapters != version || !(c.look == look) || std::abs(c.index - at) > 1 || indexes.contains(c.index);
    });
    for (qsizetype i = 0; i < indexes.size() && i < styled.size(); ++i)
        m_styledChapters.append({indexes.at(i), version, look, styled.at(i)});
    refreshChapterView();
}

void BookReaderScreenModel::epubPageForward()
{
    if (!m_epubAttached)
        return;
    // While the chapter is still going in, the end of the view is not its end.
    const bool partial = !m_chapterFill.done();
    completeChapter();
    if (!partial && m_epubOffset >= m_epubMaxExtent - 8) {
        if (m_chapterIndex + 1 < m_chapters.size())
            setChapter(m_chapterIndex + 1, false);
        return;
    }
    emit epubScrollRequested(0.9);
}

void BookReaderScreenModel::epubPageBack()
{
    if (!m_epubAttached)
        return;
    if (m_epubOffset <= 8) {
        if (m_chapterIndex > 0)
            setChapter(m_chapterIndex - 1, true);
        return;
    }
    emit epubScrollRequested(-0.9);
}

void BookReaderScreenModel::epubTap(double x, double width)
{
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    if (x < 0.3 * width)
        rtl ? epubPageForward() : epubPageBack();
    else if (x > width - 0.3 * width)
        rtl ? epubPageBack() : epubPageForward();
    else
        toggleOverlay();
}

bool BookReaderScreenModel::epubKey(int key, int modifiers, bool autoRepeat)
{
    if (m_mode != Mode::Epub || autoRepeat)
        return false;
    const bool tv = PlatformDetection::isTV();
    if (!tv && PlatformDetection::hasMobileFormFactor())
        return false;
    if (tv) {
        if (key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter) {
            toggleOverlay();
            return true;
        }
        if (m_overlayVisible)
            return false;
    }
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Right: rtl ? epubPageBack() : epubPageForward(); return true;
    case Qt::Key_Left: rtl ? epubPageForward() : epubPageBack(); return true;
    case Qt::Key_PageDown: epubPageForward(); return true;
    case Qt::Key_PageUp: epubPageBack(); return true;
    case Qt::Key_Space: shift ? epubPageBack() : epubPageForward(); return true;
    case Qt::Key_Down:
        completeChapter();
        emit epubScrollRequested(0.4);
        return true;
    case Qt::Key_Up: emit epubScrollRequested(-0.4); return true;
    case Qt::Key_Home:
        if (!m_epubAttached)
            return false;
        emit epubJumpRequested(false);
        return true;
    case Qt::Key_End:
        if (!m_epubAttached)
            return false;
        completeChapter();
        emit epubJumpRequested(true);
        return true;
    default: return false;
    }
}

// ---- PDF ---------------------------------------------------------------------

namespace {
constexpr double kPdfKeyScroll = 25;   // pixels an arrow key scrolls
constexpr double kPdfWheelShare = 0.2; // of a wheel turn's distance
// Zoom 1 shows the whole page; zoomed out, several pages stand in the view.
constexpr double kPdfZoomMin = 0.5;
constexpr double kPdfZoomMax = 4.0;
} // namespace

void BookReaderScreenModel::setPdfView(double width, double height)
{
    if (width == m_pdfViewWidth && height == m_pdfViewHeight)
        return;
    m_pdfViewWidth = width;
    m_pdfViewHeight = height;
    layOutPdf();
}

// Lays the pages out for the view and the zoom, keeping the place in the
// current page, or with an anchor (a height in the view) the point of the
// page at the anchor.
void BookReaderScreenModel::layOutPdf(std::optional<double> anchor)
{
    const int page = m_pdfPage;
    const double share = m_pdfLayout.isEmpty() ? 0 : m_pdfLayout.shareAt(page, m_pdfOffset);
    const auto [anchorPage, anchorShare] = m_pdfLayout.placeAt(m_pdfOffset + anchor.value_or(0));
    const bool anchored = anchor && !m_pdfLayout.isEmpty();
    m_pdfLayout = PdfPageLayout(m_pdfPagePoints, QSizeF(m_pdfViewWidth, m_pdfViewHeight), m_pdfZoom);
    // A view bounding its offset to the new size reports in between: the
    // pages are built for the place kept, not for that one.
    m_pdfLayingOut = true;
    emit pdfLayoutChanged();
    m_pdfLayingOut = false;
    if (m_pdfLayout.isEmpty()) {
        refreshPdfPages();
        return;
    }
    if (anchored) {
        m_pdfOffset = std::clamp(m_pdfLayout.heightAt(anchorPage, anchorShare) - *anchor, 0.0, m_pdfLayout.maxOffset());
        emit pdfScrollRequested(m_pdfOffset);
        refreshPdfPages();
        setPdfPage(m_pdfLayout.currentPage(m_pdfOffset));
        return;
    }
    scrollPdfTo(page, share);
    setPdfPage(page);
}

void BookReaderScreenModel::scrollPdfTo(int page, double share)
{
    m_pdfOffset = m_pdfLayout.offsetFor(page, share);
    emit pdfScrollRequested(m_pdfOffset); // its report comes back unchanged
    refreshPdfPages();
}

// Only the pages within a screen of the view are built (and drawn).
void BookReaderScreenModel::refreshPdfPages()
{
    if (m_pdfLayingOut)
        return;
    QList<PdfPageRow> rows;
    const auto [first, last] = m_pdfLayout.pagesNear(m_pdfOffset, m_pdfViewHeight);
    for (int page = first; page <= last; ++page)
        rows.append({page, m_pdfLayout.pageRect(page), pdfMarksOn(page)});
    m_pdfPages->setRowsByKey(rows, &PdfPageRow::page);
}

void BookReaderScreenModel::setPdfScroll(double offset)
{
    if (offset == m_pdfOffset)
        return;
    m_pdfOffset = offset;
    if (!m_pdfLayout.isEmpty())
        setPdfPage(m_pdfLayout.currentPage(offset));
    refreshPdfPages();
}

// The current page; stored 300 ms after the last change, so a burst of
// changes stores only its last page.
void BookReaderScreenModel::setPdfPage(int page)
{
    if (page == m_pdfPage)
        return;
    m_pdfPage = page;
    emit positionChanged();
    emit pdfPageShown(page);
    if (!m_pdfSaveTimer) {
        writeInt(pdfProgressKey(), page);
        return;
    }
    const QString key = pdfProgressKey();
    QPointer<BookReaderScreenModel> self(this);
    m_pdfSaveTimer->stop();
    m_pdfSaveTimer->start(std::chrono::milliseconds(300), false, [self, key] {
        if (self)
            self->writeInt(key, self->m_pdfPage);
    });
}

void BookReaderScreenModel::goToPdfPage(int page)
{
    if (m_pdfPageCount <= 0)
        return;
    const int bounded = std::clamp(page, 1, m_pdfPageCount);
    if (!m_pdfLayout.isEmpty())
        scrollPdfTo(bounded, 0);
    setPdfPage(bounded);
}

bool BookReaderScreenModel::pdfKey(int key, int modifiers, bool autoRepeat)
{
    Q_UNUSED(modifiers)
    Q_UNUSED(autoRepeat)
    if (m_mode != Mode::Pdf)
        return false;
    switch (key) {
    case Qt::Key_Down: emit pdfScrollByRequested(0, kPdfKeyScroll); return true;
    case Qt::Key_Up: emit pdfScrollByRequested(0, -kPdfKeyScroll); return true;
    case Qt::Key_Right: emit pdfScrollByRequested(kPdfKeyScroll, 0); return true;
    case Qt::Key_Left: emit pdfScrollByRequested(-kPdfKeyScroll, 0); return true;
    case Qt::Key_PageDown:
    case Qt::Key_Space: goToPdfPage(m_pdfPage + 1); return true;
    case Qt::Key_PageUp: goToPdfPage(m_pdfPage - 1); return true;
    case Qt::Key_Home: goToPdfPage(1); return true;
    case Qt::Key_End: goToPdfPage(m_pdfPageCount); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomPdf(1); return true;
    case Qt::Key_Minus: zoomPdf(-1); return true;
    default: return false;
    }
}

void BookReaderScreenModel::pdfWheel(double pixels, int modifiers)
{
    if (m_mode != Mode::Pdf || pixels == 0)
        return;
    if (modifiers & Qt::ControlModifier)
        zoomPdf(pixels > 0 ? 1 : -1);
    else
        emit pdfScrollByRequested(0, -pixels * kPdfWheelShare); // turning it away scrolls down
}

QString BookReaderScreenModel::pdfSearchCounter() const
{
    if (m_pdfMatches.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1/%2").arg(std::max(0, m_pdfMatchIndex) + 1).arg(m_pdfMatches.size());
}

QVariantList BookReaderScreenModel::pdfMarksOn(int page) const
{
    QVariantList marks;
    for (int i = 0; i < m_pdfMatches.size(); ++i) {
        const PdfTextMatch &match = m_pdfMatches.at(i);
        if (match.page != page)
            continue;
        for (const QRectF &r : match.rects)
            marks.append(QVariantMap{{QStringLiteral("x"), r.x()},
                                     {QStringLiteral("y"), r.y()},
                                     {QStringLiteral("width"), r.width()},
                                     {QStringLiteral("height"), r.height()},
                                     {QStringLiteral("current"), i == m_pdfMatchIndex}});
    }
    return marks;
}

void BookReaderScreenModel::clearPdfSearch()
{
    m_pdfSearches.cancel();
    m_pdfSearchStop.request_stop();
    m_pdfMatches.clear();
    m_pdfMatchIndex = -1;
}

void BookReaderScreenModel::togglePdfSearch()
{
    m_pdfSearchOpen = !m_pdfSearchOpen;
    if (!m_pdfSearchOpen)
        clearPdfSearch();
    emit searchChanged();
}

void BookReaderScreenModel::runPdfSearch(const QString &text)
{
    if (!m_pdf)
        return;
    if (text.trimmed().isEmpty()) {
        clearPdfSearch();
        emit searchChanged();
        return;
    }
    m_pdfSearches.start(this); // an earlier search still running is dropped
    // and stops at its next page, so that typing a word does not leave a
    // search per letter queued on the workers.
    m_pdfSearchStop.request_stop();
    m_pdfSearchStop = std::stop_source();
    runDetached(searchPdf(text), lcBookReader, "searching the PDF");
}

QCoro::Task<> BookReaderScreenModel::searchPdf(QString text)
{
    const FlowTicket ticket = m_pdfSearches.join(this);
    const std::shared_ptr<PdfPageSource> pdf = m_pdf;
    const std::stop_token stop = m_pdfSearchStop.get_token();
    auto searching = onWorker([pdf, text, stop] { return pdf->search(text, stop); }, &bookPageWorkers());
    auto found = co_await searching;
    if (!ticket)
        co_return;
    m_pdfMatches = found.take();
    m_pdfMatchIndex = -1;
    emit searchChanged();
}

// Goes to the match's page, the match a third of the way down the view.
void BookReaderScreenModel::showPdfMatch(int index)
{
    m_pdfMatchIndex = index;
    const PdfTextMatch &match = m_pdfMatches.at(index);
    goToPdfPage(match.page);
    const QRectF page = m_pdfLayout.pageRect(match.page);
    if (!page.isEmpty() && !match.rects.isEmpty()) {
        const double at = page.top() + match.rects.first().top() * page.height() - m_pdfViewHeight / 3;
        m_pdfOffset = std::clamp(at, 0.0, m_pdfLayout.maxOffset());
        emit pdfScrollRequested(m_pdfOffset);
    }
    emit searchChanged();
}

void BookReaderScreenModel::nextPdfMatch()
{
    if (!m_pdfMatches.isEmpty())
        showPdfMatch((m_pdfMatchIndex + 1) % int(m_pdfMatches.size()));
}

void BookReaderScreenModel::previousPdfMatch()
{
    if (!m_pdfMatches.isEmpty())
        showPdfMatch(m_pdfMatchIndex <= 0 ? int(m_pdfMatches.size()) - 1 : m_pdfMatchIndex - 1);
}

void BookReaderScreenModel::zoomPdf(int steps) { setPdfZoom(m_pdfZoom + 0.25 * steps); }

void BookReaderScreenModel::setPdfZoom(double zoom) { applyPdfZoom(zoom, std::nullopt); }

void BookReaderScreenModel::pinchPdf(double zoom, double viewY)
{
    applyPdfZoom(zoom, std::isfinite(viewY) ? std::optional<double>(std::clamp(viewY, 0.0, m_pdfViewHeight)) : std::nullopt);
}

void BookReaderScreenModel::applyPdfZoom(double zoom, std::optional<double> anchor)
{
    const double z = std::isfinite(zoom) ? std::clamp(zoom, kPdfZoomMin, kPdfZoomMax) : m_pdfZoom;
    if (z == m_pdfZoom)
        return;
    m_pdfZoom = z;
    emit positionChanged();
    layOutPdf(anchor);
}

// ---- comics --------------------------------------------------------------------

int BookReaderScreenModel::comicPageCount() const { return m_comic ? m_comic->pageCount() : 0; }

bool BookReaderScreenModel::spreadActive() const
{
    return m_mode == Mode::Comic && m_comicLayout == ComicLayout::Double && m_viewportWidth > 0 && m_viewportHeight > 0
           && m_viewportWidth > m_viewportHeight && m_viewportWidth >= 700;
}

int BookReaderScreenModel::viewportCount() const
{
    return spreadActive() ? (comicPageCount() + 1) / 2 : comicPageCount();
}

int BookReaderScreenModel::viewFromPage(int page) const { return spreadActive() ? page / 2 : page; }
int BookReaderScreenModel::pageFromView(int view) const { return spreadActive() ? view * 2 : view; }

int BookReaderScreenModel::decodeWidth() const
{
    const double width = (m_viewportWidth > 0 ? m_viewportWidth : 1080) * m_devicePixelRatio;
    const double perPage = spreadActive() ? width / 2 : width;
    return int(std::lround(std::clamp(perPage, 1.0, 2048.0)));
}

QString BookReaderScreenModel::comicPageLabel(int current, int count, bool spread)
{
    if (count <= 0)
        return QStringLiteral("0/0");
    if (!spread)
        return QStringLiteral("%1/%2").arg(current + 1).arg(count);
    const int q = std::clamp(current + 2, 1, count);
    if (q == current + 1)
        return QStringLiteral("%1/%2").arg(current + 1).arg(count);
    return QStringLiteral("%1-%2/%3").arg(current + 1).arg(q).arg(count);
}

void BookReaderScreenModel::goToComicPage(int page)
{
    const int count = comicPageCount();
    if (count == 0)
        return;
    const int c = std::clamp(page, 0, count - 1);
    if (m_comicLayout == ComicLayout::Vertical) {
        m_currentComicPage = c;
        emit comicViewRequested(c, true);
        emit positionChanged();
        saveComicState();
        return;
    }
    const int d = pageFromView(viewFromPage(c));
    if (d == m_currentComicPage)
        return;
    emit comicViewRequested(viewFromPage(d), true);
    comicPageChanged(d);
}

// The paged view has moved to another page: the zoom goes back to 1 (stored
// with its 250 ms debounce), the pages around it are read ahead, and the
// page is stored at once.
void BookReaderScreenModel::comicPageChanged(int page)
{
    setComicZoom(kComicZoomMin);
    primeOnWorker(m_comic, page);
    m_currentComicPage = page;
    emit positionChanged();
    saveComicState();
}

void BookReaderScreenModel::nextComicPage() { goToComicPage(m_currentComicPage + comicStep()); }
void BookReaderScreenModel::previousComicPage() { goToComicPage(m_currentComicPage - comicStep()); }

void BookReaderScreenModel::comicViewSettled(int view)
{
    const int page = std::clamp(m_comicLayout == ComicLayout::Vertical ? view : pageFromView(view), 0,
                                std::max(0, comicPageCount() - 1));
    if (page == m_currentComicPage)
        return;
    if (m_comicLayout != ComicLayout::Vertical) {
        comicPageChanged(page);
        return;
    }
    m_currentComicPage = page;
    emit positionChanged();
    primeOnWorker(m_comic, page);
    scheduleComicSave();
}

void BookReaderScreenModel::comicTap(double x, double width)
{
    if (m_comicZoom > 1.01) {
        toggleOverlay();
        return;
    }
    if (x < 0.3 * width)
        m_comicRtl ? nextComicPage() : previousComicPage();
    else if (x > width - 0.3 * width)
        m_comicRtl ? previousComicPage() : nextComicPage();
    else
        toggleOverlay();
}

bool BookReaderScreenModel::comicKey(int key, int modifiers, bool autoRepeat)
{
    Q_UNUSED(modifiers)
    Q_UNUSED(autoRepeat)
    if (m_mode != Mode::Comic || PlatformDetection::hasMobileFormFactor() || PlatformDetection::isTV())
        return false;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space: nextComicPage(); return true;
    case Qt::Key_Left:
    case Qt::Key_PageUp: previousComicPage(); return true;
    case Qt::Key_Home: goToComicPage(0); return true;
    case Qt::Key_End: goToComicPage(comicPageCount() - 1); return true;
    case Qt::Key_Equal:
    case Qt::Key_Plus: setComicZoom(m_comicZoom + 0.2); return true;
    case Qt::Key_Minus: setComicZoom(m_comicZoom - 0.2); return true;
    case Qt::Key_0: setComicZoom(1.0); return true;
    default: return false;
    }
}

void BookReaderScreenModel::comicWheel(double deltaY, int modifiers)
{
    if (PlatformDetection::hasMobileFormFactor() || PlatformDetection::isTV())
        return;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        deltaY > 0 ? setComicZoom(m_comicZoom - 0.2) : setComicZoom(m_comicZoom + 0.2);
        return;
    }
    // A wheel turned towards the reader (a negative angle) reads on.
    if (deltaY < 0)
        nextComicPage();
    else if (deltaY > 0)
        previousComicPage();
}

double BookReaderScreenModel::boundedComicZoom(double zoom)
{
    return std::isfinite(zoom) ? std::clamp(zoom, kComicZoomMin, kComicZoomMax) : kComicZoomMin;
}

double BookReaderScreenModel::comicZoomFromScales(double scaleX, double scaleY)
{
    const double x = std::isfinite(scaleX) ? scaleX : kComicZoomMin;
    const double y = std::isfinite(scaleY) ? scaleY : kComicZoomMin;
    return boundedComicZoom(std::max(x, y));
}

// Steps of 0.2 are kept to two decimals, so that 4.8 + 0.2 is 5.
void BookReaderScreenModel::setComicZoom(double zoom)
{
    const double z = boundedComicZoom(std::round(zoom * 100.0) / 100.0);
    if (z != m_comicZoom) {
        m_comicZoom = z;
        emit positionChanged();
    }
    emit comicZoomApplied(z);
    scheduleComicSave();
}

void BookReaderScreenModel::comicInteractionEnded(double scaleX, double scaleY)
{
    const double z = comicZoomFromScales(scaleX, scaleY);
    if (z != m_comicZoom) {
        m_comicZoom = z;
        emit positionChanged();
    }
    saveComicState();
}

void BookReaderScreenModel::toggleComicZoom() { setComicZoom(m_comicZoom > 1.01 ? 1.0 : 2.2); }

void BookReaderScreenModel::setComicLayout(int layout)
{
    const auto l = ComicLayout(std::clamp(layout, 0, 2));
    if (l == m_comicLayout)
        return;
    const int page = m_currentComicPage;
    m_comicLayout = l;
    writeString(QString::fromLatin1(kComicLayoutKey),
                l == ComicLayout::Double ? QStringLiteral("double")
                                         : l == ComicLayout::Vertical ? QStringLiteral("vertical") : QStringLiteral("single"));
    if (l != ComicLayout::Vertical) {
        m_currentComicPage = pageFromView(viewFromPage(page));
        emit comicViewRequested(viewFromPage(m_currentComicPage), false);
    }
    emit positionChanged();
}

void BookReaderScreenModel::setComicRtl(bool rtl)
{
    if (rtl == m_comicRtl)
        return;
    m_comicRtl = rtl;
    writeString(QString::fromLatin1(kComicDirectionKey), rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    emit positionChanged();
}

void BookReaderScreenModel::toggleThumbnails()
{
    m_thumbnailsVisible = !m_thumbnailsVisible;
    emit positionChanged();
}

void BookReaderScreenModel::setInvert(bool on)
{
    if (on == m_invert)
        return;
    m_invert = on;
    if (m_services && m_services->store)
        runDetached(m_services->store->setBool(QString::fromLatin1(kInvertKey), on), lcBookReader, "storing invert");
    emit appearanceChanged();
}

QString BookReaderScreenModel::pageImage(int page, bool thumbnail) const
{
    if (m_pageSourceId.isEmpty())
        return {};
    const int number = m_mode == Mode::Pdf ? page : page;
    return QStringLiteral("image://%1/%2/%3/%4")
        .arg(QLatin1String(BookPageImageProvider::kName), m_pageSourceId)
        .arg(number)
        .arg(m_invert && !thumbnail ? 1 : 0);
}

void BookReaderScreenModel::restoreComicState()
{
    int page = initialPositionFor("comic").value_or(-1);
    double zoom = 1.0;
    if (m_services->store) {
        try {
            if (page < 0)
                page = int(m_services->store->getInt(comicKeyPrefix() + QStringLiteral("_page")).value_or(0));
            zoom = m_services->store->getDouble(comicKeyPrefix() + QStringLiteral("_zoom")).value_or(1.0);
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "stored comic state unreadable:" << error.what();
        }
    }
    const int count = comicPageCount();
    m_currentComicPage = count > 0 ? std::clamp(std::max(page, 0), 0, count - 1) : 0;
    if (m_comicLayout != ComicLayout::Vertical)
        m_currentComicPage = pageFromView(viewFromPage(m_currentComicPage));
    setComicZoom(zoom);
    emit comicViewRequested(viewFromPage(m_currentComicPage), false);
}

void BookReaderScreenModel::scheduleComicSave()
{
    if (!m_comicSaveTimer) {
        saveComicState();
        return;
    }
    QPointer<BookReaderScreenModel> self(this);
    m_comicSaveTimer->stop();
    m_comicSaveTimer->start(std::chrono::milliseconds(250), false, [self] {
        if (self)
            self->saveComicState();
    });
}

void BookReaderScreenModel::saveComicState()
{
    if (!m_item || m_mode != Mode::Comic)
        return;
    writeInt(comicKeyPrefix() + QStringLiteral("_page"), m_currentComicPage);
    writeDouble(comicKeyPrefix() + QStringLiteral("_zoom"), m_comicZoom);
}

// ---- the bars ------------------------------------------------------------------

double BookReaderScreenModel::progressFraction() const
{
    double fraction = 0;
    if (m_mode == Mode::Comic && comicPageCount() >= 2)
        fraction = double(m_currentComicPage + 1) / comicPageCount();
    else if (m_mode == Mode::Pdf && m_pdfPageCount >= 2)
        fraction = double(m_pdfPage) / m_pdfPageCount;
    else if (m_mode == Mode::Epub && m_chapters.size() >= 2)
        fraction = double(m_chapterIndex + 1) / double(m_chapters.size());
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
    case Mode::Epub: return tr.chapterNumber(m_chapterIndex + 1);
    case Mode::Pdf: return tr.pageLabel(m_pdfPage);
    case Mode::Comic: return tr.pageLabel(m_currentComicPage + 1);
    default: return tr.position();
    }
}

QString BookReaderScreenModel::leadingLabel() const
{
    switch (m_mode) {
    case Mode::Epub: return QStringLiteral("%1 / %2").arg(m_chapterIndex + 1).arg(m_chapters.size());
    case Mode::Pdf: return QStringLiteral("%1 / %2").arg(m_pdfPage).arg(m_pdfPageCount);
    case Mode::Comic: return comicPageLabel(m_currentComicPage, comicPageCount(), spreadActive());
    default: return {};
    }
}

double BookReaderScreenModel::sliderValue() const
{
    switch (m_mode) {
    case Mode::Epub: return m_chapterIndex + 1;
    case Mode::Pdf: return m_pdfPage;
    case Mode::Comic: return viewFromPage(m_currentComicPage) + 1;
    default: return 1;
    }
}

double BookReaderScreenModel::sliderMax() const
{
    switch (m_mode) {
    case Mode::Epub: return std::max<qsizetype>(1, m_chapters.size());
    case Mode::Pdf: return std::max(1, m_pdfPageCount);
    case Mode::Comic: return std::max(1, viewportCount());
    default: return 1;
    }
}

bool BookReaderScreenModel::hasPrevious() const
{
    switch (m_mode) {
    case Mode::Epub: return m_chapterIndex > 0;
    case Mode::Pdf: return m_pdfPage > 1;
    case Mode::Comic: return m_currentComicPage >= 1;
    default: return false;
    }
}

bool BookReaderScreenModel::hasNext() const
{
    switch (m_mode) {
    case Mode::Epub: return m_chapterIndex + 1 < m_chapters.size();
    case Mode::Pdf: return m_pdfPage < m_pdfPageCount;
    case Mode::Comic: return m_currentComicPage < comicPageCount() - 1;
    default: return false;
    }
}

bool BookReaderScreenModel::showBottomBar() const
{
    switch (m_mode) {
    case Mode::Epub: return m_chapters.size() >= 2;
    case Mode::Pdf: return m_pdfPageCount > 1;
    case Mode::Comic: return comicPageCount() > 0;
    default: return false;
    }
}

void BookReaderScreenModel::previous()
{
    switch (m_mode) {
    case Mode::Epub: if (hasPrevious()) loadChapter(m_chapterIndex - 1); break;
    case Mode::Pdf: goToPdfPage(m_pdfPage - 1); break;
    case Mode::Comic: previousComicPage(); break;
    default: break;
    }
}

void BookReaderScreenModel::next()
{
    switch (m_mode) {
    case Mode::Epub: if (hasNext()) loadChapter(m_chapterIndex + 1); break;
    case Mode::Pdf: goToPdfPage(m_pdfPage + 1); break;
    case Mode::Comic: nextComicPage(); break;
    default: break;
    }
}

void BookReaderScreenModel::slideTo(double value)
{
    const int v = int(std::lround(value));
    switch (m_mode) {
    case Mode::Epub: if (v - 1 != m_chapterIndex) loadChapter(v - 1); break;
    case Mode::Pdf: goToPdfPage(v); break;
    case Mode::Comic: goToComicPage(pageFromView(v - 1)); break;
    default: break;
    }
}

void BookReaderScreenModel::setViewportWidth(double width)
{
    if (width == m_viewportWidth)
        return;
    const bool spread = spreadActive();
    m_viewportWidth = width;
    if (spread != spreadActive() && m_mode == Mode::Comic) {
        m_currentComicPage = pageFromView(viewFromPage(m_currentComicPage));
        emit comicViewRequested(viewFromPage(m_currentComicPage), false);
    }
    emit positionChanged();
}

void BookReaderScreenModel::setViewportHeight(double height)
{
    if (height == m_viewportHeight)
        return;
    const bool spread = spreadActive();
    m_viewportHeight = height;
    if (spread != spreadActive() && m_mode == Mode::Comic) {
        m_currentComicPage = pageFromView(viewFromPage(m_currentComicPage));
        emit comicViewRequested(viewFromPage(m_currentComicPage), false);
    }
    emit positionChanged();
}

void BookReaderScreenModel::setDevicePixelRatio(double ratio)
{
    if (ratio <= 0 || ratio == m_devicePixelRatio)
        return;
    m_devicePixelRatio = ratio;
    emit positionChanged();
}

// ---- frame actions -----------------------------------------------------------

void BookReaderScreenModel::close()
{
    AppRouter *router = m_services ? m_services->router : nullptr;
    if (router && router->canPop())
        router->pop();
}

void BookReaderScreenModel::toggleOverlay()
{
    m_overlayVisible = !m_overlayVisible;
    emit overlayVisibleChanged();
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
    if (canReload())
        runDetached(prepareContent(), lcBookReader, "reloading the reader");
}

void BookReaderScreenModel::setPlayed(bool played)
{
    if (!m_item || m_updatingPlayed)
        return;
    runDetached(runSetPlayed(played), lcBookReader, "read state");
}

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
        if (played)
            co_await client->userLibraryApi().markPlayed(itemId);
        else
            co_await client->userLibraryApi().unmarkPlayed(itemId);
        if (!ticket)
            co_return;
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
    m_updatingPlayed = false;
    emit spineChanged();
}

void BookReaderScreenModel::openExternally()
{
    if (!canOpenExternally() || !m_services || !m_services->dialogs)
        return;
    // The address carries the token: the viewer it goes to needs it to fetch the file.
    m_services->dialogs->showQrOrLaunch(title(), m_fallbackUri.toString(QUrl::FullyEncoded));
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
        m_bookmarks = readBookmarks(m_services->store->getStringList(bookmarkKey()).value_or(QStringList()), now);
        m_highlights = readHighlights(m_services->store->getStringList(highlightKey()).value_or(QStringList()), now);
    } catch (const std::exception &error) {
        qCInfo(lcBookReader) << "stored marks unreadable:" << error.what();
    }
    emit bookmarksChanged();
}

void BookReaderScreenModel::saveBookmarks()
{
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
    switch (m_mode) {
    case Mode::Epub: bookmark.mode = ReaderMode::epub; bookmark.position = m_chapterIndex; break;
    case Mode::Pdf: bookmark.mode = ReaderMode::pdf; bookmark.position = m_pdfPage; break;
    case Mode::Comic: bookmark.mode = ReaderMode::comic; bookmark.position = m_currentComicPage; break;
    case Mode::Web: bookmark.mode = ReaderMode::web; break;
    case Mode::Fallback: bookmark.mode = ReaderMode::fallback; break;
    }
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
    std::stable_sort(next.begin(), next.end(),
                     [](const ReaderBookmark &a, const ReaderBookmark &b) { return a.position < b.position; });
    m_bookmarks = next;
    emit bookmarksChanged();
    saveBookmarks();
    showSnack(currentAppLocalizations().bookmarkAdded(bookmark.label));
}

void BookReaderScreenModel::openHub()
{
    const AppLocalizations tr = currentAppLocalizations();
    QList<ReaderHubRow> chapters;
    m_hubChapterTargets.clear();
    if (m_mode == Mode::Epub) {
        for (const auto &[chapter, entry] : m_toc) {
            chapters.append({entry.second, tr.chapterNumber(chapter + 1), entry.first, chapter == m_chapterIndex, false});
            m_hubChapterTargets.append(chapter);
        }
    } else if (m_mode == Mode::Pdf) {
        for (const auto &[page, entry] : m_outline) {
            chapters.append({entry.second, tr.pageLabel(page), entry.first, page == m_pdfPage, false});
            m_hubChapterTargets.append(page);
        }
    }
    m_hubChapters->setRows(chapters);
    m_hubBookmarkRecords = m_bookmarks;
    QList<ReaderHubRow> bookmarkRows;
    for (const ReaderBookmark &bookmark : m_bookmarks)
        bookmarkRows.append({bookmark.label, {}, 0, false, true});
    m_hubBookmarks->setRows(bookmarkRows);
    m_hubHighlightRecords = m_highlights;
    QList<ReaderHubRow> highlightRows;
    for (const ReaderHighlight &highlight : m_highlights)
        highlightRows.append({highlight.text, {}, 0, false, true});
    m_hubHighlights->setRows(highlightRows);
    m_hubPlayed = played();
    m_hubHasInvert = m_mode == Mode::Pdf || m_mode == Mode::Comic;
    m_hubCaption = progressCaption();
    emit hubOpened();
}

void BookReaderScreenModel::activateHubRow(int tab, int row)
{
    switch (HubTab(tab)) {
    case HubTab::Chapters:
        if (row < 0 || row >= m_hubChapterTargets.size())
            return;
        if (m_mode == Mode::Epub)
            loadChapter(m_hubChapterTargets.at(row));
        else if (m_mode == Mode::Pdf)
            goToPdfPage(m_hubChapterTargets.at(row));
        return;
    case HubTab::Bookmarks: {
        if (row < 0 || row >= m_hubBookmarkRecords.size())
            return;
        const ReaderBookmark &bookmark = m_hubBookmarkRecords.at(row);
        switch (bookmark.mode) {
        case ReaderMode::comic: goToComicPage(int(bookmark.position)); break;
        case ReaderMode::pdf: goToPdfPage(int(bookmark.position)); break;
        case ReaderMode::epub: loadChapter(int(bookmark.position)); break;
        default: break;
        }
        return;
    }
    case HubTab::Highlights:
        if (row >= 0 && row < m_hubHighlightRecords.size())
            loadChapter(m_hubHighlightRecords.at(row).chapterIndex);
        return;
    }
}

void BookReaderScreenModel::deleteHubRow(int tab, int row)
{
    if (HubTab(tab) == HubTab::Bookmarks && row >= 0 && row < m_hubBookmarkRecords.size()) {
        const qsizetype at = m_bookmarks.indexOf(m_hubBookmarkRecords.at(row));
        if (at < 0)
            return;
        QList<ReaderBookmark> next = m_bookmarks;
        next.removeAt(at);
        m_bookmarks = next;
        emit bookmarksChanged();
        saveBookmarks();
    } else if (HubTab(tab) == HubTab::Highlights && row >= 0 && row < m_hubHighlightRecords.size()) {
        const qsizetype at = m_highlights.indexOf(m_hubHighlightRecords.at(row));
        if (at < 0)
            return;
        m_highlights.removeAt(at);
        saveHighlights();
    }
}

void BookReaderScreenModel::hubToggleRead() { setPlayed(!m_hubPlayed); }

void BookReaderScreenModel::hubInvert() { setInvert(!m_invert); }

} // namespace tarvo
