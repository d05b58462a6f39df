/*
 * Moves Flickables so that a focused item, a list index or a step of scrolling comes into view.
 * Requests work out a target offset in content coordinates and pass it to animateTo, which clamps
 * it to the view's extents and animates or sets it. Each Flickable owns at most one animation per
 * axis, found again by object name, so no state is kept outside the items. Functions that step or
 * measure from the current offset may first jump a running scroll to its end with finishRunning.
 * FocusScrollQml converts QML values and forwards to the same functions.
 */
#include "util/focus/focus_scroll.h"

#include "util/focus/focus_environment.h"
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// The result serves as the Qt property to read, write and animate, and as part of the animation's
// object name.
const char *offsetProperty(FocusScroll::Axis axis)
{
    return axis == FocusScroll::Axis::Vertical ? "contentY" : "contentX";
}

// A property the item lacks reads as 0, so an absent origin or margin simply drops out of the sums
// below.
double num(QQuickItem *item, const char *name)
{
    return item->property(name).toDouble();
}

// One running scroll animation per Flickable and axis; a new request first
// completes the running one, so quick repeated steps add up.
QPropertyAnimation *animationFor(QQuickItem *flickable, FocusScroll::Axis axis)
{
    const QByteArray name = QByteArrayLiteral("tarvoFocusScroll_") + offsetProperty(axis);
    auto *animation = flickable->findChild<QPropertyAnimation *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!animation) {
        // Parented to the Flickable: it is destroyed along with it, and findChild can find it
        // again among the direct children.
        animation = new QPropertyAnimation(flickable, offsetProperty(axis), flickable);
        animation->setObjectName(QString::fromLatin1(name));
    }
    return animation;
}

// Jumps to the end value, where animateTo's own stop() would leave the offset halfway. With a
// scroll from 0 to 120 under way, the next step then starts from 120. Creates no animation if
// there is none.
void finishRunning(QQuickItem *flickable, FocusScroll::Axis axis)
{
    const QByteArray name = QByteArrayLiteral("tarvoFocusScroll_") + offsetProperty(axis);
    auto *animation = flickable->findChild<QPropertyAnimation *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (animation && animation->state() == QAbstractAnimation::Running) {
        const QVariant end = animation->endValue();
        animation->stop();
        flickable->setProperty(offsetProperty(axis), end);
    }
}

// A horizontal list laid out right to left, whose start is at its right.
bool rightToLeft(QQuickItem *flickable, FocusScroll::Axis axis)
{
    return axis == FocusScroll::Axis::Horizontal
           && flickable->property("effectiveLayoutDirection").toInt() == Qt::RightToLeft;
}

// A list laid out right to left keeps its place from its right end when
// its width changes (the view moves its offset by the change); a scroll
// under way then moves its ends by as much, or it would end where the old
// width put the item.
void followWidthFromTheRight(QQuickItem *flickable, QPropertyAnimation *animation)
{
    static const char *const widthKey = "tarvoFollowedWidth";
    // The stored width doubles as the mark that the handler is connected, so repeated calls do not
    // connect it twice.
    if (animation->property(widthKey).isValid())
        return;
    animation->setProperty(widthKey, flickable->width());
    // With the animation as context object, the connection ends when the animation is destroyed.
    QObject::connect(flickable, &QQuickItem::widthChanged, animation, [flickable, animation] {
        const double change = flickable->width() - animation->property(widthKey).toDouble();
        // Stored even when no scroll is running, so that the next change is measured from the
        // latest width.
        animation->setProperty(widthKey, flickable->width());
        if (animation->state() != QAbstractAnimation::Running || !rightToLeft(flickable, FocusScroll::Axis::Horizontal))
            return;
        // If the view grows from 300 to 340, the offset that shows the right end falls by 40, from
        // 700 to 660 for content 1000 wide. Both ends of the animation shift by that same 40.
        animation->setStartValue(animation->startValue().toDouble() - change);
        animation->setEndValue(animation->endValue().toDouble() - change);
    });
}

