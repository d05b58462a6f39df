/*
 * Runs the life of overlay sheets and the focus and back-key handling of dialogs. show() creates a
 * state and asks the host to draw it; start() puts it on the controller's open list, close() only
 * asks for the reverse animation, and closeAnimationFinished() delivers the result, takes the
 * sheet off the list and restores focus. DialogFocusGuard pairs opened() with closed() and keeps
 * its own remembered focus and popup-stage handler. Items, sheets and back chains are held through
 * QPointer because they can be deleted first, and a back handler id of 0 means none is registered.
 */
#include "ui/components/chrome/overlay_sheets.h"

#include "ui/navigation/back_handling.h"
#include "ui/navigation/navigation_system.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_traversal.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

namespace tarvo {

void safeRestoreFocus(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    if (!FocusTraversal::canTakeFocus(item))
        return;
    item->forceActiveFocus(Qt::OtherFocusReason);
}

bool focusInEditableText(QQuickItem *focusItem)
{
    if (!focusItem || !(focusItem->flags() & QQuickItem::ItemAcceptsInputMethod))
        return false;
    // A read-only field can still accept input methods, so its property is asked as well. Items
    // without a readOnly property give an invalid variant and go on to the query below.
    const QVariant readOnly = focusItem->property("readOnly");
    if (readOnly.isValid() && readOnly.toBool())
        return false;
    return focusItem->inputMethodQuery(Qt::ImEnabled).toBool();
}

static QQuickItem *sheetWindowFocusItem()
{
    if (auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        return window->activeFocusItem();
    return nullptr;
}

// ---- controller -----------------------------------------------------------------------

OverlaySheetController::OverlaySheetController(QObject *parent) : QObject(parent) {}

void OverlaySheetController::attachTo(BackChain &chain)
{
    // Attaching to the same chain again keeps the existing handler; a second one would let a
    // single back request reach closeTopSheet() twice.
    if (m_backChain == &chain)
        return;
    if (m_backChain && m_backHandler)
        m_backChain->remove(m_backHandler);
    m_backChain = &chain;
    // The handler captures a bare this, which is why the destructor has to remove it from the
    // chain. Passing when no sheet is open lets the request go on to others.
    m_backHandler = chain.add(BackChain::Stage::OverlaySheet, [this](const BackRequest &) {
        return closeTopSheet() ? BackAnswer::Handled : BackAnswer::Pass;
    });
}

OverlaySheetController::~OverlaySheetController()
{
    if (m_backChain && m_backHandler)
        m_backChain->remove(m_backHandler);
}

OverlaySheetController *OverlaySheetController::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<OverlaySheetController>(engine, [engine] {
        auto *controller = new OverlaySheetController(nullptr);
        // Without a navigation system the controller still works, but takes no part in back
        // handling until attachTo() is called.
        if (NavigationSystem *navigation = NavigationSystem::of(engine))
            controller->attachTo(navigation->backChain());
        return controller;
    });
}

OverlaySheetState *OverlaySheetController::show(QQmlComponent *component, const QVariantMap &options)
{
    // The focus is read before sheetRequested goes out, since building the sheet may move it.
    QQuickItem *focused = m_focusProvider ? m_focusProvider() : sheetWindowFocusItem();
    auto *state = new OverlaySheetState(*this, options, focused, this);
    emit sheetRequested(state, component);
    return state;
}

void OverlaySheetController::registerSheet(OverlaySheetState *sheet)
{
    m_open.append(sheet);
    emit openSheetsChanged();
}

void OverlaySheetController::unregisterSheet(OverlaySheetState *sheet)
{
    const auto before = m_open.size();
    // Entries whose sheet has been deleted are swept out along with the given one. The size check
    // keeps a repeated call, such as dispose() after closeAnimationFinished(), from signalling a
    // change that did not happen.
    m_open.removeIf([sheet](const QPointer<OverlaySheetState> &p) { return p.isNull() || p == sheet; });
    if (m_open.size() != before)
        emit openSheetsChanged();
}

QList<OverlaySheetState *> OverlaySheetController::openSheets() const
{
    QList<OverlaySheetState *> out;
    for (const auto &p : m_open) {
        if (p)
            out.append(p);
    }
    return out;
}

bool OverlaySheetController::closeTopSheet()
{
    const QList<OverlaySheetState *> open = openSheets();
    if (open.isEmpty())
        return false;
    // A sheet already closing still counts, so a second press is absorbed.
    open.constLast()->close(QVariant(), true);
    return true;
}

void OverlaySheetController::closeAllSheets(std::function<void()> done)
{
    QList<OverlaySheetState *> open = openSheets();
    if (open.isEmpty()) {
        if (done)
            done();
        return;
    }
    // The counter is shared because the sheets finish after this method has returned. It starts at
    // the full number, so with three open sheets `done` runs on the third finish, even if the
    // first two finish inside the loop.
    auto remaining = std::make_shared<int>(static_cast<int>(open.size()));
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    auto oneDone = [remaining, finish] {
        if (--*remaining == 0 && *finish)
            (*finish)();
    };
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        OverlaySheetState *sheet = *it;
        // A sheet reports its result before it leaves the open list, so a call made from a
        // finished handler can still find it here. It will not emit finished again and must be
        // counted now.
        if (sheet->finishedClosing()) {
            oneDone();
            continue;
        }
        // A sheet normally emits finished and is destroyed later; the flag makes the two signals
        // count once.
        auto fired = std::make_shared<bool>(false);
        auto once = [fired, oneDone] {
            if (!*fired) {
                *fired = true;
                oneDone();
            }
        };
        // Connected before close(), so that a sheet which finishes within that call is counted
        // too.
        connect(sheet, &OverlaySheetState::finished, this, once);
        connect(sheet, &QObject::destroyed, this, once);
        sheet->close(QVariant(), false);
    }
}

