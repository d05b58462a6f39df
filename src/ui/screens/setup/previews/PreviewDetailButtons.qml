import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Wide: the play pill and circle buttons in a row; a phone: the full
// pill over the buttons spread across. The rows stand at the start edge
// (the right one in a right-to-left layout).
PreviewColumn {
    id: buttons
    property bool wide: true
    property var icons: []
    property real gap: 8
    width: parent ? parent.width : 0
    spacing: 12
    Row {
        objectName: "setupPreviewDetailButtons"
        spacing: parent.gap
        PreviewPlayPill { wide: true; visible: buttons.wide }
        Repeater {
            model: buttons.wide ? buttons.icons : []
            delegate: PreviewCircleButton { required property string modelData; icon: modelData; diameter: 52 }
        }
    }
    PreviewPlayPill { wide: false; visible: !buttons.wide; width: parent.width }
    Row {
        visible: !buttons.wide
        spacing: parent.icons.length > 2 ? (parent.width - parent.icons.length * 48) / (parent.icons.length - 1) : 12
        Repeater {
            model: buttons.wide ? [] : buttons.icons
            delegate: PreviewCircleButton { required property string modelData; icon: modelData; diameter: 48 }
        }
    }
}
