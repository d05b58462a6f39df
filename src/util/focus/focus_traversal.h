#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace tarvo {

// Per-item traversal settings: `FocusTraversal.scope` keeps directional moves
// inside the item, `skip` takes the item itself out of traversal,
// `descendantsFocusable: false` takes everything inside it out, `focusable`
// marks an item as a target even without activeFocusOnTab, `popup` makes an
// item a popup of its own, as a Controls popup is (an overlay sheet): a root
// of traversal whose focus a page's own placements leave alone. `fallback`
// names the control (a page's back button) that takes the keys when the
// control holding them inside this item turns disabled and nothing else
// here can take them; one that cannot take them now is asked for by
// `fallbackRequested`, so the page can show it first.
class FocusTraversalAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool scope MEMBER m_scope NOTIFY scopeChanged)
    Q_PROPERTY(bool skip MEMBER m_skip NOTIFY skipChanged)
    Q_PROPERTY(bool descendantsFocusable MEMBER m_descendantsFocusable NOTIFY descendantsFocusableChanged)
    Q_PROPERTY(bool focusable MEMBER m_focusable NOTIFY focusableChanged)
    Q_PROPERTY(bool popup MEMBER m_popup NOTIFY popupChanged)
    Q_PROPERTY(QQuickItem *fallback READ fallback WRITE setFallback NOTIFY fallbackChanged)

public:
    explicit FocusTraversalAttached(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    bool scope() const { return m_scope; }
    bool skip() const { return m_skip; }
    bool descendantsFocusable() const { return m_descendantsFocusable; }
    bool focusable() const { return m_focusable; }
    bool popup() const { return m_popup; }
    QQuickItem *fallback() const { return m_fallback; }
    void setFallback(QQuickItem *item)
    {
        if (m_fallback == item)
            return;
        m_fallback = item;
        emit fallbackChanged();
    }
    // The first item of the next (or previous) row of the focus chain from
    // `from`, inside this item; null past its end. Up and Down of a column
    // of forms: a row's other buttons are passed over, and a row is entered
    // at its start.
    Q_INVOKABLE QQuickItem *rowStep(QQuickItem *from, bool forward) const;
    // The next (or previous) item of the chain when it stands in the same
    // row as `from`, inside this item; null at the row's end. Left and Right
    // of a form: they stay in their row.
    Q_INVOKABLE QQuickItem *rowNeighbour(QQuickItem *from, bool forward) const;
    // Gives the keys to the first control inside this item in reading order
    // (its top row's first), scrolled into view: a page entered from the
    // bar above it. False when there is none.
    Q_INVOKABLE bool enterAtFirst() const;

signals:
    void scopeChanged();
    void skipChanged();
    void descendantsFocusableChanged();
    void focusableChanged();
    void popupChanged();
    void fallbackChanged();
    // The fallback should take the keys but cannot now (hidden, say).
    void fallbackRequested();

private:
    bool m_scope = false;
    bool m_skip = false;
    bool m_descendantsFocusable = true;
    bool m_focusable = false;
    bool m_popup = false;
    QPointer<QQuickItem> m_fallback;
};

// Directional focus traversal over Qt Quick items by geometry: the nearest
// candidate in the pressed direction, preferring candidates that overlap the
// focused item across the direction of travel; reversing a move returns to
// the item it came from.
class FocusTraversal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached properties and helpers only")
    QML_ATTACHED(FocusTraversalAttached)

public:
    enum Direction { Up, Down, Left, Right };
    Q_ENUM(Direction)

    static FocusTraversalAttached *qmlAttachedProperties(QObject *object)
    {
        return new FocusTraversalAttached(object);
    }

    // The next item of the focus chain after `from`, inside `within`: with
    // `sameRow` the one right beside it in its row (none when the chain goes
    // on to another row), else the first item of the next row that shares
    // none with it; null when the chain leaves `within` first.
    static QQuickItem *nextInChain(QQuickItem *from, bool forward, QQuickItem *within, bool sameRow);
    // The first item of the focus chain in the row of `item`, inside `within`.
    static QQuickItem *firstOfRow(QQuickItem *item, QQuickItem *within);
    // Candidate the focus would move to from `from`, or null.
    static QQuickItem *findTarget(QQuickItem *from, Direction direction);
    // Moves focus from the window's focused item; true when it moved.
    static bool moveFocus(QQuickWindow *window, Direction direction);
    static bool moveFocusFrom(QQuickItem *from, Direction direction);
    // Whether an item could take focus now (visible, enabled, in a window).
    static bool canTakeFocus(QQuickItem *item);
    // The first focusable item inside `scope` in reading order.
    static QQuickItem *firstFocusable(QQuickItem *scope);
    // The item whose inside directional moves from `from` stay in: the
    // nearest traversal scope or popup around it, else the window's content.
    static QQuickItem *traversalRootOf(QQuickItem *from);
    // The traversal settings `item` carries, or null.
    static FocusTraversalAttached *settingsOf(const QQuickItem *item);
    static QRectF sceneRect(const QQuickItem *item);
    static bool isPopupItem(const QQuickItem *item);
    // The item stands in a popup or in the window's overlay (a dialog, sheet
    // or menu over the pages), or is one.
    static bool isInPopup(const QQuickItem *item);
    // A page of a StackView other than its current item: the page a
    // transition is taking away, or one left under the current page.
    static bool isCoveredStackPage(const QQuickItem *item);
    // The page on top of a stack view (arriving or at rest).
    static bool isArrivingStackPage(const QQuickItem *item);

private:
    static QList<QQuickItem *> candidates(QQuickItem *root, QQuickItem *from);
};

} // namespace tarvo
