import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The requests of a request-service title that wait for approval, each with
// its requester and Approve and Decline. While one runs every button is
// inactive; once none is left pending the sheet closes itself.
StyledPlayerDialog {
    id: dialog
    objectName: "seerrManageRequestsSheet"
    readonly property alias model: manageModel
    title: L10n.tr.manageRequests
    maxWidth: 440
    bodyHeight: body.implicitHeight

    SeerrManageRequestsModel {
        id: manageModel
        onCloseRequested: if (dialog.opened) dialog.closeWith(true)
    }
    onClosed: manageModel.dismiss()

    function openFor(viewModel) {
        manageModel.setUp(viewModel)
        if (manageModel.requests.length === 0)
            return
        open()
    }
    onOpened: focusFirst()
    function focusFirst() {
        const row = rows.itemAt(0)
        if (row)
            row.approveButton.forceActiveFocus()
    }
    // A row went away under the focus: the first row takes it.
    Connections {
        target: manageModel
        function onChanged() {
            if (dialog.opened)
                Qt.callLater(() => { if (dialog.opened && !body.activeFocusInside()) dialog.focusFirst() })
        }
    }

    Column {
        id: body
        objectName: "seerrManageRequestsBody"
        x: 20
        width: (parent ? parent.width : 0) - 40
        bottomPadding: 16
        function activeFocusInside() {
            const item = dialog.Window.activeFocusItem
            for (let p = item; p; p = p.parent)
                if (p === body)
                    return true
            return false
        }

        Repeater {
            id: rows
            model: manageModel.requests
            delegate: Column {
                required property var modelData
                readonly property alias approveButton: approve
                width: body.width
                Item { width: 1; height: 12 }
                Text {
                    width: parent.width
                    text: modelData.requestedBy
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    color: "white"
                }
                Item { width: 1; height: 8 }
                Row {
                    width: parent.width
                    spacing: 12
                    SeerrDialogButton {
                        id: approve
                        objectName: "seerrApprove_" + modelData.id
                        width: (parent.width - 12) / 2
                        isPrimary: true
                        color: "#FF388E3C"
                        icon: "check_circle_outline"
                        label: L10n.tr.approve
                        active: !manageModel.busy
                        onClicked: manageModel.approve(modelData.id)
                    }
                    SeerrDialogButton {
                        objectName: "seerrDecline_" + modelData.id
                        width: (parent.width - 12) / 2
                        icon: "highlight_off"
                        textColor: "#FFE57373"
                        label: L10n.tr.declineAction
                        active: !manageModel.busy
                        onClicked: manageModel.decline(modelData.id)
                    }
                }
            }
        }
    }
}
