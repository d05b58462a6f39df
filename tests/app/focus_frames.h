#pragma once

// The focus frames a window shows a viewer, and whether exactly one of them
// is drawn, on the item that holds the keyboard focus.
//
// A frame is drawn by a FocusRing decoration (its `showing`), by a media
// card (its `ringShown`), by a bordered rectangle named "...FocusFrame"
// (its border drawn), by a GlassFocusHalo (its `focused`), or by a
// control's own read-only focus look (a `lit`, `highlighted`, `focusShown`,
// `framed`, `focusVisuals` or `focusVisible` property, a TV text field's
// `_displayFocused`). It counts only where a viewer sees it: shown, not
// faded out, inside the window and inside every clipping parent. A decoration belongs to the control that holds it,
// and frames nested in one another belong to one control.
//
// A key holder declares how it shows the focus where no control holds the
// keys: `drawsFocusOnControls` (it draws the one frame on a control it
// steers, beside it) or `keysOnContent` (its keys act on the picture or the
// page itself, and no frame is due; also for a control inside it that is
// hidden with its display).

#include <QColor>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>

#include <algorithm>

namespace tarvo::test {

// The part of `item` a viewer can see, in scene coordinates; empty when none.
inline QRectF seenPartOf(const QQuickItem *item, const QQuickWindow *window)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return {};
    QRectF seen = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    seen &= QRectF(0, 0, window->width(), window->height());
    for (const QQuickItem *above = item; above && !seen.isEmpty(); above = above->parentItem()) {
        if (above->opacity() <= 0.01)
            return {};
        if (above != item && above->clip())
            seen &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    }
    return seen.isEmpty() ? QRectF() : seen;
}

// Whether `item` has the read-only bool property `name` and it is true.
inline bool readOnlyTrue(const QObject *item, const char *name)
{
    const QMetaObject *meta = item->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    return property.typeId() == QMetaType::Bool && !property.isWritable() && property.read(item).toBool();
}

// The control whose focus frame `item` draws; null when it draws none.
inline QQuickItem *frameOwner(QQuickItem *item)
{
    const QMetaObject *meta = item->metaObject();
    if (meta->indexOfProperty("suppressGlow") >= 0 && meta->indexOfProperty("decoration") >= 0)
        return item->property("showing").toBool() ? item->parentItem() : nullptr;
    if (item->objectName().endsWith(QLatin1String("FocusFrame"))) {
        const QObject *border = item->property("border").value<QObject *>();
        const QColor colour = border ? border->property("color").value<QColor>() : QColor();
        return border && border->property("width").toReal() > 0 && colour.alphaF() > 0.5 ? item : nullptr;
    }
    if (meta->indexOfProperty("haloColor") >= 0 && meta->indexOfProperty("ringOnTop") >= 0)
        return item->property("focused").toBool() ? item : nullptr;
    if (meta->indexOfProperty("ringShown") >= 0)
        return item->property("ringShown").toBool() ? item : nullptr;
    // A control with a `highlighted` look of its own is framed by it alone:
    // its `lit`, where it has one too, marks a checked state (a favourite).
    if (meta->indexOfProperty("highlighted") >= 0 && !meta->property(meta->indexOfProperty("highlighted")).isWritable())
        return readOnlyTrue(item, "highlighted") ? item : nullptr;
    for (const char *look : {"lit", "highlighted", "focusShown", "framed", "focusVisuals", "focusVisible", "_displayFocused"}) {
        if (readOnlyTrue(item, look))
            return item;
    }
    return nullptr;
}

inline bool holds(const QQuickItem *outer, const QQuickItem *inner)
{
    for (const QQuickItem *item = inner; item; item = item->parentItem()) {
        if (item == outer)
            return true;
    }
    return false;
}

inline void collectFrames(QQuickItem *item, const QQuickWindow *window, QList<QQuickItem *> &owners)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if (QQuickItem *owner = frameOwner(item); owner && !seenPartOf(item, window).isEmpty() && !owners.contains(owner))
        owners << owner;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectFrames(child, window, owners);
}

// The controls that show a focus frame in `window`, outermost of each nest.
inline QList<QQuickItem *> framedControls(QQuickWindow *window)
{
    QList<QQuickItem *> owners;
    collectFrames(window->contentItem(), window, owners);
    QList<QQuickItem *> outermost;
    for (QQuickItem *owner : owners) {
        const bool nested = std::any_of(owners.cbegin(), owners.cend(),
                                        [owner](QQuickItem *other) { return other != owner && holds(other, owner); });
        if (!nested)
            outermost << owner;
    }
    return outermost;
}

inline QString describeItem(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    QStringList path;
    for (const QQuickItem *step = item; step && path.size() < 4; step = step->parentItem()) {
        path.prepend(step->objectName().isEmpty() ? QString::fromLatin1(step->metaObject()->className())
                                                  : step->objectName());
    }
    return path.join(u'/');
}

// Empty while exactly one control shows a focus frame and it holds the
// keyboard focus (the control itself, a control inside it, or the scope it
// draws the frame for); else what the window shows instead.
inline QString focusFrameFault(QQuickWindow *window)
{
    QQuickItem *focused = window->activeFocusItem();
    const QList<QQuickItem *> framed = framedControls(window);
    // A frame drawn apart from the control (one halo for a bar of tabs) is
    // the control's when it lies over the control's middle.
    const auto over = [window](const QQuickItem *frame, const QQuickItem *control) {
        const QRectF box = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        return seenPartOf(frame, window).contains(box.center());
    };
    const bool one = framed.size() == 1 && focused
                     && (holds(framed.front(), focused) || holds(focused, framed.front()) || over(framed.front(), focused));
    if (one)
        return {};
    // A key holder that draws the focus on the controls it steers (one
    // focus node for a whole player) shows one frame, on a control beside it.
    if (focused && readOnlyTrue(focused, "drawsFocusOnControls") && framed.size() == 1 && focused->parentItem()
        && holds(focused->parentItem(), framed.front()))
        return {};
    // Keys that act on what the screen shows (a picture with its controls
    // hidden, a page with no control) have no control to frame: none shows.
    // A control hidden with its display hands them to the content around it.
    const auto onContent = [window](QQuickItem *item) {
        if (readOnlyTrue(item, "keysOnContent"))
            return true;
        if (!seenPartOf(item, window).isEmpty())
            return false;
        for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
            if (readOnlyTrue(above, "keysOnContent"))
                return true;
        }
        return false;
    };
    if (focused && framed.isEmpty() && onContent(focused))
        return {};
    QStringList shown;
    for (const QQuickItem *owner : framed)
        shown << describeItem(owner);
    return QStringLiteral("focus on %1; %2 frame(s): %3")
        .arg(describeItem(focused))
        .arg(framed.size())
        .arg(shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", ")));
}

} // namespace tarvo::test