// The offset that shows the content's right end at the view's right end
// (its right margin kept).
double rightEndOffset(QQuickItem *flickable)
{
    return num(flickable, "originX") + num(flickable, "contentWidth") + num(flickable, "rightMargin")
           - flickable->width();
}

} // namespace

// A null context, or an engine without an environment, falls back to the default duration.
int FocusScroll::navigationAnimationDuration(const QObject *context)
{
    const FocusEnvironment *environment = context ? qmlSingleton<FocusEnvironment>(qmlEngine(context)) : nullptr;
    return environment ? environment->navigationAnimationDuration() : FocusEnvironment::kDefaultNavigationDurationMs;
}

// Matches by class name, which also covers the views derived from Flickable, such as ListView and
// GridView, and needs no private Qt header.
bool FocusScroll::isFlickable(const QQuickItem *item)
{
    return item && item->inherits("QQuickFlickable");
}

// Starts at the parent, never at the item itself, so passing a Flickable yields the next one
// outside it. The loops in ensureVisible and scrollByLine climb this way.
QQuickItem *FocusScroll::nearestFlickable(QQuickItem *item)
{
    for (QQuickItem *ancestor = item ? item->parentItem() : nullptr; ancestor; ancestor = ancestor->parentItem()) {
        if (isFlickable(ancestor))
            return ancestor;
    }
    return nullptr;
}

double FocusScroll::offset(QQuickItem *flickable, Axis axis)
{
    return num(flickable, offsetProperty(axis));
}

// Content shorter than the view stands at the view's start: its left or
// top, or the right of a list laid out right to left, so there both ends
// are the offset that shows its right end at the right.
double FocusScroll::minExtent(QQuickItem *flickable, Axis axis)
{
    if (axis == Axis::Vertical)
        return num(flickable, "originY") - num(flickable, "topMargin");
    const double min = num(flickable, "originX") - num(flickable, "leftMargin");
    // For content 200 wide in a view of 300 without margins this picks -100 over 0; maxExtent then
    // gives -100 too.
    return rightToLeft(flickable, axis) ? std::min(min, rightEndOffset(flickable)) : min;
}

double FocusScroll::maxExtent(QQuickItem *flickable, Axis axis)
{
    double max = 0;
    if (axis == Axis::Vertical)
        max = num(flickable, "originY") + num(flickable, "contentHeight") + num(flickable, "bottomMargin")
            - flickable->height();
    else
        max = rightEndOffset(flickable);
    // Never below the minimum: short content would otherwise give a maximum under it, and
    // std::clamp requires ordered bounds.
    return std::max(max, minExtent(flickable, axis));
}

// Half a pixel of slack keeps rounding in the layout from counting as room to scroll.
bool FocusScroll::scrolls(QQuickItem *flickable, Axis axis)
{
    return maxExtent(flickable, axis) - minExtent(flickable, axis) > 0.5;
}

// A list states its orientation. For other views the content decides: horizontal only if that is
// the sole axis with room, else vertical, also when neither has any.
FocusScroll::Axis FocusScroll::primaryAxis(QQuickItem *flickable)
{
    const QVariant orientation = flickable->property("orientation");
    if (orientation.isValid())
        return orientation.toInt() == Qt::Horizontal ? Axis::Horizontal : Axis::Vertical;
    if (!scrolls(flickable, Axis::Vertical) && scrolls(flickable, Axis::Horizontal))
        return Axis::Horizontal;
    return Axis::Vertical;
}

void FocusScroll::animateTo(QQuickItem *flickable, Axis axis, double target, int durationMs,
                            QEasingCurve::Type easing)
{
    if (!flickable)
        return;
    // Callers may pass a target beyond the content; this is where it is brought back into range.
    target = std::clamp(target, minExtent(flickable, axis), maxExtent(flickable, axis));
    QPropertyAnimation *animation = animationFor(flickable, axis);
    // Stops without completing, so the new scroll starts from wherever the old one had got to.
    animation->stop();
    // A duration of zero or less, or a distance under half a pixel, sets the offset directly and
    // so still lands exactly on the target.
    if (durationMs <= 0 || std::abs(target - offset(flickable, axis)) < 0.5) {
        flickable->setProperty(offsetProperty(axis), target);
        return;
    }
    animation->setDuration(durationMs);
    animation->setEasingCurve(easing);
    animation->setStartValue(offset(flickable, axis));
    animation->setEndValue(target);
    animation->start();
}

