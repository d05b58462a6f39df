import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One rail of the discovery section: its title over a content area of the
// rail's full height, which holds the posters, the placeholder posters
// while it waits, or nothing; the area fades in as the rail model says.
// Select or a tap opens a title (the request service's page for its own).
FocusScope {
    id: root
    property NouveauDiscoveryModel section: null
    property NouveauDiscoveryRailModel rail: null
    property string railName: ""
    // (up) => bool: Up and Down on the row; true when the key was used.
    property var verticalNavigation: null
    property var leftEdgeAction: null
    readonly property alias row: row
    readonly property bool compact: !!section && section.compact

    implicitHeight: column.implicitHeight

    function open(card) {
        if (card && card.route && card.route.length > 0)
            AppRouter.push(card.route)
    }

    Column {
        id: column
        width: root.width
        spacing: root.compact ? 16 : 20

        Text {
            objectName: root.railName + "Title"
            // At the reading side: right to left at the right.
            x: LayoutMirroring.enabled ? parent.width - width : 0
            text: root.rail ? root.rail.title : ""
            textFormat: Text.PlainText
            font.pixelSize: root.compact ? 22 : (Theme.text.titleLarge.size || 22)
            font.weight: Font.Bold
            lineHeight: root.compact ? 1.1 : 1
            color: Theme.colors.onSurface
        }
        Item {
            id: area
            objectName: root.railName + "Content"
            width: root.width
            height: root.section ? root.section.railHeight : 0
            opacity: 0
            NumberAnimation {
                id: fade
                target: area
                property: "opacity"
                duration: root.rail ? root.rail.fadeMs : 220
                easing.type: Easing.OutCubic
            }
            function move(to, fades) {
                fade.stop()
                if (fades) {
                    area.opacity = 0
                    fade.from = 0
                    fade.to = to
                    fade.start()
                } else {
                    area.opacity = to
                }
            }
            Connections {
                target: root.rail
                function onOpacityMoved(to, fades) { area.move(to, fades) }
            }
            // A rail made after its content was revealed fades it in once.
            Component.onCompleted: if (root.rail && root.rail.opacity > 0) area.move(root.rail.opacity, true)

            // Placeholders: poster blocks, on a phone with a caption bar.
            Row {
                objectName: root.railName + "Skeleton"
                visible: !!root.rail && root.rail.skeleton
                spacing: root.section ? root.section.gap : 40
                Repeater {
                    model: root.rail && root.rail.skeleton && root.section ? root.section.skeletonCount : 0
                    delegate: Column {
                        width: root.section.posterWidth
                        spacing: 9
                        Rectangle {
                            width: parent.width
                            height: root.section.posterHeight
                            radius: 16
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.035)
                            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
                        }
                        Rectangle {
                            visible: root.compact
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: parent.width * 0.72
                            height: 12
                            radius: 6
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.07)
                        }
                    }
                }
            }
            LockedFocusRow {
                id: row
                objectName: root.railName + "Row"
                visible: !!root.rail && root.rail.count > 0
                width: parent.width
                height: parent.height
                focus: true
                items: root.rail ? root.rail.cards : []
                keyRole: "itemId"
                hubKey: root.rail ? root.rail.memoryKey : ""
                itemExtent: root.section ? root.section.posterWidth : 150
                spacing: root.section ? root.section.gap : 40
                Accessible.role: Accessible.List
                Accessible.name: root.rail ? root.rail.title : ""
                selectAction: (index, card) => root.open(card)
                verticalNavigation: (up) => typeof root.verticalNavigation === "function" && root.verticalNavigation(up) === true
                leftEdgeAction: root.leftEdgeAction
                itemDelegate: Column {
                    id: slot
                    property var modelData: null
                    property int index: -1
                    readonly property bool captioned: !!root.section && root.section.captions
                    width: root.section ? root.section.posterWidth : 150
                    spacing: 9
                    NouveauPosterCard {
                        objectName: root.railName + "Card_" + slot.index
                        width: parent.width
                        height: root.section ? root.section.posterHeight : 225
                        compactMobile: root.compact
                        focused: row.rowHasFocus && row.focusedIndex === slot.index
                        imageUrl: slot.modelData ? slot.modelData.imageUrl : ""
                        title: slot.modelData ? slot.modelData.title : ""
                        favorite: slot.modelData ? slot.modelData.favorite : false
                        watched: slot.modelData ? slot.modelData.played : false
                        progress: slot.modelData ? slot.modelData.playedPercentage / 100 : 0
                        placeholderIcon: "movie"
                        badge: slot.modelData && slot.modelData.serverId === "seerr" ? seerrBadge : null
                        onTapped: root.open(slot.modelData)
                    }
                    Text {
                        visible: slot.captioned
                        width: parent.width
                        text: slot.modelData ? slot.modelData.title : ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        lineHeight: 1.22
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.94)
                        TapHandler { onTapped: root.open(slot.modelData) }
                    }
                }
            }
        }

    }

    // The request service's titles carry its name on a small pill.
    Component {
        id: seerrBadge
        Rectangle {
            objectName: "nouveauSeerrBadge"
            width: label.implicitWidth + 14
            height: label.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(0x61 / 255, 0x5F / 255, 1, 0.92)
            border.width: 0.75
            border.color: Qt.rgba(1, 1, 1, 0.14)
            Text {
                id: label
                anchors.centerIn: parent
                text: L10n.tr.seerr
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: L10n.letterSpacingFor(text, 0.1)
                color: "white"
            }
        }
    }
}
