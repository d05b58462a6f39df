import QtQuick
import TarvoTV
import TarvoTV.Design

// One game's box-art card: the artwork (or the game's coloured tile with a
// controller) 1.34 times as high as wide, its display title below in up to
// two lines. The active card (focused, or hovered while the pointer is in
// use) grows from its bottom centre and gets the focus frame. Drawn by
// GamePosterCardItem; this file gives it the theme's looks.
GamePosterCardItem {
    focusExpansion: FocusEnvironment.cardFocusExpansion
    expandedScale: FocusEnvironment.isTV ? 1.12 : 1.05
    focusColor: FocusEnvironment.focusColor
    pointerInUse: !InputModeTracker.keyboardMode
    radius: Theme.radius(Theme.borders.cardRadius.value)
    iconColor: Theme.withOpacity(Theme.colors.onSurface, 0.7)
    labelColor: Theme.withOpacity(Theme.colors.onSurface, 0.9)
}
