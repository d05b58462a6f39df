import QtQuick
import TarvoTV
import TarvoTV.Design

// A rounded toolbar button of the guide: an icon, a label, or both.
FocusableWrapper {
    id: pill
    property string icon
    property string label
    property string tooltip
    property var action: null
    property bool enabledAction: true
    // A tab's pill: lit while it is the chosen one.
    property bool selected: false
    height: 40
    width: Math.max(40, content.implicitWidth + 24)
    borderRadius: 20
    disableScale: true
    fillOnFocus: true
    focusGround: pill.selected || pill.activeFocus ? Theme.colors.accent : undefined
    semanticLabel: tooltip.length > 0 ? tooltip : label
    Accessible.role: Accessible.Button
    Accessible.name: semanticLabel
    tapAction: enabledAction && typeof action === "function" ? action : null
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: pill.activeFocus ? Theme.colors.accent
             : pill.selected ? Theme.withOpacity(Theme.colors.accent, 0.7) : Theme.withOpacity("white", 0.1)
        opacity: pill.enabledAction ? 1 : 0.4
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            SfSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.icon.length > 0
                icon: pill.icon
                size: 18
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.label.length > 0
                text: pill.label
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
            }
        }
    }
}
