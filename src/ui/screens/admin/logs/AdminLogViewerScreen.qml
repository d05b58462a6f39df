import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/logs/:fileName": one log file with line numbers and level colours;
// a search and a level chip narrow the lines (highlighting the search);
// Copy puts the whole log on the clipboard, Save (not on TV) writes it as a
// text file.
FocusScope {
    id: screen
    objectName: "adminLogViewerScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminLogViewerScreenModel {
        id: pageModel
        fileName: screen.route && screen.route.params ? (screen.route.params.fileName || "") : ""
    }
    readonly property AdminLogViewerScreenModel viewerModel: pageModel
    readonly property color muted: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)

    function lineColor(tone) {
        switch (tone) {
        case AdminLogLinesModel.Error: return Theme.semantic.statusRequested
        case AdminLogLinesModel.Warning: return Theme.semantic.statusPending
        case AdminLogLinesModel.Info: return Theme.semantic.statusAvailable
        case AdminLogLinesModel.Debug: return screen.muted
        default: return FocusTheme.onSurface
        }
    }

    AdminScreenHeader {
        id: header
        anchors { left: parent.left; right: buttons.left; top: parent.top; margins: 16 }
        title: pageModel.fileName
        icon: "description"
    }
    Row {
        id: buttons
        anchors { right: parent.right; rightMargin: 16; verticalCenter: header.verticalCenter }
        spacing: 4
        AdminPanelButton {
            id: copyButton
            objectName: "adminLogCopy"
            icon: "content_copy"
            accessibleName: L10n.tr.copy
            KeyNavigation.right: saveButton.visible ? saveButton : refreshButton
            KeyNavigation.down: search
            onPressed: pageModel.copyAll()
        }
        AdminPanelButton {
            id: saveButton
            objectName: "adminLogSave"
            visible: !FocusEnvironment.isTV
            icon: "download"
            accessibleName: L10n.tr.save
            KeyNavigation.right: refreshButton
            KeyNavigation.down: search
            onPressed: saveDialog.open()
        }
        AdminPanelButton {
            id: refreshButton
            objectName: "adminLogRefresh"
            icon: "refresh"
            accessibleName: L10n.tr.refresh
            KeyNavigation.down: search
            onPressed: pageModel.reload()
        }
    }
    AdminTextField {
        id: search
        objectName: "adminLogSearch"
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 16; rightMargin: 16 }
        focus: true
        label: L10n.tr.adminSearchInLog
        hint: L10n.tr.adminSearchInLog
        onTextChanged: pageModel.query = text
        KeyNavigation.up: copyButton
        KeyNavigation.down: chips
    }
    ListView {
        id: chips
        objectName: "adminLogLevels"
        anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8; leftMargin: 16; rightMargin: 16 }
        height: 38
        orientation: ListView.Horizontal
        spacing: 6
        keyNavigationEnabled: true
        model: ["", "ERR", "WRN", "INF", "DBG"]
        KeyNavigation.up: search
        KeyNavigation.down: lines
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr.all
        footer: Item {
            width: matches.implicitWidth + 16
            height: 38
            Text {
                id: matches
                objectName: "adminLogMatches"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: pageModel.matchesText
                color: screen.muted
                font.pixelSize: 13
            }
        }
        delegate: AdminPanelButton {
            required property string modelData
            objectName: "adminLogLevel_" + (modelData === "" ? "All" : modelData)
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            focus: ListView.isCurrentItem
            text: modelData === "" ? "All" : modelData
            filled: modelData === pageModel.level
            onPressed: pageModel.level = modelData
        }
    }
    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: chips.bottom; topMargin: 4 }
        height: 1
        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.12)
    }

    BusyIndicator {
        anchors.centerIn: lines
        visible: pageModel.loading
        running: visible
    }
    Column {
        objectName: "adminLogFailed"
        visible: !pageModel.loading && pageModel.failed
        anchors.centerIn: lines
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.failureTitle
            color: FocusTheme.onSurface
            font.pixelSize: 18
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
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
            objectName: "adminLogRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            onPressed: pageModel.reload()
        }
    }
    Text {
        objectName: "adminLogNoMatches"
        anchors.centerIn: lines
        visible: pageModel.empty
        textFormat: Text.PlainText
        text: L10n.tr.adminLogViewerNoMatches
        color: screen.muted
        font.pixelSize: 16
    }
    ListView {
        id: lines
        objectName: "adminLogLines"
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom; leftMargin: 8; rightMargin: 8 }
        visible: !pageModel.loading && !pageModel.failed
        clip: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        reuseItems: true
        model: pageModel.lines
        Accessible.role: Accessible.List
        Accessible.name: pageModel.fileName
        Keys.onUpPressed: event => { if (currentIndex <= 0) chips.forceActiveFocus(); else decrementCurrentIndex() }
        highlight: Rectangle {
            color: lines.activeFocus ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.18) : "transparent"
            border.width: lines.activeFocus ? 1 : 0
            border.color: FocusTheme.accent
        }
        delegate: Item {
            id: lineRow
            required property int index
            required property int number
            required property string lineText
            required property int tone
            required property var parts
            width: ListView.view.width
            height: Math.max(18, lineFlow.implicitHeight + 2)
            Text {
                id: numberText
                width: 48
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
                text: lineRow.number
                color: screen.muted
                font.pixelSize: 11
                font.family: "monospace"
                anchors.top: parent.top
                anchors.topMargin: 2
            }
            Flow {
                id: lineFlow
                anchors { left: numberText.right; leftMargin: 10; right: parent.right; top: parent.top }
                Repeater {
                    model: lineRow.parts
                    delegate: Text {
                        required property string modelData
                        required property int index
                        textFormat: Text.PlainText
                        text: modelData
                        color: screen.lineColor(lineRow.tone)
                        font.pixelSize: 12
                        font.family: "monospace"
                        font.bold: index % 2 === 1
                        lineHeight: 1.35
                        wrapMode: Text.WrapAnywhere
                        width: Math.min(implicitWidth, lineFlow.width)
                        Rectangle {
                            visible: index % 2 === 1
                            anchors.fill: parent
                            z: -1
                            color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.35)
                        }
                    }
                }
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "adminLogSaveDialog"
        title: L10n.tr.adminSaveLogFile
        fileMode: FileDialog.SaveFile
        nameFilters: ["*.txt"]
        selectedFile: pageModel.suggestedFileName
        onAccepted: pageModel.saveTo(selectedFile.toString())
    }
}
