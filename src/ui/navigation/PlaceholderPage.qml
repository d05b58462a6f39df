import QtQuick

// Stands in for a screen that is not built yet.
Rectangle {
    id: page

    property var route: null
    readonly property string screenName: route ? route.screen : ""
    readonly property string routePath: route ? route.path : ""

    color: "#15151c"

    Column {
        anchors.centerIn: parent
        spacing: 12
        width: Math.min(parent.width - 48, 900)

        Text {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "#e8e8f0"
            font.pixelSize: 32
            textFormat: Text.PlainText
            text: page.screenName
        }
        Text {
            objectName: "placeholderLocation"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "#a0a0b0"
            font.pixelSize: 18
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            text: page.route ? page.route.location : ""
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "#707080"
            font.pixelSize: 14
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: page.route ? JSON.stringify(page.route.args) : ""
        }
    }
}
