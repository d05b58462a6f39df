import QtQuick
import TarvoTV
import TarvoTV.Design

// The keyboard shortcut reference: per section a header, then one row per
// shortcut with its description and key chips.
Column {
    id: root

    property var sections: []
    property bool onDark: true
    readonly property color primary: FocusTheme.primary
    readonly property color textColor: onDark ? "white" : FocusTheme.onSurface
    readonly property color secondaryColor: onDark ? Qt.rgba(1, 1, 1, 0.54)
                                                   : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)

    spacing: 12

    Repeater {
        model: root.sections
        delegate: Column {
            id: section
            required property var modelData
            width: root.width
            spacing: 4

            Rectangle {
                width: parent.width
                height: 50
                radius: 10
                color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, root.onDark ? 0.22 : 0.12)
                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Rectangle { width: 4; height: 34; radius: 2; color: root.primary }
                    SfSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: section.modelData.icon
                        size: 22
                        color: root.primary
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: section.modelData.title; font.pixelSize: 16; font.bold: true; color: root.textColor }
                        Text { textFormat: Text.PlainText; text: section.modelData.scope; font.pixelSize: 12; color: root.secondaryColor }
                    }
                }
            }

            Repeater {
                model: section.modelData.groups
                delegate: Column {
                    id: group
                    required property var modelData
                    required property int index
                    width: section.width
                    Repeater {
                        model: group.modelData
                        delegate: Item {
                            id: shortcut
                            required property var modelData
                            required property int index
                            width: group.width
                            height: Math.max(description.implicitHeight, chips.implicitHeight) + topGap
                            readonly property real topGap: group.index > 0 && index === 0 ? 16 : 4
                            Text {
                                id: description
                                y: shortcut.topGap
                                width: parent.width * 3 / 5
                                textFormat: Text.PlainText
                                text: shortcut.modelData.description
                                font.pixelSize: 13
                                color: root.textColor
                                wrapMode: Text.WordWrap
                            }
                            // Chips in reading order, aligned to the end, wrapping when long.
                            Flow {
                                id: chips
                                readonly property real room: parent.width * 2 / 5 - 12
                                y: shortcut.topGap
                                x: parent.width - Math.min(room, childrenRect.width)
                                width: room
                                spacing: 6
                                Repeater {
                                    model: shortcut.modelData.keys
                                    delegate: Rectangle {
                                        required property string modelData
                                        width: chipText.implicitWidth + 16
                                        height: chipText.implicitHeight + 6
                                        radius: 6
                                        color: Qt.rgba(root.textColor.r, root.textColor.g, root.textColor.b, root.onDark ? 0.08 : 0.04)
                                        border.width: 1
                                        border.color: Qt.rgba(root.secondaryColor.r, root.secondaryColor.g, root.secondaryColor.b, 0.6)
                                        Text {
                                            id: chipText
                                            anchors.centerIn: parent
                                            textFormat: Text.PlainText
                                            text: parent.modelData
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                            color: root.textColor
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
