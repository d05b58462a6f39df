#pragma once

// The select key of a card as two actions: released within 500 ms it selects
// (on the key-up), held 500 ms it runs the long-press action once while the
// key is still down, and its release then does nothing. The context-menu key
// runs the long-press action at once. The timer is handed in, so tests drive
// the hold by hand.

#include "util/focus/dpad_keys.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Timer;

class LongPressSelectKeyHandler {
public:
    static constexpr std::chrono::milliseconds kHold{500};

    explicit LongPressSelectKeyHandler(std::unique_ptr<Timer> timer);
    ~LongPressSelectKeyHandler();
    LongPressSelectKeyHandler(const LongPressSelectKeyHandler &) = delete;
    LongPressSelectKeyHandler &operator=(const LongPressSelectKeyHandler &) = delete;

    KeyResult handleKeyEvent(const DpadKeyInput &input, std::function<void()> longPress,
                             const std::function<void()> &select);
    // Cancels a pending long press: after it no action runs for this press.
    void dispose();

    bool selectHeld() const { return m_selectHeld; }
    bool longPressFired() const { return m_longPressFired; }

private:
    std::unique_ptr<Timer> m_timer;
    bool m_selectHeld = false;
    bool m_longPressFired = false;
};

// The handler for QML cards: handleKey(key, phase) with the phase from
// DpadKeys.phaseOf; selected() and longPressed() report the actions.
class LongPressSelect : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LongPressSelect(QObject *parent = nullptr);
    ~LongPressSelect() override;

    Q_INVOKABLE bool handleKey(int key, int phase);

signals:
    void selected();
    void longPressed();

private:
    LongPressSelectKeyHandler m_handler;
};

} // namespace tarvo
