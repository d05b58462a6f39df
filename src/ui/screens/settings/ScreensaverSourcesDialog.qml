import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The screensaver's source picker, a focus-restoring dialog: Select All and
// Clear, one check row per choice, then Cancel and Save. Back or Cancel
// closes it without saving; focus goes back to the tile that opened it.
FocusRestoringDialog {
    id: dialog
    objectName: "screensaverSourcesDialog"

    property ScreensaverSettingsScreenModel model

    readonly property color ink: Theme.colors.onSurface
    // A focused row or button inverts: a light ground under black at 87 %.
    readonly property color focusGround: Qt.rgba(0.95, 0.95, 0.95, 1)
    readonly property color invertedInk: Qt.rgba(0, 0, 0, 0.87)
    readonly property real boxWidth: Math.min(parent ? parent.width - 48 : 520, 520)
    readonly property real boxHeight: Math.min(parent ? parent.height - 96 : 640, 640)

    Component.onCompleted: open()
    onFinished: result => {
        if (result === true)
            model.savePicker()
        else
            model.cancelPicker()
        destroy()
    }

    Rectangle {
        width: dialog.boxWidth
        height: dialog.boxHeight
        radius: Theme.radius(16)
        color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 1)
        border.width: 1
        border.color: Qt.rgba(dialog.ink.r, dialog.ink.g, dialog.ink.b, 0.12)

        Item {
            anchors.fill: parent
            anchors.margins: 16
                Label {
                    id: heading
                    width: parent.width
                    textFormat: Text.PlainText
                    text: dialog.model.pickerTitle
                    font.pixelSize: 18
                    font.bold: true
                    color: dialog.ink
                    elide: Text.ElideRight
                }
                Row {
                    id: bulk
                    anchors.top: heading.bottom
                    anchors.topMargin: 8
                    anchors.right: parent.right
                    spacing: 8
                    DialogTextButton { id: selectAllButton; objectName: "selectAllButton"; KeyNavigation.right: clearButton; KeyNavigation.down: list; text: L10n.tr.selectAll; onActivated: dialog.model.selectAll() }
                    DialogTextButton { id: clearButton; objectName: "clearButton"; KeyNavigation.down: list; text: L10n.tr.clear; onActivated: dialog.model.clearSelection() }
                }
                ListView {
                    id: list
                    objectName: "screensaverSourcesList"
                    anchors.top: bulk.bottom
                    anchors.topMargin: 8
                    anchors.bottom: actions.top
                    anchors.bottomMargin: 8
                    width: parent.width
                    clip: true
                    focus: true
                    keyNavigationEnabled: true
                    // Past the first row up to Select All, past the last down to Save.
                    KeyNavigation.priority: KeyNavigation.AfterItem
                    KeyNavigation.up: selectAllButton
                    KeyNavigation.down: saveButton
                    model: dialog.model.pickerOptions
                    delegate: TvFocusHighlight {
                        id: option
                        required property int index
                        required property string label
                        required property bool selected
                        objectName: "sourceOption_" + index
                        width: ListView.view.width
                        height: 48
                        focus: ListView.isCurrentItem
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: option.label
                        Accessible.checkable: true
                        Accessible.checked: option.selected
                        Accessible.onPressAction: dialog.model.toggleOption(option.index)
                        Keys.onPressed: event => {
                            if (!DpadKeys.isSelectKey(event.key))
                                return
                            if (!event.isAutoRepeat)
                                dialog.model.toggleOption(option.index)
                            event.accepted = true
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: option.focusVisible ? dialog.focusGround : "transparent"
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12
                            spacing: 12
                            SfSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: option.selected ? "check_box" : "check_box_outline_blank"
                                size: 22
                                color: option.focusVisible ? dialog.invertedInk : dialog.ink
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: option.label
                                color: option.focusVisible ? dialog.invertedInk : dialog.ink
                                font.pixelSize: 15
                                elide: Text.ElideRight
                                width: list.width - 70
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: dialog.model.toggleOption(option.index) }
                    }
                    Component.onCompleted: if (count > 0) currentIndex = 0
                }
                Row {
                    id: actions
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    spacing: 8
                    DialogTextButton { id: cancelButton; objectName: "cancelButton"; KeyNavigation.right: saveButton; KeyNavigation.up: list; text: L10n.tr.cancel; onActivated: dialog.closeWith(false) }
                    DialogTextButton { id: saveButton; objectName: "saveButton"; KeyNavigation.up: list; text: L10n.tr.save; filled: true; onActivated: dialog.closeWith(true) }
                }
        }
    }

    component DialogTextButton: TvFocusHighlight {
        id: button
        property string text
        property bool filled: false
        signal activated()
        width: label.implicitWidth + 32
        height: 40
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: button.text
        Accessible.onPressAction: button.activated()
        Keys.onPressed: event => {
            if (!DpadKeys.isSelectKey(event.key))
                return
            if (!event.isAutoRepeat)
                button.activated()
            event.accepted = true
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            visible: button.filled || button.focusVisible
            color: button.focusVisible ? dialog.focusGround : Theme.colors.accent
        }
        Text {
            id: label
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: button.text
            color: button.focusVisible ? dialog.invertedInk : dialog.ink
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        MouseArea { anchors.fill: parent; onClicked: button.activated() }
    }
}
