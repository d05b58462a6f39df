#pragma once

// Where focus goes on the home screen: between the navigation bar, the media
// bar and the rows, the first focus when home opens, and the place it
// returns to after a page above home was closed. The view carries the moves
// out; these rules decide them and hold the little state they need.

#include "ui/screens/home/home_row_geometry.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace tarvo::home {

enum class FocusTargetKind { none, row, mediaBar, navbar };

struct FocusTarget {
    FocusTargetKind kind = FocusTargetKind::none;
    int row = -1;
    // The card to focus; -1 for the row's remembered card.
    int index = -1;

    bool operator==(const FocusTarget &other) const = default;
    static FocusTarget none() { return {}; }
    static FocusTarget toRow(int row, int index = -1) { return {FocusTargetKind::row, row, index}; }
    static FocusTarget mediaBar() { return {FocusTargetKind::mediaBar, -1, -1}; }
    static FocusTarget navbar() { return {FocusTargetKind::navbar, -1, -1}; }
};

// A row can take focus when it is not loading and is a live TV row or holds items.
bool rowHasFocusableItems(const HomeRow &row);

class HomeFocusGraph {
public:
    static constexpr std::chrono::milliseconds kVerticalDebounce{140};
    // False when the last accepted vertical move was less than 140 ms before
    // now (a monotonic time, the screen's clock); otherwise records this one.
    bool allowVerticalNavAt(std::chrono::milliseconds now);

    // Up or down from a row (the debounce is the caller's): the next row with
    // focusable items; above the first, the media bar when it is included,
    // else the navigation bar; below the last, nothing.
    static FocusTarget adjacentRow(const std::vector<bool> &focusable, int from, int step, bool mediaBarIncluded);
    // Left at a row's first card: the navigation bar only when it is on the left.
    static FocusTarget leftEdge(pref::NavbarPosition navbar);
    // First focus when home opens (TV only): the media bar when it is ready
    // with items, else the first row with items, else the navigation bar.
    static FocusTarget initialFocus(Layout layout, bool mediaBarReadyWithItems, const std::vector<bool> &focusable);
    // From the navigation bar down into the content.
    static FocusTarget fromNavbar(bool mediaBarIncluded, std::optional<int> activeRow, const std::vector<bool> &focusable);
    // When focus was lost: the active row, the media bar, the first row, the bar.
    static FocusTarget repairLostFocus(std::optional<int> activeRow, bool mediaBarIncluded,
                                       const std::vector<bool> &focusable);

    // ---- leaving and coming back -------------------------------------------------------
    void noteLeavingHome(bool mediaBarFocused, const std::optional<QString> &activeRowId);
    void noteRowFocused(const QString &rowId) { m_lastFocusedRowId = rowId; }
    std::optional<QString> lastFocusedRowId() const { return m_lastFocusedRowId; }
    std::optional<QString> returnRealignRowId() const { return m_returnRealignRowId; }
    void clearReturnRealign() { m_returnRealignRowId.reset(); }
    bool leftHomeFromMediaBar() const { return m_leftFromMediaBar; }

    // Where focus returns: the media bar when home was left from it and it is
    // still included; else the row that last had focus at the selected item's
    // card (or its remembered card). None while that row is gone: the caller
    // retries and then falls back to `repairLostFocus`.
    struct RowView {
        QString id;
        bool focusable = false;
        std::vector<QString> itemIds;
    };
    // Where focus goes back to on a return: nothing when home remembers no
    // place (no row ever had focus, and it was not left from the media bar);
    // a target of kind none while the remembered row is gone or not built.
    std::optional<FocusTarget> returnTarget(const std::vector<RowView> &rows, bool mediaBarIncluded,
                                            const std::optional<QString> &selectedItemId);

private:
    std::optional<std::chrono::milliseconds> m_lastVerticalNav;
    std::optional<QString> m_lastFocusedRowId;
    std::optional<QString> m_returnRealignRowId;
    bool m_leftFromMediaBar = false;
};

// The flags that follow from where focus is.
struct FocusPlace {
    bool onMediaBar = false;
    bool onSidebar = false;
    bool onToolbar = false;
    bool hasActiveRow = false;
    bool idle = false; // nothing, a scope, or the shortcut scope has focus
    bool windowFocused = true;
    bool settingsOpen = false;
    bool focusMoveInProgress = false;
    bool sidebarEnteredFromMediaBar = false;
};
struct FocusFlags {
    bool chromeFocus = false;
    bool chromeAudio = false;
    bool mediaBarVisible = true;
};
FocusFlags evaluateFocusFlags(const FocusPlace &place, const Settings &s, bool mediaBarIncluded,
                              bool mediaBarVisibleNow);

} // namespace tarvo::home
