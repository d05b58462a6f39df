import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// An issue's thread: its state and kind, the comments one bubble each (the
// keys walk through them), a field to add one, and Resolve or Reopen and
// Delete (after a confirmation) for users who may. Everything is read from
// the hub's issues view model as it changes; the hub refreshes its list when
// the dialog closes.
StyledPlayerDialog {
    id: dialog
    objectName: "seerrIssueThread"
    property SeerrRequestsScreenModel hub
    property var issueId: 0
    readonly property var thread: loader.item ? loader.item.thread : null
    title: loader.item ? loader.item.thread.title : L10n.tr.seerrIssuesTitle
    maxWidth: 440
    bodyHeight: loader.item ? loader.item.implicitHeight : 120

    function openFor(id) {
        issueId = id
        open()
    }
    onOpened: Qt.callLater(() => { if (loader.item) loader.item.focusFirst() })

    readonly property color pendingColor: Theme.semantic.statusPending
    readonly property color availableColor: Theme.semantic.statusAvailable
    // Black text on a light fill, white on a dark one.
    function onStatusColor(c) {
        return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) > 0.6 ? Qt.rgba(0, 0, 0, 0.87) : "white"
    }

    Loader {
        id: loader
        active: dialog.visible
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        sourceComponent: Flickable {
            id: scroller
            readonly property alias thread: model
            // The comment with the focus: the thread read again rebuilds the bubbles, and it keeps it.
            property int focusedComment: -1
            implicitHeight: model.present ? body.implicitHeight : 120
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            function focusFirst() {
                if (bubbles.count > 0)
                    bubbles.itemAt(0).forceActiveFocus()
                else if (field.visible)
                    field.forceActiveFocus()
                else if (toggleButton.visible)
                    toggleButton.forceActiveFocus()
            }

            SeerrIssueThreadModel {
                id: model
                hub: dialog.hub
                issueId: dialog.issueId
                onSent: field.text = ""
            }

            BusyIndicatorRing {
                visible: !model.present
                anchors.centerIn: parent
                width: 28
                height: 28
            }

            Column {
                id: body
                visible: model.present
                x: 20
                width: scroller.width - 40
                topPadding: 12
                bottomPadding: 16

                Row {
                    spacing: 8
                    Rectangle {
                        objectName: "seerrThreadStatus"
                        width: statusText.implicitWidth + 16
                        height: 22
                        radius: Theme.radius(11)
                        color: Theme.withOpacity(model.open ? dialog.pendingColor : dialog.availableColor, 0.2)
                        Text {
                            id: statusText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: model.statusLabel
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: model.open ? dialog.pendingColor : dialog.availableColor
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: model.kindLine
                        font.pixelSize: 13
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    }
                }
                Item { width: 1; height: 12 }
                Flickable {
                    id: threadView
                    width: parent.width
                    height: Math.min(bubbleColumn.height, 260)
                    contentHeight: bubbleColumn.height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: bubbleColumn
                        width: threadView.width
                        Repeater {
                            id: bubbles
                            model: model.comments
                            delegate: FocusScope {
                                id: bubble
                                required property var modelData
                                required property int index
                                objectName: "seerrThreadComment_" + index
                                width: bubbleColumn.width
                                height: bubbleBox.height + 8
                                activeFocusOnTab: true
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.author + ": " + modelData.message
                                KeyNavigation.up: index > 0 ? bubbles.itemAt(index - 1) : null
                                KeyNavigation.down: index + 1 < bubbles.count ? bubbles.itemAt(index + 1)
                                                    : field.visible ? field : toggleButton.visible ? toggleButton : deleteButton
                                onActiveFocusChanged: if (activeFocus) {
                                    scroller.focusedComment = index
                                    FocusScroll.ensureVisible(bubble, 0.5, 150)
                                }
                                Component.onCompleted: if (index === scroller.focusedComment)
                                    Qt.callLater(() => { if (!scroller.thread || bubble.visible) bubble.forceActiveFocus() })
                                Rectangle {
                                    id: bubbleBox
                                    width: parent.width
                                    height: bubbleText.implicitHeight + 20
                                    radius: Theme.radius(8)
                                    color: Theme.withOpacity(Theme.colors.onSurface, bubble.activeFocus ? 0.12 : 0.06)
                                    border.width: bubble.activeFocus ? Math.max(1, Theme.borders.chipBorder.width) : 0
                                    border.color: FocusTheme.focusBorderColor
                                    Column {
                                        id: bubbleText
                                        x: 10
                                        y: 10
                                        width: parent.width - 20
                                        spacing: 4
                                        Text {
                                            width: parent.width
                                            textFormat: Text.PlainText
                                            text: bubble.modelData.author
                                            elide: Text.ElideRight
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                            color: Theme.colors.onSurface
                                        }
                                        Text {
                                            width: parent.width
                                            textFormat: Text.PlainText
                                            text: bubble.modelData.message
                                            wrapMode: Text.Wrap
                                            font.pixelSize: 13
                                            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: field.visible ? 4 : 0 }
                Row {
                    visible: model.canResolve
                    width: parent.width
                    spacing: 8
                    SettingsTextField {
                        id: field
                        onActiveFocusChanged: if (activeFocus) scroller.focusedComment = -1
                        objectName: "seerrThreadComment"
                        width: parent.width - sendButton.width - 8
                        hintText: L10n.tr.addComment
                        onSubmitted: model.send(field.text)
                        KeyNavigation.right: sendButton
                        KeyNavigation.down: toggleButton
                    }
                    FocusableWrapper {
                        id: sendButton
                        onActiveFocusChanged: if (activeFocus) scroller.focusedComment = -1
                        objectName: "seerrThreadSend"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        borderRadius: 20
                        semanticLabel: L10n.tr.addComment
                        Accessible.role: Accessible.Button
                        tapAction: () => model.send(field.text)
                        KeyNavigation.left: field
                        KeyNavigation.down: toggleButton
                        SfSymbol {
                            visible: !model.sending
                            anchors.centerIn: parent
                            icon: "send"
                            size: 22
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        }
                        BusyIndicatorRing {
                            visible: model.sending
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                        }
                    }
                }
                Item { width: 1; height: 16 }
                Row {
                    width: parent.width
                    spacing: 8
                    readonly property int shown: (toggleButton.visible ? 1 : 0) + (deleteButton.visible ? 1 : 0)
                    SeerrDialogButton {
                        id: toggleButton
                        onActiveFocusChanged: if (activeFocus) scroller.focusedComment = -1
                        objectName: "seerrThreadToggle"
                        visible: model.canResolve
                        width: (parent.width - (parent.shown - 1) * 8) / Math.max(1, parent.shown)
                        isPrimary: true
                        color: model.open ? dialog.availableColor : dialog.pendingColor
                        textColor: dialog.onStatusColor(color)
                        icon: model.open ? "check" : "refresh"
                        label: model.open ? L10n.tr.resolveAction : L10n.tr.reopenAction
                        active: !model.busy
                        onClicked: model.toggleStatus()
                        KeyNavigation.right: deleteButton
                    }
                    SeerrDialogButton {
                        id: deleteButton
                        onActiveFocusChanged: if (activeFocus) scroller.focusedComment = -1
                        objectName: "seerrThreadDelete"
                        visible: model.canDelete
                        width: (parent.width - (parent.shown - 1) * 8) / Math.max(1, parent.shown)
                        label: L10n.tr["delete"]
                        textColor: Theme.semantic.statusError
                        active: !model.busy
                        onClicked: confirm.open()
                        KeyNavigation.left: toggleButton
                    }
                }
            }
        }
    }

    // "Delete this issue?": Delete starts the deletion and closes both dialogs.
    FocusRestoringDialog {
        id: confirm
        Rectangle {
            objectName: "seerrDeleteIssueConfirm"
            width: 320
            height: confirmColumn.height + 40
            radius: Theme.radius(16)
            color: Theme.colors.surface
            Column {
                id: confirmColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    text: L10n.tr["delete"]
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: L10n.tr.deleteIssueConfirm
                    wrapMode: Text.Wrap
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    SeerrDialogButton {
                        objectName: "seerrDeleteIssueCancel"
                        width: 110
                        label: L10n.tr.cancel
                        onClicked: confirm.close()
                        KeyNavigation.right: confirmDelete
                    }
                    SeerrDialogButton {
                        id: confirmDelete
                        objectName: "seerrDeleteIssueConfirmButton"
                        width: 110
                        focus: true
                        label: L10n.tr["delete"]
                        textColor: Theme.semantic.statusError
                        onClicked: {
                            // The deletion runs on in the hub's view model.
                            if (dialog.thread)
                                dialog.thread.deleteIssue()
                            confirm.close()
                            dialog.close()
                        }
                    }
                }
            }
        }
    }
}
