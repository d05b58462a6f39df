#pragma once

// "/player/book/:itemId" (query "serverId"; extra "initialPosition",
// "initialMode"): one book, comic or document of a server read in the
// application. The screen model loads the item, finds its file (a completed
// download, else the server's addresses), settles its format (the item, the
// file name, else a one-byte probe) and prepares it: EPUB chapters (Kindle
// books converted first), a PDF's pages or a comic's pages, all built off
// the UI thread. It keeps the reading position, the bookmarks and the
// settings per server and item in the preference store under plain
// "book_reader_" keys; the server only hears the explicit read/unread
// toggle. The view lays the page out and forwards keys, taps and its scroll
// state; what they lead to is decided here.

#include "data/books/comic_archive.h"
#include "data/books/reader_marks.h"
#include "data/models/reader_settings.h"
#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/pdf_page_layout.h"
#include "ui/screens/books/chapter_document.h"
#include "ui/navigation/route_page.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>
#include <tuple>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AggregatedItem;
class AppDialogs;
class AppRouter;
class BookFetcher;
class BookPageSources;
class Clock;
class ComicPageCache;
class MediaServerClient;
class MediaServerClientFactory;
class OfflineRepository;
class PreferenceStore;
class SnackBarQueue;
class Timer;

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

// One row of the contents hub: a chapter or outline entry, a bookmark or a
// highlight, as it was when the hub opened.
// A PDF page built in the view: its number (from 1), its place in the
// column, and the search's matches on it ({x, y, width, height} as shares
// of the page, current).
struct PdfPageRow {
    int page = 0;
    QRectF box;
    QVariantList marks;
    bool operator==(const PdfPageRow &) const = default;
};

struct ReaderHubRow {
    QString title;
    QString subtitle;
    int depth = 0;
    bool current = false;
    bool deletable = false;
    bool operator==(const ReaderHubRow &) const = default;
};

class BookReaderScreenModel : public QObject, public QQmlParserStatus {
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

