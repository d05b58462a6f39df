import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// The picture of a message: a spinner in a 200 x 140 box while its bytes
// load, the broken-picture icon when they did not come or do not decode
// (too many, not a picture, too large), else the photo decoded at the size
// shown (at most 280 high and `maximumWidth` wide), corners at 10. A tap
// asks for the photo viewer.
Item {
    id: root
    property var bytes
    // The loader finished without bytes.
    property bool loadFailed: false
    property real maximumWidth: 336
    readonly property bool broken: loadFailed || photo.status === ChatPhoto.Failed
    readonly property bool ready: photo.status === ChatPhoto.Ready
    signal openRequested()

    implicitWidth: ready ? photo.implicitWidth : broken ? 48 : 200
    implicitHeight: ready ? photo.implicitHeight : broken ? 48 : 140
    Accessible.role: Accessible.Graphic
    Accessible.name: broken ? L10n.tr.chatPhotoUnavailable : L10n.tr.playlistTypePhoto

    ChatPhoto {
        id: photo
        objectName: "chatPhoto"
        anchors.fill: parent
        visible: root.ready
        bytes: root.bytes !== undefined && root.bytes !== null ? root.bytes : ""
        loadFailed: root.loadFailed
        maximumWidth: root.maximumWidth
        maximumHeight: 280
        radius: 10
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 32
        height: 32
        visible: !root.ready && !root.broken
        running: visible
    }
    AchievementIcon {
        objectName: "chatPhotoBroken"
        anchors.centerIn: parent
        visible: root.broken
        iconKey: "broken_image"
        size: 48
        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.ready
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.openRequested()
    }
}
