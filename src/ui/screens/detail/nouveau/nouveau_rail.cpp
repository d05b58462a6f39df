/*
 * Remeasures a rail's cards for a new width, then announces the change.
 */
#include "ui/screens/detail/nouveau/nouveau_rail.h"

namespace tarvo {

void NouveauRail::setAvailableWidth(double width)
{
    if (qFuzzyCompare(width + 1, m_width + 1))
        return;
    m_width = width;
    remeasure();
    emit changed();
}

} // namespace tarvo
