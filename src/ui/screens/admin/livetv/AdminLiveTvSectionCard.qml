import QtQuick
import TarvoTV

// A card of the live TV page: its title, its actions at the right of the
// title (or on a line of their own below it) and its body.
Rectangle {
    id: card

    property string title
    property bool actionsBelowTitle: false
    default property alias body: bodyColumn.data
    property alias actions: actionRow.data

    implicitHeight: bodyColumn.y + bodyColumn.implicitHeight + 12
    radius: FocusTheme.cornerRadius(18)
    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.04)
    border.width: 0.5
    border.color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)

    readonly property real headerHeight: Math.max(titleText.implicitHeight, card.actionsBelowTitle ? 0 : actionRow.height)

    Text {
        id: titleText
        anchors { left: parent.left; leftMargin: 12; right: card.actionsBelowTitle ? parent.right : actionRow.left; rightMargin: 12 }
        y: 12 + (card.headerHeight - implicitHeight) / 2
        textFormat: Text.PlainText
        text: card.title
        color: FocusTheme.onSurface
        font.pixelSize: 18
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: card.title
    }
    Row {
        id: actionRow
        anchors.left: card.actionsBelowTitle ? parent.left : undefined
        anchors.right: card.actionsBelowTitle ? undefined : parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        y: card.actionsBelowTitle ? 12 + card.headerHeight + 8 : 12 + (card.headerHeight - height) / 2
        spacing: 8
    }
    Column {
        id: bodyColumn
        x: 12
        y: 12 + card.headerHeight + 8 + (card.actionsBelowTitle ? actionRow.height + 8 : 0)
        width: parent.width - 24
        spacing: 4
    }
}
