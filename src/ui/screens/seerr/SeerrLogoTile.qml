import QtQuick
import TarvoTV
import TarvoTV.Design

// A 180 x 90 studio or network tile: the logo inset on a plain surface, or
// the name when there is no logo or it does not load.
Item {
    id: root
    property var modelData
    property int index
    property bool focused: false
    property color focusColor: "white"
    readonly property string name: modelData ? modelData.title : ""
    readonly property string logoUrl: modelData ? modelData.imageUrl : ""
    readonly property bool highlighted: focused || hover.hovered

    objectName: "seerrLogoTile_" + name
    width: 180
    height: 90
    scale: highlighted ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 150 } }
    Accessible.role: Accessible.Button
    Accessible.name: name

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    Rectangle {
        anchors.fill: parent
        radius: Theme.isPixel ? 0 : 8
        color: Theme.colors.surface
        border.width: root.highlighted ? 2 : 0
        border.color: root.focusColor
        Image {
            id: logo
            anchors.fill: parent
            anchors.margins: 16
            visible: root.logoUrl.length > 0 && status === Image.Ready
            source: root.logoUrl
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: false
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - 16
            visible: !logo.visible
            textFormat: Text.PlainText
            text: root.name
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 13
        }
    }
}
