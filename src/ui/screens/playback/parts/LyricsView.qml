import QtQuick
import Qt5Compat.GraphicalEffects
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The lyrics of the current track. Timed lyrics follow playback: the line
// being sung (`activeIndex`, decided by the player's state) is drawn large in
// the accent colour and brought to 30 % of the height; tapping a line asks to
// seek to it. Plain lyrics are a still list. Without lines only the
// no-lyrics message shows.
Item {
    id: root
    property var model: null
    property int count: 0
    property bool synced: false
    property int activeIndex: -1
    signal seekRequested(int line)

    Text {
        objectName: "lyricsNotAvailable"
        anchors.centerIn: parent
        visible: root.count === 0
        text: L10n.tr.lyricsNotAvailable
        textFormat: Text.PlainText
        color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
        font.pixelSize: 16
    }

    ListView {
        id: timed
        objectName: "timedLyrics"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        visible: root.count > 0 && root.synced
        model: visible ? root.model : null
        topMargin: 48
        bottomMargin: 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        layer.enabled: visible && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: timed.width
                height: timed.height
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.12; color: "black" }
                    GradientStop { position: 0.88; color: "black" }
                    GradientStop { position: 1.0; color: "transparent" }
                }
            }
        }
        delegate: Item {
            id: line
            required property int index
            required property string text
            readonly property bool active: index === root.activeIndex
            width: ListView.view.width
            height: label.implicitHeight + 8
            Text {
                id: label
                y: 4
                width: parent.width
                text: line.text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                lineHeight: 1.35
                color: line.active ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.38)
                font.pixelSize: line.active ? 24 : 18
                font.weight: line.active ? Font.ExtraBold : Font.DemiBold
                Behavior on font.pixelSize { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                Behavior on color { ColorAnimation { duration: 220; easing.type: Easing.OutCubic } }
            }
            MouseArea { anchors.fill: parent; onClicked: root.seekRequested(line.index) }
        }
        NumberAnimation {
            id: scrollAnimation
            target: timed
            property: "contentY"
            duration: 300
            easing.type: Easing.OutCubic
        }
        function bringIntoView(index) {
            if (index < 0 || index >= count)
                return
            const item = itemAtIndex(index)
            if (!item)
                return // not laid out: far away after a long seek
            const target = item.y - height * 0.3
            const top = originY - topMargin
            const bottom = Math.max(top, contentHeight + originY + bottomMargin - height)
            scrollAnimation.stop()
            scrollAnimation.to = Math.max(top, Math.min(bottom, target))
            scrollAnimation.start()
        }
    }
    onActiveIndexChanged: if (root.synced) Qt.callLater(() => timed.bringIntoView(root.activeIndex))

    ListView {
        id: plain
        objectName: "plainLyrics"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        visible: root.count > 0 && !root.synced
        model: visible ? root.model : null
        topMargin: 16
        bottomMargin: 16
        clip: true
        delegate: Text {
            width: ListView.view.width
            topPadding: 6
            bottomPadding: 6
            text: model.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.5
            color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
            font.pixelSize: 16
        }
    }
}
