import QtQuick
import TarvoTV.Design

// The round mark of a request-service media status: 5 available (a check on
// a ring), 4 partly available (a minus on a fill), 3 processing and 2
// pending (a clock).
Item {
    id: root
    property int status: 0
    property real size: 20
    readonly property color tone: status >= 4 ? Theme.semantic.statusAvailable
                                  : status === 3 ? Theme.semantic.statusRequested : Theme.semantic.statusPending
    visible: status >= 2 && status <= 5
    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.status === 5 ? Qt.rgba(0, 0, 0, 0.55) : root.tone
        border.width: root.status === 5 ? 2 : 0
        border.color: root.tone
    }
    SfSymbol {
        anchors.centerIn: parent
        size: root.size * 0.7
        icon: root.status === 5 ? "check" : root.status === 4 ? "remove" : "schedule"
        color: root.status === 5 ? root.tone : "white"
    }
}
