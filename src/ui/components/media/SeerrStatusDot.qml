import QtQuick
import TarvoTV
import TarvoTV.Design

// The round mark of a request-service media status, with a 1.5 border and
// a soft shadow under it: available (a check on the badge colour), partly
// available (a minus on the available colour), processing and pending (a
// clock on the badge colour). Shown for statuses 2 to 5.
Item {
    id: root
    property int status: SeerrMediaStatus.Unknown
    property real size: 20
    readonly property bool available: status === SeerrMediaStatus.Available
    readonly property bool partly: status === SeerrMediaStatus.PartiallyAvailable
    readonly property color tone: available || partly ? Theme.semantic.statusAvailable
                                  : status === SeerrMediaStatus.Processing ? Theme.semantic.statusRequested
                                  : Theme.semantic.statusPending
    visible: status >= SeerrMediaStatus.Pending && status <= SeerrMediaStatus.Available
    width: size
    height: size

    // The shadow: black at 60 %, 1.5 down, its edge softened by a wider,
    // fainter ring (a blur per dot would cost a layer on every card).
    Rectangle {
        x: -1; y: 0.5
        width: parent.width + 2; height: parent.height + 2
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.25)
    }
    Rectangle {
        y: 1.5
        width: parent.width; height: parent.height
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.6)
    }
    Rectangle {
        objectName: "seerrStatusDotFace"
        anchors.fill: parent
        radius: width / 2
        color: root.partly ? root.tone : Theme.colors.onBadge
        border.width: 1.5
        border.color: root.tone
    }
    SfSymbol {
        anchors.centerIn: parent
        size: root.size * (root.partly ? 0.65 : 0.6)
        icon: root.available ? "check" : root.partly ? "remove" : "schedule"
        color: root.partly ? Theme.colors.onBadge : root.tone
    }
}
