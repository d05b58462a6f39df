/*
 * Sees each key event in two places through one application-wide event filter: at the window,
 * where held keys are recorded and the BeforeDelivery handlers may swallow the event, and at a
 * window's root item or a popup, where the Unhandled handlers and then focus traversal take what
 * is left. Both stages share one list sorted by stage and order, so a handler's place is settled
 * when it is added. Handlers run over a copy of that list, which lets them add or remove handlers
 * meanwhile.
 */
#include "util/focus/global_key_filter.h"

#include "util/focus/focus_traversal.h"
#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <climits>

namespace tarvo {

GlobalKeyFilter::GlobalKeyFilter(QObject *parent)
    : QObject(parent)
{
}

void GlobalKeyFilter::installOn(QCoreApplication *application)
{
    if (application)
        application->installEventFilter(this);
}

GlobalKeyFilter *GlobalKeyFilter::of(QQmlEngine *engine)
{
    return qmlSingletonFor<GlobalKeyFilter>(engine, [] {
        auto *filter = new GlobalKeyFilter;
        filter->installOn(QCoreApplication::instance());
        return filter;
    });
}

int GlobalKeyFilter::addHandler(Stage stage, int order, Handler handler)
{
    const int id = m_nextId++;
    Entry entry{id, stage, order, std::move(handler)};
    // upper_bound puts the entry behind those of equal stage and order, so ties run in the order
    // they were added: with orders 0, 5, 5 in a stage, another 5 goes last and a 3 goes between
    // the 0 and the first 5.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, [](const Entry &a, const Entry &b) {
        return a.stage != b.stage ? a.stage < b.stage : a.order < b.order;
    });
    m_entries.insert(at, std::move(entry));
    return id;
}

void GlobalKeyFilter::removeHandler(int id)
{
    m_entries.removeIf([id](const Entry &entry) { return entry.id == id; });
}

bool GlobalKeyFilter::anyBackKeyPressed() const
{
    return std::any_of(m_pressed.begin(), m_pressed.end(), DpadKeys::isBackKey);
}

std::function<void()> GlobalKeyFilter::runAfterBackKeyUp(std::function<void()> action)
{
    if (!anyBackKeyPressed()) {
        if (action)
            action();
        return [] {};
    }
    // The handler is copied along with its entry, and its id is known only once addHandler
    // returns, so the copies and the cancel function share the id through a pointer.
    auto id = std::make_shared<int>(0);
    QPointer<GlobalKeyFilter> self(this);
    *id = addHandler(Stage::BeforeDelivery, INT_MIN, [self, id, action](const DpadKeyInput &input) {
        if (input.phase != KeyPhase::Up || !DpadKeys::isBackKey(input.key))
            return false;
        // Removed before the action runs, so the action fires once even if it delivers further
        // keys. The copy runBefore iterates over keeps this closure alive after its entry is gone.
        if (self)
            self->removeHandler(*id);
        if (action)
            action();
        return true;
    });
    return [self, id] {
        if (self)
            self->removeHandler(*id);
    };
}

bool GlobalKeyFilter::runBefore(const DpadKeyInput &input)
{
    bool handled = false;
    const QList<Entry> entries = m_entries;
    for (const Entry &entry : entries) {
        if (entry.stage != Stage::BeforeDelivery)
            continue;
        // A handler may have been removed by an earlier one.
        const bool alive = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                       [&entry](const Entry &e) { return e.id == entry.id; });
        if (alive && entry.handler(input))
            handled = true;
    }
    return handled;
}

bool GlobalKeyFilter::runUnhandled(QWindow *window, const DpadKeyInput &input)
{
    const QList<Entry> entries = m_entries;
    for (const Entry &entry : entries) {
        if (entry.stage == Stage::Unhandled && entry.handler(input))
            return true;
    }
    // A release moves no focus; otherwise one press and its release would move it twice.
    if (!m_traversalEnabled || input.phase == KeyPhase::Up || !DpadKeys::isDirectional(input.key))
        return false;
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return false;
    // Up is what remains when the three tests below fail, since only directional keys get this
    // far.
    FocusTraversal::Direction direction = FocusTraversal::Up;
    if (DpadKeys::isDownKey(input.key))
        direction = FocusTraversal::Down;
    else if (DpadKeys::isLeftKey(input.key))
        direction = FocusTraversal::Left;
    else if (DpadKeys::isRightKey(input.key))
        direction = FocusTraversal::Right;
    return FocusTraversal::moveFocus(quickWindow, direction);
}

// An application-wide filter also sees the browser engine's objects, built
// without run-time type information, which the sanitizer's vptr check cannot
// type: that check is off here.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool GlobalKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const auto input = DpadKeyInput::from(keyEvent);

    if (watched->isWindowType()) {
        if (!input)
            return false;
        // The set is updated before the handlers run. On a back key's release the key is therefore
        // already out, and an action started by that release which calls runAfterBackKeyUp again
        // runs at once unless another back key is down.
        if (input->phase == KeyPhase::Up)
            m_pressed.remove(input->key);
        else
            m_pressed.insert(input->key);
        if (runBefore(*input)) {
            keyEvent->accept();
            return true;
        }
        return false;
    }

    // The application filter sees the event again at each item it is sent
    // to; reaching the root item, or the root of a popup (which swallows
    // every key), means no item below accepted it.
    auto *item = watched->isQuickItemType() ? static_cast<QQuickItem *>(watched) : nullptr;
    if (!input || !item || !item->window())
        return false;
    const bool windowRoot = item->window()->contentItem() == item;
    if (!windowRoot && !FocusTraversal::isPopupItem(item))
        return false;
    if (runUnhandled(item->window(), *input)) {
        keyEvent->accept();
        return true;
    }
    return false;
}

bool GlobalKeyFilter::deliver(QKeyEvent *event)
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *candidate : windows) {
            if (candidate->isVisible() && qobject_cast<QQuickWindow *>(candidate)) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return false;
    // A QKeyEvent starts out accepted, so the flag is cleared first; otherwise a key nobody took
    // would be reported as handled. When a handler takes the key, eventFilter sets the flag again.
    event->setAccepted(false);
    QCoreApplication::sendEvent(window, event);
    return event->isAccepted();
}

} // namespace tarvo
