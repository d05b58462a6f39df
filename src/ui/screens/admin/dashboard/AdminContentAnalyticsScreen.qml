import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Content analytics: the scan's progress the first time, then the scope
// tabs (all libraries, then each library), the scope's figures and its cards
// of rows with bars. The arrows walk the tabs; Down past them scrolls the
// cards, Up at their top returns. F5, the refresh button or a pull past the
// top scans again.
FocusScope {
    id: screen
    objectName: "adminContentAnalyticsScreen"
    focus: true

    // The routed page (set by the page host).
    property var route
    readonly property alias model: analytics
    readonly property color ink: FocusTheme.onSurface
    readonly property color muted: Qt.rgba(ink.r, ink.g, ink.b, 0.65)
    readonly property color cardColor: Qt.rgba(ink.r, ink.g, ink.b, 0.05)
    readonly property int columns: {
        const w = tabGrid.width
        return w >= 1200 ? 6 : w >= 900 ? 5 : w >= 700 ? 4 : w >= 520 ? 3 : 2
    }

    AdminContentAnalyticsScreenModel { id: analytics }

    function focusTabs() {
        const tab = tabRepeater.itemAt(analytics.selectedTab) || tabRepeater.itemAt(0)
        if (tab)
            tab.forceActiveFocus()
        else if (retryButton.visible)
            retryButton.forceActiveFocus()
        else
            refreshButton.forceActiveFocus()
    }
    onActiveFocusChanged: if (activeFocus && screen.Window.activeFocusItem === screen) focusTabs()
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { if (screen.activeFocus && screen.Window.activeFocusItem === screen) screen.focusTabs() }
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5) {
            analytics.refresh()
            event.accepted = true
        }
    }

    // The first scan: its progress.
    BusyIndicator {
        anchors.centerIn: parent
        running: analytics.state === AdminContentAnalyticsScreenModel.Waiting
        visible: running
    }
    Column {
        objectName: "adminAnalyticsProgress"
        visible: analytics.state === AdminContentAnalyticsScreenModel.Progress
        anchors.centerIn: parent
        width: Math.min(320, parent.width - 48)
        spacing: 12
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
        Item { width: 1; height: 12 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: analytics.progressText
            color: screen.ink
            font.pixelSize: 15; font.weight: Font.DemiBold; font.letterSpacing: 0.2
        }
        AdminProgressBar {
            objectName: "adminAnalyticsProgress"
            width: parent.width; height: 6
            trackColor: Theme.withOpacity(Theme.toolkit.surfaceContainerHighest, 0.4)
            value: analytics.progress
        }
    }

    // A failed scan.
    Column {
        objectName: "adminAnalyticsError"
        visible: analytics.state === AdminContentAnalyticsScreenModel.Failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 8
        Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; textFormat: Text.PlainText; text: L10n.tr.adminMediaAnalyticsLoadFailed; color: screen.ink; font.pixelSize: 20 }
        Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: analytics.errorText; color: screen.muted; font.pixelSize: 13 }
        Item { width: 1; height: 8 }
        AdminPanelButton {
            id: retryButton
            objectName: "adminAnalyticsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: parent.visible
            text: analytics.scanning ? "" : L10n.tr.retry
            icon: analytics.scanning ? "autorenew" : ""
            accessibleName: L10n.tr.retry
            filled: true
            onPressed: analytics.refresh()
        }
    }

    Flickable {
        id: flick
        objectName: "adminAnalyticsPage"
        anchors.fill: parent
        visible: analytics.state === AdminContentAnalyticsScreenModel.Ready
        contentHeight: page.implicitHeight + 20 + (screen.width >= 700 ? 8 : 28)
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onVerticalOvershootChanged: if (verticalOvershoot < -80 && !analytics.scanning) analytics.refresh()

        function scrollBy(delta) {
            contentY = Math.max(0, Math.min(contentHeight - height, contentY + delta))
        }

        Column {
            id: page
            x: 16
            y: 20
            width: flick.width - 32
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(header.implicitHeight, refreshButton.height)
                AdminScreenHeader {
                    id: header
                    width: parent.width - refreshButton.width - 8
                    title: L10n.tr.analytics
                    icon: "insights"
                }
                AdminIconButton {
                    id: refreshButton
                    objectName: "adminAnalyticsRefresh"
                    anchors.right: parent.right
                    icon: analytics.scanning ? "autorenew" : "refresh"
                    name: L10n.tr.refresh
                    KeyNavigation.down: tabRepeater.itemAt(0)
                    onPressed: analytics.refresh()
                }
            }

            // The scope tabs, a grid of 2 to 6 columns by the width.
            Rectangle {
                width: parent.width
                height: tabGrid.height + 24
                radius: FocusTheme.cornerRadius(16)
                color: screen.cardColor
                Flow {
                    id: tabGrid
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    Repeater {
                        id: tabRepeater
                        model: analytics.tabs
                        FocusScope {
                            id: tab
                            required property int index
                            required property string label
                            required property string icon
                            required property bool selected
                            objectName: "adminAnalyticsTab_" + index
                            width: (tabGrid.width - (screen.columns - 1) * 8) / screen.columns
                            height: 44
                            activeFocusOnTab: true
                            Accessible.role: Accessible.PageTab
                            Accessible.name: label
                            Accessible.checkable: true
                            Accessible.checked: selected
                            Accessible.onPressAction: analytics.selectTab(index)
                            onActiveFocusChanged: if (activeFocus) flick.contentY = 0
                            Keys.onPressed: event => {
                                const forward = LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right
                                const back = LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left
                                let target = -1
                                if (event.key === forward) target = index + 1
                                else if (event.key === back) target = index - 1
                                else if (event.key === Qt.Key_Down) target = index + screen.columns
                                else if (event.key === Qt.Key_Up) target = index - screen.columns
                                if (DpadKeys.isSelectKey(event.key)) {
                                    if (!event.isAutoRepeat)
                                        analytics.selectTab(index)
                                    event.accepted = true
                                } else if (target >= 0 && target < tabRepeater.count) {
                                    tabRepeater.itemAt(target).forceActiveFocus()
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Down) {
                                    cards.forceActiveFocus()
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Up) {
                                    refreshButton.forceActiveFocus()
                                    event.accepted = true
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: FocusTheme.cornerRadius(10)
                                color: tab.selected ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.3)
                                                    : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.08)
                                border.color: tab.selected ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.35)
                                                           : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.2)
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                            FocusRing { anchors.fill: parent; focused: tab.activeFocus; radius: 10; ringColor: FocusTheme.accent }
                            Row {
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 20
                                spacing: 8
                                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: tab.icon; size: 16; color: screen.ink }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 24
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: tab.label
                                    color: screen.ink
                                    font.pixelSize: 14
                                    font.weight: tab.selected ? Font.Bold : Font.DemiBold
                                }
                            }
                            MouseArea { anchors.fill: parent; onClicked: analytics.selectTab(tab.index) }
                        }
                    }
                }
            }

            // The scope's figures.
            Rectangle {
                objectName: "adminAnalyticsScope"
                width: parent.width
                height: 76
                radius: FocusTheme.cornerRadius(16)
                color: screen.cardColor
                Rectangle {
                    x: 16; anchors.verticalCenter: parent.verticalCenter
                    width: 44; height: 44; radius: 22
                    color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.25)
                    SfSymbol { anchors.centerIn: parent; icon: analytics.icon; size: 22; color: screen.ink }
                }
                Column {
                    x: 72; anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 72 - totals.width - 32
                    spacing: 4
                    Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: analytics.title; color: screen.ink; font.pixelSize: 17; font.weight: Font.Bold }
                    Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: analytics.subtitle; color: screen.muted; font.pixelSize: 12 }
                }
                Column {
                    id: totals
                    anchors.right: parent.right; anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    Text { objectName: "adminAnalyticsTotal"; anchors.right: parent.right; textFormat: Text.PlainText; text: analytics.totalText; color: screen.ink; font.pixelSize: 24; font.weight: Font.ExtraBold }
                    Text { anchors.right: parent.right; textFormat: Text.PlainText; text: analytics.librariesText; color: screen.muted; font.pixelSize: 12 }
                }
            }

            // The cards, one list of blocks; Up and Down scroll it.
            FocusScope {
                id: cards
                objectName: "adminAnalyticsCards"
                width: parent.width
                height: cardColumn.implicitHeight
                activeFocusOnTab: true
                Accessible.role: Accessible.Pane
                Accessible.name: analytics.title
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Down) {
                        flick.scrollBy(160)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Up) {
                        if (flick.contentY <= 0)
                            screen.focusTabs()
                        else
                            flick.scrollBy(-160)
                        event.accepted = true
                    }
                }
                FocusRing { anchors.fill: parent; anchors.margins: -4; focused: cards.activeFocus; radius: 16; ringColor: FocusTheme.accent }
                Column {
                    id: cardColumn
                    width: parent.width
                    Repeater {
                        model: analytics.blocks
                        Rectangle {
                            id: blockItem
                            required property int kind
                            required property string text
                            required property string subtitle
                            required property string icon
                            required property string count
                            required property string share
                            required property double fraction
                            required property var chips
                            required property bool first
                            required property bool last
                            readonly property bool isTitle: kind === AdminContentAnalyticsScreenModel.CardTitle
                            readonly property bool isLine: kind === AdminContentAnalyticsScreenModel.Line
                            readonly property bool isLibrary: kind === AdminContentAnalyticsScreenModel.Library
                            width: cardColumn.width
                            height: (isTitle ? 44 : isLine ? 52 : isLibrary ? libraryColumn.implicitHeight + 24 : 40) + (last ? 28 : 0)
                            color: "transparent"
                            // The card's ground, rounded at its ends (running on past a
                            // block's inner edges, clipped there); a 16 gap after it.
                            Item {
                                width: parent.width
                                height: parent.height - (blockItem.last ? 16 : 0)
                                clip: true
                                Rectangle {
                                    readonly property real overhang: 24
                                    y: blockItem.first ? 0 : -overhang
                                    width: parent.width
                                    height: parent.height + (blockItem.first ? 0 : overhang) + (blockItem.last ? 0 : overhang)
                                    radius: FocusTheme.cornerRadius(16)
                                    color: screen.cardColor
                                }
                            }
                            Text {
                                visible: blockItem.isTitle
                                x: 16; y: 16
                                textFormat: Text.PlainText
                                text: blockItem.text
                                color: screen.ink
                                font.pixelSize: 16; font.weight: Font.Bold
                            }
                            Text {
                                visible: blockItem.kind === AdminContentAnalyticsScreenModel.Note
                                x: 16; y: 10
                                width: parent.width - 32
                                wrapMode: Text.WordWrap
                                textFormat: Text.PlainText
                                text: blockItem.text
                                color: screen.muted
                                font.pixelSize: 13
                            }
                            Item {
                                visible: blockItem.isLine
                                x: 16; y: 6
                                width: parent.width - 32
                                height: 40
                                SfSymbol { y: 2; icon: blockItem.icon; size: 18; color: FocusTheme.accent }
                                Text { x: 26; width: parent.width - 26 - figures.width - 8; elide: Text.ElideRight; textFormat: Text.PlainText; text: blockItem.text; color: screen.ink; font.pixelSize: 14 }
                                Row {
                                    id: figures
                                    anchors.right: parent.right
                                    spacing: 8
                                    Text { textFormat: Text.PlainText; text: blockItem.count; color: screen.ink; font.pixelSize: 14; font.weight: Font.Bold }
                                    Text { textFormat: Text.PlainText; text: blockItem.share; color: screen.muted; font.pixelSize: 12; anchors.baseline: parent.children[0].baseline }
                                }
                                AdminProgressBar { objectName: "adminAnalyticsShare"; y: 28; width: parent.width; height: 4; value: blockItem.fraction }
                            }
                            Column {
                                id: libraryColumn
                                visible: blockItem.isLibrary
                                x: 16; y: 12
                                width: parent.width - 32
                                spacing: 12
                                Item {
                                    width: parent.width
                                    height: 40
                                    Rectangle {
                                        width: 36; height: 36; radius: 18
                                        color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.25)
                                        SfSymbol { anchors.centerIn: parent; icon: blockItem.icon; size: 18; color: screen.ink }
                                    }
                                    Column {
                                        x: 48
                                        width: parent.width - 48 - libraryTotal.implicitWidth - 12
                                        Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: blockItem.text; color: screen.ink; font.pixelSize: 15; font.weight: Font.Bold }
                                        Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: blockItem.subtitle; color: screen.muted; font.pixelSize: 12 }
                                    }
                                    Text { id: libraryTotal; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: blockItem.count; color: screen.ink; font.pixelSize: 18; font.weight: Font.Bold }
                                }
                                Flow {
                                    visible: blockItem.chips.length > 0
                                    width: parent.width
                                    spacing: 8
                                    Repeater {
                                        model: blockItem.chips
                                        Rectangle {
                                            required property string modelData
                                            width: chipText.implicitWidth + 20
                                            height: 28
                                            radius: 14
                                            color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.08)
                                            Text { id: chipText; anchors.centerIn: parent; textFormat: Text.PlainText; text: parent.modelData; color: screen.ink; font.pixelSize: 12 }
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
