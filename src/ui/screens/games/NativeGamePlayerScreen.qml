import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/game-player/..." on a native core: the game's picture on black; while
// preparing a spinner with the status and progress; a failure's message with
// its hint (and the settings and retry buttons when the core has options);
// the back button, the menu button, the Start hold indicator and the menu.
FocusScope {
    id: page
    objectName: "nativeGamePlayerScreen"
    property RoutePage route
    focus: true

    NativeGamePlayerScreenModel {
        id: game
        objectName: "nativeGameModel"
        route: page.route
        onLeave: AppRouter.popOrHome()
        onOpenCoreSettings: (coreId, serverCore) => {
            coreSettings.coreId = coreId
            coreSettings.active = true
        }
    }

    Keys.onPressed: event => {
        if (game.key(event.key, true, event.isAutoRepeat, event.nativeVirtualKey))
            event.accepted = true
    }
    Keys.onReleased: event => {
        if (game.key(event.key, false, event.isAutoRepeat, event.nativeVirtualKey))
            event.accepted = true
    }
    // Once the game runs the page holds the keys (the failure view's buttons had them).
    readonly property bool gameRunning: game.running
    onGameRunningChanged: if (gameRunning) page.forceActiveFocus()

    // A failure hands the keys to its first button.
    readonly property bool failed: game.fatalError.length > 0
    readonly property bool offersSettings: game.settingsOffered
    onFailedChanged: if (failed) backButton.forceActiveFocus()
    onOffersSettingsChanged: if (offersSettings && failed) settingsButton.forceActiveFocus()

    // The page takes the keys once it shows (the router hands the focus on after it is made).
    Timer {
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            if (page.visible && page.activeFocus)
                return
            if (page.visible && !coreSettings.active && !page.failed)
                page.forceActiveFocus()
            if (++attempt < 600)
                restart()
        }
    }

    Rectangle { anchors.fill: parent; color: "black" }

    NativeGamePicture {
        id: picture
        objectName: "nativeGamePicture"
        anchors.fill: parent
        visible: game.running
        frames: game.frames
        aspect: game.aspect
        accessibleName: game.menuTitle
    }

    Column {
        objectName: "nativeGamePreparing"
        anchors.centerIn: parent
        spacing: 16
        visible: game.preparing
        BusyIndicatorRing {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 48
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: game.status
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: game.progress >= 0
            width: 320
            height: 6
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.2)
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, game.progress))
                height: parent.height
                radius: 3
                color: "white"
            }
        }
    }

    Column {
        objectName: "nativeGameFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 720)
        spacing: 16
        visible: game.fatalError.length > 0
        Text {
            width: parent.width
            text: game.fatalError
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 22
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            width: parent.width
            text: game.failureHint
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            visible: game.settingsOffered
            NativeGameButton {
                id: settingsButton
                objectName: "nativeGameSettingsButton"
                label: "Emulator settings"
                onActivated: game.openCoreSettingsRequested()
                KeyNavigation.right: retryButton
            }
            NativeGameButton {
                id: retryButton
                objectName: "nativeGameRetryButton"
                label: "Try again"
                onActivated: game.retry()
            }
        }
        Text {
            width: parent.width
            visible: game.failureFooter.length > 0
            text: game.failureFooter
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Back out while no game runs.
    NativeGameButton {
        id: backButton
        objectName: "nativeGameBackButton"
        x: 12
        y: 12
        round: true
        icon: "chevron_left"
        label: L10n.tr.back
        visible: !game.running || game.fatalError.length > 0
        onActivated: game.backOut()
        KeyNavigation.down: page.offersSettings ? settingsButton : null
    }

    Rectangle {
        objectName: "nativeGameCoreMessage"
        visible: game.coreMessage.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        width: Math.min(coreText.implicitWidth + 32, parent.width - 48)
        height: coreText.implicitHeight + 20
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.75)
        Text {
            id: coreText
            anchors.centerIn: parent
            width: parent.width - 32
            text: game.coreMessage
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    NativeGameButton {
        objectName: "nativeGameMenuButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        round: true
        icon: "menu"
        label: L10n.tr.gameMenu
        visible: game.running && !game.menuOpen
        // For the pointer: the keys open the menu from the page (Escape, a held Start).
        activeFocusOnTab: false
        onActivated: game.toggleMenu()
    }

    // Start held: fills in the hold's time, then the menu opens.
    Rectangle {
        objectName: "nativeGameHoldIndicator"
        visible: game.holdShown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40 - height / 2
        width: holdRow.implicitWidth + 32
        height: holdRow.implicitHeight + 20
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.7)
        Row {
            id: holdRow
            anchors.centerIn: parent
            spacing: 10
            Shape {
                id: ring
                width: 18
                height: 18
                property real progress: 0
                NumberAnimation on progress {
                    running: game.holdShown
                    from: 0; to: 1
                    duration: game.holdMilliseconds
                }
                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 2
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 9; centerY: 9; radiusX: 8; radiusY: 8
                        startAngle: -90; sweepAngle: 360 * ring.progress
                    }
                }
            }
            Text {
                text: L10n.tr.gameHoldToOpenMenu
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
            }
        }
    }

    // The menu takes the keys as it opens, wherever they were (its keys
    // reach the page's handler above it); closed, the page has them again.
    readonly property bool menuShown: game.menuOpen
    onMenuShownChanged: {
        if (menuShown)
            menuScope.forceActiveFocus()
        else if (menuScope.activeFocus)
            page.forceActiveFocus()
    }

    // The menu: a dimmed backdrop (a tap steps back) and the panel.
    FocusScope {
        id: menuScope
        objectName: "nativeGameMenu"
        anchors.fill: parent
        visible: game.menuOpen
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.72)
            MouseArea {
                anchors.fill: parent
                onClicked: game.back()
            }
        }
        Rectangle {
            id: panel
            objectName: "nativeGameMenuPanel"
            anchors.centerIn: parent
            width: Math.min(520, parent.width - 32)
            readonly property bool mappingShown: game.layer === NativeGamePlayerScreenModel.Mapping
            // From the rows' count and the text's own height, never from the
            // laid-out list or text: those follow the panel's height.
            readonly property real rowHeight: 58
            height: Math.min(parent.height * 0.82, header.height + 32
                             + (mappingShown ? mappingView.implicitHeight
                                             : body.count * rowHeight + (menuText.visible ? menuText.implicitHeight : 0)))
            radius: 20
            color: "#FF1C1C1E"
            MouseArea { anchors.fill: parent }
            Item {
                id: header
                width: parent.width
                height: 56
                NativeGameButton {
                    objectName: "nativeGameMenuBack"
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    round: true
                    icon: "chevron_left"
                    label: L10n.tr.back
                    visible: game.layer === NativeGamePlayerScreenModel.Settings
                        || game.layer === NativeGamePlayerScreenModel.Picker
                        || game.layer === NativeGamePlayerScreenModel.Mapping
                    onActivated: game.back()
                }
                Text {
                    objectName: "nativeGameMenuTitle"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 60
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: game.menuTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "white"
                    font.pixelSize: 20
                    font.bold: true
                }
            }
            Text {
                id: menuText
                objectName: "nativeGameMenuText"
                anchors.top: header.bottom
                x: 24
                width: parent.width - 48
                visible: text.length > 0
                bottomPadding: 12
                text: game.menuText
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
            NativeControllerMappingView {
                id: mappingView
                objectName: "nativeGameControllerMapping"
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                width: parent.width
                visible: panel.mappingShown
                mappingState: game.mapping
            }
            ListView {
                id: body
                objectName: "nativeGameMenuRows"
                visible: !panel.mappingShown
                anchors.top: menuText.visible ? menuText.bottom : header.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                width: parent.width
                clip: true
                model: game.rows
                currentIndex: game.selectedRow
                highlightMoveDuration: 0
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                delegate: Item {
                    id: row
                    required property int index
                    required property string modelData
                    readonly property bool selected: index === game.selectedRow
                    readonly property bool destructive: index === game.destructiveRow
                    width: ListView.view.width
                    height: panel.rowHeight
                    objectName: "nativeGameMenuRow_" + modelData
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData
                    Accessible.selected: selected
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.topMargin: 3
                        anchors.bottomMargin: 3
                        radius: 12
                        color: row.selected ? "white" : "transparent"
                        Text {
                            anchors.left: parent.left
                            anchors.right: check.left
                            anchors.leftMargin: 16
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: row.selected ? "black" : (row.destructive ? "#FFFF8A80" : "white")
                            font.pixelSize: 17
                        }
                        SfSymbol {
                            id: check
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.index === game.checkedRow
                            icon: "check"
                            size: 18
                            color: row.selected ? "black" : "white"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: game.tapRow(row.index)
                    }
                }
            }
        }
    }

    // The core's settings over the failure view; closing it comes back here.
    Loader {
        id: coreSettings
        objectName: "nativeGameCoreSettings"
        property string coreId
        anchors.fill: parent
        active: false
        source: active ? "qrc:/TarvoTV/ui/screens/settings/EmulatorCoreSettingsScreen.qml" : ""
        QtObject {
            id: settingsHost
            function popScreen() { coreSettings.active = false; page.forceActiveFocus() }
            function pushSettingsScreen(component, properties) {}
        }
        onLoaded: {
            item.coreId = coreSettings.coreId
            item.coreName = coreSettings.coreId
            item.host = settingsHost
            item.forceActiveFocus()
        }
    }
}
