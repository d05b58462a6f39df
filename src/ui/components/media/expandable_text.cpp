/*
 * Turns key presses and taps into state changes and signals for a text that expands in place.
 * handleKey() tests back, left, right, up, down and select in that order and returns true when the
 * key is used up. A scroll step is only requested: m_offset changes when the view writes it back,
 * and the next step is worked out from that value.
 */
#include "ui/components/media/expandable_text.h"

#include "util/focus/dpad_keys.h"

#include <algorithm>

namespace tarvo {

int collapsedLineLimit(double uiScale) { return uiScale >= 1.2 ? 2 : 4; }

// With a maxOffset of 50, Down from 30 gives 50 rather than 70, and Up from 30 gives 0.
std::optional<double> expandedTextStep(double offset, double maxOffset, bool down)
{
    if (down) {
        if (offset >= maxOffset)
            return std::nullopt;
        return std::min(offset + ExpandableTextLogic::kStep, maxOffset);
    }
    if (offset <= 0)
        return std::nullopt;
    return std::max(offset - ExpandableTextLogic::kStep, 0.0);
}

ExpandableTextLogic::ExpandableTextLogic(QObject *parent) : QObject(parent) {}

void ExpandableTextLogic::setOverflows(bool overflows)
{
    if (overflows == m_overflows)
        return;
    m_overflows = overflows;
    emit overflowsChanged();
}

void ExpandableTextLogic::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

void ExpandableTextLogic::tap()
{
    if (m_overflows)
        setExpanded(!m_expanded);
}

bool ExpandableTextLogic::handleKey(int key, int phase)
{
    if (phase != int(KeyPhase::Down) && phase != int(KeyPhase::Repeat))
        return false;
    const bool scrolling = m_overflows && m_expanded;
    if (DpadKeys::isBackKey(key)) {
        if (!m_expanded)
            return false;
        // expandedChanged goes out before backCollapsed, so a listener to the latter already sees
        // the collapsed state.
        setExpanded(false);
        emit backCollapsed();
        return true;
    }
    if (DpadKeys::isLeftKey(key)) {
        if (m_hasLeft)
            emit left();
        return true;
    }
    if (DpadKeys::isRightKey(key)) {
        if (m_hasRight)
            emit right();
        return true;
    }
    // While an overflowing text is expanded, Up scrolls and does not leave it, not even at offset
    // 0.
    if (DpadKeys::isUpKey(key) && !scrolling) {
        if (m_hasUp) {
            emit up();
            return true;
        }
        if (!m_navbarTop)
            return true;
        if (!m_navbarReachable)
            return false;
        emit navbarRequested();
        return true;
    }
    if (DpadKeys::isDownKey(key) && !scrolling && m_hasDown) {
        emit down();
        return true;
    }
    const bool stepDown = DpadKeys::isDownKey(key) && m_expanded;
    if (stepDown || (DpadKeys::isUpKey(key) && scrolling)) {
        if (const std::optional<double> target = expandedTextStep(m_offset, m_maxOffset, stepDown))
            emit scrollRequested(*target);
        return true;
    }
    // Key repeats are left out, as holding select would otherwise flip the text back and forth.
    if (DpadKeys::isSelectKey(key) && phase == int(KeyPhase::Down) && m_overflows) {
        setExpanded(!m_expanded);
        return true;
    }
    return false;
}

} // namespace tarvo
