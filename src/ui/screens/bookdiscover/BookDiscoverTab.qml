import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The book library's discover tab: one light card with the catalogue's title,
// the chosen subjects or genres as chips and one row of cards per choice; a
// card opens its page, the tune button the picker panel, the people button
// (audiobooks) the authors. Up from the header leaves through `verticalKey`.
FocusScope {
    id: tab
    objectName: "bookDiscoverTab"
    property bool audiobookMode: false
    property var verticalKey: up => false
    // Brings a part of the tab into the host's view (the host scrolls); with
    // atTop its top goes to the view's top.
    property var reveal: (item, atTop) => {}
    readonly property bool compact: (FocusEnvironment.isPhone && !FocusEnvironment.isTV) || width < 600
    readonly property color ink: "#13233A"
    readonly property color secondaryInk: "#5C7290"
    implicitHeight: card.height + 24
    // The rows came in under the header: show the card from its top again;
    // rows above or the focused row itself grew: show the focused row again.
    onImplicitHeightChanged: revealLater.restart()
    Timer {
        id: revealLater
        interval: 0
        onTriggered: {
            if (tuneButton.activeFocus || authorsButton.activeFocus) {
                tab.reveal(card, true)
                return
            }
            for (let i = 0; i < rowRepeater.count; ++i) {
                const row = rowRepeater.itemAt(i)
                if (row && row.activeFocus) {
                    tab.reveal(row, false)
                    return
                }
            }
        }
    }

    BookDiscoverTabModel {
        id: discover
        audiobookMode: tab.audiobookMode
    }

    function focusFirst() {
        tuneButton.forceActiveFocus()
        tab.reveal(card, true)
    }
    function openPage(screen, extra) {
        if (extra !== undefined && extra !== null)
            AppRouter.pushPage(screen, extra)
    }
    function rowAt(i) { return rowsColumn.children[i] }

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        id: card
        x: tab.compact ? 16 : 60
        width: tab.width - 2 * x
        height: content.implicitHeight + content.y + 24
        radius: 32
        color: "#EFF6FF"
        Column {
            id: content
            x: tab.compact ? 18 : 28
            y: tab.compact ? 22 : 30
            width: card.width - 2 * x
            spacing: 0
            // Header: title, subtitle, buttons.
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, 52)
                Column {
                    id: titles
                    anchors.left: parent.left
                    anchors.right: buttons.left
                    anchors.rightMargin: 12
                    spacing: 6
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: tab.audiobookMode ? L10n.tr.discoverAudiobooks : L10n.tr.discover
                        color: tab.ink
                        font.pixelSize: 28
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: tab.audiobookMode ? L10n.tr.librivoxDescription : L10n.tr.trendingTitlesOpenLibrary
                        color: tab.secondaryInk
                        font.pixelSize: 14
                        lineHeight: 1.35
                    }
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    spacing: 4
                    DiscoverIconButton {
                        id: authorsButton
                        objectName: "discoverAuthorsButton"
                        visible: tab.audiobookMode
                        icon: "group"
                        name: L10n.tr.authors
                        KeyNavigation.right: tuneButton
                        Keys.onUpPressed: event => { event.accepted = tab.verticalKey(true) }
                        Keys.onDownPressed: tab.focusRow(0, true)
                        onActivated: tab.openPage("LibrivoxAuthorsScreen", discover.openAuthors())
                    }
                    DiscoverIconButton {
                        id: tuneButton
                        objectName: "discoverTuneButton"
                        focus: true
                        icon: "tune"
                        name: tab.audiobookMode ? L10n.tr.audiobookGenres : L10n.tr.discoverySubjects
                        KeyNavigation.left: tab.audiobookMode ? authorsButton : null
                        Keys.onUpPressed: event => { event.accepted = tab.verticalKey(true) }
                        Keys.onDownPressed: tab.focusRow(0, true)
                        onActivated: {
                            discover.openPicker()
                            picker.open()
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            Flow {
                objectName: "discoverChips"
                width: parent.width
                spacing: 8
                Repeater {
                    model: discover.chips
                    delegate: Rectangle {
                        required property string modelData
                        width: chipText.implicitWidth + 24
                        height: chipText.implicitHeight + 10
                        radius: height / 2
                        color: "#DDEEFF"
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: modelData
                            color: "#1D3654"
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                }
            }
            Item { width: 1; height: 14 }
            Item {
                visible: discover.spinner
                width: parent.width
                height: visible ? 28 + 40 + 28 : 0
                BusyIndicator {
                    objectName: "discoverSpinner"
                    anchors.centerIn: parent
                    running: parent.visible
                    palette.dark: "#32B9E8"
                }
            }
            Column {
                id: rowsColumn
                visible: !discover.spinner
                width: parent.width
                Repeater {
                    id: rowRepeater
                    model: discover.rows
                    delegate: DiscoverRow {
                        required property int index
                        required property var model
                        objectName: "discoverRow_" + index
                        width: rowsColumn.width
                        rowIndex: index
                        label: model.label
                        count: model.count
                        loading: model.loading
                        failed: model.failed
                        cards: model.cards
                        audiobooks: tab.audiobookMode
                        onRetryRequested: discover.retry(index)
                        onCardActivated: i => tab.openPage(tab.audiobookMode ? "LibrivoxBookDetailScreen" : "DiscoverBookDetailScreen",
                                                           discover.openCard(index, i))
                        verticalKey: up => up ? tab.focusRow(index - 1, false) : tab.focusRow(index + 1, true)
                    }
                }
            }
        }
    }
    function focusRow(i, fromAbove) {
        if (i < 0) {
            tab.focusFirst()
            return true
        }
        if (i >= rowRepeater.count)
            return false
        const row = rowRepeater.itemAt(i)
        if (!row)
            return false
        row.takeFocus(fromAbove)
        tab.reveal(row, false)
        return true
    }

    DiscoverPickerPanel {
        id: picker
        picker: discover.picker
        onApplied: discover.applyPicker()
    }
}
