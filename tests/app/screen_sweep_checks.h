#pragma once

// What a viewer sees wrong on a settled window, as the screen sweep reads
// it: texts cut without an ellipsis, a one-word label of a button or tab
// shortened at all, the letters of a script that joins them drawn apart,
// texts drawn over each other, a popup, menu or bar reaching past the
// window's edge, and the places of the items that right-to-left mirrors,
// with the way their arrows and chevrons point.

#include "focus_frames.h"
#include "l10n/message_format.h"

#include <QAccessible>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QQmlContext>
#include <QQmlProperty>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace tarvo::test {

// The nearest control around `item` (itself or up to four parents) that a
// screen reader calls a button, a tab or a choice; null when none is.
inline QQuickItem *labelledControl(QQuickItem *item)
{
    for (int depth = 0; item && depth < 5; ++depth, item = item->parentItem()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (!accessible)
            continue;
        switch (accessible->role()) {
        case QAccessible::Button:
        case QAccessible::PageTab:
        case QAccessible::RadioButton:
        case QAccessible::CheckBox:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return item;
        default:
            break;
        }
    }
    return nullptr;
}

// The region of the window a viewer sees of `item`'s parents: the window
// cut by every clipping parent (the item's own clip included).
inline QRectF visibleRegionFor(const QQuickItem *item, const QQuickWindow *window)
{
    QRectF region(0, 0, window->width(), window->height());
    for (const QQuickItem *above = item; above; above = above->parentItem()) {
        if (above->clip())
            region &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    }
    return region;
}

inline bool wholeIn(const QRectF &inner, const QRectF &outer, qreal slack = 2)
{
    return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

// A text item's drawn box: its content's width placed by its alignment.
inline QRectF drawnTextBox(const QQuickItem *text)
{
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    const int alignment = text->property("effectiveHorizontalAlignment").toInt();
    qreal x = 0;
    if (alignment & Qt::AlignRight)
        x = text->width() - contentWidth;
    else if (alignment & Qt::AlignHCenter)
        x = (text->width() - contentWidth) / 2;
    return text->mapRectToScene(QRectF(x, 0, contentWidth, std::min(contentHeight, std::max<qreal>(text->height(), 1))));
}

// Text.ElideNone and Text.NoWrap.
inline constexpr int kElideNone = 3;
inline constexpr int kNoWrap = 0;

// The faults of one text item: a one-word label of a control shortened, or
// a text whose box is all in view cut without an ellipsis.
inline void textFaults(QQuickItem *text, const QQuickWindow *window, QStringList &cut)
{
    const QString shown = text->property("text").toString().trimmed();
    if (shown.isEmpty() || text->width() < 1)
        return;
    const bool truncated = text->property("truncated").toBool();
    const int elide = text->property("elide").toInt();
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (truncated && !shown.contains(space)) {
        if (QQuickItem *control = labelledControl(text)) {
            cut << QStringLiteral("one-word label \"%1\" of %2 shortened to %3 px")
                       .arg(shown, describeItem(control))
                       .arg(qRound(text->width()));
            return;
        }
    }
    if (elide != kElideNone)
        return;
    if (truncated) {
        cut << QStringLiteral("\"%1\" (%2) cut at its last line without an ellipsis").arg(shown, describeItem(text));
        return;
    }
    // A text scrolled partly out of view (a card at a row's edge) is only
    // out of view: its box must be all in view for its cut to be a fault.
    const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    const QRectF region = visibleRegionFor(text->parentItem(), window);
    if (text->property("wrapMode").toInt() != kNoWrap || !wholeIn(box, region))
        return;
    const QRectF drawn = drawnTextBox(text);
    const QRectF seen = region & (text->clip() ? box : region);
    if (drawn.width() > box.width() + 2 && !wholeIn(drawn, seen))
        cut << QStringLiteral("\"%1\" (%2) cut without an ellipsis: %3 of %4 px shown")
                   .arg(shown, describeItem(text))
                   .arg(qRound(seen.intersected(drawn).width()))
                   .arg(qRound(drawn.width()));
}

// Texts drawn over each other: two shown texts of one parent whose drawn
// boxes cross (a mirrored layout that put a start and an end label at one
// edge draws "00:35" over "02:15", read as "02:35").
inline QStringList overlappingTexts(QQuickItem *item)
{
    QStringList faults;
    if (!item->isVisible() || item->opacity() <= 0.01)
        return faults;
    QList<QQuickItem *> texts;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits("QQuickText") && child->isVisible() && child->opacity() > 0.01
            && !child->property("text").toString().trimmed().isEmpty())
            texts << child;
        faults << overlappingTexts(child);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QRectF crossed = drawnTextBox(texts.at(i)) & drawnTextBox(texts.at(j));
            if (crossed.width() > 2 && crossed.height() > 2)
                faults << QStringLiteral("\"%1\" (%2) and \"%3\" (%4) drawn over each other")
                              .arg(texts.at(i)->property("text").toString(), describeItem(texts.at(i)),
                                   texts.at(j)->property("text").toString(), describeItem(texts.at(j)));
        }
    }
    return faults;
}

