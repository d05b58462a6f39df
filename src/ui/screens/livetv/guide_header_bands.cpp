/*
 * Works out where Up and Down lead between the bands of the guide header and puts the active focus
 * there. The two move tables depend on the band and the mini flag alone; the QML calls add the
 * current flag and return target and fallback as a map. focusScope() makes the move but does not
 * record the band: entered() does that, and upFromGrid() reads it.
 */
#include "ui/screens/livetv/guide_header_bands.h"

#include <QQuickItem>

namespace tarvo {

namespace {

using Band = GuideHeaderBands::Band;

bool canTakeFocus(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled() && item->activeFocusOnTab();
}

// The first control below the item, in child order; a control's own
// children are its parts, not further controls.
QQuickItem *firstControl(QQuickItem *item)
{
    // The search goes depth first, so a control nested in the first child comes before the second
    // child itself. A hidden or disabled item is skipped with everything below it.
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (child->activeFocusOnTab())
            return child;
        if (QQuickItem *inner = firstControl(child))
            return inner;
    }
    return nullptr;
}

// The control focus last had inside the scope, while it can still take it.
QQuickItem *rememberedControl(QQuickItem *scope)
{
    // A scope may hold another scope as its focus item, so the chain is followed down to the
    // innermost one; one hidden or disabled link gives up the whole memory.
    QQuickItem *item = scope->scopedFocusItem();
    QQuickItem *deepest = nullptr;
    while (item) {
        if (!item->isVisible() || !item->isEnabled())
            return nullptr;
        deepest = item;
        item = item->isFocusScope() ? item->scopedFocusItem() : nullptr;
    }
    return deepest && canTakeFocus(deepest) ? deepest : nullptr;
}

bool enter(QQuickItem *scope)
{
    if (!scope || !scope->isVisible() || !scope->isEnabled())
        return false;
    // Focus is forced on the scope, not on the control found: the scope passes it down to the item
    // it remembers.
    if (rememberedControl(scope)) {
        scope->forceActiveFocus(Qt::OtherFocusReason);
        return true;
    }
    if (QQuickItem *first = firstControl(scope)) {
        first->forceActiveFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

} // namespace

GuideHeaderBands::GuideHeaderBands(QObject *parent) : QObject(parent) {}

GuideHeaderBands::Move GuideHeaderBands::above(Band from, bool mini)
{
    switch (from) {
    case Band::Top:
        return {};
    case Band::Type:
        return {Band::Top, Band::None};
    case Band::Hero:
        return {Band::Type, Band::None};
    case Band::Search:
        return {mini ? Band::Top : Band::Hero, Band::Type};
    case Band::Facet:
        return {Band::Search, Band::None};
    case Band::None:
        break;
    }
    return {};
}

GuideHeaderBands::Move GuideHeaderBands::below(Band from, bool mini)
{
    switch (from) {
    case Band::Top:
        return {mini ? Band::Search : Band::Type, Band::None};
    case Band::Type:
        return {Band::Hero, Band::Search};
    case Band::Hero:
        return {Band::Search, Band::None};
    case Band::Search:
        return {Band::Facet, Band::None};
    case Band::Facet: // the grid's first row
    case Band::None:
        break;
    }
    return {};
}

QVariantMap GuideHeaderBands::toMap(Move move)
{
    return {{QStringLiteral("target"), int(move.target)}, {QStringLiteral("fallback"), int(move.fallback)}};
}

QVariantMap GuideHeaderBands::up(Band from) const { return toMap(above(from, m_mini)); }
QVariantMap GuideHeaderBands::down(Band from) const { return toMap(below(from, m_mini)); }
QVariantMap GuideHeaderBands::upFromGrid() const { return toMap(fromGrid()); }

void GuideHeaderBands::entered(Band band)
{
    // None never overwrites a band, so once m_last is set the way up from the grid keeps a target.
    if (band == Band::None || band == m_last)
        return;
    m_last = band;
    emit changed();
}

bool GuideHeaderBands::focusScope(QQuickItem *scope, QQuickItem *fallback)
{
    if (enter(scope))
        return true;
    return fallback && fallback != scope && enter(fallback);
}

void GuideHeaderBands::setMiniPlayerGuide(bool mini)
{
    if (mini == m_mini)
        return;
    m_mini = mini;
    emit changed();
}

} // namespace tarvo
