import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A collection's "playlist" tab: the sort button and the sort in force
// over the collection's entries in that order, at most 800 px wide. While
// the order is being built only a progress ring shows; while a further page
// loads, a ring under the list. The sort button opens the sort dialog.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property ItemDetailScreenModel screenModel: null
    property var upAction: null
    property var focusedAction: null
    property var revealAction: null
    // Opens the sort dialog.
    property var sortAction: null
    readonly property bool building: !!page && page.bodyLoading

    implicitHeight: building ? 96 : column.height

    function enter() {
        if (root.building)
            root.forceActiveFocus()
        else
            sortButton.forceActiveFocus()
    }
    function focusSort() { sortButton.forceActiveFocus() }

    BusyIndicatorRing {
        visible: root.building
        anchors.horizontalCenter: parent.horizontalCenter
        y: 36
        size: 24
    }

    Column {
        id: column
        visible: !root.building
        width: Math.min(800, root.width)
        Row {
            spacing: 12
            bottomPadding: 12
            FocusableToolbarButton {
                id: sortButton
                objectName: "collectionSort"
                icon: "sort"
                tooltip: L10n.tr.resetSort
                size: 42
                iconSize: 24
                pressAction: () => { if (typeof root.sortAction === "function") root.sortAction() }
                upAction: () => { if (typeof root.upAction === "function") root.upAction() }
                Keys.onDownPressed: event => {
                    event.accepted = true
                    tracks.enter()
                }
                onActiveFocusChanged: if (activeFocus && typeof root.revealAction === "function") root.revealAction(sortButton, 0.3)
            }
            Text {
                objectName: "collectionSortLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.page ? "Sort: " + (root.page.collection.sortLabels[root.page.collection.sort] || "") : ""
                textFormat: Text.PlainText
                font.pixelSize: Theme.text.bodyMedium.size || 14
                font.bold: true
                color: Theme.withOpacity("white", 0.7)
            }
        }
        ModernTracksBody {
            id: tracks
            width: column.width
            collection: true
            page: root.page
            screenModel: root.screenModel
            upAction: () => sortButton.forceActiveFocus()
            focusedAction: root.focusedAction
            revealAction: root.revealAction
        }
        Item {
            visible: !!root.page && root.page.collection.loadingMoreEntries
            width: column.width
            height: visible ? 56 : 0
            BusyIndicatorRing {
                anchors.centerIn: parent
                size: 24
            }
        }
        Text {
            visible: !!root.page && root.page.bodyMessage.length > 0 && !root.building
            width: column.width
            topPadding: 16
            horizontalAlignment: Text.AlignHCenter
            text: root.page ? root.page.bodyMessage : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.bodyMedium.size || 14
            color: Theme.withOpacity("white", 0.7)
        }
    }
    Keys.onPressed: (event) => event.accepted = false
}
