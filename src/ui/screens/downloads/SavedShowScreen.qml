import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The downloaded episodes of one series, season by season, pushed onto the
// downloads panel; it pops itself once the last episode is gone.
FocusScope {
    id: screen
    objectName: "savedShowScreen"

    property string seriesId
    property string title
    property var host: null
    readonly property alias model: showModel
    readonly property bool tv: FocusEnvironment.isTV

    function focusRow(index) {
        if (index < 0) {
            if (seasonTabs.visible) seasonTabs.forceActiveFocus()
            else backButton.forceActiveFocus()
            return
        }
        if (index >= list.count)
            return
        list.currentIndex = index
        list.positionViewAtIndex(index, ListView.Contain)
        if (list.currentItem)
            list.currentItem.forceActiveFocus()
    }

    SavedShowScreenModel {
        id: showModel
        seriesId: screen.seriesId
        title: screen.title
        onMenuRequested: {
            menu.title = showModel.menuTitle
            menu.entries = showModel.menu
            menu.open()
        }
        onConfirmRequested: (title, message) => {
            confirm.title = title
            confirm.message = message
            confirm.open()
        }
        onOpenRequested: route => {
            if (screen.host)
                screen.host.closePanel()
            AppRouter.push(route)
        }
        onGoneChanged: if (gone) Qt.callLater(() => { if (screen.visible && screen.host && screen.host.navigator.depth > 1) screen.host.popScreen() })
    }

    SavedMediaMenu {
        id: menu
        onChosen: kind => showModel.chooseMenuEntry(kind)
    }
    DetailConfirmDialog {
        id: confirm
        objectName: "savedMediaDeleteDialog"
        confirmLabel: L10n.tr["delete"]
        onConfirmed: showModel.answerConfirm(true)
    }

    Column {
        id: top
        width: parent.width
        topPadding: 8
        spacing: 8
        Item {
            width: parent.width
            height: 48
            FocusableToolbarButton {
                id: backButton
                objectName: "savedShowBack"
                // At the reading side: the right under a mirrored layout.
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                tooltip: L10n.tr.back
                variant: FocusableToolbarButton.Variant.Translucent
                pressAction: () => { if (screen.host) screen.host.popScreen() }
                Keys.onDownPressed: event => { event.accepted = true; if (seasonTabs.visible) seasonTabs.forceActiveFocus(); else screen.focusRow(0) }
                // Towards the menu button, the way the arrow points.
                Keys.onLeftPressed: event => { event.accepted = true; if (LayoutMirroring.enabled) moreButton.forceActiveFocus() }
                Keys.onRightPressed: event => { event.accepted = true; if (!LayoutMirroring.enabled) moreButton.forceActiveFocus() }
            }
            Column {
                anchors.left: backButton.right
                anchors.leftMargin: 12
                anchors.right: moreButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: screen.title
                    elide: Text.ElideRight
                    font.pixelSize: 25
                    font.weight: Font.DemiBold
                    color: Theme.colors.onSurface
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: showModel.headerText
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.55)
                }
            }
            FocusableToolbarButton {
                id: moreButton
                objectName: "savedShowMore"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: "more_vert"
                tooltip: L10n.tr.more
                variant: FocusableToolbarButton.Variant.Translucent
                pressAction: () => showModel.openSeasonMenu()
                Keys.onDownPressed: event => { event.accepted = true; if (seasonTabs.visible) seasonTabs.forceActiveFocus(); else screen.focusRow(0) }
                Keys.onLeftPressed: event => { event.accepted = true; if (!LayoutMirroring.enabled) backButton.forceActiveFocus() }
                Keys.onRightPressed: event => { event.accepted = true; if (LayoutMirroring.enabled) backButton.forceActiveFocus() }
            }
        }
        SlidingPillTabs {
            id: seasonTabs
            objectName: "savedShowSeasonTabs"
            visible: showModel.seasonLabels.length >= 2
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 16)
            labels: showModel.seasonLabels
            selectedIndex: showModel.seasonIndex
            onChangeRequested: index => showModel.chooseSeason(index)
            verticalKeyAction: (up) => {
                if (up) backButton.forceActiveFocus()
                else screen.focusRow(0)
                return true
            }
        }
    }

    ListView {
        id: list
        objectName: "savedShowList"
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        clip: true
        focus: true
        model: showModel.rows
        keyNavigationEnabled: false
        delegate: SavedMediaRow {
            id: rowItem
            required property int index
            required title
            required subtitle
            required sizeLabel
            required artworkPath
            required fallbackIcon
            required leadingLabel
            objectName: "savedShowRow_" + index
            wideArtwork: true
            showPlay: true
            upAction: () => screen.focusRow(rowItem.index - 1)
            downAction: () => screen.focusRow(rowItem.index + 1)
            onActivated: showModel.playRow(rowItem.index)
            onPlayed: showModel.playRow(rowItem.index)
            onMenuOpened: showModel.openRowMenu(rowItem.index)
            Keys.onUpPressed: event => { event.accepted = true; screen.focusRow(rowItem.index - 1) }
            Keys.onDownPressed: event => { event.accepted = true; screen.focusRow(rowItem.index + 1) }
        }
    }
}
