import QtQuick
import TarvoTV.Design

// A glyph of the chrome, drawn at `size` in `color`.
SfSymbol {}
