/*
 * Remembers which grid item had focus and gives focus back after the grid has changed, works out
 * where up and down lead between sections, and finds open popups. Each registered item has a
 * listener that records its index and marks the current grid version as restored, so
 * restoreIfNeeded() acts only when setGridVersion() has moved on since then. Named handles are
 * kept apart from the indexed items. The section arithmetic and the popup lookup use none of this
 * state.
 */
#include "ui/components/focus/grid_focus_nodes.h"

#include "ui/components/focus/request_initial_focus.h"
#include "util/focus/focus_traversal.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace tarvo {

GridFocusNodes::GridFocusNodes(QObject *parent)
    : QObject(parent)
{
}

GridFocusNodes::~GridFocusNodes()
{
    disposeAll();
}

void GridFocusNodes::setGridVersion(int version)
{
    if (version == m_gridVersion)
        return;
    m_gridVersion = version;
    emit gridVersionChanged();
}

void GridFocusNodes::registerItem(int index, QQuickItem *item)
{
    if (!item || index < 0)
        return;
    // Creates an empty node for a new index. When another item takes over an index, the former
    // one's listener is dropped, so that it no longer reports focus for it.
    Node &node = m_items[index];
    if (node.item == item)
        return;
    disconnect(node.listener);
    node.item = item;
    if (item->objectName().isEmpty())
        item->setObjectName(labelFor(index));
    node.listener = connect(item, &QQuickItem::activeFocusChanged, this,
                            [this, index](bool focused) { trackFocus(index, focused); });
    // An item that had focus before it was registered sends no change for it, so it is recorded by
    // hand.
    if (item->hasActiveFocus())
        trackFocus(index, true);
}

void GridFocusNodes::unregisterItem(int index, QQuickItem *item)
{
    auto it = m_items.find(index);
    // A new item may have taken the index before the old one unregisters; comparing the items
    // keeps the new registration.
    if (it == m_items.end() || it->item != item)
        return;
    disconnect(it->listener);
    m_items.erase(it);
}

QQuickItem *GridFocusNodes::itemAt(int index) const
{
    return m_items.value(index).item;
}

void GridFocusNodes::trackFocus(int index, bool hasFocus)
{
    // Losing focus keeps the index, as that is the place to return to.
    if (!hasFocus)
        return;
    // The old values are read first and the signals sent last, so a slot of either signal sees
    // both members already updated.
    const int lastBefore = lastFocusedIndex();
    const int restoredBefore = m_restoredVersion;
    m_lastFocused = index;
    m_restoredVersion = m_gridVersion;
    if (lastFocusedIndex() != lastBefore)
        emit lastFocusedIndexChanged();
    if (m_restoredVersion != restoredBefore)
        emit restoredGridVersionChanged();
}

bool GridFocusNodes::restoreIfNeeded()
{
    // Leaves the version unrestored, so a later call can still bring the focus back once the host
    // may claim it.
    if (m_host && !RequestInitialFocus::canClaimInitialFocus(m_host))
        return false;
    if (m_gridVersion == m_restoredVersion || !m_lastFocused)
        return false;
    QQuickItem *target = itemAt(*m_lastFocused);
    // The remembered index can be gone, for instance after the grid shrank; the registered item
    // with the highest index then stands in.
    if (!target && !m_items.isEmpty())
        target = m_items.last().item;
    bool moved = false;
    if (target && FocusTraversal::canTakeFocus(target)) {
        target->forceActiveFocus(Qt::OtherFocusReason);
        moved = target->hasActiveFocus();
    }
    // Marked as restored even when no item took the focus: a version gets one attempt, and later
    // calls do not pull the focus away from where it has gone since.
    m_restoredVersion = m_gridVersion;
    emit restoredGridVersionChanged();
    return moved;
}

void GridFocusNodes::cleanup(int count)
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        // A count of 10 keeps the indexes 0 to 9. The remembered index is not touched, so a
        // restore can fall back to the last item left.
        if (it.key() >= count) {
            disconnect(it->listener);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
}

void GridFocusNodes::disposeAll()
{
    for (Node &node : m_items)
        disconnect(node.listener);
    m_items.clear();
}

void GridFocusNodes::declareHandles(const QStringList &names)
{
    for (const QString &name : names) {
        // A name that is already known keeps the item attached to it.
        if (!name.isEmpty() && !m_handles.contains(name))
            m_handles.insert(name, {});
    }
}

void GridFocusNodes::attach(const QString &name, QQuickItem *item)
{
    if (name.isEmpty() || !item)
        return;
    m_handles[name] = item;
    if (item->objectName().isEmpty())
        item->setObjectName(name);
}

void GridFocusNodes::detach(const QString &name, QQuickItem *item)
{
    // Only the item attached now can clear the handle, so one that was replaced and detaches late
    // does no harm; the name itself stays declared.
    auto it = m_handles.find(name);
    if (it != m_handles.end() && it->data() == item)
        it->clear();
}

bool GridFocusNodes::requestFocus(const QString &name)
{
    QQuickItem *target = attachedItem(name);
    if (!target || !FocusTraversal::canTakeFocus(target))
        return false;
    target->forceActiveFocus(Qt::OtherFocusReason);
    // Asking for focus does not guarantee it, so the answer is read from the item.
    return target->hasActiveFocus();
}

