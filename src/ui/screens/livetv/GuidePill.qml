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
    // Its content's width, the label counted at its own size; a pill given
    // a narrower width shrinks its label to fit.
    readonly property real naturalWidth: Math.max(40, (icon.length > 0 ? 18 : 0) + (icon.length > 0 && label.length > 0 ? 6 : 0)
                                                      + (label.length > 0 ? Math.ceil(natural.advanceWidth) : 0) + 24)
    width: naturalWidth
    TextMetrics { id: natural; font.pixelSize: 14; text: pill.label }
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
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.label.length > 0
                // A pill given a width (the preview's) keeps a longer word
                // inside it: the label's size shrinks to the room left.
                readonly property real room: pill.width - 24 - (pill.icon.length > 0 ? 18 + 6 : 0)
                width: Math.max(0, Math.min(natural.advanceWidth, room))
                text: pill.label
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                elide: Text.ElideRight
            }
        }
    }
}
