#include "ui/screens/home/home_focus_placement.h"

#include <async_support/clock.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace home {

double listOrigin(double anchorOffset, int anchorRow, double anchorY, double listTop)
{
    return anchorRow >= 0 ? anchorY - anchorOffset : listTop;
}

double maxListScroll(double contentHeight, double insets, double viewHeight)
{
    return std::max(0.0, contentHeight + insets - viewHeight);
}

} // namespace home

using home::FocusTarget;
using home::FocusTargetKind;

HomeFocusPlacement::HomeFocusPlacement(home::FocusPlacementSource &source, std::shared_ptr<Clock> timers,
                                       QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    setTimers(std::move(timers));
}

// The retries run every 16 or 50 ms: precise timers.
void HomeFocusPlacement::setTimers(std::shared_ptr<Clock> timers)
{
    if (!timers)
        timers = Clock::system();
    m_initialTimer = timers->createTimer(TimerAccuracy::precise);
    m_navbarTimer = timers->createTimer(TimerAccuracy::precise);
    m_sidebarTimer = timers->createTimer(TimerAccuracy::precise);
    m_returnTimer = timers->createTimer(TimerAccuracy::precise);
}

HomeFocusPlacement::~HomeFocusPlacement() = default;

void HomeFocusPlacement::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit factsChanged();
}

void HomeFocusPlacement::setContentFocused(bool focused)
{
    if (focused == m_contentFocused)
        return;
    m_contentFocused = focused;
    if (focused && m_routeActive)
        m_chromeHeldLast = false;
    emit factsChanged();
}

void HomeFocusPlacement::setMediaBarFocused(bool focused)
{
    if (focused == m_mediaBarFocused)
        return;
    m_mediaBarFocused = focused;
    if (focused && m_routeActive)
        m_chromeHeldLast = false;
    emit factsChanged();
}

void HomeFocusPlacement::setFocusInChrome(bool inside)
{
    if (inside == m_focusInChrome)
        return;
    m_focusInChrome = inside;
    if (inside && m_routeActive)
        m_chromeHeldLast = true;
    emit factsChanged();
}

void HomeFocusPlacement::setChromeFocused(bool focused)
{
    if (focused == m_chromeFocused)
        return;
    m_chromeFocused = focused;
    emit factsChanged();
}

// Focus a dialog holds is never taken by a placement of home's own (the
// first focus, the return, a refresh, a retry): only the keys move it out.
// A first focus the dialog kept home from placing is placed when it closes.
void HomeFocusPlacement::setFocusInDialog(bool inside)
{
    if (inside == m_focusInDialog)
        return;
    m_focusInDialog = inside;
    emit factsChanged();
    if (!inside)
        placeInitialFocus();
}

void HomeFocusPlacement::setContentHeight(double height)
{
    if (qFuzzyCompare(height, m_contentHeight))
        return;
    m_contentHeight = height;
    emit factsChanged();
}

void HomeFocusPlacement::setViewHeight(double height)
{
    if (qFuzzyCompare(height, m_viewHeight))
        return;
    m_viewHeight = height;
    emit factsChanged();
}

double HomeFocusPlacement::maxScroll() const
{
    return home::maxListScroll(m_contentHeight, m_source.listInsets(), m_viewHeight);
}

double HomeFocusPlacement::restingOffset(int row) const { return m_source.restingOffset(row, maxScroll()); }

void HomeFocusPlacement::requestScroll(double offset, ScrollMode mode)
{
    m_restingAtTop = offset < 1;
    emit scrollRequested(offset, mode);
}

bool HomeFocusPlacement::carryOut(const FocusTarget &target, bool animated)
{
    switch (target.kind) {
    case FocusTargetKind::row:
        requestScroll(restingOffset(target.row), animated ? ScrollMode::Animate : ScrollMode::Jump);
        emit focusRowRequested(target.row, target.index);
        return m_source.activeRow() == target.row;
    case FocusTargetKind::mediaBar:
        if (!m_source.mediaBarIncluded()) {
            focusNavbar();
            return true;
        }
        requestScroll(0, ScrollMode::Animate);
        emit focusMediaBarRequested();
        return m_mediaBarFocused;
    case FocusTargetKind::navbar:
        focusNavbar();
        return true;
    case FocusTargetKind::none:
        break;
    }
    return false;
}

void HomeFocusPlacement::moveVertically(int row, bool up) { carryOut(m_source.verticalMove(row, up)); }

void HomeFocusPlacement::leftEdge()
{
    // Left into a bar on the left keeps the list where it is, so that Right
    // finds the row it came from.
    if (m_source.leftEdgeTarget().kind == FocusTargetKind::navbar)
        focusNavbar(true);
}

