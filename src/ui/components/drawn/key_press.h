#pragma once

// The select and context-menu keys of a control as data, as pointer presses
// are (DrawnItem::PressRules): whether select taps, whether select held past
// the hold time is the long press instead, and whether the context-menu key
// is the long press. One tracker carries the rules out, for the drawn items
// (DrawnItem::keyPressRules) and for QML controls (the `KeyPress` element).

#include "util/focus/dpad_keys.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Timer;

struct KeyPressRules {
    // The select key taps the control; without it select passes on.
    bool select = false;
    // Select held past the hold time is the long press, once, while the key
    // is still down, and its release then does nothing; released before, it
    // taps on the release. Otherwise select taps on its key-down and the
    // key-up of that press is swallowed.
    bool holdIsLongPress = false;
    // The context-menu key is the long press, at once on its key-down.
    bool contextMenuIsLongPress = false;
    bool operator==(const KeyPressRules &) const = default;
};

class KeyPressTracker {
public:
    static constexpr std::chrono::milliseconds kHold{500};

    // The hold is timed by `timer`; without one by a precise timer of the
    // system clock, made at the first hold.
    explicit KeyPressTracker(std::unique_ptr<Timer> timer = {});
    ~KeyPressTracker();
    KeyPressTracker(const KeyPressTracker &) = delete;
    KeyPressTracker &operator=(const KeyPressTracker &) = delete;

    // Carries a key out by the rules: Handled when they used it. The long
    // press of a hold runs from the timer, after this returned.
    KeyResult handle(const KeyPressRules &rules, const DpadKeyInput &input, std::function<void()> tap,
                     std::function<void()> longPress);
    // The press held now ends without any action (the focus left, the
    // control went away); its release then passes on.
    void cancel();
    bool selectHeld() const { return m_selectHeld; }

private:
    std::unique_ptr<Timer> m_timer;
    bool m_selectHeld = false;
    bool m_longPressFired = false;
};

// The tracker for a control written in QML: set the rules, hand it the keys
// with `handleKey(event.key, DpadKeys.phaseOf(event, released))`, and act on
// tapped() and longPressed(); cancel() when the focus leaves.
class KeyPress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool select MEMBER m_select NOTIFY rulesChanged FINAL)
    Q_PROPERTY(bool holdIsLongPress MEMBER m_holdIsLongPress NOTIFY rulesChanged FINAL)
    Q_PROPERTY(bool contextMenuIsLongPress MEMBER m_contextMenuIsLongPress NOTIFY rulesChanged FINAL)

public:
    explicit KeyPress(QObject *parent = nullptr);
    ~KeyPress() override;

    KeyPressRules rules() const { return {m_select, m_holdIsLongPress, m_contextMenuIsLongPress}; }
    // A key with its phase (0 down, 1 repeat, 2 up); true when it was used.
    Q_INVOKABLE bool handleKey(int key, int phase);
    Q_INVOKABLE void cancel() { m_tracker.cancel(); }

signals:
    // The three rules are set together, as the control is made.
    void rulesChanged();
    void tapped();
    void longPressed();

private:
    KeyPressTracker m_tracker;
    bool m_select = false;
    bool m_holdIsLongPress = false;
    bool m_contextMenuIsLongPress = false;
};

} // namespace tarvo
