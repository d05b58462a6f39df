/*
 * Keeps one index for a row of cards and moves it by keys, by request or along with its item when
 * the list changes, reporting each step through signals. Key moves and focus requests pass through
 * setFocusedIndex() into moveIndexTo(), the one place that writes HubFocusMemory. Model signals
 * end in onModelChanged(), which compares the key cached in m_modelKey with the one now at the
 * index, so a path that changes the index must refresh that cache too.
 */
#include "ui/components/focus/locked_focus_row_controller.h"

#include "ui/components/focus/hub_focus_memory.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_traversal.h"

#include <QQuickItem>

#include <algorithm>

namespace tarvo {

LockedFocusRowController::LockedFocusRowController(QObject *parent) : QObject(parent) {}

void LockedFocusRowController::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
    int index = m_index;
    // Until the first move the remembered index is read again at each new count; after it the
    // current index stands and is just clamped: index 7 with a count of 5 becomes 4.
    if (!m_indexFromMemory && !m_hubKey.isEmpty())
        index = HubFocusMemory::getForHub(m_hubKey, m_count);
    // A shorter list keeps the index in range without touching the memory.
    index = m_count == 0 ? 0 : std::clamp(index, 0, m_count - 1);
    if (index != m_index) {
        m_index = index;
        m_modelKey = focusedKey();
        emit focusedIndexChanged();
    }
}

