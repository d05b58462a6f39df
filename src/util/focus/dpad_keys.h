#pragma once

#include "custom_tv_text_field/tv_input_types.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QKeyEvent;
class QQuickWindow;
Q_MOC_INCLUDE(<QQuickWindow>)
class QQmlEngine;
class QJSEngine;

namespace tarvo {

class GlobalKeyFilter;

using KeyPhase = TvInput::KeyPhase;

enum class KeyResult { Ignored, Handled };

// Key codes of buttons no Qt platform reports under a name of its own; they
// complete the key sets so that a platform layer can deliver them.
namespace TvKeyCodes {
constexpr int GameButtonA = 0x01300001;
constexpr int GameButtonB = 0x01300002;
constexpr int GameButtonX = 0x01300003;
constexpr int Accept = 0x01300004;
} // namespace TvKeyCodes

// One key event as the focus helpers see it: the logical key, its phase
// (down, auto-repeat, up), modifiers, text and the physical scan code.
struct DpadKeyInput {
    int key = 0;
    KeyPhase phase = KeyPhase::Down;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint32 scanCode = 0;

    bool isDownOrRepeat() const { return phase != KeyPhase::Up; }
    // nullopt for the auto-repeat releases some platforms send between repeats.
    static std::optional<DpadKeyInput> from(const QKeyEvent *event);
};

// The one key vocabulary of the application: four directions, select keys,
// back keys and context-menu keys. Keys compare by logical key only, so a
// synthesised gamepad key classifies exactly like a real one.
namespace DpadKeys {
bool isUpKey(int key);
bool isDownKey(int key);
bool isLeftKey(int key);
bool isRightKey(int key);
bool isDirectional(int key);
bool isSelectKey(int key);
bool isBackKey(int key);
bool isContextMenuKey(int key);
// A key-down (never a repeat or up) of a select key.
bool isActivateKey(const DpadKeyInput &input);
} // namespace DpadKeys

// Process-wide count of select key-ups still to be swallowed after a one-shot
// select acted on key-down.
class SelectKeyUpSuppressor {
public:
    static int pending();
    static void raise();
    static bool consumeIfSuppressed(const DpadKeyInput &input);
    static void reset();
};

// Runs `onSelect` once on a select key-down and swallows the key-up of that press.
KeyResult handleOneShotSelect(const DpadKeyInput &input, const std::function<void()> &onSelect);

struct DpadCallbacks {
    std::function<void()> onUp, onDown, onLeft, onRight, onSelect;
};
// Directions call their callback on key-down and key-repeat; a direction
// without a callback is ignored and travels on.
KeyResult dpadKeyHandler(const DpadCallbacks &callbacks, const DpadKeyInput &input);

// Handled when a left/right key-down or repeat would leave a row across a
// declared edge.
KeyResult consumeIfEdge(const DpadKeyInput &input, bool atLeftEdge, bool atRightEdge = false);

// Invokes the activate action of the focused control: the nearest item from
// the window's focus item upwards with an `activate()` function (the focus
// widgets) or a `click()` (Qt Quick Controls buttons). Handled when an
// enabled one ran.
KeyResult activateFocusedTarget(QQuickWindow *window);

// The key helpers for QML. Key handlers pass the event's key and its phase:
// Keys.onPressed gives Down or Repeat (event.isAutoRepeat), Keys.onReleased Up.
class DpadKeysQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DpadKeys)
    QML_SINGLETON

public:
    explicit DpadKeysQml(GlobalKeyFilter &keys, QObject *parent = nullptr)
        : QObject(parent)
        , m_keys(keys)
    {
    }
    static DpadKeysQml *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE bool isUpKey(int key) const { return DpadKeys::isUpKey(key); }
    Q_INVOKABLE bool isDownKey(int key) const { return DpadKeys::isDownKey(key); }
    Q_INVOKABLE bool isLeftKey(int key) const { return DpadKeys::isLeftKey(key); }
    Q_INVOKABLE bool isRightKey(int key) const { return DpadKeys::isRightKey(key); }
    Q_INVOKABLE bool isDirectional(int key) const { return DpadKeys::isDirectional(key); }
    Q_INVOKABLE bool isSelectKey(int key) const { return DpadKeys::isSelectKey(key); }
    Q_INVOKABLE bool isBackKey(int key) const { return DpadKeys::isBackKey(key); }
    Q_INVOKABLE bool isContextMenuKey(int key) const { return DpadKeys::isContextMenuKey(key); }
    // Phase of a QML KeyEvent: -1 for an auto-repeat release, to be ignored.
    Q_INVOKABLE int phaseOf(QObject *keyEvent, bool released) const;
    Q_INVOKABLE bool isActivateKey(QObject *keyEvent) const;
    // One-shot select for a QML KeyEvent; returns whether the event was handled.
    Q_INVOKABLE bool oneShotSelect(QObject *keyEvent, bool released, const QJSValue &onSelect) const;
    Q_INVOKABLE bool consumeIfEdge(QObject *keyEvent, bool released, bool atLeftEdge, bool atRightEdge = false) const;
    // Runs the callback now, or on the key-up of the back key being held.
    Q_INVOKABLE void runAfterBackKeyUp(const QJSValue &action) const;
    Q_INVOKABLE bool activateFocusedTarget(QQuickWindow *window) const
    {
        return tarvo::activateFocusedTarget(window) == KeyResult::Handled;
    }

private:
    GlobalKeyFilter &m_keys;
};

} // namespace tarvo