void HomeFocusPlacement::upFromList()
{
    if (m_source.mediaBarIncluded() && !m_mediaBarFocused)
        carryOut(FocusTarget::mediaBar());
    else if (!m_source.mediaBarIncluded() && m_source.activeRow() == 0)
        focusNavbar();
}

void HomeFocusPlacement::enterFromNavbar() { carryOut(m_source.navbarEntryTarget()); }

void HomeFocusPlacement::repairFocus() { carryOut(m_source.lostFocusTarget()); }

// Up into the bar brings the list back to its top. Focus reached the bar
// once one of the chrome's focus scopes holds it (at once, or within four
// tries; then the home content takes it back). Each try checks first, so
// that it never pulls focus back from where the user already moved it.
void HomeFocusPlacement::focusNavbar(bool keepScroll)
{
    if (!keepScroll)
        requestScroll(0, ScrollMode::Animate);
    emit focusNavbarRequested();
    if (m_focusInChrome) {
        m_navbarTimer->stop();
        return;
    }
    m_navbarAttempt = 0;
    m_navbarTimer->start(std::chrono::milliseconds(16), true, [this] { navbarTick(); });
}

void HomeFocusPlacement::navbarTick()
{
    if (m_focusInChrome || m_focusInDialog || !routeShown()) {
        m_navbarTimer->stop();
        return;
    }
    if (++m_navbarAttempt < kNavbarTries) {
        emit focusNavbarRequested();
        return;
    }
    m_navbarTimer->stop();
    const FocusTarget target = m_source.lostFocusTarget();
    if (target.kind != FocusTargetKind::navbar)
        carryOut(target);
}

// First focus on the TV layout, retried while the rows build: every 50 ms
// for up to 2 s, and again whenever the rows or the loading state change.
// A home page that is leaving, or covered by a page above it, places no
// focus: the focus it took would vanish with it.
void HomeFocusPlacement::placeInitialFocus()
{
    if (m_initialDone || !m_source.tv() || !routeShown())
        return;
    // Focus the user moved into the chrome stays there.
    if (m_focusInChrome && m_source.activeRow())
        return;
    m_initialAttempt = 0;
    m_initialTimer->stop();
    m_initialTimer->start(std::chrono::milliseconds(50), true, [this] { initialTick(); });
}

// The rows still loading, the first focus rests in the bar; a key pressed
// there, or in rows that already hold the focus, is the viewer moving on, and
// the first focus placed later takes nothing back. The same holds for the
// return from a page above home.
void HomeFocusPlacement::viewerPressedKey()
{
    if (!m_initialDone && (m_focusInChrome || m_contentFocused) && m_source.tv())
        setInitialDone();
    // Back on home before its rows could take the remembered place, a key
    // pressed in them is the viewer moving on: the place is not taken back
    // from where the keys went (Select would open another card). A key
    // pressed elsewhere ends the return once it has moved the focus into the
    // bar (returnTick).
    if (m_returnTimer->isActive()) {
        if (m_contentFocused)
            m_returnTimer->stop();
        else
            m_keyDuringReturn = true;
    }
}

void HomeFocusPlacement::setInitialDone()
{
    m_initialTimer->stop();
    if (m_initialDone)
        return;
    m_initialDone = true;
    emit initialFocusDoneChanged();
}

void HomeFocusPlacement::initialTick()
{
    const FocusTarget target = m_source.initialTarget();
    const bool placed = (target.kind == FocusTargetKind::row && m_source.activeRow() == target.row)
                        || (target.kind == FocusTargetKind::mediaBar && m_mediaBarFocused);
    if (m_initialDone || !m_source.tv() || placed) {
        setInitialDone();
        return;
    }
    if (!routeShown()) {
        m_initialTimer->stop();
        return;
    }
    if (m_focusInDialog) {
        if (++m_initialAttempt >= kInitialTries)
            m_initialTimer->stop();
        return;
    }
    if (target.kind == FocusTargetKind::navbar) {
        // Nothing focusable yet: the bar, and once rows arrive the first of them.
        if (!m_source.loading() || ++m_initialAttempt >= kInitialTries) {
            m_initialTimer->stop();
            focusNavbar();
        }
        return;
    }
    if (carryOut(target) && (m_source.activeRow() == target.row || target.kind == FocusTargetKind::mediaBar))
        setInitialDone();
    else if (++m_initialAttempt >= kInitialTries)
        m_initialTimer->stop();
}

// Focus that leaves the left sidebar for the content goes back to the row
// that was active when the sidebar took it, at its remembered card, when the
// sidebar put it elsewhere. A row the user moved on to in the meantime keeps
// it. The sidebar hands focus out a few frames after it stops counting
// itself focused.
void HomeFocusPlacement::sidebarFocusChanged(bool focused)
{
    m_sidebarFocused = focused;
    if (focused) {
        m_sidebarTimer->stop();
        m_sidebarRow = m_source.activeRow().value_or(-1);
        m_sidebarLanded = -1;
    } else if (m_sidebarRow >= 0) {
        m_sidebarAttempt = 0;
        m_sidebarTimer->start(std::chrono::milliseconds(16), true, [this] { sidebarTick(); });
    }
}

