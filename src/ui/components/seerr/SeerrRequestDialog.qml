import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The request dialog of a request-service title: the note on a running
// series, the 4K switch, the seasons, the advanced options, the quota, then
// Cancel and Submit Request. Submit sends the request through the title's
// view model and closes at once; the title's page reports how it went.
StyledPlayerDialog {
    id: dialog
    objectName: "seerrRequestDialog"
    readonly property alias model: requestModel
    title: requestModel.title
    maxWidth: 440
    bodyHeight: body.implicitHeight

    SeerrRequestDialogModel { id: requestModel }

    function openFor(viewModel, is4k, qualityToggle, isContinuing, season) {
        requestModel.setUp(viewModel, is4k, qualityToggle, isContinuing, season)
        advancedPanel.expanded = false
        open()
    }
    // Once shown (the focus it restores later is taken by then).
    onOpened: focusFirst()
    function focusFirst() {
        if (qualitySwitch.visible)
            qualitySwitch.forceActiveFocus()
        else if (allSeasonsRow.visible)
            allSeasonsRow.forceActiveFocus()
        else
            submitButton.forceActiveFocus()
    }
    function focusFirstChip() {
        for (let i = 0; i < chips.count; ++i) {
            const chip = chips.itemAt(i)
            if (chip && chip.enabledChip) {
                chip.forceActiveFocus()
                return
            }
        }
        submitButton.forceActiveFocus()
    }
    // The next chip that can be chosen from `start` in `step`; none: focus stays.
    function focusChipFrom(start, step) {
        for (let i = start; i >= 0 && i < chips.count; i += step) {
            const chip = chips.itemAt(i)
            if (chip && chip.enabledChip) {
                chip.forceActiveFocus()
                return
            }
        }
    }
    function submit() {
        if (requestModel.submit())
            dialog.closeWith(true)
    }

    Flickable {
        id: scroller
        objectName: "seerrRequestDialogBody"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            x: 20
            width: scroller.width - 40
            topPadding: 16
            bottomPadding: 16
            spacing: 12

            Rectangle {
                objectName: "seerrContinuingNote"
                visible: requestModel.showsContinuingNote
                width: parent.width
                height: noteRow.implicitHeight + 20
                radius: Theme.radius(8)
                color: Theme.withOpacity(Theme.semantic.statusAvailable, 0.15)
                border.width: 1
                border.color: Theme.withOpacity(Theme.semantic.statusAvailable, 0.4)
                Row {
                    id: noteRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    spacing: 8
                    AdaptiveIcon { icon: "repeat"; size: 18; color: Theme.semantic.statusAvailable }
                    Text {
                        width: parent.width - 26
                        text: L10n.tr.seerrSeriesContinuing
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: "white"
                    }
                }
            }

            SeerrToggleRow {
                id: qualitySwitch
                objectName: "seerrRequest4kSwitch"
                visible: requestModel.hasQualityToggle
                width: parent.width
                label: L10n.tr.uhd4k
                value: requestModel.is4k
                onToggled: value => requestModel.setIs4k(value)
                // Down stays in the dialog: the seasons, else the buttons.
                downAction: () => (allSeasonsRow.visible ? allSeasonsRow
                                   : advancedPanel.visible ? advancedPanel.header : submitButton).forceActiveFocus()
            }

            Rectangle { visible: requestModel.isTv; width: parent.width; height: 1; color: Theme.withOpacity("white", 0.12) }

            SeerrToggleRow {
                id: allSeasonsRow
                objectName: "seerrRequestAllSeasons"
                visible: requestModel.isTv
                width: parent.width
                checkbox: true
                label: L10n.tr.allSeasons
                value: requestModel.allSeasons
                onToggled: value => requestModel.setAllSeasons(value)
                // Down enters the season chips at their first one.
                downAction: requestModel.showsSeasonChips ? () => dialog.focusFirstChip() : null
            }

            Flow {
                objectName: "seerrRequestSeasons"
                visible: requestModel.showsSeasonChips
                x: 8
                width: parent.width - 8
                spacing: 8
                Repeater {
                    id: chips
                    model: requestModel.seasonChips
                    delegate: SeerrChoiceChip {
                        required property int number
                        required label
                        required selected
                        required available
                        required choosable
                        required property int index
                        objectName: "seerrSeasonChip_" + number
                        // Left and Right stay among the chips.
                        leftAction: () => dialog.focusChipFrom(index - 1, -1)
                        rightAction: () => dialog.focusChipFrom(index + 1, 1)
                        onToggled: requestModel.toggleSeason(number)
                    }
                }
            }

            SeerrAdvancedOptions {
                id: advancedPanel
                objectName: "seerrRequestAdvanced"
                visible: requestModel.showsAdvanced
                width: parent.width
                model: requestModel
                live: dialog.opened
            }

            SeerrQuotaRow {
                objectName: "seerrRequestQuota"
                visible: requestModel.quotaText.length > 0
                width: parent.width
                text: requestModel.quotaText
                blocked: requestModel.quotaBlocked
            }

            Item { width: 1; height: 8 }

            Row {
                width: parent.width
                spacing: 12
                SeerrDialogButton {
                    objectName: "seerrRequestCancel"
                    width: (parent.width - 12) / 2
                    label: L10n.tr.cancel
                    active: !requestModel.submitting
                    onClicked: dialog.closeWith(undefined)
                }
                SeerrDialogButton {
                    id: submitButton
                    objectName: "seerrRequestSubmit"
                    width: (parent.width - 12) / 2
                    isPrimary: true
                    color: "#FF6366F1"
                    label: L10n.tr.submitRequest
                    isLoading: requestModel.submitting
                    active: requestModel.canSubmit
                    onClicked: dialog.submit()
                }
            }
        }
    }
}
