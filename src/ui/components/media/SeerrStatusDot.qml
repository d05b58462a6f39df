import QtQuick
import TarvoTV
import TarvoTV.Design

// The round mark of a request-service media status: available (a check on
// a ring), partly available (a minus on a fill), processing and pending (a
// clock).
Item {
    id: root
    property int status: SeerrMediaStatus.Unknown
    property real size: 20
    readonly property bool available: status === SeerrMediaStatus.Available
    readonly property color tone: available || status === SeerrMediaStatus.PartiallyAvailable ? Theme.semantic.statusAvailable
                                  : status === SeerrMediaStatus.Processing ? Theme.semantic.statusRequested
                                  : Theme.semantic.statusPending
    visible: status >= SeerrMediaStatus.Pending && status <= SeerrMediaStatus.Available
    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.available ? Qt.rgba(0, 0, 0, 0.55) : root.tone
        border.width: root.available ? 2 : 0
        border.color: root.tone
    }
    SfSymbol {
        anchors.centerIn: parent
        size: root.size * 0.7
        icon: root.available ? "check" : root.status === SeerrMediaStatus.PartiallyAvailable ? "remove" : "schedule"
        color: root.available ? root.tone : "white"
    }
}
