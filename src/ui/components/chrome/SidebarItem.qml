import QtQuick
import TarvoTV
import TarvoTV.Design

// One entry of the left sidebar.
FocusScope {
    id: item
    property string icon
    property string label
    property bool showLabel: false
    property var pressAction: null
    property color color: "transparent"
    property color focusColor: "white"
    property int badgeCount: 0
    property bool libraryChild: false
    property Item trailing: null

    readonly property bool isTV: NavigationChrome.isTV
    readonly property bool hovered: mouse.containsMouse && !isTV
    readonly property bool highlighted: hovered || (isTV && activeFocus) || (!isTV && InputModeTracker.showFocusVisuals(activeFocus))
    readonly property bool tvFocus: isTV && activeFocus
    readonly property color baseColor: color.a > 0 ? color : Qt.rgba(1, 1, 1, libraryChild ? 0.5 : 0.6)
    readonly property color foreground: tvFocus ? "black" : highlighted && color.a === 0 ? focusColor : baseColor

    activeFocusOnTab: true
    width: parent ? parent.width : 264
    height: (libraryChild ? (isTV ? 36 : 40) : (isTV ? 40 : 44)) + 2

    function activate() {
        if (typeof pressAction !== "function")
            return false
        pressAction()
        return true
    }
    Keys.onPressed: event => {
        if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key) && activate())
            event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: 1
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: item.isTV ? 24 : 0
        color: item.tvFocus ? "white" : item.highlighted ? Theme.withOpacity(item.color.a > 0 ? item.color : item.focusColor, item.libraryChild && item.color.a === 0 ? 0.1 : 0.12) : "transparent"
        Behavior on color { ColorAnimation { duration: 150 } }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: item.libraryChild ? (item.isTV ? 58 : 64) - 4 : (item.isTV && !item.showLabel ? 12 : 18) - 4
            spacing: 12
            UnreadBadge {
                visible: !item.libraryChild
                count: item.badgeCount
                width: item.isTV ? 32 : 36
                height: item.isTV ? 24 : 28
                anchors.verticalCenter: parent.verticalCenter
                ChromeIcon {
                    anchors.centerIn: parent
                    icon: item.icon
                    size: item.isTV ? 24 : 28
                    color: item.foreground
                }
            }
            Text {
                visible: item.showLabel
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, item.width - 110)
                textFormat: Text.PlainText
                text: item.label
                color: item.foreground
                font.pixelSize: item.libraryChild ? (item.isTV ? 13 : 15) : (item.isTV ? 14 : 16)
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: !item.isTV
        cursorShape: Qt.PointingHandCursor
        onClicked: item.activate()
    }
}
