import QtQuick
import TarvoTV.Design

// A skeleton poster: 2:3, onSurface at 0.16, corners 3 (square under a pixel theme).
Rectangle {
    height: width * 1.5
    radius: Theme.radius(3)
    color: Theme.withOpacity(Theme.colors.onSurface, 0.16)
}
