import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/seerr/discover": the request service's rows (shortcuts, the user's
// requests and watchlist, trending, popular and upcoming titles, genres,
// studios, networks) over the selected title's backdrop, its info panel
// above them and the requests button at the top right. What a key or a tile
// leads to comes from the screen model; the view lays out and moves focus
// where it says.
FocusScope {
    id: page
    objectName: "seerrDiscoverScreen"
    property RoutePage route
    readonly property alias screenModel: model
    readonly property alias rowsList: rowList
    focus: true

    SeerrDiscoverScreenModel {
        id: model
        route: page.route
        onNavigationBarWanted: NavigationChrome.focusNavbar()
        onFocusUpwardWanted: {
            const above = entry.nextItemInFocusChain(false)
            if (above)
                above.forceActiveFocus()
        }
        onInitialRowChanged: page.claimInitialRow()
    }
    Binding { target: model; property: "entryFocused"; value: entry.activeFocus }

    // The row delegate at an index, or null while it is not built.
    function rowAt(i) {
        const item = rowList.itemAtIndex(i)
        return item && item.row ? item.row : null
    }
    function focusRow(i) {
        const row = page.rowAt(i)
        if (!row)
            return false
        row.requestFocusAt(0)
        return true
    }
    // The initial row takes the focus once, when it is known (never on a phone).
    function claimInitialRow() {
        if (model.isPhone || model.initialFocusClaimed || model.initialRow < 0)
            return
        const row = page.rowAt(model.initialRow)
        if (row)
            row.forceActiveFocus()
        else
            initialRetry.restart()
    }
    function focusInitial() {
        const row = page.rowAt(model.initialRow)
        if (row)
            row.requestFocusFromMemory()
    }
    // A row's up or down key; true when the page moved the focus.
    function verticalNavigation(i, up) {
        switch (model.verticalMove(i, up)) {
        case SeerrDiscoverScreenModel.Row:
            return page.focusRow(model.lastMoveTarget())
        case SeerrDiscoverScreenModel.RequestsEntry:
            rowList.contentY = rowList.originY - rowList.topMargin
            entry.forceActiveFocus()
            return true
        case SeerrDiscoverScreenModel.NavigationBar:
            rowList.contentY = rowList.originY - rowList.topMargin
            NavigationChrome.focusNavbar()
            return true
        case SeerrDiscoverScreenModel.Stay:
            return true
        }
        return false
    }
    Timer {
        id: initialRetry
        interval: 50
        onTriggered: page.claimInitialRow()
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    Loader {
        anchors.fill: parent
        active: model.backdropEnabled
        sourceComponent: FullscreenBackdrop {
            objectName: "seerrDiscoverBackdrop"
            source: model.backdropUrl
            fadeDuration: 600
        }
    }
    Rectangle {
        objectName: "seerrDiscoverScrim"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.withOpacity(Theme.colors.scrim, 0.8) }
            GradientStop { position: 0.25; color: Theme.withOpacity(Theme.colors.scrim, 0.33) }
            GradientStop { position: 0.6; color: Theme.withOpacity(Theme.colors.scrim, 0.87) }
            GradientStop { position: 1.0; color: Theme.withOpacity(Theme.colors.scrim, 0.87) }
        }
    }

    NavigationLayout {
        id: frame
        anchors.fill: parent
        route: page.route
        currentRoute: "/seerr/discover"

        Item {
            id: content
            anchors.fill: parent

            NavbarContentHook {
                onFocusContentRequested: {
                    if (model.initialRow >= 0)
                        page.focusInitial()
                    else
                        entry.forceActiveFocus()
                }
            }

            SeerrDiscoverInfoPanel {
                id: panel
                width: parent.width
                screenModel: model
                topPadding: model.panelTop
                leftPadding: model.panelLeftPadding
            }

            // Holds the focus while the rows load, so the arrows cannot wander off.
            FocusScope {
                id: hold
                objectName: "seerrDiscoverLoadingHold"
                anchors.top: panel.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                focus: !model.isPhone
                Keys.onPressed: event => {
                    const arrow = event.key === Qt.Key_Up || event.key === Qt.Key_Down
                                  || event.key === Qt.Key_Left || event.key === Qt.Key_Right
                    if (arrow && !model.initialFocusClaimed && hold.activeFocus && !rowList.activeFocus)
                        event.accepted = true
                }

                Column {
                    objectName: "seerrDiscoverError"
                    visible: model.showError
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 560)
                    spacing: 16
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: model.errorText
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        font.pixelSize: Theme.text.bodyLarge.size || 16
                    }
                    FocusableButton {
                        id: retryButton
                        objectName: "seerrDiscoverRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: retryText.implicitWidth + 40
                        height: 44
                        cornerRadius: 22
                        focus: model.showError
                        Accessible.name: L10n.tr.retry
                        pressAction: () => model.retry()
                        Rectangle { anchors.fill: parent; radius: 22; color: Theme.colors.accent }
                        Text {
                            id: retryText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: L10n.tr.retry
                            color: Theme.colors.onAccent
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                    }
                }

                SkeletonShimmer {
                    objectName: "seerrDiscoverSkeleton"
                    visible: model.showSkeleton
                    anchors.fill: parent
                    anchors.leftMargin: model.contentLeftInset
                    anchors.topMargin: 16
                    Column {
                        spacing: 0
                        Repeater {
                            model: 4
                            Column {
                                required property int index
                                spacing: 0
                                Item { width: 1; height: 16 }
                                SkeletonBox {
                                    x: 20 * page.screenModel.scale
                                    width: 140 + 25 * index
                                    height: 18
                                    radius: 4
                                }
                                Item { width: 1; height: 8 }
                                SkeletonHomeRow {
                                    cardWidth: 130 * page.screenModel.scale
                                    imageHeight: 195 * page.screenModel.scale
                                    spacing: 12 * page.screenModel.scale
                                    leftPadding: 20 * page.screenModel.scale
                                    showSubtitle: false
                                    count: 8
                                }
                                Item { width: 1; height: 16 }
                            }
                        }
                    }
                }

                ListView {
                    id: rowList
                    objectName: "seerrDiscoverRows"
                    anchors.fill: parent
                    visible: !model.showError && !model.showSkeleton
                    bottomMargin: 32
                    cacheBuffer: 600
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    // The rows move the focus themselves; the list only scrolls.
                    keyNavigationEnabled: false
                    currentIndex: -1
                    model: page.screenModel.rows
                    Behavior on contentY {
                        enabled: !rowList.moving
                        NumberAnimation { duration: 240; easing.type: Easing.InOutQuad }
                    }

                    delegate: FocusScope {
                        id: rowItem
                        required property int index
                        required property int rowIndex
                        required property string title
                        required property int kind
                        required property string hubKey
                        required property bool hidden
                        required property bool hasItems
                        required property bool loadingEmpty
                        required property real itemWidth
                        required property real rowHeight
                        required property real spacing
                        required property real bodyHeight
                        required property real sidePadding
                        required property real topPadding
                        required property var tiles
                        readonly property var row: rowLoader.item
                        readonly property bool isMedia: kind === SeerrDiscoverRowKind.Media

                        objectName: "seerrDiscoverRow_" + index
                        width: rowList.width
                        height: hidden ? 0 : section.height
                        visible: !hidden
                        onActiveFocusChanged: {
                            if (!activeFocus)
                                return
                            if (row && !row.activeFocus)
                                row.requestFocusFromMemory()
                            if (index === page.screenModel.initialRow)
                                rowList.contentY = rowList.originY - rowList.topMargin
                            else
                                rowList.contentY = Math.min(rowItem.y, Math.max(0, rowList.contentHeight - rowList.height))
                        }

                        HorizontalScrollSection {
                            id: section
                            // The inset at the start: at the right right to left.
                            anchors.left: parent.left
                            anchors.leftMargin: page.screenModel.contentLeftInset
                            anchors.right: parent.right
                            title: rowItem.title
                            flickable: rowItem.row ? rowItem.row.listView : null
                            showArrows: rowItem.hasItems && !page.screenModel.isTV && !page.screenModel.isPhone
                            headerLeft: 16 * page.screenModel.scale
                            headerTop: 16 * page.screenModel.scale
                            headerRight: 8 * page.screenModel.scale
                            headerBottom: 8 * page.screenModel.scale
                            Item {
                                width: section.width
                                height: rowItem.bodyHeight
                                BusyIndicatorRing {
                                    visible: rowItem.loadingEmpty
                                    anchors.centerIn: parent
                                    width: 24
                                    height: 24
                                }
                                Text {
                                    visible: !rowItem.hasItems && !rowItem.loadingEmpty
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: L10n.tr.noItems
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                                    font.pixelSize: Theme.text.bodyMedium.size || 14
                                }
                                Loader {
                                    id: rowLoader
                                    active: rowItem.hasItems
                                    focus: true
                                    width: parent.width
                                    height: rowItem.rowHeight
                                    sourceComponent: LockedFocusRow {
                                        id: lockedRow
                                        items: rowItem.tiles
                                        keyRole: "key"
                                        hubKey: rowItem.hubKey
                                        itemExtent: rowItem.itemWidth
                                        spacing: rowItem.spacing
                                        leftPadding: rowItem.sidePadding
                                        rightPadding: rowItem.sidePadding
                                        leadingPadding: rowItem.sidePadding
                                        focus: true
                                        itemDelegate: rowItem.isMedia ? mediaTile
                                                      : rowItem.kind === SeerrDiscoverRowKind.Studios
                                                        || rowItem.kind === SeerrDiscoverRowKind.Networks ? logoTile : pictureTile
                                        selectAction: (i, item) => {
                                            const location = page.screenModel.activate(rowItem.index, i)
                                            if (location.length > 0)
                                                AppRouter.push(location)
                                        }
                                        focusedItemAction: (i, item) => page.screenModel.tileFocused(rowItem.index, i)
                                        verticalNavigation: up => page.verticalNavigation(rowItem.index, up)
                                        leftEdgeAction: () => {
                                            if (page.screenModel.leftEdgeGoesToNavbar())
                                                NavigationChrome.focusNavbar()
                                        }
                                        onActiveFocusChanged: if (activeFocus) page.screenModel.claimInitialFocus()
                                        Connections {
                                            target: lockedRow.listView
                                            function onContentXChanged() {
                                                const list = lockedRow.listView
                                                page.screenModel.rowScrolled(rowItem.index, list.contentX - list.originX,
                                                                             list.width, list.contentWidth)
                                            }
                                        }
                                        Component.onCompleted: if (rowItem.index === page.screenModel.initialRow) page.claimInitialRow()
                                    }
                                }
                            }
                        }

                        Component {
                            id: mediaTile
                            Item {
                                id: slot
                                property var modelData
                                property int index
                                property bool focused
                                width: rowItem.itemWidth
                                height: rowItem.rowHeight
                                MediaCard {
                                    y: rowItem.topPadding
                                    objectName: "seerrDiscoverCard_" + (slot.modelData ? slot.modelData.key : "")
                                    cardWidth: rowItem.itemWidth
                                    aspectRatio: 2 / 3
                                    title: slot.modelData ? slot.modelData.title : ""
                                    subtitle: slot.modelData ? slot.modelData.subtitle : ""
                                    imageUrl: slot.modelData ? slot.modelData.imageUrl : ""
                                    seerrMediaType: slot.modelData ? slot.modelData.mediaType : ""
                                    seerrStatus: slot.modelData && slot.modelData.status >= 0 ? slot.modelData.status : undefined
                                    focusColor: page.screenModel.focusColor
                                    isFocused: slot.focused
                                    onFocusRequested: if (rowLoader.item) rowLoader.item.requestFocusAt(slot.index)
                                    hoverStartAction: () => page.screenModel.tileFocused(rowItem.index, slot.index)
                                }
                            }
                        }
                        Component {
                            id: pictureTile
                            SeerrDiscoverTile {
                                y: rowItem.topPadding
                                focusColor: page.screenModel.focusColor
                            }
                        }
                        Component {
                            id: logoTile
                            SeerrLogoTile {
                                y: rowItem.topPadding
                                focusColor: page.screenModel.focusColor
                            }
                        }
                    }
                }
            }

            SeerrRequestsEntryButton {
                id: entry
                anchors.right: parent.right
                anchors.rightMargin: 24
                y: model.entryTop
                badgeCount: model.badgeCount
                focusColor: model.focusColor
                onActivated: AppRouter.push(model.openRequests())
                onDownPressed: page.focusInitial()
                onUpPressed: model.entryUp()
            }
        }
    }

    Component.onCompleted: if (!model.isPhone) hold.forceActiveFocus()
}
