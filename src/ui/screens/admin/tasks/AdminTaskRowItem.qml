import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One task of the tasks page: state or last run, the name, a progress bar
// while running, and Run or Stop at the end (Right reaches it).
FocusScope {
    id: row
    objectName: "adminTaskRow_" + model.taskId

    required property int index
    required property var model
    property color toneColor
    property color mutedColor
    property string iconName
    signal openRequested()
    signal startRequested()
    signal stopRequested()

    height: 64
    Accessible.role: Accessible.ListItem
    Accessible.name: model.name
    Accessible.description: model.statusText
    Accessible.onPressAction: row.openRequested()
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key) && !action.activeFocus) {
            if (!event.isAutoRepeat)
                row.openRequested()
            event.accepted = true
        }
    }
    Keys.onRightPressed: event => { if (!action.activeFocus && action.enabled) action.forceActiveFocus(); else event.accepted = false }
    Keys.onLeftPressed: event => { if (action.activeFocus) row.forceActiveFocus(); else event.accepted = false }

    Rectangle {
        objectName: "adminTaskRowFocusFrame"
        anchors.fill: parent
        radius: FocusTheme.cornerRadius(12)
        color: row.activeFocus && !action.activeFocus
               ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.16) : "transparent"
        border.width: row.activeFocus && !action.activeFocus ? 2 : 0
        border.color: FocusTheme.accent
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.openRequested()
    }
    Item {
        id: lead
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        width: 36; height: 36
        BusyIndicator {
            anchors.fill: parent
            visible: model.running && !model.cancelling
            running: visible
        }
        SfSymbol {
            anchors.centerIn: parent
            visible: !model.running || model.cancelling
            icon: row.iconName
            size: 24
            color: row.toneColor
        }
    }
    Column {
        anchors { left: lead.right; leftMargin: 12; right: action.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 4
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: model.name
            color: FocusTheme.onSurface
            font.pixelSize: 16
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
        Row {
            width: parent.width
            spacing: 8
            AdminProgressBar {
                objectName: "adminTaskRowProgress"
                visible: model.running
                width: Math.min(160, parent.width / 3)
                height: 4
                anchors.verticalCenter: parent.verticalCenter
                indeterminate: model.progress < 0
                value: model.progress
            }
            Text {
                width: parent.width - (model.running ? Math.min(160, parent.width / 3) + 8 : 0)
                textFormat: Text.PlainText
                text: model.statusText
                color: model.running ? row.mutedColor : row.toneColor
                font.pixelSize: 13
                font.italic: model.icon === AdminTaskTones.Clock && !model.running
                elide: Text.ElideRight
            }
        }
    }
    AdminPanelButton {
        id: action
        objectName: "adminTaskAction_" + model.taskId
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        icon: model.running ? "stop" : "play_arrow"
        accessibleName: model.running ? L10n.tr.stillWatchingStop : L10n.tr.adminTaskRun
        enabled: !model.cancelling
        opacity: enabled ? 1 : 0.4
        onPressed: model.running ? row.stopRequested() : row.startRequested()
    }
}
