#include "ui/screens/detail/classic_detail_placement.h"

#include "ui/screens/detail/classic_detail_page.h"

#include <algorithm>

namespace tarvo {

namespace classic_placement {

int neighbourSection(const QList<bool> &focusable, int index, int step)
{
    if (step == 0)
        return -1;
    for (int i = index + step; i >= 0 && i < focusable.size(); i += step) {
        if (focusable.at(i))
            return i;
    }
    return -1;
}

int trackRow(int wanted, int count) { return count <= 0 ? -1 : std::clamp(wanted, 0, count - 1); }

int droppedRow(int from, int dropIndex) { return from < dropIndex ? dropIndex - 1 : dropIndex; }

} // namespace classic_placement

namespace {

// The photo's facts, the request service's facts card and a book's genre
// chips are no stop.
bool takesFocus(ClassicSectionKind kind)
{
    return kind != ClassicSectionKind::photoFacts && kind != ClassicSectionKind::seerrStats
           && kind != ClassicSectionKind::genres;
}

} // namespace

ClassicDetailPlacement::ClassicDetailPlacement(QObject *parent) : QObject(parent) {}

void ClassicDetailPlacement::setPage(ClassicDetailPage *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

int ClassicDetailPlacement::neighbourOf(int index, int step) const
{
    if (!m_page)
        return -1;
    QList<bool> focusable;
    for (const ClassicSection &section : m_page->sectionList())
        focusable.append(takesFocus(section.kind));
    return classic_placement::neighbourSection(focusable, index, step);
}

bool ClassicDetailPlacement::startAlbumPlayFocus()
{
    if (!m_page || !m_page->tv() || m_page->pageKind() != ClassicDetailPage::PageKind::Album)
        return false;
    const QString id = m_page->itemId();
    if (id.isEmpty() || id == m_albumFocusedId)
        return false;
    m_albumAttempt = 0;
    return true;
}

bool ClassicDetailPlacement::albumPlayFocusDue(const QString &itemId, bool routeActive) const
{
    return routeActive && m_page && itemId != m_albumFocusedId && itemId == m_page->itemId();
}

} // namespace tarvo
