import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// How a library's grid is drawn: scroll direction, image type and poster
// size. It stays open; the grid behind it changes at once.
FocusRestoringDialog {
    id: dialog
    property var screenModel
    property var viewModel
    readonly property color onSurface: Theme.colors.onSurface
    readonly property color directionAccent: viewModel && viewModel.isBookLibrary ? "#D97706" : Theme.colors.accent

    onOpened: Qt.callLater(() => firstRow.forceActiveFocus())

    Rectangle {
        objectName: "librarySettingsDialog"
        width: Math.max(280, Math.min(340, (dialog.parent ? dialog.parent.width : 400) - 32))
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
                text: L10n.tr.display
                color: dialog.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
            Text {
                leftPadding: 24; topPadding: 10; bottomPadding: 4
                textFormat: Text.PlainText
                text: L10n.tr.scrollDirection
                color: Theme.withOpacity(dialog.onSurface, 0.72)
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            LibraryDialogRow {
                id: firstRow
                objectName: "libraryScroll_vertical"
                width: column.width
                label: L10n.tr.scrollDirectionVertical
                accentColor: dialog.directionAccent
                checked: dialog.viewModel ? dialog.viewModel.scrollDirection === 0 : false
                onChosen: dialog.screenModel.chooseScrollDirection(0)
            }
            LibraryDialogRow {
                objectName: "libraryScroll_horizontal"
                width: column.width
                label: L10n.tr.scrollDirectionHorizontal
                accentColor: dialog.directionAccent
                checked: dialog.viewModel ? dialog.viewModel.scrollDirection === 1 : false
                onChosen: dialog.screenModel.chooseScrollDirection(1)
            }
            Column {
                visible: dialog.viewModel ? !dialog.viewModel.isPlaylistBrowse : false
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24; topPadding: 10; bottomPadding: 4
                    textFormat: Text.PlainText
                    text: L10n.tr.imageType
                    color: Theme.withOpacity(dialog.onSurface, 0.72)
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Repeater {
                    model: ["Poster", "Thumb", "Banner"]
                    delegate: LibraryDialogRow {
                        required property string modelData
                        required property int index
                        objectName: "libraryImageType_" + index
                        width: column.width
                        label: modelData
                        checked: dialog.viewModel ? dialog.viewModel.imageType === index : false
                        onChosen: dialog.screenModel.chooseImageType(index)
                    }
                }
            }
            Column {
                visible: dialog.viewModel ? dialog.viewModel.imageType !== 2 : false
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24; topPadding: 10; bottomPadding: 4
                    textFormat: Text.PlainText
                    text: L10n.tr.posterSize
                    color: Theme.withOpacity(dialog.onSurface, 0.72)
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Repeater {
                    model: [L10n.tr.small, L10n.tr.medium, L10n.tr.large, L10n.tr.extraLarge]
                    delegate: LibraryDialogRow {
                        required property string modelData
                        required property int index
                        objectName: "libraryPosterSize_" + index
                        width: column.width
                        label: modelData
                        checked: dialog.viewModel ? dialog.viewModel.posterSize === index : false
                        onChosen: dialog.screenModel.choosePosterSize(index)
                    }
                }
            }
        }
    }
}