void LockedFocusRowController::setHubKey(const QString &key)
{
    if (key == m_hubKey)
        return;
    m_hubKey = key;
    emit hubKeyChanged();
    // The flag stays set after the first move, so a key changed later leaves the index alone, and
    // the next move is stored under the new key.
    if (!m_indexFromMemory) {
        const int index = HubFocusMemory::getForHub(m_hubKey, m_count);
        if (index != m_index) {
            m_index = index;
            m_modelKey = focusedKey();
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

void LockedFocusRowController::setModel(QObject *model)
{
    auto *items = qobject_cast<QAbstractItemModel *>(model);
    if (items == m_model)
        return;
    for (const QMetaObject::Connection &connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    m_model = items;
    setKeyRole(m_keyRole); // the role's number in this model
    if (m_model) {
        using M = QAbstractItemModel;
        // A change that starts at or before the index can put another item there: with m_index 3,
        // rows inserted at 2 touch it, rows inserted at 5 do not.
        const auto at = [this](int first) { return first <= m_index; };
        m_modelConnections = {
            connect(m_model, &M::rowsInserted, this, [this, at](const QModelIndex &, int first, int) { onModelChanged(at(first)); }),
            connect(m_model, &M::rowsRemoved, this, [this, at](const QModelIndex &, int first, int) { onModelChanged(at(first)); }),
            connect(m_model, &M::rowsMoved, this,
                    [this, at](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                        onModelChanged(at(first) || at(to));
                    }),
            connect(m_model, &M::dataChanged, this,
                    [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                        onModelChanged(topLeft.row() <= m_index && m_index <= bottomRight.row());
                    }),
            connect(m_model, &M::modelReset, this, [this] { onModelChanged(true); }),
            connect(m_model, &M::layoutChanged, this, [this] { onModelChanged(true); }),
        };
    }
    m_modelKey = focusedKey();
    emit modelChanged();
}

void LockedFocusRowController::setKeyRole(const QString &role)
{
    const int id = m_model && !role.isEmpty() ? int(m_model->roleNames().key(role.toUtf8(), -1)) : -1;
    // The same role name can have another number in another model, so both are compared, while
    // keyRoleChanged goes out just for a new name.
    if (role == m_keyRole && id == m_keyRoleId)
        return;
    const bool renamed = role != m_keyRole;
    m_keyRole = role;
    m_keyRoleId = id;
    m_modelKey = focusedKey();
    if (renamed)
        emit keyRoleChanged();
}

QVariant LockedFocusRowController::focusedKey() const
{
    // An invalid QVariant stands for "no key": no model, no known role, or an index past the last
    // row.
    if (!m_model || m_keyRoleId < 0 || m_index >= m_model->rowCount())
        return {};
    return m_model->data(m_model->index(m_index, 0), m_keyRoleId);
}

int LockedFocusRowController::indexOfKey(const QVariant &key) const
{
    if (!m_model || m_keyRoleId < 0 || !key.isValid())
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->data(m_model->index(row, 0), m_keyRoleId) == key)
            return row;
    }
    return -1;
}

void LockedFocusRowController::moveIndexTo(int index)
{
    // Set ahead of the signal, so that a slot which calls setCount() or setHubKey() cannot put the
    // remembered index back over this move.
    m_indexFromMemory = true;
    m_index = index;
    m_modelKey = focusedKey();
    emit focusedIndexChanged();
    HubFocusMemory::set(m_hubKey, index);
}

void LockedFocusRowController::followItemTo(int index)
{
    // An index of -1 ends here, so a caller may pass on "not in the list" as it is.
    if (!inRange(index) || index == m_index)
        return;
    moveIndexTo(index);
    if (m_rowHasFocus)
        emit scrollToIndexRequested(m_index);
}

void LockedFocusRowController::onModelChanged(bool touched)
{
    if (!m_model)
        return;
    // Taken before setCount(), which may change the index and overwrite m_modelKey with another
    // row's key.
    const QVariant before = m_modelKey;
    const int index = m_index;
    setCount(m_model->rowCount());
    QVariant key = focusedKey();
    // The focused item moved within the row (a row ordered by when its items
    // were last played): the focus goes with it, remembered at its new place
    // and kept in view.
    if (m_keyRoleId >= 0 && before.isValid() && key != before) {
        // With keys A, B, C and the focus on C at 2, moving C to the front leaves B at 2; the
        // search finds C at 0 and the index goes there.
        if (const int moved = indexOfKey(before); moved >= 0) {
            followItemTo(moved);
            // Counted as the same item, so `differs` comes out false and focusedItemChanged is not
            // sent for a mere move.
            key = before;
        }
    }
    // With a key role the keys alone decide; without one, the item counts as another if the change
    // reached the index or setCount() moved it.
    const bool differs = m_keyRoleId >= 0 ? key != before : touched || m_index != index;
    m_modelKey = key;
    itemsReplaced(m_count, differs);
}

void LockedFocusRowController::setFocusedIndex(int index)
{
    if (m_count == 0 || index == m_index)
        return;
    moveIndexTo(index);
    if (inRange(index))
        emit focusedItemChanged(index);
}

void LockedFocusRowController::requestFocusAt(int index)
{
    // Tested before the index moves, so a refused request changes neither the index nor its
    // memory.
    if (m_count == 0 || !FocusTraversal::canTakeFocus(m_focusItem))
        return;
    // The index moves before the focus arrives, so a setRowFocus() that answers the focus change
    // scrolls to the new card, not the old one.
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
    // This part runs for a repeated value too; the check above holds back just the two change
    // signals.
    if (!focused) {
        m_press.cancel();
        return;
    }
    emit scrollToIndexRequested(m_index);
    if (inRange(m_index))
        emit focusedItemChanged(m_index);
}

void LockedFocusRowController::itemsReplacedFollowing(int count, int focusedItemAt)
{
    // The count must come first, as followItemTo() checks its range against it: when 5 cards
    // become 9 and the item sits at 7, the old count would reject 7.
    setCount(count);
    followItemTo(focusedItemAt);
    itemsReplaced(m_count, !inRange(focusedItemAt));
}

void LockedFocusRowController::itemsReplaced(int count, bool focusedItemDiffers)
{
    setCount(count);
    if (m_rowHasFocus && m_count > 0 && inRange(m_index) && focusedItemDiffers)
        emit focusedItemChanged(m_index);
}

bool LockedFocusRowController::askVertical(bool up)
{
    // A handler set from C++ takes precedence over the QML function; with neither, the false
    // result leaves the key unhandled for the caller.
    if (m_verticalHandler)
        return m_verticalHandler(up);
    if (m_vertical.isCallable())
        return m_vertical.call({QJSValue(up)}).toBool();
    return false;
}

bool LockedFocusRowController::handleKey(int key, int phaseValue)
{
    if (m_count == 0)
        return false;
    DpadKeyInput input;
    input.key = key;
    input.phase = KeyPhase(phaseValue);

    const KeyPressRules rules{true, m_hasLongPress, m_hasLongPress && inRange(m_index)};
    const KeyResult pressed = m_press.handle(
        rules, input,
        [this] {
            if (inRange(m_index))
                emit selected(m_index);
        },
        [this] {
            if (m_rowHasFocus && inRange(m_index))
                emit longPressed(m_index);
        });
    if (pressed == KeyResult::Handled)
        return true;
    // Releases move nothing, and a select key that the tracker did not take must not be read as a
    // direction.
    if (input.phase == KeyPhase::Up || DpadKeys::isSelectKey(key))
        return false;
    if (DpadKeys::isUpKey(key))
        return askVertical(true);
    if (DpadKeys::isDownKey(key))
        return askVertical(false);
    if (DpadKeys::isLeftKey(key) || DpadKeys::isRightKey(key)) {
        // Back walks towards the row's start: Left in a left-to-right
        // layout, Right in a mirrored one, where the row starts at the
        // right. Past the first card is the start edge, where the side
        // navigation stands in either; past the last one, nothing.
        const bool back = DpadKeys::isLeftKey(key) != m_mirrored;
        // In a mirrored row Left gives true != true, so it walks forward, and Right gives false !=
        // true, so it walks back.
        if (back) {
            if (m_index > 0) {
                setFocusedIndex(m_index - 1);
                emit scrollToIndexRequested(m_index);
            } else {
                emit leftEdge();
            }
        } else if (m_index < m_count - 1) {
            setFocusedIndex(m_index + 1);
            emit scrollToIndexRequested(m_index);
        }
        // Handled at both ends as well, even when the index stays where it is.
        return true;
    }
    return false;
}

} // namespace tarvo
