import QtQuick
import TarvoTV
import TarvoTV.Design

// The reader's top bar: back, the title (and a subtitle), contents, search
// (when given), reading settings (when shown) and the bookmark button. The
// colours blend with the page: a white veil over dark pages, a black one over
// light pages, and a hairline towards the page.
Rectangle {
    id: bar
    property string title
    property string subtitle
    property color foreground: "white"
    property color pageBackground: "black"
    property bool dark: true
    property bool hasBookmarks: false
    property bool showSettings: false
    property bool showSearch: false
    signal back()
    signal contents()
    signal settings()
    signal bookmark()
    signal search()
    // Down from a button: the keys go back to the page.
    signal leave()

    // The keys come in at the back button and move along the row of
    // buttons shown, in reading order.
    function enter() { backButton.forceActiveFocus() }
    readonly property var keyOrder: [backButton, contentsButton, searchButton, settingsButton, bookmarkButton]
    function step(forward) {
        const shown = keyOrder.filter(b => b.visible && b.enabled)
        const at = shown.findIndex(b => b.activeFocus)
        const next = at + (forward ? 1 : -1)
        if (at >= 0 && next >= 0 && next < shown.length)
            shown[next].forceActiveFocus()
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            step((event.key === Qt.Key_Right) !== LayoutMirroring.enabled)
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            bar.leave()
            event.accepted = true
        } else if (event.key === Qt.Key_Up) {
            event.accepted = true
        }
    }

    readonly property color muted: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.6)
    implicitHeight: 56
    color: Qt.tint(pageBackground, dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.04))

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Qt.rgba(bar.foreground.r, bar.foreground.g, bar.foreground.b, 0.12)
    }
    Row {
        id: row
        anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
        ReaderChromeButton {
            id: backButton
            objectName: "readerBackButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
            label: "Back"
            color: bar.foreground
            onActivated: bar.back()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - backButton.width - actions.width - 8
            // An inset on both sides: a column lays its parts from the left
            // in either direction, so one on the left alone stays there.
            leftPadding: 4
            rightPadding: 4
            Text {
                objectName: "readerTitle"
                width: parent.width - 8
                text: bar.title
                textFormat: Text.PlainText
                // At the reading side's start, whatever the title's script.
                horizontalAlignment: Text.AlignLeft
                color: bar.foreground
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "readerSubtitle"
                visible: bar.subtitle.length > 0
                width: parent.width - 8
                text: bar.subtitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: bar.muted
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            ReaderChromeButton {
                id: contentsButton
                objectName: "readerContentsButton"
                icon: "menu"
                label: "Contents"
                color: bar.foreground
                onActivated: bar.contents()
            }
            ReaderChromeButton {
                id: searchButton
                objectName: "readerSearchButton"
                visible: bar.showSearch
                icon: "search"
                label: "Search"
                color: bar.foreground
                onActivated: bar.search()
            }
            ReaderChromeButton {
                id: settingsButton
                objectName: "readerSettingsButton"
                visible: bar.showSettings
                textGlyph: true
                label: "Reading settings"
                color: bar.foreground
                onActivated: bar.settings()
            }
            ReaderChromeButton {
                id: bookmarkButton
                objectName: "readerBookmarkButton"
                icon: bar.hasBookmarks ? "bookmark" : "bookmark_border"
                label: "Bookmark"
                color: bar.foreground
                onActivated: bar.bookmark()
            }
        }
    }
}
