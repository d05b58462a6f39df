import QtQuick
import TarvoTV

// Cards, a backdrop and an avatar from the artwork pipeline, for screenshots.
Window {
    id: scene
    width: 1280
    height: 720
    visible: true
    color: "#101418"
    property var posters: []
    property string backdrop
    property string avatar
    property int fadeDuration: 800

    FullscreenBackdrop {
        objectName: "backdrop"
        anchors.fill: parent
        source: scene.backdrop
        fadeDuration: scene.fadeDuration
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.3; color: "transparent" }
            GradientStop { position: 1.0; color: "#E0101418" }
        }
    }
    Row {
        x: 48; y: 48
        spacing: 16
        Rectangle {
            width: 96; height: 96; radius: 48
            color: "#33FFFFFF"
            CircularImage {
                objectName: "avatar"
                anchors.fill: parent
                anchors.margins: 3
                source: scene.avatar
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: "Artwork"
            color: "white"
            font.pixelSize: 40
            font.weight: Font.DemiBold
        }
    }
    Row {
        x: 48
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        spacing: 20
        Repeater {
            model: scene.posters
            Rectangle {
                required property string modelData
                width: 180; height: 270
                radius: 8
                color: "#22FFFFFF"
                clip: true
                ArtworkImage {
                    anchors.fill: parent
                    source: parent.modelData
                    placeholder: Rectangle {
                        color: "#2A3038"
                        Text {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: "Loading"
                            color: "#99FFFFFF"
                            font.pixelSize: 16
                        }
                    }
                    errorView: Rectangle {
                        color: "#3A2A2A"
                        Text {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: "No image"
                            color: "#CCFFB0B0"
                            font.pixelSize: 16
                        }
                    }
                }
            }
        }
    }
}
