import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField

// The filter box above a list filtered in place. Reports each change of its
// text once. On TV it is a TV text field opened by a select key; elsewhere a
// plain text field with a clear button.
FocusScope {
    id: root

    property string text
    property string hintText: FocusEnvironment.text("searchThisLibrary", "Search this library...")
    // function(event, released) for keys the TV field does not use.
    property var keyHandler: null
    readonly property bool tvLayout: FocusEnvironment.isTV
    readonly property alias tvField: tvField

    signal changed(string text)
    // Enter in the text field, or the on-screen keyboard's submit.
    signal submitted(string text)

    property string _lastReportedText: text
    readonly property color focusColor: FocusEnvironment.focusColor
    // The field's ring in the focus colour is drawn (away from TV; the TV
    // field draws its own).
    readonly property bool framed: !tvLayout && input.activeFocus
    readonly property color fill: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.72)
    readonly property color content: FocusTheme.onSurface
    readonly property color hint: Qt.rgba(content.r, content.g, content.b, 0.62)

    function openKeyboard() { tvField.openKeyboard() }

    implicitWidth: 320
    implicitHeight: 46
    activeFocusOnTab: true
    // A text field named by its hint, its value the text typed.
    Accessible.role: Accessible.EditableText
    Accessible.name: root.hintText
    Accessible.description: root.text

    onTextChanged: {
        if (text === _lastReportedText)
            return
        _lastReportedText = text
        changed(text)
    }

    Keys.onPressed: event => {
        if (!root.tvLayout)
            return
        if (tvField.takeTypedKey(event)) {
            event.accepted = true
            return
        }
        if (DpadKeys.isSelectKey(event.key)) {
            if (!root.activeFocus)
                root.forceActiveFocus()
            tvField.openKeyboard()
            event.accepted = true
            return
        }
        if (typeof root.keyHandler === "function")
            event.accepted = root.keyHandler(event, false) === true
    }
    Keys.onReleased: event => {
        if (root.tvLayout && !event.isAutoRepeat && typeof root.keyHandler === "function"
                && !DpadKeys.isSelectKey(event.key))
            event.accepted = root.keyHandler(event, true) === true
    }

    CustomTVTextField {
        id: tvField
        visible: root.tvLayout
        anchors.fill: parent
        text: root.text
        onTextChanged: root.text = text
        isFocused: root.activeFocus
        hintText: root.hintText
        textColor: root.content
        textPixelSize: 17
        hintColor: root.hint
        prefixIcon: Theme.iconText("search")
        prefixIconFontFamily: Theme.iconFontFamily
        borderRadius: 24
        borderColor: "transparent"
        focusedBorderColor: root.focusColor
        borderWidth: 2
        focusedBorderWidth: 2
        fillColor: root.fill
        leftPadding: 14
        rightPadding: 14
        topPadding: 11
        bottomPadding: 11
        inputPurpose: TvInput.InputPurpose.Search
        preferSystemIme: FocusEnvironment.preferSystemImeKeyboard
        onSubmitted: text => root.submitted(text)
    }

    Rectangle {
        visible: !root.tvLayout
        anchors.fill: parent
        radius: 24
        color: root.fill
        border.width: 2
        border.color: input.activeFocus ? root.focusColor : "transparent"

        // Anchored, the glyph, the text and the clear mark swap sides on a
        // right-to-left page.
        SfSymbol {
            id: glyph
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            icon: "search"
            size: 20
            color: root.content
        }
        TextInput {
            id: input
            focus: !root.tvLayout
            anchors.left: glyph.right
            anchors.leftMargin: 8
            anchors.right: clear.visible ? clear.left : parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: TextInput.AlignLeft // mirrored with the page
            text: root.text
            onTextEdited: root.text = text
            onAccepted: root.submitted(text)
            color: root.content
            font.pixelSize: 17
            clip: true
            selectByMouse: true
            // Editing keys never travel to the page around the field.
            Keys.priority: Keys.AfterItem
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete)
                    event.accepted = true
            }
            Text {
                objectName: "searchFieldHint"
                visible: input.text.length === 0
                // The field's width: the hint stands at its reading side
                // inside the clip, also on a right-to-left page.
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.hintText
                color: root.hint
                font.pixelSize: 17
            }
        }
        SfSymbol {
            id: clear
            visible: root.text.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            icon: "close"
            size: 18
            color: root.content
            Accessible.name: FocusEnvironment.text("clear", "Clear")
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: root.text = ""
            }
        }
    }
}
