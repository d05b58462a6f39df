/*
 * Answers a page's questions about its card grids at a given width. setFrame only stores the
 * frame, and each season query computes the grid anew from it, so the frame has to be set first.
 */
#include "ui/screens/detail/modern/modern_grid_layout.h"

#include "ui/screens/detail/modern/modern_season_grid.h"

namespace tarvo {

ModernGridLayout::ModernGridLayout(QObject *parent)
    : QObject(parent)
{
    m_notifier.start();
}

void ModernGridLayout::setFrame(bool landscape, bool focusExpansion, bool tv, double desktopScale)
{
    m_landscape = landscape;
    m_focusExpansion = focusExpansion;
    m_tv = tv;
    m_desktopScale = desktopScale;
}

int ModernGridLayout::seasonColumns(double width) const
{
    return modernSeasonGrid(width, m_landscape).columns;
}

int ModernGridLayout::seasonCardWidth(double width) const
{
    return modernSeasonGrid(width, m_landscape).cardWidth;
}

} // namespace tarvo
