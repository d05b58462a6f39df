import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The activity log: the user/system tabs, the date-range and severity
// chips, and the entries under day headers, paged as the list nears its
// end. Up and Down walk tabs, chips and entries; Left and Right move along
// the tabs and chips; F5 or a pull past the top reloads.
FocusScope {
    id: screen
    objectName: "adminActivityScreen"
    focus: true

    // The routed page (set by the page host).
    property var route
    readonly property alias model: activity
    readonly property color errorColor: Theme.colors.error || "#FFD32F2F"
    readonly property color ink: FocusTheme.onSurface
    readonly property color muted: Qt.rgba(ink.r, ink.g, ink.b, 0.65)

    AdminActivityScreenModel { id: activity }

    function toneColor(tone) {
        return tone === AdminActivityScreenModel.Error ? screen.errorColor
             : tone === AdminActivityScreenModel.Warning ? Theme.semantic.statusPending
             : tone === AdminActivityScreenModel.Information ? FocusTheme.accent : screen.muted
    }
    function toneIcon(tone) {
        return tone === AdminActivityScreenModel.Error ? "error_outline"
             : tone === AdminActivityScreenModel.Warning ? "warning_amber" : "info_outline"
    }
    function focusTabs() { (tabRepeater.itemAt(activity.filter) || tabRepeater.itemAt(0)).forceActiveFocus() }
    function focusList() {
        if (activity.body !== AdminActivityScreenModel.List)
            return false
        const row = list.currentIndex >= 0 && !activity.rows.get(list.currentIndex).isHeader ? list.currentIndex
                                                                                              : activity.nextEntryRow(-1, 1)
        if (row < 0)
            return false
        list.currentIndex = row
        list.forceActiveFocus()
        return true
    }

    // Focus given to the page goes on to the selected tab.
    onActiveFocusChanged: if (activeFocus && screen.Window.activeFocusItem === screen) focusTabs()
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { if (screen.activeFocus && screen.Window.activeFocusItem === screen) screen.focusTabs() }
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5) {
            activity.refresh()
            event.accepted = true
        }
    }

    Column {
        id: top
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 10

        AdminScreenHeader {
            width: parent.width
            title: L10n.tr.adminDrawerActivity
            icon: "history"
        }

        // The server-side filter.
        Flow {
            id: tabs
            width: parent.width
            spacing: 4
            Repeater {
                id: tabRepeater
                model: activity.tabs
                AdminPanelButton {
                    required property int index
                    required property string modelData
                    objectName: "adminActivityTab_" + index
                    text: modelData
                    filled: index === activity.filter
                    Accessible.role: Accessible.PageTab
                    Accessible.checkable: true
                    Accessible.checked: filled
                    KeyNavigation.left: tabRepeater.itemAt(index - 1)
                    KeyNavigation.right: tabRepeater.itemAt(index + 1)
                    KeyNavigation.down: dateChip
                    onPressed: activity.selectTab(index)
                }
            }
        }

        // The client-side filters and the count.
        Flow {
            id: chips
            width: parent.width
            spacing: 8
            AdminPanelButton {
                id: dateChip
                objectName: "adminActivityDateChip"
                icon: "date_range"
                text: activity.dateRangeText
                filled: activity.hasDateRange
                Keys.onUpPressed: screen.focusTabs()
                KeyNavigation.right: activity.hasDateRange ? clearChip : severityChip.visible ? severityChip : null
                Keys.onDownPressed: event => { event.accepted = screen.focusList() }
                onPressed: datePicker.openPicker()
            }
            AdminPanelButton {
                id: clearChip
                objectName: "adminActivityClearDates"
                visible: activity.hasDateRange
                icon: "close"
                text: L10n.tr.adminClearDates
                Keys.onUpPressed: screen.focusTabs()
                KeyNavigation.left: dateChip
                KeyNavigation.right: severityChip.visible ? severityChip : null
                Keys.onDownPressed: event => { event.accepted = screen.focusList() }
                onPressed: { dateChip.forceActiveFocus(); activity.clearDates() }
            }
            AdminPanelButton {
                id: severityChip
                objectName: "adminActivitySeverityChip"
                visible: activity.severityMenuShown
                icon: "filter_list"
                text: activity.severityText
                filled: activity.severitySelected
                Keys.onUpPressed: screen.focusTabs()
                KeyNavigation.left: activity.hasDateRange ? clearChip : dateChip
                Keys.onDownPressed: event => { event.accepted = screen.focusList() }
                onPressed: severityMenu.open()
            }
            Text {
                objectName: "adminActivityCount"
                visible: text !== ""
                height: 40
                leftPadding: 8
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: activity.countText
                color: screen.muted
                font.pixelSize: 13
            }
        }
    }

    BusyIndicator {
        objectName: "adminActivityLoading"
        anchors.centerIn: body
        running: activity.body === AdminActivityScreenModel.Loading
        visible: running
    }

    Item {
        id: body
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            objectName: "adminActivityError"
            visible: activity.body === AdminActivityScreenModel.Failed
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: activity.errorText
                color: screen.ink
                font.pixelSize: 15
            }
            AdminPanelButton {
                objectName: "adminActivityRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.tr.retry
                filled: true
                KeyNavigation.up: dateChip
                onPressed: activity.refresh()
            }
        }

        Text {
            objectName: "adminActivityEmpty"
            visible: activity.body === AdminActivityScreenModel.Empty
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: L10n.tr.adminNoActivityEntries
            color: screen.muted
            font.pixelSize: 15
        }

        ListView {
            id: list
            objectName: "adminActivityList"
            visible: activity.body === AdminActivityScreenModel.List
            anchors.fill: parent
            anchors.bottomMargin: 16
            clip: true
            model: activity.rows
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.DragOverBounds
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.adminDrawerActivity

            function nearEnd() { return contentHeight - (contentY + height) < 200 }
            function maybeMore() { if (visible && nearEnd() && activity.hasMore && !activity.loading) activity.loadMore() }
            onContentYChanged: maybeMore()
            onContentHeightChanged: maybeMore()
            onVerticalOvershootChanged: if (verticalOvershoot < -80 && !activity.loading) activity.refresh()

            Keys.onPressed: event => {
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                    const next = activity.nextEntryRow(list.currentIndex, event.key === Qt.Key_Down ? 1 : -1)
                    if (next >= 0) {
                        list.currentIndex = next
                        list.positionViewAtIndex(next, ListView.Contain)
                        maybeMore()
                    } else if (event.key === Qt.Key_Up) {
                        dateChip.forceActiveFocus()
                    } else if (activity.hasMore) {
                        list.positionViewAtEnd()
                        activity.loadMore()
                    }
                    event.accepted = true
                } else if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat) {
                    detailDialog.show(list.currentIndex)
                    event.accepted = true
                }
            }

            delegate: Item {
                id: row
                required property int index
                required property string header
                required property string name
                required property string overview
                required property string time
                required property int tone
                required property bool firstInGroup
                required property bool lastInGroup
                required property bool isHeader
                readonly property bool current: ListView.isCurrentItem && list.activeFocus
                objectName: isHeader ? "" : "adminActivityRow" + index
                focus: ListView.isCurrentItem
                width: list.width
                height: isHeader ? 52 : Math.max(58, textColumn.implicitHeight + 22)
                Accessible.role: isHeader ? Accessible.Heading : Accessible.ListItem
                Accessible.name: isHeader ? header : name + (time !== "" ? ", " + time : "")

                Text {
                    visible: row.isHeader
                    x: 20; y: 22
                    textFormat: Text.PlainText
                    text: row.header.toUpperCase()
                    color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.9)
                    font.pixelSize: 12; font.weight: Font.Bold; font.letterSpacing: 1.1
                }
                // The group's block: rounded at its first and last tile (the
                // ground runs on past a tile's inner edges, clipped there).
                Item {
                    visible: !row.isHeader
                    x: 12; width: parent.width - 24; height: parent.height
                    clip: true
                    Rectangle {
                        readonly property real overhang: 24
                        y: row.firstInGroup ? 0 : -overhang
                        width: parent.width
                        height: parent.height + (row.firstInGroup ? 0 : overhang) + (row.lastInGroup ? 0 : overhang)
                        color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.04)
                        radius: FocusTheme.cornerRadius(16)
                    }
                    Rectangle {
                        visible: !row.firstInGroup
                        x: 44; width: parent.width - 44; height: 0.5
                        color: Qt.rgba(screen.ink.r, screen.ink.g, screen.ink.b, 0.08)
                    }
                    FocusRing { anchors.fill: parent; focused: row.current; radius: 12 }
                    SfSymbol { x: 16; y: 14; icon: screen.toneIcon(row.tone); size: 15; color: screen.toneColor(row.tone) }
                    Column {
                        id: textColumn
                        x: 43; y: 11
                        width: parent.width - 43 - timeText.implicitWidth - 32
                        Text { width: parent.width; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; textFormat: Text.PlainText; text: row.name; color: screen.ink; font.pixelSize: 14; font.weight: Font.Medium }
                        Text { visible: row.overview !== ""; width: parent.width; elide: Text.ElideRight; textFormat: Text.PlainText; text: row.overview; color: screen.muted; font.pixelSize: 12 }
                    }
                    Text { id: timeText; anchors.right: parent.right; anchors.rightMargin: 16; y: 13; textFormat: Text.PlainText; text: row.time; color: screen.muted; font.pixelSize: 11 }
                    MouseArea { anchors.fill: parent; onClicked: { list.currentIndex = row.index; detailDialog.show(row.index) } }
                }
            }
            footer: Item {
                width: list.width
                height: activity.hasMore ? 72 : 16
                BusyIndicator { objectName: "adminActivityMore"; anchors.centerIn: parent; visible: activity.hasMore; running: visible }
            }
        }
    }

    // The severity menu: all, then the loaded severities.
    FocusRestoringDialog {
        id: severityMenu
        objectName: "adminActivitySeverityMenu"
        onOpened: (choiceRepeater.itemAt(activity.severityIndex) || choiceRepeater.itemAt(0)).forceActiveFocus()
        Rectangle {
            width: 280
            height: choices.implicitHeight + 16
            radius: Theme.radius(12)
            color: FocusTheme.surface
            Column {
                id: choices
                x: 8; y: 8
                width: parent.width - 16
                Repeater {
                    id: choiceRepeater
                    model: activity.severityChoices
                    AdminPanelButton {
                        required property int index
                        required property string modelData
                        objectName: "adminActivitySeverity_" + index
                        width: choices.width
                        height: 48
                        icon: index === activity.severityIndex ? "check" : ""
                        text: modelData
                        KeyNavigation.up: choiceRepeater.itemAt(index - 1)
                        KeyNavigation.down: choiceRepeater.itemAt(index + 1)
                        onPressed: { severityMenu.close(); activity.chooseSeverity(index) }
                    }
                }
            }
        }
    }

    // The date range: Select marks the first day, then the last; Set applies.
    FocusRestoringDialog {
        id: datePicker
        objectName: "adminActivityDatePicker"
        readonly property ActivityDateRangePicker picker: activity.picker
        function openPicker() { activity.openPicker(); open() }
        onOpened: monthGrid.forceActiveFocus()
        Rectangle {
            width: Math.min(380, screen.width - 32)
            height: pickerColumn.implicitHeight + 40
            radius: Theme.radius(16)
            color: FocusTheme.surface
            Column {
                id: pickerColumn
                x: 20; y: 20
                width: parent.width - 40
                spacing: 8
                Text { textFormat: Text.PlainText; text: L10n.tr.adminActivityDateRange; color: screen.muted; font.pixelSize: 13 }
                Text { objectName: "adminActivityPickerTitle"; textFormat: Text.PlainText; text: datePicker.picker.title; color: screen.ink; font.pixelSize: 20 }
                DayOfWeekRow {
                    width: parent.width
                    locale: monthGrid.locale
                    delegate: Text {
                        required property string shortName
                        text: shortName
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: screen.muted
                        font.pixelSize: 12
                    }
                }
                MonthGrid {
                    id: monthGrid
                    objectName: "adminActivityMonthGrid"
                    width: parent.width
                    month: datePicker.picker.month
                    year: datePicker.picker.year
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Table
                    Accessible.name: L10n.tr.adminActivityDateRange + ", " + datePicker.picker.title
                    KeyNavigation.tab: setButton
                    Keys.onPressed: event => {
                        const steps = { [Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -7, [Qt.Key_Down]: 7 }
                        if (steps[event.key] !== undefined) {
                            const step = LayoutMirroring.enabled && Math.abs(steps[event.key]) === 1 ? -steps[event.key] : steps[event.key]
                            datePicker.picker.move(step)
                            event.accepted = true
                        } else if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key)) {
                            datePicker.picker.pick()
                            event.accepted = true
                        }
                    }
                    onClicked: date => datePicker.picker.pickParts(date.getFullYear(), date.getMonth(), date.getDate())
                    delegate: Rectangle {
                        id: dayCell
                        required property var model
                        readonly property ActivityDateRangePicker picker: datePicker.picker
                        readonly property int key: picker ? picker.dayKey(model.year, model.month, model.day) : 0
                        readonly property bool allowed: key >= picker.firstKey && key <= picker.lastKey
                        readonly property bool picked: picker.rangeStartKey > 0 && key >= picker.rangeStartKey && key <= picker.rangeEndKey
                        readonly property bool cursor: monthGrid.activeFocus && key === picker.highlightedKey
                        implicitWidth: 40
                        implicitHeight: 36
                        radius: 8
                        color: picked ? FocusTheme.accent : "transparent"
                        border.width: cursor ? 2 : model.today ? 1 : 0
                        border.color: cursor ? FocusTheme.focusBorderColor : screen.muted
                        opacity: model.month === monthGrid.month && allowed ? 1 : 0.35
                        Text {
                            anchors.centerIn: parent
                            text: dayCell.model.day
                            textFormat: Text.PlainText
                            color: dayCell.picked ? FocusTheme.surface : screen.ink
                            font.pixelSize: 14
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    AdminPanelButton {
                        id: pickerCancel
                        objectName: "adminActivityPickerCancel"
                        text: L10n.tr.cancel
                        KeyNavigation.up: monthGrid
                        KeyNavigation.right: setButton
                        onPressed: datePicker.close()
                    }
                    AdminPanelButton {
                        id: setButton
                        objectName: "adminActivityPickerSet"
                        text: L10n.tr.set
                        filled: true
                        KeyNavigation.up: monthGrid
                        KeyNavigation.left: pickerCancel
                        onPressed: { activity.applyPicker(); datePicker.close() }
                    }
                }
            }
        }
    }

    // One entry: severity, time, overview, short overview and type.
    FocusRestoringDialog {
        id: detailDialog
        objectName: "adminActivityDetail"
        property var entry: ({})
        function show(row) {
            const found = activity.detail(row)
            if (found.title === undefined)
                return
            entry = found
            open()
        }
        onOpened: closeButton.forceActiveFocus()
        Rectangle {
            width: Math.min(520, screen.width - 32)
            height: Math.min(detailColumn.implicitHeight + 48, screen.height - 64)
            radius: Theme.radius(16)
            color: FocusTheme.surface
            Flickable {
                anchors.fill: parent
                anchors.margins: 24
                contentHeight: detailColumn.implicitHeight
                clip: true
                Column {
                    id: detailColumn
                    width: parent.width
                    spacing: 8
                    Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: detailDialog.entry.title || ""; color: screen.ink; font.pixelSize: 20; font.weight: Font.DemiBold }
                    Item {
                        width: parent.width
                        height: 26
                        Rectangle {
                            readonly property color tone: screen.toneColor(detailDialog.entry.badge)
                            width: badgeRow.implicitWidth + 16; height: 24; radius: 12
                            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                            Row {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 4
                                SfSymbol { icon: screen.toneIcon(detailDialog.entry.badge); size: 14; color: parent.parent.tone }
                                Text { textFormat: Text.PlainText; text: detailDialog.entry.severity || ""; color: parent.parent.tone; font.pixelSize: 11; font.weight: Font.DemiBold }
                            }
                        }
                        Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: detailDialog.entry.time || ""; color: screen.muted; font.pixelSize: 13 }
                    }
                    Text { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: detailDialog.entry.overview || ""; color: screen.ink; font.pixelSize: 15 }
                    Text { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: detailDialog.entry.shortOverview || ""; color: screen.ink; font.pixelSize: 13 }
                    Text { width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: detailDialog.entry.type || ""; color: screen.muted; font.pixelSize: 13 }
                    AdminPanelButton { id: closeButton; objectName: "adminActivityDetailClose"; anchors.right: parent.right; text: L10n.tr.close; filled: true; onPressed: detailDialog.close() }
                }
            }
        }
    }
}
