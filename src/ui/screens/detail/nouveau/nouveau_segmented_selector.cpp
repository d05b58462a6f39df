/*
 * Turns keys, taps and arriving focus into requests to the strip that owns the segment, and draws
 * the label. Neither a step nor a choice alters the segment's own index or selected flag: it emits
 * stepRequested or chosen, and the owner moves the focus or sets the properties in reply. A step
 * that moves the focus therefore ends as chosen on the neighbour, by way of itemChange(). Label
 * and font changes pass through measure(), whose result the owner can size the segment by.
 */
#include "ui/screens/detail/nouveau/nouveau_segmented_selector.h"

#include "ui/components/drawn/drawn_text.h"
#include "util/focus/dpad_keys.h"

#include <QKeyEvent>

#include <algorithm>

namespace tarvo {

NouveauSegmentItem::NouveauSegmentItem(QQuickItem *parent)
    : NouveauVerticalActionsItem(parent)
{
    setFlag(ItemHasContents);
    // Reached by the selector's requests only.
    takeInput({.focusOnTab = false});
}

NouveauSegmentItem::~NouveauSegmentItem() = default;

void NouveauSegmentItem::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    // Measured before labelChanged goes out, so its handlers already read the new labelWidth.
    measure();
    updateAccessibility();
    emit labelChanged();
}

void NouveauSegmentItem::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit placeChanged();
}

void NouveauSegmentItem::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit placeChanged();
}

void NouveauSegmentItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateAccessibility();
    emit selectedChanged();
}

void NouveauSegmentItem::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    measure();
    requestRedraw();
    emit lookChanged();
}

void NouveauSegmentItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    requestRedraw();
    emit lookChanged();
}

void NouveauSegmentItem::setLeadingWidth(double width)
{
    width = std::max(0.0, width);
    // qFuzzyCompare() is relative and finds nothing close to 0, so both sides are shifted by 1.
    if (qFuzzyCompare(width + 1, m_leadingWidth + 1))
        return;
    m_leadingWidth = width;
    requestRedraw();
    emit placeChanged();
}

void NouveauSegmentItem::measure()
{
    const double width = m_label.isEmpty() ? 0 : drawn_text::advance(m_label, m_font);
    if (qFuzzyCompare(width + 1, m_labelWidth + 1))
        return;
    m_labelWidth = width;
    requestRedraw();
    emit labelWidthChanged();
}

void NouveauSegmentItem::keyPressEvent(QKeyEvent *event)
{
    const std::optional<DpadKeyInput> input = DpadKeyInput::from(event);
    if (input && input->isDownOrRepeat()) {
        // Up and Down end here even when the action declines: the event is then ignored and can
        // travel on to the parent items.
        if (const std::optional<bool> moved = callVerticalAction(input->key)) {
            event->setAccepted(*moved);
            return;
        }
        const bool left = DpadKeys::isLeftKey(input->key);
        if (left || DpadKeys::isRightKey(input->key)) {
            // Right to left the first segment lies on the right.
            const bool backward = left != layoutMirrored();
            // Left goes backward when not mirrored (true != false), Right when mirrored (false !=
            // true).
            if (backward) {
                if (m_index > 0) {
                    emit stepRequested(-1);
                    event->accept();
                } else {
                    event->setAccepted(!m_releaseLeftEdge);
                }
            } else {
                // With 3 segments, index 1 still steps (2 < 3) and index 2 does not.
                if (m_index + 1 < m_count)
                    emit stepRequested(1);
                event->accept(); // the last segment keeps the focus
            }
            return;
        }
    }
    event->setAccepted(pressByKey(event));
}

void NouveauSegmentItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    NouveauVerticalActionsItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged) {
        updateAccessibility();
        // Moving the focus along the strip selects each segment it reaches.
        if (value.boolValue && !m_selected)
            emit chosen();
    }
}

void NouveauSegmentItem::pointerTap()
{
    forceActiveFocus(Qt::MouseFocusReason);
    // When the tap brought the focus, itemChange() has already emitted chosen, and an owner that
    // set selected in reply stops a second one here. A segment that held the focus before gets no
    // focus change, so its tap depends on this emit.
    if (!m_selected)
        emit chosen();
}

void NouveauSegmentItem::drawImages(QList<DrawnImage> &images)
{
    if (m_label.isEmpty() || width() <= 0)
        return;
    drawn_text::Style style;
    style.color = m_color;
    style.alignment = Qt::AlignHCenter;
    // Padding of 14 on both sides plus the leading room: a width of 120 with 20 leading leaves 72
    // for the label, drawn from x 34 to 106.
    const double room = std::max(0.0, width() - 28 - m_leadingWidth);
    const drawn_text::Drawn drawn = drawn_text::drawnBlock({m_label, m_font, 1, room, 1}, style, devicePixelRatio());
    if (!drawn.image.isNull())
        images.append({drawn.image, QRectF(14 + m_leadingWidth, (height() - drawn.lines.height()) / 2, room,
                                           drawn.lines.height())});
}

void NouveauSegmentItem::updateAccessibility()
{
    Accessibility a;
    a.role = QAccessible::Button;
    a.name = m_label;
    a.selected = m_selected;
    a.checkable = true;
    a.checked = m_selected;
    setAccessibility(a);
}

} // namespace tarvo
