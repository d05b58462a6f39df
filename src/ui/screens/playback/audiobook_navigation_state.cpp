/*
 * Moves a key focus through the audiobook view without relying on the toolkit's own focus. The
 * focus is an area plus an index kept for each area, so a key first changes these fields or runs
 * an action on the player, and handleKey then publishes once. Up and Down walk an ordered list of
 * areas, Left and Right move within an area or cross between the player and the split drawer.
 * Inside the drawer's list, m_drawerEngaged tells whether the keys move through its rows. Back
 * presses go through two handlers, one letting go of the list and one closing the inline drawer.
 */
#include "ui/screens/playback/audiobook_navigation_state.h"

#include "preference/user_preferences.h"
#include "ui/screens/playback/audiobook/audiobook_timeline.h"
#include "ui/screens/playback/audiobook_player_state.h"
#include "ui/screens/playback/qml_key_input.h"

#include <QGuiApplication>
#include <algorithm>

namespace tarvo {

using namespace audiobook;
using Area = AudiobookNavigationState::Area;
using Tab = AudiobookDrawerState::Tab;

AudiobookNavigationState::AudiobookNavigationState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
    , m_back(player.collaborators().clock)
{
    // The drawer's list lets go of the keys (back to its tabs).
    m_back.add([this] {
        if (!m_drawerEngaged)
            return false;
        m_drawerEngaged = false;
        if (m_area == Area::DrawerContent)
            m_area = Area::DrawerTabs;
        return true;
    });
    // The inline drawer closes, the focus in it going to the header's drawer control.
    m_back.add([this] {
        AudiobookDrawerState &drawer = *m_player.drawer();
        if (!drawer.split())
            return false;
        drawer.close();
        // Focus outside the drawer stays where it is; only focus that would vanish with the drawer
        // moves to the header.
        m_inDrawer = false;
        if (m_area == Area::DrawerTabs || m_area == Area::DrawerContent) {
            m_area = Area::Header;
            m_headerIndex = 1;
        }
        return true;
    });
}

// A result of -1 means that no row is marked. It also comes out while the focus is on the stop
// above the first row, whose index is -1.
int AudiobookNavigationState::listFocusRow() const
{
    if (!m_player.dpadNav() || !m_player.drawer()->wide() || m_area != Area::DrawerContent || !m_drawerEngaged)
        return -1;
    return m_drawerItemIndex;
}

// Tabs with an export control get one extra stop above row 0, at index -1. With three rows the
// range is -1 to 2, without export 0 to 2.
int AudiobookNavigationState::lowestDrawerIndex() const { return m_player.drawer()->tabHasExport() ? -1 : 0; }

// Returns the smallest scroll that brings the row fully into view, or -1 for no scroll. With rows
// of 50, offset 100 and viewport 200, row 1 gives 50, row 6 gives 300 + 50 - 200 = 150, and row 5
// (250 to 300) gives -1. A negative index scrolls to the top.
double AudiobookNavigationState::scrollTarget(int focusedIndex, double rowExtent, double offset, double viewport) const
{
    if (focusedIndex < 0)
        return 0;
    const double top = focusedIndex * rowExtent;
    if (top < offset)
        return top;
    if (top + rowExtent > offset + viewport)
        return top + rowExtent - viewport;
    return -1;
}

void AudiobookNavigationState::drawerClosed()
{
    // Without key navigation there is no focus to move.
    if (!m_player.dpadNav())
        return;
    m_drawerEngaged = false;
    m_inDrawer = false;
    m_area = Area::Header;
    m_headerIndex = 1;
}

bool AudiobookNavigationState::handleKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && handleKey(*input);
}

bool AudiobookNavigationState::handleKey(const DpadKeyInput &input)
{
    if (!m_player.dpadNav() || !input.isDownOrRepeat())
        return false;
    // Reported as handled, so the key goes no further, yet nothing moves behind the note editor.
    if (m_player.marks()->noteKeysBlocked())
        return true;
    const int key = input.key;
    // Read from the right, the view stands mirrored (the drawer at the
    // right, each row from the right): Left moves towards a row's end.
    const int leftward = QGuiApplication::layoutDirection() == Qt::RightToLeft ? 1 : -1;
    if (DpadKeys::isUpKey(key))
        moveVertical(-1);
    else if (DpadKeys::isDownKey(key))
        moveVertical(1);
    else if (DpadKeys::isLeftKey(key))
        moveHorizontal(leftward);
    else if (DpadKeys::isRightKey(key))
        moveHorizontal(-leftward);
    else if (DpadKeys::isSelectKey(key)) {
        // Repeats of a held Select are used up without acting; otherwise holding it on play would
        // keep toggling playback.
        if (input.phase == KeyPhase::Down)
            activate();
    } else
        return false;
    m_player.publish();
    return true;
}

bool AudiobookNavigationState::backPressed()
{
    // The stacked layout shows no inline drawer, so its drawer flag holds no back press.
    if (!m_player.dpadNav() || !m_back.press())
        return false;
    m_player.publish();
    return true;
}

