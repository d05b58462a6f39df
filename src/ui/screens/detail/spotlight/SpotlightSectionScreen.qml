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
    onViewChanged: if (view) view.layOutBody(body.width - 48)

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
        // The sections' headers and grid rows as lines of one list: only
        // the lines in and near the viewport are made.
        ListView {
            id: body
            objectName: "spotlightSectionBody"
            anchors.top: divider.bottom
            anchors.bottom: parent.bottom
            width: panel.width
            topMargin: 16
            bottomMargin: 24
            interactive: !root.tv
            clip: true
            reuseItems: false
            cacheBuffer: Math.max(0, height / 2)
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            onWidthChanged: if (root.view) root.view.layOutBody(width - 48)
            Component.onCompleted: if (root.view) root.view.layOutBody(width - 48)
            onContentYChanged: if (root.view) root.view.scrolled(contentY + topMargin, contentHeight, height)
            ScrollBar.vertical: ScrollBar { visible: root.view && !root.view.compact && !root.tv }
            model: root.view ? root.view.lines : null
            delegate: Item {
                id: line
                required property int index
                required property int section
                required property bool header
                required property string title
                required property int count
                required property bool collapsible
                required property bool expanded
                required property int first
                required property real above
                required property real below
                required property real cellWidth
                required property real spacing
                required property var cells
                x: 24
                width: body.width - 48
                height: above + (header ? sectionHeader.height : cellRow.height) + below
                // The line's stop: its header (cell -1), or its cell `cell`
                // of the section; null when the line does not show it.
                function stopAt(cell) {
                    if (cell < 0)
                        return line.header ? sectionHeader : null
                    return line.header ? null : cellRepeater.itemAt(cell - line.first)
                }

                FocusScope {
                    id: sectionHeader
                    objectName: "spotlightSectionHeader_" + line.section
                    visible: line.header
                    y: line.above
                    width: headerRow.width + 12
                    height: line.header ? 32 : 0
                    activeFocusOnTab: line.header && line.collapsible
                    Accessible.role: line.collapsible ? Accessible.Button : Accessible.Heading
                    Accessible.name: line.title
                    Keys.onPressed: event => {
                        if (line.collapsible && DpadKeys.isActivateKey(event)) {
                            root.toggle(line.section)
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
                            visible: line.collapsible
                            text: Theme.iconText(line.expanded ? "expand_more" : "chevron_right")
                            font.family: Theme.iconFontFamily
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        }
                        Text {
                            text: line.title
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            color: Theme.colors.onSurface
                        }
                        Rectangle {
                            visible: line.count >= 0
                            width: countText.width + 16
                            height: 22
                            radius: 11
                            color: Theme.withOpacity("white", 0.08)
                            Text {
                                id: countText
                                anchors.centerIn: parent
                                text: line.count
                                textFormat: Text.PlainText
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                            }
                        }
                    }
                    TapHandler { enabled: line.collapsible; onTapped: root.toggle(line.section) }
                }
                Row {
                    id: cellRow
                    y: line.above
                    width: line.width
                    spacing: line.spacing
                    Repeater {
                        id: cellRepeater
                        model: line.header ? null : line.cells
                        delegate: SpotlightGridCell {
                            required property int index
                            required property var modelData
                            readonly property int cellIndex: line.first + index
                            readonly property int cellSection: line.section
                            objectName: "spotlightCell_" + line.section + "_" + cellIndex
                            title: modelData.title
                            subtitle: modelData.subtitle
                            width: line.cellWidth
                            cellImage: modelData.imageUrl
                            roundImage: modelData.round
                            studioTile: modelData.studio
                            aspectRatio: modelData.aspectRatio
                            canActivate: modelData.activatable
                            accessibleText: modelData.accessibleName
                            focusExpansion: !!root.page && root.page.focusExpansion
                            onActivated: root.page.activateCell(cellSection, cellIndex)
                            onActiveFocusChanged: if (activeFocus) root.scrollIntoView(this)
                        }
                    }
                }
            }
        }
    }

    // A direction key: Left and Right one stop (mirrored right to left), Up
    // and Down one row of a grid; never out of the view. The stop is found
    // by its place, as the lines out of view are not made.
    function move(key) {
        const sideways = DpadKeys.isLeftKey(key) || DpadKeys.isRightKey(key)
        let forward = DpadKeys.isRightKey(key) || DpadKeys.isDownKey(key)
        if (sideways && Qt.application.layoutDirection === Qt.RightToLeft)
            forward = !forward
        const current = root.Window.activeFocusItem
        let from = null
        if (current && current.cellSection !== undefined)
            from = [current.cellSection, current.cellIndex]
        else if (current && current === closeButton)
            from = [-1, -1]
        else if (current && current.parent && current.parent.stopAt !== undefined)
            from = [current.parent.section, -1]
        if (!from || !root.view) {
            root.focusFirstCell()
            return
        }
        const to = root.view.stepFrom(from[0], from[1], forward, !sideways)
        if (to[0] !== from[0] || to[1] !== from[1])
            root.focusStop(to[0], to[1])
    }
    // Brings the stop's line into view (made when it was not) and focuses it.
    function focusStop(section, cell) {
        if (section < 0) {
            closeButton.forceActiveFocus()
            return true
        }
        const index = root.view.lineOf(section, cell)
        if (index < 0)
            return false
        let line = body.itemAtIndex(index)
        if (!line) {
            body.positionViewAtIndex(index, ListView.Contain)
            line = body.itemAtIndex(index)
        }
        const target = line ? line.stopAt(cell) : null
        if (!target)
            return false
        target.forceActiveFocus()
        return true
    }
    function toggle(section) {
        root.view.toggleSection(section)
        root.focusStop(section, -1)
    }

    function scrollIntoView(item) {
        const at = item.mapToItem(body.contentItem, 0, 0).y
        const target = at + item.height / 2 - body.height / 2
        body.contentY = Math.max(body.originY - body.topMargin,
                                 Math.min(target, body.originY + body.contentHeight + body.bottomMargin - body.height))
    }

    // On TV the first cell of the first open section that takes focus is
    // focused once the view has been drawn; elsewhere nothing is. Without
    // such a cell, the first stop of the view is.
    function focusFirstCell() {
        if (!root.view)
            return false
        const first = root.view.firstFocusSection()
        if (first >= 0 && root.focusStop(first, 0))
            return true
        const to = root.view.stepFrom(-1, -1, true, false)
        if (to[0] >= 0 || closeButton.visible)
            root.focusStop(to[0], to[1])
        return false
    }
    Component.onCompleted: {
        root.forceActiveFocus()
        if (root.tv)
            Qt.callLater(root.focusFirstCell)
    }
}
