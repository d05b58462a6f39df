import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Emulator Cores": one switch row per downloadable core. Switching one on
// downloads it (a ring shows the progress), off removes it; a core without
// a build for this device cannot be switched; an installed core's button
// opens its own options. Leaving the page cancels the downloads still running.
CleanSettingsTypography {
    id: screen
    objectName: "emulatorCoresScreen"

    property string section
    property string title
    property var host: null

    EmulatorCoresScreenModel {
        id: cores
        // A notice at the top, for as long as one is read, clear of the rows.
        onMessage: text => FloatingNotifications.showNotice(L10n.tr.emulatorCores, text, "error_outline")
    }

    function openSettings(coreId, coreName) {
        if (screen.host)
            screen.host.pushSettingsScreen(coreSettingsPage, { coreId: coreId, coreName: coreName, host: screen.host })
    }

    Component {
        id: coreSettingsPage
        EmulatorCoreSettingsScreen {}
    }

    Timer {
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            const first = list.itemAtIndex(0)
            if (screen.visible && first) {
                first.tileItem.forceActiveFocus()
                return
            }
            if (++attempt < 600)
                restart()
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.emulatorCores
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()
        }

        ListView {
            id: list
            objectName: "emulatorCoresList"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            model: cores.cores

            header: Text {
                x: 16
                width: list.width - 32
                topPadding: 16
                bottomPadding: 8
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.emulatorCoresDescription
                color: Theme.withOpacity(FocusTheme.onSurface, 0.74)
                font.pixelSize: 14
            }

            delegate: Item {
                id: row
                required property int index
                required property string coreId
                required property string name
                required property string detail
                required property bool available
                required property bool switchedOn
                required property bool downloading
                required property real progress
                required property bool installed
                x: 8
                width: list.width - 16
                height: tile.height
                readonly property Item tileItem: tile

                TvFocusHighlight {
                    id: tile
                    readonly property string coreId: row.coreId
                    readonly property bool switchedOn: row.switchedOn
                    readonly property bool installed: row.installed
                    objectName: row.index === 0 ? "first_core_tile" : "coreTile_" + row.coreId
                    anchors.left: parent.left
                    width: row.width - settingsButton.width - 8
                    // A row keeps the keys while it downloads (a press then does nothing).
                    tileEnabled: row.available
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: row.name
                    Accessible.description: row.detail
                    Accessible.checkable: true
                    Accessible.checked: row.switchedOn
                    Accessible.onToggleAction: cores.toggle(row.index)
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(row.index, ListView.Contain)

                    Keys.onPressed: event => {
                        if (!DpadKeys.isSelectKey(event.key))
                            return
                        if (!event.isAutoRepeat)
                            cores.toggle(row.index)
                        event.accepted = true
                    }
                    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

                    SettingsTileRow {
                        width: parent.width
                        icon: row.downloading ? "" : "sports_esports"
                        title: row.name
                        subtitle: row.detail
                        focused: tile.focusVisible
                        opacity: row.available ? 1 : 0.6
                        SettingsSwitchKnob {
                            checked: row.switchedOn
                            focused: tile.focusVisible
                        }
                    }
                    // Spinning until the first report above 0, then filling.
                    BusyIndicatorRing {
                        objectName: "coreProgressSpinning"
                        visible: row.downloading && row.progress <= 0
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        size: 24
                    }
                    Shape {
                        objectName: "coreProgress"
                        visible: row.downloading && row.progress > 0
                        x: 16
                        width: 24
                        height: 24
                        anchors.verticalCenter: parent.verticalCenter
                        ShapePath {
                            strokeColor: tile.focusVisible ? Theme.withOpacity("black", 0.54) : Theme.colors.accent
                            strokeWidth: 2
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap
                            PathAngleArc {
                                centerX: 12; centerY: 12
                                radiusX: 11; radiusY: 11
                                startAngle: -90
                                sweepAngle: 360 * Math.max(0, Math.min(1, row.progress))
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: cores.toggle(row.index)
                    }
                }

                // The core's own options, once it is installed.
                FocusableButton {
                    id: settingsButton
                    objectName: "coreSettings_" + row.coreId
                    readonly property string label: L10n.tr.format("emulatorCoreResetSettings", [row.name])
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56
                    height: 44
                    cornerRadius: 8
                    semanticLabel: label
                    Accessible.role: Accessible.Button
                    opacity: row.installed ? 1 : 0.38
                    pressAction: row.installed ? () => screen.openSettings(row.coreId, row.name) : null
                    SfSymbol {
                        anchors.centerIn: parent
                        icon: "tune"
                        size: 22
                        color: FocusTheme.onSurface
                    }
                    HoverHandler { id: settingsHover }
                    PlainToolTip { visible: settingsHover.hovered; text: settingsButton.label }
                }
            }
        }
    }
}
