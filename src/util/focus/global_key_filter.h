#pragma once

#include "util/focus/dpad_keys.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QCoreApplication;
class QKeyEvent;
class QQmlEngine;
class QQuickItem;
class QWindow;

namespace tarvo {

// The application-wide key filter. Every key event that reaches a window
// passes the `BeforeDelivery` handlers first (all of them run, in order; the
// event is handled when any says so), then goes to the focused item and its
// ancestors, and when nobody accepted it the `Unhandled` handlers run, in
// order, until one handles it; directional focus traversal is the last of them.
class GlobalKeyFilter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(const DpadKeyInput &)>;
    enum class Stage { BeforeDelivery, Unhandled };

    explicit GlobalKeyFilter(QObject *parent = nullptr);

    // Starts filtering the application's key events.
    void installOn(QCoreApplication *application);
    // The engine's filter: the one the application provided, else one made
    // for the engine and installed on the running application.
    static GlobalKeyFilter *of(QQmlEngine *engine);

    int addHandler(Stage stage, int order, Handler handler);
    void removeHandler(int id);

    bool isPressed(int key) const { return m_pressed.contains(key); }
    QSet<int> pressedKeys() const { return m_pressed; }
    bool anyBackKeyPressed() const;

    // Runs `action` now when no back key is held, else on that key's release,
    // whose key-up then reaches no item. The returned function cancels it.
    std::function<void()> runAfterBackKeyUp(std::function<void()> action);

    // Sends a key event to the focused window as the platform would; true when
    // a handler or an item accepted it.
    bool deliver(QKeyEvent *event);

    void setDirectionalTraversalEnabled(bool enabled) { m_traversalEnabled = enabled; }
    bool directionalTraversalEnabled() const { return m_traversalEnabled; }

    // Test hook: forget held keys (a test may end with keys down).
    void resetPressedKeys() { m_pressed.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        int id;
        Stage stage;
        int order;
        Handler handler;
    };

    bool runBefore(const DpadKeyInput &input);
    bool runUnhandled(QWindow *window, const DpadKeyInput &input);

    QList<Entry> m_entries;
    int m_nextId = 1;
    QSet<int> m_pressed;
    bool m_traversalEnabled = true;
};

} // namespace tarvo
