import QtQuick
import TarvoTV.TvTextField

// The on-screen keyboard: a full-screen layer (a tap on it closes with submit)
// with the panel of chips and keys at the bottom. Keys are handled by the
// model; this file only draws and forwards.
FocusScope {
    id: root

    property KeyboardController controller: null
    property int keyboardType: TvInput.KeyboardType.Alphabetic
    property int inputPurpose: TvInput.InputPurpose.Text
    property var suggestionFetcher: null
    property var recentSuggestions: []
    readonly property alias model: kbModel
    readonly property var theme: TvKeyboardTheme

    CustomKeyboardModel {
        id: kbModel
        controller: root.controller
        keyboardType: root.keyboardType
        inputPurpose: root.inputPurpose
        recentSuggestions: root.recentSuggestions
        hasSuggestionFetcher: typeof root.suggestionFetcher === "function"
        localeName: Qt.locale().name
        onSuggestionsRequested: (query, generation) => {
            try {
                Promise.resolve(root.suggestionFetcher(query)).then(
                    result => kbModel.provideSuggestions(generation, result || []),
                    () => kbModel.failSuggestions(generation))
            } catch (error) {
                kbModel.failSuggestions(generation)
            }
        }
    }

    Keys.onPressed: event => {
        event.accepted = kbModel.handleKey(event.key, event.isAutoRepeat ? TvInput.KeyPhase.Repeat
                                                                          : TvInput.KeyPhase.Down, event.text)
    }
    Keys.onReleased: event => {
        if (event.isAutoRepeat)
            return
        event.accepted = kbModel.handleKey(event.key, TvInput.KeyPhase.Up, event.text)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: kbModel.tapOutside()
    }

    Rectangle {
        id: panel
        objectName: "tvKeyboardPanel"
        visible: root.controller !== null && root.controller.visible
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width - 48, kbModel.usesNumberPad ? 320 : 820)
        height: content.implicitHeight + 24
        color: root.theme.panelColor
        radius: root.theme.panelRadius
        border.width: 1
        border.color: root.theme.panelBorder
        Behavior on width { NumberAnimation { duration: 200 } }

        // Taps between keys stay on the panel.
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            x: 14
            y: 12
            width: panel.width - 28
            spacing: 0

            ListView {
                id: chipBar
                visible: kbModel.chips.length > 0
                width: parent.width
                height: visible ? 36 : 0
                orientation: ListView.Horizontal
                spacing: 6
                clip: true
                model: kbModel.chips
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    readonly property bool selected: kbModel.selectedRow === -1 && kbModel.selectedChip === index
                    height: 36
                    width: chipLabel.implicitWidth + 24
                    radius: root.theme.keyRadius
                    color: selected ? root.theme.keyFocusedColor : root.theme.chipColor
                    border.width: 1
                    border.color: selected ? root.theme.keyFocusedBorder : root.theme.chipBorder
                    Behavior on color { ColorAnimation { duration: 90 } }
                    Text {
                        id: chipLabel
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: parent.modelData
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        color: parent.selected ? root.theme.focusedLabelColor : root.theme.labelColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: kbModel.chipTapped(parent.index)
                    }
                }
            }

            Item {
                width: 1
                height: chipBar.visible ? 8 : 0
            }

            Column {
                id: grid
                width: parent.width
                readonly property real unit: width / Math.max(1, kbModel.unitCount)

                Repeater {
                    model: kbModel.layout
                    delegate: Item {
                        id: rowItem
                        required property var modelData
                        required property int index
                        readonly property int rowIndex: index
                        width: grid.width
                        height: 44

                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: grid.unit * 0.1
                            Repeater {
                                model: rowItem.modelData
                                delegate: KeyboardKey {
                                    required property string modelData
                                    required property int index
                                    label: modelData
                                    keyboardModel: kbModel
                                    width: kbModel.keySpan(modelData) * grid.unit
                                    selected: kbModel.selectedRow === rowItem.rowIndex
                                              && kbModel.selectedColumn === index
                                    shiftOn: kbModel.shift
                                    alternates: selected ? kbModel.alternates : []
                                    alternateIndex: kbModel.alternateIndex
                                    z: selected ? 2 : 1
                                    onTapped: kbModel.keyTapped(rowItem.rowIndex, index)
                                    onLongPressed: kbModel.keyLongPressed(rowItem.rowIndex, index)
                                    onAlternateTapped: i => kbModel.alternateTapped(i)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
