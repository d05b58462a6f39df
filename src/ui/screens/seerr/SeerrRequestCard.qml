import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One request of the requests hub: a poster tile with its caption (TV and
// desktop) or a wide row (phone), its status or download progress, who asked
// and when, and the actions the user may take. Right moves from the card
// into its buttons, Left back.
FocusScope {
    id: root
    property bool tile: true
    property real uiScale: 1
    property color focusColor: "white"
    property string title
    property string mediaType
    property bool is4k: false
    property string posterUrl
    property string statusLabel
    property int statusTone: 0
    property string requester
    property string date
    property int actions: SeerrCardActions.None
    property bool downloading: false
    property real progress: 0
    property bool importing: false
    property real downloadedBytes: 0
    property real totalBytes: 0
    signal tapped()
    signal approveRequested()
    signal declineRequested()
    signal retryRequested()
    readonly property bool highlighted: surface.activeFocus || hover.hovered
    readonly property color statusColor: toneColor(statusTone)
    readonly property var buttons: actions === SeerrCardActions.ApproveDecline ? [approveButton, declineButton]
                                   : actions === SeerrCardActions.Retry ? [retryButton] : []

    function toneColor(tone) {
        switch (tone) {
        case SeerrStatusTone.Available: return Theme.semantic.statusAvailable
        case SeerrStatusTone.Requested: return Theme.semantic.statusRequested
        case SeerrStatusTone.Pending: return Theme.semantic.statusPending
        case SeerrStatusTone.Error: return Theme.semantic.statusError
        }
        return Theme.colors.accent
    }

    // A button that goes away with the focus (approved, declined, retried)
    // hands it back to the card.
    // A button pressed from the keys keeps the focus through the busy state:
    // when its action failed and it shows again, the focus goes back to it.
    property bool buttonHadFocus: false
    property Item focusAfterBusy: null
    onActionsChanged: {
        if (root.actions !== SeerrCardActions.Busy && focusAfterBusy) {
            const button = focusAfterBusy
            focusAfterBusy = null
            if (button.visible) {
                buttonHadFocus = true
                button.forceActiveFocus()
                return
            }
        }
        if (buttonHadFocus && root.buttons.length === 0) {
            buttonHadFocus = false
            surface.forceActiveFocus()
        }
    }

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Right && event.key !== Qt.Key_Left)
            return
        const list = root.buttons
        if (list.length === 0)
            return
        let at = -1
        for (let i = 0; i < list.length; ++i)
            if (list[i].activeFocus)
                at = i
        if (event.key === Qt.Key_Right) {
            if (at < 0 && surface.activeFocus) { list[0].forceActiveFocus(); event.accepted = true }
            else if (at >= 0) { if (at + 1 < list.length) list[at + 1].forceActiveFocus(); event.accepted = true }
        } else if (at > 0) {
            list[at - 1].forceActiveFocus(); event.accepted = true
        } else if (at === 0) {
            surface.forceActiveFocus(); event.accepted = true
        }
    }

    HoverHandler { id: hover }

    Item {
        id: surface
        objectName: "seerrRequestCard_" + root.title
        onActiveFocusChanged: if (activeFocus) root.buttonHadFocus = false
        anchors.fill: parent
        anchors.topMargin: root.tile ? 12 : 0
        anchors.bottomMargin: root.tile ? 12 : 12 * root.uiScale
        focus: true
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: root.title + ", " + root.statusLabel
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                root.tapped()
                event.accepted = true
            }
        }
        TapHandler { onTapped: root.tapped() }
        scale: root.highlighted ? 1.02 : 1.0
        Behavior on scale { NumberAnimation { duration: 120 } }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.withOpacity(Theme.colors.surface, 0.85)
            border.width: root.highlighted ? 2 : 1
            border.color: root.highlighted ? root.focusColor : Theme.withOpacity(Theme.colors.onSurface, 0.12)
        }

        // The poster: on top in a tile, at the left of a row.
        Rectangle {
            id: poster
            x: 0
            y: 0
            width: root.tile ? parent.width : 110 * root.uiScale
            height: root.tile ? width * 1.5 : parent.height
            radius: 8
            color: Theme.colors.surfaceVariant
            clip: true
            Image {
                anchors.fill: parent
                source: root.posterUrl
                visible: root.posterUrl.length > 0 && status === Image.Ready
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            SfSymbol {
                anchors.centerIn: parent
                visible: root.posterUrl.length === 0
                icon: "movie"
                size: 40 * root.uiScale
                color: Theme.withOpacity(Theme.colors.onSurface, 0.24)
            }
            Rectangle {
                x: 8 * root.uiScale
                y: 8 * root.uiScale
                width: typeText.implicitWidth + 10
                height: typeText.implicitHeight + 4
                radius: 4
                color: root.mediaType === "tv" ? "#CC7B1FA2" : "#CC1565C0"
                Text {
                    id: typeText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: (root.mediaType === "tv" ? L10n.tr.series : L10n.tr.movie).toUpperCase() + (root.is4k ? " · 4K" : "")
                    color: "white"
                    font.pixelSize: 10 * root.uiScale
                    font.weight: Font.Bold
                }
            }
            Rectangle {
                visible: root.tile
                anchors.bottom: parent.bottom
                width: parent.width
                height: 5 * root.uiScale
                color: root.statusColor
            }
        }

        Column {
            id: caption
            x: root.tile ? 8 : poster.width + 12 * root.uiScale
            y: root.tile ? poster.height + 8 : 12 * root.uiScale
            width: root.tile ? parent.width - 16 : parent.width - x - 12 * root.uiScale
            spacing: 4 * root.uiScale
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.onSurface
                font.pixelSize: (root.tile ? 14 : 15) * root.uiScale
                font.weight: Font.DemiBold
            }
            Item {
                width: parent.width
                height: 26 * root.uiScale
                // The status pill, or the download's progress while it runs.
                Rectangle {
                    visible: !root.downloading
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: pillText.implicitWidth + 12
                    height: pillText.implicitHeight + 6
                    radius: 4
                    color: Theme.withOpacity(root.statusColor, 0.8)
                    border.width: 1
                    border.color: root.statusColor
                    Text {
                        id: pillText
                        objectName: "seerrRequestStatus"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: root.statusLabel
                        color: Qt.tint(root.statusColor, Qt.rgba(1, 1, 1, 0.82))
                        font.pixelSize: 11 * root.uiScale
                        font.weight: Font.DemiBold
                    }
                }
                SeerrDownloadProgressBar {
                    objectName: "seerrRequestDownload"
                    visible: root.downloading
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    progress: root.progress
                    importing: root.importing
                    downloadedBytes: root.downloadedBytes
                    totalBytes: root.totalBytes
                    // A tile's caption follows the hub's scale; the phone's row keeps the bar's own.
                    sizeFactor: root.tile ? root.uiScale : defaultScale
                }
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.tile ? L10n.tr.requestedByLabel : L10n.tr.format("requestedByName", [root.requester])
                elide: Text.ElideRight
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: 12 * root.uiScale
            }
            Text {
                visible: root.tile
                width: parent.width
                textFormat: Text.PlainText
                text: root.requester
                elide: Text.ElideRight
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: 12 * root.uiScale
            }
            Text {
                visible: root.date.length > 0
                width: parent.width
                textFormat: Text.PlainText
                text: root.date
                color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
                font.pixelSize: 12 * root.uiScale
            }
            Row {
                spacing: 8
                visible: root.actions !== SeerrCardActions.None
                BusyIndicatorRing { visible: root.actions === SeerrCardActions.Busy; width: 18; height: 18 }
                SeerrCardActionButton {
                    id: approveButton
                    onActiveFocusChanged: if (activeFocus) root.buttonHadFocus = true
                    objectName: "seerrApprove"
                    visible: root.actions === SeerrCardActions.ApproveDecline
                    label: L10n.tr.approve
                    icon: "check_circle_outline"
                    tone: Theme.semantic.statusAvailable
                    compact: root.tile
                    uiScale: root.uiScale
                    onPressed: {
                        root.focusAfterBusy = activeFocus ? approveButton : null
                        root.approveRequested()
                    }
                }
                SeerrCardActionButton {
                    id: declineButton
                    onActiveFocusChanged: if (activeFocus) root.buttonHadFocus = true
                    objectName: "seerrDecline"
                    visible: root.actions === SeerrCardActions.ApproveDecline
                    label: L10n.tr.declineAction
                    icon: "highlight_off"
                    tone: Theme.semantic.statusError
                    compact: root.tile
                    uiScale: root.uiScale
                    onPressed: {
                        root.focusAfterBusy = activeFocus ? declineButton : null
                        root.declineRequested()
                    }
                }
                SeerrCardActionButton {
                    id: retryButton
                    onActiveFocusChanged: if (activeFocus) root.buttonHadFocus = true
                    objectName: "seerrRetry"
                    visible: root.actions === SeerrCardActions.Retry
                    label: L10n.tr.retry
                    icon: "refresh"
                    tone: Theme.semantic.statusPending
                    compact: root.tile
                    uiScale: root.uiScale
                    onPressed: {
                        root.focusAfterBusy = activeFocus ? retryButton : null
                        root.retryRequested()
                    }
                }
            }
        }
    }
}