// Tries a step inside the engaged list first, and changes area only when that step would leave the
// list.
void AudiobookNavigationState::moveVertical(int d)
{
    const AudiobookDrawerState &drawer = *m_player.drawer();
    const int lowest = lowestDrawerIndex();
    if (m_area == Area::DrawerContent && m_drawerEngaged) {
        const int count = drawer.itemCount();
        const int next = m_drawerItemIndex + d;
        // An empty list can still take the focus at -1 when the tab exports.
        if ((count > 0 || lowest < 0) && lowest <= next && next < count) {
            m_drawerItemIndex = next;
            m_rowActionIndex = 0;
            return;
        }
        // At the last row of the split drawer, Down stays put, as nothing lies below. Up past the
        // lowest stop lets go of the list and goes on to the tabs.
        if (drawer.split() && d > 0)
            return;
        m_drawerEngaged = false;
    }
    if (drawer.split()) {
        // The header belongs to both columns, so it leaves the flag alone: Down from there returns
        // to the column the focus came from.
        if (m_area == Area::DrawerTabs || m_area == Area::DrawerContent)
            m_inDrawer = true;
        else if (m_area != Area::Header)
            m_inDrawer = false;
    } else {
        m_inDrawer = false;
    }
    QList<Area> order;
    if (drawer.split()) {
        if (m_inDrawer)
            order = {Area::Header, Area::DrawerTabs, Area::DrawerContent};
        else
            order = {Area::Header, Area::Progress, Area::Transport, Area::ActionRail};
    } else {
        // The stacked layout's drawer is a sheet: its areas are not in the order.
        order = {Area::Header};
        if (drawer.open() && drawer.wide())
            order << Area::DrawerTabs << Area::DrawerContent;
        order << Area::Progress << Area::Transport << Area::ActionRail;
    }
    // An area that is missing from the order, such as a drawer area after the layout turned
    // stacked, counts as the header.
    const int from = std::max<int>(0, int(order.indexOf(m_area)));
    const int to = from + d;
    if (to < 0 || to >= order.size())
        return;
    const Area previous = m_area;
    const Area next = order[to];
    // Both button rows have five places, so the focus keeps its column: from action 3 Up leads to
    // transport 3. Coming down from the progress bar it starts at 2, play and pause.
    if (next == Area::Transport && previous == Area::ActionRail)
        m_transportIndex = m_actionIndex;
    else if (next == Area::Transport && previous == Area::Progress)
        m_transportIndex = 2;
    else if (next == Area::ActionRail && previous == Area::Transport)
        m_actionIndex = m_transportIndex;
    else if (next == Area::Header && (previous == Area::Progress || previous == Area::DrawerTabs))
        m_headerIndex = 1;
    // Entering the list engages it at once, starting at the export stop if the tab has one.
    if (next == Area::DrawerContent) {
        m_drawerEngaged = true;
        m_drawerItemIndex = lowest;
        m_rowActionIndex = 0;
    }
    m_area = next;
}

void AudiobookNavigationState::moveHorizontal(int d)
{
    switch (m_area) {
    case Area::Header: m_headerIndex = std::clamp(m_headerIndex + d, 0, 1); break;
    case Area::Progress: {
        const PlayerTransport &transport = m_player.transport();
        const qint64 length = d < 0 ? transport.skipBackMs() : transport.skipForwardMs();
        // The sign of d picks the skip length and also the direction of the seek.
        m_player.seekTo(m_player.posMs() + d * length);
        break;
    }
    case Area::Transport:
        // One step before the first button crosses into the split drawer; in the stacked layout
        // focusColumn does nothing and the focus stays.
        if (d < 0 && m_transportIndex == 0)
            focusColumn(true);
        else
            m_transportIndex = std::clamp(m_transportIndex + d, 0, 4);
        break;
    case Area::ActionRail:
        if (d < 0 && m_actionIndex == 0)
            focusColumn(true);
        else
            m_actionIndex = std::clamp(m_actionIndex + d, 0, 4);
        break;
    case Area::DrawerTabs: {
        AudiobookDrawerState &drawer = *m_player.drawer();
        // Steps go by place in the list, not by enum value. Without chapters the list is 0, 2, 3,
        // 4, so one step from Timeline at place 0 gives place 1, which is Bookmarks.
        const QList<int> tabs = drawer.tabs();
        const int index = drawer.tabIndex();
        if (d > 0 && index == tabs.size() - 1) {
            focusColumn(false);
            break;
        }
        drawer.setTab(Tab(tabs[std::clamp(index + d, 0, int(tabs.size()) - 1)]), true);
        break;
    }
    case Area::DrawerContent: {
        const int largest = m_drawerEngaged ? maxSubIndex() : 0;
        // Past the row's last action the focus leaves for the player. On a bookmark, the first
        // press goes from action 0 to 1 and the next one leaves.
        if (d > 0 && m_rowActionIndex >= largest)
            focusColumn(false);
        else if (m_drawerEngaged && largest >= 1)
            m_rowActionIndex = std::clamp(m_rowActionIndex + d, 0, largest);
        break;
    }
    }
}

