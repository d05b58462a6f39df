import QtQuick
import TarvoTV
import TarvoTV.Design

// One option of a picker: the current-choice mark, the label, an optional
// second line and badges. Select and Enter (their key-down) or a tap choose
// it; every other key is left to the list, so Up and Down move between rows.
FocusScope {
    id: root
    property string label
    property var secondLine: undefined
    property var labelLineLimit: undefined
    property int secondLineLineLimit: 1
    property var badges: []
    property bool scrollLabel: false
    property bool scrollSecondLine: false
    property bool selected: false
    property bool dimmed: false
    // False for a row that is no choice (a dialog's Cancel): no choice mark.
    property bool choice: true
    signal chosen()

    readonly property bool focused: activeFocus
    readonly property color focusColor: FocusEnvironment.focusColor
    readonly property real labelOpacity: dimmed ? 0.5 : (focused ? 0.95 : 0.8)
    readonly property real secondOpacity: dimmed ? 0.35 : (focused ? 0.72 : 0.6)
    readonly property bool hasSecondLine: secondLine !== undefined && secondLine !== null

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: Math.max(column.implicitHeight, 20) + 24
    activeFocusOnTab: true
    Accessible.role: choice ? Accessible.RadioButton : Accessible.Button
    Accessible.name: label
    Accessible.checkable: choice
    Accessible.checked: choice && selected
    Accessible.onPressAction: root.chosen()

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Return
                                    || event.key === Qt.Key_Enter)) {
            root.chosen()
            event.accepted = true
        }
    }

    Rectangle {
        objectName: "trackRowFocusFrame"
        anchors.fill: parent
        color: root.focused ? Qt.rgba(root.focusColor.r, root.focusColor.g, root.focusColor.b, 0.2) : "transparent"
        border.width: root.focused ? 2 : 0
        border.color: root.focusColor
    }

    SfSymbol {
        id: mark
        objectName: root.selected ? "trackRowMarkSelected" : "trackRowMark"
        visible: root.choice
        // Anchored, so right to left the mark stands at the right.
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        size: 20
        icon: root.selected ? "check_circle" : "radio_button_unchecked"
        color: root.selected ? Theme.colors.accent : Qt.rgba(1, 1, 1, 0.38)
    }

    Column {
        id: column
        anchors.left: root.choice ? mark.right : parent.left
        anchors.leftMargin: root.choice ? 12 : 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "trackRowLabel"
            visible: !root.scrollLabel
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 16
            color: Qt.rgba(1, 1, 1, root.labelOpacity)
            wrapMode: Text.Wrap
            maximumLineCount: root.labelLineLimit === undefined ? 1000 : root.labelLineLimit
            elide: root.labelLineLimit === 1 ? Text.ElideRight : Text.ElideNone
            clip: root.labelLineLimit !== undefined && root.labelLineLimit > 1
        }
        MarqueeText {
            visible: root.scrollLabel
            width: parent.width
            text: root.label
            font.pixelSize: 16
            color: Qt.rgba(1, 1, 1, root.labelOpacity)
        }
        Text {
            visible: root.hasSecondLine && !root.scrollSecondLine
            width: parent.width
            text: root.hasSecondLine ? root.secondLine : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, root.secondOpacity)
            wrapMode: Text.Wrap
            maximumLineCount: root.secondLineLineLimit
            elide: Text.ElideRight
        }
        MarqueeText {
            visible: root.hasSecondLine && root.scrollSecondLine
            width: parent.width
            text: root.hasSecondLine ? root.secondLine : ""
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, root.secondOpacity)
        }
        Flow {
            visible: root.badges && root.badges.length > 0
            width: parent.width
            spacing: 6
            topPadding: 4
            Repeater {
                model: root.badges
                OptionBadge { text: modelData; dimmed: root.dimmed }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.chosen()
    }
}
