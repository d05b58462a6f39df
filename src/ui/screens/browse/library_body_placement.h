#pragma once

// Where the library page's body puts focus, by the layout it shows: the
// card the first focus and the quick return land on, whether a card index
// can be scrolled to, and the card a section of the sectioned grid is
// entered at. The body asks for a move and carries it out on its view in
// one place (`carryOut` of LibraryBody.qml).

#include "ui/screens/browse/library_browse_screen_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// What the body does with one of its views: nothing unless `act`; else the
// card it makes current (none for -1), after scrolling that card to the
// view's start when `scroll`, and whether the view takes the focus.
class LibraryBodyMove {
    Q_GADGET
    QML_VALUE_TYPE(libraryBodyMove)
    Q_PROPERTY(bool act MEMBER act)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(bool scroll MEMBER scroll)
    Q_PROPERTY(bool focus MEMBER focus)

public:
    bool act = false;
    int index = -1;
    bool scroll = false;
    bool focus = false;
    bool operator==(const LibraryBodyMove &) const = default;
};

class LibraryBodyPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Scrolling to a card gives its view the focus on TV only.
    Q_PROPERTY(bool tv MEMBER m_tv NOTIFY tvChanged FINAL)

public:
    using Layout = LibraryBrowseScreenModel::Layout;
    enum class Request {
        FirstFocus,    // the body takes the focus
        ReturnToStart, // the quick return
        ShowIndex,     // a card index is shown (the letter bar, a return to the page)
    };
    Q_ENUM(Request)

    using QObject::QObject;

    // The move for `request` on the view of `layout` with `count` cards whose
    // current card is `currentIndex`; `index` is the card ShowIndex shows.
    static LibraryBodyMove move(Request request, Layout layout, int count, int currentIndex, int index, bool tv);
    // The move that enters section `section` (of `sections`) at `position`
    // among its `count` cards: that card, focused.
    static LibraryBodyMove sectionMove(int section, int sections, int position, int count);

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

    Q_INVOKABLE tarvo::LibraryBodyMove moveFor(tarvo::LibraryBodyPlacement::Request request,
                                               tarvo::LibraryBrowseScreenModel::Layout layout, int count,
                                               int currentIndex, int index = -1) const
    {
        return move(request, layout, count, currentIndex, index, m_tv);
    }
    Q_INVOKABLE tarvo::LibraryBodyMove sectionMoveFor(int section, int sections, int position, int count) const
    {
        return sectionMove(section, sections, position, count);
    }

signals:
    void tvChanged();

private:
    bool m_tv = false;
};

} // namespace tarvo