    // The page's look: all follow from the one settings value.
    Q_PROPERTY(int pageTheme READ pageTheme NOTIFY appearanceChanged)
    Q_PROPERTY(int fontFamily READ fontFamily NOTIFY appearanceChanged)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY appearanceChanged)
    Q_PROPERTY(int lineSpacing READ lineSpacing NOTIFY appearanceChanged)
    Q_PROPERTY(int margin READ margin NOTIFY appearanceChanged)
    Q_PROPERTY(bool justify READ justify NOTIFY appearanceChanged)
    Q_PROPERTY(bool bold READ bold NOTIFY appearanceChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY appearanceChanged)
    Q_PROPERTY(double warmth READ warmth NOTIFY appearanceChanged)
    Q_PROPERTY(int fontSizePx READ fontSizePx NOTIFY appearanceChanged)
    Q_PROPERTY(double lineHeight READ lineHeight NOTIFY appearanceChanged)
    Q_PROPERTY(int paddingPx READ paddingPx NOTIFY appearanceChanged)
    Q_PROPERTY(QString fontFamilyName READ fontFamilyName NOTIFY appearanceChanged)
    Q_PROPERTY(QString styleKey READ styleKey NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pageForeground READ pageForeground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pageLink READ pageLink NOTIFY appearanceChanged)
    Q_PROPERTY(bool pageDark READ pageDark NOTIFY appearanceChanged)
    Q_PROPERTY(double dimOpacity READ dimOpacity NOTIFY appearanceChanged)
    Q_PROPERTY(double warmthOpacity READ warmthOpacity NOTIFY appearanceChanged)
    // The chrome of the bars: the page colours, or for PDF and comics the
    // fixed-layout pair chosen by the invert setting.
    Q_PROPERTY(QColor chromeBackground READ chromeBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor chromeForeground READ chromeForeground NOTIFY appearanceChanged)
    Q_PROPERTY(bool chromeDark READ chromeDark NOTIFY appearanceChanged)
    Q_PROPERTY(bool invert READ invert NOTIFY appearanceChanged)
    // Whether the application's colours are dark (the original theme follows it).
    Q_PROPERTY(bool appDark READ appDark WRITE setAppDark NOTIFY appearanceChanged)

    // Where the reader stands, and the texts that say it.
    Q_PROPERTY(int chapterIndex READ chapterIndex NOTIFY positionChanged)
    Q_PROPERTY(int chapterCount READ chapterCount NOTIFY positionChanged)
    Q_PROPERTY(QString chapterHtml READ chapterHtml NOTIFY positionChanged)
    Q_PROPERTY(QString chapterSubtitle READ chapterSubtitle NOTIFY positionChanged)
    Q_PROPERTY(QString minutesLabel READ minutesLabel NOTIFY positionChanged)
    Q_PROPERTY(bool landAtBottom READ landAtBottom NOTIFY positionChanged)
    Q_PROPERTY(QString pageSource READ pageSource NOTIFY positionChanged)
    Q_PROPERTY(int pdfPage READ pdfPage NOTIFY positionChanged)
    Q_PROPERTY(int pdfPageCount READ pdfPageCount NOTIFY positionChanged)
    Q_PROPERTY(double pdfZoom READ pdfZoom NOTIFY positionChanged)
    // The PDF's pages in one scrolling column, for the view's size and the
    // zoom: the column's size, and the pages within a screen of the view
    // (rows of page, box, marks), the only ones built.
    Q_PROPERTY(tarvo::RecordListModelBase *pdfPages READ pdfPages CONSTANT)
    Q_PROPERTY(double pdfContentWidth READ pdfContentWidth NOTIFY pdfLayoutChanged)
    Q_PROPERTY(double pdfContentHeight READ pdfContentHeight NOTIFY pdfLayoutChanged)
    // The PDF's text search: its bar, "<current>/<count>" ("0" without
    // matches); the matches are marked on the pages' rows.
    Q_PROPERTY(bool pdfSearchOpen READ pdfSearchOpen NOTIFY searchChanged)
    Q_PROPERTY(QString pdfSearchCounter READ pdfSearchCounter NOTIFY searchChanged)
    Q_PROPERTY(bool pdfSearchHasMatches READ pdfSearchHasMatches NOTIFY searchChanged)
    Q_PROPERTY(int comicPageCount READ comicPageCount NOTIFY positionChanged)
    Q_PROPERTY(int currentComicPage READ currentComicPage NOTIFY positionChanged)
    Q_PROPERTY(double comicZoom READ comicZoom NOTIFY positionChanged)
    Q_PROPERTY(int comicLayout READ comicLayout NOTIFY positionChanged)
    Q_PROPERTY(bool comicRtl READ comicRtl NOTIFY positionChanged)
    Q_PROPERTY(bool spreadActive READ spreadActive NOTIFY positionChanged)
    Q_PROPERTY(int viewportCount READ viewportCount NOTIFY positionChanged)
    Q_PROPERTY(int currentView READ currentView NOTIFY positionChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY positionChanged)
    Q_PROPERTY(bool thumbnailsVisible READ thumbnailsVisible NOTIFY positionChanged)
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

    // The contents hub's rows, taken when it opens.
    Q_PROPERTY(tarvo::RecordListModelBase *hubChapters READ hubChapters CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *hubBookmarks READ hubBookmarks CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *hubHighlights READ hubHighlights CONSTANT)
    Q_PROPERTY(bool hubPlayed READ hubPlayed NOTIFY hubOpened)
    Q_PROPERTY(bool hubHasInvert READ hubHasInvert NOTIFY hubOpened)
    Q_PROPERTY(QString hubCaption READ hubCaption NOTIFY hubOpened)

