/*
 * Stores a changed theme value, emits lookChanged and then calls themeMoved, passing true for the
 * accent colour alone; setting the value already held does neither, so repeated assignments cost
 * nothing.
 */
#include "ui/screens/detail/parts/detail_themed_item.h"

namespace tarvo {

void DetailThemedItem::setNeon(bool neon)
{
    if (neon == m_neon)
        return;
    m_neon = neon;
    emit lookChanged();
    themeMoved(false);
}

void DetailThemedItem::setAccentColor(const QColor &color)
{
    if (color == m_accent)
        return;
    m_accent = color;
    emit lookChanged();
    themeMoved(true);
}

void DetailThemedItem::setFocusBorderColor(const QColor &color)
{
    if (color == m_focusBorder)
        return;
    m_focusBorder = color;
    emit lookChanged();
    themeMoved(false);
}

} // namespace tarvo
