import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The list of administration pages under their section headings. Enter on
// a page opens it; its drag handle (Right from the page, or the pointer)
// moves it: Enter on the handle starts moving, Up and Down move it, Enter or
// Left ends the move. The order is kept for the next start.
FocusScope {
    id: drawerView

    required property AdminDrawerModel model
    property bool permanent: true
    property real bottomInset: 0
    readonly property alias list: list
    property bool moving: false

    signal chosen(int index)

    function focusSelected() {
        const selected = model.selectedIndex
        list.currentIndex = selected >= 0 ? selected : 0
        list.forceActiveFocus()
    }

    Connections {
        target: L10n
        function onCatalogueChanged() { drawerView.model.reload() }
    }

    ListView {
        id: list
        objectName: "adminDrawerList"
        anchors.fill: parent
        focus: true
        clip: true
        model: drawerView.model.entries
        keyNavigationEnabled: !drawerView.moving
        highlightMoveDuration: 0
        topMargin: drawerView.permanent ? 0 : 8
        bottomMargin: drawerView.bottomInset + (drawerView.permanent ? 16 : 88)
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr.adminServerAdministrationTitle

        delegate: FocusScope {
            id: entry

            required property int index
            required property string entryId
            required property string section
            required property string label
            required property string icon
            required property string route
            required property bool heading
            required property bool selected

            width: ListView.view.width
            height: entryColumn.height
            focus: ListView.isCurrentItem

            Column {
                id: entryColumn
                width: parent.width

                Text {
                    visible: entry.heading
                    width: parent.width
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 16
                    bottomPadding: 4
                    textFormat: Text.PlainText
                    text: entry.section
                    color: FocusTheme.primary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: entry.section
                }

                FocusScope {
                    id: tileScope
                    width: parent.width
                    height: 46
                    focus: true

                    Rectangle {
                        id: tile
                        objectName: "adminDrawer_" + entry.entryId
                        x: 12
                        y: 3
                        width: parent.width - 24
                        height: 40
                        focus: true
                        radius: FocusTheme.cornerRadius(9)
                        color: entry.selected
                               ? Qt.rgba(FocusTheme.primary.r, FocusTheme.primary.g, FocusTheme.primary.b, 0.85)
                               : Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 1)
                        border.width: 1
                        border.color: entry.selected
                                      ? Qt.rgba(FocusTheme.primary.r, FocusTheme.primary.g, FocusTheme.primary.b, 0.35)
                                      : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.2)
                        Behavior on radius { NumberAnimation { duration: 200 } }
                        Accessible.role: Accessible.ListItem
                        Accessible.name: entry.label
                        Accessible.selected: entry.selected
                        Accessible.onPressAction: drawerView.chosen(entry.index)

                        Keys.onPressed: event => {
                            if (DpadKeys.isSelectKey(event.key)) {
                                if (!event.isAutoRepeat)
                                    drawerView.chosen(entry.index)
                                event.accepted = true
                            } else if (event.key === (entry.LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right) && !handle.activeFocus) {
                                // From the handle the key goes on to the page.
                                handle.forceActiveFocus()
                                event.accepted = true
                            }
                        }

                        readonly property color ink: entry.selected ? FocusTheme.surface : FocusTheme.onSurface

                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            anchors.rightMargin: 4
                            spacing: 10
                            Item {
                                width: 18
                                height: parent.height
                                SfSymbol {
                                    anchors.centerIn: parent
                                    visible: entry.icon !== ""
                                    icon: entry.icon
                                    size: 18
                                    color: tile.ink
                                }
                                Image {
                                    anchors.centerIn: parent
                                    visible: entry.icon === ""
                                    width: 18
                                    height: 18
                                    sourceSize: Qt.size(36, 36)
                                    fillMode: Image.PreserveAspectFit
                                    source: "qrc:/TarvoTV/ui/screens/admin/shell/clapperboard.svg"
                                }
                            }
                            Text {
                                width: parent.width - 18 - 10 - 10 - handle.width
                                height: parent.height
                                verticalAlignment: Text.AlignVCenter
                                textFormat: Text.PlainText
                                text: entry.label
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: tile.ink
                                font.pixelSize: 14
                                font.weight: entry.selected ? Font.Bold : Font.DemiBold
                            }
                            Rectangle {
                                id: handle
                                objectName: "adminDrawerHandle_" + entry.entryId
                                width: 32
                                height: 32
                                anchors.verticalCenter: parent.verticalCenter
                                radius: FocusTheme.cornerRadius(6)
                                color: drawerView.moving && handle.activeFocus
                                       ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.35)
                                       : "transparent"
                                Accessible.role: Accessible.Grip
                                Accessible.name: entry.label
                                SfSymbol {
                                    anchors.centerIn: parent
                                    icon: "drag_indicator"
                                    size: 18
                                    color: tile.ink
                                    opacity: 0.8
                                }
                                FocusRing {
                                    anchors.fill: parent
                                    focused: handle.activeFocus && !drawerView.moving
                                    ringColor: FocusTheme.accent
                                    radius: 6
                                }
                                onActiveFocusChanged: if (!activeFocus) drawerView.moving = false
                                Keys.onPressed: event => {
                                    const back = entry.LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left
                                    if (DpadKeys.isSelectKey(event.key)) {
                                        if (!event.isAutoRepeat)
                                            drawerView.moving = !drawerView.moving
                                        event.accepted = true
                                    } else if (drawerView.moving && DpadKeys.isUpKey(event.key)) {
                                        if (entry.index > 0) {
                                            const to = entry.index - 1
                                            drawerView.model.moveUp(entry.index)
                                            list.currentIndex = to
                                        }
                                        event.accepted = true
                                    } else if (drawerView.moving && DpadKeys.isDownKey(event.key)) {
                                        if (entry.index < list.count - 1) {
                                            const to = entry.index + 1
                                            drawerView.model.moveDown(entry.index)
                                            list.currentIndex = to
                                        }
                                        event.accepted = true
                                    } else if (event.key === back || (drawerView.moving && DpadKeys.isBackKey(event.key))) {
                                        drawerView.moving = false
                                        list.currentIndex = entry.index
                                        tile.forceActiveFocus()
                                        event.accepted = true
                                    }
                                }
                                DragHandler {
                                    id: drag
                                    target: null
                                    xAxis.enabled: false
                                    onActiveChanged: {
                                        if (active)
                                            return
                                        const point = list.contentItem.mapFromItem(handle, 0, handle.height / 2 + translation.y)
                                        let to = list.indexAt(10, point.y)
                                        if (to < 0)
                                            to = point.y < 0 ? 0 : list.count - 1
                                        if (to > entry.index)
                                            to += 1
                                        drawerView.model.move(entry.index, to)
                                    }
                                }
                            }
                        }

                        // The entry's focus frame; its handle draws its own.
                        FocusRing {
                            anchors.fill: parent
                            focused: tile.activeFocus && !handle.activeFocus
                            ringColor: FocusTheme.accent
                            radius: 9
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.rightMargin: handle.width + 4
                            onClicked: drawerView.chosen(entry.index)
                        }
                    }
                }
            }
        }
    }
}
