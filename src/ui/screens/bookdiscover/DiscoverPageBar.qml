import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The transparent bar of a discovery page: back and the page's title.
Item {
    id: bar
    property string title
    // Where Down from the back button goes.
    property Item downTarget: null
    readonly property Item backButton: back
    height: 56
    Rectangle {
        anchors.fill: back
        anchors.margins: -2
        radius: 8
        color: "transparent"
        visible: back.activeFocus
        border.width: 2
        border.color: FocusTheme.focusBorderColor
    }
    ToolButton {
        id: back
        objectName: "discoverBack"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: LayoutMirroring.enabled ? "\u2192" : "\u2190"
        palette.buttonText: "white"
        Accessible.name: L10n.tr.back
        Keys.onDownPressed: event => {
            event.accepted = bar.downTarget !== null
            if (bar.downTarget)
                bar.downTarget.forceActiveFocus()
        }
        onClicked: AppRouter.pop()
    }
    Text {
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: bar.title
        color: "white"
        font.pixelSize: 20
        font.bold: true
        elide: Text.ElideRight
    }
}
