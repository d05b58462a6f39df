import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The frame of every administration page: an app bar (back from the
// second page, else the drawer's menu on narrow windows; the title; exit to
// home), the drawer (a fixed column from 900 px, else a modal drawer) and
// the page run of the area in its content panel.
FocusScope {
    id: frame
    objectName: "adminShell"

    property var shell: null
    property Item navigator: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminShellModel {
        id: model
        windowWidth: frame.width
        stackDepth: frame.shell ? frame.shell.pages.length : 0
        currentPath: AppRouter.path
    }

    readonly property AdminShellModel shellModel: model
    readonly property color paper: FocusTheme.surface
    readonly property color ink: FocusTheme.onSurface

    function openEntry(index) {
        const route = model.drawer.routeToOpen(index)
        if (modalDrawer.visible)
            modalDrawer.close()
        if (route !== "")
            AppRouter.go(route)
    }
    function focusDrawer() {
        if (model.wide)
            permanentDrawer.focusSelected()
        else
            modalDrawer.open()
    }
    function focusAfterDrawer() {
        if (menuButton.visible)
            menuButton.forceActiveFocus()
        else
            frame.focusContent()
    }
    // Into the page shown: its screen, so that a page whose controls never
    // held the focus gets it on its own first control, not on its holder.
    // A control kept from before that does not show now (hidden, or of no
    // size) hands the keys to the page's first row instead.
    function focusContent() {
        const host = frame.navigator ? frame.navigator.currentItem : null
        if (!host)
            return
        const page = host.content ? host.content : host
        page.forceActiveFocus()
        const focused = frame.Window.activeFocusItem
        if (!focused || focused === page || !focused.visible || focused.width <= 0 || focused.height <= 0)
            frame.enterContentAtTop()
    }

    // Home takes the keys the administration held: its rows, else its bar.
    function leaveToHome() {
        AppRouter.go("/home")
        if (!NavigationChrome.focusContentFromNavbar())
            NavigationChrome.focusNavbar()
    }

    // Down from the app bar: the page shown, at its first row (not the
    // nearest control straight below the button).
    function enterContentAtTop() {
        return contentArea.FocusTraversal.enterAtFirst()
    }

    Component.onCompleted: {
        navigatorChanged()
        Qt.callLater(() => { if (model.wide) permanentDrawer.focusSelected(); else menuButton.forceActiveFocus() })
    }
    onNavigatorChanged: {
        if (!navigator)
            return
        navigator.parent = contentArea
        navigator.anchors.fill = contentArea
        navigator.visible = model.supported
    }

    // The backdrop: a darker top fading to the surface.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.tint(Qt.darker(frame.paper, 1.4), Qt.rgba(frame.ink.r, frame.ink.g, frame.ink.b, 0.06)) }
            GradientStop { position: 1; color: frame.paper }
        }
    }

    Rectangle {
        id: appBar
        objectName: "adminAppBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: model.toolbarHeight
        color: frame.paper

        Row {
            id: leading
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            AdminIconButton {
                id: backButton
                objectName: "adminBack"
                visible: model.showBack
                icon: "arrow_back"
                name: L10n.tr.back
                KeyNavigation.right: exitButton
                Keys.onDownPressed: event => { event.accepted = frame.enterContentAtTop() }
                onPressed: AppRouter.pop()
            }
            AdminIconButton {
                id: menuButton
                objectName: "adminMenu"
                visible: model.showMenu
                icon: "menu"
                name: L10n.tr.adminServerAdministrationTitle
                KeyNavigation.right: exitButton
                Keys.onDownPressed: event => { event.accepted = frame.enterContentAtTop() }
                onPressed: modalDrawer.open()
            }
        }
        Text {
            objectName: "adminTitle"
            anchors {
                left: leading.right
                leftMargin: leading.width > 0 ? 12 : 20
                right: exitButton.left
                rightMargin: 12
                verticalCenter: parent.verticalCenter
            }
            textFormat: Text.PlainText
            text: L10n.tr.adminServerAdministrationTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            color: frame.ink
            font.pixelSize: model.compact ? 16 : 22
            font.weight: Font.Medium
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AdminIconButton {
            id: exitButton
            objectName: "adminExit"
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            icon: "close"
            name: L10n.tr.adminExitTooltip
            // Down from the exit button: the drawer's selected entry (its
            // column itself takes no keys), else the page's first row.
            Keys.onDownPressed: event => {
                if (model.wide) {
                    permanentDrawer.focusSelected()
                    event.accepted = true
                } else {
                    event.accepted = frame.enterContentAtTop()
                }
            }
            onPressed: frame.leaveToHome()
        }
    }

    Rectangle {
        id: permanentColumn
        visible: model.wide
        anchors { left: parent.left; top: appBar.bottom; bottom: parent.bottom }
        width: visible ? 280 : 0
        color: Qt.rgba(frame.paper.r, frame.paper.g, frame.paper.b, 0.92)
        Rectangle {
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 1
            color: Qt.rgba(frame.ink.r, frame.ink.g, frame.ink.b, 0.15)
        }
        AdminDrawer {
            id: permanentDrawer
            objectName: "adminPermanentDrawer"
            anchors.fill: parent
            anchors.rightMargin: 1
            model: model.drawer
            permanent: true
            onChosen: index => frame.openEntry(index)
            Keys.onPressed: event => {
                const toContent = frame.LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right
                if (event.key === toContent) {
                    frame.focusContent()
                    event.accepted = true
                } else if (DpadKeys.isUpKey(event.key)) {
                    exitButton.forceActiveFocus()
                    event.accepted = true
                }
            }
        }
    }

    Rectangle {
        id: panel
        anchors {
            left: permanentColumn.right
            right: parent.right
            top: appBar.bottom
            bottom: parent.bottom
            leftMargin: model.wide ? 16 : 0
            rightMargin: model.wide ? 16 : 0
            topMargin: model.wide ? 14 : 0
            bottomMargin: model.wide ? 16 : 0
        }
        color: frame.paper
        radius: model.wide ? FocusTheme.cornerRadius(18) : 0
        border.width: model.wide ? 1 : 0
        border.color: Qt.rgba(frame.ink.r, frame.ink.g, frame.ink.b, 0.15)
        clip: true
        Behavior on radius { NumberAnimation { duration: 200 } }

        FocusScope {
            id: contentArea
            objectName: "adminContent"
            anchors.fill: parent
            anchors.margins: model.wide ? 1 : 0
            focus: true
            // Arrow keys move among the page's own controls; past its edge
            // only Left (the drawer) and Up (the app bar) leave it.
            FocusTraversal.scope: true
            Keys.onPressed: event => {
                switch (model.contentKey(frame.Window.activeFocusItem, event.key, frame.LayoutMirroring.enabled)) {
                case AdminShellModel.NotDirectional:
                    return
                case AdminShellModel.ToDrawer:
                    frame.focusDrawer()
                    break
                case AdminShellModel.ToAppBar:
                    (model.showBack ? backButton : model.showMenu ? menuButton : exitButton).forceActiveFocus()
                    break
                default:
                    break
                }
                event.accepted = true
            }
        }

        // Without the administration capability: one failed page, nothing asked.
        Column {
            objectName: "adminUnsupported"
            visible: !model.supported
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            spacing: 12
            SfSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "error_outline"
                size: 40
                color: frame.ink
                opacity: 0.7
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: model.unsupportedText
                color: frame.ink
                font.pixelSize: 18
            }
        }
    }

    Drawer {
        id: modalDrawer
        objectName: "adminModalDrawer"
        edge: frame.LayoutMirroring.enabled ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(304, frame.width * 0.85)
        height: frame.height
        interactive: !model.wide
        modal: true
        background: Rectangle { color: frame.paper }
        // The entry of the page shown takes the focus as the drawer comes
        // in; a key pressed meanwhile keeps the focus where it moved it.
        onAboutToShow: Qt.callLater(() => modalList.focusSelected())
        onOpened: if (!modalList.activeFocus) modalList.focusSelected()
        // The keys come back to the frame as the drawer starts to go, not
        // once its slide has ended: by then a key may have moved them on
        // (into the page, or a dialog opened meanwhile), which keeps them.
        onAboutToHide: frame.focusAfterDrawer()
        onClosed: {
            const focused = frame.Window.activeFocusItem
            if (!focused || focused === frame.Window.contentItem)
                frame.focusAfterDrawer()
        }
        AdminDrawer {
            id: modalList
            objectName: "adminDrawerModalList"
            anchors.fill: parent
            model: model.drawer
            permanent: false
            onChosen: index => frame.openEntry(index)
            Keys.onPressed: event => {
                if (DpadKeys.isBackKey(event.key)) {
                    modalDrawer.close()
                    event.accepted = true
                }
            }
        }
    }
}
