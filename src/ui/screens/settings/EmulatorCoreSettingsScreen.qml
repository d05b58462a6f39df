import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One installed core's own options: the warning strip, each option with its
// value (a row opens a sheet of the core's choices, a new choice is saved on
// the server at once) and Reset to defaults. Rows and the reset are locked
// while a save runs.
FocusScope {
    id: screen
    objectName: "emulatorCoreSettingsScreen"

    property string coreId
    property string coreName
    property var host: null

    EmulatorCoreSettingsScreenModel {
        id: core
        coreId: screen.coreId
        coreName: screen.coreName
        onNotice: text => {
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 4000)
        }
    }

    // The first option takes the focus once the options are read (the reset
    // button when there are none).
    Timer {
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            if (!screen.visible || core.loading) {
                if (++attempt < 1500)
                    restart()
                return
            }
            const first = options.itemAtIndex(0)
            if (first)
                first.forceActiveFocus()
            else if (options.count === 0)
                reset.forceActiveFocus()
            else if (++attempt < 1500)
                restart()
        }
    }

    SettingsPickerOpener {
        id: opener
        // A sheet from the bottom edge, at most 90 % of the window's height.
        pickerComponent: Component {
            SettingsPickerDialog {
                objectName: "coreOptionSheet"
                anchors.centerIn: undefined
                width: parent ? Math.min(parent.width, 720) : 440
                x: parent ? (parent.width - width) / 2 : 0
                y: parent ? parent.height - height : 0
                padding: 20
            }
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.format("emulatorCoreSettingsTitle", [screen.coreName])
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()

            BusyIndicatorRing {
                objectName: "coreSettingsSaving"
                visible: core.saving
                size: 18
            }
        }

        BusyIndicatorRing {
            objectName: "coreSettingsLoading"
            visible: core.loading
            anchors.centerIn: parent
            size: 32
        }

        Rectangle {
            id: warning
            objectName: "coreSettingsWarning"
            visible: !core.loading
            anchors.top: bar.bottom
            width: parent.width
            height: warningRow.implicitHeight + 24
            color: Theme.withOpacity(Theme.colors.accent, 0.18)
            Row {
                id: warningRow
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 12
                SfSymbol {
                    id: warningIcon
                    icon: "warning_amber"
                    size: 22
                    color: FocusTheme.onSurface
                }
                Text {
                    width: parent.width - warningIcon.width - parent.spacing
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.emulatorCoreSettingsWarning
                    color: FocusTheme.onSurface
                    font.pixelSize: 14
                }
            }
        }

        Text {
            id: message
            objectName: "coreSettingsMessage"
            visible: !core.loading && core.message !== ""
            anchors.top: warning.bottom
            x: 24
            width: parent.width - 48
            topPadding: 24
            bottomPadding: 24
            height: visible ? implicitHeight : 0
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: core.message
            color: FocusTheme.onSurface
            font.pixelSize: 16
        }

        ListView {
            id: options
            objectName: "coreOptionsList"
            visible: !core.loading
            anchors.top: message.bottom
            anchors.bottom: resetHolder.top
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            model: core.options

            delegate: SettingsListTile {
                id: row
                required property int index
                required property string optionId
                required property string label
                required property string value
                required property var choices
                objectName: "coreOption_" + optionId
                x: 8
                width: options.width - 16
                title: row.label
                subtitle: row.value
                // Dimmed, not disabled, while saving: the focus stays on the row.
                opacity: core.saving ? 0.45 : 1
                onActiveFocusChanged: if (activeFocus) options.positionViewAtIndex(index, ListView.Contain)
                tapAction: () => {
                    if (core.saving)
                        return
                    opener.tile = row
                    opener.show(row.label, row.choices, row.value, null, null, choice => core.choose(row.index, choice))
                }
            }
        }

        Item {
            id: resetHolder
            visible: !core.loading
            anchors.bottom: parent.bottom
            width: parent.width
            height: reset.height + 32

            FocusableButton {
                id: reset
                objectName: "coreSettingsReset"
                anchors.left: parent.left
                anchors.leftMargin: 16
                y: 16
                width: resetRow.implicitWidth + 32
                height: 44
                semanticLabel: L10n.tr.resetToDefaults
                Accessible.role: Accessible.Button
                opacity: core.saving ? 0.45 : 1
                pressAction: () => core.resetToDefaults()
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius(8)
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.withOpacity(FocusTheme.onSurface, 0.4)
                    Row {
                        id: resetRow
                        anchors.centerIn: parent
                        spacing: 8
                        SfSymbol { icon: "restore"; size: 20; color: FocusTheme.onSurface }
                        Text {
                            textFormat: Text.PlainText
                            text: L10n.tr.resetToDefaults
                            color: FocusTheme.onSurface
                            font.pixelSize: 15
                        }
                    }
                }
            }
        }
    }
}
