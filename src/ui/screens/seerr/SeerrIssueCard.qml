import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One issue of the requests hub as a row: its title, kind and scope, state,
// replies, date and reporter, and Resolve or Reopen for users who may. Right
// moves from the card to the button, Left back.
FocusScope {
    id: root
    property real uiScale: 1
    property color focusColor: "white"
    property string title
    property string kindLine
    property string posterUrl
    property string statusLabel
    property int statusTone: 0
    property int replies: 0
    property string reporter
    property string date
    property bool open: true
    property bool canResolve: false
    property bool busy: false
    signal tapped()
    signal toggleRequested()
    readonly property bool highlighted: surface.activeFocus || hover.hovered
    readonly property color statusColor: statusTone === SeerrStatusTone.Available ? Theme.semantic.statusAvailable
                                                                                  : Theme.semantic.statusPending

    Keys.onPressed: event => {
        if (!toggle.visible)
            return
        if (event.key === Qt.Key_Right && surface.activeFocus) { toggle.forceActiveFocus(); event.accepted = true }
        else if (event.key === Qt.Key_Right && toggle.activeFocus) { event.accepted = true }
        else if (event.key === Qt.Key_Left && toggle.activeFocus) { surface.forceActiveFocus(); event.accepted = true }
    }
    HoverHandler { id: hover }

    Item {
        id: surface
        objectName: "seerrIssueCard_" + root.title
        anchors.fill: parent
        anchors.bottomMargin: 12 * root.uiScale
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
        Rectangle {
            id: poster
            width: 110 * root.uiScale
            height: parent.height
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
                icon: "report_problem"
                size: 40 * root.uiScale
                color: Theme.withOpacity(Theme.colors.onSurface, 0.24)
            }
        }
        Column {
            x: poster.width + 12 * root.uiScale
            y: 12 * root.uiScale
            width: parent.width - x - 12 * root.uiScale
            height: parent.height - 24 * root.uiScale
            spacing: 4 * root.uiScale
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.onSurface
                font.pixelSize: 15 * root.uiScale
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.kindLine
                elide: Text.ElideRight
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                font.pixelSize: 11 * root.uiScale
            }
            Item { width: 1; height: Math.max(0, parent.height - 15 * root.uiScale * 2 - 11 * root.uiScale - 80 * root.uiScale) }
            Row {
                width: parent.width
                spacing: 8
                Rectangle {
                    width: pill.implicitWidth + 12
                    height: pill.implicitHeight + 6
                    radius: 4
                    color: Theme.withOpacity(root.statusColor, 0.8)
                    border.width: 1
                    border.color: root.statusColor
                    Text {
                        id: pill
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: root.statusLabel
                        color: Qt.tint(root.statusColor, Qt.rgba(1, 1, 1, 0.82))
                        font.pixelSize: 11 * root.uiScale
                        font.weight: Font.DemiBold
                    }
                }
                Text {
                    visible: root.replies > 0
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: L10n.tr.format("commentsCount", [root.replies])
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
                    font.pixelSize: 11 * root.uiScale
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.date
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
                    font.pixelSize: 11 * root.uiScale
                }
            }
            Row {
                width: parent.width
                spacing: 8
                Text {
                    width: parent.width - (toggle.visible || spinner.visible ? toggle.width + 8 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: L10n.tr.format("reportedByName", [root.reporter])
                    elide: Text.ElideRight
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                    font.pixelSize: 12 * root.uiScale
                }
                BusyIndicatorRing { id: spinner; visible: root.busy; width: 18; height: 18 }
                SeerrCardActionButton {
                    id: toggle
                    objectName: "seerrIssueToggle"
                    visible: !root.busy && root.canResolve
                    label: root.open ? L10n.tr.resolveAction : L10n.tr.reopenAction
                    icon: root.open ? "check_circle_outline" : "refresh"
                    tone: root.open ? Theme.semantic.statusAvailable : Theme.semantic.statusPending
                    uiScale: root.uiScale
                    onPressed: root.toggleRequested()
                }
            }
        }
    }
}
