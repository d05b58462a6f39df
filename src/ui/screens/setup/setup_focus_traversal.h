#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tarvo {

// Moves focus among the setup page's controls as one ordered group, which
// KeyNavigation chains cannot do across nested components: Tab and Backtab
// follow each control's focus number (the property "setupFocusOrder"), the
// direction keys go to the nearest control that way and never leave the page.
class SetupFocusTraversal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)
public:
    enum Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    struct Candidate {
        int order = 0;
        QRectF rect;
    };
    // The candidate after (or before) `current` in focus-number order, ties
    // in the given order; wraps around. -1 without candidates.
    static int nextIndex(const QList<Candidate> &candidates, int current, bool backward);
    // The focus numbers of the action row (Back, then Next or Done); the
    // step's own controls number below the top bar's Skip.
    static constexpr int kFirstActionOrder = 91;
    static constexpr int kSkipOrder = 90;
    // The nearest candidate in the direction from `current`: one that overlaps
    // it across the direction first, else by distance with the sideways offset
    // counting double. -1 when none lies that way. Down from the step onto
    // the action row lands on its primary button (the highest number), never
    // on Back below the options: Down and select go on, Back is one Left away.
    static int nearestIndex(const QList<Candidate> &candidates, int current, Direction direction);

    explicit SetupFocusTraversal(QObject *parent = nullptr);

    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);

    // The page's shown, enabled controls in tree order.
    QList<QQuickItem *> controls() const;
    // Handles a key-down of Tab, Backtab or a direction: focus moves (or
    // stays, at the page's edge) and the key is used up. False for other keys.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // One of the controls, or an item inside one, has the focus.
    Q_INVOKABLE bool holdsFocus() const { return currentIndex(controls()) >= 0; }

signals:
    void rootChanged();

private:
    int currentIndex(const QList<QQuickItem *> &items) const;
    QPointer<QQuickItem> m_root;
};

} // namespace tarvo
