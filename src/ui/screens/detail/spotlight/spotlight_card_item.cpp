/*
 * Turns focus, hover and text changes into the card's state. Focus and hover meet in
 * updateActive(), which signals just when their combined result flips; text and width changes lead
 * to refit(), which subclasses fill in.
 */
#include "ui/screens/detail/spotlight/spotlight_card_item.h"

#include <QAccessible>

namespace tarvo {

SpotlightCardItem::SpotlightCardItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    takeInput({.focusOnTab = true, .hover = true, .buttons = Qt::LeftButton, .handCursor = true});
    connect(this, &QQuickItem::activeFocusChanged, this, &SpotlightCardItem::updateActive);
}

void SpotlightCardItem::setText(QString &field, const QString &value)
{
    if (value == field)
        return;
    field = value;
    refit();
    if (isComponentComplete())
        updateAccessibility();
    emit textsChanged();
    requestRedraw();
}

void SpotlightCardItem::updateActive()
{
    const bool active = hasActiveFocus() || m_hover.counts(hovered());
    if (active == m_active)
        return;
    // Stored before the signal, so handlers read the new state. Hover ending while focus stays
    // never gets here.
    m_active = active;
    emit activeChanged();
    activeMoved();
}

void SpotlightCardItem::hoverChanged()
{
    // Before the card is complete it has no engine to ask for the input's
    // tracker: every hover counts until then.
    if (!hovered() || isComponentComplete())
        m_hover.update(this, hovered(), [this] { hoverChanged(); });
    updateActive();
}

void SpotlightCardItem::componentComplete()
{
    DrawnItem::componentComplete();
    refit();
    updateAccessibility();
}

void SpotlightCardItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // A change of height alone does not lay the texts out again.
    if (newGeometry.width() != oldGeometry.width())
        refit();
}

void SpotlightCardItem::setButtonAccessibility(const QString &name)
{
    setAccessibility({.role = QAccessible::Button, .name = name});
    // This can run again for a new name; the flag keeps a single connection, as a second would
    // make one press tap twice. It is set only once the attached object exists, so later calls can
    // still connect.
    if (!m_pressConnected && accessibilityWanted()) {
        if (QObject *attached = accessibleAttached(this, true)) {
            m_pressConnected = true;
            connect(attached, SIGNAL(pressAction()), this, SLOT(accessiblePress()));
        }
    }
}

} // namespace tarvo
