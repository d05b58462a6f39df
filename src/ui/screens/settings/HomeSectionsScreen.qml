import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Home Sections": home's rows in order, each switched on or off. On TV a
// tile is one focus stop (a combined tile two): Select switches, Left and
// Right move it. Elsewhere a tap switches and the handle drags. While the
// server's rows are looked for, a placeholder covers the list and it takes
// no input.
SettingsCategoryPage {
    id: screen
    objectName: "homeSectionsScreen"
    heading: L10n.tr.homeSections
    initialItem: null

    readonly property bool tvMode: sections.tvLayout
    readonly property color comboCyan: Qt.rgba(0, 240 / 255, 1, 1)

    barAction: Component {
        SettingsIconButton {
            objectName: "homeSectionsReset"
            glyph: "restore"
            accessibleName: L10n.tr.resetToDefaults
            onClicked: sections.reset()
        }
    }

    HomeSectionsScreenModel {
        id: sections
        onFocusRequested: id => Qt.callLater(() => screen.focusEntry(id))
        onLoadingChanged: if (!loading) Qt.callLater(() => {
            if (screen.visible && !tileList.activeFocus && (screen.tvMode || !screen.activeFocus))
                screen.focusPosition(0, false)
        })
    }

    // The focus stop of a tile (its second half with `second`); the list
    // makes the tile first when it is out of view.
    function stopAt(position, second) {
        tileList.forceLayout() // the model's moves reach the list's items first
        let tile = tileList.itemAtIndex(position)
        if (!tile && position >= 0 && position < tileList.count) {
            tileList.positionViewAtIndex(position, ListView.Contain)
            tile = tileList.itemAtIndex(position)
        }
        if (!tile)
            return null
        return second ? tile.secondStop : tile.firstStop
    }
    function focusPosition(position, second) {
        const stop = stopAt(position, second)
        if (stop) {
            stop.forceActiveFocus()
            Qt.callLater(() => FocusScroll.ensureVisible(stop, 0.2, 120))
        }
    }
    function focusEntry(id) {
        const position = sections.positionOf(id)
        if (position >= 0 && screen.visible)
            screen.focusPosition(position, sections.isSecondHalf(id))
    }
    onVisibleChanged: if (visible) sections.returned()

    // What every tile draws with, worked out once for all of them.
    readonly property color ink: FocusTheme.onSurface
    readonly property color softInk: Qt.rgba(ink.r, ink.g, ink.b, 0.7)
    readonly property color boxInk: Qt.rgba(ink.r, ink.g, ink.b, 0.78)
    readonly property color focusedInk: Qt.rgba(0, 0, 0, 0.87)
    readonly property color focusedSoftInk: Qt.rgba(0, 0, 0, 0.54)
    readonly property color tileFill: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.82)
    readonly property color tileEdge: Qt.rgba(ink.r, ink.g, ink.b, 0.16)
    readonly property color focusEdge: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.72)
    readonly property string boxOn: Theme.iconText("check_box")
    readonly property string boxOff: Theme.iconText("check_box_outline_blank")
    readonly property string arrowBack: Theme.iconText("chevron_left")
    readonly property string arrowOn: Theme.iconText("chevron_right")

    // One focus stop: a whole single tile, or one half of a combined one. It
    // draws the check box, the label with its "Empty" badge, the subtitle
    // and, on TV, the arrows; a half fills itself while it has the focus.
    component SectionStop: Rectangle {
        id: stop
        property string entryId
        property string label
        property string subtitle
        property bool entryEnabled
        property bool empty
        property int position
        property bool first
        property bool last
        property bool half: false
        property bool second: false
        property bool showArrows: screen.tvMode
        readonly property bool focusVisible: activeFocus && InputModeTracker.keyboardMode
        readonly property real fade: empty ? 0.45 : 1
        // Between the check box and the arrows (their margins 16 + 14 and 8 + 12).
        readonly property real textsWidth: Math.max(0, width - 22 - 50 - arrows.width)
        readonly property real textsHeight: title.implicitHeight
                                            + (subtitleText.visible ? 2 + subtitleText.implicitHeight : 0)
        signal switched()
        objectName: "homeSection " + entryId
        width: parent ? parent.width : 0
        implicitHeight: Math.max(56, textsHeight + 20)
        color: half && focusVisible ? FocusTheme.onSurface : "transparent"
        activeFocusOnTab: screen.tvMode && !sections.loading
        focus: false
        Accessible.role: Accessible.CheckBox
        Accessible.name: stop.label
        Accessible.description: stop.subtitle
        Accessible.checkable: true
        Accessible.checked: stop.entryEnabled && !stop.empty
        Accessible.onToggleAction: stop.switched()
        Accessible.onPressAction: stop.switched()

        Keys.onPressed: event => {
            if (event.isAutoRepeat && (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)))
                return
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat)
                    stop.switched()
                event.accepted = true
            } else if (DpadKeys.isDownKey(event.key) && (stop.half && !stop.second || !stop.last)) {
                // Up and Down go by position: the list has not made the tiles far off.
                screen.focusPosition(stop.half && !stop.second ? stop.position : stop.position + 1,
                                     stop.half && !stop.second)
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key) && (stop.second || !stop.first)) {
                screen.focusPosition(stop.second ? stop.position : stop.position - 1, !stop.second)
                event.accepted = true
            } else if (DpadKeys.isLeftKey(event.key) && (stop.half || !stop.first)) {
                const left = LayoutMirroring.enabled ? 1 : -1
                if (!stop.first || !stop.half)
                    sections.step(stop.position, left)
                event.accepted = true
            } else if (DpadKeys.isRightKey(event.key) && (stop.half || !stop.last)) {
                const right = LayoutMirroring.enabled ? -1 : 1
                if (!stop.last || !stop.half)
                    sections.step(stop.position, right)
                event.accepted = true
            }
        }

        Text {
            id: box
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            opacity: stop.fade
            text: stop.entryEnabled && !stop.empty ? screen.boxOn : screen.boxOff
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 22
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: stop.focusVisible ? screen.focusedSoftInk : screen.boxInk
        }
        Text {
            id: title
            anchors.left: box.right
            anchors.leftMargin: 14
            y: Math.round((stop.height - stop.textsHeight) / 2)
            width: Math.min(implicitWidth, stop.textsWidth - (badge.active ? badge.width + 8 : 0))
            opacity: stop.fade
            text: stop.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: stop.focusVisible ? screen.focusedInk : screen.ink
            font.family: SettingsTiles.fontFamily
            font.pixelSize: 16
        }
        Loader {
            id: badge
            active: stop.empty
            anchors.left: title.right
            anchors.leftMargin: 8
            anchors.verticalCenter: title.verticalCenter
            opacity: stop.fade
            sourceComponent: Rectangle {
                radius: 6
                color: "#D32F2F"
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 4
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: L10n.tr.empty
                    color: "white"
                    font.family: SettingsTiles.fontFamily
                    font.pixelSize: 11
                }
            }
        }
        Text {
            id: subtitleText
            visible: stop.subtitle.length > 0
            anchors.left: title.left
            y: title.y + title.implicitHeight + 2
            width: stop.textsWidth
            opacity: stop.fade
            text: stop.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: stop.focusVisible ? screen.focusedSoftInk : screen.softInk
            font.family: SettingsTiles.fontFamily
            font.pixelSize: 13
        }
        Text {
            id: arrows
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: stop.showArrows
            width: visible ? implicitWidth : 0
            opacity: stop.fade
            // Drawn in the order the tiles run: mirrored, the forward arrow comes first.
            readonly property string back: stop.first ? "" : screen.arrowBack
            readonly property string forth: stop.last ? "" : screen.arrowOn
            text: !stop.showArrows ? "" : LayoutMirroring.enabled ? forth + back : back + forth
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: stop.focusVisible ? screen.focusedSoftInk : screen.softInk
        }
        TapHandler {
            enabled: !stop.empty && !sections.loading
            onTapped: stop.switched()
        }
    }

    // The list fills the page and scrolls itself, making only the tiles in
    // and near view (a server may add hundreds of rows).
    Item {
        id: listArea
        // The page's own end space is the list's footer: the page does not scroll.
        readonly property real endSpace: screen.category.tvLayout ? 96 : 24
        width: parent ? parent.width : 0
        height: Math.max(0, screen.list.height - endSpace)

        ListView {
            id: tileList
            width: parent.width
            height: parent.height + listArea.endSpace
            spacing: 8
            enabled: !sections.loading
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 600
            // The tiles' own stops take the focus and the keys, not the list's
            // current item.
            currentIndex: -1
            keyNavigationEnabled: false
            header: Item { width: 1; height: 8 }
            footer: Item { width: 1; height: listArea.endSpace + (screen.tvMode ? 0 : 16) }
            model: sections.tiles
            delegate: ReorderableRow {
                id: tile
                required property string entryId
                required property string label
                required property string subtitle
                required property bool entryEnabled
                required property bool empty
                required property string secondId
                required property string secondLabel
                required property bool secondEnabled
                required property bool secondEmpty
                required property bool first
                required property bool last
                required property int index
                readonly property bool combined: secondId.length > 0
                readonly property Item firstStop: firstHalf
                readonly property Item secondStop: combined && secondLoader.item ? secondLoader.item.stop : firstHalf
                readonly property bool anyFocus: firstHalf.focusVisible
                                                 || (combined && secondLoader.item !== null && secondLoader.item.stop.focusVisible)

                position: index
                x: 16
                width: tileList.width - 32
                handleShown: !screen.tvMode
                holdToDrag: sections.phoneLayout
                handleName: label
                onDropped: (from, to) => sections.reorder(from, to)

                Rectangle {
                    width: parent.width
                    implicitHeight: firstHalf.implicitHeight + (tile.combined ? secondLoader.height : 0) + 2
                    height: implicitHeight
                    radius: 16
                    // A dragged tile is opaque: the tiles it passes over do not show through.
                    color: tile.dragging ? FocusTheme.surface
                           : !screen.tvMode || !tile.anyFocus || tile.combined ? screen.tileFill : FocusTheme.onSurface
                    border.width: 1
                    border.color: tile.combined ? screen.comboCyan : tile.anyFocus ? screen.focusEdge : screen.tileEdge
                    Behavior on color { ColorAnimation { duration: 90; easing.type: Easing.OutCubic } }

                    SectionStop {
                        id: firstHalf
                        x: 1
                        y: 1
                        width: parent.width - 2
                        entryId: tile.entryId
                        label: tile.label
                        subtitle: tile.subtitle
                        entryEnabled: tile.entryEnabled
                        empty: tile.empty
                        position: tile.index
                        first: tile.first
                        last: tile.last
                        half: tile.combined
                        showArrows: screen.tvMode && !(tile.combined && secondLoader.item && secondLoader.item.stop.activeFocus)
                        onSwitched: if (!empty) sections.toggle(tile.index, false)
                    }
                    // A combined tile's second half, under a line of its own.
                    Loader {
                        id: secondLoader
                        active: tile.combined
                        x: 1
                        y: firstHalf.y + firstHalf.height
                        width: parent.width - 2
                        sourceComponent: Column {
                            readonly property Item stop: secondHalf
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: screen.comboCyan
                            }
                            SectionStop {
                                id: secondHalf
                                entryId: tile.secondId
                                label: tile.secondLabel
                                entryEnabled: tile.secondEnabled
                                empty: tile.secondEmpty
                                position: tile.index
                                first: tile.first
                                last: tile.last
                                half: true
                                second: true
                                showArrows: screen.tvMode && activeFocus
                                onSwitched: if (!empty) sections.toggle(tile.index, true)
                            }
                        }
                    }
                }
            }
        }

        // The placeholder while the server's rows are looked for.
        Rectangle {
            id: overlay
            objectName: "homeSectionsLoading"
            anchors.fill: parent
            color: FocusTheme.surface
            visible: opacity > 0
            opacity: sections.loading ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            SkeletonShimmer {
                anchors.fill: parent
                Column {
                    y: 8
                    x: 16
                    width: overlay.width - 32
                    spacing: 8
                    Repeater {
                        model: 9
                        delegate: Rectangle {
                            required property int index
                            width: parent.width
                            height: 60
                            radius: 16
                            color: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.82)
                            border.width: 1
                            border.color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.16)
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                x: 16
                                spacing: 14
                                SkeletonBox { boxWidth: 24; boxHeight: 24; borderRadius: 4 }
                                Column {
                                    spacing: 6
                                    SkeletonBox { boxWidth: 160 + 37 * (index % 4); boxHeight: 14; borderRadius: 4 }
                                    SkeletonBox { visible: index % 3 !== 0; boxWidth: 90 + 23 * (index % 3); boxHeight: 10; borderRadius: 4 }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
