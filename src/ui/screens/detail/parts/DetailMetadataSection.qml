import QtQuick
import TarvoTV
import TarvoTV.Design

// The framed block of directors, writers and studios: the groups, their
// chips and their keys are DetailMetadataSectionItem's; this draws the
// frame, takes the look from the theme and opens a chosen chip's page.
DetailMetadataSectionItem {
    id: root

    neon: Theme.isNeonPulse
    accentColor: Theme.colors.accent
    focusBorderColor: FocusTheme.focusBorderColor
    onOpenRequested: route => AppRouter.push(route)

    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: root.activeGroup >= 0
        onBackRequested: event => { root.exitGroup(); event.accepted = true }
    }

    Rectangle {
        width: root.width
        height: root.height
        radius: 12
        color: root.neon ? Theme.withOpacity(Theme.colors.background, 0.25) : "#08ffffff"
        border.width: root.neon ? 1.2 : 1
        border.color: root.neon ? Theme.withOpacity(Theme.colors.accent, 0.95) : "#0fffffff"
    }
}
