import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/player/trailer": one trailer on black, a direct link in the page's own
// player, a video-site id in the loopback page in a centred 16:9 box; a
// progress ring while it loads, the failure panel (with the browser hand-off
// when an id is known), and a back button at the top left.
FocusScope {
    id: page
    objectName: "trailerPlayerScreen"
    property RoutePage route
    readonly property TrailerPlayerState st: screenModel.state
    readonly property bool ready: st !== null
    readonly property bool desktop: !FocusEnvironment.isTV && !FocusEnvironment.isPhone
    focus: true

    TrailerPlayerScreenModel {
        id: screenModel
        route: page.route
    }

    Rectangle { anchors.fill: parent; color: "black" }

    // The stream path's picture.
    Loader {
        anchors.fill: parent
        active: page.ready && !page.st.useEmbeddedPlayer && page.st.videoOutput !== null
        sourceComponent: MpvVideoItem {
            objectName: "trailerVideo"
            output: page.st.videoOutput
        }
    }

    // The embedded path: the loopback page, where a web view exists.
    Item {
        id: embedBox
        anchors.centerIn: parent
        readonly property real boxWidth: Math.min(parent.width, parent.height * 16 / 9)
        width: boxWidth
        height: boxWidth * 9 / 16
        Loader {
            id: embedded
            objectName: "trailerEmbedded"
            anchors.fill: parent
            active: page.ready && page.st.useEmbeddedPlayer && page.st.errorText.length === 0
            source: active ? "qrc:/TarvoTV/WebView/webview/LoopbackTrailerView.qml" : ""
            onStatusChanged: if (status === Loader.Error && page.ready) page.st.embeddedFellBack()
            onLoaded: {
                item.videoId = page.st.embeddedVideoId
                item.siteOrigin = page.st.playerOrigin
                item.playbackStarted.connect(page.st.embeddedStarted)
                item.ended.connect(page.st.embeddedEnded)
                item.fallback.connect(page.st.embeddedFellBack)
                item.start()
            }
        }
    }

    BusyIndicatorRing {
        objectName: "trailerLoading"
        anchors.centerIn: parent
        size: 48
        visible: page.ready && page.st.loading
    }

    Column {
        objectName: "trailerFailure"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16
        visible: page.ready && page.st.errorText.length > 0
        Text {
            objectName: "trailerFailureText"
            width: parent.width
            text: page.ready ? page.st.errorText : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        FocusScope {
            id: openButton
            objectName: "trailerOpenInBrowser"
            visible: page.ready && page.st.canOpenInBrowser
            anchors.horizontalCenter: parent.horizontalCenter
            width: openRow.implicitWidth + 32
            height: 44
            activeFocusOnTab: true
            KeyNavigation.up: backButton
            Accessible.role: Accessible.Button
            Accessible.name: openLabel.text
            Accessible.onPressAction: page.st.openInBrowser()
            Keys.onPressed: event => {
                if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Return
                                            || event.key === Qt.Key_Enter)) {
                    page.st.openInBrowser()
                    event.accepted = true
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.colors.accent
                border.width: openButton.activeFocus ? 3 : 0
                border.color: "white"
            }
            Row {
                id: openRow
                anchors.centerIn: parent
                spacing: 8
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "open_in_new"; size: 20 }
                Text {
                    id: openLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Open in YouTube"
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
            MouseArea { anchors.fill: parent; onClicked: page.st.openInBrowser() }
        }
    }

    ViewerButton {
        id: backButton
        objectName: "trailerBackButton"
        anchors { left: parent.left; top: parent.top; margins: 16 }
        icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
        iconSize: 24
        iconColor: "white"
        label: L10n.tr.back
        showTooltip: page.desktop
        focus: true
        KeyNavigation.down: openButton.visible ? openButton : null
        onActivated: if (page.ready) page.st.back()
    }
}
