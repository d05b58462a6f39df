/*
 * Decides which card a view of the library page makes current and whether it scrolls or takes the
 * focus. The functions are static and keep no state: move() picks the rule for the request, and
 * the result is carried out elsewhere.
 */
#include "ui/screens/browse/library_body_placement.h"

#include <algorithm>

namespace tarvo {

namespace {

bool hasCards(LibraryBodyPlacement::Layout layout)
{
    switch (layout) {
    case LibraryBodyPlacement::Layout::Vertical:
    case LibraryBodyPlacement::Layout::Horizontal:
    case LibraryBodyPlacement::Layout::Grouped:
    case LibraryBodyPlacement::Layout::Sections:
    case LibraryBodyPlacement::Layout::Songs: return true;
    case LibraryBodyPlacement::Layout::Loading:
    case LibraryBodyPlacement::Layout::Error:
    case LibraryBodyPlacement::Layout::Empty: break;
    }
    return false;
}

} // namespace

int LibraryBodyPlacement::firstFocusIndex(Layout layout, int count, int currentIndex)
{
    if (!hasCards(layout) || count <= 0)
        return -1;
    // The rows and sections start at their first row each time.
    if (layout == Layout::Grouped || layout == Layout::Sections)
        return 0;
    // A grid that already has a current card keeps it, which -1 tells the caller.
    return currentIndex < 0 ? 0 : -1;
}

bool LibraryBodyPlacement::returnsToStart(Layout layout, int count) { return hasCards(layout) && count > 0; }

bool LibraryBodyPlacement::showsIndex(Layout layout)
{
    return layout == Layout::Vertical || layout == Layout::Horizontal || layout == Layout::Songs;
}

LibraryBodyMove LibraryBodyPlacement::move(Request request, Layout layout, int count, int currentIndex, int index,
                                           bool tv)
{
    switch (request) {
    // Acts even with index -1: the view then takes the focus without changing its card.
    case Request::FirstFocus: return {.act = true, .index = firstFocusIndex(layout, count, currentIndex), .focus = true};
    case Request::ReturnToStart:
        if (!returnsToStart(layout, count))
            return {};
        return {.act = true, .index = 0, .focus = true};
    case Request::ShowIndex:
        if (!showsIndex(layout))
            return {};
        return {.act = true, .index = index, .scroll = true, .focus = tv};
    }
    return {};
}

LibraryBodyMove LibraryBodyPlacement::sectionMove(int section, int sections, int position, int count)
{
    return {.act = true, .index = sectionCard(section, sections, position, count), .focus = true};
}

int LibraryBodyPlacement::sectionCard(int section, int sections, int position, int count)
{
    if (section < 0 || section >= sections)
        return -1;
    // Position 9 in a section of 4 cards enters at card 3. An empty section gives 0, since the
    // lower bound is applied last.
    return std::max(0, std::min(position, count - 1));
}

} // namespace tarvo
