#pragma once

// The PDF part of the reader: the document's pages in one scrolling column
// laid out for the view and the zoom, the current page (stored 300 ms after
// the last change), the outline, and the text search with its matches. The
// view reports its size and where it has scrolled to; the part lays the
// pages out, says which page is current, and asks the view to scroll (to an
// offset, or by a distance).

#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/pdf_page_layout.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QMap>
#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace tarvo {

class BookReaderScreenModel;
class Timer;

// A PDF page built in the view: its number (from 1), its place in the
// column, and the search's matches on it ({x, y, width, height} as shares
// of the page, current).
struct PdfPageRow {
    int page = 0;
    QRectF box;
    QVariantList marks;
    bool operator==(const PdfPageRow &) const = default;
};

class PdfReaderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BookReaderScreenModel")

    Q_PROPERTY(int page READ page NOTIFY positionChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY positionChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY positionChanged)
    // The pages in one scrolling column, for the view's size and the zoom:
    // the column's size, and the pages within a screen of the view (rows of
    // page, box, marks), the only ones built.
    Q_PROPERTY(tarvo::RecordListModelBase *pages READ pages CONSTANT)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    // The text search: its bar, "<current>/<count>" ("0" without matches);
    // the matches are marked on the pages' rows.
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchChanged)
    Q_PROPERTY(QString searchCounter READ searchCounter NOTIFY searchChanged)
    Q_PROPERTY(bool searchHasMatches READ searchHasMatches NOTIFY searchChanged)

public:
    explicit PdfReaderState(BookReaderScreenModel &session);
    ~PdfReaderState() override;

    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    double zoom() const { return m_zoom; }
    RecordListModelBase *pages() const { return m_pages; }
    double contentWidth() const { return m_layout.contentWidth(); }
    double contentHeight() const { return m_layout.contentHeight(); }
    const PdfPageLayout &layout() const { return m_layout; }
    double offset() const { return m_offset; }
    bool searchOpen() const { return m_searchOpen; }
    QString searchCounter() const;
    bool searchHasMatches() const { return !m_matches.isEmpty(); }
    // The search's matches on the page (from 1), as its row shows them.
    QVariantList marksOn(int page) const;
    // The outline: page, depth, title.
    const QList<std::pair<int, std::pair<int, QString>>> &outline() const { return m_outline; }

    Q_INVOKABLE void setView(double width, double height);
    Q_INVOKABLE void setScroll(double offset);
    Q_INVOKABLE void goToPage(int page);
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool autoRepeat);
    // A wheel turn over the pages: scrolls by a fifth of its distance; with
    // Control held, zooms a step.
    Q_INVOKABLE void wheel(double pixels, int modifiers);
    Q_INVOKABLE void zoomBy(int steps);
    // A pinch's zoom, between the steps' limits; the place in the current
    // page is kept.
    Q_INVOKABLE void setZoom(double zoom);
    // The same about a point of the view (its distance below the view's
    // top): the point of the page there stays there, under the fingers.
    Q_INVOKABLE void pinch(double zoom, double viewY);
    Q_INVOKABLE void toggleSearch();
    // Searches for the text as typed; a blank text clears the matches.
    Q_INVOKABLE void runSearch(const QString &text);
    Q_INVOKABLE void nextMatch();
    Q_INVOKABLE void previousMatch();

    // The session's steps: forget the document (and its source); fetch and
    // open one (throws what the fetch or the opening threw).
    void reset();
    void releaseSource()
    {
        m_searchStop.request_stop();
        m_pdf.reset();
    }
    QCoro::Task<> prepare(QList<QUrl> candidates, QMap<QString, QString> headers);
    // Made with the session's clock, when it has one.
    void setSaveTimer(std::unique_ptr<Timer> timer);

signals:
    void positionChanged();
    void pageShown(int page);
    void layoutChanged();
    void searchChanged();
    // The view scrolls to an offset, or by a distance (bounded by the view).
    void scrollRequested(double offset);
    void scrollByRequested(double dx, double dy);

private:
    QCoro::Task<> search(QString text);
    QCoro::Task<> measurePages(std::shared_ptr<PdfPageSource> pdf);
    void clearSearch();
    void showMatch(int index);
    void setPage(int page);
    void applyZoom(double zoom, std::optional<double> anchor);
    void layOut(std::optional<double> anchor = std::nullopt);
    void refreshPages();
    void scrollTo(int page, double share);

    BookReaderScreenModel &m_session;
    FlowGeneration m_lifetime;
    std::shared_ptr<PdfPageSource> m_pdf;
    int m_page = 1;
    int m_pageCount = 0;
    double m_zoom = 1.0;
    QList<QSizeF> m_pagePoints;
    PdfPageLayout m_layout;
    double m_viewWidth = 0;
    double m_viewHeight = 0;
    double m_offset = 0;
    bool m_layingOut = false;
    RecordListModel<PdfPageRow> *m_pages;
    QList<std::pair<int, std::pair<int, QString>>> m_outline; // page, depth, title
    std::unique_ptr<Timer> m_saveTimer;
    bool m_searchOpen = false;
    QList<PdfTextMatch> m_matches;
    int m_matchIndex = -1; // none current yet
    FlowGeneration m_searches;
    std::stop_source m_searchStop; // the running search's: a newer one, or none, stops it
};

} // namespace tarvo
