import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/game-player/...": a game in the plugin's emulator web page, full screen
// on black. Over it: the hold indicator of the start-and-select gesture, the
// menu button, and one of the in-game menu (with its exit confirmation), the
// emulator settings panel and its choice picker. The web view comes from the
// web view module, loaded when the page address is known.
FocusScope {
    id: page
    objectName: "gameEmulatorScreen"
    property RoutePage route
    focus: true
    readonly property int shown: game.layer
    readonly property bool layerOpen: shown === GameEmulatorScreenModel.Menu
        || shown === GameEmulatorScreenModel.ExitConfirm || shown === GameEmulatorScreenModel.Settings
        || shown === GameEmulatorScreenModel.Picker

    // The route reads its own back key: back goes one level (the page's
    // unhandled keys come here too).
    Keys.onPressed: event => page.backKey(event)
    function backKey(event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back || event.key === Qt.Key_Backspace) {
            event.accepted = true
            if (!event.isAutoRepeat)
                game.backRequested()
        }
    }

    // While the page has the keys, back reaches the player before the page.
    Shortcut {
        sequences: ["Escape", "Back"]
        enabled: !page.layerOpen && page.visible && web.activeFocus
        onActivated: game.backRequested()
    }

    GameEmulatorScreenModel {
        id: game
        objectName: "gameEmulatorModel"
        route: page.route
        phone: FocusEnvironment.isPhone
        onLeave: AppRouter.popOrHome()
    }

    Rectangle { anchors.fill: parent; color: "black" }

    Loader {
        id: web
        objectName: "gameEmulatorWeb"
        // Of the safe area only the left and right insets apply.
        anchors.fill: parent
        anchors.leftMargin: game.safeLeft
        anchors.rightMargin: game.safeRight
        active: game.playerUrl.toString().length > 0 && game.fatalError.length === 0
        source: active ? "qrc:/TarvoTV/WebView/webview/GameEmulatorWebView.qml" : ""
        focus: !page.layerOpen
        onStatusChanged: if (status === Loader.Error) game.webViewMissing()
        onLoaded: {
            item.start(game)
            if (!page.layerOpen)
                item.forceActiveFocus()
        }
        // The keys the page leaves unhandled come back to the view's parent.
        Keys.onPressed: event => page.backKey(event)
    }

    BusyIndicatorRing {
        objectName: "gameEmulatorLoading"
        anchors.centerIn: parent
        size: 48
        visible: game.preparing
    }

    Text {
        objectName: "gameEmulatorFatal"
        anchors.fill: parent
        anchors.margins: 24
        visible: game.fatalError.length > 0
        text: game.fatalError
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 18
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    // The start-and-select hold.
    Rectangle {
        objectName: "gameHoldIndicator"
        visible: game.comboActive
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        width: holdRow.implicitWidth + 32
        height: holdRow.implicitHeight + 20
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.6)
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
                    running: game.comboActive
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

    // The menu button, in every state.
    Rectangle {
        id: menuButton
        objectName: "gameMenuButton"
        x: game.safeLeft + 8
        y: game.safeTop + 8
        z: 3
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(0, 0, 0, 0.54)
        border.width: activeFocus ? 2 : 0
        border.color: "white"
        // For the pointer: back opens the menu from the keys.
        activeFocusOnTab: false
        Accessible.role: Accessible.Button
        Accessible.name: L10n.tr.gameMenu
        Keys.onReturnPressed: game.openMenu()
        Keys.onEnterPressed: game.openMenu()
        SfSymbol {
            anchors.centerIn: parent
            icon: "menu"
            size: 22
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: game.openMenu()
        }
    }

    // The open layer: keys drive the model, the page beneath hears nothing.
    FocusScope {
        id: layers
        objectName: "gameEmulatorLayers"
        anchors.fill: parent
        z: 4
        visible: page.layerOpen
        focus: page.layerOpen
        onVisibleChanged: {
            if (visible)
                forceActiveFocus()
            else if (web.item)
                web.item.forceActiveFocus()
        }

        Keys.onPressed: event => {
            const pad = page.padOf(event.key)
            if (pad < 0)
                return
            event.accepted = true
            if (!event.isAutoRepeat || pad <= GameEmulatorScreenModel.Right)
                game.press(pad, true)
        }

        // The scrim: a tap beside the panel closes the layer.
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.58)
            MouseArea {
                anchors.fill: parent
                onClicked: game.dismissLayer()
            }
        }

        // The panel keeps inside the safe area.
        Item {
            id: safeArea
            anchors.fill: parent
            anchors.leftMargin: game.safeLeft
            anchors.topMargin: game.safeTop
            anchors.rightMargin: game.safeRight
            anchors.bottomMargin: game.safeBottom
        }

        Rectangle {
            id: panel
            objectName: "gameEmulatorPanel"
            anchors.centerIn: safeArea
            readonly property bool wide: page.shown === GameEmulatorScreenModel.Settings
                || page.shown === GameEmulatorScreenModel.Picker
            width: Math.min(wide ? 420 : 340, safeArea.width - 24)
            height: Math.min(content.implicitHeight, wide ? 460 : safeArea.height - 24, safeArea.height - 24)
            radius: 18
            color: "#E6141A22"
            clip: true
            MouseArea { anchors.fill: parent }

            Column {
                id: content
                width: parent.width

                // In-game menu and exit confirmation.
                Column {
                    width: parent.width
                    visible: page.shown === GameEmulatorScreenModel.Menu
                        || page.shown === GameEmulatorScreenModel.ExitConfirm
                    Column {
                        leftPadding: 20; rightPadding: 20; topPadding: 16; bottomPadding: 8
                        width: parent.width
                        spacing: 2
                        Text {
                            objectName: "gameMenuTitle"
                            width: parent.width - 40
                            text: game.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Text {
                            text: L10n.tr.gamePaused
                            textFormat: Text.PlainText
                            color: Qt.rgba(1, 1, 1, 0.54)
                            font.pixelSize: 12
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                    ListView {
                        id: menuList
                        objectName: "gameMenuList"
                        width: parent.width
                        height: Math.min(contentHeight + 12, safeArea.height - 120)
                        topMargin: 6
                        bottomMargin: 6
                        interactive: contentHeight > height
                        model: game.menuRows
                        currentIndex: game.menuIndex
                        highlightMoveDuration: 150
                        Accessible.role: Accessible.List
                        Accessible.name: L10n.tr.gameMenu
                        delegate: GameEmulatorMenuRow {
                            width: menuList.width
                            label: modelData.label
                            icon: modelData.icon
                            value: modelData.value
                            warning: modelData.warning
                            selected: index === game.menuIndex
                            onTapped: game.activateMenuRow(index)
                        }
                    }
                }

                // The emulator settings.
                Column {
                    width: parent.width
                    visible: page.shown === GameEmulatorScreenModel.Settings
                    Item {
                        width: parent.width
                        height: 44 + 24
                        Text {
                            x: 20
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 96
                            text: L10n.tr.gameEmulatorSettings
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Rectangle {
                            objectName: "gameSettingsClose"
                            anchors.right: parent.right
                            anchors.rightMargin: 20
                            anchors.verticalCenter: parent.verticalCenter
                            width: 44; height: 44; radius: 10
                            readonly property bool selected: game.settingsIndex === -1
                            color: selected ? "#FF3F8CFF" : "transparent"
                            Behavior on color { ColorAnimation { duration: 120 } }
                            Accessible.role: Accessible.Button
                            Accessible.name: L10n.tr.close
                            SfSymbol {
                                anchors.centerIn: parent
                                icon: "close"
                                size: 22
                                color: parent.selected ? "white" : Qt.rgba(1, 1, 1, 0.54)
                            }
                            MouseArea { anchors.fill: parent; onClicked: game.closeSettings() }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                    Text {
                        objectName: "gameNoOptions"
                        visible: game.settingsRows.length === 0
                        width: parent.width
                        padding: 24
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: L10n.tr.gameNoCoreOptions
                        textFormat: Text.PlainText
                        color: Qt.rgba(1, 1, 1, 0.54)
                        font.pixelSize: 13
                    }
                    ListView {
                        id: settingsList
                        objectName: "gameSettingsList"
                        visible: game.settingsRows.length > 0
                        width: parent.width
                        height: Math.min(contentHeight + 12, 460 - 69)
                        topMargin: 6
                        bottomMargin: 6
                        clip: true
                        model: game.settingsRows
                        currentIndex: Math.max(0, game.settingsIndex)
                        highlightMoveDuration: 150
                        Accessible.role: Accessible.List
                        Accessible.name: L10n.tr.gameEmulatorSettings
                        delegate: Rectangle {
                            objectName: "gameSettingsRow" + index
                            readonly property bool selected: index === game.settingsIndex
                            x: 8
                            width: settingsList.width - 16
                            height: 44
                            radius: 10
                            color: selected ? "#333F8CFF" : "transparent"
                            border.width: selected ? 1 : 0
                            border.color: "#FF3F8CFF"
                            Accessible.role: Accessible.ListItem
                            Accessible.name: modelData.label + ": " + modelData.choice
                            Accessible.selected: selected
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.right: choiceRow.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: "white"
                                font.pixelSize: 14
                            }
                            Row {
                                id: choiceRow
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                SfSymbol {
                                    icon: "chevron_left"; size: 18
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: Qt.rgba(1, 1, 1, modelData.atFirst ? 0.12 : 0.54)
                                }
                                Text {
                                    leftPadding: 8; rightPadding: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.choice
                                    textFormat: Text.PlainText
                                    color: "white"
                                    font.pixelSize: 13
                                }
                                SfSymbol {
                                    icon: "chevron_right"; size: 18
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: Qt.rgba(1, 1, 1, modelData.atLast ? 0.12 : 0.54)
                                }
                            }
                            MouseArea { anchors.fill: parent; onClicked: game.tapSettingsRow(index) }
                        }
                    }
                }

                // The choice picker of one option.
                Column {
                    width: parent.width
                    visible: page.shown === GameEmulatorScreenModel.Picker
                    Item {
                        width: parent.width
                        height: 56
                        Rectangle {
                            objectName: "gamePickerBack"
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40; height: 40; radius: 10
                            color: "transparent"
                            Accessible.role: Accessible.Button
                            Accessible.name: L10n.tr.back
                            SfSymbol { anchors.centerIn: parent; icon: "arrow_back"; size: 22; color: "white" }
                            MouseArea { anchors.fill: parent; onClicked: game.closePicker() }
                        }
                        Text {
                            x: 56
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 76
                            text: game.pickerTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                    ListView {
                        id: pickerList
                        objectName: "gamePickerList"
                        width: parent.width
                        height: Math.min(contentHeight + 12, 460 - 57)
                        topMargin: 6
                        bottomMargin: 6
                        clip: true
                        model: game.pickerRows
                        currentIndex: game.pickerIndex
                        highlightMoveDuration: 150
                        Accessible.role: Accessible.List
                        Accessible.name: game.pickerTitle
                        delegate: Rectangle {
                            objectName: "gamePickerRow" + index
                            readonly property bool highlighted: index === game.pickerIndex
                            x: 8
                            width: pickerList.width - 16
                            height: 44
                            radius: 10
                            color: highlighted ? "#333F8CFF" : "transparent"
                            border.width: highlighted ? 1 : 0
                            border.color: "#FF3F8CFF"
                            Accessible.role: Accessible.ListItem
                            Accessible.name: modelData.label
                            Accessible.selected: highlighted
                            Accessible.checked: modelData.current
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.right: check.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: "white"
                                font.pixelSize: 14
                            }
                            SfSymbol {
                                id: check
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                visible: modelData.current
                                icon: "check"
                                size: 18
                                color: "#FF3F8CFF"
                            }
                            MouseArea { anchors.fill: parent; onClicked: game.tapPickerRow(index) }
                        }
                    }
                }
            }
        }
    }

    // Keys of the open layer as the menus' buttons; -1 for the others.
    function padOf(key) {
        switch (key) {
        case Qt.Key_Up: return GameEmulatorScreenModel.Up
        case Qt.Key_Down: return GameEmulatorScreenModel.Down
        case Qt.Key_Left: return GameEmulatorScreenModel.Left
        case Qt.Key_Right: return GameEmulatorScreenModel.Right
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space: return GameEmulatorScreenModel.Confirm
        default: return -1
        }
    }
}
