import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One subject or genre row of the discover card: its header with the count
// and the scroll arrows, then a spinner, the failure with Retry, or the strip
// of cards. Left and Right move between cards; Up and Down go through
// `verticalKey`.
FocusScope {
    id: row
    property int rowIndex: 0
    property string label
    property int count: 0
    property bool loading: false
    property bool failed: false
    property var cards: []
    property bool audiobooks: false
    property var verticalKey: up => false
    signal retryRequested()
    signal cardActivated(int index)
    readonly property bool arrowsEnabled: count >= 3 && !loading
    readonly property int cardWidth: audiobooks ? 150 : 140
    readonly property Item strip: strip
    // Retry had the focus: the loaded strip takes it over.
    property bool retryFocused: false
    onCountChanged: if (retryFocused && count > 0) Qt.callLater(row.focusLoadedStrip)
    // New cards (a cover resolved) keep the focused card and the scroll position.
    onCardsChanged: {
        const keep = strip.currentIndex
        const x = strip.contentX
        strip.model = cards
        if (keep >= 0 && strip.count > 0) {
            strip.currentIndex = Math.min(keep, strip.count - 1)
            strip.contentX = Math.min(x, Math.max(0, strip.contentWidth - strip.width))
        }
    }
    Component.onCompleted: strip.model = cards
    function focusLoadedStrip() {
        if (retryFocused && count > 0 && strip.visible)
            takeFocus()
    }
    implicitHeight: body.y + body.height + 8 + (loading && count > 0 ? 30 : 4)
    height: implicitHeight

    function takeFocus() {
        row.retryFocused = false
        if (strip.visible && row.count > 0) {
            if (strip.count > 0)
                strip.currentIndex = Math.max(0, Math.min(strip.currentIndex, strip.count - 1))
            strip.forceActiveFocus()
        } else if (retry.visible) {
            retry.forceActiveFocus()
        } else {
            row.forceActiveFocus()
        }
    }
    function scrollBy(direction) {
        if (strip.width <= 0)
            return
        const step = Math.max(180, Math.min(420, strip.width * 0.84))
        const maxX = Math.max(0, strip.contentWidth - strip.width)
        const target = Math.max(0, Math.min(maxX, strip.contentX + direction * step))
        if (Math.abs(target - strip.contentX) >= 1) {
            scrollAnim.to = target
            scrollAnim.restart()
        }
    }
    Keys.onUpPressed: event => { event.accepted = row.verticalKey(true) }
    Keys.onDownPressed: event => { event.accepted = row.verticalKey(false) }

    Item {
        id: header
        y: 18
        width: parent.width
        height: 36
        Text {
            anchors.left: parent.left
            anchors.right: countText.left
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.label
            color: "#13233A"
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            id: countText
            anchors.right: arrows.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.audiobooks ? L10n.tr.format("titlesCount", [row.count]) : L10n.tr.format("booksCount", [row.count])
            color: "#5C7290"
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        Row {
            id: arrows
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Repeater {
                model: [-1, 1]
                delegate: Rectangle {
                    required property int modelData
                    width: 34
                    height: 34
                    radius: 17
                    color: row.arrowsEnabled ? "#16304D" : "#D7E3F0"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData < 0 ? L10n.tr.scrollLeft : L10n.tr.scrollRight
                    SfSymbol {
                        anchors.centerIn: parent
                        size: 20
                        icon: (modelData < 0) !== row.LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                        color: row.arrowsEnabled ? "white" : "#90A5BC"
                    }
                    TapHandler {
                        enabled: row.arrowsEnabled
                        onTapped: row.scrollBy(modelData)
                    }
                }
            }
        }
    }
    Item {
        id: body
        y: header.y + header.height + 12
        width: parent.width
        height: row.count === 0 && row.loading ? 20 + 40 + 20
              : row.count === 0 && row.failed ? failure.height
              : strip.height
        BusyIndicator {
            anchors.centerIn: parent
            visible: row.count === 0 && row.loading
            running: visible
        }
        Item {
            id: failure
            objectName: "discoverRowFailure"
            visible: row.count === 0 && !row.loading && row.failed
            width: parent.width
            height: 44
            Text {
                anchors.left: parent.left
                anchors.right: retry.left
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: row.audiobooks ? L10n.tr.couldNotLoadGenre : L10n.tr.couldNotLoadSubject
                color: "#5C7290"
                font.pixelSize: 14
            }
            Button {
                id: retry
                objectName: "discoverRetry"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: L10n.tr.retry
                Accessible.name: L10n.tr.retry
                Keys.onUpPressed: event => { event.accepted = row.verticalKey(true) }
                Keys.onDownPressed: event => { event.accepted = row.verticalKey(false) }
                onActiveFocusChanged: if (activeFocus) row.retryFocused = true
                Keys.onReturnPressed: row.retryRequested()
                Keys.onEnterPressed: row.retryRequested()
                onClicked: row.retryRequested()
            }
        }
        ListView {
            id: strip
            objectName: "discoverStrip"
            visible: !(row.count === 0 && (row.loading || row.failed))
            width: parent.width
            height: row.audiobooks ? 200 : 240
            orientation: ListView.Horizontal
            spacing: 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: true
            highlightMoveDuration: 200
            keyNavigationEnabled: true
            activeFocusOnTab: true
            NumberAnimation on contentX { id: scrollAnim; running: false; duration: 280; easing.type: Easing.OutCubic }
            Keys.onReturnPressed: row.cardActivated(currentIndex)
            Keys.onEnterPressed: row.cardActivated(currentIndex)
            Keys.onUpPressed: event => { event.accepted = row.verticalKey(true) }
            Keys.onDownPressed: event => { event.accepted = row.verticalKey(false) }
            delegate: DiscoverCard {
                required property var modelData
                required property int index
                width: row.cardWidth
                height: strip.height
                audiobook: row.audiobooks
                card: modelData
                focused: strip.activeFocus && strip.currentIndex === index
                onActivated: {
                    strip.currentIndex = index
                    row.cardActivated(index)
                }
            }
        }
    }
    BusyIndicator {
        anchors.top: body.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        height: 30
        visible: row.loading && row.count > 0
        running: visible
    }
}
