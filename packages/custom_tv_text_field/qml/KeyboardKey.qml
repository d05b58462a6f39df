import QtQuick
import TarvoTV.TvTextField

// One key of the on-screen keyboard; draws itself and reports taps.
Rectangle {
    id: key

    required property string label
    required property bool selected
    property bool shiftOn: false
    property var alternates: []
    property int alternateIndex: 0
    property real fontPixelSize: 14

    signal tapped()
    signal longPressed()
    signal alternateTapped(int index)

    readonly property var theme: TvKeyboardTheme
    property CustomKeyboardModel keyboardModel: null
    readonly property bool hasAlternates: keyboardModel !== null && label.length > 0 && keyboardModel.keyHasAlternates(label)
    readonly property color contentColor: selected ? theme.focusedLabelColor : theme.labelColor
    readonly property color dimColor: Qt.rgba(theme.labelColor.r, theme.labelColor.g, theme.labelColor.b, 0.64)

    height: 40
    radius: theme.keyRadius
    color: selected ? theme.keyFocusedColor : theme.keyColor
    border.width: 1
    border.color: selected ? theme.keyFocusedBorder : theme.keyBorder
    Behavior on color { ColorAnimation { duration: 90; easing.type: Easing.OutQuad } }

    // Focus glow of the selected key.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: parent.radius + 3
        color: "transparent"
        border.width: 3
        border.color: key.theme.focusGlow
        visible: key.selected
        z: -1
    }

    Text {
        id: glyph
        anchors.centerIn: parent
        visible: key.label !== "SPACE"
        font.family: key.theme.fontFamily.length > 0 ? key.theme.fontFamily : font.family
        font.pixelSize: {
            switch (key.label) {
            case "BACKSPACE": case "IME": return 18
            case "PASTE": return 16
            case "CURSORL": case "CURSORR": return 22
            case "DONE": case "SHIFT": return 20
            default: return key.fontPixelSize
            }
        }
        font.weight: key.label.length > 1 && !/^[0-9A-Z]+$/.test(key.label) ? Font.Normal : Font.DemiBold
        font.letterSpacing: 0.15
        color: {
            if ((key.label === "DONE" || key.label === "IME") && !key.selected)
                return key.theme.accentColor
            if (key.label === "SHIFT" && key.shiftOn && !key.selected)
                return key.theme.accentColor
            return key.contentColor
        }
        textFormat: Text.PlainText
        text: {
            switch (key.label) {
            case "BACKSPACE": return "\u232B"
            case "PASTE": return "\u2398"
            case "CURSORL": return "\u2039"
            case "CURSORR": return "\u203A"
            case "DONE": return "\u2713"
            case "IME": return "\u2328"
            case "SHIFT": return key.shiftOn ? "\u21EA" : "\u21E7"
            default: return key.label
            }
        }
    }

    // The space bar is a short bar, half as wide as the key.
    Rectangle {
        visible: key.label === "SPACE"
        anchors.centerIn: parent
        width: parent.width / 2
        height: 4
        radius: 2
        color: key.selected ? key.theme.focusedLabelColor
                            : Qt.rgba(key.dimColor.r, key.dimColor.g, key.dimColor.b, key.dimColor.a * 0.65)
    }

    // Dot of a key that offers alternates.
    Rectangle {
        visible: key.hasAlternates
        width: 3.5
        height: 3.5
        radius: 1.75
        x: parent.width - 6 - width
        y: 5
        color: key.selected ? key.theme.focusedLabelColor : key.dimColor
        opacity: 0.55
    }

    MouseArea {
        anchors.fill: parent
        onClicked: key.tapped()
        onPressAndHold: {
            if (key.hasAlternates || key.label === "BACKSPACE")
                key.longPressed()
        }
    }

    // Alternates popup, centred over the key, its bottom 44 above the key's bottom.
    Rectangle {
        id: popup
        visible: key.selected && key.alternates.length > 0
        z: 10
        color: key.theme.panelColor
        border.color: key.theme.panelBorder
        border.width: 1
        radius: key.theme.panelRadius
        width: cells.implicitWidth + 16
        height: cells.implicitHeight + 16
        x: (key.width - width) / 2
        y: key.height - 44 - height

        Row {
            id: cells
            x: 8
            y: 8
            spacing: 6
            Repeater {
                model: popup.visible ? key.alternates : []
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    readonly property bool highlighted: index === key.alternateIndex
                    height: 36
                    width: Math.max(36, cellText.implicitWidth + 12)
                    radius: key.theme.keyRadius
                    color: highlighted ? key.theme.keyFocusedColor : key.theme.keyColor
                    border.width: 1
                    border.color: highlighted ? key.theme.keyFocusedBorder : key.theme.keyBorder
                    Text {
                        id: cellText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: parent.modelData
                        font.pixelSize: 18
                        font.bold: true
                        color: parent.highlighted ? key.theme.focusedLabelColor : key.dimColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: key.alternateTapped(parent.index)
                    }
                }
            }
        }
    }
}
