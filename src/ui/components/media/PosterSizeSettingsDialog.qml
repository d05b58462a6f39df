import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// How a grid shows its tiles: the artwork kind and, for posters and
// thumbnails, the tile size. Each choice is written at once; the dialog
// stays open until dismissed (outside tap or back).
FocusRestoringDialog {
    id: dialog
    property string imageTypeKey: "all_genres_image_type"
    property string sizeKey: "poster_size_library"

    PreferenceBinding { id: imageType; key: dialog.imageTypeKey }
    PreferenceBinding { id: posterSize; key: dialog.sizeKey }

    Rectangle {
        objectName: "posterSizeDialog"
        width: 340
        height: column.height + 40
        radius: Theme.radius(20)
        color: Theme.withOpacity(Theme.colors.surface, 0.9)
        border.width: Math.max(1, Theme.borders.chipBorder.width)
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)

        Column {
            id: column
            y: 20
            width: parent.width

            Text {
                width: parent.width
                leftPadding: 24; rightPadding: 24; topPadding: 8; bottomPadding: 8
                textFormat: Text.PlainText
                text: L10n.tr.posterDisplayTitle
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            PosterOptionHeading { text: L10n.tr.posterImageType }
            Repeater {
                model: [{ value: "poster", label: L10n.tr.imageTypePoster },
                        { value: "thumb", label: L10n.tr.imageTypeThumbnail },
                        { value: "banner", label: L10n.tr.imageTypeBanner }]
                delegate: PosterOptionRow {
                    required property var modelData
                    required property int index
                    objectName: "imageType_" + modelData.value
                    width: column.width
                    label: modelData.label
                    selected: imageType.value === modelData.value
                    autofocus: index === 0
                    onChosen: imageType.value = modelData.value
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            Column {
                objectName: "posterSizeSection"
                visible: imageType.value !== "banner"
                width: parent.width
                PosterOptionHeading { text: L10n.tr.posterSize }
                Repeater {
                    model: [{ value: "small", label: "Small" }, { value: "medium", label: "Medium" },
                            { value: "large", label: "Large" }, { value: "extraLarge", label: "Extra Large" }]
                    delegate: PosterOptionRow {
                        required property var modelData
                        objectName: "posterSize_" + modelData.value
                        width: column.width
                        label: modelData.label
                        selected: posterSize.value === modelData.value
                        onChosen: posterSize.value = modelData.value
                    }
                }
            }
        }
    }
}
