import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The page's action row: its primary button is where the page's focus
// starts, where Up from the first section returns, and where Down from the
// header's overview leads. Play starts the item through the playback entry.
FocusScope {
    id: root
    property bool compact: false
    property var playAction: null
    property var upAction: null
    property var downAction: null
    property bool centred: compact
    readonly property alias primary: play

    implicitHeight: 56

    Row {
        x: root.centred ? (root.width - width) / 2 : (root.compact ? 16 : 48)
        height: parent.height
        spacing: 12
        Rectangle {
            id: play
            objectName: "detailPlayButton"
            focus: true
            activeFocusOnTab: true
            anchors.verticalCenter: parent.verticalCenter
            width: playRow.implicitWidth + 40
            height: 48
            radius: 24
            color: activeFocus ? "white" : Theme.withOpacity("white", hover.hovered ? 0.3 : 0.18)
            border.width: activeFocus ? 0 : 1
            border.color: Theme.withOpacity("white", 0.25)
            Row {
                id: playRow
                anchors.centerIn: parent
                spacing: 8
                AdaptiveIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "play_arrow"
                    size: 24
                    color: play.activeFocus ? "black" : "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.play
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: play.activeFocus ? "black" : "white"
                }
            }
            HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: if (typeof root.playAction === "function") root.playAction() }
            Keys.onPressed: (event) => {
                if (DpadKeys.isActivateKey(event)) {
                    if (typeof root.playAction === "function")
                        root.playAction()
                } else if (DpadKeys.isUpKey(event.key) && typeof root.upAction === "function") {
                    root.upAction()
                } else if (DpadKeys.isDownKey(event.key) && typeof root.downAction === "function") {
                    root.downAction()
                } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
                    // the one button of the row keeps the focus
                } else {
                    return
                }
                event.accepted = true
            }
        }
    }
}
