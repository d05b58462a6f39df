import QtQuick
import TarvoTV
import TarvoTV.Design

// The navigation bar of the left position: a 72-wide rail of icons that opens
// into a 280-wide panel with labels while focus or the pointer is inside.
FocusScope {
    id: sidebar
    objectName: "LeftSidebar"
    property string currentRoute
    property Item contentItem: null
    property bool pageActive: true
    readonly property alias navState: barState
    readonly property bool isTV: NavigationChrome.isTV
    readonly property bool isPhone: NavigationChrome.isPhone
    // Right to left the bar stands at the right: its panel and entries keep
    // to its outer (right) edge and the panel fades out towards the content.
    readonly property bool mirrored: LayoutMirroring.enabled

    width: barState.expanded ? 280 : 72
    Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    clip: true

    LeftSidebarState {
        id: barState
        currentRoute: sidebar.currentRoute
        scope: sidebar
        contentItem: sidebar.contentItem
        onFocusHomeRequested: homeEntry.forceActiveFocus()
        onFocusProfileRequested: {
            if (profile.activeFocusOnTab)
                profile.forceActiveFocus()
            else
                homeEntry.forceActiveFocus()
        }
    }
    NavbarFocusBinding {
        id: focusBinding
        onFocusBarRequested: barState.focusNavbar()
        onFocusAvatarRequested: barState.focusAvatar()
    }
    onPageActiveChanged: if (pageActive) focusBinding.reinstall()
    Connections {
        target: InputModeTracker
        enabled: sidebar.pageActive
        function onKeyPressed() { barState.keyPressedOnPage() }
    }
    Component.onCompleted: NavigationChrome.addFocusRoot(sidebar)
    Component.onDestruction: NavigationChrome.removeFocusRoot(sidebar)
    onActiveFocusChanged: barState.scopeFocusChanged(activeFocus)

    function runEntry(key, route) {
        barState.entryChosen()
        if (key === "libraries") {
            barState.librariesOpen = !barState.librariesOpen
        } else if (key === "home") {
            if (barState.isActive("/home")) {
                HomeRefreshBus.request()
                barState.exitToContent()
            } else {
                HomeRefreshBus.requestAfterNavigation()
                barState.navigationAway = true
                AppRouter.go("/home")
            }
        } else if (route !== "") {
            if (barState.isActive(route)) {
                barState.exitToContent()
            } else {
                barState.navigationAway = true
                AppRouter.navigateTopLevel(route)
            }
        } else if (key === "messages") {
            AppDialogs.showServerMessages()
        } else {
            AppDialogs.requestPanel(key)
        }
    }

    // The key towards the content leaves the bar (Right; Left right to
    // left, where the bar stands at the right); the outer one stays on TV.
    Keys.onPressed: event => {
        if (sidebar.mirrored ? DpadKeys.isLeftKey(event.key) : DpadKeys.isRightKey(event.key)) {
            barState.collapse()
            barState.restoreFocusOutside()
            event.accepted = true
        } else if (sidebar.mirrored ? DpadKeys.isRightKey(event.key) : DpadKeys.isLeftKey(event.key)) {
            event.accepted = sidebar.isTV
        } else if (DpadKeys.isUpKey(event.key) && sidebar.isTV && homeEntry.activeFocus) {
            profile.forceActiveFocus()
            event.accepted = true
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: !sidebar.isTV
        acceptedButtons: Qt.NoButton
        onContainsMouseChanged: {
            if (sidebar.isTV)
                return
            if (containsMouse)
                barState.expand()
            else
                barState.collapse()
        }
    }

    // The closed rail stands on a shade of the page's background, opaque at
    // the window's edge: a card scrolled under the icons does not show
    // through them.
    Rectangle {
        objectName: "sidebarRailShade"
        visible: !barState.expanded
        width: 72; height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: sidebar.mirrored ? "transparent" : Theme.colors.background }
            GradientStop { position: sidebar.mirrored ? 0.3 : 0.7; color: Theme.withOpacity(Theme.colors.background, 0.9) }
            GradientStop { position: 1; color: sidebar.mirrored ? Theme.colors.background : "transparent" }
        }
    }

    // The panel behind the entries while expanded. It lies over the page:
    // its colour is laid on the page's opaque background, so the titles
    // under it never show through.
    Item {
        visible: barState.expanded
        width: 280
        height: parent.height
        Rectangle {
            objectName: "sidebarPanelBase"
            visible: !Theme.isGlass
            x: sidebar.mirrored ? 16 : 0
            width: 264; height: parent.height
            color: Theme.colors.background
        }
        Rectangle {
            visible: !Theme.isGlass
            x: sidebar.mirrored ? 16 : 0
            width: 264; height: parent.height
            color: barState.surfaceColor
            Rectangle {
                visible: Theme.isNeonPulse
                anchors.right: parent.right
                width: 1.2; height: parent.height
                color: Theme.colors.accent
            }
        }
        Loader {
            active: Theme.isGlass
            x: sidebar.mirrored ? 16 : 0
            width: 264; height: parent.height
            sourceComponent: GlassSurface { radius: Theme.radius(18); color: "transparent" }
        }
        Rectangle {
            visible: !Theme.isGlass
            x: sidebar.mirrored ? 0 : 264
            width: 16; height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: sidebar.mirrored ? "transparent" : barState.surfaceColor }
                GradientStop { position: 1; color: sidebar.mirrored ? barState.surfaceColor : "transparent" }
            }
        }
    }

    NowPlayingState { id: nowPlaying }

    Column {
        id: content
        x: sidebar.mirrored ? sidebar.width - width : 0
        width: barState.expanded ? 264 : 72
        height: parent.height

        // The profile section with the avatar and the name.
        FocusScope {
            id: profile
            visible: barState.expanded
            width: parent.width
            height: visible ? 64 : 0
            activeFocusOnTab: sidebar.isTV
            readonly property bool tvFocus: sidebar.isTV && activeFocus
            function activate() { AppDialogs.showAccountMenu(); return true }
            Keys.onPressed: event => {
                if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true }
                else if (DpadKeys.isDownKey(event.key)) { homeEntry.forceActiveFocus(); event.accepted = true }
            }
            Rectangle {
                x: 8; y: 16
                width: parent.width - 16; height: 52
                radius: 24
                color: profile.tvFocus && barState.labelsShown ? "white" : "transparent"
                Row {
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 40; height: 40; radius: 20
                        clip: true
                        gradient: Gradient {
                            GradientStop { position: 0; color: "#00A4DC" }
                            GradientStop { position: 1; color: "#0077B6" }
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: profileImage.status !== Image.Ready
                            textFormat: Text.PlainText
                            text: barState.userInitial
                            color: "white"; font.pixelSize: 18; font.weight: Font.DemiBold
                        }
                        ArtworkImage {
                            id: profileImage
                            objectName: "sidebarAvatar"
                            anchors.fill: parent
                            cornerRadius: width / 2
                            source: barState.avatarUrl
                            visible: status === Image.Ready
                        }
                    }
                    Text {
                        visible: barState.labelsShown
                        anchors.verticalCenter: parent.verticalCenter
                        width: 180
                        textFormat: Text.PlainText
                        text: barState.userName
                        color: profile.tvFocus ? "black" : Qt.rgba(1, 1, 1, 0.9)
                        font.pixelSize: 14; font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: profile.activate() }
        }

        Flickable {
            id: entryList
            width: parent.width
            height: parent.height - profile.height - musicCard.height - clockArea.height
            contentHeight: Math.max(entries.implicitHeight + 8, height)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: entries
                y: Math.max(4, (entryList.height - implicitHeight) / 2)
                width: entryList.width
                Repeater {
                    model: barState.entries
                    delegate: Column {
                        id: entryColumn
                        required property string key
                        required property string icon
                        required property string title
                        required property string route
                        required property color entryColor
                        required property int badge
                        required property bool entryVisible
                        visible: entryVisible
                        width: entries.width
                        SidebarItem {
                            id: entry
                            objectName: "sidebar-" + entryColumn.key
                            icon: entryColumn.icon
                            label: entryColumn.title
                            showLabel: barState.labelsShown
                            color: entryColumn.entryColor
                            focusColor: barState.focusColor
                            badgeCount: entryColumn.badge
                            pressAction: () => sidebar.runEntry(entryColumn.key, entryColumn.route)
                            Component.onCompleted: if (entryColumn.key === "home") homeEntryHolder.item = entry
                        }
                        Column {
                            visible: entryColumn.key === "libraries" && barState.librariesOpen
                            width: parent.width
                            Repeater {
                                model: entryColumn.key === "libraries" ? barState.libraries : null
                                delegate: SidebarItem {
                                    required property string name
                                    required property string libraryId
                                    required property string collectionType
                                    required property string serverId
                                    required property string route
                                    libraryChild: true
                                    label: name
                                    showLabel: barState.labelsShown
                                    focusColor: barState.focusColor
                                    pressAction: () => {
                                        barState.entryChosen()
                                        barState.navigationAway = true
                                        AppRouter.navigateTopLevel(route)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Built only while a track is current.
        Loader {
            id: musicCard
            width: parent.width
            active: nowPlaying.hasTrack
            visible: active
            sourceComponent: SidebarMusicCard { expanded: barState.labelsShown }
        }

        Item {
            id: clockArea
            width: parent.width
            height: barState.clockShown ? 37 : 16
            Text {
                anchors.centerIn: parent
                visible: barState.clockShown && barState.labelsShown
                textFormat: Text.PlainText
                text: barState.currentTime
                color: Qt.rgba(1, 1, 1, 0.5)
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }
    }

    QtObject { id: homeEntryHolder; property Item item: null }
    readonly property Item homeEntry: homeEntryHolder.item ? homeEntryHolder.item : sidebar
}