// Named parts that float above a page or frame it: a viewer must see them
// whole when they show at all.
inline bool isFloatingPart(const QQuickItem *item)
{
    const QString name = item->objectName().toLower();
    if (name.isEmpty() || name.contains(QLatin1String("mediabar")))
        return false;
    for (const char *end : {"menu", "sheet", "dialog", "toolbar", "navbar", "bottombar", "controlbar", "sidebar"}) {
        if (name.endsWith(QLatin1String(end)))
            return true;
    }
    return false;
}

// A shown part that reaches past the window's edge while some of it is in
// the window (a part slid wholly out is hidden, not cut).
inline QString partOutside(const QQuickItem *part, const QQuickWindow *window, const QString &what)
{
    const QRectF box = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
    const QRectF area(0, 0, window->width(), window->height());
    if (box.isEmpty() || !box.intersects(area) || wholeIn(box, area))
        return {};
    return QStringLiteral("%1 %2 at %3,%4 %5x%6 reaches past the %7x%8 window")
        .arg(what, describeItem(part))
        .arg(qRound(box.x()))
        .arg(qRound(box.y()))
        .arg(qRound(box.width()))
        .arg(qRound(box.height()))
        .arg(window->width())
        .arg(window->height());
}

// A shown text whose letters reach past the window's left or right edge, or
// past that of a clipping parent, while some of them are in view (a text
// slid wholly out is hidden, not cut) and what holds it is all in view (a
// card at the clipped edge of a row, or a marquee's ribbon running through
// its window, is cut with what holds it); empty when it is whole.
inline QString textOutside(const QQuickItem *text, const QQuickWindow *window)
{
    const QString shown = text->property("text").toString().trimmed();
    if (shown.isEmpty())
        return {};
    const QRectF drawn = drawnTextBox(text);
    if (drawn.width() < 1 || drawn.height() < 1)
        return {};
    const QRectF region = visibleRegionFor(text->parentItem(), window);
    if (!drawn.intersects(region))
        return {};
    const qreal slack = 2;
    if (drawn.left() >= region.left() - slack && drawn.right() <= region.right() + slack)
        return {};
    const QQuickItem *holder = text->parentItem();
    const QRectF held = holder ? holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height())) : QRectF();
    if (held.width() >= 1 && (held.left() < region.left() - slack || held.right() > region.right() + slack))
        return {};
    const bool pastWindow = (region.left() <= slack && drawn.left() < -slack)
                            || (region.right() >= window->width() - slack && drawn.right() > window->width() + slack);
    return QStringLiteral("text \"%1\" (%2) drawn at x %3 to %4 reaches past %5")
        .arg(shown.left(32), describeItem(text))
        .arg(qRound(drawn.left()))
        .arg(qRound(drawn.right()))
        .arg(pastWindow ? QStringLiteral("the %1 px window's edge").arg(window->width())
                        : QStringLiteral("its clipping parent's edge at x %1 to %2")
                              .arg(qRound(region.left()))
                              .arg(qRound(region.right())));
}

