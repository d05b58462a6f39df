import QtQuick
import TarvoTV
import TarvoTV.Design

// The seasons tab: the series' seasons as 2:3 cards in rows (as many as the
// width holds), each under its name in capitals; the season the viewer is
// in has an accent border, and a card shows its episode count and the
// watched or unplayed badge. Select opens the season; Up on the top row
// goes back to the tab bar.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property var upAction: null
    property var focusedAction: null
    readonly property int columns: page ? page.seasonColumns(width) : 3
    readonly property int cardWidth: page ? page.seasonCardWidth(width) : 130
    readonly property real labelHeight: 14
    readonly property color labelColor: Theme.withOpacity("white", 0.7)

    implicitHeight: grid.height
    // The cards' shade, one for all of them.
    Gradient {
        id: shade
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: 0.4; color: "#33000000" }
        GradientStop { position: 1; color: "#D9000000" }
    }
    function enter() {
        grid.currentIndex = 0
        grid.forceActiveFocus()
    }

    GridView {
        id: grid
        objectName: "modernSeasonGrid"
        width: root.columns * cellWidth
        height: Math.ceil(count / Math.max(1, root.columns)) * cellHeight
        cellWidth: root.cardWidth + 12
        cellHeight: root.labelHeight + 6 + root.cardWidth * 1.5 + 16
        interactive: false
        focus: true
        keyNavigationEnabled: true
        model: root.page ? root.page.seasonCards : null
        Keys.onPressed: (event) => {
            if (DpadKeys.isUpKey(event.key) && currentIndex < root.columns && typeof root.upAction === "function") {
                root.upAction()
                event.accepted = true
            } else if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat && currentItem) {
                currentItem.open()
                event.accepted = true
            }
        }
        delegate: Item {
            id: season
            required property int index
            required property var model
            readonly property bool focused: GridView.isCurrentItem && grid.activeFocus
            objectName: index === 0 ? "seasonsFirst" : "modernSeason_" + index
            width: root.cardWidth
            height: grid.cellHeight - 16
            Accessible.role: Accessible.Button
            Accessible.name: model.title
            Accessible.description: model.subtitle
            Accessible.focusable: true
            Accessible.focused: focused
            Accessible.onPressAction: open()
            function open() { if (model.route.length > 0) AppRouter.push(model.route) }
            onFocusedChanged: if (focused && typeof root.focusedAction === "function") root.focusedAction(model.itemId)

            Text {
                width: parent.width
                height: root.labelHeight
                text: season.model.title.toUpperCase()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 10
                font.weight: Font.Bold
                font.letterSpacing: 1.0
                color: root.labelColor
            }
            Rectangle {
                id: card
                y: root.labelHeight + 6
                width: parent.width
                height: root.cardWidth * 1.5
                radius: 12
                clip: true
                color: Theme.withOpacity(Theme.colors.surface, 0.35)
                scale: season.focused ? (Theme.isTV ? 1.08 : 1.04) : 1
                Behavior on scale { NumberAnimation { duration: 120 } }
                Image {
                    anchors.fill: parent
                    visible: status === Image.Ready
                    source: season.model.imageUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: root.cardWidth * 2
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: shade
                }
                // Only the badge the season shows is built.
                Loader {
                    active: season.model.watched
                    anchors { top: parent.top; right: parent.right; margins: 6 }
                    sourceComponent: MediaWatchedBadge { size: 22 }
                }
                Loader {
                    active: !season.model.watched && season.model.unwatchedCount > 0
                    anchors { top: parent.top; right: parent.right; margins: 6 }
                    sourceComponent: MediaUnplayedBadge {
                        count: Math.max(0, season.model.unwatchedCount)
                        size: 22
                    }
                }
                Column {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
                    spacing: 2
                    Text {
                        visible: season.model.showTitle
                        width: parent.width
                        text: season.model.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: "white"
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: season.model.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 9
                        font.weight: Font.Medium
                        color: Theme.withOpacity("white", 0.85)
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "transparent"
                    border.width: season.focused ? 2 : (season.model.current ? 1.5 : 1)
                    border.color: season.focused ? FocusTheme.focusBorderColor
                                 : season.model.current ? (Theme.isNeonPulse ? "#FF00FFFF" : Theme.withOpacity(Theme.colors.accent, 0.7))
                                 : Theme.withOpacity(Theme.colors.onSurface, 0.12)
                }
                TapHandler { onTapped: { grid.currentIndex = season.index; season.open() } }
            }
        }
    }
}
