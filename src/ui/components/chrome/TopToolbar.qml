import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The navigation bar across the top of a page: avatar and back arrow, the
// centre pill of navigation entries, the clock, and the now-playing bar.
FocusScope {
    id: toolbar
    objectName: "TopToolbarScope"
    property string currentRoute
    property bool showBackButton: false
    property Item contentItem: null
    property bool pageActive: true
    readonly property alias navState: barState
    readonly property bool isTV: NavigationChrome.isTV
    readonly property bool isPhone: NavigationChrome.isPhone
    readonly property real hpad: isTV ? 48 : isPhone ? 12 : 32
    readonly property real vpad: isTV ? 27 : isPhone ? 8 : 10
    readonly property real gap: isTV ? 2 : isPhone ? 8 : 12
    readonly property bool showAvatar: !isPhone || currentRoute === "/home"
    readonly property bool showBackArrow: showBackButton && !isTV

    implicitHeight: barState.height
    height: barState.height

    TopToolbarState {
        id: barState
        currentRoute: toolbar.currentRoute
        scope: toolbar
        contentItem: toolbar.contentItem
    }
    NavbarFocusBinding {
        id: focusBinding
        onFocusBarRequested: homeButtonFocus()
        onFocusAvatarRequested: avatar.forceActiveFocus()
    }
    onPageActiveChanged: if (pageActive) focusBinding.reinstall()
    Component.onCompleted: NavigationChrome.addFocusRoot(toolbar)
    Component.onDestruction: NavigationChrome.removeFocusRoot(toolbar)
    // The libraries menu it opened holds the keys for it: the bar stays
    // in sight under the menu (on TV it slides away without the keys).
    readonly property bool holdsKeys: activeFocus || (librariesMenu.item !== null && librariesMenu.item.visible)
    onHoldsKeysChanged: barState.setScopeFocused(holdsKeys)

    function homeButtonFocus() {
        const home = pillRow.children.length > 0 ? pillRow.children[0] : null
        if (home)
            home.forceActiveFocus()
    }
    function runEntry(key, route) {
        if (key === "home") {
            if (barState.isActive("/home"))
                HomeRefreshBus.request()
            else {
                HomeRefreshBus.requestAfterNavigation()
                AppRouter.go("/home")
            }
        } else if (route !== "") {
            if (!barState.isActive(route))
                AppRouter.navigateTopLevel(route)
        } else if (key === "messages") {
            AppDialogs.showServerMessages()
        } else if (key === "libraries") {
            librariesMenu.active = true
            librariesMenu.item.toggle()
        } else {
            AppDialogs.requestPanel(key)
        }
    }

    Keys.onPressed: event => {
        if (DpadKeys.isDownKey(event.key)) {
            if (musicBar.item && musicBar.item.visible && !musicBar.activeFocus) {
                musicBar.item.firstButton.forceActiveFocus()
            } else {
                barState.restoreFocusBelowToolbar()
            }
            event.accepted = true
        } else if (DpadKeys.isUpKey(event.key) && musicBar.activeFocus) {
            homeButtonFocus()
            event.accepted = true
        } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
            barState.moveWithinToolbar(DpadKeys.isRightKey(event.key))
            event.accepted = true
        }
    }

    Item {
        id: rowArea
        x: toolbar.hpad
        y: toolbar.vpad
        width: toolbar.width - 2 * toolbar.hpad
        height: barState.baseHeight - 2 * toolbar.vpad
        readonly property bool wide: toolbar.width > (toolbar.Window.window ? toolbar.Window.window.height : 0)
        readonly property real startReserve: toolbar.showAvatar && toolbar.showBackArrow ? 96 : (toolbar.showAvatar || toolbar.showBackArrow) ? 44 : 0
        readonly property real endReserve: barState.clockShown ? 96 : 0

        Row {
            id: startGroup
            spacing: 8
            // At the start: the right edge under a mirrored layout.
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            FocusScope {
                id: avatar
                objectName: "toolbarAccount"
                visible: toolbar.showAvatar
                width: 40; height: 40
                activeFocusOnTab: true
                // Opens the account menu.
                Accessible.role: Accessible.Button
                Accessible.name: L10n.tr.account
                anchors.verticalCenter: parent.verticalCenter
                readonly property bool lit: InputModeTracker.showFocusVisuals(activeFocus)
                scale: lit ? 1.08 : 1.0
                Behavior on scale { NumberAnimation { duration: 200 } }
                function activate() { AppDialogs.showAccountMenu(); return true }
                Keys.onPressed: event => {
                    if (DpadKeys.isActivateKey(event)) { activate(); event.accepted = true }
                    else if (DpadKeys.isDownKey(event.key)) { barState.restoreFocusBelowToolbar(); event.accepted = true }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: avatar.lit && toolbar.isTV ? "white" : Qt.rgba(1, 1, 1, 0.1)
                    border.width: avatar.lit && !toolbar.isTV ? FocusTheme.borderWidth() : 0
                    border.color: FocusTheme.focusBorderColor
                    clip: true
                    Text {
                        anchors.centerIn: parent
                        visible: !avatarImage.item || avatarImage.item.status !== Image.Ready
                        textFormat: Text.PlainText
                        text: barState.userInitial
                        color: avatar.lit && toolbar.isTV ? "black" : "white"
                        font.pixelSize: toolbar.isPhone ? 18 : 22
                        font.weight: Font.DemiBold
                    }
                    // Built only for a user with a picture.
                    Loader {
                        id: avatarImage
                        anchors.fill: parent
                        anchors.margins: 2
                        active: barState.avatarUrl !== ""
                        sourceComponent: ArtworkImage {
                            objectName: "toolbarAvatar"
                            cornerRadius: width / 2
                            source: barState.avatarUrl
                            visible: status === Image.Ready
                        }
                    }
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: avatar.activate() }
            }
            Loader {
                active: toolbar.showBackArrow
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Rectangle {
                    width: 40; height: 40; radius: 20
                    color: barState.surfaceColor
                    ChromeIcon { anchors.centerIn: parent; icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"; size: 20; color: Qt.rgba(1, 1, 1, 0.9) }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: AppRouter.popOrHome() }
                }
            }
        }

        // The centre pill of navigation entries.
        Item {
            id: pill
            readonly property real sideRoom: rowArea.wide ? Math.max(rowArea.startReserve, rowArea.endReserve) + 14 : 0
            readonly property real available: rowArea.wide ? rowArea.width - 2 * sideRoom
                                               : rowArea.width - startGroup.width - 12 - (toolbar.isPhone ? 0 : endGroup.width + 12)
            width: Math.min(pillRow.implicitWidth + 12, Math.max(0, available))
            height: parent.height
            // After the start group: on its left under a mirrored layout.
            readonly property real leadX: rowArea.wide ? (rowArea.width - width) / 2
                                                       : startGroup.width + 12 + Math.max(0, (available - width) / 2)
            x: LayoutMirroring.enabled ? rowArea.width - width - leadX : leadX

            Rectangle {
                anchors.fill: parent
                radius: Theme.radius(36)
                visible: !Theme.isGlass
                color: barState.surfaceColor
                border.width: Theme.isNeonPulse ? 1 : 0
                border.color: Theme.colors.accent
            }
            Loader {
                anchors.fill: parent
                active: Theme.isGlass
                sourceComponent: GlassSurface { radius: Theme.radius(36); color: "transparent" }
            }

            // On a phone the entries close their gaps, then home drops its
            // label, before any of them has to scroll out of sight. (Only a
            // phone counts them and measures that label.)
            readonly property int entryCount: {
                if (!toolbar.isPhone)
                    return 0
                let n = 0
                for (let i = 0; i < pillRow.children.length; ++i)
                    if (pillRow.children[i].entryVisible === true)
                        ++n
                return n
            }
            TextMetrics {
                id: homeLabel
                font.pixelSize: 14
                font.weight: Font.DemiBold
                text: {
                    if (!toolbar.isPhone)
                        return ""
                    for (let i = 0; i < pillRow.children.length; ++i)
                        if (pillRow.children[i].key === "home")
                            return pillRow.children[i].label
                    return ""
                }
            }
            readonly property var fit: toolbar.isPhone
                ? ChromeFormat.pillLayout(Math.max(0, available - 12), entryCount, 40,
                                          Math.min(200, 22 + 10 + homeLabel.advanceWidth + 36), toolbar.gap, 2)
                : ({ gap: toolbar.gap, firstExpanded: true })

            Flickable {
                id: pillFlick
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                contentWidth: pillRow.implicitWidth
                contentHeight: height
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                Row {
                    id: pillRow
                    height: pillFlick.height
                    spacing: pill.fit.gap
                    Repeater {
                        model: barState.entries
                        delegate: ExpandableIconButton {
                            required property string key
                            required property var model
                            icon: model.icon
                            required property string title
                            required property string route
                            required property color entryColor
                            required property int badge
                            required property bool entryVisible
                            visible: entryVisible
                            height: pillRow.height
                            label: title
                            color: entryColor
                            badgeCount: badge
                            uiScale: toolbar.isPhone || toolbar.isTV ? 1.0 : barState.uiScale
                            alwaysExpanded: (key === "home" && pill.fit.firstExpanded) || barState.navbarAlwaysExpanded
                            pressAction: () => toolbar.runEntry(key, route)
                            objectName: "toolbar_" + key
                        }
                    }
                }
            }
        }

        Item {
            id: endGroup
            visible: !toolbar.isPhone
            width: barState.clockShown ? clock.implicitWidth : 0
            height: parent.height
            anchors.right: parent.right
            Text {
                id: clock
                visible: barState.clockShown
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: barState.currentTime
                font.pixelSize: 22
                font.weight: Font.Medium
                color: Theme.isNeonPulse ? Theme.colors.onSurface : Qt.rgba(1, 1, 1, 0.9)
            }
        }
    }

    // Built only while a track is current (the toolbar is taller by it then).
    Loader {
        id: musicBar
        active: barState.musicBarExtraHeight > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: barState.baseHeight + 2
        height: (toolbar.isTV ? 64 : 54) - 8
        sourceComponent: TopMusicBar {
            surfaceColor: barState.surfaceColor
            maxWidth: toolbar.width - 2 * toolbar.hpad
        }
    }

    // Built the first time the libraries entry opens it.
    Loader {
        id: librariesMenu
        active: false
        sourceComponent: LibrariesMenu {
            libraries: barState.libraries
            anchorItem: {
                const i = barState.entries.indexOf("libraries")
                return i >= 0 && i < pillRow.children.length ? pillRow.children[i] : null
            }
            onLibraryChosen: library => {
                AppRouter.navigateTopLevel(library.route)
            }
        }
    }
}