void OverlaySheetController::closeAdaptive(QQuickItem *item, const QVariant &result)
{
    // Walks up from the item, so the innermost enclosing sheet is the one closed. Ancestors
    // without a sheetState property give a null cast and are skipped.
    for (QQuickItem *node = item; node; node = node->parentItem()) {
        const QVariant state = node->property("sheetState");
        if (auto *sheet = qobject_cast<OverlaySheetState *>(state.value<QObject *>())) {
            sheet->close(result, true);
            return;
        }
    }
}

QSizeF OverlaySheetController::anchoredMaxSize(const QSizeF &overlay)
{
    return {std::max(0.0, overlay.width() - 2 * kMargin), std::max(0.0, overlay.height() - 2 * kMargin)};
}

QPointF OverlaySheetController::anchoredPosition(const QPointF &anchor, const QSizeF &content, const QSizeF &overlay)
{
    const double w = std::min(content.width(), anchoredMaxSize(overlay).width());
    const double h = std::min(content.height(), anchoredMaxSize(overlay).height());
    double x = anchor.x();
    double y = anchor.y();
    // An anchored sheet flips to the other side of its anchor when it would cross the margin. With
    // an 800x600 overlay, 300x200 content and the anchor at (700, 100), 1000 exceeds 788, so x
    // becomes 400; 300 stays below 588, so y remains 100.
    if (x + w > overlay.width() - kMargin)
        x -= w;
    if (y + h > overlay.height() - kMargin)
        y -= h;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. An overlay 20 wide leaves w at 0 and an upper bound of 8, raised here to 12.
    x = std::clamp(x, kMargin, std::max(kMargin, overlay.width() - w - kMargin));
    y = std::clamp(y, kMargin, std::max(kMargin, overlay.height() - h - kMargin));
    return {x, y};
}

// ---- sheet state ----------------------------------------------------------------------

