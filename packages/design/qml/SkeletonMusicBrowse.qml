import QtQuick
import TarvoTV.Design

// Loading placeholder of the music library page.
SkeletonShimmer {
    id: root
    property string formFactor: Theme.isTV ? "tv" : (Theme.isPhoneLayout ? "phone" : "desktop")
    readonly property bool phone: formFactor === "phone"
    readonly property bool tv: formFactor === "tv"
    readonly property real side: phone ? 20 : 60
    readonly property real cardSize: phone ? 112 : tv ? 168 : 148
    readonly property real heroHeight: phone ? 108 : tv ? 220 : 168

    implicitWidth: parent ? parent.width : 800
    implicitHeight: column.height + 144
    clip: true

    Column {
        id: column
        y: 24
        width: root.width

        Item { width: 1; height: root.phone ? 4 : 8 }
        Rectangle {
            x: root.side
            width: root.width - 2 * root.side
            height: root.heroHeight
            radius: 12
            color: Qt.rgba(1, 1, 1, 15 / 255)
            SkeletonBox { x: 16; y: 16; boxWidth: root.heroHeight - 32; boxHeight: root.heroHeight - 32; borderRadius: 8 }
            Column {
                x: 16 + root.heroHeight - 32 + 20
                anchors.verticalCenter: parent.verticalCenter
                SkeletonBox { boxWidth: 220; boxHeight: 22; borderRadius: 4 }
                Item { width: 1; height: 10 }
                SkeletonBox { boxWidth: 140; boxHeight: 14; borderRadius: 4 }
                Item { width: 1; height: 8 }
                SkeletonBox { boxWidth: 80; boxHeight: 12; borderRadius: 4 }
            }
        }
        Item { width: 1; height: root.phone ? 8 : 12 }

        Item {
            visible: !(!root.phone && !root.tv)
            width: root.width; height: visible ? 56 + 14 : 0
            Row {
                x: root.side; y: 6 + 9
                spacing: 10
                Repeater { model: 5; SkeletonBox { boxWidth: 96; boxHeight: 38; borderRadius: 20 } }
            }
        }

        Repeater {
            model: 3
            Column {
                required property int index
                width: root.width
                Item { width: 1; height: 16 }
                SkeletonBox { x: root.side; boxWidth: 140 + 20 * index; boxHeight: 18; borderRadius: 4 }
                Item { width: 1; height: 8 + 6 }
                Item {
                    width: root.width; height: root.cardSize + 72
                    clip: true
                    Row {
                        x: root.side
                        spacing: 12
                        Repeater {
                            model: 8
                            Column {
                                SkeletonBox { boxWidth: root.cardSize; boxHeight: root.cardSize; borderRadius: 8 }
                                Item { width: 1; height: 8 }
                                SkeletonBox { boxWidth: root.cardSize * 0.75; boxHeight: 14; borderRadius: 4 }
                                Item { width: 1; height: 6 }
                                SkeletonBox { boxWidth: root.cardSize * 0.5; boxHeight: 11; borderRadius: 4 }
                            }
                        }
                    }
                }
                Item { width: 1; height: 12 }
            }
        }
    }
}
