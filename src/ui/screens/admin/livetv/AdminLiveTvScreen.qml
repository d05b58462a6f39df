import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/live-tv": the server's tuner hosts, guide providers with the guide
// refresh, recording settings, and tuner discovery with the channel
// mappings, each in a card; Up and Down walk the page's controls. Dialogs
// stay open as typed until the server takes what they send; removing a
// tuner or provider asks first.
FocusScope {
    id: screen
    objectName: "adminLiveTvScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AdminLiveTvScreenModel {
        id: pageModel
        onConfirmationRequested: confirmDialog.open()
    }
    readonly property AdminLiveTvScreenModel liveTvModel: pageModel

    function move(forward) {
        const from = screen.Window.activeFocusItem
        if (!from || !content.inside(from))
            return false
        // The next row's control: a card's other buttons are Left and Right.
        const next = cards.FocusTraversal.rowStep(from, forward)
        if (!next || !content.inside(next))
            return false
        next.forceActiveFocus()
        return true
    }

    BusyIndicator {
        objectName: "adminLiveTvLoading"
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminLiveTvFailed"
        visible: !pageModel.loading && pageModel.errorText !== ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminLiveTvLoadFailed
            color: FocusTheme.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            objectName: "adminLiveTvRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: parent.visible
            text: L10n.tr.retry
            onPressed: pageModel.reload()
        }
    }

    Flickable {
        id: content
        objectName: "adminLiveTvContent"
        anchors.fill: parent
        visible: !pageModel.loading && pageModel.errorText === ""
        onVisibleChanged: if (visible && screen.activeFocus) addTuner.forceActiveFocus()
        contentHeight: cards.implicitHeight + 36
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onPressed: event => {
            if (DpadKeys.isDownKey(event.key) || DpadKeys.isUpKey(event.key))
                event.accepted = screen.move(DpadKeys.isDownKey(event.key))
        }
        function inside(item) {
            for (let p = item; p; p = p.parent) {
                if (p === cards)
                    return true
            }
            return false
        }
        function reveal(item) {
            if (!item || !inside(item))
                return
            const p = item.mapToItem(cards, 0, 0)
            if (p.y - 12 < contentY)
                contentY = Math.max(0, p.y - 60)
            else if (p.y + item.height + 12 > contentY + height)
                contentY = Math.min(Math.max(0, contentHeight - height), p.y + item.height - height + 60)
        }
        Connections {
            target: screen.Window.window
            function onActiveFocusItemChanged() { content.reveal(screen.Window.activeFocusItem) }
        }

        Column {
            id: cards
            x: 16; y: 12
            width: content.width - 32
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(header.implicitHeight, refresh.height)
                AdminScreenHeader {
                    id: header
                    anchors { left: parent.left; right: refresh.left; verticalCenter: parent.verticalCenter }
                    title: L10n.tr.adminLiveTvTitle
                    icon: "live_tv"
                }
                AdminPanelButton {
                    id: refresh
                    objectName: "adminLiveTvRefresh"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    icon: "refresh"
                    accessibleName: L10n.tr.refresh
                    onPressed: pageModel.reload()
                }
            }

            AdminLiveTvSectionCard {
                width: parent.width
                title: L10n.tr.adminTunerDevices
                actions: AdminPanelButton {
                    id: addTuner
                    objectName: "adminLiveTvAddTuner"
                    focus: true
                    icon: "add"
                    text: L10n.tr.adminAddTuner
                    onPressed: pageModel.openTuner(-1)
                }
                Text {
                    visible: tunerList.count === 0
                    textFormat: Text.PlainText
                    text: L10n.tr.adminNoTunerHosts
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                    font.pixelSize: 14
                }
                Repeater {
                    id: tunerList
                    model: pageModel.tuners
                    delegate: AdminLiveTvEntryRow {
                        width: cards.width - 24
                        namePrefix: "adminLiveTvTuner"
                        canEdit: true
                        canReset: true
                        canDelete: true
                        onEditRequested: pageModel.openTuner(index)
                        onResetRequested: pageModel.resetTuner(index)
                        onDeleteRequested: pageModel.requestRemoveTuner(index)
                    }
                }
            }

            AdminLiveTvSectionCard {
                width: parent.width
                title: L10n.tr.adminGuideProviders
                actions: AdminPanelButton {
                    objectName: "adminLiveTvAddProvider"
                    icon: "add"
                    text: L10n.tr.adminAddGuideProvider
                    onPressed: pageModel.openProvider(-1)
                }
                Row {
                    spacing: 8
                    AdminPanelButton {
                        objectName: "adminLiveTvRefreshGuide"
                        icon: "refresh"
                        text: L10n.tr.adminRefreshGuideData
                        enabled: !pageModel.refreshingGuide
                        onPressed: pageModel.refreshGuide()
                    }
                    BusyIndicator {
                        visible: pageModel.refreshingGuide
                        running: visible
                        width: 32; height: 32
                    }
                }
                Item { width: 1; height: 4 }
                Text {
                    visible: providerList.count === 0
                    textFormat: Text.PlainText
                    text: L10n.tr.adminNoListingProviders
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                    font.pixelSize: 14
                }
                Repeater {
                    id: providerList
                    model: pageModel.providers
                    delegate: AdminLiveTvEntryRow {
                        width: cards.width - 24
                        namePrefix: "adminLiveTvProvider"
                        canEdit: true
                        canDelete: true
                        onEditRequested: pageModel.openProvider(index)
                        onDeleteRequested: pageModel.requestRemoveProvider(index)
                    }
                }
            }

            AdminLiveTvSectionCard {
                width: parent.width
                title: L10n.tr.adminRecordingSettings
                actions: AdminPanelButton {
                    objectName: "adminLiveTvEditRecording"
                    icon: "edit"
                    text: L10n.tr.edit
                    enabled: !pageModel.recording.busy
                    onPressed: pageModel.openRecording()
                }
                Repeater {
                    model: pageModel.summary
                    delegate: Text {
                        required property string modelData
                        width: cards.width - 24
                        textFormat: Text.PlainText
                        text: modelData
                        color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.8)
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            AdminLiveTvSectionCard {
                width: parent.width
                title: L10n.tr.adminTunerDiscovery
                actionsBelowTitle: true
                actions: [
                    AdminPanelButton {
                        objectName: "adminLiveTvDiscover"
                        icon: "radar"
                        text: L10n.tr.adminDiscover
                        enabled: !pageModel.discovering
                        onPressed: pageModel.discover()
                    },
                    AdminPanelButton {
                        objectName: "adminLiveTvChannelMappings"
                        text: L10n.tr.adminChannelMappings
                        onPressed: pageModel.openMapping()
                    }
                ]
                AdminProgressBar {
                    objectName: "adminTunerDiscovering"
                    width: cards.width - 24
                    height: 4
                    visible: pageModel.discovering
                    indeterminate: true
                }
                Text {
                    visible: !pageModel.discovering && discoveredList.count === 0
                    textFormat: Text.PlainText
                    text: L10n.tr.adminNoDiscoveredTuners
                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.7)
                    font.pixelSize: 14
                }
                Repeater {
                    id: discoveredList
                    model: pageModel.discovering ? null : pageModel.discovered
                    delegate: AdminLiveTvEntryRow {
                        width: cards.width - 24
                        namePrefix: "adminLiveTvDiscovered"
                        canAdd: true
                        onAddRequested: pageModel.openDiscovered(index)
                    }
                }
            }
        }
    }

    AdminLiveTvRecordingDialog { objectName: "adminLiveTvRecordingDialog"; pageModel: screen.liveTvModel }
    AdminLiveTvTunerDialog { objectName: "adminLiveTvTunerDialog"; pageModel: screen.liveTvModel }
    AdminLiveTvProviderDialog { objectName: "adminLiveTvProviderDialog"; pageModel: screen.liveTvModel }
    AdminLiveTvMappingDialog { objectName: "adminLiveTvMappingDialog"; pageModel: screen.liveTvModel }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "adminLiveTvConfirm"
        title: L10n.tr.confirm
        message: pageModel.confirmMessage
        confirmLabel: L10n.tr["delete"]
        onConfirmed: pageModel.confirmRemoval()
        onClosed: pageModel.cancelRemoval()
    }
}