OverlaySheetState::OverlaySheetState(OverlaySheetController &controller, const QVariantMap &options,
                                     QQuickItem *previousFocus, QObject *parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_previousFocus(previousFocus)
{
    const QVariant anchor = options.value(QStringLiteral("anchor"));
    // A key that is present but null counts as no anchor; otherwise it would be read as the point
    // (0, 0).
    if (anchor.isValid() && !anchor.isNull()) {
        m_hasAnchor = true;
        m_anchor = anchor.toPointF();
    }
    const QString edge = options.value(QStringLiteral("edge")).toString();
    if (edge == u"bottom" || edge == u"left")
        m_edge = edge;
    m_initialFocus = options.value(QStringLiteral("initialFocusItem")).value<QQuickItem *>();
    m_properties = options.value(QStringLiteral("properties")).toMap();
}

OverlaySheetState::~OverlaySheetState()
{
    // Deletion also ends the sheet's life, so those waiting for finished, such as
    // closeAllSheets(), still hear of it.
    dispose();
}

void OverlaySheetState::start()
{
    // A second start would list the sheet twice and inflate openCount; a disposed one must not
    // come back to the list.
    if (m_started || m_disposed)
        return;
    m_started = true;
    if (m_controller)
        m_controller->registerSheet(this);
}

void OverlaySheetState::close(const QVariant &result, bool restoreFocus)
{
    if (m_closing) {
        // The result of the first request stands and a later one is dropped. closingChanged is
        // emitted again because it is also the notify signal of restoreFocus.
        if (!restoreFocus && m_restoreFocus) {
            m_restoreFocus = false;
            emit closingChanged();
        }
        return;
    }
    m_restoreFocus = restoreFocus;
    m_closing = true;
    m_result = result;
    emit closingChanged();
    emit closeAnimationRequested();
}

void OverlaySheetState::closeAnimationFinished()
{
    // An animation end that arrives after dispose(), without a close request or for a second time
    // is ignored.
    if (m_disposed || !m_closing || m_finished)
        return;
    complete(m_result);
    emit removeRequested();
    if (m_controller)
        m_controller->unregisterSheet(this);
    // Focus moves last, once the sheet is off the list. The flag is read only now, so a close
    // without restoring that came during the animation still counts.
    if (m_restoreFocus)
        safeRestoreFocus(m_previousFocus);
}

void OverlaySheetState::complete(const QVariant &result)
{
    if (m_finished)
        return;
    // Set before the signal, so a handler that ends up back here cannot deliver a second result.
    m_finished = true;
    emit finished(result);
}

void OverlaySheetState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Unregistering comes before the result here, so finished handlers no longer find this sheet
    // among the open ones. After a normal close, complete() has nothing left to do.
    if (m_controller)
        m_controller->unregisterSheet(this);
    complete(QVariant());
}

// ---- focus-restoring dialogs -------------------------------------------------------------

DialogFocusGuard::DialogFocusGuard(QObject *parent) : QObject(parent) {}

DialogFocusGuard::DialogFocusGuard(BackChain &chain, QObject *parent) : QObject(parent), m_backChain(&chain) {}

DialogFocusGuard::~DialogFocusGuard()
{
    if (m_backHandler && m_backChain)
        m_backChain->remove(m_backHandler);
}

void DialogFocusGuard::setContainer(QQuickItem *container)
{
    if (container == m_container)
        return;
    m_container = container;
    emit containerChanged();
}

QQuickItem *DialogFocusGuard::currentFocus() const
{
    // The container's own window is preferred because the application's focus window may be a
    // different one.
    if (m_container && m_container->window())
        return m_container->window()->activeFocusItem();
    return sheetWindowFocusItem();
}

bool DialogFocusGuard::focusInside() const
{
    QQuickItem *focus = currentFocus();
    for (QQuickItem *node = focus; node; node = node->parentItem()) {
        if (node == m_container)
            return true;
    }
    return false;
}