// Why a text of a script that joins its letters (Arabic) draws them apart:
// a part of it set in a fixed-pitch face, the one a font engine may fall
// back to for a weight the proportional face lacks, gives every letter a
// cell of its own. Empty when it does not.
inline QString tornLetters(const QQuickItem *text)
{
    const QString shown = text->property("text").toString();
    if (!joinsLetters(shown))
        return {};
    const QFont font = text->property("font").value<QFont>();
    if (QFontDatabase::isFixedPitch(font.family()))
        return {};
    QTextLayout layout(shown, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        const QRawFont face = run.rawFont();
        if (run.glyphIndexes().size() > 1 && QFontDatabase::isFixedPitch(face.familyName(), face.styleName()))
            return QStringLiteral("\"%1\" at weight %2 drawn letter by letter in the fixed-pitch %3 %4")
                .arg(shown.left(32))
                .arg(font.weight())
                .arg(face.familyName(), face.styleName());
    }
    return {};
}

// Whether a flickable's content moves sideways (a row of cards), not only
// up and down (a page).
inline bool scrollsSideways(const QQuickItem *flickable)
{
    return flickable->property("contentWidth").toReal() > flickable->width() + 1;
}

// Walks the shown items once: the cut texts, those drawn letter by letter,
// and the floating parts and texts past the window's edge or a clipping
// parent's (a part in a flickable's content scrolls with it: partly out of
// view is not past the edge; a text is cut sideways only where its content
// does not scroll sideways).
inline void collectViewFaults(QQuickItem *item, const QQuickWindow *window, QStringList &cut, QStringList &outside,
                              QStringList &torn, bool scrolled = false, bool sideways = false)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if (item->inherits("QQuickText")) {
        textFaults(item, window, cut);
        const QString fault = tornLetters(item);
        if (!fault.isEmpty())
            torn << fault;
        if (!sideways) {
            const QString past = textOutside(item, window);
            if (!past.isEmpty())
                outside << past;
        }
    }
    if (!scrolled && isFloatingPart(item)) {
        const QString fault = partOutside(item, window, QStringLiteral("part"));
        if (!fault.isEmpty())
            outside << fault;
    }
    const bool flickable = item->inherits("QQuickFlickable");
    const bool inContent = scrolled || flickable;
    const bool movesSideways = sideways || (flickable && scrollsSideways(item));
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectViewFaults(child, window, cut, outside, torn, inContent, movesSideways);
}

// The open popups (menus, dialogs of Qt Quick Controls) past the window's edge.
inline void collectPopupsOutside(QQuickWindow *window, QStringList &outside)
{
    const QList<QObject *> objects = window->findChildren<QObject *>();
    for (QObject *popup : objects) {
        if (!popup->inherits("QQuickPopup") || !popup->property("visible").toBool())
            continue;
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *frame = content ? content->parentItem() : nullptr;
        if (!frame || !frame->isVisible())
            continue;
        const QString fault = partOutside(frame, window, QStringLiteral("popup"));
        if (!fault.isEmpty())
            outside << fault;
    }
}

