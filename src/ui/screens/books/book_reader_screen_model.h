#pragma once

// "/player/book/:itemId" (query "serverId"; extra "initialPosition",
// "initialMode"): one book, comic or document of a server read in the
// application. The screen model is the reading session, the same for every
// format: it loads the item, finds its file (a completed download, else the
// server's addresses), settles its format (the item, the file name, else a
// one-byte probe) and hands the file to the part of its format, which
// prepares it off the UI thread: EPUB chapters (Kindle books converted
// first, `EpubReaderState`), a PDF's pages (`PdfReaderState`) or a comic's
// pages (`ComicReaderState`). The session keeps the place the bars show,
// the bookmarks and the read state; the look (`ReaderLookState`) and the
// contents hub (`ReaderHubState`) are parts of their own. Positions,
// bookmarks and settings are kept per server and item in the preference
// store under plain "book_reader_" keys; the server only hears the explicit
// read/unread toggle. The view lays the page out and forwards keys, taps and
// its scroll state; what they lead to is decided here and in the parts.

#include "data/books/comic_archive.h"
#include "data/books/reader_marks.h"
#include <qml_singletons/engine_parts.h>
#include "ui/navigation/route_page.h"
#include "ui/screens/books/comic_reader_state.h"
#include "ui/screens/books/epub_reader_state.h"
#include "ui/screens/books/pdf_reader_state.h"
#include "ui/screens/books/reader_hub_state.h"
#include "ui/screens/books/reader_look_state.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AggregatedItem;
class AppDialogs;
class AppRouter;
class BookFetcher;
class BookPageSource;
class BookPageSources;
class Clock;
class MediaServerClient;
class MediaServerClientFactory;
class OfflineRepository;
struct DownloadedItem;
class PreferenceStore;
class SnackBarQueue;

// What the reader of an engine is made with: the composition root fills it
// before QML loads; it also installs the page image provider.
class BookReaderServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit BookReaderServices(QObject *parent);
    ~BookReaderServices() override;
    static BookReaderServices *create(QQmlEngine *engine, QJSEngine *);
    void installInto(QQmlEngine *engine) const;

    std::shared_ptr<MediaServerClientFactory> clients;
    std::shared_ptr<OfflineRepository> offline;
    std::shared_ptr<PreferenceStore> store;
    std::shared_ptr<BookFetcher> fetcher;
    std::shared_ptr<Clock> clock;
    SevenZipChannel sevenZip; // empty: no native extractor answers
    std::shared_ptr<BookPageSources> pages;
    AppRouter *router = nullptr;
    SnackBarQueue *snackBars = nullptr;
    AppDialogs *dialogs = nullptr;
};

class BookReaderScreenModel : public TakesEngineParts<QmlMade<>, BookReaderServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)

    // The spine: what is loaded and how it is shown. They change together
    // through the load and preparation steps, and the view redraws the page
    // frame as a whole on each.
    Q_PROPERTY(bool loading READ loading NOTIFY spineChanged)
    Q_PROPERTY(bool preparing READ preparing NOTIFY spineChanged)
    Q_PROPERTY(bool updatingPlayed READ updatingPlayed NOTIFY spineChanged)
    Q_PROPERTY(QString error READ error NOTIFY spineChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY spineChanged)
    Q_PROPERTY(QString fallbackMessage READ fallbackMessage NOTIFY spineChanged)
    Q_PROPERTY(bool canOpenExternally READ canOpenExternally NOTIFY spineChanged)
    Q_PROPERTY(QString title READ title NOTIFY spineChanged)
    Q_PROPERTY(QString formatChip READ formatChip NOTIFY spineChanged)
    Q_PROPERTY(QString progressChip READ progressChip NOTIFY spineChanged)
    Q_PROPERTY(bool played READ played NOTIFY spineChanged)
    Q_PROPERTY(bool canReload READ canReload NOTIFY spineChanged)

    // The parts: the look, one per format, the contents hub.
    Q_PROPERTY(tarvo::ReaderLookState *look READ look CONSTANT)
    Q_PROPERTY(tarvo::EpubReaderState *epub READ epub CONSTANT)
    Q_PROPERTY(tarvo::PdfReaderState *pdf READ pdf CONSTANT)
    Q_PROPERTY(tarvo::ComicReaderState *comic READ comic CONSTANT)
    Q_PROPERTY(tarvo::ReaderHubState *hub READ hub CONSTANT)

    // Where the reader stands, in every format, and the texts that say it.
    Q_PROPERTY(QString pageSource READ pageSource NOTIFY positionChanged)
    Q_PROPERTY(QString positionLabel READ positionLabel NOTIFY positionChanged)
    Q_PROPERTY(QString leadingLabel READ leadingLabel NOTIFY positionChanged)
    Q_PROPERTY(QString progressCaption READ progressCaption NOTIFY positionChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY positionChanged)
    Q_PROPERTY(double sliderMax READ sliderMax NOTIFY positionChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY positionChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY positionChanged)
    Q_PROPERTY(bool showBottomBar READ showBottomBar NOTIFY positionChanged)

    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY overlayVisibleChanged)
    Q_PROPERTY(bool hasBookmarks READ hasBookmarks NOTIFY bookmarksChanged)
    Q_PROPERTY(int bookmarkCount READ bookmarkCount NOTIFY bookmarksChanged)

    // The window the page is shown in (spreads, the decode width).
    Q_PROPERTY(double viewportWidth READ viewportWidth WRITE setViewportWidth NOTIFY positionChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY positionChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY positionChanged)

