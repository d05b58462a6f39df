#pragma once

#include <qml_singletons/engine_parts.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class Timer;

// Whether the navigation chrome (sidebar, top toolbar) holds focus; the chrome
// sets these so that a new initial-focus target may pull focus out of it. One
// per engine, shared by the chrome and the screens' RequestInitialFocus items.
class InitialFocusGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool sidebarFocused MEMBER sidebarFocused NOTIFY sidebarFocusedChanged)
    Q_PROPERTY(bool toolbarFocused MEMBER toolbarFocused NOTIFY toolbarFocusedChanged)

public:
    // No default constructor: QML takes the engine's object through create().
    // The clock paces the requests' retries.
    InitialFocusGate(std::shared_ptr<Clock> clock, QObject *parent);
    ~InitialFocusGate() override;
    static InitialFocusGate *create(QQmlEngine *engine, QJSEngine *);

    Clock &timers() const { return *m_clock; }

    void setSidebarFocused(bool focused);
    void setToolbarFocused(bool focused);

    bool sidebarFocused = false;
    bool toolbarFocused = false;

signals:
    void sidebarFocusedChanged();
    void toolbarFocusedChanged();

private:
    std::shared_ptr<Clock> m_clock;
};

// Wraps a screen's content and keeps trying, after each frame and then every
// 50 ms (at most 60 attempts a series), until focus is inside it: on
// `focusTarget` when given, else on the first focusable item inside. Until
// there is one it holds the keys itself; the keys resting on it or on a
// container inside (one that traversal skips) go on to the first control
// that comes.
class RequestInitialFocus : public TakesEngineParts<QQuickItem, InitialFocusGate> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *focusTarget READ focusTarget WRITE setFocusTarget NOTIFY focusTargetChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)

public:
    static constexpr int kRetryMs = 50;
    static constexpr int kMaxAttempts = 60;

    // QML: the gate of the engine that makes it.
    explicit RequestInitialFocus(QQuickItem *parent = nullptr);
    RequestInitialFocus(InitialFocusGate &gate, QQuickItem *parent = nullptr);
    ~RequestInitialFocus() override;

    QQuickItem *focusTarget() const { return m_target; }
    void setFocusTarget(QQuickItem *target);
    bool done() const { return m_done; }
    int attemptsMade() const { return m_attempts; }

    // False under a covered page: the nearest page of a StackView that is not
    // its current item, or an ancestor marked `FocusRoute.covered`.
    Q_INVOKABLE static bool canClaimInitialFocus(QQuickItem *item);
    // Starts a new series when none is running (as a rebuild does).
    Q_INVOKABLE void retry();

signals:
    void focusTargetChanged();
    void doneChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void scheduleFrameCheck();
    void attempt(int n);
    bool scopeHasFocus() const;
    bool focusOnHolder() const;
    bool focusFirstDescendant();
    void setDone(bool done);
    bool retryPending() const;

    QPointer<QQuickItem> m_target;
    bool m_done = false;
    bool m_checkPending = false;
    // The keys rested on this item or a container inside it.
    bool m_held = false;
    // Made on first use, from the gate's clock.
    std::unique_ptr<Timer> m_retry;
    int m_nextAttempt = 0;
    int m_attempts = 0;
};

} // namespace tarvo
