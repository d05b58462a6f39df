import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The volume button's menu: mute, a slider and the level in percent.
Popup {
    id: menu
    property OsdControls controls: null
    function toggle(anchor) {
        if (opened) {
            close()
            return
        }
        parent = anchor
        x = (anchor.width - width) / 2
        y = -height - 8
        open()
    }
    padding: 4
    background: Rectangle { color: Qt.rgba(0, 0, 0, 0.85); radius: 12 }
    contentItem: Row {
        width: 220
        spacing: 4
        OsdButton {
            objectName: "volumeMenuMute"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: 36
            iconSize: 20
            icon: menu.controls ? menu.controls.volumeIcon : "volume_up"
            label: menu.controls ? menu.controls.muteTooltip : ""
            showTooltip: true
            onActivated: menu.controls.toggleMute()
        }
        Slider {
            id: slider
            objectName: "volumeMenuSlider"
            width: 220 - 36 - 38 - 8
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: 1
            value: menu.controls ? Math.max(0, Math.min(1, menu.controls.osdVolume)) : 0
            onMoved: menu.controls.setOsdVolume(value)
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.24)
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.colors.accent
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 14; height: 14; radius: 7
                color: "white"
            }
        }
        Text {
            width: 38
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: menu.controls ? Math.round(menu.controls.osdVolume * 100) : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 12
        }
    }
}
