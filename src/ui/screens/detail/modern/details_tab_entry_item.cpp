/*
 * Draws a tab's label and passes its taps and keys on to QML. Changes to the look meet in
 * lookMoved(), which measures the width again, signals and asks for a redraw. Until the component
 * is complete, the width and the accessibility data are left alone; componentComplete() then sets
 * both once from the final properties.
 */
#include "ui/screens/detail/modern/details_tab_entry_item.h"

#include "ui/components/drawn/drawn_text.h"

#include <QKeyEvent>

#include <cmath>

namespace tarvo {

DetailsTabEntryItem::DetailsTabEntryItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    takeInput({.focusOnTab = true, .hover = true, .buttons = Qt::LeftButton, .handCursor = true});
}

void DetailsTabEntryItem::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    if (isComponentComplete()) {
        updateAccessibility();
        updateWidth();
    }
    emit textChanged();
    requestRedraw();
}

void DetailsTabEntryItem::setTabIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit tabIndexChanged();
}

void DetailsTabEntryItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (isComponentComplete())
        updateAccessibility();
    lookMoved();
}

void DetailsTabEntryItem::setKeyHandler(const QJSValue &handler)
{
    // There is no equality check here, so every assignment signals, even of the same function.
    m_keyHandler = handler;
    emit keyHandlerChanged();
}

void DetailsTabEntryItem::lookMoved()
{
    if (isComponentComplete())
        updateWidth();
    emit lookChanged();
    requestRedraw();
}

QFont DetailsTabEntryItem::font() const
{
    QFont font;
    // The size is cut to whole pixels, 13.9 to 13, and kept at 1 or more because QFont does not
    // accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(m_fontSize)));
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

// As wide as the label's advance in its font, as a QML text measures it,
// and the room on either side: a selected entry is wider by its bolder label.
void DetailsTabEntryItem::updateWidth()
{
    const qreal advance = drawn_text::advance(m_text, font());
    setImplicitWidth(advance + 2 * m_padding);
}

void DetailsTabEntryItem::componentComplete()
{
    DrawnItem::componentComplete();
    updateWidth();
    updateAccessibility();
}

void DetailsTabEntryItem::updateAccessibility()
{
    Accessibility accessibility;
    accessibility.role = QAccessible::PageTab;
    accessibility.name = m_text;
    accessibility.selected = m_selected;
    setAccessibility(accessibility);
}

void DetailsTabEntryItem::pointerTap()
{
    forceActiveFocus(Qt::MouseFocusReason);
    emit tapped();
}

void DetailsTabEntryItem::keyPressEvent(QKeyEvent *event)
{
    // The result decides whether the event is accepted; a key left unaccepted travels on to the
    // parent item.
    event->setAccepted(handKeyToQml(m_keyHandler, event, false, {QJSValue(m_index)}));
}

void DetailsTabEntryItem::drawImages(QList<DrawnImage> &images)
{
    if (m_text.isEmpty() || !(width() > 0))
        return;
    const qreal dpr = devicePixelRatio();
    const QFont font = this->font();
    const qreal advance = drawn_text::advance(m_text, font);
    // The label gets its rounded-up advance and one spare pixel, but no more than the entry: an
    // advance of 40.3 gives 42 in an entry 70 wide, and 30 in one 30 wide.
    const qreal room = std::max<qreal>(1, std::min(width(), std::ceil(advance) + 1));
    drawn_text::Style style;
    style.color = m_selected ? m_selectedColor : m_color;
    style.alignment = Qt::AlignHCenter;
    const drawn_text::Drawn drawn = drawn_text::drawnBlock({m_text, font, 1, room, 1}, style, dpr);
    if (drawn.image.isNull())
        return;
    // The image is measured in device pixels, so dividing by the ratio gives item units.
    const qreal w = drawn.image.width() / dpr;
    const qreal h = drawn.image.height() / dpr;
    // Centred on whole pixels, as an anchored text is.
    const auto onPixels = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    // At a ratio of 1.5, an offset of 10.4 is 15.6 device pixels, rounded to 16 and so placed at
    // about 10.67.
    images.append({drawn.image, QRectF(onPixels((width() - w) / 2), onPixels((height() - h) / 2), w, h)});
}

} // namespace tarvo
