import QtQuick
import TarvoTV.Design

// A skeleton bar: a pill of its height (square under a pixel theme).
Rectangle {
    radius: Theme.radius(height / 2)
}
