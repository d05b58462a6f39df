import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// How a library's grid is drawn: scroll direction, image type and poster
// size. It stays open; the grid behind it changes at once.
FocusRestoringDialog {
    id: dialog
    property LibraryBrowseScreenModel screenModel: null
    property LibraryBrowseViewModel viewModel: null
    readonly property color onSurface: Theme.colors.onSurface
    readonly property color directionAccent: viewModel && viewModel.libraryKind.isBookLibrary ? "#D97706" : Theme.colors.accent

    onOpened: Qt.callLater(() => firstRow.forceActiveFocus())

    Rectangle {
        objectName: "librarySettingsDialog"
        width: Math.max(280, Math.min(340, (dialog.parent ? dialog.parent.width : 400) - 32))
        height: Math.min(column.height + 40, (dialog.parent ? dialog.parent.height : 700) - 64)
        radius: Theme.radius(20)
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

        Column {
            id: column
            width: flick.width

            Text {
                leftPadding: 24
                width: parent.width; rightPadding: 24
                horizontalAlignment: Text.AlignLeft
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
                width: parent.width; rightPadding: 24
                horizontalAlignment: Text.AlignLeft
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
                checked: dialog.viewModel ? dialog.viewModel.display.scrollDirection === LibraryDisplayChoices.Vertical : false
                onChosen: dialog.screenModel.chooseScrollDirection(0)
            }
            LibraryDialogRow {
                objectName: "libraryScroll_horizontal"
                width: column.width
                label: L10n.tr.scrollDirectionHorizontal
                accentColor: dialog.directionAccent
                checked: dialog.viewModel ? dialog.viewModel.display.scrollDirection === LibraryDisplayChoices.Horizontal : false
                onChosen: dialog.screenModel.chooseScrollDirection(1)
            }
            Column {
                visible: dialog.viewModel ? !dialog.viewModel.libraryKind.isPlaylistBrowse : false
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24; topPadding: 10; bottomPadding: 4
                    width: parent.width; rightPadding: 24
                    horizontalAlignment: Text.AlignLeft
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
                        checked: dialog.viewModel ? dialog.viewModel.display.imageType === index : false
                        onChosen: dialog.screenModel.chooseImageType(index)
                    }
                }
            }
            Column {
                visible: dialog.viewModel ? dialog.viewModel.display.imageType !== CardImage.Banner : false
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24; topPadding: 10; bottomPadding: 4
                    width: parent.width; rightPadding: 24
                    horizontalAlignment: Text.AlignLeft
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
                        checked: dialog.viewModel ? dialog.viewModel.display.posterSize === index : false
                        onChosen: dialog.screenModel.choosePosterSize(index)
                    }
                }
            }
            // Playlist browses: sections by category, and which categories are shown.
            Column {
                visible: dialog.viewModel ? dialog.viewModel.libraryKind.isPlaylistBrowse : false
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24; topPadding: 10; bottomPadding: 4
                    width: parent.width; rightPadding: 24
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: L10n.tr.grouping
                    color: Theme.withOpacity(dialog.onSurface, 0.72)
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                LibraryDialogRow {
                    objectName: "libraryGroupByType"
                    width: column.width
                    kind: "checkbox"
                    label: L10n.tr.groupByType
                    checked: dialog.viewModel ? dialog.viewModel.groupByType : false
                    onChosen: dialog.screenModel.toggleGroupByType()
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                Text {
                    leftPadding: 24; topPadding: 10; bottomPadding: 4
                    width: parent.width; rightPadding: 24
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: L10n.tr.playlistTypes
                    color: Theme.withOpacity(dialog.onSurface, 0.72)
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Repeater {
                    model: [{ key: "Video", label: L10n.tr.playlistTypeVideo },
                            { key: "MusicVideo", label: L10n.tr.playlistTypeMusicVideo },
                            { key: "Audio", label: L10n.tr.playlistTypeAudio },
                            { key: "AudioBook", label: L10n.tr.playlistTypeAudiobook },
                            { key: "Book", label: L10n.tr.playlistTypeBook },
                            { key: "Photo", label: L10n.tr.playlistTypePhoto },
                            { key: "Mixed", label: L10n.tr.playlistTypeMixed }]
                    delegate: LibraryDialogRow {
                        required property var modelData
                        objectName: "libraryPlaylistType_" + modelData.key
                        width: column.width
                        kind: "checkbox"
                        label: modelData.label
                        checked: dialog.viewModel ? dialog.viewModel.playlistTypeFilter.indexOf(modelData.key) >= 0 : false
                        onChosen: dialog.screenModel.togglePlaylistType(modelData.key)
                    }
                }
            }
        }
        }
    }
}
