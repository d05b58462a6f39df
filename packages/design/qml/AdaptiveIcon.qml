import QtQuick
import TarvoTV.Design

// An icon that follows the interface idiom: the substitute glyph under the Apple phone and
// desktop idioms, the standard glyph otherwise (size 24 and white unless given).
SfSymbol {
    apple: Theme.isApple
}
