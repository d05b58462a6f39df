import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The embedded picker of a path on the server: the path field with Select,
// the breadcrumb bar (Root, Up, the crumbs), and the drives or folders.
// `pathSelected` gets the path once the server has validated it.
FocusScope {
    id: panel
    objectName: "filesystemBrowser"

    property string initialPath: ""
    readonly property FilesystemBrowser browser: browser
    signal pathSelected(string path)

    implicitWidth: 480
    implicitHeight: 300

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    FilesystemBrowser {
        id: browser
        initialPath: panel.initialPath
        onPathSelected: path => panel.pathSelected(path)
    }

    Column {
        id: top
        width: parent.width
        spacing: 8

        Row {
            width: parent.width
            spacing: 8
            AdminTextField {
                id: pathField
                objectName: "filesystemPathField"
                width: parent.width - selectButton.width - 8
                focus: true
                label: L10n.tr.path
                errorText: browser.pathError
                text: browser.fieldText
                input.onTextEdited: browser.fieldText = input.text
                onAccepted: browser.select()
                KeyNavigation.right: selectButton
                KeyNavigation.down: rootButton
            }
            AdminPanelButton {
                id: selectButton
                objectName: "filesystemSelect"
                text: L10n.tr.select
                filled: true
                height: 56
                KeyNavigation.down: rootButton
                onPressed: browser.select()
            }
        }

        Row {
            id: crumbBar
            objectName: "filesystemBreadcrumbs"
            width: parent.width
            height: 40
            spacing: 2
            AdminPanelButton {
                id: rootButton
                objectName: "filesystemRoot"
                icon: "computer"
                text: L10n.tr.root
                KeyNavigation.up: pathField
                // At the drives there is nothing beside it: Right stays.
                KeyNavigation.right: upButton.visible ? upButton : crumbs.count > 0 ? crumbs : rootButton
                KeyNavigation.down: entries
                onPressed: browser.showDrives()
            }
            AdminPanelButton {
                id: upButton
                objectName: "filesystemUp"
                visible: browser.currentPath !== ""
                icon: "arrow_upward"
                accessibleName: L10n.tr.up
                KeyNavigation.up: pathField
                KeyNavigation.right: crumbs.count > 0 ? crumbs : upButton
                KeyNavigation.down: entries
                onPressed: browser.up()
            }
            ListView {
                id: crumbs
                width: parent.width - rootButton.width - upButton.width - 4
                height: parent.height
                orientation: ListView.Horizontal
                clip: true
                spacing: 2
                model: browser.breadcrumbs
                keyNavigationEnabled: true
                KeyNavigation.up: pathField
                KeyNavigation.down: entries
                delegate: Row {
                    required property int index
                    required property string path
                    required property string label
                    spacing: 2
                    focus: ListView.isCurrentItem
                    SfSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: panel.LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                        size: 16
                        color: FocusTheme.onSurface
                        opacity: 0.6
                    }
                    AdminPanelButton {
                        objectName: "filesystemCrumb_" + index
                        focus: true
                        text: label
                        onPressed: browser.open(path)
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.12)
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }

        BusyIndicator {
            anchors.centerIn: parent
            visible: browser.loading
            running: visible
        }
        ListView {
            id: entries
            objectName: "filesystemEntries"
            anchors.fill: parent
            visible: !browser.loading && !browser.failed
            clip: true
            model: browser.entries
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            // An entry in the settings lists' row look: their focus frame
            // on the entry the keys are on.
            delegate: FocusScope {
                id: row
                required property int index
                required property string name
                required property string path
                required property bool folder
                required property bool showsPath
                objectName: "filesystemEntry_" + index
                width: ListView.view.width
                height: showsPath ? 60 : 52
                focus: ListView.isCurrentItem
                Accessible.role: Accessible.ListItem
                Accessible.name: name
                Accessible.description: showsPath ? path : ""
                Accessible.focusable: true
                Accessible.focused: activeFocus
                Accessible.onPressAction: browser.openEntry(index)
                Keys.onPressed: event => {
                    if (DpadKeys.isSelectKey(event.key)) {
                        if (!event.isAutoRepeat)
                            browser.openEntry(row.index)
                        event.accepted = true
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    visible: mouse.containsMouse && !row.activeFocus
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.06)
                }
                SettingsTileRow {
                    anchors.fill: parent
                    icon: row.folder ? "folder" : "storage"
                    title: row.name
                    subtitle: row.showsPath ? row.path : ""
                    focused: row.activeFocus
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        entries.currentIndex = row.index
                        browser.openEntry(row.index)
                    }
                }
            }
        }
        Column {
            objectName: "filesystemFailed"
            visible: !browser.loading && browser.failed
            anchors.centerIn: parent
            spacing: 8
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: L10n.tr.failedToLoad
                color: FocusTheme.onSurface
                font.pixelSize: 14
            }
            AdminPanelButton {
                objectName: "filesystemRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.tr.retry
                filled: true
                onPressed: browser.retry()
            }
        }
    }
}
