import QtQuick
import TarvoTV

// The TV layout's bottom overlay: the seek preview slot, then a panel shading
// up from the bottom edge with the seek bar and, under it, the transport
// buttons and the secondary row. Up from any button of the row goes to the
// seek bar.
Column {
    id: root
    property VideoPlayerState st: null
    property real bottomInset: 0
    readonly property alias seekBar: seekBar
    readonly property alias transport: transport
    readonly property alias secondary: secondary

    Item {
        objectName: "seekPreviewSlot"
        x: 16
        width: parent.width - 32
        height: 0
    }
    Item {
        objectName: "tvBottomPanel"
        width: parent.width
        height: panelColumn.implicitHeight + root.bottomInset + 8
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.87) }
            }
        }
        Column {
            id: panelColumn
            x: 16
            width: parent.width - 32
            spacing: 4
            PlayerSeekBar {
                id: seekBar
                width: parent.width
                bar: root.st ? root.st.seekBar : null
                tv: true
            }
            Row {
                width: parent.width
                spacing: 4
                TransportButtons {
                    id: transport
                    st: root.st
                    tv: true
                    height: implicitHeight
                    width: implicitWidth
                }
                SecondaryControlsRow {
                    id: secondary
                    st: root.st
                    anchors.verticalCenter: transport.verticalCenter
                    width: parent.width - transport.width - 4
                }
            }
        }
    }
}
