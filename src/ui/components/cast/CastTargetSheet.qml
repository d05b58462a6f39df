import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The play-to sheet: the targets discovery finds, remote sessions first, a
// progress ring while it searches, and the empty line once it has ended. A
// card closes the sheet with its target; any other close chooses none.
FocusScope {
    id: content
    objectName: "castTargetSheet"
    property CastPickerSheet sheet: null
    readonly property var rows: sheet ? sheet.targets : []
    // The first card takes the focus once one has arrived.
    onRowsChanged: if (rows.length > 0 && !list.activeFocus) Qt.callLater(() => { list.currentIndex = Math.max(0, list.currentIndex); list.forceActiveFocus() })

    // Sized by the window: the sheet's loader takes its size from this item.
    focus: true
    width: Window.width > 0 ? Math.min(560, Window.width - 24) : 560
    height: Math.min(Math.max(260, column.implicitHeight + 32), (Window.height > 0 ? Window.height : 800) * 0.85)

    function choose(index) {
        if (!sheet)
            return
        sheet.choose(index)
        OverlaySheetController.closeAdaptive(content, index)
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(20)
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
    }
    Column {
        id: column
        x: 16; y: 16
        width: parent.width - 32
        spacing: 8
        Row {
            width: parent.width
            height: 40
            spacing: 12
            ChromeIcon { anchors.verticalCenter: parent.verticalCenter; icon: "cast"; size: 24; color: Theme.colors.accent }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 100
                textFormat: Text.PlainText
                text: L10n.tr.castRemotePlayback
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            BusyIndicatorRing {
                objectName: "castHeaderProgress"
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                visible: content.sheet && !content.sheet.done
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.1) }
        // Searching: nothing found yet.
        Column {
            objectName: "castSearching"
            visible: content.sheet && content.sheet.searching
            width: parent.width
            topPadding: 24
            spacing: 12
            BusyIndicatorRing { anchors.horizontalCenter: parent.horizontalCenter; size: 32 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: L10n.tr.castRemotePlayback
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
        }
        // Empty: discovery ended without a target.
        Column {
            objectName: "castEmpty"
            visible: content.sheet && content.sheet.empty
            width: parent.width
            topPadding: 24
            spacing: 12
            ChromeIcon { anchors.horizontalCenter: parent.horizontalCenter; icon: "devices_other"; size: 48; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: L10n.tr.noRemoteDevices
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
        }
        ListView {
            id: list
            objectName: "castTargetList"
            visible: content.rows.length > 0
            width: parent.width
            height: Math.min(contentHeight, content.height - 90)
            clip: true
            spacing: 8
            focus: true
            keyNavigationEnabled: true
            model: content.rows
            onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
            footer: Item {
                width: list.width
                height: content.sheet && !content.sheet.done ? 40 : 0
                BusyIndicatorRing { anchors.centerIn: parent; size: 18; visible: parent.height > 0 }
            }
            delegate: FocusScope {
                id: card
                required property var modelData
                required property int index
                objectName: "castTarget_" + index
                width: list.width
                height: 64
                activeFocusOnTab: true
                focus: ListView.isCurrentItem
                Accessible.role: Accessible.Button
                Accessible.name: modelData.subtitle.length > 0 ? modelData.title + ", " + modelData.subtitle : modelData.title
                Keys.onPressed: event => {
                    if (DpadKeys.isActivateKey(event)) {
                        content.choose(card.index)
                        event.accepted = true
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius(12)
                    color: card.activeFocus || cardMouse.containsMouse ? Theme.withOpacity(Theme.colors.accent, 0.16)
                                                                      : Theme.withOpacity(Theme.colors.onSurface, 0.06)
                }
                FocusRing { anchors.fill: parent; focused: card.activeFocus; radius: Theme.radius(12); ringColor: Theme.colors.accent }
                Rectangle {
                    id: badge
                    x: 12; anchors.verticalCenter: parent.verticalCenter
                    width: 40; height: 40; radius: 20
                    color: Theme.withOpacity(Theme.colors.accent, 0.18)
                    ChromeIcon { anchors.centerIn: parent; icon: card.modelData.icon; size: 22; color: Theme.colors.accent }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    x: badge.x + badge.width + 12
                    width: parent.width - x - 44
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: card.modelData.title
                        color: Theme.colors.onSurface
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        visible: card.modelData.subtitle.length > 0
                        width: parent.width
                        textFormat: Text.PlainText
                        text: card.modelData.subtitle
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                ChromeIcon { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; icon: "chevron_right"; size: 20; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
                MouseArea { id: cardMouse; anchors.fill: parent; hoverEnabled: true; onClicked: content.choose(card.index) }
            }
        }
    }
}
