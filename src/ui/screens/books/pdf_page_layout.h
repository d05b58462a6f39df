#pragma once

// Where the pages of a PDF stand in the reader's scrolling view: one column,
// 8 pixels of margin around and between the pages. At zoom 1 the biggest
// page fits whole inside the view (less the margins); the zoom scales that,
// and every page by the same factor, so pages keep their sizes relative to
// each other; a narrower page is centred. The view scrolls over the column;
// the page that covers the most of the view is the current one.

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <utility>

namespace tarvo {

class PdfPageLayout {
public:
    static constexpr double kMargin = 8;

    PdfPageLayout() = default;
    // The pages' sizes in points, the view's size and the zoom. A view
    // without a height yet fits the pages to its width.
    PdfPageLayout(const QList<QSizeF> &pagePoints, QSizeF view, double zoom);

    bool isEmpty() const { return m_rects.isEmpty(); }
    int pageCount() const { return int(m_rects.size()); }
    // The page's place in the column (page from 1); empty outside it.
    QRectF pageRect(int page) const;
    const QList<QRectF> &pageRects() const { return m_rects; }
    double contentWidth() const { return m_contentWidth; }
    double contentHeight() const { return m_contentHeight; }
    // The furthest the view scrolls down.
    double maxOffset() const;

    // The page most of the view at that offset shows (the earlier page on a
    // tie); once scrolled to the end, the last page, so that a document's
    // end is always reachable as its current page.
    int currentPage(double offset) const;
    // The offset that shows the page from its top margin, moved down by a
    // share of the page's height; bounded to the scroll range.
    double offsetFor(int page, double share) const;
    // How far into the page (a share of its height) an offset stands: what
    // keeps the place when the layout changes.
    double shareAt(int page, double offset) const;
    // The pages that reach into the view at that offset or come within
    // `reach` pixels above or below it: the first and the last (from 1), the
    // first past the last when none does.
    std::pair<int, int> pagesNear(double offset, double reach) const;
    // The page at a height of the column (in a margin, the page below it)
    // and how far into it that height stands, as a share of the page's
    // height; and back from there to a height: what keeps a point of the
    // page in place when the layout changes.
    std::pair<int, double> placeAt(double y) const;
    double heightAt(int page, double share) const;

private:
    QList<QRectF> m_rects;
    double m_viewHeight = 0;
    double m_contentWidth = 0;
    double m_contentHeight = 0;
};

} // namespace tarvo