void FocusScroll::scrollListToIndex(QQuickItem *flickable, int index, double itemExtent, double leadingPadding,
                                    std::optional<Axis> axis)
{
    if (!isFlickable(flickable))
        return;
    const Axis along = axis.value_or(primaryAxis(flickable));
    // Offsets count from the start of the content, its leading margin
    // included; a list laid out right to left starts at its far end.
    const double min = minExtent(flickable, along);
    const double max = maxExtent(flickable, along);
    // With 100 per item and a padding of 20, index 3 lies 320 in. For extents 0 to 1000 the target
    // is 320, or 680 when laid out right to left. An index past the end stops at the far extent.
    const double offset = std::clamp(index * itemExtent + leadingPadding, 0.0, max - min);
    const bool fromRight = rightToLeft(flickable, along);
    const double target = fromRight ? max - offset : min + offset;
    // Hooked up before the scroll starts, on the very animation that animateTo will find, so a
    // width change during the scroll is caught.
    if (fromRight)
        followWidthFromTheRight(flickable, animationFor(flickable, along));
    animateTo(flickable, along, target, navigationAnimationDuration(flickable), QEasingCurve::OutQuad);
}

// The inverse of scrollListToIndex, rounded to the nearest item: with 100 per item and a padding
// of 20, an offset of 320 gives 3 and 370 gives 4. It is not capped at the top, since the item
// count is not known here. A non-positive extent gives 0 and avoids the division.
int FocusScroll::indexAtStart(QQuickItem *flickable, double itemExtent, double leadingPadding, std::optional<Axis> axis)
{
    if (!isFlickable(flickable) || itemExtent <= 0)
        return 0;
    const Axis along = axis.value_or(primaryAxis(flickable));
    const double scrolled = rightToLeft(flickable, along) ? maxExtent(flickable, along) - offset(flickable, along)
                                                          : offset(flickable, along) - minExtent(flickable, along);
    return std::max(0, int(std::floor((scrolled - leadingPadding) / itemExtent + 0.5)));
}

void FocusScroll::scrollListBy(QQuickItem *flickable, double delta, int durationMs, QEasingCurve::Type easing,
                               std::optional<Axis> axis)
{
    if (!isFlickable(flickable))
        return;
    const Axis along = axis.value_or(primaryAxis(flickable));
    // The delta applies to the raw offset: a positive one raises contentX or contentY, whatever
    // the layout direction.
    animateTo(flickable, along, offset(flickable, along) + delta, durationMs, easing);
}

// Works outwards through every enclosing Flickable: the innermost one brings the item into view,
// the next one brings that inner Flickable into view, and so on.
void FocusScroll::ensureVisible(QQuickItem *item, double alignment, Policy policy, int durationMs,
                                QEasingCurve::Type easing)
{
    QQuickItem *child = item;
    for (QQuickItem *flickable = nearestFlickable(item); flickable; flickable = nearestFlickable(flickable)) {
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        if (!content)
            break;
        // Content coordinates do not change as the view scrolls, so the rectangle can be compared
        // directly with offsets.
        const QRectF rect = child->mapRectToItem(content, QRectF(0, 0, child->width(), child->height()));
        for (Axis axis : {Axis::Vertical, Axis::Horizontal}) {
            if (!scrolls(flickable, axis))
                continue;
            const bool vertical = axis == Axis::Vertical;
            // Without this, `current` would be a point midway through the old scroll, and the
            // keep-visible policies would judge the item by it.
            finishRunning(flickable, axis);
            const double viewport = vertical ? flickable->height() : flickable->width();
            const double start = vertical ? rect.top() : rect.left();
            const double size = vertical ? rect.height() : rect.width();
            const double current = offset(flickable, axis);
            double target = current;
            switch (policy) {
            case Policy::Explicit:
                // Alignment 0 puts the item at the start of the view, 1 at its end. At 0.2, an
                // item of 100 starting at 1000 in a view of 500 gives 1000 - 0.2 * 400 = 920,
                // which leaves 80 before it.
                target = start - alignment * (viewport - size);
                break;
            case Policy::KeepVisibleAtEnd:
                if (start + size > current + viewport)
                    target = start + size - viewport;
                break;
            case Policy::KeepVisibleAtStart:
                if (start < current)
                    target = start;
                break;
            case Policy::Minimal:
                if (start < current)
                    target = start;
                else if (start + size > current + viewport)
                    target = std::min(start, start + size - viewport);
                break;
            }
            animateTo(flickable, axis, target, durationMs, easing);
        }
        // From here on the Flickable itself is what has to be visible in the next one out. Its own
        // rectangle does not depend on the inner scroll still running.
        child = flickable;
    }
}

