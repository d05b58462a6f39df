/*
 * Scales a list of page sizes into one centred column of rectangles, then answers questions about
 * scroll offsets from it. The constructor does all the measuring; the other methods only read its
 * results, so a change of view, zoom or page sizes needs a new object. Pages are numbered from 1
 * while the rectangles are indexed from 0. The rectangles run in ascending order without overlap,
 * which the binary searches rely on.
 */
#include "ui/screens/books/pdf_page_layout.h"

#include <algorithm>

namespace tarvo {

PdfPageLayout::PdfPageLayout(const QList<QSizeF> &pagePoints, QSizeF view, double zoom)
{
    double widest = 0;
    double tallest = 0;
    for (const QSizeF &points : pagePoints) {
        widest = std::max(widest, points.width());
        tallest = std::max(tallest, points.height());
    }
    // Returning here leaves the layout empty with zero extents; writing the test as !(zoom > 0)
    // also turns away NaN.
    if (pagePoints.isEmpty() || widest <= 0 || view.width() <= 2 * kMargin || !(zoom > 0))
        return;
    m_viewHeight = std::max(0.0, view.height());
    double fit = (view.width() - 2 * kMargin) / widest;
    if (tallest > 0 && view.height() > 2 * kMargin)
        fit = std::min(fit, (view.height() - 2 * kMargin) / tallest);
    const double scale = fit * zoom;
    const double columnWidth = widest * scale;
    // For pages of 200x400 and 100x200 in a 216x416 view at zoom 1, the scale is 1, the rectangles
    // start at (8, 8) and (58, 416), and the content is 216 by 624.
    m_contentWidth = std::max(view.width(), columnWidth + 2 * kMargin);
    double y = kMargin;
    m_rects.reserve(pagePoints.size());
    for (const QSizeF &points : pagePoints) {
        // A page without a size of its own takes the widest page's width and
        // the shape of a sheet of paper.
        const double w = points.width() > 0 ? points.width() * scale : columnWidth;
        const double h = points.height() > 0 && points.width() > 0 ? points.height() * scale : w * 1.414;
        m_rects.append(QRectF((m_contentWidth - w) / 2, y, w, h));
        y += h + kMargin;
    }
    m_contentHeight = y;
}

QRectF PdfPageLayout::pageRect(int page) const
{
    return page >= 1 && page <= m_rects.size() ? m_rects.at(page - 1) : QRectF();
}

double PdfPageLayout::maxOffset() const { return std::max(0.0, m_contentHeight - m_viewHeight); }

int PdfPageLayout::currentPage(double offset) const
{
    if (m_rects.isEmpty())
        return 1;
    const double max = maxOffset();
    // The half pixel absorbs rounding in the reported offset. Without scroll range this is
    // skipped, or a short document would always be on its last page.
    if (max > 0 && offset >= max - 0.5)
        return pageCount();
    const double top = std::clamp(offset, 0.0, max);
    const double bottom = top + m_viewHeight;
    // The column runs down in order: start at the first page reaching into
    // the view, stop at the first one below it.
    const auto first = std::lower_bound(m_rects.cbegin(), m_rects.cend(), top,
                                        [](const QRectF &r, double at) { return r.bottom() <= at; });
    int best = int(first - m_rects.cbegin()) + 1;
    double bestShown = -1;
    for (auto it = first; it != m_rects.cend() && it->top() < bottom; ++it) {
        const double shown = std::min(bottom, it->bottom()) - std::max(top, it->top());
        if (shown > bestShown) {
            bestShown = shown;
            best = int(it - m_rects.cbegin()) + 1;
        }
    }
    // A very low view can lie wholly in the margin under the last page, where the search yields
    // one past the count.
    return std::min(best, pageCount());
}

double PdfPageLayout::offsetFor(int page, double share) const
{
    // The inner max keeps the clamp's bounds in order when there are no pages.
    const QRectF rect = pageRect(std::clamp(page, 1, std::max(1, pageCount())));
    if (rect.isEmpty())
        return 0;
    return std::clamp(rect.top() - kMargin + share * rect.height(), 0.0, maxOffset());
}

double PdfPageLayout::shareAt(int page, double offset) const
{
    const QRectF rect = pageRect(page);
    if (rect.isEmpty())
        return 0;
    return std::clamp((offset + kMargin - rect.top()) / rect.height(), 0.0, 1.0);
}

std::pair<int, double> PdfPageLayout::placeAt(double y) const
{
    if (m_rects.isEmpty())
        return {1, 0};
    const auto it = std::lower_bound(m_rects.cbegin(), m_rects.cend(), y,
                                     [](const QRectF &r, double at) { return r.bottom() <= at; });
    const QRectF &rect = it == m_rects.cend() ? m_rects.last() : *it;
    // The share is not bounded: it is negative in the margin above a page and exceeds 1 below the
    // last, so heightAt can return the same height.
    return {int(it == m_rects.cend() ? m_rects.size() : it - m_rects.cbegin() + 1), (y - rect.top()) / rect.height()};
}

double PdfPageLayout::heightAt(int page, double share) const
{
    const QRectF rect = pageRect(page);
    return rect.isEmpty() ? 0 : rect.top() + share * rect.height();
}

std::pair<int, int> PdfPageLayout::pagesNear(double offset, double reach) const
{
    const double top = offset - reach;
    const double bottom = offset + m_viewHeight + reach;
    const auto first = std::lower_bound(m_rects.cbegin(), m_rects.cend(), top,
                                        [](const QRectF &r, double at) { return r.bottom() <= at; });
    const auto end = std::lower_bound(first, m_rects.cend(), bottom,
                                      [](const QRectF &r, double at) { return r.top() < at; });
    // The zero-based index of the first page beyond the range equals the one-based number of the
    // last page inside it. An empty layout gives {1, 0}.
    return {int(first - m_rects.cbegin()) + 1, int(end - m_rects.cbegin())};
}

} // namespace tarvo
