import QtQuick
import QtQuick.Controls
import TarvoTV

// The look shared by the settings tiles: leading icon shell, title and
// subtitle, a trailing part, and the focus fill. Under the material idiom a
// focused tile is drawn inverted (dark text on the light fill).
Item {
    id: row

    property string icon
    property string title
    property string subtitle
    property bool focused: false
    // Room kept free at the start (for a swatch drawn over the row).
    property real leftInset: 0
    default property alias trailing: trailingHolder.data
    readonly property bool inverted: focused && !FocusTheme.appleStyleActive
    // The colours the row is drawn in: its text, its text on the inverted
    // (light) focus fill, and the focus border (the user's focus colour). A
    // dialog of the active theme hands in that theme's.
    property color ink: FocusTheme.onSurface
    property color invertedInk: FocusTheme.surface
    property color ringColor: FocusEnvironment.focusColor
    property real ringWidth: FocusTheme.focusBorderWidth
    readonly property color textColor: inverted ? invertedInk : ink
    // The title and subtitle's height: a tile that draws a control under
    // them (a slider) grows with it.
    readonly property real textsHeight: texts.implicitHeight
    // The title's font, and the room the title shares with the trailing
    // part (their gap included): a value bubble yields to a long title.
    // Counted from the leading edge rather than read from the texts' place,
    // which a mirrored layout (Arabic, Hebrew) takes from the trailing
    // part's width: the bubble's width would depend on itself.
    readonly property font titleFont: titleLabel.font
    readonly property real textsStart: (shell.visible ? 16 + shell.width + 14 : 16) + leftInset
    readonly property real sharedRoom: width - textsStart - 16

    implicitWidth: 360
    implicitHeight: Math.max(60, texts.implicitHeight + 16)

    Rectangle {
        objectName: "settingsTileFill"
        anchors.fill: parent
        radius: 12
        color: !row.focused ? "transparent"
             : row.inverted ? row.ink
             : Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.12)
        border.width: row.focused ? row.ringWidth : 0
        border.color: row.ringColor
    }

    SettingsLeadingIconShell {
        id: shell
        objectName: "settingsTileIcon"
        visible: row.icon.length > 0
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: row.icon
        focused: row.focused
        tint: row.textColor
    }

    Column {
        id: texts
        anchors.left: shell.visible ? shell.right : parent.left
        anchors.leftMargin: (shell.visible ? 14 : 16) + row.leftInset
        anchors.right: trailingHolder.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        // A long title (German, Finnish) takes a second line rather than
        // being cut (a value bubble beside it narrows to keep it to two),
        // and a third where what stands beside it cannot yield (a switch);
        // one word too long for the line is broken inside.
        Label {
            id: titleLabel
            objectName: "settingsTileTitle"
            width: parent.width
            // At the row's reading side whatever the text's own direction
            // (an Arabic name among Latin ones, a Latin name in Hebrew).
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: row.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: row.textColor
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Label {
            visible: row.subtitle.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: row.subtitle
            font.pixelSize: 12
            color: Qt.rgba(row.textColor.r, row.textColor.g, row.textColor.b, 0.72)
            wrapMode: Text.WordWrap
        }
    }

    Item {
        id: trailingHolder
        objectName: "settingsTileTrailing"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: children.length > 0 ? children[0].implicitWidth : 0
        height: children.length > 0 ? children[0].implicitHeight : 0
    }
}