public:
    enum class Mode { Web, Comic, Pdf, Epub, Fallback };
    Q_ENUM(Mode)

    explicit BookReaderScreenModel(QObject *parent = nullptr);
    // For tests: the services given directly.
    BookReaderScreenModel(BookReaderServices *services, QObject *parent = nullptr);
    ~BookReaderScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    // Starts the screen for these route arguments (what setRoute does).
    void start(const QVariantMap &args);

    bool loading() const { return m_loading; }
    bool preparing() const { return m_preparing; }
    bool updatingPlayed() const { return m_updatingPlayed; }
    QString error() const { return m_error.value_or(QString()); }
    Mode mode() const { return m_mode; }
    QString fallbackMessage() const;
    bool canOpenExternally() const { return m_fallbackUri.isValid() && !m_fallbackUri.isEmpty(); }
    QString title() const;
    QString formatChip() const;
    QString progressChip() const;
    bool played() const;
    bool canReload() const;

    ReaderLookState *look() const { return m_look.get(); }
    EpubReaderState *epub() const { return m_epub.get(); }
    PdfReaderState *pdf() const { return m_pdf.get(); }
    ComicReaderState *comic() const { return m_comic.get(); }
    ReaderHubState *hub() const { return m_hub.get(); }

    QString pageSource() const { return m_pageSourceId; }
    QString positionLabel() const;
    QString leadingLabel() const;
    QString progressCaption() const;
    double progressFraction() const;
    double sliderValue() const;
    double sliderMax() const;
    bool hasPrevious() const;
    bool hasNext() const;
    bool showBottomBar() const;
    bool overlayVisible() const { return m_overlayVisible; }
    bool hasBookmarks() const { return !m_bookmarks.isEmpty(); }
    int bookmarkCount() const { return int(m_bookmarks.size()); }
    const QList<ReaderBookmark> &bookmarks() const { return m_bookmarks; }
    const QList<ReaderHighlight> &highlights() const { return m_highlights; }
    double viewportWidth() const { return m_viewportWidth; }
    void setViewportWidth(double width);
    double viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(double height);
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio);

    // ---- actions ----
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggleOverlay();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setPlayed(bool played);
    Q_INVOKABLE void openExternally();
    // A page's picture of the PDF or comic shown, its colours inverted when
    // asked (the view passes the look's inversion, so that its binding
    // follows it; thumbnails pass false).
    Q_INVOKABLE QString pageImage(int page, bool inverted) const;

    // The bottom bar (every mode).
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void slideTo(double value);

    // Bookmarks.
    Q_INVOKABLE void addBookmark();
    void removeBookmark(const ReaderBookmark &bookmark);
    void removeHighlight(const ReaderHighlight &highlight);

    // Keys of the preference store for the loaded item.
    QString epubProgressKey() const;
    QString pdfProgressKey() const;
    QString comicKeyPrefix() const;
    QString bookmarkKey() const;
    QString highlightKey() const;

    // What the parts share of the session.
    BookReaderServices *services() const { return m_services; }
    bool hasItem() const { return bool(m_item); }
    std::optional<int> initialPositionFor(const char *mode) const;
    void setMode(Mode mode) { m_mode = mode; }
    // The pages of the book opened are drawn from this source.
    void showSource(std::shared_ptr<BookPageSource> source);
    // The place moved: every part's position and the session's bars.
    void announcePosition();
    void writeInt(const QString &key, qint64 value) const;
    void writeDouble(const QString &key, double value) const;
    void writeString(const QString &key, const QString &value) const;

signals:
    void routeChanged();
    void spineChanged();
    void positionChanged();
    void overlayVisibleChanged();
    void bookmarksChanged();
    // Steps of a load, for tests.
    void prepared();

private:
    void takeFromEngine(BookReaderServices *services) override;

    QCoro::Task<> loadAndPrepare();
    QCoro::Task<bool> loadItem(bool refreshing);
    // The downloaded copy's record, looked up already when one is given.
    QCoro::Task<> prepareContent(std::optional<QCoro::Task<std::optional<DownloadedItem>>> downloaded = std::nullopt);
    QCoro::Task<> runSetPlayed(bool played);
    QCoro::Task<> openFallbackElsewhere();
    std::shared_ptr<MediaServerClient> resolveClient() const;
    void loadDisplayPreferences();
    void loadMarks();
    void saveBookmarks();
    void saveHighlights();
    void showSnack(const QString &text) const;
    void releaseSources();

    QPointer<BookReaderServices> m_services;
    QPointer<RoutePage> m_route;
    FlowGeneration m_lifetime;
    bool m_complete = false;
    bool m_started = false;

    QString m_itemId;
    std::optional<QString> m_routeServerId;
    std::optional<qint64> m_initialPosition;
    std::optional<QString> m_initialMode;

    std::shared_ptr<AggregatedItem> m_item;
    std::optional<QString> m_extension;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_preparing = false;
    bool m_updatingPlayed = false;
    Mode m_mode = Mode::Web;
    std::optional<QString> m_fallbackMessage;
    QUrl m_fallbackUri;
    bool m_overlayVisible = true;
    QString m_pageSourceId;
    double m_viewportWidth = 0;
    double m_viewportHeight = 0;
    double m_devicePixelRatio = 1;

    QList<ReaderBookmark> m_bookmarks;
    QList<ReaderHighlight> m_highlights;
    bool m_claimHeld = false;

    // Last, so that they go first: they use the session's members.
    std::unique_ptr<ReaderLookState> m_look;
    std::unique_ptr<EpubReaderState> m_epub;
    std::unique_ptr<PdfReaderState> m_pdf;
    std::unique_ptr<ComicReaderState> m_comic;
    std::unique_ptr<ReaderHubState> m_hub;
};

} // namespace tarvo
