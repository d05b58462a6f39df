import QtQuick
import TarvoTV
import TarvoTV.Design

// A section card of the SyncPlay page: its children in a column.
Rectangle {
    id: card
    default property alias content: column.data
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Theme.withOpacity(Theme.colors.onSurface, 0.06)
    border.width: 1
    border.color: Theme.withOpacity(Theme.colors.onSurface, 0.10)
    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10
    }
}
