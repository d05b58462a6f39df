import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/seerr/requests": the requests hub. Two tabs: the requests with their
// filter and sort chips, as poster tiles (TV, desktop) or rows (phone), and
// the issues with their chips as rows. What a key or a card leads to comes
// from the screen model; coming back to the page refreshes the tab shown, and
// so does a list pulled down past its top. A card fades and rises into its
// place the first time it shows.
FocusScope {
    id: page
    objectName: "seerrRequestsScreen"
    property RoutePage route
    readonly property alias screenModel: model
    focus: true

    SeerrRequestsScreenModel {
        id: model
        route: page.route
    }
    readonly property color focusColor: Theme.isNeonPulse ? Theme.colors.accent : "white"
    readonly property var requestChips: [L10n.tr.all, L10n.tr.pendingStatus, L10n.tr.approvedStatus,
                                         L10n.tr.processingStatus, L10n.tr.seerrAvailableStatus, L10n.tr.failedStatus]
    readonly property var issueChips: [L10n.tr.openStatus, L10n.tr.resolvedStatus, L10n.tr.all]

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    // The tabs show once the first answers came: the focus the page kept
    // meanwhile goes to the first of them.
    readonly property bool shown: !model.initialising
    onShownChanged: if (shown && page.activeFocus && !requestsTab.activeFocus && !issuesTab.activeFocus) requestsTab.forceActiveFocus()

    NavigationLayout {
        anchors.fill: parent
        focus: true
        route: page.route
        currentRoute: "/seerr/requests"

        FocusScope {
            id: body
            anchors.fill: parent
            focus: true

            NavbarContentHook { onFocusContentRequested: requestsTab.forceActiveFocus() }

            SkeletonLibraryGrid {
                visible: model.initialising
                anchors.fill: parent
                anchors.topMargin: model.tabsTop
            }

            Row {
                id: tabs
                visible: !model.initialising
                // From the reading start: at the right, right to left.
                anchors.left: parent.left
                anchors.leftMargin: model.tabsLeft
                y: model.tabsTop
                spacing: 20
                SeerrHubChip {
                    id: requestsTab
                    objectName: "seerrRequestsTab"
                    tab: true
                    focus: true
                    label: L10n.tr.seerrRequestsTitle
                    count: model.selectedTab === 1 && model.pendingCount > 0 ? model.pendingCount : 0
                    selected: model.selectedTab === 0
                    uiScale: model.scale
                    focusColor: page.focusColor
                    onTapped: model.selectTab(0)
                    KeyNavigation.right: issuesTab
                    KeyNavigation.down: model.selectedTab === 0 ? requestFilters : issueFilters
                }
                SeerrHubChip {
                    id: issuesTab
                    objectName: "seerrIssuesTab"
                    tab: true
                    label: L10n.tr.seerrIssuesTitle
                    count: model.openCount > 0 ? model.openCount : 0
                    selected: model.selectedTab === 1
                    uiScale: model.scale
                    focusColor: page.focusColor
                    onTapped: model.selectTab(1)
                    KeyNavigation.left: requestsTab
                    KeyNavigation.down: model.selectedTab === 0 ? requestFilters : issueFilters
                }
            }

            // ---- requests ---------------------------------------------------------------------
            Item {
                id: requestsPane
                visible: !model.initialising && model.selectedTab === 0
                anchors.fill: parent
                anchors.topMargin: tabs.y + tabs.height + 8

                ListView {
                    id: requestFilters
                    objectName: "seerrRequestFilters"
                    anchors.left: parent.left
                    anchors.leftMargin: model.leftInset
                    y: 4
                    width: parent.width - model.leftInset - 16
                    height: 40 * model.scale
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    keyNavigationEnabled: true
                    model: page.requestChips.length + 1
                    KeyNavigation.up: requestsTab
                    KeyNavigation.down: requestList.count > 0 ? requestList : null
                    delegate: SeerrHubChip {
                        required property int index
                        objectName: "seerrRequestChip_" + index
                        focus: index === 0
                        label: index < page.requestChips.length ? page.requestChips[index] : page.screenModel.sortLabel
                        count: index === 1 && page.screenModel.pendingCount > 0 ? page.screenModel.pendingCount : 0
                        selected: index < page.requestChips.length && page.screenModel.requestFilter === index
                        uiScale: page.screenModel.scale
                        focusColor: page.focusColor
                        onTapped: index < page.requestChips.length ? page.screenModel.setRequestFilter(index) : page.screenModel.toggleSort()
                    }
                }

                BusyIndicatorRing {
                    visible: model.requestsLoading
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                }
                Column {
                    visible: !model.requestsLoading && model.requestsError.length > 0
                    anchors.centerIn: parent
                    spacing: 16
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: model.requestsError
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    }
                    FocusableButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 120
                        height: 40
                        Accessible.name: L10n.tr.retry
                        pressAction: () => model.retry(0)
                        Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.retry; color: Theme.colors.onSurface }
                    }
                }
                Text {
                    visible: !model.requestsLoading && model.requestsError.length === 0 && requestList.count === 0
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: L10n.tr.noRequests
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                }

                GridView {
                    id: requestList
                    objectName: "seerrRequestList"
                    visible: !model.requestsLoading && count > 0
                    anchors.left: parent.left
                    anchors.leftMargin: model.leftInset
                    y: requestFilters.y + requestFilters.height + 8
                    // Each cell holds a tile and the gap after it.
                    width: model.tileLayout ? model.gridWidth + model.columnSpacing : model.gridWidth
                    height: parent.height - y
                    topMargin: model.tileLayout ? 12 : 8
                    bottomMargin: 80
                    clip: true
                    cellWidth: model.tileLayout ? model.tileWidth + model.columnSpacing : width
                    cellHeight: model.tileLayout ? model.tileHeight + model.rowSpacing : 187 * model.scale
                    keyNavigationEnabled: true
                    model: page.screenModel.requests
                    KeyNavigation.up: requestFilters
                    Binding { target: page.screenModel; property: "gridWidth"; value: requestsPane.width - page.screenModel.leftInset - 16 }
                    onContentYChanged: page.screenModel.listScrolled(0, contentY - originY, Math.max(0, contentHeight - height))
                    footer: Item {
                        width: requestList.width
                        height: page.screenModel.requestsHaveMore ? 56 : 0
                        BusyIndicatorRing { visible: page.screenModel.requestsHaveMore; anchors.centerIn: parent; width: 24; height: 24 }
                    }
                    delegate: SeerrRequestCard {
                        id: requestCard
                        required property int index
                        required property var model
                        transform: SeerrCardEntrance { id: requestEntrance; card: requestCard }
                        Component.onCompleted: if (page.screenModel.takeEntrance(0, model.requestId)) requestEntrance.play(index)
                        width: page.screenModel.tileLayout ? page.screenModel.tileWidth : requestList.width
                        height: page.screenModel.tileLayout ? page.screenModel.tileHeight : 187 * page.screenModel.scale
                        tile: page.screenModel.tileLayout
                        uiScale: page.screenModel.scale
                        focusColor: page.focusColor
                        title: model.title
                        mediaType: model.mediaType
                        is4k: model.is4k
                        posterUrl: model.posterUrl
                        statusLabel: model.statusLabel
                        statusTone: model.statusTone
                        requester: model.requester
                        date: model.date
                        actions: model.actions
                        downloading: model.downloading
                        progress: model.progress
                        importing: model.importing
                        downloadedBytes: model.downloadedBytes
                        totalBytes: model.totalBytes
                        onTapped: {
                            const location = page.screenModel.requestLocation(index)
                            if (location.length > 0)
                                AppRouter.push(location)
                        }
                        onApproveRequested: page.screenModel.approve(model.requestId)
                        onDeclineRequested: page.screenModel.decline(model.requestId)
                        onRetryRequested: page.screenModel.retryRequest(model.requestId)
                        onActiveFocusChanged: {
                            if (activeFocus && page.screenModel.tileLayout)
                                snap.to = page.screenModel.snapOffset(index, Math.max(0, requestList.contentHeight - requestList.height)) + requestList.originY - requestList.topMargin
                            if (activeFocus && page.screenModel.tileLayout && Math.abs(snap.to - requestList.contentY) >= 1)
                                snap.restart()
                        }
                    }
                    NumberAnimation { id: snap; target: requestList; property: "contentY"; duration: 180; easing.type: Easing.OutCubic }
                }
                PullToRefresh {
                    objectName: "seerrRequestsPull"
                    flickable: requestList
                    visible: requestList.visible
                    x: requestList.x
                    y: requestList.y
                    width: requestList.width - (model.tileLayout ? model.columnSpacing : 0)
                    refreshing: model.requestsRefreshing
                    onRefreshRequested: model.refresh(0)
                }
            }

            // ---- issues -----------------------------------------------------------------------
            Item {
                id: issuesPane
                visible: !model.initialising && model.selectedTab === 1 && model.issuesOpened
                anchors.fill: parent
                anchors.topMargin: tabs.y + tabs.height + 8

                ListView {
                    id: issueFilters
                    objectName: "seerrIssueFilters"
                    anchors.left: parent.left
                    anchors.leftMargin: model.leftInset
                    y: 4
                    width: parent.width - model.leftInset - 16
                    height: 40 * model.scale
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    keyNavigationEnabled: true
                    model: page.issueChips.length
                    KeyNavigation.up: issuesTab
                    KeyNavigation.down: issueList.count > 0 ? issueList : null
                    delegate: SeerrHubChip {
                        required property int index
                        objectName: "seerrIssueChip_" + index
                        focus: index === 0
                        label: page.issueChips[index]
                        count: index === 0 && page.screenModel.openCount > 0 ? page.screenModel.openCount : 0
                        selected: page.screenModel.issueFilter === index
                        uiScale: page.screenModel.scale
                        focusColor: page.focusColor
                        onTapped: page.screenModel.setIssueFilter(index)
                    }
                }
                BusyIndicatorRing {
                    visible: model.issuesLoading
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                }
                Text {
                    visible: !model.issuesLoading && model.issuesError.length > 0
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: model.issuesError
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                Text {
                    visible: !model.issuesLoading && model.issuesError.length === 0 && issueList.count === 0
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: L10n.tr.noIssues
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                }
                ListView {
                    id: issueList
                    objectName: "seerrIssueList"
                    visible: !model.issuesLoading && count > 0
                    anchors.left: parent.left
                    anchors.leftMargin: model.leftInset
                    y: issueFilters.y + issueFilters.height + 8
                    width: parent.width - model.leftInset - 16
                    height: parent.height - y
                    topMargin: 8
                    bottomMargin: 80
                    clip: true
                    keyNavigationEnabled: true
                    model: page.screenModel.issues
                    KeyNavigation.up: issueFilters
                    onContentYChanged: page.screenModel.listScrolled(1, contentY - originY, Math.max(0, contentHeight - height))
                    delegate: SeerrIssueCard {
                        id: issueCard
                        required property int index
                        required property var model
                        transform: SeerrCardEntrance { id: issueEntrance; card: issueCard }
                        Component.onCompleted: if (page.screenModel.takeEntrance(1, model.issueId)) issueEntrance.play(index)
                        width: issueList.width
                        height: 187 * page.screenModel.scale
                        uiScale: page.screenModel.scale
                        focusColor: page.focusColor
                        title: model.title
                        kindLine: model.kindLine
                        posterUrl: model.posterUrl
                        statusLabel: model.statusLabel
                        statusTone: model.statusTone
                        replies: model.replies
                        reporter: model.reporter
                        date: model.date
                        open: model.open
                        canResolve: model.canResolve
                        busy: model.busy
                        onToggleRequested: page.screenModel.toggleIssue(model.issueId)
                        onTapped: threadDialog.openFor(model.issueId)
                    }
                }
                PullToRefresh {
                    objectName: "seerrIssuesPull"
                    flickable: issueList
                    visible: issueList.visible
                    x: issueList.x
                    y: issueList.y
                    width: issueList.width
                    refreshing: model.issuesRefreshing
                    onRefreshRequested: model.refresh(1)
                }
            }
        }
    }

    // An issue's thread; the list is read again when it closes.
    SeerrIssueThreadDialog {
        id: threadDialog
        hub: model
        onClosed: model.refresh(1)
    }
}