// The scene boxes of the shown items whose name starts with one of
// `prefixes`, below `root`; a name met twice is left out (its place is not
// one item's).
inline QHash<QString, QRectF> namedPlaces(QQuickItem *root, const QStringList &prefixes)
{
    QHash<QString, QRectF> places;
    QStringList twice;
    const auto walk = [&](auto &&self, QQuickItem *item) -> void {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const QString name = item->objectName();
        if (!name.isEmpty()) {
            for (const QString &prefix : prefixes) {
                if (!name.startsWith(prefix))
                    continue;
                if (places.contains(name))
                    twice << name;
                places.insert(name, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
                break;
            }
        }
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    walk(walk, root);
    for (const QString &name : std::as_const(twice))
        places.remove(name);
    return places;
}

// The items whose right-to-left place is not the mirror of their
// left-to-right place in a window `width` wide, within `slack` pixels;
// items whose size differs between the two (a text's width differs by
// language) are left out.
inline QStringList unmirroredPlaces(const QHash<QString, QRectF> &leftToRight, const QHash<QString, QRectF> &rightToLeft,
                                    qreal width, qreal slack = 6)
{
    QStringList faults;
    for (auto it = leftToRight.cbegin(); it != leftToRight.cend(); ++it) {
        const auto mirrored = rightToLeft.constFind(it.key());
        if (mirrored == rightToLeft.cend())
            continue;
        const QRectF ltr = it.value();
        const QRectF rtl = mirrored.value();
        if (std::abs(ltr.width() - rtl.width()) > 2 || std::abs(ltr.height() - rtl.height()) > 2)
            continue;
        const qreal expected = width - ltr.right();
        if (std::abs(rtl.left() - expected) > slack || std::abs(rtl.top() - ltr.top()) > slack)
            faults << QStringLiteral("%1 at x %2 y %3, its mirror at x %4 y %5")
                          .arg(it.key())
                          .arg(qRound(rtl.left()))
                          .arg(qRound(rtl.top()))
                          .arg(qRound(expected))
                          .arg(qRound(ltr.top()));
    }
    faults.sort();
    return faults;
}

// An item's place as right-to-left mirrors it: its box in its frame (the
// parent it is laid out in; a list's or a flickable's view for an item of
// its content, which scrolls), the frame's size, the sizes of its siblings
// in order (a sibling's text of another width moves it), the glyph an
// arrow or chevron draws, and whether the item follows the window's
// direction (a part kept left to right on purpose does not).
struct MirrorPlace {
    QRectF box;
    QSizeF frame;
    QString siblings;
    QString glyph;
    bool follows = true;
    // The names above it and its own or its type, as the findings print it.
    QString shown;
    // A text's drawn box in its frame, or a row's box (empty for another
    // item): the letters as they stand, whatever the item's own width.
    QRectF letters;
};

inline bool isDirectionalGlyph(const QString &glyph)
{
    static const QRegularExpression direction(QStringLiteral("(chevron|arrow|navigate)_?(left|right|back|forward|before|next)"));
    return direction.match(glyph).hasMatch();
}

// Whether the item or a parent near it turns (a glyph drawn turned points
// up or down: right to left does not swap it).
inline bool turned(const QQuickItem *item)
{
    for (int depth = 0; item && depth < 4; ++depth, item = item->parentItem()) {
        if (std::fmod(std::abs(item->rotation()), 360.0) > 0.5)
            return true;
    }
    return false;
}

// Whether the item's layout mirrors in a right-to-left window (its
// LayoutMirroring in effect); false where that cannot be read.
inline bool layoutMirrored(QQuickItem *item)
{
    QQmlContext *context = qmlContext(item);
    if (!context)
        return false;
    const QQmlProperty mirroring(item, QStringLiteral("LayoutMirroring.enabled"), context);
    return mirroring.isValid() && mirroring.read().toBool();
}

// The frame an item is laid out in: its parent, or the view of the
// flickable whose content the parent is.
inline QQuickItem *mirrorFrameOf(QQuickItem *item)
{
    QQuickItem *parent = item->parentItem();
    if (!parent)
        return nullptr;
    QQuickItem *above = parent->parentItem();
    if (above && above->inherits("QQuickFlickable") && above->property("contentItem").value<QQuickItem *>() == parent)
        return above;
    return parent;
}

// Whether `item` follows another shown part in the row or flow it is laid
// out in.
inline bool laterInPositioner(const QQuickItem *item)
{
    const QQuickItem *parent = item->parentItem();
    if (!parent || !(parent->inherits("QQuickRow") || parent->inherits("QQuickFlow")))
        return false;
    for (const QQuickItem *child : parent->childItems()) {
        if (child->isVisible() && child->width() > 0)
            return child != item;
    }
    return false;
}

// The places of the shown items a viewer sees, by their path: a named
// item by the names above it, an unnamed arrow or chevron by its place in
// the tree. A path met twice is left out.
inline QHash<QString, MirrorPlace> mirrorPlaces(QQuickWindow *window)
{
    QHash<QString, MirrorPlace> places;
    QSet<QString> twice;
    const auto sizes = [](QQuickItem *parent) {
        QStringList out;
        for (QQuickItem *child : parent->childItems()) {
            if (child->isVisible())
                out << QStringLiteral("%1x%2").arg(qRound(child->width())).arg(qRound(child->height()));
        }
        return out.join(u',');
    };
    // `glyphAbove`: the glyph a control above draws (its own icon's glyph
    // item is the same arrow, found once).
    const auto walk = [&](auto &&self, QQuickItem *item, const QString &names, const QString &tree,
                          const QString &glyphAbove) -> void {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const QString name = item->objectName();
        const QString glyph = item->property("icon").typeId() == QMetaType::QString ? item->property("icon").toString() : QString();
        const bool directional = isDirectionalGlyph(glyph) && !turned(item) && glyph != glyphAbove;
        QString key;
        if (!name.isEmpty())
            key = names.isEmpty() ? name : names + u'/' + name;
        else if (directional)
            key = tree;
        // A text or a row, named or not, by its place in the tree: its width
        // differs by language, its place does not. Its frame is the first
        // part above that is not a column (whose parts all stand at its
        // start, so where the column stands counts too).
        const bool text = item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty();
        const bool flexible = text || item->inherits("QQuickRow");
        if (flexible && key.isEmpty())
            key = tree;
        QQuickItem *frame = key.isEmpty() ? nullptr : mirrorFrameOf(item);
        while (flexible && frame && frame->inherits("QQuickColumn"))
            frame = mirrorFrameOf(frame);
        // A later part of a row or a flow stands where the parts before it
        // end, and their widths differ by language: the row is judged by its
        // first part's start, a later part in its own box (where its letters
        // stand in it).
        if (flexible && frame && frame == item->parentItem() && laterInPositioner(item))
            frame = item;
        if (frame && !seenPartOf(item, window).isEmpty()) {
            if (places.contains(key))
                twice.insert(key);
            const QString shown = name.isEmpty() ? names + u'/' + QString::fromLatin1(item->metaObject()->className()) : key;
            places.insert(key, {frame->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height())),
                                QSizeF(frame->width(), frame->height()), sizes(item->parentItem()),
                                directional ? glyph : QString(),
                                // A text or row in a part kept left to right (its parent's
                                // layout does not mirror) stays where it is.
                                layoutMirrored(item) && (!flexible || layoutMirrored(item->parentItem())),
                                text ? QStringLiteral("%1 \"%2\"").arg(shown, item->property("text").toString().left(24)) : shown,
                                text       ? frame->mapRectFromScene(drawnTextBox(item))
                                : flexible ? frame->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()))
                                           : QRectF()});
        }
        const QString below = name.isEmpty() ? names : (names.isEmpty() ? name : names + u'/' + name);
        const QList<QQuickItem *> children = item->childItems();
        for (int i = 0; i < children.size(); ++i)
            self(self, children.at(i), below, tree + u'/' + QString::number(i), glyph.isEmpty() ? glyphAbove : glyph);
    };
    walk(walk, window->contentItem(), QString(), QString(), QString());
    for (const QString &key : std::as_const(twice))
        places.remove(key);
    return places;
}

