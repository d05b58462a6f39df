#pragma once

// Where the library page's body puts focus, by the layout it shows: the
// card the first focus and the quick return land on, whether a card index
// can be scrolled to, and the card a section of the sectioned grid is
// entered at. The body asks, and carries out the answer on its views.

#include "ui/screens/browse/library_browse_screen_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class LibraryBodyPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using Layout = LibraryBrowseScreenModel::Layout;

    using QObject::QObject;

    // The first focus: the card the view's current index moves to (the
    // first card), or -1 when it keeps its own (a grid that has one, the
    // retry button, a view without cards).
    static int firstFocusIndex(Layout layout, int count, int currentIndex);
    // The quick return reaches the first card of a view with cards.
    static bool returnsToStart(Layout layout, int count);
    // A card index can be scrolled to (the grids and the song list; the
    // rows and sections scroll by their own rows).
    static bool showsIndex(Layout layout);
    // The card of section `section` (of `sections`) entered for `position`
    // among its `count` cards; -1 for a section that does not exist.
    static int sectionCard(int section, int sections, int position, int count);

    Q_INVOKABLE int firstFocusIndexFor(tarvo::LibraryBrowseScreenModel::Layout layout, int count, int currentIndex) const
    {
        return firstFocusIndex(layout, count, currentIndex);
    }
    Q_INVOKABLE bool returnsToStartFor(tarvo::LibraryBrowseScreenModel::Layout layout, int count) const
    {
        return returnsToStart(layout, count);
    }
    Q_INVOKABLE bool showsIndexFor(tarvo::LibraryBrowseScreenModel::Layout layout) const { return showsIndex(layout); }
    Q_INVOKABLE int sectionCardFor(int section, int sections, int position, int count) const
    {
        return sectionCard(section, sections, position, count);
    }
};

} // namespace tarvo
