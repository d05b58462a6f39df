import QtQuick
import TarvoTV.Design

// The glyphs of the sign-in screens and the PIN dialog, drawn at `size` in `color`.
SfSymbol {}
