#include "ui/screens/detail/classic_detail_placement.h"

#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include <async_support/clock.h>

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

ClassicDetailPlacement::~ClassicDetailPlacement() = default;

void ClassicDetailPlacement::setPage(ClassicDetailPage *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

QObject *ClassicDetailPlacement::screenModelObject() const { return m_screenModel.data(); }

void ClassicDetailPlacement::setScreenModelObject(QObject *screenModel)
{
    auto *model = qobject_cast<ItemDetailScreenModel *>(screenModel);
    if (m_screenModel == model)
        return;
    m_screenModel = model;
    emit screenModelChanged();
}

void ClassicDetailPlacement::setRouteActive(bool active)
{
    if (m_routeActive == active)
        return;
    m_routeActive = active;
    emit routeActiveChanged();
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

void ClassicDetailPlacement::placeAlbumPlayFocus()
{
    if (!m_page || !m_page->tv() || m_page->pageKind() != ClassicDetailPage::PageKind::Album)
        return;
    const QString id = m_page->itemId();
    if (id.isEmpty() || id == m_albumFocusedId)
        return;
    if (!m_albumTimer) {
        const ItemDetailServices *services = m_screenModel ? m_screenModel->services() : nullptr;
        const std::shared_ptr<Clock> timers = services && services->timers ? services->timers : Clock::system();
        m_albumTimer = timers->createTimer(TimerAccuracy::precise);
    }
    m_albumPendingId = id;
    m_albumAttempt = 0;
    // The first try once the row had its turn to build.
    m_albumTimer->start(std::chrono::milliseconds(0), false, [this] { tryAlbumPlayFocus(); });
}

void ClassicDetailPlacement::albumPlayFocusTaken()
{
    if (!m_albumPendingId.isEmpty())
        m_albumFocusedId = m_albumPendingId;
}

void ClassicDetailPlacement::tryAlbumPlayFocus()
{
    const QString id = m_albumPendingId;
    if (!m_routeActive || !m_page || id == m_albumFocusedId || id != m_page->itemId())
        return;
    emit albumPlayFocusRequested();
    if (m_albumFocusedId == id || ++m_albumAttempt >= kAlbumPlayTries)
        return;
    m_albumTimer->start(std::chrono::milliseconds(50), false, [this] { tryAlbumPlayFocus(); });
}

} // namespace tarvo
