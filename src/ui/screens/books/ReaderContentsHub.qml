import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The contents hub: chapters (or a PDF's outline), bookmarks and highlights
// in three tabs, a search over the tab's titles, and a footer with the read
// state, reload, the fixed-layout inversion and the progress. Shown as an
// overlay sheet (OverlaySheetController): on the desktop a side panel at the
// left edge, on a phone or TV rising from the bottom. Its rows are those of
// the moment it opened (the reader takes them before it is shown).
FocusScope {
    id: hub
    objectName: "readerContentsHub"
    property BookReaderScreenModel reader
    property int tab: 0
    property string query: ""
    property color textColor: "black"
    property color pageBackground: "white"
    property bool dark: false
    readonly property bool sheetForm: FocusEnvironment.isTV || FocusEnvironment.isPhone
    readonly property color muted: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.6)
    readonly property color fill: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.07)
    readonly property var tabModels: [reader ? reader.hub.chapters : null, reader ? reader.hub.bookmarks : null,
                                      reader ? reader.hub.highlights : null]
    readonly property var emptyTexts: ["No table of contents available", "No bookmarks yet", "No highlights yet"]

    function close() { OverlaySheetController.closeAdaptive(hub) }
    function matches(title) {
        if (query.trim().length === 0)
            return true
        return title.toLowerCase().indexOf(query.toLowerCase()) >= 0
    }

    // Sized by the overlay it is shown in (its loader takes its size from
    // this item).
    readonly property real windowWidth: parent && parent.overlayWidth > 0 ? parent.overlayWidth : Window.width
    readonly property real windowHeight: parent && parent.overlayHeight > 0 ? parent.overlayHeight : Window.height
    width: sheetForm ? windowWidth : Math.max(320, Math.min(460, windowWidth * 0.4))
    height: sheetForm ? windowHeight * 0.85 : windowHeight
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: "Contents"
    Rectangle {
        anchors.fill: parent
        radius: hub.sheetForm ? 28 : 0
        color: Qt.tint(hub.pageBackground, hub.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.7))
    }
    MouseArea { anchors.fill: parent }

    Column {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10
        Row {
            id: tabs
            width: parent.width
            spacing: 8
            Repeater {
                model: ["Chapters", "Bookmarks", "Highlights"]
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    objectName: "readerHubTab" + index
                    width: (tabs.width - 16) / 3
                    height: 36
                    radius: 18
                    color: hub.tab === index ? Theme.colors.accent : hub.fill
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        textFormat: Text.PlainText
                        color: hub.tab === index ? "white" : hub.textColor
                        font.pixelSize: 13
                        font.weight: hub.tab === index ? Font.DemiBold : Font.Normal
                    }
                    MouseArea { anchors.fill: parent; onClicked: hub.tab = index }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 40
            radius: 12
            color: hub.fill
            SfSymbol { id: glass; anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            icon: "search"; size: 20; color: hub.muted }
            TextField {
                id: search
                objectName: "readerHubSearch"
                anchors { left: glass.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 6; rightMargin: 8 }
                placeholderText: "Search"
                placeholderTextColor: hub.muted
                color: hub.textColor
                background: null
                Accessible.name: "Search"
                onTextEdited: hub.query = text
                KeyNavigation.down: list
            }
        }
    }

    ListView {
        id: list
        objectName: "readerHubList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: footer.top; topMargin: 8 }
        clip: true
        model: hub.tabModels[hub.tab]
        keyNavigationEnabled: true
        focus: true
        KeyNavigation.up: search
        Keys.onLeftPressed: hub.tab = Math.max(0, hub.tab - 1)
        Keys.onRightPressed: hub.tab = Math.min(2, hub.tab + 1)
        delegate: Item {
            id: row
            required property int index
            required property string title
            required property string subtitle
            required property int depth
            required property bool current
            required property bool deletable
            readonly property bool shown: hub.matches(title)
            width: ListView.view.width
            height: shown ? Math.max(44, titleText.implicitHeight + 16) : 0
            visible: shown
            Accessible.role: Accessible.ListItem
            Accessible.name: title
            Rectangle {
                anchors.fill: parent
                color: row.ListView.isCurrentItem && list.activeFocus ? Qt.rgba(hub.textColor.r, hub.textColor.g, hub.textColor.b, 0.12) : "transparent"
                border.width: row.ListView.isCurrentItem && list.activeFocus ? 2 : 0
                border.color: Theme.colors.accent
            }
            Text {
                id: titleText
                anchors { left: parent.left; right: trailing.left; verticalCenter: parent.verticalCenter; leftMargin: 12 + 14 * row.depth; rightMargin: 8 }
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: row.current ? Theme.colors.accent : hub.textColor
                font.weight: row.current ? Font.DemiBold : Font.Normal
                font.pixelSize: 14
            }
            Item {
                id: trailing
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                width: row.deletable ? 40 : subtitleText.implicitWidth
                height: 40
                Text {
                    id: subtitleText
                    visible: !row.deletable
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: row.current ? Theme.colors.accent : hub.muted
                }
                ReaderChromeButton {
                    visible: row.deletable
                    anchors.centerIn: parent
                    icon: "delete_outline"
                    label: "Delete"
                    color: hub.muted
                    onActivated: hub.reader.hub.deleteRow(hub.tab, row.index)
                }
            }
            MouseArea {
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: trailing.left }
                onClicked: { hub.close(); hub.reader.hub.activateRow(hub.tab, row.index) }
            }
        }
        Keys.onReturnPressed: if (currentItem && currentItem.shown) { hub.close(); hub.reader.hub.activateRow(hub.tab, currentIndex) }
        Keys.onEnterPressed: if (currentItem && currentItem.shown) { hub.close(); hub.reader.hub.activateRow(hub.tab, currentIndex) }
        Keys.onDeletePressed: if (currentItem && currentItem.deletable) hub.reader.hub.deleteRow(hub.tab, currentIndex)
        Text {
            objectName: "readerHubEmpty"
            anchors.centerIn: parent
            visible: list.contentHeight < 1
            text: hub.emptyTexts[hub.tab]
            textFormat: Text.PlainText
            color: hub.muted
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 44
        Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1; color: Qt.rgba(hub.textColor.r, hub.textColor.g, hub.textColor.b, 0.18) }
        Row {
            id: actions
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            spacing: 4
            Repeater {
                model: [
                    { icon: hub.reader && hub.reader.hub.played ? "check_circle" : "check_circle_outline",
                      label: hub.reader && hub.reader.hub.played ? "Read" : "Mark read", kind: ReaderHubState.ToggleRead,
                      name: "readerHubReadAction" },
                    { icon: "refresh", label: "Reload", kind: ReaderHubState.Reload, name: "readerHubReloadAction" },
                    { icon: "invert_colors", label: L10n.tr.invertColorsFixedLayout, kind: ReaderHubState.InvertColors,
                      name: "readerHubInvertAction" }
                ]
                delegate: Item {
                    id: action
                    required property var modelData
                    objectName: modelData.name
                    visible: modelData.kind !== ReaderHubState.InvertColors || (hub.reader && hub.reader.hub.hasInvert)
                    width: visible ? actionRow.implicitWidth + 8 : 0
                    height: 40
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Row {
                        id: actionRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: action.modelData.icon; size: 20; color: hub.textColor }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: action.modelData.label; textFormat: Text.PlainText; color: hub.textColor; font.pixelSize: 12 }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (action.modelData.kind === ReaderHubState.ToggleRead) { hub.close(); hub.reader.hub.toggleRead() }
                            else if (action.modelData.kind === ReaderHubState.Reload) { hub.close(); hub.reader.reload() }
                            else hub.reader.hub.toggleInvert()
                        }
                    }
                }
            }
        }
        Text {
            anchors { right: parent.right; left: actions.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
            horizontalAlignment: Text.AlignRight
            text: hub.reader ? hub.reader.hub.caption : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: hub.muted
        }
    }
}
