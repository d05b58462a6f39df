import QtQuick
import TarvoTV
import TarvoTV.Design

// The group's state: idle grey, waiting orange, paused blue-grey, playing green.
Rectangle {
    id: chip
    property int groupState: SyncPlayScreenModel.Idle
    property string label
    readonly property color tint: groupState === SyncPlayScreenModel.Waiting ? "#FF9800"
                                : groupState === SyncPlayScreenModel.Paused ? "#607D8B"
                                : groupState === SyncPlayScreenModel.Playing ? "#4CAF50" : "#9E9E9E"
    implicitWidth: text.implicitWidth + 20
    implicitHeight: 28
    radius: 14
    color: Theme.withOpacity(tint, 0.15)
    border.width: 1
    border.color: tint
    Text {
        id: text
        objectName: "syncPlayStateLabel"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: chip.label
        color: chip.tint
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}
