import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/tasks/:taskId": one scheduled task, read again every 5 s: its
// state with Run Now or Stop and the progress, its last run, and its
// triggers; Add Trigger opens the dialog, a trigger's delete button asks
// first (Cancel focused). Each change sends the whole trigger list.
FocusScope {
    id: screen
    objectName: "adminTaskDetailScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminTaskDetailScreenModel {
        id: pageModel
        taskId: screen.route && screen.route.params ? (screen.route.params.taskId || "") : ""
        onConfirmingRemovalChanged: if (confirmingRemoval) removeDialog.open()
    }
    readonly property AdminTaskDetailScreenModel taskModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.65)
    readonly property color resultColor: {
        switch (pageModel.resultTone) {
        case AdminTaskTones.Available: return Theme.semantic.statusAvailable
        case AdminTaskTones.Failed: return Theme.colors.error || "#ef5350"
        case AdminTaskTones.Pending: return Theme.semantic.statusPending
        default: return screen.muted
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminTaskFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: FocusTheme.onSurface
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminTaskRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            filled: true
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Flickable {
        id: page
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed
        contentHeight: content.height + 60
        clip: true
        function reveal(item) {
            const y = item.mapToItem(content, 0, 0).y
            if (y < contentY)
                contentY = Math.max(0, y - 16)
            else if (y + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, y + item.height - height + 16)
        }

        Column {
            id: content
            x: 16; y: 20
            width: page.width - 32
            spacing: 12

            AdminScreenHeader {
                width: parent.width
                title: pageModel.name
                subtitle: pageModel.description
                icon: "task_alt"
            }
            Rectangle {
                visible: pageModel.category !== ""
                width: categoryText.implicitWidth + 24
                height: 28
                radius: 14
                color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.18)
                Text {
                    id: categoryText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: pageModel.category
                    color: FocusTheme.onSurface
                    font.pixelSize: 13
                }
            }
            AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.status; icon: "info" }
            AdminGlassGroup {
                width: parent.width
                Item {
                    width: parent ? parent.width : 0
                    height: stateColumn.height + 32
                    Column {
                        id: stateColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        Item {
                            width: parent.width
                            height: 40
                            SfSymbol {
                                id: stateIcon
                                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                icon: pageModel.runState === AdminTaskDetailScreenModel.Running ? "sync"
                                      : pageModel.runState === AdminTaskDetailScreenModel.Cancelling ? "hourglass_empty" : "check_circle_outline"
                                size: 22
                                color: pageModel.runState === AdminTaskDetailScreenModel.Running ? FocusTheme.accent
                                       : pageModel.runState === AdminTaskDetailScreenModel.Cancelling ? Theme.semantic.statusPending : screen.muted
                            }
                            Text {
                                anchors { left: stateIcon.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
                                textFormat: Text.PlainText
                                text: pageModel.stateText
                                color: FocusTheme.onSurface
                                font.pixelSize: 16
                            }
                            AdminPanelButton {
                                id: runButton
                                objectName: "adminTaskRunNow"
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                focus: true
                                filled: true
                                icon: pageModel.runState === AdminTaskDetailScreenModel.Idle ? "play_arrow" : "stop"
                                text: pageModel.runState === AdminTaskDetailScreenModel.Idle ? L10n.tr.adminRunNow : L10n.tr.stillWatchingStop
                                enabled: pageModel.runState !== AdminTaskDetailScreenModel.Cancelling
                                opacity: enabled ? 1 : 0.4
                                KeyNavigation.down: addButton
                                onActiveFocusChanged: if (activeFocus) page.reveal(this)
                                onPressed: pageModel.runState === AdminTaskDetailScreenModel.Idle ? pageModel.start() : pageModel.stop()
                            }
                        }
                        Column {
                            width: parent.width
                            visible: pageModel.progress >= 0
                            spacing: 4
                            AdminProgressBar { objectName: "adminTaskDetailProgress"; width: parent.width; height: 4; value: pageModel.progress }
                            Text {
                                textFormat: Text.PlainText
                                text: pageModel.progressText
                                color: screen.muted
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
            AdminSectionLabel { anchors.left: parent.left; visible: pageModel.hasResult; title: L10n.tr.adminTaskDetailLastExecution; icon: "history" }
            AdminGlassGroup {
                visible: pageModel.hasResult
                width: parent.width
                Item {
                    width: parent ? parent.width : 0
                    height: resultColumn.height + 32
                    Column {
                        id: resultColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 8
                        Row {
                            spacing: 8
                            Rectangle { width: 10; height: 10; radius: 5; color: screen.resultColor; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                textFormat: Text.PlainText
                                text: pageModel.resultStatus
                                color: screen.resultColor
                                font.pixelSize: 15
                                font.weight: Font.Medium
                            }
                        }
                        Repeater {
                            model: [[L10n.tr.adminTaskDetailStarted, pageModel.resultStarted],
                                    [L10n.tr.adminTaskDetailEnded, pageModel.resultEnded],
                                    [L10n.tr.adminTaskDetailDuration, pageModel.resultDuration]]
                            delegate: Row {
                                required property var modelData
                                spacing: 0
                                Text {
                                    width: 80
                                    textFormat: Text.PlainText
                                    text: modelData[0]
                                    color: FocusTheme.onSurface
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: modelData[1]
                                    color: FocusTheme.onSurface
                                    font.pixelSize: 14
                                }
                            }
                        }
                        Text {
                            visible: pageModel.resultError !== ""
                            textFormat: Text.PlainText
                            text: L10n.tr.adminTaskDetailErrorLabel
                            color: Theme.colors.error || "#ef5350"
                            font.pixelSize: 14
                        }
                        Text {
                            visible: pageModel.resultError !== ""
                            width: parent.width
                            textFormat: Text.PlainText
                            text: pageModel.resultError
                            color: Theme.colors.error || "#ef5350"
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: 44
                AdminSectionLabel {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    title: L10n.tr.adminTriggers
                    icon: "schedule"
                }
                AdminPanelButton {
                    id: addButton
                    objectName: "adminTaskAddTrigger"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    icon: "add"
                    text: L10n.tr.adminAddTrigger
                    KeyNavigation.up: runButton
                    KeyNavigation.down: triggerList.count > 0 ? triggerList : null
                    onActiveFocusChanged: if (activeFocus) page.reveal(this)
                    onPressed: triggerDialog.open()
                }
            }
            AdminGlassGroup {
                width: parent.width
                Item {
                    width: parent ? parent.width : 0
                    height: triggerList.count > 0 ? triggerList.contentHeight + 8 : 56
                    Text {
                        visible: triggerList.count === 0
                        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                        textFormat: Text.PlainText
                        text: L10n.tr.adminNoTriggers
                        color: screen.muted
                        font.pixelSize: 14
                    }
                    ListView {
                        id: triggerList
                        objectName: "adminTaskTriggers"
                        y: 4
                        width: parent.width
                        height: contentHeight
                        interactive: false
                        keyNavigationEnabled: true
                        model: pageModel.triggers
                        Accessible.role: Accessible.List
                        Accessible.name: L10n.tr.adminTriggers
                        Keys.onUpPressed: event => { if (currentIndex <= 0) addButton.forceActiveFocus(); else decrementCurrentIndex() }
                        // A scope: the row hands the keys on to its remove button.
                        delegate: FocusScope {
                            id: triggerRow
                            required property int index
                            required property var model
                            width: ListView.view.width
                            height: 60
                            focus: ListView.isCurrentItem
                            SfSymbol {
                                id: triggerIcon
                                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                                icon: {
                                    switch (triggerRow.model.icon) {
                                    case AdminTaskDetailScreenModel.Daily: return "today"
                                    case AdminTaskDetailScreenModel.Weekly: return "date_range"
                                    case AdminTaskDetailScreenModel.Interval: return "timer"
                                    case AdminTaskDetailScreenModel.Startup: return "power_settings_new"
                                    default: return "schedule"
                                    }
                                }
                                size: 22
                                color: FocusTheme.accent
                            }
                            Column {
                                anchors { left: triggerIcon.right; leftMargin: 14; right: removeButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                Text {
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: triggerRow.model.description
                                    color: FocusTheme.onSurface
                                    font.pixelSize: 15
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: text !== ""
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: triggerRow.model.limit
                                    color: screen.muted
                                    font.pixelSize: 12
                                }
                            }
                            AdminPanelButton {
                                id: removeButton
                                objectName: "adminTaskRemoveTrigger_" + triggerRow.index
                                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                focus: true
                                icon: "delete"
                                accessibleName: L10n.tr["delete"] + " " + triggerRow.model.description
                                onActiveFocusChanged: if (activeFocus) page.reveal(this)
                                onPressed: pageModel.requestRemoveTrigger(triggerRow.index)
                            }
                        }
                    }
                }
            }
        }
    }

    AdminTriggerDialog {
        id: triggerDialog
        objectName: "adminTriggerDialogPopup"
        draft: pageModel.draft
        onSaved: pageModel.addDraftTrigger()
    }

    SettingsConfirmDialog {
        id: removeDialog
        objectName: "adminTriggerRemoveConfirm"
        title: L10n.tr.confirm
        message: pageModel.removalMessage
        confirmLabel: L10n.tr["delete"]
        onConfirmed: pageModel.confirmRemoveTrigger()
        onClosed: pageModel.cancelRemoveTrigger()
    }
}
