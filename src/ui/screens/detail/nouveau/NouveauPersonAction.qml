import QtQuick
import TarvoTV
import TarvoTV.Design

// A pill of the nouveau person hero: an icon and a label. Focused or under
// the pointer it fills brighter; focused it draws its edge; highlighted,
// its icon takes the active colour. The pointer entering takes the focus.
FocusableWrapper {
    id: pill
    property string icon: ""
    property string label: ""
    property bool highlighted: false
    property color activeColor: Theme.colors.accent
    property bool compact: false
    property bool compactLandscape: false
    readonly property color onSurface: Theme.colors.onSurface
    readonly property bool lit: activeFocus || (pointer.hovered && InputModeTracker.pointerIsLive)
    readonly property real padding: compactLandscape ? 14 : compact ? 16 : 18
    readonly property real iconSize: compactLandscape ? 19 : compact ? 20 : 21

    width: content.implicitWidth + 2 * padding
    height: compactLandscape ? 42 : compact ? 46 : 50
    borderRadius: height / 2
    suppressFocusGlow: true
    holdSelectForLongPress: false
    semanticLabel: label
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (typeof tapAction === "function") tapAction()
    Behavior on width { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.withOpacity(pill.onSurface, pill.lit ? 0.16 : 0.07)
        border.width: pill.activeFocus ? 1.5 : 1
        border.color: Theme.withOpacity(pill.onSurface, pill.activeFocus ? 0.9 : 0.12)
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            AdaptiveIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: pill.icon
                size: pill.iconSize
                color: pill.highlighted ? pill.activeColor : pill.onSurface
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                textFormat: Text.PlainText
                font.pixelSize: Theme.text.bodyMedium.size || 14
                font.weight: Font.DemiBold
                color: pill.onSurface
            }
        }
    }
    // Only a pointer that moves over the pill takes the focus: the page
    // scrolling under a resting pointer leaves the focus where the keys put it.
    HoverHandler {
        id: pointer
        property point enteredAt: Qt.point(NaN, NaN)
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: enteredAt = hovered ? point.scenePosition : Qt.point(NaN, NaN)
        onPointChanged: {
            if (!hovered)
                return
            if (isNaN(enteredAt.x)) {
                enteredAt = point.scenePosition
                return
            }
            if (!pill.activeFocus && (point.scenePosition.x !== enteredAt.x || point.scenePosition.y !== enteredAt.y))
                pill.forceActiveFocus()
        }
    }
}