public:
    enum class Mode { Web, Comic, Pdf, Epub, Fallback };
    Q_ENUM(Mode)
    enum class ComicLayout { Single, Double, Vertical };
    Q_ENUM(ComicLayout)
    enum class HubTab { Chapters, Bookmarks, Highlights };
    Q_ENUM(HubTab)

    explicit BookReaderScreenModel(QObject *parent = nullptr);
    // For tests: the services given directly.
    BookReaderScreenModel(BookReaderServices *services, QObject *parent = nullptr);
    ~BookReaderScreenModel() override;

    void classBegin() override;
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

    int pageTheme() const { return int(m_settings.pageTheme); }
    int fontFamily() const { return int(m_settings.fontFamily); }
    double fontScale() const { return m_settings.forLayout().fontScale; }
    int lineSpacing() const { return int(m_settings.lineSpacing); }
    int margin() const { return int(m_settings.margin); }
    bool justify() const { return m_settings.justify; }
    bool bold() const { return m_settings.bold; }
    double brightness() const { return m_settings.forLayout().brightness; }
    double warmth() const { return m_settings.forLayout().warmth; }
    int fontSizePx() const { return m_settings.forLayout().fontSizePx(); }
    double lineHeight() const;
    int paddingPx() const;
    QString fontFamilyName() const;
    QString styleKey() const { return m_settings.forLayout().epubStyleKey(); }
    QColor pageBackground() const { return pageColors().background; }
    QColor pageForeground() const { return pageColors().foreground; }
    QColor pageLink() const { return pageColors().link; }
    bool pageDark() const { return pageColors().isDark; }
    double dimOpacity() const;
    double warmthOpacity() const;
    QColor chromeBackground() const { return chromeColors().background; }
    QColor chromeForeground() const { return chromeColors().foreground; }
    bool chromeDark() const { return chromeColors().isDark; }
    bool invert() const { return m_invert; }
    bool appDark() const { return m_appDark; }
    void setAppDark(bool dark);

    int chapterIndex() const { return m_chapterIndex; }
    int chapterCount() const { return int(m_chapters.size()); }
    QString chapterHtml() const;
    QString chapterSubtitle() const;
    QString minutesLabel() const;
    bool landAtBottom() const { return m_landAtBottom; }
    QString pageSource() const { return m_pageSourceId; }
    int pdfPage() const { return m_pdfPage; }
    int pdfPageCount() const { return m_pdfPageCount; }
    double pdfZoom() const { return m_pdfZoom; }
    RecordListModelBase *pdfPages() const { return m_pdfPages; }
    double pdfContentWidth() const { return m_pdfLayout.contentWidth(); }
    double pdfContentHeight() const { return m_pdfLayout.contentHeight(); }
    const PdfPageLayout &pdfLayout() const { return m_pdfLayout; }
    double pdfOffset() const { return m_pdfOffset; }
    bool pdfSearchOpen() const { return m_pdfSearchOpen; }
    QString pdfSearchCounter() const;
    bool pdfSearchHasMatches() const { return !m_pdfMatches.isEmpty(); }
    // The search's matches on the page (from 1), as its row shows them.
    QVariantList pdfMarksOn(int page) const;
    int comicPageCount() const;
    int currentComicPage() const { return m_currentComicPage; }
    double comicZoom() const { return m_comicZoom; }
    int comicLayout() const { return int(m_comicLayout); }
    bool comicRtl() const { return m_comicRtl; }
    bool spreadActive() const;
    int viewportCount() const;
    int currentView() const { return viewFromPage(m_currentComicPage); }
    int decodeWidth() const;
    bool thumbnailsVisible() const { return m_thumbnailsVisible; }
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
    double viewportWidth() const { return m_viewportWidth; }
    void setViewportWidth(double width);
    double viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(double height);
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio);
    RecordListModelBase *hubChapters() const { return m_hubChapters; }
    RecordListModelBase *hubBookmarks() const { return m_hubBookmarks; }
    RecordListModelBase *hubHighlights() const { return m_hubHighlights; }
    bool hubPlayed() const { return m_hubPlayed; }
    bool hubHasInvert() const { return m_hubHasInvert; }
    QString hubCaption() const { return m_hubCaption; }

    // Comic page label: "3-4/10" in a spread, "11/11" for a lone last page.
    static QString comicPageLabel(int current, int count, bool spread);
    // The comic zoom's limits, and the zoom a pinch or pan leaves: the
    // larger of the page's two scales, within them.
    static constexpr double kComicZoomMin = 1.0;
    static constexpr double kComicZoomMax = 5.0;
    Q_INVOKABLE static double boundedComicZoom(double zoom);
    static double comicZoomFromScales(double scaleX, double scaleY);

    // ---- actions ----
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggleOverlay();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setPlayed(bool played);
    Q_INVOKABLE void openExternally();

    // The settings sheet: each hands a complete new value to the page.
    Q_INVOKABLE void setPageTheme(int theme);
    Q_INVOKABLE void setFontFamily(int family);
    Q_INVOKABLE void setFontScale(double scale);
    Q_INVOKABLE void setLineSpacing(int spacing);
    Q_INVOKABLE void setMargin(int margin);
    Q_INVOKABLE void setJustify(bool on);
    Q_INVOKABLE void setBold(bool on);
    Q_INVOKABLE void setBrightness(double value);
    Q_INVOKABLE void setWarmth(double value);
    void applyReaderSettings(const ReaderSettings &settings);
    const ReaderSettings &readerSettings() const { return m_settings; }

    // EPUB: the view reports its scroll state; the model asks it to scroll.
    Q_INVOKABLE void setEpubScroll(double offset, double maxExtent, double viewport, bool attached);
    Q_INVOKABLE void loadChapter(int index);
    Q_INVOKABLE void epubPageForward();
    Q_INVOKABLE void epubPageBack();
    Q_INVOKABLE void epubTap(double x, double width);
    Q_INVOKABLE bool epubKey(int key, int modifiers, bool autoRepeat);
    // The text view the current chapter is shown in: it takes each chapter
    // once a worker has parsed and styled it, the part that covers the view
    // at once and the rest over the frames after it.
    Q_INVOKABLE void attachChapterView(QQuickTextDocument *document);
    // Puts the rest of the chapter shown into the view now.
    Q_INVOKABLE void completeChapter();
    ChapterLook chapterLook() const;

    // PDF. The view reports its size and where it has scrolled to; the model
    // lays the pages out, says which page is current, and asks the view to
    // scroll (to an offset, or by a distance).
    Q_INVOKABLE void setPdfView(double width, double height);
    Q_INVOKABLE void setPdfScroll(double offset);
    Q_INVOKABLE void goToPdfPage(int page);
    Q_INVOKABLE bool pdfKey(int key, int modifiers, bool autoRepeat);
    // A wheel turn over the pages: scrolls by a fifth of its distance; with
    // Control held, zooms a step.
    Q_INVOKABLE void pdfWheel(double pixels, int modifiers);
    Q_INVOKABLE void zoomPdf(int steps);
    // A pinch's zoom, between the steps' limits; the place in the current
    // page is kept.
    Q_INVOKABLE void setPdfZoom(double zoom);
    // The same about a point of the view (its distance below the view's
    // top): the point of the page there stays there, under the fingers.
    Q_INVOKABLE void pinchPdf(double zoom, double viewY);
    Q_INVOKABLE void togglePdfSearch();
    // Searches for the text as typed; a blank text clears the matches.
    Q_INVOKABLE void runPdfSearch(const QString &text);
    Q_INVOKABLE void nextPdfMatch();
    Q_INVOKABLE void previousPdfMatch();

    // Comics.
    Q_INVOKABLE void goToComicPage(int page);
    Q_INVOKABLE void nextComicPage();
    Q_INVOKABLE void previousComicPage();
    Q_INVOKABLE void comicViewSettled(int view);
    Q_INVOKABLE void comicTap(double x, double width);
    Q_INVOKABLE bool comicKey(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE void comicWheel(double deltaY, int modifiers);
    Q_INVOKABLE void setComicZoom(double zoom);
    // A pinch or a pan of the zoomed page has ended, leaving the page at
    // these scales: the zoom follows and is stored at once.
    Q_INVOKABLE void comicInteractionEnded(double scaleX, double scaleY);
    Q_INVOKABLE void toggleComicZoom();
    Q_INVOKABLE void setComicLayout(int layout);
    Q_INVOKABLE void setComicRtl(bool rtl);
    Q_INVOKABLE void toggleThumbnails();
    Q_INVOKABLE void setInvert(bool on);
    Q_INVOKABLE QString pageImage(int page, bool thumbnail = false) const;

    // The bottom bar (every mode).
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void slideTo(double value);

    // Bookmarks and the contents hub.
    Q_INVOKABLE void addBookmark();
    Q_INVOKABLE void openHub();
    Q_INVOKABLE void activateHubRow(int tab, int row);
    Q_INVOKABLE void deleteHubRow(int tab, int row);
    Q_INVOKABLE void hubToggleRead();
    Q_INVOKABLE void hubInvert();

    // Keys of the preference store for the loaded item.
    QString epubProgressKey() const;
    QString pdfProgressKey() const;
    QString comicKeyPrefix() const;
    QString bookmarkKey() const;
    QString highlightKey() const;

signals:
    void routeChanged();
    void spineChanged();
    void appearanceChanged();
    void positionChanged();
    void overlayVisibleChanged();
    void bookmarksChanged();
    void hubOpened();
    void searchChanged();
    // The EPUB view scrolls by a fraction of its height, or jumps to an end.
    void epubScrollRequested(double fraction);
    void epubJumpRequested(bool toEnd);
    // The current chapter has been put into the text view (paging back, the
    // view then goes to its end).
    void chapterShown(bool landAtBottom);
    // The comic view shows a view (animated, or at once).
    void comicViewRequested(int view, bool animate);
    void pdfPageShown(int page);
    void pdfLayoutChanged();
    // The PDF view scrolls to an offset, or by a distance (bounded by the view).
    void pdfScrollRequested(double offset);
    void pdfScrollByRequested(double dx, double dy);
    // The comic page's zoom was set: the page shows at that scale from its
    // top-left corner (a pinch's own scale and pan are the view's).
    void comicZoomApplied(double zoom);
    // Steps of a load, for tests.
    void prepared();

private:
    QCoro::Task<> loadAndPrepare();
    QCoro::Task<bool> loadItem(bool refreshing);
    QCoro::Task<> prepareContent();
    QCoro::Task<> prepareEpub(QList<QUrl> candidates, QMap<QString, QString> headers, bool kindle);
    QCoro::Task<> preparePdf(QList<QUrl> candidates, QMap<QString, QString> headers);
    QCoro::Task<> prepareComic(QList<QUrl> candidates, QMap<QString, QString> headers, QString extension);
    QCoro::Task<> refreshEpubTheme();
    QCoro::Task<> searchPdf(QString text);
    QCoro::Task<> measurePdfPages(std::shared_ptr<PdfPageSource> pdf);
    void clearPdfSearch();
    void showPdfMatch(int index);
    void setPdfPage(int page);
    void applyPdfZoom(double zoom, std::optional<double> anchor);
    void layOutPdf(std::optional<double> anchor = std::nullopt);
    void refreshPdfPages();
    void scrollPdfTo(int page, double share);
    void comicPageChanged(int page);
    QCoro::Task<> runSetPlayed(bool played);
    std::shared_ptr<MediaServerClient> resolveClient() const;
    void loadDisplayPreferences();
    void loadMarks();
    void saveBookmarks();
    void saveHighlights();
    void setChapter(int index, bool landAtBottom);
    void setChapters(const QStringList &chapters);
    void refreshChapterView();
    void fillChapterAfterFrames();
    QCoro::Task<> styleChapters(QList<int> indexes, bool current);
    void showSnack(const QString &text) const;
    void releaseSources();
    void writeInt(const QString &key, qint64 value) const;
    void writeDouble(const QString &key, double value) const;
    void writeString(const QString &key, const QString &value) const;
    void scheduleComicSave();
    void saveComicState();
    void restoreComicState();
    int viewFromPage(int page) const;
    int pageFromView(int view) const;
    int comicStep() const { return spreadActive() ? 2 : 1; }
    std::optional<int> initialPositionFor(const char *mode) const;
    ReaderThemeColors pageColors() const;
    ReaderThemeColors chromeColors() const;
    struct EpubStyleFor;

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
    ReaderSettings m_settings;
    bool m_invert = false;
    bool m_appDark = false;
    ComicLayout m_comicLayout = ComicLayout::Single;
    bool m_comicRtl = false;

    QByteArray m_epubBytes;
    QStringList m_chapters;
    QHash<QString, QStringList> m_chapterCache;
    QList<std::pair<int, std::pair<int, QString>>> m_toc; // chapter, depth, title
    int m_chapterIndex = 0;
    bool m_landAtBottom = false;
    double m_epubOffset = 0;
    double m_epubMaxExtent = 0;
    double m_epubViewport = 0;
    bool m_epubAttached = false;
    // The text view, and the styled current chapter and its neighbours (so
    // that a turn finds the next one ready).
    struct ChapterReady {
        int index = 0;
        quint64 chapters = 0; // the version of m_chapters it was made from
        ChapterLook look;
        StyledChapter text;
    };
    QPointer<QQuickTextDocument> m_chapterView;
    ChapterFill m_chapterFill;
    QMetaObject::Connection m_chapterFrames; // the fill's next slice after a frame
    QList<ChapterReady> m_styledChapters;
    std::optional<std::pair<int, quint64>> m_shownChapter; // index, version
    ChapterLook m_shownLook;
    quint64 m_chaptersVersion = 0;
    bool m_landPending = false;
    std::optional<std::tuple<int, quint64, ChapterLook>> m_stylingFor; // the current chapter's job
    FlowGeneration m_chapterStyling;
    FlowGeneration m_chapterPrefetch;

    QString m_pageSourceId;
    std::shared_ptr<PdfPageSource> m_pdf;
    int m_pdfPage = 1;
    int m_pdfPageCount = 0;
    double m_pdfZoom = 1.0;
    QList<QSizeF> m_pdfPagePoints;
    PdfPageLayout m_pdfLayout;
    double m_pdfViewWidth = 0;
    double m_pdfViewHeight = 0;
    double m_pdfOffset = 0;
    bool m_pdfLayingOut = false;
    RecordListModel<PdfPageRow> *m_pdfPages;
    QList<std::pair<int, std::pair<int, QString>>> m_outline; // page, depth, title
    std::unique_ptr<Timer> m_pdfSaveTimer;
    bool m_pdfSearchOpen = false;
    QList<PdfTextMatch> m_pdfMatches;
    int m_pdfMatchIndex = -1; // none current yet
    FlowGeneration m_pdfSearches;
    std::stop_source m_pdfSearchStop; // the running search's: a newer one, or none, stops it

    std::shared_ptr<ComicPageCache> m_comic;
    int m_currentComicPage = 0;
    double m_comicZoom = 1.0;
    bool m_thumbnailsVisible = false;
    std::unique_ptr<Timer> m_comicSaveTimer;
    double m_viewportWidth = 0;
    double m_viewportHeight = 0;
    double m_devicePixelRatio = 1;

    QList<ReaderBookmark> m_bookmarks;
    QList<ReaderHighlight> m_highlights;
    QList<ReaderBookmark> m_hubBookmarkRecords;
    QList<ReaderHighlight> m_hubHighlightRecords;
    QList<int> m_hubChapterTargets;
    RecordListModel<ReaderHubRow> *m_hubChapters;
    RecordListModel<ReaderHubRow> *m_hubBookmarks;
    RecordListModel<ReaderHubRow> *m_hubHighlights;
    bool m_hubPlayed = false;
    bool m_hubHasInvert = false;
    QString m_hubCaption;
    bool m_claimHeld = false;
};

} // namespace tarvo
