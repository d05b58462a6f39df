import QtQuick
import TarvoTV.Design

// Glass pane of the current tier while the glass look is active, else the solid tier.
GlassPane {
    tier: Theme.glassLookActive ? Theme.glassTier : "solid"
    blur: 16
}
