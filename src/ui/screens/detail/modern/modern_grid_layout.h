#pragma once

// The card grids of the modern layout's tab bodies as their QML asks them
// (its page's `grids`): the season grid, the media grid and the item grid at
// an available width, in the page's frame (landscape or not, the TV, card
// focus expansion, the desktop scale), and the item grid's card shape. The
// page sets the frame on each rebuild.

#include "ui/screens/detail/modern/modern_grids.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ModernGridLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ModernDetailPage")
    // The item grid's card shape (body kind "itemGrid"): square for an
    // artist's albums, 2:3 for a person's appearances.
    Q_PROPERTY(double itemGridAspect READ itemGridAspect NOTIFY itemGridAspectChanged FINAL)

public:
    explicit ModernGridLayout(QObject *parent);

    void setLandscape(bool landscape) { m_landscape = landscape; }
    void setFrame(bool landscape, bool focusExpansion, bool tv, double desktopScale);
    void setItemGridAspect(double aspect) { m_itemGridAspect = aspect; }
    void publish() { m_notifier.publish(); }

    // The season grid (body kind "seasonGrid"): its columns and card size.
    Q_INVOKABLE int seasonColumns(double width) const;
    Q_INVOKABLE int seasonCardWidth(double width) const;
    // The media grid (body kind "mediaGrid").
    Q_INVOKABLE int mediaGridColumns(double width) const { return mediaGrid(width).columns; }
    Q_INVOKABLE double mediaGridCardWidth(double width) const { return mediaGrid(width).cardWidth; }
    Q_INVOKABLE double mediaGridHorizontalGap(double width) const { return mediaGrid(width).horizontalGap; }
    Q_INVOKABLE double mediaGridVerticalGap(double width) const { return mediaGrid(width).verticalGap; }
    ModernGrid mediaGrid(double width) const
    {
        return modernMediaGrid(width, m_landscape, m_focusExpansion, m_tv, m_desktopScale);
    }
    // The item grid (body kind "itemGrid").
    double itemGridAspect() const { return m_itemGridAspect; }
    Q_INVOKABLE int itemGridColumns(double width) const { return itemGrid(width).columns; }
    Q_INVOKABLE double itemGridCardWidth(double width) const { return itemGrid(width).cardWidth; }
    Q_INVOKABLE double itemGridCellHeight(double width) const { return itemGrid(width).cardHeight; }
    Q_INVOKABLE double itemGridHorizontalGap(double width) const { return itemGrid(width).horizontalGap; }
    Q_INVOKABLE double itemGridVerticalGap(double width) const { return itemGrid(width).verticalGap; }
    ModernGrid itemGrid(double width) const { return modernItemGrid(width, m_itemGridAspect, m_focusExpansion, m_tv); }

signals:
    void itemGridAspectChanged();

private:
    PropertyNotifier m_notifier{this};
    bool m_landscape = true;
    bool m_focusExpansion = false;
    bool m_tv = false;
    double m_desktopScale = 1;
    double m_itemGridAspect = 2.0 / 3.0;
};

} // namespace tarvo