// The highest action index of the focused row, which must agree with the branches in runRowAction:
// bookmarks have seek and delete, notes have seek, edit and delete.
int AudiobookNavigationState::maxSubIndex() const
{
    switch (m_player.drawer()->tab()) {
    case Tab::Timeline: {
        const QList<TimelineEvent> events = m_player.timeline()->timelineEvents();
        if (m_drawerItemIndex < 0 || m_drawerItemIndex >= events.size())
            return 0;
        // The event type's numeric value serves as its last action index, so reordering that enum
        // changes which actions the keys can reach.
        return int(events[m_drawerItemIndex].type);
    }
    case Tab::Bookmarks: return 1;
    case Tab::Notes: return 2;
    default: return 0;
    }
}

void AudiobookNavigationState::focusColumn(bool toDrawer)
{
    const AudiobookDrawerState &drawer = *m_player.drawer();
    if (!drawer.split())
        return;
    m_inDrawer = toDrawer;
    if (toDrawer) {
        const int lowest = lowestDrawerIndex();
        m_area = Area::DrawerContent;
        m_drawerEngaged = true;
        // The remembered row may be gone after a tab change or a deletion: row 7 in a list of
        // three becomes 2. The inner max keeps the upper bound from falling below the lower one
        // when the list is empty.
        m_drawerItemIndex = std::clamp(m_drawerItemIndex, lowest, std::max(drawer.itemCount() - 1, lowest));
        m_rowActionIndex = 0;
    } else {
        m_drawerEngaged = false;
        m_area = Area::Transport;
        m_transportIndex = 0;
    }
}

void AudiobookNavigationState::activate()
{
    switch (m_area) {
    case Area::Header:
        if (m_headerIndex == 0)
            emit m_player.closeRequested();
        else
            m_player.drawer()->toggle();
        break;
    case Area::Progress: break;
    case Area::Transport: runTransport(m_transportIndex); break;
    case Area::ActionRail: runAction(m_actionIndex); break;
    case Area::DrawerTabs: m_player.drawer()->reveal(); break;
    case Area::DrawerContent:
        // The first Select only enters the list at row 0; a row's action needs another press.
        if (!m_drawerEngaged) {
            m_drawerEngaged = true;
            m_drawerItemIndex = 0;
            m_rowActionIndex = 0;
        } else {
            runRowAction();
        }
        break;
    }
}

void AudiobookNavigationState::runTransport(int index)
{
    switch (index) {
    case 0: m_player.previousChapter(); break;
    case 1: m_player.skipBack(); break;
    case 2: m_player.togglePlay(); break;
    case 3: m_player.skipForward(); break;
    case 4: m_player.nextChapter(); break;
    default: break;
    }
}

void AudiobookNavigationState::runAction(int index)
{
    switch (index) {
    case 0: m_player.speed()->openSheet(); break;
    case 1: m_player.sleep()->openSheet(); break;
    case 2: m_player.marks()->addBookmark(); break;
    case 3: m_player.marks()->openNewNote(); break;
    case 4: m_player.toggleFavorite(); break;
    default: break;
    }
}

void AudiobookNavigationState::runRowAction()
{
    const int row = m_drawerItemIndex;
    // The row can outlive its list entry, and the code below indexes the lists directly. The
    // export stop at -1 ends here too.
    if (row < 0 || row >= m_player.drawer()->itemCount())
        return;
    const int action = m_rowActionIndex;
    bool deleted = false;
    switch (m_player.drawer()->tab()) {
    case Tab::Timeline: {
        const TimelineEvent e = m_player.timeline()->timelineEvents().at(row);
        if (action == 0) {
            m_player.seekTo(e.positionMs);
        } else if (e.type == TimelineEventType::note && action == 1) {
            m_player.timeline()->editEventNote(row);
        } else if (e.type != TimelineEventType::chapter) {
            // Reached by action 1 on a bookmark and action 2 on a note; chapters are left out
            // because they cannot be deleted.
            m_player.timeline()->deleteEvent(row);
            deleted = true;
        }
        break;
    }
    case Tab::Chapters: m_player.chapters()->jumpTo(row); break;
    case Tab::Bookmarks:
        if (action == 0) {
            m_player.seekTo(m_player.marks()->bookmarkList()[row].positionMs);
        } else {
            m_player.marks()->deleteBookmark(row);
            deleted = true;
        }
        break;
    case Tab::Notes:
        if (action == 0) {
            m_player.marks()->tapNote(row);
        } else if (action == 1) {
            m_player.marks()->editNote(row);
        } else {
            m_player.marks()->deleteNote(row);
            deleted = true;
        }
        break;
    case Tab::Queue: m_player.drawer()->playQueueIndex(row); break;
    }
    // The focus goes back to the row's first action, so pressing Select again seeks instead of
    // deleting whichever entry moves into this row.
    if (deleted)
        m_rowActionIndex = 0;
}

} // namespace tarvo
