import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/libraries/add": a new library in four steps (kind, name, server
// folders, confirmation) under a step indicator whose finished steps can be
// revisited; Create makes the library and goes back to the list.
FocusScope {
    id: screen
    objectName: "adminLibraryAddScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property color ink: FocusTheme.onSurface
    readonly property color accent: FocusTheme.accent

    AdminLibraryAddScreenModel {
        id: pageModel
        onFinished: AppRouter.pop()
        onStepChanged: Qt.callLater(screen.focusStep)
    }
    readonly property AdminLibraryAddScreenModel wizard: pageModel
    // Up from a step's first control: the step before it, on the indicator.
    readonly property Item doneStep: pageModel.step > 0 ? stepRepeater.itemAt(pageModel.step - 1) : null

    Component.onCompleted: Qt.callLater(screen.focusStep)
    function focusStep() {
        if (pageModel.step === AdminLibraryAddScreenModel.Step.Kind)
            kindGrid.forceActiveFocus()
        else if (pageModel.step === AdminLibraryAddScreenModel.Step.Name)
            nameField.forceActiveFocus()
        else if (pageModel.step === AdminLibraryAddScreenModel.Step.Folders)
            browser.forceActiveFocus()
        else
            createButton.forceActiveFocus()
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 20
        anchors.bottomMargin: 16

        AdminScreenHeader {
            id: header
            width: parent.width
            title: L10n.tr.adminAddLibrary
            icon: "create_new_folder"
        }

        // The step indicator.
        Row {
            id: stepper
            objectName: "adminLibraryStepper"
            anchors.top: header.bottom
            width: parent.width
            Repeater {
                id: stepRepeater
                model: pageModel.stepLabels
                delegate: FocusScope {
                    id: stepItem
                    required property int index
                    required property string modelData
                    readonly property bool current: index === pageModel.step
                    readonly property bool done: index < pageModel.step
                    objectName: "adminLibraryStep_" + index
                    width: stepper.width / 4
                    height: 52
                    activeFocusOnTab: done
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.selected: current
                    Keys.onPressed: event => {
                        if (DpadKeys.isSelectKey(event.key) && stepItem.done) {
                            pageModel.goToStep(stepItem.index)
                            event.accepted = true
                        }
                    }
                    Keys.onDownPressed: screen.focusStep()
                    Rectangle {
                        id: circle
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 28
                        height: 28
                        radius: 14
                        color: stepItem.current ? screen.accent
                               : stepItem.done ? Qt.rgba(screen.accent.r, screen.accent.g, screen.accent.b, 0.3)
                               : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.12)
                        border.width: stepItem.activeFocus ? 2 : 0
                        border.color: screen.ink
                        SfSymbol {
                            anchors.centerIn: parent
                            visible: stepItem.done
                            icon: "check"
                            size: 14
                            color: screen.ink
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !stepItem.done
                            textFormat: Text.PlainText
                            text: stepItem.index + 1
                            color: stepItem.current ? FocusTheme.surface : screen.ink
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        anchors.top: circle.bottom
                        anchors.topMargin: 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: stepItem.modelData
                        color: stepItem.current ? screen.ink : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.6)
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    TapHandler { enabled: stepItem.done; onTapped: pageModel.goToStep(stepItem.index) }
                }
            }
        }

        Item {
            id: body
            anchors { left: parent.left; right: parent.right; top: stepper.bottom; bottom: parent.bottom; topMargin: 16 }

            // Step 0: the kinds.
            GridView {
                id: kindGrid
                objectName: "adminLibraryKinds"
                visible: pageModel.step === AdminLibraryAddScreenModel.Step.Kind
                anchors.fill: parent
                clip: true
                readonly property int columns: Math.max(1, Math.ceil((width + 8) / 288))
                cellWidth: width / columns
                cellHeight: 72
                model: pageModel.kinds
                keyNavigationEnabled: true
                highlightFollowsCurrentItem: false
                Accessible.role: Accessible.List
                Accessible.name: L10n.tr.type
                KeyNavigation.up: screen.doneStep
                delegate: FocusScope {
                    id: tile
                    required property int index
                    required property string key
                    required property string icon
                    required property string label
                    required property bool selected
                    objectName: "adminLibraryKind_" + key
                    width: GridView.view.cellWidth
                    height: 72
                    focus: GridView.isCurrentItem
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: label
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Keys.onPressed: event => {
                        if (DpadKeys.isSelectKey(event.key)) {
                            if (!event.isAutoRepeat)
                                pageModel.selectKind(tile.index)
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        id: face
                        x: 4
                        width: parent.width - 8
                        height: 64
                        radius: 14
                        color: tile.selected ? Qt.rgba(screen.accent.r, screen.accent.g, screen.accent.b, 0.16)
                                             : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.04)
                        border.width: tile.selected ? 1.4 : 1
                        border.color: tile.selected ? Qt.rgba(screen.accent.r, screen.accent.g, screen.accent.b, 0.55)
                                                    : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.08)
                        Row {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            SfSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: tile.icon
                                size: 26
                                color: tile.selected ? screen.accent : screen.ink
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: tile.label
                                color: tile.selected ? screen.accent : screen.ink
                                font.pixelSize: 14
                                font.weight: tile.selected ? Font.DemiBold : Font.Medium
                            }
                        }
                    }
                    FocusRing { anchors.fill: face; focused: tile.activeFocus; radius: 14; ringColor: FocusTheme.accent }
                    TapHandler { onTapped: pageModel.selectKind(tile.index) }
                }
            }

            // Step 1: the name.
            Column {
                visible: pageModel.step === AdminLibraryAddScreenModel.Step.Name
                width: Math.min(parent.width, 640)
                spacing: 24
                AdminTextField {
                    id: nameField
                    objectName: "adminLibraryNameField"
                    width: parent.width
                    label: L10n.tr.adminLibraryName
                    text: pageModel.name
                    input.onTextEdited: pageModel.name = input.text
                    onAccepted: pageModel.next()
                    KeyNavigation.up: screen.doneStep
                    KeyNavigation.down: nameNext
                }
                Row {
                    spacing: 12
                    AdminPanelButton {
                        id: nameBack
                        objectName: "adminLibraryNameBack"
                        text: L10n.tr.back
                        KeyNavigation.up: nameField
                        KeyNavigation.right: nameNext
                        onPressed: pageModel.back()
                    }
                    AdminPanelButton {
                        id: nameNext
                        objectName: "adminLibraryNameNext"
                        filled: true
                        text: L10n.tr.next
                        KeyNavigation.up: nameField
                        KeyNavigation.left: nameBack
                        onPressed: pageModel.next()
                    }
                }
            }

            // Step 2: the folders.
            Item {
                id: foldersStep
                visible: pageModel.step === AdminLibraryAddScreenModel.Step.Folders
                anchors.fill: parent
                Column {
                    id: chosen
                    width: parent.width
                    spacing: 4
                    Text {
                        visible: pageModel.hasPaths
                        textFormat: Text.PlainText
                        text: L10n.tr.adminSelectedPaths
                        color: screen.ink
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: pageModel.paths
                        delegate: AdminLibraryPathRow {
                            required property int index
                            width: chosen.width
                            onRemoveRequested: pageModel.removePath(index)
                        }
                    }
                    Rectangle {
                        visible: pageModel.hasPaths
                        width: parent.width
                        height: 1
                        color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.12)
                    }
                    Text {
                        topPadding: 8
                        bottomPadding: 8
                        textFormat: Text.PlainText
                        text: L10n.tr.adminBrowseFilesystem
                        color: screen.ink
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
                FilesystemBrowserPanel {
                    id: browser
                    anchors { left: parent.left; right: parent.right; top: chosen.bottom; bottom: foldersButtons.top; bottomMargin: 12 }
                    onPathSelected: path => pageModel.addPath(path)
                    // Down past the last folder reaches the buttons.
                    Keys.onDownPressed: foldersNext.forceActiveFocus()
                    KeyNavigation.up: screen.doneStep
                }
                Row {
                    id: foldersButtons
                    anchors.bottom: parent.bottom
                    spacing: 12
                    AdminPanelButton {
                        id: foldersBack
                        objectName: "adminLibraryFoldersBack"
                        text: L10n.tr.back
                        KeyNavigation.up: browser
                        KeyNavigation.right: foldersNext
                        onPressed: pageModel.back()
                    }
                    AdminPanelButton {
                        id: foldersNext
                        objectName: "adminLibraryFoldersNext"
                        filled: true
                        text: L10n.tr.next
                        KeyNavigation.up: browser
                        KeyNavigation.left: foldersBack
                        onPressed: pageModel.next()
                    }
                }
            }

            // Step 3: the confirmation.
            Flickable {
                visible: pageModel.step === AdminLibraryAddScreenModel.Step.Confirm
                anchors.fill: parent
                contentHeight: summary.implicitHeight
                clip: true
                Column {
                    id: summary
                    width: Math.min(parent.width, 720)
                    spacing: 24
                    AdminGlassGroup {
                        width: parent.width
                        Column {
                            padding: 16
                            spacing: 8
                            Row {
                                spacing: 8
                                Text { width: 60; textFormat: Text.PlainText; text: L10n.tr.type; color: screen.ink; font.pixelSize: 14; font.weight: Font.DemiBold }
                                Text { objectName: "adminLibrarySummaryType"; textFormat: Text.PlainText; text: pageModel.kindLabel; color: screen.ink; font.pixelSize: 14 }
                            }
                            Row {
                                spacing: 8
                                Text { width: 60; textFormat: Text.PlainText; text: L10n.tr.name; color: screen.ink; font.pixelSize: 14; font.weight: Font.DemiBold }
                                Text { objectName: "adminLibrarySummaryName"; textFormat: Text.PlainText; text: pageModel.trimmedName; color: screen.ink; font.pixelSize: 14 }
                            }
                            Text { textFormat: Text.PlainText; text: L10n.tr.paths; color: screen.ink; font.pixelSize: 14; font.weight: Font.DemiBold }
                            Repeater {
                                model: pageModel.paths
                                delegate: Text {
                                    required property string path
                                    topPadding: 4
                                    textFormat: Text.PlainText
                                    text: path
                                    color: screen.ink
                                    font.family: "monospace"
                                    font.pixelSize: 13
                                }
                            }
                            Text {
                                visible: !pageModel.hasPaths
                                textFormat: Text.PlainText
                                text: L10n.tr.adminNoPathsAdded
                                color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.6)
                                font.pixelSize: 13
                                font.italic: true
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        AdminPanelButton {
                            id: confirmBack
                            objectName: "adminLibraryConfirmBack"
                            text: L10n.tr.back
                            opacity: pageModel.creating ? 0.4 : 1
                            KeyNavigation.right: createButton
                            onPressed: pageModel.back()
                        }
                        AdminSaveButton {
                            id: createButton
                            objectName: "adminLibraryCreate"
                            width: parent.width - confirmBack.width - 12
                            label: L10n.tr.adminCreateLibrary
                            saving: pageModel.creating
                            KeyNavigation.left: confirmBack
                            onPressed: pageModel.create()
                        }
                    }
                }
            }
        }
    }
}
