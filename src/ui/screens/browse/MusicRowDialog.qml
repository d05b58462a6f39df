import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The music library's sort and row visibility: three sort choices and the
// seven row switches, each written at once; the page reloads its rows after
// every change. It closes as every dialog does.
FocusRestoringDialog {
    id: dialog
    property MusicBrowseScreenModel screenModel: null
    readonly property color onSurface: Theme.colors.onSurface

    onOpened: Qt.callLater(() => { flick.contentY = 0; nameRow.forceActiveFocus() })

    Rectangle {
        objectName: "musicRowDialog"
        width: Math.max(280, Math.min(380, (dialog.parent ? dialog.parent.width : 400) - 32))
        height: Math.min(flick.contentHeight + 40, (dialog.parent ? dialog.parent.height : 700) - 64)
        radius: 20
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        border.width: 1
        border.color: Theme.withOpacity(dialog.onSurface, 0.18)

        Flickable {
            id: flick
            y: 20
            width: parent.width
            height: parent.height - 40
            contentHeight: column.height
            clip: true
            Behavior on contentY { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

            Column {
                id: column
                width: flick.width
                Text {
                    leftPadding: 24
                    bottomPadding: 8
                    textFormat: Text.PlainText
                    text: L10n.tr.sortAndFilter
                    color: dialog.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24
                    topPadding: 10
                    bottomPadding: 4
                    textFormat: Text.PlainText
                    text: L10n.tr.sortBy
                    color: Theme.withOpacity(dialog.onSurface, 0.7)
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: [{ value: "name", label: L10n.tr.sortByName }, { value: "release_year", label: L10n.tr.musicSortReleaseYear },
                            { value: "date_added", label: L10n.tr.musicSortDateAddedToLibrary }]
                    delegate: LibraryDialogRow {
                        required property var modelData
                        required property int index
                        objectName: "musicSort_" + modelData.value
                        width: column.width
                        kind: "radio"
                        label: modelData.label
                        checked: dialog.screenModel !== null && dialog.screenModel.sortOption === modelData.value
                        onChosen: dialog.screenModel.chooseSort(modelData.value)
                        onActiveFocusChanged: if (activeFocus && index === 0) flick.contentY = 0
                        Component.onCompleted: if (index === 0) nameRow.target = this
                    }
                }
                QtObject {
                    id: nameRow
                    property Item target: null
                    function forceActiveFocus() { if (target) target.forceActiveFocus() }
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24
                    topPadding: 10
                    bottomPadding: 4
                    textFormat: Text.PlainText
                    text: L10n.tr.musicRowVisibility
                    color: Theme.withOpacity(dialog.onSurface, 0.7)
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Repeater {
                    // A fixed count, so that a switch keeps its row (and the focus) when the choices change.
                    model: 7
                    delegate: LibraryDialogRow {
                        required property int index
                        readonly property var entry: dialog.screenModel ? dialog.screenModel.rowSwitches[index] : undefined
                        objectName: "musicRowSwitch_" + index
                        width: column.width
                        kind: "checkbox"
                        label: entry ? entry.label : ""
                        checked: entry ? entry.on : false
                        onChosen: dialog.screenModel.toggleRow(index)
                    }
                }
            }
        }
    }
}
