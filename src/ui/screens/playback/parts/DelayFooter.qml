import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The delay adjuster under a track list: the heading and the delay, minus,
// reset and plus. Steps of 0.1 s; every change is reported.
FocusScope {
    id: footer
    objectName: "delayFooter"
    implicitHeight: column.implicitHeight
    height: implicitHeight
    property string label
    property real delay: 0
    property var panels
    signal changed(real seconds)

    function step(by) {
        const next = footer.panels.stepDelay(footer.delay, by)
        if (next !== footer.delay) {
            footer.delay = next
            footer.changed(next)
        }
    }

    Column {
        id: column
        x: 20
        width: parent.width - 40
        spacing: 8
        topPadding: 8
        Rectangle { width: parent.width; height: 1; color: "#1FFFFFFF" }
        Row {
            width: parent.width
            Text {
                width: parent.width - value.width
                text: footer.label
                textFormat: Text.PlainText
                color: "#B3FFFFFF"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                id: value
                objectName: "delayValue"
                text: footer.panels ? footer.panels.formatDelay(footer.delay) : ""
                textFormat: Text.PlainText
                color: Theme.colors.accent
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
        Item {
            width: parent.width
            height: 44
            FooterButton {
                id: minus
                objectName: "delayMinus"
                anchors.left: parent.left
                focus: true
                icon: "remove_circle_outline"
                caption: L10n.tr.format("delayMinusMs", [100])
                onActivated: footer.step(-0.1)
                KeyNavigation.right: reset
            }
            FooterButton {
                id: reset
                objectName: "delayReset"
                anchors.horizontalCenter: parent.horizontalCenter
                caption: L10n.tr.adminReset
                outlined: true
                onActivated: {
                    footer.delay = 0
                    footer.changed(0)
                }
                KeyNavigation.left: minus
                KeyNavigation.right: plus
            }
            FooterButton {
                id: plus
                objectName: "delayPlus"
                anchors.right: parent.right
                icon: "add_circle_outline"
                caption: L10n.tr.format("delayPlusMs", [100])
                iconAfter: true
                onActivated: footer.step(0.1)
                KeyNavigation.left: reset
            }
        }
    }

    component FooterButton: FocusScope {
        id: button
        property string icon
        property string caption
        property bool outlined: false
        property bool iconAfter: false
        signal activated()
        width: content.implicitWidth + 20
        height: 40
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                button.activated()
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: button.activeFocus ? "#33FFFFFF" : "transparent"
            border.width: button.outlined ? 1 : 0
            border.color: "#66FFFFFF"
        }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            layoutDirection: button.iconAfter ? Qt.RightToLeft : Qt.LeftToRight
            SfSymbol { visible: button.icon.length > 0; icon: button.icon; size: 22; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.caption
                textFormat: Text.PlainText
                color: "#B3FFFFFF"
                font.pixelSize: 12
            }
        }
        MouseArea { anchors.fill: parent; onClicked: button.activated() }
    }
}
