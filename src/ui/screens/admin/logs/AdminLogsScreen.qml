import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/logs": the server's log files by modification time (newest first
// until the order button turns it), the newest marked LIVE; a file opens
// in the log viewer.
FocusScope {
    id: screen
    objectName: "adminLogsScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminLogsScreenModel { id: pageModel }
    readonly property AdminLogsScreenModel logsModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.65)

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading && list.count === 0
        running: visible
    }

    Column {
        objectName: "adminLogsFailed"
        visible: !pageModel.loading && pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminLogsLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: screen.muted
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminLogsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: pageModel.failed
            text: L10n.tr.retry
            onPressed: pageModel.reload()
        }
    }

    Item {
        anchors.fill: parent
        visible: !pageModel.failed && !(pageModel.loading && list.count === 0)

        AdminScreenHeader {
            id: header
            anchors { left: parent.left; right: orderButton.left; top: parent.top; margins: 16 }
            title: L10n.tr.adminLogsTitle
            icon: "article"
        }
        AdminPanelButton {
            id: orderButton
            objectName: "adminLogsOrder"
            anchors { right: refreshButton.left; rightMargin: 4; verticalCenter: header.verticalCenter }
            icon: pageModel.newestFirst ? "arrow_downward" : "arrow_upward"
            accessibleName: pageModel.newestFirst ? L10n.tr.adminLogsNewestFirst : L10n.tr.adminLogsOldestFirst
            KeyNavigation.right: refreshButton
            KeyNavigation.down: list
            onPressed: pageModel.toggleOrder()
        }
        AdminPanelButton {
            id: refreshButton
            objectName: "adminLogsRefresh"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: header.verticalCenter }
            icon: "refresh"
            accessibleName: L10n.tr.refresh
            KeyNavigation.down: list
            onPressed: pageModel.reload()
        }
        ListView {
            id: list
            objectName: "adminLogsList"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 16 }
            focus: true
            clip: true
            spacing: 1
            keyNavigationEnabled: true
            model: pageModel.files
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminLogsTitle
            Keys.onUpPressed: event => { if (currentIndex <= 0) orderButton.forceActiveFocus(); else decrementCurrentIndex() }
            delegate: FocusScope {
                id: fileRow
                required property int index
                required property var model
                objectName: "adminLogFile_" + index
                width: ListView.view.width
                height: 64
                focus: ListView.isCurrentItem
                Accessible.role: Accessible.ListItem
                Accessible.name: model.name
                Accessible.description: model.subtitle
                Accessible.onPressAction: AppRouter.push(Destinations.adminLogFile(fileRow.model.name))
                Keys.onPressed: event => {
                    if (DpadKeys.isSelectKey(event.key)) {
                        if (!event.isAutoRepeat)
                            AppRouter.push(Destinations.adminLogFile(fileRow.model.name))
                        event.accepted = true
                    }
                }
                Rectangle {
                    objectName: "adminLogFileFocusFrame"
                    anchors.fill: parent
                    radius: 12
                    color: fileRow.activeFocus ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.16)
                                               : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
                    border.width: fileRow.activeFocus ? 2 : 0
                    border.color: FocusTheme.accent
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: AppRouter.push(Destinations.adminLogFile(fileRow.model.name))
                }
                SfSymbol {
                    id: fileIcon
                    anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                    icon: fileRow.model.live ? "description" : "insert_drive_file"
                    size: 24
                    color: fileRow.model.live ? FocusTheme.accent : screen.muted
                }
                Column {
                    anchors { left: fileIcon.right; leftMargin: 14; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    Row {
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: fileRow.model.name
                            color: FocusTheme.onSurface
                            font.pixelSize: 16
                        }
                        Rectangle {
                            visible: fileRow.model.live
                            anchors.verticalCenter: parent.verticalCenter
                            width: liveText.implicitWidth + 12
                            height: 18
                            radius: 9
                            color: "#2e7d32"
                            Text {
                                id: liveText
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: L10n.tr.liveBadge
                                color: "white"
                                font.pixelSize: 10
                                font.bold: true
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: fileRow.model.subtitle
                        color: screen.muted
                        font.pixelSize: 12
                    }
                }
            }
        }
        Text {
            objectName: "adminLogsEmpty"
            anchors.centerIn: list
            visible: list.count === 0 && !pageModel.loading
            textFormat: Text.PlainText
            text: L10n.tr.adminNoLogFiles
            color: screen.muted
            font.pixelSize: 16
        }
    }
}
