import QtQuick
import Qt5Compat.GraphicalEffects
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A 180 x 90 picture tile of the discover page: a genre (its duotone picture
// under its name in capitals) or, with an icon, a shortcut (a title's
// backdrop under a gradient with the icon and the name). The row moves the
// focus and activates it; the tile shows focus and hover.
Item {
    id: root
    property var modelData
    property int index
    property bool focused: false
    property color focusColor: "white"
    readonly property string name: modelData ? modelData.title : ""
    readonly property string imageUrl: modelData ? modelData.imageUrl : ""
    readonly property string icon: modelData ? modelData.icon : ""
    readonly property bool highlighted: focused || hover.hovered

    objectName: "seerrDiscoverTile_" + name
    width: 180
    height: 90
    scale: highlighted ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 150 } }
    Accessible.role: Accessible.Button
    Accessible.name: name

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    Rectangle {
        id: box
        anchors.fill: parent
        radius: Theme.isPixel ? 0 : 8
        color: Theme.colors.surfaceVariant
        clip: true
        // A clip is square: the picture is masked to the rounded corners,
        // which it would otherwise fill past the frame.
        layer.enabled: radius > 0 && picture.visible && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: box.width; height: box.height; radius: box.radius }
        }
        Image {
            id: picture
            anchors.fill: parent
            visible: root.imageUrl.length > 0 && status === Image.Ready
            source: root.imageUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: false
        }
        Rectangle {
            anchors.fill: parent
            visible: root.icon.length > 0
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.withOpacity(Theme.colors.scrim, 0) }
                GradientStop { position: 1.0; color: Theme.withOpacity(Theme.colors.scrim, 0.73) }
            }
        }
        // A genre's name in capitals, scaled down (never up) to fit.
        Rectangle {
            anchors.fill: parent
            visible: root.icon.length === 0
            color: Theme.withOpacity(Theme.colors.scrim, 0.3)
            Text {
                id: label
                readonly property real fontSize: CardRules.genreLabelFontSize(root.width)
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.name.toUpperCase()
                color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
                font.pixelSize: fontSize
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, fontSize * 0.18)
                horizontalAlignment: Text.AlignHCenter
                scale: implicitWidth > root.width - 8 ? (root.width - 8) / implicitWidth : 1
            }
        }
        Row {
            visible: root.icon.length > 0
            x: 8
            width: root.width - 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 6
            SfSymbol { icon: root.icon; size: 16; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
            Text {
                width: parent.width - 22
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.name
                elide: Text.ElideRight
                color: Theme.colors.onSurface
                style: Text.Raised
                styleColor: Theme.colors.scrim
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: root.highlighted
        radius: box.radius
        color: "transparent"
        border.width: 2
        border.color: root.focusColor
    }
}
