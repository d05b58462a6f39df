import QtQuick
import TarvoTV

// A plain card for list rows.
Rectangle {
    default property alias content: holder.data

    implicitWidth: 360
    implicitHeight: holder.childrenRect.height
    radius: FocusTheme.cornerRadius(18)
    clip: true
    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.04)
    border.width: 0.5
    border.color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
    Item { id: holder; anchors.fill: parent }
}
