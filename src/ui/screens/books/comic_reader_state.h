#pragma once

// The comic part of the reader: the archive's pages (read ahead around the
// current one on a worker), shown one at a time, as spreads of two on a wide
// window, or as a vertical strip; the reading direction, the zoom, the
// thumbnails bar. The layout and direction are kept for every comic
// ("book_reader_comic_layout", "book_reader_comic_direction"), the page and
// the zoom per book.

#include "data/books/comic_archive.h"

#include <QMap>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <async_support/flow_guard.h>

#include <memory>

namespace tarvo {

class BookReaderScreenModel;
class ComicPageCache;
class Timer;

class ComicReaderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BookReaderScreenModel")

    Q_PROPERTY(int pageCount READ pageCount NOTIFY positionChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY positionChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY positionChanged)
    Q_PROPERTY(Layout layout READ layout NOTIFY positionChanged)
    Q_PROPERTY(bool rtl READ rtl NOTIFY positionChanged)
    Q_PROPERTY(bool spreadActive READ spreadActive NOTIFY positionChanged)
    Q_PROPERTY(int viewportCount READ viewportCount NOTIFY positionChanged)
    Q_PROPERTY(int currentView READ currentView NOTIFY positionChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY positionChanged)
    Q_PROPERTY(bool thumbnailsVisible READ thumbnailsVisible NOTIFY positionChanged)

public:
    enum class Layout { Single, Double, Vertical };
    Q_ENUM(Layout)

    explicit ComicReaderState(BookReaderScreenModel &session);
    ~ComicReaderState() override;

    int pageCount() const;
    int currentPage() const { return m_currentPage; }
    double zoom() const { return m_zoom; }
    Layout layout() const { return m_layout; }
    bool rtl() const { return m_rtl; }
    bool spreadActive() const;
    int viewportCount() const;
    int currentView() const { return viewFromPage(m_currentPage); }
    int decodeWidth() const;
    bool thumbnailsVisible() const { return m_thumbnailsVisible; }
    int viewFromPage(int page) const;
    int pageFromView(int view) const;

    // Page label: "3-4/10" in a spread, "11/11" for a lone last page.
    static QString pageLabel(int current, int count, bool spread);
    // The zoom's limits, and the zoom a pinch or pan leaves: the larger of
    // the page's two scales, within them.
    static constexpr double kZoomMin = 1.0;
    static constexpr double kZoomMax = 5.0;
    Q_INVOKABLE static double boundedZoom(double zoom);
    static double zoomFromScales(double scaleX, double scaleY);

    Q_INVOKABLE void goToPage(int page);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void viewSettled(int view);
    Q_INVOKABLE void tap(double x, double width);
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE void wheel(double deltaY, int modifiers);
    Q_INVOKABLE void setZoom(double zoom);
    // A pinch or a pan of the zoomed page has ended, leaving the page at
    // these scales: the zoom follows and is stored at once.
    Q_INVOKABLE void interactionEnded(double scaleX, double scaleY);
    Q_INVOKABLE void toggleZoom();
    Q_INVOKABLE void setLayout(int layout);
    Q_INVOKABLE void setRtl(bool rtl);
    Q_INVOKABLE void toggleThumbnails();

    // The session's steps: the stored layout and direction; forget the book
    // (and its pages); fetch and open one (throws what the fetch or the
    // archive threw); the window changed whether spreads are shown.
    void loadPreferences();
    void reset();
    void releaseSource() { m_cache.reset(); }
    QCoro::Task<> prepare(QList<QUrl> candidates, QMap<QString, QString> headers, QString extension);
    void spreadMayHaveChanged(bool spreadBefore);
    // Made with the session's clock, when it has one.
    void setSaveTimer(std::unique_ptr<Timer> timer);

signals:
    void positionChanged();
    // The view shows a view (animated, or at once).
    void viewRequested(int view, bool animate);
    // The page's zoom was set: the page shows at that scale from its
    // top-left corner (a pinch's own scale and pan are the view's).
    void zoomApplied(double zoom);

private:
    void pageChanged(int page);
    void scheduleSave();
    void save();
    void restore();
    int step() const { return spreadActive() ? 2 : 1; }

    BookReaderScreenModel &m_session;
    FlowGeneration m_lifetime;
    std::shared_ptr<ComicPageCache> m_cache;
    Layout m_layout = Layout::Single;
    bool m_rtl = false;
    int m_currentPage = 0;
    double m_zoom = 1.0;
    bool m_thumbnailsVisible = false;
    std::unique_ptr<Timer> m_saveTimer;
};

} // namespace tarvo
