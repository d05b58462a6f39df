import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The theme store: the public catalogue's themes. An entry's dialog saves it
// on this device (and applies it at once when asked), or applies or deletes
// a theme saved before. The refresh button loads the catalogue again.
CleanSettingsTypography {
    id: screen
    objectName: "themeStoreScreen"

    property string section
    property string title
    property var host: null
    property int dialogRow: -1

    function showActions(row) {
        if (menu.opened || menu.visible)
            return
        const dialog = store.dialogFor(row)
        if (dialog.title === undefined)
            return
        screen.dialogRow = row
        menu.title = dialog.title
        menu.message = dialog.description
        menu.open()
    }

    ThemeStoreScreenModel {
        id: store
        onMessage: text => {
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 4000)
        }
    }

    // The first entry (or the refresh button without entries) takes the
    // focus once the catalogue has loaded, and again after a refresh that
    // found the refresh button holding it.
    Connections {
        target: store
        function onLoadingChanged() {
            if (!store.loading && refresh.activeFocus) {
                firstFocus.attempt = 0
                firstFocus.restart()
            }
        }
    }
    Timer {
        id: firstFocus
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            if (!screen.visible || store.loading) {
                if (++attempt < 1500)
                    restart()
                return
            }
            const first = list.itemAtIndex(0)
            if (first)
                first.forceActiveFocus()
            else if (++attempt < 1500 && list.count > 0)
                restart()
            else
                refresh.forceActiveFocus()
        }
    }

    SavedMediaMenu {
        id: menu
        objectName: "themeStoreActions"
        entries: store.actions
        onChosen: kind => store.choose(screen.dialogRow, kind)
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.themeStore
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()

            FocusableButton {
                id: refresh
                objectName: "theme_store_refresh"
                width: 44
                height: 44
                cornerRadius: 22
                semanticLabel: L10n.tr.refresh
                Accessible.role: Accessible.Button
                pressAction: store.loading ? null : () => store.load()
                opacity: store.loading ? 0.38 : 1
                SfSymbol {
                    anchors.centerIn: parent
                    icon: "refresh"
                    size: 22
                    color: FocusTheme.onSurface
                }
                PlainToolTip { visible: refreshHover.hovered; text: L10n.tr.refresh }
                HoverHandler { id: refreshHover }
            }
        }

        BusyIndicatorRing {
            objectName: "themeStoreLoading"
            visible: store.loading
            anchors.centerIn: parent
            size: 32
        }

        ListView {
            id: list
            objectName: "themeStoreList"
            visible: !store.loading
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            spacing: 8
            topMargin: 20
            bottomMargin: 20
            boundsBehavior: Flickable.StopAtBounds
            model: store.entries
            keyNavigationEnabled: false

            header: Column {
                width: list.width
                bottomPadding: 20
                Text {
                    x: 20
                    width: parent.width - 40
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.themeStoreDescription
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.74)
                    font.pixelSize: 14
                }
                Text {
                    objectName: "themeStoreNotice"
                    x: 20
                    width: parent.width - 40
                    topPadding: 20
                    visible: store.loadFailed || list.count === 0
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: store.loadFailed ? L10n.tr.themeStoreLoadFailed : L10n.tr.themeStoreEmpty
                    color: FocusTheme.onSurface
                    font.pixelSize: 15
                }
            }

            delegate: SettingsListTile {
                id: row
                required property int index
                required property string themeId
                required property string name
                required property string detail
                required property bool saved
                required property bool busy
                objectName: index === 0 ? "theme_store_first_item" : "themeStoreEntry_" + index
                x: 20
                width: list.width - 40
                icon: "storefront"
                title: name
                subtitle: detail
                // A busy entry keeps the focus but does nothing when chosen.
                opacity: busy ? 0.6 : 1
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                tapAction: () => { if (!row.busy) screen.showActions(row.index) }
                trailing: row.busy ? busyRing : (row.saved ? savedMark : null)

                Rectangle {
                    visible: !FocusEnvironment.isTV
                    z: -1
                    anchors.fill: parent
                    radius: 12
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.06)
                }
            }
        }
    }

    Component {
        id: busyRing
        BusyIndicatorRing { size: 20 }
    }
    Component {
        id: savedMark
        SfSymbol {
            icon: "download_done"
            size: 20
            color: parent && parent.tint !== undefined ? parent.tint : FocusTheme.onSurface
        }
    }
}
