import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/live-tv/schedule": every timer as cards in one row per day; the focused
// card's name and subtitle above; a card asks before it is cancelled.
FocusScope {
    id: page
    objectName: "liveTvScheduleScreen"
    property RoutePage route
    focus: true

    RecordingsScreenModel {
        id: screen
        route: page.route
        screen: RecordingsScreenModel.Schedule
    }

    Rectangle { anchors.fill: parent; color: "black" }

    LiveTvSectionHeader {
        id: header
        x: 24
        y: 20
        width: page.width - 48
        title: L10n.tr.schedule
        focus: true
        backButton.KeyNavigation.down: body
        Item {
            width: header.width
            height: 40
            // The focused entry's lines at the reading start, a Latin name too.
            Column {
                Text { horizontalAlignment: Text.AlignLeft; text: screen.hudTitle; textFormat: Text.PlainText; color: "white"; font.pixelSize: 16; font.weight: Font.DemiBold; elide: Text.ElideRight; width: header.width }
                Text { visible: text.length > 0; horizontalAlignment: Text.AlignLeft; text: screen.hudSubtitle; textFormat: Text.PlainText; color: Theme.withOpacity("white", 0.6); font.pixelSize: 12; elide: Text.ElideRight; width: header.width }
            }
        }
    }

    RecordingsBody {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: page.width
        screen: screen
        placeholderIcon: "schedule"
        Keys.onUpPressed: event => {
            if (rowList.currentIndex <= 0) header.backButton.forceActiveFocus()
            else event.accepted = false
        }
    }
}