void DialogFocusGuard::opened(QQuickItem *focused)
{
    if (m_open)
        return;
    // A wait left over from the previous closing could otherwise pull focus out of the dialog now
    // opening.
    stopWaitingToRestore();
    m_previous = focused ? focused : currentFocus();
    m_open = true;
    if (!m_backChain)
        m_backChain = BackChain::of(this);
    QPointer<DialogFocusGuard> self = this;
    if (m_backChain)
        m_backHandler = m_backChain->add(BackChain::Stage::Popup, [self](const BackRequest &request) {
            if (!self || !self->m_open)
                return BackAnswer::Pass;
            // With focus inside the dialog, a back key is left to handleKey(), which asks for
            // closing itself. Other back sources, or a key pressed with focus elsewhere, are
            // answered here.
            if (request.source == BackSource::Key && self->focusInside())
                return BackAnswer::LeaveUnhandled;
            emit self->closeRequested();
            return BackAnswer::Handled;
        });
    emit openChanged();
}

void DialogFocusGuard::closed()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_backHandler) {
        if (m_backChain)
            m_backChain->remove(m_backHandler);
        m_backHandler = 0;
    }
    emit openChanged();
    // Only an item that still sits in a window but cannot take focus at the moment is waited for.
    // One that is gone or has no window falls through to safeRestoreFocus(), which then does
    // nothing.
    if (m_previous && m_previous->window() && !FocusTraversal::canTakeFocus(m_previous)) {
        restoreWhenAble(m_previous);
        return;
    }
    safeRestoreFocus(m_previous);
}

void DialogFocusGuard::restoreWhenAble(QQuickItem *item)
{
    stopWaitingToRestore();
    QQuickWindow *window = item->window();
    m_pendingRestore = item;
    m_focusLeftOn = window->activeFocusItem();
    m_restoreWaits = {
        connect(item, &QQuickItem::enabledChanged, this, &DialogFocusGuard::retryRestore),
        connect(item, &QQuickItem::visibleChanged, this, &DialogFocusGuard::retryRestore),
        connect(item, &QObject::destroyed, this, &DialogFocusGuard::stopWaitingToRestore),
        // The focus taken by something the user or the page chose ends the wait.
        connect(window, &QQuickWindow::activeFocusItemChanged, this,
                [this, window] {
                    QQuickItem *now = window->activeFocusItem();
                    // Focus falling to nothing, to the content item or back to where it was at
                    // closing is not a choice of a new target, so the wait goes on.
                    if (now && now != m_focusLeftOn && now != window->contentItem())
                        stopWaitingToRestore();
                }),
    };
}

void DialogFocusGuard::retryRestore()
{
    QQuickItem *item = m_pendingRestore;
    if (!item || !FocusTraversal::canTakeFocus(item))
        return;
    // Ends the wait before moving focus, so the focus change does not run the watcher above. The
    // item was copied first because this call clears m_pendingRestore.
    stopWaitingToRestore();
    item->forceActiveFocus(Qt::OtherFocusReason);
}

void DialogFocusGuard::stopWaitingToRestore()
{
    for (const QMetaObject::Connection &connection : m_restoreWaits)
        disconnect(connection);
    m_restoreWaits.clear();
    m_pendingRestore = nullptr;
    m_focusLeftOn = nullptr;
}

bool DialogFocusGuard::handleKey(int key, int phase)
{
    if (!DpadKeys::isBackKey(key))
        return false;
    if (phase == static_cast<int>(KeyPhase::Up))
        return true;
    // Repeats of a held back key are not claimed, so holding it does not ask for closing again and
    // again.
    if (phase != static_cast<int>(KeyPhase::Down))
        return false;
    if (m_textFieldKeepsBack && focusInEditableText(currentFocus()))
        return false;
    // Raised before the signal, since a handler may close the dialog at once.
    DialogBackSuppressor::suppressNextPopRoute();
    emit closeRequested();
    return true;
}

} // namespace tarvo
