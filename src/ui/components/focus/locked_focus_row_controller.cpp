#include "ui/components/focus/locked_focus_row_controller.h"

#include "ui/components/focus/hub_focus_memory.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_traversal.h"

#include <QQuickItem>

#include <algorithm>

namespace tarvo {

LockedFocusRowController::LockedFocusRowController(QObject *parent)
    : QObject(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &QTimer::timeout, this, &LockedFocusRowController::onHoldTimeout);
}

void LockedFocusRowController::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
    int index = m_index;
    if (!m_indexFromMemory && !m_hubKey.isEmpty())
        index = HubFocusMemory::getForHub(m_hubKey, m_count);
    // A shorter list keeps the index in range without touching the memory.
    index = m_count == 0 ? 0 : std::clamp(index, 0, m_count - 1);
    if (index != m_index) {
        m_index = index;
        emit focusedIndexChanged();
    }
}

void LockedFocusRowController::setHubKey(const QString &key)
{
    if (key == m_hubKey)
        return;
    m_hubKey = key;
    emit hubKeyChanged();
    if (!m_indexFromMemory) {
        const int index = HubFocusMemory::getForHub(m_hubKey, m_count);
        if (index != m_index) {
            m_index = index;
            emit focusedIndexChanged();
        }
    }
}

void LockedFocusRowController::setFocusItem(QQuickItem *item)
{
    if (m_focusItem == item)
        return;
    m_focusItem = item;
    emit settingsChanged();
}

void LockedFocusRowController::setFocusedIndex(int index)
{
    if (m_count == 0 || index == m_index)
        return;
    m_indexFromMemory = true;
    m_index = index;
    emit focusedIndexChanged();
    HubFocusMemory::set(m_hubKey, index);
    if (inRange(index))
        emit focusedItemChanged(index);
}

void LockedFocusRowController::requestFocusAt(int index)
{
    if (m_count == 0 || !FocusTraversal::canTakeFocus(m_focusItem))
        return;
    setFocusedIndex(std::clamp(index, 0, m_count - 1));
    m_focusItem->forceActiveFocus(Qt::OtherFocusReason);
    emit scrollToIndexRequested(m_index);
}

void LockedFocusRowController::requestFocusFromMemory()
{
    requestFocusAt(HubFocusMemory::getForHub(m_hubKey, m_count));
}

void LockedFocusRowController::setRowFocus(bool focused)
{
    if (focused != m_rowHasFocus) {
        m_rowHasFocus = focused;
        emit rowHasFocusChanged();
        emit rowFocusChanged(focused);
    }
    if (!focused) {
        m_hold.stop();
        return;
    }
    emit scrollToIndexRequested(m_index);
    if (inRange(m_index))
        emit focusedItemChanged(m_index);
}

void LockedFocusRowController::itemsReplaced(int count, bool focusedItemDiffers)
{
    setCount(count);
    if (m_rowHasFocus && m_count > 0 && inRange(m_index) && focusedItemDiffers)
        emit focusedItemChanged(m_index);
}

bool LockedFocusRowController::askVertical(bool up)
{
    if (m_verticalHandler)
        return m_verticalHandler(up);
    if (m_vertical.isCallable())
        return m_vertical.call({QJSValue(up)}).toBool();
    return false;
}

void LockedFocusRowController::onHoldTimeout()
{
    if (!m_rowHasFocus || !inRange(m_index))
        return;
    m_longPressFired = true;
    emit longPressed(m_index);
}

bool LockedFocusRowController::handleKey(int key, int phaseValue)
{
    if (m_count == 0)
        return false;
    DpadKeyInput input;
    input.key = key;
    input.phase = KeyPhase(phaseValue);

    if (DpadKeys::isSelectKey(key)) {
        if (!m_hasLongPress) {
            const KeyResult result = handleOneShotSelect(input, [this] {
                if (inRange(m_index))
                    emit selected(m_index);
            });
            if (result == KeyResult::Handled)
                return true;
        } else {
            switch (input.phase) {
            case KeyPhase::Down:
                m_selectDown = true;
                m_longPressFired = false;
                m_hold.start();
                return true;
            case KeyPhase::Repeat:
                return true;
            case KeyPhase::Up:
                if (!m_selectDown)
                    return false;
                m_selectDown = false;
                m_hold.stop();
                if (m_longPressFired) {
                    m_longPressFired = false;
                    return true;
                }
                if (inRange(m_index))
                    emit selected(m_index);
                return true;
            }
        }
    }
    if (input.phase == KeyPhase::Up)
        return false;
    if (DpadKeys::isUpKey(key))
        return askVertical(true);
    if (DpadKeys::isDownKey(key))
        return askVertical(false);
    if (DpadKeys::isContextMenuKey(key)) {
        if (!m_hasLongPress || !inRange(m_index))
            return false;
        emit longPressed(m_index);
        return true;
    }
    if (DpadKeys::isLeftKey(key) || DpadKeys::isRightKey(key)) {
        const bool back = DpadKeys::isLeftKey(key) != m_mirrored;
        if (back) {
            if (m_index > 0) {
                setFocusedIndex(m_index - 1);
                emit scrollToIndexRequested(m_index);
            } else if (!m_mirrored) {
                emit leftEdge();
            }
        } else {
            if (m_index < m_count - 1) {
                setFocusedIndex(m_index + 1);
                emit scrollToIndexRequested(m_index);
            } else if (m_mirrored) {
                emit leftEdge();
            }
        }
        return true;
    }
    return false;
}

} // namespace tarvo
