import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The film's collection at the request service: its backdrop under a dark
// gradient, "Part of …" and View Collection, at most 560 wide; select opens
// the collection's page there. Up leaves for the section above.
FocusScope {
    id: root
    property string name
    property string imageUrl // the collection's backdrop; empty: the gradient alone
    property string route
    property var focusUp: null
    property bool compact: false
    readonly property bool lit: banner.activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)

    implicitHeight: banner.height

    function enterFirst() { banner.forceActiveFocus() }
    function activate() {
        if (root.route.length > 0)
            AppRouter.push(root.route)
    }

    Item {
        id: banner
        objectName: "seerrCollectionBanner"
        width: Math.min(root.width, 560)
        height: content.implicitHeight + 28
        focus: true
        activeFocusOnTab: true
        scale: root.lit ? 1.02 : 1.0
        Behavior on scale { NumberAnimation { duration: 120 } }
        Accessible.role: Accessible.Button
        Accessible.name: partOf.text

        Rectangle {
            id: clip
            anchors.fill: parent
            radius: Theme.radius(10)
            color: Theme.withOpacity("white", 0.05)
            clip: true
            ArtworkImage {
                objectName: "seerrCollectionBackdrop"
                anchors.fill: parent
                visible: root.imageUrl.length > 0
                source: root.imageUrl
                fillMode: Image.PreserveAspectCrop
                cornerRadius: Theme.radius(10)
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius(10)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.85) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.55) }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius(10)
            color: "transparent"
            border.width: root.lit ? 2 : 1
            border.color: root.lit ? FocusTheme.focusBorderColor : Theme.withOpacity("white", 0.12)
        }
        Row {
            id: content
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            AdaptiveIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "collections_bookmark"
                size: 20
                color: Theme.withOpacity("white", 0.7)
            }
            Text {
                id: partOf
                objectName: "seerrCollectionName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20 - view.implicitWidth - chevron.width - 3 * parent.spacing
                text: L10n.tr.format("partOfCollectionName", [root.name])
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                id: view
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.tr.viewCollection
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.colors.accent
            }
            AdaptiveIcon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron_right"
                size: 18
                color: Theme.withOpacity("white", 0.54)
            }
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: root.activate() }
        Keys.onPressed: (event) => {
            if (DpadKeys.isActivateKey(event)) {
                root.activate()
            } else if (DpadKeys.isUpKey(event.key)) {
                if (typeof root.focusUp === "function") root.focusUp()
            } else if (DpadKeys.isDownKey(event.key)) {
                // the last section keeps the focus
            } else {
                return
            }
            event.accepted = true
        }
    }
}
