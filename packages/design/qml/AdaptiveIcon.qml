import QtQuick
import TarvoTV.Design

// An icon of the shared set, drawn from the icon font (size 24 and white unless given).
SfSymbol {}
