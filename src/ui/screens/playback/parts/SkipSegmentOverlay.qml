import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The skip prompt at the lower right: "Skip Intro" with the time left in the
// segment, and (outside TV) a small dismiss button above it. It follows the
// playback position; what skip and dismiss do is the player's business.
Column {
    id: root
    objectName: "skipSegmentOverlay"
    property var prompts
    property var st
    readonly property string style: prompts ? prompts.countdownStyle : "both"
    readonly property bool showRing: style === "progressBar" || style === "both"
    readonly property bool showTimer: style === "timer" || style === "both"
    readonly property int secondsLeft: prompts ? prompts.skipSeconds : 0
    readonly property bool secondsInRing: showTimer && showRing && secondsLeft < 60
    property alias pill: pill
    spacing: 8

    Rectangle {
        objectName: "skipDismiss"
        visible: root.st && !root.st.isTv
        anchors.right: parent.right
        width: 32; height: 32
        radius: Theme.isPixel ? 0 : 16
        color: Theme.withOpacity(Theme.colors.surface, 0.55)
        SfSymbol { anchors.centerIn: parent; icon: "close"; size: 18; color: Theme.colors.onSurface }
        MouseArea { anchors.fill: parent; onClicked: root.prompts.dismissSkipSegment() }
    }

    FocusScope {
        id: pill
        objectName: "skipSegmentPill"
        property int focusTarget: PlayerFocus.SkipSegment
        width: row.implicitWidth + 36
        height: 56
        Keys.onPressed: event => {
            if (!event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                        || event.key === Qt.Key_Select)) {
                root.prompts.skipSegment()
                event.accepted = true
            }
        }
        AdaptiveGlass {
            anchors.fill: parent
            radius: Theme.isPixel ? 0 : 28
        }
        // The picture beneath may be as light as the label.
        Rectangle {
            anchors.fill: parent
            radius: Theme.isPixel ? 0 : 28
            color: Theme.withOpacity(Theme.colors.surface, 0.55)
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.isPixel ? 0 : 28
            color: "transparent"
            border.width: pill.activeFocus ? 3 : 2
            border.color: Theme.colors.accent
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 9
            SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "skip_next"; size: 22; color: Theme.colors.accent }
            Text {
                objectName: "skipLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.prompts ? root.prompts.skipLabel : ""
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            AnimeMarkerBadge {
                anchors.verticalCenter: parent.verticalCenter
                seriesId: root.prompts ? root.prompts.skipSeriesId : ""
                itemId: root.prompts ? root.prompts.skipItemId : ""
                scaleFactor: 0.9
            }
            Text {
                objectName: "skipEndsIn"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.showTimer && !root.secondsInRing
                text: root.prompts ? root.prompts.skipEndsIn : ""
                textFormat: Text.PlainText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                font.pixelSize: 13
            }
            CountdownRing {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.showRing
                fraction: root.prompts ? root.prompts.skipProgress : 0
                centreText: root.secondsInRing ? String(root.secondsLeft) : ""
            }
        }
        MouseArea { anchors.fill: parent; onClicked: root.prompts.skipSegment() }
    }
}
