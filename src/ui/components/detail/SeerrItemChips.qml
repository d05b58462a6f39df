import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The request service's genres and tags of a title: one chip that opens the
// list of them all. Up and Down leave for the sections around it; back or
// select closes the list again.
FocusScope {
    id: root
    property var tags: []          // texts
    property var focusUp: null     // functions returning nothing
    property var focusDown: null
    readonly property bool open: dialog.visible

    implicitHeight: chip.height
    implicitWidth: chip.width

    function enterFirst() { chip.forceActiveFocus() }
    function close() {
        dialog.visible = false
        chip.forceActiveFocus()
    }

    Rectangle {
        id: chip
        objectName: "seerrTagsChip"
        readonly property bool lit: activeFocus || hover.hovered
        width: Math.min(root.width, chipRow.implicitWidth + 28)
        height: chipRow.implicitHeight + 16
        radius: 18
        focus: true
        activeFocusOnTab: true
        color: lit ? Theme.withOpacity(FocusTheme.focusBorderColor, 0.15) : Theme.withOpacity("white", 0.06)
        border.width: 1.5
        border.color: lit ? FocusTheme.focusBorderColor : Theme.withOpacity("white", 0.12)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 8
            AdaptiveIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "category"
                size: 16
                color: Theme.withOpacity("white", 0.8)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.tr.genresAndTags + "  ·  " + root.tags.length
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: chip.lit ? "white" : Theme.withOpacity("white", 0.85)
            }
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: { dialog.visible = true; dialog.forceActiveFocus() } }
        Keys.onPressed: (event) => {
            if (DpadKeys.isActivateKey(event)) {
                dialog.visible = true
                dialog.forceActiveFocus()
            } else if (DpadKeys.isUpKey(event.key)) {
                if (typeof root.focusUp === "function") root.focusUp()
            } else if (DpadKeys.isDownKey(event.key)) {
                if (typeof root.focusDown === "function") root.focusDown()
            } else {
                return
            }
            event.accepted = true
        }
    }

    // The list of every genre and tag, over the page.
    Rectangle {
        id: dialog
        objectName: "seerrTagsDialog"
        parent: root.Window.contentItem
        anchors.fill: parent
        visible: false
        z: 1000
        color: "#b0000000"
        TapHandler { onTapped: root.close() }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            height: dialogColumn.implicitHeight + 48
            radius: 16
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.withOpacity("white", 0.1)
            Column {
                id: dialogColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    width: parent.width
                    text: L10n.tr.genresAndTags
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.bold: true
                    color: "white"
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.tags
                        delegate: Rectangle {
                            required property string modelData
                            width: tagText.implicitWidth + 20
                            height: tagText.implicitHeight + 10
                            radius: 8
                            color: Theme.withOpacity("white", 0.06)
                            border.width: 1
                            border.color: Theme.withOpacity("white", 0.12)
                            Text {
                                id: tagText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: Theme.withOpacity("white", 0.85)
                            }
                        }
                    }
                }
            }
        }
        Keys.onPressed: (event) => {
            if (DpadKeys.isActivateKey(event)) {
                root.close()
                event.accepted = true
            } else if (DpadKeys.isDirectional(event.key)) {
                event.accepted = true
            }
        }
        BackInterceptor {
            stage: BackInterceptor.Inline
            enabled: dialog.visible
            onBackRequested: event => { root.close(); event.accepted = true }
        }
    }
}
