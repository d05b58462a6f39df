import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The film's collection at the request service: its poster and name; select
// opens the collection's page there. Up leaves for the section above.
FocusScope {
    id: root
    property string name
    property string imageUrl
    property string route
    property var focusUp: null
    property bool compact: false
    readonly property bool lit: banner.activeFocus || hover.hovered

    implicitHeight: banner.height

    function enterFirst() { banner.forceActiveFocus() }
    function activate() {
        if (root.route.length > 0)
            AppRouter.push(root.route)
    }

    Rectangle {
        id: banner
        objectName: "seerrCollectionBanner"
        width: root.width
        height: root.compact ? 96 : 120
        radius: 12
        focus: true
        activeFocusOnTab: true
        color: root.lit ? Theme.withOpacity(FocusTheme.focusBorderColor, 0.12) : Theme.withOpacity("white", 0.05)
        border.width: root.lit ? 2 : 1
        border.color: root.lit ? FocusTheme.focusBorderColor : Theme.withOpacity("white", 0.1)
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            ArtworkImage {
                width: (banner.height - 24) * 2 / 3
                height: banner.height - 24
                source: root.imageUrl
                cornerRadius: 6
                errorView: Component {
                    Rectangle { radius: 6; color: Theme.withOpacity("white", 0.08) }
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    objectName: "seerrCollectionName"
                    width: banner.width - banner.height - 24
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: root.compact ? 16 : 18
                    font.bold: true
                    color: "white"
                }
                Text {
                    text: L10n.tr.viewCollection
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: root.lit ? "white" : Theme.withOpacity("white", 0.6)
                }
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
