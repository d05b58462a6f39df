/*
 * Works out focus moves as plain ClassicDetailMove values for the view to carry out, and runs the
 * timed tries that offer an album's Play button the focus on TV. The static move and keyMove hold
 * the rules and read only the ClassicChain passed in; moveFor, rowKeyFor and nextUpKeyFor build
 * that chain from the current page. For a key, the page first decides a KeyMove, which keyMove
 * turns into a move. The Play button part keeps state between calls: placeAlbumPlayFocus sets the
 * pending item, tryAlbumPlayFocus repeats the signal, and albumPlayFocusTaken ends the tries by
 * recording that item.
 */
#include "ui/screens/detail/classic_detail_placement.h"

#include "ui/screens/detail/item_detail_screen_model.h"

#include <async_support/clock.h>

#include <algorithm>

namespace tarvo {

namespace classic_placement {

int neighbourSection(const QList<bool> &focusable, int index, int step)
{
    // A step of 0 would test the same index forever when that section takes no focus.
    if (step == 0)
        return -1;
    // The search starts one step past `index`, so the section asked from is never the answer. With
    // {true, false, true}, index 0 and step 1 it skips 1 and returns 2; index -1 with step 1
    // starts at the first section.
    for (int i = index + step; i >= 0 && i < focusable.size(); i += step) {
        if (focusable.at(i))
            return i;
    }
    return -1;
}

// Without rows the upper bound would be -1, below the lower one, which std::clamp does not allow;
// hence the check first.
int trackRow(int wanted, int count) { return count <= 0 ? -1 : std::clamp(wanted, 0, count - 1); }

// Taking the entry out shifts the rows after it up by one. From 1 dropped before 4 lands on 3;
// from 4 dropped before 1 lands on 1.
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

// One flag per section in the same order, so an index found in the flags is also an index into
// `sections`.
QList<bool> focusableOf(const QList<ClassicSection> &sections)
{
    QList<bool> focusable;
    for (const ClassicSection &section : sections)
        focusable.append(takesFocus(section.kind));
    return focusable;
}

using Target = ClassicDetailPlacement::Target;

ClassicDetailMove primaryMove() { return {.target = Target::ActionRow, .scrollTop = true, .used = true}; }

// The move to the section `id` ("@primary": the action row); nothing for
// none or one the page does not have.
ClassicDetailMove sectionMove(const QList<ClassicSection> &sections, const QString &id, bool fromActionRow)
{
    if (id.isEmpty())
        return {};
    if (id == u"@primary")
        return primaryMove();
    for (int i = 0; i < sections.size(); ++i) {
        if (sections.at(i).id == id)
            return {.target = Target::Section,
                    .section = i,
                    .alignment = sectionFocusAlignment(fromActionRow, false),
                    .waitsForLayout = true,
                    .used = true};
    }
    return {};
}

} // namespace

ClassicDetailMove ClassicDetailPlacement::move(Request request, const classic_placement::ClassicChain &chain, int index,
                                               bool fromActionRow)
{
    const QList<ClassicSection> &sections = chain.sections;
    switch (request) {
    case Request::Primary: return primaryMove();
    case Request::Navbar: return {.target = Target::NavigationBar, .scrollTop = true};
    case Request::Sidebar:
        // With the bar elsewhere the key is still consumed, and the focus stays where it is.
        if (!chain.navbarLeft)
            return {.used = true};
        return {.target = Target::NavigationBar, .used = true};
    case Request::FirstStop: return sectionMove(sections, chain.firstStop, fromActionRow);
    case Request::BelowRow:
        // Only an empty first stop falls back to the neighbour search; one that names a section
        // the page lacks gives no move.
        if (!chain.firstStop.isEmpty())
            return sectionMove(sections, chain.firstStop, fromActionRow);
        return move(Request::NeighbourDown, chain, index, fromActionRow);
    case Request::ChainUp: {
        const SectionLinks links = sectionLinks(sections, index);
        // The link to the action row is a flag rather than an id, so it is mapped to the id
        // sectionMove understands.
        return sectionMove(sections, links.upIsPrimary ? QStringLiteral("@primary") : links.up, fromActionRow);
    }
    case Request::ChainDown: return sectionMove(sections, sectionLinks(sections, index).down, fromActionRow);
    case Request::Up:
    case Request::Down: {
        const bool up = request == Request::Up;
        const ClassicDetailMove chained = move(up ? Request::ChainUp : Request::ChainDown, chain, index, fromActionRow);
        // The target decides here, not `used`: a missing link yields Target::None, and only then
        // is the chain left for the nearest focusable section.
        if (chained.target != Target::None)
            return chained;
        return move(up ? Request::NeighbourUp : Request::NeighbourDown, chain, index, fromActionRow);
    }
    case Request::NeighbourUp:
    case Request::NeighbourDown: {
        const bool up = request == Request::NeighbourUp;
        const int next = classic_placement::neighbourSection(focusableOf(sections), index, up ? -1 : 1);
        if (next >= 0)
            return {.target = Target::Section, .section = next, .alignment = 0.2, .used = true};
        // Up past the first focusable section ends at the action row, so NeighbourUp has a target
        // in every case; Down past the last one has none.
        return up ? primaryMove() : ClassicDetailMove{};
    }
    }
    return {};
}

ClassicDetailMove ClassicDetailPlacement::keyMove(KeyMove key, const classic_placement::ClassicChain &chain, int index,
                                                  bool fromRow)
{
    switch (key) {
    case KeyMove::Stay: return {.used = true};
    case KeyMove::Sidebar: return move(Request::Sidebar, chain, index, false);
    case KeyMove::ChainUp:
    case KeyMove::ChainDown: {
        const Request along = key == KeyMove::ChainUp ? Request::ChainUp : Request::ChainDown;
        ClassicDetailMove chained = move(along, chain, index, false);
        chained.resetFrom = fromRow;
        // Set even when the chain ends here, so the key is swallowed instead of falling through to
        // default handling.
        chained.used = true;
        return chained;
    }
    // Needs no forced `used`, unlike NeighbourDown, whose move can come back empty.
    case KeyMove::NeighbourUp: return move(Request::NeighbourUp, chain, index, false);
    case KeyMove::NeighbourDown: {
        ClassicDetailMove neighbour = move(Request::NeighbourDown, chain, index, false);
        neighbour.used = true;
        return neighbour;
    }
    // These come back unused and without a target: they do not lead out of the section.
    case KeyMove::None:
    case KeyMove::PreviousCard:
    case KeyMove::NextCard: break;
    }
    return {};
}

ClassicDetailPlacement::ClassicDetailPlacement(QObject *parent) : QObject(parent) {}

// Defined here because the header only forward declares Timer, and unique_ptr needs the complete
// type to delete it.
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
    // An object of another type casts to null and so clears the model.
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
    return classic_placement::neighbourSection(focusableOf(m_page->sectionList()), index, step);
}

