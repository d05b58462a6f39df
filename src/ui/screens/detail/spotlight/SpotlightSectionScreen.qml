import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The view a spotlight card opens, a page of its own on the root stack over
// the dimmed detail page: a panel with the card's icon, title and close
// button, and its sections (a header, open or closed when it folds, and a
// grid of cells). Traversal never leaves it; Back closes it once. The page
// model that opened it (`route.extra`) runs what a cell does after it has
// gone.
FocusScope {
    id: root
    objectName: "spotlightSectionScreen"
    property RoutePage route
    readonly property SpotlightDetailPage page: route ? route.extra : null
    readonly property SpotlightSectionView view: page ? page.sectionView : null
    readonly property bool tv: Theme.isTV
    focus: true

    function close(suppress) {
        if (!root.view || !root.view.dismiss())
            return
        if (suppress)
            DialogBackSuppressor.suppressNextPopRoute()
        AppRouter.pop()
    }
    Connections {
        target: root.page
        function onSectionViewCloseRequested() { AppRouter.pop() }
    }
    Connections {
        target: root.route
        function onClosedChanged() {
            if (root.route.closed && root.page)
                root.page.sectionViewClosed()
        }
    }

    Keys.onPressed: event => {
        if (DpadKeys.isBackKey(event.key)) {
            root.close(true)
            event.accepted = true
        } else if (DpadKeys.isDirectional(event.key)) {
            root.move(event.key)
            event.accepted = true // the trap: traversal stops at the panel's edges
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.withOpacity(Theme.colors.scrim, 0.54)
        TapHandler {} // a tap outside the panel does nothing
    }

    Rectangle {
        id: panel
        objectName: "spotlightSectionPanel"
        anchors.centerIn: parent
        width: root.view ? root.view.panelWidth : parent.width
        height: root.view ? root.view.panelHeight : parent.height
        radius: root.view ? root.view.panelRadius : 0
        color: Theme.withOpacity(Theme.colors.surface, root.view && root.view.compact ? 0.98 : 0.94)
        border.width: root.view && !root.view.compact ? 1 : 0
        border.color: Theme.withOpacity("white", 0.15)
        clip: true
        scale: 1
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Row {
            id: header
            x: 24
            y: 16
            width: panel.width - 48
            height: 40
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.view ? (Theme.iconText(root.view.icon)
                                   || Theme.iconText(root.view.icon.replace(/_(outlined|rounded)$/, ""))) : ""
                font.family: Theme.iconFontFamily
                textFormat: Text.PlainText
                font.pixelSize: 22
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
            }
            Text {
                objectName: "spotlightSectionTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 34 - (closeButton.visible ? closeButton.width + 12 : 0)
                text: root.view ? root.view.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 22
                font.weight: Font.Bold
                color: Theme.colors.onSurface
            }
            FocusScope {
                id: closeButton
                objectName: "spotlightSectionClose"
                visible: root.view ? root.view.closeButton : false
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: L10n.tr.close
                Accessible.focusable: true
                Accessible.onPressAction: root.close(false)
                Keys.onPressed: event => {
                    if (DpadKeys.isActivateKey(event)) {
                        root.close(false)
                        event.accepted = true
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: closeButton.activeFocus || closeHover.hovered ? Theme.withOpacity("white", 0.12) : "transparent"
                    border.width: closeButton.activeFocus ? 2 : 0
                    border.color: FocusTheme.focusBorderColor
                }
                Text {
                    anchors.centerIn: parent
                    text: Theme.iconText("close")
                    font.family: Theme.iconFontFamily
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                }
                HoverHandler { id: closeHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: root.close(false) }
            }
        }
        Rectangle {
            id: divider
            y: header.y + header.height + 8
            width: panel.width
            height: 1
            color: Theme.withOpacity("white", 0.08)
        }
        Flickable {
            id: body
            objectName: "spotlightSectionBody"
            anchors.top: divider.bottom
            anchors.bottom: parent.bottom
            width: panel.width
            contentHeight: sectionColumn.height + 40
            interactive: !root.tv
            clip: true
            onContentYChanged: if (root.view) root.view.scrolled(contentY, contentHeight, height)
            ScrollBar.vertical: ScrollBar { visible: root.view && !root.view.compact && !root.tv }

            Column {
                id: sectionColumn
                x: 24
                y: 16
                width: body.width - 48
                Repeater {
                    id: sections
                    model: root.view ? root.view.sections : null
                    delegate: Column {
                        id: section
                        required property int index
                        required property string title
                        required property int count
                        required property bool collapsible
                        required property bool expanded
                        required property bool firstFocus
                        required property real gapAbove
                        readonly property Item firstCell: grid.count > 0 ? grid.itemAt(0) : null
                        width: sectionColumn.width
                        Item { width: 1; height: section.gapAbove }
                        FocusScope {
                            id: sectionHeader
                            objectName: "spotlightSectionHeader_" + section.index
                            visible: section.title.length > 0
                            width: headerRow.width + 12
                            height: 32
                            activeFocusOnTab: section.collapsible
                            Accessible.role: section.collapsible ? Accessible.Button : Accessible.Heading
                            Accessible.name: section.title
                            Keys.onPressed: event => {
                                if (section.collapsible && DpadKeys.isActivateKey(event)) {
                                    root.view.toggleSection(section.index)
                                    event.accepted = true
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 8
                                color: sectionHeader.activeFocus ? Theme.withOpacity(FocusTheme.focusBorderColor, 0.25)
                                                                 : "transparent"
                            }
                            Row {
                                id: headerRow
                                x: 6
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Text {
                                    visible: section.collapsible
                                    text: Theme.iconText(section.expanded ? "expand_more" : "chevron_right")
                                    font.family: Theme.iconFontFamily
                                    textFormat: Text.PlainText
                                    font.pixelSize: 20
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                                }
                                Text {
                                    text: section.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 17
                                    font.weight: Font.DemiBold
                                    color: Theme.colors.onSurface
                                }
                                Rectangle {
                                    visible: section.count >= 0
                                    width: countText.width + 16
                                    height: 22
                                    radius: 11
                                    color: Theme.withOpacity("white", 0.08)
                                    Text {
                                        id: countText
                                        anchors.centerIn: parent
                                        text: section.count
                                        textFormat: Text.PlainText
                                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                                    }
                                }
                            }
                            TapHandler { enabled: section.collapsible; onTapped: root.view.toggleSection(section.index) }
                        }
                        Item { width: 1; height: section.title.length > 0 && section.expanded ? 10 : 0 }
                        Flow {
                            id: flow
                            width: section.width
                            visible: section.expanded
                            spacing: root.view ? root.view.cellSpacing(section.index, section.width) : 12
                            readonly property real cellWidth: root.view ? root.view.cellWidth(section.index, section.width) : 150
                            topPadding: page && page.focusExpansion ? spacing : 0
                            bottomPadding: topPadding
                            Repeater {
                                id: grid
                                model: section.expanded && root.view ? root.view.cells(section.index) : null
                                delegate: SpotlightGridCell {
                                    required property int index
                                    required property var model
                                    required property string imageUrl
                                    required property bool round
                                    required property bool studio
                                    required aspectRatio
                                    required property bool activatable
                                    required property string accessibleName
                                    objectName: "spotlightCell_" + section.index + "_" + index
                                    title: model.title
                                    subtitle: model.subtitle
                                    width: flow.cellWidth
                                    cellImage: imageUrl
                                    roundImage: round
                                    studioTile: studio
                                    canActivate: activatable
                                    accessibleText: accessibleName
                                    focusExpansion: !!root.page && root.page.focusExpansion
                                    onActivated: root.page.activateCell(section.index, index)
                                    onActiveFocusChanged: if (activeFocus) root.scrollIntoView(this)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A direction key: Left and Right one element (mirrored right to left),
    // Up and Down one row of the grid; never out of the view.
    function move(key) {
        const sideways = DpadKeys.isLeftKey(key) || DpadKeys.isRightKey(key)
        let forward = DpadKeys.isRightKey(key) || DpadKeys.isDownKey(key)
        if (sideways && Qt.application.layoutDirection === Qt.RightToLeft)
            forward = !forward
        let current = root.Window.activeFocusItem
        if (!current || current === root) {
            root.focusFirstCell()
            return
        }
        let steps = 1
        const flowOf = current.parent
        if (!sideways && flowOf && flowOf.cellWidth !== undefined)
            steps = Math.max(1, Math.floor((flowOf.width + flowOf.spacing) / (current.width + flowOf.spacing)))
        let target = current
        for (let i = 0; i < steps; ++i) {
            const next = target.nextItemInFocusChain(forward)
            if (!next || !panel.isAncestorOf(next))
                break
            target = next
            if (!sideways && target.parent !== flowOf)
                break
        }
        if (target !== current)
            target.forceActiveFocus()
    }

    function scrollIntoView(cell) {
        const at = cell.mapToItem(sectionColumn, 0, 0).y + sectionColumn.y
        const target = at + cell.height / 2 - body.height / 2
        body.contentY = Math.max(0, Math.min(target, body.contentHeight - body.height))
    }

    // On TV the first cell of the first open section that takes focus is
    // focused once the view has been drawn; elsewhere nothing is.
    function focusFirstCell() {
        for (let i = 0; i < sections.count; ++i) {
            const s = sections.itemAt(i)
            if (s && s.firstFocus && s.firstCell) {
                s.firstCell.forceActiveFocus()
                return true
            }
        }
        const next = root.nextItemInFocusChain(true)
        if (next && panel.isAncestorOf(next))
            next.forceActiveFocus()
        return false
    }
    Component.onCompleted: {
        root.forceActiveFocus()
        if (root.tv)
            Qt.callLater(root.focusFirstCell)
    }
}
