import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1280
    height: 720
    visible: true
    color: "#101014"
    title: "TarvoTV"

    Text {
        anchors.centerIn: parent
        color: "#e8e8f0"
        font.pixelSize: 32
        text: "TarvoTV"
    }
}
