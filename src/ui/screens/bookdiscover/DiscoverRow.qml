import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One subject or genre row of the discover card: its header with the count
// and the scroll arrows, then a spinner, the failure with Retry, or the strip
// of cards. Left and Right move between cards or arrows; Up from the cards
// reaches the arrows; leaving the row goes through `verticalKey`.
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
            focusBody()
    }
    implicitHeight: body.y + body.height + 8 + (loading && count > 0 ? 30 : 4)
    height: implicitHeight

    // From above the arrows come first (reading order), from below the cards.
    function takeFocus(fromAbove) {
        row.retryFocused = false
        if (fromAbove && row.arrowsEnabled)
            backArrow.forceActiveFocus()
        else
            focusBody()
    }
    function focusBody() {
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
    // Arrows turned off under the focus (the row reloads): the cards take it.
    onArrowsEnabledChanged: if (!arrowsEnabled && (backArrow.activeFocus || forwardArrow.activeFocus)) focusBody()
    // Toward the row's end (+1) or start (-1); right to left the end lies
    // toward smaller offsets.
    function scrollBy(direction) {
        if (strip.width <= 0)
            return
        const step = Math.max(180, Math.min(420, strip.width * 0.84))
        const minX = strip.originX
        const maxX = Math.max(minX, strip.originX + strip.contentWidth - strip.width)
        const sign = strip.effectiveLayoutDirection === Qt.RightToLeft ? -1 : 1
        const target = Math.max(minX, Math.min(maxX, strip.contentX + sign * direction * step))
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
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            // Mirrored with the layout: the label starts at the row's start.
            horizontalAlignment: Text.AlignLeft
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
            DiscoverArrowButton {
                id: backArrow
                objectName: "discoverArrowBack"
                direction: -1
                enabled: row.arrowsEnabled
                KeyNavigation.right: forwardArrow
                Keys.onUpPressed: event => { event.accepted = row.verticalKey(true) }
                Keys.onDownPressed: row.focusBody()
                onActivated: row.scrollBy(-1)
            }
            DiscoverArrowButton {
                id: forwardArrow
                objectName: "discoverArrowForward"
                direction: 1
                enabled: row.arrowsEnabled
                KeyNavigation.left: backArrow
                Keys.onUpPressed: event => { event.accepted = row.verticalKey(true) }
                Keys.onDownPressed: row.focusBody()
                onActivated: row.scrollBy(1)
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
            Keys.onUpPressed: event => {
                if (row.arrowsEnabled)
                    backArrow.forceActiveFocus()
                else
                    event.accepted = row.verticalKey(true)
            }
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
