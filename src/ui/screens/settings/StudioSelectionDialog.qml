import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The studios home row's studios: every studio with films or series, filters
// by kind and by selection, a select-all button, Cancel and Save.
FocusRestoringDialog {
    id: dialog
    objectName: "studioSelectionDialog"

    property HomeRowTogglesScreenModel model: null
    property real maxWidth: 740
    property real maxHeight: 560
    readonly property bool listShown: model && !model.studiosLoading && model.studiosError === "" && !model.noStudios

    onFinished: result => model.finishStudios(result === true)
    // Select All takes the focus once the list shows, however long the load takes.
    property bool focusPlaced: false
    onAboutToShow: focusPlaced = false
    onOpened: firstFocus.restart()
    onListShownChanged: if (opened && listShown && !focusPlaced) firstFocus.restart()
    Timer {
        id: firstFocus
        interval: 16
        onTriggered: {
            if (dialog.listShown && !dialog.focusPlaced) {
                dialog.focusPlaced = true
                selectAllButton.forceActiveFocus()
            }
        }
    }

    component CheckRow: ItemDelegate {
        id: row
        property string label
        property bool ticked
        property var toggleAction: null
        width: parent ? parent.width : 0
        height: 44
        Accessible.role: Accessible.CheckBox
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: ticked
        background: Rectangle {
            radius: 6
            color: row.activeFocus ? Theme.withOpacity(FocusTheme.accent, 0.3) : "transparent"
            border.width: row.activeFocus ? 2 : 0
            border.color: FocusTheme.accent
            Behavior on color { ColorAnimation { duration: 100 } }
        }
        contentItem: Item {
            Label {
                anchors.left: parent.left
                anchors.right: box.left
                anchors.verticalCenter: parent.verticalCenter
                text: row.label
                textFormat: Text.PlainText
                color: FocusTheme.onSurface
                elide: Text.ElideRight
            }
            SfSymbol {
                id: box
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: row.ticked ? "check_box" : "check_box_outline_blank"
                size: 22
                color: FocusTheme.onSurface
            }
        }
        onClicked: if (typeof toggleAction === "function") toggleAction()
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat) {
                if (typeof toggleAction === "function")
                    toggleAction()
                event.accepted = true
            }
        }
    }

    Rectangle {
        width: Math.min(780, dialog.maxWidth)
        height: Math.min(580, dialog.maxHeight)
        radius: 16
        color: Theme.colors.surface

        Label {
            id: title
            x: 20
            y: 16
            text: L10n.tr.selectStudiosToInclude
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            color: FocusTheme.onSurface
        }
        Item {
            id: content
            x: 20
            anchors.top: title.bottom
            anchors.topMargin: 12
            width: parent.width - 40
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20

            BusyIndicator {
                anchors.centerIn: parent
                visible: dialog.model && dialog.model.studiosLoading
                running: visible
            }
            Label {
                objectName: "studioDialogMessage"
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: dialog.model && !dialog.model.studiosLoading && !dialog.listShown
                text: !dialog.model ? "" : dialog.model.studiosError !== "" ? "Error loading studios: " + dialog.model.studiosError
                                                                             : "No studios found in library."
                textFormat: Text.PlainText
                color: FocusTheme.onSurface
            }
            Item {
                anchors.fill: parent
                visible: dialog.listShown
                Column {
                    id: left
                    width: parent.width - 260 - 17
                    height: parent.height
                    spacing: 6
                    Label {
                        id: countLine
                        objectName: "studioCountLine"
                        text: dialog.model ? dialog.model.countLine : ""
                        textFormat: Text.PlainText
                        font.bold: true
                        color: FocusTheme.primary
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(FocusTheme.onSurface, 0.2) }
                    ListView {
                        id: studioList
                        objectName: "studioList"
                        width: parent.width
                        height: parent.height - countLine.height - 13
                        clip: true
                        model: dialog.model ? dialog.model.studioRows : null
                        keyNavigationEnabled: true
                        KeyNavigation.right: selectAllButton
                        delegate: CheckRow {
                            required property string studioId
                            required property string name
                            required property bool chosen
                            required property int index
                            objectName: "studioRow_" + index
                            width: ListView.view.width
                            focus: ListView.isCurrentItem
                            label: name
                            ticked: chosen
                            toggleAction: () => dialog.model.setStudioSelected(studioId, !chosen)
                        }
                    }
                }
                Rectangle {
                    x: left.width + 8
                    width: 1
                    height: parent.height
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.2)
                }
                Column {
                    id: right
                    anchors.right: parent.right
                    width: 260
                    height: parent.height
                    spacing: 4
                    ChromeButton {
                        id: selectAllButton
                        objectName: "studioSelectAll"
                        width: parent.width
                        text: dialog.model && dialog.model.allSelected ? L10n.tr.deselectAllStudios : L10n.tr.selectAllStudios
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.left: studioList
                        KeyNavigation.down: tvFilter
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        pressAction: () => dialog.model.toggleAll()
                    }
                    Label { text: L10n.tr.filtersHeader.toUpperCase(); textFormat: Text.PlainText; font.bold: true; color: FocusTheme.onSurface; topPadding: 8 }
                    CheckRow {
                        id: tvFilter
                        objectName: "studioTvFilter"
                        label: L10n.tr.tvStudiosFilter
                        ticked: dialog.model ? dialog.model.showTv : true
                        KeyNavigation.up: selectAllButton
                        KeyNavigation.down: movieFilter
                        toggleAction: () => dialog.model.setFilter(HomeRowTogglesScreenModel.TvFilter, !ticked)
                    }
                    CheckRow {
                        id: movieFilter
                        objectName: "studioMovieFilter"
                        label: L10n.tr.movieStudiosFilter
                        ticked: dialog.model ? dialog.model.showMovies : true
                        KeyNavigation.down: selectedFilter
                        toggleAction: () => dialog.model.setFilter(HomeRowTogglesScreenModel.MovieFilter, !ticked)
                    }
                    Label { text: L10n.tr.showHeader.toUpperCase(); textFormat: Text.PlainText; font.bold: true; color: FocusTheme.onSurface; topPadding: 8 }
                    CheckRow {
                        id: selectedFilter
                        objectName: "studioSelectedFilter"
                        label: L10n.tr.selectedStudiosFilter
                        ticked: dialog.model ? dialog.model.showSelected : true
                        KeyNavigation.down: unselectedFilter
                        toggleAction: () => dialog.model.setFilter(HomeRowTogglesScreenModel.SelectedFilter, !ticked)
                    }
                    CheckRow {
                        id: unselectedFilter
                        objectName: "studioUnselectedFilter"
                        label: L10n.tr.unselectedStudiosFilter
                        ticked: dialog.model ? dialog.model.showUnselected : true
                        KeyNavigation.down: cancelButton
                        toggleAction: () => dialog.model.setFilter(HomeRowTogglesScreenModel.UnselectedFilter, !ticked)
                    }
                    Item { width: 1; height: 12 }
                    Row {
                        spacing: 8
                        ChromeButton {
                            id: cancelButton
                            objectName: "studioCancel"
                            width: 126
                            text: L10n.tr.cancel
                            minHeight: 40
                            fontSize: 14
                            KeyNavigation.right: saveButton
                            KeyNavigation.up: unselectedFilter
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            pressAction: () => dialog.closeWith(false)
                        }
                        ChromeButton {
                            id: saveButton
                            objectName: "studioSave"
                            width: 126
                            text: L10n.tr.save
                            minHeight: 40
                            fontSize: 14
                            KeyNavigation.left: cancelButton
                            KeyNavigation.up: unselectedFilter
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            pressAction: () => { if (!dialog.model.studiosLoading) dialog.closeWith(true) }
                        }
                    }
                }
            }
        }
    }
}
