import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The dimmed panel with the title and description while paused; it fades in
// as the play face turns to paused and never takes pointer input.
Item {
    id: overlay
    objectName: "pausedDescription"
    property var st
    readonly property bool offered: st && st.titles.pausedDescription.length > 0
    visible: offered && opacity > 0
    opacity: offered && !st.displayPlaying ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 220 } }

    Rectangle { anchors.fill: parent; color: "#94000000" }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(960, parent.width - 48)
        height: Math.min(body.implicitHeight + 48, parent.height - 32)
        radius: 18
        color: "#CC111111"
        border.width: 1
        border.color: "#2EFFFFFF"
        Flickable {
            anchors.fill: parent
            anchors.margins: 24
            contentHeight: body.implicitHeight
            clip: true
            interactive: false
            Column {
                id: body
                width: parent.width
                spacing: 12
                Text {
                    objectName: "pausedDescriptionTitle"
                    visible: text.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: overlay.st ? overlay.st.titles.pausedTitle : ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    lineHeight: 1.2
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "pausedDescriptionText"
                    width: parent.width
                    // At the reading side, a Latin overview too.
                    horizontalAlignment: Text.AlignLeft // mirrored with the layout
                    text: overlay.st ? overlay.st.titles.pausedDescription : ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 18
                    lineHeight: 1.45
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
