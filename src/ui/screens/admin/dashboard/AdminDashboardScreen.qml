import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The landing page of the administration area: the server's state in one
// scrolling column. Up and Down walk its controls; F5 reloads it.
FocusScope {
    id: screen
    objectName: "adminDashboardScreen"
    focus: true

    // The routed page (set by the page host).
    property var route
    readonly property alias model: dashboard
    readonly property color errorColor: Theme.colors.error || "#FFD32F2F"
    readonly property color ink: FocusTheme.onSurface
    readonly property color muted: Qt.rgba(ink.r, ink.g, ink.b, 0.65)

    AdminDashboardModel {
        id: dashboard
        onNotice: text => snack.show(text)
        onRestartStarted: rebootDialog.open()
    }

    // The disk figure's colour: the error colour from 90 % on.
    function fillColor(level) {
        return level === AdminDashboardModel.FillLevel.Critical ? screen.errorColor : pathColor(level)
    }
    // A server folder's fill, in the theme's status colours.
    function pathColor(level) {
        return level === AdminDashboardModel.FillLevel.Critical ? Theme.semantic.statusRequested
             : level === AdminDashboardModel.FillLevel.Pending ? Theme.semantic.statusPending : Theme.semantic.statusAvailable
    }
    // The first control of the next or previous row of the column (the
    // other buttons of a row are Left and Right); nothing past either end.
    function step(forward) {
        const current = screen.Window.activeFocusItem
        const from = current && screen.inColumn(current) ? current : screen
        if (from === screen && !forward)
            return
        const next = from === screen ? from.nextItemInFocusChain(true) : column.FocusTraversal.rowStep(from, forward)
        if (next && screen.inColumn(next))
            next.forceActiveFocus()
    }

    // Focus given to the page goes on to its first control.
    function inColumn(item) {
        for (let it = item ? item.parent : null; it; it = it.parent)
            if (it === column)
                return true
        return false
    }
    function focusFirst() {
        if (screen.Window.activeFocusItem !== screen)
            return
        const first = screen.nextItemInFocusChain(true)
        if (first && screen.inColumn(first))
            first.forceActiveFocus()
    }
    onActiveFocusChanged: if (activeFocus) focusFirst()
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { if (screen.activeFocus) screen.focusFirst() }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5) {
            dashboard.reload()
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            step(true)
            event.accepted = true
        } else if (event.key === Qt.Key_Up) {
            const before = screen.Window.activeFocusItem
            step(false)
            event.accepted = before !== screen.Window.activeFocusItem
        }
    }

    BusyIndicator {
        objectName: "adminDashboardLoading"
        anchors.centerIn: parent
        running: dashboard.loading
        visible: running
    }

    Column {
        objectName: "adminDashboardError"
        visible: !dashboard.loading && dashboard.errorText !== ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 8
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.adminDashboardLoadFailed
            color: screen.ink
            font.pixelSize: 18
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: dashboard.errorText
            color: screen.muted
            font.pixelSize: 13
        }
        AdminPanelButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            filled: true
            onPressed: dashboard.reload()
        }
    }

    Flickable {
        id: flick
        objectName: "adminDashboardList"
        anchors.fill: parent
        visible: !dashboard.loading && dashboard.errorText === ""
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // A pull past the top reloads.
        onVerticalOvershootChanged: if (verticalOvershoot < -80 && !dashboard.loading) dashboard.reload()

        // The item in full with a margin of 16 around it: the last section
        // scrolls the list to its very end.
        function reveal(item) {
            const p = item.mapToItem(flick.contentItem, 0, 0)
            if (p.y < contentY)
                contentY = Math.max(0, p.y - 16)
            else if (p.y + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, p.y + item.height - height + 16)
        }

        Column {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            AdminScreenHeader {
                width: parent.width
                title: L10n.tr.adminDrawerDashboard
                icon: "dashboard"
            }

            // Attention.
            Rectangle {
                objectName: "adminAttentionCard"
                visible: dashboard.attentionLines.length > 0
                width: parent.width
                height: visible ? attention.implicitHeight + 28 : 0
                radius: FocusTheme.cornerRadius(14)
                color: Qt.rgba(screen.errorColor.r, screen.errorColor.g, screen.errorColor.b, 0.22)
                Column {
                    id: attention
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 6
                    Row {
                        objectName: "adminAttentionHeading"
                        anchors.left: parent.left
                        spacing: 8
                        SfSymbol { icon: "notification_important"; size: 20; color: screen.errorColor }
                        Text { textFormat: Text.PlainText; text: L10n.tr.needsAttention; color: screen.ink; font.pixelSize: 16 }
                    }
                    Repeater {
                        model: dashboard.attentionLines
                        Text {
                            required property string modelData
                            required property int index
                            objectName: "adminAttentionLine" + index
                            width: attention.width
                            // At the reading side, a fixed English line too.
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: modelData
                            color: screen.ink
                            font.pixelSize: 14
                        }
                    }
                }
            }

            // Key figures.
            Row {
                id: kpis
                objectName: "adminKpiStrip"
                width: parent.width
                spacing: 8
                readonly property real cardWidth: (width - 24) / 4
                Repeater {
                    model: [
                        { icon: "people_alt", label: L10n.tr.sessions, value: String(dashboard.sessionCount), tone: FocusTheme.accent, lit: false },
                        { icon: "error_outline", label: L10n.tr.errors, value: String(dashboard.errorCount),
                          tone: dashboard.errorCount > 0 ? screen.errorColor : screen.muted, lit: dashboard.errorCount > 0 },
                        { icon: "warning_amber", label: L10n.tr.warnings, value: String(dashboard.warningCount),
                          tone: dashboard.warningCount > 0 ? Theme.semantic.statusPending : screen.muted, lit: dashboard.warningCount > 0 },
                        { icon: "storage", label: L10n.tr.disk, value: dashboard.diskText,
                          tone: dashboard.diskLevel === AdminDashboardModel.FillLevel.None ? FocusTheme.accent : screen.fillColor(dashboard.diskLevel),
                          lit: dashboard.diskLevel === AdminDashboardModel.FillLevel.Critical }
                    ]
                    Rectangle {
                        required property var modelData
                        width: kpis.cardWidth
                        height: 84
                        radius: FocusTheme.cornerRadius(12)
                        color: modelData.lit ? Qt.rgba(modelData.tone.r, modelData.tone.g, modelData.tone.b, 0.12)
                                             : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.05)
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            SfSymbol { anchors.horizontalCenter: parent.horizontalCenter; icon: modelData.icon; size: 18; color: modelData.tone }
                            Text { anchors.horizontalCenter: parent.horizontalCenter; textFormat: Text.PlainText; text: modelData.value; color: modelData.tone; font.pixelSize: 22; font.weight: Font.Bold }
                            Text { anchors.horizontalCenter: parent.horizontalCenter; textFormat: Text.PlainText; text: modelData.label; color: screen.muted; font.pixelSize: 12 }
                        }
                    }
                }
            }

            // Running tasks: nothing while none runs.
            Column {
                objectName: "adminRunningTasks"
                visible: dashboard.runningTasks.length > 0
                width: parent.width
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.adminRunningTasks; icon: "autorenew"; topPadding: 0 }
                AdminGlassGroup {
                    width: parent.width
                    Repeater {
                        model: dashboard.runningTasks
                        // Anchored edges, so that right to left the stop
                        // button moves to the left end, clear of the bar.
                        Item {
                            id: taskRow
                            required property var modelData
                            required property int index
                            height: 56
                            Text {
                                objectName: "adminTaskTitle" + taskRow.index
                                y: 10
                                anchors.left: parent.left; anchors.leftMargin: 16
                                anchors.right: parent.right; anchors.rightMargin: 64
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight; textFormat: Text.PlainText; text: modelData.title; color: screen.ink; font.pixelSize: 15
                            }
                            AdminProgressBar {
                                objectName: "adminTaskProgress" + taskRow.index
                                y: 36; height: 6
                                anchors.left: parent.left; anchors.leftMargin: 16
                                anchors.right: taskStatus.left; anchors.rightMargin: 8
                                cornerRadius: 4
                                indeterminate: modelData.progress < 0
                                value: modelData.progress
                            }
                            Text {
                                id: taskStatus
                                objectName: "adminTaskStatus" + taskRow.index
                                y: 30
                                width: 62
                                anchors.right: taskStop.left; anchors.rightMargin: 8
                                horizontalAlignment: Text.AlignLeft
                                textFormat: Text.PlainText; text: modelData.status; color: screen.muted; font.pixelSize: 12
                            }
                            AdminIconButton {
                                id: taskStop
                                objectName: "adminTaskStop" + parent.index
                                anchors.right: parent.right; anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "stop"
                                tint: screen.errorColor
                                name: L10n.tr.stillWatchingStop
                                enabled: !parent.modelData.cancelling
                                opacity: enabled ? 1 : 0.4
                                onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                                onPressed: if (enabled) dashboard.stopTask(parent.modelData.taskId)
                            }
                        }
                    }
                }
            }

            // Server information.
            Column {
                id: serverInfo
                width: parent.width
                // The labels' column: 80 pixels, or the widest label where a
                // language's words are longer, so no value stands over one.
                readonly property real labelWidth: Math.max(80, nameLabel.advanceWidth, versionLabel.advanceWidth, osLabel.advanceWidth) + 2
                TextMetrics { id: nameLabel; font.pixelSize: 14; font.weight: Font.Medium; text: L10n.tr.name }
                TextMetrics { id: versionLabel; font.pixelSize: 14; font.weight: Font.Medium; text: L10n.tr.version }
                TextMetrics { id: osLabel; font.pixelSize: 14; font.weight: Font.Medium; text: L10n.tr.os }
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.adminServerInfo; icon: "dns"; topPadding: 0 }
                AdminGlassGroup {
                    objectName: "adminServerInfo"
                    width: parent.width
                    Repeater {
                        model: [
                            { label: L10n.tr.name, value: dashboard.serverName },
                            { label: L10n.tr.version, value: dashboard.version },
                            { label: L10n.tr.os, value: dashboard.operatingSystem }
                        ]
                        Item {
                            required property var modelData
                            height: 34
                            Text { id: infoLabel; anchors.left: parent.left; anchors.leftMargin: 16; width: serverInfo.labelWidth; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: modelData.label; color: screen.ink; font.pixelSize: 14; font.weight: Font.Medium }
                            Text { anchors.left: infoLabel.right; anchors.leftMargin: 8; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; textFormat: Text.PlainText; text: modelData.value; color: screen.ink; font.pixelSize: 14 }
                        }
                    }
                    Item {
                        visible: dashboard.restartPending
                        height: visible ? 40 : 0
                        Rectangle {
                            objectName: "adminRestartPendingChip"
                            x: 16; y: 4
                            width: chipRow.implicitWidth + 20; height: 30
                            radius: 15
                            color: Qt.rgba(screen.errorColor.r, screen.errorColor.g, screen.errorColor.b, 0.25)
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                SfSymbol { icon: "warning"; size: 16; color: screen.errorColor }
                                Text { textFormat: Text.PlainText; text: L10n.tr.adminRestartPending; color: screen.ink; font.pixelSize: 13 }
                            }
                        }
                    }
                }
            }

            // Server actions.
            Column {
                width: parent.width
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.adminServerActions; icon: "settings_power"; topPadding: 0 }
                AdminGlassGroup {
                    width: parent.width
                    Flow {
                        spacing: 8
                        padding: 12
                        AdminPanelButton {
                            id: restartButton
                            objectName: "adminRestartButton"
                            visible: dashboard.canSelfRestart
                            icon: "restart_alt"
                            text: L10n.tr.adminRestartServer
                            onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                            onPressed: confirm.ask(L10n.tr.adminRestartServer, L10n.tr.adminRestartServerConfirmation, () => dashboard.restartServer())
                        }
                        AdminPanelButton {
                            objectName: "adminShutdownButton"
                            icon: "power_settings_new"
                            text: L10n.tr.adminShutdownServer
                            onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                            onPressed: confirm.ask(L10n.tr.adminShutdownServer, L10n.tr.adminShutdownServerConfirmation, () => dashboard.shutdownServer())
                        }
                        AdminPanelButton {
                            objectName: "adminScanButton"
                            icon: "refresh"
                            text: L10n.tr.adminScanLibraries
                            onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                            onPressed: dashboard.scanLibraries()
                        }
                    }
                }
            }

            // Media overview.
            AdminGlassGroup {
                objectName: "adminMediaOverview"
                width: parent.width
                Item {
                    height: mediaColumn.implicitHeight + 32
                    Column {
                        id: mediaColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 14
                        Item {
                            width: parent.width
                            height: Math.max(mediaTitle.implicitHeight, analyticsButton.height)
                            // The heading and the button keep their sides
                            // right to left too, side by side.
                            Column {
                                id: mediaTitle
                                objectName: "adminMediaOverviewTitle"
                                anchors.left: parent.left
                                width: parent.width - analyticsButton.width - 12
                                spacing: 4
                                Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: L10n.tr.adminMediaOverview; color: screen.ink; font.pixelSize: 20 }
                                Text { width: parent.width; wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: dashboard.mediaState === AdminDashboardModel.Failed ? L10n.tr.adminMediaTotalsError : L10n.tr.adminMediaOverviewSubtitle; color: screen.muted; font.pixelSize: 14 }
                            }
                            AdminPanelButton {
                                id: analyticsButton
                                objectName: "adminAnalyticsButton"
                                anchors.right: parent.right
                                icon: "insights"
                                text: dashboard.mediaState === AdminDashboardModel.Failed ? L10n.tr.retry : L10n.tr.analytics
                                onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                                onPressed: dashboard.mediaState === AdminDashboardModel.Failed ? dashboard.reloadMedia() : AppRouter.push("/admin/analytics")
                            }
                        }
                        BusyIndicator { visible: dashboard.mediaState === AdminDashboardModel.Loading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                        Flow {
                            id: tiles
                            width: parent.width
                            spacing: 12
                            readonly property int columns: width >= 900 ? 4 : width >= 640 ? 3 : width >= 420 ? 2 : 1
                            Repeater {
                                model: dashboard.mediaTiles
                                Rectangle {
                                    required property var modelData
                                    width: (tiles.width - (tiles.columns - 1) * 12) / tiles.columns
                                    height: 84
                                    radius: FocusTheme.cornerRadius(14)
                                    color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.06)
                                    border.color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.15)
                                    Column {
                                        anchors.left: parent.left; anchors.leftMargin: 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 6
                                        Text { textFormat: Text.PlainText; text: modelData.label; color: screen.muted; font.pixelSize: 14 }
                                        Text { textFormat: Text.PlainText; text: modelData.count; color: screen.ink; font.pixelSize: 24; font.weight: Font.Bold }
                                    }
                                    SfSymbol { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; icon: modelData.icon; size: 28; color: screen.ink }
                                }
                            }
                        }
                    }
                }
            }

            // Active sessions.
            Column {
                width: parent.width
                Row {
                    anchors.left: parent.left
                    spacing: 8
                    AdminSectionLabel { title: L10n.tr.adminActiveSessions; icon: "people"; topPadding: 0 }
                    Text { textFormat: Text.PlainText; text: dashboard.sessionsLoading ? "" : String(dashboard.sessionCount); color: screen.ink; font.pixelSize: 18 }
                }
                AdminGlassGroup {
                    objectName: "adminSessions"
                    width: parent.width
                    Item {
                        visible: dashboard.sessionsFailed
                        height: visible ? 80 : 0
                        Text { x: 16; y: 12; textFormat: Text.PlainText; text: L10n.tr.remoteFailedToLoadSessions; color: screen.ink; font.pixelSize: 13 }
                        AdminPanelButton { x: 16; y: 36; text: L10n.tr.retry; onPressed: dashboard.reloadSessions() }
                    }
                    Text {
                        visible: !dashboard.sessionsFailed && !dashboard.sessionsLoading && dashboard.sessions.length === 0
                        height: visible ? 64 : 0
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: L10n.tr.adminNoActiveSessions
                        color: screen.muted
                    }
                    Repeater {
                        model: dashboard.sessionsFailed ? [] : dashboard.sessions
                        FocusScope {
                            id: sessionRow
                            required property var modelData
                            required property int index
                            objectName: "adminSessionRow" + index
                            height: modelData.progress >= 0 ? 70 : 60
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.userName + ", " + modelData.subtitle
                            onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                            Keys.onPressed: event => {
                                if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat) {
                                    sheet.openFor(index)
                                    event.accepted = true
                                }
                            }
                            FocusRing { anchors.fill: parent; anchors.margins: 2; focused: sessionRow.activeFocus; radius: 10; ringColor: FocusTheme.accent }
                            MouseArea { anchors.fill: parent; onClicked: sheet.openFor(sessionRow.index) }
                            Rectangle {
                                anchors.left: parent.left; anchors.leftMargin: 10; y: 12; width: 32; height: 32; radius: 16
                                color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.3)
                                Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: sessionRow.modelData.initial; color: screen.ink; font.pixelSize: 14 }
                            }
                            Column {
                                anchors.left: parent.left; anchors.leftMargin: 52; y: 10
                                width: parent.width - 52 - badge.width - 40
                                spacing: 2
                                Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: sessionRow.modelData.userName; color: screen.ink; font.pixelSize: 15; font.weight: Font.DemiBold }
                                Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: sessionRow.modelData.subtitle; color: screen.muted; font.pixelSize: 13 }
                            }
                            Rectangle {
                                id: badge
                                anchors.right: parent.right; anchors.rightMargin: 32; y: 18
                                width: badgeText.implicitWidth + 12; height: 20; radius: 10
                                readonly property bool playing: sessionRow.modelData.badgeKind === AdminDashboardModel.Direct
                                                               || sessionRow.modelData.badgeKind === AdminDashboardModel.Transcoding
                                color: playing ? Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.3)
                                               : Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.12)
                                Text { id: badgeText; anchors.centerIn: parent; textFormat: Text.PlainText; text: sessionRow.modelData.badge; color: screen.ink; font.pixelSize: 10; font.weight: Font.DemiBold }
                            }
                            SfSymbol { anchors.right: parent.right; anchors.rightMargin: 10; y: 20; icon: LayoutMirroring.enabled ? "chevron_left" : "chevron_right"; size: 16; color: screen.muted }
                            AdminProgressBar {
                                objectName: "adminSessionProgress"
                                visible: sessionRow.modelData.progress >= 0
                                anchors.left: parent.left; anchors.leftMargin: 52; y: 58; width: parent.width - 62; height: 3
                                trackColor: Theme.toolkit.surfaceContainerHighest
                                value: sessionRow.modelData.progress
                            }
                        }
                    }
                }
            }

            // Recent activity.
            Column {
                width: parent.width
                Row {
                    anchors.left: parent.left
                    spacing: 6
                    AdminSectionLabel { title: L10n.tr.adminRecentActivity; icon: "history"; topPadding: 0 }
                    Text { visible: dashboard.errorCount > 0; textFormat: Text.PlainText; text: String(dashboard.errorCount); color: screen.errorColor; font.pixelSize: 12; font.weight: Font.Bold }
                    Text { visible: dashboard.warningCount > 0; textFormat: Text.PlainText; text: String(dashboard.warningCount); color: "#FFFF9800"; font.pixelSize: 12; font.weight: Font.Bold }
                }
                AdminGlassGroup {
                    objectName: "adminRecentActivity"
                    width: parent.width
                    focusStop: true
                    focusName: L10n.tr.adminRecentActivity
                    onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                    Text {
                        visible: dashboard.activity.length === 0
                        height: visible ? 64 : 0
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: L10n.tr.adminNoRecentActivity
                        color: screen.muted
                    }
                    Repeater {
                        model: dashboard.activity
                        Item {
                            required property var modelData
                            height: modelData.header !== "" ? 30 : 44
                            Text {
                                visible: modelData.header !== ""
                                anchors.left: parent.left; anchors.leftMargin: 16; y: 10
                                textFormat: Text.PlainText
                                text: modelData.header
                                color: screen.muted
                                font.pixelSize: 11; font.weight: Font.DemiBold; font.letterSpacing: 1.1
                            }
                            Rectangle {
                                visible: modelData.header === ""
                                anchors.left: parent.left; anchors.leftMargin: 16; y: 6; width: 3; height: 32; radius: 2
                                color: modelData.severity === AdminDashboardModel.Severity.Error ? screen.errorColor
                                       : modelData.severity === AdminDashboardModel.Severity.Warning ? Theme.semantic.statusPending
                                       : modelData.severity === AdminDashboardModel.Severity.Information ? FocusTheme.accent : screen.muted
                            }
                            Column {
                                visible: modelData.header === ""
                                anchors.left: parent.left; anchors.leftMargin: 30; y: 4
                                width: parent.width - 110
                                Text { width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: modelData.name || ""; color: screen.ink; font.pixelSize: 13; font.weight: Font.Medium }
                                Text { visible: (modelData.overview || "") !== ""; width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: modelData.overview || ""; color: screen.muted; font.pixelSize: 11 }
                            }
                            Text {
                                visible: modelData.header === ""
                                anchors.right: parent.right; anchors.rightMargin: 16; y: 12
                                textFormat: Text.PlainText
                                text: modelData.time || ""
                                color: screen.muted
                                font.pixelSize: 11
                            }
                        }
                    }
                }
            }

            // Server paths.
            Column {
                visible: dashboard.hasStorage
                width: parent.width
                AdminSectionLabel { anchors.left: parent.left; title: L10n.tr.adminServerPaths; icon: "folder"; topPadding: 0 }
                AdminGlassGroup {
                    objectName: "adminServerPaths"
                    width: parent.width
                    focusStop: true
                    focusName: L10n.tr.adminServerPaths
                    onActiveFocusChanged: if (activeFocus) flick.reveal(this)
                    Item {
                        visible: dashboard.paths.length === 0
                        width: parent.width
                        height: visible ? noPathsText.implicitHeight + 24 : 0
                        Text {
                            id: noPathsText
                            objectName: "adminNoServerPaths"
                            x: 16; y: 12
                            width: parent.width - 32
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            text: L10n.tr.adminNoServerPathsReturned
                            color: screen.muted
                            font.pixelSize: 12
                        }
                    }
                    Repeater {
                        model: dashboard.paths
                        Item {
                            required property var modelData
                            height: pathColumn.implicitHeight + 12
                            Column {
                                id: pathColumn
                                x: 16; y: 6
                                width: parent.width - 32
                                spacing: 2
                                Row {
                                    spacing: 6
                                    Text { textFormat: Text.PlainText; text: modelData.label; color: screen.ink; font.pixelSize: 14; font.weight: Font.DemiBold }
                                    SfSymbol { visible: modelData.level === AdminDashboardModel.FillLevel.Critical; icon: "warning_amber"; size: 13; color: Theme.semantic.statusPending }
                                }
                                Text { width: parent.width; wrapMode: Text.WrapAnywhere; maximumLineCount: 2; elide: Text.ElideRight; textFormat: Text.PlainText; text: modelData.path; color: screen.muted; font.family: "monospace"; font.pixelSize: 12 }
                                AdminProgressBar { objectName: "adminPathFill"; visible: modelData.known; width: parent.width; height: 4; fillColor: screen.pathColor(modelData.level); value: modelData.fraction }
                                Item {
                                    visible: modelData.known
                                    width: parent.width; height: 16
                                    Text { anchors.left: parent.left; textFormat: Text.PlainText; text: modelData.percentText || ""; color: screen.pathColor(modelData.level); font.pixelSize: 11; font.weight: modelData.level === AdminDashboardModel.FillLevel.Pending || modelData.level === AdminDashboardModel.FillLevel.Critical ? Font.DemiBold : Font.Normal }
                                    Text { anchors.right: parent.right; textFormat: Text.PlainText; text: modelData.bytesText || ""; color: screen.muted; font.pixelSize: 11 }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    AdminSessionSheet {
        id: sheet
        dashboard: dashboard
        onFailed: text => snack.show(text)
    }

    // Asks before a restart or shutdown; Cancel has the focus.
    FocusRestoringDialog {
        id: confirm
        objectName: "adminConfirmDialog"
        property string title
        property string message
        property var action: null
        function ask(title, message, action) {
            confirm.title = title
            confirm.message = message
            confirm.action = action
            open()
        }
        onOpened: cancelButton.forceActiveFocus()
        Rectangle {
            width: Math.min(440, screen.width - 32)
            height: confirmColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: FocusTheme.surface
            Column {
                id: confirmColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 12
                Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: confirm.title; color: screen.ink; font.pixelSize: 20; font.weight: Font.DemiBold }
                Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: confirm.message; color: screen.muted; font.pixelSize: 15 }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton {
                        id: cancelButton
                        objectName: "adminConfirmCancel"
                        text: L10n.tr.cancel
                        KeyNavigation.right: confirmButton
                        onPressed: confirm.close()
                    }
                    AdminPanelButton {
                        id: confirmButton
                        objectName: "adminConfirmConfirm"
                        text: L10n.tr.confirm
                        filled: true
                        KeyNavigation.left: cancelButton
                        onPressed: {
                            const run = confirm.action
                            confirm.close()
                            if (run)
                                run()
                        }
                    }
                }
            }
        }
    }

    FocusRestoringDialog {
        id: rebootDialog
        objectName: "adminRebootDialog"
        onOpened: okButton.forceActiveFocus()
        Rectangle {
            width: Math.min(440, screen.width - 32)
            height: rebootColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: FocusTheme.surface
            Column {
                id: rebootColumn
                x: 24; y: 24
                width: parent.width - 48
                spacing: 12
                Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: L10n.tr.adminServerRebootInProgress; color: screen.ink; font.pixelSize: 20 }
                Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: L10n.tr.adminServerRebootMessage; color: screen.muted; font.pixelSize: 15 }
                AdminPanelButton { id: okButton; objectName: "adminRebootOk"; anchors.right: parent.right; text: L10n.tr.ok; filled: true; onPressed: rebootDialog.close() }
            }
        }
    }

    Rectangle {
        id: snack
        objectName: "adminDashboardSnack"
        property string text
        function show(message) { snack.text = message; snack.visible = true; snackTimer.restart() }
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, snackText.implicitWidth + 32)
        height: 44
        radius: 8
        color: "#FF323232"
        Text { id: snackText; anchors.centerIn: parent; textFormat: Text.PlainText; text: snack.text; color: "white"; font.pixelSize: 14 }
        Timer { id: snackTimer; interval: 4000; onTriggered: snack.visible = false }
    }
}
