import QtQuick
import TarvoTV

Rectangle {
    width: 1720
    height: 900
    color: "#101014"

    Column {
        x: 40
        y: 30
        spacing: 20

        Row {
            spacing: 16
            FocusableToolbarButton { icon: "home"; tooltip: "Home"; focus: true }
            FocusableToolbarButton { icon: "settings"; variant: FocusableToolbarButton.Variant.Translucent }
            FocusableButton {
                width: 140; height: 44
                pressAction: function() {}
                Text { anchors.centerIn: parent; text: "Play"; color: "white"; font.pixelSize: 16 }
            }
            GlassFocusHalo {
                focused: true
                width: 140; height: 44
                Text { anchors.centerIn: parent; text: "Halo"; color: "white"; font.pixelSize: 16 }
            }
        }

        LocalSearchField { width: 400 }

        Rectangle {
            width: 420; height: 150; color: "#1C1C22"; radius: 12
            Column {
                width: parent.width
                y: 10
                FocusableDialogRow { icon: "play_arrow"; label: "Play from start" }
                FocusableDialogRow { label: "Cancel"; muted: true }
            }
        }

        Row {
            spacing: 20
            ItemContextMenu {
                item: ({ id: "m1", serverId: "s1", name: "Heat", type: "Movie", inProgress: true, playbackPositionTicks: 10 })
                rights: ({ userServerId: "s1", isAdministrator: true, serverIsJellyfin: true })
            }
            Column {
                width: 300
                DpadSwitchListTile { icon: "notifications_active"; title: "Unlock notifications"; value: true }
                DpadSwitchListTile { icon: "visibility"; title: "Show ratings"; value: false }
                DpadRadioGroup {
                    width: parent.width
                    groupValue: "b"
                    DpadRadioListTile { value: "a"; title: "Small" }
                    DpadRadioListTile { value: "b"; title: "Large" }
                }
            }
        }
    }

    Rectangle {
        x: 1000; y: 30; width: 680; height: 840; radius: 16; color: "#141418"
        Flickable {
            anchors.fill: parent; anchors.margins: 20; clip: true
            contentHeight: shortcuts.height
            KeyboardShortcutList {
                id: shortcuts
                width: parent.width
                sections: model.sections
                KeyboardShortcutsModel { id: model; context: KeyboardShortcutsModel.Settings }
            }
        }
    }
}
