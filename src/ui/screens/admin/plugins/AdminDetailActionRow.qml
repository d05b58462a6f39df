import QtQuick
import TarvoTV
import TarvoTV.Design

// One tappable row of the plugin page's actions: an icon, a title and an
// optional subtitle, in the given tone.
FocusScope {
    id: row

    property string icon
    property string title
    property string subtitle: ""
    property color tone: FocusTheme.onSurface
    signal pressed()

    implicitHeight: Math.max(52, texts.implicitHeight + 16)
    height: visible ? implicitHeight : 0
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: row.pressed()
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key)) {
            if (!event.isAutoRepeat)
                row.pressed()
            event.accepted = true
        }
    }

    FocusRing { anchors.fill: parent; focused: row.activeFocus; radius: 12; ringColor: FocusTheme.resolveColor(undefined) }
    SfSymbol { id: glyph; anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter } icon: row.icon; size: 20; color: row.tone }
    Column {
        id: texts
        anchors { left: glyph.right; leftMargin: 12; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: row.title
            color: row.tone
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
            horizontalAlignment: Text.AlignLeft
        }
    }
    MouseArea { anchors.fill: parent; onClicked: row.pressed() }
}
