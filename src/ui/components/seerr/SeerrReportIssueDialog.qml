import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The report-issue dialog of a request-service title: the kind of problem,
// for a series the season and episode, the message, then Cancel and Submit
// Report. It closes once the service took the report and stays open with its
// choices when it refused; the title's page tells how it went.
StyledPlayerDialog {
    id: dialog
    objectName: "seerrReportIssueDialog"
    readonly property alias model: issueModel
    title: L10n.tr.reportIssue
    maxWidth: 440
    bodyHeight: body.implicitHeight

    SeerrReportIssueDialogModel {
        id: issueModel
        onCloseRequested: dialog.closeWith(true)
    }
    onClosed: issueModel.dismiss()

    function openFor(viewModel, season, episode) {
        issueModel.setUp(viewModel, season, episode)
        open()
    }
    onOpened: if (kinds.itemAt(0)) kinds.itemAt(0).forceActiveFocus()

    // The season and episode pickers; the answer is dropped once the dialog
    // has closed.
    TrackSelectorDialog {
        id: picker
        objectName: "seerrReportIssuePicker"
        property string name
        onFinished: result => {
            if (result === undefined || !dialog.opened)
                return
            if (name === "season")
                issueModel.chooseSeason(result)
            else
                issueModel.chooseEpisode(result)
        }
    }
    function pick(name) {
        picker.name = name
        picker.title = name === "season" ? L10n.tr.season : L10n.tr.episode
        picker.options = name === "season" ? issueModel.seasonOptions() : issueModel.episodeOptions()
        picker.selectedIndex = name === "season" ? issueModel.seasonPosition() : issueModel.episodePosition()
        picker.open()
    }

    Flickable {
        id: scroller
        objectName: "seerrReportIssueBody"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            x: 24
            width: scroller.width - 48
            topPadding: 8
            bottomPadding: 20

            Repeater {
                id: kinds
                model: issueModel.issueTypeLabels
                delegate: FocusableWrapper {
                    required property string modelData
                    required property int index
                    readonly property bool chosen: issueModel.issueType === index + 1
                    objectName: "seerrIssueKind_" + (index + 1)
                    width: body.width
                    implicitHeight: 44
                    borderRadius: 8
                    fillOnFocus: true
                    semanticLabel: modelData
                    Accessible.role: Accessible.RadioButton
                    Accessible.checkable: true
                    Accessible.checked: chosen
                    tapAction: () => issueModel.issueType = index + 1
                    Row {
                        x: 8
                        height: parent.height
                        spacing: 12
                        AdaptiveIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: chosen ? "radio_button_checked" : "radio_button_unchecked"
                            size: 20
                            color: chosen ? Theme.colors.accent : Theme.withOpacity("white", 0.38)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            color: "white"
                        }
                    }
                }
            }

            Column {
                width: parent.width
                visible: issueModel.showsSeasonRow
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity("white", 0.12) }
                Item { width: 1; height: 4 }
                SeerrSelectorRow {
                    objectName: "seerrIssueSeason"
                    width: parent.width
                    label: L10n.tr.season
                    value: issueModel.seasonText
                    onTapped: dialog.pick("season")
                }
                Item { width: 1; height: 12; visible: issueModel.showsEpisodeRow }
                SeerrSelectorRow {
                    objectName: "seerrIssueEpisode"
                    visible: issueModel.showsEpisodeRow
                    width: parent.width
                    label: L10n.tr.episode
                    value: issueModel.episodeText
                    onTapped: dialog.pick("episode")
                }
            }

            Item { width: 1; height: 16 }
            Text {
                text: L10n.tr.whatsWrong
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.withOpacity("white", 0.7)
            }
            Item { width: 1; height: 8 }
            SeerrTextField {
                id: messageField
                objectName: "seerrIssueMessage"
                width: parent.width
                hint: L10n.tr.whatsWrong
                maxLines: Theme.isTV ? 1 : 3
                text: issueModel.message
                onEdited: text => issueModel.message = text
            }
            Item { width: 1; height: 20 }
            Row {
                width: parent.width
                spacing: 12
                SeerrDialogButton {
                    objectName: "seerrIssueCancel"
                    width: (parent.width - 12) / 2
                    label: L10n.tr.cancel
                    active: !issueModel.submitting
                    onClicked: dialog.closeWith(undefined)
                }
                SeerrDialogButton {
                    objectName: "seerrIssueSubmit"
                    width: (parent.width - 12) / 2
                    isPrimary: true
                    label: L10n.tr.submitReport
                    isLoading: issueModel.submitting
                    active: issueModel.canSubmit
                    onClicked: issueModel.submit()
                }
            }
        }
    }
}
