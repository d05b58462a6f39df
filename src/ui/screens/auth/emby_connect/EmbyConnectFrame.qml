import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The page frame of the Emby Connect screen: gradient background and a
// scrolling column (header, card, optional footer) set 60 % of the way from
// the centre towards the top.
FocusScope {
    id: frame
    property real maxContentWidth: 700
    property Component header: null
    property Component footer: null
    default property alias body: cardColumn.data
    readonly property bool defaultTheme: Theme.id === "velkora"

    // Brings `item` into view near the top (12 % down), animated.
    function scrollIntoView(item) {
        if (!item)
            return
        const y = item.mapToItem(flick.contentItem, 0, 0).y
        const target = Math.max(0, Math.min(y - flick.height * 0.12, flick.contentHeight - flick.height))
        scroll.to = target
        scroll.restart()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: frame.defaultTheme ? "#FF0A0A0A" : Theme.colors.background }
            GradientStop { position: 0.5; color: frame.defaultTheme ? "#FF1A1A2E" : Theme.colors.surfaceVariant }
            GradientStop { position: 1.0; color: frame.defaultTheme ? "#FF16213E" : Theme.colors.surface }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        NumberAnimation on contentY { id: scroll; running: false; duration: 220; easing.type: Easing.OutCubic }

        Column {
            id: column
            width: Math.min(flick.width, frame.maxContentWidth)
            x: (flick.width - width) / 2
            y: Math.max(0, (flick.height - implicitHeight) / 2 * 0.4)

            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: frame.header
                active: frame.header !== null
            }
            Rectangle {
                width: parent.width
                implicitHeight: cardColumn.implicitHeight + 64
                radius: 20
                color: frame.defaultTheme ? "#CC111528" : Theme.withOpacity(Theme.colors.surface, 204 / 255)
                border.width: frame.defaultTheme ? 1 : Theme.borders.cardBorder.width
                border.color: frame.defaultTheme ? "#33FFFFFF" : Theme.borders.cardBorder.color
                FocusScope {
                    focus: true
                    x: 32; y: 32
                    width: parent.width - 64
                    implicitHeight: cardColumn.implicitHeight
                    Column {
                        id: cardColumn
                        width: parent.width
                        spacing: 12
                    }
                }
            }
            Loader {
                width: parent.width
                sourceComponent: frame.footer
                active: frame.footer !== null
            }
        }
    }
}
