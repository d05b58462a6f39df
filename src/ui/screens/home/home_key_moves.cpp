/*
 * Answers each focus question by reading the row model and the layout afresh and handing the
 * result to HomeFocusGraph, which makes the choice. Rows and geometry are not cached here, so the
 * answers follow the list as it stands at the call. What lasts between calls is the graph's own
 * state, which vertical moves, leaving home and the return share.
 */
#include "ui/screens/home/home_key_moves.h"

#include "ui/screens/home/home_list_layout.h"
#include "ui/screens/home/home_row_list_model.h"

#include <async_support/clock.h>

namespace tarvo {

// Rows and layout are held by reference and must outlive this object. The functions in Facts are
// called without a check, and an empty std::function throws when called.
HomeKeyMoves::HomeKeyMoves(const HomeRowListModel &rows, const HomeListLayout &layout, Facts facts)
    : m_rows(rows)
    , m_layout(layout)
    , m_facts(std::move(facts))
{
}

bool HomeKeyMoves::tv() const { return m_layout.isTV(); }
bool HomeKeyMoves::loading() const { return m_facts.loading(); }
int HomeKeyMoves::rowCount() const { return m_rows.count(); }
std::optional<int> HomeKeyMoves::activeRow() const { return m_layout.activeRow(); }
bool HomeKeyMoves::mediaBarIncluded() const { return m_layout.mediaBarIncluded(); }
double HomeKeyMoves::listInsets() const { return m_layout.listTopInset() + m_layout.listBottomInset(); }

double HomeKeyMoves::restingOffset(int row, double maxScroll) const { return m_layout.restingOffset(row, maxScroll); }

// One flag per row, in list order, with unfocusable rows kept as false so that positions stay row
// indices: a header between two rows gives true, false, true.
std::vector<bool> HomeKeyMoves::focusableRows() const
{
    std::vector<bool> focusable;
    for (const HomeRowEntry &entry : m_rows.entries())
        focusable.push_back(entry.focusable);
    return focusable;
}

home::FocusTarget HomeKeyMoves::verticalMove(int row, bool up)
{
    // Before the screen's services are built there is nowhere to move.
    if (!m_clock || !m_graph.allowVerticalNavAt(std::chrono::milliseconds(m_clock->elapsedMs())))
        return home::FocusTarget::none();
    // Comes after the pace check, so a refused key press leaves the return's realign alone.
    m_graph.clearReturnRealign();
    const home::FocusTarget target = home::HomeFocusGraph::adjacentRow(focusableRows(), row, up ? -1 : 1,
                                                                       mediaBarIncluded());
    if (target.kind == home::FocusTargetKind::mediaBar || target.kind == home::FocusTargetKind::navbar)
        m_facts.leftRowsUpward();
    return target;
}

home::FocusTarget HomeKeyMoves::leftEdgeTarget() const
{
    return home::HomeFocusGraph::leftEdge(m_layout.settings().navbar);
}

home::FocusTarget HomeKeyMoves::initialTarget() const
{
    // The failed state's Retry holds the keys: nothing of the rows to place them on.
    if (m_facts.failed())
        return home::FocusTarget::none();
    // Stays false without a bar, for a failed bar and for one that loaded no slides.
    bool ready = false;
    if (const MediaBarState *bar = m_layout.mediaBarState()) {
        // Home opens on the bar when it has slides: wait until its load ends.
        if (std::holds_alternative<MediaBarLoading>(*bar) && m_layout.isTV())
            return home::FocusTarget::none();
        const auto *state = std::get_if<MediaBarReady>(bar);
        ready = state && !state->items.empty();
    }
    return home::HomeFocusGraph::initialFocus(m_layout.settings().layout, ready, focusableRows());
}

home::FocusTarget HomeKeyMoves::navbarEntryTarget() const
{
    return home::HomeFocusGraph::fromNavbar(mediaBarIncluded(), m_layout.activeRow(), focusableRows());
}

// Does not wait for a loading bar as initialTarget does: a loading or failed bar counts as
// included here.
home::FocusTarget HomeKeyMoves::lostFocusTarget() const
{
    if (m_facts.failed())
        return home::FocusTarget::none();
    return home::HomeFocusGraph::repairLostFocus(m_layout.activeRow(), mediaBarIncluded(), focusableRows());
}

std::optional<home::FocusTarget> HomeKeyMoves::returnTarget()
{
    return m_graph.returnTarget(m_facts.rows(), mediaBarIncluded(), m_facts.selectedItemId());
}

void HomeKeyMoves::noteLeavingHome(bool mediaBarFocused)
{
    // Stays empty when no row is active or the active index lies past the end of a shortened list.
    // The row is noted by id, since its index may name another row by the time of the return.
    std::optional<QString> rowId;
    if (const std::optional<int> row = m_layout.activeRow(); row && *row < m_rows.count())
        rowId = m_rows.entries()[size_t(*row)].id;
    m_graph.noteLeavingHome(mediaBarFocused, rowId);
}

} // namespace tarvo
