import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Add Trigger: the type, then its fields (a day, a time picked on two
// tumblers, an interval), an optional time limit; Cancel answers nothing,
// Save the trigger.
FocusRestoringDialog {
    id: dialog

    property AdminTriggerDraft draft: null
    signal saved()

    onAboutToShow: {
        if (draft)
            draft.reset()
        timePicker.visible = false
    }
    onOpened: kind.forceActiveFocus()

    Rectangle {
        objectName: "adminTriggerDialog"
        width: Math.min(408, (dialog.parent ? dialog.parent.width : 440) - 32)
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 16
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: L10n.tr.adminAddTrigger
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            AdminTriggerChoice {
                id: kind
                objectName: "adminTriggerKind"
                label: L10n.tr.adminTriggerType
                entries: dialog.draft ? dialog.draft.kindNames : []
                currentIndex: dialog.draft ? dialog.draft.kind : 0
                onChosen: index => dialog.draft.kind = index
                KeyNavigation.down: dialog.draft && dialog.draft.weekly ? weekday
                                    : dialog.draft && dialog.draft.timed ? timeButton
                                    : dialog.draft && dialog.draft.interval ? interval : limit
            }
            AdminTriggerChoice {
                id: weekday
                objectName: "adminTriggerWeekday"
                visible: dialog.draft && dialog.draft.weekly
                label: L10n.tr.adminDayOfWeek
                entries: dialog.draft ? dialog.draft.weekdayNames : []
                currentIndex: dialog.draft ? dialog.draft.weekday : 0
                onChosen: index => dialog.draft.weekday = index
                KeyNavigation.up: kind
                KeyNavigation.down: timeButton
            }
            Item {
                width: parent.width
                height: 44
                visible: dialog.draft && dialog.draft.timed
                Text {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: L10n.tr.adminTaskTriggerTime
                    color: Theme.colors.onSurface
                    font.pixelSize: 15
                }
                AdminPanelButton {
                    id: timeButton
                    objectName: "adminTriggerTime"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: dialog.draft ? dialog.draft.timeText : ""
                    accessibleName: L10n.tr.adminTaskTriggerTime + " " + text
                    KeyNavigation.up: weekday.visible ? weekday : kind
                    KeyNavigation.down: timePicker.visible ? hours : limit
                    onPressed: {
                        hours.currentIndex = dialog.draft.hour
                        minutes.currentIndex = dialog.draft.minute
                        timePicker.visible = true
                        hours.forceActiveFocus()
                    }
                }
            }
            // Qt Quick Controls has no time picker: hours and minutes on two
            // tumblers; select takes the time, Back leaves it as it was.
            Row {
                id: timePicker
                objectName: "adminTriggerTimePicker"
                visible: false
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                function accept() {
                    dialog.draft.setTime(hours.currentIndex, minutes.currentIndex)
                    visible = false
                    timeButton.forceActiveFocus()
                }
                Tumbler {
                    id: hours
                    objectName: "adminTriggerHours"
                    model: 24
                    visibleItemCount: 3
                    height: 120
                    Accessible.name: L10n.tr.adminTaskTriggerTime
                    KeyNavigation.right: minutes
                    KeyNavigation.down: limit
                    Keys.onReturnPressed: timePicker.accept()
                    Keys.onEnterPressed: timePicker.accept()
                    delegate: Text {
                        required property int index
                        text: String(index).padStart(2, "0")
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                        opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                        font.pixelSize: 20
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        radius: 8
                        border.width: hours.activeFocus ? 2 : 0
                        border.color: FocusTheme.accent
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: ":"
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                }
                Tumbler {
                    id: minutes
                    objectName: "adminTriggerMinutes"
                    model: 60
                    visibleItemCount: 3
                    height: 120
                    Accessible.name: L10n.tr.adminTaskTriggerTime
                    KeyNavigation.left: hours
                    KeyNavigation.down: limit
                    Keys.onReturnPressed: timePicker.accept()
                    Keys.onEnterPressed: timePicker.accept()
                    delegate: Text {
                        required property int index
                        text: String(index).padStart(2, "0")
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                        opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                        font.pixelSize: 20
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        radius: 8
                        border.width: minutes.activeFocus ? 2 : 0
                        border.color: FocusTheme.accent
                    }
                }
            }
            AdminTriggerChoice {
                id: interval
                objectName: "adminTriggerInterval"
                visible: dialog.draft && dialog.draft.interval
                label: L10n.tr.adminTaskTriggerIntervalLabel
                entries: dialog.draft ? dialog.draft.intervalNames : []
                currentIndex: dialog.draft ? dialog.draft.intervalChoice : 0
                onChosen: index => dialog.draft.intervalChoice = index
                KeyNavigation.up: kind
                KeyNavigation.down: limit
            }
            AdminTriggerChoice {
                id: limit
                objectName: "adminTriggerLimit"
                label: L10n.tr.adminTimeLimit
                entries: dialog.draft ? dialog.draft.limitNames : []
                currentIndex: dialog.draft ? dialog.draft.limitChoice : 0
                onChosen: index => dialog.draft.limitChoice = index
                KeyNavigation.up: interval.visible ? interval : timeButton.visible ? timeButton : kind
                KeyNavigation.down: cancel
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                AdminPanelButton {
                    id: cancel
                    objectName: "adminTriggerCancel"
                    text: L10n.tr.cancel
                    KeyNavigation.up: limit
                    KeyNavigation.right: save
                    onPressed: dialog.close()
                }
                AdminPanelButton {
                    id: save
                    objectName: "adminTriggerSave"
                    filled: true
                    text: L10n.tr.save
                    KeyNavigation.up: limit
                    onPressed: {
                        dialog.saved()
                        dialog.close()
                    }
                }
            }
        }
    }
}
