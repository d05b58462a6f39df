import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The collection play list's sort: the four orders, the current one marked;
// a choice applies at once and closes the dialog (the current one changes
// nothing). A page other than the modern one sets the order in force and
// the labels itself and follows `chosen`.
FocusRestoringDialog {
    id: dialog
    property ModernDetailPage page: null
    property int currentOption: page ? page.collection.sort : 0
    property var labels: page ? page.collection.sortLabels : []
    signal chosen(int option)

    Rectangle {
        objectName: "collectionSortDialog"
        width: Math.max(280, Math.min(440, (dialog.parent ? dialog.parent.width : 472) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: "#FF1E1E24"
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Text {
                width: parent.width
                text: L10n.tr.playlistSortOptions
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: Theme.text.titleLarge.size || 22
                font.bold: true
            }
            Repeater {
                model: dialog.labels
                delegate: FocusableButton {
                    id: option
                    required property int index
                    required property string modelData
                    readonly property bool current: dialog.currentOption === index
                    objectName: "collectionSortOption_" + index
                    width: column.width
                    height: optionRow.implicitHeight + 24
                    cornerRadius: 8
                    autofocus: current
                    semanticLabel: modelData
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: current
                    pressAction: () => {
                        dialog.close()
                        if (dialog.page)
                            dialog.page.collection.chooseSort(option.index)
                        dialog.chosen(option.index)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: option.activeFocus ? Theme.withOpacity("white", 0.12) : "transparent"
                    }
                    Row {
                        id: optionRow
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        SfSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: option.current ? "radio_button_checked" : "radio_button_unchecked"
                            size: 22
                            color: option.current ? Theme.colors.accent : Theme.withOpacity("white", 0.54)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: option.modelData
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.text.bodyLarge.size || 16
                            font.bold: option.current
                            color: option.current ? Theme.colors.accent : "white"
                        }
                    }
                }
            }
        }
    }
}
