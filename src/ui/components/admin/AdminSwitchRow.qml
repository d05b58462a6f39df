import QtQuick
import TarvoTV
import TarvoTV.Design

// A switch row of the administration forms: title, optional subtitle and
// the switch; Enter or a press flips it.
FocusScope {
    id: row

    property string title
    property string subtitle: ""
    property bool checked: false
    signal toggled(bool value)

    implicitWidth: 360
    implicitHeight: Math.max(48, texts.implicitHeight + 4)
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: row.toggled(!row.checked)
    Accessible.onPressAction: row.toggled(!row.checked)
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                row.toggled(!row.checked)
            event.accepted = true
        }
    }

    FocusRing { anchors.fill: parent; focused: row.activeFocus; radius: 12; ringColor: FocusTheme.resolveColor(undefined) }
    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: knob.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: row.title
            color: FocusTheme.onSurface
            font.pixelSize: 15
            font.weight: Font.Medium
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            visible: row.subtitle !== ""
            width: parent.width
            textFormat: Text.PlainText
            text: row.subtitle
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.55)
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }
    Rectangle {
        id: knob
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 24
        radius: FocusTheme.cornerRadius(12)
        color: row.checked ? FocusTheme.accent : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.2)
        Rectangle {
            width: 20
            height: 20
            radius: FocusTheme.cornerRadius(10)
            y: 2
            x: row.checked !== row.LayoutMirroring.enabled ? parent.width - width - 2 : 2
            color: "white"
        }
    }
    MouseArea { anchors.fill: parent; onClicked: row.toggled(!row.checked) }
}
