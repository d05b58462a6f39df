import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/tasks": the server's scheduled tasks under their categories, read
// again every 5 s; a category chip narrows the list; a row opens the task,
// its button (Right) runs or stops it.
FocusScope {
    id: screen
    objectName: "adminTasksScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminTasksScreenModel { id: pageModel }
    readonly property AdminTasksScreenModel tasksModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.65)

    function toneColor(tone) {
        switch (tone) {
        case AdminTaskTones.Available: return Theme.semantic.statusAvailable
        case AdminTaskTones.Failed: return Theme.colors.error || "#ef5350"
        case AdminTaskTones.Pending: return Theme.semantic.statusPending
        case AdminTaskTones.Primary: return FocusTheme.accent
        default: return screen.muted
        }
    }
    function iconName(icon) {
        switch (icon) {
        case AdminTaskTones.Done: return "check_circle"
        case AdminTaskTones.Failed: return "error"
        case AdminTaskTones.Cancelled: return "cancel"
        case AdminTaskTones.Info: return "info"
        case AdminTaskTones.Running: return "sync"
        case AdminTaskTones.Cancelling: return "stop_circle"
        default: return "schedule"
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminTasksFailed"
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
            objectName: "adminTasksRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            filled: true
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            title: L10n.tr.adminDrawerScheduledTasks
            icon: "schedule"
        }
        ListView {
            id: chips
            objectName: "adminTaskCategories"
            anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 16; rightMargin: 16 }
            height: visible ? 40 : 0
            visible: pageModel.categories.length > 0
            focus: true
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            keyNavigationEnabled: true
            model: [""].concat(pageModel.categories)
            KeyNavigation.down: list
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.all
            delegate: AdminPanelButton {
                required property string modelData
                objectName: "adminTaskCategory_" + (modelData === "" ? "all" : modelData)
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                focus: ListView.isCurrentItem
                text: modelData === "" ? L10n.tr.all : modelData
                filled: modelData === pageModel.filter
                onPressed: pageModel.chooseCategory(modelData)
            }
        }
        ListView {
            id: list
            objectName: "adminTasksList"
            anchors { left: parent.left; right: parent.right; top: chips.bottom; bottom: parent.bottom; topMargin: 8 }
            clip: true
            leftMargin: 12
            rightMargin: 12
            bottomMargin: 80
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: pageModel.tasks
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminDrawerScheduledTasks
            section.property: "category"
            section.delegate: Item {
                required property string section
                width: ListView.view.width - 24
                height: 40
                Rectangle {
                    id: bar
                    anchors { left: parent.left; leftMargin: 4; verticalCenter: label.verticalCenter }
                    width: 3; height: 14
                    color: FocusTheme.accent
                }
                Text {
                    id: label
                    anchors { left: bar.right; leftMargin: 8; bottom: parent.bottom; bottomMargin: 6 }
                    textFormat: Text.PlainText
                    text: section.toUpperCase()
                    color: FocusTheme.accent
                    font.pixelSize: 12
                    font.bold: true
                    font.letterSpacing: L10n.letterSpacingFor(text, 1)
                }
            }
            delegate: AdminTaskRowItem {
                width: ListView.view.width - 24
                focus: ListView.isCurrentItem
                toneColor: screen.toneColor(model.tone)
                iconName: screen.iconName(model.icon)
                mutedColor: screen.muted
                onOpenRequested: AppRouter.push(Destinations.adminTask(model.taskId))
                onStartRequested: pageModel.start(index)
                onStopRequested: pageModel.stop(index)
            }
            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
            Keys.onUpPressed: event => {
                if (currentIndex <= 0 && chips.visible)
                    chips.forceActiveFocus()
                else
                    decrementCurrentIndex()
            }
        }
        Text {
            objectName: "adminTasksEmpty"
            anchors.centerIn: list
            visible: pageModel.emptyText !== ""
            textFormat: Text.PlainText
            text: pageModel.emptyText
            color: screen.muted
            font.pixelSize: 16
        }
    }
}
