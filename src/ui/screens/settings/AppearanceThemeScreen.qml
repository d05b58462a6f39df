import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "App Theme": one preview card per theme the app holds (of the built-ins
// only the default), the current one checked; activating a card applies
// its theme and the page recolours with it.
CleanSettingsTypography {
    id: screen
    objectName: "appearanceThemeScreen"

    property string section
    property string title
    property var host: null

    AppearanceThemeScreenModel { id: themes }

    // The first card takes the focus once the page shows.
    Timer {
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            const first = list.itemAtIndex(0)
            if (screen.visible && first) {
                first.forceActiveFocus()
                return
            }
            if (++attempt < 600)
                restart()
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.settingsAppearanceTheme
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()
        }

        ListView {
            id: list
            objectName: "appearanceThemeList"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            spacing: 16
            topMargin: 20
            bottomMargin: 20
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            model: themes.cards

            header: Column {
                x: 20
                width: list.width - 40
                bottomPadding: 20
                spacing: 4
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.customThemeTitle
                    color: Theme.colors.accent
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.customThemeSubtitle
                    color: Theme.withOpacity(Theme.colors.onBackground, 0.74)
                    font.pixelSize: 14
                }
            }

            delegate: FocusableWrapper {
                id: card
                required property int index
                required property string themeId
                required property string title
                required property string subtitle
                required property bool hasSubtitle
                required property bool selected
                required property color previewBackground
                required property color previewSurface
                required property color previewAccent
                required property color previewProgress
                objectName: "themeCard_" + themeId
                x: 20
                width: list.width - 40
                height: cardColumn.implicitHeight + 32
                borderRadius: Theme.radius(18)
                disableScale: true
                descendantsAreFocusable: false
                suppressFocusGlow: true
                semanticLabel: card.hasSubtitle ? card.title + ", " + card.subtitle : card.title
                Accessible.role: Accessible.Button
                Accessible.description: card.subtitle
                Accessible.checkable: true
                Accessible.checked: card.selected
                // A click chooses the card and puts the keys on it, so the
                // frame the next key shows is on the chosen card.
                tapAction: () => { card.forceActiveFocus(); themes.activate(card.index) }
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)

                Rectangle {
                    objectName: "themeCardSurface"
                    anchors.fill: parent
                    radius: Theme.radius(18)
                    color: Theme.colors.surface
                    // The chosen card is marked by its check, not by an
                    // outline that would read as a second focus frame.
                    // The focused card's accent border shows with the ring
                    // only, where the keys are in use.
                    readonly property bool framed: InputModeTracker.showFocusVisuals(card.activeFocus)
                    border.width: framed ? 2 : 1
                    border.color: framed ? Theme.withOpacity(Theme.colors.accent, 0.72)
                                  : Theme.withOpacity(Theme.colors.onBackground, 0.24)
                }
                FocusRing {
                    anchors.fill: parent
                    focused: card.activeFocus
                    radius: Theme.radius(18)
                    ringColor: Theme.colors.accent
                }

                Column {
                    id: cardColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    Item {
                        width: parent.width
                        height: Math.max(titleText.implicitHeight, 22)
                        // At the card's reading side, a Latin name too.
                        Text {
                            id: titleText
                            objectName: "themeCardTitle"
                            horizontalAlignment: Text.AlignLeft
                            anchors.left: parent.left
                            anchors.right: check.visible ? check.left : parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: card.title
                            color: Theme.colors.onSurface
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                        SfSymbol {
                            id: check
                            objectName: "themeCardCheck"
                            visible: card.selected
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "check_circle"
                            size: 22
                            color: Theme.colors.accent
                        }
                    }
                    Item { width: 1; height: 6 }
                    Text {
                        visible: card.hasSubtitle
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: card.subtitle
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.74)
                        font.pixelSize: 13
                    }
                    Item { width: 1; height: card.hasSubtitle ? 14 : 10 }
                    // The previewed theme's own colours, left to right.
                    Rectangle {
                        id: strip
                        objectName: "themeCardStrip"
                        width: parent.width
                        height: 52
                        radius: Theme.radius(14)
                        readonly property var stops: LayoutMirroring.enabled
                            ? [card.previewProgress, card.previewAccent, card.previewSurface, card.previewBackground]
                            : [card.previewBackground, card.previewSurface, card.previewAccent, card.previewProgress]
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: strip.stops[0] }
                            GradientStop { position: 0.33; color: strip.stops[1] }
                            GradientStop { position: 0.66; color: strip.stops[2] }
                            GradientStop { position: 1; color: strip.stops[3] }
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.width - 24
                            height: 28
                            radius: Theme.radius(14)
                            color: Theme.withOpacity(Theme.colors.scrim, 0.28)
                            border.width: 1
                            border.color: Theme.withOpacity(card.previewProgress, 0.8)
                        }
                    }
                }
            }
        }
    }
}
