import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Slides in at the top while the device is offline or the active server is
// unreachable; leaves after 7 seconds, by its close button or a swipe (not on TV).
Item {
    id: banner
    property alias online: bannerState.online
    property alias serverReachable: bannerState.serverReachable
    readonly property bool isTV: NavigationChrome.isTV
    readonly property bool serverDown: bannerState.serverDown
    readonly property color tone: serverDown ? Theme.semantic.statusRequested : Theme.semantic.statusPending

    OfflineBannerState { id: bannerState }

    width: parent ? parent.width : 600
    height: bannerState.shown ? pill.height + 8 : 0
    visible: bannerState.shown
    opacity: bannerState.shown && !bannerState.leaving ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: bannerState.leaving ? 180 : 260; easing.type: Easing.OutCubic } }
    onOpacityChanged: if (opacity === 0 && bannerState.leaving) bannerState.leaveFinished()

    StatusBannerPill {
        id: pill
        y: 8 - (1 - banner.opacity) * 0.4 * height
        width: Math.min(560, banner.width - 24)
        anchors.horizontalCenter: parent.horizontalCenter
        icon: banner.serverDown ? "cloud_off" : "wifi_off"
        accentColor: banner.tone
        title: banner.serverDown ? L10n.tr.serverUnreachableBannerTitle : L10n.tr.offlineBannerTitle
        subtitle: banner.isTV ? "" : banner.serverDown ? L10n.tr.serverUnreachableBannerSubtitle : L10n.tr.offlineBannerSubtitle
        BannerCountdownBar {
            visible: banner.isTV
            tone: banner.tone
            // A new show restarts the countdown.
            property int showCounter: bannerState.showCounter
            onShowCounterChanged: restart()
        }
        BannerActionCapsule {
            visible: !banner.isTV
            label: banner.serverDown ? L10n.tr.offlineSwitchServer : L10n.tr.offlineBannerAction
            tone: banner.tone
            onTapped: banner.serverDown ? AppRouter.go("/server-select") : AppDialogs.requestPanel("downloads")
        }
        Item {
            visible: !banner.isTV
            width: 32; height: 32
            ChromeIcon { anchors.centerIn: parent; icon: "close"; size: 16; color: Theme.withOpacity(Theme.colors.onSurface, 0.45) }
            MouseArea { anchors.fill: parent; onClicked: bannerState.dismiss() }
        }
    }
    DragHandler {
        enabled: !banner.isTV
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: if (!active && Math.abs(centroid.scenePosition.x - centroid.scenePressPosition.x) > 80) bannerState.swipeDismiss()
    }
}
