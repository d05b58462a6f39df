import QtQuick
import TarvoTV
import TarvoTV.Design

// The editor's segmented tab strip: the tabs in a rounded box, wrapped onto
// lines (`wrap`) or in one sideways scrolling row. Left and Right move
// between the tabs, Enter or a tap chooses one, Down (index) enters it.
FocusScope {
    id: strip

    property var labels: []
    property int selectedIndex: 0
    property bool wrap: false
    signal chosen(int index)
    signal downRequested(int index)

    implicitHeight: box.height

    function focusCurrent() {
        const tab = tabs.itemAt(strip.selectedIndex) || tabs.itemAt(0)
        if (tab)
            tab.forceActiveFocus()
    }

    Rectangle {
        id: box
        width: strip.wrap ? parent.width : Math.min(parent.width, flow.implicitWidth + 6)
        height: flow.implicitHeight + 6
        radius: 12
        color: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.55)
        border.width: 0.5
        border.color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.1)

        Flickable {
            id: scroller
            x: 3
            y: 3
            width: parent.width - 6
            height: flow.implicitHeight
            contentWidth: strip.wrap ? width : flow.implicitWidth
            clip: true
            interactive: !strip.wrap
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            Flow {
                id: flow
                // One line unless wrapped: room enough for every tab.
                width: strip.wrap ? scroller.width : 100000
                spacing: 3
                flow: Flow.LeftToRight
                Repeater {
                    id: tabs
                    model: strip.labels
                    delegate: FocusScope {
                        id: tab
                        required property int index
                        required property string modelData
                        readonly property bool selected: index === strip.selectedIndex
                        objectName: "adminLibraryTab_" + index
                        width: label.implicitWidth + 32
                        height: 36
                        activeFocusOnTab: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData
                        Accessible.selected: selected
                        Accessible.onPressAction: strip.chosen(index)
                        onActiveFocusChanged: if (activeFocus && !strip.wrap) {
                            const left = tab.x - scroller.contentX
                            if (left < 0 || left + tab.width > scroller.width)
                                scroller.contentX = Math.max(0, Math.min(tab.x, scroller.contentWidth - scroller.width))
                        }
                        Keys.onPressed: event => {
                            if (DpadKeys.isSelectKey(event.key)) {
                                if (!event.isAutoRepeat)
                                    strip.chosen(tab.index)
                                event.accepted = true
                            }
                        }
                        Keys.onLeftPressed: event => {
                            const to = tabs.itemAt(index + (strip.LayoutMirroring.enabled ? 1 : -1))
                            if (to) to.forceActiveFocus()
                            else event.accepted = false
                        }
                        Keys.onRightPressed: event => {
                            const to = tabs.itemAt(index + (strip.LayoutMirroring.enabled ? -1 : 1))
                            if (to) to.forceActiveFocus()
                            else event.accepted = false
                        }
                        Keys.onDownPressed: strip.downRequested(index)
                        Rectangle {
                            anchors.fill: parent
                            radius: 9
                            color: tab.selected ? FocusTheme.accent
                                   : mouse.containsMouse ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
                                   : "transparent"
                        }
                        FocusRing { anchors.fill: parent; focused: tab.activeFocus; radius: 9; ringColor: FocusTheme.onSurface }
                        Text {
                            id: label
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: tab.modelData
                            color: tab.selected ? FocusTheme.surface : FocusTheme.onSurface
                            font.pixelSize: 14
                            font.weight: tab.selected ? Font.DemiBold : Font.Medium
                        }
                        MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: strip.chosen(tab.index) }
                    }
                }
            }
        }
    }
}