std::optional<QPair<int, int>> GridFocusNodes::gridSectionTarget(int columns, bool down, int indexInSection,
                                                                 int section, const QList<int> &counts)
{
    // Keeps the divisions below from dividing by zero.
    columns = std::max(columns, 1);
    const int column = indexInSection % columns;
    const int row = indexInSection / columns;
    if (section < 0 || section >= counts.size())
        return std::nullopt;
    if (down) {
        const int count = counts.at(section);
        // Rounded up, so a partly filled row counts: 12 items in 5 columns are 16 / 5 = 3 rows.
        // Down from index 8 then gives min(13, 11) = 11, the end of the short last row.
        const int rows = (count + columns - 1) / columns;
        if (row < rows - 1)
            return QPair<int, int>(std::min(indexInSection + columns, count - 1), section);
        // Empty sections are skipped. The column is kept as far as the first row reaches: column 4
        // lands on index 2 in a section of 3 items.
        for (int s = section + 1; s < counts.size(); ++s) {
            if (counts.at(s) > 0)
                return QPair<int, int>(std::min(column, counts.at(s) - 1), s);
        }
        return std::nullopt;
    }
    if (row > 0)
        return QPair<int, int>(indexInSection - columns, section);
    for (int s = section - 1; s >= 0; --s) {
        const int c = counts.at(s);
        if (c <= 0)
            continue;
        // Going up enters the section above by its last row. With 12 items in 5 columns that row
        // starts at 10 and holds 2, so column 3 lands on 10 + min(3, 1) = 11.
        const int rows = (c + columns - 1) / columns;
        const int lastRowStart = columns * (rows - 1);
        const int lastRowLength = c - lastRowStart;
        return QPair<int, int>(lastRowStart + std::min(column, lastRowLength - 1), s);
    }
    return std::nullopt;
}

QVariant GridFocusNodes::sectionTarget(int columns, bool down, int indexInSection, int section,
                                       const QList<int> &sectionCounts) const
{
    const auto target = gridSectionTarget(columns, down, indexInSection, section, sectionCounts);
    // No target becomes an invalid QVariant, which QML sees as undefined.
    if (!target)
        return QVariant();
    return QVariantMap{{QStringLiteral("index"), target->first}, {QStringLiteral("section"), target->second}};
}

void IndexedFocusNodes::registerItem(int index, QQuickItem *item)
{
    if (!item)
        return;
    if (item->objectName().isEmpty())
        item->setObjectName(labelFor(index));
    // Replaces an earlier item of the same index; no focus listener is connected here.
    m_items.insert(index, item);
}

namespace {

QQuickItem *popupItemOf(QObject *popup)
{
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    // The content item sits inside the popup's own visual item, so walking up the parents reaches
    // it; null when no parent is a popup item.
    for (QQuickItem *item = content; item; item = item->parentItem()) {
        if (FocusTraversal::isPopupItem(item))
            return item;
    }
    return nullptr;
}

} // namespace

bool PopupLookup::holdsFocus(QQuickItem *focused)
{
    return FocusTraversal::isInPopup(focused);
}

QObject *PopupLookup::openPopupFor(QQuickItem *focused, QQuickWindow *window)
{
    // The focused item's window is searched first, and the first window with an open popup
    // decides.
    QList<QQuickWindow *> windows;
    if (focused && focused->window())
        windows.append(focused->window());
    if (window && !windows.contains(window))
        windows.append(window);
    for (QQuickWindow *candidate : windows) {
        QObject *top = nullptr;
        QQuickItem *topItem = nullptr;
        const auto objects = candidate->findChildren<QObject *>();
        QList<QObject *> all(objects.cbegin(), objects.cend());
        if (candidate->contentItem()) {
            const auto inContent = candidate->contentItem()->findChildren<QObject *>();
            // The two searches can overlap; an object found by both is listed once.
            for (QObject *o : inContent)
                if (!all.contains(o))
                    all.append(o);
        }
        for (QObject *object : all) {
            // Matched by class name, which needs no private Qt header. `opened` is true only while
            // no enter or exit transition runs, so a popup that is fading out is passed over.
            if (!object->inherits("QQuickPopup") || !object->property("opened").toBool())
                continue;
            QQuickItem *item = popupItemOf(object);
            if (!item || !item->parentItem())
                continue;
            // The later sibling in the overlay (or the higher z) is on top.
            if (!topItem || item->z() > topItem->z()
                || (item->z() == topItem->z() && item->parentItem() == topItem->parentItem()
                    && item->parentItem()->childItems().indexOf(item) > topItem->parentItem()->childItems().indexOf(topItem))) {
                top = object;
                topItem = item;
            }
        }
        if (top)
            return top;
    }
    return nullptr;
}

bool PopupLookup::focusIsInside(QQuickItem *focused, QObject *popup)
{
    if (!focused || !popup || !focused->window())
        return false;
    QQuickItem *item = popupItemOf(popup);
    // The popup's own item is compared separately, because isAncestorOf() is false for the item
    // itself.
    return item && (item == focused || item->isAncestorOf(focused));
}

} // namespace tarvo
