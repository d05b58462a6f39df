import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Playback Information": the sections of the playing stream as label and
// value rows, then the statistics page toggle and (desktop) the shortcuts.
StyledPlayerDialog {
    id: dialog
    objectName: "streamInfoDialog"
    property var panels
    signal shortcutsRequested()
    maxWidth: 560
    bodyHeight: list.contentHeight

    ListView {
        id: list
        objectName: "streamInfoList"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        model: dialog.panels ? dialog.panels.streamInfo : null
        focus: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onUpPressed: list.contentY = Math.max(0, list.contentY - 120)
        Keys.onDownPressed: list.contentY = Math.max(0, Math.min(list.contentHeight - list.height, list.contentY + 120))
        Behavior on contentY { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        delegate: Item {
            width: ListView.view.width
            height: model.heading ? heading.implicitHeight + 18 : Math.max(label.implicitHeight, value.implicitHeight) + 8
            Text {
                id: heading
                visible: model.heading
                x: 20; y: 12
                text: model.label.length > 0 ? model.label : L10n.tr.unknown
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Text {
                id: label
                visible: !model.heading
                x: 20; y: 4
                width: parent.width * 0.4 - 20
                text: model.label
                textFormat: Text.PlainText
                color: "#8AFFFFFF"
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            Text {
                id: value
                visible: !model.heading
                x: parent.width * 0.4; y: 4
                width: parent.width * 0.6 - 20
                horizontalAlignment: Text.AlignRight
                text: model.value.length > 0 ? model.value : L10n.tr.unknown
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                font.weight: model.highlight ? Font.DemiBold : Font.Normal
                wrapMode: Text.Wrap
            }
        }
        footer: Flow {
            width: list.width
            leftPadding: 20; rightPadding: 20; topPadding: 12; bottomPadding: 16
            spacing: 12
            ActionButton {
                objectName: "mpvStatsAction"
                icon: "query_stats"
                text: dialog.panels && dialog.panels.statsShown ? L10n.tr.hideMpvStats : L10n.tr.showMpvStats
                onActivated: {
                    dialog.closeWith(undefined)
                    dialog.panels.toggleStats()
                }
            }
            ActionButton {
                objectName: "shortcutsAction"
                visible: dialog.panels && dialog.panels.shortcutsAction
                icon: "keyboard"
                text: L10n.tr.keyboardShortcutsTitle
                onActivated: {
                    dialog.closeWith(undefined)
                    dialog.shortcutsRequested()
                }
            }
        }
    }

    component ActionButton: FocusScope {
        id: action
        property string icon
        property string text
        signal activated()
        width: row.implicitWidth + 24
        height: 38
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                action.activated()
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: action.activeFocus ? "#33FFFFFF" : "transparent"
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            SfSymbol { icon: action.icon; size: 18; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: action.text
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
            }
        }
        MouseArea { anchors.fill: parent; onClicked: action.activated() }
    }
}
