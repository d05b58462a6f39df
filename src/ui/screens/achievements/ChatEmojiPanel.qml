import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The chat composer's emoji panel, 256 high: top to bottom the category bar
// (the recently used first, its indicator sliding in 300 ms), a grid of ten
// columns (emoji at most 28), and, except on TV, the bottom bar with the
// search, the skin tone and backspace. A picked emoji goes to `picked`;
// backspace asks `erase`.
FocusScope {
    id: panel
    objectName: "chatEmojiPanel"
    property var services: null
    readonly property bool tv: FocusEnvironment.isTV
    readonly property alias grid: grid
    signal picked(string emoji)
    signal erase()
    // Up from the category bar: the keys go back to the composer.
    signal leaveUp()

    implicitHeight: 256
    Accessible.role: Accessible.Pane
    Accessible.name: L10n.tr.chatEmoji

    ChatEmojiPanelModel {
        id: emoji
        services: panel.services
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.withOpacity(FocusTheme.onSurface, 0.05)
    }

    Item {
        id: categoryBar
        width: parent.width
        height: 46
        readonly property real tabWidth: width / (emoji.groupIcons.length + 1)

        Repeater {
            id: tabs
            model: emoji.groupIcons.length + 1
            delegate: FocusScope {
                id: tab
                required property int index
                x: (panel.LayoutMirroring.enabled ? categoryBar.width - (index + 1) * width : index * width)
                width: categoryBar.tabWidth
                height: categoryBar.height
                activeFocusOnTab: true
                objectName: "chatEmojiTab_" + index
                Accessible.role: Accessible.PageTab
                Accessible.name: index === 0 ? L10n.tr.chatRecentEmoji : emoji.groupNames[index - 1]
                Keys.onPressed: event => {
                    if (DpadKeys.isSelectKey(event.key)) {
                        emoji.currentTab = index
                        event.accepted = true
                    }
                }
                onActiveFocusChanged: if (activeFocus) emoji.currentTab = index
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: 8
                    color: tab.activeFocus && InputModeTracker.keyboardMode ? Theme.withOpacity(FocusTheme.onSurface, 0.16) : "transparent"
                }
                AchievementIcon {
                    anchors.centerIn: parent
                    visible: tab.index === 0
                    iconKey: "schedule"
                    size: 22
                    color: emoji.currentTab === 0 ? FocusTheme.accent : Theme.withOpacity(FocusTheme.onSurface, 0.7)
                }
                EmojiText {
                    anchors.centerIn: parent
                    visible: tab.index > 0
                    text: tab.index > 0 ? emoji.groupIcons[tab.index - 1] : ""
                    font.pixelSize: 20
                    opacity: emoji.currentTab === tab.index ? 1 : 0.6
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: emoji.currentTab = tab.index
                }
            }
        }
        Rectangle {
            objectName: "chatEmojiIndicator"
            height: 3
            width: categoryBar.tabWidth
            y: categoryBar.height - height
            x: panel.LayoutMirroring.enabled ? categoryBar.width - (emoji.currentTab + 1) * width : emoji.currentTab * width
            color: FocusTheme.accent
            Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
        }
    }

    GridView {
        id: grid
        objectName: "chatEmojiGrid"
        anchors.top: categoryBar.bottom
        anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: true
        cellWidth: Math.floor(width / 10)
        cellHeight: Math.min(cellWidth, 40)
        model: emoji.emoji
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr.chatEmoji
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key) && currentIndex >= 0 && count > 0) {
                if (!event.isAutoRepeat)
                    panel.pick(emoji.emoji[currentIndex])
                event.accepted = true
            }
        }
        delegate: Item {
            id: cell
            required property int index
            required property string modelData
            width: grid.cellWidth
            height: grid.cellHeight
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: 8
                visible: grid.activeFocus && grid.currentIndex === cell.index && InputModeTracker.keyboardMode
                color: "transparent"
                border.width: 2
                border.color: FocusEnvironment.focusColor
            }
            EmojiText {
                anchors.centerIn: parent
                text: cell.modelData
                font.pixelSize: Math.min(28, Math.floor(grid.cellHeight * 0.7))
            }
            MouseArea {
                anchors.fill: parent
                onClicked: { grid.currentIndex = cell.index; panel.pick(cell.modelData) }
            }
        }
        Text {
            anchors.centerIn: parent
            visible: emoji.showsNoRecent
            textFormat: Text.PlainText
            text: L10n.tr.chatNoRecentEmoji
            color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
        }
    }

    Row {
        id: bottomBar
        visible: !panel.tv
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        x: 8
        width: parent.width - 16
        height: 44
        spacing: 4
        layoutDirection: panel.LayoutMirroring.enabled ? Qt.RightToLeft : Qt.LeftToRight

        SocialTextField {
            id: search
            objectName: "chatEmojiSearch"
            width: bottomBar.width - tone.width - backspace.width - 2 * bottomBar.spacing
            height: 40
            hint: L10n.tr.chatEmojiSearch
            iconKey: "search"
            onEdited: text => emoji.query = text
        }
        ChatIconButton {
            id: tone
            objectName: "chatEmojiTone"
            visible: !panel.tv
            iconKey: "back_hand"
            tooltip: L10n.tr.chatSkinTone
            onActivated: emoji.skinTone = (emoji.skinTone + 1) % 6
            Rectangle {
                objectName: "chatEmojiToneSwatch"
                x: parent.width - width - 4
                y: parent.height - height - 4
                width: 12
                height: 12
                radius: 6
                color: ["#FFC83D", "#F7DECE", "#F3D2A2", "#D5AB88", "#AF7E57", "#7C533E"][emoji.skinTone]
            }
        }
        ChatIconButton {
            id: backspace
            objectName: "chatEmojiBackspace"
            iconKey: "backspace"
            tooltip: L10n.tr.keyNameBackspace
            onActivated: panel.erase()
        }
    }

    function withoutLast(text) { return emoji.withoutLast(text) }
    // The keys come in: the grid when it has emoji, else the current tab.
    function focusStart() {
        if (grid.count > 0)
            grid.forceActiveFocus()
        else
            tabs.itemAt(emoji.currentTab).forceActiveFocus()
    }
    function tabFocused() {
        for (let i = 0; i < tabs.count; ++i) {
            if (tabs.itemAt(i).activeFocus)
                return i
        }
        return -1
    }
    Keys.onPressed: event => {
        const tab = tabFocused()
        if (event.key === Qt.Key_Up) {
            if (grid.activeFocus)
                tabs.itemAt(emoji.currentTab).forceActiveFocus()
            else if (tab >= 0)
                panel.leaveUp()
            else if (bottomBar.visible)
                focusStart()
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            if (tab >= 0 && grid.count > 0)
                grid.forceActiveFocus()
            else if ((grid.activeFocus || tab >= 0) && bottomBar.visible)
                search.forceActiveFocus()
            event.accepted = true
        } else if ((event.key === Qt.Key_Left || event.key === Qt.Key_Right) && tab >= 0) {
            const forward = (event.key === Qt.Key_Right) !== panel.LayoutMirroring.enabled
            const next = Math.max(0, Math.min(tabs.count - 1, tab + (forward ? 1 : -1)))
            tabs.itemAt(next).forceActiveFocus()
            event.accepted = true
        }
    }
    function pick(value) {
        emoji.pick(value)
        panel.picked(value)
    }
}