classic_placement::ClassicChain ClassicDetailPlacement::chain() const
{
    if (!m_page)
        return {};
    return {.sections = m_page->sectionList(), .firstStop = m_page->firstStop(), .navbarLeft = m_page->navbarLeft()};
}

ClassicDetailMove ClassicDetailPlacement::moveFor(Request request, int index, bool fromActionRow) const
{
    if (!m_page)
        return {};
    return move(request, chain(), index, fromActionRow);
}

ClassicDetailMove ClassicDetailPlacement::rowKeyFor(int index, int cardIndex, int count, QObject *event) const
{
    // QList::at requires a valid index, and the view's index is checked against the page's present
    // list before use.
    if (!m_page || index < 0 || index >= m_page->sectionList().size())
        return {};
    const KeyMove key = m_page->rowKey(m_page->sectionList().at(index).id, event, cardIndex, count);
    return keyMove(key, chain(), index, true);
}

ClassicDetailMove ClassicDetailPlacement::nextUpKeyFor(int index, QObject *event) const
{
    if (!m_page || index < 0 || index >= m_page->sectionList().size())
        return {};
    return keyMove(m_page->nextUpKey(m_page->sectionList().at(index).id, event), chain(), index, false);
}

void ClassicDetailPlacement::placeAlbumPlayFocus()
{
    if (!m_page || !m_page->tv() || m_page->pageKind() != ClassicDetailPage::PageKind::Album)
        return;
    const QString id = m_page->itemId();
    if (id.isEmpty() || id == m_albumFocusedId)
        return;
    // The timer is made once and kept, so the screen model has to be set before the first call for
    // its timers to be used.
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
    // Only the latest item is remembered: after A, then B, a return to A asks for the focus again.
    if (!m_albumPendingId.isEmpty())
        m_albumFocusedId = m_albumPendingId;
}

void ClassicDetailPlacement::tryAlbumPlayFocus()
{
    const QString id = m_albumPendingId;
    // Checked anew on each try, since the page, its item or the route may have changed during the
    // wait. Returning here starts no further timer, so the tries resume only with another
    // placeAlbumPlayFocus.
    if (!m_routeActive || !m_page || id == m_albumFocusedId || id != m_page->itemId())
        return;
    emit albumPlayFocusRequested();
    // The view may report the focus taken while the signal is still being emitted, so the id is
    // compared again afterwards. Counting after the emit gives exactly 60 signals at most: the
    // first at 0 ms, then 59 waits of 50 ms, about 3 seconds in all.
    if (m_albumFocusedId == id || ++m_albumAttempt >= kAlbumPlayTries)
        return;
    m_albumTimer->start(std::chrono::milliseconds(50), false, [this] { tryAlbumPlayFocus(); });
}

} // namespace tarvo
