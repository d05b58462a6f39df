import QtQuick
import TarvoTV

// The row every achievements tile is: a list tile with a leading part, a
// title, a subtitle part and a trailing part (components that read the
// row's `inverted`), and an optional action. In every form the row takes
// the focus, shows it while the keys are in use, and runs the action on the
// select key's key-down (every select key event is swallowed when there is
// an action); on a TV it is drawn inverted while its focus is shown and has
// no tap handler. Elsewhere a tap runs the action too.
FocusScope {
    id: row

    // function(), or null for a row without action.
    property var action: null
    property string title
    property int titleWeight: Font.Normal
    property color titleColor: AchievementKit.primaryText(row.inverted, FocusTheme.onSurface)
    property int titleLines: 1
    property Component leading: null
    property Component subtitle: null
    property Component trailing: null
    property bool dense: false
    // Three lines high (a subtitle of more than one element).
    property bool threeLine: false
    readonly property bool hasAction: typeof action === "function"
    readonly property bool tv: FocusEnvironment.isTV
    readonly property bool focusShown: activeFocus && InputModeTracker.keyboardMode
    readonly property bool inverted: tv && focusShown && !FocusTheme.appleStyleActive

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: Math.max(dense ? 48 : (threeLine ? 88 : 64), content.implicitHeight + (dense ? 8 : 16))
    activeFocusOnTab: true
    focus: false

    Accessible.role: hasAction ? Accessible.Button : Accessible.ListItem
    Accessible.name: row.title
    Accessible.focusable: true
    Accessible.onPressAction: if (row.hasAction) row.action()

    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => FocusScroll.ensureVisible(row, 0.9, 120))

    Keys.onPressed: event => {
        if (!row.hasAction || !DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            row.action()
        event.accepted = true
    }
    Keys.onReleased: event => { if (row.hasAction && DpadKeys.isSelectKey(event.key)) event.accepted = true }

    Rectangle {
        anchors.fill: parent
        radius: 12
        visible: row.focusShown
        color: row.inverted ? FocusTheme.onSurface : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.12)
        border.width: FocusTheme.focusBorderWidth
        border.color: FocusTheme.accent
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        implicitHeight: Math.max(leadingLoader.implicitHeight, texts.implicitHeight, trailingLoader.implicitHeight)

        Loader {
            id: leadingLoader
            active: row.leading !== null
            sourceComponent: row.leading
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            anchors.left: leadingLoader.active ? leadingLoader.right : parent.left
            anchors.leftMargin: leadingLoader.active ? 16 : 0
            anchors.right: trailingLoader.active ? trailingLoader.left : parent.right
            anchors.rightMargin: trailingLoader.active ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: row.title
                font.pixelSize: row.dense ? 14 : 16
                font.weight: row.titleWeight
                color: row.titleColor
                elide: Text.ElideRight
                maximumLineCount: row.titleLines
                wrapMode: row.titleLines > 1 ? Text.Wrap : Text.NoWrap
            }
            Loader {
                width: parent.width
                active: row.subtitle !== null
                visible: active
                sourceComponent: row.subtitle
            }
        }
        Loader {
            id: trailingLoader
            active: row.trailing !== null
            sourceComponent: row.trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !row.tv && row.hasAction
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.action()
    }
}
