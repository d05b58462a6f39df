#pragma once

#include "util/focus/dpad_keys.h"

#include <QEasingCurve>
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

namespace tarvo {

class FocusEnvironment;

// Focus-following scrolling over Qt Quick Flickables, with shared curves,
// alignments and durations. Alignment 0 puts an item at the viewport's
// leading edge, 1 at its trailing edge.
class FocusScroll {
public:
    enum class Policy { Explicit, KeepVisibleAtStart, KeepVisibleAtEnd, Minimal };
    enum class Axis { Vertical, Horizontal };

    // The duration of the focus environment of the engine that made `context`;
    // the default without one.
    static int navigationAnimationDuration(const QObject *context);

    // The Flickable around an item, or null.
    static QQuickItem *nearestFlickable(QQuickItem *item);
    static bool isFlickable(const QQuickItem *item);
    static double offset(QQuickItem *flickable, Axis axis);
    static double minExtent(QQuickItem *flickable, Axis axis);
    static double maxExtent(QQuickItem *flickable, Axis axis);
    static bool scrolls(QQuickItem *flickable, Axis axis);
    // Animates (or jumps, with duration 0) to an offset clamped to the extent.
    static void animateTo(QQuickItem *flickable, Axis axis, double target, int durationMs,
                          QEasingCurve::Type easing = QEasingCurve::OutQuad);

    // Puts item `index` of a list of equal extents at the leading edge.
    static void scrollListToIndex(QQuickItem *flickable, int index, double itemExtent, double leadingPadding = 0,
                                  std::optional<Axis> axis = std::nullopt);
    // The item of a list of equal extents at the view's leading edge (the
    // one scrollListToIndex put there), counted from the list's start: its
    // left, or its right when the list is laid out right to left.
    static int indexAtStart(QQuickItem *flickable, double itemExtent, double leadingPadding = 0,
                            std::optional<Axis> axis = std::nullopt);
    // Moves a list along by `delta` within its ends, through the animation
    // the focus moves use, so that of a focus move and this the later wins
    // (neither is overridden by the end of the other).
    static void scrollListBy(QQuickItem *flickable, double delta, int durationMs,
                             QEasingCurve::Type easing = QEasingCurve::InOutQuad, std::optional<Axis> axis = std::nullopt);
    // Brings an item into view in every enclosing Flickable.
    static void ensureVisible(QQuickItem *item, double alignment = 0.0, Policy policy = Policy::Minimal,
                              int durationMs = 0, QEasingCurve::Type easing = QEasingCurve::OutQuad);
    static void focusItemAndEnsureVisible(const QList<QQuickItem *> &items, int index,
                                          std::function<bool()> mounted);
    static void scrollFocusIntoView(QQuickItem *item);
    static bool stepScrollWithinContextBounds(QQuickItem *item, bool forward);
    static void revealInNearestScrollable(QQuickItem *item);
    // Up/Down scroll the Flickable by 120 px; handled even when nothing moves.
    static KeyResult arrowScrollHandler(QQuickItem *flickable, const DpadKeyInput &input);
    // One line-sized scroll step from the focused item's Flickable; false when
    // nothing could scroll that way.
    static bool scrollByLine(QQuickItem *from, int dx, int dy);

private:
    static Axis primaryAxis(QQuickItem *flickable);

};

// The same helpers for QML.
class FocusScrollQml : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE(<QQuickItem>)
    QML_NAMED_ELEMENT(FocusScroll)
    QML_SINGLETON

public:
    explicit FocusScrollQml(const FocusEnvironment &environment, QObject *parent = nullptr)
        : QObject(parent)
        , m_environment(environment)
    {
    }
    static FocusScrollQml *create(QQmlEngine *engine, QJSEngine *);
    Q_INVOKABLE int navigationAnimationDuration() const;
    Q_INVOKABLE void scrollListToIndex(QQuickItem *flickable, int index, double itemExtent, double leadingPadding = 0);
    Q_INVOKABLE int indexAtStart(QQuickItem *flickable, double itemExtent, double leadingPadding = 0)
    {
        return FocusScroll::indexAtStart(flickable, itemExtent, leadingPadding);
    }
    Q_INVOKABLE void scrollListBy(QQuickItem *flickable, double delta, int durationMs);
    Q_INVOKABLE void focusItemAndEnsureVisible(const QVariantList &items, int index, const QJSValue &mounted);
    Q_INVOKABLE void scrollFocusIntoView(QQuickItem *item) { FocusScroll::scrollFocusIntoView(item); }
    Q_INVOKABLE bool stepScrollWithinContextBounds(QQuickItem *item, bool forward)
    {
        return FocusScroll::stepScrollWithinContextBounds(item, forward);
    }
    Q_INVOKABLE void revealInNearestScrollable(QQuickItem *item) { FocusScroll::revealInNearestScrollable(item); }
    Q_INVOKABLE void ensureVisible(QQuickItem *item, double alignment, int durationMs);
    Q_INVOKABLE bool arrowScroll(QQuickItem *flickable, QObject *keyEvent, bool released);

private:
    const FocusEnvironment &m_environment;
};

} // namespace tarvo
