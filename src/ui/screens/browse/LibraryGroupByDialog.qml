import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Groups a movie or series library into categories; a choice closes it.
FocusRestoringDialog {
    id: dialog
    property LibraryBrowseScreenModel screenModel: null
    property LibraryBrowseViewModel viewModel: null
    readonly property color onSurface: Theme.colors.onSurface

    onOpened: Qt.callLater(() => choices.itemAt(0).forceActiveFocus())

    Rectangle {
        objectName: "libraryGroupByDialog"
        width: Math.max(280, Math.min(360, (dialog.parent ? dialog.parent.width : 400) - 32))
        height: column.height + 40
        radius: Theme.radius(20)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        border.width: 1
        border.color: Theme.withOpacity(dialog.onSurface, 0.18)

        Column {
            id: column
            y: 20
            width: parent.width
            Text {
                leftPadding: 24
                bottomPadding: 8
                textFormat: Text.PlainText
                text: L10n.tr.groupByTitle
                color: dialog.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
            Repeater {
                id: choices
                // Values of the grouping enum: none, genres, parentalRatings, decade, studio.
                model: [{ value: 0, label: L10n.tr.none }, { value: 3, label: L10n.tr.groupByDecade },
                        { value: 1, label: L10n.tr.genres }, { value: 2, label: L10n.tr.groupByParentalRating },
                        { value: 4, label: L10n.tr.groupByStudio }]
                delegate: LibraryDialogRow {
                    required property var modelData
                    objectName: "libraryGroupBy_" + modelData.value
                    width: column.width
                    label: modelData.label
                    checked: dialog.viewModel ? dialog.viewModel.groupBy === modelData.value : false
                    onChosen: {
                        dialog.screenModel.chooseGroupBy(modelData.value)
                        dialog.close()
                    }
                }
            }
        }
    }
}
