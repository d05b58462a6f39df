import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The round back arrow a page shows at its top start where no toolbar offers
// one: a click leaves the page (home when nothing lies under it).
//   FloatingBackButton { anchors { left: parent.left; top: parent.top; margins: 16 } }
Rectangle {
    objectName: "floatingBackButton"
    width: 40; height: 40; radius: 20
    color: Qt.rgba(0.3, 0.3, 0.3, 0.5)
    Accessible.role: Accessible.Button
    Accessible.name: L10n.tr.back
    Accessible.onPressAction: AppRouter.popOrHome()
    ChromeIcon { anchors.centerIn: parent; icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"; size: 20; color: "white" }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: AppRouter.popOrHome() }
}
