import QtQuick
import TarvoTV.TvTextField

Rectangle {
    id: root
    width: 1280
    height: 720
    color: "#101014"

    property alias field: field
    property alias host: host
    property string submittedText: "<none>"
    property int backKeysSeen: 0
    property bool preferIme: false
    property int purpose: TvInput.InputPurpose.Text

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Escape)
            root.backKeysSeen++
    }

    Rectangle {
        id: host
        objectName: "host"
        x: 40
        y: 40
        width: 560
        height: 64
        focus: true
        activeFocusOnTab: true
        color: "transparent"
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Select) {
                field.openKeyboard()
                event.accepted = true
            }
        }

        CustomTVTextField {
            id: field
            anchors.fill: parent
            isFocused: host.activeFocus
            preferSystemIme: root.preferIme
            inputPurpose: root.purpose
            hintText: "Search"
            borderRadius: 24
            fillColor: "#B8282830"
            prefixIcon: "\u2315"
            onSubmitted: value => root.submittedText = value
        }
    }

    Rectangle {
        objectName: "below"
        x: 40
        y: 140
        width: 200
        height: 48
        activeFocusOnTab: true
        color: activeFocus ? "white" : "#333"
    }
}
