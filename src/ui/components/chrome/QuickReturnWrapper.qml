import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Wraps a scrolling page: away from TV a round button leads back to the
// start once the page scrolled away; on TV the back key does that first.
FocusScope {
    id: wrapper
    property Flickable flickable: null
    property bool horizontal: false
    property bool ignoreBottomNavInset: false
    property Item returnFocusItem: null
    property int atStart: -1          // -1: the offset decides; 0/1: the page's own flag
    property var route: null
    // Whether the wrapped page's route is the one shown (from `route` when given).
    property bool routeActive: route ? route.active : true
    signal returned()
    default property alias content: holder.data

    QuickReturnState {
        id: returnState
        offset: wrapper.flickable ? (wrapper.horizontal ? wrapper.flickable.contentX - wrapper.flickable.originX
                                                         : wrapper.flickable.contentY - wrapper.flickable.originY) : 0
        atStart: wrapper.atStart
        routeCurrent: wrapper.routeActive
        returnFocusItem: wrapper.returnFocusItem
        onReturnRequested: {
            if (wrapper.flickable) {
                scrollBack.target = wrapper.flickable
                scrollBack.property = wrapper.horizontal ? "contentX" : "contentY"
                scrollBack.to = wrapper.horizontal ? wrapper.flickable.originX : wrapper.flickable.originY
                scrollBack.restart()
            }
            wrapper.returned()
        }
    }
    NumberAnimation { id: scrollBack; duration: 300; easing.type: Easing.OutCubic }

    FocusScope { id: holder; anchors.fill: parent; focus: true }

    // The round button, built the first time the page scrolls away (never
    // on TV), and kept; it fades in from the start.
    property bool buttonBuilt: false
    Loader {
        active: !NavigationChrome.isTV && (returnState.scrolledAway || wrapper.buttonBuilt)
        onLoaded: wrapper.buttonBuilt = true
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: !wrapper.ignoreBottomNavInset && wrapper.BottomNavInset.inScope ? wrapper.BottomNavInset.inset + 12 : 24
        sourceComponent: FocusScope {
            id: button
            objectName: "quickReturnButton"
            width: 48; height: 48
            property bool ready: false
            Component.onCompleted: ready = true
            readonly property bool shown: ready && returnState.scrolledAway
            opacity: shown ? 1 : 0
            scale: shown ? 1 : 0.8
            enabled: shown
            activeFocusOnTab: shown
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            readonly property bool lit: mouse.containsMouse || activeFocus
            function activate() { returnState.returnToStart(); return true }
            Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true } }
            Accessible.role: Accessible.Button
            Accessible.name: wrapper.horizontal ? L10n.tr.scrollLeft : L10n.tr.scrollToTop
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: button.lit ? Theme.colors.accent : "transparent"
                border.width: 2
                border.color: Theme.colors.accent
                ChromeIcon { anchors.centerIn: parent; icon: wrapper.horizontal ? "arrow_back" : "arrow_upward"; size: 24; color: button.lit ? Theme.colors.onAccent : Theme.colors.accent }
            }
            MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: button.activate() }
        }
    }
}
