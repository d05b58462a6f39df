import QtQuick
import QtQuick.Controls
import TarvoTV

// The trailing bubble of a picker tile with the label of the current value.
Rectangle {
    id: bubble

    property string label
    property bool focused: false
    property real screenWidth: Window.window ? Window.window.width : 800
    // At most this wide, so that the tile's title keeps room in a narrow panel.
    property real maxWidth: Infinity

    // The title beside the bubble and the room the two share (the row's
    // `title`, `titleFont` and `sharedRoom`); without them the bubble does
    // not yield to a title.
    property string title
    property font titleFont
    property real sharedRoom: 0

    // As wide as the label needs, so that a short value leaves the title its
    // room; narrower still (the label wrapping) while the title would need
    // more than two lines.
    implicitWidth: SettingsTiles.selectionBubbleWidthBesideTitle(screenWidth, label, text.font, maxWidth,
                                                                 title, titleFont, sharedRoom)
    implicitHeight: Math.max(32, text.implicitHeight + 12)
    radius: height / 2
    color: focused ? Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.16)
                   : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.1)

    Label {
        id: text
        objectName: "settingsBubbleLabel"
        anchors.centerIn: parent
        width: parent.width - 20
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: bubble.label
        font.pixelSize: 11
        font.bold: true
        maximumLineCount: 3
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        color: bubble.focused && !FocusTheme.appleStyleActive ? FocusTheme.surface : FocusTheme.onSurface
    }
}
