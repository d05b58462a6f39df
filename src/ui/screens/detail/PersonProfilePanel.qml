import QtQuick
import TarvoTV
import TarvoTV.Design

// A person's fixed profile panel beside the page in the desktop detail
// layout: the picture in a ring of the focus colour, the name, the dates one
// per line and the birthplace, centred, with a thin line on the right edge.
// Server text is plain text.
Item {
    id: root
    property ClassicDetailPage page: null
    property real safeTop: 0

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.withOpacity("white", 0.12)
    }

    Column {
        id: column
        x: 32
        width: parent.width - 64
        // Centred in the room between the top inset and the bottom margin.
        readonly property real topInset: root.safeTop + 80
        y: topInset + Math.max(0, (root.height - topInset - 32 - height) / 2)
        spacing: 0

        Rectangle {
            id: ring
            objectName: "personPanelPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 166
            height: 166
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
            Rectangle {
                anchors.centerIn: parent
                width: 160
                height: 160
                radius: 80
                color: Theme.withOpacity("white", 0.1)
                clip: true
                SfSymbol {
                    anchors.centerIn: parent
                    visible: picture.status !== Image.Ready
                    icon: "person"
                    size: 64
                    color: Theme.withOpacity("white", 0.54)
                }
                ArtworkImage {
                    id: picture
                    anchors.fill: parent
                    source: root.page ? root.page.headerImageUrl : ""
                    active: source.length > 0
                    cornerRadius: 80
                    authorization: true
                    priority: ArtworkSource.High
                }
            }
        }
        Item { width: 1; height: 24 }
        Text {
            objectName: "personPanelName"
            width: parent.width
            text: root.page ? root.page.hero.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.text.headlineSmall.size || 24
            font.bold: true
            color: "white"
        }
        Item { width: 1; height: 12 }
        Repeater {
            model: root.page ? root.page.personDateLines : []
            delegate: Text {
                required property string modelData
                width: column.width
                height: implicitHeight + 4
                text: modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.text.bodyMedium.size || 14
                color: Theme.withOpacity("white", 0.7)
                style: Text.Raised
                styleColor: "#66000000"
            }
        }
        Item { width: 1; height: birthplace.visible ? 6 : 0 }
        Text {
            id: birthplace
            objectName: "personPanelBirthplace"
            width: parent.width
            visible: text.length > 0
            text: root.page ? root.page.headerMeta : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.text.bodyMedium.size || 14
            color: Theme.withOpacity("white", 0.6)
        }
    }
}
