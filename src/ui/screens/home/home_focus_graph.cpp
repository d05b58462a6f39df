/*
 * Turns the state of the home screen into focus decisions: each rule returns a target for the
 * caller to carry out and moves no focus itself. The move rules are pure functions over one bool
 * per row, so a row index means something only against the list passed in the same call. What
 * outlasts a call is the time of the last accepted vertical move and the memory of where home was
 * left, which noteLeavingHome and noteRowFocused write and returnTarget reads. That memory holds
 * row ids, so it survives rows being inserted or reordered.
 */
#include "ui/screens/home/home_focus_graph.h"


#include <algorithm>

namespace tarvo::home {

namespace {

std::optional<int> firstFocusable(const std::vector<bool> &focusable)
{
    const auto it = std::find(focusable.begin(), focusable.end(), true);
    return it == focusable.end() ? std::nullopt : std::optional<int>(int(it - focusable.begin()));
}

} // namespace

bool rowHasFocusableItems(const HomeRow &row)
{
    return !row.isLoading && (row.rowType == HomeRowType::liveTv || !row.items.empty());
}

bool HomeFocusGraph::allowVerticalNavAt(std::chrono::milliseconds now)
{
    // A refused move leaves the stored time alone, so a held key still gets through: with presses
    // at 0, 50, 100 and 150 ms, those at 0 and 150 pass.
    if (m_lastVerticalNav && now - *m_lastVerticalNav < kVerticalDebounce)
        return false;
    m_lastVerticalNav = now;
    return true;
}

FocusTarget HomeFocusGraph::adjacentRow(const std::vector<bool> &focusable, int from, int step, bool mediaBarIncluded)
{
    const int count = int(focusable.size());
    // The step must not be zero. With rows {true, false, true}, going down from 0 skips 1 and
    // lands on 2; from -1, going down starts at row 0.
    for (int i = from + step; i >= 0 && i < count; i += step) {
        if (focusable[size_t(i)])
            return FocusTarget::toRow(i, 0); // a row reached from above or below opens on its first card
    }
    if (step > 0)
        return FocusTarget::none();
    return mediaBarIncluded ? FocusTarget::mediaBar() : FocusTarget::navbar();
}

FocusTarget HomeFocusGraph::leftEdge(pref::NavbarPosition navbar)
{
    return navbar == pref::NavbarPosition::left ? FocusTarget::navbar() : FocusTarget::none();
}

FocusTarget HomeFocusGraph::initialFocus(Layout layout, bool mediaBarReadyWithItems, const std::vector<bool> &focusable)
{
    if (layout != Layout::tv)
        return FocusTarget::none();
    if (mediaBarReadyWithItems)
        return FocusTarget::mediaBar();
    if (const auto row = firstFocusable(focusable))
        return FocusTarget::toRow(*row);
    return FocusTarget::navbar();
}

FocusTarget HomeFocusGraph::fromNavbar(bool mediaBarIncluded, std::optional<int> activeRow,
                                       const std::vector<bool> &focusable)
{
    if (mediaBarIncluded)
        return FocusTarget::mediaBar();
    // The active row may be stale after the rows changed, so its range is checked before it is
    // used as an index.
    if (activeRow && *activeRow >= 0 && *activeRow < int(focusable.size()) && focusable[size_t(*activeRow)])
        return FocusTarget::toRow(*activeRow);
    if (const auto row = firstFocusable(focusable))
        return FocusTarget::toRow(*row, 0);
    return FocusTarget::none();
}

FocusTarget HomeFocusGraph::repairLostFocus(std::optional<int> activeRow, bool mediaBarIncluded,
                                            const std::vector<bool> &focusable)
{
    // Unlike entry from the navigation bar, the active row comes before the media bar here, so a
    // repair disturbs the viewer's place least.
    if (activeRow && *activeRow >= 0 && *activeRow < int(focusable.size()) && focusable[size_t(*activeRow)])
        return FocusTarget::toRow(*activeRow);
    if (mediaBarIncluded)
        return FocusTarget::mediaBar();
    if (const auto row = firstFocusable(focusable))
        return FocusTarget::toRow(*row);
    return FocusTarget::navbar();
}

void HomeFocusGraph::noteLeavingHome(bool mediaBarFocused, const std::optional<QString> &activeRowId)
{
    m_leftFromMediaBar = mediaBarFocused;
    m_returnRealignRowId.reset();
    if (!mediaBarFocused && activeRowId)
        m_returnRealignRowId = activeRowId;
}

std::optional<FocusTarget> HomeFocusGraph::returnTarget(const std::vector<RowView> &rows, bool mediaBarIncluded,
                                                        const std::optional<QString> &selectedItemId)
{
    if (m_leftFromMediaBar) {
        if (mediaBarIncluded)
            return FocusTarget::mediaBar();
        // Forgotten for good: later retries go to the row even if the media bar comes back.
        m_leftFromMediaBar = false;
    }
    if (!m_lastFocusedRowId)
        return std::nullopt;
    for (int i = 0; i < int(rows.size()); ++i) {
        const RowView &row = rows[size_t(i)];
        if (row.id != *m_lastFocusedRowId)
            continue;
        // The row exists but cannot take focus yet; a target of kind none keeps the caller
        // retrying, where nullopt would end the return.
        if (!row.focusable)
            return FocusTarget::none();
        int index = -1;
        if (selectedItemId) {
            const auto it = std::find(row.itemIds.begin(), row.itemIds.end(), *selectedItemId);
            if (it != row.itemIds.end())
                index = int(it - row.itemIds.begin());
        }
        return FocusTarget::toRow(i, index);
    }
    return FocusTarget::none();
}

FocusFlags evaluateFocusFlags(const FocusPlace &p, const Settings &s, bool mediaBarIncluded, bool mediaBarVisibleNow)
{
    FocusFlags flags;
    flags.chromeFocus = p.settingsOpen
                        || (!p.idle && p.windowFocused && !p.onMediaBar && !p.hasActiveRow && !p.onSidebar);
    // The sidebar sets this flag even while chromeFocus is false.
    flags.chromeAudio = (flags.chromeFocus && !p.onToolbar) || p.onSidebar;
    // The order matters: these cases keep the bar visible even when the sidebar has focus or a row
    // is active. A focus move only holds a bar that is already showing.
    if (s.phone() || (mediaBarIncluded && isBannerMode(s)) || p.onMediaBar || p.sidebarEnteredFromMediaBar
        || (p.focusMoveInProgress && mediaBarVisibleNow))
        flags.mediaBarVisible = true;
    else if (p.onSidebar)
        flags.mediaBarVisible = false;
    else
        flags.mediaBarVisible = !p.hasActiveRow;
    return flags;
}

} // namespace tarvo::home
