import QtQuick

// Stands in for the administration frame: a title strip above the nested pages.
Rectangle {
    id: frame

    property var shell: null
    property Item navigator: null

    color: "#101014"

    Rectangle {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        color: "#1d1d28"
        Text {
            anchors { verticalCenter: parent.verticalCenter; left: parent.left; leftMargin: 16 }
            color: "#e8e8f0"
            font.pixelSize: 18
            text: "Administration"
        }
    }

    Item {
        id: contentArea
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: parent.bottom }
    }

    onNavigatorChanged: {
        if (navigator) {
            navigator.parent = contentArea
            navigator.anchors.fill = contentArea
        }
    }
    Component.onCompleted: navigatorChanged()
}
