#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class FocusEnvironment;
class GlobalKeyFilter;

// Which kind of input was used last, keys (keyboard, remote, gamepad) or a
// pointer (mouse, touch, wheel). Focus visuals are drawn only in keyboard
// mode. On TV the mode stays keyboard. Also keeps the position of the last
// pointer press, the anchor of desktop context menus.
class InputModeTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool keyboardMode READ keyboardMode NOTIFY modeChanged)
    Q_PROPERTY(bool pointerIsLive READ pointerIsLive NOTIFY pointerIsLiveChanged)
    Q_PROPERTY(bool hasLastPointerDown READ hasLastPointerDown NOTIFY lastPointerDownChanged)
    Q_PROPERTY(QPointF lastPointerDownPosition READ lastPointerDownPosition NOTIFY lastPointerDownChanged)

public:
    enum Mode { Keyboard, Pointer };
    Q_ENUM(Mode)

    InputModeTracker(GlobalKeyFilter &keys, const FocusEnvironment &environment, QObject *parent = nullptr);
    static InputModeTracker *create(QQmlEngine *engine, QJSEngine *);

    // Starts watching the application's key and pointer events.
    void attach();
    void detach();
    bool isAttached() const { return m_attached; }

    Mode mode() const { return m_attached ? m_mode : fallbackMode(); }
    bool keyboardMode() const { return mode() == Keyboard; }
    bool pointerIsLive() const { return m_attached && m_pointerLive; }
    bool hasLastPointerDown() const { return m_hasPointerDown; }
    QPointF lastPointerDownPosition() const { return m_pointerDown; }
    Mode fallbackMode() const;

    Q_INVOKABLE bool showFocusVisuals(bool focused) const { return focused && keyboardMode(); }

    // Reports from the filters; public for tests.
    void keyUsed();
    void pointerUsed();
    void pointerPressed(const QPointF &globalPosition);

signals:
    void modeChanged();
    // Each key press (not its release).
    void keyPressed();
    void pointerIsLiveChanged();
    void lastPointerDownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void switchTo(Mode mode);
    void setPointerLive(bool live);

    GlobalKeyFilter &m_keys;
    const FocusEnvironment &m_environment;
    bool m_attached = false;
    Mode m_mode = Pointer;
    bool m_pointerLive = false;
    bool m_hasPointerDown = false;
    QPointF m_pointerDown;
    int m_keyHandler = 0;
};

} // namespace tarvo
