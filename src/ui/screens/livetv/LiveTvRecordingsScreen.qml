import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/live-tv/recordings": the recordings by category with the timers of the
// next 24 hours, the timers by day, and the series timers, a tab each.
FocusScope {
    id: page
    objectName: "liveTvRecordingsScreen"
    property RoutePage route
    focus: true

    RecordingsScreenModel {
        id: screen
        route: page.route
        screen: RecordingsScreenModel.Recordings
    }

    Rectangle { anchors.fill: parent; color: "black" }

    Item {
        id: header
        x: 24
        y: 20
        width: page.width - 48
        // Narrow windows put the pills under the title.
        readonly property bool narrow: width < 860
        height: narrow ? titleText.implicitHeight + 8 + pills.height : Math.max(titleText.implicitHeight, pills.height)
        // The title at the reading start, the pills at its end.
        Text {
            id: titleText
            anchors.left: parent.left
            y: header.narrow ? 0 : (header.height - implicitHeight) / 2
            text: L10n.tr.recordings
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 26
            font.weight: Font.DemiBold
        }
        Flow {
            id: pills
            width: header.narrow ? header.width : 660
            anchors.right: parent.right
            y: header.narrow ? titleText.implicitHeight + 8 : 0
            spacing: 8
            Repeater {
                id: tabRepeater
                model: screen.tabLabels
                delegate: GuidePill {
                    required property int index
                    required property string modelData
                    objectName: "recordingsTab_" + index
                    label: modelData
                    focus: index === 0
                    selected: index === screen.tab
                    action: () => screen.selectTab(index)
                    KeyNavigation.left: index > 0 ? tabRepeater.itemAt(index - 1) : null
                    KeyNavigation.right: index < 2 ? tabRepeater.itemAt(index + 1) : backPill
                    downAction: () => body.forceActiveFocus()
                }
            }
            GuidePill {
                id: backPill
                objectName: "recordingsBack"
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                tooltip: L10n.tr.back
                action: () => { if (AppRouter.canPop) AppRouter.pop() }
                KeyNavigation.left: tabRepeater.itemAt(2)
                downAction: () => body.forceActiveFocus()
            }
        }
    }

    RecordingsBody {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: page.width
        screen: screen
        placeholderIcon: screen.tab === RecordingsScreenModel.Series ? "fiber_smart_record" : "fiber_dvr"
        Keys.onUpPressed: event => {
            if (rowList.currentIndex <= 0) tabRepeater.itemAt(screen.tab).forceActiveFocus()
            else event.accepted = false
        }
    }
}
