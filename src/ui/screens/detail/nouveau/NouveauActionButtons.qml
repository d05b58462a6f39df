import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The nouveau hero's actions: the primary pill, the round buttons of the
// actions that fit and More, whose dialog lists the rest. The buttons are
// the page's action row (its model says which stand here and where each key
// leads); on a phone in portrait the pill spans the width above a line of
// round buttons. With every button asked for, the line scrolls and a
// focused button is centred.
FocusScope {
    id: root
    property ItemDetailScreenModel screenModel: null
    property NouveauHeroLayout figures: null
    property var upAction: null
    property var downAction: null
    property var sidebarAction: null
    readonly property bool phone: figures ? figures.phonePortrait : false
    readonly property real b: figures ? figures.buttonScale : 1
    readonly property real a: figures ? figures.actionScale : 1
    readonly property DetailActionRowModel rowModel: host.model
    readonly property Item primary: buttons.count > 0 && buttons.itemAt(0) && buttons.itemAt(0).pill ? buttons.itemAt(0) : null
    readonly property alias moreButton: more
    readonly property int primaries: primary ? 1 : 0
    readonly property real gapAfterPrimary: phone ? 14 : 18 * b
    readonly property real gap: phone ? 14 : 12 * b
    readonly property real circle: phone ? 52 : 64 * b
    readonly property bool scrolls: rowModel.scrollsSideways
    // The key of the button that last had the focus (never the overflow's).
    property string rememberedKey: ""

    implicitHeight: (arrowsShown ? arrows.height + 6 : 0) + (phone && primary ? primary.height + 14 : 0)
                    + (lineCount > 0 || !phone ? lineHeight : 0)
    // With every button asked for, a scrolling line gets pointer arrows
    // above it (not on a TV or a phone); they never take the focus.
    readonly property bool arrowsShown: scrolls && !phone && !!figures && figures.rowArrows
                                        && line.contentWidth > line.width + 1
    readonly property int lineCount: buttons.count - primaries + (rowModel.hasMore ? 1 : 0)
    readonly property real lineHeight: Math.max(circle, primary && !phone ? primary.height : 0)
    visible: buttons.count > 0 || rowModel.hasMore

    DetailActionRowHost {
        id: host
        screenModel: root.screenModel
        compact: root.phone
        uiScale: root.screenModel ? root.screenModel.uiScale : 1
        rowWidth: root.width
        nouveau: true
    }

    // The button that last had the focus, else the primary: false when
    // neither can take it.
    function focusRemembered() {
        for (let i = 0; i < buttons.count; ++i) {
            const item = buttons.itemAt(i)
            if (item && item.entryKey === root.rememberedKey && item.visible) {
                item.forceActiveFocus()
                return true
            }
        }
        if (more.visible && root.rememberedKey === "more") {
            more.forceActiveFocus()
            return true
        }
        root.rememberedKey = ""
        return root.focusPrimary()
    }
    function focusPrimary() {
        const first = buttons.count > 0 ? buttons.itemAt(0) : null
        if (!first)
            return false
        first.forceActiveFocus()
        return true
    }
    function canFocus() {
        return buttons.count > 0 || more.visible
    }

    function lead(target) {
        let item = null
        switch (target.kind) {
        case DetailActionRowModel.TargetEntry: item = buttons.itemAt(target.index); break
        case DetailActionRowModel.TargetMore: item = more; break
        case DetailActionRowModel.TargetUp:
            return typeof root.upAction === "function" ? root.upAction() !== false : false
        case DetailActionRowModel.TargetDown:
            return typeof root.downAction === "function" ? root.downAction() !== false : false
        case DetailActionRowModel.TargetSidebar:
            if (typeof root.sidebarAction === "function")
                root.sidebarAction()
            return true
        }
        if (!item)
            return false
        item.forceActiveFocus()
        return true
    }
    function handleKey(event, control, index) {
        let key
        if (DpadKeys.isLeftKey(event.key)) key = DetailActionRowModel.Left
        else if (DpadKeys.isRightKey(event.key)) key = DetailActionRowModel.Right
        else if (DpadKeys.isUpKey(event.key)) key = DetailActionRowModel.Up
        else if (DpadKeys.isDownKey(event.key)) key = DetailActionRowModel.Down
        else return false
        const handled = root.lead(rowModel.focusTarget(control, index, key, Qt.application.layoutDirection === Qt.RightToLeft))
        // Left and Right stay on the row even where nothing follows.
        return handled || key === DetailActionRowModel.Left
    }
    function remember(item) {
        root.rememberedKey = item.entryKey
        if (root.scrolls)
            root.centre(item)
    }
    // Centres a focused button of a scrolling line.
    function centre(item) {
        const target = item.x + item.width / 2 - line.width / 2
        line.contentX = Math.max(0, Math.min(line.contentWidth - line.width, target))
    }

    // A scrolling line right to left opens at its right end, where it starts.
    function scrollToStart() {
        line.contentX = strip.rightToLeft ? Math.max(0, line.contentWidth - line.width) : 0
    }
    function scrollBy(delta) {
        line.contentX = Math.max(0, Math.min(line.contentWidth - line.width, line.contentX + delta))
    }
    Row {
        id: arrows
        objectName: "nouveauActionArrows"
        visible: root.arrowsShown
        anchors.right: parent.right
        anchors.rightMargin: 8
        height: 32
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        Repeater {
            model: [{ icon: "chevron_left", delta: -180, name: "nouveauActionArrowBack" },
                    { icon: "chevron_right", delta: 180, name: "nouveauActionArrowForward" }]
            delegate: Item {
                id: arrow
                required property var modelData
                readonly property bool back: modelData.delta < 0
                // Right to left the line starts at the right: back scrolls the other way.
                readonly property real step: Qt.application.layoutDirection === Qt.RightToLeft ? -modelData.delta : modelData.delta
                readonly property bool enabledNow: step < 0 ? line.contentX > 0.5 : line.contentX < line.contentWidth - line.width - 0.5
                objectName: modelData.name
                width: 32
                height: 32
                opacity: enabledNow ? 1 : 0.35
                Accessible.role: Accessible.Button
                Accessible.name: back ? L10n.tr.scrollLeft : L10n.tr.scrollRight
                SfSymbol {
                    anchors.centerIn: parent
                    icon: arrow.step < 0 ? "chevron_left" : "chevron_right"
                    size: 22
                    color: Theme.colors.onSurface
                }
                TapHandler { enabled: arrow.enabledNow; onTapped: root.scrollBy(arrow.step) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }

    Flickable {
        id: line
        objectName: "nouveauActionLine"
        y: root.arrowsShown ? arrows.height + 6 : 0
        width: root.width
        height: root.height - y
        contentWidth: Math.max(width, strip.width + (root.scrolls ? 80 : 0))
        contentHeight: height
        interactive: root.scrolls && !Theme.isTV
        clip: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        Behavior on contentX { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        // Until a button of the line has the focus, which then centres it.
        onContentWidthChanged: if (!root.activeFocus) root.scrollToStart()
        Component.onCompleted: root.scrollToStart()
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Item {
            id: strip
            readonly property int slots: buttons.count - root.primaries + (root.rowModel.hasMore ? 1 : 0)
            readonly property real lineWidth: slots > 0 ? slots * root.circle + (slots - 1) * root.gap : 0
            width: Math.max(root.phone ? root.width : 0,
                            root.phone ? lineWidth : lineStart + lineWidth - (slots > 0 ? 0 : root.gapAfterPrimary))
            height: root.height
            // Right to left, the row starts at the right of the line, and a
            // scrolling line's room past its end lies at the left.
            readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
            x: rightToLeft ? line.contentWidth - width : 0
            function placed(x, w) { return rightToLeft ? width - x - w : x }
            // Where the round buttons' line starts.
            readonly property real lineStart: root.primary && !root.phone ? root.primary.width + root.gapAfterPrimary : 0
            readonly property real lineY: root.phone && root.primary ? root.primary.height + 14 : 0

            Repeater {
                id: buttons
                model: root.rowModel.firstRow
                delegate: NouveauActionButton {
                    required property int index
                    required property var model
                    readonly property int slot: index - root.primaries
                    objectName: model.primary ? "detailPlayButton" : "detailAction_" + model.key
                    entryKey: model.key
                    // A started item's pill: "Resume" and the time left after it.
                    label: model.primary && model.trailingLabel.length > 0 ? L10n.tr.resume : model.label
                    icon: model.icon
                    pill: model.primary
                    fillWidth: pill && root.phone
                    phone: root.phone
                    compact: root.phone
                    buttonScale: root.b
                    actionScale: root.a
                    active: model.lit
                    activeColor: model.litColor
                    progress: pill ? model.progress : -1
                    trailingLabel: pill ? model.trailingLabel : ""
                    x: strip.placed(pill ? 0 : strip.lineStart + slot * (root.circle + root.gap), width)
                    y: pill ? (root.phone ? 0 : (root.lineHeight - height) / 2)
                               : strip.lineY + (root.lineHeight - height) / 2
                    width: pill ? (root.phone ? root.width : Math.min(270 * root.b, pillContent + 2 * pillPadding)) : root.circle
                    focus: index === 0
                    keyHandler: (event) => root.handleKey(event, DetailActionRowModel.Entry, index)
                    onActivated: root.rowModel.press(model.action)
                    onLongPressed: root.rowModel.longPress(model.action)
                    onActiveFocusChanged: if (activeFocus) root.remember(this)
                }
            }

            NouveauActionButton {
                id: more
                objectName: "detailMoreButton"
                visible: root.rowModel.hasMore
                entryKey: "more"
                label: L10n.tr.more
                icon: "more_horiz"
                compact: root.phone
                phone: root.phone
                buttonScale: root.b
                actionScale: root.a
                readonly property int slot: buttons.count - root.primaries
                x: strip.placed(strip.lineStart + slot * (root.circle + root.gap), width)
                y: strip.lineY + (root.lineHeight - height) / 2
                keyHandler: (event) => root.handleKey(event, DetailActionRowModel.More, 0)
                onActivated: root.openOverflow()
                onActiveFocusChanged: if (activeFocus) root.remember(this)
            }
        }
    }

    // The actions behind More; the chosen one runs once the dialog has
    // closed and the focus is back on More.
    function openOverflow() {
        if (!rowModel.hasMore)
            return
        overflowSlot.active = true
        overflowSlot.item.open()
    }
    Loader {
        id: overflowSlot
        active: false
        sourceComponent: NouveauOverflowDialog {
            entries: root.rowModel.overflow
            phone: root.phone
            actionScale: root.a
            onChosen: (action) => root.rowModel.press(action)
        }
    }
}
