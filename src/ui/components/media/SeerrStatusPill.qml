import QtQuick
import TarvoTV
import TarvoTV.Design

// One request-service status as a pill: a rounded box in the status colour
// at 80 %, bordered in it, its text in the colour lightened toward white.
Rectangle {
    id: root
    property string text: ""
    // The status the colour comes from (pending, requested, available,
    // blocklisted or deleted; anything else reads muted).
    property int status: SeerrMediaStatus.Unknown
    readonly property color tone: status === SeerrMediaStatus.Pending ? Theme.semantic.statusPending
                                : status === SeerrMediaStatus.Processing ? Theme.semantic.statusRequested
                                : status === SeerrMediaStatus.PartiallyAvailable || status === SeerrMediaStatus.Available
                                  ? Theme.semantic.statusAvailable
                                : status === SeerrMediaStatus.Blocklisted || status === SeerrMediaStatus.Deleted
                                  ? Theme.semantic.statusError
                                : Theme.withOpacity(Theme.colors.onSurface, 0.54)
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 6
    radius: 8
    color: Theme.withOpacity(tone, 0.8)
    border.width: 1
    border.color: tone
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        objectName: "seerrStatusPillText"
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Qt.tint(root.tone, Qt.rgba(1, 1, 1, 0.82))
    }
}
