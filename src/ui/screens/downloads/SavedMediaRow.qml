import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One row of a downloads list: a check box while selecting, an optional
// number, the artwork (or its fallback glyph), title and subtitle, the size,
// and, outside selection mode, the play and menu buttons. Select activates,
// holding it or the menu key opens the menu; Right walks to the buttons,
// Left never leaves the row.
FocusScope {
    id: row

    property string title
    property string subtitle
    property string sizeLabel
    property string artworkPath
    property string fallbackIcon: "movie"
    property bool wideArtwork: false
    property string leadingLabel
    property bool selectionMode: false
    property bool selected: false
    property bool showPlay: false
    property var upAction: null
    property var downAction: null
    readonly property bool phone: FocusEnvironment.isPhone && !FocusEnvironment.isTV
    readonly property alias body: body

    signal activated()
    signal played()
    signal menuOpened()
    signal selectedToggled(bool selected)

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: 480
    implicitHeight: Math.max(wideArtwork ? 32 : 60, textColumn.implicitHeight) + (phone ? 14 : 18)

    function openMenu() { if (!row.selectionMode) row.menuOpened() }
    function activate() {
        if (row.selectionMode)
            row.selectedToggled(!row.selected)
        else
            row.activated()
    }
    function menuKey(event, released) {
        if (!released && DpadKeys.isContextMenuKey(event.key)) {
            row.openMenu()
            return true
        }
        return false
    }

    FocusableWrapper {
        id: body
        objectName: "savedMediaRowBody"
        focus: true
        anchors.left: parent.left
        anchors.right: actions.left
        anchors.rightMargin: actions.visible ? 4 : 0
        height: parent.height
        borderRadius: 9
        fillOnFocus: true
        disableScale: true
        scrollOnFocus: true
        scrollAlignment: 0.15
        descendantsAreFocusable: false
        holdSelectForLongPress: true
        semanticLabel: row.title + (row.subtitle.length > 0 ? ", " + row.subtitle : "")
        Accessible.role: Accessible.ListItem
        tapAction: () => row.activate()
        longPressAction: () => row.openMenu()
        keyHandler: (event, released) => row.menuKey(event, released)
        leftAction: row.phone ? null : () => {}
        rightAction: row.phone ? null : () => {
            if (row.selectionMode)
                return
            if (playButton.visible) playButton.forceActiveFocus()
            else menuButton.forceActiveFocus()
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 0

            Rectangle {
                visible: row.selectionMode
                anchors.verticalCenter: parent.verticalCenter
                width: 22; height: 22; radius: 4
                color: row.selected ? Theme.colors.accent : "transparent"
                border.width: 2
                border.color: row.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.6)
                ChromeIcon { anchors.centerIn: parent; visible: row.selected; icon: "check"; size: 16; color: Theme.colors.onAccent }
                TapHandler { onTapped: row.selectedToggled(!row.selected) }
            }
            Item { visible: row.selectionMode; width: 12; height: 1 }
            Text {
                visible: row.leadingLabel.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
                text: row.leadingLabel
                font.pixelSize: 12
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
            }
            Item { visible: row.leadingLabel.length > 0; width: 10; height: 1 }
            Rectangle {
                id: art
                anchors.verticalCenter: parent.verticalCenter
                width: row.wideArtwork ? 54 : 40
                height: row.wideArtwork ? 32 : 60
                radius: 4
                clip: true
                color: Theme.withOpacity(Theme.colors.onSurface, 0.09)
                ChromeIcon {
                    anchors.centerIn: parent
                    visible: image.status !== Image.Ready
                    icon: row.fallbackIcon
                    size: 18
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.42)
                }
                ArtworkImage {
                    id: image
                    anchors.fill: parent
                    active: row.artworkPath.length > 0
                    source: row.artworkPath
                    decodeWidth: art.width * 3
                    cornerRadius: 4
                }
            }
            Item { width: 12; height: 1 }
            Column {
                id: textColumn
                anchors.verticalCenter: parent.verticalCenter
                // What stands before it, not its own place, which a
                // mirrored row sets from this width.
                readonly property real leading: (row.selectionMode ? 22 + 12 : 0) + (row.leadingLabel.length > 0 ? 22 + 10 : 0)
                                                + art.width + 12
                width: parent.width - leading - sizeText.width - 10
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 6
                    ChromeIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: row.fallbackIcon === "video_library" ? "video_library" : "check_circle"
                        size: 14
                        color: row.fallbackIcon === "video_library" ? Theme.withOpacity(Theme.colors.onSurface, 0.5)
                                                                    : Theme.semantic.statusAvailable
                    }
                    Text {
                        width: parent.width - 20
                        textFormat: Text.PlainText
                        text: row.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: row.phone ? 14 : 15
                        font.weight: Font.Medium
                        color: Theme.colors.onSurface
                    }
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: row.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: row.phone ? 12 : 13
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.45)
                }
            }
            Item { width: 10; height: 1 }
            Text {
                id: sizeText
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: row.sizeLabel
                font.pixelSize: row.phone ? 12 : 13
                color: Theme.withOpacity(Theme.colors.onSurface, 0.62)
            }
        }
    }

    Row {
        id: actions
        visible: !row.selectionMode
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        FocusableToolbarButton {
            id: playButton
            objectName: "savedMediaRowPlay"
            visible: row.showPlay && !row.phone
            icon: "play_arrow"
            tooltip: L10n.tr.play
            size: 36
            iconSize: 18
            pressAction: () => row.played()
            upAction: () => { if (typeof row.upAction === "function") row.upAction() }
            Keys.onDownPressed: event => { event.accepted = true; if (typeof row.downAction === "function") row.downAction() }
            Keys.onLeftPressed: event => { event.accepted = true; body.forceActiveFocus() }
            Keys.onRightPressed: event => { event.accepted = true; menuButton.forceActiveFocus() }
            Keys.onMenuPressed: event => { event.accepted = true; row.openMenu() }
        }
        FocusableToolbarButton {
            id: menuButton
            objectName: "savedMediaRowMenu"
            icon: "more_vert"
            tooltip: L10n.tr.more
            size: 36
            iconSize: 18
            pressAction: () => row.openMenu()
            upAction: () => { if (typeof row.upAction === "function") row.upAction() }
            Keys.onDownPressed: event => { event.accepted = true; if (typeof row.downAction === "function") row.downAction() }
            Keys.onLeftPressed: event => { event.accepted = true; if (playButton.visible) playButton.forceActiveFocus(); else body.forceActiveFocus() }
            Keys.onRightPressed: event => event.accepted = true
            Keys.onMenuPressed: event => { event.accepted = true; row.openMenu() }
        }
    }
}
