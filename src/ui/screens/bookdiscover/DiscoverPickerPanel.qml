import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The side panel that picks the discover tab's subjects or genres: one check
// row per entry (the last checked one cannot be cleared) and Apply. Back, the
// close button and a tap on the backdrop close it without a result.
FocusRestoringDialog {
    id: panel
    objectName: "discoverPickerPanel"
    property DiscoverPickerState picker
    signal applied()
    readonly property bool genres: picker ? picker.genres : false

    anchors.centerIn: undefined
    x: parent ? parent.width - width : 0
    y: 0
    width: parent ? Math.max(320, Math.min(420, parent.width)) : 360
    height: parent ? parent.height : 600
    barrierColor: Qt.rgba(0, 0, 0, 0.54)
    enter: Transition { NumberAnimation { property: "x"; from: panel.parent ? panel.parent.width : 0; duration: 260; easing.type: Easing.OutCubic } }
    onAboutToShow: list.currentIndex = 0
    onOpened: list.forceActiveFocus()
    onFinished: result => { if (result === true) panel.applied() }

    Rectangle {
        width: panel.width
        height: panel.height
        color: "#F0F7FF"
        Accessible.role: Accessible.Dialog
        Accessible.name: panel.genres ? L10n.tr.audiobookGenres : L10n.tr.discoverySubjects
        Item {
            id: head
            x: 16
            y: 12
            width: parent.width - 32
            height: 44
            Text {
                anchors.left: parent.left
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: panel.genres ? L10n.tr.audiobookGenres : L10n.tr.discoverySubjects
                color: "#13233A"
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            ToolButton {
                id: closeButton
                objectName: "discoverPickerClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2715"
                Accessible.name: panel.genres ? L10n.tr.closeGenrePanel : L10n.tr.close
                KeyNavigation.down: list
                onClicked: panel.closeWith(false)
            }
        }
        Text {
            id: hint
            x: 16
            anchors.top: head.bottom
            anchors.topMargin: 4
            width: parent.width - 32
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: panel.genres ? L10n.tr.pickAudiobookGenres : L10n.tr.pickDiscoverySubjects
            color: "#5C7290"
            font.pixelSize: 14
        }
        ListView {
            id: list
            objectName: "discoverPickerList"
            x: 16
            anchors.top: hint.bottom
            anchors.topMargin: 12
            anchors.bottom: applyButton.top
            anchors.bottomMargin: 10
            width: parent.width - 32
            clip: true
            model: panel.picker ? panel.picker.entries : null
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            Keys.onReturnPressed: panel.picker.toggle(currentIndex)
            Keys.onEnterPressed: panel.picker.toggle(currentIndex)
            Keys.onSpacePressed: panel.picker.toggle(currentIndex)
            KeyNavigation.down: applyButton
            KeyNavigation.up: closeButton
            Keys.onTabPressed: applyButton.forceActiveFocus()
            delegate: Item {
                required property int index
                required property string label
                required property bool checked
                width: list.width
                height: 44
                Accessible.role: Accessible.CheckBox
                Accessible.name: label
                Accessible.checkable: true
                Accessible.checked: checked
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: list.activeFocus && list.currentIndex === index ? "#DDEEFF" : "transparent"
                }
                Rectangle {
                    id: box
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 4
                    color: checked ? "#0D47A1" : "transparent"
                    border.width: 2
                    border.color: checked ? "#0D47A1" : "#5C7290"
                    Text {
                        anchors.centerIn: parent
                        visible: checked
                        text: "\u2713"
                        color: "white"
                        font.pixelSize: 14
                        font.bold: true
                    }
                }
                Text {
                    anchors.left: box.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: label
                    color: "#13233A"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                TapHandler {
                    onTapped: {
                        list.currentIndex = index
                        panel.picker.toggle(index)
                    }
                }
            }
        }
        Button {
            id: applyButton
            objectName: "discoverPickerApply"
            x: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width - 32
            height: 44
            text: L10n.tr.adminApply
            Accessible.name: L10n.tr.adminApply
            palette.button: activeFocus ? "#1565C0" : "#0D47A1"
            palette.buttonText: "white"
            font.bold: true
            KeyNavigation.up: list
            Keys.onReturnPressed: panel.closeWith(true)
            Keys.onEnterPressed: panel.closeWith(true)
            onClicked: panel.closeWith(true)
        }
    }
}
