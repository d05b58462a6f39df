import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Downloaded Games": the games copied to this device with their sizes and
// the total; a row, or Remove All, asks before freeing the space. Saves
// stay on the server.
CleanSettingsTypography {
    id: screen
    objectName: "downloadedGamesScreen"

    property string section
    property string title
    property var host: null
    property int removing: -1

    function confirmRemove(row) {
        const question = games.removeQuestion(row)
        if (question === "")
            return
        screen.removing = row
        confirm.message = question
        confirm.open()
    }
    function confirmRemoveAll() {
        screen.removing = -1
        confirm.message = games.removeAllQuestion()
        confirm.open()
    }

    DownloadedGamesScreenModel {
        id: games
        onMessage: text => {
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 4000)
        }
    }

    SettingsConfirmDialog {
        id: confirm
        objectName: "downloadedGamesConfirm"
        title: L10n.tr.downloadedGames
        confirmLabel: L10n.tr["delete"]
        onConfirmed: {
            if (screen.removing >= 0)
                games.remove(screen.removing)
            else
                games.removeAll()
        }
    }

    // The first game (or the retry after a failure) takes the focus once
    // the list is read, and again when a removal took the focused row away.
    Timer {
        id: firstFocus
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            if (!screen.visible || games.loading) {
                if (++attempt < 1500)
                    restart()
                return
            }
            if (games.loadError !== "") {
                retry.forceActiveFocus()
                return
            }
            const first = list.itemAtIndex(0)
            if (first)
                first.forceActiveFocus()
            else if (++attempt < 1500 && list.count > 0)
                restart()
        }
    }
    Connections {
        target: games
        function onStateChanged() {
            const holder = screen.Window.activeFocusItem
            if (!games.loading && (!holder || holder === retry || !holder.visible)) {
                firstFocus.attempt = 0
                firstFocus.restart()
            }
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.downloadedGames
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()
        }

        BusyIndicatorRing {
            objectName: "downloadedGamesLoading"
            visible: games.loading
            anchors.centerIn: parent
            size: 32
        }

        Column {
            objectName: "downloadedGamesFailure"
            visible: games.loadError !== ""
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            spacing: 16
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: games.loadError
                color: FocusTheme.onSurface
                font.pixelSize: 15
            }
            FocusableButton {
                id: retry
                objectName: "downloadedGamesRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryText.implicitWidth + 32
                height: 44
                semanticLabel: L10n.tr.retry
                Accessible.role: Accessible.Button
                pressAction: () => games.load()
                Text {
                    id: retryText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: L10n.tr.retry
                    color: FocusTheme.onSurface
                    font.pixelSize: 15
                }
            }
        }

        ListView {
            id: list
            objectName: "downloadedGamesList"
            visible: !games.loading && games.loadError === ""
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            model: games.games

            header: Column {
                x: 16
                width: list.width - 32
                Text {
                    width: parent.width
                    topPadding: 16
                    bottomPadding: 8
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.downloadedGamesDescription
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.74)
                    font.pixelSize: 14
                }
                Text {
                    objectName: "downloadedGamesEmpty"
                    visible: list.count === 0
                    width: parent.width
                    topPadding: 24
                    bottomPadding: 16
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.downloadedGamesEmpty
                    color: FocusTheme.onSurface
                    font.pixelSize: 15
                }
                Text {
                    objectName: "downloadedGamesTotal"
                    visible: list.count > 0
                    width: parent.width
                    bottomPadding: 12
                    textFormat: Text.PlainText
                    text: games.totalText
                    color: FocusTheme.onSurface
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
            }

            delegate: SettingsListTile {
                id: row
                required property int index
                required property string name
                required property string detail
                objectName: index === 0 ? "first_game_tile" : "downloadedGame_" + index
                x: 8
                width: list.width - 16
                icon: "sports_esports"
                title: row.name
                subtitle: row.detail
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                tapAction: () => { if (!games.busy) screen.confirmRemove(row.index) }
                trailing: deleteMark
            }

            footer: Item {
                width: list.width
                height: list.count > 0 ? removeAll.height + 40 : 0
                FocusableButton {
                    id: removeAll
                    objectName: "removeAllDownloadedGames"
                    visible: list.count > 0
                    x: 16
                    y: 16
                    width: removeAllRow.implicitWidth + 32
                    height: 44
                    semanticLabel: L10n.tr.removeAllDownloadedGames
                    Accessible.role: Accessible.Button
                    pressAction: games.busy ? null : () => screen.confirmRemoveAll()
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius(8)
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.withOpacity(FocusTheme.onSurface, 0.4)
                        Row {
                            id: removeAllRow
                            anchors.centerIn: parent
                            spacing: 8
                            SfSymbol { icon: "delete_sweep"; size: 20; color: FocusTheme.onSurface }
                            Text {
                                textFormat: Text.PlainText
                                text: L10n.tr.removeAllDownloadedGames
                                color: FocusTheme.onSurface
                                font.pixelSize: 15
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: deleteMark
        SfSymbol {
            icon: "delete"
            size: 20
            color: parent && parent.tint !== undefined ? parent.tint : FocusTheme.onSurface
        }
    }
}
