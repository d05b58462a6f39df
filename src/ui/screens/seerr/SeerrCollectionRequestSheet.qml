import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The request sheet of a movie collection: Select All, one row a film (the
// ones that cannot be requested dimmed with their status), the 4K switch,
// the movie quota, then Cancel and "Request N movies". The choice stays
// within the quota; the sheet closes when the run ends and the page tells
// how it went. Its state lives for one opening.
StyledPlayerDialog {
    id: dialog
    objectName: "seerrCollectionSheet"
    property SeerrCollectionScreenModel collection
    readonly property var sheetModel: loader.item ? loader.item.sheetModel : null
    title: L10n.tr.requestCollection
    maxWidth: 440
    bodyHeight: loader.item ? loader.item.implicitHeight : 0

    onOpened: Qt.callLater(() => { if (loader.item) loader.item.focusFirst() })

    Loader {
        id: loader
        active: dialog.visible
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        sourceComponent: Flickable {
            id: scroller
            readonly property alias sheetModel: sheet
            implicitHeight: body.implicitHeight
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            function focusFirst() { selectAllRow.forceActiveFocus() }

            SeerrCollectionSheetModel {
                id: sheet
                collection: dialog.collection
                onCloseWanted: dialog.closeWith(true)
            }

            Column {
                id: body
                x: 24
                width: scroller.width - 48
                topPadding: 8
                bottomPadding: 20
                spacing: 0

                SeerrToggleRow {
                    id: selectAllRow
                    objectName: "seerrCollectionSelectAll"
                    width: parent.width
                    checkbox: true
                    label: L10n.tr.selectAll + " (" + sheet.requestableCount + ")"
                    value: sheet.allSelected
                    onToggled: value => sheet.setAllSelected(value)
                    KeyNavigation.down: parts.count > 0 ? parts : (qualitySwitch.visible ? qualitySwitch : submitButton)
                }
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity("white", 0.12) }
                ListView {
                    id: parts
                    objectName: "seerrCollectionSheetParts"
                    width: parent.width
                    height: Math.min(contentHeight, 280)
                    clip: true
                    keyNavigationEnabled: true
                    model: sheet.tiles
                    KeyNavigation.up: selectAllRow
                    KeyNavigation.down: qualitySwitch.visible ? qualitySwitch : advancedPanel.visible ? advancedPanel.header : submitButton
                    delegate: SeerrToggleRow {
                        required property var modelData
                        required property int index
                        objectName: "seerrCollectionSheetPart_" + modelData.id
                        width: parts.width
                        checkbox: true
                        label: modelData.label
                        value: modelData.selected
                        interactive: modelData.requestable && !sheet.submitting
                        trailing: modelData.status
                        focus: ListView.isCurrentItem
                        onToggled: sheet.toggle(modelData.id)
                    }
                }
                SeerrToggleRow {
                    id: qualitySwitch
                    objectName: "seerrCollection4k"
                    visible: sheet.show4kToggle
                    width: parent.width
                    label: L10n.tr.uhd4k
                    value: sheet.is4k
                    interactive: !sheet.submitting
                    onToggled: value => sheet.setIs4k(value)
                    KeyNavigation.up: parts.count > 0 ? parts : selectAllRow
                    KeyNavigation.down: advancedPanel.visible ? advancedPanel.header : submitButton
                }
                Rectangle {
                    visible: advancedPanel.visible
                    width: parent.width
                    height: 1
                    color: Theme.withOpacity("white", 0.12)
                }
                SeerrAdvancedOptions {
                    id: advancedPanel
                    objectName: "seerrCollectionAdvanced"
                    visible: sheet.showsAdvanced
                    width: parent.width
                    model: sheet
                    live: dialog.opened
                    nextItem: submitButton
                }
                Item { width: 1; height: 12; visible: quota.visible }
                SeerrQuotaRow {
                    id: quota
                    objectName: "seerrCollectionQuota"
                    visible: sheet.quotaText.length > 0
                    width: parent.width
                    text: sheet.quotaText
                    blocked: sheet.overQuota
                }
                Item { width: 1; height: 20 }
                Row {
                    width: parent.width
                    spacing: 12
                    SeerrDialogButton {
                        id: cancelButton
                        objectName: "seerrCollectionCancel"
                        width: (parent.width - 12) / 2
                        label: L10n.tr.cancel
                        active: !sheet.submitting
                        onClicked: dialog.closeWith(undefined)
                        KeyNavigation.right: submitButton
                        KeyNavigation.up: advancedPanel.visible ? advancedPanel.header : qualitySwitch.visible ? qualitySwitch : parts
                    }
                    SeerrDialogButton {
                        id: submitButton
                        objectName: "seerrCollectionSubmit"
                        width: (parent.width - 12) / 2
                        isPrimary: true
                        color: "#FF6366F1"
                        label: sheet.submitLabel
                        isLoading: sheet.progressLabel.length > 0
                        loadingLabel: sheet.progressLabel
                        active: sheet.canSubmit
                        onClicked: sheet.submit()
                        KeyNavigation.left: cancelButton
                        KeyNavigation.up: advancedPanel.visible ? advancedPanel.header : qualitySwitch.visible ? qualitySwitch : parts
                    }
                }
            }
        }
    }
}