// Why a text's letters (or a row's parts) in right to left do not stand
// where those of left to right mirror to; empty when they do. The letters' widths differ by
// language, so their edges are what mirrors: the gap before them from the
// start of the frame (a text laid from the start), or the gap after them to
// its end (one laid from the end), or both gaps alike (a centred text). A
// text whose frame differs between the two, or that its letters fill, says
// nothing.
inline QString unmirroredLetters(const MirrorPlace &ltr, const MirrorPlace &rtl, qreal slack)
{
    const auto near = [slack](qreal a, qreal b) { return std::abs(a - b) <= slack; };
    if (!near(ltr.frame.width(), rtl.frame.width()) || ltr.frame.width() < 1)
        return {};
    const qreal width = ltr.frame.width();
    const qreal ltrStart = ltr.letters.left();
    const qreal ltrEnd = width - ltr.letters.right();
    const qreal rtlStart = width - rtl.letters.right();
    const qreal rtlEnd = rtl.letters.left();
    // Letters that fill the frame in either direction stand nowhere else.
    if (ltrStart + ltrEnd <= 2 * slack || rtlStart + rtlEnd <= 2 * slack)
        return {};
    if (near(ltrStart, rtlStart) || near(ltrEnd, rtlEnd) || (near(ltrStart, ltrEnd) && near(rtlStart, rtlEnd)))
        return {};
    return QStringLiteral("%1 at x %2 of its %3 px frame, %4 px from its start edge (%5 px in left to right)")
        .arg(ltr.shown)
        .arg(qRound(rtl.letters.left()))
        .arg(qRound(width))
        .arg(qRound(rtlStart))
        .arg(qRound(ltrStart));
}

