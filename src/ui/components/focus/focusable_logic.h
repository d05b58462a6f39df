#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Key rules of FocusableWrapper: select taps once on key-down (its key-up
// swallowed), or with holdSelectForLongPress taps on release and runs the
// long press when held 500 ms; arrows call their callbacks on key-down and
// key-repeat; a direction without a callback travels on.
class FocusableWrapperLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasTap MEMBER hasTap NOTIFY hasTapChanged)
    Q_PROPERTY(bool hasLongPress MEMBER hasLongPress NOTIFY hasLongPressChanged)
    Q_PROPERTY(bool holdSelectForLongPress MEMBER holdSelectForLongPress NOTIFY holdSelectForLongPressChanged)
    Q_PROPERTY(bool hasUp MEMBER hasUp NOTIFY hasUpChanged)
    Q_PROPERTY(bool hasDown MEMBER hasDown NOTIFY hasDownChanged)
    Q_PROPERTY(bool hasLeft MEMBER hasLeft NOTIFY hasLeftChanged)
    Q_PROPERTY(bool hasRight MEMBER hasRight NOTIFY hasRightChanged)

public:
    static constexpr int kHoldMs = 500;
    explicit FocusableWrapperLogic(QObject *parent = nullptr);

    bool hasTap = false;
    bool hasLongPress = false;
    bool holdSelectForLongPress = false;
    bool hasUp = false;
    bool hasDown = false;
    bool hasLeft = false;
    bool hasRight = false;

    Q_INVOKABLE bool handleKey(int key, int phase);
    Q_INVOKABLE void cancelHold() { m_hold.stop(); }

signals:
    void hasTapChanged();
    void hasLongPressChanged();
    void holdSelectForLongPressChanged();
    void hasUpChanged();
    void hasDownChanged();
    void hasLeftChanged();
    void hasRightChanged();
    void tapped();
    void longPressed();
    void up();
    void down();
    void left();
    void right();

private:
    QTimer m_hold;
    bool m_longPressFired = false;
    // The select key went down here: only its own release taps (the
    // release of a press that closed a dialog over the control does not).
    bool m_selectDown = false;
};

// Key rules of FocusableDialogRow: the action runs once per select press, on
// release, or at 500 ms while held and focused; a release whose press
// happened elsewhere does nothing. Every select key event is handled.
class DialogRowLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)

public:
    static constexpr int kHoldMs = 500;
    explicit DialogRowLogic(QObject *parent = nullptr);

    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    Q_INVOKABLE bool handleKey(int key, int phase);

signals:
    void focusedChanged();
    void activated();

private:
    QTimer m_hold;
    bool m_focused = false;
    bool m_holdFired = false;
    bool m_selectDown = false;
};

} // namespace tarvo
