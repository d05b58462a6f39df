import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/server?serverId=": who is watching on one server.
FocusScope {
    id: page
    property var route
    readonly property bool defaultTheme: Theme.id === "velkora"
    readonly property color foreground: defaultTheme ? "white" : Theme.colors.onSurface
    readonly property bool desktopRow: !FormFactor.isTV && !FormFactor.useMobileUi

    ServerUsersScreenModel {
        id: vm
        // Never while the page is still being built.
        onNavigate: location => Qt.callLater(AppRouter.go, location)
    }

    // The first card takes the focus when it is made, the first time: the
    // users arrive after the page is shown, and what held the focus meanwhile
    // (the empty row, or a button that the route's focus reached before the
    // cards were there) only stood in for it. Never out of another page or a
    // dialog.
    property bool firstCardFocused: false
    function focusFirstCard(card) {
        if (firstCardFocused)
            return
        firstCardFocused = true
        const focused = page.Window.activeFocusItem
        if (page.activeFocus || !focused || focused === page.Window.contentItem)
            card.forceActiveFocus()
    }
    // Scrolls the row by `delta` pixels towards its right (a negative one
    // towards its left), within its ends: right to left the row starts at
    // the right, where its content's origin lies below 0.
    function scrollBy(delta) {
        const min = userRow.originX - userRow.leftMargin
        const max = Math.max(min, userRow.originX + userRow.contentWidth + userRow.rightMargin - userRow.width)
        scrollAnim.to = Math.max(min, Math.min(max, userRow.contentX + delta))
        scrollAnim.restart()
    }

    Rectangle { anchors.fill: parent; color: "#FF121416"; visible: vm.loading || !vm.loaded }
    BusyIndicator { anchors.centerIn: parent; visible: vm.loading; running: visible }
    Text {
        anchors.centerIn: parent
        visible: !vm.loading && !vm.loaded
        textFormat: Text.PlainText
        text: vm.errorMessage.length > 0 ? vm.errorMessage : L10n.tr.unableToConnectToServer
        color: "white"
        font.pixelSize: 16
    }

    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        visible: !vm.loading && vm.loaded
        LoginScaffold {
            id: scaffold
            anchors.fill: parent
            visible: !vm.loading && vm.loaded
            focus: true
            maxContentWidth: 700
            header: Component {
                Item {
                    implicitWidth: brand.implicitWidth
                    implicitHeight: 80 + 24
                    TarvoBrand { id: brand; brandHeight: 80 }
                }
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: vm.serverName
                color: Theme.withOpacity(page.foreground, 0.6)
                font.pixelSize: 13
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.tr.whosWatching
                color: page.foreground
                font.pixelSize: 24
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                visible: vm.loginDisclaimer.length > 0
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: vm.loginDisclaimer
                color: Theme.withOpacity(page.foreground, 0.7)
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
            Item {
                width: parent.width
                height: 130
                // The arrows point outward, to the side they scroll to:
                // right to left the first stands at the right.
                ChromeButton {
                    id: leftArrow
                    objectName: "userRowBackArrow"
                    visible: page.desktopRow
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36; minHeight: 36
                    icon: LayoutMirroring.enabled ? "chevron_right" : "chevron_left"
                    textColor: page.foreground
                    FocusTraversal.skip: true
                    activeFocusOnTab: false
                    pressAction: () => page.scrollBy(LayoutMirroring.enabled ? 150 : -150)
                }
                ListView {
                    id: userRow
                    objectName: "userRow"
                    focus: true
                    anchors.fill: parent
                    anchors.leftMargin: page.desktopRow ? 44 : 0
                    anchors.rightMargin: page.desktopRow ? 44 : 0
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    model: vm.users
                    keyNavigationEnabled: true
                    // Centred; a row wider than the view starts at its reading side.
                    readonly property real centring: Math.max(6, (width - contentWidth) / 2)
                    leftMargin: LayoutMirroring.enabled ? 6 : centring
                    rightMargin: LayoutMirroring.enabled ? centring : 6
                    NumberAnimation { id: scrollAnim; target: userRow; property: "contentX"; duration: 300; easing.type: Easing.InOutQuad }
                    delegate: FocusableWrapper {
                        id: card
                        objectName: "userCard_" + index
                        width: 110
                        // Room in the 130-high row for the focused card's
                        // scale, so that its whole focus frame shows.
                        height: 118
                        y: (userRow.height - height) / 2
                        disableScale: true
                        suppressFocusGlow: true
                        borderRadius: 12
                        scale: activeFocus ? 1.08 : 1.0
                        Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                        tapAction: () => vm.chooseUser(index)
                        focusChangeAction: focused => { if (focused) userRow.positionViewAtIndex(index, ListView.Contain) }
                        Component.onCompleted: if (index === 0) page.focusFirstCard(card)
                        Column {
                            anchors.centerIn: parent
                            spacing: 8
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 72; height: 72; radius: 36
                                color: Theme.withOpacity(page.foreground, 0.12)
                                border.width: card.activeFocus ? 3 : 0
                                border.color: Theme.colors.accent
                                // Round in every renderer: painted, not clipped.
                                CircularImage {
                                    objectName: "userAvatar"
                                    anchors.fill: parent
                                    anchors.margins: 3
                                    visible: status === CircularImage.Ready
                                    source: model.imageUrl
                                }
                                SfSymbol {
                                    anchors.centerIn: parent
                                    visible: model.imageUrl.length === 0
                                    icon: "person"
                                    size: 36
                                    color: page.foreground
                                }
                            }
                            Text {
                                width: 110
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                text: model.name
                                elide: Text.ElideRight
                                color: card.activeFocus ? Theme.colors.accent : page.foreground
                                font.pixelSize: 14
                            }
                        }
                    }
                }
                ChromeButton {
                    objectName: "userRowForwardArrow"
                    visible: page.desktopRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36; minHeight: 36
                    icon: LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                    textColor: page.foreground
                    FocusTraversal.skip: true
                    activeFocusOnTab: false
                    pressAction: () => page.scrollBy(LayoutMirroring.enabled ? -150 : 150)
                }
            }
            Grid {
                id: buttons
                width: parent.width
                columns: FormFactor.useMobileUi && !FormFactor.isTV ? 1 : 2
                spacing: 8
                ChromeButton {
                    objectName: "addUserButton"
                    width: buttons.columns === 1 ? buttons.width : (buttons.width - 8) / 2
                    text: L10n.tr.addUser
                    textColor: page.foreground
                    fontSize: 15
                    minHeight: 48
                    pressAction: () => vm.addUser()
                }
                ChromeButton {
                    objectName: "selectServerButton"
                    width: buttons.columns === 1 ? buttons.width : (buttons.width - 8) / 2
                    text: L10n.tr.selectServer
                    textColor: page.foreground
                    fontSize: 15
                    minHeight: 48
                    pressAction: () => vm.selectServer()
                }
            }
        }
    }

    AuthInitialFocus { page: page; target: () => userRow.itemAtIndex(0) }
    SecureStorageWarning { notice: vm.storageNotice }

    Component.onCompleted: vm.load(route && route.args && route.args.serverId ? route.args.serverId : "")
}