void FocusScroll::focusItemAndEnsureVisible(const QList<QQuickItem *> &items, int index,
                                            std::function<bool()> mounted)
{
    // An empty `mounted` counts as mounted. It is asked now and once more in the queued call,
    // since the page may go away in between.
    if ((mounted && !mounted()) || index < 0 || index >= items.size())
        return;
    QPointer<QQuickItem> item = items.at(index);
    if (!item)
        return;
    const int duration = navigationAnimationDuration(item);
    // Runs from the event loop, after the current handler has finished. The QPointer guards
    // against an item destroyed by then.
    QMetaObject::invokeMethod(item.data(), [item, duration, mounted] {
        if (!item || (mounted && !mounted()))
            return;
        // An item that already has the focus is not forced again, but is still scrolled into
        // place.
        if (!item->hasActiveFocus())
            item->forceActiveFocus(Qt::OtherFocusReason);
        ensureVisible(item, 0.2, Policy::Explicit, duration, QEasingCurve::OutQuad);
    }, Qt::QueuedConnection);
}

void FocusScroll::scrollFocusIntoView(QQuickItem *item)
{
    if (item)
        ensureVisible(item, 0.15, Policy::Explicit, 250, QEasingCurve::OutCubic);
}

// Scrolls through an item taller than its view, in steps of up to 64, and returns false once there
// is nothing left to show that way, so the caller can treat the key as a normal move.
bool FocusScroll::stepScrollWithinContextBounds(QQuickItem *item, bool forward)
{
    QQuickItem *flickable = nearestFlickable(item);
    if (!flickable || !item->window())
        return false;
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return false;
    const Axis axis = Axis::Vertical;
    finishRunning(flickable, axis);
    const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const double lo = minExtent(flickable, axis);
    const double hi = maxExtent(flickable, axis);
    // `low` shows the item's top at the view's top, `high` its bottom at the view's bottom. An
    // item from 100 to 1000 in a view of 500 gives 100 and 500; one that fits the view gives high
    // <= low and is refused below.
    const double low = std::clamp(rect.top(), lo, hi);
    const double high = std::clamp(rect.bottom() - flickable->height(), lo, hi);
    if (high - low < 0.5)
        return false;
    const double current = offset(flickable, axis);
    // With those bounds, a step forward from 480 ends at 500 rather than 544, and the next one
    // returns false.
    const double target = std::clamp(current + (forward ? 64.0 : -64.0), low, high);
    if (std::abs(target - current) < 0.5)
        return false;
    animateTo(flickable, axis, target, 160, QEasingCurve::OutQuad);
    return true;
}

void FocusScroll::revealInNearestScrollable(QQuickItem *item)
{
    QQuickItem *flickable = nearestFlickable(item);
    if (!flickable)
        return;
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return;
    const Axis axis = primaryAxis(flickable);
    finishRunning(flickable, axis);
    const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const bool vertical = axis == Axis::Vertical;
    const double viewport = vertical ? flickable->height() : flickable->width();
    // Half of the free space goes before the item, which centres it; animateTo limits this near
    // the ends of the content.
    const double target = (vertical ? rect.top() : rect.left()) - 0.5 * (viewport - (vertical ? rect.height() : rect.width()));
    animateTo(flickable, axis, target, 200, QEasingCurve::OutQuad);
}

