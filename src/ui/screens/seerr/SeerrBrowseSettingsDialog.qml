import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The browse grid's settings: its poster size. One choice an opening is
// written; the dialog closes once it is.
FocusRestoringDialog {
    id: dialog
    property SeerrBrowseScreenModel browse
    property real dialogWidth: 380

    Loader {
        active: dialog.opened || dialog.visible
        sourceComponent: Rectangle {
            objectName: "seerrSettingsDialog"
            width: dialog.dialogWidth
            height: column.height + 40
            radius: Theme.radius(20)
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            border.width: Math.max(1, Theme.borders.chipBorder.width)
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)

            SeerrSettingsDialogModel {
                id: settings
                browse: dialog.browse
                onCloseWanted: if (dialog.visible) dialog.close()
            }

            Column {
                id: column
                y: 20
                width: parent.width
                Text {
                    width: parent.width
                    leftPadding: 24; rightPadding: 24; topPadding: 8
                    textFormat: Text.PlainText
                    text: L10n.tr.seerrSettings
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    leftPadding: 24; rightPadding: 24; topPadding: 4; bottomPadding: 8
                    textFormat: Text.PlainText
                    text: L10n.tr.posterSize
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    font.pixelSize: 14
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 20 / 255) }
                Repeater {
                    model: [L10n.tr.small, L10n.tr.medium, L10n.tr.large, L10n.tr.extraLarge]
                    delegate: SeerrRadioRow {
                        required property var modelData
                        required property int index
                        objectName: "seerrPosterSize_" + index
                        width: column.width
                        label: modelData
                        selected: settings.selectedSize === index
                        autofocus: settings.selectedSize === index
                        onChosen: settings.choose(index)
                    }
                }
            }
        }
    }
}
