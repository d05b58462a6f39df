#pragma once

#include "ui/components/drawn/key_press.h"

#include <QAbstractItemModel>
#include <QJSValue>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace tarvo {

// A row of cards that holds focus on one item and moves an index: Left and
// Right never leave the row, Up and Down are the screen's decision, the
// focused index is remembered per row key, and a select key held 500 ms runs
// the long-press action when there is one.
class LockedFocusRowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(QString hubKey READ hubKey WRITE setHubKey NOTIFY hubKeyChanged)
    Q_PROPERTY(int focusedIndex READ focusedIndex NOTIFY focusedIndexChanged)
    Q_PROPERTY(bool rowHasFocus READ rowHasFocus NOTIFY rowHasFocusChanged)
    Q_PROPERTY(bool hasLongPress MEMBER m_hasLongPress NOTIFY settingsChanged)
    Q_PROPERTY(bool hasLeftEdge MEMBER m_hasLeftEdge NOTIFY settingsChanged)
    Q_PROPERTY(bool mirrored MEMBER m_mirrored NOTIFY settingsChanged)
    Q_PROPERTY(QQuickItem *focusItem READ focusItem WRITE setFocusItem NOTIFY settingsChanged)
    // function(up) returning whether the screen moved focus.
    Q_PROPERTY(QJSValue verticalNavigation READ verticalNavigation WRITE setVerticalNavigation NOTIFY settingsChanged)
    // The row's items when they are a list model that changes in place: the
    // count follows it, and once another item sits at the focused index the
    // row says so (focusedItemChanged) as it does for a list replaced whole.
    // Items are told apart by `keyRole`; without one every change at or
    // before the focused index counts as another item there. With one, the
    // focus follows its item when the item moves within the model.
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString keyRole READ keyRole WRITE setKeyRole NOTIFY keyRoleChanged)

public:
    explicit LockedFocusRowController(QObject *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    QString hubKey() const { return m_hubKey; }
    void setHubKey(const QString &key);
    int focusedIndex() const { return m_index; }
    bool rowHasFocus() const { return m_rowHasFocus; }
    QQuickItem *focusItem() const { return m_focusItem; }
    QJSValue verticalNavigation() const { return m_vertical; }
    void setVerticalNavigation(const QJSValue &callback)
    {
        m_vertical = callback;
        emit settingsChanged();
    }
    void setFocusItem(QQuickItem *item);
    QObject *model() const { return m_model; }
    void setModel(QObject *model);
    QString keyRole() const { return m_keyRole; }
    void setKeyRole(const QString &role);

    Q_INVOKABLE bool handleKey(int key, int phase);
    Q_INVOKABLE void requestFocusAt(int index);
    Q_INVOKABLE void requestFocusFromMemory();
    // The row's focus changed (activeFocus of the focus item).
    Q_INVOKABLE void setRowFocus(bool focused);
    // The list was replaced; `focusedItemDiffers` when another item now sits
    // at the focused index.
    Q_INVOKABLE void itemsReplaced(int count, bool focusedItemDiffers);
    // The list was replaced and the focused item now sits at `focusedItemAt`
    // (-1: it is not in the new list): the focus follows it there.
    Q_INVOKABLE void itemsReplacedFollowing(int count, int focusedItemAt);

    void setVerticalHandler(std::function<bool(bool up)> handler) { m_verticalHandler = std::move(handler); }

signals:
    void countChanged();
    void hubKeyChanged();
    void focusedIndexChanged();
    void rowHasFocusChanged();
    void settingsChanged();
    void modelChanged();
    void keyRoleChanged();
    void selected(int index);
    void longPressed(int index);
    void focusedItemChanged(int index);
    void rowFocusChanged(bool focused);
    // The key towards the row's start at its first card (Left, Right in a
    // mirrored layout): the side the side navigation stands on.
    void leftEdge();
    void scrollToIndexRequested(int index);

private:
    void setFocusedIndex(int index);
    // The index, its memory under the row key and the focused key move to `index`.
    void moveIndexTo(int index);
    bool inRange(int index) const { return index >= 0 && index < m_count; }
    bool askVertical(bool up);
    // The model changed: `touched` when the change reached the focused index
    // (or rows before it), for a model without a key role.
    void onModelChanged(bool touched);
    QVariant focusedKey() const;
    // Where the item with `key` sits in the model now; -1 when it is not there.
    int indexOfKey(const QVariant &key) const;
    // The focused item now sits at `index`: the focus, its memory and the
    // row's scroll go there, the item not announced again (it is the same).
    void followItemTo(int index);

    int m_count = 0;
    QString m_hubKey;
    int m_index = 0;
    bool m_indexFromMemory = false;
    bool m_rowHasFocus = false;
    bool m_hasLongPress = false;
    bool m_hasLeftEdge = false;
    bool m_mirrored = false;
    QPointer<QQuickItem> m_focusItem;
    QJSValue m_vertical;
    std::function<bool(bool)> m_verticalHandler;
    QPointer<QAbstractItemModel> m_model;
    QString m_keyRole;
    int m_keyRoleId = -1;
    QVariant m_modelKey; // the focused item's key the model showed last
    std::vector<QMetaObject::Connection> m_modelConnections;
    // Select taps the focused card; with a long press, held it is the long
    // press, as is the context-menu key.
    KeyPressTracker m_press;
};

} // namespace tarvo