void HomeFocusPlacement::rowFocused(int row)
{
    if (m_sidebarTimer->isActive() && m_sidebarLanded < 0)
        m_sidebarLanded = row;
}

void HomeFocusPlacement::sidebarTick()
{
    const int row = m_sidebarRow;
    if (m_sidebarFocused || m_focusInDialog || row < 0 || row >= m_source.rowCount() || !routeShown()) {
        m_sidebarTimer->stop();
        return;
    }
    if (m_focusInChrome) {
        if (++m_sidebarAttempt >= kSidebarTries)
            m_sidebarTimer->stop();
        return;
    }
    m_sidebarTimer->stop();
    const int landed = m_sidebarLanded;
    m_sidebarRow = -1;
    m_sidebarLanded = -1;
    if (landed == row || (landed >= 0 && m_source.activeRow() != landed))
        return;
    carryOut(FocusTarget::toRow(row));
}

// Back from a page above home: focus returns where it was (TV), the list
// realigned with the remembered row.
void HomeFocusPlacement::routeActiveChanged(bool active)
{
    m_routeActive = active;
    if (!active) {
        // A page opened over home before its focus returned takes the focus,
        // and home keeps remembering where it was when it left the first time.
        const bool returning = m_returnTimer->isActive();
        m_returnTimer->stop();
        if (!returning) {
            m_leftFromChrome = m_chromeHeldLast;
            m_source.noteLeavingHome(m_mediaBarFocused);
        }
        return;
    }
    if (m_source.tv()) {
        m_returnAttempt = 0;
        m_keyDuringReturn = false;
        m_returnTimer->start(std::chrono::milliseconds(50), true, [this] { returnTick(); });
    } else if (const std::optional<int> row = m_source.activeRow()) {
        requestScroll(restingOffset(*row), ScrollMode::Jump);
    }
}

void HomeFocusPlacement::returnTick()
{
    if (m_focusInDialog) {
        if (++m_returnAttempt >= kReturnTries)
            m_returnTimer->stop();
        return;
    }
    // Home was left by an entry of the bar: the focus goes back to that
    // entry, which the bar's scope still holds, and stays there.
    if (m_leftFromChrome) {
        if (m_focusInChrome || m_chromeFocused) {
            m_returnTimer->stop();
        } else if (++m_returnAttempt >= kReturnTries) {
            m_returnTimer->stop();
            carryOut(home::FocusTarget::navbar());
        }
        return;
    }
    // Up from home before its rows took the remembered place went on into
    // the bar: the focus stays where the keys took it.
    if (m_keyDuringReturn && m_focusInChrome) {
        m_returnTimer->stop();
        return;
    }
    const std::optional<FocusTarget> target = m_source.returnTarget();
    if (!target) {
        // No place remembered (home was left from its bar before any row
        // had focus): the focus stays where the return put it.
        m_returnTimer->stop();
    } else if (target->kind != FocusTargetKind::none) {
        m_returnTimer->stop();
        carryOut(*target, false);
    } else if (++m_returnAttempt >= kReturnTries) {
        m_returnTimer->stop();
        carryOut(m_source.lostFocusTarget());
    }
}

void HomeFocusPlacement::returnRefreshDone()
{
    // Only focus that is lost moves: the media bar holding it keeps it.
    if (m_source.tv() && routeShown() && !m_focusInDialog && !m_contentFocused && !m_chromeFocused && !m_mediaBarFocused)
        carryOut(m_source.lostFocusTarget());
}

// Rows that arrive or change above the focused one keep it at its resting
// place; a scroll under way heads for the new place.
void HomeFocusPlacement::offsetsChanged()
{
    const std::optional<int> row = m_source.activeRow();
    if (row && m_contentFocused)
        requestScroll(restingOffset(*row), ScrollMode::Follow);
}

void HomeFocusPlacement::scrolled(double offset, bool byUser)
{
    if (byUser)
        m_restingAtTop = std::abs(offset) < 1;
}

// A media bar that takes its height once rows are in grows above them, where
// the view keeps its rows: a list resting at its top, with no row active,
// goes back there to show the bar. Whether it rests at its top follows the
// moves and the user, never the positions the list passes through while the
// header changes size (those would leave it stranded below the bar).
void HomeFocusPlacement::headerResized(bool animating)
{
    if (!m_restingAtTop || m_source.activeRow() || animating)
        return;
    emit scrollToTopRequested();
}

} // namespace tarvo