KeyResult FocusScroll::arrowScrollHandler(QQuickItem *flickable, const DpadKeyInput &input)
{
    if (!input.isDownOrRepeat() || !(DpadKeys::isUpKey(input.key) || DpadKeys::isDownKey(input.key)))
        return KeyResult::Ignored;
    if (isFlickable(flickable)) {
        // Held arrows repeat faster than a scroll may finish; completing the old one first lets
        // two steps from 0 reach 240.
        finishRunning(flickable, Axis::Vertical);
        const double step = DpadKeys::isUpKey(input.key) ? -120.0 : 120.0;
        animateTo(flickable, Axis::Vertical, offset(flickable, Axis::Vertical) + step, 120, QEasingCurve::OutQuad);
    }
    // Up and down are taken even when there is no Flickable or it is already at its end, so they
    // do not travel on from here.
    return KeyResult::Handled;
}

// Begins with `from` itself if it is a Flickable, then climbs outwards until one can move. A
// nonzero dy decides the axis and dx is then ignored.
bool FocusScroll::scrollByLine(QQuickItem *from, int dx, int dy)
{
    constexpr double kLine = 50.0;
    for (QQuickItem *flickable = isFlickable(from) ? from : nearestFlickable(from); flickable;
         flickable = nearestFlickable(flickable)) {
        const Axis axis = dy != 0 ? Axis::Vertical : Axis::Horizontal;
        const int sign = dy != 0 ? dy : dx;
        if (!scrolls(flickable, axis))
            continue;
        finishRunning(flickable, axis);
        const double current = offset(flickable, axis);
        const double target = std::clamp(current + sign * kLine, minExtent(flickable, axis), maxExtent(flickable, axis));
        // This one stands at its end in the wanted direction, so the step passes to the Flickable
        // around it.
        if (std::abs(target - current) < 0.5)
            continue;
        animateTo(flickable, axis, target, 0);
        return true;
    }
    return false;
}

void FocusScrollQml::scrollListToIndex(QQuickItem *flickable, int index, double itemExtent, double leadingPadding)
{
    FocusScroll::scrollListToIndex(flickable, index, itemExtent, leadingPadding);
}

void FocusScrollQml::scrollListBy(QQuickItem *flickable, double delta, int durationMs)
{
    FocusScroll::scrollListBy(flickable, delta, durationMs);
}

void FocusScrollQml::focusItemAndEnsureVisible(const QVariantList &items, int index, const QJSValue &mounted)
{
    QList<QQuickItem *> list;
    for (const QVariant &value : items)
        list.append(value.value<QQuickItem *>());
    QJSValue check = mounted;
    FocusScroll::focusItemAndEnsureVisible(list, index, [check]() mutable {
        // Without a callable check the items count as mounted.
        return !check.isCallable() || check.call().toBool();
    });
}

void FocusScrollQml::ensureVisible(QQuickItem *item, double alignment, int durationMs)
{
    if (item)
        FocusScroll::ensureVisible(item, alignment, FocusScroll::Policy::Explicit, durationMs);
}

bool FocusScrollQml::arrowScroll(QQuickItem *flickable, QObject *keyEvent, bool released)
{
    // Drops auto-repeat releases, as inputFromQml does for the other key helpers.
    if (!keyEvent || (released && keyEvent->property("isAutoRepeat").toBool()))
        return false;
    // Only key and phase are filled in, as arrowScrollHandler reads nothing else.
    DpadKeyInput input;
    input.key = keyEvent->property("key").toInt();
    input.phase = released ? KeyPhase::Up
                           : (keyEvent->property("isAutoRepeat").toBool() ? KeyPhase::Repeat : KeyPhase::Down);
    return FocusScroll::arrowScrollHandler(flickable, input) == KeyResult::Handled;
}

FocusScrollQml *FocusScrollQml::create(QQmlEngine *engine, QJSEngine *)
{
    return new FocusScrollQml(*qmlSingleton<FocusEnvironment>(engine));
}

int FocusScrollQml::navigationAnimationDuration() const
{
    return m_environment.navigationAnimationDuration();
}

} // namespace tarvo
