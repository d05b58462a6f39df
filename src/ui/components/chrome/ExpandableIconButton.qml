import QtQuick
import TarvoTV
import TarvoTV.Design

// The toolbar's pill button: an icon that widens to show its label while it
// shows focus, while hovered away from TV, or always when asked.
FocusScope {
    id: root
    property string icon
    property string label
    property var pressAction: null
    property var keyHandler: null        // (event) => bool, asked first
    property color color: "transparent"  // transparent: the default colour
    property int badgeCount: 0
    property bool alwaysExpanded: false
    property real uiScale: 1.0
    signal focusChangedTo(bool focused)

    readonly property bool isPhone: NavigationChrome.isPhone
    readonly property bool isTV: NavigationChrome.isTV
    readonly property real baseSize: (isPhone ? 40 : isTV ? 44 : 56) * uiScale
    readonly property real iconSize: (isPhone ? 22 : isTV ? 24 : 30) * uiScale
    readonly property bool focusVisuals: InputModeTracker.showFocusVisuals(activeFocus)
    readonly property bool hovered: mouse.containsMouse && !isTV
    readonly property bool strongFocus: focusVisuals && !isPhone
    readonly property bool expanded: alwaysExpanded || focusVisuals || hovered
    readonly property color focusColor: FocusTheme.resolveColor(undefined)
    readonly property color contentColor: strongFocus ? "black"
        : (focusVisuals || hovered) && color.a === 0 ? focusColor
        : color.a > 0 ? color : Theme.withOpacity(Theme.colors.onSurface, 0.6)

    activeFocusOnTab: true
    implicitHeight: baseSize
    implicitWidth: Math.max(baseSize, Math.min(expanded ? 200 : baseSize, row.implicitWidth + 2 * hpad))
    readonly property real hpad: expanded ? (isPhone ? 18 : 24) : 0
    Behavior on implicitWidth { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    function activate() {
        if (typeof pressAction !== "function")
            return false
        pressAction()
        return true
    }

    onActiveFocusChanged: {
        root.focusChangedTo(activeFocus)
        if (activeFocus)
            Qt.callLater(root.centreInScroller)
    }
    // Centres the button in an enclosing horizontal scroller, once its width
    // followed the focus.
    function centreInScroller() {
        if (root.activeFocus)
            FocusScroll.ensureVisible(root, 0.5, 200)
    }

    Keys.onPressed: event => {
        if (typeof root.keyHandler === "function" && root.keyHandler(event)) {
            event.accepted = true
            return
        }
        if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key) && root.activate())
            event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: root.isPhone ? root.baseSize / 2 : Theme.radius(36)
        color: root.strongFocus ? Theme.colors.onSurface
             : (root.focusVisuals || root.hovered) ? Theme.withOpacity(root.focusColor, 0.18) : "transparent"
        border.width: root.isPhone && root.focusVisuals ? FocusTheme.borderWidth() : 0
        border.color: root.focusColor
        Behavior on color { ColorAnimation { duration: 150 } }
    }

    // The icon with its count badge, then the label while expanded; a
    // collapsed button lays out no label.
    Item {
        id: row
        anchors.centerIn: parent
        implicitWidth: root.iconSize + (label.visible ? 10 + label.width : 0)
        implicitHeight: Math.max(root.iconSize, label.visible ? label.height : 0)
        Text {
            id: glyph
            width: root.iconSize
            height: root.iconSize
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.iconText(root.icon)
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Math.max(1, root.iconSize)
            color: root.contentColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Loader {
            active: root.badgeCount >= 1
            x: glyph.width + 8 - width
            y: glyph.y - 5
            sourceComponent: UnreadBadgeMark { count: root.badgeCount }
        }
        Text {
            id: label
            visible: root.expanded
            x: root.iconSize + 10
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.expanded ? root.label : ""
            color: root.contentColor
            font.pixelSize: root.isPhone || root.isTV ? 14 : 16
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            width: Math.min(implicitWidth, 200 - root.iconSize - 2 * root.hpad - 10)
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: !root.isTV
        cursorShape: root.isTV ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: root.activate()
    }
    scale: mouse.pressed ? 0.96 : 1.0
    Behavior on scale { NumberAnimation { duration: 100 } }
}
