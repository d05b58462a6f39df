import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The controller mapping page inside the native player's menu: a message
// (no controllers, a confirmation's question, the capture prompt), the rows
// of the list on show, or the controller test. It takes no keys itself: the
// player forwards them to its state; rows can be tapped.
Item {
    id: view
    property NativeControllerMappingScreenState mappingState
    readonly property int rowHeight: 58
    readonly property bool testing: mappingState && mappingState.mode === NativeControllerMappingScreenState.Test
    implicitHeight: testing ? testPanel.height * testPanel.scale + 16
                            : message.height + list.contentHeight + 8

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    Text {
        id: message
        objectName: "controllerMappingMessage"
        x: 24
        width: parent.width - 48
        visible: !view.testing && text.length > 0
        height: visible ? implicitHeight + 16 : 0
        text: view.mappingState ? view.mappingState.message : ""
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.85)
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        id: list
        objectName: "controllerMappingRows"
        anchors.top: message.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !view.testing
        clip: true
        model: view.mappingState ? view.mappingState.rows : null
        currentIndex: view.mappingState ? view.mappingState.cursor : -1
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr.gameControllerMapping

        NumberAnimation {
            id: reveal
            target: list
            property: "contentY"
            duration: 150
            easing.type: Easing.OutCubic
        }
        Connections {
            target: view.mappingState
            function onRevealRow(row) {
                const top = row * view.rowHeight - (list.height - view.rowHeight) / 2
                const goal = Math.max(0, Math.min(top, list.contentHeight - list.height))
                if (Math.abs(goal - list.contentY) >= 0.5) {
                    reveal.to = goal
                    reveal.restart()
                }
            }
        }
        // Keys moved past the rows on show (the list may be taller than its box).
        onCurrentIndexChanged: if (currentIndex >= 0 && !reveal.running) positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: Item {
            id: row
            required property int index
            required property string title
            required property string titleNote
            required property bool italicTitle
            required property string subtitle
            required property string icon
            required property bool checked
            readonly property bool current: index === list.currentIndex
            objectName: "controllerMappingRow_" + index
            width: ListView.view.width
            height: view.rowHeight
            Accessible.role: Accessible.ListItem
            Accessible.name: title + titleNote + (subtitle.length > 0 ? ", " + subtitle : "")
            Accessible.selected: current
            Accessible.checked: checked

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 3
                anchors.bottomMargin: 3
                radius: 12
                color: row.current ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.22)
                                   : "transparent"
                border.width: row.current ? 2 : 0
                border.color: FocusTheme.accent

                Column {
                    anchors.left: parent.left
                    anchors.right: trailing.left
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        width: parent.width
                        Text {
                            id: titleText
                            width: Math.min(implicitWidth, parent.width - noteText.implicitWidth)
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.italic: row.italicTitle
                            color: "white"
                            font.pixelSize: 16
                        }
                        Text {
                            id: noteText
                            width: Math.min(implicitWidth, parent.width - titleText.width)
                            visible: text.length > 0
                            text: row.titleNote
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.italic: true
                            color: Qt.rgba(1, 1, 1, 0.75)
                            font.pixelSize: 16
                        }
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Qt.rgba(1, 1, 1, 0.65)
                        font.pixelSize: 13
                    }
                }
                SfSymbol {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.icon.length > 0
                    icon: row.icon
                    size: 20
                    color: row.current ? FocusTheme.accent : Qt.rgba(1, 1, 1, 0.7)
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.mappingState.tapRow(row.index)
            }
        }
    }

    // Scaled down (never up) to the page, at its top centre.
    ControllerTestPanel {
        id: testPanel
        objectName: "controllerTestPanel"
        visible: view.testing
        panel: view.mappingState ? view.mappingState.testPanel : null
        width: 520
        scale: Math.min(1, view.width / width)
        transformOrigin: Item.Top
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
    }
}
