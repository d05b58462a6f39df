import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The "Now" and "Next" programme lines of one channel: side by side from 600
// wide, stacked below; mirrored right to left, each title under its heading.
Item {
    id: root
    property string channelLabel
    property bool loading: false
    property bool showChannel: false
    property string nowTitle
    property string nowTime
    property string nextTitle
    property string nextTime
    readonly property bool sideBySide: CardRules.nowNextSideBySide(width - 32)

    implicitHeight: column.implicitHeight + 16

    Column {
        id: column
        x: 16
        y: 8
        width: root.width - 32
        spacing: 0
        Text {
            visible: root.showChannel
            width: parent.width
            bottomPadding: 6
            textFormat: Text.PlainText
            text: root.channelLabel
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font.pixelSize: Theme.text.labelMedium.size || 12
            font.weight: Font.Medium
        }
        Grid {
            columns: root.sideBySide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 8
            width: parent.width
            Repeater {
                model: [{ word: L10n.tr.now, title: root.nowTitle, time: root.nowTime, name: "nowBlock" },
                        { word: L10n.tr.next, title: root.nextTitle, time: root.nextTime, name: "nextBlock" }]
                delegate: Column {
                    required property var modelData
                    objectName: modelData.name
                    width: root.sideBySide ? (column.width - 24) / 2 : column.width
                    spacing: 3
                    Text {
                        objectName: "heading"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: CardRules.programmeHeading(parent.modelData.word, parent.modelData.time)
                        // The heading and its title from one edge, the
                        // start (the right when mirrored), whatever script
                        // each is written in.
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        font.pixelSize: Theme.text.labelSmall.size || 11
                    }
                    Text {
                        objectName: "programme"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: CardRules.programmeLine(root.loading, parent.modelData.title)
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                        font.pixelSize: Theme.text.bodyMedium.size || 14
                    }
                }
            }
        }
    }
}
