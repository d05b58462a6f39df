import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The downloads under way: a header with the batch count and Cancel all,
// one tile per running or queued download with its status lines and a thin
// bar, and how many more wait. On TV select on a tile cancels it; elsewhere
// its close button does.
FocusScope {
    id: tab
    property var upAction: null
    readonly property bool tv: FocusEnvironment.isTV
    readonly property alias list: tiles

    ActiveDownloadsScreenModel { id: active }

    Text {
        visible: active.empty
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: L10n.tr.savedMediaNoActiveDownloads
        font.pixelSize: 15
        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
    }

    Item {
        id: header
        visible: !active.empty
        width: parent.width
        height: 44
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: active.header
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        FocusableButton {
            id: cancelAll
            objectName: "activeDownloadsCancelAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: cancelText.implicitWidth + 24
            height: 36
            semanticLabel: cancelText.text
            Accessible.role: Accessible.Button
            pressAction: () => active.cancelAll()
            upAction: () => { if (typeof tab.upAction === "function") tab.upAction() }
            downAction: () => { if (tiles.count > 0) { tiles.currentIndex = 0; tiles.currentItem.forceActiveFocus() } }
            Text {
                id: cancelText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.tr.cancel
                font.pixelSize: 14
                color: Theme.colors.accent
            }
        }
    }

    ListView {
        id: tiles
        objectName: "activeDownloadsList"
        visible: !active.empty
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        focus: true
        model: active.tiles
        keyNavigationEnabled: false
        footer: Text {
            width: tiles.width
            visible: active.more.length > 0
            height: visible ? 32 : 0
            leftPadding: 12
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: active.more
            font.pixelSize: tab.tv ? 15 : 12
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
        }
        delegate: FocusableWrapper {
            id: tile
            required property int index
            required property string itemId
            required property string title
            required property string statusLine
            required property string noteLine
            required property real bar
            required property bool finalizing
            required property bool queued
            objectName: "activeDownload_" + itemId
            width: tiles.width
            height: tileColumn.implicitHeight + 20
            borderRadius: 9
            fillOnFocus: true
            disableScale: true
            descendantsAreFocusable: !tab.tv
            semanticLabel: title
            Accessible.role: Accessible.ListItem
            tapAction: tab.tv ? () => active.cancel(tile.itemId) : () => {}
            upAction: () => {
                if (tile.index > 0) { tiles.currentIndex = tile.index - 1; tiles.currentItem.forceActiveFocus() }
                else cancelAll.forceActiveFocus()
            }
            downAction: () => { if (tile.index + 1 < tiles.count) { tiles.currentIndex = tile.index + 1; tiles.currentItem.forceActiveFocus() } }
            rightAction: tab.tv ? null : () => closeButton.forceActiveFocus()

            Column {
                id: tileColumn
                x: 12
                y: 10
                width: tile.width - 24 - closeButton.width - 8
                spacing: 4
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: tile.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.colors.onSurface
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: tile.statusLine
                    elide: Text.ElideRight
                    font.pixelSize: tab.tv ? 14 : 12
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: tile.noteLine
                    wrapMode: Text.Wrap
                    font.pixelSize: tab.tv ? 14 : 12
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                ProgressBar {
                    objectName: "activeDownloadBar"
                    width: parent.width
                    height: 4
                    from: 0; to: 1
                    value: tile.bar >= 0 ? tile.bar : 0
                    indeterminate: tile.bar < 0
                    background: Rectangle { implicitHeight: 4; radius: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
                }
                Text {
                    visible: tile.finalizing
                    textFormat: Text.PlainText
                    text: L10n.tr.finalizingDownload
                    font.pixelSize: tab.tv ? 14 : 12
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                Text {
                    visible: tile.queued
                    textFormat: Text.PlainText
                    text: L10n.tr.queuedDownload
                    font.pixelSize: tab.tv ? 14 : 12
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
            }
            FocusableToolbarButton {
                id: closeButton
                objectName: "activeDownloadCancel"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: "close"
                tooltip: L10n.tr.savedMediaCancelDownload
                size: 36
                iconSize: 18
                activeFocusOnTab: !tab.tv
                pressAction: tab.tv ? null : () => active.cancel(tile.itemId)
                Keys.onLeftPressed: event => { event.accepted = true; tile.forceActiveFocus() }
            }
        }
    }
}
