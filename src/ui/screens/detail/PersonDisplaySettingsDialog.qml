import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The person page's display options: the order of the works and whether
// several credits of one title are merged. Each tap is written at once (the
// page behind rebuilds); back or a tap outside closes the dialog.
FocusRestoringDialog {
    id: dialog
    property ItemDetailViewModel viewModel: null

    PersonDisplaySettings {
        id: settings
        viewModel: dialog.viewModel
    }

    Rectangle {
        objectName: "personDisplayDialog"
        width: Math.max(280, Math.min(380, (dialog.parent ? dialog.parent.width : 412) - 32))
        height: column.height + 40
        radius: Theme.radius(20)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)

        Column {
            id: column
            y: 20
            width: parent.width

            Text {
                width: parent.width
                leftPadding: 24; rightPadding: 24; topPadding: 8; bottomPadding: 8
                textFormat: Text.PlainText
                text: L10n.tr.displayOptions
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            PosterOptionHeading { text: L10n.tr.sortBy }
            Repeater {
                model: [{ value: "alphabetical", label: L10n.tr.settingsAlphabetical },
                        { value: "releaseDateAsc", label: L10n.tr.releaseDateAscending },
                        { value: "releaseDateDesc", label: L10n.tr.releaseDateDescending }]
                delegate: PosterOptionRow {
                    required property var modelData
                    required property int index
                    objectName: "personSort_" + modelData.value
                    width: column.width
                    label: modelData.label
                    semanticLabel: modelData.label
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: selected
                    selected: settings.sortOption === modelData.value
                    autofocus: index === 0
                    onChosen: settings.chooseSort(modelData.value)
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            PosterOptionHeading { text: L10n.tr.groupContributions }
            FocusableWrapper {
                id: groupLine
                objectName: "personGroupItems"
                width: column.width
                height: 42
                borderRadius: 6
                disableScale: true
                semanticLabel: L10n.tr.groupMultipleRoles
                Accessible.role: Accessible.CheckBox
                Accessible.checked: settings.groupItems
                tapAction: function() { settings.toggleGroup() }
                Row {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: Theme.radius(4)
                        color: settings.groupItems ? Theme.colors.accent : "transparent"
                        border.width: 2
                        border.color: settings.groupItems ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.5)
                        Text {
                            visible: settings.groupItems
                            anchors.centerIn: parent
                            text: "\u2713"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            color: Theme.colors.onSurface
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: L10n.tr.groupMultipleRoles
                        font.pixelSize: 15
                        color: settings.groupItems ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.72)
                    }
                }
            }
        }
    }
}