// The items whose right-to-left place is not the mirror of their
// left-to-right place in their frame within `slack` pixels, and the arrows
// and chevrons that point the same way in both. An item whose size, frame
// or siblings differ between the two (a text of another length) is left
// out, as is one as wide as its frame or kept left to right.
inline QStringList unmirroredItems(const QHash<QString, MirrorPlace> &leftToRight,
                                   const QHash<QString, MirrorPlace> &rightToLeft, qreal slack = 4)
{
    QStringList faults;
    const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 2; };
    for (auto it = leftToRight.cbegin(); it != leftToRight.cend(); ++it) {
        const auto mirrored = rightToLeft.constFind(it.key());
        if (mirrored == rightToLeft.cend() || !mirrored->follows)
            continue;
        const MirrorPlace &ltr = it.value();
        const MirrorPlace &rtl = mirrored.value();
        if (!ltr.letters.isEmpty() && !rtl.letters.isEmpty()) {
            const QString fault = unmirroredLetters(ltr, rtl, slack);
            if (!fault.isEmpty())
                faults << fault;
            continue;
        }
        if (!ltr.glyph.isEmpty() && ltr.glyph == rtl.glyph)
            faults << QStringLiteral("%1 draws \"%2\" in both directions").arg(ltr.shown, ltr.glyph);
        if (!near(ltr.box.width(), rtl.box.width()) || !near(ltr.box.height(), rtl.box.height())
            || !near(ltr.frame.width(), rtl.frame.width()) || !near(ltr.frame.height(), rtl.frame.height())
            || ltr.siblings != rtl.siblings || ltr.box.width() >= ltr.frame.width() - 2)
            continue;
        const qreal expected = ltr.frame.width() - ltr.box.right();
        if (std::abs(rtl.box.left() - expected) > slack || std::abs(rtl.box.top() - ltr.box.top()) > slack)
            faults << QStringLiteral("%1 at x %2 y %3 of its %4 px frame, its mirror at x %5 y %6")
                          .arg(ltr.shown)
                          .arg(qRound(rtl.box.left()))
                          .arg(qRound(rtl.box.top()))
                          .arg(qRound(ltr.frame.width()))
                          .arg(qRound(expected))
                          .arg(qRound(ltr.box.top()));
    }
    faults.sort();
    return faults;
}

} // namespace tarvo::test
