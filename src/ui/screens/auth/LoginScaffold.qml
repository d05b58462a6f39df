import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// The frame of the sign-in pages: a diagonal gradient, and a scrolling column
// (header, card, optional footer) placed 60 % of the way from the centre
// towards the top.
FocusScope {
    id: scaffold

    property real maxContentWidth: 700
    property Component header: null
    property Component footer: null
    default property alias body: cardColumn.data
    readonly property bool defaultTheme: Theme.id === "velkora"
    readonly property alias flickable: flick

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: scaffold.width; y2: scaffold.height
                GradientStop { position: 0.0; color: scaffold.defaultTheme ? "#FF0A0A0A" : Theme.colors.background }
                GradientStop { position: 0.5; color: scaffold.defaultTheme ? "#FF1A1A2E" : Theme.colors.surfaceVariant }
                GradientStop { position: 1.0; color: scaffold.defaultTheme ? "#FF16213E" : Theme.colors.surface }
            }
            startX: 0; startY: 0
            PathLine { x: scaffold.width; y: 0 }
            PathLine { x: scaffold.width; y: scaffold.height }
            PathLine { x: 0; y: scaffold.height }
            PathLine { x: 0; y: 0 }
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

        Column {
            id: column
            width: Math.min(flick.width, scaffold.maxContentWidth)
            x: (flick.width - width) / 2
            // Alignment -0.6: 60 % of the free space above the centre goes.
            y: Math.max(0, (flick.height - implicitHeight) / 2 * 0.4)
            spacing: 0

            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: scaffold.header
                active: scaffold.header !== null
            }
            Rectangle {
                id: card
                width: parent.width
                implicitHeight: cardColumn.implicitHeight + 64
                radius: 20
                color: scaffold.defaultTheme ? "#CC111528" : Theme.withOpacity(Theme.colors.surface, 204 / 255)
                border.width: scaffold.defaultTheme ? 1 : Theme.borders.cardBorder.width
                border.color: scaffold.defaultTheme ? "#33FFFFFF" : Theme.borders.cardBorder.color
                FocusScope {
                    id: cardScope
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
                sourceComponent: scaffold.footer
                active: scaffold.footer !== null
            }
        }
    }
}
